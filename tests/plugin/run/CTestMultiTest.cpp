/*
 * Exercises the multi test element directly, with no analyzer and no run behind it. It checks
 * which parents a test accepts, what a clone takes along, how the result is emptied, marked or
 * dropped, when a report is printed and what a terminated element still answers. Each test opens a
 * ScopedPlugIn before it makes an element, and readings are planted with store() instead of being
 * measured.
 */
#include "host/ElementFilter.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/RecordingReport.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {
struct ParentCase {
    bool single;
    const char* plugIn;
    int32_t parentTestID;
    int32_t parentID;
    int32_t testID;
    bool accepted;
};
void PrintTo(const ParentCase& c, std::ostream* os)
{
    *os << (c.single ? "single, " : "multi, ") << c.plugIn << " " << c.parentTestID << "/" << c.parentID << " holding " << c.testID;
}
class LeafParent : public testing::TestWithParam<ParentCase> {};
}  // namespace

TEST_P(LeafParent, AcceptsTestsOfItsOwnBlockOnly)
{
    ScopedPlugIn plugIn{0};
    const ParentCase& c = GetParam();
    host::TestElementPtr parent;
    // newGroup only gives groups of this plug-in, so a parent of another plug-in has to be a
    // FakeElement that carries the foreign name.
    if (QLatin1String(c.plugIn) == QLatin1String("ZUR880"))
        parent = newGroup(c.parentTestID);
    else
        parent = std::make_shared<FakeElement>(QString::fromLatin1(c.plugIn), c.parentTestID);
    parent->setID(c.parentID);
    // The flag starts as the opposite of the expected answer, so a QuerySetParent that leaves it
    // untouched fails the test.
    bool accepted = !c.accepted;
    // Both arms are converted to the host pointer type because the conditional operator needs one
    // common type.
    const host::TestElementPtr test = c.single ? host::TestElementPtr(newSingle(c.testID)) : host::TestElementPtr(newMulti(c.testID));
    test->QuerySetParent(parent, accepted);
    EXPECT_EQ(accepted, c.accepted);
}

// Under this plug-in's groups 910 passes below 950 and 999 below 900, each in the same hundred,
// while 910 is refused below 1010 and 501 below 405. A parent ID of 100 lifts the restriction, as
// 910 below 500 shows, but a parent ID of 3 still goes with an accepted test of the same hundred.
// A parent of another plug-in accepts tests from a different hundred as well.
INSTANTIATE_TEST_SUITE_P(Parents, LeafParent,
                         testing::Values(ParentCase{false, "ZUR880", 950, 0, 910, true}, ParentCase{false, "ZUR880", 1010, 0, 910, false},
                                         ParentCase{false, "ZUR880", 900, 3, 999, true}, ParentCase{false, "ZUR880", 500, 100, 910, true},
                                         ParentCase{false, "OTHER", 1010, 0, 910, true}, ParentCase{true, "ZUR880", 405, 0, 401, true},
                                         ParentCase{true, "ZUR880", 405, 0, 501, false}, ParentCase{true, "ZUR880", 405, 100, 501, true},
                                         ParentCase{true, "OTHER", 405, 0, 501, true}));

TEST(CTestMulti, CloneHasTheAnalyzerTestAndLimitsButFreshProgressAndNoResult)
{
    ScopedPlugIn plugIn{0};
    auto multi = newMulti(910);
    multi->SafetyTest()->Initialize(vti::etcPatLeak, vti::epcNC);
    multi->setUnit(QStringLiteral("µA"));
    multi->setRequireModules(true);
    // Switched on in the source so that the false expected from the copy shows that this flag
    // stays behind.
    multi->setResetTheVariables(true);
    multi->Info()->setName(QStringLiteral("Patient leakage"));
    addStandard(multi, QStringLiteral("Patient leakage"), 10);
    // Gives the source a result; without it the null result of the copy would prove nothing.
    multi->ResetResult(EResetMode::Clear);

    const auto copy = std::dynamic_pointer_cast<CTestMulti>(multi->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->SafetyTest()->TestCode(), vti::etcPatLeak);
    EXPECT_EQ(copy->SafetyTest()->PowerConfig(), vti::epcNC);
    EXPECT_NE(copy->SafetyTest(), multi->SafetyTest());
    EXPECT_EQ(copy->Unit(), QStringLiteral("µA"));
    EXPECT_TRUE(copy->RequireModules());
    EXPECT_EQ(copy->TestID(), 910);
    EXPECT_EQ(copy->PlugInID(), QStringLiteral("ZUR880"));
    EXPECT_EQ(copy->Info()->Name(), QStringLiteral("Patient leakage"));
    // The limits point back to their element, so a copy must own limits of its own that name the
    // copy and not the source.
    EXPECT_EQ(copy->Limits()->Owner(), copy);
    EXPECT_NE(copy->Limits(), multi->Limits());
    EXPECT_EQ(copy->Limits()->Standards()->Count(), 1);
    EXPECT_EQ(copy->Result(), nullptr);
    EXPECT_FALSE(copy->ResetTheVariables());
    EXPECT_EQ(copy->LeadIndex(), 1);
    EXPECT_EQ(copy->NextModule(), 1);
    EXPECT_EQ(copy->DoneModules()->Count(), 0);
    EXPECT_NE(copy->DoneModules(), multi->DoneModules());
}

TEST(CTestMulti, ResetResultEmptiesMarksOrDrops)
{
    ScopedPlugIn plugIn{0};
    auto multi = newMulti(910);
    multi->setUnit(QStringLiteral("mA"));
    store(multi, QStringLiteral("::1::BF"), 2, 2);
    multi->ResetResult(EResetMode::Clear);
    ASSERT_TRUE(resultOf(multi));
    EXPECT_EQ(resultOf(multi)->Count(), 0);
    EXPECT_EQ(resultOf(multi)->Status(), 0);
    multi->ResetResult(EResetMode::MarkNotApplicable);
    EXPECT_EQ(resultOf(multi)->Status(), 3);
    multi->ResetResult(EResetMode::Discard);
    EXPECT_EQ(multi->Result(), nullptr);
    // No result is left after the discard, so marking has to create one, and that one takes its
    // unit from the element.
    multi->ResetResult(EResetMode::MarkNotApplicable);
    EXPECT_EQ(resultOf(multi)->Unit(), QStringLiteral("mA"));
}

TEST(CTestMulti, MeasurementListIsAnObjectVariantHoldingNothing)
{
    ScopedPlugIn plugIn{0};
    const QVariant list = newMulti(910)->GetMeasurementList();
    EXPECT_TRUE(host::holdsObject(list));
    // The host gets a variant of object type whose pointer is null, which is different from an
    // empty variant.
    EXPECT_EQ(host::objectFrom<host::IUnknown>(list), nullptr);
}

TEST(CTestMulti, PrintsOnlyAResultWithAStatusThatTheFilterLetsThrough)
{
    ScopedPlugIn plugIn{0};
    auto multi = newMulti(910);
    multi->Info()->setName(QStringLiteral("Patient leakage"));
    // Each call prints into a new report, so tables from an earlier call cannot count for a later
    // one.
    const auto printed = [&] {
        auto report = std::make_shared<RecordingReport>();
        multi->PrintReport(report, nullptr);
        return !report->tables.empty();
    };
    EXPECT_FALSE(printed());  // no result
    multi->ResetResult(EResetMode::Clear);
    EXPECT_FALSE(printed());  // status 0
    store(multi, QStringLiteral("::1::BF"), 2, 1);
    EXPECT_TRUE(printed());
    std::dynamic_pointer_cast<host::HostElementFilter>(multi->Filter())->setPrint(false);
    EXPECT_FALSE(printed());
    // A null report must be tolerated; the check is that this call returns without raising.
    multi->PrintReport(nullptr, nullptr);
}

TEST(CTestMulti, TerminatedElementAnswersNothingWhereErrorsAreIgnored)
{
    ScopedPlugIn plugIn{0};
    auto group = newGroup(900);
    auto multi = addTo(group, newMulti(910));
    multi->Terminate();
    EXPECT_EQ(multi->TestID(), 0);
    EXPECT_EQ(multi->Parent(), nullptr);
    EXPECT_EQ(multi->Limits(), nullptr);
    // Result() still raises after termination, unlike the getters above, which answer 0 or null.
    EXPECT_TRUE(caught([&] { multi->Result(); }));
    group->Terminate();
    EXPECT_EQ(group->Count(), 0);
    EXPECT_EQ(group->TestID(), 0);
    // The plug-in ID does not depend on the state that Terminate takes away.
    EXPECT_EQ(group->PlugInID(), QStringLiteral("ZUR880"));
}
