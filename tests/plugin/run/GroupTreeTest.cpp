/*
 * Builds a small tree of groups and multi tests with limits, results, filters and modules, and
 * checks the operations that work on the tree as a whole: cloning, saving and loading, resetting,
 * adding and removing. Several tests use the saved XML as a snapshot, so that a change anywhere in
 * the stored state shows up as a text difference. The fixture puts in limits first, then readings,
 * and evaluates last, so each test starts from a tree whose groups already have results.
 */
#include "host/ElementFactory.h"
#include "host/HostXml.h"
#include "host/RegistryKeys.h"
#include "host/TestSetup.h"
#include "platform/Registry.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CResultTestGroup.h"
#include "support/Caught.h"
#include "support/RunModules.h"
#include "support/TempRegistry.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// A module on no post yet, with no ID of its own.
std::shared_ptr<CModule> module(int32_t classID, int32_t leads, const QString& code)
{
    return runModule(0, classID, 0, leads, code);
}

// Turns the whole stored state of an element into text, with the element as the first child of a
// root made for the purpose. Comparing two such texts compares everything that is saved.
QString saved(const host::TestElementPtr& element)
{
    auto doc = host::HostXml::CreateDocument();
    doc->SetRootElement(doc->CreateElement(QStringLiteral("Sequence")));
    element->Save(doc->RootElement(), 0);
    return doc->Xml();
}

// The counterpart of saved(): it steps over the root and returns the element below it, which is
// what the loaders expect.
host::XmlElementPtr firstElement(const QString& xml)
{
    return parseXml(xml)->ChildElements()->Item(0);
}

// A sequence as the host keeps it:
//   100 (device setup: one BF module)
//   ├── 500 (value filter Max, module filter) ── 510, 520  with limits and results
//   └── 900 ── 910
class GroupTree : public testing::Test {
protected:
    ScopedPlugIn plugIn{0};
    // Loading creates elements by their stored class name, so the plug-in's creator is registered
    // with the host for as long as the fixture lives.
    platform::Scoped<host::ElementFactory::Register> creator{QStringLiteral("ZUR880"), ElementFactory::CreateElement};
    std::shared_ptr<host::HostTestSetup> setup = std::make_shared<host::HostTestSetup>();
    std::shared_ptr<CTestGroup> top, g500, g900;
    std::shared_ptr<CTestMulti> m510, m520, m910;

    void SetUp() override
    {
        // Each group is added to its parent before it gets children of its own, so the parent
        // chain is complete from the start.
        top = newGroup(100);
        g500 = addTo(top, newGroup(500));
        g900 = addTo(top, newGroup(900));
        m510 = addTo(g500, newMulti(510));
        m520 = addTo(g500, newMulti(520));
        m910 = addTo(g900, newMulti(910));

        top->Info()->setName(QStringLiteral("Device"));
        auto modules = std::make_shared<CModuleSetup>();
        modules->Add(module(2, 3, QStringLiteral("ECG")), 0);
        configOf(top)->Modules()->setModuleSeup(modules);
        // This value filter is also the group mode that the group's result takes over; the loading
        // test looks for the same 1 in the loaded result.
        configOf(g500)->setValueFilter(1);
        configOf(g500)->Test()->HaltOnFail = false;
        configOf(g500)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("ECG"), 0);
        m510->setUnit(QStringLiteral("µA"));
        // Standards and limits are two separate settings: the standards belong to the expected
        // result, while the limits added below are what a stored reading was judged by.
        addStandard(m510, QStringLiteral("Patient leakage"), 10);
        addStandard(m520, QStringLiteral("Patient leakage"), 50);
        // The limits that judged the readings stored below.
        addLimit(m510, QStringLiteral("Patient leakage"), QStringLiteral("::BF"), 10);
        addLimit(m520, QStringLiteral("Patient leakage"), QStringLiteral("::BF"), 50);
        addLimit(m910, QStringLiteral("Patient leakage"), QStringLiteral("::BF"), 10);
        // Clears the whole tree first, then stores one reading per leaf, then evaluates from the
        // top. The evaluation must come last because the groups get their results from those of
        // their children.
        top->ResetResult(EResetMode::Clear);
        store(m510, QStringLiteral("::1::BF"), 4.5, 1);
        store(m520, QStringLiteral("::1::BF"), 12, 1);
        store(m910, QStringLiteral("::1::BF"), 0.25, 1);
        top->EvaluateResult(setup);
        // Guards the fixture: without an evaluated group, the tests that copy, save or discard
        // results would check very little.
        ASSERT_TRUE(g500->Result());
        ASSERT_EQ(g500->Result()->Status(), 1);
    }

    // Positions count from 1. The container must itself be a group, since the first cast is used
    // unchecked; null comes back when the item at that position is not a group.
    static std::shared_ptr<CTestGroup> group(const host::TestElementPtr& container, int32_t position)
    {
        return std::dynamic_pointer_cast<CTestGroup>(std::dynamic_pointer_cast<CTestGroup>(container)->Item(position));
    }
};

}  // namespace

TEST_F(GroupTree, CloneIsADeepCopyWithoutResultsWhoseChildrenNameTheCopies)
{
    const auto copy = std::dynamic_pointer_cast<CTestGroup>(top->Clone());
    ASSERT_TRUE(copy);
    const auto c500 = group(copy, 1), c900 = group(copy, 2);
    ASSERT_TRUE(c500 && c900);
    ASSERT_EQ(c500->Count(), 2);
    const auto c510 = std::dynamic_pointer_cast<CTestMulti>(c500->Item(1));
    ASSERT_TRUE(c510);

    // A copied child must name the copied group as its parent. A link back to the original tree
    // would tie the two trees together.
    EXPECT_EQ(c500->Parent(), copy);
    EXPECT_EQ(c510->Parent(), c500);
    EXPECT_EQ(c900->Item(1)->Parent(), c900);
    EXPECT_EQ(configOf(c500)->Owner(), c500);
    EXPECT_EQ(c510->Limits()->Owner(), c510);
    EXPECT_EQ(c510->Unit(), QStringLiteral("µA"));
    EXPECT_FALSE(configOf(c500)->Test()->Opt);  // a configuration not of the test 100
    // The first three entries are converted explicitly, so that the braced list has a single
    // element type.
    for (const host::TestElementPtr& e : {host::TestElementPtr(copy), host::TestElementPtr(c500), c500->Item(1), c500->Item(2)})
        EXPECT_EQ(e->Result(), nullptr);

    // Without results the copy stores what the original stores.
    auto bare = std::dynamic_pointer_cast<CTestGroup>(top->Clone());
    // The copy is compared with a second clone and not with the original, because the XML of the
    // original contains results as well.
    EXPECT_EQ(saved(bare), saved(copy));

    // The snapshot is taken before the copy is changed at several depths: texts, units, limits,
    // filters, modules and children. If one of these objects were shared, the saved original would
    // differ afterwards.
    const QString originalBefore = saved(top);
    c510->Info()->setName(QStringLiteral("changed"));
    c510->setUnit(QStringLiteral("mA"));
    c510->Limits()->Standards()->Item(1)->Limits()->Item(1)->setLimitValue(host::LimitUpper, 999);
    configOf(c500)->setValueFilter(2);
    configOf(c500)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);
    configOf(copy)->Modules()->ModuleSeup()->Item(1, 0)->setLeads(1);
    c900->Add(newMulti(950), nullptr, 1);
    c500->Remove(c500->Item(2));
    EXPECT_EQ(saved(top), originalBefore);
    EXPECT_EQ(m510->Unit(), QStringLiteral("µA"));

    // Now the other way round. The snapshot is taken after the edits above, so it describes the
    // changed copy, and changing or removing parts of the original must leave it alone.
    const QString copyBefore = saved(copy);
    configOf(g500)->Test()->HaltOnFail = true;
    m910->Info()->setDescription(QStringLiteral("changed too"));
    top->Remove(g900);
    EXPECT_EQ(saved(copy), copyBefore);
}

TEST_F(GroupTree, SaveLoadSaveGivesTheSameXml)
{
    const QString xml = saved(top);
    // Two texts that both lack a part would also be equal, so the test first makes sure that
    // limits, results and module options are really in there.
    ASSERT_TRUE(xml.contains(QStringLiteral("<ExpectedResult")));
    ASSERT_TRUE(xml.contains(QStringLiteral("<ResultItem")));
    ASSERT_TRUE(xml.contains(QStringLiteral("<ModuleOptions")));

    const host::TestElementPtr loaded = host::ElementFactory::Load(firstElement(xml), nullptr);
    EXPECT_EQ(saved(loaded), xml);

    const auto l500 = group(loaded, 1);
    ASSERT_TRUE(l500);
    // The parent and owner links are not visible in the compared text, so they are checked on the
    // loaded objects themselves.
    EXPECT_EQ(l500->Parent(), loaded);
    EXPECT_EQ(l500->Item(2)->Parent(), l500);
    EXPECT_EQ(configOf(l500)->Owner(), l500);
    EXPECT_EQ(l500->Item(1)->Limits()->Owner(), l500->Item(1));
    // The result keeps the group mode of the stored configuration.
    EXPECT_EQ(std::dynamic_pointer_cast<CResultTestGroup>(l500->Result())->GroupMode(), 1);
    EXPECT_EQ(resultOf(l500->Item(2))->Item(1)->Value().toDouble(), 12.0);
}

TEST_F(GroupTree, ResultItemAloneReplacesTheResultByAFreshOne)
{
    const auto before = resultOf(m510);
    auto doc = host::HostXml::CreateDocument();
    // Only the result is saved here, without the element around it, and the element accepts it as
    // input on its own.
    const host::XmlElementPtr item = before->Save(doc);
    m510->Load(item, nullptr);
    ASSERT_TRUE(resultOf(m510));
    // The old result is still held, so a different address proves that a new object was made and
    // the old one was not refilled. The stored reading comes back with it.
    EXPECT_NE(resultOf(m510), before);
    EXPECT_EQ(resultOf(m510)->Count(), 1);
}

namespace {
struct BadChild {
    const char* what;
    const char* className;
    const char* testID;
};
class StoredTreeWithBadChild : public GroupTree, public testing::WithParamInterface<BadChild> {};
}  // namespace

TEST_P(StoredTreeWithBadChild, RaisesANumberedErrorAndLoadsNothing)
{
    // Spoils one child deep in the saved text. Group 900 stands after group 500 in the tree, so
    // the bad entry sits behind children that are in order.
    QString xml = saved(top);
    const QString good = QStringLiteral("ClassName=\"olvexZUR880.CTestMulti\" TestID=\"910\"");
    // Without this check a changed spelling in the XML would turn the replacement into a no-op,
    // and the test would load a good tree.
    ASSERT_TRUE(xml.contains(good));
    xml.replace(good, QStringLiteral("ClassName=\"%1\" TestID=\"%2\"").arg(QString::fromLatin1(GetParam().className), QString::fromLatin1(GetParam().testID)));

    // Into a new element and into the tree itself, which stays as it was.
    EXPECT_EQ(caught([&] { host::ElementFactory::Load(firstElement(xml), nullptr); })->number(), host::ElementErrors::LoadFailed);
    // The tree is moved away from the saved text first: the reading of 510 goes from 4.5 to 7 and
    // the name from Device to Before. A load that applied some of its data before failing would
    // therefore show in the comparison.
    store(m510, QStringLiteral("::1::BF"), 7, 1);
    top->Info()->setName(QStringLiteral("Before"));
    const QString before = saved(top);
    const auto error = caught([&] { top->Load(firstElement(xml), nullptr); });
    ASSERT_TRUE(error) << GetParam().what;
    EXPECT_EQ(error->number(), host::ElementErrors::LoadFailed) << GetParam().what;
    EXPECT_EQ(error->helpContext(), 1) << GetParam().what;  // passed on by the group
    EXPECT_EQ(saved(top), before) << GetParam().what;
    // The same child object is still in place, which equal XML alone would not prove.
    EXPECT_EQ(g900->Item(1), m910);
}

INSTANTIATE_TEST_SUITE_P(Children, StoredTreeWithBadChild,
                         testing::Values(BadChild{"unknown class", "olvexZUR880.CTestNothing", "910"},
                                         BadChild{"negative test ID", "olvexZUR880.CTestMulti", "-910"},
                                         BadChild{"test ID that is no number", "olvexZUR880.CTestMulti", "nine"}));

TEST_F(GroupTree, LoadOfAnotherElementNameRaisesTheLoadError)
{
    // Groups and tests must refuse a foreign element name with the same number, so both kinds are
    // tried.
    for (const host::TestElementPtr& e : {host::TestElementPtr(top), host::TestElementPtr(m510)}) {
        const auto error = caught([&] { e->Load(parseXml(QStringLiteral("<Element/>")), nullptr); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), host::ElementErrors::UnexpectedElement);
    }
}

TEST_F(GroupTree, GroupWithNothingToStoreSavesNothing)
{
    // Made without newGroup, so it has no identity and no content yet. Save returns null for it,
    // while the filled group saved into the same document returns its element.
    auto empty = std::make_shared<CTestGroup>();
    auto doc = host::HostXml::CreateDocument();
    doc->SetRootElement(doc->CreateElement(QStringLiteral("Sequence")));
    EXPECT_EQ(empty->Save(doc->RootElement(), 0), nullptr);
    EXPECT_TRUE(top->Save(doc->RootElement(), 0));
    EXPECT_EQ(empty->PlugInID(), QStringLiteral("ZUR880"));  // even before Initialize
}

TEST_F(GroupTree, CopyMadeForTheHostTakesTheCurrentNomenclature)
{
    TempRegistry registry;
    const QString key = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);
    platform::Registry::createKey(key);
    platform::Registry::setValue(key, QStringLiteral("Nomenclature"), platform::RegValue::number(1));
    // This becomes the second module, after the ECG one, with class 1 and one lead. It is the one
    // whose class changes with the nomenclature.
    configOf(top)->Modules()->ModuleSeup()->Add(module(1, 1, QStringLiteral("Body")), 0);

    const auto plain = std::dynamic_pointer_cast<CTestGroup>(top->Clone());
    // The registry value alone has no effect: an ordinary clone keeps the nomenclature of its
    // source.
    EXPECT_EQ(configOf(plain)->Modules()->ModuleSeup()->Nomenclature(), 0);

    // The flag is on just for the one clone and is reset right after it, so later clones are not
    // converted.
    plugIn.plugIn->setUpdateNomenClature(true);
    const auto copy = std::dynamic_pointer_cast<CTestGroup>(top->Clone());
    plugIn.plugIn->setUpdateNomenClature(false);
    const auto modules = configOf(copy)->Modules()->ModuleSeup();
    EXPECT_EQ(modules->Nomenclature(), 1);
    // Under nomenclature 1 the class of the second module goes from 1 to 4 in the copy. The
    // original must still hold 1, since only the copy is converted.
    EXPECT_EQ(modules->Item(2, 0)->ClassID(), 4);
    EXPECT_EQ(configOf(top)->Modules()->ModuleSeup()->Item(2, 0)->ClassID(), 1);
}

TEST_F(GroupTree, ResetResultMarksOrDropsTheWholeSubtree)
{
    top->ResetResult(EResetMode::MarkNotApplicable);
    for (const host::TestElementPtr& e : {host::TestElementPtr(top), host::TestElementPtr(g500), host::TestElementPtr(m510),
                                          host::TestElementPtr(m910)}) {
        ASSERT_TRUE(e->Result());
        EXPECT_EQ(e->Result()->Status(), 3);
        // The leaves lose their reading when they are marked, while the groups still count one
        // measurement each.
        EXPECT_EQ(e->Result()->MeasurementCount(), e == m510 || e == m910 ? 0 : 1);
    }
    // Discarding starts at group 500 and goes down to its children; the branch of group 900 keeps
    // its results.
    g500->ResetResult(EResetMode::Discard);
    EXPECT_EQ(g500->Result(), nullptr);
    EXPECT_EQ(m520->Result(), nullptr);
    EXPECT_TRUE(m910->Result());
}

TEST_F(GroupTree, ResetLimitsClearsTheChildrensStandardsOnly)
{
    addStandard(g500, QStringLiteral("Group"), 5);
    // Works on the children and leaves the group's own standard, added just above, in place.
    g500->ResetLimits();
    EXPECT_EQ(m510->Limits()->Standards()->Count(), 0);
    EXPECT_EQ(g500->Limits()->Standards()->Count(), 1);
}

TEST_F(GroupTree, AddRefusesAGroupIntoItsOwnTreeAndPassesTheHostErrorOn)
{
    // Runs the call, expects an error with help context 1, the sign that the group passed it on,
    // and returns its number. If nothing was raised it returns 0, so the comparison outside fails
    // as well.
    const auto number = [](const std::function<void()>& f) {
        const auto e = caught(f);
        EXPECT_TRUE(e && e->helpContext() == 1);
        return e ? e->number() : 0;
    };
    // Putting the top group below one of its own descendants, or a group into itself, would close
    // a cycle and make any walk through the tree endless.
    EXPECT_EQ(number([&] { g500->Add(top, nullptr, 1); }), host::ElementErrors::CannotAdd);
    EXPECT_EQ(number([&] { g500->Add(g500, nullptr, 1); }), host::ElementErrors::CannotAdd);
    EXPECT_EQ(number([&] { g500->Add(m510, nullptr, 1); }), host::ElementErrors::AlreadyContained);
    // The neighbour given as the place to insert must be a child of the same group; 910 belongs to
    // group 900.
    EXPECT_EQ(number([&] { g500->Add(newMulti(530), m910, 1); }), host::ElementErrors::NotContained);
    EXPECT_EQ(number([&] { g500->Remove(m910); }), host::ElementErrors::NotContained);
    g500->Remove(nullptr);  // nothing to remove

    auto m530 = newMulti(530);
    // The 0 inserts before the given neighbour: 530 takes position 2, which 520 held.
    g500->Add(m530, m520, 0);
    EXPECT_EQ(g500->Item(2), m530);
    EXPECT_EQ(m530->Parent(), g500);
    // The search goes down from the top by test ID, so it finds the new test two levels below.
    EXPECT_EQ(top->FindElement(530), m530);
    g500->Remove(m530);
    // Removing also clears the parent link, so the test does not go on pointing to a group that no
    // longer holds it.
    EXPECT_EQ(m530->Parent(), nullptr);
    EXPECT_EQ(top->FindElement(530), nullptr);
}
