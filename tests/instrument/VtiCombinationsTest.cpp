// Every combination of test code, valid power configuration and lead, once against the simulator.
#include "VtiFixture.h"
#include "instrument/CMicroSequence.h"

using namespace vti;
using namespace vtitest;

namespace {

struct Combo {
    int32_t code, pc;
    int16_t lead;
};

// The library itself decides which combinations exist: a pair or lead is dropped when Initialize
// or setLeadNo throws platform::Error, so the list follows the library's own checks and needs no
// table here.
std::vector<Combo> allValidCombinations()
{
    std::vector<Combo> out;
    for (int32_t code = 1; code <= 12; ++code)
        for (int32_t pc = 1; pc <= 7; ++pc) {
            // A new object for each pair, so nothing that a refused pair or lead left behind
            // reaches the next pair.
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

// Indexed by test code, so the order must not change; the empty entry 0 makes code 1 give "mains".
// The same word follows "funct=" in the command and is the key of the simulator's reading.
const char* const kFunctions[] = {"", "mains", "earth_res", "mains_ins", "ap_ins", "earth_leak", "encl_leak",
                                  "pat_leak", "pat_aux", "map", "vde_dev_leak", "vde_pat_leak", "dif_cur"};

}  // namespace

class EveryCombination : public VtiOnSim, public testing::WithParamInterface<Combo> {};

TEST_P(EveryCombination, RunsToAReadingWithTheOutletAsConfigured)
{
    const Combo c = GetParam();
    connect();
    ASSERT_EQ(run(c.code, c.pc, c.lead), 0);
    EXPECT_EQ(vti->TestResult()->State(), etsCompleted);
    EXPECT_FLOAT_EQ(vti->TestResult()->Value(), analyzer().readings.at(QString::fromLatin1(kFunctions[c.code])).trimmed().toFloat());
    // The function must be the first line of the run, which needs connect() to leave the
    // transcript empty.
    EXPECT_EQ(lines().front(), QStringLiteral("funct=%1").arg(QString::fromLatin1(kFunctions[c.code])));
    EXPECT_EQ(lines().count(QStringLiteral("read_meter")), 1);
    const sim::AnalyzerState& s = analyzer().state();
    // The lead is compared when the run ordered it; a test that sends no such "part=" line leaves
    // the analyzer's applied part unchecked.
    if (lines().contains(QStringLiteral("part=") + CMicroSequence::LeadName(c.lead))) {
        EXPECT_EQ(s.appliedPart, CMicroSequence::LeadName(c.lead));
    }
    const bool reversed = c.pc == epcONRM || c.pc == epcNCRM || c.pc == epcOERM;
    if (c.code >= etcEarthLeak && c.code <= etcPatAux) {
        EXPECT_EQ(s.polarity, reversed ? QStringLiteral("rev") : QStringLiteral("norm"));
        EXPECT_EQ(s.neutral, (c.pc == epcON || c.pc == epcONRM) ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    // Earth leakage is left out here, although its polarity and neutral are compared above.
    if (c.code != etcEarthLeak && c.code >= etcEnclLeak && c.code <= etcPatAux) {
        EXPECT_EQ(s.earth, (c.pc == epcOE || c.pc == epcOERM) ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    // Nothing stays switched on once the test is over.
    EXPECT_EQ(s.voltage500, QStringLiteral("off"));
    EXPECT_EQ(s.map, QStringLiteral("off"));
    EXPECT_EQ(s.resistance, QStringLiteral("off"));
    EXPECT_TRUE(boxes.shown.empty());
}

// GoogleTest wants unique names of letters, digits and underscores, so lead -1 becomes a word:
// code 6, configuration 3 and lead -1 give "code6_pc3_leadnone".
INSTANTIATE_TEST_SUITE_P(Table, EveryCombination, testing::ValuesIn(allValidCombinations()),
                         [](const testing::TestParamInfo<Combo>& i) {
                             return "code" + std::to_string(i.param.code) + "_pc" + std::to_string(i.param.pc) + "_lead"
                                    + (i.param.lead < 0 ? std::string("none") : std::to_string(i.param.lead));
                         });
