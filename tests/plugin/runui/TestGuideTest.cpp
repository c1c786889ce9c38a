// The test guide window: its modal loop and result codes, the close box, the toolbar's enabling
// rules and play rule, the module setup it shows, and its pages.
#include "GuideFixture.h"
#include "host/GuideCaption.h"
#include "host/Instruments.h"
#include "host/TestSetup.h"
#include "host/ui/XTgContentPane.h"
#include "host/ui/XTgToolbar.h"
#include "platform/Graphics.h"
#include "platform/ListView.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "platform/TreeView.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FTestGuide.h"
#include "plugin/runui/XResultView.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPatLeadSetup.h"
#include "sim/SimSerialLine.h"
#include "support/RunModules.h"
#include "support/StartedPlugIn.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <map>

using namespace plugin;


// --- the modal loop ------------------------------------------------------------------------------

TEST_F(Guide, TheCloseBoxIsNoCommandAndTheElementShowsTheSameGuideAgain)
{
    int shows = 0;
    platform::Operator person([&](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className != QLatin1String("FTestGuide"))
            return std::nullopt;
        // The handler gives no answer of its own, so the scheduled action is what ends each show.
        // The first closes the window and yields no command, which makes Perform show the guide a
        // second time; the second clicks Back and ends the element.
        if (++shows == 1)
            at(10, [&] { guide->close(); });
        else
            at(10, [&] {
                // Not unloaded in between: still the open guide, with the device's modules.
                EXPECT_EQ(MGlobalTestGuide::TestGuide(), guide);
                EXPECT_EQ(guide->ModuleSetupData()->Count(), 1);
                click(etbBack);
            });
        return std::nullopt;
    });
    single->Perform(setup);

    EXPECT_EQ(shows, 2);
    // Closed, then back, as the run context keeps them.
    EXPECT_EQ(setup->actions, (std::vector<int32_t>{1000, 1}));
    // Perform opened the guide itself, so nothing may stay open once Back has ended the element.
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
}

// One toolbar click with the code that must come back. withResult asks for a stored result of
// status 1 before the guide is performed, which Next needs in order to be enabled.
struct CommandCase {
    const char* name;
    int32_t button;
    bool flag;
    bool withResult;
    ETestGuideAction code;
    // Lets a failing case print its name instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& o, const CommandCase& c) { return o << c.name; }
};

// The fixture already brings the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second test base.
class GuideCommands : public Guide, public testing::WithParamInterface<CommandCase> {};

TEST_P(GuideCommands, EachCommandHidesTheGuideWithItsCode)
{
    const CommandCase& c = GetParam();
    if (c.withResult)
        storeResult(single, 1);
    const ETestGuideAction code = perform(single, [&] { click(c.button, c.flag); }, group);
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(guide->isVisible());
}

// The last row expects Play with the flag set, on an element that already has a status, to end
// with the same code as the Next button. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Toolbar, GuideCommands,
                         testing::Values(CommandCase{"back", etbBack, false, false, ETestGuideAction::Back},
                                         CommandCase{"next", etbNext, false, true, ETestGuideAction::Next},
                                         CommandCase{"step", etbStep, false, false, ETestGuideAction::StepChildren},
                                         CommandCase{"notApplicable", etbNotApplicable, false, false, ETestGuideAction::NotApplicable},
                                         CommandCase{"skip", etbSkip, false, false, ETestGuideAction::Skip},
                                         CommandCase{"playWithTheFlagAfterAResult", etbPlay, true, true, ETestGuideAction::Next}),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(Guide, NotApplicableHandsTheResultsAFreshCopyOfTheShownSetup)
{
    // Taken before the command, so that the setup handed over afterwards can be told from one that
    // was already there.
    const std::shared_ptr<CModuleSetup> before = guide->ResultModuleSetupData();
    perform(group, [&] { click(etbNotApplicable); });
    const std::shared_ptr<CModuleSetup> copy = guide->ResultModuleSetupData();
    ASSERT_NE(copy, nullptr);
    // The results need an object of their own: neither the earlier one nor the one the guide still
    // shows, which the module page can go on editing.
    EXPECT_NE(copy, before);
    EXPECT_NE(copy, guide->ModuleSetupData());
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->Item(1, 0)->Code(), QStringLiteral("ECG"));
}

// --- toolbar enabling -----------------------------------------------------------------------------

TEST_F(Guide, NextIsEnabledOnlyForAResultWithAStatus)
{
    // The callback runs while the guide is up in its modal loop, so it has to finish with a
    // command such as Back to let perform return.
    perform(single, [&] {
        EXPECT_FALSE(enabled(etbNext));
        click(etbBack);
    }, group);
    // A result with status 0 counts like no result at all: Next stays disabled until the status is
    // something else, here 2.
    storeResult(single, 0);
    perform(single, [&] {
        EXPECT_FALSE(enabled(etbNext));
        click(etbBack);
    });
    storeResult(single, 2);
    perform(single, [&] {
        EXPECT_TRUE(enabled(etbNext));
        click(etbBack);
    });
}

TEST_F(Guide, ButtonOptionsSwitchedOffKeepTheirButtonsDisabled)
{
    // These are the group's own options, not a copy for the guide, so changing them between the
    // two performs is enough to change the buttons on the next one.
    const auto buttons = configOf(group)->Buttons();
    buttons->Skip = buttons->NA = buttons->Step = false;
    perform(group, [&] {
        EXPECT_FALSE(enabled(etbSkip));
        EXPECT_FALSE(enabled(etbNotApplicable));
        EXPECT_FALSE(enabled(etbStep));
        // Back and Play do not depend on the three options and stay enabled while those are off.
        EXPECT_TRUE(enabled(etbBack));
        EXPECT_TRUE(enabled(etbPlay));
        click(etbBack);
    });
    buttons->Skip = buttons->NA = buttons->Step = true;
    perform(group, [&] {
        EXPECT_TRUE(enabled(etbSkip));
        EXPECT_TRUE(enabled(etbNotApplicable));
        EXPECT_TRUE(enabled(etbStep));
        click(etbBack);
    });
    // A test without children has nothing to step into.
    perform(single, [&] {
        EXPECT_FALSE(enabled(etbStep));
        click(etbBack);
    });
}

TEST_F(Guide, AGroupWithoutChildrenCanBeStartedAfterPerform)
{
    auto empty = newGroup(1200);
    perform(empty, [&] {
        // Play is offered even though the group has nothing below it to run. It is not pressed and
        // Stop is disabled, because showing the guide does not start a run.
        EXPECT_TRUE(enabled(etbPlay));
        EXPECT_FALSE(button(etbPlay)->Pressed());
        EXPECT_TRUE(enabled(etbAbort));
        EXPECT_FALSE(enabled(etbStop));
        EXPECT_TRUE(enabled(etbHostButton));
        EXPECT_TRUE(enabled(etbCalibrate));
        click(etbBack);
    });
    // Going back without Play leaves the run state at 0.
    EXPECT_EQ(guide->RunState(), 0);
}

// --- the module setup it shows --------------------------------------------------------------------

TEST_F(Guide, TheDeviceSetupIsShownAsACopyWhenTheGroupHasNone)
{
    perform(group, [&] { click(etbBack); });
    ASSERT_NE(guide->ModuleSetupData(), nullptr);
    // A shared pointer to the same object would let an edit in the guide change the device's own
    // setup.
    EXPECT_NE(guide->ModuleSetupData(), device);
    EXPECT_EQ(guide->ModuleSetupData()->Count(), 1);
}

TEST_F(Guide, AResultWithAStatusSuppliesItsSetupAndStatusZeroNever)
{
    // Its module code differs from the device's "ECG", so the code read back tells which of the
    // two setups the guide took.
    auto held = std::make_shared<CModuleSetup>();
    held->Add(runModule(8, 3, 1, 1, QStringLiteral("Held")), 8);
    storeResult(group, 0);
    std::dynamic_pointer_cast<CResultTestGroup>(group->Result())->setModuleSetup(held);
    perform(group, [&] { click(etbBack); });
    // The result does hold a setup here, but with status 0 it is passed over and the device's
    // modules are shown.
    EXPECT_EQ(guide->ModuleSetupData()->Item(1, 0)->Code(), QStringLiteral("ECG"));

    std::dynamic_pointer_cast<CResultTestGroup>(group->Result())->setStatus(EResultStatus::Passed);
    perform(group, [&] { click(etbBack); });
    EXPECT_EQ(guide->ModuleSetupData()->Item(1, 0)->Code(), QStringLiteral("Held"));
    // The guide works on a copy of the result's setup, while the result side keeps the very object
    // that was stored.
    EXPECT_NE(guide->ModuleSetupData(), held);
    EXPECT_EQ(guide->ResultModuleSetupData(), held);
}

TEST_F(Guide, AnOwnerWithoutModulesKeepsThePreviousSetup)
{
    auto earth = newSingle(400);
    earth->setID(5);
    // A guide that has shown nothing yet still has its empty starting setup. Keeping the previous
    // setup therefore means a count of 0 here, where taking the device's would give 1.
    auto fresh = std::make_shared<FTestGuide>();
    // Makes OpenTestGuide hand out this guide instead of the fixture's, until the end of the test.
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> freshMaker{[fresh] { return fresh; }};
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(earth, setup));
    // Raised directly on this guide's toolbar, and scheduled before Perform because Perform does
    // not return until a command arrives.
    at(10, [&] { emit fresh->xtbToolbar->ButtonClick(fresh->xtbToolbar->Button(etbBack), false); });
    fresh->Perform(earth);
    EXPECT_EQ(fresh->ModuleSetupData()->Count(), 0);
    MGlobalTestGuide::CloseTestGuide();
}

TEST_F(Guide, WithoutOverrideTheModulePageStaysReadOnlyForTheGuidesLife)
{
    configOf(group)->Modules()->setOverridePatientLead(false);
    perform(group, [&] {
        guide->xcpContents->ShowPage(4);
        EXPECT_TRUE(guide->xmsModSetup->Locked());
        EXPECT_TRUE(guide->ModuleSetupData()->ReadOnly());
        click(etbStep);
    });
    // Allowing the override again must not unlock the page: the lock taken under the group lasts
    // as long as the guide. Leaving page 4 and coming back shows the page anew, which would bring
    // out an unlock.
    configOf(group)->Modules()->setOverridePatientLead(true);
    perform(single, [&] {
        guide->xcpContents->ShowPage(1);
        guide->xcpContents->ShowPage(4);
        EXPECT_TRUE(guide->xmsModSetup->Locked());
        click(etbBack);
    });
}

// The module page left in front while a command performs another element: the editor edits the
// setup that the guide now shows and runs with, and the picture and the result list follow.
TEST_F(Guide, TheModulePageInFrontEditsTheSetupOfEachPerform)
{
    // DataToDraw fills the variables passed to it. Only the width is used, as a measure that has
    // to grow when the module gets more leads.
    const auto pictureWidth = [&] {
        int32_t top = 0, width = 0, left = 0, colour = 0;
        guide->xplLeads->DataToDraw(top, width, left, 1, colour);
        return width;
    };
    // The three commands leave the group in different ways, and after any of them the next element
    // must find the module page in front and bound to its own setup.
    for (const int32_t command : {etbStep, etbBack, etbSkip}) {
        SCOPED_TRACE(command);
        perform(group, [&] {
            guide->xcpContents->ShowPage(4);
            click(command);
        });
        ASSERT_EQ(guide->xcpContents->CurrentPage(), 4);
        perform(single, [&] {
            // Compared by address: an editor still bound to the previous element's setup could
            // show equal values and yet send its edits to the wrong object.
            EXPECT_EQ(guide->xmsModSetup->boundSetup().get(), guide->ModuleSetupData().get());
            const int32_t narrow = pictureWidth();
            // Qt gives a widget keyboard focus only in the active window, so the window is
            // activated before the field is focused.
            QApplication::setActiveWindow(guide.get());
            guide->xmsModSetup->txtLeads->setFocus();
            // The old value must be selected when the field gets focus, so that typing 4 replaces
            // the 2. Without the selection the key would be added to the 2 instead of giving 4
            // leads.
            ASSERT_EQ(guide->xmsModSetup->txtLeads->selectedText(), QStringLiteral("2"));
            QTest::keyClick(guide->xmsModSetup->txtLeads, '4');
            EXPECT_EQ(guide->ModuleSetupData()->Item(1, 0)->Leads(), 4);
            EXPECT_EQ(guide->xrvResult->Modules()->Item(1, 0)->Leads(), 4);
            EXPECT_GT(pictureWidth(), narrow);
            click(etbBack);
        }, group);
    }

    // Without override the page in front is read-only for the next element as well.
    configOf(group)->Modules()->setOverridePatientLead(false);
    perform(group, [&] {
        guide->xcpContents->ShowPage(4);
        click(etbStep);
    });
    // The page is not shown again here, so the lock and the binding must come from performing the
    // element, not from switching pages.
    perform(single, [&] {
        EXPECT_TRUE(guide->xmsModSetup->Locked());
        EXPECT_EQ(guide->xmsModSetup->boundSetup().get(), guide->ModuleSetupData().get());
        EXPECT_FALSE(guide->xmsModSetup->txtLeads->isEnabled());
        click(etbBack);
    }, group);
}

TEST_F(Guide, AnEditorChangeRedrawsTheGuideElementsResults)
{
    storeResult(single, 1);
    perform(single, [&] {
        // The module goes straight into the setup without passing through the editor, so the
        // editor's Change event is raised by hand. The result list has to follow that event and
        // end with two modules.
        guide->ModuleSetupData()->Add(runModule(9, 3, 3, 1, QStringLiteral("New")), 9);
        guide->xmsModSetup->CallBack()->RaiseEvent(QStringLiteral("Change"), {});
        EXPECT_NE(guide->xrvResult->lvwResult->Item(QStringLiteral("::1")), nullptr);
        EXPECT_EQ(platform::ListView::Key(guide->xrvResult->lvwResult->currentItem()), QStringLiteral("::2"));
        EXPECT_EQ(guide->xrvResult->Modules()->Count(), 2);
        click(etbBack);
    }, group);
}

TEST_F(Guide, TheCaptionIsTheHostsElseTheElementsTitle)
{
    group->Info()->setTitle(QStringLiteral("Safety test"));
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, setup));
    // Opening alone leaves the window's default title; the element's title arrives when the
    // element is performed.
    EXPECT_EQ(guide->windowTitle(), QStringLiteral("TEST GUIDE"));
    perform(group, [&] {
        EXPECT_EQ(guide->windowTitle(), QStringLiteral("Safety test"));
        click(etbBack);
    });
    // The host's caption wins over the title "Safety test" set above. The maker is shared by the
    // whole process, so the previous one is kept and put back at the end for the tests that
    // follow.
    const auto previous = host::HostGuideCaption::SetMaker([](const host::TestElementPtr&) { return QStringLiteral("Bench 3"); });
    perform(group, [&] {
        EXPECT_EQ(guide->windowTitle(), QStringLiteral("Bench 3"));
        click(etbBack);
    });
    host::HostGuideCaption::SetMaker(previous);
}

TEST_F(Guide, OnlyTheFirstOpenerOpensAndTheModulePageExistsForModuleTests)
{
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, setup));
    // While one guide is open, a second opener is refused and goes on with the guide that is
    // there. A caller can tell from the result whether the guide is its own to close.
    EXPECT_FALSE(MGlobalTestGuide::OpenTestGuide(single, setup));
    EXPECT_EQ(guide->xcpContents->tabPages->count(), 2);
    EXPECT_EQ(guide->xcpContents->LeadControl(), guide->xplLeads);
    // Has to come before the next open, which would otherwise be refused like the one above.
    MGlobalTestGuide::CloseTestGuide();

    auto other = std::make_shared<FTestGuide>();
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> otherMaker{[other] { return other; }};
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(newGroup(600), setup));
    // This group has no module tests, so the guide has one page fewer than the first and hides the
    // lead picture.
    EXPECT_EQ(other->xcpContents->tabPages->count(), 1);
    EXPECT_TRUE(other->xplLeads->isHidden());
}

TEST_F(Guide, ATestOfTheAppliedPartsOutsideAnyGroupShowsTheDevicesModules)
{
    auto alone = newMulti(910);
    alone->setID(7);
    // No group stands above this test to ask for modules, so the test carries the requirement
    // itself.
    alone->setRequireModules(true);
    perform(alone, [&] { click(etbBack); });
    ASSERT_NE(guide->ModuleSetupData(), nullptr);
    EXPECT_EQ(guide->ModuleSetupData()->Count(), 1);
    EXPECT_NE(guide->ModuleSetupData(), device);
}

// --- the standard chooser ------------------------------------------------------------------------

TEST_F(Guide, TheChooserStartsOnAStandardThatTheElementsTestsCarryAndNamesEachWhole)
{
    setup->selectedStandards = std::make_shared<host::HostStandardSet>();
    for (const auto& [identifier, name] : {std::pair{"IEC 60601-1", "3rd edition, class I"}, std::pair{"IEC 62353", "2nd edition, class I"}}) {
        auto s = std::make_shared<host::HostStandard>();
        s->Init(QString::fromLatin1(identifier), QString::fromLatin1(name), 1);
        setup->selectedStandards->Add(s);
    }
    // Only the second standard limits the group's test.
    single->setUnit(QStringLiteral("Ohm"));
    const host::StandardPtr limits = single->Limits()->CreateStandard(QStringLiteral("IEC 62353"), QStringLiteral("2nd edition, class I"));
    // Items count from 1 up to and including Count. The upper limit of 0.3 set here is the value
    // looked for in the result list below.
    for (int32_t i = 1; i <= limits->Limits()->Count(); ++i) {
        limits->Limits()->Item(i)->setLimitValue(host::LimitUpper, 0.3);
        limits->Limits()->Item(i)->setLimitEnabled(host::LimitUpper, true);
    }
    auto* chooser = guide->xtbToolbar->StandardSelector();
    perform(group, [&] {
        // The list keeps the order of the selected standards and joins identifier and name with a
        // blank. Only the starting choice moves, to the second entry, because the first has no
        // limits for this test.
        EXPECT_EQ(chooser->combo->itemText(0), QStringLiteral("IEC 60601-1 3rd edition, class I"));
        EXPECT_EQ(chooser->combo->itemText(1), QStringLiteral("IEC 62353 2nd edition, class I"));
        EXPECT_EQ(chooser->Text1(), QStringLiteral("IEC 62353"));
        EXPECT_EQ(chooser->Text2(), QStringLiteral("2nd edition, class I"));
        // The result list shows that standard's limits.
        single->ResetResult(EResetMode::Clear);
        auto m = std::make_shared<CMeasurement>();
        m->Init(QStringLiteral("::ST"), QStringLiteral("Protective earth"), 2, nullptr, false);
        m->setValue(0.112);
        m->setUnit(QStringLiteral("Ohm"));
        resultOf(single)->AddMeasurement(m, QString());
        resultOf(single)->setStatus(EResultStatus::Passed);
        guide->AddResult(single);
        // The limit is written with three decimals and the unit, so 0.3 reads "0.300 Ohm". It
        // comes from the chosen standard, not from the measured 0.112.
        EXPECT_EQ(guide->xrvResult->lvwResult->CellText(guide->xrvResult->lvwResult->Item(QStringLiteral("::2")), QStringLiteral("HIL")),
                  QStringLiteral("0.300 Ohm"));
        click(etbBack);
    });
    // An element whose tests carry none of them starts on the first.
    guide->xtbToolbar->Initialize(newSingle(220), setup);
    EXPECT_EQ(chooser->combo->currentIndex(), 0);
}

// --- the result list at the window's default size --------------------------------------------

namespace {
// The parameter is the number under which a shipped test group is looked up.
class TemplateInTheGuide : public testing::TestWithParam<int32_t> {};

// The main job's device: a BF module of 5 leads and a CF module of 1.
std::shared_ptr<host::HostTestSetup> mainJobSetup()
{
    auto setup = std::make_shared<host::HostTestSetup>();
    auto device = std::make_shared<CModuleSetup>();
    device->Add(runModule(3, 2, 1, 5, QStringLiteral("ECG")), 3);
    device->Add(runModule(5, 3, 6, 1, QStringLiteral("Catheter")), 5);
    setup->setPlugInData(QStringLiteral("ZUR880"), device);
    return setup;
}

// The cells of the guide's result list whose text is cut, and whether every column lies inside
// the list's view.
struct ListFit {
    // Entries read "row:column text", with rows from 1 and columns from 0, so a failure names the
    // cell that does not fit.
    QStringList cut;
    int rows = 0;
    int testWidth = 0;  // twips
    // In pixels, like room, and compared only with it; testWidth is in twips because the given
    // width is too.
    int columnsWidth = 0;
    int room = 0;
};

ListFit fitOf(const FTestGuide& guide)
{
    ListFit fit;
    const platform::ListView* list = guide.xrvResult->lvwResult;
    fit.rows = list->Count();
    // ItemAt counts rows from 1 but the model counts from 0, hence r - 1 for the index. A cell is
    // cut when the width its text asks for is larger than its column.
    for (int r = 1; r <= list->Count(); ++r)
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->sizeHintForIndex(list->model()->index(r - 1, c)).width() > list->columnWidth(c))
                fit.cut << QStringLiteral("%1:%2 %3").arg(r).arg(c).arg(list->ItemAt(r)->text(c));
    fit.testWidth = platform::pixelsToTwips(list->columnWidth(0));
    for (int c = 0; c < list->columnCount(); ++c)
        fit.columnsWidth += list->columnWidth(c);
    // The viewport leaves out the frame and a vertical scroll bar, so this is the width that the
    // columns really have.
    fit.room = list->viewport()->width();
    return fit;
}
}  // namespace

// The shipped templates' group and test names read whole in the result list of a guide at its
// default size, beside the module, value, limit and verdict columns: the test's column keeps its
// given width or more, and no column runs out of the list.
TEST_P(TemplateInTheGuide, ShowsEveryNameWholeBesideTheOtherColumns)
{
    StartedPlugIn started;
    const auto group = started.numbered<CTestGroup>(GetParam());
    ASSERT_TRUE(group);
    const auto setup = mainJobSetup();

    auto guide = std::make_shared<FTestGuide>();
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> maker{[guide] { return guide; }};
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, setup));
    ListFit fit;
    // Scheduled before Perform, which blocks until Back. The list is measured while the guide is
    // on screen, when its columns have their real widths.
    platform::loop().singleShot(10, [&] {
        fit = fitOf(*guide);
        emit guide->xtbToolbar->ButtonClick(guide->xtbToolbar->Button(etbBack), false);
    });
    guide->Perform(group);
    MGlobalTestGuide::CloseTestGuide();
    // Guards the checks below, since an empty list would have no cut cells and pass them without
    // showing a name.
    EXPECT_GT(fit.rows, 5);
    EXPECT_TRUE(fit.cut.isEmpty()) << fit.cut.join(QStringLiteral("\n")).toStdString();
    // The width is a minimum: the column may grow for a long name, but the sum of the columns must
    // still fit the list.
    EXPECT_GE(fit.testWidth, 3690);
    EXPECT_LE(fit.columnsWidth, fit.room);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TemplateInTheGuide, testing::Values(100, 1200));

namespace {
struct TemplateRun {
    int32_t testID;
    std::pair<QString, QString> chosen;  // the standard chosen in the guide, judging none of its tests
    friend std::ostream& operator<<(std::ostream& o, const TemplateRun& r) { return o << r.testID; }
};
class TemplateRunInTheGuide : public testing::TestWithParam<TemplateRun> {};
}  // namespace

// After a run of a shipped template against the simulated analyzer with a standard chosen that
// judges none of its readings, each verdict names the standard that judged it ("passed (IEC
// 60601-1)"): at the guide's default size it reads whole beside the template's names.
TEST_P(TemplateRunInTheGuide, ShowsEveryVerdictWholeBesideTheNames)
{
    StartedPlugIn started;
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(QStringLiteral("ZUR880"), 1);
    // Declared before the scope that installs it, so it is destroyed after the scope has taken the
    // pointer out again.
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    const auto group = started.numbered<CTestGroup>(GetParam().testID);
    ASSERT_TRUE(group);
    const auto setup = mainJobSetup();
    setup->selectedStandards = StartedPlugIn::selection({kIec60601, kIec62353});
    // Every dialog of the run goes on.
    platform::Operator person([](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        static const std::map<QString, QString> go = {{QStringLiteral("FStopOnPC"), QStringLiteral("cmdContinue")},
                                                      {QStringLiteral("FConnectLeads"), QStringLiteral("cmdOK")},
                                                      {QStringLiteral("FHaltOnFail"), QStringLiteral("cmdOK")},
                                                      {QStringLiteral("FMultiTest"), QStringLiteral("cmdContinue")}};
        // Windows missing from the table get no answer. The guide itself is one of them, and the
        // scheduled clicks below operate it.
        const auto it = go.find(w.className);
        return it == go.end() ? std::nullopt : std::optional(platform::OperatorAnswer{it->second, 0});
    });

    auto guide = std::make_shared<FTestGuide>();
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> maker{[guide] { return guide; }};
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, setup));
    // Builds the same text that the chooser shows, identifier, blank and name, because findText
    // looks the entry up by it.
    const QString chosen = GetParam().chosen.first + QLatin1Char(' ') + GetParam().chosen.second;
    // Expects the standard that was not chosen. For template 100, kIec62353 is chosen, so the
    // verdicts should end with the identifier of kIec60601 in brackets.
    const QString named = QStringLiteral("(%1)").arg(GetParam().chosen == kIec60601 ? kIec62353.first : kIec60601.first);
    ListFit fit;
    int namedVerdicts = 0;
    platform::loop().singleShot(10, [&] {
        auto* combo = guide->xtbToolbar->StandardSelector()->combo;
        combo->setCurrentIndex(combo->findText(chosen));
        // The standard has to be chosen before Play so that the run takes place under it.
        // Measuring right after this line relies on the click returning only when the run has
        // ended and the verdicts are listed.
        emit guide->xtbToolbar->ButtonClick(guide->xtbToolbar->Button(etbPlay), false);
        fit = fitOf(*guide);
        const platform::ListView* list = guide->xrvResult->lvwResult;
        // Column 5 holds the verdict. Each verdict that ends with the expected name adds one to
        // the count.
        for (int r = 1; r <= list->Count(); ++r)
            namedVerdicts += list->ItemAt(r)->text(5).endsWith(named);
        emit guide->xtbToolbar->ButtonClick(guide->xtbToolbar->Button(etbBack), false);
    });
    guide->Perform(group);
    MGlobalTestGuide::CloseTestGuide();
    // The shared VTI outlives the guide, so it is released here, while the simulated analyzer
    // still exists.
    MGlobalVTI::ReleaseVTI();
    // Without at least one verdict that names its standard, the fit would be checked on shorter
    // texts than the ones this test is about.
    EXPECT_GT(namedVerdicts, 0);
    EXPECT_TRUE(fit.cut.isEmpty()) << fit.cut.join(QStringLiteral("\n")).toStdString();
    EXPECT_LE(fit.columnsWidth, fit.room);
}

// The two templates are judged by opposite standards, so each is paired with the one that gives
// none of its verdicts.
INSTANTIATE_TEST_SUITE_P(Shipped, TemplateRunInTheGuide, testing::Values(TemplateRun{100, kIec62353}, TemplateRun{1200, kIec60601}));
