// The instrument against an analyzer that misbehaves as real ones do: commands lost or refused,
// replies garbled, the analyzer gone. Whatever happens, the run ends with the analyzer safe.
#include "VtiFixture.h"

#include <map>

using namespace vti;
using namespace vtitest;

namespace {

// After the run: everything the analyzer can switch on is off, the outlet's neutral closed and
// the analyzer back in local mode.
void expectLeftSafe(const sim::Analyzer& a)
{
    const sim::AnalyzerState& s = a.state();
    EXPECT_EQ(s.function, QStringLiteral("off"));
    EXPECT_EQ(s.voltage500, QStringLiteral("off"));
    EXPECT_EQ(s.resistance, QStringLiteral("off"));
    EXPECT_EQ(s.map, QStringLiteral("off"));
    EXPECT_EQ(s.neutral, QStringLiteral("closed"));
    EXPECT_FALSE(s.remote);
}

const QString kStillEnergised = QStringLiteral(
    "The ZUR880 did not confirm that it switched its test function off and returned to local mode. Its outlet or test voltage "
    "may still be energised: switch the ZUR880 off at its panel before touching the device under test.");

// What the disconnection's warning says the analyzer did not confirm, by the text's number.
const std::map<int, QString> kUnconfirmed = {
    {21950, kStillEnergised},
    {21955, QStringLiteral("The ZUR880 did not confirm that it switched its test function off. Its outlet or test voltage may still be "
                           "energised: switch the ZUR880 off at its panel before touching the device under test.")},
    {21956, QStringLiteral("The ZUR880 did not confirm that it returned to local mode: it may still be under remote control and not answer "
                           "its panel. Switch the ZUR880 off and on at its panel before using it again.")},
};

bool printable(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

template <class Param>
std::string caseName(const testing::TestParamInfo<Param>& i)
{
    std::string n = i.param.name;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
}

}  // namespace

// --- what the operator finds while the failure is shown ----------------------------------

// The analyzer as it was at each message box.
struct StateAtEachMessage final : platform::MessageBoxHandler {
    explicit StateAtEachMessage(const sim::Analyzer& a) : analyzer(a) {}
    int show(const platform::MessageBoxRequest&) override
    {
        states.push_back(analyzer.state());
        return platform::vbOK;
    }
    const sim::Analyzer& analyzer;
    std::vector<sim::AnalyzerState> states;
};

struct FailureCase {
    const char* name;
    int32_t code, pc;
    std::optional<int16_t> lead;
    sim::Fault fault;  // Drop (no reply) or Refuse (ERR)
    const char* command;
    friend std::ostream& operator<<(std::ostream& o, const FailureCase& c) { return o << c.name; }
};

class FailureMessage : public VtiOnSim, public testing::WithParamInterface<FailureCase> {};

// A failure ends the run: the operator reads it with the device unsupplied and nothing of the
// analyzer on, still connected; the next test knows the outlet is off and counts its switch-on.
TEST_P(FailureMessage, FindsTheFunctionOffAndTheNextTestSwitchesTheOutletOnAfresh)
{
    const FailureCase& c = GetParam();
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    ASSERT_TRUE(analyzer().state().outletPowered());
    misbehaveOn(c.fault, c.command);
    StateAtEachMessage watch(analyzer());
    {
        platform::Scoped<platform::setMessageBoxHandler> scope(&watch);
        EXPECT_EQ(run(c.code, c.pc, c.lead), errVTI_Error);
    }
    ASSERT_EQ(watch.states.size(), 1u);
    const sim::AnalyzerState& shown = watch.states[0];
    expectNothingOn(shown);
    EXPECT_TRUE(shown.remote);
    EXPECT_EQ(vti->State(), evsIdle);

    const std::size_t before = op.shown().size();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    ASSERT_EQ(op.shown().size(), before + 1);
    EXPECT_EQ(op.shown().back().labels.value(0),
              QStringLiteral("Power is now ON. In order for the DUT to stabilize, the test will pause for 2 seconds."));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailureMessage,
    testing::Values(FailureCase{"no reply to the function", etcPatLeak, epcNC, std::nullopt, sim::Fault::Drop, "funct=pat_leak"},
                    FailureCase{"ERR to the function", etcPatLeak, epcNC, std::nullopt, sim::Fault::Refuse, "funct=pat_leak"},
                    FailureCase{"no reply to the leakage reading", etcPatLeak, epcNC, std::nullopt, sim::Fault::Drop, "read_meter"},
                    FailureCase{"ERR to the leakage reading", etcPatLeak, epcNC, std::nullopt, sim::Fault::Refuse, "read_meter"},
                    FailureCase{"ERR to the reading at 500 V", etcIRMains, epcOff, std::nullopt, sim::Fault::Refuse, "read_meter"},
                    FailureCase{"no reply to the reading with mains on the applied part", etcMAP, epcNC, int16_t(3), sim::Fault::Drop,
                                "read_meter"}),
    caseName<FailureCase>);

// --- a switch-off that fails ---------------------------------------------------------------

struct SwitchOffCase {
    const char* name;
    int32_t code, pc;
    std::optional<int16_t> lead;
    sim::Fault fault;  // Drop (no reply) or Refuse (ERR)
    const char* command;
    QStringList expected;  // the test's commands, then the reset and the function off
    const char* text;
    friend std::ostream& operator<<(std::ostream& o, const SwitchOffCase& c) { return o << c.name; }
};

class FailedSwitchOff : public VtiOnSim, public testing::WithParamInterface<SwitchOffCase> {};

TEST_P(FailedSwitchOff, IsSentAgainAndTheTestNeverCompletes)
{
    const SwitchOffCase& c = GetParam();
    connect();
    misbehaveOn(c.fault, c.command);
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(c.code, c.pc, c.lead), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(lines(), c.expected);
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_EQ(vti->State(), evsIdle);
    vti->EndRemote(&guide);
    expectLeftSafe(analyzer());
    EXPECT_EQ(boxes.shown.size(), 1u);  // the failure; the disconnect went through
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailedSwitchOff,
    testing::Values(SwitchOffCase{"no reply to 500v off", etcIRMains, epcOff, std::nullopt, sim::Fault::Drop, "500v=off",
                                  {"funct=mains_ins", "500v=on", "read_meter", "500v=off", "500v=off", "funct=off"}, "No reply on COM 1."},
                    SwitchOffCase{"ERR to 500v off", etcIRAppl, epcOff, int16_t(2), sim::Fault::Refuse, "500v=off",
                                  {"funct=ap_ins", "500v=on", "read_meter", "500v=off", "500v=off", "funct=off"},
                                  "The reply from the ZUR880 is not valid (Rx: ERR=07, NOT EXECUTED\\r\\nOK\\r\\n)."},
                    SwitchOffCase{"no reply to ohms off", etcProtEarth, epcOff, std::nullopt, sim::Fault::Drop, "ohms=off",
                                  {"funct=earth_res", "ohms=res", "ohms=off", "ohms=off", "funct=off"}, "No reply on COM 1."},
                    SwitchOffCase{"no reply to map off", etcVdeDev, epcOff, std::nullopt, sim::Fault::Drop, "map=off",
                                  {"funct=vde_dev_leak", "map=norm", "read_meter", "map=off", "map=off", "funct=off"}, "No reply on COM 1."},
                    SwitchOffCase{"ERR to map off on the applied part", etcMAP, epcNC, int16_t(3), sim::Fault::Refuse, "map=off",
                                  {"funct=map", "part=LA", "map=norm", "read_meter", "map=off", "map=off", "funct=off"},
                                  "The reply from the ZUR880 is not valid (Rx: ERR=07, NOT EXECUTED\\r\\nOK\\r\\n)."}),
    caseName<SwitchOffCase>);

// A switch-off that the analyzer leaves unconfirmed on every try, after a failure or after the
// operator's Stop: the test fails with the switch-off's own failure, and the operator is then
// told what may still be on. Confirmed on its second try, a stopped test ends stopped.
struct UnconfirmedCase {
    const char* name;
    int32_t code, pc;
    std::optional<int16_t> lead;
    sim::Fault fault;
    const char* command;
    std::vector<int> arrivals;  // of the command that misbehave
    int stopAtMs;               // the operator's Stop after the test starts; -1 none
    int32_t error;
    const char* failure;  // the failure's message, or none
    const char* stillOn;  // what the warning names, or none
    friend std::ostream& operator<<(std::ostream& o, const UnconfirmedCase& c) { return o << c.name; }
};

class UnconfirmedSwitchOff : public VtiOnSim, public testing::WithParamInterface<UnconfirmedCase> {};

TEST_P(UnconfirmedSwitchOff, FailsTheTestAndWarnsOfWhatMayStillBeOn)
{
    const UnconfirmedCase& c = GetParam();
    analyzer().replyDelayMs = 50;
    connect();
    for (int arrival : c.arrivals)
        misbehaveOn(c.fault, c.command, arrival);
    if (c.stopAtMs >= 0)
        platform::loop().singleShot(c.stopAtMs, [this] { vti->Abort(); });
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(c.code, c.pc, c.lead), &guide); }, &text), c.error);
    EXPECT_FALSE(text.isEmpty());
    QStringList shown;
    for (const platform::MessageBoxRequest& b : boxes.shown)
        shown << b.text;
    QStringList expected;
    if (c.failure)
        expected << QString::fromLatin1(c.failure);
    if (c.stillOn)
        expected << QStringLiteral("The ZUR880 did not confirm that it switched off %1. It may still be on: switch the ZUR880 off at its "
                                   "panel before touching the device under test.")
                        .arg(QString::fromLatin1(c.stillOn));
    EXPECT_EQ(shown, expected);
    for (const platform::MessageBoxRequest& b : boxes.shown)
        EXPECT_EQ(b.icon, platform::MsgIcon::Exclamation);
    if (c.stillOn) {
        EXPECT_EQ(boxes.shown.back().number, 21951);
        EXPECT_FALSE(vti->SwitchOffsConfirmed());
    }
    // The sequence's own switch-off, when the test got that far, then two of the reset.
    EXPECT_EQ(lines().count(QString::fromLatin1(c.command)), c.stopAtMs >= 0 ? 2 : 3);
    EXPECT_EQ(lines().last(), QStringLiteral("funct=off"));
    if (QLatin1String(c.command) != QLatin1String("funct=off")) {
        EXPECT_EQ(analyzer().state().function, QStringLiteral("off"));
    }
    EXPECT_NE(vti->TestResult()->State(), etsCompleted);
    EXPECT_EQ(vti->State(), evsIdle);
    // Warned once: the next test starts afresh.
    boxes.shown.clear();
    ASSERT_EQ(run(etcMains, epcOff), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

const char* const kNoReply = "No reply on COM 1.";
const char* const kRefused = "The reply from the ZUR880 is not valid (Rx: ERR=07, NOT EXECUTED\\r\\nOK\\r\\n).";

INSTANTIATE_TEST_SUITE_P(
    Commands, UnconfirmedSwitchOff,
    testing::Values(
        UnconfirmedCase{"500v off never answered", etcIRMains, epcOff, std::nullopt, sim::Fault::Drop, "500v=off", {1, 2, 3}, -1,
                        errVTI_Error, kNoReply, "the 500 V test voltage"},
        UnconfirmedCase{"ohms off always refused", etcProtEarth, epcOff, std::nullopt, sim::Fault::Refuse, "ohms=off", {1, 2, 3}, -1,
                        errVTI_Error, kRefused, "the resistance measurement"},
        UnconfirmedCase{"map off always refused", etcMAP, epcNC, int16_t(3), sim::Fault::Refuse, "map=off", {1, 2, 3}, -1, errVTI_Error,
                        kRefused, "the mains voltage on the applied part"},
        // Stopped during the 6 s at 500 V: the reset is the voltage's first switch-off.
        UnconfirmedCase{"500v off never answered after a stop", etcIRMains, epcOff, std::nullopt, sim::Fault::Drop, "500v=off", {1, 2}, 2000,
                        errVTI_Error, kNoReply, "the 500 V test voltage"},
        // Stopped during the reading (sent at 5150 ms), before the sequence's own switch-off.
        UnconfirmedCase{"map off always refused after a stop", etcMAP, epcNC, int16_t(3), sim::Fault::Refuse, "map=off", {1, 2, 3}, 5170,
                        errVTI_Error, kRefused, "the mains voltage on the applied part"},
        UnconfirmedCase{"map off refused once after a stop", etcMAP, epcNC, int16_t(3), sim::Fault::Refuse, "map=off", {1}, 5170,
                        errVTI_UserAbort, nullptr, nullptr},
        // Nothing but the function to switch off: the failure tells why, with its text.
        UnconfirmedCase{"function off never answered after a stop", etcMains, epcOff, std::nullopt, sim::Fault::Drop, "funct=off", {1, 2}, 500,
                        errVTI_Error, kNoReply, nullptr}),
    caseName<UnconfirmedCase>);

TEST_F(VtiOnSim, ReadingBeforeAFailedSwitchOffKeepsItsValueButIsNotCompleted)
{
    connect();
    analyzer().refuse(QStringLiteral("500v=off"));
    EXPECT_EQ(run(etcIRMains, epcOff), errVTI_Error);
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 52.3f);
}

TEST_F(VtiOnSim, CalibrationWhoseSwitchOffGetsNoReplySendsItAgain)
{
    connect();
    analyzer().drop(QStringLiteral("ohms=off"));
    EXPECT_EQ(errorOf([&] { vti->Calibrate(); }), errVTI_Error);
    EXPECT_EQ(lines(), (QStringList{"funct=earth_res", "ohms=null", "ohms=off", "ohms=off", "funct=off"}));
    EXPECT_EQ(analyzer().state().resistance, QStringLiteral("off"));
}

TEST_F(VtiOnSim, AbortWhileASwitchOffAwaitsItsReplySendsItAgain)
{
    analyzer().replyDelayMs = 50;
    connect();
    // "500v=off" goes out when the reading is answered, at 6150 ms; its reply would come at 6200.
    platform::loop().singleShot(6170, [this] { vti->Abort(); });
    EXPECT_EQ(run(etcIRMains, epcOff), errVTI_UserAbort);
    EXPECT_EQ(lines(), (QStringList{"funct=mains_ins", "500v=on", "read_meter", "500v=off", "500v=off", "funct=off"}));
    EXPECT_EQ(vti->TestResult()->State(), etsAborted);
    EXPECT_TRUE(boxes.shown.empty());
}

// The reading's reply, still on its way when the Stop cut its exchange short, is no
// acknowledgement of the switch-off that follows: lost, that one is sent again.
TEST_F(VtiOnSim, LateReplyOfAStoppedExchangeDoesNotConfirmTheNextOne)
{
    analyzer().replyDelayMs = 50;
    connect();
    analyzer().drop(QStringLiteral("map=off"));
    platform::loop().singleShot(5170, [this] { vti->Abort(); });  // the reading is answered at 5200
    EXPECT_EQ(run(etcMAP, epcNC), errVTI_UserAbort);
    EXPECT_EQ(lines(), (QStringList{"funct=map", "part=ALL", "map=norm", "read_meter", "map=off", "map=off", "funct=off"}));
    EXPECT_EQ(timeOf(QStringLiteral("map=off")), timeOf(QStringLiteral("read_meter")) + 50);
    EXPECT_EQ(analyzer().state().map, QStringLiteral("off"));
    EXPECT_EQ(analyzer().state().function, QStringLiteral("off"));
}

// --- the operator presses Stop again and again --------------------------------------------

struct RepeatedStopCase {
    const char* name;
    int32_t code, pc;
    const char* refused;  // a command answered with ERR, failing the test (or none)
    const char* lost;     // a switch-off the analyzer loses on its first arrival (or none)
    int firstStopMs;      // after the test starts; then every 25 ms until the test has ended
    int32_t error;
    QStringList expected;  // from the test's first command on
    friend std::ostream& operator<<(std::ostream& o, const RepeatedStopCase& c) { return o << c.name; }
};

class RepeatedStop : public VtiOnSim, public testing::WithParamInterface<RepeatedStopCase> {};

// The Stops after the first land while the switch-offs await their replies: none of them is cut
// short, so one the analyzer lost is sent again, and the analyzer ends with nothing on.
TEST_P(RepeatedStop, CannotCutTheSwitchOffsShort)
{
    const RepeatedStopCase& c = GetParam();
    analyzer().replyDelayMs = 50;
    connect();
    if (c.refused)
        analyzer().refuse(QString::fromLatin1(c.refused));
    if (c.lost)
        analyzer().drop(QString::fromLatin1(c.lost));
    int stops = 0;
    std::function<void()> stop = [&] {
        if (vti->State() != evsBusy)
            return;
        ++stops;
        vti->Abort();
        platform::loop().singleShot(25, stop);
    };
    platform::loop().singleShot(c.firstStopMs, stop);
    EXPECT_EQ(run(c.code, c.pc), c.error);
    EXPECT_GT(stops, 2);
    EXPECT_EQ(lines(), c.expected);
    expectNothingOn(analyzer().state());
    EXPECT_EQ(vti->State(), evsIdle);
    EXPECT_EQ(vti->TestResult()->State(), c.error == errVTI_UserAbort ? etsAborted : etsNotPerformed);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RepeatedStop,
    testing::Values(
        // The first Stop ends the 6000 ms wait; the next ones land in the exchanges of the reset.
        RepeatedStopCase{"at the wait", etcIRMains, epcOff, nullptr, nullptr, 2000, errVTI_UserAbort,
                         {"funct=mains_ins", "500v=on", "500v=off", "funct=off"}},
        // Unanswered, the voltage's switch-off goes once more, and the test ends stopped.
        RepeatedStopCase{"at the wait with 500v off lost", etcIRMains, epcOff, nullptr, "500v=off", 2000, errVTI_UserAbort,
                         {"funct=mains_ins", "500v=on", "500v=off", "500v=off", "funct=off"}},
        RepeatedStopCase{"at the command with ohms off lost", etcProtEarth, epcOff, nullptr, "ohms=off", 120, errVTI_UserAbort,
                         {"funct=earth_res", "ohms=res", "ohms=off", "ohms=off", "funct=off"}},
        // The reading is sent at 5150 ms and answered 50 ms later.
        RepeatedStopCase{"at the reading with map off lost", etcMAP, epcNC, nullptr, "map=off", 5170, errVTI_UserAbort,
                         {"funct=map", "part=ALL", "map=norm", "read_meter", "map=off", "map=off", "funct=off"}},
        RepeatedStopCase{"at the reading with function off lost", etcMAP, epcNC, nullptr, "funct=off", 5170, errVTI_UserAbort,
                         {"funct=map", "part=ALL", "map=norm", "read_meter", "map=off", "funct=off", "funct=off"}},
        // The reading's ERR comes at 6200 ms; the Stops land in the failure's own switch-offs.
        RepeatedStopCase{"after a failure with 500v off lost", etcIRMains, epcOff, "read_meter", "500v=off", 6210, errVTI_Error,
                         {"funct=mains_ins", "500v=on", "read_meter", "500v=off", "500v=off", "funct=off"}},
        RepeatedStopCase{"after a failure with function off lost", etcIRMains, epcOff, "read_meter", "funct=off", 6210, errVTI_Error,
                         {"funct=mains_ins", "500v=on", "read_meter", "500v=off", "funct=off", "funct=off"}}),
    caseName<RepeatedStopCase>);

// Stops that keep coming make no exchange wait on an analyzer that has gone.
TEST_F(VtiOnSim, RepeatedStopsDuringTheResetOfAVanishedAnalyzerEndTheTestAtOnce)
{
    analyzer().replyDelayMs = 50;
    connect();
    analyzer().vanishOn(QStringLiteral("500v=off"));
    std::function<void()> stop = [&] {
        if (vti->State() != evsBusy)
            return;
        vti->Abort();
        platform::loop().singleShot(25, stop);
    };
    platform::loop().singleShot(2000, stop);
    EXPECT_EQ(run(etcIRMains, epcOff), errVTI_Error);
    EXPECT_EQ(now(), timeOf(QStringLiteral("500v=off")));
    EXPECT_EQ(vti->LastFailure().number, errVTI_PortLost);
    EXPECT_EQ(vti->State(), evsIdle);
}

// --- a polarity change that fails ----------------------------------------------------------

TEST_F(VtiOnSim, FailedPolarityChangeClosesTheNeutralItOpenedAndTheNextTestStartsFromTheTruth)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    analyzer().drop(QStringLiteral("eo_pol=rev"));
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcPatLeak, epcNCRM), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("No reply on COM 1."));
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "neut=open", "eo_pol=rev", "neut=closed", "funct=off"}));
    EXPECT_EQ(analyzer().state().neutral, QStringLiteral("closed"));
    EXPECT_EQ(analyzer().state().polarity, QStringLiteral("norm"));
    // The outlet is still normal: the next try of the reversed test turns it as it should.
    analyzer().clearTranscript();
    ASSERT_EQ(run(etcPatLeak, epcNCRM), 0);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=closed", "earth=closed", "neut=open", "eo_pol=rev", "neut=closed", "part=ALL", "read_meter"}));
    EXPECT_EQ(analyzer().state().polarity, QStringLiteral("rev"));
    vti->EndRemote(&guide);
    expectLeftSafe(analyzer());
}

TEST_F(VtiOnSim, NeutralThatWasNotConfirmedOpenIsClosedAfterTheFailure)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    analyzer().drop(QStringLiteral("neut=open"));
    EXPECT_EQ(run(etcPatLeak, epcNCRM), errVTI_Error);
    EXPECT_EQ(lines().mid(3), (QStringList{"neut=open", "neut=closed", "funct=off"}));
    vti->EndRemote(&guide);
    expectLeftSafe(analyzer());
}

// A neutral or polarity command of a polarity change that the analyzer refuses: sent once more,
// and when refused again the test fails, for its reading would be taken under another outlet
// configuration than the one it names.
struct PolarityRefusalCase {
    const char* name;
    const char* command;
    std::vector<int> arrivals;  // the arrivals of the command that are refused
    QStringList expected;       // what follows "funct=", "neut=closed", "earth=closed"
    friend std::ostream& operator<<(std::ostream& o, const PolarityRefusalCase& c) { return o << c.name; }
};

class RefusedPolarityStep : public VtiOnSim, public testing::WithParamInterface<PolarityRefusalCase> {};

TEST_P(RefusedPolarityStep, IsTriedOnceMoreAndThenFailsTheTestWithTheOutletLeftSafe)
{
    const PolarityRefusalCase& c = GetParam();
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    for (int arrival : c.arrivals)
        analyzer().refuse(QString::fromLatin1(c.command), arrival);
    const bool refusedTwice = c.arrivals.size() == 2;
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcPatLeak, epcNCRM), &guide); }, &text), refusedTwice ? errVTI_Error : 0);
    EXPECT_EQ(lines().mid(3), c.expected);
    if (refusedTwice) {
        EXPECT_EQ(vti->LastFailure().number, errVTI_ZurError);
        EXPECT_EQ(text, QStringLiteral("The ZUR880 reported an error when trying to perform the command %1. The error message is: "
                                       "ERR=07, NOT EXECUTED\\r\\n")
                            .arg(QString::fromLatin1(c.command)));
        EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, text);
    } else {
        EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
        EXPECT_TRUE(boxes.shown.empty());
    }
    EXPECT_EQ(analyzer().state().neutral, QStringLiteral("closed"));
    vti->EndRemote(&guide);
    expectLeftSafe(analyzer());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedPolarityStep,
    testing::Values(
        PolarityRefusalCase{"neutral opening refused once", "neut=open", {1},
                            {"neut=open", "neut=open", "eo_pol=rev", "neut=closed", "part=ALL", "read_meter"}},
        PolarityRefusalCase{"neutral opening refused twice", "neut=open", {1, 2}, {"neut=open", "neut=open", "neut=closed", "funct=off"}},
        PolarityRefusalCase{"polarity refused once", "eo_pol=rev", {1},
                            {"neut=open", "eo_pol=rev", "eo_pol=rev", "neut=closed", "part=ALL", "read_meter"}},
        PolarityRefusalCase{"polarity refused twice", "eo_pol=rev", {1, 2}, {"neut=open", "eo_pol=rev", "eo_pol=rev", "neut=closed", "funct=off"}},
        // The first "neut=closed" of the test is the sequence's own, before the polarity step.
        PolarityRefusalCase{"neutral closing refused once", "neut=closed", {2},
                            {"neut=open", "eo_pol=rev", "neut=closed", "neut=closed", "part=ALL", "read_meter"}},
        // The reset tries the closing once more.
        PolarityRefusalCase{"neutral closing refused twice", "neut=closed", {2, 3},
                            {"neut=open", "eo_pol=rev", "neut=closed", "neut=closed", "neut=closed", "funct=off"}}),
    caseName<PolarityRefusalCase>);

// On the way to an open-neutral test the neutral was opened by the sequence itself: a turn that
// fails leaves it open, the device unsupplied, rather than switching it on for the message.
TEST_F(VtiOnSim, ARefusedTurnToOpenNeutralReversedLeavesTheNeutralOpen)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    analyzer().refuse(QStringLiteral("eo_pol=rev"), 1);
    analyzer().refuse(QStringLiteral("eo_pol=rev"), 2);
    EXPECT_EQ(run(etcPatLeak, epcONRM), errVTI_Error);
    EXPECT_EQ(lines(), (QStringList{"funct=pat_leak", "neut=open", "earth=closed", "neut=open", "eo_pol=rev", "eo_pol=rev", "funct=off"}));
    EXPECT_EQ(analyzer().state().neutral, QStringLiteral("open"));
    EXPECT_FALSE(analyzer().state().outletPowered());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// --- the analyzer vanishes ----------------------------------------------------------------

struct VanishCase {
    const char* name;
    const char* command;  // the analyzer vanishes after this command arrives...
    int afterMs;          // ... this much later (0: at once, unanswered)
    bool stopAfter;       // the operator's stop screen after each outlet change (1 s to decide)
    qint64 endsAfterMs;   // when the test ends, counted from the vanishing
    friend std::ostream& operator<<(std::ostream& o, const VanishCase& c) { return o << c.name; }
};

class Vanishing : public VtiOnSim, public testing::WithParamInterface<VanishCase> {};

TEST_P(Vanishing, EndsTheTestAtOnceNamingThePortAndTheDisconnectWaitsForNothing)
{
    const VanishCase& c = GetParam();
    vti->TestOptions()->StopAfterNewPC = c.stopAfter;
    connect();
    ASSERT_EQ(run(etcMains, epcOff), 0);
    const std::shared_ptr<CZurTestResult> before = vti->TestResult();
    analyzer().clearTranscript();
    analyzer().vanishOn(QString::fromLatin1(c.command), 1, c.afterMs);
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcPatLeak, epcNC), &guide); }, &text), errVTI_Error);
    ASSERT_TRUE(analyzer().vanished());
    const qint64 vanishedAt = timeOf(QString::fromLatin1(c.command)) + c.afterMs;
    EXPECT_EQ(now() - vanishedAt, c.endsAfterMs);
    EXPECT_EQ(text, QStringLiteral("The connection to the ZUR880 on port 1 was lost (the device has gone)."));
    EXPECT_EQ(vti->LastFailure().number, errVTI_PortLost);
    EXPECT_TRUE(sim.ports().open.empty());
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_EQ(before->State(), etsCompleted);  // the reading taken before is untouched
    EXPECT_FLOAT_EQ(before->Value(), 230.4f);
    // Nothing to switch off on a line that is gone: no pauses, no time-outs, one plain warning.
    const qint64 ended = now();
    vti->EndRemote(&guide);
    EXPECT_EQ(now(), ended);
    EXPECT_EQ(vti->State(), evsClosed);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, kStillEnergised);
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_EQ(text, QStringLiteral("Can not open port 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Vanishing,
    testing::Values(VanishCase{"during the settling wait", "part=ALL", 1000, false, 0},
                    VanishCase{"awaiting a reply", "earth=closed", 0, false, 0},
                    VanishCase{"during the reading", "read_meter", 0, false, 0},
                    // The operator's screens close: there is nothing left to decide or wait for.
                    VanishCase{"while the stop screen waits", "eo_pol=norm", 400, true, 0},
                    VanishCase{"during the settling countdown", "eo_pol=norm", 700, false, 0}),
    caseName<VanishCase>);

TEST_F(VtiOnSim, VanishingWhileConnectingEndsTheConnectionAtOnce)
{
    const qint64 start = now();
    platform::loop().singleShot(2000, [this] { analyzer().vanish(); });
    QString text;
    EXPECT_EQ(errorOf([&] { vti->InitRemote(1); }, &text), errVTI_Error);
    EXPECT_EQ(now() - start, 2000);  // not after the 5 s wake-up and a time-out
    EXPECT_EQ(text, QStringLiteral("The connection to the ZUR880 on port 1 was lost (the device has gone)."));
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_TRUE(sim.ports().open.empty());
}

// --- garbled readings ----------------------------------------------------------------------

struct GarbleCase {
    const char* name;
    QByteArray reply;  // what the analyzer sends in place of the reading line
    friend std::ostream& operator<<(std::ostream& o, const GarbleCase& c) { return o << c.name; }
};

class GarbledReading : public VtiOnSim, public testing::WithParamInterface<GarbleCase> {};

TEST_P(GarbledReading, IsAnInvalidReplyNeverACompletedReading)
{
    connect();
    analyzer().garble(QStringLiteral("read_meter"), 1, GetParam().reply);
    QString text;
    EXPECT_EQ(errorOf([&] { vti->RunSafetyTest(test(etcMAP, epcNC), &guide); }, &text), errVTI_Error);
    EXPECT_EQ(vti->LastFailure().number, errVTI_InvalidReply);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The reply from the ZUR880 is not valid (Rx: "))) << qPrintable(text);
    EXPECT_TRUE(printable(text)) << qPrintable(text);
    EXPECT_LE(text.size(), 160);
    EXPECT_EQ(vti->TestResult()->State(), etsNotPerformed);
    EXPECT_EQ(lines().mid(3), (QStringList{"read_meter", "map=off", "funct=off"}));  // the mains on the applied part goes off, then the function
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, text);
    vti->EndRemote(&guide);
    expectLeftSafe(analyzer());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GarbledReading,
    testing::Values(GarbleCase{"random bytes", QByteArray("\x1b[2J\x07\xff\x9b" "1;31m\x00z", 12)},
                    GarbleCase{"a long line", QByteArray("12.5 ").repeated(20000)},
                    GarbleCase{"number with trailing text", "12.5abc"},
                    GarbleCase{"OK before the reading", "OK\r\n  12.5"},
                    GarbleCase{"blanks only", "   "},
                    GarbleCase{"a number too large", "1e999"},
                    GarbleCase{"a tiny number as an exponent", "1e-999"},
                    GarbleCase{"an exponent", "  1.25E1"},
                    GarbleCase{"not a number", "nan"}),
    caseName<GarbleCase>);

TEST_F(VtiOnSim, DotsWithBlanksAroundMeanNoReadingYetAndTheNextPollIsTheReading)
{
    connect();
    analyzer().garble(QStringLiteral("read_meter"), 1, "  ....");
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    EXPECT_EQ(lines().count(QStringLiteral("read_meter")), 2);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), 12.5f);
}

// --- the disconnect -----------------------------------------------------------------------

struct DisconnectFault {
    sim::Fault fault;  // Drop or Refuse
    const char* command;
    int occurrence;
};

struct DisconnectCase {
    const char* name;
    std::vector<DisconnectFault> faults;
    QStringList expected;
    int warning;  // the number of the text that tells what the analyzer never confirmed; 0: safe
    friend std::ostream& operator<<(std::ostream& o, const DisconnectCase& c) { return o << c.name; }
};

class Disconnect : public VtiOnSim, public testing::WithParamInterface<DisconnectCase> {};

TEST_P(Disconnect, TriesEachCommandOnceMoreAndWarnsOnceWhenItStillFails)
{
    connect();
    ASSERT_EQ(run(etcPatLeak, epcNC), 0);
    analyzer().clearTranscript();
    for (const DisconnectFault& f : GetParam().faults)
        misbehaveOn(f.fault, f.command, f.occurrence);
    vti->EndRemote(&guide);
    EXPECT_EQ(lines(), GetParam().expected);
    EXPECT_EQ(vti->State(), evsClosed);
    EXPECT_TRUE(sim.ports().open.empty());
    EXPECT_EQ(vti->SwitchOffsConfirmed(), GetParam().warning == 0);
    if (GetParam().warning == 0) {
        expectLeftSafe(analyzer());
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].number, GetParam().warning);
        EXPECT_EQ(boxes.shown[0].source, QStringLiteral("CZurVti"));
        EXPECT_EQ(boxes.shown[0].text, kUnconfirmed.at(GetParam().warning));
        EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Exclamation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Disconnect,
    testing::Values(
        DisconnectCase{"function off unanswered once", {{sim::Fault::Drop, "funct=off", 1}}, {"funct=off", "funct=off", "local"}, 0},
        DisconnectCase{"function off refused once", {{sim::Fault::Refuse, "funct=off", 1}}, {"funct=off", "funct=off", "local"}, 0},
        DisconnectCase{"local unanswered once", {{sim::Fault::Drop, "local", 1}}, {"funct=off", "local", "local"}, 0},
        DisconnectCase{"local refused once", {{sim::Fault::Refuse, "local", 1}}, {"funct=off", "local", "local"}, 0},
        DisconnectCase{"function off never answered",
                       {{sim::Fault::Drop, "funct=off", 1}, {sim::Fault::Drop, "funct=off", 2}},
                       {"funct=off", "funct=off", "local"},
                       21955},
        DisconnectCase{"local never answered",
                       {{sim::Fault::Drop, "local", 1}, {sim::Fault::Drop, "local", 2}},
                       {"funct=off", "local", "local"},
                       21956},
        DisconnectCase{"both refused twice",
                       {{sim::Fault::Refuse, "funct=off", 1}, {sim::Fault::Refuse, "funct=off", 2}, {sim::Fault::Refuse, "local", 1},
                        {sim::Fault::Refuse, "local", 2}},
                       {"funct=off", "funct=off", "local", "local"},
                       21950}),
    caseName<DisconnectCase>);

TEST_F(VtiOnSim, SecondTryOfTheDisconnectComesAfterAShortPause)
{
    connect();
    analyzer().refuse(QStringLiteral("funct=off"));
    vti->EndRemote(&guide);
    EXPECT_EQ(timeOf(QStringLiteral("funct=off"), 1) - timeOf(QStringLiteral("funct=off"), 0), 500);
    expectLeftSafe(analyzer());
}
