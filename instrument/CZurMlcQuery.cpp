#include "instrument/CZurMlcQuery.h"

#include "instrument/MError.h"
#include "platform/Error.h"
#include "platform/MessageLoop.h"

namespace vti {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kOk = QStringLiteral("OK\r\n");

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(kCrLf);
    return end < 0 ? text : text.left(end);
}
}  // namespace

void CZurMlcQuery::mfrmPort_TimeOut()
{
    if (mfrmPort)
        mfrmPort->StopTimer();
    m_timeOut = true;
}

void CZurMlcQuery::OpenPort(int32_t port)
{
    if (!mfrmPort) {
        mfrmPort = std::make_unique<FPort>();
        mfrmPort->TimeOut = [this] { mfrmPort_TimeOut(); };
    }
    platform::SerialLine& comm = mfrmPort->Comm();
    if (comm.isOpen())
        comm.close();
    comm.open(port, QStringLiteral("9600,N,8,1"));
    MError::CheckPortStatus(comm.status());
    comm.discardInput();
}

void CZurMlcQuery::ClosePort()
{
    platform::ignoreErrors([this] {
        if (mfrmPort && mfrmPort->Comm().isOpen())
            mfrmPort->Comm().close();
    });
}

QString CZurMlcQuery::TransmitReceive(const QString& text, const QString& ack, int ms)
{
    platform::SerialLine& comm = mfrmPort->Comm();
    comm.discardInput();
    comm.write(text.toLatin1());
    if (ack.isEmpty())
        return {};
    QString received;
    bool matched = false;
    m_timeOut = false;
    mfrmPort->StartTimer(ms);
    platform::loop().waitUntil([&] {
        if (comm.bytesAvailable() >= 1) {
            received += QString::fromLatin1(comm.readAll());
            matched = received.endsWith(ack);
        }
        return matched || m_timeOut || !comm.failure().isEmpty();
    });
    mfrmPort->StopTimer();
    return matched ? received : QString();
}

MtiQueryRecord CZurMlcQuery::QueryMTI(int32_t iPort)
{
    m_serialNo.clear();
    m_fwVersion.clear();
    MtiQueryRecord record;
    // Nothing to find on a port that cannot be opened (missing, or held by another program).
    try {
        OpenPort(iPort);
    } catch (const platform::Error&) {
        ClosePort();
        return record;
    }
    TransmitReceive(kCrLf, kCrLf, 100);
    QString answer = TransmitReceive(kCrLf, kCrLf, 100);
    if (!answer.isEmpty())
        answer = TransmitReceive(QStringLiteral("ident\r\n"), kOk, 200);
    if (!answer.isEmpty()) {
        const QString line = firstLine(answer);
        int32_t status = 0;
        if (line == QLatin1String("ERR=23, NOT VALID IN LOCAL MODE")) {
            status = 1;
        } else if (line.startsWith(QLatin1String("ZUR880")) || line == QLatin1String("ERR=02, ILLEGAL COMMAND")) {
            if (const qsizetype ver = line.indexOf(QLatin1String("VER")); ver >= 0)
                m_fwVersion = line.mid(ver + 4);
            const QString sern = TransmitReceive(QStringLiteral("sern\r\n"), kOk, 200);
            if (const qsizetype end = sern.indexOf(kCrLf); end >= 0)
                m_serialNo = sern.left(end);
            status = 2;
        }
        record = MtiQueryRecord{QStringLiteral("ZUR880"), m_serialNo, m_fwVersion, status};
    }
    ClosePort();
    return record;
}

}  // namespace vti
