// What the guide shows of a group's verdict and of its tests', in its result list and its status
// panel, after a run on the simulated analyzer and for stored results: what the run stores and
// the report prints, folded from the children's verdicts.
#include "GuideFixture.h"
#include "host/SequenceFile.h"
#include "platform/ListView.h"
#include "plugin/runui/XResultView.h"
#include "support/StartedPlugIn.h"
#include "support/StoredVerdicts.h"

#include <QFile>
#include <QTemporaryDir>

using namespace plugin;

namespace {

class GroupVerdictRun : public GuideOnAnalyzer {
protected:
    // The protective earth beside the mains voltage (the fixture's single) in group 100.
    std::shared_ptr<CTestSingle> earth = addTo(group, newSingle(400));

    void SetUp() override
    {
        GuideOnAnalyzer::SetUp();
        earth->setID(3);
        earth->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
    }

    QString verdict(int32_t id) const
    {
        const platform::ListView* list = guide->xrvResult->lvwResult;
        return list->CellText(list->Item(QStringLiteral("::%1").arg(id)), QStringLiteral("RES"));
    }
    int32_t panel() const { return guide->xtbToolbar->StatusPanel()->Status(); }

    // Opens the guide for element, starts its run and, once it is over, has after look.
    void runThen(const host::TestElementPtr& element, const std::function<void()>& after)
    {
        perform(element, [&] {
            click(etbPlay);
            after();
            click(etbBack);
        });
    }
};

}  // namespace

// No limit of the run judges the protective earth: the test is not judged, and group 100 with
// it, in its stored result, its row and the status panel. The mains voltage is recorded.
TEST_F(GroupVerdictRun, AnEarthThatNoLimitJudgedLeavesGroup100NotJudged)
{
    runThen(group, [&] {
        ASSERT_TRUE(resultOf(earth) && resultOf(earth)->Count() == 1);
        EXPECT_EQ(resultOf(earth)->Item(1)->Status(), 0);
        EXPECT_FALSE(group->Result() && group->Result()->Status() != 0);
        EXPECT_EQ(panel(), 0);
        EXPECT_NE(verdict(1), QStringLiteral("passed"));
        EXPECT_EQ(verdict(2), QStringLiteral("recorded"));
        EXPECT_EQ(verdict(3), QStringLiteral("not judged"));
    });
}

// A failed reading beside one not measured: the group has failed, in its stored result, its row
// and the status panel.
TEST_F(GroupVerdictRun, AFailureWinsOverAReadingNotMeasured)
{
    auto leakage = addTo(group, newSingle(610));
    leakage->setID(4);
    leakage->SafetyTest()->Initialize(vti::etcEarthLeak, vti::epcNC);
    addStandard(leakage, QStringLiteral("Limit"), 100);  // the analyzer's 212 uA fails it
    dialogs->haltAnswers.push_back(HaltOnFailAnswer{});
    sim.analyzer().readings[QStringLiteral("earth_res")] = QStringLiteral("....");
    runThen(group, [&] {
        EXPECT_TRUE(resultOf(earth)->NotMeasured());
        EXPECT_EQ(resultOf(leakage)->Status(), 2);
        ASSERT_TRUE(group->Result());
        EXPECT_EQ(group->Result()->Status(), 2);
        EXPECT_EQ(panel(), 2);
        EXPECT_EQ(verdict(1), QStringLiteral("failed"));
    });
}

// A multi test that no limit judged shows its own verdict in the status panel: not judged.
TEST_F(GroupVerdictRun, AMultiTestThatNoLimitJudgedIsNotShownPassed)
{
    auto multi = newMulti(910);
    multi->setID(5);
    multi->setRequireModules(true);
    multi->SafetyTest()->Initialize(vti::etcPatLeak, vti::epcNC);
    setup->selectedStandards = std::make_shared<host::HostStandardSet>();
    runThen(multi, [&] {
        ASSERT_TRUE(resultOf(multi) && resultOf(multi)->Count() >= 1);
        EXPECT_EQ(resultOf(multi)->Status(), 0);
        EXPECT_EQ(panel(), 0);
    });
}

// Stored results shown in the guide: each row and the status panel show the verdict that the
// report prints, whatever the stored statuses say.
TEST(StoredVerdictsInTheGuide, EachRowAndTheStatusPanelShowTheReadingsVerdicts)
{
    StartedPlugIn started;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.xml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kStoredVerdicts.toUtf8());
    }
    const auto file = host::SequenceFile::Load(path);
    auto device = std::make_shared<CModuleSetup>();
    device->Load(host::SequenceFile::DeviceData(file, QStringLiteral("ZUR880")), nullptr);
    started.plugIn->setDUTData(device);
    const std::vector<host::TestElementPtr> elements = host::SequenceFile::Elements(file);
    ASSERT_EQ(elements.size(), 1u);
    const host::TestElementPtr group = elements.front();
    auto setup = std::make_shared<host::HostTestSetup>();
    setup->setPlugInData(QStringLiteral("ZUR880"), device);

    auto guide = std::make_shared<FTestGuide>();
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> maker{[guide] { return guide; }};
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, setup));
    QStringList shown, tips;
    int32_t panel = -1;
    platform::loop().singleShot(10, [&] {
        const platform::ListView* list = guide->xrvResult->lvwResult;
        for (const StoredVerdict& row : kStoredVerdictRows) {
            QTreeWidgetItem* item = list->Item(QStringLiteral("::%1").arg(row.id));
            shown << QStringLiteral("%1 %2").arg(row.id).arg(item ? list->CellText(item, QStringLiteral("RES")) : QStringLiteral("-"));
            tips << (item ? list->CellToolTip(item, QStringLiteral("RES")) : QString());
        }
        panel = guide->xtbToolbar->StatusPanel()->Status();
        emit guide->xtbToolbar->ButtonClick(guide->xtbToolbar->Button(etbBack), false);
    });
    guide->Perform(group);
    MGlobalTestGuide::CloseTestGuide();

    QStringList expected;
    for (const StoredVerdict& row : kStoredVerdictRows)
        expected << QStringLiteral("%1 %2").arg(row.id).arg(QString::fromLatin1(row.verdict));
    // A reading judged by a standard that the chooser does not show names it after its verdict.
    for (QString& text : shown)
        text.remove(QRegularExpression(QStringLiteral(" \\(IEC 60601-1\\)$")));
    EXPECT_EQ(shown, expected);
    for (std::size_t i = 0; i < kStoredVerdictRows.size() && i < std::size_t(tips.size()); ++i)
        EXPECT_TRUE(tips[qsizetype(i)].contains(QString::fromLatin1(kStoredVerdictRows[i].reason))) << qPrintable(tips[qsizetype(i)]);
    EXPECT_EQ(panel, 2);
}
