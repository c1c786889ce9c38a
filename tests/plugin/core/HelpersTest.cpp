/*
 * Tries the plug-in's small stateless helpers: raising errors, reading and writing XML attributes,
 * turning values into text and colours, finding the element that governs a test, reading registry
 * settings and casting interfaces. The XML tests pass a freshly built element straight to the
 * helper, and the tree tests link fake elements from parent to child. Tests that read the registry
 * first make a TempRegistry and then change it step by step, so the order of their lines matters.
 */
#include "host/HostXml.h"
#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "plugin/core/MError.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MTypeCast.h"
#include "plugin/core/MXmlUtils.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {
host::XmlElementPtr elementWith(const QString& name, const QString& value)
{
    auto doc = host::HostXml::CreateDocument();
    host::XmlElementPtr e = doc->CreateElement(QStringLiteral("E"));
    // An empty name leaves the attribute out altogether, whereas a name with an empty value makes
    // an attribute that is present but empty. The tests need both forms.
    if (!name.isEmpty())
        e->SetAttribute(name, value);
    return e;
}

const QString kSystemKey = host::RegistryKeys::Full(host::RegistryKeys::System);
const QString kPlugInKey = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);
}  // namespace

TEST(RaiseError, StopErrorCarriesItsSourceAndAnEmptyText)
{
    const platform::Error e = raised([] { MError::RaiseError(STOP_ERROR, QStringLiteral("CTestSingle")); });
    // The error number is signed and negative here, so it is cast to compare with its hexadecimal
    // form.
    EXPECT_EQ(uint32_t(e.number()), 0x80047349u);
    EXPECT_EQ(e.source(), QStringLiteral("CTestSingle"));
    EXPECT_EQ(e.description(), QString());
    EXPECT_EQ(e.helpFile(), QString());
    EXPECT_EQ(e.helpContext(), 0);
}

TEST(MXmlUtils, BooleanAttributes)
{
    // The fallback depends on the attribute's name: "Override" counts as true when missing or
    // empty, while a missing "Opt" counts as false.
    EXPECT_TRUE(MXmlUtils::GetBoolAttribute(elementWith({}, {}), QStringLiteral("Override")));
    EXPECT_TRUE(MXmlUtils::GetBoolAttribute(elementWith(QStringLiteral("Override"), {}), QStringLiteral("Override")));
    EXPECT_FALSE(MXmlUtils::GetBoolAttribute(elementWith(QStringLiteral("Override"), QStringLiteral("False")), QStringLiteral("Override")));
    EXPECT_FALSE(MXmlUtils::GetBoolAttribute(elementWith({}, {}), QStringLiteral("Opt")));
    // The comparison respects case. Only "True" is read as true here, so "true" gives false, and
    // SetBoolAttribute has to write the capitalised form for its values to be read back.
    EXPECT_FALSE(MXmlUtils::GetBoolAttribute(elementWith(QStringLiteral("Opt"), QStringLiteral("true")), QStringLiteral("Opt")));
    EXPECT_TRUE(MXmlUtils::GetBoolAttribute(elementWith(QStringLiteral("Opt"), QStringLiteral("True")), QStringLiteral("Opt")));
    host::XmlElementPtr e = elementWith({}, {});
    MXmlUtils::SetBoolAttribute(e, QStringLiteral("A"), true);
    MXmlUtils::SetBoolAttribute(e, QStringLiteral("B"), false);
    EXPECT_EQ(e->GetAttribute(QStringLiteral("A")), QStringLiteral("True"));
    EXPECT_EQ(e->GetAttribute(QStringLiteral("B")), QStringLiteral("False"));
}

struct NumberCase {
    const char* text;  // nullptr: attribute missing
    int32_t expected;
    friend std::ostream& operator<<(std::ostream& o, const NumberCase& c) { return o << (c.text ? c.text : "(missing)"); }
};

class NumberAttribute : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberAttribute, ReadsTheRoundedLeadingNumber)
{
    const NumberCase c = GetParam();
    host::XmlElementPtr e = c.text ? elementWith(QStringLiteral("N"), QString::fromLatin1(c.text)) : elementWith({}, {});
    // The fallback -9 differs from every number the texts can yield, so a result of -9 shows that
    // the fallback was used.
    EXPECT_EQ(MXmlUtils::GetNumberAttribute(e, QStringLiteral("N"), -9), c.expected);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Reading stops at the first
// character that does not fit, so "12abc" gives 12. Text without a leading number gives 0, and
// only a missing or empty attribute gives the fallback.
INSTANTIATE_TEST_SUITE_P(Texts, NumberAttribute,
                         testing::Values(NumberCase{nullptr, -9}, NumberCase{"", -9}, NumberCase{" 7", 7}, NumberCase{"2.5", 2},
                                         NumberCase{"3.5", 4}, NumberCase{"12abc", 12}, NumberCase{"abc", 0}, NumberCase{"-4", -4}));

TEST(MXmlUtils, NumberAttributeIsWrittenWithoutSpaces)
{
    host::XmlElementPtr e = elementWith({}, {});
    MXmlUtils::SetNumberAttribute(e, QStringLiteral("N"), -42);
    EXPECT_EQ(e->GetAttribute(QStringLiteral("N")), QStringLiteral("-42"));
}

TEST(MCommon, TrimStrGivesTheTextOfAnyValue)
{
    EXPECT_EQ(MCommon::TrimStr(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(MCommon::TrimStr(12), QStringLiteral("12"));
    EXPECT_EQ(MCommon::TrimStr(true), QStringLiteral("True"));
    // An empty variant and one holding an object both have no text, and they give an empty string
    // instead of an error.
    EXPECT_EQ(MCommon::TrimStr(QVariant()), QString());
    EXPECT_EQ(MCommon::TrimStr(host::objectVariant(FakeElement::make({}, 0))), QString());
    // Values with the high bit set are looked up rather than returned as they are. The first one
    // has an entry, while the second has none and gives -1.
    EXPECT_EQ(MCommon::TranslateColor(int32_t(0x8000000F)), 0xF0F0F0);
    EXPECT_EQ(MCommon::TranslateColor(int32_t(0x80000099)), -1);
}

TEST(MCommon, OwnerElement)
{
    // A single test in a group that lies directly in a host sequence root.
    auto root = FakeElement::make(QString(), 0);
    auto group = FakeElement::make(QStringLiteral("ZUR880"), 300, root);
    auto single = FakeElement::make(QStringLiteral("ZUR880"), 301, group);
    // The climb goes from the single test to its group and ends there, because the root above
    // names no plug-in.
    EXPECT_EQ(MCommon::GetOwnerElement(single), group);
    // A group with no parent; a single test with no parent; the root itself.
    auto lonelyGroup = FakeElement::make(QStringLiteral("ZUR880"), 300);
    EXPECT_EQ(MCommon::GetOwnerElement(lonelyGroup), lonelyGroup);
    auto lonelySingle = FakeElement::make(QStringLiteral("ZUR880"), 301);
    EXPECT_EQ(MCommon::GetOwnerElement(lonelySingle), lonelySingle);
    // The root does not belong to this plug-in, so it has no governing element, not even itself.
    EXPECT_EQ(MCommon::GetOwnerElement(root), nullptr);
    // A parentless single test above a single test: the lower one governs itself.
    auto topSingle = FakeElement::make(QStringLiteral("ZUR880"), 305);
    auto below = FakeElement::make(QStringLiteral("ZUR880"), 306, topSingle);
    EXPECT_EQ(MCommon::GetOwnerElement(below), below);
    // An element of another plug-in stops the climb below it.
    auto foreign = FakeElement::make(QStringLiteral("OTHER"), 100, root);
    auto inner = FakeElement::make(QStringLiteral("ZUR880"), 500, foreign);
    auto test = FakeElement::make(QStringLiteral("ZUR880"), 501, inner);
    // The shape is that of the first case, a test below a parent of this plug-in. Here OTHER lies
    // above that parent instead of the nameless root, so the test governs itself.
    EXPECT_EQ(MCommon::GetOwnerElement(test), test);
    EXPECT_EQ(MCommon::GetOwnerElement(inner), inner);
    EXPECT_EQ(MCommon::GetOwnerElement(nullptr), nullptr);
}

TEST(MCommon, NomenclatureFromTheRegistry)
{
    TempRegistry reg;
    EXPECT_EQ(MCommon::GetNomenclature(), 0);  // no key
    platform::Registry::createKey(kPlugInKey);
    EXPECT_EQ(MCommon::GetNomenclature(), 0);  // no value
    platform::Registry::setValue(kPlugInKey, QStringLiteral("Nomenclature"), platform::RegValue::number(1));
    EXPECT_EQ(MCommon::GetNomenclature(), 1);
}

class OnTopRule : public testing::TestWithParam<std::pair<int32_t, bool>> {};

TEST_P(OnTopRule, HoldsForFourAndFromNineOn)
{
    TempRegistry reg;
    // Storing the value also creates the system key, so no createKey call is needed.
    platform::Registry::setValue(kSystemKey, QStringLiteral("Test guide settings"), platform::RegValue::number(GetParam().first));
    EXPECT_EQ(MCommon::IsTestGuideOnTop(), GetParam().second);
}

// 3, 5 and 8 are the neighbours that fix the limits: 4 holds alone and the range begins at 9. The
// value -1 shows that the number is compared as signed.
INSTANTIATE_TEST_SUITE_P(Values, OnTopRule,
                         testing::Values(std::pair{4, true}, std::pair{9, true}, std::pair{100, true}, std::pair{0, false}, std::pair{3, false},
                                         std::pair{5, false}, std::pair{8, false}, std::pair{-1, false}));

TEST(OnTopRule, MissingOrBrokenRegistryOrATextGivesFalse)
{
    TempRegistry reg;
    EXPECT_FALSE(MCommon::IsTestGuideOnTop());
    // The setting is a DWORD: the rule is the same for the plug-in's dialogs and the instrument's
    // screens.
    platform::Registry::setValue(kSystemKey, QStringLiteral("Test guide settings"), platform::RegValue::string(QStringLiteral("9")));
    // The number 9 would give true, so false here shows that a text is not converted.
    EXPECT_FALSE(MCommon::IsTestGuideOnTop());
    reg.write("{ broken");
    // A registry that cannot be parsed gives false as well, so callers need not handle an error.
    EXPECT_FALSE(MCommon::IsTestGuideOnTop());
}

TEST(MTypeCast, CastsToTheInterfaceAsked)
{
    auto e = FakeElement::make(QStringLiteral("ZUR880"), 301);
    // The cast starts from the interface pointer, as callers hold it, and must lead back to the
    // same object.
    host::TestElementPtr asElement = e;
    EXPECT_EQ(MTypeCast::AsDispatch<FakeElement>(asElement), e);
    // An interface the object does not implement gives a null pointer rather than an error, so
    // callers have to test the result.
    EXPECT_EQ(MTypeCast::AsDispatch<host::ITestContainer>(asElement), nullptr);
}
