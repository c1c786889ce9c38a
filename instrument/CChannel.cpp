/*
 * Opens a serial port, sends command lines and waits for a reply that ends in an expected text.
 * The waits run in platform::loop(), and m_state is StateBusy meanwhile, which turns away a second
 * Transmit or Wait. They watch m_abort and the line, and CheckLine turns a lost line into an error
 * after closing the port. ClosePort can also come in the middle of a wait, so the state afterwards
 * is chosen by whether m_timedPort still exists.
 */
#include "instrument/CChannel.h"

#include "instrument/MError.h"
#include "instrument/ZurProtocol.h"
#include "platform/Error.h"

namespace vti {

namespace {
const QString kSource = QStringLiteral("CChannel");

QString nameOf(int32_t port, const QString& device)
{
    return device.isEmpty() ? QString::number(port) : QStringLiteral("%1 (%2)").arg(port).arg(device);
}
}  // namespace

CChannel::~CChannel()
{
    ClosePort();
}

TimedPort& CChannel::port()
{
    // Raises instead of handing out a null port, so an exchange whose port was closed underneath
    // it ends with errVTI_NotOpen.
    if (!m_timedPort)
        MError::RaiseVtiError(errVTI_NotOpen, kSource, QString(), m_port);
    return *m_timedPort;
}

QString CChannel::PortName() const
{
    return nameOf(m_port, m_device);
}

bool CChannel::lineLost() const
{
    return m_timedPort && !m_timedPort->Comm().failure().isEmpty();
}

// After a lost line: closes the channel and raises errVTI_PortLost naming the device.
void CChannel::CheckLine()
{
    if (!lineLost())
        return;
    // The text is copied first because ClosePort destroys the port that holds it.
    const QString why = m_timedPort->Comm().failure();
    ClosePort();
    MError::RaiseVtiError(errVTI_PortLost, kSource, QString(), QVariantList{PortName(), why});
}

void CChannel::ResetFlags()
{
    m_abort = false;
    m_timeOut = false;
}

void CChannel::onPortTimeOut()
{
    if (m_timedPort)
        m_timedPort->StopTimer();
    m_timeOut = true;
}

void CChannel::OpenPort(int32_t portNumber)
{
    // The name gathers what is known so far: the number, then the device, then the reason of a
    // failed opening. The error raised in the catch block carries it.
    QString name = QString::number(portNumber);
    try {
        if (m_state == StateOpen)
            MError::RaiseVtiError(errVTI_AlreadyOpen, kSource, QString(), m_port);
        if (m_state == StateBusy)
            MError::RaiseVtiError(errVTI_Busy, kSource, QString());
        m_state = StateBusy;
        m_timedPort = std::make_unique<TimedPort>();
        m_timedPort->TimeOut = [this] { onPortTimeOut(); };
        platform::SerialLine& comm = m_timedPort->Comm();
        comm.onFailure = [this] {
            if (LineLost)
                LineLost();
        };
        if (comm.isOpen())
            comm.close();
        comm.open(portNumber, ZurProtocol::LineSettings);
        name = nameOf(portNumber, comm.device());
        if (!comm.openFailure().isEmpty())
            name += QStringLiteral(": ") + comm.openFailure();
        MError::CheckPortStatus(comm.status());
        comm.discardInput();
        m_port = int16_t(portNumber);
        m_device = comm.device();
        m_state = StateOpen;
        ResetFlags();
    } catch (const platform::Error&) {
        ClosePort();
        MError::RaiseVtiError(errVTI_NotOpen, kSource, QString(), name);
    }
}

void CChannel::ClosePort()
{
    m_state = StateBusy;
    // A reply still owed by the old connection must not hold up the first command after the next
    // opening.
    m_lateAck.clear();
    platform::ignoreErrors([this] {
        if (m_timedPort) {
            if (m_timedPort->Comm().isOpen())
                m_timedPort->Comm().close();
            m_timedPort.reset();
        }
    });
    m_state = StateClosed;
}

bool CChannel::AwaitAck(const QString& ack, QString& received)
{
    bool matched = false;
    // m_abort is left alone, so an abort during the wait for a late reply still counts in the wait
    // that follows.
    m_timeOut = false;
    port().StartTimer(AckTimeOutMs);
    platform::loop().waitUntil([&] {
        platform::SerialLine& comm = port().Comm();
        if (comm.bytesAvailable() >= 1) {
            received += QString::fromLatin1(comm.readAll());
            // Bytes gather over several passes: with ack "OK", the pieces "12" and "3OK" match as
            // "123OK". Only the end counts, so an ack with more bytes after it does not match.
            matched = received.endsWith(ack);
        }
        return matched || m_timeOut || m_abort || lineLost();
    });
    port().StopTimer();
    CheckLine();
    return matched;
}

QString CChannel::Transmit(const QString& command, const QString& ack)
{
    if (m_state == StateClosed)
        MError::RaiseVtiError(errVTI_NotOpen, kSource, QString(), PortName());
    if (m_state == StateBusy)
        MError::RaiseVtiError(errVTI_Busy, kSource, QString());
    CheckLine();  // it may have gone while nothing was being said
    m_state = StateBusy;
    ResetFlags();
    try {
        if (!m_lateAck.isEmpty()) {
            QString late;
            // An abort here keeps m_lateAck for the next call. A timeout lets the code go on, and
            // the late reply is no longer waited for.
            if (!AwaitAck(m_lateAck, late) && m_abort) {
                m_state = StateOpen;
                return QString();  // cut short before anything was sent
            }
            m_lateAck.clear();
        }
        if (!command.isEmpty()) {
            // Bytes left from earlier would otherwise be read as the start of this reply.
            port().Comm().discardInput();
            QString text = command;
            if (!text.endsWith(ZurProtocol::CrLf))
                text += ZurProtocol::CrLf;
            port().Comm().write(text.toLatin1());
            platform::loop().waitUntil([this] { return port().Comm().bytesToWrite() <= 0 || m_abort || lineLost(); });
            CheckLine();
        }
        QString received;
        const bool matched = !ack.isEmpty() && AwaitAck(ack, received);
        // Cut short, the reply may still come: it must not pass for the next command's.
        if (!matched && m_abort && !ack.isEmpty())
            m_lateAck = ack;
        QString result;
        // Without a match, an abort or an empty ack returns an empty string, while a timeout
        // raises errVTI_NoReply.
        if (matched)
            result = received;
        else if (!m_abort && !ack.isEmpty())
            MError::RaiseVtiError(errVTI_NoReply, kSource, QString(), PortName());
        m_state = StateOpen;
        return result;
    } catch (const platform::Error& e) {
        // The port may have been closed while this exchange waited.
        if (m_state == StateBusy)
            m_state = m_timedPort ? StateOpen : StateClosed;
        // Raised again with its own number, so the caller can tell errVTI_PortLost from
        // errVTI_NoReply.
        MError::RaiseVtiError(e.number(), e.source(), e.description());
    }
}

void CChannel::Wait(int16_t ms)
{
    if (m_state == StateBusy)
        MError::RaiseVtiError(errVTI_Busy, kSource, QString());
    if (m_state == StateClosed)
        MError::RaiseVtiError(errVTI_NotOpen, kSource, QString());
    CheckLine();
    m_state = StateBusy;
    ResetFlags();
    platform::ignoreErrors([&] {
        port().StartTimer(ms);
        // A port closed meanwhile ends the wait quietly: port() in the next line then raises, and
        // ignoreErrors drops the error.
        platform::loop().waitUntil([this] { return m_timeOut || m_abort || !m_timedPort || lineLost(); });
        port().StopTimer();
    });
    if (m_state == StateBusy)
        m_state = m_timedPort ? StateOpen : StateClosed;
    // Stands outside ignoreErrors so that a line lost during the wait reaches the caller.
    CheckLine();
}

}  // namespace vti
