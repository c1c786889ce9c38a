/*
 * Checks the yes-or-no questions that TestIDs answers about numeric test IDs. Each table row pairs
 * one predicate with IDs it must accept and IDs it must refuse, and one parameterised body runs
 * every row. The predicates take a bare number, so no device or run is set up. InSameBlock
 * compares two IDs and doesn't fit the table, so it has its own test.
 */
#include "plugin/core/TestIDs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plugin;

namespace {
// A set of test IDs against the IDs at and beside each of its edges.
struct SetCase {
    const char* name;
    // A plain function pointer, so a row can name a predicate directly but can't hold a lambda
    // with captures.
    bool (*contains)(int32_t);
    std::vector<int32_t> inside;
    std::vector<int32_t> outside;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside SetCase; otherwise a
// failure prints the row's raw bytes.
void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.name;
}

class TestIDSet : public testing::TestWithParam<SetCase> {};
}  // namespace

TEST_P(TestIDSet, HoldsItsEdgesAndNothingBeside)
{
    const SetCase& c = GetParam();
    // EXPECT lets the loop go on after a wrong ID, and the message names the ID because all of
    // them share one source line.
    for (int32_t id : c.inside)
        EXPECT_TRUE(c.contains(id)) << c.name << " should hold " << id;
    for (int32_t id : c.outside)
        EXPECT_FALSE(c.contains(id)) << c.name << " should not hold " << id;
}

// Rows are numbered by position in the test names, so a row inserted midway renames those after
// it. IsLeadTest shows the pattern: 900 and 999 are in, 899 and 1000 out; 520 and 550 are in, 519
// and 551 out.
INSTANTIATE_TEST_SUITE_P(
    Sets, TestIDSet,
    testing::Values(
        SetCase{"IsFloatingClassTest", TestIDs::IsFloatingClassTest, {401, 450, 499, 1001, 1099, 1220}, {400, 500, 1000, 1100, 1219, 1221, 520}},
        SetCase{"IsAllModuleTest", TestIDs::IsAllModuleTest, {901, 999, 520, 1100, 1199}, {900, 1000, 519, 521, 1099, 1200, 1220}},
        SetCase{"NeverAllLeads", TestIDs::NeverAllLeads, {520, 1220}, {510, 519, 521, 910, 1210, 1221}},
        SetCase{"IsIsolatedClassTest", TestIDs::IsIsolatedClassTest, {1000, 1050, 1099, 1220}, {999, 1100, 450, 1210, 1221}},
        SetCase{"HasLeadProgress", TestIDs::HasLeadProgress, {901, 1000, 1199, 520}, {900, 1200, 1220, 519, 521}},
        SetCase{"IsLeadTest", TestIDs::IsLeadTest, {900, 999, 520, 550}, {899, 1000, 1100, 1220, 519, 551}},
        SetCase{"SeparateRunSkipsBodyModules", TestIDs::SeparateRunSkipsBodyModules, {400, 499, 1000, 1099}, {399, 500, 999, 1100, 1220}},
        SetCase{"AllLeadsTakesBodyModules", TestIDs::AllLeadsTakesBodyModules, {901, 999, 1101, 1199}, {900, 1000, 1050, 1100, 1200, 520, 1220}},
        SetCase{"GroupKeepsRunModuleSetup", TestIDs::GroupKeepsRunModuleSetup, {100, 500, 900, 1000, 1100}, {200, 400, 600, 700, 1200, 520}},
        SetCase{"TestKeepsRunModuleSetup", TestIDs::TestKeepsRunModuleSetup, {901, 1010, 1220, 520}, {900, 1000, 1200, 899, 510, 521}},
        SetCase{"ShowsModuleSetupPage", TestIDs::ShowsModuleSetupPage, {100, 500, 1200}, {200, 400, 520, 900, 1000, 1100}},
        SetCase{"IsMixedModuleGroup", TestIDs::IsMixedModuleGroup, {500, 1200}, {100, 520, 900, 1000, 1100, 1220}},
        SetCase{"TakesNoAppliedParts", TestIDs::TakesNoAppliedParts, {200, 400, 600, 700}, {100, 500, 610, 900, 1200}},
        SetCase{"ShowsReadingsPerModule", TestIDs::ShowsReadingsPerModule, {900, 1000, 1199, 520, 1220}, {899, 1200, 1210, 550, 519}},
        SetCase{"GivesLeadRows", TestIDs::GivesLeadRows, {910, 1010, 1110, 519, 1221}, {520, 1210, 1220}},
        SetCase{"IsMeasuredPerStep", TestIDs::IsMeasuredPerStep, {400, 499, 901, 1220, 520}, {500, 510, 610, 900}},
        SetCase{"IsWholeHundred", TestIDs::IsWholeHundred, {100, 200, 400, 1200}, {150, 520, 1210}},
        SetCase{"HasConfiguration", TestIDs::HasConfiguration, {100, 400, 500, 1200}, {200, 520, 1210}},
        SetCase{"IsTemplateGroup", TestIDs::IsTemplateGroup, {100, 500, 600, 700, 900, 1000, 1100, 1200}, {0, 200, 300, 400, 800, 1300, 520}}));

TEST(TestIDBlocks, ATestStandsInItsGroupsHundred)
{
    EXPECT_TRUE(TestIDs::InSameBlock(900, 910));
    EXPECT_TRUE(TestIDs::InSameBlock(1000, 1099));
    // These IDs differ by one but lie in hundreds 9 and 10, so closeness alone must not count.
    EXPECT_FALSE(TestIDs::InSameBlock(999, 1000));
    EXPECT_FALSE(TestIDs::InSameBlock(500, 610));
}
