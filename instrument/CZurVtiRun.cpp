// Running a test or the lead calibration on the connected analyzer: the walk through the micro
// sequence, the reading, and what is switched off after an abort or a failure.
#include "instrument/CZurVti.h"
#include "host/HostApp.h"
#include "instrument/MError.h"
#include "instrument/ZurNames.h"
#include "instrument/ZurProtocol.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/VbRuntime.h"

#include <QScopedValueRollback>

namespace vti {

using namespace ZurProtocol;

namespace {
const QString kSource = QStringLiteral("CZurVti");

// The text that names what a switch-off switches off; 0 for other commands.
int SwitchedOffText(const QString& command)
{
    if (command == QLatin1String("500v=off"))
        return 952;
    if (command == QLatin1String("ohms=off"))
        return 953;
    if (command == QLatin1String("map=off"))
        return 954;
    return 0;
}
}  // namespace

void CZurVti::RefuseUnlessReady(bool testMissing)
{
    try {
        if (m_state == evsClosed)
            MError::RaiseVtiError(errVTI_NotOpen, kSource, QString());
        if (m_state == evsBusy)
            MError::RaiseVtiError(errVTI_Busy, kSource, QString());
        if (testMissing)
            MError::RaiseVtiError(errVTI_InvalidTest, kSource, QString());
    } catch (const platform::Error& e) {
        ReportError(e.number(), e.source(), e.description());
    }
}

template <class Build, class Step>
void CZurVti::Run(const Build& build, const Step& step, bool forgetPolarity)
{
    std::unique_ptr<CMicroSequence> seq;
    int32_t at = -1;       // the instruction being carried out
    bool reset = false;  // what the test switched on has been switched off (or tried twice)
    m_unconfirmed.clear();
    try {
        m_abort = false;
        m_state = evsBusy;
        m_testResult = std::make_shared<CZurTestResult>();
        seq = build();
        for (at = 0; at < seq->Count(); ++at) {
            const bool done = step(seq->Instruction(at));
            if (forgetPolarity)
                m_lastPolarity.letter.clear();
            if (m_abort) {
                reset = true;
                EndAborted(*seq, at, done);
            }
        }
        m_state = evsIdle;
    } catch (const platform::Error& e) {
        if (e.number() != errVTI_UserAbort) {
            if (seq && !reset)
                ResetAfterFailure(*seq, at);
            MarkFailed();
        }
        m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

void CZurVti::RunSafetyTest(const std::shared_ptr<CZurSafetyTest>& test, QWidget* owner)
{
    m_lastFailure = {};
    RefuseUnlessReady(!test);
    const int32_t code = test->TestCode();
    const auto build = [&] {
        std::unique_ptr<CMicroSequence> seq = test->BuildMicroSequence(*m_testOptions);
        OrderNeutralPolarity(*seq);
        return seq;
    };
    Run(build, [&](const QString& instruction) { return ExecInstruction(instruction, *test, owner); },
        code >= etcMains && code <= etcIRAppl);
}

bool CZurVti::ExecInstruction(const QString& instruction, const CZurSafetyTest& test, QWidget* owner)
{
    const QString directive = instruction.left(5);
    const int32_t epc = test.PowerConfig();
    if (directive == StopDirective) {
        ExecStop(instruction, epc, owner, false);
    } else if (directive == WaitDirective) {
        ExecWait(instruction);
    } else if (directive == ReadDirective) {
        ExecRead();
    } else if (instruction.startsWith(QLatin1Char('#'))) {
        // A directive of no meaning here.
    } else if (instruction.startsWith(NeutralCommand)) {
        ExecNeutral(instruction, epc, owner);
    } else if (instruction.startsWith(PolarityCommand)) {
        // A MAP test changes the polarity only when the power-off screen comes first.
        if (test.TestCode() != etcMAP || m_testOptions->PowerOFFScreen == eepo_before)
            ExecPolarity(instruction, epc, owner);
    } else {
        return !SendChecked(instruction).isEmpty();
    }
    return true;
}

void CZurVti::Calibrate()
{
    m_lastFailure = {};
    RefuseUnlessReady(false);
    const auto build = [this] {
        auto seq = std::make_unique<CMicroSequence>();
        seq->Initialize(etcProtEarth, epcOff, ZUR_LEAD_NONE, *m_testOptions);
        return seq;
    };
    Run(build, [this](const QString& instruction) { return ExecCalibration(instruction); }, false);
}

bool CZurVti::ExecCalibration(const QString& instruction)
{
    const QString directive = instruction.left(5);
    if (directive == WaitDirective)
        ExecWait(instruction);
    else if (directive == ReadDirective)
        ExecRead();
    else if (instruction.startsWith(QLatin1Char('#')))
        ;  // the outlet stays off: no screen
    else if (instruction.compare(MeasureResistance, Qt::CaseInsensitive) == 0)
        return !SendChecked(ZeroLead).isEmpty();  // zero the lead instead of measuring
    else
        return !SendChecked(instruction).isEmpty();
    return true;
}

QString CZurVti::SendChecked(const QString& command)
{
    const QString reply = m_channel->Transmit(command, Ok);
    if (IsError(reply))
        MError::RaiseInvalidReply(kSource, reply);
    return reply;
}

void CZurVti::ExecWait(const QString& instruction)
{
    m_channel->Wait(platform::CInt(platform::Val(ArgumentOf(instruction))));
}

void CZurVti::ExecRead()
{
    QString reply, line;
    for (int asked = 1; asked <= ReadPolls; ++asked) {
        reply = m_channel->Transmit(ReadMeter, Ok);
        if (m_abort)
            return;  // an exchange cut short leaves no reading
        line = FirstLine(reply);
        if (IsError(line) || line.isEmpty())
            MError::RaiseInvalidReply(kSource, reply);
        if (!CZurTestResult::IsNoReadingYet(line) || asked == ReadPolls)
            break;
        m_channel->Wait(ReadPollMs);
        if (m_abort)
            return;
    }
    // Anything but a number, "OL" or "...." is no reading: taken as one, garbage could pass a
    // limit.
    if (!m_testResult->SetValueText(line))
        MError::RaiseInvalidReply(kSource, reply);
}

QString CZurVti::ResetCommands(const CMicroSequence& seq, int32_t last, bool lastDone)
{
    const QString instruction = seq.Instruction(last);
    if (lastDone || !IsSwitchOff(instruction))
        return seq.GetResetInstructions(last);
    // The switch-off may not have happened: what was on before it is still on.
    QString reset = seq.GetResetInstructions(last - 1);
    if (!reset.contains(instruction + CrLf))
        reset += instruction + CrLf;
    return reset;
}

void CZurVti::EndAborted(const CMicroSequence& seq, int32_t last, bool lastDone)
{
    // A stop ends the run as a failure does: nothing stays on, the device is unsupplied, and
    // what the analyzer does not confirm goes once more. Still unconfirmed, it is a failure of the
    // analyzer, not the operator's stop.
    const QScopedValueRollback switchingOff(m_switchingOff, true);
    m_testResult->SetState(etsAborted);
    platform::ErrorInfo failure;
    const QString reset = ResetCommands(seq, last, lastDone);
    const bool resetConfirmed = reset.isEmpty() || SendReset(reset, &failure);
    if (!SwitchFunctionOff(resetConfirmed ? &failure : nullptr) || !resetConfirmed)
        platform::raise(failure);
    MError::RaiseVtiError(errVTI_UserAbort, kSource, QString());
}

void CZurVti::ResetAfterFailure(const CMicroSequence& seq, int32_t last)
{
    // Nothing may stay on while the operator reads the failure, and the failure ends the run:
    // the test's switch-offs first (one that failed is sent again), then the function, so the
    // device is unsupplied too; what the analyzer does not confirm goes once more. Their own
    // failures add nothing to the one being reported.
    const QScopedValueRollback switchingOff(m_switchingOff, true);
    const QString reset = ResetCommands(seq, last, false);
    if (!reset.isEmpty())
        SendReset(reset);
    SwitchFunctionOff();
}

bool CZurVti::SendReset(const QString& reset, platform::ErrorInfo* failure)
{
    if (SendConfirmed(reset, Ok, failure))
        return true;
    for (const QString& command : reset.split(CrLf, Qt::SkipEmptyParts))
        NoteUnconfirmed(command);
    return false;
}

void CZurVti::NoteUnconfirmed(const QString& command)
{
    m_switchOffsConfirmed = false;
    if (!m_unconfirmed.contains(command))
        m_unconfirmed << command;
}

bool CZurVti::SwitchFunctionOff(platform::ErrorInfo* failure)
{
    if (!SendConfirmed(FunctionOff, Ok, failure))
        return false;
    m_powerConfig.Current = epcOff;
    return true;
}

void CZurVti::WarnStillOn()
{
    const QStringList unconfirmed = std::exchange(m_unconfirmed, {});
    const QString& module = Names::ZUR880;
    // Each warning with the number of its text, as a failure has its own.
    const auto warn = [&](int text, const QVariantList& args) {
        platform::ignoreErrors([&] {
            const QString numbered = LoadResString(text);
            platform::msgBox(platform::MessageBoxRequest{host::HostApp::Translate(module, numbered, args), platform::MsgIcon::Exclamation,
                                                         platform::vbOKOnly, QString(), numbered.section(QStringLiteral("::"), 0, 0).toInt(),
                                                         kSource});
        });
    };
    QStringList what;
    for (const QString& command : unconfirmed)
        if (const int text = SwitchedOffText(command))
            what << host::HostApp::Translate(module, LoadResString(text));
    if (!what.isEmpty())
        warn(951, QVariantList{what.join(QStringLiteral(" and "))});
    // The function and the remote control, which the disconnection switches off.
    const bool function = unconfirmed.contains(FunctionOff);
    const bool remote = unconfirmed.contains(Local);
    if (function || remote)
        warn(function && remote ? 950 : function ? 955 : 956, {});
}

void CZurVti::MarkFailed()
{
    if (m_testResult->State() == etsCompleted || m_testResult->State() == etsOverflow)
        m_testResult->SetState(etsNotPerformed);
}

}  // namespace vti
