/*
 * Runs electrical safety tests through CZurVti against a simulated analyzer and checks the
 * commands sent, their timing, the operator screens, the message boxes and the resulting states. A
 * typical case sets options, connects, calls run() and compares lines() with the expected command
 * list; connecting clears the transcript, so the list starts at the test's own first command. Time
 * is virtual, so differences between timeOf() values are exact milliseconds. The analyzer keeps
 * its outlet state from one run to the next, which is why several cases first run one test to set
 * up the state the next must change. Later cases inject error replies, silence or an operator's
 * stop and check that whatever was switched on is switched off again.
 */
#include "VtiFixture.h"
#include "platform/Modal.h"

using namespace vti;
using namespace vtitest;

TEST_F(VtiOnSim, ProtectiveEarthTest)
{
    connect();
    const qint64 start = now();
    ASSERT_EQ(run(etcProtEarth, epcOff), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=earth_res", "ohms=res", "ohms=off", "read_meter"}));
    EXPECT_EQ(timeOf(QStringLiteral("ohms=off")) - timeOf(QStringLiteral("ohms=res")), 3000);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 0.112f);
    EXPECT_EQ(vti->State(), evsIdle);
    // The analyzer answers without delay here, so the 3000 ms between "ohms=res" and "ohms=off"
    // make up the whole run. Any extra wait added to the sequence would show in this total.
    EXPECT_EQ(now() - start, 3000);  // no screen: the outlet stays off
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(VtiOnSim, PatientLeakageUnderNormalConditionRightAfterConnecting)
{
    vti->TestOptions()->StopBeforeNewPC = true;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "eo_pol=norm", "part=ALL", "read_meter"}));
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[0].className, QStringLiteral("FStopOnPC"));
    EXPECT_EQ(op.shown()[0].title, QStringLiteral("Stop On Power Configuration"));
    EXPECT_EQ(op.shown()[0].labels[0], QStringLiteral("Power configuration on Equpment Output is about to change"));
    EXPECT_EQ(op.shown()[0].labels[1], QStringLiteral(
        "The power on the ZUR880's equipment output will now change from OFF to ON. Perform any required operations on the DUT, then click Continue to keep on testing."));
    EXPECT_EQ(op.shown()[1].className, QStringLiteral("FWaitOnPC"));
    EXPECT_EQ(op.shown()[1].labels[0],
              QStringLiteral("Power is now ON. In order for the DUT to stabilize, the test will pause for 2 seconds."));
    // The stop screen waited for the operator (1 s); the countdown held the test for 2 s before
    // the lead was chosen.
    EXPECT_EQ(timeOf(QStringLiteral("funct=pat_leak")) - op.shown()[0].time, 1000);
    EXPECT_EQ(timeOf(QStringLiteral("part=ALL")) - op.shown()[1].time, 2000);
    EXPECT_EQ(timeOf(QStringLiteral("read_meter")) - timeOf(QStringLiteral("part=ALL")), 3000);
    // Neutral and polarity commands come half a second after the previous step.
    EXPECT_EQ(timeOf(QStringLiteral("neut=closed")) - timeOf(QStringLiteral("funct=pat_leak")), 500);
    EXPECT_EQ(timeOf(QStringLiteral("eo_pol=norm")) - timeOf(QStringLiteral("earth=closed")), 1000);  // 500 at the start, 500 before sending
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 12.5f);
}

TEST_F(VtiOnSim, ReversingThePolarityOpensTheNeutralAroundIt)
{
    // A power-off delay of 3 s differs from the 2 s power-on delay, so the two countdowns can be
    // told apart by their text and length.
    vti->TestOptions()->DelayTimePowerOff = 3;
    connect();
    // This run leaves the outlet at normal polarity with the neutral closed, the state from which
    // the reversed test below has to turn it.
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    // timeOf() returns the first matching line, so commands left from the setup run would give
    // wrong times. The list of shown windows is not cleared, hence the count kept on the next
    // line.
    analyzer().clearTranscript();
    const std::size_t shownBefore = op.shown().size();
    ASSERT_EQ(run(etcPatLeak, epcNCRM), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "neut=open", "eo_pol=rev", "neut=closed", "part=ALL", "read_meter"}));
    ASSERT_EQ(op.shown().size(), shownBefore + 2);
    const platform::ShownWindow& off = op.shown()[shownBefore];
    const platform::ShownWindow& on = op.shown()[shownBefore + 1];
    // The polarity change counts as a switch-off only: the power-off countdown between opening
    // the neutral and turning the polarity...
    EXPECT_EQ(off.className, QStringLiteral("FWaitOnPC"));
    EXPECT_EQ(off.labels[0], QStringLiteral("Power is now OFF. In order for the DUT to stabilize, the test will pause for 3 seconds."));
    EXPECT_GE(off.time, timeOf(QStringLiteral("neut=open")));
    // The 3 s countdown runs first, then the half second that precedes a polarity command:
    // "eo_pol=rev" follows the screen by 3500 ms.
    EXPECT_EQ(timeOf(QStringLiteral("eo_pol=rev")) - off.time, 3000 + 500);
    // ... and the power-on countdown after the change.
    EXPECT_EQ(on.labels[0], QStringLiteral("Power is now ON. In order for the DUT to stabilize, the test will pause for 2 seconds."));
    // Index 1 is the second "neut=closed", the one that closes the neutral again after the turn.
    // Index 0 is the sequence's own command near the start.
    EXPECT_GE(on.time, timeOf(QStringLiteral("neut=closed"), 1));
    EXPECT_EQ(analyzer().state().polarity, QStringLiteral("rev"));
    EXPECT_EQ(analyzer().state().neutral, QStringLiteral("closed"));
}

TEST_F(VtiOnSim, PolarityChangeWithTheScreenBeforeStopsFirstThenOpensTheNeutral)
{
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    vti->TestOptions()->StopAfterNewPC = true;
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    const std::size_t before = op.shown().size();
    ASSERT_EQ(run(etcPatLeak, epcNCRM), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "neut=open", "eo_pol=rev", "neut=closed", "part=ALL", "read_meter"}));
    // The "#pol" stop screen comes before the neutral opens; then the one after the change.
    ASSERT_GE(op.shown().size(), before + 2);
    EXPECT_EQ(op.shown()[before].className, QStringLiteral("FStopOnPC"));
    // Strictly less, because the operator takes a second to answer: the neutral may open only
    // after the stop screen is dismissed.
    EXPECT_LT(op.shown()[before].time, timeOf(QStringLiteral("neut=open")));
    EXPECT_EQ(op.shown()[before].labels[0], QStringLiteral("Power is now ON."));
}

TEST_F(VtiOnSim, FromOpenNeutralReversedToNormalThePolarityTurnsBeforeTheNeutralCloses)
{
    connect();
    // Leaves the neutral open and the polarity reversed, so the next test has to change both.
    ASSERT_EQ(run(etcPatLeak, epcONRM), 0);
    analyzer().clearTranscript();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    // With the neutral already open there is no need to open it around the turn. Closing it comes
    // last, so the device gets power only once the polarity is right.
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "eo_pol=norm", "earth=closed", "neut=closed", "part=ALL", "read_meter"}));
}

// The neutral opened around the turn stays open for a test that reads with it open: the device is
// not switched on again before an open-neutral reading.
TEST_F(VtiOnSim, FromNormalToOpenNeutralReversedTheNeutralStaysOpenAfterTheTurn)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    ASSERT_EQ(run(etcPatLeak, epcONRM), 0);
    // The first "neut=open" sets the test's configuration and the second belongs to the polarity
    // turn, which sends it even though the neutral is already open. No "neut=closed" follows
    // "eo_pol=rev".
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=open", "earth=closed", "neut=open", "eo_pol=rev", "part=ALL", "read_meter"}));
    // Each transcript line carries the outlet's power state for that command, so this checks the
    // moment of the reading and not just the state after the run.
    for (const sim::TranscriptLine& line : analyzer().transcript()) {
        if (line.line == QLatin1String("read_meter")) {
            EXPECT_FALSE(line.outletPowered);
        }
    }
    EXPECT_EQ(analyzer().state().neutral, QStringLiteral("open"));
    EXPECT_EQ(analyzer().state().polarity, QStringLiteral("rev"));
}

TEST_F(VtiOnSim, MapTestLeavesThePolarityAloneUnlessTheScreenComesBefore)
{
    connect();
    ASSERT_EQ(run(etcMAP, epcNC), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=map", "part=ALL", "map=norm", "read_meter", "map=off"}));
    // The session is closed so that connect() can open a new one, which also empties the
    // transcript before the second half.
    vti->EndRemote(&guide);
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    connect();
    // Lead 3 selects "part=LA" where a test without a lead gets "part=ALL", and the reversed
    // configuration turns "map=norm" into "map=rev".
    ASSERT_EQ(run(etcMAP, epcNCRM, 3), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=map", "eo_pol=rev", "part=LA", "map=rev", "read_meter", "map=off"}));
}

TEST_F(VtiOnSim, OpeningTheNeutralWithTheScreenBeforeStopsFirst)
{
    vti->TestOptions()->PowerOFFScreen = eepo_before;
    vti->TestOptions()->StopAfterNewPC = true;
    connect();
    ASSERT_EQ(run(etcEarthLeak, epcNC), 0);
    analyzer().clearTranscript();
    // Counts stop screens alone, so countdown windows from either run cannot upset the comparison.
    const std::size_t before = screens("FStopOnPC").size();
    ASSERT_EQ(run(etcEarthLeak, epcON), 0);
    const auto stops = screens("FStopOnPC");
    ASSERT_EQ(stops.size(), before + 1);  // at "#neut"; the outlet is already off at "#stop=apc"
    EXPECT_EQ(stops.back().labels[0], QStringLiteral("Power is now OFF."));
    EXPECT_LT(stops.back().time, timeOf(QStringLiteral("neut=open")));
}

TEST_F(VtiOnSim, TenDotRepliesLeaveTheReadingNotPerformed)
{
    analyzer().dotsBeforeValue = 10;
    connect();
    ASSERT_EQ(run(etcMains, epcOff), 0);
    // Ten polls are the limit: the value that would follow the tenth dot reply is never asked for.
    // Running out of polls is not an error, so run() returns 0 and no message box appears.
    EXPECT_EQ(lines().count(QStringLiteral("read_meter")), 10);
    EXPECT_EQ(timeOf(QStringLiteral("read_meter"), 1) - timeOf(QStringLiteral("read_meter"), 0), 500);
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VtiOnSim, ReadingAfterSomeDotsAndOverRange)
{
    analyzer().dotsBeforeValue = 3;
    analyzer().readings[QStringLiteral("mains_ins")] = QStringLiteral("OL");
    connect();
    ASSERT_EQ(run(etcIRMains, epcOff), 0);
    // Three dot replies and then "OL" make four polls. The test voltage is switched off after an
    // over-range reading just as after a normal one.
    EXPECT_EQ(lines(), (QStringList{"funct=mains_ins", "500v=on", "read_meter", "read_meter", "read_meter", "read_meter", "500v=off"}));
    EXPECT_EQ(vti->TestResult()->State(), etsOverflow);
}

// One refused command and the message expected for it. The stream operator makes a failing case
// print its command instead of raw bytes.
struct ErrCase {
    const char* command;
    const char* expectedText;
    friend std::ostream& operator<<(std::ostream& o, const ErrCase& c) { return o << c.command; }
};

class ErrorReply : public VtiOnSim, public testing::WithParamInterface<ErrCase> {};

TEST_P(ErrorReply, FailsTheTestAfterOneMessage)
{
    connect();
    // The key is the command's name without its argument, so "funct" matches "funct=pat_leak".
    analyzer().errorCommands[QString::fromLatin1(GetParam().command)] = QStringLiteral("ERR=07, OVERLOAD");
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcPatLeak, epcNC), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().expectedText));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, text);
    EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_EQ(vti->State(), evsIdle);
}

// The doubled backslashes put a literal \r and \n in the expected text: the message shows received
// control characters as escapes. It quotes the ERR line together with the OK that follows it.
INSTANTIATE_TEST_SUITE_P(Commands, ErrorReply,
                         testing::Values(ErrCase{"funct", "The reply from the ZUR880 is not valid (Rx: ERR=07, OVERLOAD\\r\\nOK\\r\\n)."},
                                         ErrCase{"neut", "The reply from the ZUR880 is not valid (Rx: ERR=07, OVERLOAD\\r\\nOK\\r\\n)."},
                                         ErrCase{"read_meter", "The reply from the ZUR880 is not valid (Rx: ERR=07, OVERLOAD\\r\\nOK\\r\\n)."}));

TEST_F(VtiOnSim, FailureSwitchesTheTestVoltageOffBeforeTheMessage)
{
    connect();
    analyzer().errorCommands[QStringLiteral("read_meter")] = QStringLiteral("ERR=07, OVERLOAD");
    QString voltageWhileShown;
    // Reads the analyzer's voltage at the moment the message is shown. A check after the run could
    // not tell whether the switch-off came before or after the message. A local struct cannot
    // capture the test's variables, so it gets pointers to them.
    struct Watch final : platform::MessageBoxHandler {
        sim::Analyzer* a;
        QString* seen;
        int show(const platform::MessageBoxRequest&) override
        {
            *seen = a->state().voltage500;
            return platform::vbOK;
        }
    } watch;
    watch.a = &analyzer();
    watch.seen = &voltageWhileShown;
    // Takes the place of the fixture's recorder, so boxes.shown sees nothing of this message.
    // Declared after watch, it is destroyed before it.
    platform::Scoped<platform::setMessageBoxHandler> scope(&watch);
    EXPECT_EQ(run(etcIRMains, epcOff), errVTI_Error);
    EXPECT_EQ(lines(), (QStringList{"funct=mains_ins", "500v=on", "read_meter", "500v=off", "funct=off"}));
    EXPECT_EQ(voltageWhileShown, QStringLiteral("off"));
}

// The line answers nothing from the reading on: each switch-off costs its time-outs and no more
// (each once more after a pause), and the reading's failure is the one reported.
TEST_F(VtiOnSim, FailureOnADeadLineStillReportsTheFirstFailure)
{
    connect();
    analyzer().silentCommands = {QStringLiteral("read_meter"), QStringLiteral("map=off"), QStringLiteral("funct=off")};
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcMAP, epcNC), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("No reply on COM 1."));
    EXPECT_EQ(vti->LastFailure().number, errVTI_NoReply);
    EXPECT_EQ(lines().mid(lines().indexOf(QStringLiteral("read_meter"))), (QStringList{"read_meter", "map=off", "map=off", "funct=off", "funct=off"}));
    // 21000 ms in all: 4000 for the unanswered reading, then 4000 + 500 + 4000 for the two tries
    // of "map=off" and the same again for "funct=off".
    EXPECT_EQ(now() - timeOf(QStringLiteral("read_meter")), 4000 + 4000 + 500 + 4000 + 4000 + 500 + 4000);
    // The failure, then what it may have left on.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("switched off the mains voltage on the applied part"))) << qPrintable(boxes.shown[1].text);
}

TEST_F(VtiOnSim, ErrorReplyToAPolarityCommandIsSentOnceMoreAndThenFailsTheTest)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    analyzer().errorCommands[QStringLiteral("eo_pol")] = QStringLiteral("ERR=07, RELAY");
    ASSERT_EQ(run(etcPatLeak, epcNCRM), errVTI_Error);
    EXPECT_EQ(lines().count(QStringLiteral("eo_pol=rev")), 2);
    EXPECT_EQ(timeOf(QStringLiteral("eo_pol=rev"), 1) - timeOf(QStringLiteral("eo_pol=rev"), 0), 500);
    // The caller gets the general errVTI_Error; LastFailure() keeps the specific cause.
    EXPECT_EQ(vti->LastFailure().number, errVTI_ZurError);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(VtiOnSim, SilenceIsNoReplyAfterFourSeconds)
{
    connect();
    analyzer().silentCommands.insert(QStringLiteral("read_meter"));
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcMains, epcOff), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("No reply on COM 1."));
    // A single time-out: the reading is not repeated after silence, and the switch-off that
    // follows is answered at once.
    EXPECT_EQ(now() - timeOf(QStringLiteral("read_meter")), 4000);
    EXPECT_EQ(vti->State(), evsIdle);
}

TEST_F(VtiOnSim, RefusalsAreReportedAndLeaveTheState)
{
    QString text;
    // Nothing is connected yet, so the message ends where a port number would stand.
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcMains, epcOff), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("Can not open port "));
    EXPECT_EQ(vti->State(), evsClosed);
    connect();
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(nullptr, &guide); }, &text), errVTI_Error);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The selected test"))) << qPrintable(text);
    int32_t busy = 0;
    // Fires 100 ms into the run below, while that run is waiting in the message loop, so the
    // second call arrives re-entrantly. The outer run must still return 0, which shows that the
    // refusal did not disturb it.
    platform::loop().singleShot(100, [&] { busy = errorOf([&] { vti->RunSafetyTest(test(etcMains, epcOff), &guide); }, &text); });
    ASSERT_EQ(run(etcMains, epcOff), 0);
    EXPECT_EQ(busy, errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("The test instrument is busy and can not perform the requested operation."));
    // One box for each refusal: not connected, no test given, busy.
    EXPECT_EQ(boxes.shown.size(), 3u);
}

TEST_F(VtiOnSim, CalibrationZeroesTheLead)
{
    connect();
    ASSERT_EQ(errorOf([&] { vti->Calibrate(); }), 0);
    // The same steps as the protective earth test, with "ohms=null" in place of "ohms=res".
    EXPECT_EQ(lines(), (QStringList{"funct=earth_res", "ohms=null", "ohms=off", "read_meter"}));
    EXPECT_EQ(timeOf(QStringLiteral("ohms=off")) - timeOf(QStringLiteral("ohms=null")), 3000);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_TRUE(op.shown().empty());
    vti->EndRemote(&guide);
    EXPECT_EQ(errorOf([&] { vti->Calibrate(); }), errVTI_Error);
}

// --- aborts --------------------------------------------------------------------------------

struct AbortCase {
    const char* name;
    int32_t code, pc;
    int abortAtMs;  // after the test starts
    QStringList expected;
    friend std::ostream& operator<<(std::ostream& o, const AbortCase& c) { return o << c.name; }
};

class AbortDuring : public VtiOnSim, public testing::WithParamInterface<AbortCase> {};

TEST_P(AbortDuring, ResetsWhatWasSwitchedOnAndRaisesUserAbortSilently)
{
    // With a 50 ms reply delay an exchange takes time, so an abort can land between a command and
    // its answer.
    analyzer().replyDelayMs = 50;
    connect();
    // Scheduled right before the run starts, so abortAtMs counts from the start of the test and
    // not from connecting.
    platform::loop().singleShot(GetParam().abortAtMs, [this] { vti->Abort(); });
    EXPECT_EQ(run(GetParam().code, GetParam().pc), errVTI_UserAbort);
    EXPECT_EQ(lines(), GetParam().expected);
    EXPECT_EQ(vti->TestResult()->State(), etsAborted);
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_TRUE(boxes.shown.empty());
    // The flag stays set after the run has ended; a later test has to start in spite of it.
    EXPECT_TRUE(vti->FlagAbort());
    expectNothingOn(analyzer().state());
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, AbortDuring,
    testing::Values(
        // The 6000 ms wait of the insulation test: the voltage goes off, then the function.
        AbortCase{"wait", etcIRMains, epcOff, 2000, {"funct=mains_ins", "500v=on", "500v=off", "funct=off"}},
        // A command's exchange: the walk ends after it and undoes it.
        AbortCase{"command", etcProtEarth, epcOff, 120, {"funct=earth_res", "ohms=res", "ohms=off", "funct=off"}},
        // The reading (sent at 5150 ms, answered 50 ms later): no value is kept; the mains on
        // the applied part goes off.
        AbortCase{"read", etcMAP, epcNC, 5170, {"funct=map", "part=ALL", "map=norm", "read_meter", "map=off", "funct=off"}},
        // The neutral command's settling waits: the command still goes out; the function, which
        // supplies the device, goes off.
        AbortCase{"neutral", etcEarthLeak, epcNC, 200, {"funct=earth_leak", "neut=closed", "funct=off"}},
        // Nothing switched on yet but the function.
        AbortCase{"first command", etcMains, epcOff, 10, {"funct=mains", "funct=off"}}),
    [](const testing::TestParamInfo<AbortCase>& i) {
        // GoogleTest does not accept spaces in parameter names, so "first command" becomes
        // "first_command".
        std::string n = i.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Stop Test, or the screen closed without a choice: the outlet is never switched on.
TEST_F(VtiOnSim, StopTestOnTheStopScreenAbortsBeforeAnyCommand)
{
    vti->TestOptions()->StopBeforeNewPC = true;
    connect();
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "Stop Test");
        // Replaces the fixture's rule that presses Continue. The rule outlives this pass of the
        // loop, so closed is captured by value.
        op.setRule([closed](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
            if (w.className != QLatin1String("FStopOnPC"))
                return std::nullopt;
            // Closing the window is no button press: a timer closes the top window after a second,
            // and the rule returns no answer.
            if (closed)
                platform::loop().singleShot(1000, [] { platform::topModal()->close(); });
            else
                return platform::OperatorAnswer{QStringLiteral("cmdStop"), 1000};
            return std::nullopt;
        });
        // Both passes share one connection, so the first pass's "funct=off" must be removed before
        // the second is compared.
        analyzer().clearTranscript();
        EXPECT_EQ(run(etcPatLeak, epcNC), errVTI_UserAbort);
        EXPECT_EQ(lines(), QStringList{QStringLiteral("funct=off")});  // whatever the last test left on
        EXPECT_FALSE(analyzer().state().outletPowered());
        EXPECT_EQ(vti->TestResult()->State(), etsAborted);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VtiOnSim, StopTestOnTheCountdownAbortsBeforeTheLeadIsChosen)
{
    op.setRule([](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        // Stop is pressed 500 ms into the 2 s countdown, which comes after the outlet is set up
        // and before "part=ALL". The expected list therefore goes straight from "eo_pol=norm" to
        // "funct=off".
        if (w.className == QLatin1String("FWaitOnPC"))
            return platform::OperatorAnswer{QStringLiteral("cmdStop"), 500};
        return std::nullopt;
    });
    connect();
    EXPECT_EQ(run(etcPatLeak, epcNC), errVTI_UserAbort);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "eo_pol=norm", "funct=off"}));
}

TEST_F(VtiOnSim, TheNextTestAfterAnAbortRuns)
{
    connect();
    // One second in, the insulation test is still in its 6000 ms wait at 500 V.
    platform::loop().singleShot(1000, [this] { vti->Abort(); });
    EXPECT_EQ(run(etcIRMains, epcOff), errVTI_UserAbort);
    // Uses the same session without reconnecting, so the earlier abort must leave nothing behind
    // that stops or fails this test.
    EXPECT_EQ(run(etcMains, epcOff), 0);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
}
