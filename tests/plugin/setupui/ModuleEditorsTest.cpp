// What both editors of a module setup (the device's and a test group's own) keep to, whatever
// order the operator's keys and clicks come in: no module without a lead or a name, no count that
// a refused number leaves behind, and a group box that says what the setup holds.
#include "host/HostXml.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPLCModuleSetup.h"
#include "plugin/setupui/XPatLeadSetupV.h"
#include "support/XmlText.h"
#include "EditorDriver.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

template <class Editor>
class EveryModuleEditor : public EditorFixture<Editor> {
protected:
    // The setup as the host would store it at this moment, read back.
    std::shared_ptr<CModuleSetup> reloaded() const
    {
        auto copy = std::make_shared<CModuleSetup>();
        copy->Load(this->setup->Save(host::HostXml::CreateDocument()), nullptr);
        return copy;
    }
    // Every module's and member's lead count, in list order.
    static std::vector<int32_t> leadsOf(const CModuleSetup& s)
    {
        std::vector<int32_t> out;
        for (const ModulePtr& m : s.NewEnum()) {
            out.push_back(m->Leads());
            if (const auto g = std::dynamic_pointer_cast<CModuleGroup>(m))
                for (const ModulePtr& member : g->NewEnum())
                    out.push_back(member->Leads());
        }
        return out;
    }
    // Ctrl+A among the keys: the operator selects the box's whole text.
    static constexpr int SelectAll = -1;
    void type(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            if (key == SelectAll)
                QTest::keyClick(this->editor.txtLeads, Qt::Key_A, Qt::ControlModifier);
            else if (key < 128)
                QTest::keyClick(this->editor.txtLeads, char(key));
            else
                QTest::keyClick(this->editor.txtLeads, Qt::Key(key));
        }
    }
};

using Editors = testing::Types<XModuleSetup, XPLCModuleSetup>;
TYPED_TEST_SUITE(EveryModuleEditor, Editors);

}  // namespace

// With no information fields defined, a new module still carries its name in a field of its own,
// which the operator edits like any other, and the name survives saving.
TYPED_TEST(EveryModuleEditor, ANewModuleIsStoredWithANameTheOperatorCanEdit)
{
    this->registry.write("{}");
    this->bind(setupOf({}));
    clickButton(this->editor, "add");
    clickButton(this->editor, "add");
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"(new)", "(new)"}));
    EXPECT_EQ(codes(*this->reloaded()), (QStringList{"(new)", "(new)"}));

    const host::ItemCollectionPtr fields = this->editor.xieModInfo->Items();
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->Count(), 1);
    EXPECT_TRUE(fields->Item(1)->IsKey());
    editField(this->editor, 0, QStringLiteral("ECG"));
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"(new)", "ECG"}));
    EXPECT_EQ(codes(*this->reloaded()), (QStringList{"(new)", "ECG"}));

    // A member added to a group is named as well.
    clickNode(this->editor, 1);
    QTest::mouseClick(this->editor.chkGroup, Qt::LeftButton);
    ASSERT_TRUE(this->editor.currentModule()->InGroup());
    clickButton(this->editor, "add");
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"Group", "  (new)", "  (new)", "ECG"}));
    const auto group = std::dynamic_pointer_cast<CModuleGroup>(this->reloaded()->Item(1, 0));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Item(2, 0)->Code(), QStringLiteral("(new)"));
}

// What the operator types right after "add" is the new module's name, wherever the focus was
// before (the leads box, the tree): keys go where the keyboard sends them, to the focused control.
TYPED_TEST(EveryModuleEditor, TypingAfterAddNamesTheNewModule)
{
    this->bind(setupOf({module("ECG", 2, 2)}));
    for (QWidget* before : std::initializer_list<QWidget*>{this->editor.txtLeads, this->editor.tvwModules->view()}) {
        before->setFocus();
        clickButton(this->editor, "add");
        QTest::keyClicks(static_cast<QWidget*>(nullptr), "PLmod");
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        platform::loop().processEvents();
    }
    EXPECT_EQ(codes(*this->setup), (QStringList{"ECG", "PLmod", "PLmod"}));
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"ECG", "PLmod", "PLmod"}));
    EXPECT_EQ(this->setup->Item(1, 0)->Leads(), 2);
}

// The leads box emptied (or holding 0) and then whatever the operator does next: the setup, as it
// would be saved at any moment, has no module without a lead.
TYPED_TEST(EveryModuleEditor, NoPathLeavesAModuleWithoutALead)
{
    struct Path {
        const char* name;
        std::function<void()> next;
        std::vector<int32_t> leads;  // afterwards
    };
    const std::vector<Path> paths = {
        {"add", [&] { clickButton(this->editor, "add"); }, {3, 1, 1}},
        {"tree click", [&] { clickNode(this->editor, 1); }, {3, 1}},
        {"delete of the other", [&] { clickNode(this->editor, 1); clickButton(this->editor, "delete"); }, {1}},
        {"focus elsewhere", [&] { this->editor.tvwModules->view()->setFocus(); }, {3, 1}},
        {"nothing (saved as it stands)", [] {}, {3, 1}},
    };
    for (const Path& path : paths) {
        for (const std::initializer_list<int>& keys : {std::initializer_list<int>{Qt::Key_Backspace}, {'0'}}) {
            SCOPED_TRACE(path.name);
            this->bind(setupOf({module("A", 2, 3), module("B", 2, 2)}));
            clickNode(this->editor, 2);
            this->focusLeads();
            this->type(keys);
            const ModulePtr b = this->setup->Item(2, 0);
            EXPECT_EQ(b->Leads(), 1);
            path.next();
            EXPECT_EQ(this->leadsOf(*this->reloaded()), path.leads);
        }
    }
}

// Typing a number over the selected count: the first digit is stored on the way, but a number
// refused as a whole puts back the count from before its typing, not the first digit's, nor the
// one from when the box got the focus.
TYPED_TEST(EveryModuleEditor, ARefusedNumberPutsBackTheCountFromBeforeTheTyping)
{
    constexpr int SelectAll = TestFixture::SelectAll;
    struct Case {
        const char* name;
        int32_t leads;  // of the one module
        std::initializer_list<int> keys;
        int32_t stored;
        const char* shown;
    };
    const Case cases[] = {
        {"11 over 10", 10, {'1', '1'}, 10, "10"},
        {"44 over 3", 3, {'4', '4'}, 3, "3"},
        {"cleared, then 12 over 7", 7, {Qt::Key_Backspace, '1', '2'}, 7, "7"},
        {"9 over 10", 10, {'9'}, 9, "9"},
        {"9 over 5, then 12 over the 9 selected", 5, {'9', SelectAll, '1', '2'}, 9, "9"},
        {"9 over 5, cleared, then 12", 5, {'9', Qt::Key_Backspace, '1', '2'}, 9, "9"},
        {"9 over 5, then a 1 after it", 5, {'9', '1'}, 5, "5"},
        {"9 over 5, 12 refused, then 11 over the 9", 5, {'9', SelectAll, '1', '2', '1', '1'}, 9, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->bind(setupOf({module("ECG", 2, c.leads)}));
        this->editor.tvwModules->view()->setFocus();
        this->focusLeads();
        ASSERT_EQ(this->editor.txtLeads->selectedText(), QString::number(c.leads));
        this->type(c.keys);
        EXPECT_EQ(this->setup->Item(1, 0)->Leads(), c.stored);
        EXPECT_EQ(this->editor.txtLeads->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(this->editor.picture->BoxCount(), 1);
        // The next number typed replaces the count put back.
        if (c.stored == c.leads && c.leads > 1) {
            EXPECT_EQ(this->editor.txtLeads->selectedText(), QString::fromLatin1(c.shown));
            this->type({'1'});
            EXPECT_EQ(this->setup->Item(1, 0)->Leads(), 1);
        }
    }
}

// A group without members, as a hand-written file may hold: unticking its box dissolves it into a
// plain module in its place, and the box and the setup agree afterwards.
TYPED_TEST(EveryModuleEditor, UntickingAnEmptyGroupDissolvesIt)
{
    auto s = setupOf({module("A", 1, 1)});
    auto empty = std::make_shared<CModuleGroup>();
    empty->setClassID(3);
    empty->setLeads(2);
    s->Add(empty, 0);
    s->Add(module("B", 2, 1), 0);
    this->bind(s);
    const int32_t id = empty->ID();
    clickNode(this->editor, 2);
    ASSERT_TRUE(this->editor.chkGroup->isChecked());
    QTest::mouseClick(this->editor.chkGroup, Qt::LeftButton);

    EXPECT_FALSE(this->editor.chkGroup->isChecked());
    const ModulePtr single = this->setup->Item(2, 0);
    EXPECT_FALSE(single->IsGroup());
    EXPECT_EQ(single->ID(), id);
    EXPECT_EQ(single->ClassID(), 3);
    EXPECT_EQ(single->Leads(), 2);
    EXPECT_EQ(single->Code(), QStringLiteral("Group"));
    EXPECT_EQ(this->editor.currentModule(), single);
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"A", "Group", "B"}));
    EXPECT_EQ(this->changes, 1);
    const auto stored = this->reloaded();
    EXPECT_FALSE(stored->Item(2, 0)->IsGroup());
    EXPECT_EQ(codes(*stored), (QStringList{"A", "Group", "B"}));
    EXPECT_EQ(stored->Item(3, 0)->FirstLead(), 4);

    // Ticked again, it is a group with its first member, as for any module.
    QTest::mouseClick(this->editor.chkGroup, Qt::LeftButton);
    EXPECT_TRUE(this->editor.chkGroup->isChecked());
    EXPECT_TRUE(this->setup->Item(2, 0)->IsGroup());
    EXPECT_EQ(shownTree(*this->editor.tvwModules), (QStringList{"A", "Group", "  Group", "B"}));
}

// A setup marked read-only locks the editor as it is bound, and no later unlock opens it.
TYPED_TEST(EveryModuleEditor, AReadOnlySetupCannotBeUnlocked)
{
    auto s = setupOf({module("A", 2, 3), module("B", 3, 1)});
    s->setReadOnly(true);
    this->bind(s);
    this->editor.setLocked(false);
    EXPECT_TRUE(this->editor.Locked());
    const QString before = xmlText(s->Save(host::HostXml::CreateDocument()));
    clickNode(this->editor, 2);
    for (const char* key : {"add", "delete", "up"})
        clickButton(this->editor, key);
    QTest::mouseClick(this->editor.chkGroup, Qt::LeftButton);
    QTest::keyClick(this->editor.txtLeads, '2');
    EXPECT_FALSE(this->editor.txtLeads->isEnabled());
    EXPECT_TRUE(this->editor.xieModInfo->ReadOnly());
    EXPECT_EQ(xmlText(s->Save(host::HostXml::CreateDocument())), before);
    EXPECT_EQ(this->changes, 0);

    // Its mark taken off, the editor can be unlocked again.
    s->setReadOnly(false);
    this->editor.setLocked(false);
    EXPECT_FALSE(this->editor.Locked());
    EXPECT_TRUE(this->editor.txtLeads->isEnabled());
}
