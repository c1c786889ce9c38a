/*
 * Checks the simulated analyzer that answers serial commands in place of the device, and the line
 * that reaches it. A test sends a command line through receive(), lets the platform loop run, and
 * compares the bytes handed to the send callback; ask() does this in one call. The analyzer keeps
 * its state, its log of received lines and its arrival counts between calls, so the order of
 * commands within a test matters.
 */
#include "platform/MessageLoop.h"
#include "sim/Analyzer.h"
#include "sim/SimSerialLine.h"

#include <gtest/gtest.h>

using sim::Analyzer;

namespace {
// Sends one line and collects the reply once everything has arrived.
QString ask(Analyzer& a, const QString& line)
{
    QByteArray got;
    a.send = [&got](const QByteArray& piece) { got += piece; };
    a.receive((line + QStringLiteral("\r\n")).toLatin1());
    // Delayed replies are sent as the loop runs, so the wait has to outlast the longest one.
    platform::loop().delay(2000);
    // The callback refers to the local got, so it must be taken off before the function returns.
    a.send = nullptr;
    return QString::fromLatin1(got);
}
}  // namespace

// An error reply still ends in OK, and an empty line is answered by a bare line end. The log holds
// every line that came in, the empty and refused ones too.
TEST(Analyzer, LocalModeRefusesEverythingButRemoteAndLocal)
{
    Analyzer a;
    EXPECT_EQ(ask(a, QStringLiteral("ident")), QStringLiteral("ERR=23, NOT VALID IN LOCAL MODE\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("")), QStringLiteral("\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("remote")), QStringLiteral("REMOTE\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("ident")), QStringLiteral("ZUR880: VER 1.05\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("sern")), QStringLiteral("880123\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("local")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("funct=mains")), QStringLiteral("ERR=23, NOT VALID IN LOCAL MODE\r\nOK\r\n"));
    EXPECT_EQ(a.lines(), (QStringList{"ident", "", "remote", "ident", "sern", "local", "funct=mains"}));
}

TEST(Analyzer, SettingsChangeTheStateAndBadOnesAreRefused)
{
    Analyzer a;
    a.setRemote(true);
    for (const char* c : {"funct=pat_leak", "neut=open", "earth=open", "eo_pol=rev", "part=V1", "map=rev", "500v=on", "ohms=res", "load=iec"})
        EXPECT_EQ(ask(a, QString::fromLatin1(c)), QStringLiteral("OK\r\n")) << c;
    const sim::AnalyzerState& s = a.state();
    EXPECT_EQ(s.function, QStringLiteral("pat_leak"));
    EXPECT_EQ(s.neutral, QStringLiteral("open"));
    EXPECT_EQ(s.earth, QStringLiteral("open"));
    EXPECT_EQ(s.polarity, QStringLiteral("rev"));
    EXPECT_EQ(s.appliedPart, QStringLiteral("V1"));
    EXPECT_EQ(s.map, QStringLiteral("rev"));
    EXPECT_EQ(s.voltage500, QStringLiteral("on"));
    EXPECT_EQ(s.resistance, QStringLiteral("res"));
    EXPECT_EQ(s.load, QStringLiteral("iec"));
    EXPECT_FALSE(s.outletPowered());  // neutral open
    ask(a, QStringLiteral("neut=closed"));
    // Earth is still open and polarity still reversed here: of the settings made, only the open
    // neutral kept the outlet off. Switching the function off also cuts it.
    EXPECT_TRUE(a.state().outletPowered());
    EXPECT_TRUE(a.transcript().back().outletPowered);
    EXPECT_EQ(ask(a, QStringLiteral("part=V7")), QStringLiteral("ERR=03, ILLEGAL PARAMETER\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("selftest")), QStringLiteral("ERR=02, ILLEGAL COMMAND\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("funct=off")), QStringLiteral("OK\r\n"));
    EXPECT_FALSE(a.state().outletPowered());
}

TEST(Analyzer, ReadingsDotsSilenceAndErrorsAreToldToIt)
{
    Analyzer a;
    a.setRemote(true);
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("....\r\nOK\r\n"));  // no function yet
    ask(a, QStringLiteral("funct=mains_ins"));
    a.readings[QStringLiteral("mains_ins")] = QStringLiteral("OL");
    a.dotsBeforeValue = 2;
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("....\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("....\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("OL\r\nOK\r\n"));
    a.silentCommands.insert(QStringLiteral("sern"));
    // The key is the command name before the equals sign, so it catches neut=open.
    a.errorCommands[QStringLiteral("neut")] = QStringLiteral("ERR=09, RELAY FAULT");
    EXPECT_EQ(ask(a, QStringLiteral("sern")), QString());
    EXPECT_EQ(ask(a, QStringLiteral("neut=open")), QStringLiteral("ERR=09, RELAY FAULT\r\nOK\r\n"));
    EXPECT_EQ(a.lines().back(), QStringLiteral("neut=open"));
}

TEST(Analyzer, RepliesTakeTheDelayAndTheLineTime)
{
    Analyzer a;
    a.setRemote(true);
    a.replyDelayMs = 20;
    a.lineTiming = true;
    std::vector<std::pair<qint64, QByteArray>> arrivals;
    a.send = [&](const QByteArray& piece) { arrivals.push_back({platform::loop().now(), piece}); };
    const qint64 start = platform::loop().now();
    a.receive("ident\r\n");
    platform::loop().delay(1000);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].second, QByteArray("ZUR880: VER 1.05\r\n"));
    // 18 times 1.04 is 18.72, rounded up to 19; the OK line's 4 characters make 4.16 and so 5.
    // Each line is rounded by itself, as the 22 characters together would give 23, not 24.
    EXPECT_EQ(arrivals[0].first - start, 20 + 19);  // 18 characters at 1.04 ms
    EXPECT_EQ(arrivals[1].first - start, 20 + 19 + 5);
    a.chunkSize = 1;
    arrivals.clear();
    a.receive("remote\r\n");
    platform::loop().delay(1000);
    EXPECT_EQ(arrivals.size(), std::size_t(QByteArray("REMOTE\r\nOK\r\n").size()));
    // A slow arrival is answered that much later; the next as usual.
    a.chunkSize = 0;
    a.lineTiming = false;
    // Only the first sern is 300 ms late: it is answered at 320, the second at 20.
    a.slow(QStringLiteral("sern"), 1, 300);
    for (const qint64 late : {300, 0}) {
        arrivals.clear();
        const qint64 sent = platform::loop().now();
        a.receive("sern\r\n");
        platform::loop().delay(1000);
        ASSERT_EQ(arrivals.size(), 2u);
        EXPECT_EQ(arrivals[0].first - sent, 20 + late);
        EXPECT_EQ(arrivals[0].second, QByteArray("880123\r\n"));
    }
}

TEST(Analyzer, MisbehavesOnTheGivenArrivalOfACommandOnly)
{
    Analyzer a;
    a.setRemote(true);
    // A key may be a whole line or a command name. 500v=on counts only lines equal to it, so the
    // 500v=off in between does not count and the loss falls on the second 500v=on, while ohms
    // matches ohms=res by name.
    a.drop(QStringLiteral("500v=on"), 2);
    a.refuse(QStringLiteral("ohms"), 1);
    a.garble(QStringLiteral("read_meter"), 1, "12.5abc");
    ask(a, QStringLiteral("funct=mains_ins"));
    EXPECT_EQ(ask(a, QStringLiteral("500v=on")), QStringLiteral("OK\r\n"));
    ask(a, QStringLiteral("500v=off"));
    EXPECT_EQ(ask(a, QStringLiteral("500v=on")), QString());  // the second arrival is lost...
    EXPECT_EQ(a.state().voltage500, QStringLiteral("off"));   // ... and does nothing
    EXPECT_EQ(ask(a, QStringLiteral("500v=on")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("ohms=res")), QStringLiteral("ERR=07, NOT EXECUTED\r\nOK\r\n"));
    EXPECT_EQ(a.state().resistance, QStringLiteral("off"));
    EXPECT_EQ(ask(a, QStringLiteral("ohms=res")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("12.5abc\r\nOK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("read_meter")), QStringLiteral("52.3\r\nOK\r\n"));
    EXPECT_EQ(a.lines().count(QStringLiteral("500v=on")), 3);  // what was lost still arrived
}

TEST(Analyzer, VanishesAtOnceOrLaterAndThenTakesNothing)
{
    Analyzer a;
    a.setRemote(true);
    int told = 0;
    a.onVanish = [&told] { ++told; };
    // Both funct lines count whatever their value, so pat_leak is the second arrival. The analyzer
    // goes before carrying it out, hence the state stays at mains, yet the line is logged; ident,
    // sent afterwards, is not.
    a.vanishOn(QStringLiteral("funct"), 2);
    EXPECT_EQ(ask(a, QStringLiteral("funct=mains")), QStringLiteral("OK\r\n"));
    EXPECT_EQ(ask(a, QStringLiteral("funct=pat_leak")), QString());  // gone before it answered
    EXPECT_TRUE(a.vanished());
    EXPECT_EQ(a.state().function, QStringLiteral("mains"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ask(a, QStringLiteral("ident")), QString());
    EXPECT_EQ(a.lines(), (QStringList{"funct=mains", "funct=pat_leak"}));

    // Later: the command is answered, and what is still on its way when it goes is lost.
    Analyzer b;
    b.setRemote(true);
    b.replyDelayMs = 500;
    // The analyzer goes 200 ms after the line arrives and the reply is due at 500, so nothing of
    // it gets out.
    b.vanishOn(QStringLiteral("ident"), 1, 200);
    QByteArray got;
    b.send = [&got](const QByteArray& piece) { got += piece; };
    b.receive("ident\r\n");
    platform::loop().delay(1000);
    EXPECT_TRUE(b.vanished());
    EXPECT_TRUE(got.isEmpty());
}

TEST(SimSerialLine, LineToAVanishedAnalyzerFailsClosesAndCannotBeOpenedAgain)
{
    // Declared before the line, so the line is destroyed first, while the simulated analyzer still
    // exists.
    sim::InProcessAnalyzer sim{{1}};
    auto line = platform::createSerialLine();
    line->open(1, QStringLiteral("9600,N,8,1"));
    ASSERT_TRUE(line->isOpen());
    EXPECT_TRUE(line->failure().isEmpty());
    // The line closes within this call, with no loop run needed. failure() tells why an open line
    // was lost; a failed open shows in status() instead and clears the failure.
    sim.analyzer().vanish();
    EXPECT_FALSE(line->isOpen());
    EXPECT_EQ(line->failure(), QStringLiteral("the device has gone"));
    EXPECT_TRUE(sim.ports().open.empty());
    line->open(1, QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(line->status(), QStringLiteral("Port not found"));
    EXPECT_TRUE(line->failure().isEmpty());
}
