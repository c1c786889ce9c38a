// The plain runners' walks: one applied-part test per module class and patient-lead
// configuration as a table of measuring steps, the tree order with its stop checks, a group with
// options of its own handed to a nested run, and elements of other plug-ins.
#include "RunnerFixture.h"

using namespace plugin;

namespace {

struct WalkCase {
    const char* what;
    int32_t nomenclature;
    int32_t code;
    bool allLeads;
    QStringList steps;  // "lead selected-module-IDs" per measuring step of test 910
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.what;
}

// IEC: B1 (ID 1, posts 1-2), BF1 (2, post 3), BF2 (3, posts 4-5), CF1 (4, posts 6-7).
// AAMI: NI1 (ID 1, posts 1-2), NI2 (2, post 3), I1 (3, posts 4-5).
void addDevice(const std::shared_ptr<CModuleSetup>& modules, int32_t nomenclature)
{
    modules->setNomenclature(nomenclature);
    if (nomenclature == 0)
        addModules(modules, {runModule(1, emcB, 1, 2, QStringLiteral("B1")), runModule(2, emcBF, 3, 1, QStringLiteral("BF1")),
                             runModule(3, emcBF, 4, 2, QStringLiteral("BF2")), runModule(4, emcCF, 6, 2, QStringLiteral("CF1"))});
    else
        addModules(modules, {runModule(1, emcNonIsolated, 1, 2, QStringLiteral("NI1")), runModule(2, emcNonIsolated, 3, 1, QStringLiteral("NI2")),
                             runModule(3, emcIsolated, 4, 2, QStringLiteral("I1"))});
}

int32_t configFor(int32_t code)
{
    return code == vti::etcIRAppl || code == vti::etcVdePat || code == vti::etcIRMains ? vti::epcOff : vti::epcNC;
}

class PlainWalk : public RunnerTest, public testing::WithParamInterface<WalkCase> {};

}  // namespace

TEST_P(PlainWalk, StepsOfOneTest)
{
    const WalkCase& c = GetParam();
    addDevice(modules, c.nomenclature);
    auto group = plainGroup(900);
    allLeads(group, c.allLeads);
    rec(group, 910, c.code, configFor(c.code));

    EXPECT_FALSE(start(group));
    QStringList expected;
    for (const QString& step : c.steps)
        expected << QStringLiteral("910 ") + step;
    EXPECT_EQ(walked(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PlainWalk,
    testing::Values(
        WalkCase{"IEC patient leakage, all leads: B per post, each BF per post, CF per post", 0, vti::etcPatLeak, true,
                 {"1 1", "2 1", "3 2", "4 3", "5 3", "6 4", "7 4"}},
        WalkCase{"IEC patient leakage, worst case: B, BF1, BF2 once each, CF per post", 0, vti::etcPatLeak, false,
                 {"0 1", "0 2", "0 3", "6 4", "7 4"}},
        WalkCase{"IEC patient auxiliary, worst case", 0, vti::etcPatAux, false, {"0 1", "0 2", "0 3", "6 4", "7 4"}},
        WalkCase{"IEC insulation of the applied parts, all leads: once for B and each BF, CF per post", 0, vti::etcIRAppl, true,
                 {"0 1", "0 2", "0 3", "6 4", "7 4"}},
        WalkCase{"IEC alternative patient leakage, all leads: never for B", 0, vti::etcVdePat, true, {"0 2", "0 3", "6 4", "7 4"}},
        WalkCase{"IEC mains on applied part, all leads: never for B", 0, vti::etcMAP, true, {"3 2", "4 3", "5 3", "6 4", "7 4"}},
        WalkCase{"IEC mains on applied part, worst case", 0, vti::etcMAP, false, {"0 2", "0 3", "6 4", "7 4"}},
        WalkCase{"IEC enclosure leakage: lead 1, then all", 0, vti::etcEnclLeak, false, {"1 1,2,3,4", "0 1,2,3,4"}},
        WalkCase{"IEC earth leakage: no applied part", 0, vti::etcEarthLeak, true, {"-1 1,2,3,4"}},
        WalkCase{"AAMI patient leakage, all leads: non-isolated per post together, isolated per post", 1, vti::etcPatLeak, true,
                 {"1 1,2", "2 1,2", "3 1,2", "4 3", "5 3"}},
        WalkCase{"AAMI patient leakage, worst case", 1, vti::etcPatLeak, false, {"0 1,2", "4 3", "5 3"}},
        WalkCase{"AAMI insulation of the applied parts, all leads", 1, vti::etcIRAppl, true, {"0 1,2", "4 3", "5 3"}},
        WalkCase{"AAMI mains on applied part: isolated only", 1, vti::etcMAP, false, {"4 3", "5 3"}},
        WalkCase{"AAMI alternative patient leakage: isolated only", 1, vti::etcVdePat, false, {"4 3", "5 3"}},
        WalkCase{"AAMI enclosure leakage", 1, vti::etcEnclLeak, true, {"1 1,2,3", "0 1,2,3"}}));

TEST_F(RunnerTest, WithoutModulesAnAppliedPartTestDoesNotRunAndTheEnclosureStillRunsTwice)
{
    auto group = plainGroup(900);
    rec(group, 910, vti::etcPatLeak);
    rec(group, 710, vti::etcEnclLeak);
    rec(group, 920, vti::etcMAP);
    for (int32_t nomenclature : {0, 1}) {
        modules->setNomenclature(nomenclature);
        EXPECT_FALSE(start(group));
        EXPECT_EQ(walked(), (QStringList{"710 1 -", "710 0 -"})) << "nomenclature " << nomenclature;
    }
}

// Tree order, nested groups, and where the stop is looked at: after each child of a group and
// after each post, not between the enclosure's two steps nor after a step with one lead value.
TEST_F(RunnerTest, PlainRunWalksTheTreeInOrderAndStopsAtTheNextCheck)
{
    addDevice(modules, 0);
    auto top = plainGroup(100);
    rec(top, 210, vti::etcMains, vti::epcOff);
    auto inner = addTo(top, plainGroup(500));
    rec(inner, 510, vti::etcIRMains, vti::epcOff);
    auto enclosure = rec(inner, 710, vti::etcEnclLeak);
    rec(top, 220, vti::etcProtEarth, vti::epcOff);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"210 -1 1,2,3,4", "510 -1 1,2,3,4", "710 1 1,2,3,4", "710 0 1,2,3,4", "220 -1 1,2,3,4"}));

    enclosure->during = [](CAutoRunSetup& setup) { setup.setStopRequested(EStopReason::Stop); };
    const auto stopped = start(top);
    EXPECT_TRUE(isStop(stopped, QStringLiteral("CRunIec")));
    EXPECT_EQ(walked(), (QStringList{"210 -1 1,2,3,4", "510 -1 1,2,3,4", "710 1 1,2,3,4", "710 0 1,2,3,4"}));
}

TEST_F(RunnerTest, PlainRunStopsAfterThePostOfAPerPostRun)
{
    addDevice(modules, 1);
    auto group = plainGroup(900);
    rec(group, 910, vti::etcPatLeak)->during = [](CAutoRunSetup& setup) {
        if (setup.LeadNumber() == 4)
            setup.setStopRequested(EStopReason::Stop);
    };
    EXPECT_TRUE(isStop(start(group), QStringLiteral("CRunAami")));
    EXPECT_EQ(walked(), (QStringList{"910 0 1,2", "910 4 3"}));
}

// A class routine leaves its class selected. The next group, filtered to a module of another
// class, must still find it: the IEC runner starts each child from all modules, the AAMI runner
// from the group's own selection.
TEST_F(RunnerTest, TheNextChildStartsFromTheGroupsSelection)
{
    for (int32_t nomenclature : {0, 1}) {
        modules = std::make_shared<CModuleSetup>();
        guide.moduleSetup = modules;
        addDevice(modules, nomenclature);
        auto top = plainGroup(100);
        rec(addTo(top, plainGroup(900)), 910, vti::etcPatLeak);
        auto filtered = addTo(top, plainGroup(1100));
        filterTo(filtered, nomenclature == 0 ? QStringLiteral("B1") : QStringLiteral("NI2"));
        rec(filtered, 1110, vti::etcPatAux);
        rec(filtered, 1120, vti::etcEnclLeak);

        EXPECT_FALSE(start(top));
        const QStringList steps = walked();
        const QString filteredModule = nomenclature == 0 ? QStringLiteral("1") : QStringLiteral("2");
        EXPECT_EQ(steps.filter(QStringLiteral("1110 ")), (QStringList{QStringLiteral("1110 0 ") + filteredModule}))
            << "nomenclature " << nomenclature << ": " << steps.join(QStringLiteral(" | ")).toStdString();
        // A test that needs no modules is not narrowed: under IEC it sees all modules, under
        // AAMI the group's.
        const QString seen = nomenclature == 0 ? QStringLiteral("1,2,3,4") : filteredModule;
        EXPECT_EQ(steps.filter(QStringLiteral("1120 ")), (QStringList{QStringLiteral("1120 1 ") + seen, QStringLiteral("1120 0 ") + seen}));
    }
}

// The group with options of its own runs module by module in the same run context: the shared
// calibrated flag is cleared for it, and its group results are posted at its end and again at the
// outer run's.
TEST_F(RunnerTest, AGroupWithItsOwnOptionsRunsInANestedRun)
{
    addDevice(modules, 0);
    auto top = plainGroup(100);
    rec(top, 210, vti::etcMains, vti::epcOff);
    auto separate = addTo(top, plainGroup(900));
    options(separate, false, true);
    auto leakage = rec(separate, 910, vti::etcPatLeak);
    rec(top, 220, vti::etcProtEarth, vti::epcOff);
    bool calibratedInNested = true;
    leakage->during = [&](CAutoRunSetup& setup) { calibratedInNested = setup.Calibrated(); };
    top->ResetResult(EResetMode::Clear);
    scheduler.setCalibrated(true);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"210 -1 1,2,3,4", "910 0 1", "910 0 2", "910 0 3", "910 6 4", "910 7 4", "220 -1 1,2,3,4"}));
    EXPECT_FALSE(calibratedInNested);
    EXPECT_FALSE(scheduler.Calibrated());
    EXPECT_EQ(done(), (QStringList{"900", "900", "100"}));
}

namespace {

// An element of another plug-in: it writes down whether the guide was visible while it ran and
// ends with the run state it is given.
class ForeignTest final : public FakeElement {
public:
    ForeignTest(Journal journal, std::shared_ptr<host::HostTestSetup> setup, ETestGuideAction action, const ScriptedGuide& guide)
        : FakeElement(QStringLiteral("Other"), 5000), m_journal(std::move(journal)), m_setup(std::move(setup)), m_action(action),
          m_guide(guide)
    {
    }
    void setParent(const host::TestElementPtr& parent) override { setParentWeakly(parent); }
    void Perform(const host::TestSetupPtr&) override
    {
        *m_journal << QStringLiteral("5000 performed, guide %1").arg(m_guide.visible ? "shown" : "hidden");
        if (const auto setup = m_setup.lock())
            SetAction(*setup, m_action);
    }

private:
    Journal m_journal;
    std::weak_ptr<host::HostTestSetup> m_setup;  // the run context keeps the finished elements
    ETestGuideAction m_action;
    const ScriptedGuide& m_guide;  // the run's
};

class ForeignElement : public RunnerTest, public testing::WithParamInterface<ETestGuideAction> {};

}  // namespace

TEST_P(ForeignElement, RunsWithTheGuideHiddenAndBackOrStopEndsTheRun)
{
    const ETestGuideAction action = GetParam();
    auto top = plainGroup(100);
    rec(top, 210, vti::etcMains, vti::epcOff);
    addTo(top, std::make_shared<ForeignTest>(journal, hostSetup, action, guide));
    rec(top, 220, vti::etcProtEarth, vti::epcOff);

    const auto error = start(top);
    const bool stops = action == ETestGuideAction::Back || action == ETestGuideAction::EndDiscard;
    const QStringList performed = {"210 -1 -", "5000 performed, guide hidden"};
    if (stops) {
        EXPECT_TRUE(isStop(error, QStringLiteral("CRunIec")));
        EXPECT_EQ(walked(), performed);
        EXPECT_FALSE(guide.visible);
    } else {
        EXPECT_FALSE(error);
        EXPECT_EQ(walked(), performed + QStringList{"220 -1 -"});
        EXPECT_TRUE(guide.visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, ForeignElement, testing::Values(ETestGuideAction::Next, ETestGuideAction::Back, ETestGuideAction::EndDiscard, ETestGuideAction::Skip));

TEST_F(RunnerTest, OptimizedAndSeparateModuleRunsPassOverElementsOfOtherPlugIns)
{
    addDevice(modules, 0);
    for (const auto& [opt, sep] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        for (int32_t nomenclature : {0, 1}) {
            modules->setNomenclature(nomenclature);
            auto top = plainGroup(100);
            options(top, opt, sep);
            rec(top, 210, vti::etcMains, vti::epcOff);
            addTo(top, std::make_shared<ForeignTest>(journal, hostSetup, ETestGuideAction::Next, guide));
            EXPECT_FALSE(start(top));
            EXPECT_EQ(walked(), (QStringList{"210 -1 1,2,3,4"})) << opt << sep << nomenclature;
        }
    }
}

// The BF routine takes the modules one by one: a module the test's group filters out is passed
// over, and a stop is looked at after every module of the device, whatever its class.
TEST_F(RunnerTest, TheBodyFloatRoutinePassesOverFilteredModulesAndChecksTheStopAfterEach)
{
    addDevice(modules, 0);
    auto group = plainGroup(900);
    filterTo(group, QStringLiteral("BF2"));
    filterTo(group, QStringLiteral("B1"));
    auto test = rec(group, 910, vti::etcPatLeak);
    EXPECT_FALSE(start(group));
    EXPECT_EQ(walked(), (QStringList{"910 0 1", "910 0 3"}));

    test->during = [](CAutoRunSetup& setup) { setup.setStopRequested(EStopReason::Stop); };
    EXPECT_TRUE(isStop(start(group), QStringLiteral("CRunIec")));
    EXPECT_EQ(walked(), (QStringList{"910 0 1"}));
}
