#pragma once
// The virtual test instrument: the object through which the plug-in drives one analyzer.
// Connecting puts it into remote mode and identifies it; each test runs as its micro sequence,
// with the operator's screens around changes of the outlet's power; an abort ends the running
// test after its current instruction and undoes what the sequence switched on.
#include "host/Instruments.h"
#include "instrument/CChannel.h"
#include "instrument/CMicroSequence.h"
#include "instrument/CPowerConfig.h"
#include "instrument/CZurSafetyTest.h"
#include "instrument/CZurTestOptions.h"
#include "instrument/CZurTestResult.h"
#include "instrument/IPowerScreens.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace vti {

class CZurVti : public virtual host::IUnknown {
public:
    // screens: the operator's screens around changes of the outlet's power.
    explicit CZurVti(std::unique_ptr<IPowerScreens> screens);
    ~CZurVti() override;
    CZurVti(const CZurVti&) = delete;
    CZurVti& operator=(const CZurVti&) = delete;

    int32_t State() const { return m_state; }
    std::shared_ptr<host::IMtiData> MtiData() const { return m_mtiData; }
    // The options object itself: the caller's changes take effect.
    std::shared_ptr<CZurTestOptions> TestOptions() const { return m_testOptions; }
    std::shared_ptr<CZurTestResult> TestResult() const { return m_testResult; }

    // The operator's Stop: callable at any time, also from inside a running operation.
    void Abort();
    // Connects; port 0 means the port that the host configured for the analyzer.
    void InitRemote(int16_t portNumber);
    // Disconnects; the power-off screen is owned by owner. Never fails.
    void EndRemote(QWidget* owner);
    // Switches the analyzer's function off, and with it the outlet, while staying connected: for
    // a caller that must make the analyzer safe on its failure path before it tells the operator,
    // without ending a connection it does not own. Only on an idle instrument; no screen; never
    // fails. Whether the analyzer confirmed it; the reading stays.
    bool SwitchOff();
    // Zeroes the protective-earth test lead.
    void Calibrate();
    // Runs one test; the screens are owned by owner. The reading is in TestResult afterwards.
    void RunSafetyTest(const std::shared_ptr<CZurSafetyTest>& test, QWidget* owner);
    bool FlagAbort() const;
    void setStopFlagForAPScreen(bool value) { m_stopFlagForAPScreen = value; }
    // The failure that ended the last InitRemote, Calibrate or RunSafetyTest as it was before
    // being reported as errVTI_Error (its own number, source and text); number 0 after success.
    const platform::ErrorInfo& LastFailure() const { return m_lastFailure; }
    // False once the analyzer left a switch-off or the return to local mode unconfirmed (the
    // operator was warned), from the last InitRemote on, its failure and EndRemote included.
    bool SwitchOffsConfirmed() const { return m_switchOffsConfirmed; }

private:
    // --- the object's life: connecting and disconnecting (CZurVti.cpp) ---------------------
    [[noreturn]] void ReportError(int32_t number, const QString& source, const QString& description);
    // The analyzer's record, made from its identification and serial number.
    std::shared_ptr<host::IMtiData> ReadIdentification();
    void SendLoad();
    // Ends a connection that failed or was stopped: "local", confirmed as at a disconnection,
    // and the port closed.
    void ReleaseAfterConnecting();
    // Sends a switch-off, once more after a short pause when the analyzer did not acknowledge
    // it. Whether it was acknowledged in the end; when not, failure (if given) is why.
    bool SendConfirmed(const QString& command, const QString& ack, platform::ErrorInfo* failure = nullptr);

    // --- running a test or the calibration (CZurVtiRun.cpp) ---------------------------------
    // Refuses to run on a closed or busy instrument, or without a test; reported as any failure.
    void RefuseUnlessReady(bool testMissing);
    // Builds the sequence with build and carries out each instruction with step, which says
    // whether the instruction's exchange was completed (not cut short by an abort). Ends idle; an
    // abort undoes what the sequence switched on and raises errVTI_UserAbort, a failure switches
    // it off and is reported. forgetPolarity: the instructions clear the polarity memory.
    template <class Build, class Step>
    void Run(const Build& build, const Step& step, bool forgetPolarity);
    // One instruction of a test; whether its exchange was completed.
    bool ExecInstruction(const QString& instruction, const CZurSafetyTest& test, QWidget* owner);
    // One instruction of the calibration; whether its exchange was completed.
    bool ExecCalibration(const QString& instruction);
    // Sends a command and waits for "OK"; an "ERR" reply fails with errVTI_InvalidReply.
    QString SendChecked(const QString& command);
    void ExecWait(const QString& instruction);
    void ExecRead();
    // Undoes what instructions 0 to last switched on, switches the function off, marks the reading
    // aborted and raises errVTI_UserAbort; a switch-off that stays unconfirmed fails the test
    // instead, with the failure of its last try. lastDone: whether the instruction at last was
    // carried out (its exchange not cut short).
    [[noreturn]] void EndAborted(const CMicroSequence& seq, int32_t last, bool lastDone);
    // Switches off what instructions 0 to last switched on, before a failure is reported.
    void ResetAfterFailure(const CMicroSequence& seq, int32_t last);
    // Sends the reset commands, each once more when unconfirmed; those that stay unconfirmed are
    // noted for the warning that follows the failure. Whether all were confirmed.
    bool SendReset(const QString& reset, platform::ErrorInfo* failure = nullptr);
    // The function off, sent once more when unconfirmed; the outlet is off once it is confirmed.
    bool SwitchFunctionOff(platform::ErrorInfo* failure = nullptr);
    // Notes a switch-off (or "local") that the analyzer did not confirm, for the warning.
    void NoteUnconfirmed(const QString& command);
    // The warning that names what the analyzer did not confirm switching off (or leaving remote
    // control), once per failure or disconnection.
    void WarnStillOn();
    // The reset commands after instructions 0 to last; a switch-off at last that was not carried
    // out is sent again.
    static QString ResetCommands(const CMicroSequence& seq, int32_t last, bool lastDone);
    // A test that failed reports no reading as completed; the value stays.
    void MarkFailed();

    // --- the power-change policy: screens, neutral and polarity (CZurVtiPowerChange.cpp) -----
    // Shows an operator's screen through show(screens); whether the operator chose Stop Test. A
    // screen is not shown on a lost line, and closes when the line goes while it is up.
    template <class Show>
    bool ShowScreen(const Show& show);
    // The stop screen before (or after) a change to newConfig; Stop Test sets the abort flag.
    void StopScreen(bool beforeChange, int32_t newConfig, QWidget* owner);
    void ExecStop(const QString& instruction, int32_t newConfig, QWidget* owner, bool forced);
    void WaitPowerChange(bool on, bool off, QWidget* owner, bool before);
    void ExecNeutral(const QString& instruction, int32_t newConfig, QWidget* owner);
    void ExecPolarity(const QString& instruction, int32_t newConfig, QWidget* owner);
    // The screen of a polarity that turns through an opened neutral; the turn is remembered.
    void AnnouncePolarityTurn(const QString& polarity, bool willOff, int32_t newConfig, QWidget* owner);
    // Sends a neutral or polarity command waiting for CR LF, once more after an "ERR" reply; a
    // second "ERR" fails with errVTI_ZurError.
    void SendWithOneRetry(const QString& command);
    void OrderNeutralPolarity(CMicroSequence& seq) const;

    int32_t m_state = evsClosed;
    // Before the channel, whose loss of the line closes the screen on show, so that it outlives it.
    std::unique_ptr<IPowerScreens> m_screens;
    std::unique_ptr<CChannel> m_channel;
    std::shared_ptr<host::IMtiData> m_mtiData;
    std::shared_ptr<CZurTestOptions> m_testOptions;
    CPowerConfig m_powerConfig;
    std::shared_ptr<CZurTestResult> m_testResult;
    bool m_abort = false;
    // While a run's switch-offs are being sent, Abort leaves the exchanges alone.
    bool m_switchingOff = false;
    bool m_stopFlagForAPScreen = false;
    // The polarity letter last ordered ("N", "R"; empty when forgotten) and the switch-off answer
    // that went with it.
    struct OrderedPolarity {
        QString letter;
        bool willOff = false;
    };
    OrderedPolarity m_lastPolarity;
    bool m_inEndRemote = false;
    // EndRemote came while connecting: the connection stops at its next step and ends closed.
    bool m_endRequested = false;
    platform::ErrorInfo m_lastFailure;
    // The reset commands of the running test, or the disconnection's commands, that the analyzer
    // never confirmed.
    QStringList m_unconfirmed;
    bool m_switchOffsConfirmed = true;
    // The connection under way has asked for remote control.
    bool m_remoteSent = false;
};

}  // namespace vti
