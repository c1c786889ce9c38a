/*
 * Exercises the slot list of a module filter and the XML form of a single criterion. The list
 * tests fill a filter, add or remove at given positions, and compare all slots as one comma-joined
 * text, so order, gaps and length are checked together. Slots count from 1, and an emptied slot
 * keeps its place until ReArrange or Clone closes the gap. The item tests save a criterion into a
 * document's element and load it back from that element.
 */
#include "host/HostXml.h"
#include "plugin/core/CModuleFilter.h"
#include "support/Caught.h"


#include <gtest/gtest.h>

using namespace plugin;

namespace {
// The names in the slots, "-" for an empty one.
QString slotNames(const CModuleFilter& f)
{
    QStringList out;
    for (int32_t i = 1; i <= f.Count(); ++i)
        out << (f.Item(i) ? f.Item(i)->Name : QStringLiteral("-"));
    return out.join(QLatin1Char(','));
}

CModuleFilter filterOf(std::initializer_list<const char*> names)
{
    // Each value is derived from its name, "C" with "vC", so a test can tell whether a value moved
    // along with its name.
    CModuleFilter f;
    for (const char* n : names)
        f.Add(QString::fromLatin1(n), QStringLiteral("v") + QString::fromLatin1(n), 0);
    return f;
}
}  // namespace

TEST(CModuleFilter, AddAppendsOrInserts)
{
    CModuleFilter f;
    f.Add(QStringLiteral("A"), QStringLiteral("1"), 0);
    EXPECT_EQ(f.Count(), 1);
    // Position 1 inserts before the first slot, so B lands ahead of A, while position 0 appends.
    f.Add(QStringLiteral("B"), QStringLiteral("2"), 1);
    EXPECT_EQ(slotNames(f), QStringLiteral("B,A"));
    // With two slots in use, 3 is one past the end and still appends. A negative position appends
    // like 0.
    f.Add(QStringLiteral("C"), QStringLiteral("3"), 3);
    f.Add(QStringLiteral("D"), QStringLiteral("4"), -5);
    EXPECT_EQ(slotNames(f), QStringLiteral("B,A,C,D"));
    EXPECT_EQ(f.Item(1)->ValueFilter, QStringLiteral("2"));
    EXPECT_EQ(f.Item(0), nullptr);
    EXPECT_EQ(f.Item(5), nullptr);
}

TEST(CModuleFilter, PositionsBeyondTheSlotsAreRefusedWithoutChange)
{
    CModuleFilter f = filterOf({"A", "B"});
    // Two slots allow insert positions up to 3, so 4 is the first one refused.
    auto e = caught([&] { f.Add(QStringLiteral("X"), {}, 4); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::SubscriptOutOfRange);
    e = caught([&] { f.Remove(3, true); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::SubscriptOutOfRange);
    EXPECT_EQ(slotNames(f), QStringLiteral("A,B"));
}

TEST(CModuleFilter, RemoveEmptiesOrCompacts)
{
    CModuleFilter f = filterOf({"A", "B"});
    f.Remove(1, false);
    EXPECT_EQ(slotNames(f), QStringLiteral("-,B"));
    f.ReArrange();
    EXPECT_EQ(slotNames(f), QStringLiteral("B"));

    f = filterOf({"A", "B", "C"});
    // Emptying slot 1 leaves B at position 2, so the compacting removal takes B and pulls C into
    // its place. The older gap stays.
    f.Remove(1, false);
    f.Remove(2, true);
    EXPECT_EQ(slotNames(f), QStringLiteral("-,C"));
    // Position 0 is ignored without an error.
    f.Remove(0, true);
    EXPECT_EQ(f.Count(), 2);

    f = filterOf({"A"});
    f.Remove(1, true);
    EXPECT_EQ(f.Count(), 0);
    f = filterOf({"A"});
    f.Remove(1, false);
    f.ReArrange();
    EXPECT_EQ(f.Count(), 0);
}

TEST(CModuleFilter, CloneDropsEmptySlotsAndIsIndependent)
{
    CModuleFilter f = filterOf({"A", "B", "C"});
    // C sits in slot 3 here but in slot 2 of the copy, because the gap is not copied.
    f.Remove(2, false);
    const auto copy = f.Clone();
    EXPECT_EQ(slotNames(*copy), QStringLiteral("A,C"));
    EXPECT_EQ(copy->Item(2)->ValueFilter, QStringLiteral("vC"));
    copy->Item(1)->Name = QStringLiteral("Z");
    copy->Add(QStringLiteral("N"), {}, 0);
    EXPECT_EQ(slotNames(f), QStringLiteral("A,-,C"));
}

TEST(CModuleFilterItem, XmlForm)
{
    auto doc = host::HostXml::CreateDocument();
    CModuleFilterItem item;
    item.Name = QStringLiteral("Type");
    item.ValueFilter = QStringLiteral("ECG");
    host::XmlElementPtr e = item.Save(doc);
    doc->SetRootElement(e);
    EXPECT_TRUE(doc->Xml().contains(QStringLiteral("<FilterItem Name=\"Type\">ECG</FilterItem>"))) << doc->Xml().toStdString();

    CModuleFilterItem loaded;
    loaded.Load(e);
    EXPECT_EQ(loaded.Name, QStringLiteral("Type"));
    EXPECT_EQ(loaded.ValueFilter, QStringLiteral("ECG"));

    // An empty value writes no text node, and loading it replaces the earlier "ECG" with an empty
    // text.
    item.ValueFilter.clear();
    e = item.Save(doc);
    EXPECT_FALSE(e->HasChildren());
    EXPECT_EQ(e->Text(), QString());
    loaded.Load(e);
    EXPECT_EQ(loaded.ValueFilter, QString());

    // Without a name no element is made, with or without a document.
    item.Name.clear();
    EXPECT_EQ(item.Save(doc), nullptr);
    EXPECT_EQ(item.Save(nullptr), nullptr);
}

TEST(CModuleFilterItem, OtherElementsLoadEmpty)
{
    auto doc = host::HostXml::CreateDocument();
    // The element is named Filter, not FilterItem, so its attribute and text are not read and the
    // old values are cleared.
    doc->LoadXml(QStringLiteral("<Filter Name=\"Type\">ECG</Filter>"));
    CModuleFilterItem item;
    item.Name = QStringLiteral("old");
    item.ValueFilter = QStringLiteral("old");
    item.Load(doc->RootElement());
    EXPECT_EQ(item.Name, QString());
    EXPECT_EQ(item.ValueFilter, QString());
    item.Load(nullptr);
    EXPECT_EQ(item.Name, QString());
}
