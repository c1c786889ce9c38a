/*
 * Follows a measurement from its key and raw value through judging, report row and stored XML.
 * Init picks type and format from the test code, setFlags may replace the value, EvaluateLimits
 * sets the status, and ReportLine and Save use the outcome. Order therefore matters: value and
 * flags have to be set after Init and before judging. Most cases use limits with a fixed answer,
 * while the verdict rows at the end use real limits loaded from XML. Status numbers are 0 for not
 * judged, 1 for passed and 2 for failed.
 */
#include "host/HostStandards.h"
#include "host/HostXml.h"
#include "platform/Error.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/CMeasurement.h"
#include "support/Caught.h"
#include "support/RecordingReport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

struct KeyCase {
    const char* key;
    const char* limitKey;
    int32_t module;
    // gtest prints the parameter with this operator, so a failure names the key.
    friend std::ostream& operator<<(std::ostream& o, const KeyCase& c) { return o << c.key; }
};

// Limits that report the failed standards they were given, or fail themselves when told to.
class FixedLimits final : public host::ILimitData {
public:
    // Null, the starting value, means that no standard failed.
    std::shared_ptr<host::IStandardSet> failed;
    // Keeps the reading last handed in, so a test can check that the measurement passed itself.
    std::shared_ptr<host::IMeasurement> asked;
    bool raises = false;
    QString Description() override { return {}; }
    void setDescription(const QString&) override {}
    bool HasDialog() override { return false; }
    std::shared_ptr<host::IStandardSet> Standards() override { return nullptr; }
    host::TestElementPtr Owner() override { return nullptr; }
    std::shared_ptr<host::ILimitData> Clone() override { return nullptr; }
    host::DialogPtr CreateDialog() override { return nullptr; }
    std::shared_ptr<host::IStandard> CreateStandard(const QString&, const QString&) override { return nullptr; }
    void Load(const host::XmlElementPtr&, const host::LoadContextPtr&) override {}
    host::XmlElementPtr Save(const host::XmlDocumentPtr&) override { return nullptr; }
    void PrintReport(const host::ReportPtr&, const host::TestSetupPtr&) override {}
    void UpdateLimits(const QVariant&) override {}
    std::shared_ptr<host::IStandardSet> FindFailedStandards(const std::shared_ptr<host::IMeasurement>& m,
                                                            const std::shared_ptr<host::IStandardSet>&) override
    {
        asked = m;
        if (raises)
            platform::raise(platform::errors::Overflow, QStringLiteral("Limits"), QStringLiteral("Overflow"));
        return failed;
    }
};

// All standards share the identifier "id" and differ by name. An empty list gives an empty set,
// which is not the same as the null set in FixedLimits.
std::shared_ptr<host::IStandardSet> standardsNamed(std::initializer_list<const char*> names)
{
    auto set = std::make_shared<host::HostStandardSet>();
    for (const char* n : names) {
        auto s = std::make_shared<host::HostStandard>();
        s->Init(QStringLiteral("id"), QString::fromLatin1(n), 1);
        set->Add(s);
    }
    return set;
}

// Init sets the value back to 0, so value and status are set after it.
std::shared_ptr<CMeasurement> measurement(const QString& key, int32_t code, const QVariant& value, EResultStatus status = EResultStatus::Passed)
{
    auto m = std::make_shared<CMeasurement>();
    m->Init(key, QStringLiteral("Test"), code, nullptr, false);
    m->setValue(value);
    m->setStatus(status);
    return m;
}

}  // namespace

class MeasurementKey : public testing::TestWithParam<KeyCase> {};

TEST_P(MeasurementKey, LimitKeyAndModuleNumber)
{
    CMeasurement m;
    m.Init(QString::fromLatin1(GetParam().key), QString(), 0, nullptr, false);
    EXPECT_EQ(m.LimitKey(), QString::fromLatin1(GetParam().limitKey));
    // The free function has to agree with the method for the same key.
    EXPECT_EQ(MeasurementLimitKey(QString::fromLatin1(GetParam().key)), QString::fromLatin1(GetParam().limitKey));
    EXPECT_EQ(m.LeadNumber(), GetParam().module);
}

// The limit key is the last "::" part without what follows "#", and the module number stands in
// the part before it, up to a "$". "::7$4::CF#1@2" thus gives "::CF" and 7. A key with one part,
// such as "::ST", has module 0, and a text without "::" has no limit key.
INSTANTIATE_TEST_SUITE_P(Keys, MeasurementKey,
                         testing::Values(KeyCase{"::ST", "::ST", 0}, KeyCase{"::12::CF", "::CF", 12}, KeyCase{"::3::BF#R1", "::BF", 3},
                                         KeyCase{"::7$4::CF#1@2", "::CF", 7}, KeyCase{"ST", "", 0}, KeyCase{"::123::B#2", "::B", 123},
                                         KeyCase{"::3::_", "::_", 3}, KeyCase{"::0::ST", "::ST", 0}));

TEST(Measurement, OverflowFlagSetsTheOverflowValue)
{
    CMeasurement m;
    m.setValue(QVariant::fromValue(12.5f));
    // A small "o" is no overflow mark, so 12.5 stays.
    m.setFlags(QStringLiteral("xo"));
    EXPECT_EQ(m.Value(), QVariant::fromValue(12.5f));
    // A capital "O" at any place in the flags replaces the value by 99999.
    m.setFlags(QStringLiteral("aOb"));
    EXPECT_EQ(m.Value(), QVariant(int32_t(99999)));
    // QVariant compares numbers of different types by value, so the type is checked on its own; it
    // is also what Save writes as VarType 3.
    EXPECT_EQ(m.Value().typeId(), QMetaType::Int);
    // The text follows the flags letter by letter: two marks give the sentence twice, joined by a
    // blank, and no flags give no text.
    m.setFlags(QStringLiteral("OO"));
    EXPECT_EQ(m.ToolTipText(), QStringLiteral("Measurement overflow. Measurement overflow."));
    m.setFlags(QString());
    EXPECT_EQ(m.ToolTipText(), QString());
}

struct FormatByCode {
    int32_t code;
    // Handed to Init as its last argument.
    bool textMark;
    int32_t valueType;
    const char* format;
    friend std::ostream& operator<<(std::ostream& o, const FormatByCode& c) { return o << c.code << (c.textMark ? " text" : ""); }
};

class MeasurementInit : public testing::TestWithParam<FormatByCode> {};

TEST_P(MeasurementInit, SetsTypeAndFormatByTestCode)
{
    CMeasurement m;
    // Set before Init to show that Init resets the value but leaves the verdict alone.
    m.setStatus(EResultStatus::Failed);
    m.Init(QStringLiteral("::ST"), QStringLiteral("d"), GetParam().code, nullptr, GetParam().textMark);
    EXPECT_EQ(m.ValueType(), GetParam().valueType);
    EXPECT_EQ(m.ValueFormat(), QString::fromLatin1(GetParam().format));
    EXPECT_EQ(m.Value(), QVariant::fromValue<short>(0));
    EXPECT_EQ(m.Status(), 2);  // not changed
}

// Codes 1, 3 and 4 show one decimal, 2 shows three, 7 and 12 none, and 0 has no format. The text
// mark changes the type to 5 for code 7; codes 2 and 4 keep type 1 with it.
INSTANTIATE_TEST_SUITE_P(Codes, MeasurementInit,
                         testing::Values(FormatByCode{0, false, 1, ""}, FormatByCode{1, false, 1, "##0.0"}, FormatByCode{3, false, 1, "##0.0"},
                                         FormatByCode{4, true, 1, "##0.0"}, FormatByCode{2, true, 1, "0.000"}, FormatByCode{7, true, 5, "0"},
                                         FormatByCode{7, false, 1, "0"}, FormatByCode{12, false, 1, "0"}));

TEST(Measurement, InitFromASourceCopiesWhatItCarries)
{
    auto source = measurement(QStringLiteral("::3::BF#1"), 7, QVariant::fromValue(250.0f));
    source->setUnit(QStringLiteral("uA"));
    // The flag replaces 250 by 99999 in the source, and the summary takes over that value.
    source->setFlags(QStringLiteral("O"));
    CMeasurement summary;
    // Code 0 by itself would leave the format empty, so the "0" checked below comes from the
    // source. Key and description are the summary's own.
    summary.Init(QStringLiteral("::3::BF"), QStringLiteral("Test Group"), 0, source, false);
    EXPECT_EQ(summary.Value(), QVariant(99999));
    EXPECT_EQ(summary.Flags(), QStringLiteral("O"));
    EXPECT_EQ(summary.Unit(), QStringLiteral("uA"));
    EXPECT_EQ(summary.ValueFormat(), QStringLiteral("0"));
    EXPECT_EQ(summary.Key(), QStringLiteral("::3::BF"));
}

TEST(Measurement, EvaluatesAgainstLimits)
{
    // Starts as not judged, so the first status 1 must come from the judging.
    auto m = measurement(QStringLiteral("::ST"), 2, QVariant::fromValue(0.3f), EResultStatus::NotJudged);
    auto limits = std::make_shared<FixedLimits>();
    m->EvaluateLimits(limits, nullptr);
    EXPECT_EQ(m->Status(), 1);
    EXPECT_EQ(limits->asked, m);
    // Two standards fail, and the first name is the one kept.
    limits->failed = standardsNamed({"IEC 60601-1", "Other"});
    m->EvaluateLimits(limits, nullptr);
    EXPECT_EQ(m->Status(), 2);
    EXPECT_EQ(m->FailedStandard(), QStringLiteral("IEC 60601-1"));
    // An empty set counts as passed, just like null, and the name from the previous judging must
    // be gone.
    limits->failed = standardsNamed({});
    m->EvaluateLimits(limits, nullptr);
    EXPECT_EQ(m->Status(), 1);
    EXPECT_EQ(m->FailedStandard(), QString());
    // Without limits no limit judged the reading.
    m->EvaluateLimits(nullptr, nullptr);
    EXPECT_EQ(m->Status(), 0);
}

// Limits that cannot say which standards a reading fails fail it, with their error as reason.
TEST(Measurement, AnErrorWhileJudgingFailsTheReadingWithTheReason)
{
    // Starts as passed, so that a status left untouched by the error would be noticed.
    auto m = measurement(QStringLiteral("::ST"), 5, QVariant::fromValue(9000.0f), EResultStatus::Passed);
    auto limits = std::make_shared<FixedLimits>();
    limits->raises = true;
    m->EvaluateLimits(limits, nullptr);
    EXPECT_EQ(m->Status(), 2);
    EXPECT_EQ(m->Reason(), QStringLiteral("The limits could not judge the reading: Overflow"));
    // The reason is stored with the reading and read back.
    auto doc = host::HostXml::CreateDocument();
    CMeasurement again;
    // Goes through XML text rather than the saved element, so that the reason must survive being
    // written and parsed.
    again.Load(parseXml(xmlText(m->Save(doc))), nullptr);
    EXPECT_EQ(again.Reason(), m->Reason());
    EXPECT_EQ(again.Status(), 2);
}

TEST(Measurement, ReportLineFormatsTheValueAndHonoursFailedOnly)
{
    auto all = std::make_shared<RecordingReport>();
    // This report leaves out passed rows: ReportLine returns an empty text for them.
    auto failedOnly = std::make_shared<RecordingReport>(9000, 3, 0x10);
    auto m = measurement(QStringLiteral("::ST"), 2, QVariant::fromValue(0.1124f));
    m->setUnit(QStringLiteral("Ohm"));
    m->setDescription(QStringLiteral("Protective earth"));
    // Code 2 has the format "0.000", so 0.1124 is shown as 0.112.
    EXPECT_EQ(m->ReportLine(all), QStringLiteral("|      Protective earth|0.112|Ohm|passed|;"));
    EXPECT_EQ(m->ReportLine(failedOnly), QString());
    m->setStatus(EResultStatus::Failed);
    EXPECT_EQ(m->ReportLine(failedOnly), QStringLiteral("|      Protective earth|0.112|Ohm|failed|;"));
    // A group's summary row shows the verdict it is given.
    EXPECT_EQ(m->ReportLine(all, EResultStatus::Passed), QStringLiteral("|      Protective earth|0.112|Ohm|passed|;"));
    // A text value is shown as it is, though code 7 has a number format.
    auto heading = measurement(QStringLiteral("::3::_"), 7, QStringLiteral(" "));
    EXPECT_EQ(heading->FormattedValue(), QStringLiteral(" "));
}

TEST(Measurement, SavesAndLoadsItsElement)
{
    auto doc = host::HostXml::CreateDocument();
    auto m = measurement(QStringLiteral("::3::BF#1"), 7, QVariant::fromValue(12.5f), EResultStatus::Failed);
    m->setDescription(QStringLiteral("     R"));
    m->setUnit(QStringLiteral("uA"));
    // Set after the value, so the file below holds 99999 as a whole number (VarType 3) and not
    // 12.5.
    m->setFlags(QStringLiteral("O"));
    const host::XmlElementPtr e = m->Save(doc);
    ASSERT_TRUE(e);
    // The whole text is compared, so element order, indentation and the lack of a reason element
    // are fixed as well. Type is the measurement's value type, VarType the type of the stored
    // value.
    EXPECT_EQ(xmlText(e), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                         "<Measurement Key=\"::3::BF#1\" Flags=\"O\">\n"
                                         "  <Description>     R</Description>\n"
                                         "  <Value Type=\"1\" VarType=\"3\">99999</Value>\n"
                                         "  <Unit>uA</Unit>\n"
                                         "  <Status>2</Status>\n"
                                         "</Measurement>\n"));
    // Loading and saving again keeps the lead row's indent as it was.
    CMeasurement again;
    again.Load(parseXml(xmlText(m->Save(doc))), nullptr);
    EXPECT_EQ(again.Description(), QStringLiteral("     R"));
    // Load followed by Save must give the same text, or files would change each time they are
    // opened and stored.
    EXPECT_EQ(xmlText(again.Save(doc)), xmlText(m->Save(doc)));
}

struct DescriptionCase {
    const char* key;
    // Text of the Description element, compared with the description held after Load.
    const char* stored;
    const char* loaded;
    friend std::ostream& operator<<(std::ostream& o, const DescriptionCase& c) { return o << c.key << " \"" << c.stored << '"'; }
};

class LoadedDescription : public testing::TestWithParam<DescriptionCase> {};

// A lead row is indented by five blanks once; what loads saves back the same.
TEST_P(LoadedDescription, IndentsALeadRowOnce)
{
    CMeasurement m;
    m.Load(parseXml(QStringLiteral("<Measurement Key=\"%1\"><Description>%2</Description></Measurement>")
                        .arg(QString::fromLatin1(GetParam().key), QString::fromLatin1(GetParam().stored))),
           nullptr);
    EXPECT_EQ(m.Description(), QString::fromLatin1(GetParam().loaded));
    // The second round starts from a description that is already indented, so a repeated indent
    // would show up here.
    auto doc = host::HostXml::CreateDocument();
    CMeasurement again;
    again.Load(parseXml(xmlText(m.Save(doc))), nullptr);
    EXPECT_EQ(again.Description(), m.Description());
}

TEST(Measurement, ADescriptionKeptFromBeforeIsIndentedLikeOneRead)
{
    // A group's summary starts with its own description; a stored one without a description
    // element keeps it.
    CMeasurement m;
    m.setDescription(QStringLiteral("Test Group"));
    // The "#" marks a lead row, so the kept text gets the five blanks although the element brings
    // no description.
    m.Load(parseXml(QStringLiteral("<Measurement Key=\"::3::BF#R1\"><Value Type=\"1\" VarType=\"4\">2</Value></Measurement>")), nullptr);
    EXPECT_EQ(m.Description(), QStringLiteral("     Test Group"));
}

// Five leading blanks count as indented already; two do not, so "  x" ends up with seven. An empty
// description stays empty, and keys without "#" are left as they are.
INSTANTIATE_TEST_SUITE_P(Rows, LoadedDescription,
                         testing::Values(DescriptionCase{"::3::BF#2", "N", "     N"}, DescriptionCase{"::3::BF#1", "     R", "     R"},
                                         DescriptionCase{"::3::BF#1", "  x", "       x"}, DescriptionCase{"::3::BF#2", "", ""},
                                         DescriptionCase{"::ST", "  x", "  x"}, DescriptionCase{"::3::BF", "BF", "BF"}));

TEST(Measurement, LoadAndSaveFailures)
{
    CMeasurement m;
    // A wrong element name, a missing key and an empty key are all refused with the same number.
    for (const char* xml : {"<Result Key=\"::ST\"/>", "<Measurement/>", "<Measurement Key=\"\"/>"}) {
        const auto e = caught([&] { m.Load(parseXml(QString::fromLatin1(xml)), nullptr); });
        ASSERT_TRUE(e) << xml;
        // Compared as unsigned, because the constant has its top bit set and would be negative as
        // a signed 32-bit number.
        EXPECT_EQ(uint32_t(e->number()), 0x8004A3FFu) << xml;
        EXPECT_EQ(e->helpContext(), 1) << xml;  // passed on with kind 1
    }
    // Saving without a document raises a number of its own, different from the one for loading.
    const auto e = caught([&] { m.Save(nullptr); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x8004A3ECu);
}

namespace {
struct StoredValueCase {
    // Becomes part of the gtest name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* value;  // the "Value" element
    bool loads;
};
// gtest finds this through the parameter's namespace, so it has to stay next to the struct.
void PrintTo(const StoredValueCase& c, std::ostream* os)
{
    *os << c.name;
}
class StoredValue : public testing::TestWithParam<StoredValueCase> {};
}  // namespace

// A stored reading that is no finite number would be reported, or judged as 0: such a file is
// refused with an error that names the measurement; what the system writes loads as before.
TEST_P(StoredValue, LoadsOnlyWhenItIsAFiniteNumberOrAText)
{
    CMeasurement m;
    // With an empty value text the measurement has no Value element at all, which is the NoValue
    // case.
    const QString xml = QStringLiteral("<Measurement Key=\"::1::CF\"><Description>Cath</Description>%1</Measurement>")
                            .arg(QString::fromLatin1(GetParam().value));
    const auto e = caught([&] { m.Load(parseXml(xml), nullptr); });
    if (GetParam().loads) {
        // For these cases it is enough that Load raises nothing; the return skips the checks of
        // the error.
        EXPECT_FALSE(e) << qPrintable(e ? e->description() : QString());
        return;
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::TypeMismatch);
    // The message has to carry the key, so that the reading can be found in the file.
    EXPECT_TRUE(e->description().contains(QStringLiteral("\"::1::CF\""))) << qPrintable(e->description());
    EXPECT_TRUE(e->description().contains(QStringLiteral("not a finite number"))) << qPrintable(e->description());
}

// What counts is the declared type together with the text. "abc" loads because no type asks for a
// number, while "high" with Type 1 is refused. A blank stored as text (VarType 8) loads even with
// Type 1, since headings are written that way. nan and inf are refused both as typed numbers and
// as number text.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    testing::Values(StoredValueCase{"Single", "<Value Type=\"1\" VarType=\"4\">10.4</Value>", true},
                    StoredValueCase{"Overflow", "<Value Type=\"1\" VarType=\"3\">99999</Value>", true},
                    StoredValueCase{"Heading", "<Value Type=\"5\" VarType=\"8\"> </Value>", true},
                    StoredValueCase{"HeadingTypedAsANumber", "<Value Type=\"1\" VarType=\"8\"> </Value>", true},
                    StoredValueCase{"NumberAsText", "<Value Type=\"1\">12.5</Value>", true},
                    StoredValueCase{"TextOfAnUntypedValue", "<Value>abc</Value>", true},
                    StoredValueCase{"Empty", "<Value Type=\"1\" VarType=\"0\"/>", true},
                    StoredValueCase{"NoValue", "", true},
                    StoredValueCase{"SingleNaN", "<Value Type=\"1\" VarType=\"4\">nan</Value>", false},
                    StoredValueCase{"DoubleInfinity", "<Value Type=\"1\" VarType=\"5\">inf</Value>", false},
                    StoredValueCase{"SingleMinusInfinity", "<Value Type=\"1\" VarType=\"4\">-inf</Value>", false},
                    StoredValueCase{"NaNAsANumberText", "<Value Type=\"1\">nan</Value>", false},
                    StoredValueCase{"WordAsANumberText", "<Value Type=\"1\">high</Value>", false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
struct VerdictCase {
    const char* name;
    const char* key;
    float value;
    const char* flags;
    // Compared with the unit of the limit; a different one fails the reading whatever its value.
    const char* unit;
    const char* line;  // the report row
};
void PrintTo(const VerdictCase& c, std::ostream* os)
{
    *os << c.name;
}
class ReportedVerdict : public testing::TestWithParam<VerdictCase> {};
}  // namespace

// Each reading shows its verdict; a failed one never shows a value on or inside the limit it
// crossed (10.4 against 10 is not "10"), and an overflow shows as over range.
TEST_P(ReportedVerdict, ShowsTheVerdictAndTheDecidingDigit)
{
    const VerdictCase& c = GetParam();
    // Real limits: at most 10 uA for "::CF" and at least 2 MOhm for "::ST". Nothing is set for
    // "::B", so such a reading cannot be judged.
    auto limits = std::make_shared<CLimitData>();
    limits->Load(parseXml(QStringLiteral("<ExpectedResult><Standard Identifier=\"S\" Name=\"N\">"
                                         "<Limit Key=\"::CF\" Unit=\"uA\" Upper=\"10\"/><Limit Key=\"::ST\" Unit=\"MOhm\" Lower=\"2\"/>"
                                         "</Standard></ExpectedResult>")),
                 nullptr);
    auto candidates = standardsNamed({"N"});
    // standardsNamed gives the identifier "id"; here it becomes "S", the identifier used in the
    // XML above.
    candidates->Item(1)->Init(QStringLiteral("S"), QStringLiteral("N"), 1);
    auto m = std::make_shared<CMeasurement>();
    // Code 3 shows one decimal and code 7 none, which decides how soon a rounded value would land
    // on the limit.
    m->Init(QString::fromLatin1(c.key), QStringLiteral("Cath"), QString::fromLatin1(c.key) == QLatin1String("::ST") ? 3 : 7, nullptr, false);
    m->setUnit(QString::fromLatin1(c.unit));
    m->setValue(QVariant::fromValue(c.value));
    // Flags come after the value, because an "O" replaces it, and before the judging, which has to
    // see 99999.
    m->setFlags(QString::fromLatin1(c.flags));
    m->EvaluateLimits(limits, candidates);
    EXPECT_EQ(m->ReportLine(std::make_shared<RecordingReport>()), QString::fromLatin1(c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ReportedVerdict,
    testing::Values(VerdictCase{"passed", "::1::CF", 9.0f, "", "uA", "|      Cath|9|uA|passed|;"},
                    VerdictCase{"FailedJustAbove", "::1::CF", 10.4f, "", "uA", "|      Cath|10.4|uA|failed|;"},
                    VerdictCase{"FailedBarelyAbove", "::1::CF", 10.002f, "", "uA", "|      Cath|10.002|uA|failed|;"},
                    VerdictCase{"FailedWellAbove", "::1::CF", 14.2f, "", "uA", "|      Cath|14|uA|failed|;"},
                    VerdictCase{"FailedJustBelowALowerBound", "::ST", 1.96f, "", "MOhm", "|      Cath|1.96|MOhm|failed|;"},
                    VerdictCase{"OverRangeAboveAnUpperBound", "::1::CF", 0.0f, "O", "uA", "|      Cath|over range|uA|failed|;"},
                    VerdictCase{"OverRangeAboveALowerBound", "::ST", 0.0f, "O", "MOhm", "|      Cath|over range|MOhm|passed|;"},
                    VerdictCase{"NotJudged", "::1::B", 9000.0f, "", "uA", "|      Cath|9000|uA|not judged|;"},
                    VerdictCase{"AnotherQuantity", "::1::CF", 5.0f, "", "Ohm", "|      Cath|5|Ohm|failed|The limit of ::CF is in uA, the reading in Ohm: they cannot be compared.;"}),
    [](const auto& info) { return std::string(info.param.name); });
