/*
 * Tests limits, the standards that hold them and the sets that hold standards: how a reading is
 * judged, how the collections behave, and how a set is copied, saved, loaded and printed. Helpers
 * build limits and standards from texts, and many checks compare a set's saved XML, because that
 * shows its whole content at once. Evaluate and Judge look up limits by key, while a set finds its
 * standards by position or by identifier and name together. The failure tests demand a numbered
 * error and, for a failed load, unchanged data.
 */
#include "host/HostStandards.h"
#include "host/HostXml.h"
#include "host/Report.h"
#include "platform/Error.h"
#include "support/Caught.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace host;

namespace {

// Init takes the unit before the bounds, but here it comes last so that most callers can leave it
// at mA. An empty text for a bound leaves that bound disabled.
StandardLimitPtr makeLimit(const QString& key, const QString& upper = {}, const QString& lower = {}, const QString& unit = QStringLiteral("mA"))
{
    auto limit = std::make_shared<HostStandardLimit>();
    limit->Init(key, unit, upper, lower);
    return limit;
}

// The kind is fixed at 1, which is also what a loaded standard gets when its Kind is left out. A
// test that needs another kind calls Init again afterwards, which keeps the limits.
StandardPtr makeStandard(const QString& identifier, const QString& name, std::initializer_list<StandardLimitPtr> limits = {})
{
    auto standard = std::make_shared<HostStandard>();
    standard->Init(identifier, name, 1);
    for (const auto& l : limits)
        standard->AddLimit(l);
    return standard;
}

// Gives texts like A/x in the order of the set, so one comparison covers count, order and
// identity.
QStringList identities(const StandardSetPtr& set)
{
    QStringList out;
    for (int32_t i = 1; i <= set->Count(); ++i)
        out << set->Item(i)->Identifier() + QLatin1Char('/') + set->Item(i)->Name();
    return out;
}

// rootName: the name a caller gives the saved element.
QString savedXml(const StandardSetPtr& set, const QString& rootName = {})
{
    auto doc = HostXml::CreateDocument();
    doc->SetRootElement(set->Save(doc));
    QString xml = doc->Xml();
    if (!rootName.isEmpty()) {
        // Only the root is renamed: the pattern ends in an s, so it does not match the start of a
        // child such as <Standard Identifier=...
        xml.replace(QStringLiteral("<Standards"), QLatin1Char('<') + rootName);
        xml.replace(QStringLiteral("</Standards>"), QStringLiteral("</%1>").arg(rootName));
    }
    return xml;
}

// The caller supplies the document and keeps it while working with the element. Loading a second
// text into the same document replaces its root.
XmlElementPtr parse(const std::shared_ptr<IXmlFile>& doc, const QString& xml)
{
    doc->LoadXml(xml);
    return doc->RootElement();
}

}  // namespace

// --- Evaluation rule ---

struct EvalCase {
    const char* name;
    QString upper;  // empty: disabled
    QString lower;
    double value;
    // When set, the reading counts as above any upper bound and value is ignored: 0.0 with
    // overflow fails an upper bound of 100000.
    bool overflow;
    int32_t expected;
};

// GoogleTest finds this overload through the argument's type and prints the case name; otherwise
// it would dump the bytes of the struct.
void PrintTo(const EvalCase& c, std::ostream* os)
{
    *os << c.name;
}

class StandardEvaluation : public testing::TestWithParam<EvalCase> {};

TEST_P(StandardEvaluation, GivesStatusOfTheKeysLimit)
{
    const EvalCase& c = GetParam();
    // The standard holds a single limit, so the status can come from nowhere else.
    StandardPtr standard = makeStandard(QStringLiteral("S"), QStringLiteral("N"), {makeLimit(QStringLiteral("::BF"), c.upper, c.lower)});
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::BF"), c.value, c.overflow), c.expected);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Around 0.1, floats lie about 7.5e-9 apart, so this is roughly 0.1000000089. The float 0.1 itself
// is about 0.1000000015 when widened to double.
const double kAbove01 = double(std::nextafter(0.1f, 1.0f));  // the next reading above 0.1

// Both bounds are inclusive and keep their sign, so -0.5 fails an upper bound of -1. The float
// nearest to 0.1 is slightly more than the double 0.1 and must still pass a bound written as 0.1,
// while the next float fails, so the comparison is as fine as float and no finer. NaN fails any
// enabled bound but passes when there is none. An overflow fails an upper bound and passes a lower
// one.
INSTANTIATE_TEST_SUITE_P(
    Rule, StandardEvaluation,
    testing::Values(EvalCase{"BelowUpper", "0.5", "", 0.4, false, StandardPassed},
                    EvalCase{"EqualToUpper", "0.5", "", 0.5, false, StandardPassed},
                    EvalCase{"AboveUpper", "0.5", "", 0.51, false, StandardFailed},
                    EvalCase{"ReadingEqualToBoundAsWritten", "0.1", "", double(0.1f), false, StandardPassed},
                    EvalCase{"NextReadingAboveBound", "0.1", "", kAbove01, false, StandardFailed},
                    EvalCase{"EqualToLower", "", "2", 2.0, false, StandardPassed},
                    EvalCase{"BelowLower", "", "2", 1.99, false, StandardFailed},
                    EvalCase{"InsideBand", "2", "1", 1.5, false, StandardPassed},
                    EvalCase{"BelowBand", "2", "1", 0.5, false, StandardFailed},
                    EvalCase{"AboveBand", "2", "1", 2.5, false, StandardFailed},
                    EvalCase{"NegativeBound", "-1", "", -0.5, false, StandardFailed},
                    EvalCase{"NoBoundEnabled", "", "", 1.0e30, false, StandardPassed},
                    EvalCase{"OverflowFailsUpper", "100000", "", 0.0, true, StandardFailed},
                    EvalCase{"OverflowPassesLower", "", "2", 0.0, true, StandardPassed},
                    EvalCase{"OverflowWithoutBounds", "", "", 99999.0, true, StandardPassed},
                    EvalCase{"HugeValueFailsUpper", "0.5", "", 1.0e300, false, StandardFailed},
                    EvalCase{"InfinityFailsUpper", "0.5", "", kInf, false, StandardFailed},
                    EvalCase{"NaNFailsUpper", "0.5", "", kNaN, false, StandardFailed},
                    EvalCase{"NaNFailsLower", "", "2", kNaN, false, StandardFailed},
                    EvalCase{"NaNWithoutBounds", "", "", kNaN, false, StandardPassed}),
    [](const testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.name); });

TEST(HostStandard, EvaluateAppliesEveryLimitOfTheKeyAndOnlyThose)
{
    // The bound of 0.01 is set and then switched off, so a reading of 5.0 under this key must
    // pass.
    StandardLimitPtr disabled = makeLimit(QStringLiteral("::CF"), QStringLiteral("0.01"));
    disabled->setLimitEnabled(LimitUpper, false);
    StandardPtr standard = makeStandard(QStringLiteral("S"), QStringLiteral("N"),
                                        {makeLimit(QStringLiteral("::BF"), QStringLiteral("0.5")), makeLimit(QStringLiteral("::B"), QStringLiteral("0.1")),
                                         makeLimit(QStringLiteral("::BF"), QStringLiteral("0.3")), disabled});
    // Two limits share this key, 0.5 and 0.3. The reading lies exactly on the narrower one and
    // still passes both.
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::BF"), 0.3, false), StandardPassed);
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::BF"), 0.4, false), StandardFailed);  // the narrower limit decides
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::bf"), 0.4, false), StandardPassed);  // keys match exactly
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::ST"), 1000.0, true), StandardPassed);
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::CF"), 5.0, false), StandardPassed);
    // A standard without any limits passes everything, even an overflow.
    EXPECT_EQ(std::make_shared<HostStandard>()->Evaluate(QStringLiteral("::ST"), 5.0, true), StandardPassed);
}

// A verdict needs a limit with a bound; a limit in another unit of the reading's quantity is
// compared in the reading's unit, one of another quantity fails with the reason.
struct JudgeCase {
    const char* name;
    const char* upper;
    const char* lower;
    const char* limitUnit;
    // Given in readingUnit, not in the unit of the limit.
    double value;
    const char* readingUnit;
    bool overflow;
    int32_t expected;
    const char* reason;  // a part of it, or "" for none
};

class StandardJudgement : public testing::TestWithParam<JudgeCase> {};

TEST_P(StandardJudgement, ComparesInTheReadingsUnitAndNeedsABound)
{
    const JudgeCase& c = GetParam();
    // The units are read as UTF-8 because the micro sign takes two bytes there; read as Latin-1 it
    // would turn into two characters and match no unit.
    StandardPtr standard = makeStandard(QStringLiteral("S"), QStringLiteral("N"),
                                        {makeLimit(QStringLiteral("::ST"), QString::fromLatin1(c.upper), QString::fromLatin1(c.lower),
                                                   QString::fromUtf8(c.limitUnit))});
    const StandardVerdict v = standard->Judge(QStringLiteral("::ST"), c.value, QString::fromUtf8(c.readingUnit), c.overflow);
    EXPECT_EQ(v.status, c.expected);
    // A given reason only has to occur somewhere in the text, but where none is expected the text
    // must be empty.
    if (*c.reason)
        EXPECT_TRUE(v.reason.contains(QString::fromLatin1(c.reason))) << qPrintable(v.reason);
    else
        EXPECT_EQ(v.reason, QString());
}

// 200 mOhm is 0.2 Ohm, so 5 Ohm fails and 0.2 Ohm, right on the bound, passes. A lower bound of 2
// MOhm is 2000 kOhm, so 2500 kOhm passes. The micro sign and the letter u name the same unit. A
// missing unit on one side fails even when the bare number would be within, but two missing units
// are compared as plain numbers. Whether a bound is enabled is settled before the units, so a
// limit without one gives no verdict even in a foreign unit.
INSTANTIATE_TEST_SUITE_P(
    Units, StandardJudgement,
    testing::Values(JudgeCase{"SameUnit", "0.2", "", "Ohm", 0.1, "Ohm", false, StandardPassed, ""},
                    JudgeCase{"MilliLimitReadingAbove", "200", "", "mOhm", 5.0, "Ohm", false, StandardFailed, ""},
                    JudgeCase{"MilliLimitReadingOnIt", "200", "", "mOhm", 0.2, "Ohm", false, StandardPassed, ""},
                    JudgeCase{"MilliLimitReadingBelow", "200", "", "mOhm", 0.19, "Ohm", false, StandardPassed, ""},
                    JudgeCase{"MegaLowerBound", "", "2", "MOhm", 1500000.0, "Ohm", false, StandardFailed, ""},
                    JudgeCase{"KiloReadingUnit", "", "2", "MOhm", 2500.0, "kOhm", false, StandardPassed, ""},
                    JudgeCase{"MicroSign", "10", "", "\u00b5A", 10.4, "uA", false, StandardFailed, ""},
                    JudgeCase{"MilliToMicro", "0.5", "", "mA", 499.0, "uA", false, StandardPassed, ""},
                    JudgeCase{"AnotherQuantity", "200", "", "mOhm", 5.0, "uA", false, StandardFailed, "in mOhm, the reading in uA"},
                    JudgeCase{"AnotherQuantityEvenWhenWithin", "", "2", "MOhm", 5.0, "V", false, StandardFailed, "cannot be compared"},
                    JudgeCase{"LimitWithoutUnit", "0.2", "", "", 0.3, "Ohm", false, StandardFailed, "has no unit"},
                    JudgeCase{"LimitWithoutUnitEvenWhenWithin", "200", "", "", 5.0, "Ohm", false, StandardFailed,
                              "The limit of ::ST has no unit"},
                    JudgeCase{"ReadingWithoutUnit", "0.2", "", "Ohm", 0.1, "", false, StandardFailed, "The reading has no unit"},
                    JudgeCase{"NeitherNamesAUnit", "", "2", "", 5.0, "", false, StandardPassed, ""},
                    JudgeCase{"OverflowAgainstAConvertedUpper", "200", "", "mOhm", 99999.0, "Ohm", true, StandardFailed, ""},
                    JudgeCase{"NoBoundJudgesNothing", "", "", "Ohm", 1.0e30, "Ohm", false, StandardNotJudged, ""},
                    JudgeCase{"NoBoundNotEvenInAnotherQuantity", "", "", "uA", 5.0, "Ohm", false, StandardNotJudged, ""}),
    [](const testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST(HostStandard, JudgeGivesNoVerdictForAKeyWithoutLimit)
{
    // Only ::BF has a limit. A caller can therefore tell from Judge that nothing was checked,
    // which the Passed of Evaluate does not reveal.
    StandardPtr standard = makeStandard(QStringLiteral("S"), QStringLiteral("N"), {makeLimit(QStringLiteral("::BF"), QStringLiteral("0.1"))});
    EXPECT_EQ(standard->Judge(QStringLiteral("::B"), 9.0, QStringLiteral("mA"), false).status, StandardNotJudged);
    EXPECT_EQ(standard->Judge(QStringLiteral("::BF"), 9.0, QStringLiteral("mA"), false).status, StandardFailed);
    // Evaluate keeps its answer for a key without limit.
    EXPECT_EQ(standard->Evaluate(QStringLiteral("::B"), 9.0, false), StandardPassed);
}

// --- Limits ---

TEST(HostStandardLimit, InitReadsBoundsFromTexts)
{
    auto limit = std::make_shared<HostStandardLimit>();
    // Blanks around a number are accepted. The empty lower text switches that bound off and sets
    // its value to 0.
    limit->Init(QStringLiteral("::ST"), QStringLiteral("Ohm"), QStringLiteral(" 0.3 "), QString());
    EXPECT_EQ(limit->Key(), QStringLiteral("::ST"));
    EXPECT_EQ(limit->Unit(), QStringLiteral("Ohm"));
    EXPECT_TRUE(limit->LimitEnabled(LimitUpper));
    EXPECT_DOUBLE_EQ(limit->LimitValue(LimitUpper), 0.3);
    EXPECT_FALSE(limit->LimitEnabled(LimitLower));
    EXPECT_DOUBLE_EQ(limit->LimitValue(LimitLower), 0.0);

    // A bad text changes nothing.
    for (const QString& bad : {QStringLiteral("0,3"), QStringLiteral("abc"), QStringLiteral("inf"), QStringLiteral("nan")}) {
        // The bad text comes last, together with a new key and a new unit. The old key must still
        // be there afterwards, so the texts have to be read before anything is stored. A decimal
        // comma is refused, and so are inf and nan, which many number parsers accept.
        EXPECT_EQ(errorOf([&] { limit->Init(QStringLiteral("::BF"), QString(), QString(), bad); }), platform::errors::TypeMismatch)
            << qPrintable(bad);
    }
    EXPECT_EQ(limit->Key(), QStringLiteral("::ST"));
    EXPECT_TRUE(limit->LimitEnabled(LimitUpper));

    // A second Init starts from scratch: the former upper bound of 0.3 is switched off and its
    // value goes back to 0.
    limit->Init(QStringLiteral("::CF"), QStringLiteral("uA"), QString(), QStringLiteral("1e-3"));
    EXPECT_FALSE(limit->LimitEnabled(LimitUpper));
    EXPECT_DOUBLE_EQ(limit->LimitValue(LimitUpper), 0.0);
    EXPECT_TRUE(limit->LimitEnabled(LimitLower));
    EXPECT_DOUBLE_EQ(limit->LimitValue(LimitLower), 0.001);
}

TEST(HostStandardLimit, BadBoundIndexOrValueIsANumberedError)
{
    auto limit = std::make_shared<HostStandardLimit>();
    // Getters and setters must share the same range check, so all four are tried with an index
    // below the valid ones and one above.
    for (int32_t index : {-1, 2}) {
        EXPECT_EQ(errorOf([&] { limit->LimitValue(index); }), platform::errors::SubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { limit->setLimitValue(index, 1.0); }), platform::errors::SubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { limit->LimitEnabled(index); }), platform::errors::SubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { limit->setLimitEnabled(index, true); }), platform::errors::SubscriptOutOfRange);
    }
    limit->setLimitValue(LimitLower, 2.0);
    // NaN and the infinities are refused when a bound is set, and the earlier value of 2.0 stays
    // in force.
    EXPECT_EQ(errorOf([&] { limit->setLimitValue(LimitLower, kNaN); }), platform::errors::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { limit->setLimitValue(LimitLower, -kInf); }), platform::errors::InvalidProcedureCall);
    EXPECT_DOUBLE_EQ(limit->LimitValue(LimitLower), 2.0);
}

TEST(HostStandard, LimitsCountFromOneAndCanBeRemovedFromTheLast)
{
    StandardPtr standard = makeStandard(QStringLiteral("S"), QStringLiteral("N"),
                                        {makeLimit(QStringLiteral("::B")), makeLimit(QStringLiteral("::BF")), makeLimit(QStringLiteral("::B")),
                                         makeLimit(QStringLiteral("::CF"))});
    // This is the standard's own collection and not a copy, so what is removed through it is gone
    // from the standard too.
    StandardLimitsPtr limits = standard->Limits();
    ASSERT_EQ(limits->Count(), 4);
    EXPECT_EQ(limits->Item(1)->Key(), QStringLiteral("::B"));
    EXPECT_EQ(limits->Item(4)->Key(), QStringLiteral("::CF"));
    // These are the positions just outside 1 to 4, and reading and removing refuse them alike.
    for (int32_t index : {0, 5}) {
        EXPECT_EQ(errorOf([&] { limits->Item(index); }), platform::errors::SubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { limits->Remove(index); }), platform::errors::SubscriptOutOfRange);
    }
    EXPECT_EQ(errorOf([&] { limits->Add(nullptr); }), platform::errors::ObjectRequired);
    EXPECT_EQ(errorOf([&] { standard->AddLimit(nullptr); }), platform::errors::ObjectRequired);

    // How the plug-in drops a key from a copy of a template's standard.
    for (int32_t i = limits->Count(); i >= 1; --i) {
        // Going from the last position down matters, because a removal shifts the later limits
        // forward and an ascending loop would skip the next one. Here position 3 and then position
        // 1 are removed, which leaves ::BF and ::CF.
        if (limits->Item(i)->Key() == QStringLiteral("::B"))
            limits->Remove(i);
    }
    // Asks the standard for its limits again to show that the removals reached it.
    ASSERT_EQ(standard->Limits()->Count(), 2);
    EXPECT_EQ(standard->Limits()->Item(1)->Key(), QStringLiteral("::BF"));
    EXPECT_EQ(standard->Limits()->Item(2)->Key(), QStringLiteral("::CF"));
    limits->Clear();
    EXPECT_EQ(standard->Limits()->Count(), 0);
}

TEST(HostStandard, InitSetsIdentityAndKindAndKeepsLimits)
{
    auto standard = std::make_shared<HostStandard>();
    EXPECT_EQ(standard->Kind(), 0);
    // The limit is added before Init, so the count at the end shows that Init leaves existing
    // limits alone. Init of a limit, by contrast, replaces its bounds.
    standard->AddLimit(makeLimit(QStringLiteral("::ST"), QStringLiteral("0.3")));
    standard->Init(QStringLiteral("IEC 62353"), QStringLiteral("Direct"), 3);
    EXPECT_EQ(standard->Identifier(), QStringLiteral("IEC 62353"));
    EXPECT_EQ(standard->Name(), QStringLiteral("Direct"));
    EXPECT_EQ(standard->Kind(), 3);
    EXPECT_EQ(standard->Limits()->Count(), 1);
}

// --- Standard set ---

TEST(HostStandardSet, ItemsByPositionFromOneOrByIdentity)
{
    auto set = std::make_shared<HostStandardSet>();
    StandardPtr a = makeStandard(QStringLiteral("A"), QStringLiteral("x"));
    StandardPtr b = makeStandard(QStringLiteral("A"), QStringLiteral("y"));
    // A second object with the identity of the first; the set accepts such duplicates.
    StandardPtr a2 = makeStandard(QStringLiteral("A"), QStringLiteral("x"));
    set->Add(a);
    set->Add(b);
    set->Add(a2);
    ASSERT_EQ(set->Count(), 3);
    EXPECT_EQ(set->Item(1), a);
    EXPECT_EQ(set->Item(3), a2);
    // Position 0 means that the identifier and name are used for the search.
    EXPECT_EQ(set->Item(0, QStringLiteral("A"), QStringLiteral("y")), b);
    EXPECT_EQ(set->Item(0, QStringLiteral("A"), QStringLiteral("x")), a);  // the first of the same identity
    // The search is case-sensitive and does not swap the two parts. A search without a match gives
    // null, where a bad position raises an error.
    EXPECT_EQ(set->Item(0, QStringLiteral("A"), QStringLiteral("X")), nullptr);
    EXPECT_EQ(set->Item(0, QStringLiteral("x"), QStringLiteral("A")), nullptr);
    for (int32_t index : {-1, 4})
        EXPECT_EQ(errorOf([&] { set->Item(index); }), platform::errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { set->Add(nullptr); }), platform::errors::ObjectRequired);

    // Only the first match is removed: a goes and a2, with the same identity, moves up to position
    // 2.
    set->Remove(QStringLiteral("A"), QStringLiteral("x"));
    EXPECT_EQ(set->Item(1), b);
    EXPECT_EQ(set->Item(2), a2);
    // Removing an identity that is not in the set is no error and changes nothing.
    set->Remove(QStringLiteral("B"), QStringLiteral("x"));  // none such
    EXPECT_EQ(set->Count(), 2);
    set->Clear();
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->Item(0, QStringLiteral("A"), QStringLiteral("y")), nullptr);
}

TEST(HostStandardSet, CloneIsIndependentAtEveryLevel)
{
    auto set = std::make_shared<HostStandardSet>();
    StandardLimitPtr limit = makeLimit(QStringLiteral("::BF"), QStringLiteral("0.5"), QStringLiteral("0.1"), QStringLiteral("uA"));
    // The lower bound keeps its value of 0.1 while switched off, so a copy has to carry the value
    // and the flag separately.
    limit->setLimitEnabled(LimitLower, false);
    set->Add(makeStandard(QStringLiteral("A"), QStringLiteral("x"), {limit, makeLimit(QStringLiteral("::CF"), QStringLiteral("0.05"))}));
    set->Add(makeStandard(QStringLiteral("B"), QStringLiteral("y")));
    const QString before = savedXml(set);

    StandardSetPtr copy = set->Clone();
    EXPECT_EQ(savedXml(copy), before);
    // Three levels must be new objects: the standard, its collection of limits and each limit.
    // Sharing any of them would let a change to the copy show in the source.
    EXPECT_NE(copy->Item(1), set->Item(1));
    EXPECT_NE(copy->Item(1)->Limits(), set->Item(1)->Limits());
    EXPECT_NE(copy->Item(1)->Limits()->Item(1), limit);

    // The copy is changed at each level: a bound, a flag, the list of limits, the identity and the
    // list of standards. The saved text of the source would reveal any of these leaking back.
    StandardPtr c = copy->Item(1);
    c->Limits()->Item(1)->setLimitValue(LimitUpper, 9.0);
    c->Limits()->Item(1)->setLimitEnabled(LimitLower, true);
    c->Limits()->Remove(2);
    c->AddLimit(makeLimit(QStringLiteral("::B")));
    c->Init(QStringLiteral("C"), QStringLiteral("z"), 2);
    copy->Remove(QStringLiteral("B"), QStringLiteral("y"));
    EXPECT_EQ(savedXml(set), before);

    // And the other way round.
    StandardSetPtr second = set->Clone();
    // Now the source changes after the copy was taken, and the copy must keep both limits.
    set->Item(1)->Limits()->Clear();
    EXPECT_EQ(second->Item(1)->Limits()->Count(), 2);
}

// --- XML ---

TEST(HostStandardSet, SavesOurFormat)
{
    auto set = std::make_shared<HostStandardSet>();
    StandardLimitPtr disabled = makeLimit(QStringLiteral("::CF"), QStringLiteral("0.05"), QString(), QStringLiteral("µA"));
    // A switched-off bound is saved with its value, as Upper="0.05" UpperEnabled="False", so it
    // can be switched on again after loading.
    disabled->setLimitEnabled(LimitUpper, false);
    set->Add(makeStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct & \"alt\""),
                          {makeLimit(QStringLiteral("::BF"), QStringLiteral("500"), QStringLiteral("0.125"), QStringLiteral("µA")), disabled}));
    // The empty identifier is still written as an attribute. It has to be, because loading treats
    // a missing Identifier as an error.
    set->Add(makeStandard(QString(), QStringLiteral("Empty")));
    auto doc = HostXml::CreateDocument();
    XmlElementPtr saved = set->Save(doc);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name(), QStringLiteral("Standards"));
    // Save only builds the element and returns it; placing it in the document is up to the caller.
    doc->SetRootElement(saved);
    EXPECT_EQ(doc->Xml(), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                         "<Standards>\n"
                                         "  <Standard Identifier=\"IEC 62353\" Name=\"Direct &amp; &quot;alt&quot;\" Kind=\"1\">\n"
                                         "    <Limit Key=\"::BF\" Unit=\"µA\" Upper=\"500\" UpperEnabled=\"True\" Lower=\"0.125\" LowerEnabled=\"True\" />\n"
                                         "    <Limit Key=\"::CF\" Unit=\"µA\" Upper=\"0.05\" UpperEnabled=\"False\" Lower=\"0\" LowerEnabled=\"False\" />\n"
                                         "  </Standard>\n"
                                         "  <Standard Identifier=\"\" Name=\"Empty\" Kind=\"1\" />\n"
                                         "</Standards>\n"));
    // Without a document, Save returns null and raises nothing.
    EXPECT_EQ(set->Save(nullptr), nullptr);
}

TEST(HostStandardSet, ADocumentThatMakesNoElementFailsTheSave)
{
    auto set = std::make_shared<HostStandardSet>();
    set->Add(makeStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct"), {makeLimit(QStringLiteral("::BF"), QStringLiteral("500"), QString(), QString())}));
    // The document refuses one element name at a time, covering each level of the stored form.
    // Save must raise an error each time, because skipping the element would silently lose a limit
    // or a standard.
    for (const char* refused : {"Standards", "Standard", "Limit"}) {
        try {
            set->Save(HostXml::CreateRefusingDocument({QString::fromLatin1(refused)}));
            // Reached only when Save raised nothing.
            ADD_FAILURE() << refused << ": saved without it";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.number(), int32_t(0x8004A3C3)) << refused;
            EXPECT_EQ(e.source(), QStringLiteral("HostStandardSet"));
        }
    }
}

TEST(HostStandardSet, LoadsWhatItSavedUnderAnyElementName)
{
    auto set = std::make_shared<HostStandardSet>();
    // Awkward values on purpose: a small negative bound in exponent form that is also switched
    // off, and a unit that is a single blank. All of it must come back unchanged.
    StandardLimitPtr odd = makeLimit(QStringLiteral("::CF"), QStringLiteral("0.1"), QStringLiteral("-1e-7"), QStringLiteral(" "));
    odd->setLimitEnabled(LimitLower, false);
    set->Add(makeStandard(QStringLiteral("A"), QStringLiteral("x"), {makeLimit(QStringLiteral("::BF"), QString(), QStringLiteral("2")), odd}));
    // Calling Init again sets a kind other than the default of 1 while the two limits stay, so the
    // loaded kind cannot be a mere default.
    set->Item(1)->Init(QStringLiteral("A"), QStringLiteral("x"), 7);
    set->Add(makeStandard(QStringLiteral("B"), QStringLiteral("")));
    const QString xml = savedXml(set, QStringLiteral("ExpectedResult"));

    auto doc = HostXml::CreateDocument();
    auto loaded = std::make_shared<HostStandardSet>();
    // Old content that has to be gone afterwards, since Load replaces the set and does not append
    // to it.
    loaded->Add(makeStandard(QStringLiteral("old"), QStringLiteral("old")));
    loaded->Load(parse(doc, xml), nullptr);
    EXPECT_EQ(identities(loaded), (QStringList{"A/x", "B/"}));
    EXPECT_EQ(loaded->Item(1)->Kind(), 7);
    EXPECT_EQ(savedXml(loaded, QStringLiteral("ExpectedResult")), xml);
    // The loaded lower bound of 2 must really take part in the evaluation, so 1.5 fails.
    EXPECT_EQ(loaded->Item(1)->Evaluate(QStringLiteral("::BF"), 1.5, false), StandardFailed);

    // An empty root is valid and empties the set.
    loaded->Load(parse(doc, QStringLiteral("<ExpectedResult/>")), nullptr);
    EXPECT_EQ(loaded->Count(), 0);
}

TEST(HostStandardSet, LoadFillsWhatAHandWrittenLimitLeavesOut)
{
    auto doc = HostXml::CreateDocument();
    auto set = std::make_shared<HostStandardSet>();
    // A bound counts as enabled when its value is given and no flag says otherwise. The second
    // limit has the value 1 but is switched off by its flag; the third is switched on without a
    // value and so gets 0. The flags are read in any case, as in false and TRUE.
    set->Load(parse(doc, QStringLiteral("<ExpectedResult>"
                                        "  <Standard Identifier='S' Name='N'>"
                                        "    <Limit Key='::ST' Unit='Ohm' Upper='0.3'/>"
                                        "    <Limit Key='::BF' Lower='1' LowerEnabled='false'/>"
                                        "    <Limit Key='::CF' UpperEnabled='TRUE'/>"
                                        "  </Standard>"
                                        "</ExpectedResult>")),
              nullptr);
    ASSERT_EQ(set->Count(), 1);
    StandardPtr s = set->Item(1);
    // The kind was left out and becomes 1.
    EXPECT_EQ(s->Kind(), 1);
    StandardLimitsPtr limits = s->Limits();
    ASSERT_EQ(limits->Count(), 3);
    EXPECT_EQ(limits->Item(1)->Unit(), QStringLiteral("Ohm"));
    EXPECT_TRUE(limits->Item(1)->LimitEnabled(LimitUpper));
    EXPECT_DOUBLE_EQ(limits->Item(1)->LimitValue(LimitUpper), 0.3);
    EXPECT_FALSE(limits->Item(1)->LimitEnabled(LimitLower));
    EXPECT_EQ(limits->Item(2)->Unit(), QString());
    EXPECT_FALSE(limits->Item(2)->LimitEnabled(LimitLower));
    EXPECT_DOUBLE_EQ(limits->Item(2)->LimitValue(LimitLower), 1.0);
    EXPECT_TRUE(limits->Item(3)->LimitEnabled(LimitUpper));
    EXPECT_DOUBLE_EQ(limits->Item(3)->LimitValue(LimitUpper), 0.0);
}

// One faulty document: body is the part that breaks the load, and mention is what the error text
// must say about it.
struct BrokenCase {
    const char* name;
    const char* body;     // inside the root element
    const char* mention;  // a part of the error's description
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenStandards : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStandards, FailWithNumberAndKeepTheSet)
{
    auto set = std::make_shared<HostStandardSet>();
    set->Add(makeStandard(QStringLiteral("kept"), QStringLiteral("kept"), {makeLimit(QStringLiteral("::ST"), QStringLiteral("1"))}));
    auto doc = HostXml::CreateDocument();
    // A good standard always comes before the faulty part. So a fault in the body is reported as
    // standard 2, and the load has already read valid data when it fails.
    const QString xml = QStringLiteral("<ExpectedResult><Standard Identifier='A' Name='a'><Limit Key='::ST' Upper='1'/></Standard>%1</ExpectedResult>")
                            .arg(QString::fromUtf8(GetParam().body));
    const platform::ErrorInfo e = raised([&] { set->Load(parse(doc, xml), nullptr); }).info();
    EXPECT_EQ(e.number, StandardErrors::InvalidElement);
    EXPECT_EQ(e.source, QStringLiteral("HostStandardSet"));
    EXPECT_TRUE(e.description.contains(QString::fromUtf8(GetParam().mention))) << qPrintable(e.description);
    // Neither the good standard A nor an emptied set may remain, which requires Load to read
    // everything before it replaces anything.
    EXPECT_EQ(identities(set), QStringList{"kept/kept"});
    EXPECT_EQ(set->Item(1)->Limits()->Count(), 1);
}

// Positions in the messages count from 1: behind a good limit, the stray Limits element is limit 2
// of standard 2. An empty bound is an error here, although Init of a limit takes an empty text as
// switched off; in XML a bound is left off by omitting its attribute. The flags accept only True
// or False, so -1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Load, BrokenStandards,
    testing::Values(BrokenCase{"UnknownElement", "<Standrad Identifier='B' Name='b'/>", "standard 2: \"Standrad\" is not \"Standard\""},
                    BrokenCase{"NoIdentifier", "<Standard Name='b'/>", "standard 2: the attribute \"Identifier\" is missing"},
                    BrokenCase{"NoName", "<Standard Identifier='B'/>", "the attribute \"Name\" is missing"},
                    BrokenCase{"KindNotWhole", "<Standard Identifier='B' Name='b' Kind='1.5'/>", "\"Kind\" is not a whole number (\"1.5\")"},
                    BrokenCase{"UnknownLimitElement", "<Standard Identifier='B' Name='b'><Limit Key='::B'/><Limits/></Standard>",
                               "standard 2: limit 2: \"Limits\" is not \"Limit\""},
                    BrokenCase{"NoKey", "<Standard Identifier='B' Name='b'><Limit Upper='1'/></Standard>", "the attribute \"Key\" is missing"},
                    BrokenCase{"BoundNotANumber", "<Standard Identifier='B' Name='b'><Limit Key='::B' Upper='0,5'/></Standard>",
                               "the attribute \"Upper\" is not a number (\"0,5\")"},
                    BrokenCase{"BoundEmpty", "<Standard Identifier='B' Name='b'><Limit Key='::B' Lower=''/></Standard>",
                               "the attribute \"Lower\" is not a number"},
                    BrokenCase{"BoundNotFinite", "<Standard Identifier='B' Name='b'><Limit Key='::B' Upper='inf'/></Standard>",
                               "the attribute \"Upper\" is not a number"},
                    BrokenCase{"FlagNotBoolean", "<Standard Identifier='B' Name='b'><Limit Key='::B' LowerEnabled='-1'/></Standard>",
                               "\"LowerEnabled\" is not True or False (\"-1\")"},
                    BrokenCase{"LimitWithChild", "<Standard Identifier='B' Name='b'><Limit Key='::B'><Upper/></Limit></Standard>",
                               "a limit holds no elements"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(HostStandardSet, LoadWithoutElementIsObjectRequired)
{
    auto set = std::make_shared<HostStandardSet>();
    // A missing element is an error for Load, whereas Save answers a missing document with null.
    EXPECT_EQ(errorOf([&] { set->Load(nullptr, nullptr); }), platform::errors::ObjectRequired);
}

TEST(HostStandardSet, PrintsTheSelectedStandardsLimitsWithTheKeyTablesCaptions)
{
    HostStandardSet set;
    // The name contains a vertical bar, which the report prints as a blank: Direct|new becomes
    // Direct new.
    set.Add(makeStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct|new"),
                         {makeLimit(QStringLiteral("::XX"), QStringLiteral("7")),
                          makeLimit(QStringLiteral("::CF"), QStringLiteral("50"), {}, QStringLiteral("µA")),
                          makeLimit(QStringLiteral("::BF"), QStringLiteral("500"), QStringLiteral("0.5"), QString())}));
    set.Add(makeStandard(QStringLiteral("Local"), QStringLiteral("Clinic"), {makeLimit(QStringLiteral("::BF"), QStringLiteral("1"))}));
    // Each row starts with a key and its caption. The order of the rows decides the order of the
    // printed limits.
    const StandardKeyTable table{{"::ST", "Single test", ""}, {"::BF", "Body Float", "0"}, {"::CF", "Cardiac Float", "0"}};
    // The selection only names standards. The one built here has no limits of its own, so the
    // limits printed must come from the set. The second entry is not in the set and prints
    // nothing.
    auto selected = std::make_shared<HostStandardSet>();
    selected->Add(makeStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct|new")));
    selected->Add(makeStandard(QStringLiteral("Other"), QStringLiteral("Not held")));

    auto report = std::make_shared<HostTextReport>(6000);
    // The limits were added as ::XX, ::CF, ::BF but print as ::BF, ::CF, ::XX, since the table's
    // keys come first. ::ST is in the table but has no limit, so it gets no row. The ::BF limit
    // has no unit, so 500 stands alone, while ::CF prints as 50 µA.
    set.PrintReport(report, selected, QVariant::fromValue(table));
    // Keys in the table's order with its captions, then keys it does not know; blank when disabled.
    EXPECT_EQ(report->Text().toStdString(), std::string("IEC 62353 Direct new\n"
                                                        "Limit                                   Upper bound          Lower bound\n"
                                                        "------------------------------------------------------------------------\n"
                                                        "Body Float                                      500                  0.5\n"
                                                        "Cardiac Float                                 50 µA\n"
                                                        "::XX                                           7 mA\n"));

    // Without a selection every standard prints; without a key table the keys stand for captions.
    auto all = std::make_shared<HostTextReport>(6000);
    set.PrintReport(all, nullptr, QVariant());
    EXPECT_TRUE(all->Text().contains(QStringLiteral("::BF                                            500                  0.5\n")));
    EXPECT_TRUE(all->Text().contains(QStringLiteral("Local Clinic\n")));
    // Without a report there is nowhere to print, and the call must simply return.
    set.PrintReport(nullptr, nullptr, QVariant());
}
