/*
 * Checks the query that finds out whether an analyzer is on a port and which one. It sends two
 * bare line ends, then ident, and asks for the serial number with sern only if the answer to ident
 * is one an analyzer in remote mode gives. The result is a record of type, serial number, firmware
 * and a state: 2 for identified, 1 for present but in local mode, 0 for not recognised.
 */
#include "instrument/CZurMlcQuery.h"
#include "platform/MessageLoop.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedLine.h"

#include <gtest/gtest.h>

using namespace vti;

TEST(Probe, AnalyzerInRemoteModeIdentifiesItself)
{
    sim::InProcessAnalyzer sim{{2}};
    sim.analyzer().setRemote(true);
    // Differs from the simulator's usual 1.05, so the version in the record must come from this
    // answer.
    sim.analyzer().identification = QStringLiteral("ZUR880: VER 3.2");
    CZurMlcQuery probe;
    EXPECT_EQ(probe.QueryMTI(2), (MtiQueryRecord{QStringLiteral("ZUR880"), QStringLiteral("880123"), QStringLiteral("3.2"), 2}));
    EXPECT_EQ(probe.FWVersion(), QStringLiteral("3.2"));
    EXPECT_EQ(probe.SerialNo(), QStringLiteral("880123"));
    EXPECT_EQ(probe.MtiType(), QStringLiteral("ZUR880"));
    EXPECT_EQ(sim.analyzer().lines(), (QStringList{"", "", "ident", "sern"}));
}

TEST(Probe, AnalyzerInLocalModeIsThereButNotIdentified)
{
    sim::InProcessAnalyzer sim{{2}};
    CZurMlcQuery probe;
    EXPECT_EQ(probe.QueryMTI(2), (MtiQueryRecord{QStringLiteral("ZUR880"), QString(), QString(), 1}));
    EXPECT_EQ(sim.analyzer().lines(), (QStringList{"", "", "ident"}));
}

TEST(Probe, NothingAttachedGivesTheEmptyRecordAfterTwoShortWaits)
{
    ScriptedPort port;  // a port with nothing on it: no replies
    CZurMlcQuery probe;
    const qint64 start = platform::loop().now();
    EXPECT_EQ(probe.QueryMTI(1), MtiQueryRecord{});
    // Two unanswered wake-ups end the query; ident is not even sent.
    EXPECT_EQ(platform::loop().now() - start, 200);
    EXPECT_EQ(port.far->written, QByteArray("\r\n\r\n"));
}

// Port 2 is busy and port 7 does not exist in this setup. Neither raises an error to the caller.
TEST(Probe, PortsThatCannotBeOpenedGiveTheEmptyRecord)
{
    sim::InProcessAnalyzer sim{{2}};
    sim.ports().busy.insert(2);
    CZurMlcQuery probe;
    EXPECT_EQ(probe.QueryMTI(2), MtiQueryRecord{});
    EXPECT_EQ(probe.QueryMTI(7), MtiQueryRecord{});
    EXPECT_TRUE(sim.analyzer().lines().isEmpty());
}

TEST(Probe, IllegalCommandAnswerCountsAsTheAnalyzer)
{
    ScriptedPort port;
    // One entry per transmission: two wake-ups, ident, sern. The refusal of ident holds no
    // version, so the firmware stays empty, but the serial number is still asked for.
    port.far->replies = {{{5, "\r\n"}}, {{5, "\r\n"}}, {{5, "ERR=02, ILLEGAL COMMAND\r\nOK\r\n"}}, {{5, "4711\r\nOK\r\n"}}};
    CZurMlcQuery probe;
    EXPECT_EQ(probe.QueryMTI(1), (MtiQueryRecord{QStringLiteral("ZUR880"), QStringLiteral("4711"), QString(), 2}));
}

TEST(Probe, ARefusedSerialNumberIsNoSerialNumber)
{
    sim::InProcessAnalyzer sim{{2}};
    sim.analyzer().setRemote(true);
    sim.analyzer().refuse(QStringLiteral("sern"));
    CZurMlcQuery probe;
    EXPECT_EQ(probe.QueryMTI(2), (MtiQueryRecord{QStringLiteral("ZUR880"), QString(), QStringLiteral("1.05"), 2}));
}

TEST(Probe, SomethingElseAnsweringIsNotRecognised)
{
    ScriptedPort port;
    port.far->replies = {{{5, "\r\n"}}, {{5, "\r\n"}}, {{5, "MODEM READY\r\nOK\r\n"}}};
    CZurMlcQuery probe;
    // The type is filled in even here; only the state 0 tells that the device was not recognised.
    // The script is used up afterwards, so the second query meets silence.
    EXPECT_EQ(probe.QueryMTI(1), (MtiQueryRecord{QStringLiteral("ZUR880"), QString(), QString(), 0}));
    // Each query starts afresh.
    EXPECT_EQ(probe.QueryMTI(1), MtiQueryRecord{});
}
