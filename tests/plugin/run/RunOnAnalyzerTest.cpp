// Whole runs through the scheduler on the simulated analyzer: the outlet configurations of a
// plain and an optimized run, every lead of every module measured, a module-by-module run, and
// the stop and the unexpected failure ending a run with the analyzer safe and the readings kept.
#include "RunFixture.h"
#include "plugin/core/MError.h"
#include "plugin/run/CAutoRunScheduler.h"

#include <QRegularExpression>

using namespace plugin;

namespace {

class RunOnAnalyzer : public OnAnalyzer {
protected:
    CAutoRunScheduler scheduler;
    std::shared_ptr<CTestGroup> top = newGroup(100);

    void SetUp() override
    {
        OnAnalyzer::SetUp();
        scheduler.setServices(withDialogs(scripted.guide, scriptedDialogs));
        configOf(top)->Test()->Opt = false;
    }

    std::shared_ptr<CTestSingle> single(const std::shared_ptr<CTestGroup>& group, int32_t id, int32_t code, int32_t config)
    {
        auto test = addTo(group, newSingle(id));
        test->setUnit(QStringLiteral("µA"));
        test->SafetyTest()->Initialize(code, config);
        limitTo(test, 100000);
        return test;
    }
    std::shared_ptr<CTestMulti> multi(const std::shared_ptr<CTestGroup>& group, int32_t id, int32_t code, int32_t config)
    {
        auto test = addTo(group, newMulti(id));
        test->setRequireModules(true);
        test->setUnit(QStringLiteral("µA"));
        test->SafetyTest()->Initialize(code, config);
        limitTo(test, 100000);
        return test;
    }

    std::optional<platform::Error> start(const std::shared_ptr<CTestGroup>& group) { return startWholeRun(scheduler, group); }

    // How often the outlet's configuration changed between two readings.
    static int changes(const QStringList& read)
    {
        int n = 0;
        for (qsizetype i = 1; i < read.size(); ++i)
            n += read[i] != read[i - 1];
        return n;
    }
    QStringList linesStartingWith(const QString& prefix) const { return analyzer().lines().filter(QRegularExpression(QLatin1Char('^') + prefix)); }
    sim::Analyzer& analyzer() const { return const_cast<sim::InProcessAnalyzer&>(sim).analyzer(); }
};

struct OutletCase {
    const char* what;
    bool opt;
    int32_t nomenclature;
    QStringList read;
};

void PrintTo(const OutletCase& c, std::ostream* os)
{
    *os << c.what;
}

class Outlet : public RunOnAnalyzer, public testing::WithParamInterface<OutletCase> {};

}  // namespace

// Earth leakage under ON, insulation, earth leakage under NC, NCRM, ONRM and NC again: the
// optimized runs set each configuration once.
TEST_P(Outlet, ConfigurationsInPhaseOrder)
{
    const OutletCase& c = GetParam();
    modules->setNomenclature(c.nomenclature);
    configOf(top)->Test()->Opt = c.opt;
    single(top, 610, vti::etcEarthLeak, vti::epcON);
    single(top, 310, vti::etcIRMains, vti::epcOff);
    single(top, 620, vti::etcEarthLeak, vti::epcNC);
    single(top, 640, vti::etcEarthLeak, vti::epcNCRM);
    single(top, 630, vti::etcEarthLeak, vti::epcONRM);
    single(top, 650, vti::etcEarthLeak, vti::epcNC);

    EXPECT_FALSE(start(top));
    const QStringList read = outletAtReadings();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(changes(read), c.opt ? 4 : 5);
    for (int32_t id : {610, 310, 620, 630, 640, 650})
        EXPECT_TRUE(guide.calls.contains(QStringLiteral("AddResult %1").arg(id)));
    EXPECT_EQ(guide.calls.last(), QStringLiteral("AddResult 100"));
    EXPECT_EQ(top->Result()->Status(), 1);
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Runs, Outlet,
                         testing::Values(OutletCase{"plain, tree order", false, 0, {"ON", "Off", "NC", "NCRM", "ONRM", "NC"}},
                                         OutletCase{"IEC optimized", true, 0, {"Off", "NC", "NC", "ON", "ONRM", "NCRM"}},
                                         OutletCase{"AAMI optimized", true, 1, {"Off", "NC", "NC", "ON", "ONRM", "NCRM"}}));

// All leads, IEC terms: the B posts, the BF module and the CF posts each measured on their own
// lead, and the multi test complete and passed.
TEST_F(RunOnAnalyzer, EveryLeadOfEveryModuleIsMeasured)
{
    addModules(modules, {runModule(1, 1, 1, 2, QStringLiteral("B1")), runModule(2, 2, 3, 1, QStringLiteral("BF1")),
                         runModule(3, 3, 4, 2, QStringLiteral("CF1"))});
    auto group = newGroup(900);
    configOf(group)->Test()->setPLConfiguration(vti::eepl_All);
    auto leakage = multi(group, 910, vti::etcPatLeak, vti::epcNC);

    EXPECT_FALSE(start(group));
    EXPECT_EQ(linesStartingWith(QStringLiteral("part=")), (QStringList{"part=RA", "part=RL", "part=LA", "part=LL", "part=V1"}));
    const auto result = resultOf(leakage);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status(), 1);
    EXPECT_EQ(group->Result()->Status(), 1);
    EXPECT_TRUE(releasedSafe());
}

// Module by module: the operator connects M1, its reading over all its leads; then M2 on its
// post.
TEST_F(RunOnAnalyzer, ModuleByModuleWithTheConnectDialogBetween)
{
    addModules(modules, {runModule(1, 2, 1, 2, QStringLiteral("M1")), runModule(2, 3, 3, 1, QStringLiteral("M2"))});
    configOf(top)->Modules()->Sep = true;
    configOf(top)->Modules()->Stop = true;
    single(top, 310, vti::etcIRMains, vti::epcOff);
    auto leakage = multi(top, 910, vti::etcPatLeak, vti::epcNC);
    dialogs.connectCancels = {false, false};
    QStringList order;
    dialogs.whileShown = [&](const QString& call) { order << call << QString::number(analyzer().lines().count(QStringLiteral("read_meter"))); };

    EXPECT_FALSE(start(top));
    EXPECT_EQ(order, (QStringList{"ConnectLeads 1 from 1", "1", "ConnectLeads 2 from 3", "2"}));
    EXPECT_EQ(linesStartingWith(QStringLiteral("part=")), (QStringList{"part=ALL", "part=LA"}));
    QStringList keys;
    for (int32_t i = 1; i <= resultOf(leakage)->Count(); ++i)
        keys << resultOf(leakage)->Item(i)->Key();
    EXPECT_EQ(keys, (QStringList{"::1::BF", "::2::CF"}));
    EXPECT_TRUE(releasedSafe());
}

// All leads, module by module with the groups expanded: each member is walked by itself, and its
// rows carry its place in its group before the lead ("N@"), counted afresh in the next group.
TEST_F(RunOnAnalyzer, AnExpandedGroupsMembersAreWalkedOneByOneWithTheirPlaceInTheKeys)
{
    addModules(modules, {runModule(1, 2, 1, 1, QStringLiteral("M1"))});
    modules->Add(runGroup(7, 3, 2, 2, {4, 6}), 7);
    modules->Add(runGroup(9, 3, 4, 2, {10, 12}), 9);
    configOf(top)->Modules()->Sep = true;
    configOf(top)->Modules()->Exp = true;
    configOf(top)->Test()->setPLConfiguration(vti::eepl_All);
    auto leakage = multi(top, 910, vti::etcPatLeak, vti::epcNC);

    EXPECT_FALSE(start(top));
    QStringList keys;
    for (int32_t i = 1; i <= resultOf(leakage)->Count(); ++i)
        keys << resultOf(leakage)->Item(i)->Key();
    EXPECT_EQ(keys, (QStringList{"::1::BF", "::7$4::_", "::7$4::CF#1@1", "::7$4::CF#1@2", "::7$6::_", "::7$6::CF#2@1", "::7$6::CF#2@2",
                                 "::9$10::_", "::9$10::CF#1@1", "::9$10::CF#1@2", "::9$12::_", "::9$12::CF#2@1", "::9$12::CF#2@2"}));
    EXPECT_EQ(resultOf(leakage)->Status(), 1);
    EXPECT_TRUE(releasedSafe());
}

namespace {

enum class Ending { Stop, Failure };

class EndsEarly : public RunOnAnalyzer, public testing::WithParamInterface<Ending> {};

}  // namespace

// Writes down whether the equipment outlet supplied the device when a box came.
class OutletAtBox final : public platform::MessageBoxHandler {
public:
    explicit OutletAtBox(const sim::Analyzer& analyzer) : m_analyzer(analyzer) {}
    int show(const platform::MessageBoxRequest& request) override
    {
        shown << QStringLiteral("%1 with the outlet %2, function %3")
                     .arg(request.text, m_analyzer.state().outletPowered() ? QStringLiteral("on") : QStringLiteral("off"),
                          m_analyzer.state().function);
        return platform::vbOK;
    }
    QStringList shown;

private:
    const sim::Analyzer& m_analyzer;
};

// During the second earth-leakage reading the operator stops, or the host fails: the analyzer
// is left safe (before the failure's one message box, with the instrument still connected for the
// guide to release), what was measured stays, every group is told done inner first, and the run
// ends with the stop error.
TEST_P(EndsEarly, AnalyzerSafeAndReadingsKept)
{
    OutletAtBox box(analyzer());
    platform::Scoped<platform::setMessageBoxHandler> boxScope(&box);
    auto insulation = addTo(top, newGroup(300));
    auto first = single(insulation, 310, vti::etcIRMains, vti::epcOff);
    auto leakage = addTo(top, newGroup(600));
    auto second = single(leakage, 610, vti::etcEarthLeak, vti::epcNC);
    auto third = single(leakage, 620, vti::etcEarthLeak, vti::epcON);
    single(top, 210, vti::etcMains, vti::epcOff);
    hostSetup->shouldPerform = [&](const host::TestElementPtr& e) {
        if (e == third) {
            if (GetParam() == Ending::Failure)
                platform::raise(int32_t(0x80004005), QStringLiteral("Host"), QStringLiteral("The host failed."));
            platform::loop().singleShot(1500, [&] { scheduler.StopTest(EStopReason::Stop); });
        }
        return true;
    };

    const auto error = start(top);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), STOP_ERROR);
    if (GetParam() == Ending::Stop) {
        EXPECT_EQ(error->source(), QStringLiteral("CTestSingle"));
        EXPECT_TRUE(box.shown.empty());
    } else {
        EXPECT_EQ(error->source(), QStringLiteral("CAutoRunScheduler"));
        EXPECT_EQ(box.shown, (QStringList{"The host failed. with the outlet off, function off"}));
        ASSERT_TRUE(MGlobalVTI::GetVTI());
        EXPECT_EQ(MGlobalVTI::GetVTI()->State(), vti::evsIdle);
    }
    EXPECT_TRUE(analyzerSafe());
    for (const auto& test : {first, second}) {
        ASSERT_TRUE(resultOf(test)) << test->TestID();
        EXPECT_EQ(resultOf(test)->Status(), 1) << test->TestID();
        EXPECT_EQ(resultOf(test)->Count(), 1) << test->TestID();
    }
    EXPECT_EQ(resultOf(third)->Count(), 0);
    QStringList done;
    for (const host::TestElementPtr& e : hostSetup->done)
        done << QString::number(e->TestID());
    EXPECT_EQ(done, (QStringList{"310", "610", "300", "600", "100"}));
    EXPECT_TRUE(guide.calls.filter(QRegularExpression(QStringLiteral("AddResult [136]00"))).isEmpty());
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Endings, EndsEarly, testing::Values(Ending::Stop, Ending::Failure));
