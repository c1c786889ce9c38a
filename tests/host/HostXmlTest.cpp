#include "host/HostXml.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace host;

TEST(HostXml, LoadEditSaveKeepsAttributeOrderAndBlankText)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/doc.xml");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<Root>\n  <Item Z=\"1\" A=\"2\" M=\"3\"><Description> </Description></Item>\n</Root>\n");
    }
    auto doc = HostXml::CreateDocument();
    doc->Load(path);
    XmlElementPtr root = doc->RootElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), QStringLiteral("Root"));
    XmlElementPtr item = root->FindChild(QStringLiteral("Item"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AttributeNames(), (QStringList{"Z", "A", "M"}));
    EXPECT_EQ(item->FindChild(QStringLiteral("Description"))->Text(), QStringLiteral(" "));

    item->SetAttribute(QStringLiteral("A"), 7);
    item->SetAttribute(QStringLiteral("B"), true);
    XmlElementPtr extra = doc->CreateElement(QStringLiteral("Renamed"));
    extra->SetName(QStringLiteral("Extra"));
    extra->SetAttribute(QStringLiteral("ID"), QStringLiteral("5"));
    extra->AddTextElement(QStringLiteral("Name"), QStringLiteral("x & y"));
    root->AppendChild(extra);
    doc->Save(path);

    auto again = HostXml::CreateDocument();
    again->Load(path);
    XmlElementPtr r2 = again->RootElement();
    XmlElementsPtr children = r2->ChildElements();
    ASSERT_EQ(children->Count(), 2);
    EXPECT_EQ(children->Item(0)->AttributeNames(), (QStringList{"Z", "A", "M", "B"}));
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("A")), QStringLiteral("7"));
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("B")), QStringLiteral("True"));
    EXPECT_EQ(children->Item(0)->FindChild(QStringLiteral("Description"))->Text(), QStringLiteral(" "));
    EXPECT_EQ(children->Item(1)->FindChild(QStringLiteral("Name"))->Text(), QStringLiteral("x & y"));
    EXPECT_EQ(children->Item(2), nullptr);
    EXPECT_EQ(again->Xml(), doc->Xml());
}

TEST(HostXml, ElementsOfAnotherDocumentAreCopiedIn)
{
    auto a = HostXml::CreateDocument();
    auto b = HostXml::CreateDocument();
    a->SetRootElement(a->CreateElement(QStringLiteral("A")));
    XmlElementPtr fromB = b->CreateElement(QStringLiteral("Child"));
    fromB->SetAttribute(QStringLiteral("k"), QStringLiteral("v"));
    a->RootElement()->AppendChild(fromB);
    fromB->SetAttribute(QStringLiteral("later"), 1);  // the wrapper now refers to the copy in a
    EXPECT_TRUE(a->RootElement()->HasChildren());
    EXPECT_EQ(a->RootElement()->FindChild(QStringLiteral("Child"))->GetAttribute(QStringLiteral("later")), QStringLiteral("1"));
    EXPECT_FALSE(a->RootElement()->FindChild(QStringLiteral("Child"))->HasChildren());
}

TEST(HostXml, AnElementCannotBeAppendedBelowItself)
{
    auto d = HostXml::CreateDocument();
    XmlElementPtr outer = d->CreateElement(QStringLiteral("Outer"));
    XmlElementPtr inner = outer->AddTextElement(QStringLiteral("Inner"), {});
    EXPECT_THROW(inner->AppendChild(outer), platform::Error);
}

TEST(HostXml, MalformedTextAndMissingFileFailWithNumbers)
{
    auto doc = HostXml::CreateDocument();
    try {
        doc->LoadXml(QStringLiteral("<Root>\n  <Open>\n</Root>"));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), platform::errors::XmlMalformed);
        EXPECT_TRUE(e.description().contains(QStringLiteral("line 3"))) << qPrintable(e.description());
    }
    EXPECT_THROW(doc->LoadXml(QString()), platform::Error);
    try {
        doc->Load(QStringLiteral("/nonexistent/file.xml"));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

struct ValueCase {
    QVariant value;
    int32_t type;
    friend std::ostream& operator<<(std::ostream& o, const ValueCase& c)
    {
        return o << c.value.typeName() << ':' << '"' << qPrintable(c.value.toString()) << '"';
    }
};

class TypedValue : public testing::TestWithParam<ValueCase> {};

TEST_P(TypedValue, RoundTripsValueAndType)
{
    auto doc = HostXml::CreateDocument();
    XmlElementPtr root = doc->CreateElement(QStringLiteral("M"));
    doc->SetRootElement(root);
    root->AppendChild(HostXml::WriteValue(doc, GetParam().value, GetParam().type));
    auto again = HostXml::CreateDocument();
    again->LoadXml(doc->Xml());
    QVariant v;
    int32_t type = -1;
    HostXml::ReadValue(again->RootElement()->FindChild(QStringLiteral("Value")), v, type);
    EXPECT_EQ(type, GetParam().type);
    EXPECT_EQ(v.typeId(), GetParam().value.typeId());
    EXPECT_EQ(v, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, TypedValue,
                         testing::Values(ValueCase{QVariant::fromValue<float>(12.3f), 1}, ValueCase{QVariant::fromValue<float>(0.1f), 1},
                                         ValueCase{QVariant::fromValue<float>(-1.0e-7f), 1}, ValueCase{QVariant(99999), 1},
                                         ValueCase{QVariant::fromValue<short>(0), 1}, ValueCase{QVariant(QStringLiteral(" ")), 5},
                                         ValueCase{QVariant(QStringLiteral("")), 5}, ValueCase{QVariant(2.5), 1}, ValueCase{QVariant(), 0},
                                         ValueCase{QVariant(true), 1}));

TEST(HostXml, StatusRoundTrips)
{
    auto doc = HostXml::CreateDocument();
    XmlElementPtr s = HostXml::WriteStatus(doc, 2, QString());
    EXPECT_EQ(s->Name(), QStringLiteral("Status"));
    int32_t status = 0;
    QString text = QStringLiteral("x");
    HostXml::ReadStatus(s, status, text);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(text, QString());
}
