// The run context: module selection, the questions about elements, and the operator's decisions.
#include "platform/Registry.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MError.h"
#include "support/TempRegistry.h"
#include "RunFixture.h"

using namespace plugin;

namespace {

QList<int32_t> idsOf(const std::shared_ptr<CModuleSetup>& set)
{
    QList<int32_t> ids;
    for (const ModulePtr& m : set->NewEnum())
        ids << m->ID();
    return ids;
}

// Lets only the module named code through group's filter.
void filterTo(const std::shared_ptr<CTestGroup>& group, const QString& code)
{
    auto filter = std::make_shared<CModuleFilter>();
    filter->Add(QStringLiteral("Code"), code, 0);
    configOf(group)->Modules()->setFilter(filter);
}

std::shared_ptr<CTestMulti> needingModules(const std::shared_ptr<CTestGroup>& group, int32_t testID, int32_t code = vti::etcPatLeak)
{
    auto multi = addTo(group, newMulti(testID));
    multi->setRequireModules(true);
    multi->SafetyTest()->Initialize(code, code == vti::etcIRAppl ? vti::epcOff : vti::epcNC);
    return multi;
}

// A device of BF module 3 (posts 1-2), CF module 5 (posts 3-5) and the CF group 7 of members 4
// and 6 (posts 6-7), with the run started.
class RunContext : public OnAnalyzer {
protected:
    std::shared_ptr<CModule> bf3 = runModule(3, 2, 1, 2, QStringLiteral("SpO2"));
    std::shared_ptr<CModule> cf5 = runModule(5, 3, 3, 3, QStringLiteral("ECG"));
    std::shared_ptr<CModuleGroup> group7 = runGroup(7, 3, 6, 2, {4, 6});

    void SetUp() override
    {
        OnAnalyzer::SetUp();
        addModules(modules, {bf3, cf5, group7});
        run->Initialize(hostSetup, nullptr);
        guide.calls.clear();
    }

    std::shared_ptr<CModuleSetup> setOf(std::initializer_list<std::shared_ptr<CModule>> entries)
    {
        auto set = std::make_shared<CModuleSetup>();
        for (const auto& m : entries)
            set->Add(m, m->ID());
        return set;
    }
};

}  // namespace

TEST_F(RunContext, AfterInitializeEveryModuleIsSelectedAndNoConnectDialogShows)
{
    EXPECT_EQ(run->Modules(), modules);
    EXPECT_EQ(run->ModuleCount(), 3);
    ASSERT_TRUE(run->SelectedModules());
    EXPECT_NE(run->SelectedModules(), modules);
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{3, 5, 7}));
    EXPECT_EQ(run->SelectedModules()->Item(2, 0), cf5);  // the device's objects, not copies
    EXPECT_FALSE(run->SelectionChanged());
    int32_t firstLead = 1;
    run->ShowLeadConnectForm(firstLead);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(guide.calls.isEmpty());
    EXPECT_EQ(run->StopRequested(), EStopReason::None);
    EXPECT_EQ(run->LeadNumber(), 0);
    EXPECT_FALSE(run->Calibrated());
    EXPECT_EQ(run->LeadText(), QString());
    EXPECT_EQ(run->TestSetup(), hostSetup);
}

TEST_F(RunContext, TheSameModulesInAnotherOrderChangeNothingAndOthersReplaceTheSelection)
{
    const auto selected = run->SelectedModules();
    run->UpdateModuleSelection(setOf({group7, bf3, cf5}));
    EXPECT_EQ(run->SelectedModules(), selected);
    EXPECT_EQ(idsOf(selected), (QList<int32_t>{3, 5, 7}));
    EXPECT_FALSE(run->SelectionChanged());

    // As many modules, one of them another: a new selection object; the old one stays as it was.
    run->UpdateModuleSelection(setOf({bf3, cf5, runModule(8, 2, 8, 1, QStringLiteral("EEG"))}));
    EXPECT_NE(run->SelectedModules(), selected);
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{3, 5, 8}));
    EXPECT_EQ(idsOf(selected), (QList<int32_t>{3, 5, 7}));
    EXPECT_TRUE(run->SelectionChanged());

    dialogs.connectCancels = {false};
    int32_t firstLead = 3;
    run->ShowLeadConnectForm(firstLead);
    EXPECT_EQ(dialogs.calls, QStringList{"ConnectLeads 3,5,8 from 3"});
    EXPECT_EQ(guide.calls, QStringList{"LeadPicture 3"});  // the guide's picture drawn again

    run->UpdateModuleSelection(setOf({cf5}));
    EXPECT_TRUE(run->SelectionChanged());
    run->UpdateModuleSelection(setOf({cf5}));
    EXPECT_FALSE(run->SelectionChanged());
}

TEST_F(RunContext, StopTestInTheConnectDialogRequestsTheStopAndRaisesTheStopError)
{
    run->UpdateModuleSelection(setOf({cf5}));
    dialogs.connectCancels = {true};
    int32_t firstLead = 3;
    const auto error = caught([&] { run->ShowLeadConnectForm(firstLead); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), STOP_ERROR);
    EXPECT_EQ(error->source(), QString());
    EXPECT_EQ(run->StopRequested(), EStopReason::Stop);
    EXPECT_TRUE(guide.calls.isEmpty());
}

TEST_F(OnAnalyzer, ADeviceWithOneModuleNeverAsksToConnectIt)
{
    auto only = runModule(1, 2, 1, 3, QStringLiteral("ECG"));
    addModules(modules, {only});
    run->Initialize(hostSetup, nullptr);
    auto one = std::make_shared<CModuleSetup>();
    one->Add(only, 1);
    run->UpdateModuleSelection(one);
    EXPECT_FALSE(run->SelectionChanged());
    int32_t firstLead = 1;
    run->ShowLeadConnectForm(firstLead);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(RunContext, SelectModules2TakesOneClassAndLeavesTheSelection)
{
    EXPECT_EQ(idsOf(run->SelectModules2(3)), (QList<int32_t>{5, 7}));
    EXPECT_EQ(idsOf(run->SelectModules2(2)), (QList<int32_t>{3}));
    EXPECT_EQ(run->SelectModules2(1)->Count(), 0);
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{3, 5, 7}));
    EXPECT_EQ(group7->Item(1, 0)->ID(), 4);  // nothing renumbered
}

TEST_F(RunContext, WhatApplies)
{
    auto top = newGroup(900);
    auto test = needingModules(top, 910);
    auto plain = addTo(top, newSingle(401));

    EXPECT_FALSE(run->IsApplicable(nullptr, nullptr));
    EXPECT_TRUE(run->IsApplicable(plain, nullptr));
    EXPECT_TRUE(run->IsApplicable(top, nullptr));  // a group without filter items
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{3, 5, 7}));
    EXPECT_FALSE(run->IsApplicable(newGroup(500), nullptr));  // no children
    EXPECT_FALSE(run->IsApplicable(test, std::make_shared<CModuleSetup>()));

    // The host declines: the set is left as it is.
    hostSetup->shouldPerform = [&](const host::TestElementPtr& e) { return e != test; };
    filterTo(top, QStringLiteral("ECG"));
    auto given = setOf({bf3, cf5});
    EXPECT_FALSE(run->IsApplicable(test, given));
    EXPECT_EQ(idsOf(given), (QList<int32_t>{3, 5}));
    hostSetup->shouldPerform = nullptr;

    // The group's filter lets one module through: the set is narrowed to it.
    EXPECT_TRUE(run->IsApplicable(test, given));
    EXPECT_EQ(idsOf(given), (QList<int32_t>{5}));
    EXPECT_TRUE(run->IsApplicable(top, nullptr));
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{5}));
    // None passes: the set becomes empty.
    auto none = setOf({bf3});
    EXPECT_FALSE(run->IsApplicable(test, none));
    EXPECT_EQ(none->Count(), 0);
    // A group without configuration filters nothing.
    auto bare = std::make_shared<CTestGroup>();
    bare->Add(newMulti(910), nullptr, 1);
    EXPECT_TRUE(run->IsApplicable(bare, nullptr));
}

namespace {
// Group 900 holding a group whose filter lets only the ECG through, with an insulation test of the
// applied parts, and one for the SpO2 only, with a patient-leakage test.
class SiblingGroups : public RunContext {
protected:
    std::shared_ptr<CTestGroup> top = newGroup(900);
    std::shared_ptr<CTestGroup> ecgGroup = addTo(top, newGroup(900));
    std::shared_ptr<CTestGroup> spo2Group = addTo(top, newGroup(900));
    std::shared_ptr<CTestMulti> ecgTest = needingModules(ecgGroup, 910, vti::etcIRAppl);
    std::shared_ptr<CTestMulti> spo2Test = needingModules(spo2Group, 910, vti::etcPatLeak);

    void SetUp() override
    {
        RunContext::SetUp();
        filterTo(ecgGroup, QStringLiteral("ECG"));
        filterTo(spo2Group, QStringLiteral("SpO2"));
    }
};
}  // namespace

TEST_F(SiblingGroups, ASiblingThatNarrowedTheSelectionHidesNoModulesFromTheNext)
{
    EXPECT_TRUE(run->IsApplicable(top, nullptr));
    EXPECT_TRUE(run->IsApplicable(ecgGroup, nullptr));
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{5}));
    EXPECT_TRUE(run->IsApplicable(spo2Group, nullptr));
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{3}));
    EXPECT_TRUE(run->IsApplicable(ecgTest, run->SelectedModules()));
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{5}));

    // A selection the runner chose still narrows: the class of CF modules holds no SpO2.
    run->UpdateModuleSelection(run->SelectModules2(3));
    EXPECT_FALSE(run->IsApplicable(spo2Test, nullptr));
    EXPECT_TRUE(run->IsApplicable(ecgTest, nullptr));
    EXPECT_EQ(idsOf(run->SelectedModules()), (QList<int32_t>{5}));
}

TEST_F(SiblingGroups, HasTestsLooksForTheCodesInTheTreeWithoutHidingModulesFromSiblings)
{
    addTo(top, newSingle(401))->SafetyTest()->Initialize(vti::etcMains, vti::epcOff);

    EXPECT_TRUE(run->HasTests(top, nullptr, std::nullopt));
    auto set = setOf({bf3, cf5});
    EXPECT_TRUE(run->HasTests(top, set, std::vector<int32_t>{vti::etcPatLeak}));
    EXPECT_EQ(idsOf(set), (QList<int32_t>{3, 5}));  // narrowed by the started element's filters only
    EXPECT_TRUE(run->HasTests(top, set, std::vector<int32_t>{vti::etcMains, vti::etcMAP}));
    EXPECT_FALSE(run->HasTests(top, set, std::vector<int32_t>{vti::etcMAP}));
    EXPECT_FALSE(run->HasTests(top, set, std::vector<int32_t>{}));
    // No SpO2 among the CF modules: its test does not count.
    EXPECT_FALSE(run->HasTests(top, run->SelectModules2(3), std::vector<int32_t>{vti::etcPatLeak}));
    EXPECT_TRUE(run->HasTests(top, run->SelectModules2(3), std::vector<int32_t>{vti::etcIRAppl}));
}

// --- halt on failure ------------------------------------------------------------------------

namespace {
class HaltOnFailureQuestion : public RunContext {
protected:
    std::shared_ptr<CTestGroup> outer = newGroup(900);
    std::shared_ptr<CTestGroup> inner = addTo(outer, newGroup(900));
    std::shared_ptr<CTestMulti> test = addTo(inner, newMulti(910));
    std::shared_ptr<CMeasurement> failed = std::make_shared<CMeasurement>();

    void SetUp() override
    {
        RunContext::SetUp();
        failed->Init(QStringLiteral("::3::BF"), QStringLiteral("SpO2"), vti::etcPatLeak, nullptr, false);
        failed->setStatus(EResultStatus::Failed);
    }
};
}  // namespace

TEST_F(HaltOnFailureQuestion, OnlyTheNearestGroupDecides)
{
    configOf(outer)->Test()->HaltOnFail = true;
    configOf(inner)->Test()->HaltOnFail = false;
    EXPECT_EQ(run->HaltOnFailure(test, failed), 0);
    EXPECT_EQ(run->HaltOnFailure(newMulti(910), failed), 0);  // no enclosing group
    EXPECT_TRUE(dialogs.calls.isEmpty());

    configOf(inner)->Test()->HaltOnFail = true;
    configOf(inner)->Buttons()->Skip = false;
    dialogs.haltAnswers = {{2, false}, {1, false}};
    EXPECT_EQ(run->HaltOnFailure(test, failed), 2);
    EXPECT_FALSE(dialogs.lastOfferedDiscard);
    configOf(inner)->Buttons()->Skip = true;
    EXPECT_EQ(run->HaltOnFailure(test, failed), 1);
    EXPECT_TRUE(dialogs.lastOfferedDiscard);
    EXPECT_EQ(dialogs.calls, (QStringList{"HaltOnFailure 910 ::3::BF", "HaltOnFailure 910 ::3::BF"}));
}

namespace {
class UseOnAll : public HaltOnFailureQuestion, public testing::WithParamInterface<int32_t> {};
std::string choiceName(const testing::TestParamInfo<int32_t>& info)
{
    const char* const names[] = {"Save", "Discard", "Repeat"};
    return names[info.param];
}
}  // namespace

// The box can stay ticked while another choice than saving is taken: that choice holds this once.
TEST_P(UseOnAll, AnswersTheChoiceOnceThenSavesEveryFailureWithoutAsking)
{
    dialogs.haltAnswers = {{GetParam(), true}};
    EXPECT_EQ(run->HaltOnFailure(test, failed), GetParam());
    EXPECT_EQ(run->HaltOnFailure(test, failed), 0);
    EXPECT_EQ(run->HaltOnFailure(test, failed), 0);
    EXPECT_EQ(dialogs.calls.size(), 1);
    // A new run asks again.
    auto next = std::make_shared<CAutoRunSetup>();
    next->setServices(run->Services());
    next->Initialize(hostSetup, nullptr);
    dialogs.haltAnswers = {{3, false}};
    EXPECT_EQ(next->HaltOnFailure(test, failed), 3);
}

INSTANTIATE_TEST_SUITE_P(Choices, UseOnAll, testing::Values(0, 1, 2), choiceName);

// A dialog that fails answers save-and-go-on; a run without its dialogs never does.
TEST_F(HaltOnFailureQuestion, AFailingDialogAnswersSaveButNoDialogsFailsTheRun)
{
    configOf(inner)->Test()->HaltOnFail = true;
    dialogs.haltAnswers = {{3, false}};
    dialogs.whileShown = [](const QString&) { platform::raise(platform::errors::ObjectRequired, QStringLiteral("dialog"), QStringLiteral("gone")); };
    EXPECT_EQ(run->HaltOnFailure(test, failed), 0);

    RunServices services = run->Services();
    services.dialogs = nullptr;
    run->setServices(services);
    EXPECT_EQ(caught([&] { run->HaltOnFailure(test, failed); })->number(), platform::errors::ObjectRequired);
}

// --- calibration ----------------------------------------------------------------------------

TEST_F(RunContext, CalibrationIsAskedUntilItFinishes)
{
    dialogs.calibrateCancels = {true, false};
    run->ShowCalibrationForm();
    EXPECT_FALSE(run->Calibrated());  // skipped or failed: asked again next time
    run->ShowCalibrationForm();
    EXPECT_TRUE(run->Calibrated());
    run->ShowCalibrationForm();
    EXPECT_EQ(dialogs.calls, (QStringList{"Calibrate", "Calibrate"}));

    // The dialog calibrates with the run's instrument.
    EXPECT_EQ(dialogs.calibratedWith, run->Services().Instrument());

    // Without dialogs the calibration is not skipped unasked: the run fails.
    RunServices services = run->Services();
    services.dialogs = nullptr;
    run->setServices(services);
    run->setCalibrated(false);
    EXPECT_EQ(caught([&] { run->ShowCalibrationForm(); })->number(), platform::errors::ObjectRequired);
    EXPECT_FALSE(run->Calibrated());
}

TEST_F(RunContext, AsksTheDialogsAndTheGuideItWasGivenNotTheProcesss)
{
    auto own = std::make_shared<ScriptedRunDialogs>();
    own->calibrateCancels = {false};
    own->connectCancels = {false};
    auto ownGuide = std::make_shared<ScriptedGuide>();
    RunServices services = run->Services();
    services.dialogs = own;
    services.guide = [ownGuide] { return ownGuide; };
    run->setServices(services);
    run->ShowCalibrationForm();
    EXPECT_EQ(own->calls, QStringList{"Calibrate"});
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // The selection changed: the given guide shows the leads to connect.
    run->UpdateModuleSelection(setOf({bf3}));
    int32_t firstLead = 1;
    run->ShowLeadConnectForm(firstLead);
    EXPECT_EQ(own->calls.size(), 2);
    EXPECT_EQ(ownGuide->calls, QStringList{"LeadPicture 1"});
    EXPECT_TRUE(guide.calls.isEmpty());

    // Given none, a run fails as it does without the process's.
    services.dialogs = nullptr;
    run->setServices(services);
    run->UpdateModuleSelection(setOf({cf5}));
    EXPECT_EQ(caught([&] { run->ShowLeadConnectForm(firstLead); })->number(), platform::errors::ObjectRequired);
}

// A run given no guide cannot learn the device's modules, one given no dialogs cannot ask the
// operator, and a step of a run given no instrument cannot measure: each fails as a missing
// process-wide one does.
TEST_F(RunContext, ARunWithoutItsGuideOrInstrumentFailsWithObjectRequired)
{
    // Given nothing, a run does not take the process's guide, instrument or dialogs.
    ASSERT_TRUE(MGlobalTestGuide::TestGuide());
    EXPECT_EQ(caught([&] { std::make_shared<CAutoRunSetup>()->Initialize(hostSetup, nullptr); })->number(),
              platform::errors::ObjectRequired);
    // Missing any one of the three, it fails before it begins.
    for (int missing = 0; missing < 3; ++missing) {
        RunServices services = run->Services();
        if (missing == 0)
            services.guide = nullptr;
        else if (missing == 1)
            services.instrument = nullptr;
        else
            services.dialogs = nullptr;
        auto lacking = std::make_shared<CAutoRunSetup>();
        lacking->setServices(services);
        const auto error = caught([&] { lacking->Initialize(hostSetup, nullptr); });
        ASSERT_TRUE(error) << missing;
        EXPECT_EQ(error->number(), platform::errors::ObjectRequired) << missing;
    }

    auto test = newSingle(610);
    test->SafetyTest()->Initialize(vti::etcMains, vti::epcOff);
    // The process's instrument is connected: the step must not fall back on it.
    ASSERT_TRUE(MGlobalVTI::CreateVTI(hostSetup, nullptr));
    analyzer().clearTranscript();
    RunServices services = run->Services();
    services.instrument = [] { return std::shared_ptr<vti::CZurVti>(); };
    run->setServices(services);
    EXPECT_EQ(caught([&] { test->RunTest(run); })->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(runsOf(QStringLiteral("mains")), 0);
}

// --- the on-top rule -----------------------------------------------------------------------

namespace {
struct OnTopCase {
    const char* name;
    int32_t guideSettings;
    bool onTop;
};
class DialogsOnTop : public HaltOnFailureQuestion, public testing::WithParamInterface<OnTopCase> {};
}  // namespace

TEST_P(DialogsOnTop, EveryDialogOfTheRunStandsOnTopWhenTheGuideDoes)
{
    TempRegistry reg;
    platform::Registry::setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\System"),
                                 QStringLiteral("Test guide settings"), platform::RegValue::number(GetParam().guideSettings));
    run->UpdateModuleSelection(setOf({bf3}));
    dialogs.connectCancels = {false};
    dialogs.haltAnswers = {{0, false}};
    dialogs.calibrateCancels = {false};
    int32_t firstLead = 1;
    run->ShowLeadConnectForm(firstLead);
    run->HaltOnFailure(test, failed);
    run->ShowCalibrationForm();
    const QString onTop = GetParam().onTop ? QStringLiteral(" on top") : QString();
    EXPECT_EQ(dialogs.calls, (QStringList{"ConnectLeads 3 from 1" + onTop, "HaltOnFailure 910 ::3::BF" + onTop, "Calibrate" + onTop}));
}

INSTANTIATE_TEST_SUITE_P(Settings, DialogsOnTop,
                         testing::Values(OnTopCase{"Four", 4, true}, OnTopCase{"Nine", 9, true}, OnTopCase{"Two", 2, false}),
                         [](const testing::TestParamInfo<OnTopCase>& info) { return std::string(info.param.name); });
