/*
 * The signal handler writes each signal's number as one byte into a pipe, and a socket notifier
 * reads it back in the event loop, where the callback may safely touch widgets. A handler receives
 * no object, so the pipe, the count and the last message are globals that serve one live object at
 * a time. The constructor sets them before it installs the handlers; the destructor restores the
 * old handlers before it closes the pipe. The static functions stand apart and answer a modal
 * dialog by clicking its button.
 */
#include "app/Interrupts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int g_pipe[2] = {-1, -1};
std::atomic<int> g_count{0};
const char kEnergised[] =
    "zur880-host: interrupted a third time, ending at once. The ZUR880 may still be energised: switch it off at its "
    "panel before touching the device under test.\n";
const char* g_third = kEnergised;
struct sigaction g_previous[std::size(kSignals)];

// Only what may be called in a signal handler.
void onSignal(int signal)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    // fetch_add returns the count before the addition: the third signal gets 2, and 2 + 1 ends the
    // program here even when the event loop is stuck.
    if (g_count.fetch_add(1) + 1 >= 3) {
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, g_third, std::strlen(g_third));
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal, &fallback, nullptr);
        ::raise(signal);  // ends the program once the handler returns
        errno = saved;
        return;
    }
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

Interrupts::Interrupts(std::function<void(int, int)> onSignal, const char* thirdSignal) : m_onSignal(std::move(onSignal))
{
    g_count = 0;
    g_third = thirdSignal ? thirdSignal : kEnergised;
    // Non-blocking at both ends: a full pipe cannot hang the handler, and received() stops once
    // the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // without a pipe the signals keep their defaults
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { received(); });
    struct sigaction action {};
    action.sa_handler = app::onSignal;
    // Each of the three signals waits while the handler runs for another, so two runs never
    // interleave.
    sigemptyset(&action.sa_mask);
    for (int s : kSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

Interrupts::~Interrupts()
{
    // No notifier means no pipe and no installed handlers, so g_previous holds nothing to restore.
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void Interrupts::received()
{
    unsigned char arrived[16];
    for (;;) {
        const ssize_t n = ::read(g_pipe[0], arrived, sizeof arrived);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            // Two signals may arrive in one read: SIGINT then SIGTERM calls back with (2, 1) and
            // (15, 2), and m_first stays 2.
            ++m_count;
            if (m_first == 0)
                m_first = arrived[i];
            if (m_count <= 2 && m_onSignal)
                m_onSignal(arrived[i], m_count);
        }
    }
}

QString Interrupts::name(int signal)
{
    switch (signal) {
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

const char* Interrupts::stoppingButton(const QString& dialog)
{
    static const std::map<QString, const char*> buttons = {
        {QStringLiteral("FStopOnPC"), "cmdStop"},       {QStringLiteral("FWaitOnPC"), "cmdStop"},
        {QStringLiteral("FConnectLeads"), "cmdCancel"}, {QStringLiteral("FHaltOnFail"), "cmdOK"},
        {QStringLiteral("FMultiTest"), "cmdContinue"},  {QStringLiteral("FCalibrate"), "cmdContinue"},
        {QStringLiteral("FAbortOption"), "cmdRefuse"},
    };
    const auto it = buttons.find(dialog);
    return it == buttons.end() ? nullptr : it->second;
}

void Interrupts::answerDialogOnTop()
{
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        return;
    if (const char* name = stoppingButton(top->objectName())) {
        // A failed reading is saved, not repeated or dropped.
        if (auto* save = top->findChild<QAbstractButton*>(QStringLiteral("optSelection(0)")))
            save->click();
        // A disabled button is left alone, and the dialog stays open.
        if (auto* b = top->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isEnabled())
            b->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
        box->close();  // as its close box would
    }
}

}  // namespace app
