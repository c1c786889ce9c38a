/*
 * Drives a whole module setup: handing out IDs, finding, replacing and ordering entries, sharing
 * out posts, converting classes, storing as XML, copying and printing. Most tests start from one
 * fixture with two single modules around a group of two members. IDs come from one counter that
 * covers top-level entries and group members alike, so members must be added with a number from
 * the setup's NewID. Whole states are compared through their saved XML, which shows at once
 * whether a round trip lost something or a change to a copy reached the original.
 */
#include "host/HostXml.h"
#include "host/RegistryKeys.h"
#include "platform/Registry.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "support/Caught.h"
#include "support/RecordingReport.h"
#include "support/TempRegistry.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {
// With a code, the module gets a key field holding it and a serial field derived from it, so "ECG"
// has the serial "ECG-1". Without a code it has no fields at all.
ModulePtr module(int32_t classID, int32_t firstLead, int32_t leads, const QString& code = QString())
{
    auto m = std::make_shared<CModule>();
    m->setClassID(classID);
    m->setFirstLead(firstLead);
    m->setLeads(leads);
    if (!code.isEmpty()) {
        m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), code, true);
        m->ModuleInfo()->Add(QStringLiteral("Serial"), QStringLiteral("Serial number"), code + QStringLiteral("-1"), false);
    }
    return m;
}

// Gives a module an ID before it is added, for tests in which Add is told to keep that ID instead
// of drawing a new one.
ModulePtr withID(int32_t id)
{
    auto m = module(1, 1, 1);
    m->setID(id);
    return m;
}

// Lists top-level entries only: a group shows up as one ID and its members do not appear.
QList<int32_t> ids(const CModuleSetup& s)
{
    QList<int32_t> out;
    for (const ModulePtr& m : s.NewEnum())
        out << m->ID();
    return out;
}

// Saves into a fresh document each time, so two results can be compared as plain texts.
QString xmlOf(CModuleSetup& s)
{
    return xmlText(s.Save(host::HostXml::CreateDocument()));
}

void load(CModuleSetup& s, const QString& xml)
{
    s.Load(parseXml(xml), nullptr);
}

// Both texts are filled in by a single arg call, so a percent sign inside the modules is not taken
// for another placeholder.
QString wrap(const QString& modules, const QString& attributes = QString())
{
    return QStringLiteral("<PlugInData PlugIn=\"ZUR880\"><ModuleSetup%1>%2</ModuleSetup></PlugInData>").arg(attributes, modules);
}

// Stands in for the running plug-in with settings that fix only the nomenclature.
class PlugInWithSettings : public CPlugInZUR880 {
public:
    explicit PlugInWithSettings(int32_t nomenclature)
    {
        m_plugInSetup = std::make_shared<CPlugInSetup>();
        m_plugInSetup->setNomenclature(nomenclature);
    }
};

// A setup of a B module (posts 1-2), a CF group of two members (posts 3-5) and an NI module.
struct SetupWithGroup : testing::Test {
    SetupWithGroup()
    {
        // A new setup takes its nomenclature from the settings or the registry, so it is pinned
        // here to keep the class numbers below independent of both.
        setup.setNomenclature(0);
        setup.Add(module(1, 1, 2, QStringLiteral("ECG")), 0);
        group = std::make_shared<CModuleGroup>();
        group->setClassID(3);
        group->setFirstLead(3);
        group->setLeads(3);
        // The group joins before its members. It thereby takes ID 2, the members draw 3 and 4, and
        // the last module gets 5, which leaves 6 as the next free number.
        setup.Add(group, 0);
        group->Add(module(3, 3, 3, QStringLiteral("EEG A")), setup.NewID());
        group->Add(module(3, 3, 3, QStringLiteral("EEG B")), setup.NewID());
        setup.Add(module(2, 6, 1, QStringLiteral("SpO2")), 0);
    }
    CModuleSetup setup;
    std::shared_ptr<CModuleGroup> group;
};
}  // namespace

TEST(CModuleSetup, HandsOutIDsFromItsCounter)
{
    CModuleSetup s;
    for (int i = 0; i < 3; ++i)
        s.Add(module(1, 1, 1), 0);
    EXPECT_EQ(ids(s), (QList<int32_t>{1, 2, 3}));
    // Asking for an ID uses it up even when no module takes it, so the next module gets 5.
    EXPECT_EQ(s.NewID(), 4);
    s.Add(module(1, 1, 1), 0);
    EXPECT_EQ(s.Item(4, 0)->ID(), 5);
}

TEST(CModuleSetup, AKeptIDMovesTheCounterPastIt)
{
    CModuleSetup s;
    for (int i = 0; i < 3; ++i)
        s.Add(module(1, 1, 1), 0);
    // A second argument other than 0 keeps the module's own ID. The kept 7 makes 9 the next number
    // drawn, which leaves 8 unused.
    s.Add(withID(7), 1);
    s.Add(module(1, 1, 1), 0);
    EXPECT_EQ(ids(s), (QList<int32_t>{1, 2, 3, 7, 9}));
    s.Add(withID(8), 1);  // below the counter: the counter stays
    EXPECT_EQ(s.NewID(), 10);
}

TEST_F(SetupWithGroup, UsedIDsAreRefusedAcrossTheWholeSetup)
{
    // 1 is a top-level entry, while 3 and 4 exist only inside the group, so the check must look
    // into groups as well.
    for (int32_t used : {1, 3, 4}) {
        const ModulePtr m = withID(used);
        const auto e = caught([&] { setup.Add(m, 1); });
        ASSERT_TRUE(e) << used;
        EXPECT_EQ(e->number(), platform::errors::DuplicateKey);
    }
    EXPECT_EQ(setup.Count(), 3);
    // The refused modules used up no number.
    EXPECT_EQ(setup.NewID(), 6);
    EXPECT_TRUE(caught([&] { setup.Add(nullptr, 0); }));
}

TEST_F(SetupWithGroup, ItemLooksIntoGroupsOnlyByID)
{
    EXPECT_EQ(ids(setup), (QList<int32_t>{1, 2, 5}));
    // By ID the search goes on into the group and finds its second member.
    EXPECT_EQ(setup.Item(0, 4), group->Item(2, 0));
    EXPECT_EQ(setup.Item(0, 2), group);
    // A position other than 0 decides alone: position 3 is the entry with ID 5, although ID 4 was
    // asked for too. Likewise position 4 gives null below, although ID 1 exists.
    EXPECT_EQ(setup.Item(3, 4)->ID(), 5);
    EXPECT_EQ(setup.Item(4, 1), nullptr);
    EXPECT_EQ(setup.Item(0, 9), nullptr);
    EXPECT_EQ(setup.Item(0, 0), nullptr);
    EXPECT_EQ(setup.Count(), 3);
}

TEST_F(SetupWithGroup, RemoveByModulePositionOrKey)
{
    setup.Remove(withID(0));  // not in the setup: nothing else goes
    setup.Remove(withID(9));
    EXPECT_EQ(ids(setup), (QList<int32_t>{1, 2, 5}));
    setup.Remove(setup.Item(0, 2));
    EXPECT_EQ(ids(setup), (QList<int32_t>{1, 5}));
    // Once the group is gone, position 2 is the entry with ID 5. The text "1" is a key and removes
    // the entry with that ID.
    setup.Remove(QVariant(2));
    setup.Remove(QVariant(QStringLiteral("1")));
    EXPECT_EQ(setup.Count(), 0);
}

TEST_F(SetupWithGroup, ReplaceModuleKeepsPlaceAndKey)
{
    const ModulePtr middle = module(2, 1, 1);
    setup.ReplaceModule(middle, 2);
    EXPECT_EQ(setup.Item(2, 0), middle);
    // The new module is not given the old ID. The entry keeps the key "2" on its own account, and
    // so the removal by that key below still finds it.
    EXPECT_EQ(middle->ID(), 0);
    setup.Remove(QVariant(QStringLiteral("2")));
    EXPECT_EQ(setup.Count(), 2);

    const ModulePtr last = module(2, 1, 1);
    // This entry is the last one, so the replacement has to go in at the end of the list instead
    // of before a following entry.
    setup.ReplaceModule(last, 5);
    EXPECT_EQ(setup.Item(2, 0), last);
    EXPECT_EQ(setup.Item(0, 5), last);

    const ModulePtr absent = module(2, 1, 1);
    // No entry has the key 8, so the module is appended. A null module is ignored.
    setup.ReplaceModule(absent, 8);
    EXPECT_EQ(setup.Item(3, 0), absent);
    setup.ReplaceModule(nullptr, 1);
    EXPECT_EQ(setup.Count(), 3);
}

TEST_F(SetupWithGroup, SwapModulesMovesTheSecondAfterTheFirst)
{
    const ModulePtr first = setup.Item(1, 0), second = setup.Item(2, 0);
    // The second argument is taken out and put behind the first: 1,2,5 becomes 2,1,5.
    setup.SwapModules(second, first);
    EXPECT_EQ(ids(setup), (QList<int32_t>{2, 1, 5}));
    setup.SwapModules(withID(9), first);  // nowhere to put it: it stays
    setup.SwapModules(first, first);
    EXPECT_EQ(ids(setup), (QList<int32_t>{2, 1, 5}));
}

TEST(CModuleSetup, PostPositionsByClassAndID)
{
    CModuleSetup s;
    s.Add(module(1, 1, 2), 0);
    s.Add(module(3, 3, 3), 0);
    // A type of 0 accepts each class and an ID of -1 each module.
    const auto posts = [&](int32_t type, int32_t id) { return s.PostPositions(type, id).value(); };
    // A module covers its leads counted from its first lead: 2 leads from post 1 give 1 and 2, and
    // 3 leads from post 3 give 3, 4 and 5.
    EXPECT_EQ(posts(0, -1), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(posts(3, -1), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(posts(0, 1), (std::vector<int32_t>{1, 2}));
    // A type or ID that matches nothing gives an empty list, not an error.
    EXPECT_TRUE(posts(1, 9).empty());
    EXPECT_TRUE(posts(2, -1).empty());
}

TEST_F(SetupWithGroup, GroupsTakeOneShareOfThePosts)
{
    EXPECT_EQ(setup.MaxLeads(), 10);
    // Both members share the group's three posts, so the sum is 2 + 3 + 1 = 6. Counting each
    // member would give 9.
    EXPECT_EQ(setup.UsedLeads(), 6);
    EXPECT_EQ(setup.FreeLeads(), 4);
    EXPECT_EQ(setup.PostPositions(3, -1).value(), (std::vector<int32_t>{3, 4, 5}));
}

TEST_F(SetupWithGroup, NomenclatureConvertsClassesBothWays)
{
    const ModulePtr bf = setup.Item(3, 0);
    const ModulePtr b = setup.Item(1, 0);
    // Going from 0 to 1 turns classes 1 and 2 into 4, and class 3 into 5, in group members as
    // well. Since 1 and 2 merge, the way back can only give 1.
    setup.setNomenclature(1);
    EXPECT_EQ(b->ClassID(), 4);
    EXPECT_EQ(bf->ClassID(), 4);
    EXPECT_EQ(group->ClassID(), 5);
    EXPECT_EQ(group->Item(2, 0)->ClassID(), 5);
    setup.setNomenclature(0);
    EXPECT_EQ(b->ClassID(), 1);
    EXPECT_EQ(bf->ClassID(), 1);  // BF does not come back
    EXPECT_EQ(group->Item(1, 0)->ClassID(), 3);

    bf->setClassID(5);
    setup.setNomenclature(0);  // same value: nothing converts
    EXPECT_EQ(bf->ClassID(), 5);
    // The value 2 is stored, but no class is converted for it.
    setup.setNomenclature(2);
    EXPECT_EQ(setup.Nomenclature(), 2);
    EXPECT_EQ(bf->ClassID(), 5);
    EXPECT_EQ(b->ClassID(), 1);
}

TEST(CModuleSetup, NomenclatureOfANewSetupComesFromTheSettings)
{
    TempRegistry reg;
    // This value counts as long as no plug-in supplies settings of its own.
    platform::Registry::setValue(host::RegistryKeys::Full(host::RegistryKeys::PlugIn),
                                 QStringLiteral("Nomenclature"), platform::RegValue::number(1));
    EXPECT_EQ(CModuleSetup().Nomenclature(), 1);
    // The plug-in's settings win over the registry: 0 gives 0 although the registry holds 1. A
    // setting of 3 gives 0 as well and does not fall back to the registry.
    for (const auto& [settings, expected] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 0}}) {
        platform::Scoped<MModuleUtils::SetPlugIn> plugIn(std::make_shared<PlugInWithSettings>(settings));
        EXPECT_EQ(CModuleSetup().Nomenclature(), expected) << settings;
    }
    // A registry that cannot be parsed leads to 0 instead of an error.
    reg.write("{ broken");
    EXPECT_EQ(CModuleSetup().Nomenclature(), 0);
}

TEST_F(SetupWithGroup, SaveLoadSaveGivesTheSameXml)
{
    setup.setReadOnly(true);
    // The switch converts the group's class from 3 to 5 before saving, which is the number
    // expected in the element at the end. Being read-only does not block it.
    setup.setNomenclature(1);
    const QString first = xmlOf(setup);
    CModuleSetup loaded;
    load(loaded, first);
    EXPECT_EQ(xmlOf(loaded), first);
    EXPECT_TRUE(loaded.ReadOnly());
    EXPECT_EQ(loaded.Nomenclature(), 1);
    const auto g = std::dynamic_pointer_cast<CModuleGroup>(loaded.Item(2, 0));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Item(2, 0)->Code(), QStringLiteral("EEG B"));
    // The stored member carries no membership of its own to rely on here: group ID and mark must
    // fit the loaded group, whose ID is 2.
    EXPECT_EQ(g->Item(2, 0)->GroupID(), 2);
    EXPECT_TRUE(g->Item(2, 0)->InGroup());
    EXPECT_TRUE(first.contains(QStringLiteral("<ModuleSetup ReadOnly=\"True\" Nomenclature=\"1\">")));
    EXPECT_TRUE(first.contains(QStringLiteral("<Module ID=\"2\" Group=\"True\" Class=\"5\" Leads=\"3\" FirstLead=\"3\">")));
}

TEST(CModuleSetup, DefaultsSaveNoAttributes)
{
    CModuleSetup s;
    // Fixed to 0 so that a nomenclature from the registry cannot add an attribute.
    s.setNomenclature(0);
    const QString xml = xmlOf(s);
    EXPECT_TRUE(xml.contains(QStringLiteral("<PlugInData PlugIn=\"ZUR880\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ModuleSetup />"))) << xml.toStdString();
}

TEST(CModuleSetup, LoadedMemberIDsKeepNewIDsAboveThem)
{
    CModuleSetup s;
    // The highest ID, 12, belongs to a member and is neither the last one read nor a top-level
    // entry. The next number must still be 13, or a later module could collide with a member.
    load(s, wrap(QStringLiteral("<Module ID=\"3\" Class=\"1\" Leads=\"1\" FirstLead=\"1\"/>"
                                "<Module ID=\"1\" Group=\"True\" Class=\"2\" Leads=\"2\" FirstLead=\"2\">"
                                "<Module ID=\"12\" Class=\"2\" Leads=\"2\"/><Module ID=\"8\" Class=\"2\" Leads=\"2\"/></Module>")));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Nomenclature(), 0);
    EXPECT_FALSE(s.ReadOnly());
    s.Add(module(1, 1, 1), 0);
    EXPECT_EQ(s.Item(3, 0)->ID(), 13);
}

// One faulty document and the error it must raise. The remaining count tells how far loading got:
// 2 means it was refused before the old entries were dropped, while 1 or 0 counts the modules
// already read when the fault was met.
struct SetupLoadError {
    const char* name;
    const char* xml;
    uint32_t number;
    const char* source;
    int32_t entriesLeft;  // of the two entries the setup held before
};
class SetupLoad : public testing::TestWithParam<SetupLoadError> {};

TEST_P(SetupLoad, FailsClearly)
{
    CModuleSetup s;
    s.Add(module(1, 1, 1), 0);
    s.Add(module(1, 1, 1), 0);
    const auto e = caught([&] { load(s, QString::fromLatin1(GetParam().xml)); });
    ASSERT_TRUE(e);
    // Compared without a sign, because the expected numbers have the top bit set and would be
    // negative in a signed 32-bit value.
    EXPECT_EQ(uint32_t(e->number()), GetParam().number);
    EXPECT_EQ(e->source(), QString::fromLatin1(GetParam().source));
    EXPECT_EQ(s.Count(), GetParam().entriesLeft);
}

// Wrong outer elements are found before anything is cleared, so both old entries survive.
// ForeignChild is refused by the module's own Load and therefore names CModule as source.
// NestedGroup ends with no entry, as the outer group does not stay in the setup when one of its
// members fails.
INSTANTIATE_TEST_SUITE_P(
    Elements, SetupLoad,
    testing::Values(
        SetupLoadError{"OtherPlugIn", "<PlugInData PlugIn=\"ZUR990\"><ModuleSetup/></PlugInData>", 0x8004A3C2u, "CModuleSetup", 2},
        SetupLoadError{"OtherElement", "<ModuleSetup/>", 0x8004A3C2u, "CModuleSetup", 2},
        SetupLoadError{"NoModuleSetup", "<PlugInData PlugIn=\"ZUR880\"/>", 0x8004A3C2u, "CModuleSetup", 2},
        SetupLoadError{"ModuleWithoutID", "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup><Module ID=\"1\"/><Module/></ModuleSetup></PlugInData>",
                       0x8004A3C4u, "CModuleSetup", 1},
        SetupLoadError{"ForeignChild", "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup><Item/></ModuleSetup></PlugInData>", 0x8004A3C2u,
                       "CModule", 0},
        SetupLoadError{"DuplicateID", "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup><Module ID=\"1\"/><Module ID=\"1\"/></ModuleSetup></PlugInData>",
                       0x800A01C9u, "CModuleSetup", 1},
        SetupLoadError{"NestedGroup",
                       "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup><Module ID=\"1\" Group=\"True\"><Module ID=\"2\" Group=\"True\"/>"
                       "</Module></ModuleSetup></PlugInData>",
                       0x8004A3C2u, "CModuleSetup", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CModuleSetup, AStoredGroupKeepsASecondMemberOfAnIDOutAndLoadsTheRest)
{
    CModuleSetup s;
    // Two members share ID 2. The first one read stays, the second is skipped, and both the third
    // member and the module after the group still load.
    load(s, QStringLiteral("<PlugInData PlugIn=\"ZUR880\"><ModuleSetup><Module ID=\"1\" Group=\"True\" Class=\"2\" Leads=\"1\">"
                           "<Module ID=\"2\"><Item Name=\"Code\" Key=\"True\">first</Item></Module>"
                           "<Module ID=\"2\"><Item Name=\"Code\" Key=\"True\">second</Item></Module>"
                           "<Module ID=\"3\"><Item Name=\"Code\" Key=\"True\">third</Item></Module></Module>"
                           "<Module ID=\"4\"/></ModuleSetup></PlugInData>"));
    ASSERT_EQ(s.Count(), 2);
    const auto group = std::dynamic_pointer_cast<CModuleGroup>(s.Item(1, 0));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Item(1, 0)->Code(), QStringLiteral("first"));
    EXPECT_EQ(group->Item(2, 0)->Code(), QStringLiteral("third"));
    EXPECT_EQ(s.Item(0, 4)->ID(), 4);
    // The editors' Add still refuses the used ID.
    const auto e = caught([&] { group->Add(std::make_shared<CModule>(), 2); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::DuplicateKey);
    // The highest loaded ID is 4, and the refused Add did not move the counter.
    EXPECT_EQ(s.NewID(), 5);
}

TEST_F(SetupWithGroup, CloneIsADeepIndependentCopy)
{
    setup.setReadOnly(true);
    const auto copy = std::dynamic_pointer_cast<CModuleSetup>(setup.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(xmlOf(*copy), xmlOf(setup));
    // The copy continues with the same counter as the original, which the XML alone would not
    // show.
    EXPECT_EQ(copy->NewID(), 6);

    // The original is recorded first, then the copy is changed at each level: a member's code, the
    // group's leads, a module's first lead, the setup's own values and its list.
    const QString before = xmlOf(setup);
    const auto copiedGroup = std::dynamic_pointer_cast<CModuleGroup>(copy->Item(2, 0));
    ASSERT_TRUE(copiedGroup);
    copiedGroup->Item(1, 0)->setCode(QStringLiteral("changed"));
    copiedGroup->setLeads(1);
    copy->Item(1, 0)->setFirstLead(9);
    copy->setNomenclature(1);
    copy->setReadOnly(false);
    copy->Add(module(1, 1, 1), 0);
    copy->Remove(QVariant(3));
    EXPECT_EQ(xmlOf(setup), before);
    EXPECT_NE(xmlOf(*copy), before);
}

namespace {
// A module whose copy fails, as one whose fields cannot be read would.
struct UncopyableModule : CModule {
    // Only copying fails. Saving still works, so the test can read the setup's XML before and
    // after the failed copy.
    std::shared_ptr<host::IConfigData> Clone() override
    {
        platform::raise(platform::errors::TypeMismatch, QStringLiteral("CModule"), QStringLiteral("Type mismatch"));
    }
};
}  // namespace

// A copy one module short would pass for the device's: a member or entry whose copy fails fails
// the whole copy, and the copied-from setup stays as it was.
TEST(CModuleSetup, CopyFailsWholeWhenAModuleCannotBeCopied)
{
    for (const bool inGroup : {true, false}) {
        SCOPED_TRACE(inGroup ? "group member" : "top-level entry");
        CModuleSetup setup;
        setup.Add(module(1, 1, 2, QStringLiteral("ECG")), 0);
        const auto group = std::make_shared<CModuleGroup>();
        setup.Add(group, 0);
        // The group is already in the setup, and its members take numbers from the setup's
        // counter, so they cannot clash with top-level IDs.
        group->Add(module(3, 3, 3, QStringLiteral("EEG A")), setup.NewID());
        if (inGroup)
            group->Add(std::make_shared<UncopyableModule>(), setup.NewID());
        else
            setup.Add(std::make_shared<UncopyableModule>(), 0);
        const QString before = xmlOf(setup);
        if (inGroup) {
            // The group alone must fail too, instead of returning a copy that lacks the member.
            EXPECT_EQ(errorOf([&] { group->Clone(); }), platform::errors::TypeMismatch);
        }
        EXPECT_EQ(errorOf([&] { setup.Clone(); }), platform::errors::TypeMismatch);
        EXPECT_EQ(xmlOf(setup), before);
    }
}

TEST_F(SetupWithGroup, InformationTemplateIsTheFirstEntrysFieldsEmptied)
{
    // The template takes captions and key marks from the first entry, with the values emptied in a
    // copy, so that entry keeps its own "ECG".
    const host::ItemCollectionPtr t = setup.ModuleInfoTemplate();
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(2)->Caption(), QStringLiteral("Serial number"));
    EXPECT_EQ(t->Item(1)->Value(), QString());
    EXPECT_TRUE(t->Item(1)->IsKey());
    EXPECT_EQ(setup.Item(1, 0)->Code(), QStringLiteral("ECG"));
    setup.Remove(QVariant(1));
    // Once made, the template is kept: the same object comes back after the entry it was taken
    // from is removed.
    EXPECT_EQ(setup.ModuleInfoTemplate(), t);
}

TEST(CModuleSetup, InformationTemplateOfAnEmptySetupComesFromTheRegistry)
{
    TempRegistry reg;
    // Fields are described in numbered subkeys. This one defines a single field with a name and a
    // key mark.
    const QString key = host::RegistryKeys::Full(host::RegistryKeys::ModuleInfo) + QStringLiteral("\\1");
    platform::Registry::setValue(key, QStringLiteral("Name"), platform::RegValue::string(QStringLiteral("Code")));
    platform::Registry::setValue(key, QStringLiteral("Key"), platform::RegValue::number(1));
    CModuleSetup s;
    const host::ItemCollectionPtr t = s.ModuleInfoTemplate();
    ASSERT_EQ(t->Count(), 1);
    EXPECT_TRUE(t->Item(1)->IsKey());

    // A group without members has no fields to copy.
    CModuleSetup withEmptyGroup;
    // Such a group returns null for its fields, so the template has to come from the registry,
    // which still describes one field.
    withEmptyGroup.Add(std::make_shared<CModuleGroup>(), 0);
    EXPECT_EQ(withEmptyGroup.ModuleInfoTemplate()->Count(), 1);
}

TEST(CModuleSetup, EmptySetupPrintsNothing)
{
    auto report = std::make_shared<RecordingReport>();
    CModuleSetup s;
    s.PrintReport(report);
    s.PrintReport(nullptr);
    EXPECT_TRUE(report->calls.isEmpty());
}

TEST_F(SetupWithGroup, ModuleTablePrintsMembersAndNotTheGroup)
{
    auto report = std::make_shared<RecordingReport>();
    // Underlining is switched on beforehand to show that printing sets the font itself and does
    // not take over what it finds.
    report->Font()->setUnderline(true);
    setup.PrintReport(report);
    // The number column shows module IDs. It jumps from 1 to 3 because the group, ID 2, has no
    // row. A module's first field shares the row with class and leads, and further fields follow
    // on rows of their own.
    EXPECT_EQ(report->Text(), QStringLiteral("Module setup\n"
                                             "  #    Module info                                           Class    Leads\n"
                                             "-----------------------------------------------------------------------------\n"
                                             "  1    Code                       ECG                           B        2\n"
                                             "       Serial number              ECG-1\n"
                                             "  3    Code                       EEG A                         CF       3\n"
                                             "       Serial number              EEG A-1\n"
                                             "  4    Code                       EEG B                         CF       3\n"
                                             "       Serial number              EEG B-1\n"
                                             "  5    Code                       SpO2                          BF       1\n"
                                             "       Serial number              SpO2-1\n"));
    EXPECT_FALSE(report->Font()->Underline());
    EXPECT_EQ(report->Font()->Size(), 10);
    // One table for the title, one for the heading and one for each of the four printed modules.
    ASSERT_EQ(report->tables.size(), 6u);
    EXPECT_EQ(report->tables[1].color, 0xC0C0C0);  // the heading row is shaded
}

// A page width with the column formats expected for the heading and for the module rows.
struct WidthCase {
    int32_t pageWidth;
    const char* header;
    const char* rows;
};
class ModuleTableWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(ModuleTableWidths, FillThePage)
{
    CModuleSetup s;
    s.Add(module(1, 1, 1), 0);
    auto report = std::make_shared<RecordingReport>(GetParam().pageWidth);
    s.PrintReport(report);
    // Title, heading and the only module make three tables.
    ASSERT_EQ(report->tables.size(), 3u);
    EXPECT_EQ(report->tables[0].format, QStringLiteral("<%1").arg(GetParam().pageWidth));
    EXPECT_EQ(report->tables[1].format, QString::fromLatin1(GetParam().header));
    EXPECT_EQ(report->tables[2].format, QString::fromLatin1(GetParam().rows));
    EXPECT_EQ(report->tables[2].rows, QStringLiteral("1||B|1;"));
}

// The fixed columns take 750 + 1000 + 1000 = 2750, and the information column gets the rest: 9000
// leaves 6250, split into two halves of 3125 in the rows. 9001 leaves 6251, and the halves drop
// the odd unit. 2749 leaves -1, which the heading keeps while the halves become 0.
INSTANTIATE_TEST_SUITE_P(Pages, ModuleTableWidths,
                         testing::Values(WidthCase{9000, "^+750|<+6250|^+1000|^+!1000", "^+750|<+3125|<+3125|^+1000|^+!1000"},
                                         WidthCase{9001, "^+750|<+6251|^+1000|^+!1000", "^+750|<+3125|<+3125|^+1000|^+!1000"},
                                         WidthCase{2749, "^+750|<+-1|^+1000|^+!1000", "^+750|<+0|<+0|^+1000|^+!1000"}));
