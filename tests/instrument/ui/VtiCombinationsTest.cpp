// Every combination of test code, valid power configuration and lead, once against the simulator.
#include "VtiFixture.h"
#include "instrument/CMicroSequence.h"
#include "instrument/CPowerConfig.h"

#include <algorithm>
#include <functional>

using namespace vti;
using namespace vtitest;

namespace {

struct Combo {
    int32_t code, pc;
    int16_t lead;
};

// Tries 12 codes, 7 configurations and 12 leads and keeps what Initialize and setLeadNo accept
// without throwing platform::Error, so a change in the library's checks changes the list by
// itself.
std::vector<Combo> allValidCombinations()
{
    std::vector<Combo> out;
    for (int32_t code = 1; code <= 12; ++code)
        for (int32_t pc = 1; pc <= 7; ++pc) {
            // Made anew for each pair, so a refusal cannot affect the pairs after it.
            CZurSafetyTest t;
            try {
                t.Initialize(code, pc);
            } catch (const platform::Error&) {
                continue;
            }
            for (int lead = -1; lead <= 10; ++lead) {
                try {
                    t.setLeadNo(int16_t(lead));
                } catch (const platform::Error&) {
                    continue;
                }
                out.push_back({code, pc, int16_t(lead)});
            }
        }
    return out;
}

// The position is the test code, with an empty entry for the unused code 0. The word serves both
// for the expected "funct=" line and to find the simulator's reading.
const char* const kFunctions[] = {"", "mains", "earth_res", "mains_ins", "ap_ins", "earth_leak", "encl_leak",
                                  "pat_leak", "pat_aux", "map", "vde_dev_leak", "vde_pat_leak", "dif_cur"};

}  // namespace

class EveryCombination : public VtiOnSim, public testing::WithParamInterface<Combo> {};

// One complete run on a fresh connection: the reading, the order sent first, the single meter read
// and the analyzer state afterwards.
TEST_P(EveryCombination, RunsToAReadingWithTheOutletAsConfigured)
{
    const Combo c = GetParam();
    connect();
    ASSERT_EQ(run(c.code, c.pc, c.lead), 0);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), analyzer().readings.at(QString::fromLatin1(kFunctions[c.code])).trimmed().toFloat());
    EXPECT_EQ(lines().front(), QStringLiteral("funct=%1").arg(QString::fromLatin1(kFunctions[c.code])));
    EXPECT_EQ(lines().count(QStringLiteral("read_meter")), 1);
    const sim::AnalyzerState& s = analyzer().state();
    if (lines().contains(QStringLiteral("part=") + CMicroSequence::LeadName(c.lead))) {
        EXPECT_EQ(s.appliedPart, CMicroSequence::LeadName(c.lead));
    }
    // The three configurations with reversed polarity; the others expect "norm".
    const bool reversed = c.pc == epcONRM || c.pc == epcNCRM || c.pc == epcOERM;
    if (c.code >= etcEarthLeak && c.code <= etcPatAux) {
        EXPECT_EQ(s.polarity, reversed ? QStringLiteral("rev") : QStringLiteral("norm"));
        EXPECT_EQ(s.neutral, (c.pc == epcON || c.pc == epcONRM) ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    if (c.code != etcEarthLeak && c.code >= etcEnclLeak && c.code <= etcPatAux) {
        EXPECT_EQ(s.earth, (c.pc == epcOE || c.pc == epcOERM) ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    // Nothing stays switched on once the test is over.
    EXPECT_EQ(s.voltage500, QStringLiteral("off"));
    EXPECT_EQ(s.map, QStringLiteral("off"));
    EXPECT_EQ(s.resistance, QStringLiteral("off"));
    EXPECT_TRUE(boxes.shown.empty());
}

// The suffix for lead -1 is "none" because a minus sign is not allowed in a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Table, EveryCombination, testing::ValuesIn(allValidCombinations()),
                         [](const testing::TestParamInfo<Combo>& i) {
                             return "code" + std::to_string(i.param.code) + "_pc" + std::to_string(i.param.pc) + "_lead"
                                    + (i.param.lead < 0 ? std::string("none") : std::to_string(i.param.lead));
                         });

namespace {

// A walk over the seven outlet configurations that holds every run of three configurations
// exactly once (a de Bruijn sequence), so every change meets every change before it: the
// library's memory of the last polarity ordered takes each state it can have at each change.
std::vector<int32_t> everyThreeInARow()
{
    // The symbols are 0 to k - 1, with k = 7 as the configurations are numbered from 1; adding
    // epcOff turns a symbol into a configuration.
    constexpr int k = epcOERM, n = 3;
    // a[0] must stay 0: it is the symbol that the first step copies when t and p are both 1.
    std::vector<int> a(k * n + 1, 0);
    std::vector<int32_t> walk;
    // Builds words of n symbols in rising order; t is the next position and p the period of the
    // word so far. It is a std::function because a lambda cannot otherwise call itself by name.
    std::function<void(int, int)> extend = [&](int t, int p) {
        if (t > n) {
            // A word is added when its period divides n, and then only one period of it: 0,0,0
            // adds a single 0, then 0,0,1 adds all three, so the walk starts Off, Off, Off, ON.
            // The word 0,1,0 has period 2 and is skipped, since its three symbols already occur
            // across the neighbouring words.
            if (n % p == 0)
                for (int i = 1; i <= p; ++i)
                    walk.push_back(epcOff + a[i]);
            return;
        }
        // Repeating the symbol from p places back keeps the period; a larger symbol, tried in the
        // loop below, makes the whole word so far the new period.
        a[t] = a[t - p];
        extend(t + 1, p);
        for (int j = a[t - p] + 1; j < k; ++j) {
            a[t] = j;
            extend(t + 1, t);
        }
    };
    extend(1, 1);
    walk.insert(walk.end(), walk.begin(), walk.begin() + n - 1);  // the cycle laid out flat
    return walk;
}

struct WalkOptions {
    int32_t offScreen;
    bool stopBefore, stopAfter;
    int32_t code;  // the powered test: enclosure or patient leakage
};

// GoogleTest finds this by its name and argument type and uses it to describe the parameter when a
// test fails.
void PrintTo(const WalkOptions& o, std::ostream* os)
{
    *os << "code " << o.code << (o.offScreen == eepo_before ? ", off screen before" : ", off screen after")
        << (o.stopBefore ? ", stop before" : "") << (o.stopAfter ? ", stop after" : "");
}

class EveryChange : public VtiOnSim, public testing::WithParamInterface<WalkOptions> {};

// Indexed by configuration number for the trace text; entry 0 is unused.
const char* const kConfigurations[] = {"", "Off", "ON", "NC", "OE", "ONRM", "NCRM", "OERM"};

}  // namespace

// Each reading is taken under the outlet configuration its test names, whatever configuration
// the test before left: neutral, earth, polarity and whether the device is supplied.
TEST_P(EveryChange, ReadsUnderTheConfigurationTheTestNames)
{
    const WalkOptions& o = GetParam();
    vti->TestOptions()->PowerOFFScreen = o.offScreen;
    vti->TestOptions()->StopBeforeNewPC = o.stopBefore;
    vti->TestOptions()->StopAfterNewPC = o.stopAfter;
    // One connection serves the whole walk. Connecting again between steps would lose the
    // library's memory of the step before, which is what the walk exercises.
    connect();
    const std::vector<int32_t> walk = everyThreeInARow();
    // The cycle has 343 places, one for each run of three; the first two entries are repeated at
    // the end so that the runs crossing the end are walked too, which makes 345.
    ASSERT_EQ(walk.size(), 7u * 7u * 7u + 2u);
    for (size_t i = 0; i < walk.size(); ++i) {
        const int32_t pc = walk[i];
        SCOPED_TRACE(std::string(i ? kConfigurations[walk[i - 1]] : "connected") + " to " + kConfigurations[pc]);
        // Without this, the search below would find the meter read of an earlier step.
        analyzer().clearTranscript();
        // The Off step runs the mains insulation test, and the other steps run the powered test
        // named by the options.
        ASSERT_EQ(run(pc == epcOff ? etcIRMains : o.code, pc), 0);
        const auto read = std::find_if(analyzer().transcript().begin(), analyzer().transcript().end(),
                                       [](const sim::TranscriptLine& t) { return t.line == QLatin1String("read_meter"); });
        ASSERT_NE(read, analyzer().transcript().end());
        // Supply and polarity come from the transcript line, so they hold for the moment of the
        // reading whatever the run switched afterwards. The joined lines show the order of
        // commands on a failure.
        EXPECT_EQ(read->outletPowered, PowerConfiguration::Powered(pc)) << lines().join(' ').toStdString();
        // Without supply, polarity, neutral and earth are not compared.
        if (pc == epcOff)
            continue;
        EXPECT_EQ(read->outletReversed, PowerConfiguration::Reversed(pc)) << lines().join(' ').toStdString();
        // Neutral and earth are taken from the state after the run, not from the transcript line.
        const sim::AnalyzerState& s = analyzer().state();
        EXPECT_EQ(s.neutral, PowerConfiguration::NeutralOpen(pc) ? QStringLiteral("open") : QStringLiteral("closed"));
        EXPECT_EQ(s.earth, (pc == epcOE || pc == epcOERM) ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// The off-screen setting is combined with the two stop options for enclosure leakage; the last two
// sets bring in the other two tests.
INSTANTIATE_TEST_SUITE_P(Options, EveryChange,
                         testing::Values(WalkOptions{eepo_After, false, false, etcEnclLeak}, WalkOptions{eepo_before, false, false, etcEnclLeak},
                                         WalkOptions{eepo_After, true, false, etcEnclLeak}, WalkOptions{eepo_before, true, false, etcEnclLeak},
                                         WalkOptions{eepo_After, false, true, etcEnclLeak}, WalkOptions{eepo_before, false, true, etcEnclLeak},
                                         WalkOptions{eepo_After, true, true, etcPatLeak}, WalkOptions{eepo_before, false, false, etcPatAux}));
