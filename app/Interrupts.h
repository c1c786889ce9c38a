#pragma once
// SIGINT, SIGTERM and SIGHUP while a command drives the analyzer. Killed at once, the program would
// leave the analyzer in remote mode with whatever the test had switched on; instead each signal
// reaches the message loop through a pipe, where the command stops as the operator's Stop does,
// switches the analyzer off and keeps what was measured. The third signal ends the program at
// once, after saying that the analyzer may still be energised.
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace app {

// One at a time: the signals have one handler each.
class Interrupts final {
public:
    // onSignal runs in the message loop for the first and the second signal, with the signal and
    // how many have come. thirdSignal: the line told when the third ends the program (it lives as
    // long as this object), by default that the analyzer may still be energised.
    explicit Interrupts(std::function<void(int signal, int count)> onSignal, const char* thirdSignal = nullptr);
    // The signals do what they did before.
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // The first signal that came, or 0.
    int first() const { return m_first; }

    // "SIGINT", "SIGTERM", "SIGHUP".
    static QString name(int signal);

    // The button of a run-time dialog or screen that stops the run without losing a reading:
    // Stop Test where that loses nothing; Continue, with the reading saved, at the dialogs whose
    // Stop Test would drop the reading they show; Skip at the calibration; No to the abort
    // question, whose Yes would discard the results. Null for other windows.
    static const char* stoppingButton(const QString& dialog);
    // Answers the modal dialog on top, when it is one of those, with that button.
    static void answerDialogOnTop();

private:
    void received();

    std::function<void(int, int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_count = 0;
    int m_first = 0;
};

}  // namespace app
