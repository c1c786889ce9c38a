/*
 * Opens a numbered serial port, moves bytes through it and notices when the device goes away.
 * createSerialLine() takes a line from the installed factory, or a QtSerialLine when none is set,
 * and wraps it in a LoggedSerialLine, which passes calls on and logs the traffic. Opening parses
 * the settings, maps the port number to a device path and reports its outcome as a status text. A
 * loss seen by the port or by the hang-up notifier ends in fail(), which records the reason,
 * queues the close and calls onFailure, which the wrapper forwards. The factory and the port
 * lookup are process-wide slots whose setters return the replaced value.
 */
#include "platform/SerialLine.h"

#include "platform/Error.h"
#include "platform/MessageLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <utility>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// With QtInfoMsg as the threshold, debug output is off until logging rules enable it. All traffic
// is logged at debug level, so by default none of it appears.
Q_LOGGING_CATEGORY(lcSerial, "zur880.serial", QtInfoMsg)

namespace platform {

namespace {

PortLookup& portLookup()
{
    static PortLookup lookup;
    return lookup;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A device the user may not open: on most systems serial devices belong to a group whose members
// may use them.
QString permissionDenied(const QString& path)
{
    QString owner;
#ifdef Q_OS_UNIX
    struct stat st {};
    const mode_t groupUse = S_IRGRP | S_IWGRP;
    // The group is named only when its members may both read and write: mode 0660 qualifies, 0640
    // does not. Otherwise the plain system reason is returned.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & groupUse) == groupUse)
        if (const struct group* g = ::getgrgid(st.st_gid))
            owner = QString::fromLocal8Bit(g->gr_name);
#endif
    const QString why = systemReason(EACCES);
    if (owner.isEmpty())
        return why;
    return QStringLiteral("%1: only members of the group \"%2\" may use it (serial adapters usually belong to \"dialout\"): "
                          "add the user to the group and log in again")
        .arg(why, owner);
}

// Errors after which the device cannot be used any more (unplugged, gone, failing).
bool endsTheLine(QSerialPort::SerialPortError e)
{
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError
           || e == QSerialPort::UnknownError;
}

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine()
    {
        QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            // Errors of a failed open arrive while the port is not open and are left to open(),
            // which turns them into a status. Of the others, only those that end the line count.
            if (m_port.isOpen() && endsTheLine(e))
                fail(hungUp() ? QStringLiteral("the device hung up") : m_port.errorString());
        });
    }
    ~QtSerialLine() override { stopWatching(); }
    QtSerialLine(const QtSerialLine&) = delete;
    QtSerialLine& operator=(const QtSerialLine&) = delete;

    // Does not throw for a port that cannot be opened: callers read isOpen() and status()
    // afterwards. A line already open is closed first, and the failure of an earlier connection is
    // forgotten, which also lets fail() report again.
    void open(int port, const QString& settings) override
    {
        close();
        m_status.clear();
        m_failure.clear();
        const std::optional<LineSettings> s = parseLineSettings(settings);
        if (!s) {
            m_status = QStringLiteral("Invalid settings");
            return;
        }
        const QString path = devicePathForPort(port);
        m_device = path;
        m_openFailure.clear();
        const QFileInfo file(path);
        if (!file.exists()) {
            m_status = QStringLiteral("Port not found");
            m_openFailure = systemReason(ENOENT);
            return;
        }
        // A device node is neither a folder nor a regular file, so it passes. Checking here gives
        // a clearer reason than the error of a failed open.
        if (file.isDir() || file.isFile()) {
            m_status = QStringLiteral("Not a serial device");
            m_openFailure = file.isDir() ? QStringLiteral("it is a folder, not a serial device") : QStringLiteral("it is a plain file, not a serial device");
            return;
        }
        m_port.setPortName(path);
        if (!m_port.open(QIODevice::ReadWrite)) {
            m_openFailure = m_port.errorString();
            switch (m_port.error()) {
            case QSerialPort::DeviceNotFoundError: m_status = QStringLiteral("Port not found"); break;
            case QSerialPort::PermissionError:
                m_openFailure = permissionDenied(path);
                m_status = QStringLiteral("Port unavailable");
                break;
            case QSerialPort::OpenError: m_status = QStringLiteral("Port unavailable"); break;
            default: m_status = m_port.errorString(); break;
            }
            return;
        }
        // The chain stops at the first setting the device refuses, and errorString() then tells
        // about that one. The text is taken before the port is closed again, so a port with half
        // its settings never stays open.
        const bool ok = m_port.setBaudRate(s->baud) && m_port.setDataBits(QSerialPort::DataBits(s->dataBits))
                        && m_port.setParity(parity(s->parity)) && m_port.setStopBits(stopBits(s->stopBits))
                        && m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            m_status = m_port.errorString();
            m_port.close();
            return;
        }
        m_status = QStringLiteral("Connected");
        watchForHangUp();
    }

    void close() override
    {
        // The notifier and its descriptor go first, so no hang-up is reported for a port closed on
        // purpose. Calling this on a closed line does no harm.
        stopWatching();
        if (m_port.isOpen())
            m_port.close();
    }

    bool isOpen() const override { return m_port.isOpen(); }
    QString status() const override { return m_status; }
    QString failure() const override { return m_failure; }
    QString device() const override { return m_device; }
    QString openFailure() const override { return m_openFailure; }

    void discardInput() override
    {
        if (!m_port.isOpen())
            return;
        m_port.clear(QSerialPort::Input);
        // Asked again because clear() can fail, and an onFailure handler called from that error
        // might close the line.
        if (m_port.isOpen())
            m_port.readAll();  // what Qt has buffered already
    }

    void write(const QByteArray& data) override
    {
        if (m_port.isOpen())
            m_port.write(data);
    }

    qint64 bytesToWrite() const override
    {
        // A port that failed or vanished has nothing more to send; waiting on it would never end.
        if (!m_port.isOpen() || m_port.error() != QSerialPort::NoError)
            return 0;
        return m_port.bytesToWrite();
    }

    qint64 bytesAvailable() const override { return m_port.isOpen() ? m_port.bytesAvailable() : 0; }
    QByteArray readAll() override { return m_port.isOpen() ? m_port.readAll() : QByteArray(); }

private:
    // A device that hangs up (an unplugged adapter, the program behind a pseudo-terminal gone)
    // reads as endless end-of-file without an error of the port, so Qt's own notifier would fire
    // again and again. A notifier of ours sees the hang-up and ends the line. It watches a
    // duplicate of the descriptor: one descriptor takes only one notifier of a kind.
    void watchForHangUp()
    {
#ifdef Q_OS_UNIX
        const int fd = int(m_port.handle());
        // F_DUPFD_CLOEXEC gives a new descriptor that is not passed on to programs started with
        // exec. It must be closed separately from the port, which stopWatching() does. If none can
        // be had, the line works without this watch.
        m_watchFd = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (m_watchFd < 0)
            return;
        m_hangUp = std::make_unique<QSocketNotifier>(m_watchFd, QSocketNotifier::Read);
        QObject::connect(m_hangUp.get(), &QSocketNotifier::activated, [this] {
            // Ordinary input activates this notifier as well, so hungUp() has to tell a hang-up
            // from data. The data itself is left for the port to read.
            if (hungUp())
                fail(QStringLiteral("the device hung up"));
        });
#endif
    }

    bool hungUp() const
    {
#ifdef Q_OS_UNIX
        // No events are asked for: poll reports hang-up, error and invalid descriptor regardless,
        // so waiting input does not count here. The timeout of 0 makes it return at once.
        pollfd p{m_watchFd, 0, 0};
        return m_watchFd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
        return false;
#endif
    }

    void stopWatching()
    {
        // The notifier must go before its descriptor is closed; otherwise it would watch a number
        // that the system may give to another file. Setting -1 makes a second call harmless.
        m_hangUp.reset();
#ifdef Q_OS_UNIX
        if (m_watchFd >= 0)
            ::close(m_watchFd);
#endif
        m_watchFd = -1;
    }

    void fail(const QString& why)
    {
        // The first reason wins, and onFailure runs once per connection: a port error and the
        // notifier may both report the same loss. open() clears the text and so arms this again.
        if (!m_failure.isEmpty())
            return;
        m_failure = why;
        // The hang-up condition lasts, so the notifier would fire again and again until the queued
        // close has run.
        if (m_hangUp)
            m_hangUp->setEnabled(false);
        // Closed from the loop, not from inside the port's own notification that told us.
        QMetaObject::invokeMethod(&m_port, [this] { close(); }, Qt::QueuedConnection);
        // At this point failure() is set but isOpen() can still be true, as the close is only
        // queued. With m_port as its context, the queued call is dropped if the line is destroyed
        // first.
        if (onFailure)
            onFailure();
    }

    static QSerialPort::Parity parity(char p)
    {
        switch (p) {
        case 'E': return QSerialPort::EvenParity;
        case 'O': return QSerialPort::OddParity;
        case 'M': return QSerialPort::MarkParity;
        case 'S': return QSerialPort::SpaceParity;
        default: return QSerialPort::NoParity;
        }
    }
    static QSerialPort::StopBits stopBits(int s)
    {
        // The value 3 stands for one and a half stop bits, as parseLineSettings() stores it for
        // "1.5".
        return s == 2 ? QSerialPort::TwoStop : s == 3 ? QSerialPort::OneAndHalfStop : QSerialPort::OneStop;
    }

    QSerialPort m_port;
    QString m_status;
    QString m_failure;
    QString m_device;
    QString m_openFailure;
    std::unique_ptr<QSocketNotifier> m_hangUp;
    // A duplicate of the port's descriptor, owned here; -1 when nothing is watched.
    int m_watchFd = -1;
};

SerialLineFactory& factory()
{
    static SerialLineFactory f;
    return f;
}

// A line as the log shows it: printable ASCII as it stands, anything else escaped.
QString printable(const QByteArray& line)
{
    QString out;
    for (const char ch : line) {
        // Where char is signed, a byte such as 0xE4 would be negative and give a wrong hex number;
        // unsigned, it becomes \xe4. The backslash is doubled so that a received one cannot be
        // taken for the start of an escape.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\')
            out += QLatin1Char(char(c));
        else if (c == '\\')
            out += QStringLiteral("\\\\");
        else
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
    return out.isEmpty() ? QStringLiteral("(empty line)") : out;
}

// Logs what passes through a line, a line at a time: what is written as it is written, what
// arrives once its CR LF has come (the rest when it is read without one, or dropped).
class LoggedSerialLine final : public SerialLine {
public:
    // The line must not be null. Its onFailure is taken over here, while the wrapper's own handler
    // is looked up only when a failure comes, so the caller may set it later.
    explicit LoggedSerialLine(std::unique_ptr<SerialLine> line) : m_line(std::move(line))
    {
        m_line->onFailure = [this] {
            log(QStringLiteral("line lost: %1").arg(m_line->failure()));
            if (onFailure)
                onFailure();
        };
    }

    void open(int port, const QString& settings) override
    {
        // Set before the log call, which names the port by it.
        m_port = port;
        m_line->open(port, settings);
        log(QStringLiteral("open %1: %2").arg(settings, m_line->status()));
    }
    void close() override
    {
        if (m_line->isOpen())
            log(QStringLiteral("close"));
        m_line->close();
    }
    bool isOpen() const override { return m_line->isOpen(); }
    QString status() const override { return m_line->status(); }
    void discardInput() override
    {
        // With logging on, the waiting bytes are read out first so that the log can show what is
        // thrown away. The line's own discardInput() still runs to clear the rest.
        if (lcSerial().isDebugEnabled() && m_line->bytesAvailable() > 0)
            received(m_line->readAll(), true);
        m_line->discardInput();
        // The start of a line may have been read normally before; it is logged as dropped too,
        // since its end will not come.
        flushReceived(QStringLiteral(" (dropped)"));
    }
    void write(const QByteArray& data) override
    {
        // Logged before the write, so a failure caused by it appears after the text that was being
        // sent.
        if (lcSerial().isDebugEnabled())
            for (const QByteArray& line : lines(data))
                log(QStringLiteral("> ") + printable(line));
        m_line->write(data);
    }
    qint64 bytesToWrite() const override { return m_line->bytesToWrite(); }
    qint64 bytesAvailable() const override { return m_line->bytesAvailable(); }
    QByteArray readAll() override
    {
        QByteArray data = m_line->readAll();
        if (lcSerial().isDebugEnabled())
            received(data, false);
        return data;
    }
    QString failure() const override { return m_line->failure(); }
    QString device() const override { return m_line->device(); }
    QString openFailure() const override { return m_line->openFailure(); }

private:
    // The lines of what is written; a text without a final CR LF is one more line.
    static QList<QByteArray> lines(const QByteArray& data)
    {
        // split() gives at least one part, so back() is valid even for empty data. "A\r\nB\r\n"
        // splits into "A\r", "B\r" and an empty rest, which is removed, and leaves "A" and "B"
        // once the CRs are cut.
        QList<QByteArray> out = data.split('\n');
        if (out.back().isEmpty())
            out.removeLast();
        for (QByteArray& l : out)
            if (l.endsWith('\r'))
                l.chop(1);
        return out;
    }

    void received(const QByteArray& data, bool dropped)
    {
        // Reads end anywhere, even between CR and LF, so the search runs over all that is pending.
        // After "AB\r\nC", "AB" is logged and "C" waits for its line end.
        m_pending += data;
        for (qsizetype end; (end = m_pending.indexOf("\r\n")) >= 0; m_pending.remove(0, end + 2))
            log(QStringLiteral("< ") + printable(m_pending.left(end)) + (dropped ? QStringLiteral(" (dropped)") : QString()));
    }

    void flushReceived(const QString& note)
    {
        if (!m_pending.isEmpty())
            log(QStringLiteral("< ") + printable(m_pending) + note);
        m_pending.clear();
    }

    void log(const QString& what) const
    {
        // Tested before the texts below are built, to spare that work while logging is off.
        if (!lcSerial().isDebugEnabled())
            return;
        const QString device = m_line->device();
        const QString port = device.isEmpty() ? QStringLiteral("port %1").arg(m_port) : QStringLiteral("port %1 (%2)").arg(m_port).arg(device);
        qCDebug(lcSerial).noquote() << QStringLiteral("%1 ms").arg(loop().now(), 8) << port << what;
    }

    std::unique_ptr<SerialLine> m_line;
    int m_port = 0;
    QByteArray m_pending;  // received, its line not complete yet
};

}  // namespace

std::unique_ptr<SerialLine> createSerialLine()
{
    std::unique_ptr<SerialLine> line = factory() ? factory()() : std::make_unique<QtSerialLine>();
    // An installed factory may return null; that is passed on to the caller, as the wrapper needs
    // a real line.
    if (!line)
        return nullptr;
    return std::make_unique<LoggedSerialLine>(std::move(line));
}

SerialLineFactory setSerialLineFactory(SerialLineFactory f)
{
    // Returning the replaced factory lets a caller, or Scoped, put it back. An empty one brings
    // back QtSerialLine.
    return std::exchange(factory(), std::move(f));
}

std::optional<LineSettings> parseLineSettings(const QString& text)
{
    // The form is baud, parity, data bits, stop bits: "9600,n,8,1" gives 9600, 'N', 8 and 1.
    // Spaces around a part and lower-case parity letters are accepted; any other deviation yields
    // nothing.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString p = parts[1].trimmed().toUpper();
    // The length test is needed because contains() looks for a substring, so "NE" or an empty part
    // would pass without it.
    if (p.size() != 1 || !QStringLiteral("NEOMS").contains(p))
        return std::nullopt;
    s.parity = char(p[0].toLatin1());
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return std::nullopt;
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("2"))
        s.stopBits = 2;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = 3;
    else
        return std::nullopt;
    return s;
}

QString devicePathForPort(int port)
{
    // An empty path from the lookup means that it does not know the port, and the default name
    // applies. Ports count from 1 and the device names from 0, so port 1 is /dev/ttyS0.
    if (portLookup())
        if (QString path = portLookup()(port); !path.isEmpty())
            return path;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

PortLookup setPortLookup(PortLookup lookup)
{
    return std::exchange(portLookup(), std::move(lookup));
}

}  // namespace platform
