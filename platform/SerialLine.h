#pragma once
// The serial-line seam: what the instrument library needs of a serial control. A line is made
// without a port, then opened on a port number with line settings; its status text says whether
// that worked. Production lines are QSerialPort on the device path that the host's port
// configuration gives for the number; tests plug in lines of their own through setSerialLineFactory.
#include "platform/Scoped.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Every line sent and received on a serial line, with the message loop's clock, as debug
// messages of the category "zur880.serial"; off unless the logging rules turn it on
// (QT_LOGGING_RULES="zur880.serial=true").
Q_DECLARE_LOGGING_CATEGORY(lcSerial)

namespace platform {

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens the port with settings such as "9600,N,8,1". Failures show in status().
    virtual void open(int port, const QString& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // "Connected" when open; "Port unavailable" when the port exists but cannot be opened (busy,
    // no permission); "Port not found" when it does not exist; another text for other failures.
    virtual QString status() const = 0;
    // Drops received characters that wait to be read.
    virtual void discardInput() = 0;
    virtual void write(const QByteArray& data) = 0;
    // Characters still to be sent; 0 when all are out (also on a failed or closed line).
    virtual qint64 bytesToWrite() const = 0;
    // Received characters waiting to be read.
    virtual qint64 bytesAvailable() const = 0;
    // Returns the waiting received characters and removes them.
    virtual QByteArray readAll() = 0;

    // Empty while the line works. Once the device has hung up, gone or failed, why (a text of
    // the system); the line has then closed itself, so that nothing waits or spins on it.
    virtual QString failure() const { return {}; }
    // The device the opened port stands for (a path), or empty where there is nothing to name.
    virtual QString device() const { return {}; }
    // Why the last open failed, in the system's words, or empty: the device is missing, a folder
    // or a plain file, or the user may not use it.
    virtual QString openFailure() const { return {}; }
    // Told once when the line fails, also while nothing is being said; failure() then says why.
    // The line must not be destroyed from inside.
    std::function<void()> onFailure;
};

using SerialLineFactory = std::function<std::unique_ptr<SerialLine>()>;

// A new line from the current factory (by default a QSerialPort line), logged under lcSerial.
std::unique_ptr<SerialLine> createSerialLine();
// Replaces the factory (an empty one restores the default) and returns the one it replaces.
SerialLineFactory setSerialLineFactory(SerialLineFactory factory);

// Line settings "baud,parity,data bits,stop bits", e.g. "9600,N,8,1".
struct LineSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;
    int stopBits = 1;  // 1 or 2 (1.5 is kept as 3)
};
std::optional<LineSettings> parseLineSettings(const QString& text);

// Which device a port number stands for is the host's port configuration: the host installs it
// as the lookup. Where none is installed, or it names no device (an empty text), port n is
// /dev/ttyS<n-1>, the usual name of the n-th serial port.
using PortLookup = std::function<QString(int port)>;
QString devicePathForPort(int port);
// Installs lookup (an empty one removes it) and returns the one it replaces.
PortLookup setPortLookup(PortLookup lookup);

}  // namespace platform
