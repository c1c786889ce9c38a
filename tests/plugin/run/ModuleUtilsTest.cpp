// The module utilities for runs, asked about the plug-in's own elements.
#include "host/TestSetup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/MModuleUtils.h"
#include "support/Caught.h"
#include "support/RunModules.h"
#include "support/FakeElement.h"
#include "support/ScriptedGuide.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// A module on no post yet, with no ID of its own.
std::shared_ptr<CModule> module(int32_t classID, int32_t leads, const QString& code)
{
    return runModule(0, classID, 0, leads, code);
}

// The device's modules: BF with 1 lead, CF with 3, BF with 5. The guide open in the process
// shows none: the count is against the modules it is given.
class LeadList : public testing::Test {
protected:
    ScopedPlugIn plugIn{0};
    ScopedScriptedGuide scripted;
    std::shared_ptr<CModuleSetup> modules = std::make_shared<CModuleSetup>();

    void SetUp() override
    {
        modules->Add(module(2, 1, QStringLiteral("SpO2")), 0);
        modules->Add(module(3, 3, QStringLiteral("ECG")), 0);
        modules->Add(module(2, 5, QStringLiteral("EEG")), 0);
        // An empty setup in the open guide: a count taken from there would give 0 instead of the
        // expected rows.
        scripted.guide->moduleSetup = std::make_shared<CModuleSetup>();
        ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, nullptr));
    }

    int32_t rows(const host::TestElementPtr& multi) const { return MModuleUtils::BuildLeadList(multi, modules); }

    // The multi test testID inside a group groupID whose options ask for all leads or not.
    std::shared_ptr<CTestMulti> inGroup(int32_t groupID, int32_t testID, bool allLeads)
    {
        // The fixture holds the groups, so the parent of a returned multi test lives until the
        // test case ends.
        m_groups.push_back(newGroup(groupID));
        // 1 asks for a row per lead, 0 for one row per module.
        configOf(m_groups.back())->Test()->setPLConfiguration(allLeads ? 1 : 0);
        return addTo(m_groups.back(), newMulti(testID));
    }

private:
    std::vector<std::shared_ptr<CTestGroup>> m_groups;
};

struct LeadCase {
    int32_t groupID;
    int32_t testID;
    bool allLeads;
    int32_t rows;
};

void PrintTo(const LeadCase& c, std::ostream* os)
{
    *os << c.testID << (c.allLeads ? " all leads" : "");
}

class LeadListCases : public LeadList, public testing::WithParamInterface<LeadCase> {};

}  // namespace

TEST_P(LeadListCases, CountsTheRowsOfACompleteRun)
{
    const LeadCase& c = GetParam();
    EXPECT_EQ(rows(inGroup(c.groupID, c.testID, c.allLeads)), c.rows);
}

// With all leads, a module with several leads gives one row for itself and one per lead, while a
// single-lead module gives just one: 1 + 4 + 6 = 11. Otherwise each of the three modules gives one
// row. Tests such as 520 and 1220 stay at 3 even when all leads are asked for. IDs that are no
// lead test, among them the block starts 900 and 1000, give 0.
INSTANTIATE_TEST_SUITE_P(Tests, LeadListCases,
                         testing::Values(LeadCase{900, 950, true, 1 + (1 + 3) + (1 + 5)},  // 11
                                         LeadCase{900, 950, false, 3},
                                         LeadCase{500, 520, true, 3},       // never per lead
                                         LeadCase{1200, 1220, true, 3},
                                         LeadCase{1100, 1150, true, 11},
                                         LeadCase{1000, 1050, false, 3},    // floating class
                                         LeadCase{400, 450, true, 11},
                                         LeadCase{500, 510, true, 0},       // outside both sets
                                         LeadCase{900, 900, true, 0},
                                         LeadCase{1000, 1000, true, 0}));

TEST_F(LeadList, FloatingClassTestsLeaveOutBodyModules)
{
    // Classes 1 and 4 are the ones that tests 450, 1050 and 1220 pass over, leaving the fixture's
    // three modules. Test 950 counts them too, 3 + 2 = 5.
    modules->Add(module(1, 2, QStringLiteral("Body")), 0);
    modules->Add(module(4, 2, QStringLiteral("NonIsolated")), 0);
    EXPECT_EQ(rows(inGroup(400, 450, false)), 3);
    EXPECT_EQ(rows(inGroup(1000, 1050, false)), 3);
    EXPECT_EQ(rows(inGroup(1200, 1220, false)), 3);  // the alternative method measures no body part
    EXPECT_EQ(rows(inGroup(900, 950, false)), 5);
}

TEST_F(LeadList, GroupsCountTheirMembersWhateverTheirNames)
{
    auto group = std::make_shared<CModuleGroup>();
    group->setClassID(3);
    group->setLeads(2);
    modules->Add(group, 0);
    // Members get their IDs from the whole setup, not from the group they go into. The semicolon
    // in the names must not split or merge rows, as counting goes by member.
    group->Add(module(3, 2, QStringLiteral("EMG; left")), modules->NewID());
    group->Add(module(3, 2, QStringLiteral("EMG; right")), modules->NewID());
    EXPECT_EQ(rows(inGroup(900, 950, false)), 3 + 2);
    // The group itself gives no row. Each of its two members gives one for itself and two for its
    // leads, so 11 + 2 + 4 = 17.
    EXPECT_EQ(rows(inGroup(900, 950, true)), 11 + 2 + 2 * 2);
}

TEST_F(LeadList, FilterOfTheParentLeavesModulesOut)
{
    const auto multi = inGroup(900, 950, true);
    // The filter names what is let through, so only the EEG module is left, with one row for
    // itself and five for its leads.
    configOf(multi->Parent())->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);
    EXPECT_EQ(rows(multi), 1 + 5);
}

namespace {
struct OuterFilterCase {
    const char* outer;  // code the outer group 100 lets through; "" none
    const char* inner;  // code the group 900 lets through; "" none
    int32_t rows;
};
void PrintTo(const OuterFilterCase& c, std::ostream* os)
{
    *os << "outer " << c.outer << ", inner " << c.inner;
}
class LeadListFilters : public LeadList, public testing::WithParamInterface<OuterFilterCase> {};
}  // namespace

// A complete run makes rows for the modules that every enclosing group lets through, not only
// the nearest: the count that says the result is complete must be the same.
TEST_P(LeadListFilters, AreThoseOfEveryEnclosingGroup)
{
    const OuterFilterCase& c = GetParam();
    auto outer = newGroup(100);
    auto inner = addTo(outer, newGroup(900));
    configOf(outer)->Test()->setPLConfiguration(1);  // the top group's options govern
    configOf(inner)->Test()->setPLConfiguration(1);
    const auto multi = addTo(inner, newMulti(950));
    // An empty code adds no filter at all, which lets every module through that group.
    for (auto [group, code] : {std::pair{outer, c.outer}, std::pair{inner, c.inner}})
        if (*code)
            configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QString::fromLatin1(code), 0);
    EXPECT_EQ(rows(multi), c.rows);
}

// The filters combine, so a module has to pass both: ECG outside with EEG inside leaves nothing
// and gives 0. SpO2 has a single lead and so gives 1 row, not 2.
INSTANTIATE_TEST_SUITE_P(Filters, LeadListFilters,
                         testing::Values(OuterFilterCase{"", "", 11}, OuterFilterCase{"ECG", "", 1 + 3}, OuterFilterCase{"", "EEG", 1 + 5},
                                         OuterFilterCase{"SpO2", "", 1}, OuterFilterCase{"ECG", "EEG", 0}));

TEST_F(LeadList, NothingToCountWithoutOwnerOrModules)
{
    // This multi test gives 11 rows with the fixture's modules, so the zeros below come from the
    // missing or empty setup alone.
    const auto multi = inGroup(900, 950, true);
    EXPECT_EQ(MModuleUtils::BuildLeadList(multi, nullptr), 0);
    EXPECT_EQ(MModuleUtils::BuildLeadList(multi, std::make_shared<CModuleSetup>()), 0);
    // Not the modules of the guide open in the process.
    scripted.guide->moduleSetup = modules;
    EXPECT_EQ(MModuleUtils::BuildLeadList(multi, nullptr), 0);
    // Without a group there is no option asking for all leads, so each of the three modules gives
    // one row.
    EXPECT_EQ(rows(newMulti(950)), 3);  // standing alone: its own owner, no options
}

namespace {
struct ResetCase {
    bool multi;
    int32_t testID;
    bool guideAsks;
    bool reset;
};
void PrintTo(const ResetCase& c, std::ostream* os)
{
    *os << (c.multi ? "multi " : "group ") << c.testID << (c.guideAsks ? " asked" : "");
}
class ResetLeadValues : public LeadList, public testing::WithParamInterface<ResetCase> {};
}  // namespace

TEST_P(ResetLeadValues, OnlyMultiTestsWithLeadProgressWhenTheGuideAsks)
{
    // The open guide is set to the opposite of the argument. If the function asked the guide,
    // multi test 950 would be reset and 901, 1199 and 520 would not.
    const ResetCase& c = GetParam();
    // What the guide open in the process asks does not count.
    scripted.guide->resetTheLeadValue = !c.guideAsks;
    if (c.multi) {
        const auto multi = newMulti(c.testID);
        MModuleUtils::ResetLeadValues(multi, c.guideAsks);
        EXPECT_EQ(multi->ResetTheVariables(), c.reset);
    } else {
        const auto group = newGroup(c.testID);
        MModuleUtils::ResetLeadValues(group, c.guideAsks);
        // The flag stays off for a group even with ID 950, which would qualify as a multi test.
        EXPECT_FALSE(group->ResetTheVariables());
    }
}

// The cases sit on the borders: 901 and 1199 are inside the range, while 900 and 1200 are just
// outside. Of the low IDs, 520 qualifies but its neighbour 521 and test 510 do not.
INSTANTIATE_TEST_SUITE_P(Elements, ResetLeadValues,
                         testing::Values(ResetCase{true, 901, true, true}, ResetCase{true, 1199, true, true},
                                         ResetCase{true, 520, true, true}, ResetCase{true, 950, false, false},
                                         ResetCase{true, 900, true, false}, ResetCase{true, 1200, true, false},
                                         ResetCase{true, 510, true, false}, ResetCase{true, 521, true, false},
                                         ResetCase{false, 950, true, false}));


// The search goes down through nested groups and stops being false once a lead test is below the
// given group. Tests 510 and 610 do not count, 550 and 999 do.
TEST(ContainsLeadTest, SearchesNestedGroupsButNotTheirOwnIDs)
{
    ScopedPlugIn plugIn{0};
    auto top = newGroup(100);
    auto inner = addTo(top, newGroup(500));
    EXPECT_FALSE(MModuleUtils::ContainsLeadTest(top));
    addTo(inner, newMulti(510));
    EXPECT_FALSE(MModuleUtils::ContainsLeadTest(top));
    addTo(inner, newMulti(550));
    EXPECT_TRUE(MModuleUtils::ContainsLeadTest(top));

    auto g900 = newGroup(900);  // a group of the lead block is no lead test itself
    addTo(g900, newMulti(610));
    EXPECT_FALSE(MModuleUtils::ContainsLeadTest(g900));
    addTo(g900, newMulti(999));
    EXPECT_TRUE(MModuleUtils::ContainsLeadTest(g900));
}

namespace {
// 100 (filter: ECG) ── 250 (made without configuration) ── 950 (needs modules)
class GroupFilters : public testing::Test {
protected:
    // Members are initialized in the order declared: the plug-in scope comes before the elements,
    // and each element before the one added to it.
    ScopedPlugIn plugIn{0};
    std::shared_ptr<CTestGroup> top = newGroup(100);
    std::shared_ptr<CTestGroup> plain = addTo(top, newGroup(250));
    std::shared_ptr<CTestMulti> multi = addTo(plain, newMulti(950));
    std::shared_ptr<CModule> ecg = module(2, 3, QStringLiteral("ECG"));
    std::shared_ptr<CModule> eeg = module(2, 3, QStringLiteral("EEG"));

    void SetUp() override
    {
        // Confirms that the middle group really has no configuration, since the tests rely on the
        // walk up to group 100 getting past it.
        ASSERT_EQ(plain->Configuration(), nullptr);
        configOf(top)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("ECG"), 0);
        // Without this the module filters would not matter to TestAppliesToModules, which then
        // answers true even with no modules.
        multi->setRequireModules(true);
    }
};
}  // namespace

TEST_F(GroupFilters, ModuleMustPassEveryEnclosingGroupAndAGroupWithoutConfigurationFiltersNothing)
{
    EXPECT_TRUE(MModuleUtils::ModuleAllowedInGroups(multi, ecg));
    // Refused by group 100, two levels up, although group 250 in between filters nothing.
    EXPECT_FALSE(MModuleUtils::ModuleAllowedInGroups(multi, eeg));
    EXPECT_TRUE(MModuleUtils::ModuleAllowedInGroups(plain, ecg));
    // Its code passes the filter, so the refusal comes from having no leads.
    auto noLeads = module(2, 0, QStringLiteral("ECG"));
    EXPECT_FALSE(MModuleUtils::ModuleAllowedInGroups(multi, noLeads));
    // A null module raises an error instead of counting as not allowed.
    EXPECT_TRUE(caught([&] { MModuleUtils::ModuleAllowedInGroups(multi, nullptr); }));
}

TEST_F(GroupFilters, TestAppliesWhenOneModulePassesItsOwnFilter)
{
    auto modules = std::make_shared<CModuleSetup>();
    // An empty setup and a null one both mean that no module can pass, so a test that requires
    // modules does not apply.
    EXPECT_FALSE(MModuleUtils::TestAppliesToModules(multi, modules));
    EXPECT_FALSE(MModuleUtils::TestAppliesToModules(multi, nullptr));
    modules->Add(module(2, 0, QStringLiteral("no leads")), 0);
    EXPECT_FALSE(MModuleUtils::TestAppliesToModules(multi, modules));
    modules->Add(eeg, 0);
    // The EEG module is enough here although group 100 would refuse it: unlike
    // ModuleAllowedInGroups, this check does not walk up the parents.
    EXPECT_TRUE(MModuleUtils::TestAppliesToModules(multi, modules));  // its own filter: none

    // A group looks at its own filter only.
    top->setRequireModules(true);
    // Neither module present passes the ECG filter of the top group, so it applies only once the
    // ECG module is added.
    EXPECT_FALSE(MModuleUtils::TestAppliesToModules(top, modules));
    modules->Add(ecg, 0);
    EXPECT_TRUE(MModuleUtils::TestAppliesToModules(top, modules));

    multi->setRequireModules(false);
    EXPECT_TRUE(MModuleUtils::TestAppliesToModules(multi, nullptr));
    // Made under a different name, this element applies without any modules, even though its ID
    // 950 is that of the multi test above.
    EXPECT_TRUE(MModuleUtils::TestAppliesToModules(std::make_shared<FakeElement>(QStringLiteral("OTHER"), 950), nullptr));
}
