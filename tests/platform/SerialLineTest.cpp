/*
 * Checks how a port number becomes a device path and what the serial log records while a line is
 * in use. A ScriptedPort plays the far end with timed replies, the line under test writes and
 * reads, and the loop's delay moves the clock whose milliseconds open each log entry. SerialLog
 * catches the entries through Qt's message handler, so it has to exist before the line is opened.
 */
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"
#include "support/ScriptedLine.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

TEST(PortLookup, TheInstalledLookupNamesTheDeviceElseTheUsualSerialPort)
{
    // Without a lookup, the device number is one below the port number: port 3 is ttyS2 and port 1
    // is ttyS0.
    EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyS2"));
    {
        // An empty string from the lookup means that it does not know the port, and the usual name
        // is used instead. Each Scoped puts the earlier lookup back when its block ends, so they
        // nest.
        platform::Scoped<platform::setPortLookup> outer([](int port) { return port == 3 ? QStringLiteral("/dev/ttyUSB0") : QString(); });
        EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(platform::devicePathForPort(1), QStringLiteral("/dev/ttyS0"));  // named by none
        {
            platform::Scoped<platform::setPortLookup> inner([](int) { return QStringLiteral("/dev/pts/7"); });
            EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/pts/7"));
        }
        EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyUSB0"));
    }
    EXPECT_EQ(platform::devicePathForPort(3), QStringLiteral("/dev/ttyS2"));
}

namespace {

// Collects the serial log while it lives, with the category turned on or left as it is.
class SerialLog {
public:
    explicit SerialLog(bool turnOn)
    {
        if (turnOn)
            QLoggingCategory::setFilterRules(QStringLiteral("zur880.serial=true"));
        // Qt takes a plain function pointer, so the lambda below cannot capture this object and
        // reaches the list through a static pointer. That allows one SerialLog at a time.
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (qstrcmp(context.category, "zur880.serial") == 0)
                *s_lines << text.simplified();
        });
    }
    ~SerialLog()
    {
        // The handler goes first: a message arriving after s_lines is cleared would otherwise be
        // written through a null pointer.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
};

}  // namespace

TEST(SerialLog, EveryLineSentAndReceivedWithTheLoopsClock)
{
    ScriptedPort port;
    // Each inner list answers one write, with the milliseconds after that write and the bytes that
    // arrive then. "OK" is split over two arrivals, yet is logged as one line.
    port.far->replies = {{{5, "\r\n"}}, {{20, "REMOTE\r\nO"}, {30, "K\r\n"}}, {{10, "ERR=07, RELAY\r\n"}, {15, "OK\r\n"}}, {}};
    SerialLog log(true);
    const std::unique_ptr<platform::SerialLine> line = platform::createSerialLine();
    line->open(1, QStringLiteral("9600,N,8,1"));
    line->write("\r\n");
    platform::loop().delay(1000);
    line->discardInput();  // the wake-up's answer, never read
    line->write("remote\r\n");
    platform::loop().delay(100);
    line->readAll();
    line->write("eo_pol=rev\r\n");
    // 12 ms lies between the two arrivals at 10 and 15, so the read gets the error line alone and
    // "OK" comes in during the next delay.
    platform::loop().delay(12);
    line->readAll();  // read at its CR LF; the "OK" that follows is dropped
    platform::loop().delay(100);
    line->write("map=off\r\n500v=off\r\n");
    line->discardInput();
    line->close();
    // The times are the sums of the delays: 1000, 1100, 1112 and 1212. The single write of two
    // commands gives two entries.
    EXPECT_EQ(log.lines, (QStringList{"0 ms port 1 open 9600,N,8,1: Connected", "0 ms port 1 > (empty line)",
                                      "1000 ms port 1 < (empty line) (dropped)", "1000 ms port 1 > remote", "1100 ms port 1 < REMOTE",
                                      "1100 ms port 1 < OK", "1100 ms port 1 > eo_pol=rev", "1112 ms port 1 < ERR=07, RELAY",
                                      "1212 ms port 1 > map=off", "1212 ms port 1 > 500v=off", "1212 ms port 1 < OK (dropped)",
                                      "1212 ms port 1 close"}));
}

TEST(SerialLog, IsOffUnlessTurnedOn)
{
    ScriptedPort port;
    SerialLog log(false);
    const std::unique_ptr<platform::SerialLine> line = platform::createSerialLine();
    line->open(1, QStringLiteral("9600,N,8,1"));
    line->write("remote\r\n");
    EXPECT_TRUE(log.lines.isEmpty());
}
