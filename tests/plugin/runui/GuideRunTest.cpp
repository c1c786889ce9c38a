// The test guide's run control against the simulated analyzer on virtual time: a run opens and
// releases the analyzer, Stop and Abort during a run, a failed connection, the error mapping, the
// calibration from the toolbar, and what each leaves behind.
#include "GuideFixture.h"
#include "host/Instruments.h"
#include "host/ui/XTgToolbar.h"
#include "platform/ListView.h"
#include "plugin/runui/XResultView.h"
#include "platform/MessageBox.h"
#include "platform/Operator.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MError.h"
#include "plugin/run/MGlobalVTI.h"
#include "sim/SimSerialLine.h"
#include "support/FakeAutoTest.h"
#include "support/ScriptedGuide.h"
#include "support/ScriptedRunDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include "platform/Modal.h"

using namespace plugin;

namespace {

class GuideRun : public GuideOnAnalyzer {
protected:
    // An earth leakage under normal condition: power on, settling, a few seconds of measuring.
    std::shared_ptr<CTestSingle> leakage = addTo(group, newSingle(610));

    void SetUp() override
    {
        GuideOnAnalyzer::SetUp();
        leakage->setID(3);
        leakage->SafetyTest()->Initialize(vti::etcEarthLeak, vti::epcNC);
        // The leakage is judged by a limit of the standard the run selects: passed takes one.
        addStandard(leakage, QStringLiteral("Limit"), 5000);
    }

    // The analyzer as the closing of a run leaves it: nothing switched on, local mode.
    ::testing::AssertionResult leftSafe()
    {
        const sim::AnalyzerState& s = sim.analyzer().state();
        if (!s.remote && s.function == QLatin1String("off") && s.voltage500 == QLatin1String("off") &&
            s.resistance == QLatin1String("off") && s.map == QLatin1String("off") && !s.outletPowered() && sim.ports().open.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "remote=" << s.remote << " funct=" << s.function.toStdString() << " open ports "
                                             << sim.ports().open.size();
    }

    // The run is idle again and its toolbar usable.
    void expectIdle()
    {
        EXPECT_EQ(guide->RunState(), 0);
        EXPECT_FALSE(guide->Running());
        EXPECT_TRUE(enabled(etbPlay));
        EXPECT_TRUE(enabled(etbBack));
        EXPECT_TRUE(enabled(etbAbort));
        EXPECT_FALSE(enabled(etbStop));
        EXPECT_FALSE(button(etbPlay)->Pressed());
        EXPECT_EQ(guide->xtbToolbar->StatusPanel()->Text(), QString());
        EXPECT_FALSE(guide->xtbToolbar->BusyIndicator()->Active());
        EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
        EXPECT_TRUE(leftSafe());
    }

    // The toolbar's play, clicked at once; what it left is checked by after, then Back leaves.
    ETestGuideAction runThen(const host::TestElementPtr& element, const std::function<void()>& after, const host::TestElementPtr& opener = nullptr)
    {
        return perform(element, [&] {
            click(etbPlay);
            if (guide->isVisible()) {
                after();
                click(etbBack);
            }
        }, opener);
    }
};

// An element of the plug-in whose results cannot be cleared: the start fails with number.
class FailingTest final : public FakeAutoTest {
public:
    explicit FailingTest(int32_t number) : FakeAutoTest(210, false, QStringLiteral("V")), m_number(number) {}
    void ResetResult(EResetMode) override { platform::raise(m_number, QStringLiteral("FailingTest"), QStringLiteral("The result is locked.")); }

private:
    int32_t m_number;
};

}  // namespace

TEST_F(GuideRun, ARunMeasuresThenReleasesTheAnalyzerAndHandsTheResultsAFreshSetup)
{
    std::shared_ptr<CModuleSetup> before;
    guide->setResetTheLeadValue(false);
    const ETestGuideAction code = perform(group, [&] {
        before = guide->ResultModuleSetupData();
        click(etbPlay);
        expectIdle();
        EXPECT_NE(guide->ResultModuleSetupData(), before);
        EXPECT_NE(guide->ResultModuleSetupData(), guide->ModuleSetupData());
        EXPECT_EQ(guide->ResultModuleSetupData()->Count(), 1);
        EXPECT_TRUE(guide->ResetTheLeadValue());
        EXPECT_FALSE(guide->LastRunError());
        EXPECT_EQ(resultOf(single)->Status(), 1);
        EXPECT_EQ(resultOf(leakage)->Status(), 1);
        EXPECT_TRUE(enabled(etbNext));
        EXPECT_EQ(guide->xtbToolbar->StatusPanel()->Status(), 1);
        // The play button with the toolbar's flag now moves on.
        click(etbPlay, true);
    });
    EXPECT_EQ(code, ETestGuideAction::Next);
    EXPECT_EQ(sim.analyzer().lines().last(), QStringLiteral("local"));
    EXPECT_TRUE(boxes.shown.empty());
}

// A reading that no limit judged leaves its test without a verdict; Next still moves on keeping
// it (Skip would drop it).
TEST_F(GuideRun, AReadingThatNoLimitJudgedIsKeptAndNextMovesOn)
{
    setup->selectedStandards = std::make_shared<host::HostStandardSet>();
    const ETestGuideAction code = perform(group, [&] {
        click(etbPlay);
        expectIdle();
        ASSERT_EQ(resultOf(leakage)->Count(), 1);
        EXPECT_EQ(resultOf(leakage)->Item(1)->Status(), 0);
        EXPECT_EQ(resultOf(leakage)->Status(), 0);
        // The group has no verdict either: its empty result is dropped, its test keeps the reading.
        EXPECT_FALSE(group->Result() && group->Result()->Status() != 0);
        EXPECT_TRUE(enabled(etbNext));
        click(etbPlay, true);
    });
    EXPECT_EQ(code, ETestGuideAction::Next);
    EXPECT_EQ(resultOf(leakage)->Count(), 1);
}

// The earth leakage gets no reading: the group has no verdict, the list says not measured, and
// Next moves on keeping that outcome (Skip would drop it).
TEST_F(GuideRun, ARunThatLeftAReadingNotMeasuredCanBeLeftByNextKeepingIt)
{
    sim.analyzer().readings[QStringLiteral("earth_leak")] = QStringLiteral("....");
    const ETestGuideAction code = perform(group, [&] {
        click(etbPlay);
        expectIdle();
        EXPECT_EQ(resultOf(single)->Status(), 1);
        ASSERT_TRUE(resultOf(leakage));
        EXPECT_TRUE(resultOf(leakage)->NotMeasured());
        EXPECT_EQ(group->Result(), nullptr);
        EXPECT_EQ(guide->xrvResult->lvwResult->CellText(guide->xrvResult->lvwResult->Item(QStringLiteral("::3")), QStringLiteral("VAL")),
                  QStringLiteral("not measured"));
        EXPECT_TRUE(enabled(etbNext));
        click(etbNext);
    });
    EXPECT_EQ(code, ETestGuideAction::Next);
    EXPECT_TRUE(resultOf(leakage)->NotMeasured());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("no reading"))) << qPrintable(boxes.shown[0].text);
}

TEST_F(GuideRun, TheRunStatesShowInTheToolbarWhileTheRunGoesOn)
{
    std::vector<std::pair<int32_t, QString>> seen;
    std::vector<QString> texts;
    bool busy = false;
    at(1000, [&] {
        texts.push_back(guide->xtbToolbar->StatusPanel()->Text());
        busy = guide->xtbToolbar->BusyIndicator()->Active();
    });
    QObject::connect(guide.get(), &FTestGuide::RunStateChanged, guide.get(),
                     [&](int32_t state) { seen.emplace_back(state, guide->xtbToolbar->StatusPanel()->Text()); });
    runThen(group, [&] {
        const std::vector<std::pair<int32_t, QString>> expected = {
            {0, QString()},
            {1, QString()},
            {2, QStringLiteral("Performing safety test. Press 'Stop' to cancel.")},
            {3, QStringLiteral("Resetting ZUR880. Please wait...")},
            {0, QStringLiteral("Resetting ZUR880. Please wait...")},
        };
        EXPECT_EQ(seen, expected);
    });
    // The opening's text stood while the analyzer woke up.
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("Initializing ZUR880. Please wait...")), texts.end());
    EXPECT_TRUE(busy);
}

TEST_F(GuideRun, AGroupWithoutChildrenCannotBeStartedAgainAfterItsRun)
{
    auto empty = newGroup(1200);
    empty->setID(9);
    runThen(empty, [&] { EXPECT_FALSE(enabled(etbPlay)); });
}

TEST_F(GuideRun, StopLeavesTheGuideOpenWithCodeFiveAndReleasesTheAnalyzer)
{
    bool stopEnabled = false;
    QString stopping;
    bool busy = false;
    const ETestGuideAction code = perform(group, [&] {
        at(8000, [&] {
            stopEnabled = enabled(etbStop);
            click(etbStop);
            stopping = guide->xtbToolbar->StatusPanel()->Text();
            busy = guide->xtbToolbar->BusyIndicator()->Active();
        });
        click(etbPlay);
        EXPECT_TRUE(stopEnabled);
        EXPECT_EQ(stopping, QStringLiteral("Stopping test. Please wait..."));
        EXPECT_TRUE(busy);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->ResultCode(), ETestGuideAction::Stopped);
        EXPECT_EQ(ActionOf(*setup), ETestGuideAction::Stopped);
        ASSERT_TRUE(guide->LastRunError());
        EXPECT_EQ(guide->LastRunError()->number, STOP_ERROR);
        expectIdle();
        // What was measured before the stop stays.
        EXPECT_EQ(resultOf(single)->Status(), 1);
        click(etbBack);
    });
    EXPECT_EQ(code, ETestGuideAction::Back);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GuideRun, TheCloseBoxDuringARunStopsItAndTheGuideStays)
{
    at(8010, [&] { guide->close(); });
    perform(group, [&] {
        click(etbPlay);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->ResultCode(), ETestGuideAction::Stopped);
        expectIdle();
        click(etbBack);
    });
}

TEST_F(GuideRun, AbortWithYesDuringARunEndsThePerformWithTwo)
{
    platform::Operator person([](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className == QLatin1String("FAbortOption"))
            return platform::OperatorAnswer{QStringLiteral("cmdAccept"), 500};
        return std::nullopt;
    });
    const ETestGuideAction code = perform(group, [&] {
        at(8000, [&] { click(etbAbort); });
        click(etbPlay);
    });
    EXPECT_EQ(code, ETestGuideAction::EndDiscard);
    EXPECT_EQ(ActionOf(*setup), ETestGuideAction::EndDiscard);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(guide->RunState(), 0);
    EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
    EXPECT_TRUE(leftSafe());
}

TEST_F(GuideRun, AbortAnsweredNoChangesNothing)
{
    platform::Operator person([](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className == QLatin1String("FAbortOption"))
            return platform::OperatorAnswer{QStringLiteral("cmdRefuse"), 100};
        return std::nullopt;
    });
    const ETestGuideAction code = perform(group, [&] {
        click(etbAbort);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->ResultCode(), ETestGuideAction::Closed);
        click(etbBack);
    });
    EXPECT_EQ(code, ETestGuideAction::Back);
}

TEST_F(GuideRun, AStopWhileTheAnalyzerOpensEndsTheRunBeforeItMeasures)
{
    // The play button with the toolbar's flag during the wake-up of the analyzer.
    at(110, [&] {
        EXPECT_EQ(guide->RunState(), 1);
        click(etbPlay, true);
    });
    runThen(group, [&] {
        EXPECT_EQ(guide->ResultCode(), ETestGuideAction::Stopped);
        ASSERT_TRUE(guide->LastRunError());
        EXPECT_EQ(guide->LastRunError()->number, STOP_ERROR);
        EXPECT_TRUE(!resultOf(single) || resultOf(single)->Status() == 0);
        EXPECT_FALSE(sim.analyzer().lines().contains(QStringLiteral("funct=mains")));
        expectIdle();
    });
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GuideRun, AnAnalyzerThatDoesNotConnectEndsTheRunQuietlyWithTheToolbarUsable)
{
    port.emplace(QStringLiteral("ZUR880"), 2);
    runThen(group, [&] {
        ASSERT_TRUE(guide->LastRunError());
        EXPECT_EQ(guide->LastRunError()->number, vti::errVTI_Error);
        expectIdle();
    });
    // The instrument reports its own failure; the guide adds nothing.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.indexOf(QStringLiteral("port")), -1);
}

TEST_F(GuideRun, AnalyzerVanishingDuringTheRunLeavesWhatWasMeasuredAndTheToolbarUsable)
{
    sim.analyzer().vanishOn(QStringLiteral("funct=earth_leak"));
    runThen(group, [&] {
        // The instrument reported the failure; the run ended as the scheduler ends it then.
        EXPECT_FALSE(guide->LastRunError());
        EXPECT_EQ(guide->RunState(), 0);
        EXPECT_TRUE(enabled(etbPlay));
        EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
        EXPECT_EQ(resultOf(single)->Status(), 1);
    });
    // The instrument's own reports (the loss, then the warning that it could not switch off);
    // the guide adds none.
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(boxes.shown[0].text.indexOf(QStringLiteral("was lost")), -1);
    for (const auto& b : boxes.shown)
        EXPECT_FALSE(b.text.startsWith(QStringLiteral("Unknown error number"))) << b.text.toStdString();
}

struct MappingCase {
    const char* name;
    uint32_t number;
    const char* text;  // the box's text; null for no box
    platform::MsgIcon icon;
    friend std::ostream& operator<<(std::ostream& o, const MappingCase& c) { return o << c.name; }
};

class GuideRunErrors : public GuideRun, public testing::WithParamInterface<MappingCase> {};

TEST_P(GuideRunErrors, AFailedRunIsReportedByItsNumber)
{
    const MappingCase& c = GetParam();
    auto failing = std::make_shared<FailingTest>(int32_t(c.number));
    runThen(failing, [&] {
        EXPECT_EQ(guide->RunState(), 0);
        EXPECT_TRUE(enabled(etbPlay));
        EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
        EXPECT_TRUE(leftSafe());
    });
    if (!c.text) {
        EXPECT_TRUE(boxes.shown.empty());
        return;
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.text));
    EXPECT_EQ(boxes.shown[0].icon, c.icon);
    EXPECT_EQ(boxes.shown[0].buttons, platform::vbOKOnly);
    EXPECT_TRUE(boxes.shown[0].title.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, GuideRunErrors,
    testing::Values(MappingCase{"stop", 0x80047349u, nullptr, platform::MsgIcon::None},
                    MappingCase{"userAbort", 0x8004A46Bu, nullptr, platform::MsgIcon::None},
                    MappingCase{"instrument", 0x8004A462u, nullptr, platform::MsgIcon::None},
                    MappingCase{"own30", 0x80047730u, "The result is locked.", platform::MsgIcon::Critical},
                    MappingCase{"own37", 0x80047737u, "The result is locked.", platform::MsgIcon::Critical},
                    MappingCase{"other", 0x80040123u, "Unknown error number -2147221213 occured.\r\nDescription: The result is locked.",
                                platform::MsgIcon::Exclamation}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST_F(GuideRun, AnElementOfAnotherPlugInInAnOptimizedGroupIsAnnouncedAndTheRunGoesOn)
{
    const auto other = FakeElement::make(QStringLiteral("Other"), 50);
    group->Add(other, nullptr, 1);
    other->setParentWeakly(group);
    runThen(group, [&] { EXPECT_EQ(resultOf(single)->Status(), 1); });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Non-ZUR880 test found within an optimized test sequence. It will be ignored."));
    EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Information);
}

TEST_F(GuideRun, TheCalibratedFlagComesFromTheDialogAndLastsForTheGuidesLife)
{
    // Calibrate, then Continue once the lead is zeroed; the second time Skip at once.
    int calibrations = 0;
    platform::Operator person([&](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className != QLatin1String("FCalibrate"))
            return std::nullopt;
        if (++calibrations == 1) {
            at(100, [] {
                if (QWidget* top = platform::topModal())
                    top->findChild<QAbstractButton*>(QStringLiteral("cmdCalibrate"))->click();
            });
            return platform::OperatorAnswer{QStringLiteral("cmdContinue"), 20000};
        }
        return platform::OperatorAnswer{QStringLiteral("cmdContinue"), 100};
    });
    perform(group, [&] {
        EXPECT_FALSE(guide->Calibrated());
        click(etbCalibrate);
        EXPECT_TRUE(guide->Calibrated());
        click(etbPlay);
        EXPECT_TRUE(guide->Calibrated());
        click(etbCalibrate);
        EXPECT_FALSE(guide->Calibrated());
        click(etbBack);
    });
    EXPECT_EQ(calibrations, 2);
    EXPECT_TRUE(FTestGuide().Calibrated() == false);
}

TEST_F(GuideRun, AnInstrumentOpenedBeforeTheRunStaysOpenAfterIt)
{
    const auto before = MGlobalVTI::CreateVTI(setup, nullptr);
    ASSERT_NE(before, nullptr);
    runThen(group, [&] {
        EXPECT_EQ(guide->RunState(), 0);
        EXPECT_EQ(MGlobalVTI::GetVTI(), before);
        EXPECT_EQ(before->State(), vti::evsIdle);
        EXPECT_EQ(resultOf(single)->Status(), 1);
    });
}

// The guide hands its runs itself: a run started in a guide that is not the process's open one
// shows and posts there, never in the process's.
TEST_F(GuideRun, ARunShowsInTheGuideThatStartedItNotInTheProcesssOpenGuide)
{
    ScopedScriptedGuide other;
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    ASSERT_EQ(MGlobalTestGuide::TestGuide(), other.guide);
    guide->Initialize(group, setup);
    at(10, [&] {
        click(etbPlay);
        expectIdle();
        EXPECT_FALSE(guide->LastRunError());
        EXPECT_EQ(resultOf(leakage)->Status(), 1);
        click(etbBack);
    });
    guide->Perform(group);
    EXPECT_EQ(other.guide->calls, QStringList{"Initialize -"});
    const platform::ListView* list = guide->xrvResult->lvwResult;
    ASSERT_TRUE(list->Item(QStringLiteral("::3")));
    EXPECT_EQ(list->CellText(list->Item(QStringLiteral("::3")), QStringLiteral("RES")), QStringLiteral("passed"));
    EXPECT_TRUE(boxes.shown.empty());
}

// A multi test is complete with the rows of the modules of the guide that ran it, whatever the
// guide open in the process shows (here a device of three modules).
TEST_F(GuideRun, AMultiTestIsCompleteWithTheModulesOfTheGuideThatRanIt)
{
    ScopedScriptedGuide other;
    other.guide->moduleSetup = addModules(std::make_shared<CModuleSetup>(), {runModule(3, 2, 1, 2, QStringLiteral("ECG")),
                                                                             runModule(4, 3, 3, 1, QStringLiteral("Cath")),
                                                                             runModule(5, 3, 4, 1, QStringLiteral("EEG"))});
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    auto leakageGroup = addTo(group, newGroup(900));
    leakageGroup->setID(4);
    auto patient = addTo(leakageGroup, newMulti(910));
    patient->setID(5);
    patient->setRequireModules(true);
    patient->SafetyTest()->Initialize(vti::etcPatLeak, vti::epcNC);
    addStandard(patient, QStringLiteral("Limit"), 5000);
    guide->Initialize(group, setup);
    at(10, [&] {
        click(etbPlay);
        expectIdle();
        ASSERT_TRUE(resultOf(patient));
        EXPECT_EQ(resultOf(patient)->Count(), 1);
        EXPECT_EQ(resultOf(patient)->Status(), 1);
        const platform::ListView& list = *guide->xrvResult->lvwResult;
        EXPECT_EQ(list.CellText(list.Item(QStringLiteral("::5")), QStringLiteral("RES")), QStringLiteral("passed"));
        click(etbBack);
    });
    guide->Perform(group);
    EXPECT_EQ(other.guide->calls, QStringList{"Initialize -"});
}

// After a Stop the element holds what it measured and could be left by Next; Start, by its key
// or by a click, still does what its tooltip says: a new run.
struct StartWay {
    const char* name;
    bool key;
    friend std::ostream& operator<<(std::ostream& o, const StartWay& w) { return o << w.name; }
};

class GuideStartAgain : public GuideRun, public testing::WithParamInterface<StartWay> {
protected:
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(guide.get());
        QTest::keyClick(guide.get(), k, modifiers);
    }
    void start()
    {
        if (GetParam().key)
            key(Qt::Key_F5);
        else
            QTest::mouseClick(button(etbPlay), Qt::LeftButton);
    }
};

TEST_P(GuideStartAgain, StartAfterAStopStartsANewRun)
{
    const ETestGuideAction code = perform(group, [&] {
        EXPECT_EQ(button(etbPlay)->toolTip(), QStringLiteral("Start (F5)"));
        at(8000, [&] { key(Qt::Key_F5, Qt::ShiftModifier); });
        start();
        ASSERT_TRUE(guide->isVisible());
        ASSERT_EQ(guide->ResultCode(), ETestGuideAction::Stopped);
        expectIdle();
        ASSERT_EQ(resultOf(single)->Status(), 1);
        EXPECT_TRUE(enabled(etbNext));
        const qsizetype opened = sim.analyzer().lines().count(QStringLiteral("remote"));
        EXPECT_FALSE(resultOf(leakage) && resultOf(leakage)->Status() == 1);

        start();
        ASSERT_TRUE(guide->isVisible());
        EXPECT_EQ(sim.analyzer().lines().count(QStringLiteral("remote")), opened + 1);
        EXPECT_FALSE(guide->LastRunError());
        ASSERT_TRUE(resultOf(leakage));
        EXPECT_EQ(resultOf(leakage)->Status(), 1);
        expectIdle();
        click(etbBack);
    });
    EXPECT_EQ(code, ETestGuideAction::Back);
}

INSTANTIATE_TEST_SUITE_P(Ways, GuideStartAgain, testing::Values(StartWay{"F5", true}, StartWay{"click", false}),
                         [](const testing::TestParamInfo<StartWay>& i) { return std::string(i.param.name); });

// The top group's filter lets no module through: its applied-part tests are not measured, and the
// result list shows the patient leakage not measured in the row of each module it should have
// measured; the tests that need no module are measured.
TEST_F(GuideRun, ATestOfTheAppliedPartsThatTheFiltersKeptFromMeasuringIsNotMeasuredUnderItsModule)
{
    device->Add(runModule(6, 3, 3, 1, QStringLiteral("Cath")), 6);
    auto leakageGroup = addTo(group, newGroup(900));
    leakageGroup->setID(4);
    auto patient = addTo(leakageGroup, newMulti(910));
    patient->setID(5);
    patient->Info()->setName(QStringLiteral("Patient leakage NC"));
    patient->setRequireModules(true);
    patient->SafetyTest()->Initialize(vti::etcPatLeak, vti::epcNC);
    configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);
    perform(group, [&] {
        click(etbPlay);
        expectIdle();
        ASSERT_TRUE(resultOf(patient));
        QStringList keys;
        for (int32_t i = 1; i <= resultOf(patient)->Count(); ++i)
            keys << resultOf(patient)->Item(i)->Key();
        EXPECT_EQ(keys, (QStringList{"::3::BF", "::6::CF"}));
        platform::ListView& list = *guide->xrvResult->lvwResult;
        for (const QString& row : {QStringLiteral("::5@3"), QStringLiteral("::5@6")})
            EXPECT_EQ(list.CellText(list.Item(row), QStringLiteral("VAL")), QStringLiteral("not measured")) << qPrintable(row);
        EXPECT_EQ(resultOf(leakage)->Status(), 1);
        EXPECT_EQ(list.CellText(list.Item(QStringLiteral("::3")), QStringLiteral("RES")), QStringLiteral("passed"));
        click(etbBack);
    });
    EXPECT_FALSE(sim.analyzer().lines().contains(QStringLiteral("funct=pat_leak")));
    EXPECT_EQ(sim.analyzer().lines().count(QStringLiteral("read_meter")), 2);  // the mains voltage and the earth leakage
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("No module of the device passes the module filters"))) << qPrintable(boxes.shown[0].text);
}
