// The multi test's measuring step on the simulated analyzer: keys in module and all-leads mode,
// the halt-on-failure decisions, completeness, and the lead progress.
#include "RunFixture.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MError.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/run/CAutoRunScheduler.h"

using namespace plugin;

namespace {

// A patient-leakage multi test 910 in group 900; reading 12.5 µA against a limit of 100.
class MultiOnAnalyzer : public OnAnalyzer {
protected:
    // Declared before the multi test because members are initialised in this order and the next
    // one is added to this group.
    std::shared_ptr<CTestGroup> group = newGroup(900);
    std::shared_ptr<CTestMulti> multi = addTo(group, newMulti(910));

    // The run is not started here: the tests first add the modules they need and call startRun
    // themselves, so a new test must do both before its first step.
    void SetUp() override
    {
        OnAnalyzer::SetUp();
        prepare(multi);
    }

    // Static and given the test as an argument, so that tests with other group and test IDs get
    // the same unit, limit and measuring function as the 910.
    static void prepare(const std::shared_ptr<CTestMulti>& test)
    {
        test->setRequireModules(true);
        test->setUnit(QStringLiteral("µA"));
        test->SafetyTest()->Initialize(vti::etcPatLeak, vti::epcNC);
        limitTo(test, 100);
    }

    // The setting belongs to the group's configuration and not to the test's, so a test placed in
    // another group has to set it on that group.
    void allLeads() { configOf(group)->Test()->setPLConfiguration(vti::eepl_All); }

    // One measuring step with the lead number a runner would set.
    int32_t step(int32_t lead, const std::shared_ptr<CTestMulti>& test = nullptr)
    {
        // In module mode 0 measures every entry at once, while a post number picks the entry that
        // owns the post. In all-leads mode 0 takes the next lead of the walk.
        run->setLeadNumber(lead);
        return (test ? test : multi)->RunTest(run);
    }

    // The keys come in stored order, which many tests compare. Items count from 1, and a test
    // without a result gives an empty list.
    QStringList keys(const std::shared_ptr<CTestMulti>& test = nullptr) const
    {
        QStringList out;
        if (const auto result = resultOf(test ? test : multi))
            for (int32_t i = 1; i <= result->Count(); ++i)
                out << result->Item(i)->Key();
        return out;
    }
    // Looks in the 910's result only, and that result must exist. A key that is not there gives
    // null, so check the keys first.
    std::shared_ptr<CMeasurement> row(const QString& key) const
    {
        return std::dynamic_pointer_cast<CMeasurement>(resultOf(multi)->Measurement(key));
    }
    // Without a result it gives -1, which keeps "nothing stored" apart from 0, not complete. 1 is
    // complete and passed, 2 is failed.
    int32_t status() const { return resultOf(multi) ? resultOf(multi)->Status() : -1; }
    int32_t patientLeakageRuns() const { return runsOf(QStringLiteral("pat_leak")); }
    // Changes what the simulated analyzer answers from now on. Called while a dialog is shown, it
    // gives a repeated measurement another value than the first.
    void readings(const char* value) { analyzer().readings[QStringLiteral("pat_leak")] = QString::fromLatin1(value); }
};

// Modules 3 (BF, posts 1-2) and 5 (CF, posts 3-5) and the CF group 7 of members 4 and 6 (posts
// 6-7).
class ModuleMode : public MultiOnAnalyzer {
protected:
    // The numbers given for a module are its ID, its class, its first post and its number of
    // posts: 5, 3, 3, 3 is module 5, CF, on posts 3 to 5.
    void SetUp() override
    {
        MultiOnAnalyzer::SetUp();
        addModules(modules, {runModule(3, 2, 1, 2, QStringLiteral("SpO2")), runModule(5, 3, 3, 3, QStringLiteral("ECG")),
                             runGroup(7, 3, 6, 2, {4, 6})});
        startRun(group);
    }
};

}  // namespace

TEST_F(ModuleMode, OneRowPerModuleAndGroupMemberInSelectionOrder)
{
    EXPECT_EQ(step(0), vti::etsCompleted);
    // A key holds the module ID and its class. For a member of a group the ID is group$member, so
    // 7$4 is member 4 of group 7, and each member has its own row.
    EXPECT_EQ(keys(), (QStringList{"::3::BF", "::5::CF", "::7$4::CF", "::7$6::CF"}));
    QStringList descriptions;
    for (const QString& key : keys())
        descriptions << row(key)->Description();
    EXPECT_EQ(descriptions, (QStringList{"SpO2", "ECG", "M4", "M6"}));
    EXPECT_FLOAT_EQ(row(QStringLiteral("::5::CF"))->Value().toFloat(), 12.5f);
    EXPECT_EQ(row(QStringLiteral("::5::CF"))->Unit(), QStringLiteral("µA"));
    EXPECT_EQ(status(), 1);  // every row a complete run gives
    EXPECT_EQ(resultOf(multi)->MTIID(), 1);
    // Lead number 0 takes one reading, and all four rows get their value from it.
    EXPECT_EQ(patientLeakageRuns(), 1);
    EXPECT_EQ(guide.calls, (QStringList{"Highlight 910", "AddResult 910"}));
    EXPECT_EQ(hostSetup->done, std::vector<host::TestElementPtr>{multi});
    EXPECT_TRUE(analyzerSafe());
}

TEST_F(ModuleMode, ALeadNumberMeasuresOnlyTheModuleOnThatPost)
{
    // Post 4 lies in 3 to 5, so only module 5 gets a row. Post 7 then belongs to the group and
    // adds both members, and post 1 brings the last missing row, module 3.
    step(4);
    EXPECT_EQ(keys(), QStringList{"::5::CF"});
    EXPECT_EQ(status(), 0);  // one of four rows
    step(7);
    EXPECT_EQ(keys(), (QStringList{"::5::CF", "::7$4::CF", "::7$6::CF"}));
    step(1);
    EXPECT_EQ(status(), 1);
    EXPECT_TRUE(analyzer().lines().contains(QStringLiteral("part=LL")));  // post 4
}

// The rows a complete run gives are counted with the run's modules: with no guide open in the
// process (or another one, as in every test here), one row of four is not complete.
TEST_F(ModuleMode, CompletenessIsCountedWithTheRunsModulesNotTheProcesssGuide)
{
    MGlobalTestGuide::CloseTestGuide();
    step(4);
    EXPECT_EQ(keys(), QStringList{"::5::CF"});
    EXPECT_EQ(status(), 0);
    // The group adds two rows, which makes three of four, so the result must still be open.
    step(7);
    EXPECT_EQ(status(), 0);
    step(1);
    EXPECT_EQ(status(), 1);
}

TEST_F(ModuleMode, AModuleThatAGroupFilterExcludesGetsNoRow)
{
    auto filter = std::make_shared<CModuleFilter>();
    filter->Add(QStringLiteral("Code"), QStringLiteral("ECG"), 0);
    // The filter sits on the group and works on the test below it. Only module 5 carries the code
    // ECG, so a step for all modules stores one row instead of four.
    configOf(group)->Modules()->setFilter(filter);
    step(0);
    EXPECT_EQ(keys(), QStringList{"::5::CF"});

    // The code that matches nothing goes in before entry 1, ECG, is taken out, so the filter is at
    // no moment without an entry.
    filter->Add(QStringLiteral("Code"), QStringLiteral("none"), 0);
    filter->Remove(1, true);
    // The row of the first step has to go, and the recorded calls with it, or the checks below
    // would see what that step left behind.
    multi->ResetResult(EResetMode::Discard);
    guide.calls.clear();
    hostSetup->done.clear();
    step(0);
    // With no module let through, the step stores no result at all and the host hears nothing,
    // although the guide has already highlighted the test.
    EXPECT_EQ(multi->Result(), nullptr);
    EXPECT_EQ(guide.calls, QStringList{"Highlight 910"});
    EXPECT_TRUE(hostSetup->done.empty());
}

TEST_F(ModuleMode, AReadingThatWasNotPerformedGivesRowsNotMeasured)
{
    analyzer().dotsBeforeValue = 10;
    EXPECT_EQ(step(0), vti::etsNotPerformed);
    EXPECT_EQ(keys(), (QStringList{"::3::BF", "::5::CF", "::7$4::CF", "::7$6::CF"}));
    for (const QString& key : keys()) {
        EXPECT_TRUE(row(key)->NotMeasured()) << qPrintable(key);
        EXPECT_FALSE(row(key)->HasNumber()) << qPrintable(key);
    }
    EXPECT_EQ(status(), 0);  // every row there, none measured
    EXPECT_EQ(guide.calls, (QStringList{"Highlight 910", "AddResult 910"}));
    // Rows without a number are not failed rows, so the halt question is not asked. The operator
    // gets a single message box instead.
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

namespace {
struct StartedAloneCase {
    const char* name;
    bool modules;
    const char* filter;  // what the group 900 lets through; "" none
    QStringList notMeasured;  // the keys of the rows not measured
};
class StartedAlone : public MultiOnAnalyzer, public testing::WithParamInterface<StartedAloneCase> {};
}  // namespace

// The test started by itself (the guide's step through a group): when its group's filter lets no
// module through, or the device has no applied parts, it cannot measure and says so once.
TEST_P(StartedAlone, IsNotMeasuredWhenNoModuleIsLeftForIt)
{
    const StartedAloneCase& c = GetParam();
    if (c.modules)
        addModules(modules, {runModule(3, 2, 1, 2, QStringLiteral("SpO2"))});
    if (*c.filter)
        configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QString::fromLatin1(c.filter), 0);
    // No startRun here: the scheduler runs the test itself, so the connection to the analyzer has
    // to be made first.
    ASSERT_TRUE(MGlobalVTI::CreateVTI(hostSetup, multi));
    analyzer().clearTranscript();
    CAutoRunScheduler scheduler;
    scheduler.setServices(withDialogs(scripted.guide, scriptedDialogs));
    EXPECT_FALSE(caught([&] { scheduler.Run(multi, hostSetup); }));
    EXPECT_EQ(patientLeakageRuns(), 0);
    // The module with code SpO2 does not pass the filter EEG, yet its key is used for the row.
    // With no modules at all the key is ::ST.
    EXPECT_EQ(keys(), c.notMeasured);
    EXPECT_EQ(resultOf(multi) && resultOf(multi)->NotMeasured(), !c.notMeasured.isEmpty());
    EXPECT_EQ(boxes.shown.size(), c.notMeasured.isEmpty() ? 0u : 1u);
}

// The module the test should have measured keys its row, as a step would; without one, the
// test's own row stands.
INSTANTIATE_TEST_SUITE_P(Cases, StartedAlone,
                         testing::Values(StartedAloneCase{"filter_passes_no_module", true, "EEG", {"::3::BF"}},
                                         StartedAloneCase{"no_modules_and_a_filter", false, "EEG", {"::ST"}},
                                         StartedAloneCase{"no_modules_and_no_filter", false, "", {"::ST"}}),
                         [](const testing::TestParamInfo<StartedAloneCase>& i) { return std::string(i.param.name); });

namespace {
// One answer to the halt question and what it leads to. The runs count the readings taken, so a
// repeat gives 2.
struct HaltCase {
    int32_t answer;
    int32_t runs;
    int32_t rows;     // stored
    int32_t status;   // of the result; -1 none
    bool stops;
};
// Lets a failing case show its answer; without it googletest would print the bytes of the struct.
void PrintTo(const HaltCase& c, std::ostream* os)
{
    *os << "answer " << c.answer;
}
class MultiHaltAnswers : public ModuleMode, public testing::WithParamInterface<HaltCase> {};
}  // namespace

TEST_P(MultiHaltAnswers, AskAboutTheFirstFailedRowOfTheStep)
{
    const HaltCase& c = GetParam();
    limitTo(multi, 10);  // 12.5 fails on every module
    dialogs.haltAnswers = {{c.answer, false}};
    // The value changes while the question is open. Only a repeat measures again and sees the 5,
    // which is within the limit of 10; the other answers keep the 12.5.
    dialogs.whileShown = [&](const QString&) { readings("5"); };
    const auto error = caught([&] { step(0); });
    // All four rows fail, but the question comes once and names the first of them. A repeat that
    // passes does not ask again.
    EXPECT_EQ(dialogs.calls, QStringList{"HaltOnFailure 910 ::3::BF"});
    EXPECT_EQ(patientLeakageRuns(), c.runs);
    EXPECT_EQ(keys().size(), c.rows);
    EXPECT_EQ(status(), c.status);
    // Only a discard, answer 1, marks the rows as not measured. They stay in the result, which is
    // why the row count is 4 for every answer.
    for (const QString& key : keys())
        EXPECT_EQ(row(key)->NotMeasured(), c.answer == 1) << qPrintable(key);
    // Only Stop Test leaves the step by an error. The rows are checked above in that case too,
    // since they must be stored before the error goes out.
    EXPECT_EQ(bool(error), c.stops);
    if (error) {
        EXPECT_EQ(error->number(), STOP_ERROR);
        EXPECT_EQ(error->source(), QStringLiteral("CTestMulti"));
        EXPECT_TRUE(MGlobalVTI::GetVTI()->FlagAbort());  // the power screens stop too
    }
    EXPECT_TRUE(analyzerSafe());
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Answers, MultiHaltAnswers,
                         testing::Values(HaltCase{0, 1, 4, 2, false},   // saved: all four rows, failed
                                         HaltCase{1, 1, 4, 0, false},   // discarded: all four rows not measured
                                         HaltCase{2, 2, 4, 1, false},   // repeated: the mended values
                                         HaltCase{3, 1, 4, 2, true}));   // Stop Test: kept, failed, beside the stop

// --- all-leads mode ---------------------------------------------------------------------------

namespace {
class AllLeads : public MultiOnAnalyzer {
protected:
    void SetUp() override
    {
        MultiOnAnalyzer::SetUp();
        allLeads();
    }
};
}  // namespace

// Module 3 has posts 4 to 6 and module 8 posts 7 and 8, so the walk takes five steps. The number
// after # counts the leads within the module and is not the post: post 4 is BF#1.
TEST_F(AllLeads, APlainModuleGivesAHeadingThenOneLeadPerStep)
{
    addModules(modules, {runModule(3, 2, 4, 3, QStringLiteral("SpO2")), runModule(8, 3, 7, 2, QStringLiteral("ECG"))});
    startRun(group);

    step(4);
    EXPECT_EQ(keys(), (QStringList{"::3::_", "::3::BF#1"}));
    const auto heading = row(QStringLiteral("::3::_"));
    EXPECT_EQ(heading->Description(), QStringLiteral("SpO2"));
    EXPECT_EQ(heading->Value(), QVariant(QStringLiteral(" ")));
    // The heading holds a blank instead of a reading but has status 1, so it does not keep the
    // result from passing.
    EXPECT_EQ(heading->Status(), 1);
    EXPECT_EQ(row(QStringLiteral("::3::BF#1"))->Description(), QStringLiteral("     ") + MModuleUtils::LeadName(4));
    EXPECT_EQ(status(), 0);
    // The index already points to the lead of the next step, so it is 2 after the first lead.
    EXPECT_EQ(multi->LeadIndex(), 2);
    EXPECT_TRUE(multi->ModuleInProgress());

    step(5);
    step(6);
    EXPECT_EQ(keys(), (QStringList{"::3::_", "::3::BF#1", "::3::BF#2", "::3::BF#3"}));
    EXPECT_EQ(row(QStringLiteral("::3::BF#3"))->Description(), QStringLiteral("     ") + MModuleUtils::LeadName(6));
    // The third lead was the module's last. The module is finished, but the result stays open
    // because module 8 has no rows yet.
    EXPECT_FALSE(multi->ModuleInProgress());
    EXPECT_EQ(status(), 0);

    step(7);  // the next module starts
    EXPECT_EQ(keys().mid(4), (QStringList{"::8::_", "::8::CF#1"}));
    EXPECT_EQ(row(QStringLiteral("::8::CF#1"))->Description(), QStringLiteral("     ") + MModuleUtils::LeadName(7));
    step(8);
    // Two headings, three leads of module 3 and two of module 8.
    EXPECT_EQ(keys().size(), 7);
    EXPECT_EQ(status(), 1);  // complete and passed
    // Every module measured: the walk starts again from the first.
    EXPECT_EQ(multi->NextModule(), 1);
    EXPECT_EQ(multi->DoneModules()->Count(), 0);
    EXPECT_EQ(multi->LeadIndex(), 1);
    // One reading for each lead; the headings take none. The host is told after every step, not
    // once for the whole test.
    EXPECT_EQ(patientLeakageRuns(), 5);
    EXPECT_EQ(hostSetup->done.size(), 5u);
}

TEST_F(AllLeads, AGroupMeasuresOneLeadOfEveryMemberAndKeepsEachMembersRowsTogether)
{
    addModules(modules, {runGroup(7, 3, 1, 2, {4, 6})});
    startRun(group);
    step(1);
    // In a group the number after # is the member's place and the one after @ is the lead:
    // 7$6::CF#2@1 is lead 1 of the second member. One step stores that lead for both members.
    EXPECT_EQ(keys(), (QStringList{"::7$4::_", "::7$4::CF#1@1", "::7$6::_", "::7$6::CF#2@1"}));
    EXPECT_EQ(status(), 0);
    step(2);
    // The second lead of member 4 goes in before the heading of member 6. Rows added at the end
    // would mix the members.
    EXPECT_EQ(keys(), (QStringList{"::7$4::_", "::7$4::CF#1@1", "::7$4::CF#1@2", "::7$6::_", "::7$6::CF#2@1", "::7$6::CF#2@2"}));
    EXPECT_EQ(row(QStringLiteral("::7$6::CF#2@2"))->Description(), QStringLiteral("     ") + MModuleUtils::LeadName(2));
    EXPECT_EQ(status(), 1);
}

TEST_F(AllLeads, ALaterLeadGoesAfterTheLatestStoredLeadOfItsMember)
{
    addModules(modules, {runGroup(7, 3, 1, 3, {4, 6})});
    startRun(group);
    step(1);
    limitTo(multi, 10);
    // With the limit at 10 the 12.5 fails for both members, and this one discard covers both. The
    // limit goes back to 100 before lead 3, so that lead passes.
    dialogs.haltAnswers = {{1, false}};  // lead 2 discarded: not measured, in its place
    step(2);
    limitTo(multi, 100);
    step(3);
    EXPECT_EQ(keys(), (QStringList{"::7$4::_", "::7$4::CF#1@1", "::7$4::CF#1@2", "::7$4::CF#1@3", "::7$6::_", "::7$6::CF#2@1",
                                   "::7$6::CF#2@2", "::7$6::CF#2@3"}));
    EXPECT_TRUE(row(QStringLiteral("::7$6::CF#2@2"))->NotMeasured());
    EXPECT_FALSE(row(QStringLiteral("::7$6::CF#2@3"))->NotMeasured());
    EXPECT_EQ(status(), 0);  // lead 2 passed nothing
}

namespace {
struct OrderCase {
    int32_t groupID;
    int32_t testID;
    // The leads of the modules that take part: three modules of two posts make 6 for test 910.
    // Test 410 leaves the body module out and needs 4.
    int32_t steps;
    QStringList headings;
};
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.testID;
}
class AllLeadsOrder : public MultiOnAnalyzer, public testing::WithParamInterface<OrderCase> {};
}  // namespace

TEST_P(AllLeadsOrder, TakesBodyModulesFirstOrNotAtAllThenBodyFloatThenCardiacFloat)
{
    const OrderCase& c = GetParam();
    auto g = newGroup(c.groupID);
    auto test = addTo(g, newMulti(c.testID));
    prepare(test);
    configOf(g)->Test()->setPLConfiguration(vti::eepl_All);
    // Added as cardiac float, body, body float on purpose, so the expected order cannot come from
    // the order of the list.
    addModules(modules, {runModule(2, 3, 1, 2, QStringLiteral("ECG")), runModule(1, 1, 3, 2, QStringLiteral("Pad")),
                         runModule(3, 2, 5, 2, QStringLiteral("SpO2"))});
    startRun(g);
    for (int32_t i = 0; i < c.steps; ++i)
        step(0, test);
    EXPECT_EQ(keys(test).filter(QStringLiteral("::_")), c.headings);
    // Passed after exactly these steps, so for test 410 the body module is not counted among the
    // missing rows either.
    EXPECT_EQ(resultOf(test)->Status(), 1);
}

INSTANTIATE_TEST_SUITE_P(TestIDs, AllLeadsOrder,
                         testing::Values(OrderCase{900, 910, 6, {"::1::_", "::3::_", "::2::_"}},
                                         OrderCase{400, 410, 4, {"::3::_", "::2::_"}}));

namespace {
class NeverAllLeads : public MultiOnAnalyzer, public testing::WithParamInterface<std::pair<int32_t, int32_t>> {};
}  // namespace

// These test IDs ignore the all-leads setting of their group: a module with three posts gives one
// row, with no heading and no lead number in its key.
TEST_P(NeverAllLeads, MeasuresOneRowPerModule)
{
    auto g = newGroup(GetParam().first);
    auto test = addTo(g, newMulti(GetParam().second));
    prepare(test);
    configOf(g)->Test()->setPLConfiguration(vti::eepl_All);
    addModules(modules, {runModule(3, 2, 1, 3, QStringLiteral("SpO2"))});
    startRun(g);
    step(0, test);
    EXPECT_EQ(keys(test), QStringList{"::3::BF"});
}

INSTANTIATE_TEST_SUITE_P(TestIDs, NeverAllLeads, testing::Values(std::pair{500, 520}, std::pair{1200, 1220}));

TEST_F(AllLeads, AnOverflowFlagsTheLeadRowsOnly)
{
    addModules(modules, {runModule(3, 2, 4, 3, QStringLiteral("SpO2"))});
    startRun(group);
    readings("OL");
    // Keeps the halt question out of this step, so that only the handling of the overflow is seen.
    configOf(group)->Test()->HaltOnFail = false;
    EXPECT_EQ(step(4), vti::etsOverflow);
    EXPECT_EQ(row(QStringLiteral("::3::_"))->Flags(), QString());
    EXPECT_EQ(row(QStringLiteral("::3::BF#1"))->Flags(), QStringLiteral("O"));
    EXPECT_EQ(row(QStringLiteral("::3::BF#1"))->Value(), QVariant(OVERFLOW_VALUE));
}

TEST_F(AllLeads, AResetRestartsAtTheFirstModuleAndLead)
{
    addModules(modules, {runModule(3, 2, 4, 3, QStringLiteral("SpO2")), runModule(8, 3, 7, 2, QStringLiteral("ECG"))});
    startRun(group);
    step(4);
    step(5);
    // Clearing the result alone is not what is tested: this flag asks for the walk to restart too.
    // Two leads are done, so without a restart the next row would be BF#3.
    multi->setResetTheVariables(true);
    multi->ResetResult(EResetMode::Clear);
    step(4);
    EXPECT_EQ(keys(), (QStringList{"::3::_", "::3::BF#1"}));
    // The request holds for one restart. Were it still set, a later clearing would send the walk
    // back again.
    EXPECT_FALSE(multi->ResetTheVariables());

    step(5);
    // The second way to ask for a restart, set on the guide instead of the test. It is used up in
    // the same manner.
    guide.resetTheLeadValue = true;  // a run ended
    multi->ResetResult(EResetMode::Clear);
    step(4);
    EXPECT_EQ(keys(), (QStringList{"::3::_", "::3::BF#1"}));
    EXPECT_FALSE(guide.resetTheLeadValue);
    EXPECT_EQ(multi->LeadIndex(), 2);
}

// A repeat measures the lead it was asked about again, not the next one.
namespace {
class AllLeadsRepeat : public AllLeads, public testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(AllLeadsRepeat, MeasuresTheSameLeadAgain)
{
    const bool groupEntry = GetParam();
    if (groupEntry)
        addModules(modules, {runGroup(7, 3, 4, 3, {4, 6})});
    else
        addModules(modules, {runModule(3, 2, 4, 3, QStringLiteral("SpO2"))});
    startRun(group);
    limitTo(multi, 10);
    readings("12.5");
    dialogs.haltAnswers = {{2, false}};
    dialogs.whileShown = [&](const QString&) { readings("5"); };
    step(4);
    EXPECT_EQ(dialogs.calls.size(), 1);
    // The 12.5 that failed and the 5 of the repeat, both on lead 1.
    EXPECT_EQ(patientLeakageRuns(), 2);
    const QStringList expected = groupEntry ? QStringList{"::7$4::_", "::7$4::CF#1@1", "::7$6::_", "::7$6::CF#2@1"}
                                            : QStringList{"::3::_", "::3::BF#1"};
    EXPECT_EQ(keys(), expected);
    for (const QString& key : keys())
        EXPECT_EQ(row(key)->Status(), 1) << key.toStdString();  // the repeat's values only
    // Two readings but one lead done, so the index moves on by one only.
    EXPECT_EQ(multi->LeadIndex(), 2);
    step(5);
    // Lead 2 adds one row for a module and one for each of the two group members. The headings are
    // already there.
    EXPECT_EQ(keys().size(), expected.size() + (groupEntry ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(Entries, AllLeadsRepeat, testing::Values(false, true));

TEST_F(AllLeads, AStoredFailedRowMakesTheResultFailedAlthoughLeadsAreMissing)
{
    addModules(modules, {runModule(3, 2, 4, 3, QStringLiteral("SpO2"))});
    startRun(group);
    limitTo(multi, 10);
    // The answers are used in turn: the first failed step is saved, the second discarded.
    dialogs.haltAnswers = {{0, false}, {1, false}};
    step(4);  // failed, saved
    EXPECT_EQ(status(), 2);
    step(5);  // failed, discarded: this lead is not measured again in the run
    limitTo(multi, 100);
    step(6);
    EXPECT_EQ(keys(), (QStringList{"::3::_", "::3::BF#1", "::3::BF#2", "::3::BF#3"}));
    EXPECT_TRUE(row(QStringLiteral("::3::BF#2"))->NotMeasured());
    // The failed row of lead 1 decides. It outweighs both the lead that was not measured and the
    // later one that passed.
    EXPECT_EQ(status(), 2);
}

// Nothing says the rows are all there: the result is not complete, but a failed row fails it.
TEST_F(MultiOnAnalyzer, WithoutAnExpectedRowCountTheResultIsNotComplete)
{
    auto g = newGroup(500);
    auto test = addTo(g, newMulti(510));  // no row count for this test ID
    prepare(test);
    // The last step fails on purpose, and no answer is prepared for a halt question.
    configOf(g)->Test()->HaltOnFail = false;
    addModules(modules, {runModule(3, 2, 1, 2, QStringLiteral("SpO2"))});
    startRun(g);
    // Makes sure the test has its premise: a count of 0 means the number of rows to expect is
    // unknown. With a real count the checks below would prove nothing.
    ASSERT_EQ(MModuleUtils::BuildLeadList(test, modules), 0);
    step(0, test);
    EXPECT_EQ(keys(test), QStringList{"::3::BF"});
    // The only module has its row and 12.5 is within 100, yet the result is not passed.
    EXPECT_EQ(resultOf(test)->Status(), 0);
    limitTo(test, 10);
    step(0, test);
    EXPECT_EQ(resultOf(test)->Status(), 2);
}
