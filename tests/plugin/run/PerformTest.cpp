/*
 * Drives Perform and EvaluateResult on small trees of groups, single tests and multi tests, with a
 * scripted guide in place of a user. A fixture builds the tree, a test loads the guide with
 * command codes, and each showing of an element uses up one code. The tests then compare the
 * guide's call log, the run state and finished elements in the setup, and the results left on the
 * elements. Tables of codes cover the plain walks; separate tests cover failures, an already open
 * guide, module setups, the lead reset and evaluation.
 */
#include "host/TestSetup.h"
#include "platform/MessageBox.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/run/MGlobalVTI.h"
#include "sim/SimSerialLine.h"
#include "support/Caught.h"
#include "support/ScriptedGuide.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// One scripted walk and what it must leave behind. The table lists only the calls between opening
// and closing the guide, since those two are the same in each case and are added by the test.
struct PerformCase {
    const char* what;
    // One code per "Perform" entry in calls: {1001, 0, 0} needs three showings. Too many codes
    // leave some over, which performed() reports.
    std::vector<int32_t> commands;
    QStringList calls;  // after "Initialize" and before "Unload"
    int32_t action;     // the run state at the end
};

// Found by GoogleTest through argument-dependent lookup, so that a failing case is shown by its
// description instead of a dump of its bytes.
void PrintTo(const PerformCase& c, std::ostream* os)
{
    *os << c.what;
}

// Group 500 holding the multi tests 510 and 520.
class GroupPerform : public testing::Test {
protected:
    ScopedPlugIn plugIn{0};
    ScopedScriptedGuide scripted;
    // Refers to the object behind scripted.guide, so scripted has to be declared earlier. The same
    // goes for group ahead of first and second: members are initialised in declaration order.
    ScriptedGuide& guide = *scripted.guide;
    std::shared_ptr<host::HostTestSetup> setup = std::make_shared<host::HostTestSetup>();
    std::shared_ptr<CTestGroup> group = newGroup(500);
    std::shared_ptr<CTestMulti> first = addTo(group, newMulti(510));
    std::shared_ptr<CTestMulti> second = addTo(group, newMulti(520));

    // Runs one element against a fresh list of commands and returns the guide's log, which it does
    // not clear itself. It suits only runs in which Perform opens the guide and does not raise;
    // tests of a failure or of a guide opened beforehand call Perform directly.
    QStringList performed(const std::vector<int32_t>& commands, const host::TestElementPtr& element)
    {
        guide.commands.assign(commands.begin(), commands.end());
        element->Perform(setup);
        // A command left over means the walk ended sooner than the case expected.
        EXPECT_TRUE(guide.commands.empty());
        EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
        return guide.calls;
    }
};

class GroupPerformCodes : public GroupPerform, public testing::WithParamInterface<PerformCase> {};

}  // namespace

TEST_P(GroupPerformCodes, WalksTheGuideAndTheChildren)
{
    const QStringList calls = performed(GetParam().commands, group);
    // For the case "next" the full log is Initialize 500, Perform 500, Unload.
    EXPECT_EQ(calls, QStringList{QStringLiteral("Initialize 500")} + GetParam().calls + QStringList{QStringLiteral("Unload")});
    EXPECT_EQ(setup->Action(), GetParam().action);
}

// With {1001, 0, 1, 0, 0} the group answers 1001 and leads to 510, which answers 0 and goes on to
// 520; that answers 1 and goes back to 510, then two zeros pass 510 and 520 and the group's result
// is added. Going back from 510 leaves the children and shows the group again. Codes 2 to 5 given
// at the group end the walk and stay as the run state. In a child, 2 also ends the stepping, but 5
// moves on to the next child and the run state finishes as 0.
INSTANTIATE_TEST_SUITE_P(
    Codes, GroupPerformCodes,
    testing::Values(
        PerformCase{"next", {0}, {"Perform 500"}, 0},
        PerformCase{"closed, shown again", {1000, 1000, 0}, {"Perform 500", "Perform 500", "Perform 500"}, 0},
        PerformCase{"stopped", {5}, {"Perform 500"}, 5},
        PerformCase{"not applicable", {4}, {"Perform 500", "AddResult 500"}, 4},
        PerformCase{"skip", {3}, {"Perform 500", "ShowResults 500"}, 3},
        PerformCase{"end and discard", {2}, {"Perform 500", "ShowResults 500"}, 2},
        PerformCase{"step through", {1001, 0, 0}, {"Perform 500", "Perform 510", "Perform 520", "AddResult 500"}, 0},
        PerformCase{"back over the first child shows the group again",
                    {1001, 1, 0},
                    {"Perform 500", "Perform 510", "AddResult 500", "Perform 500"},
                    0},
        PerformCase{"back from the second child",
                    {1001, 0, 1, 0, 0},
                    {"Perform 500", "Perform 510", "Perform 520", "Perform 510", "Perform 520", "AddResult 500"},
                    0},
        PerformCase{"end and discard in a child ends the stepping",
                    {1001, 2},
                    {"Perform 500", "Perform 510", "AddResult 510", "AddResult 500"},
                    2},
        PerformCase{"a stop in a child goes on with the next",
                    {1001, 5, 0},
                    {"Perform 500", "Perform 510", "Perform 520", "AddResult 500"},
                    0},
        PerformCase{"closed, then step through",
                    {1000, 1001, 0, 0},
                    {"Perform 500", "Perform 500", "Perform 510", "Perform 520", "AddResult 500"},
                    0}));

TEST_F(GroupPerform, StepsThroughNestedGroupsWithOneGuide)
{
    auto top = newGroup(100);
    addTo(top, group);
    // Groups 100 and 500 each answer 1001, then 510 and 520 answer 0. The single Initialize and
    // Unload show that the inner group uses the guide the outer one opened.
    const QStringList calls = performed({1001, 1001, 0, 0}, top);
    EXPECT_EQ(calls, (QStringList{"Initialize 100", "Perform 100", "Perform 500", "Perform 510", "Perform 520", "AddResult 500",
                                  "AddResult 100", "Unload"}));
    // The inner group is reported before the outer one, because its stepping finishes first.
    EXPECT_EQ(setup->done, (std::vector<host::TestElementPtr>{group, top}));
}

TEST_F(GroupPerform, ChildrenThatDoNotApplyArePassedOverInTheCurrentDirection)
{
    second->setRequireModules(true);  // and the guide shows no modules
    // Two commands are enough, as 520 is never shown. Going forward past it runs off the end of
    // the children, so the group's result follows directly after 510.
    const QStringList calls = performed({1001, 0}, group);
    EXPECT_EQ(calls, (QStringList{"Initialize 500", "Perform 500", "Perform 510", "AddResult 500", "Unload"}));
}

TEST_F(GroupPerform, NotApplicableMarksTheGroupAndEveryChild)
{
    // Gives 510 a measured row, so that the count of 0 below proves the old result was emptied and
    // not merely marked.
    store(first, QStringLiteral("::1::BF"), 3, 1);
    performed({4}, group);
    for (const host::TestElementPtr& e : {host::TestElementPtr(group), host::TestElementPtr(first), host::TestElementPtr(second)}) {
        ASSERT_TRUE(e->Result());
        EXPECT_EQ(e->Result()->Status(), 3);
    }
    EXPECT_EQ(resultOf(first)->Count(), 0);
    // The children are marked along with the group, but only the group is reported as finished.
    EXPECT_EQ(setup->done, (std::vector<host::TestElementPtr>{group}));
}

TEST_F(GroupPerform, SkipAndDiscardDropEveryResult)
{
    for (int32_t code : {2, 3}) {
        // Stored anew in each round, because the round before has dropped it. Unlike code 4, which
        // leaves empty results with status 3, these codes leave no result object at all.
        store(first, QStringLiteral("::1::BF"), 3, 1);
        performed({code}, group);
        EXPECT_EQ(group->Result(), nullptr) << code;
        EXPECT_EQ(first->Result(), nullptr) << code;
    }
}

TEST_F(GroupPerform, NothingHappensWhenNotToBePerformedOrEmpty)
{
    setup->shouldPerform = [](const host::TestElementPtr&) { return false; };
    group->Perform(setup);
    // The hook is removed so that group 900 is turned away for having no children; otherwise the
    // hook would refuse it and the empty case would go untested.
    setup->shouldPerform = nullptr;
    newGroup(900)->Perform(setup);
    EXPECT_TRUE(guide.calls.isEmpty());
    EXPECT_EQ(group->Result(), nullptr);
}

TEST_F(GroupPerform, AFailureClosesTheGuideThatThePerformOpened)
{
    // The first half fails while the group itself is shown, the second while its child 510 is
    // shown. Both times the error carries the group as its source and the guide is closed on the
    // way out.
    guide.commands = {ScriptedGuide::Raise};
    const auto error = caught([&] { group->Perform(setup); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->source(), QStringLiteral("CTestGroup"));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
    EXPECT_EQ(guide.calls.last(), QStringLiteral("Unload"));

    // The second half compares the whole log, so entries of the first failure must not remain in
    // it.
    guide.calls.clear();
    guide.commands = {1001, ScriptedGuide::Raise};
    const auto inChild = caught([&] { group->Perform(setup); });
    ASSERT_TRUE(inChild);
    EXPECT_EQ(inChild->source(), QStringLiteral("CTestGroup"));
    // No AddResult stands between the failing child and Unload: a failure skips the normal end of
    // the stepping.
    EXPECT_EQ(guide.calls, (QStringList{"Initialize 500", "Perform 500", "Perform 510", "Unload"}));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
}

TEST_F(GroupPerform, AGuideOpenedElsewhereStaysOpen)
{
    // Whoever opens the guide closes it. As it is open before Perform starts, the group must leave
    // it in place, which is also why performed() cannot be used here.
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    guide.commands = {0};
    group->Perform(setup);
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), scripted.guide);
    EXPECT_FALSE(guide.calls.contains(QStringLiteral("Unload")));
}

namespace {
struct GoverningCase {
    int32_t groupID;
    // Whether the group's result ends up with the guide's module setup; if not, it must hold none.
    bool keeps;
};
void PrintTo(const GoverningCase& c, std::ostream* os)
{
    *os << c.groupID;
}
class GoverningGroup : public GroupPerform, public testing::WithParamInterface<GoverningCase> {};
}  // namespace

TEST_P(GoverningGroup, KeepsTheGuidesResultModuleSetupIfItsKindMayHoldModules)
{
    const int32_t id = GetParam().groupID;
    auto governing = newGroup(id);
    // A group without children returns from Perform before showing anything, so it needs one.
    // Group 400, for example, gets test 410.
    addTo(governing, newMulti(id + 10));
    guide.resultModuleSetup = std::make_shared<CModuleSetup>();
    performed({0}, governing);
    const auto result = std::dynamic_pointer_cast<CResultTestGroup>(governing->Result());
    ASSERT_TRUE(result);
    // Compares pointers: the result must share the guide's own object, and an equal copy would
    // fail.
    EXPECT_EQ(result->ModuleSetup(), GetParam().keeps ? guide.resultModuleSetup : nullptr);
}

INSTANTIATE_TEST_SUITE_P(GroupIDs, GoverningGroup,
                         testing::Values(GoverningCase{100, true}, GoverningCase{500, true}, GoverningCase{900, true},
                                         GoverningCase{1000, true}, GoverningCase{1100, true}, GoverningCase{400, false},
                                         GoverningCase{600, false}, GoverningCase{1200, false}),
                         [](const testing::TestParamInfo<GoverningCase>& info) { return "Group" + std::to_string(info.param.groupID); });

// The setup goes to the group that governs the performed one, though the latter's kind is listed.
TEST_F(GroupPerform, AGroupGovernedByAnotherLeavesItsOwnResultAlone)
{
    guide.resultModuleSetup = std::make_shared<CModuleSetup>();
    auto top = newGroup(100);
    auto inner = addTo(top, newGroup(500));
    addTo(inner, newMulti(510));
    // Only inner is performed, yet the result of top is read at the end, so top is reset
    // beforehand.
    top->ResetResult(EResetMode::Clear);
    performed({0}, inner);
    EXPECT_EQ(std::dynamic_pointer_cast<CResultTestGroup>(inner->Result())->ModuleSetup(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<CResultTestGroup>(top->Result())->ModuleSetup(), guide.resultModuleSetup);
}

TEST_F(GroupPerform, HandsTheLeadResetToTheGuideAndTakesItBack)
{
    // The flag makes a round trip: the group hands its true to the guide, the callback changes the
    // guide's value while the group is shown, and the group takes over whatever the guide holds
    // afterwards. The second run goes the other way, from false to true.
    group->setResetTheVariables(true);
    guide.onPerform = [&](const host::TestElementPtr&) { guide.resetTheLeadValue = false; };  // a multi test read it
    performed({0}, group);
    EXPECT_TRUE(guide.calls.contains(QStringLiteral("ResetTheLeadValue True")));
    EXPECT_FALSE(group->ResetTheVariables());

    guide.onPerform = [&](const host::TestElementPtr&) { guide.resetTheLeadValue = true; };  // a run ended
    performed({0}, group);
    EXPECT_TRUE(group->ResetTheVariables());
}

// --- Evaluation ---

namespace {
// Extends the tree to 500 holding 510, 520 and group 900, which holds 910. Only 910 is left
// unjudged, so group 900 has nothing judged to sum up.
class GroupEvaluation : public GroupPerform {
protected:
    std::shared_ptr<CTestGroup> sub = addTo(group, newGroup(900));
    std::shared_ptr<CTestMulti> partial = addTo(sub, newMulti(910));

    void SetUp() override
    {
        // Must come before the stores, as clearing afterwards would wipe the rows they add.
        group->ResetResult(EResetMode::Clear);
        store(first, QStringLiteral("::1::BF"), 3, 1);
        store(second, QStringLiteral("::1::BF"), 5, 2);
        // A multi test whose rows are not all measured yet.
        store(partial, QStringLiteral("::1::_"), 0, 1)->setStatus(EResultStatus::NotJudged);
    }
};
}  // namespace

TEST_F(GroupEvaluation, EmptySubGroupResultGoesButWhatItsChildrenMeasuredStays)
{
    group->EvaluateResult(setup);
    EXPECT_EQ(sub->Result(), nullptr);
    ASSERT_TRUE(partial->Result());
    EXPECT_EQ(resultOf(partial)->Count(), 1);
    ASSERT_TRUE(group->Result());
    // The judged children stand at 1 and 2, and the group takes the 2.
    EXPECT_EQ(group->Result()->Status(), 2);
}

TEST_F(GroupEvaluation, AStopDropsOnlyTheGroupsOwnResults)
{
    sim::InProcessAnalyzer sim{{1}};
    platform::RecordingMessageBoxHandler boxes;
    // Declared after boxes, so it is destroyed first and the handler is unset while the object it
    // points to still exists.
    platform::Scoped<platform::setMessageBoxHandler> scope{&boxes};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(QStringLiteral("ZUR880"), 1);
    platform::Scoped<MGlobalVTI::SetVTI> noInstrumentAfter{nullptr};
    const auto instrument = MGlobalVTI::CreateVTI(setup, nullptr);
    instrument->Abort();
    // The abort has to be flagged before the evaluation starts, or the groups would be evaluated
    // normally and the checks below would say nothing about a stop.
    ASSERT_TRUE(instrument->FlagAbort());

    group->EvaluateResult(setup);

    EXPECT_EQ(group->Result(), nullptr);
    EXPECT_EQ(sub->Result(), nullptr);
    for (const auto& test : {first, second, partial}) {
        ASSERT_TRUE(test->Result()) << test->TestID();
        EXPECT_EQ(resultOf(test)->Count(), 1) << test->TestID();
    }
    // The tests keep the statuses they were stored with, though both group results are gone.
    EXPECT_EQ(first->Result()->Status(), 1);
    EXPECT_EQ(second->Result()->Status(), 2);
    MGlobalVTI::ReleaseVTI();
}

// --- Single and multi test ---

namespace {
struct LeafPerformCase {
    bool single;
    PerformCase perform;
};
void PrintTo(const LeafPerformCase& c, std::ostream* os)
{
    *os << (c.single ? "single, " : "multi, ") << c.perform.what;
}
class LeafPerformCodes : public GroupPerform, public testing::WithParamInterface<LeafPerformCase> {};

// Pairs each of the eight walks with both kinds of test, giving sixteen cases, multi tests first.
// Unlike a group, a leaf has no children to enter, so 1001 ends with run state 0, and codes 2 and
// 3 log AddResult where a group logs ShowResults.
std::vector<LeafPerformCase> leafCases()
{
    const std::vector<PerformCase> cases{PerformCase{"next", {0}, {"Perform 910"}, 0},
                                         PerformCase{"back", {1}, {"Perform 910"}, 1},
                                         PerformCase{"stopped", {5}, {"Perform 910"}, 5},
                                         PerformCase{"closed, shown again", {1000, 1000, 0}, {"Perform 910", "Perform 910", "Perform 910"}, 0},
                                         PerformCase{"step through: nothing to step", {1001}, {"Perform 910"}, 0},
                                         PerformCase{"not applicable", {4}, {"Perform 910", "AddResult 910"}, 4},
                                         PerformCase{"skip", {3}, {"Perform 910", "AddResult 910"}, 3},
                                         PerformCase{"end and discard", {2}, {"Perform 910", "AddResult 910"}, 2}};
    std::vector<LeafPerformCase> all;
    for (bool single : {false, true})
        for (const PerformCase& c : cases)
            all.push_back({single, c});
    return all;
}
}  // namespace

TEST_P(LeafPerformCodes, ShowsTheGuideAndActsOnItsCommand)
{
    const PerformCase& c = GetParam().perform;
    // Both branches are converted to the common pointer type, since the conditional operator
    // cannot pick one from two unrelated shared_ptr types.
    const host::TestElementPtr leaf = GetParam().single ? host::TestElementPtr(newSingle(910)) : host::TestElementPtr(newMulti(910));
    const QStringList calls = performed(c.commands, leaf);
    EXPECT_EQ(calls, QStringList{QStringLiteral("Initialize 910")} + c.calls + QStringList{QStringLiteral("Unload")});
    EXPECT_EQ(setup->Action(), c.action);
    // The last command decides the outcome, because the earlier ones only show the element again:
    // {1000, 1000, 0} is judged as 0.
    const int32_t code = c.commands.back();
    if (code == 2 || code == 3) {
        EXPECT_EQ(leaf->Result(), nullptr);
    } else {
        ASSERT_TRUE(leaf->Result());
        // Not applicable leaves a result with status 3; next, back, stopped and step through leave
        // one with status 0.
        EXPECT_EQ(leaf->Result()->Status(), code == 4 ? 3 : 0);
    }
    // Only codes that settle the test report it as finished. After 0, 1, 5 or 1001 the list stays
    // empty.
    const bool done = code == 2 || code == 3 || code == 4;
    EXPECT_EQ(setup->done.size(), done ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Codes, LeafPerformCodes, testing::ValuesIn(leafCases()));

TEST_F(GroupPerform, SingleTestFailureClosesTheGuideAndKeepsNoModuleSetup)
{
    auto single = newSingle(910);
    guide.resultModuleSetup = std::make_shared<CModuleSetup>();
    performed({0}, single);
    // The guide offers a setup, but a single test does not take it, whereas a multi test with the
    // same ID 910 does when it stands alone.
    EXPECT_EQ(resultOf(single)->ModuleSetup(), nullptr);
    guide.commands = {ScriptedGuide::Raise};
    const auto error = caught([&] { single->Perform(setup); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->source(), QStringLiteral("CTestSingle"));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
}

TEST_F(GroupPerform, MultiTestNotToBePerformedTouchesNothing)
{
    setup->shouldPerform = [](const host::TestElementPtr&) { return false; };
    first->Perform(setup);
    EXPECT_TRUE(guide.calls.isEmpty());
    EXPECT_EQ(first->Result(), nullptr);
}

TEST_F(GroupPerform, MultiTestFailureClosesTheGuide)
{
    auto multi = newMulti(910);
    guide.commands = {ScriptedGuide::Raise};
    const auto error = caught([&] { multi->Perform(setup); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->source(), QStringLiteral("CTestMulti"));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
}

TEST_F(GroupPerform, GoverningTestKeepsTheModuleSetupOfTheRun)
{
    guide.resultModuleSetup = std::make_shared<CModuleSetup>();
    // Performs a new multi test without a parent and returns the module setup its result kept, so
    // no call sees the result of an earlier one.
    const auto standing = [&](int32_t testID) {
        auto multi = newMulti(testID);
        guide.commands = {0};
        multi->Perform(setup);
        return resultOf(multi)->ModuleSetup();
    };
    EXPECT_EQ(standing(520), guide.resultModuleSetup);
    EXPECT_EQ(standing(910), guide.resultModuleSetup);
    EXPECT_EQ(standing(510), nullptr);

    // The same ID 910 that kept the setup when standing alone keeps none inside a group.
    auto g900 = newGroup(900);
    auto inGroup = addTo(g900, newMulti(910));
    performed({0}, inGroup);
    EXPECT_EQ(resultOf(inGroup)->ModuleSetup(), nullptr);  // its owner is the group 900
}

TEST_F(GroupPerform, MultiTestTakesTheGuidesLeadReset)
{
    // Nothing here sets the flag on the test itself, so the true read afterwards comes from the
    // guide.
    guide.resetTheLeadValue = true;
    performed({0}, first);
    EXPECT_TRUE(first->ResetTheVariables());
}
