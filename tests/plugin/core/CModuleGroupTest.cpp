/*
 * Checks a module group both as a container of modules and as a module in its own right. The tests
 * add members under explicit IDs and watch which state crosses between the two levels. The first
 * member gives the group its leads and class, and later changes of leads, class or ID on the group
 * are written to the members, while the first lead stays with the group. Remaining tests cover
 * lookup, removal, filtering, the group's own XML element and deep copying.
 */
#include "host/HostXml.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleGroup.h"
#include "support/Caught.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {
// Builds a module without an ID, since the group assigns one in Add. The code goes in as a key
// field because a module with an ID reads its code from its fields.
ModulePtr member(int32_t classID, int32_t leads, const QString& code = QString())
{
    auto m = std::make_shared<CModule>();
    m->setClassID(classID);
    m->setLeads(leads);
    if (!code.isEmpty())
        m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), code, true);
    return m;
}
}  // namespace

TEST(CModuleGroup, FirstMemberSetsLeadsAndClassAndLetsPassThemOn)
{
    CModuleGroup g;
    const ModulePtr a = member(2, 3), b = member(3, 1);
    g.Add(a, 11);
    // The second member differs in both values, which shows that joining changes neither the
    // group's values nor its own.
    g.Add(b, 12);
    EXPECT_EQ(g.Leads(), 3);
    EXPECT_EQ(g.ClassID(), 2);
    EXPECT_EQ(b->Leads(), 1);
    EXPECT_EQ(b->ClassID(), 3);

    g.setLeads(3);  // unchanged: the members keep their own
    EXPECT_EQ(b->Leads(), 1);
    g.setLeads(4);
    EXPECT_EQ(a->Leads(), 4);
    EXPECT_EQ(b->Leads(), 4);
    // The text CF stands for class number 3, which reaches the members as a number.
    g.setClass(QStringLiteral("CF"));
    EXPECT_EQ(a->ClassID(), 3);
    // 65538 is 65536 + 2, so 2 remains, and the members receive the cut value too.
    g.setLeads(65538);  // kept in 16 bits
    EXPECT_EQ(g.Leads(), 2);
    EXPECT_EQ(b->Leads(), 2);
    g.setFirstLead(5);
    EXPECT_EQ(a->FirstLead(), 0);
}

TEST(CModuleGroup, MembersTakeTheirIDAndTheGroupsID)
{
    CModuleGroup g;
    g.setID(4);
    const ModulePtr a = member(1, 1);
    // The ID given to Add replaces this one.
    a->setID(99);
    g.Add(a, 5);
    EXPECT_EQ(a->ID(), 5);
    EXPECT_EQ(a->GroupID(), 4);
    EXPECT_TRUE(a->InGroup());
    g.setID(8);
    EXPECT_EQ(a->GroupID(), 8);
    EXPECT_EQ(a->ID(), 5);
    // The first argument is a position from 1 and the second an ID. A position other than 0 wins,
    // so the unknown ID 7 does no harm below.
    EXPECT_EQ(g.Item(0, 5), a);
    EXPECT_EQ(g.Item(1, 7), a);
    EXPECT_EQ(g.Item(0, 0), nullptr);
    EXPECT_EQ(g.Item(2, 0), nullptr);
    g.Add(nullptr, 6);
    EXPECT_EQ(g.Count(), 1);
}

TEST(CModuleGroup, AUsedIDIsRefusedAndChangesNothing)
{
    CModuleGroup g;
    g.setID(4);
    g.Add(member(2, 3), 5);
    const ModulePtr other = member(3, 1);
    other->setID(7);
    // The ID is checked before the module is touched, so after the refusal it keeps ID 7 and
    // carries no trace of the group.
    const auto e = caught([&] { g.Add(other, 5); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::DuplicateKey);
    EXPECT_EQ(other->ID(), 7);
    EXPECT_EQ(other->GroupID(), 0);
    EXPECT_FALSE(other->InGroup());
    EXPECT_EQ(g.Count(), 1);
}

TEST(CModuleGroup, RemoveByModulePositionOrKey)
{
    CModuleGroup g;
    EXPECT_NO_THROW(g.Remove(QVariant(1)));
    const ModulePtr a = member(1, 1), b = member(1, 1), c = member(1, 1);
    g.Add(a, 1);
    g.Add(b, 2);
    g.Add(c, 3);
    g.Remove(b);
    g.Remove(QVariant(QStringLiteral("9")));
    EXPECT_EQ(g.NewEnum(), (std::vector<ModulePtr>{a, c}));
    // A number is a position and a text is a key. With b gone, position 2 is c, and the text "1"
    // then finds a by its ID.
    g.Remove(QVariant(2));
    g.Remove(QVariant(QStringLiteral("1")));
    EXPECT_EQ(g.Count(), 0);
}

TEST(CModuleGroup, AnswersAsAModule)
{
    CModuleGroup g;
    EXPECT_TRUE(g.IsGroup());
    EXPECT_EQ(g.Code(), QStringLiteral("Group"));
    g.setCode(QStringLiteral("ignored"));
    EXPECT_EQ(g.Code(), QStringLiteral("Group"));
    EXPECT_EQ(g.ToolTipText(), QStringLiteral("Group: "));
    EXPECT_EQ(g.ModuleInfo(), nullptr);
    // A group cannot sit in another group, so both setters are without effect.
    g.setInGroup(true);
    g.setGroupID(3);
    EXPECT_FALSE(g.InGroup());
    EXPECT_EQ(g.GroupID(), 0);
    EXPECT_EQ(g.CreateReportData(nullptr), QString());
    EXPECT_FALSE(g.PostPositions(0, -1));

    const ModulePtr a = member(5, 2, QStringLiteral("ECG"));
    g.Add(a, 1);
    g.Add(member(5, 2, QStringLiteral("EEG")), 2);
    EXPECT_EQ(g.ToolTipText(), QStringLiteral("Group: ECG; EEG; "));
    // The group hands out its first member's own field collection, not a copy, so edits through it
    // reach that member.
    EXPECT_EQ(g.ModuleInfo(), a->ModuleInfo());
    EXPECT_EQ(g.Class(), QStringLiteral("CF"));
    EXPECT_EQ(g.CModule_ClassForReport(), QStringLiteral("CF"));
}

TEST(CModuleGroup, PassesTheFilterThroughItsMembers)
{
    CModuleGroup g;
    EXPECT_TRUE(g.ApplyFilter(nullptr));
    auto filter = std::make_shared<CModuleFilter>();
    // An empty group passes when there is no filter but fails as soon as there is a criterion to
    // match.
    filter->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);
    EXPECT_FALSE(g.ApplyFilter(filter));
    g.Add(member(2, 2, QStringLiteral("ECG")), 1);
    EXPECT_FALSE(g.ApplyFilter(filter));
    const ModulePtr eeg = member(2, 2, QStringLiteral("EEG"));
    // One matching member is enough for the whole group.
    g.Add(eeg, 2);
    EXPECT_TRUE(g.ApplyFilter(filter));
    // The EEG member still matches by code but has no leads now, and the ECG member does not
    // match, so nothing passes.
    eeg->setLeads(0);
    EXPECT_FALSE(g.ApplyFilter(filter));
}

TEST(CModuleGroup, XmlOfTheGroupItself)
{
    CModuleGroup g;
    g.Add(member(3, 2), 6);
    // The ID is set after the member was added. Class and leads in the element come from that
    // member, and no child element is written for it here.
    g.setID(5);
    g.setFirstLead(7);
    auto doc = host::HostXml::CreateDocument();
    const host::XmlElementPtr e = g.Save(doc);
    EXPECT_EQ(e->Name(), QStringLiteral("Module"));
    EXPECT_EQ(e->AttributeNames(), (QStringList{"ID", "Group", "Class", "Leads", "FirstLead"}));
    EXPECT_EQ(e->GetAttribute(QStringLiteral("Group")), QStringLiteral("True"));
    EXPECT_FALSE(e->HasChildren());

    CModuleGroup loaded;
    loaded.setClassID(2);
    // The empty Class keeps the 2 set before, and Leads "2.5" is stored as 2.
    loaded.Load(parseXml(QStringLiteral("<Module ID=\"5\" Group=\"True\" Class=\"\" Leads=\"2.5\" FirstLead=\"7\"/>")), nullptr);
    EXPECT_EQ(loaded.ID(), 5);
    EXPECT_EQ(loaded.ClassID(), 2);
    EXPECT_EQ(loaded.Leads(), 2);
    EXPECT_EQ(loaded.FirstLead(), 7);
}

TEST(CModuleGroup, CloneCopiesMembersIndependently)
{
    CModuleGroup g;
    g.Add(member(2, 3, QStringLiteral("ECG")), 6);
    g.Add(member(2, 3, QStringLiteral("EEG")), 9);
    g.setID(5);
    g.setFirstLead(2);
    const auto copy = std::dynamic_pointer_cast<CModuleGroup>(g.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ID(), 5);
    EXPECT_EQ(copy->FirstLead(), 2);
    EXPECT_EQ(copy->Leads(), 3);
    ASSERT_EQ(copy->Count(), 2);
    // Copied members keep their own IDs, while group ID and membership refer to the copied group.
    EXPECT_EQ(copy->Item(2, 0)->ID(), 9);
    EXPECT_EQ(copy->Item(2, 0)->GroupID(), 5);
    EXPECT_TRUE(copy->Item(2, 0)->InGroup());
    copy->Item(1, 0)->setCode(QStringLiteral("changed"));
    copy->setLeads(1);
    EXPECT_EQ(g.Item(1, 0)->Code(), QStringLiteral("ECG"));
    EXPECT_EQ(g.Item(1, 0)->Leads(), 3);
    EXPECT_NE(copy->Item(1, 0), g.Item(1, 0));
}
