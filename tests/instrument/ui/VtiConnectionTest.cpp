/*
 * Connects, switches off and disconnects against the simulated analyzer, then checks the command
 * lines it received, the state left behind and the message boxes. InitRemote sends two empty
 * lines, waits, then sends remote, ident, sern and the load and ends in evsIdle; a failure or stop
 * after the port is open ends in evsClosed with "local" sent. EndRemote on an idle instrument
 * sends funct=off and then local. Faults, options and timers must be set before the call that
 * meets them, as the calls block while the loop's clock runs.
 */
#include "VtiFixture.h"
#include "host/Instruments.h"
#include "support/TempRegistry.h"

using namespace vti;
using namespace vtitest;

TEST_F(VtiOnSim, ConnectingWakesRemotesIdentifiesAndSetsTheLoad)
{
    const qint64 start = now();
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsIdle);
    // The whole conversation in order: the two empty lines are the wake-up, and no other command
    // may slip in.
    EXPECT_EQ(lines(), (QStringList{"", "", "remote", "ident", "sern", "load=aami"}));
    EXPECT_EQ(timeOf(QStringLiteral("remote")) - start, 5000);  // the wake-up wait
    ASSERT_TRUE(vti->MtiData());
    EXPECT_EQ(vti->MtiData()->Type(), QStringLiteral("ZUR880"));
    EXPECT_EQ(vti->MtiData()->Index(), 0);
    EXPECT_EQ(vti->MtiData()->Identification(), QStringLiteral("ZUR880"));
    EXPECT_EQ(vti->MtiData()->SerialNo(), QStringLiteral("880123"));
    EXPECT_EQ(vti->MtiData()->Firmware(), QStringLiteral("1.05"));
    EXPECT_TRUE(analyzer().state().remote);
    EXPECT_TRUE(boxes.shown.empty());
}

// A value that is neither of the named loads falls back to AAMI and is not refused.
TEST_F(VtiOnSim, TestLoadIecAndAnyOtherValue)
{
    vti->TestOptions()->TestLoad = etlIEC;
    vti->InitRemote(1);
    EXPECT_EQ(lines().back(), QStringLiteral("load=iec"));
    // The connection must be ended first, since InitRemote on an open one fails.
    vti->EndRemote(&guide);
    vti->TestOptions()->TestLoad = 2;
    vti->InitRemote(1);
    EXPECT_EQ(lines().back(), QStringLiteral("load=aami"));
}

// A line sent by the analyzer and the two texts to be taken from it. The output operator lets
// GoogleTest name the case by that line.
struct IdentCase {
    const char* line;
    const char* identification;
    const char* firmware;
    friend std::ostream& operator<<(std::ostream& o, const IdentCase& c) { return o << c.line; }
};

class Identification : public VtiOnSim, public testing::WithParamInterface<IdentCase> {};

TEST_P(Identification, IsTakenFromTheFirstLine)
{
    analyzer().identification = QString::fromLatin1(GetParam().line);
    vti->InitRemote(1);
    ASSERT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(vti->MtiData()->Identification(), QString::fromLatin1(GetParam().identification));
    EXPECT_EQ(vti->MtiData()->Firmware(), QString::fromLatin1(GetParam().firmware));
}

// The identification is the text before the colon and the firmware what follows "VER ", to the end
// of the line. The last line has no "VER": its firmware is then the line without its first three
// characters, "880: v9".
INSTANTIATE_TEST_SUITE_P(Lines, Identification,
                         testing::Values(IdentCase{"ZUR880: VER 2.31", "ZUR880", "2.31"}, IdentCase{"ZUR880-B: VER 1.00 build 7", "ZUR880-B", "1.00 build 7"},
                                         IdentCase{"ZUR880: v9", "ZUR880", "880: v9"}));

TEST_F(VtiOnSim, RemoteReplyInAnyCaseIsAccepted)
{
    // The simulator answers "REMOTE"; a wrong reply is refused.
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsIdle);
    vti->EndRemote(&guide);
    // Unlike the refusals further down, this reply is set for the command itself, after a first
    // connection has shown that the normal one is accepted.
    analyzer().errorCommands[QStringLiteral("remote")] = QStringLiteral("ERR=05, BUSY");
    QString text;
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    // The message shows the raw reply, with carriage returns and line feeds written out as visible
    // escapes and the closing OK line included.
    EXPECT_EQ(text, QStringLiteral("The reply from the ZUR880 is not valid (Rx: ERR=05, BUSY\\r\\nOK\\r\\n)."));
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_EQ(lines().back(), QStringLiteral("local"));
}

// A command to refuse and the test load option under which it is sent: "load=iec" appears just
// with etlIEC.
struct RefusedStep {
    const char* command;
    int32_t load;
    friend std::ostream& operator<<(std::ostream& o, const RefusedStep& c) { return o << c.command; }
};

class RefusedConnection : public VtiOnSim, public testing::WithParamInterface<RefusedStep> {};

// A refused serial number or test load is no connection: the refusal is shown with its number,
// the analyzer is let go in local mode, and no record names it.
TEST_P(RefusedConnection, FailsWithTheReplyShownAndTheAnalyzerInLocalMode)
{
    const RefusedStep& c = GetParam();
    vti->TestOptions()->TestLoad = c.load;
    // The refusal is used up by one arrival, which is why the second connection below succeeds
    // without any reset.
    analyzer().refuse(QString::fromLatin1(c.command));
    QString text;
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("The reply from the ZUR880 is not valid (Rx: ERR=07, NOT EXECUTED\\r\\nOK\\r\\n)."));
    // The caller gets the general errVTI_Error, while LastFailure keeps the number of the actual
    // cause.
    EXPECT_EQ(vti->LastFailure().number, errVTI_InvalidReply);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_FALSE(vti->MtiData());
    const QStringList sent = lines();
    // From the refused command on, nothing but "local" may follow: no repeat and no later
    // connection step.
    EXPECT_EQ(sent.mid(sent.indexOf(QString::fromLatin1(c.command))), (QStringList{QString::fromLatin1(c.command), "local"}));
    EXPECT_FALSE(analyzer().state().remote);
    expectNothingOn(analyzer().state());

    // The next connection, answered, is complete.
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsIdle);
    ASSERT_TRUE(vti->MtiData());
    EXPECT_EQ(vti->MtiData()->SerialNo(), QStringLiteral("880123"));
}

INSTANTIATE_TEST_SUITE_P(Steps, RefusedConnection,
                         testing::Values(RefusedStep{"sern", etlAAMI}, RefusedStep{"load=aami", etlAAMI}, RefusedStep{"load=iec", etlIEC}));

// A connection that fails, or that is stopped, lets the analyzer go as a disconnection does:
// "local" must be confirmed, is sent once more when it is not, and still unconfirmed the
// operator is warned (after the failure) that the analyzer may still be under remote control.
struct LetGo {
    const char* name;
    bool stopped;              // stopped during the identification instead of a refused test load
    sim::Fault fault;          // Drop (no reply) or Refuse (ERR) of "local"
    // Counted from 1: {1} spoils the first "local" and the repeat gets through, {1, 2} spoils
    // both, and an empty list leaves it answered.
    std::vector<int> arrivals;  // of "local" that misbehave
    friend std::ostream& operator<<(std::ostream& o, const LetGo& c) { return o << c.name; }
};

class ConnectionLetGo : public VtiOnSim, public testing::WithParamInterface<LetGo> {};

TEST_P(ConnectionLetGo, ConfirmsLocalModeOrWarns)
{
    const LetGo& c = GetParam();
    // Armed before InitRemote, because "local" is sent inside that call.
    for (int arrival : c.arrivals)
        misbehaveOn(c.fault, "local", arrival);
    if (c.stopped) {
        analyzer().replyDelayMs = 100;
        // 5200 ms after the start: "remote" goes out at 5000 and is answered at 5100, so the stop
        // falls while the reply to "ident" is still awaited.
        platform::loop().singleShot(5050 + 100 + 50, [this] { vti->EndRemote(&guide); });
        vti->InitRemote(1);
    } else {
        analyzer().refuse(QStringLiteral("load=aami"));
        // The failure path throws, while the stopped path above returns normally.
        EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }), errVTI_Error);
    }
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_TRUE(sim.ports().open.empty());
    const QStringList sent = lines();
    // This list constructor repeats its text: one "local" when the first is answered, two when it
    // is not. A third is never sent.
    EXPECT_EQ(sent.mid(sent.indexOf(QStringLiteral("local"))), QStringList(c.arrivals.empty() ? 1 : 2, QStringLiteral("local")));
    // Two arrivals are the limit, so fewer than two spoiled ones mean that an answer came through.
    const bool confirmed = c.arrivals.size() < 2;
    EXPECT_EQ(vti->SwitchOffsConfirmed(), confirmed);
    // A lost or refused "local" has no effect in the simulator, so the analyzer is still in remote
    // mode when nothing was confirmed.
    EXPECT_EQ(analyzer().state().remote, !confirmed);
    std::vector<int32_t> numbers;
    for (const platform::MessageBoxRequest& b : boxes.shown)
        numbers.push_back(b.number);
    // The order counts as well as the numbers: a failure without confirmation gives 0 then 21956,
    // a stop without confirmation just 21956, and a confirmed stop no box.
    std::vector<int32_t> expected;
    if (!c.stopped)
        expected.push_back(0);  // the refusal, first
    if (!confirmed)
        expected.push_back(21956);
    EXPECT_EQ(numbers, expected);
    if (!confirmed) {
        EXPECT_TRUE(boxes.shown.back().text.startsWith(QStringLiteral("The ZUR880 did not confirm that it returned to local mode")))
            << qPrintable(boxes.shown.back().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, ConnectionLetGo,
                         testing::Values(LetGo{"failed_local_answered", false, sim::Fault::Drop, {}},
                                         LetGo{"failed_local_unanswered_once", false, sim::Fault::Drop, {1}},
                                         LetGo{"failed_local_refused_twice", false, sim::Fault::Refuse, {1, 2}},
                                         LetGo{"failed_local_never_answered", false, sim::Fault::Drop, {1, 2}},
                                         LetGo{"stopped_local_refused_once", true, sim::Fault::Refuse, {1}},
                                         LetGo{"stopped_local_never_answered", true, sim::Fault::Drop, {1, 2}}),
                         [](const testing::TestParamInfo<LetGo>& i) { return std::string(i.param.name); });

// An analyzer that refused or never answered "remote" answers "local" with "ERR=23, NOT VALID IN
// LOCAL MODE": its own word that it is in local mode, so nothing is sent again and nobody is told
// to switch it off and on.
class RemoteNotTaken : public VtiOnSim, public testing::WithParamInterface<bool> {};

// Covers both ways of not taking remote control, a refusal and silence; the parameter is true for
// the refusal.
TEST_P(RemoteNotTaken, LocalAnsweredNotValidInLocalModeConfirmsLocalMode)
{
    const bool answered = GetParam();
    if (answered)
        analyzer().errorCommands[QStringLiteral("remote")] = QStringLiteral("ERR=05, BUSY");
    else
        analyzer().silentCommands.insert(QStringLiteral("remote"));
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }), errVTI_Error);
    EXPECT_EQ(vti->State(), evsClosed);
    const QStringList sent = lines();
    // A single "local" although its answer is an ERR line; in ConnectionLetGo a refused "local" is
    // sent a second time.
    EXPECT_EQ(sent.mid(sent.indexOf(QStringLiteral("remote"))), (QStringList{"remote", "local"}));
    EXPECT_TRUE(vti->SwitchOffsConfirmed());
    ASSERT_EQ(boxes.shown.size(), 1u);  // the failure, and no warning after it
    EXPECT_EQ(boxes.shown[0].number, 0);
    EXPECT_FALSE(analyzer().state().remote);
}

INSTANTIATE_TEST_SUITE_P(Remote, RemoteNotTaken, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return std::string(i.param ? "refused" : "unanswered"); });

// Gone after it was asked for remote control, the analyzer cannot confirm that it left it.
TEST_F(VtiOnSim, AnAnalyzerThatGoesAwayWhileConnectingMayStillBeUnderRemoteControl)
{
    // The analyzer is already under remote control when it disappears, so "local" can get no
    // answer.
    analyzer().vanishOn(QStringLiteral("ident"));
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }), errVTI_Error);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_FALSE(vti->SwitchOffsConfirmed());
    // Two boxes, the failure before the warning, so the operator reads the cause first.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].number, 0);
    EXPECT_EQ(boxes.shown[1].number, 21956);
}

TEST_F(VtiOnSim, IdentificationWithoutColonIsAPlatformFailureShownAsUnknown)
{
    // With no colon the identification cannot be cut out of the line. The resulting platform error
    // still reaches the caller as errVTI_Error and is named just in the text.
    analyzer().identification = QStringLiteral("ZUR880 VER 1.05");
    QString text;
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Unknown error number %1 occured.").arg(platform::errors::InvalidProcedureCall))) << qPrintable(text);
    // One box means that "local" was confirmed, as the warning would be a second one.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(vti->State(), evsClosed);
}

TEST_F(VtiOnSim, NoAnswerAndNoPortEndClosedAfterOneMessage)
{
    analyzer().silentCommands.insert(QStringLiteral("remote"));
    QString text;
    const qint64 start = now();
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("No reply on COM 1."));
    // The wake-up wait of 5000 ms plus 4000 ms without a reply to "remote".
    EXPECT_EQ(now() - start, 5000 + 4000);
    EXPECT_EQ(vti->State(), evsClosed);
    // A port that cannot be opened fails the same way with its own text. The count of two below is
    // one box for each failed attempt.
    EXPECT_EQ(errorOf([&] { vti->InitRemote(4); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("Can not open port 4"));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, text);
}

// A second InitRemote is an error that also ends the connection in use, so the caller has to
// connect again afterwards.
TEST_F(VtiOnSim, SecondConnectionDisconnectsAndReportsAlreadyOpen)
{
    connect();
    QString text;
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("The channel is already open on port 1."));
    EXPECT_EQ(vti->State(), evsClosed);
    // Just "local" is sent; the "funct=off" of a regular disconnection is not.
    EXPECT_EQ(lines(), (QStringList{"local"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
}

TEST_F(VtiOnSim, PortZeroAsksTheHostAndWithoutOneStaysClosed)
{
    // With this registry in place the host has no port to offer, so port 0 ends quietly: no
    // exception, no box and nothing sent.
    TempRegistry reg;
    vti->InitRemote(0);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
    // Makes the host answer with port 1 for the rest of this test, so the same call now connects.
    platform::Scoped<host::HostMlcConfig::setRunPort> port(QStringLiteral("ZUR880"), 1);
    vti->InitRemote(0);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(VtiOnSim, DisconnectingSwitchesOffAndReturnsToLocal)
{
    connect();
    vti->EndRemote(&guide);
    EXPECT_EQ(lines(), (QStringList{"funct=off", "local"}));
    // The analyzer gets 150 ms after the switch-off before "local" follows.
    EXPECT_EQ(timeOf(QStringLiteral("local")) - timeOf(QStringLiteral("funct=off")), 150);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_FALSE(analyzer().state().remote);
    // A closed instrument sends nothing and stays closed; it can connect again.
    vti->EndRemote(&guide);
    // Still the two lines from the first disconnection.
    EXPECT_EQ(lines().size(), 2);
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(VtiOnSim, DisconnectingWithTheScreenBeforeCountsThePowerOffDown)
{
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    vti->TestOptions()->DelayTimePowerOff = 4;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    // Counted after the run, since the run itself may have shown screens.
    const std::size_t before = op.shown().size();
    const qint64 start = now();
    vti->EndRemote(&guide);
    ASSERT_EQ(op.shown().size(), before + 1);
    EXPECT_EQ(op.shown().back().className, QStringLiteral("FWaitOnPC"));
    EXPECT_EQ(op.shown().back().labels.front(), QStringLiteral("DUT will switch off after 4 seconds."));
    // The supply stays on through the countdown, and the switch-off is sent when the 4 seconds are
    // over.
    EXPECT_EQ(timeOf(QStringLiteral("funct=off")) - start, 4000);
    EXPECT_EQ(lines(), (QStringList{"funct=off", "local"}));
}

TEST_F(VtiOnSim, DisconnectingWithTheScreenBeforeAndStopOptionShowsTheStopScreen)
{
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    // With the stop option the operator decides when the power goes off, so the stop screen is
    // expected here.
    vti->TestOptions()->StopBeforeNewPC = true;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    // Taken after the run, because changing the configuration in the run can show the same screen.
    const std::size_t before = screens("FStopOnPC").size();
    vti->EndRemote(&guide);
    const auto stops = screens("FStopOnPC");
    ASSERT_EQ(stops.size(), before + 1);
    EXPECT_TRUE(stops.back().labels.contains(QStringLiteral(
        "The power on the ZUR880's equipment output will now change from ON to OFF. Perform any required operations on the DUT, then click Continue to keep on testing.")));
    EXPECT_EQ(vti->State(), evsClosed);
}

TEST_F(VtiOnSim, DisconnectingWithTheScreenAfterShowsNothing)
{
    // The off-screen option is not touched here, so the delay is set but no countdown may appear
    // at the disconnection.
    vti->TestOptions()->DelayTimePowerOff = 4;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    const std::size_t before = op.shown().size();
    vti->EndRemote(&guide);
    EXPECT_EQ(op.shown().size(), before);
    EXPECT_EQ(lines(), (QStringList{"funct=off", "local"}));
}

// A caller's failure path makes the analyzer safe without ending the connection: the function
// goes off at once (no power-off screen), the reading stays, and the instrument stays connected,
// with the outlet known to be off.
TEST_F(VtiOnSim, SwitchingOffLeavesTheDeviceUnsuppliedAndTheConnectionUp)
{
    // The options are those that make a disconnection count down, so a silent SwitchOff shows that
    // it goes round the screen.
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    vti->TestOptions()->DelayTimePowerOff = 4;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    // Kept to prove that switching off does not clear or replace the finished result.
    const float reading = vti->TestResult()->Value();
    analyzer().clearTranscript();
    const std::size_t before = op.shown().size();
    ASSERT_TRUE(analyzer().state().outletPowered());

    // True means that the analyzer confirmed the switch-off. No "local" is sent, so the connection
    // and remote mode stay.
    EXPECT_TRUE(vti->SwitchOff());
    EXPECT_EQ(lines(), (QStringList{"funct=off"}));
    EXPECT_FALSE(analyzer().state().outletPowered());
    EXPECT_TRUE(analyzer().state().remote);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_EQ(vti->TestResult()->Value(), reading);
    EXPECT_EQ(op.shown().size(), before);
    // The outlet is off already: the disconnection has nothing to count down.
    vti->EndRemote(&guide);
    EXPECT_EQ(op.shown().size(), before);
    // The disconnection sends its own "funct=off" again, even though the outlet is already known
    // to be off.
    EXPECT_EQ(lines(), (QStringList{"funct=off", "funct=off", "local"}));
}

TEST_F(VtiOnSim, SwitchingOffAClosedOrSilentAnalyzerSaysSo)
{
    // On a closed instrument the answer is false at once and nothing is sent.
    EXPECT_FALSE(vti->SwitchOff());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(vti->State(), evsClosed);

    vti->TestOptions()->PowerOFFScreen = eepo_before;
    vti->TestOptions()->DelayTimePowerOff = 4;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    // Both arrivals are dropped because an unanswered "funct=off" is sent once more; with a single
    // drop the repeat would be confirmed.
    analyzer().drop(QStringLiteral("funct=off"), 1);
    analyzer().drop(QStringLiteral("funct=off"), 2);
    EXPECT_FALSE(vti->SwitchOff());
    EXPECT_EQ(lines(), (QStringList{"funct=off", "funct=off"}));
    // The failed switch-off is told by the return value alone: no exception, no box, and the
    // instrument stays connected.
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_TRUE(boxes.shown.empty());
    // Unconfirmed, the outlet may still be on: the disconnection counts the power-off down.
    const std::size_t before = op.shown().size();
    vti->EndRemote(&guide);
    ASSERT_EQ(op.shown().size(), before + 1);
    EXPECT_EQ(op.shown().back().className, QStringLiteral("FWaitOnPC"));
}

TEST_F(VtiOnSim, DisconnectingWhileConnectingEndsClosedWithoutAMessage)
{
    // Runs inside InitRemote, during its wake-up wait, so EndRemote is entered while InitRemote is
    // still active.
    platform::loop().singleShot(2000, [this] { vti->EndRemote(&guide); });
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsClosed);
    // "remote" was not sent yet, but "local" goes out all the same.
    EXPECT_EQ(lines(), (QStringList{"", "", "local"}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(now(), 2000 + 0);  // the wake-up wait was cut short
}

TEST_F(VtiOnSim, DisconnectingDuringTheIdentificationEndsClosedWithoutAMessage)
{
    // The slow reply opens a gap between "ident" and its answer for the stop to fall into; "sern"
    // must then not be sent.
    analyzer().replyDelayMs = 100;
    platform::loop().singleShot(5050 + 100 + 50, [this] { vti->EndRemote(&guide); });
    vti->InitRemote(1);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_EQ(lines(), (QStringList{"", "", "remote", "ident", "local"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VtiOnSim, AbortFlagsLastUntilTheNextConnection)
{
    // No connection is needed for the flag: Abort sets it on a closed instrument, and
    // setStopFlagForAPScreen(false) clears it.
    EXPECT_FALSE(vti->FlagAbort());
    vti->Abort();
    EXPECT_TRUE(vti->FlagAbort());
    vti->setStopFlagForAPScreen(false);
    EXPECT_FALSE(vti->FlagAbort());
    // Set again, so that the false after InitRemote can come from the new connection alone.
    vti->Abort();
    vti->InitRemote(1);
    EXPECT_FALSE(vti->FlagAbort());
}
