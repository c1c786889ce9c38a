/*
 * Checks the XML document wrapper mainly by round trip: a document is loaded or built through
 * element handles, written with Save or Xml, and compared directly or parsed into a second
 * document. Element handles stay bound to their nodes, so several tests hold one across a move, an
 * import or a change of root and then use it again. The typed value and status helpers are run
 * over parameter tables, one for values that must survive and one for texts that must raise a
 * numbered error. Each test creates its own documents, so no state passes between them.
 */
#include "host/HostXml.h"
#include "platform/Error.h"
#include "support/Caught.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace host;

TEST(HostXml, LoadEditSaveKeepsAttributeOrderAndBlankText)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/doc.xml");
    {
        // The inner scope destroys the QFile before Load runs, which flushes and closes it;
        // without that, Load could see an empty file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The attributes are deliberately out of alphabetical order and Description holds a single
        // blank, so a parser that sorts names or drops whitespace-only text is caught.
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

    // Overwriting A must keep its second place, while the new B goes last: Z, A, M becomes Z, A,
    // M, B.
    item->SetAttribute(QStringLiteral("A"), 7);
    item->SetAttribute(QStringLiteral("B"), true);
    // The element is renamed and filled while still detached; it becomes part of the saved tree
    // only through AppendChild.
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
    // Asserted rather than expected because the lines below dereference both items. The line
    // breaks and indentation between elements must not count as children.
    ASSERT_EQ(children->Count(), 2);
    EXPECT_EQ(children->Item(0)->AttributeNames(), (QStringList{"Z", "A", "M", "B"}));
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("A")), QStringLiteral("7"));
    // A bool is stored as the capitalised word "True", not as 1 or "true".
    EXPECT_EQ(children->Item(0)->GetAttribute(QStringLiteral("B")), QStringLiteral("True"));
    EXPECT_EQ(children->Item(0)->FindChild(QStringLiteral("Description"))->Text(), QStringLiteral(" "));
    EXPECT_EQ(children->Item(1)->FindChild(QStringLiteral("Name"))->Text(), QStringLiteral("x & y"));
    // Indexes start at 0, so 2 is one past the end and must give null rather than throw.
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
    // The copy has two attributes by now, yet attributes do not count as children.
    EXPECT_FALSE(a->RootElement()->FindChild(QStringLiteral("Child"))->HasChildren());
}

TEST(HostXml, AnElementCannotBeAppendedBelowItself)
{
    auto d = HostXml::CreateDocument();
    XmlElementPtr outer = d->CreateElement(QStringLiteral("Outer"));
    // AddTextElement returns the child it has already attached, so inner sits below outer even
    // though outer was never placed in the document.
    XmlElementPtr inner = outer->AddTextElement(QStringLiteral("Inner"), {});
    // Accepting this would make outer its own descendant, a cycle that no tree walk could finish.
    EXPECT_THROW(inner->AppendChild(outer), platform::Error);
}

TEST(HostXml, MalformedTextAndMissingFileFailWithNumbers)
{
    auto doc = HostXml::CreateDocument();
    QString text;
    // Open starts on the second line, but the mismatch shows only when the closing Root tag
    // arrives on the third, so that is the line the message must name.
    EXPECT_EQ(errorOf([&] { doc->LoadXml(QStringLiteral("<Root>\n  <Open>\n</Root>")); }, &text), platform::errors::XmlMalformed);
    EXPECT_TRUE(text.contains(QStringLiteral("line 3"))) << qPrintable(text);
    EXPECT_THROW(doc->LoadXml(QString()), platform::Error);
    EXPECT_EQ(errorOf([&] { doc->Load(QStringLiteral("/nonexistent/file.xml")); }), platform::errors::FileNotFound);
}

struct ValueCase {
    QVariant value;
    int32_t type;
    // Used by the test framework to print a failing case. The quotes make blank and empty strings
    // distinguishable in the output.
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
    // No case uses -1, so a ReadValue that leaves the type unset cannot pass.
    int32_t type = -1;
    HostXml::ReadValue(again->RootElement()->FindChild(QStringLiteral("Value")), v, type);
    EXPECT_EQ(type, GetParam().type);
    // Compared separately because QVariant equality converts between numeric types: a short 0 that
    // came back as an int 0 would still compare equal.
    EXPECT_EQ(v.typeId(), GetParam().value.typeId());
    EXPECT_EQ(v, GetParam().value);
}

// 12.3f and 0.1f have no exact binary form, so the stored text needs enough digits to give back
// the same float. The rest cover different numeric widths, blank against empty strings, and a
// variant with no value.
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
    // Starts non-empty so that reading an empty text has to overwrite it.
    QString text = QStringLiteral("x");
    HostXml::ReadStatus(s, status, text);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(text, QString());
}

TEST(HostXml, SettingTheRootAgainChangesNothing)
{
    auto doc = HostXml::CreateDocument();
    XmlElementPtr root = doc->CreateElement(QStringLiteral("Root"));
    root->AddTextElement(QStringLiteral("Child"), QStringLiteral("x"));
    doc->SetRootElement(root);
    const QString before = doc->Xml();
    doc->SetRootElement(root);
    // Here the root comes from the document rather than from the handle created above; both routes
    // must be recognised as the current root.
    doc->SetRootElement(doc->RootElement());
    EXPECT_EQ(doc->Xml(), before);
    EXPECT_EQ(root->FindChild(QStringLiteral("Child"))->Text(), QStringLiteral("x"));
}

TEST(HostXml, AChildOfTheRootMovesOutToBecomeTheRoot)
{
    auto doc = HostXml::CreateDocument();
    doc->LoadXml(QStringLiteral("<Root A=\"1\"><Child B=\"2\"><Leaf>t</Leaf></Child><Other/></Root>"));
    XmlElementPtr oldRoot = doc->RootElement();
    // Fetched before the move, to show that a handle deep in the moved subtree survives it.
    XmlElementPtr leaf = oldRoot->FindChild(QStringLiteral("Child"))->FindChild(QStringLiteral("Leaf"));
    // Child has to leave its parent before it can be the root, so the old root keeps only Other.
    doc->SetRootElement(oldRoot->FindChild(QStringLiteral("Child")));
    EXPECT_EQ(doc->RootElement()->Name(), QStringLiteral("Child"));
    // Pins the exact layout: declaration line, two blanks per level, text-only elements on one
    // line, and a final line break.
    EXPECT_EQ(doc->Xml(), QStringLiteral("<?xml version=\"1.0\"?>\n<Child B=\"2\">\n  <Leaf>t</Leaf>\n</Child>\n"));
    // What was held of the old root stays usable.
    EXPECT_EQ(oldRoot->GetAttribute(QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_TRUE(oldRoot->FindChild(QStringLiteral("Other")));
    EXPECT_EQ(leaf->Text(), QStringLiteral("t"));
    // Child does not return with the old root, since it was moved and not copied.
    doc->SetRootElement(oldRoot);
    EXPECT_EQ(doc->Xml(), QStringLiteral("<?xml version=\"1.0\"?>\n<Root A=\"1\">\n  <Other />\n</Root>\n"));
}

class TextRoundTrip : public testing::TestWithParam<QString> {};

// Sends the same text through an attribute, an element text and a typed value, since each has its
// own escaping needs.
TEST_P(TextRoundTrip, TextsAndAttributesComeBackAsWritten)
{
    const QString text = GetParam();
    auto doc = HostXml::CreateDocument();
    XmlElementPtr root = doc->CreateElement(QStringLiteral("Root"));
    doc->SetRootElement(root);
    root->SetAttribute(QStringLiteral("A"), text);
    root->AddTextElement(QStringLiteral("T"), text);
    root->AppendChild(HostXml::WriteValue(doc, text, 5));

    auto again = HostXml::CreateDocument();
    again->LoadXml(doc->Xml());
    XmlElementPtr r = again->RootElement();
    // XML parsers turn raw tabs and line breaks in attributes into blanks, and CR LF in text into
    // LF, so these characters come back only if written as character references.
    EXPECT_EQ(r->GetAttribute(QStringLiteral("A")), text);
    EXPECT_EQ(r->FindChild(QStringLiteral("T"))->Text(), text);
    QVariant value;
    int32_t type = 0;
    HostXml::ReadValue(r->FindChild(QStringLiteral("Value")), value, type);
    EXPECT_EQ(value.toString(), text);
    EXPECT_EQ(again->Xml(), doc->Xml());
}

// Covers carriage returns alone and paired, outer blanks, markup characters, non-ASCII letters,
// and a symbol that takes two UTF-16 units in a QString.
INSTANTIATE_TEST_SUITE_P(Texts, TextRoundTrip,
                         testing::Values(QStringLiteral("a\r\nb"), QStringLiteral("ends in CR\r"), QStringLiteral("\r"), QStringLiteral("a\nb\n"),
                                         QStringLiteral("\ttab\t"), QStringLiteral("  blanks  "), QStringLiteral(" "), QStringLiteral("\r\n"),
                                         QStringLiteral("Ωhm µA – größer"), QStringLiteral("<&>\"'"), QStringLiteral("\U0001F50C plug")));

struct BadValueCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    const char* xml;
    int32_t number;
};

class BadTypedValue : public testing::TestWithParam<BadValueCase> {};

TEST_P(BadTypedValue, IsALoadErrorAndLeavesTheValue)
{
    auto doc = HostXml::CreateDocument();
    doc->LoadXml(QString::fromUtf8(GetParam().xml));
    // The four outputs start with recognisable values so that a partial write before the error
    // shows up; type 7, for one, occurs in no case.
    QVariant value = QVariant::fromValue<float>(1.5f);
    int32_t type = 7;
    int32_t status = 2;
    QString text = QStringLiteral("t");
    try {
        // The root's name selects the reader, which lets one table serve both values and statuses.
        if (doc->RootElement()->Name() == QLatin1String("Status"))
            HostXml::ReadStatus(doc->RootElement(), status, text);
        else
            HostXml::ReadValue(doc->RootElement(), value, type);
        // FAIL returns from the test at once, so the checks below run only after an error was
        // caught.
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), GetParam().number);
    }
    // Readers must assign their outputs only once everything has been parsed. "TypeNoNumber", for
    // example, has a readable value of 5 but a bad type, and still may not change the value.
    EXPECT_EQ(value, QVariant::fromValue<float>(1.5f));
    EXPECT_EQ(type, 7);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(text, QStringLiteral("t"));
}

using platform::errors::Overflow;
using platform::errors::TypeMismatch;
// Text that does not fit the declared form gives TypeMismatch; a proper number outside the
// target's range gives Overflow. So 1e39 fails as a float, whose limit is about 3.4e38, and 40000
// fails in 16 bits, which end at 32767.
INSTANTIATE_TEST_SUITE_P(
    Values, BadTypedValue,
    testing::Values(BadValueCase{"SingleNoNumber", "<Value Type=\"1\" VarType=\"4\">abc</Value>", TypeMismatch},
                    BadValueCase{"SingleTrailingText", "<Value Type=\"1\" VarType=\"4\">1.5 uA</Value>", TypeMismatch},
                    BadValueCase{"SingleEmpty", "<Value Type=\"1\" VarType=\"4\"/>", TypeMismatch},
                    BadValueCase{"SingleBeyondRange", "<Value Type=\"1\" VarType=\"4\">1e39</Value>", Overflow},
                    BadValueCase{"DoubleBeyondRange", "<Value Type=\"1\" VarType=\"5\">1e999</Value>", Overflow},
                    BadValueCase{"LongBeyond32Bits", "<Value Type=\"1\" VarType=\"3\">3000000000</Value>", Overflow},
                    BadValueCase{"IntegerBeyond16Bits", "<Value Type=\"1\" VarType=\"2\">40000</Value>", Overflow},
                    BadValueCase{"ByteNegative", "<Value Type=\"1\" VarType=\"17\">-1</Value>", Overflow},
                    BadValueCase{"BooleanOtherText", "<Value Type=\"1\" VarType=\"11\">yes</Value>", TypeMismatch},
                    BadValueCase{"EmptyWithText", "<Value Type=\"1\" VarType=\"0\">5</Value>", TypeMismatch},
                    BadValueCase{"UnknownVarType", "<Value Type=\"1\" VarType=\"99\">5</Value>", TypeMismatch},
                    BadValueCase{"VarTypeNoNumber", "<Value Type=\"1\" VarType=\"x\">5</Value>", TypeMismatch},
                    BadValueCase{"TypeNoNumber", "<Value Type=\"one\" VarType=\"4\">5</Value>", TypeMismatch},
                    BadValueCase{"StatusNoNumber", "<Status>x</Status>", TypeMismatch},
                    BadValueCase{"StatusEmpty", "<Status/>", TypeMismatch},
                    BadValueCase{"StatusBeyond32Bits", "<Status>99999999999</Status>", Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostXml, StoredNumbersMayCarryBlanksAndWholeNumbersRound)
{
    const auto read = [](const char* xml) {
        auto doc = HostXml::CreateDocument();
        doc->LoadXml(QString::fromUtf8(xml));
        QVariant value;
        int32_t type = 0;
        HostXml::ReadValue(doc->RootElement(), value, type);
        return value;
    };
    EXPECT_EQ(read("<Value Type=\"1\" VarType=\"4\"> 1.5 </Value>"), QVariant::fromValue<float>(1.5f));
    // 2.5 must become 2, so rounding halves upwards would break this.
    EXPECT_EQ(read("<Value Type=\"1\" VarType=\"3\">2.5</Value>"), QVariant(2));
    // The lowest 16-bit value is still in range; the overflow check must not reject the limit
    // itself.
    EXPECT_EQ(read("<Value Type=\"1\" VarType=\"2\">-32768</Value>"), QVariant::fromValue<short>(-32768));
    // Without a VarType the content stays a string, even when it looks like a number.
    EXPECT_EQ(read("<Value Type=\"1\">12.5</Value>"), QVariant(QStringLiteral("12.5")));
    // NaN never equals itself, so an equality check would fail even on a correct result.
    EXPECT_TRUE(std::isnan(read("<Value Type=\"1\" VarType=\"4\">nan</Value>").toFloat()));
}

TEST(HostXml, ARefusingDocumentMakesNoElementOfTheNamesGiven)
{
    auto doc = HostXml::CreateRefusingDocument({QStringLiteral("Value"), QStringLiteral("Status"), QStringLiteral("Note")});
    EXPECT_EQ(doc->CreateElement(QStringLiteral("Value")), nullptr);
    // The helpers pass the refusal on as null instead of throwing or dereferencing the missing
    // element, so callers have to check the result.
    EXPECT_EQ(HostXml::WriteValue(doc, 1.5, 1), nullptr);
    EXPECT_EQ(HostXml::WriteStatus(doc, 2, QString()), nullptr);
    // Only the listed names are refused; other elements are created as usual.
    XmlElementPtr root = doc->CreateElement(QStringLiteral("Root"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->AddTextElement(QStringLiteral("Note"), QStringLiteral("x")), nullptr);
    // A refused AddTextElement must leave the parent as it was, with no half-built child attached.
    EXPECT_FALSE(root->HasChildren());
}
