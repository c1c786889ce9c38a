#include "instrument/CZurVti.h"

#include "host/HostApp.h"
#include "instrument/MError.h"
#include "instrument/PowerScreens.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/VbRuntime.h"

#include <QDialog>

#include <utility>

namespace vti {

namespace {

const QString kSource = QStringLiteral("CZurVti");
const QString kOk = QStringLiteral("OK\r\n");
const QString kCrLf = QStringLiteral("\r\n");

QString firstLine(const QString& reply)
{
    const qsizetype end = reply.indexOf(kCrLf);
    return end < 0 ? reply : reply.left(end);
}

// The value of "name=value", or the whole text when it has no "=".
QString argumentOf(const QString& instruction)
{
    const qsizetype eq = instruction.indexOf(QLatin1Char('='));
    return eq < 0 ? instruction : instruction.mid(eq + 1);
}

QChar firstLetterOfValue(const QString& instruction)
{
    const QString v = argumentOf(instruction);
    return v.isEmpty() ? QChar() : v[0].toUpper();
}

bool isPowered(int32_t epc)
{
    return epc == epcNC || epc == epcOE || epc == epcNCRM || epc == epcOERM;
}

bool isReversed(int32_t epc)
{
    return epc == epcONRM || epc == epcNCRM || epc == epcOERM;
}

bool isSwitchOff(const QString& instruction)
{
    return instruction == QLatin1String("500v=off") || instruction == QLatin1String("ohms=off") || instruction == QLatin1String("map=off");
}

[[noreturn]] void raiseInvalidReply(const QString& reply)
{
    MError::RaiseVtiError(errVTI_InvalidReply, kSource, QString(), MError::QuoteReply(reply));
}

// Pause before a disconnecting command is sent once more.
constexpr int16_t kResendPauseMs = 500;

}  // namespace

CZurVti::CZurVti()
    : m_channel(std::make_unique<CChannel>()),
      m_testOptions(std::make_shared<CZurTestOptions>()),
      m_testResult(std::make_shared<CZurTestResult>())
{
    // A screen has nothing left to wait for once the analyzer is gone; the test then fails at
    // its next step.
    m_channel->LineLost = [this] {
        if (m_screen)
            m_screen->hide();
    };
}

CZurVti::~CZurVti() = default;

void CZurVti::ReportError(int32_t number, const QString& source, const QString& description)
{
    m_lastFailure = platform::ErrorInfo{number, source, description, {}, 0, 0};
    MError::ReportError(number, source, description);
}

bool CZurVti::FlagAbort() const
{
    if (!m_channel)
        return false;
    return m_stopFlagForAPScreen || m_channel->TestAbortFlag();
}

void CZurVti::Abort()
{
    m_abort = true;
    m_stopFlagForAPScreen = true;
    if (m_channel)
        m_channel->Abort();
}

// --- connection ----------------------------------------------------------------------------

void CZurVti::InitRemote(int16_t iPort)
{
    m_lastFailure = {};
    m_stopFlagForAPScreen = false;
    m_channel->setTestAbortFlag(false);
    // Thrown between the steps of a connection that EndRemote asked to stop.
    struct Ended {};
    const auto stopIfEnded = [this] {
        if (m_endRequested)
            throw Ended{};
    };
    try {
        if (m_state != evsClosed)
            MError::RaiseVtiError(errVTI_AlreadyOpen, kSource, QString(), m_channel->PortName());
        m_state = evsConnecting;
        m_abort = false;
        m_endRequested = false;
        m_powerConfig.Current = epcOff;
        int32_t port = iPort;
        if (port == 0)
            host::HostMlcConfig::Instruments()->GetPort(QString(), QStringLiteral("ZUR880"), port);
        if (port <= 0) {
            m_state = evsClosed;
            return;
        }
        m_channel->OpenPort(port);
        // Two bare line ends wake the analyzer's interface; it needs its time before "remote".
        m_channel->Transmit(kCrLf);
        m_channel->Transmit(kCrLf);
        stopIfEnded();
        m_channel->Wait(5000);
        stopIfEnded();
        const QString reply = m_channel->Transmit(QStringLiteral("remote"), kOk);
        stopIfEnded();
        if (!reply.startsWith(QLatin1String("remote"), Qt::CaseInsensitive))
            raiseInvalidReply(reply);
        ReadIdentification();
        stopIfEnded();
        SendLoad();
        stopIfEnded();
        m_state = evsIdle;
    } catch (const Ended&) {
        platform::ignoreErrors([this] { m_channel->Transmit(QStringLiteral("local")); });
        m_channel->ClosePort();
        m_state = evsClosed;
        m_endRequested = false;
    } catch (const platform::Error& e) {
        platform::ignoreErrors([this] {
            if (m_channel->State() == CChannel::StateOpen)
                m_channel->Transmit(QStringLiteral("local"));
        });
        m_channel->ClosePort();
        m_state = evsClosed;
        // A step that failed because EndRemote cut it short is no failure to report.
        if (std::exchange(m_endRequested, false))
            return;
        ReportError(e.number(), e.source(), e.description());
    }
}

void CZurVti::ReadIdentification()
{
    const QString reply = m_channel->Transmit(QStringLiteral("ident"), kOk);
    if (!reply.startsWith(QLatin1String("ZUR880")))
        raiseInvalidReply(reply);
    const QString line = firstLine(reply);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)  // what the run time says of a negative length
        platform::raise(platform::errors::InvalidProcedureCall, kSource, QStringLiteral("Invalid procedure call or argument"));
    const QString identification = line.left(colon);
    // From the fourth character after the start of "VER"; without "VER", from the fourth on.
    const qsizetype ver = line.indexOf(QLatin1String("VER"));
    const QString firmware = line.mid(ver < 0 ? 3 : ver + 4);
    const QString serialNumber = firstLine(m_channel->Transmit(QStringLiteral("sern"), kOk));
    auto data = std::make_shared<host::HostMtiData>();
    data->SetType(QStringLiteral("ZUR880"), 0);
    data->SetIdentification(identification, serialNumber, firmware);
    m_mtiData = data;
}

void CZurVti::SendLoad()
{
    m_channel->Transmit(m_testOptions->TestLoad == etlIEC ? QStringLiteral("load=iec") : QStringLiteral("load=aami"), kOk);
}

void CZurVti::EndRemote(QWidget* frmTestGuide)
{
    if (m_inEndRemote)
        return;
    m_inEndRemote = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inEndRemote};

    if (m_state == evsConnecting) {
        // The connection is running further down this very stack and cannot go on until this
        // call returns: waiting for it here would never end. Cut its running wait or exchange
        // short and let it stop at its next step, closed.
        m_abort = true;
        m_endRequested = true;
        m_channel->Abort();
        return;
    }
    bool confirmed = true;
    if (m_state != evsClosed) {
        if (m_testOptions->PowerOFFScreen == eepo_before)
            platform::ignoreErrors([&] { ExecStop(QStringLiteral("#stop=bpc"), epcOff, frmTestGuide, true); });
        confirmed = SendConfirmed(QStringLiteral("funct=off"), kOk);
        platform::ignoreErrors([this] { m_channel->Wait(150); });
        confirmed = SendConfirmed(QStringLiteral("local"), kCrLf) && confirmed;
    }
    m_channel->ClosePort();
    m_state = evsClosed;
    m_powerConfig.Current = epcOff;
    // Nobody else will switch it off: the operator must know that it may still be energised.
    if (!confirmed)
        platform::ignoreErrors([] {
            platform::msgBox(host::HostApp::Translate(QStringLiteral("ZUR880"), LoadResString(950)), platform::MsgIcon::Exclamation,
                             platform::vbOKOnly);
        });
}

bool CZurVti::SendConfirmed(const QString& command, const QString& ack)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (attempt == 2) {
            if (m_channel->State() == CChannel::StateClosed)
                return false;  // the line is gone: nothing to try again on
            platform::ignoreErrors([this] { m_channel->Wait(kResendPauseMs); });
        }
        QString reply;
        if (platform::ignoreErrors([&] { reply = m_channel->Transmit(command, ack); }) && !reply.isEmpty()
            && !reply.startsWith(QLatin1String("ERR")))
            return true;
    }
    return false;
}

// --- test execution ------------------------------------------------------------------------

QString CZurVti::SendChecked(const QString& command)
{
    const QString reply = m_channel->Transmit(command, kOk);
    if (reply.startsWith(QLatin1String("ERR")))
        raiseInvalidReply(reply);
    return reply;
}

QString CZurVti::ResetCommands(const CMicroSequence& seq, int32_t last, bool lastDone)
{
    const QString instruction = seq.Instruction(last);
    if (lastDone || !isSwitchOff(instruction))
        return seq.GetResetInstructions(last);
    // The switch-off may not have happened: what was on before it is still on.
    QString reset = seq.GetResetInstructions(last - 1);
    if (!reset.contains(instruction + kCrLf))
        reset += instruction + kCrLf;
    return reset;
}

void CZurVti::EndAborted(const CMicroSequence& seq, int32_t last, bool lastDone)
{
    const QString reset = ResetCommands(seq, last, lastDone);
    if (!reset.isEmpty())
        m_channel->Transmit(reset, kOk);
    m_testResult->SetState(etsAborted);
    MError::RaiseVtiError(errVTI_UserAbort, kSource, QString());
}

void CZurVti::MarkFailed()
{
    if (m_testResult->State() == etsCompleted || m_testResult->State() == etsOverflow)
        m_testResult->SetState(etsNotPerformed);
}

void CZurVti::RunSafetyTest(const std::shared_ptr<CZurSafetyTest>& cetTest, QWidget* frmTestGuide)
{
    m_lastFailure = {};
    try {
        if (m_state == evsClosed)
            MError::RaiseVtiError(errVTI_NotOpen, kSource, QString());
        if (m_state == evsBusy)
            MError::RaiseVtiError(errVTI_Busy, kSource, QString());
        if (!cetTest)
            MError::RaiseVtiError(errVTI_InvalidTest, kSource, QString());
    } catch (const platform::Error& e) {
        ReportError(e.number(), e.source(), e.description());
    }

    std::unique_ptr<CMicroSequence> seq;
    int32_t at = -1;  // the instruction being carried out
    try {
        m_abort = false;
        m_state = evsBusy;
        m_testResult = std::make_shared<CZurTestResult>();
        seq = cetTest->BuildMicroSequence(*m_testOptions);
        OrderNeutralPolarity(*seq);
        const int32_t code = cetTest->TestCode();
        const int32_t epc = cetTest->PowerConfig();
        for (at = 0; at < seq->Count(); ++at) {
            const QString instruction = seq->Instruction(at);
            const QString head = instruction.left(5);
            bool done = true;  // an exchange cut short by an abort may not have been carried out
            if (head == QLatin1String("#stop"))
                ExecStop(instruction, epc, frmTestGuide, false);
            else if (head == QLatin1String("#wait"))
                ExecWait(instruction);
            else if (head == QLatin1String("#read"))
                ExecRead();
            else if (instruction.startsWith(QLatin1Char('#')))
                ;
            else if (instruction.startsWith(QLatin1String("neut=")))
                ExecNeutral(instruction, epc, frmTestGuide);
            else if (instruction.startsWith(QLatin1String("eo_pol="))) {
                // A MAP test changes the polarity only when the power-off screen comes first.
                if (code != etcMAP || m_testOptions->PowerOFFScreen == eepo_before)
                    ExecPolarity(instruction, epc, frmTestGuide);
            } else {
                done = !SendChecked(instruction).isEmpty();
            }
            if (code >= etcMains && code <= etcIRAppl)
                m_lastPolarity.clear();
            if (m_abort)
                EndAborted(*seq, at, done);
        }
        m_state = evsIdle;
    } catch (const platform::Error& e) {
        if (e.number() != errVTI_UserAbort) {
            if (seq)
                ResetAfterFailure(*seq, at);
            MarkFailed();
        }
        m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

void CZurVti::ResetAfterFailure(const CMicroSequence& seq, int32_t last)
{
    // The test voltage or the mains on the applied parts must not stay on while the operator
    // reads the failure; a switch-off that failed is sent again. The reset's own failure adds
    // nothing to the one being reported.
    const QString reset = ResetCommands(seq, last, false);
    if (!reset.isEmpty())
        platform::ignoreErrors([&] { m_channel->Transmit(reset, kOk); });
}

void CZurVti::Calibrate()
{
    m_lastFailure = {};
    try {
        if (m_state == evsClosed)
            MError::RaiseVtiError(errVTI_NotOpen, kSource, QString());
        if (m_state == evsBusy)
            MError::RaiseVtiError(errVTI_Busy, kSource, QString());
    } catch (const platform::Error& e) {
        ReportError(e.number(), e.source(), e.description());
    }

    CMicroSequence seq;
    int32_t at = -1;
    try {
        m_abort = false;
        m_state = evsBusy;
        m_testResult = std::make_shared<CZurTestResult>();
        seq.Initialize(etcProtEarth, epcOff, ZUR_LEAD_NONE, *m_testOptions);
        for (at = 0; at < seq.Count(); ++at) {
            const QString instruction = seq.Instruction(at);
            const QString head = instruction.left(5);
            bool done = true;
            if (head == QLatin1String("#wait"))
                ExecWait(instruction);
            else if (head == QLatin1String("#read"))
                ExecRead();
            else if (instruction.startsWith(QLatin1Char('#')))
                ;
            else if (instruction.compare(QLatin1String("ohms=res"), Qt::CaseInsensitive) == 0)
                done = !SendChecked(QStringLiteral("ohms=null")).isEmpty();  // zero the lead instead of measuring
            else
                done = !SendChecked(instruction).isEmpty();
            if (m_abort)
                EndAborted(seq, at, done);
        }
        m_state = evsIdle;
    } catch (const platform::Error& e) {
        if (e.number() != errVTI_UserAbort) {
            ResetAfterFailure(seq, at);
            MarkFailed();
        }
        m_state = evsIdle;
        ReportError(e.number(), e.source(), e.description());
    }
}

template <class Screen, class Show>
bool CZurVti::ShowScreen(Screen& screen, const Show& show)
{
    m_channel->CheckLine();
    struct Shown {
        QDialog*& current;
        ~Shown() { current = nullptr; }
    } shown{m_screen = &screen};
    show();
    return screen.Cancel();
}

void CZurVti::ExecStop(const QString& instruction, int32_t epcNew, QWidget* owner, bool forced)
{
    const QString arg = argumentOf(instruction);
    const bool on = m_powerConfig.WillToggleOn(epcNew);
    const bool off = m_powerConfig.WillToggleOff(epcNew);
    const bool before = m_testOptions->PowerOFFScreen == eepo_before;
    if (arg == QLatin1String("bpc")) {
        if (m_testOptions->StopBeforeNewPC && (on || off)) {
            FStopOnPC screen;
            if (ShowScreen(screen, [&] { screen.ShowStopBefore(on, off, owner); }))
                m_abort = true;
        } else if (forced && off) {
            WaitPowerChange(on, off, owner, before);
        }
    } else if (arg == QLatin1String("apc") || arg == QLatin1String("#pol") || arg == QLatin1String("#neut")) {
        const bool polarityOnly = arg == QLatin1String("#pol");
        if (on || off) {
            if (m_testOptions->StopAfterNewPC) {
                FStopOnPC screen;
                if (ShowScreen(screen, [&] { screen.ShowStopAfter(on, off, owner); }))
                    m_abort = true;
            } else {
                // A polarity change alone counts as a switch-off.
                WaitPowerChange(polarityOnly ? false : on, off, owner, before);
            }
        }
        if (!polarityOnly)
            m_powerConfig.Current = epcNew;
    }
}

void CZurVti::WaitPowerChange(bool on, bool off, QWidget* owner, bool before)
{
    FWaitOnPC screen;
    const bool cancel = ShowScreen(screen, [&] {
        if (on && m_testOptions->DelayTimePowerOn >= 1)
            screen.WaitOnPC(QStringLiteral("21017::ON"), m_testOptions->DelayTimePowerOn, owner);
        else if (off && m_testOptions->DelayTimePowerOff >= 1)
            screen.WaitOnPC(QStringLiteral("21018::OFF"), m_testOptions->DelayTimePowerOff, owner, before);
    });
    if (cancel)
        m_abort = true;
}

void CZurVti::ExecWait(const QString& instruction)
{
    m_channel->Wait(platform::CInt(platform::Val(argumentOf(instruction))));
}

void CZurVti::ExecRead()
{
    QString reply, line;
    for (int asked = 1; asked <= 10; ++asked) {
        reply = m_channel->Transmit(QStringLiteral("read_meter"), kOk);
        if (m_abort)
            return;  // an exchange cut short leaves no reading
        line = firstLine(reply);
        if (line.startsWith(QLatin1String("ERR")) || line.isEmpty())
            raiseInvalidReply(reply);
        if (!CZurTestResult::IsNoReadingYet(line) || asked == 10)
            break;
        m_channel->Wait(500);
        if (m_abort)
            return;
    }
    // Anything but a number, "OL" or "...." is no reading: taken as one, garbage could pass a
    // limit.
    if (!m_testResult->SetValueText(line))
        raiseInvalidReply(reply);
}

void CZurVti::ExecNeutral(const QString& instruction, int32_t epcNew, QWidget* owner)
{
    if (firstLetterOfValue(instruction) == QLatin1Char('O') && m_testOptions->PowerOFFScreen == eepo_before)
        ExecStop(QStringLiteral("#neut"), epcNew, owner, false);
    m_channel->Wait(500);
    SendChecked(instruction);
    m_channel->Wait(300);
}

void CZurVti::SendWithOneRetry(const QString& command)
{
    QString reply = m_channel->Transmit(command, kCrLf);
    if (!reply.startsWith(QLatin1String("ERR")))
        return;
    m_channel->Wait(500);
    reply = m_channel->Transmit(command, kCrLf);
    // Going on would measure under a neutral or polarity other than the one the reading names.
    if (reply.startsWith(QLatin1String("ERR")))
        MError::RaiseVtiError(errVTI_ZurError, kSource, QString(), QVariantList{command, MError::QuoteReply(reply)});
}

void CZurVti::ExecPolarity(const QString& instruction, int32_t epcNew, QWidget* owner)
{
    const QString pol = QString(firstLetterOfValue(instruction));
    // What the library knew of the outlet before this step, should the step fail.
    const QString polarityBefore = m_lastPolarity;
    const bool willOffBefore = m_lastWillOff;
    m_channel->Wait(500);

    const bool fB = m_testOptions->PowerOFFScreen == eepo_before;
    const bool SB = m_testOptions->StopBeforeNewPC;
    const int32_t current = m_powerConfig.Current;
    const bool powered = isPowered(current);
    const bool reversed = isReversed(current);
    const bool wOff = m_powerConfig.WillToggleOff(epcNew);

    if (m_lastPolarity.isEmpty()) {
        m_lastPolarity = pol;
        m_lastWillOff = wOff;
    }
    if ((pol == QLatin1String("N") && powered && !reversed) || (pol == QLatin1String("R") && powered && reversed)) {
        m_lastPolarity = pol;
        m_lastWillOff = wOff;
        return;
    }
    // Whether the change needs the neutral opened first, so that the device is switched off
    // before the polarity turns.
    const bool X = (current != epcON && current != epcONRM && m_lastWillOff != wOff)
                   || (current != epcONRM && m_lastWillOff && wOff && (epcNew == epcNC || epcNew == epcOE));
    const bool changes = pol != m_lastPolarity;

    bool openNeutral = false;
    if (changes && !SB && fB && X) {
        ExecStop(QStringLiteral("#pol"), epcNew, owner, false);
        m_lastPolarity = pol;
        m_lastWillOff = wOff;
        openNeutral = true;
    }
    bool neutralOpened = false;  // also when the analyzer did not confirm it
    bool turned = false;
    try {
        if (openNeutral || (changes && !fB && !SB && X)) {
            neutralOpened = true;
            SendWithOneRetry(QStringLiteral("neut=open"));
        }
        if (changes && !fB && !SB && X) {
            ExecStop(QStringLiteral("#pol"), epcNew, owner, false);
            m_lastPolarity = pol;
            m_lastWillOff = wOff;
        }
        m_channel->Wait(500);
        SendWithOneRetry(instruction);
        m_channel->Wait(300);
        m_lastPolarity = pol;
        turned = true;
        if (neutralOpened)
            SendWithOneRetry(QStringLiteral("neut=closed"));
    } catch (const platform::Error&) {
        // The outlet goes back to the neutral it had before the failure is reported (a closing
        // that was refused is tried once more), and a polarity that did not turn is still the one
        // from before.
        if (neutralOpened)
            platform::ignoreErrors([this] { SendWithOneRetry(QStringLiteral("neut=closed")); });
        if (!turned) {
            m_lastPolarity = polarityBefore;
            m_lastWillOff = willOffBefore;
        }
        throw;
    }
}

void CZurVti::OrderNeutralPolarity(CMicroSequence& seq) const
{
    int32_t neutral = -1, polarity = -1;
    for (int32_t i = 0; i < seq.Count(); ++i) {
        if (seq.Instruction(i).contains(QLatin1String("neut=")))
            neutral = i;
        if (seq.Instruction(i).contains(QLatin1String("eo_pol=")))
            polarity = i;
    }
    if (neutral < 0 || polarity < 0)
        return;
    const QChar n = firstLetterOfValue(seq.Instruction(neutral));
    const QChar p = firstLetterOfValue(seq.Instruction(polarity));
    const int32_t current = m_powerConfig.Current;
    // Turn the polarity while the neutral is still open.
    if (n == QLatin1Char('C') && ((current == epcONRM && p == QLatin1Char('N')) || (current == epcON && p == QLatin1Char('R')))) {
        const QString a = seq.Instruction(neutral);
        seq.setInstruction(neutral, seq.Instruction(polarity));
        seq.setInstruction(polarity, a);
    }
}

}  // namespace vti
