#include "platform/MessageBox.h"

#include "platform/Modal.h"

#include <QMessageBox>
#include <QPushButton>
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
    switch (buttons & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

int msgBox(const QString& text, MsgIcon icon, int buttons, const QString& title)
{
    MessageBoxHandler* h = g_handler ? g_handler : &g_console;
    return h->show(MessageBoxRequest{text, icon, buttons, title});
}

MessageBoxHandler* setMessageBoxHandler(MessageBoxHandler* h)
{
    return std::exchange(g_handler, h);
}

int ConsoleMessageBoxHandler::show(const MessageBoxRequest& r)
{
    const QString head = r.title.isEmpty() ? QString() : r.title + QStringLiteral(": ");
    std::fprintf(stderr, "[%s] %s%s\n", iconWord(r.icon), qPrintable(head), qPrintable(r.text));
    std::fflush(stderr);
    return defaultAnswer(r.buttons);
}

int GuiMessageBoxHandler::show(const MessageBoxRequest& r)
{
    QMessageBox box;
    box.setText(r.text);
    box.setWindowTitle(r.title);
    switch (r.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (r.buttons & 7) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Choice& c : choices)
        set |= c.button;
    box.setStandardButtons(set);
    int answer = defaultAnswer(r.buttons);
    // The box is shown through our loop, so timers and the serial line keep running.
    QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* b) {
        for (const Choice& c : choices)
            if (box.button(c.button) == b)
                answer = c.answer;
    });
    showModal(&box);
    return answer;
}

int RecordingMessageBoxHandler::show(const MessageBoxRequest& r)
{
    shown.push_back(r);
    if (!answers.empty()) {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return defaultAnswer(r.buttons);
}

}  // namespace platform
