// The test-group configuration dialog driven as the operator does: clicks on rows and value cells
// of the settings list, keys in the delay editor, the override box, the two sub-editors.
#include "platform/Beep.h"
#include "platform/FlexGrid.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/setupui/FConfigTestGroup.h"
#include "support/InstalledSetupEditors.h"
#include "plugin/setupui/XModuleFilter.h"
#include "plugin/setupui/XPLCModuleSetup.h"
#include "support/FakeAutoTest.h"
#include "EditorDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>
#include <array>
#include <set>

using namespace plugin;

namespace {

// A test group of the plug-in as the dialog sees it: an element that answers IsGroup.
class FakeTestGroup final : public FakeAutoTest {
public:
    using FakeAutoTest::FakeAutoTest;
    bool IsGroup() override { return true; }
};

// An element of testID owning a new configuration, below parent.
std::shared_ptr<CConfigTestGroup> configOf(const std::shared_ptr<FakeAutoTest>& owner)
{
    // Links both ways: the owner reaches the configuration through its field, and the
    // configuration knows its owner before the dialog is bound. The tests rely on that order,
    // since the rows shown depend on the owner's test ID, on IsGroup and on its parent.
    auto config = std::make_shared<CConfigTestGroup>();
    owner->configuration = config;
    config->setOwner(owner);
    return config;
}

// Collects rows 0 to RowCount - 1 that the list reports as visible. Comparing the whole set with
// an expected one catches a row shown by mistake as well as a missing one.
std::set<int> shownRows(const FConfigTestGroup& dialog)
{
    std::set<int> out;
    for (int r = 0; r < FConfigTestGroup::RowCount; ++r)
        if (dialog.tliSettings->RowVisible(r))
            out.insert(r);
    return out;
}

// Both ends are included: range(1, 8) gives eight rows, 1 to 8. A first above last gives an empty
// set.
std::set<int> range(int first, int last)
{
    std::set<int> out;
    for (int r = first; r <= last; ++r)
        out.insert(r);
    return out;
}

// Fixture around one dialog docked in a plain window. A test prepares the owner and configuration,
// calls open(), then clicks and types at widget level and reads the result from the configuration,
// the list and the change count. Members are built in the order they are declared and destroyed in
// reverse, so the registry is there before the dialog and outlives it.
class ConfigDialog : public testing::Test {
protected:
    ConfigDialog()
    {
        // Members are already built when this body runs, so the dialog exists by now; the module
        // data is in place before a test can bind a configuration.
        registry.write(kModuleInfo);
        // Counts the dialog's events. No event may carry arguments, whatever its name.
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [this](const QString& name, const QVariantList& args) {
            EXPECT_TRUE(args.isEmpty());
            // The comparison adds 1 for "Change" and 0 for another name, so other events do not
            // disturb the count.
            changes += name == QLatin1String("Change");
        });
    }

    // Shows the dialog docked in a window, bound to config.
    void open(const std::shared_ptr<CConfigTestGroup>& c)
    {
        // Kept in the fixture so that tests can read back what the dialog wrote. A null
        // configuration is allowed; one test opens the dialog that way.
        config = c;
        dialog.Initialize(host::objectVariant(c));
        // Connected only after the first Initialize, so changes counts from the bound state on. A
        // test that calls Initialize again does so with the call-back in place.
        dialog.setCallBack(callBack);
        dialog.Dock(&window);
        dialog.Move(0, 0, FConfigTestGroup::DesignWidth, FConfigTestGroup::DesignHeight);
        dialog.Show();
        // Move has given the docker its size by now; the window takes that size so that the whole
        // dialog lies inside it and clicks reach their target.
        window.resize(dialog.pboDocker->size());
        window.show();
        // Without an active window hasFocus() stays false, and keys sent to no particular widget
        // would have no focus widget to go to.
        QApplication::setActiveWindow(&window);
    }

    // A group 100 at the top with its own module setup, and a filter of three criteria.
    void openTopGroup()
    {
        // The owner stays in the fixture member so that it lives as long as the test, not just as
        // long as this helper.
        owner = std::make_shared<FakeTestGroup>(100, false, QString());
        auto c = configOf(owner);
        auto filter = std::make_shared<CModuleFilter>();
        // Items count from 1: "A" becomes Item(1), the first row of the filter grid, and a
        // criterion added later by a click becomes Item(4).
        for (const char* v : {"A", "B", "C"})
            filter->Add(QStringLiteral("Code"), QString::fromLatin1(v), 0);
        c->Modules()->setFilter(filter);
        // One module to start with, so a single "add" in the patient-lead editor brings the count
        // to 2.
        c->Modules()->setModuleSeup(setupOf({module("ECG", 2, 3)}));
        open(c);
    }

    // The rectangle is in viewport coordinates. Scrolling comes first, because it moves the row
    // and an earlier rectangle would point elsewhere. A hidden row yields an invalid rectangle,
    // which the click helpers test for.
    QRect cellRect(int row, int col) const
    {
        QTreeView* view = dialog.tliSettings->view();
        const QModelIndex index = view->model()->index(row, col);
        view->scrollTo(index);
        return view->visualRect(index);
    }
    // Clicks column 0, the row's text. ASSERT_TRUE leaves only this helper, which must return void
    // for it; the calling test goes on with the failure recorded.
    void clickRow(int row)
    {
        const QRect r = cellRect(row, 0);
        ASSERT_TRUE(r.isValid()) << "row " << row << " is not shown";
        QTest::mouseClick(dialog.tliSettings->view()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Opens the delay editor on row 7 or 8.
    void clickValue(int row)
    {
        // Column 1 is the value cell. The two checks on the editor matter to the callers: they
        // type straight afterwards and need it visible and focused.
        const QRect r = cellRect(row, 1);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(dialog.tliSettings->view()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_TRUE(dialog.txtEdit->isVisible());
        ASSERT_TRUE(dialog.txtEdit->hasFocus());
    }

    TempRegistry registry;
    FConfigTestGroup dialog;
    QWidget window;
    std::shared_ptr<FakeAutoTest> owner;
    std::shared_ptr<CConfigTestGroup> config;
    std::shared_ptr<host::HostCallBack> callBack = std::make_shared<host::HostCallBack>();
    // Number of "Change" events so far. The dialog sends one at most while bound, so after several
    // edits the tests expect 1, not one for each edit.
    int changes = 0;
};

}  // namespace

// Sets fields to chosen values before binding and checks that check rows, delay cells and option
// groups all show them, and that showing them reports no change.
TEST_F(ConfigDialog, FillsEveryRowFromTheConfigurationAndTranslatesTheTexts)
{
    owner = std::make_shared<FakeTestGroup>(100, false, QString());
    auto c = configOf(owner);
    c->Test()->HaltOnFail = false;
    c->Test()->MultiPE = true;
    c->Test()->On = 12;
    c->Test()->Off = 3;
    c->Test()->setPowerOFFScreen(1);
    c->Test()->setPLConfiguration(1);
    c->Test()->setMAPPolarity(1);
    c->Modules()->Exp = true;
    c->Buttons()->NA = false;
    c->setValueFilter(2);
    c->Modules()->setOverridePatientLead(false);
    c->ResistOptions()->SkipCalibration = false;
    open(c);

    EXPECT_EQ(dialog.tliSettings->RowText(0), QStringLiteral("Test Options"));
    EXPECT_EQ(dialog.lblTitle[4]->text(), QStringLiteral("Patient Lead Configuration - Module Setup"));
    EXPECT_EQ(dialog.chkOverride->text(), QStringLiteral("Override Patient Lead Configuration"));
    // Mixes rows set above with rows left at their defaults: 2, 13, 17 and 32 show HaltOnFail,
    // Exp, NA and SkipCalibration as set, while 16 and 18 show Skip and Step, which start out
    // true.
    const std::vector<std::pair<int, bool>> checks = {{1, true},  {2, false}, {3, false}, {4, false}, {5, true},  {12, false},
                                                      {13, true}, {14, false}, {16, true}, {17, false}, {18, true}, {32, false}};
    for (const auto& [row, value] : checks) {
        EXPECT_EQ(dialog.IsRowChecked(row), value) << row;
        EXPECT_EQ(dialog.tliSettings->RowPicture(row), value ? QStringLiteral("chk:on") : QStringLiteral("chk:off")) << row;
    }
    EXPECT_EQ(dialog.tliSettings->CellText(7), QStringLiteral("12"));
    EXPECT_EQ(dialog.tliSettings->CellText(8), QStringLiteral("3"));
    // An option group is asked by its heading row and answers with the index of the marked choice,
    // counted from 0 on the row below the heading.
    EXPECT_EQ(dialog.GetRowOption(9), 1);
    EXPECT_EQ(dialog.GetRowOption(20), 1);
    EXPECT_EQ(dialog.GetRowOption(24), 1);
    EXPECT_EQ(dialog.GetRowOption(27), 2);
    // Value filter 2 under heading 27 is row 27 + 1 + 2 = 30; row 29 is choice 1 and stays
    // unmarked.
    EXPECT_EQ(dialog.tliSettings->RowPicture(30), QStringLiteral("opt:on"));
    EXPECT_EQ(dialog.tliSettings->RowPicture(29), QStringLiteral("opt:off"));
    EXPECT_FALSE(dialog.chkOverride->isChecked());
    EXPECT_FALSE(c->Modules()->OverridePatientLead());
    EXPECT_EQ(changes, 0);
}

TEST_F(ConfigDialog, TheProtectiveEarthElementShowsItsButtonAndCalibrationRows)
{
    owner = std::make_shared<FakeAutoTest>(400, false, QStringLiteral("Ohm"));
    open(configOf(owner));
    // The exact set matters: row 18, which a top group shows beside 16 and 17, is absent here, and
    // row 32 is shown only for this element among the owners whose full set is checked.
    EXPECT_EQ(shownRows(dialog), (std::set<int>{15, 16, 17, 31, 32}));
    EXPECT_TRUE(dialog.xmfModFilter->isHidden());
    EXPECT_TRUE(dialog.xpmsSetup->isHidden());
    EXPECT_TRUE(dialog.chkOverride->isHidden());
    // At the top, the element's own configuration says whether patient-lead rows show.
    EXPECT_FALSE(std::dynamic_pointer_cast<CConfigTestGroup>(owner->configuration)->Modules()->PLConfigurationVisible());
}

TEST_F(ConfigDialog, AGroupBelowOneThatHidesThePatientLeadRowsHidesTheOutermostOnes)
{
    auto outer = std::make_shared<FakeTestGroup>(100, false, QString());
    auto outerConfig = configOf(outer);
    // With the outer group's flag off, the inner element shows the patient-lead rows itself, from
    // row 20 on, and keeps its setup editor. The check after opening makes sure that binding the
    // inner element leaves the outer flag as it was.
    outerConfig->Modules()->setPLConfigurationVisible(false);
    outerConfig->Test()->Opt = false;
    owner = std::make_shared<FakeAutoTest>(900, true, QStringLiteral("uA"));
    owner->setParent(outer);
    open(configOf(owner));
    EXPECT_TRUE(dialog.tliSettings->RowVisible(20));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(7));  // nested: no delays
    EXPECT_FALSE(outerConfig->Modules()->PLConfigurationVisible());
    EXPECT_FALSE(dialog.xpmsSetup->isHidden());
}

TEST_F(ConfigDialog, ATopGroupShowsItsDelaysAndThePowerOffChoiceOnlyWithAPowerOffDelay)
{
    openTopGroup();
    // Rows 1 to 8 and sixteen more, 24 in all. Rows 9 to 11, 23 to 26, 31 and 32 are left out on
    // purpose and must stay hidden.
    std::set<int> expected = range(1, 8);
    for (int r : {0, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 27, 28, 29, 30})
        expected.insert(r);
    EXPECT_EQ(shownRows(dialog), expected);  // Off is 0: no power-off choice, row 9 never
    EXPECT_FALSE(dialog.xpmsSetup->isHidden());
    EXPECT_FALSE(dialog.xmfModFilter->isHidden());
    EXPECT_EQ(dialog.lblTitle[1]->toolTip(), dialog.lblTitle[1]->text());
    EXPECT_TRUE(config->Modules()->PLConfigurationVisible());

    // The field is written directly, past the dialog, so a second Initialize is needed to make it
    // read the delay again. With 4 in place of 0 the two choices appear, but their heading row 9
    // still does not.
    config->Test()->Off = 4;
    dialog.Initialize(host::objectVariant(config));
    EXPECT_TRUE(dialog.tliSettings->RowVisible(10));
    EXPECT_TRUE(dialog.tliSettings->RowVisible(11));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(9));
}

// Owners whose delay rows are hidden: a nested group, a top-level group of another test ID, the
// protective-earth element.
struct DelayOwnerCase {
    const char* name;
    int32_t testID;
    // Picks the fake: FakeTestGroup, which answers IsGroup with true, or a plain FakeAutoTest.
    bool group;
    // Puts the owner below a group 100 that the test builds for it.
    bool nested;
    // Lets GoogleTest print the case by its name when a check fails.
    friend std::ostream& operator<<(std::ostream& o, const DelayOwnerCase& c) { return o << c.name; }
};

class PowerOffChoice : public ConfigDialog, public testing::WithParamInterface<DelayOwnerCase> {};

// Rows 10 and 11 depend on the delay's value alone, not on whether the delay row itself is shown:
// row 8 stays hidden throughout while the choice appears and can be used.
TEST_P(PowerOffChoice, ShowsWheneverThePowerOffDelayIsNotZeroAndAClickIsStored)
{
    const DelayOwnerCase& c = GetParam();
    // The return type is spelled out because the two branches return different pointer types,
    // which a lambda cannot deduce on its own.
    const auto make = [&]() -> std::shared_ptr<FakeAutoTest> {
        if (c.group)
            return std::make_shared<FakeTestGroup>(c.testID, false, QString());
        return std::make_shared<FakeAutoTest>(c.testID, false, QStringLiteral("Ohm"));
    };
    // Declared outside the if so that the parent group lives until the test ends, not just to the
    // end of that block.
    std::shared_ptr<FakeAutoTest> outer;
    owner = make();
    if (c.nested) {
        outer = std::make_shared<FakeTestGroup>(100, false, QString());
        configOf(outer);
        owner->setParent(outer);
    }
    auto config = configOf(owner);
    open(config);
    EXPECT_FALSE(dialog.tliSettings->RowVisible(10));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(11));

    config->Test()->Off = 5;
    dialog.Initialize(host::objectVariant(config));
    ASSERT_TRUE(dialog.tliSettings->RowVisible(10));
    ASSERT_TRUE(dialog.tliSettings->RowVisible(11));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(9));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(8));
    // Row 11 is the second choice under heading 9, so it stores 1; row 10 is the first and stores
    // 0. Two stored clicks still make one Change.
    clickRow(11);
    EXPECT_EQ(config->Test()->PowerOFFScreen(), 1);
    EXPECT_EQ(dialog.GetRowOption(9), 1);
    clickRow(10);
    EXPECT_EQ(config->Test()->PowerOFFScreen(), 0);
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, PowerOffChoice,
                         testing::Values(DelayOwnerCase{"group 100 in a group", 100, true, true}, DelayOwnerCase{"group 900 in a group", 900, true, true},
                                         DelayOwnerCase{"top group 500", 500, true, false},
                                         DelayOwnerCase{"protective earth", 400, false, false}),
                         [](const testing::TestParamInfo<DelayOwnerCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "top group 500" becomes "top_group_500". Names must also
                             // stay distinct after the replacement.
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST_F(ConfigDialog, AGroupInsideAnOptimizedGroupHidesWhatThatGroupDecides)
{
    auto outer = std::make_shared<FakeTestGroup>(100, false, QString());
    auto outerConfig = configOf(outer);
    // The outer group is optimized and has its own Step turned off. The inner group then hides its
    // option, delay and button rows, yet keeps row 2 and the choice that its own power-off delay
    // calls for.
    outerConfig->Test()->Opt = true;
    outerConfig->Buttons()->Step = false;
    owner = std::make_shared<FakeTestGroup>(100, false, QString());
    owner->setParent(outer);
    auto c = configOf(owner);
    c->Test()->Off = 5;
    open(c);
    const std::set<int> shown = shownRows(dialog);
    for (int r : {1, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_EQ(shown.count(r), 0u) << r;
    EXPECT_EQ(shown.count(2), 1u);
    // Its power-off delay is 5: the power-off choice shows.
    EXPECT_EQ(shown.count(10), 1u);
    EXPECT_EQ(shown.count(11), 1u);
    EXPECT_TRUE(dialog.xpmsSetup->isHidden());
    EXPECT_TRUE(dialog.lblTitle[4]->isHidden());
    EXPECT_EQ(dialog.lblTitle[1]->toolTip(), QString());
    // The outer group shows the patient-lead configuration: this one neither shows its rows nor
    // changes what the outer one shows.
    for (int r = 19; r <= 22; ++r)
        EXPECT_EQ(shown.count(r), 0u) << r;
    EXPECT_TRUE(outerConfig->Modules()->PLConfigurationVisible());
    // Without the patient-lead part the filter stands beside the settings.
    const QRect filter = platform::twipsGeometry(dialog.xmfModFilter);
    // Positions fall on whole pixels, so the expected twips go to pixels and back at 15 twips
    // each. 3500 is no multiple of 15 (233 * 15 = 3495), and comparing with the bare number would
    // fail.
    EXPECT_EQ(filter.x(), platform::twipsToPixels(platform::twipsGeometry(dialog.shpContent).width() + 60) * 15);
    EXPECT_EQ(filter.width(), platform::twipsToPixels(3500) * 15);
}

TEST_F(ConfigDialog, TwoRowClicksSendOneChangeAndHeadingsSendNone)
{
    openTopGroup();
    for (int r : {0, 6, 7, 20})  // a title, a title, a number row, an option group
        clickRow(r);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(dialog.changeSent());

    // HaltOnFail starts true and goes off, then Exp starts false and goes on. Both are stored, but
    // only the first sends an event, after which changeSent() stays true.
    clickRow(2);
    EXPECT_FALSE(config->Test()->HaltOnFail);
    EXPECT_EQ(dialog.tliSettings->RowPicture(2), QStringLiteral("chk:off"));
    clickRow(13);
    EXPECT_TRUE(config->Modules()->Exp);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialog.changeSent());
}

namespace {
// A check row of the test guide's buttons or of the lead calibration, on an owner that shows it.
struct ToggleCase {
    const char* name;
    int32_t testID;  // 100 a top group, 400 the protective-earth element
    int row;
    // Index into the array of toggles(): 0 Skip, 1 NA, 2 Step, 3 SkipCalibration. It must follow
    // the order in which that method lists them.
    std::size_t field;  // in toggles()
    friend std::ostream& operator<<(std::ostream& o, const ToggleCase& c) { return o << c.name; }
};

class ToggleRow : public ConfigDialog, public testing::WithParamInterface<ToggleCase> {
protected:
    // A snapshot by value. Comparing whole snapshots before and after a click shows both that the
    // right field moved and that the other three did not. It reads config, so open() must come
    // first.
    std::array<bool, 4> toggles() const
    {
        return {config->Buttons()->Skip, config->Buttons()->NA, config->Buttons()->Step, config->ResistOptions()->SkipCalibration};
    }
};
}  // namespace

// Each click turns its own field over and no other; the first click is the dialog's one Change.
TEST_P(ToggleRow, TurnsOnlyItsOwnFieldOverAndShowsIt)
{
    const ToggleCase& c = GetParam();
    if (c.testID == 400)
        owner = std::make_shared<FakeAutoTest>(400, false, QStringLiteral("Ohm"));
    else
        owner = std::make_shared<FakeTestGroup>(c.testID, false, QString());
    open(configOf(owner));
    const std::array<bool, 4> before = toggles();
    // The steps below go from on to off and back to on, so a field that did not start on would
    // make them meaningless; hence ASSERT and not EXPECT.
    ASSERT_TRUE(before[c.field]);
    ASSERT_EQ(dialog.tliSettings->RowPicture(c.row), QStringLiteral("chk:on"));

    clickRow(c.row);
    std::array<bool, 4> expected = before;
    expected[c.field] = false;
    EXPECT_EQ(toggles(), expected);
    EXPECT_FALSE(dialog.IsRowChecked(c.row));
    EXPECT_EQ(dialog.tliSettings->RowPicture(c.row), QStringLiteral("chk:off"));

    clickRow(c.row);
    EXPECT_EQ(toggles(), before);
    EXPECT_EQ(dialog.tliSettings->RowPicture(c.row), QStringLiteral("chk:on"));
    EXPECT_EQ(changes, 1);
}

// Step is tried only on a top group and the lead calibration only on element 400, because the
// other owner does not show that row and the click would find nothing. Skip and NA appear on both.
// The names hold no spaces, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Rows, ToggleRow,
                         testing::Values(ToggleCase{"Skip", 100, 16, 0}, ToggleCase{"NA", 100, 17, 1}, ToggleCase{"Step", 100, 18, 2},
                                         ToggleCase{"SkipOnProtectiveEarth", 400, 16, 0}, ToggleCase{"NAOnProtectiveEarth", 400, 17, 1},
                                         ToggleCase{"SkipLeadCalibration", 400, 32, 3}),
                         [](const testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

// A dialog given no configuration has nowhere to write: its rows stay as they are.
TEST_F(ConfigDialog, RowClicksWithoutAConfigurationChangeNothing)
{
    // Even unbound, the list must show these five rows, or clickRow would fail its own check
    // before proving anything.
    open(nullptr);
    for (int r : {2, 13, 32, 22, 29})  // check rows and option rows
        clickRow(r);
    for (int r : {2, 13, 32})
        EXPECT_FALSE(dialog.IsRowChecked(r)) << r;
    // -1 means that no choice in the group is marked; 0 would be the first choice.
    EXPECT_EQ(dialog.GetRowOption(20), -1);
    EXPECT_EQ(dialog.GetRowOption(27), -1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ConfigDialog, AValueFilterChoiceMarksOnlyItsOwnRow)
{
    openTopGroup();
    // Row 29 is the second choice under heading 27, so it stores 1. Its neighbours 28 and 30 must
    // read 0, since only one row of the group may be marked.
    clickRow(29);
    EXPECT_EQ(config->ValueFilter(), 1);
    EXPECT_EQ(dialog.GetRowOption(27), 1);
    EXPECT_EQ(dialog.tliSettings->RowValue(28), 0);
    EXPECT_EQ(dialog.tliSettings->RowValue(29), 1);
    EXPECT_EQ(dialog.tliSettings->RowValue(30), 0);
    // A choice in another group, heading 20: row 22 stores 1 there and adds no second Change.
    clickRow(22);
    EXPECT_EQ(config->Test()->PLConfiguration(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ConfigDialog, ThePowerOffDelayShowsAndHidesItsChoiceAsItIsTyped)
{
    openTopGroup();
    clickValue(8);
    EXPECT_EQ(dialog.txtEdit->text(), QStringLiteral("0"));
    // Opening the editor selects its text, so the 5 typed next replaces the "0" and does not join
    // it.
    EXPECT_EQ(dialog.txtEdit->selectedText(), QStringLiteral("0"));
    QTest::keyClick(dialog.txtEdit, Qt::Key_5);
    EXPECT_EQ(config->Test()->Off, 5);
    EXPECT_EQ(dialog.tliSettings->CellText(8), QStringLiteral("5"));
    EXPECT_TRUE(dialog.tliSettings->RowVisible(10));
    EXPECT_TRUE(dialog.tliSettings->RowVisible(11));
    // An empty box counts as 0 at once, while the editor is still open, and the choice rows
    // disappear with it.
    QTest::keyClick(dialog.txtEdit, Qt::Key_Backspace);
    EXPECT_EQ(config->Test()->Off, 0);
    EXPECT_FALSE(dialog.tliSettings->RowVisible(10));
    EXPECT_FALSE(dialog.tliSettings->RowVisible(11));
    // Emptied and left: the box reads "0".
    dialog.tliSettings->SetFocus();
    EXPECT_EQ(dialog.txtEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.tliSettings->CellText(8), QStringLiteral("0"));

    // The power-up delay beside it, in the same dialog: still one Change in all.
    clickValue(7);
    // The editor opens with the old delay selected. The first digit replaces it and the second is
    // appended, giving 15.
    QTest::keyClicks(dialog.txtEdit, "15");
    EXPECT_EQ(config->Test()->On, 15);
    // A click on another row closes the editor. It also flips that row's check, one more edit
    // under the same single Change.
    clickRow(1);
    EXPECT_FALSE(dialog.txtEdit->isVisible());
    EXPECT_EQ(changes, 1);
}

// A click lands on whatever lies under the pointer: over an open delay cell, its editor. Wherever
// it lands on it, the value is selected and what is typed replaces it.
TEST_F(ConfigDialog, AClickOnAnOpenDelayCellSelectsItsValueSoThatTypingReplacesIt)
{
    owner = std::make_shared<FakeTestGroup>(100, false, QString());
    const auto c = configOf(owner);
    c->Test()->Off = 5;
    open(c);
    clickValue(8);
    const QRect cell = cellRect(8, 1);
    // Goes 7, 8, 9 through the three positions: the cell's middle, a point 8 pixels in from its
    // right edge, and the middle again with a double click, which the 9 selects below. Each digit
    // differs from the value before it, so a key that was lost shows up.
    int typed = 7;
    for (const QPoint& where : {cell.center(), QPoint(cell.right() - 8, cell.center().y()), cell.center()}) {
        // Translates the point from the list's viewport to the window, so that childAt finds the
        // widget really lying there rather than one picked by the test.
        const QPoint at = dialog.tliSettings->view()->viewport()->mapTo(&window, where);
        QWidget* under = window.childAt(at);
        ASSERT_EQ(under, dialog.txtEdit);
        const QPoint local = under->mapFrom(&window, at);
        if (typed == 9)
            QTest::mouseDClick(under, Qt::LeftButton, {}, local);
        else
            QTest::mouseClick(under, Qt::LeftButton, {}, local);
        EXPECT_EQ(dialog.txtEdit->selectedText(), dialog.txtEdit->text());
        // With no widget given, the key goes to whichever one has the focus, as it would for the
        // operator. If the value were not selected, the digit would join the old one, such as "57"
        // in place of "7".
        QTest::keyClick(static_cast<QWidget*>(nullptr), char('0' + typed));
        EXPECT_EQ(dialog.txtEdit->text(), QString::number(typed));
        EXPECT_EQ(config->Test()->Off, typed);
        ++typed;
    }
}

TEST_F(ConfigDialog, TheDelayEditorTakesFourDigitsAndBeepsAtAnythingElse)
{
    openTopGroup();
    clickValue(7);
    QTest::keyClicks(dialog.txtEdit, "1234");
    EXPECT_EQ(config->Test()->On, 1234);
    // The counter keeps running, so only the difference counts: a fifth digit, a letter and a
    // minus sign make three beeps, and none of them changes text or delay.
    const quint64 beeps = platform::beepCount();
    QTest::keyClick(dialog.txtEdit, Qt::Key_5);  // a fifth digit without a selection
    QTest::keyClick(dialog.txtEdit, Qt::Key_A);
    QTest::keyClick(dialog.txtEdit, Qt::Key_Minus);
    EXPECT_EQ(platform::beepCount(), beeps + 3);
    EXPECT_EQ(dialog.txtEdit->text(), QStringLiteral("1234"));
    EXPECT_EQ(config->Test()->On, 1234);
    // With the text selected a digit replaces it.
    dialog.txtEdit->selectAll();
    QTest::keyClick(dialog.txtEdit, Qt::Key_9);
    EXPECT_EQ(dialog.txtEdit->text(), QStringLiteral("9"));
    EXPECT_EQ(config->Test()->On, 9);
    EXPECT_EQ(platform::beepCount(), beeps + 3);
}

TEST_F(ConfigDialog, LockedNothingIsWrittenAndUnlockedTheDelayEditorWorksAgain)
{
    openTopGroup();
    dialog.setLocked(true);
    EXPECT_FALSE(dialog.chkOverride->isEnabled());
    EXPECT_TRUE(dialog.xmfModFilter->Locked());
    EXPECT_TRUE(dialog.xpmsSetup->Locked());
    // HaltOnFail starts true, so a click that got through the lock would show as false.
    clickRow(2);
    EXPECT_TRUE(config->Test()->HaltOnFail);
    // The editor still opens, but takes no value.
    clickValue(7);
    QTest::keyClick(dialog.txtEdit, Qt::Key_7);
    // 2 is the delay the configuration starts with, still there after the key.
    EXPECT_EQ(config->Test()->On, 2);
    EXPECT_EQ(changes, 0);

    dialog.setLocked(false);
    EXPECT_FALSE(dialog.xpmsSetup->Locked());
    // The cell is clicked again after unlocking, so the editor is opened afresh; the first Change
    // comes only now, with the first value really stored.
    clickValue(7);
    QTest::keyClick(dialog.txtEdit, Qt::Key_7);
    EXPECT_EQ(config->Test()->On, 7);
    EXPECT_EQ(changes, 1);
}

TEST_F(ConfigDialog, ALockedDialogKeepsItsPatientLeadEditorLockedWhenItIsBound)
{
    owner = std::make_shared<FakeTestGroup>(100, false, QString());
    auto c = configOf(owner);
    c->Modules()->setModuleSeup(setupOf({module("ECG", 2, 3)}));
    // Locking comes before binding here, the reverse of the test above. Filling the editor with
    // modules must not enable it again, down to its single text boxes.
    dialog.setLocked(true);
    open(c);
    EXPECT_TRUE(dialog.xpmsSetup->Locked());
    EXPECT_FALSE(dialog.xpmsSetup->txtLeads->isEnabled());
}

TEST_F(ConfigDialog, TheOverrideBoxAndThePatientLeadEditorReportUnderTheOnceOnlyRule)
{
    openTopGroup();
    // Six pixels from the left edge at half height falls on the box itself. The middle of a wide
    // check box may lie beyond its text, where a click need not count.
    const QPoint box(6, dialog.chkOverride->height() / 2);
    QTest::mouseClick(dialog.chkOverride, Qt::LeftButton, {}, box);
    EXPECT_FALSE(config->Modules()->OverridePatientLead());
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(dialog.chkOverride, Qt::LeftButton, {}, box);
    EXPECT_TRUE(config->Modules()->OverridePatientLead());
    EXPECT_EQ(changes, 1);
}

TEST_F(ConfigDialog, AnEditInThePatientLeadEditorIsAChange)
{
    openTopGroup();
    // The editor works on the configuration's own module setup, so the new module is in its count
    // at once. A second "add" is another edit but sends no second event.
    QTest::mouseClick(button(*dialog.xpmsSetup, "add"), Qt::LeftButton);
    EXPECT_EQ(config->Modules()->ModuleSeup()->Count(), 2);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(button(*dialog.xpmsSetup, "add"), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
}

TEST_F(ConfigDialog, TheFilterEditorsChangeCountsOnceWithTheRows)
{
    openTopGroup();
    QTest::mouseClick(dialog.xmfModFilter->tbrEdit->Buttons(QStringLiteral("add")), Qt::LeftButton);
    EXPECT_EQ(changes, 0);  // an empty new criterion is no change yet
    QTest::keyClicks(dialog.xmfModFilter->txtEdit, "Serial");
    // The typed text is stored in the new fourth criterion as its name. Typing and the row click
    // that follows come from two different editors, yet share the one Change.
    EXPECT_EQ(config->Modules()->Filter()->Item(4)->Name, QStringLiteral("Serial"));
    clickRow(2);
    EXPECT_EQ(changes, 1);
}

// A filter cell left open, then "add" in the patient-lead editor: what the operator types names
// the new module and leaves the filter's value as it was typed.
TEST_F(ConfigDialog, TypingAfterAddInThePatientLeadEditorNamesTheNewModule)
{
    openTopGroup();
    // The first criterion's value cell (the grid's header is no row of its view).
    QTableView* cells = dialog.xmfModFilter->grdSelect->view();
    const QModelIndex value = cells->model()->index(0, XModuleFilter::ColValue);
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(value).center());
    ASSERT_TRUE(dialog.xmfModFilter->editorOpen());
    // The keys go to the focused widget on purpose, here and after "add": the test is about where
    // the focus lands, and naming a target would hide a wrong one.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "42");
    EXPECT_EQ(config->Modules()->Filter()->Item(1)->ValueFilter, QStringLiteral("42"));

    QTest::mouseClick(button(*dialog.xpmsSetup, "add"), Qt::LeftButton);
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "PLmod");
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    // Lets events still queued after the Return key run, so that the checks see the settled state.
    platform::loop().processEvents();
    EXPECT_EQ(config->Modules()->Filter()->Item(1)->ValueFilter, QStringLiteral("42"));
    EXPECT_EQ(codes(*config->Modules()->ModuleSeup()), (QStringList{"ECG", "PLmod"}));
    EXPECT_EQ(shownTree(*dialog.xpmsSetup->tvwModules), (QStringList{"ECG", "PLmod"}));
    EXPECT_FALSE(dialog.xmfModFilter->editorOpen());
}

TEST_F(ConfigDialog, FocusComingIntoAnEmptyFilterGoesOnToTheSettings)
{
    owner = std::make_shared<FakeTestGroup>(100, false, QString());
    open(configOf(owner));
    // This configuration was given no criteria, so the grid has no cell to edit; the focus moves
    // on to the list and no editor opens.
    dialog.xmfModFilter->grdSelect->view()->setFocus();
    EXPECT_TRUE(dialog.tliSettings->view()->hasFocus());
    EXPECT_FALSE(dialog.xmfModFilter->editorOpen());
}

TEST_F(ConfigDialog, ASmallContainerLaysOutAsIfItWere1440High)
{
    openTopGroup();
    // The height asked for is 900, below the minimum of 1440, so frame and filter both end at
    // 1440. The bottom is taken as y + height because QRect::bottom() is one less.
    dialog.Move(0, 0, 12000, 900);
    const QRect frame = platform::twipsGeometry(dialog.shpContent);
    EXPECT_EQ(frame.y() + frame.height(), 1440);
    const QRect filter = platform::twipsGeometry(dialog.xmfModFilter);
    EXPECT_EQ(filter.y() + filter.height(), 1440);
    const QRect list = platform::twipsGeometry(dialog.tliSettings);
    // The list sits 30 twips inside the frame at the left and top. Its size is 45 less, which
    // leaves 45 - 30 = 15 twips at the right and bottom.
    EXPECT_EQ(list, QRect(frame.x() + 30, frame.y() + 30, frame.width() - 45, frame.height() - 45));
}

TEST_F(ConfigDialog, DocksItsContainerAndForgetsTheDockingWhenUndocked)
{
    FConfigTestGroup other;
    QWidget host;
    // A separate dialog, shown before it has a container: neither Show nor docking to null may
    // count as docked.
    other.Show();
    EXPECT_FALSE(other.IsDocked());
    other.Dock(nullptr);
    EXPECT_FALSE(other.IsDocked());
    other.Dock(&host);
    EXPECT_TRUE(other.IsDocked());
    EXPECT_EQ(other.pboDocker->parentWidget(), &host);
    other.Hide();
    EXPECT_TRUE(other.pboDocker->isHidden());
    other.Show();
    EXPECT_FALSE(other.pboDocker->isHidden());
    other.UnDock();
    EXPECT_FALSE(other.IsDocked());
    // Undocking hands the docker back to the dialog's own form, so it no longer belongs to the
    // host.
    EXPECT_EQ(other.pboDocker->parentWidget(), other.form());
    other.Dock(&host);
    // Unloading while docked must also take the docker out of the host, which is left without
    // children.
    other.Unload();
    EXPECT_TRUE(host.children().isEmpty());
    EXPECT_EQ(other.form(), nullptr);
    // These calls come after the form is gone. There is nothing to compare; the test passes if
    // they return.
    other.Show();
    other.SetFocus();
}

TEST(ConfigDialogCreation, IsTheConfigurationsOwnDialog)
{
    TempRegistry registry;
    auto config = std::make_shared<CConfigTestGroup>();
    // Asked before the editors are installed, so the order of these lines matters: the same call
    // gives a dialog once the next object exists.
    EXPECT_EQ(config->CreateDialog(), nullptr);  // no setup editors installed
    InstalledSetupEditors editors;
    const host::DialogPtr dialog = config->CreateDialog();
    const auto form = std::dynamic_pointer_cast<FConfigTestGroup>(dialog);
    ASSERT_TRUE(form);
    // The dialog comes back already bound to the configuration that created it.
    EXPECT_EQ(form->config(), config);
    // A configuration on the stack, held by no shared pointer. The editors are still installed
    // here, so the null result is due to the object itself and not to a missing dialog.
    CConfigTestGroup loose;
    EXPECT_EQ(loose.CreateDialog(), nullptr);
}
