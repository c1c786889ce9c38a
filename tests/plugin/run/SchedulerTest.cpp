// The scheduler: which runner a run gets, the group results it posts, how a run's end reaches
// the guide, the stop request and the calibrated flag.
#include "RunnerFixture.h"

using namespace plugin;

namespace {

struct ChoiceCase {
    bool sep;
    bool opt;
    int32_t nomenclature;
    const char* runner;  // the class name the stop check reports; "" for none
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << "Sep " << c.sep << ", Opt " << c.opt << ", nomenclature " << c.nomenclature;
}

class RunnerChoice : public RunnerTest, public testing::WithParamInterface<ChoiceCase> {};

}  // namespace

// The operator stops during the group's only test; the runner's stop check names the runner.
TEST_P(RunnerChoice, ByGroupOptionsAndNomenclature)
{
    const ChoiceCase& c = GetParam();
    modules->setNomenclature(c.nomenclature);
    auto group = plainGroup(500);
    options(group, c.opt, c.sep);
    rec(group, 510, vti::etcIRMains, vti::epcOff)->during = [](CAutoRunSetup& setup) { setup.setStopRequested(EStopReason::Stop); };

    const auto error = start(group);
    if (*c.runner) {
        EXPECT_TRUE(isStop(error, QString::fromLatin1(c.runner)));
        EXPECT_EQ(walked(), (QStringList{"510 -1 -"}));
        EXPECT_TRUE(boxes.shown.empty());
        return;
    }
    // No runner for these terms: one message box, then the run ends as stopped.
    EXPECT_TRUE(isStop(error, QStringLiteral("CAutoRunScheduler")));
    EXPECT_TRUE(walked().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(boxes.shown[0].buttons, platform::vbOKOnly);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Object required")));
}

INSTANTIATE_TEST_SUITE_P(Combinations, RunnerChoice,
                         testing::Values(ChoiceCase{true, true, 0, "CRunModSepOptimized"}, ChoiceCase{true, true, 1, "CRunModSepOptimized"},
                                         ChoiceCase{true, true, 2, "CRunModSepOptimized"}, ChoiceCase{true, false, 0, "CRunModSep"},
                                         ChoiceCase{true, false, 1, "CRunModSep"}, ChoiceCase{true, false, 2, "CRunModSep"},
                                         ChoiceCase{false, true, 0, "CRunIecOptimized"}, ChoiceCase{false, true, 1, "CRunAamiOptimized"},
                                         ChoiceCase{false, true, 2, ""}, ChoiceCase{false, false, 0, "CRunIec"},
                                         ChoiceCase{false, false, 1, "CRunAami"}, ChoiceCase{false, false, 2, ""}));

// A test on its own has no options: the plain runner of the nomenclature runs it (code 9 runs on
// a BF module under IEC terms; the same module is non-isolated under AAMI terms, where code 9
// runs for isolated modules only), and there is no group result to post.
TEST_F(RunnerTest, ASingleTestGetsThePlainRunnerOfTheNomenclature)
{
    addModules(modules, {runModule(2, emcBF, 3, 1, QStringLiteral("BF1"))});
    auto test = std::make_shared<RecordingTest>(1010, vti::etcMAP, vti::epcNC, journal);
    EXPECT_FALSE(start(test));
    EXPECT_EQ(walked(), (QStringList{"1010 0 2"}));
    modules->setNomenclature(1);
    EXPECT_FALSE(start(test));
    EXPECT_TRUE(walked().isEmpty());
    EXPECT_TRUE(hostSetup->done.empty());
    EXPECT_TRUE(guide.calls.isEmpty());
}

// A finished run evaluates every group, inner first: a group with a verdict goes to the guide, an
// empty one loses its own result only (its tests keep theirs); the host hears of each.
TEST_F(RunnerTest, AFinishedRunPostsItsGroupsInnerFirst)
{
    auto top = plainGroup(100);
    auto measured = addTo(top, plainGroup(500));
    rec(measured, 510, vti::etcIRMains, vti::epcOff);
    auto skipped = addTo(top, plainGroup(600));
    auto notRun = rec(skipped, 610, vti::etcEarthLeak);
    rec(top, 210, vti::etcMains, vti::epcOff);
    hostSetup->shouldPerform = [&](const host::TestElementPtr& e) { return e != notRun; };
    top->ResetResult(EResetMode::Clear);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"510 -1 -", "210 -1 -"}));
    EXPECT_EQ(guide.calls, (QStringList{"AddResult 500", "AddResult 100"}));
    EXPECT_EQ(done(), (QStringList{"500", "600", "100"}));
    EXPECT_EQ(measured->Result()->Status(), 1);
    EXPECT_EQ(top->Result()->Status(), 1);
    EXPECT_FALSE(skipped->Result());
    ASSERT_TRUE(notRun->Result());
    EXPECT_EQ(notRun->Result()->Status(), 0);
}

// A stop in the innermost group: every group is posted, inner first, before the stop error goes
// on unchanged; what was measured stays, and no group claims a verdict for a run that did not
// finish.
TEST_F(RunnerTest, AStopPostsTheGroupsInnerFirstAndRaisesTheStopAgain)
{
    auto top = plainGroup(100);
    auto outer = addTo(top, plainGroup(500));
    auto inner = addTo(outer, plainGroup(700));
    auto first = rec(inner, 710, vti::etcIRMains, vti::epcOff);
    auto stopping = rec(inner, 720, vti::etcIRMains, vti::epcOff);
    auto later = addTo(top, plainGroup(600));
    rec(later, 610, vti::etcEarthLeak);
    stopping->during = [&](CAutoRunSetup&) { scheduler.StopTest(EStopReason::Stop); };
    top->ResetResult(EResetMode::Clear);

    EXPECT_TRUE(isStop(start(top), QStringLiteral("CRunIec")));
    EXPECT_EQ(walked(), (QStringList{"710 -1 -", "720 -1 -"}));
    EXPECT_EQ(done(), (QStringList{"700", "500", "600", "100"}));
    EXPECT_TRUE(guide.calls.filter(QStringLiteral("AddResult")).isEmpty());
    for (const auto& group : {top, outer, inner, later})
        EXPECT_FALSE(group->Result()) << group->TestID();
    ASSERT_TRUE(first->Result() && stopping->Result());
    EXPECT_EQ(first->Result()->Status(), 1);
    EXPECT_EQ(stopping->Result()->Status(), 1);
}

namespace {

// Writes down how many elements the host had been told were done when a box came.
class BoxAfterPosting final : public platform::MessageBoxHandler {
public:
    explicit BoxAfterPosting(const host::HostTestSetup& setup) : m_setup(setup) {}
    int show(const platform::MessageBoxRequest& request) override
    {
        shown << QStringLiteral("%1 after %2 done").arg(request.text).arg(m_setup.done.size());
        return platform::vbOK;
    }
    QStringList shown;

private:
    const host::HostTestSetup& m_setup;
};

}  // namespace

TEST_F(RunnerTest, AnUnexpectedFailureIsShownOnceAfterThePostingAndEndsTheRunAsStopped)
{
    BoxAfterPosting box(*hostSetup);
    platform::Scoped<platform::setMessageBoxHandler> scope(&box);
    auto top = plainGroup(100);
    auto group = addTo(top, plainGroup(500));
    rec(group, 510, vti::etcIRMains, vti::epcOff)->during = [](CAutoRunSetup&) {
        platform::raise(int32_t(0x800A000D), QStringLiteral("Other"), QStringLiteral("Type mismatch"));
    };
    rec(group, 520, vti::etcIRMains, vti::epcOff);

    EXPECT_TRUE(isStop(start(top), QStringLiteral("CAutoRunScheduler")));
    EXPECT_EQ(walked(), (QStringList{"510 -1 -"}));
    EXPECT_EQ(box.shown, (QStringList{"Type mismatch after 2 done"}));
}

TEST_F(RunnerTest, AnInstrumentFailureAlreadyShownEndsTheRunQuietly)
{
    auto top = plainGroup(100);
    rec(top, 510, vti::etcIRMains, vti::epcOff)->during = [](CAutoRunSetup&) {
        platform::raise(vti::errVTI_Error, QStringLiteral("CZurVti"), QStringLiteral("No reply."));
    };
    rec(top, 520, vti::etcIRMains, vti::epcOff);
    top->ResetResult(EResetMode::Clear);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"510 -1 -"}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(done(), (QStringList{"100"}));
    EXPECT_FALSE(top->Result());
}

// In a nested run the instrument failure ends only the nested group; the outer run goes on.
TEST_F(RunnerTest, AnInstrumentFailureInANestedRunLetsTheOuterRunGoOn)
{
    auto top = plainGroup(100);
    auto nested = addTo(top, plainGroup(500));
    options(nested, false, true);
    rec(nested, 510, vti::etcIRMains, vti::epcOff)->during = [](CAutoRunSetup&) {
        platform::raise(vti::errVTI_Error, QStringLiteral("CZurVti"), QStringLiteral("No reply."));
    };
    rec(nested, 520, vti::etcIRMains, vti::epcOff);
    rec(top, 210, vti::etcMains, vti::epcOff);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"510 -1 -", "210 -1 -"}));
    EXPECT_TRUE(boxes.shown.empty());
}

// The instrument fails in the second inner group of a nested run; the outer run goes on. At the
// outer run's end the finished inner group is judged and posted (at the nested run's end too);
// the unfinished ones keep their results without a verdict, so neither the nested group nor the
// top claims one; the outer run's own group is judged.
TEST_F(RunnerTest, AnInstrumentFailureInANestedRunKeepsItsGroupsForTheOuterRunsEnd)
{
    auto top = plainGroup(100);
    auto nested = addTo(top, plainGroup(500));
    options(nested, true, false);
    auto finished = addTo(nested, plainGroup(700));
    rec(finished, 710, vti::etcIRMains, vti::epcOff);
    auto broken = addTo(nested, plainGroup(800));
    rec(broken, 810, vti::etcIRMains, vti::epcOff);
    const auto failing = rec(broken, 820, vti::etcIRMains, vti::epcOff);
    failing->during = [&](CAutoRunSetup&) {
        failing->ResetResult(EResetMode::Clear);  // no reading
        platform::raise(vti::errVTI_Error, QStringLiteral("CZurVti"), QStringLiteral("No reply."));
    };
    auto unreached = addTo(nested, plainGroup(900));
    rec(unreached, 910, vti::etcIRMains, vti::epcOff);
    auto later = addTo(top, plainGroup(1100));
    rec(later, 1110, vti::etcEarthLeak);
    top->ResetResult(EResetMode::Clear);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"710 -1 -", "810 -1 -", "820 -1 -", "1110 -1 -"}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(guide.calls.filter(QStringLiteral("AddResult")), (QStringList{"AddResult 700", "AddResult 700", "AddResult 1100"}));
    EXPECT_EQ(done(), (QStringList{"700", "800", "900", "500", "700", "800", "900", "500", "1100", "100"}));
    ASSERT_TRUE(finished->Result() && later->Result());
    EXPECT_EQ(finished->Result()->Status(), 1);
    EXPECT_EQ(later->Result()->Status(), 1);
    for (const auto& group : {broken, unreached, nested}) {
        ASSERT_TRUE(group->Result()) << group->TestID();
        EXPECT_EQ(group->Result()->Status(), 0) << group->TestID();
    }
    EXPECT_FALSE(top->Result());
}

TEST_F(RunnerTest, ARunWithoutRunContextEndsAsAnUnexpectedFailure)
{
    auto top = plainGroup(100);
    rec(top, 510, vti::etcIRMains, vti::epcOff);
    EXPECT_TRUE(isStop(caught([&] { scheduler.Run(top, nullptr); }), QStringLiteral("CAutoRunScheduler")));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(walked().isEmpty());
}

// A scheduler given no dialogs (or no guide) does not borrow the process's: the run ends before
// it measures, as one without its guide, with one "Object required" box.
TEST_F(RunnerTest, ARunWithoutItsDialogsOrGuideEndsBeforeItMeasures)
{
    for (const bool withoutDialogs : {true, false}) {
        auto top = plainGroup(100);
        rec(top, 510, vti::etcIRMains, vti::epcOff);
        plugin::RunServices services = withDialogs(scripted.guide, scriptedDialogs);
        if (withoutDialogs)
            services.dialogs = nullptr;
        else
            services.guide = nullptr;
        plugin::CAutoRunScheduler lacking;
        lacking.setServices(services);
        boxes.shown.clear();
        EXPECT_TRUE(isStop(caught([&] { lacking.Run(top, hostSetup); }), QStringLiteral("CAutoRunScheduler")));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Object required")));
        EXPECT_TRUE(walked().isEmpty());
        EXPECT_TRUE(dialogs.calls.isEmpty());
    }
}

// The guide's Stop before the analyzer exists only sets the request; before any run it does
// nothing at all. The reason reaches the run context as given.
TEST_F(RunnerTest, StopTestSetsTheRequestWithItsReason)
{
    plugin::CAutoRunScheduler idle;
    idle.StopTest(EStopReason::Stop);

    auto top = plainGroup(100);
    EStopReason seen = EStopReason::None;
    rec(top, 510, vti::etcIRMains, vti::epcOff)->during = [&](CAutoRunSetup& setup) {
        scheduler.StopTest(EStopReason::EndDiscard);
        seen = setup.StopRequested();
    };
    rec(top, 520, vti::etcIRMains, vti::epcOff);
    EXPECT_TRUE(isStop(start(top), QStringLiteral("CRunIec")));
    EXPECT_EQ(walked(), (QStringList{"510 -1 -"}));
    EXPECT_EQ(seen, EStopReason::EndDiscard);
}

// The calibrated flag goes into the run context and comes back only from a run that ended
// normally.
TEST_F(RunnerTest, CalibratedGoesInAndComesBackFromARunThatEndedNormally)
{
    auto top = plainGroup(100);
    bool seen = false;
    auto test = rec(top, 410, vti::etcProtEarth, vti::epcOff);
    test->during = [&](CAutoRunSetup& setup) {
        seen = setup.Calibrated();
        setup.setCalibrated(!seen);
    };
    scheduler.setCalibrated(true);
    EXPECT_FALSE(start(top));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(scheduler.Calibrated());

    test->during = [&](CAutoRunSetup& setup) {
        setup.setCalibrated(true);
        setup.setStopRequested(EStopReason::Stop);
    };
    EXPECT_TRUE(isStop(start(top), QStringLiteral("CRunIec")));
    EXPECT_FALSE(scheduler.Calibrated());
}

// A nested run given the outer run context shares it: its selection, lead and stop request.
TEST_F(RunnerTest, ARunGivenAnExistingRunContextSharesIt)
{
    addModules(modules, {runModule(1, emcBF, 1, 1, QStringLiteral("BF1"))});
    auto shared = std::make_shared<CAutoRunSetup>();
    shared->setServices(withDialogs(scripted.guide, scriptedDialogs));
    shared->Initialize(hostSetup, nullptr);
    auto top = plainGroup(100);
    rec(top, 510, vti::etcIRMains, vti::epcOff)->during = [&](CAutoRunSetup& setup) { EXPECT_EQ(&setup, shared.get()); };
    EXPECT_FALSE(caught([&] { scheduler.Run(top, shared); }));
    EXPECT_EQ(walked(), (QStringList{"510 -1 1"}));
    EXPECT_EQ(shared->LeadNumber(), vti::ZUR_LEAD_NONE);
}
