// The optimized runners: tests in power-phase order, the IEC runner's class stages, the AAMI
// runner's whole-tree passes, the enclosure's second pass, and the posts of later phases.
#include "RunnerFixture.h"

using namespace plugin;

namespace {

class Optimized : public RunnerTest {
protected:
    std::shared_ptr<CTestGroup> top = plainGroup(100);

    void SetUp() override
    {
        RunnerTest::SetUp();
        options(top, true, false);
    }
    void iecDevice()
    {
        addModules(modules, {runModule(1, emcB, 1, 2, QStringLiteral("B1")), runModule(2, emcBF, 3, 1, QStringLiteral("BF1")),
                             runModule(3, emcBF, 4, 2, QStringLiteral("BF2")), runModule(4, emcCF, 6, 2, QStringLiteral("CF1"))});
    }
};

class PhaseOrder : public Optimized, public testing::WithParamInterface<int32_t> {};

}  // namespace

TEST_P(PhaseOrder, TestsOfPhasesThreeOneTwoFourRunInPhaseOrder)
{
    modules->setNomenclature(GetParam());
    rec(top, 610, vti::etcEarthLeak, vti::epcON);
    rec(top, 310, vti::etcIRMains, vti::epcOff);
    rec(top, 620, vti::etcEarthLeak, vti::epcNC);
    rec(top, 630, vti::etcEarthLeak, vti::epcNCRM);
    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"310 -1 -", "620 -1 -", "610 -1 -", "630 -1 -"}));
}

INSTANTIATE_TEST_SUITE_P(Nomenclatures, PhaseOrder, testing::Values(0, 1));

// All tests without applied parts phase by phase; then B, each BF module and CF, each phase by
// phase. Codes 4 and 11 run once for B and BF, per post for CF; code 9 never for B.
TEST_F(Optimized, IecRunsTheClassesOneAfterAnotherEachPhaseByPhase)
{
    iecDevice();
    rec(top, 610, vti::etcEarthLeak, vti::epcON);
    rec(top, 710, vti::etcEnclLeak, vti::epcNC);
    rec(top, 910, vti::etcPatLeak, vti::epcNCRM);
    rec(top, 920, vti::etcPatLeak, vti::epcNC);
    rec(top, 1010, vti::etcMAP, vti::epcNC);
    rec(top, 410, vti::etcIRAppl, vti::epcOff);
    const QStringList withoutAppliedParts = {"710 1 1,2,3,4", "710 0 1,2,3,4", "610 -1 1,2,3,4"};
    const QStringList cardiacFloat = {"410 6 4", "410 7 4", "920 6 4", "920 7 4", "1010 6 4", "1010 7 4", "910 6 4", "910 7 4"};

    EXPECT_FALSE(start(top));
    const QStringList worstCase = withoutAppliedParts + QStringList{"410 0 1", "920 0 1", "910 0 1",                 // B
                                                                    "410 0 2", "920 0 2", "1010 0 2", "910 0 2",  // BF1
                                                                    "410 0 3", "920 0 3", "1010 0 3", "910 0 3"}  // BF2
                                  + cardiacFloat;
    EXPECT_EQ(walked(), worstCase);

    allLeads(top);
    EXPECT_FALSE(start(top));
    const QStringList everyLead = withoutAppliedParts + QStringList{"410 0 1", "920 1 1", "920 2 1", "910 1 1", "910 2 1",  // B
                                                                    "410 0 2", "920 3 2", "1010 3 2", "910 3 2",              // BF1
                                                                    "410 0 3", "920 4 3", "920 5 3", "1010 4 3", "1010 5 3",
                                                                    "910 4 3", "910 5 3"}  // BF2
                                  + cardiacFloat;
    EXPECT_EQ(walked(), everyLead);
}

// The applied-part leakage by the alternative method (code 11) leaves the body class out as the
// mains on the applied part does: B and non-isolated parts have no limit there.
TEST_F(Optimized, TheAlternativeAppliedPartLeakageNeverRunsForTheBodyClass)
{
    struct Case {
        int32_t nomenclature;
        QStringList steps;
    };
    for (const Case& c : {Case{0, {"1220 0 2", "1220 0 3", "1220 6 4", "1220 7 4"}}, Case{1, {"1220 4 3", "1220 5 3"}}}) {
        SCOPED_TRACE(c.nomenclature);
        modules->setNomenclature(c.nomenclature);
        for (const ModulePtr& m : modules->NewEnum())
            modules->Remove(m);
        if (c.nomenclature == 0)
            iecDevice();
        else
            addModules(modules, {runModule(1, emcNonIsolated, 1, 2, QStringLiteral("NI1")), runModule(3, emcIsolated, 4, 2, QStringLiteral("I1"))});
        auto group = plainGroup(1200);
        options(group, true, false);
        rec(group, 1220, vti::etcVdePat, vti::epcOff);
        EXPECT_FALSE(start(group));
        EXPECT_EQ(walked(), c.steps);
    }
}

// Each phase pass over the whole tree runs its tests with the plain AAMI class rules.
TEST_F(Optimized, AamiRunsTheWholeTreeOncePerPhase)
{
    modules->setNomenclature(1);
    addModules(modules, {runModule(1, emcNonIsolated, 1, 2, QStringLiteral("NI1")), runModule(2, emcNonIsolated, 3, 1, QStringLiteral("NI2")),
                         runModule(3, emcIsolated, 4, 2, QStringLiteral("I1"))});
    rec(top, 610, vti::etcEarthLeak, vti::epcON);
    rec(top, 910, vti::etcPatLeak, vti::epcNCRM);
    rec(top, 920, vti::etcPatLeak, vti::epcNC);
    rec(top, 410, vti::etcIRAppl, vti::epcOff);
    rec(top, 1010, vti::etcMAP, vti::epcNC);
    rec(top, 620, vti::etcEarthLeak, vti::epcNC);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"410 0 1,2", "410 4 3", "410 5 3",                                    // phase 1
                                     "920 0 1,2", "920 4 3", "920 5 3", "1010 4 3", "1010 5 3", "620 -1 1,2,3",  // phase 2
                                     "610 -1 1,2,3",                                                        // phase 3
                                     "910 0 1,2", "910 4 3", "910 5 3"}));                                  // phase 4
}

namespace {

struct EnclosureCase {
    int32_t nomenclature;
    bool sep;
    bool withModules;
    bool stopAtFirst;
    const char* runner;
    QStringList leads;
};

void PrintTo(const EnclosureCase& c, std::ostream* os)
{
    *os << c.runner << (c.withModules ? " with modules" : " without modules") << (c.stopAtFirst ? ", stop at the first pass" : "");
}

class Enclosure : public Optimized, public testing::WithParamInterface<EnclosureCase> {};

}  // namespace

TEST_P(Enclosure, SecondPass)
{
    const EnclosureCase& c = GetParam();
    options(top, true, c.sep);
    modules->setNomenclature(c.nomenclature);
    if (c.withModules)
        addModules(modules, {runModule(1, c.nomenclature == 0 ? emcBF : emcIsolated, 1, 1, QStringLiteral("M1"))});
    auto enclosure = rec(top, 710, vti::etcEnclLeak);
    if (c.stopAtFirst)
        enclosure->during = [](CAutoRunSetup& setup) { setup.setStopRequested(EStopReason::Stop); };

    const auto error = start(top);
    if (c.stopAtFirst)
        EXPECT_TRUE(isStop(error, QString::fromLatin1(c.runner)));
    else
        EXPECT_FALSE(error);
    QStringList leads;
    for (const QString& step : walked())
        leads << step.section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(leads, c.leads);
}

INSTANTIATE_TEST_SUITE_P(Cases, Enclosure,
                         testing::Values(EnclosureCase{0, false, true, false, "CRunIecOptimized", {"1", "0"}},
                                         EnclosureCase{0, false, false, false, "CRunIecOptimized", {"1"}},
                                         EnclosureCase{0, false, true, true, "CRunIecOptimized", {"1"}},
                                         EnclosureCase{1, false, true, false, "CRunAamiOptimized", {"1", "0"}},
                                         EnclosureCase{1, false, false, false, "CRunAamiOptimized", {"1", "0"}},
                                         EnclosureCase{1, false, true, true, "CRunAamiOptimized", {"1", "0"}},
                                         EnclosureCase{0, true, true, false, "CRunModSepOptimized", {"1", "0"}},
                                         EnclosureCase{0, true, false, false, "CRunModSepOptimized", {"1"}},
                                         EnclosureCase{0, true, true, true, "CRunModSepOptimized", {"1"}}));

// A phase's walk ends with the selection narrowed to what its last element applied to (here the
// group filtered to B1); a later phase must still run on the posts of every B module.
TEST_F(Optimized, LaterPhasesRunOnThePostsOfTheWholeClass)
{
    addModules(modules, {runModule(1, emcB, 1, 2, QStringLiteral("B1")), runModule(2, emcB, 3, 1, QStringLiteral("B2"))});
    allLeads(top);
    rec(top, 910, vti::etcPatLeak, vti::epcNCRM);
    auto filtered = addTo(top, plainGroup(900));
    filterTo(filtered, QStringLiteral("B1"));
    rec(filtered, 920, vti::etcPatLeak, vti::epcNC);

    EXPECT_FALSE(start(top));
    const QStringList steps = walked();
    EXPECT_EQ(steps.filter(QStringLiteral("910 ")), (QStringList{"910 1 1,2", "910 2 1,2", "910 3 1,2"}));
    // The filtered group's test measures B1's posts only.
    EXPECT_EQ(steps.filter(QStringLiteral("920 ")), (QStringList{"920 1 1", "920 2 1"}));
}

// A class none of whose modules has a listed test changes nothing and runs nothing.
TEST_F(Optimized, AClassWithoutTestsIsPassedOver)
{
    iecDevice();
    auto filtered = addTo(top, plainGroup(900));
    filterTo(filtered, QStringLiteral("CF1"));
    rec(filtered, 910, vti::etcPatLeak);
    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"910 6 4", "910 7 4"}));
}

// The AAMI pass leaves the isolated class selected after a test; the next group, filtered to a
// non-isolated module, must still find it, in this phase and the next.
TEST_F(Optimized, AamiNextChildStartsFromTheGroupsSelection)
{
    modules->setNomenclature(1);
    addModules(modules, {runModule(1, emcNonIsolated, 1, 2, QStringLiteral("NI1")), runModule(2, emcNonIsolated, 3, 1, QStringLiteral("NI2")),
                         runModule(3, emcIsolated, 4, 2, QStringLiteral("I1"))});
    rec(addTo(top, plainGroup(900)), 910, vti::etcPatLeak, vti::epcNC);
    auto filtered = addTo(top, plainGroup(1100));
    filterTo(filtered, QStringLiteral("NI2"));
    rec(filtered, 1110, vti::etcPatAux, vti::epcNC);
    rec(filtered, 1120, vti::etcPatAux, vti::epcNCRM);

    EXPECT_FALSE(start(top));
    EXPECT_EQ(walked(), (QStringList{"910 0 1,2", "910 4 3", "910 5 3", "1110 0 2", "1120 0 2"}));
}

namespace {

struct FilteredCase {
    const char* runner;
    int32_t nomenclature;
    bool opt;
    bool sep;
};

void PrintTo(const FilteredCase& c, std::ostream* os)
{
    *os << c.runner;
}

class FilteredGroup : public Optimized, public testing::WithParamInterface<FilteredCase> {};

}  // namespace

// Two modules of one class, per lead; a group filtered to the first holds a test. Whatever runs
// it, that test measures the first module's posts and no other: a reading on the second's post
// would be filed under the first's leads.
TEST_P(FilteredGroup, ItsTestMeasuresOnlyThePostsOfTheModulesItLetsThrough)
{
    const FilteredCase& c = GetParam();
    modules->setNomenclature(c.nomenclature);
    const int32_t cls = c.nomenclature == 0 ? emcB : emcNonIsolated;
    addModules(modules, {runModule(1, cls, 1, 2, QStringLiteral("M1")), runModule(2, cls, 3, 1, QStringLiteral("M2"))});
    options(top, c.opt, c.sep);
    allLeads(top);
    rec(top, 910, vti::etcPatLeak, vti::epcNC);
    auto filtered = addTo(top, plainGroup(900));
    filterTo(filtered, QStringLiteral("M1"));
    rec(filtered, 920, vti::etcPatLeak, vti::epcNC);

    EXPECT_FALSE(start(top));
    const QStringList steps = walked();
    EXPECT_EQ(steps.filter(QStringLiteral("920 ")), (QStringList{"920 1 1", "920 2 1"})) << qPrintable(steps.join(QStringLiteral("; ")));
    EXPECT_TRUE(steps.filter(QStringLiteral("910 ")).join(QLatin1Char(' ')).contains(QStringLiteral("910 3"))) << qPrintable(steps.join(QStringLiteral("; ")));
}

INSTANTIATE_TEST_SUITE_P(Runners, FilteredGroup,
                         testing::Values(FilteredCase{"IEC", 0, false, false}, FilteredCase{"IEC optimized", 0, true, false},
                                         FilteredCase{"AAMI", 1, false, false}, FilteredCase{"AAMI optimized", 1, true, false},
                                         FilteredCase{"separate modules", 0, false, true},
                                         FilteredCase{"separate modules optimized", 0, true, true}),
                         [](const testing::TestParamInfo<FilteredCase>& i) {
                             std::string n = i.param.runner;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });
