/*
 * Tests CChannel, which sends commands over a serial port and blocks until an acknowledgement ends
 * the reply. One group of tests talks to a simulated analyzer, another to a scripted line whose
 * bytes and delays the test sets itself. Durations are read from the message loop's clock and
 * compared exactly. Callbacks planned with singleShot run while Transmit or Wait is blocking,
 * which is how aborts and overlapping calls are produced.
 */
#include "instrument/CChannel.h"
#include "instrument/VtiEnums.h"
#include "platform/Error.h"
#include "platform/MessageLoop.h"
#include "sim/SimSerialLine.h"
#include "support/Caught.h"
#include "support/ScriptedLine.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace vti;

namespace {

// Reads the clock of the loop that also runs singleShot and delay. The exact comparisons of
// durations depend on using this clock and not the system's.
qint64 now()
{
    return platform::loop().now();
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized case, so
// "port not found" becomes "port_not_found".
std::string caseName(std::string what)
{
    std::replace(what.begin(), what.end(), ' ', '_');
    return what;
}

}  // namespace

class ChannelOnSimulator : public testing::Test {
protected:
    // Offers ports 1 and 3. It is declared ahead of the channel so that the simulated ports exist
    // before the channel and are destroyed after it.
    sim::InProcessAnalyzer analyzer{{1, 3}};
    CChannel channel;
};

TEST_F(ChannelOnSimulator, ExchangesCommandsWithTheAnalyzer)
{
    channel.OpenPort(3);
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
    EXPECT_EQ(channel.Port(), 3);
    // The returned text is the whole reply, including the acknowledgement that ended it.
    EXPECT_EQ(channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n")), QStringLiteral("REMOTE\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")), QStringLiteral("ZUR880: VER 1.05\r\nOK\r\n"));
    EXPECT_EQ(channel.Transmit(QStringLiteral("map=off\r\n500v=off\r\n"), QStringLiteral("OK\r\n")).right(4), QStringLiteral("OK\r\n"));
    // The text with two commands arrived as two separate lines, and no empty line was sent after
    // it.
    EXPECT_EQ(analyzer.analyzer().lines(), (QStringList{"remote", "ident", "map=off", "500v=off"}));
    channel.ClosePort();
    EXPECT_EQ(channel.State(), CChannel::StateClosed);
}

TEST_F(ChannelOnSimulator, SendWithoutAcknowledgementReturnsOnceTheCharactersAreOut)
{
    analyzer.analyzer().lineTiming = true;
    channel.OpenPort(1);
    const qint64 start = now();
    EXPECT_EQ(channel.Transmit(QStringLiteral("\r\n")), QString());
    // Two characters take 2.08 ms, and the clock counts whole milliseconds, so the call returns at
    // 3.
    EXPECT_EQ(now() - start, 3);  // two characters at 1.04 ms
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
}

TEST_F(ChannelOnSimulator, MissingAcknowledgementIsNoReplyAfterFourSecondsOfTheClock)
{
    analyzer.analyzer().silentCommands.insert(QStringLiteral("read_meter"));
    analyzer.analyzer().setRemote(true);
    channel.OpenPort(3);
    const qint64 start = now();
    QString text;
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")); }, &text), errVTI_NoReply);
    EXPECT_EQ(now() - start, CChannel::AckTimeOutMs);
    EXPECT_EQ(text, QStringLiteral("No reply on COM 3."));
    // A missing reply is an error of the exchange, not of the port: the channel stays open and the
    // next command succeeds.
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
    EXPECT_TRUE(channel.TimeOut());
    // The channel goes on working.
    EXPECT_FALSE(channel.Transmit(QStringLiteral("sern"), QStringLiteral("OK\r\n")).isEmpty());
}

TEST_F(ChannelOnSimulator, AbortCutsAnExchangeShortWithoutError)
{
    analyzer.analyzer().silentCommands.insert(QStringLiteral("read_meter"));
    channel.OpenPort(3);
    // Fires while Transmit is still waiting for the silent command, well before its time-out. The
    // empty result, without an error, is what tells the caller of the abort.
    platform::loop().singleShot(1500, [&] { channel.Abort(); });
    const qint64 start = now();
    EXPECT_EQ(channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")), QString());
    EXPECT_EQ(now() - start, 1500);
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
}

TEST_F(ChannelOnSimulator, AbortEndsAWaitAndTheNextWaitRunsInFull)
{
    channel.OpenPort(3);
    platform::loop().singleShot(700, [&] { channel.Abort(); });
    qint64 start = now();
    channel.Wait(5000);
    EXPECT_EQ(now() - start, 700);
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
    start = now();
    // The abort must be used up by the wait it ended. If it were still pending, this wait would
    // return at once instead of after 150 ms.
    channel.Wait(150);
    EXPECT_EQ(now() - start, 150);
}

TEST_F(ChannelOnSimulator, CallsWhileAnExchangeRunsAreRefusedAsBusy)
{
    // The delayed reply keeps the exchange running past 50 ms, so the callback is sure to fall in
    // the middle of it.
    analyzer.analyzer().replyDelayMs = 100;
    channel.OpenPort(3);
    int32_t duringSend = 0, duringWait = 0, duringOpen = 0;
    // Runs from inside the outer Transmit, on the same channel. The refused calls must leave that
    // exchange alone: it still gets its reply and ends with the channel open.
    platform::loop().singleShot(50, [&] {
        duringSend = errorOf([&] { channel.Transmit(QStringLiteral("ident")); });
        duringWait = errorOf([&] { channel.Wait(200); });
        EXPECT_EQ(channel.State(), CChannel::StateBusy);
    });
    channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n"));
    EXPECT_EQ(duringSend, errVTI_Busy);
    EXPECT_EQ(duringWait, errVTI_Busy);
    EXPECT_EQ(channel.State(), CChannel::StateOpen);
    // Opening a busy channel fails as "not open" and closes it; the exchange that ran ends with
    // the same error instead of touching a port that is gone.
    platform::loop().singleShot(50, [&] { duringOpen = errorOf([&] { channel.OpenPort(3); }); });
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")); }), errVTI_NotOpen);
    EXPECT_EQ(duringOpen, errVTI_NotOpen);
    EXPECT_EQ(channel.State(), CChannel::StateClosed);
}

struct OpenFailure {
    const char* what;
    // Prepares the failure before the call under test. It gets the channel as well as the
    // analyzer, because one case needs the channel to be open already.
    std::function<void(sim::InProcessAnalyzer&, CChannel&)> arrange;
    int32_t port;
};

class ChannelOpenFailure : public testing::TestWithParam<OpenFailure> {};

TEST_P(ChannelOpenFailure, IsNotOpenWithThePortAndLeavesTheChannelClosed)
{
    sim::InProcessAnalyzer analyzer{{1, 3}};
    CChannel channel;
    GetParam().arrange(analyzer, channel);
    QString text;
    EXPECT_EQ(errorOf([&] { channel.OpenPort(GetParam().port); }, &text), errVTI_NotOpen);
    // The message names the requested port. In the "already open" case the channel holds port 1
    // and is asked for 3, so the text says 3; the failed call also closes the channel.
    EXPECT_EQ(text, QStringLiteral("Can not open port %1").arg(GetParam().port));
    EXPECT_EQ(channel.State(), CChannel::StateClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, ChannelOpenFailure,
    testing::Values(OpenFailure{"port not found", [](sim::InProcessAnalyzer&, CChannel&) {}, 7},
                    OpenFailure{"port unavailable", [](sim::InProcessAnalyzer& a, CChannel&) { a.ports().busy.insert(3); }, 3},
                    OpenFailure{"already open", [](sim::InProcessAnalyzer&, CChannel& c) { c.OpenPort(1); }, 3}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return caseName(info.param.what); });

// Where the port stands for a named device, each message about the port names it too.
struct DeviceMessage {
    const char* what;
    std::function<void(sim::InProcessAnalyzer&)> arrange;
    int32_t error;
    const char* text;
    // GoogleTest prints the parameter when a case fails; this gives the readable label instead of
    // the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& o, const DeviceMessage& m) { return o << m.what; }
};

class ChannelOnANamedDevice : public testing::TestWithParam<DeviceMessage> {};

TEST_P(ChannelOnANamedDevice, NamesTheDeviceWithThePort)
{
    sim::InProcessAnalyzer analyzer{{3}};
    // Gives port 3 a device name, which the channel then puts in brackets after the port number.
    analyzer.ports().devices[3] = QStringLiteral("/dev/ttyUSB1");
    analyzer.analyzer().setRemote(true);
    GetParam().arrange(analyzer);
    CChannel channel;
    QString text;
    // Opening and sending share one lambda because the cases fail at different points: "not open"
    // fails in OpenPort, the other two in Transmit.
    EXPECT_EQ(errorOf(
                  [&] {
                      channel.OpenPort(3);
                      channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n"));
                  },
                  &text),
              GetParam().error);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().text));
}

// The last two cases send the same command. A silent analyzer ends in a time-out, while a device
// that goes away is reported as a lost port, with its own error and the reason in the text.
INSTANTIATE_TEST_SUITE_P(
    Messages, ChannelOnANamedDevice,
    testing::Values(DeviceMessage{"not open", [](sim::InProcessAnalyzer& a) { a.ports().busy.insert(3); }, errVTI_NotOpen,
                                  "Can not open port 3 (/dev/ttyUSB1)"},
                    DeviceMessage{"no reply", [](sim::InProcessAnalyzer& a) { a.analyzer().silentCommands.insert(QStringLiteral("read_meter")); },
                                  errVTI_NoReply, "No reply on COM 3 (/dev/ttyUSB1)."},
                    DeviceMessage{"port lost", [](sim::InProcessAnalyzer& a) { a.analyzer().vanishOn(QStringLiteral("read_meter")); },
                                  errVTI_PortLost, "The connection to the ZUR880 on port 3 (/dev/ttyUSB1) was lost (the device has gone)."}),
    [](const testing::TestParamInfo<DeviceMessage>& info) { return caseName(info.param.what); });

TEST(ChannelClosed, SendAndWaitAreRefusedAsNotOpen)
{
    CChannel channel;
    QString text;
    // The channel has not been opened, so the message carries port 0.
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n")); }, &text), errVTI_NotOpen);
    EXPECT_EQ(text, QStringLiteral("Can not open port 0"));
    EXPECT_EQ(errorOf([&] { channel.Wait(150); }, &text), errVTI_NotOpen);
    EXPECT_EQ(text, QStringLiteral("Can not open port "));  // no argument for a wait
    EXPECT_EQ(channel.State(), CChannel::StateClosed);
    channel.ClosePort();  // never fails
}

class ChannelOnScript : public testing::Test {
protected:
    ScriptedPort port;
    CChannel channel;
    // Runs after both members are built, so the scripted port is in place when the channel opens
    // it. Tests of this group start with port 2 open.
    void SetUp() override { channel.OpenPort(2); }
};

TEST_F(ChannelOnScript, TextsGoOutWithExactlyOneCrLf)
{
    channel.Transmit(QStringLiteral("remote"));
    channel.Transmit(QStringLiteral("map=off\r\n500v=off\r\n"));
    channel.Transmit(QStringLiteral("\r\n"));
    // "remote" gets a CR LF added, the text that already ends in one does not get a second, and a
    // lone CR LF goes out as it is.
    EXPECT_EQ(port.far->written, QByteArray("remote\r\nmap=off\r\n500v=off\r\n\r\n"));
    EXPECT_EQ(port.far->lastPort, 2);
}

TEST_F(ChannelOnScript, AcknowledgementSplitOverReadsIsMatchedWhenComplete)
{
    // Each pair is a time in milliseconds and the bytes that arrive then. "OK\r\n" comes in four
    // pieces and is complete only at 20 ms, so the match has to run over the collected text, not
    // over a single read.
    port.far->replies.push_back({{5, "12.5\r\nO"}, {9, "K"}, {14, "\r"}, {20, "\n"}});
    const qint64 start = now();
    EXPECT_EQ(channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")), QStringLiteral("12.5\r\nOK\r\n"));
    EXPECT_EQ(now() - start, 20);
}

TEST_F(ChannelOnScript, AcknowledgementInsideButNotAtTheEndDoesNotEndTheWait)
{
    // The reply contains the acknowledgement but ends in "ERR=07". Matching anywhere in the text
    // would take this for success; matching at the end lets it run into the time-out.
    port.far->replies.push_back({{5, "OK\r\nERR=07"}});
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")); }), errVTI_NoReply);
    // Later characters that complete the acknowledgement end it.
    port.far->replies.push_back({{5, "OK\r\nERR=07"}, {100, "\r\nOK\r\n"}});
    EXPECT_EQ(channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")), QStringLiteral("OK\r\nERR=07\r\nOK\r\n"));
}

TEST_F(ChannelOnScript, LeftoversOfAnUnacknowledgedSendAreDiscardedByTheNextSend)
{
    port.far->replies.push_back({{1, "stale\r\n"}});
    port.far->replies.push_back({{1, "REMOTE\r\nOK\r\n"}});
    channel.Transmit(QStringLiteral("\r\n"));
    // Lets the stale reply arrive after the first Transmit has returned. Without the discard at
    // the next send, the result would begin with "stale".
    platform::loop().delay(10);
    EXPECT_EQ(channel.Transmit(QStringLiteral("remote"), QStringLiteral("OK\r\n")), QStringLiteral("REMOTE\r\nOK\r\n"));
}

TEST_F(ChannelOnScript, TimeOutCountsFromTheEndOfTheSend)
{
    port.far->msPerWrite = 300;
    const qint64 start = now();
    EXPECT_EQ(errorOf([&] { channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")); }), errVTI_NoReply);
    // The 300 ms of sending come on top of the time-out. Counting from the start of the call would
    // leave a slow send less time for its reply.
    EXPECT_EQ(now() - start, 300 + CChannel::AckTimeOutMs);
}

TEST_F(ChannelOnScript, AbortWhileCharactersAreStillGoingOut)
{
    port.far->msPerWrite = 300;
    // At 100 ms the write, which takes 300 ms, is still under way. The abort has to end this phase
    // too, so the call returns at 100 and not once the characters are out.
    platform::loop().singleShot(100, [&] { channel.Abort(); });
    const qint64 start = now();
    EXPECT_EQ(channel.Transmit(QStringLiteral("ident"), QStringLiteral("OK\r\n")), QString());
    EXPECT_EQ(now() - start, 100);
}

TEST_F(ChannelOnScript, FlagsAreStoredAsGiven)
{
    // The abort flag is false on a newly opened channel. The test only reads back what it set and
    // runs no exchange with the flags on.
    EXPECT_FALSE(channel.TestAbortFlag());
    channel.setTestAbortFlag(true);
    channel.setTransmitReceiveFlag(true);
    EXPECT_TRUE(channel.TestAbortFlag());
    EXPECT_TRUE(channel.TransmitReceiveFlag());
}
