// The result pages: the detailed result's comment, the ECG grid's marks and the result
// module-setup view, whose class and lead count can change until it is sized again.
#include "platform/Beep.h"
#include "platform/FlexGrid.h"
#include "platform/Graphics.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/setupui/FElementSetup.h"
#include "support/InstalledSetupEditors.h"
#include "plugin/setupui/XDetailedResult.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XResultECG.h"
#include "plugin/setupui/XResultModuleSetup.h"
#include "support/XmlText.h"
#include "EditorDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace plugin;

namespace {

// Resolves the system colour id to a real colour, since a widget's palette holds resolved colours
// and could not be compared with the id itself.
QColor buttonFace()
{
    return platform::toQColor(platform::translateOleColor(platform::vbButtonFace));
}

// Builds one measurement with the given key, value and status number. In the grid test, status 1
// shows as PASS, 2 as FAIL and 0 as neither.
std::shared_ptr<CMeasurement> reading(const char* key, double value, int32_t status)
{
    auto m = std::make_shared<CMeasurement>();
    m->Init(QString::fromLatin1(key), QStringLiteral("Lead"), 7, nullptr, false);
    m->setValue(value);
    m->setStatus(StatusFromNumber(status));
    return m;
}

// Shows the result module-setup page with a host callback and counts its Change events. The
// registry member is declared before the page, so it is built first and destroyed last, and its
// module information is written before a test binds a setup.
class ResultPage : public testing::Test {
protected:
    ResultPage()
    {
        registry.write(kModuleInfo);
        page.setCallBack(callBack);
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [this](const QString& name, const QVariantList&) {
            changes += name == QLatin1String("Change");
        });
        page.show();
        QApplication::setActiveWindow(&page);
    }

    // Binds a group result keeping setup, with comment, and lets the operator edit.
    void bind(const std::shared_ptr<CModuleSetup>& s, const QString& comment = {})
    {
        // Kept as a member so that tests can read the setup the page edits. The unlock must come
        // last: sizing locks the page, so without it the fields of an editable setup could not be
        // typed into.
        setup = s;
        result->setModuleSetup(s);
        result->setComment(comment);
        page.Initialize(host::objectVariant(result));
        page.setLocked(false);
    }
    void typeLeads(const QString& text)
    {
        // Selecting everything first makes the typed text replace the old count instead of
        // extending it. The keys go in one by one, so each keystroke is handled by itself.
        page.txtLeads->setFocus();
        page.txtLeads->selectAll();
        QTest::keyClicks(page.txtLeads, text);
    }

    TempRegistry registry;
    XResultModuleSetup page;
    std::shared_ptr<CResultTestGroup> result = std::make_shared<CResultTestGroup>();
    std::shared_ptr<CModuleSetup> setup;
    std::shared_ptr<host::HostCallBack> callBack = std::make_shared<host::HostCallBack>();
    int changes = 0;
};

}  // namespace

TEST(DetailedResult, ShowsTheCommentReadOnlyAndCannotBeLocked)
{
    auto result = std::make_shared<CResultData>();
    result->setComment(QStringLiteral("Checked twice."));
    XDetailedResult view;
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Comment"));
    view.setCallBack(std::make_shared<host::HostCallBack>());
    // The view does not keep a callback it is given. It only displays, so it has no change to
    // report.
    EXPECT_EQ(view.CallBack(), nullptr);
    view.Initialize(host::objectVariant(result));
    EXPECT_EQ(view.txtComment->toPlainText(), QStringLiteral("Checked twice."));
    EXPECT_TRUE(view.txtComment->isReadOnly());
    EXPECT_EQ(view.txtComment->palette().color(QPalette::Base), buttonFace());
    view.setLocked(true);
    EXPECT_FALSE(view.Locked());

    XDetailedResult empty;
    empty.Initialize(host::objectVariant(std::make_shared<CResultData>()));
    EXPECT_EQ(empty.txtComment->toPlainText(), QString());
    EXPECT_TRUE(empty.txtComment->isReadOnly());
    XDetailedResult other;
    // A variant that holds a plain number instead of a result leaves the comment empty.
    other.Initialize(QVariant(7));
    EXPECT_EQ(other.txtComment->toPlainText(), QString());
}

TEST(ResultECG, MarksEachMeasurementsOwnRowByItsStatus)
{
    auto result = std::make_shared<CResultData>();
    result->AddMeasurement(reading("::1::BF#1", 4, 1), QString());
    result->AddMeasurement(reading("::1::BF#2", 123, 2), QString());
    result->AddMeasurement(reading("::1::BF#3", 5, 0), QString());
    XResultECG grid;
    grid.ShowTestResult(result);
    platform::FlexGrid& g = *grid.sgResult;
    // One heading row plus three measurements.
    ASSERT_EQ(g.Rows(), 4);
    // Joins the pass and fail cells with a bar, so one comparison shows which is filled: "PASS|"
    // means only the first, "|" means neither.
    const auto marks = [&](int row) { return g.TextMatrix(row, XResultECG::ColPass) + QLatin1Char('|') + g.TextMatrix(row, XResultECG::ColFail); };
    EXPECT_EQ(marks(1), QStringLiteral("PASS|"));
    EXPECT_EQ(marks(2), QStringLiteral("|FAIL"));
    EXPECT_EQ(marks(3), QStringLiteral("|"));
    EXPECT_TRUE(g.TextMatrix(2, XResultECG::ColText).startsWith(QStringLiteral("Lead")));
    // CellForeColor reads the current cell, so row and column are set first. The column stays on
    // the text when the row moves to 1 below.
    g.setRow(2);
    g.setCol(XResultECG::ColText);
    EXPECT_EQ(g.CellForeColor(), 0x0000FF);
    g.setRow(1);
    EXPECT_EQ(g.CellForeColor(), platform::vbWindowText);

    // A null result clears the measurement rows and leaves the heading.
    grid.ShowTestResult(nullptr);
    EXPECT_EQ(g.Rows(), 1);
}

TEST_F(ResultPage, AReadOnlySetupShowsEveryModuleWithoutItsEditControls)
{
    auto s = setupOf({module("ECG", 2, 3), module("SpO2", 3, 2)});
    s->setReadOnly(true);
    result->setModuleSetup(s);
    page.Initialize(host::objectVariant(result));
    // Tree nodes count from 1, in the order the modules were given.
    for (int node : {1, 2}) {
        clickNode(page, node);
        EXPECT_FALSE(page.xmcClass->Enabled());
        EXPECT_FALSE(page.txtLeads->isEnabled());
        EXPECT_FALSE(page.chkGroup->isEnabled());
    }
}

// The setup kept beside readings taken with it: the host's unlock of a sized page does not open
// it, and nothing the operator does reaches it.
TEST_F(ResultPage, AReadOnlySetupStaysReadOnlyWhenTheHostUnlocksThePage)
{
    auto s = setupOf({module("ECG", 2, 5), module("SpO2", 3, 2)});
    s->setReadOnly(true);
    bind(s);  // sized, then unlocked by the host
    EXPECT_TRUE(page.Locked());
    // A new width forces another sizing, so the unlock is tried both after binding and after a
    // later resize.
    page.resize(page.width() + 20, page.height());
    page.setLocked(false);
    EXPECT_TRUE(page.Locked());
    // The whole setup is compared as saved text, so a change to any saved value would show, not
    // just to class or leads.
    const QString before = xmlText(s->Save(host::HostXml::CreateDocument()));
    for (int node : {1, 2}) {
        clickNode(page, node);
        EXPECT_FALSE(page.xmcClass->Enabled());
        EXPECT_FALSE(page.txtLeads->isEnabled());
        // Presses the option itself rather than calling the control's setter, because the setter
        // would skip the disabled state that has to stop the operator.
        QTest::mouseClick(page.xmcClass->optClass[2], Qt::LeftButton, {}, QPoint(6, page.xmcClass->optClass[2]->height() / 2));
        typeLeads(QStringLiteral("1"));
    }
    EXPECT_EQ(xmlText(s->Save(host::HostXml::CreateDocument())), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(ResultPage, EverySizingLocksThePageAndTheHostUnlocksIt)
{
    bind(setupOf({module("ECG", 2, 3)}));
    // bind ends by unlocking, so the field is open before the resize closes it.
    EXPECT_TRUE(page.txtLeads->isEnabled());
    page.resize(page.width() + 20, page.height());
    EXPECT_TRUE(page.Locked());
    EXPECT_FALSE(page.txtLeads->isEnabled());
    EXPECT_FALSE(page.xmcClass->Enabled());
    page.setLocked(false);
    EXPECT_TRUE(page.txtLeads->isEnabled());
    EXPECT_TRUE(page.xmcClass->Enabled());
}

TEST_F(ResultPage, TheCommentShowsOnlyWhenThereIsOne)
{
    // No comment is passed, so both the text box and its caption stay hidden. The second bind
    // reuses the same page, which shows that visibility is worked out again each time.
    bind(setupOf({module("ECG", 2, 3)}));
    EXPECT_TRUE(page.txtComment->isHidden());
    EXPECT_TRUE(page.lblComment->isHidden());
    bind(setupOf({module("ECG", 2, 3)}), QStringLiteral("Second catheter set."));
    EXPECT_FALSE(page.txtComment->isHidden());
    EXPECT_EQ(page.lblComment->text(), QStringLiteral("Comment"));
    EXPECT_EQ(page.lblSetup->text(), QStringLiteral("Plug-In Test Setup"));
    EXPECT_EQ(page.txtComment->toPlainText(), QStringLiteral("Second catheter set."));
    EXPECT_TRUE(page.txtComment->isReadOnly());
    EXPECT_EQ(page.txtComment->palette().color(QPalette::Base), buttonFace());
}

TEST_F(ResultPage, ALeadCountBeyondTheFreePostsIsPutBackSilently)
{
    bind(setupOf({module("ECG", 2, 3), module("SpO2", 3, 2)}));  // 5 posts free
    clickNode(page, 1);
    // With five posts free, ECG could grow from three leads to eight at most, so nine is refused.
    // The old text returns and no change is reported.
    typeLeads(QStringLiteral("9"));
    EXPECT_EQ(page.txtLeads->text(), QStringLiteral("3"));
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 3);
    EXPECT_EQ(changes, 0);
    // Neither a sign nor any other character can be typed.
    const quint64 beeps = platform::beepCount();
    typeLeads(QStringLiteral("-"));
    EXPECT_EQ(platform::beepCount(), beeps + 1);
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 3);
    page.txtLeads->setText(QStringLiteral("-2"));  // pasted text is held to digits as well
    // The count stays 3 and does not become 2, so the text is not taken with its sign merely
    // dropped.
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 3);
}

TEST_F(ResultPage, ClearingStoresTheOneThatLeavingShows)
{
    bind(setupOf({module("ECG", 2, 3)}));
    page.txtLeads->setFocus();
    page.txtLeads->selectAll();
    // An empty field already stores one lead and reports it, while the text stays empty so that
    // the operator can go on typing.
    QTest::keyClick(page.txtLeads, Qt::Key_Backspace);
    EXPECT_EQ(page.txtLeads->text(), QString());
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 1);
    EXPECT_EQ(changes, 1);
    // Moving the focus to the tree makes the field show the stored 1. That only catches the
    // display up with the setup, so it is no second change.
    page.tvwModules->view()->setFocus();
    EXPECT_EQ(page.txtLeads->text(), QStringLiteral("1"));
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ResultPage, ALowerCountRenumbersTheFollowingModulesWithOneChange)
{
    bind(setupOf({module("ECG", 2, 3), module("SpO2", 3, 2), module("Temp", 2, 1)}));
    // No node is clicked first: binding has already selected the first module, so the typed count
    // goes to ECG.
    typeLeads(QStringLiteral("1"));
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 1);
    // ECG now takes lead 1 only, SpO2 leads 2 and 3, and Temp starts at 4. The renumbering of both
    // followers belongs to the one edit and is not reported separately.
    EXPECT_EQ(setup->Item(2, 0)->FirstLead(), 2);
    EXPECT_EQ(setup->Item(3, 0)->FirstLead(), 4);
    EXPECT_EQ(changes, 1);
    // Showing another module reports nothing.
    clickNode(page, 2);
    clickNode(page, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(ResultPage, AGroupsClassRepaintsItsMembersAndAMemberCannotBeEdited)
{
    auto s = setupOf({module("ECG", 2, 3)});
    // The group becomes the second module with two members, which show as tree nodes 3 and 4 below
    // the group's node 2.
    addGroup(*s, 2, 2, {"Cath A", "Cath B"});
    bind(s);
    clickNode(page, 2);  // the group
    page.xmcClass->setClassID(3);
    EXPECT_EQ(s->Item(2, 0)->ClassID(), 3);
    // The new class must reach the images of the group and both its members, yet count as a single
    // change.
    EXPECT_EQ(page.tvwModules->Node(2)->Image(), QStringLiteral("CF"));
    EXPECT_EQ(page.tvwModules->Node(3)->Image(), QStringLiteral("CF"));
    EXPECT_EQ(page.tvwModules->Node(4)->Image(), QStringLiteral("CF"));
    EXPECT_EQ(changes, 1);

    clickNode(page, 3);  // a member
    EXPECT_FALSE(page.xmcClass->Enabled());
    EXPECT_FALSE(page.txtLeads->isEnabled());
    EXPECT_FALSE(page.chkGroup->isEnabled());
}

TEST_F(ResultPage, NeitherTheGroupBoxNorTheToolbarNorTheNomenclatureChangeTheSetup)
{
    auto s = setupOf({module("ECG", 2, 3), module("SpO2", 3, 2)});
    s->setNomenclature(1);
    bind(s);
    EXPECT_EQ(page.lblNomenclature->text(), QStringLiteral("AAMI"));
    clickNode(page, 2);
    QTest::mouseClick(page.chkGroup, Qt::LeftButton, {}, QPoint(6, page.chkGroup->height() / 2));
    // The click does not stick: the box still shows that SpO2 is not a group, matching the setup.
    EXPECT_FALSE(page.chkGroup->isChecked());
    // Buttons that are disabled are passed over. Those still enabled are clicked to show that they
    // have no effect on the setup.
    for (const char* key : {"add", "delete", "up", "down"})
        if (button(page, key)->isEnabled())
            clickButton(page, key);
    // Clicking the nomenclature text must neither open the module popup nor switch the setting.
    QTest::mouseClick(page.lblNomenclature, Qt::LeftButton);
    EXPECT_FALSE(page.mnuPopup_Module->isVisible());
    EXPECT_EQ(codes(*s), (QStringList{"ECG", "SpO2"}));
    EXPECT_FALSE(s->Item(2, 0)->IsGroup());
    EXPECT_EQ(s->Nomenclature(), 1);
    EXPECT_EQ(changes, 0);
}

TEST(ResultDialogs, EachResultGetsItsViewInTheElementSetupForm)
{
    TempRegistry registry;
    auto single = std::make_shared<CResultData>();
    single->setComment(QStringLiteral("Note"));
    auto group = std::make_shared<CResultTestGroup>();
    auto empty = std::make_shared<CResultTestGroup>();
    group->setModuleSetup(setupOf({module("ECG", 2, 3)}));
    group->setComment(QStringLiteral("Kept"));
    empty->setComment(QStringLiteral("Not shown"));
    // A result has no dialog of its own to offer until the editors object below exists.
    EXPECT_EQ(single->CreateDialog(), nullptr);  // no setup editors installed
    InstalledSetupEditors editors;

    const auto detail = std::dynamic_pointer_cast<FElementSetup>(single->CreateDialog());
    ASSERT_TRUE(detail);
    auto* view = qobject_cast<XDetailedResult*>(detail->isc());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->txtComment->toPlainText(), QStringLiteral("Note"));

    const auto withSetup = std::dynamic_pointer_cast<FElementSetup>(group->CreateDialog());
    ASSERT_TRUE(withSetup);
    auto* page = qobject_cast<XResultModuleSetup*>(withSetup->isc());
    ASSERT_TRUE(page);
    // The page is bound to the very setup object the group result keeps, not to a copy.
    EXPECT_EQ(page->boundSetup(), group->ModuleSetup());
    EXPECT_TRUE(page->hasComment());

    // Without a kept setup the page is not bound: an empty tree and no comment.
    const auto without = std::dynamic_pointer_cast<FElementSetup>(empty->CreateDialog());
    ASSERT_TRUE(without);
    auto* bare = qobject_cast<XResultModuleSetup*>(without->isc());
    ASSERT_TRUE(bare);
    // This result does have a comment, but without a setup the page ignores it, and hasComment
    // stays false.
    EXPECT_EQ(bare->boundSetup(), nullptr);
    EXPECT_EQ(bare->tvwModules->Count(), 0);
    EXPECT_FALSE(bare->hasComment());
}
