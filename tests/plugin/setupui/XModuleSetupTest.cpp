/*
 * Drives the module setup editor with simulated clicks, keys and cell edits, and checks that its
 * tree, fields, buttons and lead picture agree with the setup behind them. A typical test binds a
 * setup, picks a tree node, acts on it, then compares the setup, the shown tree and the running
 * count of reported changes. The fixture is made anew for each test, but within a test that count
 * adds up, so steps cannot be reordered or added without refitting the later figures. The leads
 * box and the name widths are tested from tables of cases, the widths by calling the editor's
 * static function directly.
 */
#include "host/ui/XItemCollEdit.h"
#include "platform/Beep.h"
#include "platform/Graphics.h"
#include "platform/MessageLoop.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XModuleName.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPatLeadSetupV.h"
#include "support/XmlText.h"
#include "EditorDriver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

using Buttons = std::array<bool, 4>;  // add, delete, up, down

class ModuleEditor : public EditorFixture<XModuleSetup> {
protected:
    // Writes the setup into a fresh XML document and returns the text, so comparing two results
    // shows a difference in whatever is saved, not just in the values a test thinks to ask for.
    QString stored() const { return xmlText(setup->Save(host::HostXml::CreateDocument())); }
};

}  // namespace

// --- adding, the budget and what reports a change -------------------------------------------

TEST_F(ModuleEditor, AnEmptySetupOffersOnlyAddWhichMakesANewModuleOnPostOne)
{
    bind(setupOf({}));
    EXPECT_EQ(editor.tvwModules->Count(), 0);
    EXPECT_EQ(editor.currentModule(), nullptr);
    EXPECT_EQ(buttonStates(editor), (Buttons{true, false, false, false}));

    clickButton(editor, "add");
    ASSERT_EQ(setup->Count(), 1);
    // Item takes a position counted from 1, or 0 followed by an ID; the group tests use the second
    // form to look up by ID.
    const ModulePtr added = setup->Item(1, 0);
    EXPECT_EQ(added->Code(), QStringLiteral("(new)"));
    EXPECT_EQ(added->Leads(), 1);
    EXPECT_EQ(added->FirstLead(), 1);
    EXPECT_EQ(added->ModuleInfo()->Item(0, QStringLiteral("Serial"))->Caption(), QStringLiteral("Serial number"));
    EXPECT_EQ(shownTree(*editor.tvwModules), QStringList{QStringLiteral("(new)")});
    EXPECT_EQ(editor.currentModule(), added);
    EXPECT_EQ(editor.txtLeads->text(), QStringLiteral("1"));
    EXPECT_EQ(editor.picture->BoxCount(), 1);
    // Making the module and selecting it count as one change together.
    EXPECT_EQ(changes, 1);
}

TEST_F(ModuleEditor, AddingKeepsToTheTenPostsWhileGroupMembersTakeNone)
{
    // A takes 4 posts, the group 1 and B 4, which makes 9 of the 10: exactly one more module with
    // a single lead fits.
    auto s = setupOf({module("A", 2, 4)});
    addGroup(*s, 3, 1, {"m1", "m2"});
    s->Add(module("B", 2, 4), 0);
    bind(s);
    ASSERT_EQ(shownTree(*editor.tvwModules), (QStringList{"A", "Group", "  m1", "  m2", "B"}));

    // Nodes count the rows of the tree, members included, so B is node 5 although it is the third
    // entry of the setup.
    clickNode(editor, 5);  // B
    EXPECT_TRUE(button(editor, "add")->isEnabled());
    clickButton(editor, "add");
    EXPECT_EQ(setup->UsedLeads(), 10);
    EXPECT_EQ(codes(*setup), (QStringList{"A", "Group", "B", "(new)"}));
    // No post is left for a module of its own.
    EXPECT_FALSE(button(editor, "add")->isEnabled());
    clickNode(editor, 1);
    EXPECT_FALSE(button(editor, "add")->isEnabled());
    // A click on the disabled button must do nothing: Count stays 4, and the change total at the
    // end is 2, one for each module really added.
    clickButton(editor, "add");
    EXPECT_EQ(setup->Count(), 4);

    // A member selected: the new module joins its group, with the group's leads and class.
    clickNode(editor, 3);  // m1
    EXPECT_TRUE(button(editor, "add")->isEnabled());
    clickButton(editor, "add");
    const auto group = std::dynamic_pointer_cast<CModuleGroup>(setup->Item(2, 0));
    ASSERT_EQ(group->Count(), 3);
    const ModulePtr member = group->Item(3, 0);
    EXPECT_EQ(member->Code(), QStringLiteral("(new)"));
    EXPECT_EQ(member->Leads(), 1);
    EXPECT_EQ(member->ClassID(), 3);
    EXPECT_TRUE(member->InGroup());
    // A holds posts 1 to 4, so the group starts on 5 and its members with it. They share the
    // group's one lead, which is why a full setup still accepts this module and UsedLeads stays at
    // 10.
    EXPECT_EQ(member->FirstLead(), 5);
    EXPECT_EQ(setup->UsedLeads(), 10);
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"A", "Group", "  m1", "  m2", "  (new)", "B", "(new)"}));
    EXPECT_EQ(editor.currentModule(), member);
    // Every ID stays unique across the setup.
    std::set<int32_t> ids;
    // This walk yields the top-level entries, a group counting as one, so members need a loop of
    // their own: 4 entries and 3 members make the 7 IDs expected below.
    for (const ModulePtr& entry : setup->NewEnum()) {
        ids.insert(entry->ID());
        if (const auto g = std::dynamic_pointer_cast<CModuleGroup>(entry))
            for (const ModulePtr& m : g->NewEnum())
                ids.insert(m->ID());
    }
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_EQ(changes, 2);
}

TEST_F(ModuleEditor, NeitherBindingNorShowingModulesReportsAChange)
{
    auto s = setupOf({module("A", 1, 2), module("B", 2, 3)});
    addGroup(*s, 3, 1, {"m1"});
    bind(s);
    EXPECT_EQ(changes, 0);
    // Three boxes for four tree nodes: A, B and the group. The member gets no box of its own.
    EXPECT_EQ(editor.picture->BoxCount(), 3);
    // Going through these nodes makes the program refill the leads box with 3, 1, 1, 2 and 1. Such
    // refills must not be taken for the operator's edits.
    for (int node : {2, 3, 4, 1, 4})
        clickNode(editor, node);
    EXPECT_EQ(editor.currentModule()->Code(), QStringLiteral("m1"));
    EXPECT_EQ(editor.txtLeads->text(), QStringLiteral("1"));
    // Taken before locking and unlocking, so that a change made to the setup without being
    // reported would show as well.
    const QString before = stored();
    editor.setLocked(true);
    editor.setLocked(false);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(stored(), before);

    // Another setup whose first module shows the same number of leads still gets its own picture.
    bind(setupOf({module("C", 1, 2)}));
    EXPECT_EQ(editor.picture->BoxCount(), 1);
    EXPECT_EQ(editor.picture->lblModule(1)->text(), QStringLiteral("C"));
    EXPECT_EQ(changes, 0);
}

// --- the leads box -------------------------------------------------------------------------

struct LeadsCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters and digits.
    const char* name;
    std::vector<int> keys;  // a key code, or a character
    const char* text;       // the box afterwards
    const char* selected;   // of it: a number put back stands selected, to be typed over
    int32_t leads;          // stored
    int changes;
    bool beeps;
    friend std::ostream& operator<<(std::ostream& o, const LeadsCase& c) { return o << c.name; }
};

// Uses WithParamInterface instead of TestWithParam, because the base is already a test fixture.
class LeadsBox : public EditorFixture<XModuleSetup>, public testing::WithParamInterface<LeadsCase> {};

// Seven posts used, the selected module has 2 of them: it may have up to 5.
TEST_P(LeadsBox, TakesANumberWithinTheFreePostsAndPutsBackAnyOther)
{
    bind(setupOf({module("A", 2, 5), module("B", 2, 2)}));
    clickNode(editor, 2);
    focusLeads();
    // Getting the focus selects the whole number, so the first character typed replaces the 2. The
    // cases that begin with End lift the selection first.
    ASSERT_EQ(editor.txtLeads->selectedText(), QStringLiteral("2"));
    const quint64 beeps = platform::beepCount();
    for (int key : GetParam().keys) {
        // Qt's codes for keys such as Backspace and End lie far above 128, so the value alone
        // tells them from plain characters.
        if (key < 128)
            QTest::keyClick(editor.txtLeads, char(key));
        else
            QTest::keyClick(editor.txtLeads, Qt::Key(key));
    }
    EXPECT_EQ(editor.txtLeads->text(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(editor.txtLeads->selectedText(), QString::fromLatin1(GetParam().selected));
    EXPECT_EQ(setup->Item(2, 0)->Leads(), GetParam().leads);
    EXPECT_EQ(changes, GetParam().changes);
    // The counter is not reset here, so what matters is a rise since the reading taken before the
    // keys were sent.
    EXPECT_EQ(platform::beepCount() > beeps, GetParam().beeps);
}

// A holds 5 posts. Typing 5 makes 10 in all and is stored; 6 would make 11 and is put back. End
// and then 1 makes 21, which is refused with nothing stored. With 4 and 4, the first digit makes 9
// posts and is stored, then 44 is refused and the box returns to the 2 it started from, not to the
// 4; going from 2 to 4 and back to 2 counts as two changes.
INSTANTIATE_TEST_SUITE_P(
    Keys, LeadsBox,
    testing::Values(LeadsCase{"FiveIsStored", {'5'}, "5", "", 5, 1, false},
                    LeadsCase{"SixIsPutBack", {'6'}, "2", "2", 2, 0, false},
                    // An empty box stores the 1 that leaving it shows.
                    LeadsCase{"ClearedStoresOne", {Qt::Key_Backspace}, "", "", 1, 1, false},
                    LeadsCase{"ZeroStoresOne", {'0'}, "0", "", 1, 1, false},
                    LeadsCase{"ALetterBeeps", {'x'}, "2", "2", 2, 0, true},
                    // Codes of Delete and Left arrow taken as characters are refused as well.
                    LeadsCase{"APointBeeps", {'.'}, "2", "2", 2, 0, true},
                    LeadsCase{"APercentBeeps", {'%'}, "2", "2", 2, 0, true},
                    LeadsCase{"ArrowsAndDeleteStillWork", {Qt::Key_End, Qt::Key_Left, Qt::Key_Delete}, "", "", 1, 1, false},
                    LeadsCase{"TwoDigitsOverTheLimit", {Qt::Key_End, '1'}, "2", "2", 2, 0, false},
                    // The first digit is stored on the way; the refused number puts back the 2.
                    LeadsCase{"TypedOverThenRefused", {'4', '4'}, "2", "2", 2, 2, false}),
    [](const testing::TestParamInfo<LeadsCase>& info) { return std::string(info.param.name); });

TEST_F(ModuleEditor, AClearedLeadsBoxHoldsOneLeadAndLeavingItShowsIt)
{
    bind(setupOf({module("A", 2, 5), module("B", 2, 2)}));
    clickNode(editor, 2);
    focusLeads();
    QTest::keyClick(editor.txtLeads, Qt::Key_Backspace);
    EXPECT_EQ(setup->Item(2, 0)->Leads(), 1);
    EXPECT_EQ(editor.picture->BoxCount(), 2);
    EXPECT_EQ(changes, 1);
    // The empty box has already stored 1, so leaving it just brings the text into line. Nothing
    // new is stored, and the change count stays at 1.
    clickNode(editor, 1);
    clickNode(editor, 2);
    EXPECT_EQ(editor.txtLeads->text(), QStringLiteral("1"));
    EXPECT_EQ(setup->Item(2, 0)->Leads(), 1);
    EXPECT_EQ(setup->Item(2, 0)->FirstLead(), 6);
    EXPECT_EQ(editor.picture->BoxCount(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ModuleEditor, PastedTextIsHeldToDigits)
{
    bind(setupOf({module("A", 2, 2)}));
    focusLeads();
    // The point makes the whole pasted text unacceptable, not just its last character: the 3 is
    // not stored either, as the single change counted at the end confirms.
    QApplication::clipboard()->setText(QStringLiteral("3."));
    editor.txtLeads->paste();
    EXPECT_EQ(editor.txtLeads->text(), QStringLiteral("2"));
    QApplication::clipboard()->setText(QStringLiteral("4"));
    editor.txtLeads->selectAll();
    editor.txtLeads->paste();
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 4);
    EXPECT_EQ(changes, 1);
}

// --- nomenclature ------------------------------------------------------------------------------

TEST_F(ModuleEditor, SwitchingToAamiTermsConvertsEveryClassOnce)
{
    auto s = setupOf({module("B1", 1, 1), module("BF1", 2, 1), module("CF1", 3, 1)});
    addGroup(*s, 3, 1, {"m1", "m2"});
    bind(s);
    // Opens the popup from its picture and clicks the middle of the entry, so the menu itself is
    // tested and not just its action. A failed ASSERT_TRUE in here leaves the lambda, not the test
    // that called it.
    const auto choose = [&](int item) {
        QTest::mouseClick(editor.imgNomenclature, Qt::LeftButton);
        ASSERT_TRUE(editor.mnuPopup_Module->isVisible());
        QAction* action = editor.mnuNomenclature[std::size_t(item)];
        QTest::mouseClick(editor.mnuPopup_Module, Qt::LeftButton, {}, editor.mnuPopup_Module->actionGeometry(action).center());
        EXPECT_FALSE(editor.mnuPopup_Module->isVisible());
    };
    choose(1);
    std::vector<int32_t> classes;
    for (const ModulePtr& m : setup->NewEnum())
        classes.push_back(m->ClassID());
    // Classes 1 and 2 both become 4, and 3 becomes 5. The group is converted like a module, and
    // the next check shows that its members are too.
    EXPECT_EQ(classes, (std::vector<int32_t>{4, 4, 5, 5}));
    EXPECT_EQ(std::dynamic_pointer_cast<CModuleGroup>(setup->Item(4, 0))->Item(2, 0)->ClassID(), 5);
    EXPECT_EQ(setup->Nomenclature(), 1);
    EXPECT_EQ(editor.lblNomenclature->text(), QStringLiteral("AAMI"));
    QStringList images;
    for (int i = 1; i <= editor.tvwModules->Count(); ++i)
        images << editor.tvwModules->Node(i)->Image();
    EXPECT_EQ(images, (QStringList{"B", "B", "CF", "CF", "CF", "CF"}));
    EXPECT_TRUE(editor.xmcClass->pboClass[1]->isVisible());
    EXPECT_FALSE(editor.xmcClass->pboClass[0]->isVisible());
    EXPECT_EQ(editor.xmcClass->ClassID(), 4);
    // Six tree nodes were converted, yet the whole switch is reported as one change.
    EXPECT_EQ(changes, 1);

    // Choosing the nomenclature already in force changes nothing and reports nothing.
    choose(1);
    EXPECT_EQ(changes, 1);
    choose(0);
    EXPECT_EQ(setup->Item(1, 0)->ClassID(), 1);
    // The way back cannot tell whether a 4 was once a 1 or a 2, and settles on 1: BF1 began as
    // class 2 and ends as class 1, while 5 returns to 3.
    EXPECT_EQ(setup->Item(2, 0)->ClassID(), 1);
    EXPECT_EQ(setup->Item(3, 0)->ClassID(), 3);
    EXPECT_EQ(editor.lblNomenclature->text(), QStringLiteral("IEC"));
    EXPECT_EQ(changes, 2);
}

// --- groups --------------------------------------------------------------------------------

TEST_F(ModuleEditor, CheckingGroupMakesTheModuleTheFirstMemberOfANewGroup)
{
    bind(setupOf({module("ECG", 2, 3, "S-1"), module("Probe", 1, 1)}));
    // Read before the click, because the new group takes over this ID and the module gets another
    // one as its member. No node is clicked first: the first module is current once a setup is
    // bound.
    const int32_t id = setup->Item(1, 0)->ID();
    QTest::mouseClick(editor.chkGroup, Qt::LeftButton);
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"Group", "  ECG", "Probe"}));
    const auto group = std::dynamic_pointer_cast<CModuleGroup>(setup->Item(1, 0));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->ID(), id);
    EXPECT_EQ(setup->Item(0, id), group);
    EXPECT_EQ(group->ClassID(), 2);
    EXPECT_EQ(group->Leads(), 3);
    ASSERT_EQ(group->Count(), 1);
    const ModulePtr member = group->Item(1, 0);
    // What was typed into the module stays with it.
    EXPECT_EQ(member->Code(), QStringLiteral("ECG"));
    EXPECT_EQ(member->ModuleInfo()->Item(0, QStringLiteral("Serial"))->Value(), QStringLiteral("S-1"));
    EXPECT_EQ(member->Leads(), 3);
    EXPECT_EQ(member->ClassID(), 2);
    EXPECT_NE(member->ID(), id);
    // Three for the group and one for Probe. The member's 3 leads are the group's own and are not
    // counted a second time.
    EXPECT_EQ(setup->UsedLeads(), 4);
    EXPECT_EQ(editor.currentModule(), member);
    EXPECT_TRUE(editor.chkGroup->isChecked());
    EXPECT_EQ(changes, 1);
}

TEST_F(ModuleEditor, UncheckingAGroupOfThreeLeavesAPlainModuleInItsPlace)
{
    auto s = setupOf({module("A", 1, 1)});
    const auto group = addGroup(*s, 3, 2, {"X", "Y", "Z"});
    s->Add(module("B", 1, 1), 0);
    bind(s);
    const int32_t id = group->ID();
    // Kept from before the click, to show that the plain module ends up with the last member's own
    // field collection and not with a copy of equal values.
    const host::ItemCollectionPtr lastFields = group->Item(3, 0)->ModuleInfo();
    clickNode(editor, 2);
    QTest::mouseClick(editor.chkGroup, Qt::LeftButton);
    // One click on a group of three reports three changes, whereas deleting a group's only member
    // reports one.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"A", "Z", "B"}));
    // What remains is a blend: name and fields come from the last member, Z, while ID, class,
    // leads and place come from the group. A lookup by the group's ID therefore still finds an
    // entry.
    const ModulePtr single = setup->Item(2, 0);
    EXPECT_FALSE(single->IsGroup());
    EXPECT_FALSE(single->InGroup());
    EXPECT_EQ(single->ID(), id);
    EXPECT_EQ(single->ClassID(), 3);
    EXPECT_EQ(single->Leads(), 2);
    EXPECT_EQ(single->FirstLead(), 2);
    EXPECT_EQ(single->ModuleInfo(), lastFields);
    EXPECT_EQ(setup->Item(0, id), single);
    EXPECT_EQ(editor.currentModule(), single);
    EXPECT_FALSE(editor.chkGroup->isChecked());
    EXPECT_EQ(setup->UsedLeads(), 4);
}

TEST_F(ModuleEditor, AMemberCanOnlyBeDeletedOrJoinedWhileTheGroupsFieldsAreReadOnly)
{
    auto s = setupOf({module("A", 1, 1)});
    addGroup(*s, 2, 2, {"m1", "m2"});
    bind(s);
    clickNode(editor, 3);
    // A member cannot be moved, so up and down are off even though its group could go up. Class,
    // leads and the group box are closed to it, but its information fields stay open.
    EXPECT_EQ(buttonStates(editor), (Buttons{true, true, false, false}));
    EXPECT_FALSE(editor.xmcClass->Enabled());
    EXPECT_FALSE(editor.txtLeads->isEnabled());
    EXPECT_FALSE(editor.chkGroup->isEnabled());
    EXPECT_TRUE(editor.chkGroup->isChecked());
    EXPECT_TRUE(editor.xieModInfo->Editable());
    // The group is the last of two entries, so it can go up but not down. Its information fields
    // are closed through Editable, which is separate from the ReadOnly that locking sets.
    clickNode(editor, 2);
    EXPECT_EQ(buttonStates(editor), (Buttons{true, true, true, false}));
    EXPECT_TRUE(editor.xmcClass->Enabled());
    EXPECT_FALSE(editor.xieModInfo->Editable());
    clickNode(editor, 1);
    EXPECT_EQ(buttonStates(editor), (Buttons{true, true, false, true}));
    EXPECT_TRUE(editor.xieModInfo->Editable());
}

TEST_F(ModuleEditor, DeletingTheOnlyMemberDissolvesTheGroup)
{
    auto s = setupOf({});
    const auto group = addGroup(*s, 2, 3, {"only"});
    bind(s);
    clickNode(editor, 2);
    // Deleting the last member removes the group around it, not the module itself: it stays as a
    // plain module with the group's ID and 3 leads.
    clickButton(editor, "delete");
    EXPECT_EQ(shownTree(*editor.tvwModules), QStringList{"only"});
    EXPECT_FALSE(setup->Item(1, 0)->IsGroup());
    EXPECT_EQ(setup->Item(1, 0)->ID(), group->ID());
    EXPECT_EQ(setup->Item(1, 0)->Leads(), 3);
    EXPECT_EQ(editor.currentModule(), setup->Item(1, 0));
    EXPECT_EQ(changes, 1);
}

TEST_F(ModuleEditor, ChangingAGroupsClassReimagesItsMembers)
{
    auto s = setupOf({module("A", 1, 1)});
    const auto group = addGroup(*s, 2, 2, {"m1", "m2"});
    bind(s);
    clickNode(editor, 2);
    // The class controls are indexed from 0, so label 2 chooses class 3. The group hands its class
    // on to its members, and their tree images must follow.
    QTest::mouseClick(editor.xmcClass->lblClass[2], Qt::LeftButton);
    EXPECT_EQ(group->ClassID(), 3);
    EXPECT_EQ(group->Item(2, 0)->ClassID(), 3);
    QStringList images;
    for (int i = 1; i <= editor.tvwModules->Count(); ++i)
        images << editor.tvwModules->Node(i)->Image();
    EXPECT_EQ(images, (QStringList{"B", "CF", "CF", "CF"}));
    EXPECT_EQ(changes, 1);
    // The class it has already is no change.
    QTest::mouseClick(editor.xmcClass->optClass[2], Qt::LeftButton);
    EXPECT_EQ(changes, 1);
}

TEST_F(ModuleEditor, EditingTheNameFieldRenamesTheNode)
{
    bind(setupOf({module("A", 1, 1), module("B", 1, 2)}));
    clickNode(editor, 2);
    // The table counts its rows from 0 and the field collection counts from 1, so row 1 here is
    // Item(2) below. The first field is the one that the tree and the picture repeat.
    const auto edit = [&](int row, const QString& text) { editField(editor, row, text); };
    edit(0, QStringLiteral("Bravo"));
    EXPECT_EQ(editor.tvwModules->Node(2)->Text(), QStringLiteral("Bravo"));
    EXPECT_EQ(setup->Item(2, 0)->Code(), QStringLiteral("Bravo"));
    EXPECT_EQ(editor.picture->lblModule(2)->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(changes, 1);
    edit(1, QStringLiteral("SN-9"));
    EXPECT_EQ(setup->Item(2, 0)->ModuleInfo()->Item(2)->Value(), QStringLiteral("SN-9"));
    EXPECT_EQ(editor.tvwModules->Node(2)->Text(), QStringLiteral("Bravo"));
    EXPECT_EQ(changes, 2);
    // The same value again is no change.
    edit(1, QStringLiteral("SN-9"));
    EXPECT_EQ(changes, 2);
}

// --- deleting and moving --------------------------------------------------------------------

TEST_F(ModuleEditor, DeletingSelectsTheNeighbourAndAnEmptiedSetupCanGrowAgain)
{
    bind(setupOf({module("A", 1, 1), module("B", 1, 2), module("C", 1, 3)}));
    clickButton(editor, "delete");  // A, the first: the next one
    EXPECT_EQ(editor.currentModule()->Code(), QStringLiteral("B"));
    // B started on post 2 behind A's single lead. First leads are worked out again after a
    // deletion, so it now starts on 1.
    EXPECT_EQ(setup->Item(1, 0)->FirstLead(), 1);
    // With A gone, node 2 is C, the last module, which has no next one to select.
    clickNode(editor, 2);
    clickButton(editor, "delete");  // C: the one before
    EXPECT_EQ(editor.currentModule()->Code(), QStringLiteral("B"));
    clickButton(editor, "delete");
    EXPECT_EQ(editor.tvwModules->Count(), 0);
    EXPECT_EQ(editor.currentModule(), nullptr);
    EXPECT_EQ(setup->Count(), 0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(buttonStates(editor), (Buttons{true, false, false, false}));
    clickButton(editor, "add");
    EXPECT_EQ(setup->Count(), 1);
    EXPECT_EQ(changes, 4);
}

TEST_F(ModuleEditor, MovingSwapsNeighboursInTreeAndListAndAGroupTakesItsMembers)
{
    auto s = setupOf({module("A", 1, 1)});
    addGroup(*s, 2, 2, {"m1", "m2"});
    s->Add(module("B", 3, 3), 0);
    bind(s);
    clickNode(editor, 5);  // B
    clickButton(editor, "up");
    EXPECT_EQ(codes(*setup), (QStringList{"A", "B", "Group"}));
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"A", "B", "Group", "  m1", "  m2"}));
    EXPECT_EQ(editor.currentModule()->Code(), QStringLiteral("B"));
    // A has 1 lead and B has 3, so B starts on post 2 and the group on 1 + 3 + 1 = 5. The member
    // checked below starts on that same post, not on one of its own.
    EXPECT_EQ(setup->Item(2, 0)->FirstLead(), 2);
    EXPECT_EQ(setup->Item(3, 0)->FirstLead(), 5);
    EXPECT_EQ(std::dynamic_pointer_cast<CModuleGroup>(setup->Item(3, 0))->Item(2, 0)->FirstLead(), 5);
    // The group moves up past B and A; its members go with it.
    editor.tvwModules->view()->setCurrentIndex(editor.tvwModules->indexOf(editor.tvwModules->Node(3)));
    // The row was made current through the view with no mouse click, so the editor has to follow
    // the view's current row and not clicks.
    ASSERT_TRUE(editor.currentModule()->IsGroup());
    clickButton(editor, "up");
    clickButton(editor, "up");
    EXPECT_EQ(codes(*setup), (QStringList{"Group", "A", "B"}));
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"Group", "  m1", "  m2", "A", "B"}));
    EXPECT_TRUE(editor.currentModule()->IsGroup());
    EXPECT_EQ(buttonStates(editor), (Buttons{true, true, false, true}));
    clickButton(editor, "down");
    EXPECT_EQ(codes(*setup), (QStringList{"A", "Group", "B"}));
    EXPECT_EQ(shownTree(*editor.tvwModules), (QStringList{"A", "Group", "  m1", "  m2", "B"}));
    // One step up for B, then two up and one down for the group: each step is one change, however
    // many rows it carries along.
    EXPECT_EQ(changes, 4);
}

// --- locked --------------------------------------------------------------------------------

TEST_F(ModuleEditor, ALockedEditorEditsNothingWhateverTheOperatorDoes)
{
    auto s = setupOf({module("A", 1, 2), module("B", 2, 3)});
    addGroup(*s, 3, 1, {"m1"});
    bind(s);
    const QString before = stored();
    editor.setLocked(true);
    EXPECT_TRUE(editor.Locked());
    EXPECT_EQ(buttonStates(editor), (Buttons{false, false, false, false}));
    EXPECT_FALSE(editor.xmcClass->Enabled());
    EXPECT_FALSE(editor.txtLeads->isEnabled());
    EXPECT_FALSE(editor.chkGroup->isEnabled());
    EXPECT_FALSE(editor.lblNomenclature->isEnabled());
    EXPECT_TRUE(editor.xieModInfo->ReadOnly());

    // The clicks and keys are sent although the controls are disabled. The XML text and the change
    // count compared further down show whether one of them got through.
    for (const char* key : {"add", "delete", "up", "down"})
        clickButton(editor, key);
    QTest::mouseClick(editor.imgNomenclature, Qt::LeftButton);
    QTest::mouseClick(editor.pboNomenclature, Qt::LeftButton);
    EXPECT_FALSE(editor.mnuPopup_Module->isVisible());
    QTest::mouseClick(editor.chkGroup, Qt::LeftButton);
    QTest::mouseClick(editor.xmcClass->lblClass[2], Qt::LeftButton);
    QTest::mouseClick(editor.xmcClass->imgClass[1], Qt::LeftButton);
    QTest::keyClick(editor.txtLeads, '1');
    QTableView* view = editor.xieModInfo->view();
    // Mouse and keys are not the only ways into the table. Asking the view to edit must open no
    // widget in the cell, and the model itself must refuse a value written straight to it.
    view->setCurrentIndex(view->model()->index(0, 1));
    view->edit(view->model()->index(0, 1));
    EXPECT_EQ(view->indexWidget(view->model()->index(0, 1)), nullptr);
    EXPECT_FALSE(view->model()->setData(view->model()->index(0, 1), QStringLiteral("X")));
    // The tree still selects.
    clickNode(editor, 2);
    EXPECT_EQ(editor.currentModule()->Code(), QStringLiteral("B"));
    EXPECT_EQ(buttonStates(editor), (Buttons{false, false, false, false}));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(changes, 0);

    editor.setLocked(false);
    // B is the second of three entries, so once unlocked it can move both ways.
    EXPECT_EQ(buttonStates(editor), (Buttons{true, true, true, true}));
    EXPECT_FALSE(editor.xieModInfo->ReadOnly());
}

TEST_F(ModuleEditor, AReadOnlySetupLocksTheEditorAsItIsBound)
{
    auto s = setupOf({module("A", 1, 2)});
    s->setReadOnly(true);
    bind(s);
    EXPECT_TRUE(editor.Locked());
    EXPECT_TRUE(editor.xieModInfo->ReadOnly());
    EXPECT_EQ(buttonStates(editor), (Buttons{false, false, false, false}));
    EXPECT_FALSE(editor.txtLeads->isEnabled());
    // The lock follows the setup being bound: a writable one clears the lock that the read-only
    // one brought.
    bind(setupOf({module("A", 1, 2)}));
    EXPECT_FALSE(editor.Locked());
    EXPECT_FALSE(editor.xieModInfo->ReadOnly());
}

// --- lead diagram --------------------------------------------------------------------------

struct NameWidthCase {
    // Both posts are included, so 4, 4 is a single post.
    int32_t first, last;
    const char* name;
    int32_t chars;
};

class NameWidths : public testing::TestWithParam<NameWidthCase> {};

TEST_P(NameWidths, TenCharactersAPostLessTheWs)
{
    // Starts at a value that no case expects, so a call that left it untouched would fail.
    int32_t chars = -1;
    ModuleSetupEditor::NameWidth(GetParam().first, GetParam().last, QString::fromLatin1(GetParam().name), chars);
    EXPECT_EQ(chars, GetParam().chars);
}

// In these cases one post gives 10 characters, two give 14 and three give 24, before each w, small
// or capital, takes one off. A w costs something just where it falls inside the width that is
// left. Electrowire has one, so 10 - 1 = 9, and WWabc gets 14 - 2 = 12. Eight w's stop at 5,
// because the sixth already lies beyond the five left. In the last name the w is the twelfth
// character, outside the 10, and costs nothing.
INSTANTIATE_TEST_SUITE_P(Names, NameWidths,
                         testing::Values(NameWidthCase{4, 4, "Electrowire", 9}, NameWidthCase{1, 1, "wwwwwwww", 5},
                                         NameWidthCase{2, 4, "Catheter tip probe", 24}, NameWidthCase{1, 2, "WWabc", 12},
                                         NameWidthCase{7, 7, "abcdefghij w", 10}));

TEST_F(ModuleEditor, ANameTooLongForItsBoxGetsALabelAndALine)
{
    bind(setupOf({module("ABCDEF", 1, 2), module("None", 1, 0), module("ABCDEFG", 2, 2), module("Temperature probe", 3, 1)}));
    // 6 characters fit two posts.
    EXPECT_FALSE(editor.picture->lblModule(1)->isHidden());
    EXPECT_TRUE(editor.xmnModName[1]->isHidden());
    // The module without leads takes no box and no label number: the 7 characters are box 2's,
    // whose caption gives way to the label.
    EXPECT_EQ(editor.picture->BoxCount(), 3);
    EXPECT_TRUE(editor.picture->lblModule(2)->isHidden());
    EXPECT_FALSE(editor.xmnModName[2]->isHidden());
    EXPECT_FALSE(editor.xldLine[2]->isHidden());
    EXPECT_EQ(editor.xmnModName[2]->lblModuleName->text(), QStringLiteral("ABCDEFG"));
    // Box 3 has one post and so room for 10 characters: the label is cut there, and the tooltip
    // keeps the whole name. Box 2, with two posts, shows its 7 characters in full.
    EXPECT_EQ(editor.xmnModName[3]->lblModuleName->text(), QStringLiteral("Temperatur"));
    EXPECT_EQ(editor.xmnModName[3]->lblModuleName->toolTip(), QStringLiteral("Temperature probe"));
    EXPECT_EQ(editor.xldLine[3]->lineColor(), 0xC0FFC0);
    // Name labels are numbered by box, and with three boxes the fourth has nothing to show.
    EXPECT_TRUE(editor.xmnModName[4]->isHidden());
    // Lines start below the information editor and end inside their box; labels of odd and even
    // boxes stand in rows of their own.
    const QRect info = platform::twipsGeometry(editor.xieModInfo);
    const QRect pic = platform::twipsGeometry(editor.picture);
    for (int i : {2, 3}) {
        const QRect line = platform::twipsGeometry(editor.xldLine[std::size_t(i)]);
        EXPECT_GT(line.y(), info.y() + info.height()) << i;
        EXPECT_GT(line.y() + line.height(), pic.y() + 200) << i;
        EXPECT_LE(line.y() + line.height(), pic.y() + 360) << i;
    }
    // Boxes 2 and 3 are neighbours, one even and one odd, so their labels must differ in height
    // and cannot run into each other.
    EXPECT_NE(platform::twipsGeometry(editor.xmnModName[2]).y(), platform::twipsGeometry(editor.xmnModName[3]).y());
}

TEST(ModuleSetupEditor, IsCaptionedAsItIsMade)
{
    // This editor is neither bound nor shown. The checks therefore ask isHidden and not isVisible,
    // since a child of a window that is not shown is never visible.
    XModuleSetup editor;
    EXPECT_EQ(editor.lblTitle->text(), QStringLiteral("Module Setup"));
    EXPECT_EQ(editor.lblModCl->text(), QStringLiteral("Module Type"));
    EXPECT_EQ(editor.chkGroup->toolTip(), QStringLiteral("Start a module group"));
    EXPECT_EQ(button(editor, "up")->toolTip(), QStringLiteral("Move module up one place"));
    EXPECT_EQ(editor.xmcClass->lblClass[3]->text(), QStringLiteral("Non-isolated"));
    editor.setCaption(QString());
    EXPECT_TRUE(editor.lblTitle->isHidden());
    // Without a title the content moves up.
    EXPECT_EQ(platform::twipsGeometry(editor.tbrList).y(), 120);
    editor.setCaption(QStringLiteral("Modules"));
    EXPECT_FALSE(editor.lblTitle->isHidden());
    // Setting a title again undoes the move: the toolbar goes back down by 480 twips, from 120 to
    // 600.
    EXPECT_EQ(platform::twipsGeometry(editor.tbrList).y(), 600);
}
