/*
 * Checks how SequenceFile edits a stored sequence document without disturbing what it does not
 * own. Device data is found and replaced by its PlugIn attribute, and test elements are written
 * back into the places of the stored ones. The tests load a small file from a temporary folder,
 * change the document in memory and compare the order of the root's children through childNames.
 * Loading rejects a bad file with a numbered error.
 */
#include "host/SequenceFile.h"
#include "platform/Error.h"
#include "support/Caught.h"
#include "support/FakeElement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace host;

namespace {

// Returns the path for Load. The QFile closes as the function returns, which flushes the text
// before the file is read; a second call replaces the earlier content.
QString write(const QTemporaryDir& dir, const char* text)
{
    const QString path = dir.filePath(QStringLiteral("sequence.xml"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

// Gives a child as its name, a colon, then PlugIn and ID run together: "TestElement:ZUR8801" is
// plug-in ZUR880 with ID 1. A missing attribute adds nothing, hence "Note:". Positions in
// ChildElements count from 0.
QStringList childNames(const XmlDocumentPtr& doc)
{
    QStringList out;
    const XmlElementsPtr children = doc->RootElement()->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i)
        out << children->Item(i)->Name() + QLatin1Char(':') + children->Item(i)->GetAttribute(QStringLiteral("PlugIn")) +
                   children->Item(i)->GetAttribute(QStringLiteral("ID"));
    return out;
}

}  // namespace

TEST(SequenceFile, ReplacesTheDeviceDataOfItsPlugInInPlace)
{
    QTemporaryDir dir;
    const auto doc = SequenceFile::Load(write(dir, R"(<Sequence Name="S">
  <TestElement PlugIn="ZUR880" ID="1"/>
  <PlugInData PlugIn="Other"><X/></PlugInData>
  <PlugInData PlugIn="ZUR880"><ModuleSetup/></PlugInData>
  <TestElement PlugIn="ZUR880" ID="2"/>
</Sequence>)"));
    // The data of "Other" stands first in the file, so a search by element name alone would return
    // the wrong one.
    const XmlElementPtr old = SequenceFile::DeviceData(doc, QStringLiteral("ZUR880"));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->FindChild(QStringLiteral("ModuleSetup")));
    // The new element comes from the same document it is put into. Its PlugIn attribute, set next,
    // decides which stored data it replaces.
    XmlElementPtr data = doc->CreateElement(QStringLiteral("PlugInData"));
    data->SetAttribute(QStringLiteral("PlugIn"), QStringLiteral("ZUR880"));
    data->AppendChild(doc->CreateElement(QStringLiteral("New")));
    SequenceFile::SetDeviceData(doc, data);
    // The new data stands third, where the old stood, and the data of "Other" and both test
    // elements keep their places.
    EXPECT_EQ(childNames(doc), (QStringList{"TestElement:ZUR8801", "PlugInData:Other", "PlugInData:ZUR880", "TestElement:ZUR8802"}));
    EXPECT_TRUE(SequenceFile::DeviceData(doc, QStringLiteral("ZUR880"))->FindChild(QStringLiteral("New")));
    EXPECT_EQ(doc->RootElement()->GetAttribute(QStringLiteral("Name")), QStringLiteral("S"));
}

TEST(SequenceFile, PutsNewDeviceDataFirst)
{
    QTemporaryDir dir;
    const auto doc = SequenceFile::Load(write(dir, "<Sequence><TestElement ID=\"1\"/></Sequence>"));
    EXPECT_EQ(SequenceFile::DeviceData(doc, QStringLiteral("ZUR880")), nullptr);
    XmlElementPtr data = doc->CreateElement(QStringLiteral("PlugInData"));
    data->SetAttribute(QStringLiteral("PlugIn"), QStringLiteral("ZUR880"));
    SequenceFile::SetDeviceData(doc, data);
    // With no stored data to replace, the new data goes ahead of the test elements rather than to
    // the end.
    EXPECT_EQ(childNames(doc), (QStringList{"PlugInData:ZUR880", "TestElement:1"}));
}

TEST(SequenceFile, ABadFileIsANumberedError)
{
    QTemporaryDir dir;
    // The three cases fail at successive stages: no file, a file that is not well-formed, and
    // well-formed XML whose root is not a Sequence.
    EXPECT_EQ(caught([&] { SequenceFile::Load(dir.filePath(QStringLiteral("none.xml"))); }).value().number(), platform::errors::FileNotFound);
    EXPECT_EQ(caught([&] { SequenceFile::Load(write(dir, "<Sequence>")); }).value().number(), platform::errors::XmlMalformed);
    EXPECT_EQ(caught([&] { SequenceFile::Load(write(dir, "<Other/>")); }).value().number(), SequenceFile::errNotASequence);
}

namespace {

// An element that writes itself as a "TestElement" with its ID.
class SavingElement final : public FakeElement {
public:
    explicit SavingElement(int32_t id) : FakeElement(QStringLiteral("ZUR880"), 100) { setID(id); }
    // Appends itself to the end of the parent it is given. The placement among the existing
    // children that the test below expects is therefore the work of SetElements, not of the
    // element.
    XmlElementPtr Save(const XmlElementPtr& parent, int32_t) override
    {
        XmlElementPtr e = parent->Document()->CreateElement(QStringLiteral("TestElement"));
        e->SetAttribute(QStringLiteral("PlugIn"), QStringLiteral("ZUR880"));
        e->SetAttribute(QStringLiteral("ID"), ID());
        parent->AppendChild(e);
        return e;
    }
};

}  // namespace

TEST(SequenceFile, WritesTheElementsWhereTheStoredOnesStoodAndKeepsTheRest)
{
    QTemporaryDir dir;
    const auto doc = SequenceFile::Load(write(dir, R"(<Sequence>
  <TestElement PlugIn="ZUR880" ID="1"/>
  <Note/>
  <TestElement PlugIn="ZUR880" ID="2"/>
</Sequence>)"));
    SequenceFile::SetElements(doc, {std::make_shared<SavingElement>(7), std::make_shared<SavingElement>(8), std::make_shared<SavingElement>(9)});
    // 7 and 8 take the places of 1 and 2 with the note still between them; 9 has no stored place
    // left and follows 8.
    EXPECT_EQ(childNames(doc), (QStringList{"TestElement:ZUR8807", "Note:", "TestElement:ZUR8808", "TestElement:ZUR8809"}));

    // Works on the result of the first call. One element now meets three stored ones: it takes the
    // first place, the other two are removed and the note stays.
    SequenceFile::SetElements(doc, {std::make_shared<SavingElement>(3)});
    EXPECT_EQ(childNames(doc), (QStringList{"TestElement:ZUR8803", "Note:"}));

    // A newly created document has a root but no places to reuse, so the element is simply added.
    const auto fresh = SequenceFile::Create();
    SequenceFile::SetElements(fresh, {std::make_shared<SavingElement>(4)});
    EXPECT_EQ(childNames(fresh), QStringList{"TestElement:ZUR8804"});
}
