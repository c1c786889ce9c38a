/*
 * Checks the object that describes one safety test and the object that holds its reading. The
 * first combines test code, power configuration and lead, and refuses what the analyzer cannot
 * perform; a separate rule table in the tests says what must be accepted. It is also saved to and
 * loaded from an XML element, where the same combinations are refused. The second turns the
 * analyzer's text into a value and a state, and must reject garbage without touching the last
 * value.
 */
#include "host/HostXml.h"
#include "instrument/CZurSafetyTest.h"
#include "instrument/CZurTestResult.h"
#include "platform/Error.h"
#include "support/Caught.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <set>

using namespace vti;

namespace {
// Valid power configurations and leads per test code.
struct Rule {
    std::set<int> pcs;
    // A value of -1 stands for a test without a lead; -1 is then also the only lead accepted.
    int defaultLead;
    std::set<int> leads;
};
// Codes that are not in the map, such as 0 and 13, have no valid combination. The two sets come
// before the map because it is built from them. Example: code 9 allows configurations 3 and 6,
// starts with lead 0 and takes leads 0 to 10.
const std::map<int, Rule>& rules()
{
    static const std::set<int> leakage{2, 3, 4, 5, 6, 7};
    static const std::set<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static const std::map<int, Rule> r = {
        {1, {{1}, -1, {-1}}},   {2, {{1}, -1, {-1}}},         {3, {{1}, -1, {-1}}},   {4, {{1}, 0, all}},
        {5, {{2, 3, 5, 6}, -1, {-1}}}, {6, {leakage, 1, {0, 1}}}, {7, {leakage, 0, all}}, {8, {leakage, 1, all}},
        {9, {{3, 6}, 0, all}},  {10, {{1}, -1, {-1}}},        {11, {{1}, 0, all}},    {12, {{3}, -1, {-1}}},
    };
    return r;
}

}  // namespace

class Combination : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Combination, IsValidExactlyWhenTheAnalyzerCanPerformIt)
{
    const auto [code, pc] = GetParam();
    CZurSafetyTest t;
    const auto it = rules().find(code);
    const bool valid = it != rules().end() && it->second.pcs.count(pc);
    // A result of 0 means that nothing was raised.
    EXPECT_EQ(errorOf([&] { t.Initialize(code, pc); }), valid ? 0 : int32_t(errVTI_InvalidTest));
    if (it != rules().end()) {
        EXPECT_EQ(t.LeadNo(), it->second.defaultLead);  // also after a refusal
        // Runs from one below to one above the leads in use, -1 to 10. The lead is judged by the
        // test code alone: code 9 with configuration 4 is refused above, yet lead 3 is still
        // accepted here.
        for (int lead = -2; lead <= 11; ++lead) {
            const int32_t before = t.LeadNo();
            const bool ok = it->second.leads.count(lead);
            EXPECT_EQ(errorOf([&] { t.setLeadNo(int16_t(lead)); }), ok ? 0 : int32_t(errVTI_InvalidTest)) << "lead " << lead;
            // A refused lead leaves the previous one in place.
            EXPECT_EQ(t.LeadNo(), ok ? lead : before);
        }
    }
}

// Both ranges reach one past the valid numbers on each side: codes 0 to 13 and configurations 0 to
// 8, 126 cases in all.
INSTANTIATE_TEST_SUITE_P(CodesByConfigurations, Combination, testing::Combine(testing::Range(0, 14), testing::Range(0, 9)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "code" + std::to_string(std::get<0>(i.param)) + "pc" + std::to_string(std::get<1>(i.param));
                         });

TEST(SafetyTest, RefusalsNameTheTest)
{
    CZurSafetyTest t;
    QString text;
    EXPECT_EQ(errorOf([&] { t.Initialize(etcMAP, epcOE); }, &text), errVTI_InvalidTest);
    EXPECT_EQ(text, QStringLiteral("The selected test (TestNo = 9, Power Config = 4, Lead No = 0) is not a valid ZUR880 test and cannot be performed."));
    // After a refusal the object holds the rejected pair, so its contents alone do not prove that
    // the test is valid. The error text depends on this being readable.
    EXPECT_EQ(t.TestCode(), etcMAP);  // keeps what was rejected
    EXPECT_EQ(t.PowerConfig(), epcOE);
    t.Initialize(etcEnclLeak, epcNC);
    EXPECT_EQ(errorOf([&] { t.setLeadNo(2); }, &text), errVTI_InvalidTest);
    // The text names the lead that was asked for, not the one the object keeps.
    EXPECT_TRUE(text.contains(QStringLiteral("Lead No = 2"))) << qPrintable(text);
}

// One object is initialised again and again; each call replaces code, configuration and lead
// together with everything derived from them.
TEST(SafetyTest, PhaseUnitFormatAndLeadTests)
{
    CZurSafetyTest t;
    t.Initialize(etcMAP, epcNC);
    EXPECT_EQ(t.LeadNo(), 0);
    EXPECT_EQ(t.Phase(), eppNormal);
    EXPECT_EQ(t.Unit(), QVariant(QStringLiteral("uA")));
    EXPECT_EQ(t.ValueFormat(), QVariant(QStringLiteral("# ##0")));
    EXPECT_TRUE(t.IsLeadTest());
    t.Initialize(etcProtEarth, epcOff);
    EXPECT_EQ(t.Phase(), eppPowerOff);
    EXPECT_EQ(t.Unit(), QVariant(QStringLiteral("Ohm")));
    EXPECT_EQ(t.ValueFormat(), QVariant(QStringLiteral("# ##0.000")));
    EXPECT_FALSE(t.IsLeadTest());
    t.Initialize(etcEarthLeak, epcONRM);
    // The configuration is both open and reversed, but there is only one phase. With ONRM the open
    // neutral wins, while OERM below gives the reversed phase.
    EXPECT_EQ(t.Phase(), eppOpenNeutral);
    t.Initialize(etcPatLeak, epcOERM);
    EXPECT_EQ(t.Phase(), eppReversed);
    // Before Initialize the phase is 0.
    EXPECT_EQ(CZurSafetyTest().Phase(), 0);
    t.setPART(QStringLiteral("R"));
    t.setNAP(QStringLiteral("x"));
    EXPECT_EQ(t.PART(), QStringLiteral("R"));
    EXPECT_EQ(t.NAP(), QStringLiteral("x"));
}

TEST(SafetyTest, SavesAndLoadsItsElement)
{
    auto doc = host::HostXml::CreateDocument();
    CZurSafetyTest t;
    t.Initialize(etcPatLeak, epcNC);
    // Set to something other than the default, so that the check after loading can tell a stored
    // lead from a default one.
    t.setLeadNo(3);
    host::XmlElementPtr e = t.Save(doc);
    EXPECT_EQ(e->Name(), QStringLiteral("ZUR880Test"));
    EXPECT_EQ(e->AttributeNames(), (QStringList{"ID", "PC"}));
    EXPECT_EQ(e->GetAttribute(QStringLiteral("ID")), QStringLiteral("7"));
    EXPECT_EQ(e->GetAttribute(QStringLiteral("PC")), QStringLiteral("3"));
    CZurSafetyTest loaded;
    loaded.Load(e);
    EXPECT_EQ(loaded.TestCode(), etcPatLeak);
    EXPECT_EQ(loaded.PowerConfig(), epcNC);
    EXPECT_EQ(loaded.LeadNo(), 0);  // the lead is not stored
    // The literal is unsigned and too large for int32_t; the cast turns it into the negative
    // number that errorOf returns.
    EXPECT_EQ(errorOf([&] { t.Save(nullptr); }), int32_t(0x8004A3C3));
}

// The error is unsigned so that the hex numbers fit in the braces without a narrowing conversion;
// the raised number is cast to match.
struct LoadCase {
    const char* xml;
    uint32_t error;
    friend std::ostream& operator<<(std::ostream& o, const LoadCase& c) { return o << c.xml; }
};

class SafetyTestLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SafetyTestLoad, FailsThroughTheHostErrors)
{
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(QString::fromLatin1(GetParam().xml));
    CZurSafetyTest t;
    const platform::Error e = raised([&] { t.Load(doc->RootElement()); });
    EXPECT_EQ(uint32_t(e.number()), GetParam().error);
    EXPECT_EQ(e.source(), QStringLiteral("CZurSafetyTest"));
}

// Three kinds of failure: a wrong element name, an ID that is missing or not a number, and a
// combination that reads well but is refused. The last covers both an unsuitable configuration and
// the unknown code 13.
INSTANTIATE_TEST_SUITE_P(Elements, SafetyTestLoad,
                         testing::Values(LoadCase{"<Test ID=\"7\" PC=\"3\"/>", 0x8004A3C2}, LoadCase{"<ZUR880Test ID=\"9\" PC=\"4\"/>", 0x8004A468},
                                         LoadCase{"<ZUR880Test ID=\"abc\" PC=\"3\"/>", 0x800A000D}, LoadCase{"<ZUR880Test PC=\"3\"/>", 0x800A000D},
                                         LoadCase{"<ZUR880Test ID=\"13\" PC=\"1\"/>", 0x8004A468}));

TEST(SafetyTest, InvalidLoadNamesTheTestInTheHostText)
{
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(QStringLiteral("<ZUR880Test ID=\"9\" PC=\"4\"/>"));
    CZurSafetyTest t;
    QString text;
    // Only the text is of interest here; the number of this same element is checked in the cases
    // above.
    errorOf([&] { t.Load(doc->RootElement()); }, &text);
    EXPECT_TRUE(text.contains(QStringLiteral("TestNo = 9, Power Config = 4, Lead No = 0"))) << qPrintable(text);
}

TEST(TestResult, ReadingTexts)
{
    // The default locale holds for the whole process, so the last line sets the C locale for the
    // tests that follow. The checks between are EXPECTs, which do not leave the test early and
    // skip that line.
    QLocale::setDefault(QLocale(QLocale::German));  // a decimal comma must not matter
    CZurTestResult r;
    EXPECT_EQ(r.State(), etsNotPerformed);
    r.SetValueText(QStringLiteral("  12.5"));
    EXPECT_EQ(r.State(), etsCompleted);
    EXPECT_FLOAT_EQ(r.Value(), 12.5f);
    r.SetValueText(QStringLiteral("OL"));
    EXPECT_EQ(r.State(), etsOverflow);
    EXPECT_FLOAT_EQ(r.Value(), 12.5f);  // kept
    // Four dots stand for no reading, as does an empty text; OL is an overflow. All of them change
    // the state and leave the value alone.
    r.SetValueText(QStringLiteral("...."));
    EXPECT_EQ(r.State(), etsNotPerformed);
    r.SetValueText(QString());
    EXPECT_EQ(r.State(), etsNotPerformed);
    r.SetValueText(QStringLiteral("0.112"));
    EXPECT_FLOAT_EQ(r.Value(), 0.112f);
    r.SetState(etsAborted);
    EXPECT_EQ(r.State(), etsAborted);
    QLocale::setDefault(QLocale::c());
}

struct ReadingCase {
    const char* text;
    bool isReading;
    int32_t state;
    float value;  // after a first reading of 7
    friend std::ostream& operator<<(std::ostream& o, const ReadingCase& c) { return o << '"' << c.text << '"'; }
};

class ReadingText : public testing::TestWithParam<ReadingCase> {};

// The first reading leaves the value 7 and the state completed, so both a kept value and a changed
// state can be seen. Traced for "12.5abc": the call returns false, the state falls back to not
// performed, and the value is still 7.
TEST_P(ReadingText, IsANumberOLOrDotsWithBlanksAroundAndNothingElse)
{
    CZurTestResult r;
    ASSERT_TRUE(r.SetValueText(QStringLiteral("7")));
    EXPECT_EQ(r.SetValueText(QString::fromLatin1(GetParam().text)), GetParam().isReading);
    EXPECT_EQ(r.State(), GetParam().state);
    EXPECT_FLOAT_EQ(r.Value(), GetParam().value);
}

// The flag says whether the text was understood, not whether there is a number: OL, the four dots
// and the empty text return true. Blanks alone and three dots do not. A comma is refused whatever
// the locale.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingText,
    testing::Values(ReadingCase{"  12.5", true, etsCompleted, 12.5f}, ReadingCase{"12.5  ", true, etsCompleted, 12.5f},
                    ReadingCase{".5", true, etsCompleted, 0.5f},
                    ReadingCase{"230.", true, etsCompleted, 230.0f}, ReadingCase{"+3", true, etsCompleted, 3.0f},
                    ReadingCase{" OL ", true, etsOverflow, 7.0f}, ReadingCase{"  ....", true, etsNotPerformed, 7.0f},
                    ReadingCase{"", true, etsNotPerformed, 7.0f},
                    // Garbage is no reading: the value is kept, nothing is completed.
                    ReadingCase{"12.5abc", false, etsNotPerformed, 7.0f}, ReadingCase{"0.112 Ohm", false, etsNotPerformed, 7.0f},
                    ReadingCase{"OK", false, etsNotPerformed, 7.0f}, ReadingCase{"12,5", false, etsNotPerformed, 7.0f},
                    ReadingCase{"   ", false, etsNotPerformed, 7.0f}, ReadingCase{"...", false, etsNotPerformed, 7.0f},
                    ReadingCase{"-", false, etsNotPerformed, 7.0f}, ReadingCase{"1e999", false, etsNotPerformed, 7.0f},
                    // The analyzer sends plain decimals: an exponent, a second point or sign is garbage.
                    ReadingCase{"1e-999", false, etsNotPerformed, 7.0f}, ReadingCase{"1.5E3", false, etsNotPerformed, 7.0f},
                    ReadingCase{"1.2.3", false, etsNotPerformed, 7.0f}, ReadingCase{"+-1", false, etsNotPerformed, 7.0f},
                    ReadingCase{"0x1A", false, etsNotPerformed, 7.0f},
                    // Readings are magnitudes: a negative one would pass every upper limit.
                    ReadingCase{"-0.25", false, etsNotPerformed, 7.0f}, ReadingCase{" -50", false, etsNotPerformed, 7.0f},
                    ReadingCase{"-0", false, etsNotPerformed, 7.0f}, ReadingCase{"nan", false, etsNotPerformed, 7.0f},
                    ReadingCase{"\x1b[2J", false, etsNotPerformed, 7.0f}, ReadingCase{"O L", false, etsNotPerformed, 7.0f}));
