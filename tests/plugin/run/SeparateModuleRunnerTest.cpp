// The separate-module runners: the tests without applied parts first, then module by module with
// the connect dialog between modules, the lead range by class and code, module groups as one unit
// or member by member, and the modules that are passed over.
#include "RunnerFixture.h"

using namespace plugin;

namespace {

class Separate : public RunnerTest {
protected:
    std::shared_ptr<CTestGroup> top = plainGroup(100);

    void SetUp() override
    {
        RunnerTest::SetUp();
        // The connect dialogs stand in the journal between the measuring steps.
        dialogs.whileShown = [this](const QString& call) { *journal << call; };
        dialogs.connectCancels.assign(8, false);
        options(top, false, true, false, true);
    }
};

class ModuleByModule : public Separate, public testing::WithParamInterface<bool> {};

}  // namespace

// M1 (BF, posts 1-2) and M2 (CF, posts 3-5), worst case: after the test without applied parts,
// M1 is connected and its tests run once with all leads, then M2 and its tests per lead. The
// optimized runner orders each module's tests by phase and runs code 4 once for any class.
TEST_P(ModuleByModule, ConnectEachModuleAndRunItsTests)
{
    const bool optimized = GetParam();
    options(top, optimized, true, false, true);
    addModules(modules, {runModule(1, emcBF, 1, 2, QStringLiteral("M1")), runModule(2, emcCF, 3, 3, QStringLiteral("M2"))});
    rec(top, 910, vti::etcPatAux, vti::epcNCRM);
    rec(top, 510, vti::etcIRMains, vti::epcOff);
    rec(top, 920, vti::etcPatLeak, vti::epcNC);
    rec(top, 410, vti::etcIRAppl, vti::epcOff);

    EXPECT_FALSE(start(top));
    if (!optimized) {
        EXPECT_EQ(walked(), (QStringList{"510 -1 1,2", "ConnectLeads 1 from 1", "910 0 1", "920 0 1", "410 0 1", "ConnectLeads 2 from 3",
                                         "910 3 2", "910 4 2", "910 5 2", "920 3 2", "920 4 2", "920 5 2", "410 3 2", "410 4 2", "410 5 2"}));
    } else {
        EXPECT_EQ(walked(), (QStringList{"510 -1 1,2", "ConnectLeads 1 from 1", "410 0 1", "920 0 1", "910 0 1", "ConnectLeads 2 from 3",
                                         "410 0 2", "920 3 2", "920 4 2", "920 5 2", "910 3 2", "910 4 2", "910 5 2"}));
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndOptimized, ModuleByModule, testing::Bool());

namespace {

struct PassOverCase {
    const char* what;
    int32_t groupID;
    std::vector<std::pair<int32_t, int32_t>> tests;  // ID and code
    QStringList steps;
};

void PrintTo(const PassOverCase& c, std::ostream* os)
{
    *os << c.what;
}

class PassOver : public Separate, public testing::WithParamInterface<PassOverCase> {};

}  // namespace

// B1 (B, post 1) and BF1 (BF, post 2), no connect dialog.
TEST_P(PassOver, BodyModules)
{
    const PassOverCase& c = GetParam();
    addModules(modules, {runModule(1, emcB, 1, 1, QStringLiteral("B1")), runModule(2, emcBF, 2, 1, QStringLiteral("BF1"))});
    auto group = plainGroup(c.groupID);
    options(group, false, true);
    for (const auto& [id, code] : c.tests)
        rec(group, id, code, code == vti::etcIRAppl || code == vti::etcVdePat ? vti::epcOff : vti::epcNC);
    EXPECT_FALSE(start(group));
    EXPECT_EQ(walked(), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassOver,
    testing::Values(PassOverCase{"a group 400 without lead test skips B", 400, {{410, vti::etcIRAppl}}, {"410 0 2"}},
                    PassOverCase{"a group 1000 without lead test skips B", 1000, {{1010, vti::etcMAP}, {1020, vti::etcPatLeak}}, {"1010 0 2", "1020 0 2"}},
                    PassOverCase{"a group 400 holding a lead test skips nothing", 400, {{410, vti::etcIRAppl}, {520, vti::etcIRAppl}},
                                 {"410 0 1", "520 0 1", "410 0 2", "520 0 2"}},
                    PassOverCase{"other groups skip nothing, but code 9 never runs for B", 100, {{1010, vti::etcMAP}, {410, vti::etcIRAppl}},
                                 {"410 0 1", "1010 0 2", "410 0 2"}},
                    PassOverCase{"code 11 never runs for B either", 1200, {{1220, vti::etcVdePat}}, {"1220 0 2"}}));

// The group G of CF members 4 and 6 on posts 2-3: one unit connected and measured over its
// posts, or with Exp each member by itself.
TEST_F(Separate, AModuleGroupIsOneUnitUnlessExpanded)
{
    addModules(modules, {runModule(1, emcBF, 1, 1, QStringLiteral("M1"))});
    modules->Add(runGroup(7, emcCF, 2, 2, {4, 6}), 7);
    rec(top, 910, vti::etcPatLeak);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"ConnectLeads 1 from 1", "910 0 1", "ConnectLeads 7 from 2", "910 2 7", "910 3 7"}));

    options(top, false, true, true, true);
    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"ConnectLeads 1 from 1", "910 0 1", "ConnectLeads 4 from 2", "910 2 4", "910 3 4",
                                     "ConnectLeads 6 from 2", "910 2 6", "910 3 6"}));
}

// A module that no applied-part test of the tree applies to is neither connected nor measured.
TEST_F(Separate, AModuleWithoutTestsIsPassedOverWithoutDialog)
{
    addModules(modules, {runModule(1, emcBF, 1, 2, QStringLiteral("M1")), runModule(2, emcCF, 3, 1, QStringLiteral("M2"))});
    auto filtered = addTo(top, plainGroup(900));
    filterTo(filtered, QStringLiteral("M2"));
    rec(filtered, 910, vti::etcPatLeak);
    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"ConnectLeads 2 from 3", "910 3 2"}));
}

// The first stage ends with the selection narrowed to the filtered group's module M1; the
// operator is still asked to connect M1 before its tests run.
TEST_F(Separate, TheFirstModuleIsConnectedWhateverTheFirstStageLeftSelected)
{
    addModules(modules, {runModule(1, emcBF, 1, 2, QStringLiteral("M1")), runModule(2, emcCF, 3, 1, QStringLiteral("M2"))});
    rec(top, 910, vti::etcPatLeak);
    auto filtered = addTo(top, plainGroup(500));
    filterTo(filtered, QStringLiteral("M1"));
    rec(filtered, 510, vti::etcIRMains, vti::epcOff);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"510 -1 1", "ConnectLeads 1 from 1", "910 0 1", "ConnectLeads 2 from 3", "910 3 2"}));
}

// A device of one module: selecting it changes nothing, so nobody is asked.
TEST_F(Separate, TheOnlyModuleIsNotAskedFor)
{
    addModules(modules, {runModule(1, emcCF, 1, 2, QStringLiteral("M1"))});
    rec(top, 910, vti::etcPatLeak);
    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"910 1 1", "910 2 1"}));
}

TEST_F(Separate, StopTestInTheConnectDialogStopsBeforeTheModulesTests)
{
    addModules(modules, {runModule(1, emcBF, 1, 2, QStringLiteral("M1")), runModule(2, emcCF, 3, 1, QStringLiteral("M2"))});
    rec(top, 910, vti::etcPatLeak);
    dialogs.connectCancels = {false, true};
    EXPECT_TRUE(isStop(start(top), QString()));
    EXPECT_EQ(walked(), (QStringList{"ConnectLeads 1 from 1", "910 0 1", "ConnectLeads 2 from 3"}));
}

TEST_F(Separate, AStopDuringALeadEndsTheRunAfterIt)
{
    options(top, false, true);
    addModules(modules, {runModule(1, emcCF, 1, 3, QStringLiteral("M1")), runModule(2, emcCF, 4, 1, QStringLiteral("M2"))});
    rec(top, 910, vti::etcPatLeak)->during = [](CAutoRunSetup& setup) {
        if (setup.LeadNumber() == 2)
            setup.setStopRequested(EStopReason::Stop);
    };
    EXPECT_TRUE(isStop(start(top), QStringLiteral("CRunModSep")));
    EXPECT_EQ(walked(), (QStringList{"910 1 1", "910 2 1"}));
}
