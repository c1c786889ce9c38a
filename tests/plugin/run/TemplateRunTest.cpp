// Whole runs of the shipped template groups, copied as the host copies them, through the
// scheduler on the simulated analyzer: a class I device with a BF module of five leads and a CF
// module of one lead, judged by the standard of the template, which the run selects.
#include "RunFixture.h"
#include "plugin/run/CAutoRunScheduler.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/run/CRunnerBase.h"

using namespace plugin;

namespace {

// Every element below element, depth first.
std::vector<host::TestElementPtr> elementsBelow(const host::TestElementPtr& element)
{
    std::vector<host::TestElementPtr> out;
    if (const auto container = host::query<host::ITestContainer>(element))
        for (const host::TestElementPtr& child : container->NewEnum()) {
            out.push_back(child);
            const auto inner = elementsBelow(child);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    return out;
}

// The test IDs of the test testID in group and of every group that holds it.
QStringList holdingIDs(const host::TestElementPtr& group, int32_t testID)
{
    QStringList ids;
    for (host::TestElementPtr e = host::query<host::ITestContainer>(group)->FindElement(testID); e; e = e->Parent())
        ids << QString::number(e->TestID());
    return ids;
}

const char* const kConfigurations[] = {"", "Off", "ON", "NC", "OE", "ONRM", "NCRM", "OERM"};

// A shipped template group run on its own: the standards its tests carry, its groups in the
// order their results are posted (inner first, the started group last), and a reading that fails
// one of its tests by the standard that test carries.
struct GroupCase {
    int32_t id;
    bool optimized;  // the group's run option as the template has it, or turned off
    std::vector<std::pair<QString, QString>> standards;
    QStringList postedGroups;
    const char* function;
    const char* failingReading;
    int32_t failingTest;
    const char* failingKey;
    std::pair<QString, QString> failingStandard;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << "group " << c.id << (c.optimized ? "" : ", not optimized");
}

class TemplateRun : public OnAnalyzer, public testing::WithParamInterface<GroupCase> {
protected:
    CAutoRunScheduler scheduler;

    // A copy of the template group id with the device's modules, and on every element the
    // standards its template carries, as the host makes them; the run selects the standards given.
    std::shared_ptr<CTestGroup> copyOf(int32_t id, const std::vector<std::pair<QString, QString>>& selection)
    {
        auto standards = std::make_shared<host::HostStandardSet>();
        for (const auto& standard : selection) {
            auto selected = std::make_shared<host::HostStandard>();
            selected->Init(standard.first, standard.second, 1);
            standards->Add(selected);
        }
        hostSetup->selectedStandards = standards;

        const auto group = started.create<CTestGroup>(id);
        if (!group)
            return nullptr;
        for (const host::TestElementPtr& element : elementsBelow(group)) {
            const host::StandardSetPtr own = started.plugIn->Tests()->FindElement(element->TestID())->Limits()->Standards();
            for (int32_t i = 1; own && i <= own->Count(); ++i)
                StartedPlugIn::standardOf(element, {own->Item(i)->Identifier(), own->Item(i)->Name()});
        }
        modules = configOf(group)->Modules()->ModuleSeup();
        addModules(modules, {runModule(1, emcBF, 1, 5, QStringLiteral("SpO2")), runModule(2, emcCF, 6, 1, QStringLiteral("ECG"))});
        guide.moduleSetup = modules;
        return group;
    }

    // The copy of the case's group, its run option set, and readings of patient leakage within
    // the 10 uA of the CF module.
    std::shared_ptr<CTestGroup> prepared(const GroupCase& c)
    {
        const auto group = copyOf(c.id, c.standards);
        if (!group)
            return nullptr;
        EXPECT_EQ(configOf(group)->Test()->Opt, c.id == 100);  // as the template has it
        configOf(group)->Test()->Opt = c.optimized;
        analyzer().readings[QStringLiteral("pat_leak")] = QStringLiteral("5");
        return group;
    }

    // Per reading, in order: the test measured (the one the guide highlighted last) and the
    // outlet as the analyzer had it.
    QStringList readings() const
    {
        QStringList highlighted = guide.calls.filter(QStringLiteral("Highlight "));
        QStringList out;
        for (const QString& outlet : outletAtReadings())
            out << QStringLiteral("%1 %2").arg(highlighted.isEmpty() ? QStringLiteral("?") : highlighted.takeFirst().mid(10), outlet);
        return out;
    }
};

const std::vector<GroupCase>& groupCases()
{
    static const std::vector<GroupCase> cases = {
        // 510, insulation of the mains part, below the 2 MOhm of IEC 62353.
        {100, true, {kIec60601, kIec62353}, {"500", "600", "700", "900", "1000", "1100", "100"}, "mains_ins", "1.5", 510, "::ST", kIec62353},
        // 400, the protective earth above 0.2 Ohm: it stands in the top group itself.
        {100, false, {kIec60601, kIec62353}, {"500", "600", "700", "900", "1000", "1100", "100"}, "earth_res", "0.25", 400, "::ST", kIec60601},
        // 1220, applied-part leakage of the CF module above 50 uA; the BF module's 60 uA passes.
        {1200, false, {kIec62353}, {"1200"}, "vde_pat_leak", "60", 1220, "::2::CF", kIec62353},
    };
    return cases;
}

// The tests whose sequence sets the outlet's neutral, earth and polarity: earth, enclosure and
// patient leakage and the patient auxiliary current.
bool setsTheOutlet(const host::TestElementPtr& element)
{
    const int32_t code = host::query<IAutoTest>(element)->SafetyTest()->TestCode();
    return code >= vti::etcEarthLeak && code <= vti::etcPatAux;
}

}  // namespace

// Every test of the group is measured, its result stored with one row per module for the tests
// of the applied parts, passed and posted; every group is judged passed and posted, inner groups
// first; each reading is taken under the outlet configuration its test names, where its sequence
// sets the outlet; the run leaves the analyzer safe.
TEST_P(TemplateRun, MeasuresStoresAndPostsEveryTest)
{
    const GroupCase& c = GetParam();
    const auto group = prepared(c);
    ASSERT_TRUE(group);

    EXPECT_FALSE(startWholeRun(scheduler, group));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(dialogs.calls.isEmpty());

    int readingsExpected = 0;
    QStringList posted = guide.calls.filter(QStringLiteral("AddResult "));
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        const QString id = QString::number(element->TestID());
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(element->Result());
        EXPECT_EQ(element->Result()->Status(), 1);
        EXPECT_TRUE(posted.contains(QStringLiteral("AddResult ") + id));
        const auto result = resultOf(element);
        if (!result)
            continue;  // a group
        QStringList rows;
        for (int32_t i = 1; i <= result->Count(); ++i) {
            rows << result->Item(i)->Key();
            EXPECT_EQ(result->Item(i)->Status(), 1);
        }
        const QStringList expected = host::query<IAutoTest>(element)->RequireModules() ? QStringList{"::1::BF", "::2::CF"} : QStringList{"::ST"};
        EXPECT_EQ(rows, expected);
        // The enclosure is measured against the first post and against all: both readings are
        // kept in its one row.
        const bool enclosure = host::query<IAutoTest>(element)->SafetyTest()->TestCode() == vti::etcEnclLeak;
        readingsExpected += int(rows.size()) * (enclosure ? 2 : 1);
    }
    EXPECT_EQ(group->Result()->Status(), 1);
    QStringList groupsPosted;
    for (const QString& call : posted)
        if (c.postedGroups.contains(call.mid(10)))
            groupsPosted << call.mid(10);
    EXPECT_EQ(groupsPosted, c.postedGroups);
    QStringList groupsDone;
    for (const host::TestElementPtr& e : hostSetup->done)
        if (std::dynamic_pointer_cast<CTestGroup>(e))
            groupsDone << QString::number(e->TestID());
    EXPECT_EQ(groupsDone, c.postedGroups);

    // The readings of every row, each under the configuration of its test where the sequence sets it.
    const QStringList read = readings();
    EXPECT_EQ(read.size(), readingsExpected);
    for (const QString& reading : read) {
        const host::TestElementPtr test = started.plugIn->Tests()->FindElement(reading.section(QLatin1Char(' '), 0, 0).toInt());
        ASSERT_TRUE(test) << reading.toStdString();
        if (setsTheOutlet(test)) {
            EXPECT_EQ(reading.section(QLatin1Char(' '), 1),
                      QString::fromLatin1(kConfigurations[host::query<IAutoTest>(test)->SafetyTest()->PowerConfig()]));
        }
    }
    EXPECT_TRUE(analyzerSafe());
    EXPECT_TRUE(releasedSafe());
}

// One failing reading: the operator saves it at the halt, its test fails by the template's
// standard, and so do the groups that hold it; the other groups pass.
TEST_P(TemplateRun, AFailingReadingFailsItsTestAndTheGroupsHoldingIt)
{
    const GroupCase& c = GetParam();
    const auto group = prepared(c);
    ASSERT_TRUE(group);
    analyzer().readings[QString::fromLatin1(c.function)] = QString::fromLatin1(c.failingReading);
    dialogs.haltAnswers = {HaltOnFailAnswer{}};

    EXPECT_FALSE(startWholeRun(scheduler, group));
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("HaltOnFailure %1 %2").arg(c.failingTest).arg(QString::fromLatin1(c.failingKey))});
    const QStringList holding = holdingIDs(group, c.failingTest);
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        const QString id = QString::number(element->TestID());
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(element->Result());
        EXPECT_EQ(element->Result()->Status(), holding.contains(id) ? 2 : 1);
    }
    EXPECT_EQ(group->Result()->Status(), 2);
    const auto result = resultOf(group->FindElement(c.failingTest));
    for (int32_t i = 1; i <= result->Count(); ++i) {
        const bool failing = result->Item(i)->Key() == QLatin1String(c.failingKey);
        EXPECT_EQ(result->Item(i)->Status(), failing ? 2 : 1) << result->Item(i)->Key().toStdString();
        EXPECT_EQ(result->Item(i)->FailedStandard(), failing ? c.failingStandard.second : QString());
    }
    EXPECT_TRUE(guide.calls.contains(QStringLiteral("AddResult %1").arg(c.id)));
    EXPECT_TRUE(releasedSafe());
}

// The analyzer never gives the reading of that test ("...." ten times): the test is stored not
// measured and posted, the operator is told, and no group that holds it passes (400 stands in
// the top group itself); everything else passes.
TEST_P(TemplateRun, AReadingNeverGivenLeavesItsTestNotMeasuredAndNoGroupHoldingItPassed)
{
    const GroupCase& c = GetParam();
    const auto group = prepared(c);
    ASSERT_TRUE(group);
    analyzer().readings[QString::fromLatin1(c.function)] = QStringLiteral("....");

    EXPECT_FALSE(startWholeRun(scheduler, group));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    const QStringList holding = holdingIDs(group, c.failingTest);
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        const QString id = QString::number(element->TestID());
        SCOPED_TRACE(id.toStdString());
        if (id == QString::number(c.failingTest)) {
            const auto result = resultOf(element);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->Status(), 0);
            ASSERT_GE(result->Count(), 1);
            for (int32_t i = 1; i <= result->Count(); ++i)
                EXPECT_TRUE(result->Item(i)->NotMeasured()) << result->Item(i)->Key().toStdString();
            EXPECT_TRUE(guide.calls.contains(QStringLiteral("AddResult ") + id));
        } else if (holding.contains(id)) {
            EXPECT_EQ(element->Result(), nullptr);  // no verdict: its empty result is dropped
        } else {
            ASSERT_TRUE(element->Result());
            EXPECT_EQ(element->Result()->Status(), 1);
        }
    }
    EXPECT_EQ(group->Result(), nullptr);
    EXPECT_TRUE(HoldsNotMeasured(group));
    ASSERT_FALSE(boxes.shown.empty());  // once per step without a reading
    for (const auto& box : boxes.shown)
        EXPECT_TRUE(box.text.contains(QStringLiteral("no reading"))) << qPrintable(box.text);
    EXPECT_TRUE(analyzerSafe());
    EXPECT_TRUE(releasedSafe());
}

// The group's module filter lets no module of the device through: its tests of the applied parts
// do not run. Each says it is not measured for each module, the operator is told once, and no
// group holding one passes; the tests that need no module are measured and pass.
TEST_P(TemplateRun, AGroupWhoseFilterLetsNoModuleThroughLeavesItsAppliedPartTestsNotMeasured)
{
    const GroupCase& c = GetParam();
    const auto group = prepared(c);
    ASSERT_TRUE(group);
    configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);

    EXPECT_FALSE(startWholeRun(scheduler, group));
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        SCOPED_TRACE(element->TestID());
        if (std::dynamic_pointer_cast<CTestGroup>(element)) {
            if (HoldsNotMeasured(element))
                EXPECT_EQ(element->Result(), nullptr);
            else
                EXPECT_EQ(StatusOf(element->Result()), EResultStatus::Passed);
            continue;
        }
        const auto result = resultOf(element);
        ASSERT_TRUE(result);
        EXPECT_TRUE(guide.calls.contains(QStringLiteral("AddResult %1").arg(element->TestID())));
        if (!host::query<IAutoTest>(element)->RequireModules()) {
            EXPECT_EQ(result->Status(), 1);
            EXPECT_FALSE(result->NotMeasured());
            continue;
        }
        // Keyed as the rows of a complete run, so that the result list puts each under its module.
        QStringList rows;
        for (int32_t i = 1; i <= result->Count(); ++i) {
            rows << result->Item(i)->Key();
            EXPECT_TRUE(result->Item(i)->NotMeasured());
            EXPECT_FALSE(result->Item(i)->HasNumber());
        }
        EXPECT_EQ(rows, (QStringList{"::1::BF", "::2::CF"}));
        EXPECT_EQ(result->Status(), 0);
    }
    EXPECT_EQ(group->Result(), nullptr);
    for (const char* function : {"ap_ins", "pat_leak", "pat_aux", "map", "vde_pat_leak"})
        EXPECT_FALSE(analyzer().lines().contains(QStringLiteral("funct=") + QLatin1String(function))) << function;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("No module of the device passes the module filters"))) << qPrintable(boxes.shown[0].text);
    EXPECT_TRUE(releasedSafe());
}

// The device has no modules: the tests of applied parts have nothing to measure. Each is stored
// not measured and posted, the operator is told once, and no group holding one passes; the
// other tests measure and pass.
TEST_P(TemplateRun, ADeviceWithoutModulesLeavesItsAppliedPartTestsNotMeasured)
{
    const GroupCase& c = GetParam();
    const auto group = prepared(c);
    ASSERT_TRUE(group);
    guide.moduleSetup = std::make_shared<CModuleSetup>();

    EXPECT_FALSE(startWholeRun(scheduler, group));
    std::set<host::TestElementPtr> holding;
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        if (std::dynamic_pointer_cast<CTestGroup>(element) || !host::query<IAutoTest>(element)->RequireModules())
            continue;
        SCOPED_TRACE(element->TestID());
        for (host::TestElementPtr up = element->Parent(); up; up = up->Parent())
            holding.insert(up);
        const auto result = resultOf(element);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->Count(), 1);
        EXPECT_TRUE(result->Item(1)->NotMeasured());
        EXPECT_EQ(result->Status(), 0);
        EXPECT_TRUE(guide.calls.contains(QStringLiteral("AddResult %1").arg(element->TestID())));
    }
    ASSERT_FALSE(holding.empty());
    for (const host::TestElementPtr& element : elementsBelow(group)) {
        SCOPED_TRACE(element->TestID());
        if (holding.count(element)) {
            EXPECT_TRUE(!element->Result() || element->Result()->Status() != 1);
        } else if (!host::query<IAutoTest>(element)->RequireModules()) {
            EXPECT_EQ(element->Result() ? element->Result()->Status() : -1, 1);
        }
    }
    EXPECT_TRUE(!group->Result() || group->Result()->Status() != 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("The device has no modules"))) << qPrintable(boxes.shown[0].text);
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Shipped, TemplateRun, testing::ValuesIn(groupCases()),
                         [](const testing::TestParamInfo<GroupCase>& i) {
                             return "group" + std::to_string(i.param.id) + (i.param.optimized ? "" : "_plain");
                         });
