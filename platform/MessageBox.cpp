/*
 * Sends each request to the installed handler, or to the console one when none is installed, and
 * hands back its answer. The console handler prints and the recording one stores, so neither waits
 * for anybody; both fall back on defaultAnswer, the recording one once its queued answers are used
 * up.
 */
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <cstdio>
#include <utility>

namespace platform {

namespace {
ConsoleMessageBoxHandler g_console;
MessageBoxHandler* g_handler = nullptr;

const char* iconWord(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return "error";
    case MsgIcon::Question: return "question";
    case MsgIcon::Exclamation: return "warning";
    case MsgIcon::Information: return "information";
    case MsgIcon::None: break;
    }
    return "message";
}
}  // namespace

int defaultAnswer(int buttons)
{
    // The low three bits hold the button set: 36 (32 + 4) reads as vbYesNo and answers vbYes.
    switch (buttons & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNo: return vbYes;
    default: return vbOK;
    }
}

int msgBox(const QString& text, MsgIcon icon, int buttons, const QString& title)
{
    // Number 0 selects the console's unnumbered line format.
    return msgBox(MessageBoxRequest{text, icon, buttons, title, 0, {}});
}

int msgBox(const MessageBoxRequest& request)
{
    MessageBoxHandler* h = g_handler ? g_handler : &g_console;
    return h->show(request);
}

MessageBoxHandler* setMessageBoxHandler(MessageBoxHandler* h)
{
    // A null result means the console was in use; passing it back restores that.
    return std::exchange(g_handler, h);
}

int ConsoleMessageBoxHandler::show(const MessageBoxRequest& r)
{
    const QString head = r.title.isEmpty() ? QString() : r.title + QStringLiteral(": ");
    const QString program = QCoreApplication::applicationName();
    if (r.number != 0)
        std::fprintf(stderr, "%s%s %d (%s): %s%s\n", program.isEmpty() ? "" : qPrintable(program + QStringLiteral(": ")), iconWord(r.icon),
                     int(r.number), qPrintable(r.source), qPrintable(head), qPrintable(r.text));
    else
        std::fprintf(stderr, "[%s] %s%s\n", iconWord(r.icon), qPrintable(head), qPrintable(r.text));
    std::fflush(stderr);
    return defaultAnswer(r.buttons);
}

int RecordingMessageBoxHandler::show(const MessageBoxRequest& r)
{
    shown.push_back(r);
    // With 6 and 2 queued, the first two boxes answer 6 and 2, the third its default.
    if (!answers.empty()) {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return defaultAnswer(r.buttons);
}

}  // namespace platform
