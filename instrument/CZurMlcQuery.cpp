/*
 * Asks a serial port step by step what is attached: QueryMTI opens it, sends two line ends, then
 * requests the identification and the serial number. Each exchange goes through TransmitReceive,
 * which waits for the acknowledgement, the timer or a line failure, whichever comes first. The
 * timer's callback reaches that wait through m_timeOut. An empty text means that no acknowledged
 * reply came, and QueryMTI then asks no further identifying questions.
 */
#include "instrument/CZurMlcQuery.h"

#include "instrument/MError.h"
#include "instrument/ZurProtocol.h"
#include "platform/Error.h"
#include "platform/MessageLoop.h"

namespace vti {

using namespace ZurProtocol;

namespace {
// The probe's own waits: short, since most ports it asks have nothing attached.
constexpr int kWakeUpMs = 100;
constexpr int kQueryMs = 200;
// What an analyzer that does not know the question answers.
const QString kIllegalCommand = QStringLiteral("ERR=02, ILLEGAL COMMAND");
}  // namespace

void CZurMlcQuery::onPortTimeOut()
{
    if (m_timedPort)
        m_timedPort->StopTimer();
    m_timeOut = true;
}

void CZurMlcQuery::OpenPort(int32_t port)
{
    // Created at the first query and kept for later ones; the callback may hold this because the
    // port belongs to this object.
    if (!m_timedPort) {
        m_timedPort = std::make_unique<TimedPort>();
        m_timedPort->TimeOut = [this] { onPortTimeOut(); };
    }
    platform::SerialLine& comm = m_timedPort->Comm();
    if (comm.isOpen())
        comm.close();
    comm.open(port, LineSettings);
    MError::CheckPortStatus(comm.status());
    comm.discardInput();
}

void CZurMlcQuery::ClosePort()
{
    platform::ignoreErrors([this] {
        if (m_timedPort && m_timedPort->Comm().isOpen())
            m_timedPort->Comm().close();
    });
}

QString CZurMlcQuery::TransmitReceive(const QString& text, const QString& ack, int ms)
{
    platform::SerialLine& comm = m_timedPort->Comm();
    // Old input could end with the acknowledgement and pass for the reply to this command.
    comm.discardInput();
    comm.write(text.toLatin1());
    if (ack.isEmpty())
        return {};
    QString received;
    bool matched = false;
    // Cleared before the timer starts, or the time-out of an earlier exchange would end this wait
    // at once.
    m_timeOut = false;
    m_timedPort->StartTimer(ms);
    platform::loop().waitUntil([&] {
        if (comm.bytesAvailable() >= 1) {
            received += QString::fromLatin1(comm.readAll());
            // The test is on all text gathered so far, so a reply may arrive in pieces.
            matched = received.endsWith(ack);
        }
        return matched || m_timeOut || !comm.failure().isEmpty();
    });
    m_timedPort->StopTimer();
    return matched ? received : QString();
}

MtiQueryRecord CZurMlcQuery::QueryMTI(int32_t portNumber)
{
    m_serialNo.clear();
    m_fwVersion.clear();
    m_portFailure.clear();
    MtiQueryRecord record;
    // Nothing to find on a port that cannot be opened (missing, or held by another program).
    try {
        OpenPort(portNumber);
    } catch (const platform::Error&) {
        if (m_timedPort) {
            platform::SerialLine& comm = m_timedPort->Comm();
            m_portFailure = comm.openFailure().isEmpty() ? comm.status() : comm.openFailure();
        }
        ClosePort();
        return record;
    }
    // The first result is ignored; the second exchange decides whether anything is there. A silent
    // port costs two waits of 100 ms.
    TransmitReceive(CrLf, CrLf, kWakeUpMs);
    QString answer = TransmitReceive(CrLf, CrLf, kWakeUpMs);
    if (!answer.isEmpty())
        answer = TransmitReceive(Ident + CrLf, Ok, kQueryMs);
    if (!answer.isEmpty()) {
        const QString line = FirstLine(answer);
        int32_t status = 0;
        if (line == InLocalMode) {
            status = 1;
        } else if (IsIdentification(line) || line == kIllegalCommand) {
            m_fwVersion = FirmwareAfterVer(line).value_or(QString());
            const QString sern = TransmitReceive(SerialNumber + CrLf, Ok, kQueryMs);
            // A refusal is no serial number.
            if (sern.contains(CrLf) && !IsError(sern))
                m_serialNo = FirstLine(sern);
            status = 2;
        }
        // An acknowledged line that matches nothing above also gets here: the type is filled in
        // but status stays 0, so status is what tells a find.
        record = MtiQueryRecord{Names::ZUR880, m_serialNo, m_fwVersion, status};
    }
    ClosePort();
    return record;
}

}  // namespace vti
