// The instrument object's life: creating it, connecting (remote mode, identification, test
// load), disconnecting, the abort entry and the reporting of failures. Running tests is in
// CZurVtiRun.cpp, the policy around changes of the outlet's power in CZurVtiPowerChange.cpp.
#include "instrument/CZurVti.h"

#include "host/HostApp.h"
#include "instrument/MError.h"
#include "instrument/ZurNames.h"
#include "instrument/ZurProtocol.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <QScopedValueRollback>
#include <utility>

namespace vti {

using namespace ZurProtocol;

namespace {

const QString kSource = QStringLiteral("CZurVti");

}  // namespace

CZurVti::CZurVti(std::unique_ptr<IPowerScreens> screens)
    : m_screens(std::move(screens)),
      m_channel(std::make_unique<CChannel>()),
      m_testOptions(std::make_shared<CZurTestOptions>()),
      m_testResult(std::make_shared<CZurTestResult>())
{
    // A screen has nothing left to wait for once the analyzer is gone; the test then fails at
    // its next step.
    m_channel->LineLost = [this] { m_screens->Close(); };
}

CZurVti::~CZurVti() = default;

void CZurVti::ReportError(int32_t number, const QString& source, const QString& description)
{
    if (number != errVTI_UserAbort)
        m_lastFailure = platform::ErrorInfo{number, source, description, {}, 0, 0};
    try {
        MError::ReportError(number, source, description);
    } catch (const platform::Error&) {
        // After the failure, what it may have left on.
        WarnStillOn();
        throw;
    }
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
    // A second Stop must not cut short the switch-offs the first one started.
    if (m_channel && !m_switchingOff)
        m_channel->Abort();
}

void CZurVti::InitRemote(int16_t portNumber)
{
    m_lastFailure = {};
    m_switchOffsConfirmed = true;
    m_remoteSent = false;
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
        int32_t port = portNumber;
        if (port == 0)
            host::HostMlcConfig::Instruments()->GetPort(QString(), Names::ZUR880, port);
        if (port <= 0) {
            m_state = evsClosed;
            return;
        }
        m_channel->OpenPort(port);
        // Two bare line ends wake the analyzer's interface; it needs its time before "remote".
        m_channel->Transmit(CrLf);
        m_channel->Transmit(CrLf);
        stopIfEnded();
        m_channel->Wait(WakeUpMs);
        stopIfEnded();
        m_remoteSent = true;
        const QString reply = m_channel->Transmit(Remote, Ok);
        stopIfEnded();
        if (!reply.startsWith(Remote, Qt::CaseInsensitive))
            MError::RaiseInvalidReply(kSource, reply);
        std::shared_ptr<host::IMtiData> record = ReadIdentification();
        stopIfEnded();
        SendLoad();
        stopIfEnded();
        // Only a connection that is complete makes a record.
        m_mtiData = std::move(record);
        m_state = evsIdle;
    } catch (const Ended&) {
        ReleaseAfterConnecting();
        m_endRequested = false;
        WarnStillOn();
    } catch (const platform::Error& e) {
        ReleaseAfterConnecting();
        // A step that failed because EndRemote cut it short is no failure to report.
        if (std::exchange(m_endRequested, false)) {
            WarnStillOn();
            return;
        }
        ReportError(e.number(), e.source(), e.description());
    }
}

void CZurVti::ReleaseAfterConnecting()
{
    // Once asked for remote control, the analyzer must confirm that it left it, as after any
    // connection (on a line that is gone, it cannot).
    const QScopedValueRollback switchingOff(m_switchingOff, true);
    if (m_remoteSent) {
        if (!SendConfirmed(Local, CrLf))
            NoteUnconfirmed(Local);
    } else if (m_channel->State() == CChannel::StateOpen) {
        platform::ignoreErrors([this] { m_channel->Transmit(Local); });
    }
    m_channel->ClosePort();
    m_state = evsClosed;
}

std::shared_ptr<host::IMtiData> CZurVti::ReadIdentification()
{
    const QString reply = m_channel->Transmit(Ident, Ok);
    if (!IsIdentification(reply))
        MError::RaiseInvalidReply(kSource, reply);
    const QString line = FirstLine(reply);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)  // a line without ":" has no identification to take
        platform::raise(platform::errors::InvalidProcedureCall, kSource, QStringLiteral("Invalid procedure call or argument"));
    const QString identification = line.left(colon);
    // Without "VER", from the fourth character on.
    const QString firmware = FirmwareAfterVer(line).value_or(line.mid(3));
    // A refusal is no serial number: the instrument record would name an analyzer that does not exist.
    const QString serialReply = m_channel->Transmit(SerialNumber, Ok);
    if (IsError(serialReply))
        MError::RaiseInvalidReply(kSource, serialReply);
    const QString serialNumber = FirstLine(serialReply);
    auto data = std::make_shared<host::HostMtiData>();
    data->SetType(Names::ZUR880, 0);
    data->SetIdentification(identification, serialNumber, firmware);
    return data;
}

void CZurVti::SendLoad()
{
    // Leakage readings without the confirmed test load would be judged against the wrong body model.
    const QString reply = m_channel->Transmit(m_testOptions->TestLoad == etlIEC ? LoadIec : LoadAami, Ok);
    if (IsError(reply))
        MError::RaiseInvalidReply(kSource, reply);
}

void CZurVti::EndRemote(QWidget* owner)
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
    if (m_state != evsClosed) {
        if (m_testOptions->PowerOFFScreen == eepo_before)
            platform::ignoreErrors([&] { ExecStop(BeforePowerChange, epcOff, owner, true); });
        if (!SendConfirmed(FunctionOff, Ok))
            NoteUnconfirmed(FunctionOff);
        platform::ignoreErrors([this] { m_channel->Wait(BeforeLocalMs); });
        if (!SendConfirmed(Local, CrLf))
            NoteUnconfirmed(Local);
    }
    m_channel->ClosePort();
    m_state = evsClosed;
    m_powerConfig.Current = epcOff;
    // Nobody else will switch it off: the operator must know that it may still be energised.
    WarnStillOn();
}

bool CZurVti::SwitchOff()
{
    if (m_state != evsIdle)
        return false;
    if (!SendConfirmed(FunctionOff, Ok))
        return false;
    // The outlet supplies nothing now, whichever relays the last test left.
    m_powerConfig.Current = epcOff;
    return true;
}

bool CZurVti::SendConfirmed(const QString& command, const QString& ack, platform::ErrorInfo* failure)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (attempt == 2) {
            if (m_channel->State() == CChannel::StateClosed)
                return false;  // the line is gone: nothing to try again on
            platform::ignoreErrors([this] { m_channel->Wait(ResendPauseMs); });
        }
        try {
            const QString reply = m_channel->Transmit(command, ack);
            if (!reply.isEmpty() && !IsError(reply))
                return true;
            if (command == Local && FirstLine(reply) == InLocalMode)
                return true;
            if (IsError(reply))
                MError::RaiseInvalidReply(kSource, reply);
            // An exchange cut short (only a stop during the first switch-offs of a test does that)
            MError::RaiseVtiError(errVTI_NoReply, kSource, QString(), m_channel->PortName());
        } catch (const platform::Error& e) {
            if (failure)
                *failure = e.info();
        }
    }
    return false;
}

}  // namespace vti
