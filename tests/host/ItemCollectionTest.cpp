/*
 * Exercises HostItemCollection, an ordered list of named fields that can be filled by Add, from
 * XML or from numbered registry keys. Most tests start from the three fields of sample() and
 * compare whole collections with expectSameFields. Positions count from 1, and position 0 hands
 * the lookup over to the name. Both loaders replace the existing content, but a load that fails
 * must leave it as it was.
 */
#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/HostXml.h"
#include "host/ItemCollection.h"
#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/Caught.h"
#include "support/TempRegistry.h"


#include <gtest/gtest.h>

using host::HostItemCollection;

namespace {
const QString kInfoKey = host::RegistryKeys::ModuleInfo;

// Writes one value into the numbered subkey sub below kInfoKey. An int is stored as a registry
// number and everything else as a string, so define("1", "Key", 1) produces the numeric flag that
// the loader reads.
void define(const QString& sub, const QString& name, const QVariant& value)
{
    const QString path = platform::Registry::keyPath(platform::HKEY_LOCAL_MACHINE, kInfoKey + QLatin1Char('\\') + sub);
    platform::Registry::setValue(path, name,
                                 value.typeId() == QMetaType::Int ? platform::RegValue::number(value.toInt())
                                                                   : platform::RegValue::string(value.toString()));
}

// The three fields cover different cases: a key field, a value with blanks around it that must
// survive unchanged, and a field whose caption and value are both empty.
HostItemCollection sample()
{
    HostItemCollection c;
    c.Add(QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("ECG 1"), true);
    c.Add(QStringLiteral("Serial"), QStringLiteral("Serial number"), QStringLiteral("  A-42 "), false);
    c.Add(QStringLiteral("Note"), QString(), QString(), false);
    return c;
}

// Counts are compared first because Item gives null beyond the end, and the loop dereferences what
// it returns. The ASSERT leaves only this helper; the calling test goes on with its next
// statement.
void expectSameFields(const host::IItemCollection& a, const host::IItemCollection& b)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int32_t i = 1; i <= a.Count(); ++i) {
        EXPECT_EQ(a.Item(i)->Name(), b.Item(i)->Name()) << i;
        EXPECT_EQ(a.Item(i)->Caption(), b.Item(i)->Caption()) << i;
        EXPECT_EQ(a.Item(i)->Value(), b.Item(i)->Value()) << i;
        EXPECT_EQ(a.Item(i)->IsKey(), b.Item(i)->IsKey()) << i;
    }
}
}  // namespace

TEST(HostItemCollection, FindsFieldsByPositionOrName)
{
    const HostItemCollection c = sample();
    EXPECT_EQ(c.Item(2)->Name(), QStringLiteral("Serial"));
    EXPECT_EQ(c.Item(0, QStringLiteral("Serial"))->Value(), QStringLiteral("  A-42 "));
    EXPECT_EQ(c.Item(4), nullptr);
    // Only position 0 selects by name. With -1 the result is null although a field "Code" exists.
    EXPECT_EQ(c.Item(-1, QStringLiteral("Code")), nullptr);
    // Names are compared with their case: "serial" does not find "Serial".
    EXPECT_EQ(c.Item(0, QStringLiteral("serial")), nullptr);
}

TEST(HostItemCollection, AFieldNameGivenTwiceFindsTheFirst)
{
    HostItemCollection c = sample();
    c.Add(QStringLiteral("Serial"), QString(), QStringLiteral("second"), false);
    EXPECT_EQ(c.Item(0, QStringLiteral("Serial"))->Value(), QStringLiteral("  A-42 "));
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(QStringLiteral("<M><Item Name=\"N\">1</Item><Item Name=\"N\">2</Item></M>"));
    // Load drops the four earlier fields, so the lookup by name must follow the new content: "N"
    // finds the first of the two new items, and "Serial" is gone.
    c.Load(doc->RootElement(), nullptr);
    EXPECT_EQ(c.Item(0, QStringLiteral("N"))->Value(), QStringLiteral("1"));
    EXPECT_EQ(c.Item(0, QStringLiteral("Serial")), nullptr);
}

TEST(HostItemCollection, ADocumentThatMakesNoElementFailsTheSave)
{
    HostItemCollection c = sample();
    // The first pass refuses the outer element and the second the element of a field. Both must
    // end in the same error, with the collection named as its source.
    for (const char* refused : {"Module", "Item"}) {
        try {
            c.Save(host::HostXml::CreateRefusingDocument({QString::fromLatin1(refused)}), QStringLiteral("Module"));
            ADD_FAILURE() << refused << ": saved without it";
        } catch (const platform::Error& e) {
            // The literal is too large for a signed 32-bit integer and so is unsigned; the cast
            // gives it the signed type that the error number is compared as.
            EXPECT_EQ(e.number(), int32_t(0x8004A3C3)) << refused;
            EXPECT_EQ(e.source(), QStringLiteral("HostItemCollection"));
        }
    }
}

TEST(HostItemCollection, XmlKeepsKeyFlagCaptionAndValue)
{
    HostItemCollection original = sample();
    auto doc = host::HostXml::CreateDocument();
    host::XmlElementPtr e = original.Save(doc, QStringLiteral("Module"));
    // The saved element is made the root so that it becomes part of the text that doc->Xml()
    // yields for the second document.
    doc->SetRootElement(e);
    EXPECT_EQ(e->Name(), QStringLiteral("Module"));
    EXPECT_TRUE(e->AttributeNames().isEmpty());

    auto reread = host::HostXml::CreateDocument();
    reread->LoadXml(doc->Xml());
    HostItemCollection loaded;
    // A field that must disappear: if Load appended instead of replacing, the counts would be 3
    // and 4 and expectSameFields would stop there.
    loaded.Add(QStringLiteral("Old"), QString(), QStringLiteral("gone"), false);
    loaded.Load(reread->RootElement(), nullptr);
    expectSameFields(original, loaded);
    // Saving without a document returns null and raises no error.
    EXPECT_EQ(original.Save(nullptr, QStringLiteral("Module")), nullptr);
}

TEST(HostItemCollection, LoadPassesOverOtherChildrenAndNeedsAnElement)
{
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(QStringLiteral("<Module ID=\"1\"><Module ID=\"2\"/><Item Name=\"A\" Key=\"False\">x</Item></Module>"));
    HostItemCollection c;
    // Only the Item child becomes a field; the nested Module is passed over. Key="False" is read
    // as false, and a missing Caption attribute gives an empty caption.
    c.Load(doc->RootElement(), nullptr);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_FALSE(c.Item(1)->IsKey());
    EXPECT_EQ(c.Item(1)->Caption(), QString());
    EXPECT_EQ(errorOf([&] { c.Load(nullptr, nullptr); }), platform::errors::ObjectRequired);
    // The failed load has not touched the collection: field "A" from the load before it is still
    // there.
    EXPECT_EQ(c.Count(), 1);
}

TEST(HostItemCollection, CloneIsIndependent)
{
    HostItemCollection original = sample();
    const auto copy = original.Clone();
    expectSameFields(original, *copy);
    // Items are reached through pointers, so copying just the list would let these edits show
    // through in the original. The value, the key flag and the number of fields are changed to
    // test both the items and the list.
    copy->Item(1)->setValue(QStringLiteral("changed"));
    copy->Item(2)->setIsKey(true);
    copy->Add(QStringLiteral("More"), QString(), QString(), false);
    EXPECT_EQ(original.Item(1)->Value(), QStringLiteral("ECG 1"));
    EXPECT_FALSE(original.Item(2)->IsKey());
    EXPECT_EQ(original.Count(), 3);
}

TEST(HostItemCollection, RegistryDefinitionsInPositionOrder)
{
    TempRegistry reg;
    // Written first on purpose, and numbered so that text order would put "10" ahead of "2". The
    // expected order is numeric: 1, 2, 10.
    define(QStringLiteral("10"), QStringLiteral("Name"), QStringLiteral("Last"));
    define(QStringLiteral("2"), QStringLiteral("Name"), QStringLiteral("Serial"));
    // The number and the "::" ahead of the text do not reach the loaded caption, which is just
    // "Serial number".
    define(QStringLiteral("2"), QStringLiteral("Caption"), QStringLiteral("20531::Serial number"));
    define(QStringLiteral("2"), QStringLiteral("Value"), QStringLiteral("S-"));
    define(QStringLiteral("1"), QStringLiteral("Name"), QStringLiteral("Code"));
    define(QStringLiteral("1"), QStringLiteral("Key"), 1);
    // This definition has no Name and the next has a key that is no number. Both are passed over,
    // so five subkeys give three fields, and "10" ends up at position 3.
    define(QStringLiteral("3"), QStringLiteral("Caption"), QStringLiteral("no name"));
    define(QStringLiteral("Extra"), QStringLiteral("Name"), QStringLiteral("Ignored"));

    HostItemCollection c;
    c.LoadFromRegistry(kInfoKey, platform::HKEY_LOCAL_MACHINE, QStringLiteral("ZUR880"));
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1)->Name(), QStringLiteral("Code"));
    EXPECT_TRUE(c.Item(1)->IsKey());
    // No caption was defined for this field, so its name stands in. That differs from loading XML,
    // where a missing caption stays empty.
    EXPECT_EQ(c.Item(1)->Caption(), QStringLiteral("Code"));
    EXPECT_EQ(c.Item(2)->Caption(), QStringLiteral("Serial number"));
    EXPECT_EQ(c.Item(2)->Value(), QStringLiteral("S-"));
    EXPECT_FALSE(c.Item(2)->IsKey());
    EXPECT_EQ(c.Item(3)->Name(), QStringLiteral("Last"));
}

TEST(HostItemCollection, RegistryWithoutDefinitionsOrUnreadable)
{
    TempRegistry reg;
    HostItemCollection c = sample();
    c.LoadFromRegistry(kInfoKey, platform::HKEY_LOCAL_MACHINE, QStringLiteral("ZUR880"));
    // A registry without definitions is a valid result, not an error: the three sample fields are
    // replaced by none.
    EXPECT_EQ(c.Count(), 0);

    c = sample();
    reg.write("{ not json");
    EXPECT_EQ(errorOf([&] { c.LoadFromRegistry(kInfoKey, platform::HKEY_LOCAL_MACHINE, QStringLiteral("ZUR880")); }),
              host::HostErrors::RegistryReadFailed);
    // The unreadable registry raises the error before the fields are dropped, so the sample is
    // still complete.
    EXPECT_EQ(c.Count(), 3);
}

TEST(HostItemCollection, RegistryFileWrittenByHand)
{
    TempRegistry reg;
    // The doubled backslashes are JSON escapes, as the raw string passes them on unchanged; the
    // key itself has single ones. The text must match the path that LoadFromRegistry builds for
    // kInfoKey, or the collection would come out empty.
    reg.write(R"({
      "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880\\Module Info\\1": { "Name": "Code", "Key": 1 },
      "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880\\Module Info\\2": { "Name": "Serial", "Caption": "Serial number" }
    })");
    HostItemCollection c;
    c.LoadFromRegistry(kInfoKey, platform::HKEY_LOCAL_MACHINE, QStringLiteral("ZUR880"));
    ASSERT_EQ(c.Count(), 2);
    EXPECT_TRUE(c.Item(1)->IsKey());
    EXPECT_EQ(c.Item(2)->Caption(), QStringLiteral("Serial number"));
}
