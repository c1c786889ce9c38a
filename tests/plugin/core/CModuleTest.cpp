/*
 * Covers a single module: where its code comes from, how class texts and numbers relate,
 * filtering, report rows, XML and copying. Whether the module has an ID decides how its code
 * behaves, because without one the code is the text last set and with one it is read from the
 * information fields. The error cases also run against groups, which load from the same element
 * name but report a source of their own. Modules are built from short field lists, and loading
 * mostly starts from parsed text.
 */
#include "host/HostXml.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "support/Caught.h"
#include "support/RecordingReport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {
struct Field {
    const char* name;
    const char* value;
    bool key;
};

// Captions are derived from the names, "Code" giving "Code caption", which keeps names and
// captions apart in the expected report rows. An ID of 0 leaves the module in the state without an
// ID.
std::shared_ptr<CModule> moduleWith(int32_t id, const std::vector<Field>& fields)
{
    auto m = std::make_shared<CModule>();
    m->setID(id);
    for (const Field& f : fields)
        m->ModuleInfo()->Add(QString::fromLatin1(f.name), QString::fromLatin1(f.name) + QStringLiteral(" caption"),
                             QString::fromLatin1(f.value), f.key);
    return m;
}

}  // namespace

TEST(CModule, CodeWhileWithoutIDIsTheTextLastSet)
{
    auto m = moduleWith(0, {{"Code", "from field", true}});
    m->setCode(QStringLiteral("Pulse oximeter"));
    // The field changes after the code was set. While the ID is 0 this has no effect on the code,
    // but it is the value read once the ID becomes 4.
    m->ModuleInfo()->Item(1)->setValue(QStringLiteral("other"));
    EXPECT_EQ(m->Code(), QStringLiteral("Pulse oximeter"));
    m->setID(4);
    EXPECT_EQ(m->Code(), QStringLiteral("other"));
}

// A field list and the code it must give in a module that has an ID.
struct CodeCase {
    const char* name;
    std::vector<Field> fields;
    const char* code;
};
class CodeFromFields : public testing::TestWithParam<CodeCase> {};

TEST_P(CodeFromFields, KeyFieldElseFirstValue)
{
    EXPECT_EQ(moduleWith(1, GetParam().fields)->Code(), QString::fromLatin1(GetParam().code));
}

// A filled key field decides, and with two of them the last one counts. A key field that is empty
// does not hide the others: in EmptyKeyFallsBack, C is skipped and B is the first field with a
// value.
INSTANTIATE_TEST_SUITE_P(Fields, CodeFromFields,
                         testing::Values(CodeCase{"LastKeyWins", {{"A", "a", true}, {"B", "b", false}, {"C", "c", true}}, "c"},
                                         CodeCase{"NoKeyFirstNonEmpty", {{"A", "", false}, {"B", "b", false}, {"C", "c", false}}, "b"},
                                         CodeCase{"EmptyKeyFallsBack", {{"A", "", false}, {"B", "b", false}, {"C", "", true}}, "b"},
                                         CodeCase{"AllEmpty", {{"A", "", false}, {"B", "", false}}, ""},
                                         CodeCase{"NoFields", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CModule, CodeLetWritesTheFirstKeyFieldElseTheFirstField)
{
    // Writing goes to the first key field, B, and leaves the later key field C alone, whereas
    // reading takes the last one.
    auto m = moduleWith(2, {{"A", "a", false}, {"B", "b", true}, {"C", "c", true}});
    m->setCode(QStringLiteral("new"));
    EXPECT_EQ(m->ModuleInfo()->Item(2)->Value(), QStringLiteral("new"));
    EXPECT_EQ(m->ModuleInfo()->Item(3)->Value(), QStringLiteral("c"));

    m = moduleWith(2, {{"A", "a", false}, {"B", "b", false}});
    m->setCode(QStringLiteral("new"));
    EXPECT_EQ(m->ModuleInfo()->Item(1)->Value(), QStringLiteral("new"));

    m = moduleWith(2, {});
    // With an ID but no fields there is nowhere to put the text, so it is dropped without an
    // error.
    m->setCode(QStringLiteral("lost"));
    EXPECT_EQ(m->Code(), QString());
}

TEST(CModule, ToolTipAddsTheFirstValueWhenItDiffers)
{
    EXPECT_EQ(moduleWith(1, {{"Code", "ECG", true}})->ToolTipText(), QStringLiteral("ECG"));
    // The code comes from the key field, while the first field holds another value, which is added
    // in parentheses. Where both are the same, nothing is added.
    EXPECT_EQ(moduleWith(1, {{"Type", "Monitor", false}, {"Code", "ECG", true}})->ToolTipText(), QStringLiteral("ECG (Monitor)"));
    EXPECT_EQ(moduleWith(1, {})->ToolTipText(), QString());
}

TEST(CModule, ClassTextsFollowTheClassNumber)
{
    CModule m;
    EXPECT_EQ(m.ClassID(), 1);
    // NI is accepted as input for class 4, but the text read back for 4 is B, so setting and
    // reading are not exact opposites.
    m.setClass(QStringLiteral("NI"));
    EXPECT_EQ(m.ClassID(), 4);
    EXPECT_EQ(m.Class(), QStringLiteral("B"));
    // Letter case counts. An unknown text gives class 0, whose text is empty, and does not keep
    // the earlier class.
    m.setClass(QStringLiteral("cf"));
    EXPECT_EQ(m.ClassID(), 0);
    EXPECT_EQ(m.Class(), QString());
}

// One filter with the class and leads of the module it is applied to. The module's fields are
// fixed in the test: Type is "ECG" and Code is "M1".
struct FilterCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> criteria;  // {} : no filter at all
    bool emptyFirstSlot;
    int32_t classID, leads;
    bool passes;
};
class ApplyFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ApplyFilter, AnyCriterionMatchesAndClassAndLeadsAreNeeded)
{
    const FilterCase& c = GetParam();
    auto m = moduleWith(1, {{"Type", "ECG", false}, {"Code", "M1", true}});
    m->setClassID(c.classID);
    m->setLeads(c.leads);
    std::shared_ptr<CModuleFilter> filter;
    // With neither criteria nor an emptied slot the pointer stays null, which is the case of no
    // filter and differs from a filter without entries.
    if (!c.criteria.empty() || c.emptyFirstSlot) {
        filter = std::make_shared<CModuleFilter>();
        // The first slot gets a criterion that would match and is emptied only after the others
        // are added. They thus stay behind a gap, and a slot still in use would let the module
        // pass.
        if (c.emptyFirstSlot)
            filter->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
        for (const auto& [name, value] : c.criteria)
            filter->Add(QString::fromLatin1(name), QString::fromLatin1(value), 0);
        if (c.emptyFirstSlot)
            filter->Remove(1, false);
    }
    EXPECT_EQ(m->ApplyFilter(filter), c.passes);
}

// One matching criterion is enough: Type "EEG" fails, but Code "M1" lets the module through. Class
// 0 or no leads shuts it out even without a filter. A filter whose only slot is empty matches
// nothing, unlike no filter at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyFilter,
    testing::Values(FilterCase{"NoFilter", {}, false, 2, 1, true},
                    FilterCase{"NoFilterNoClass", {}, false, 0, 3, false},
                    FilterCase{"NoFilterNoLeads", {}, false, 2, 0, false},
                    FilterCase{"SecondCriterionMatches", {{"Type", "EEG"}, {"Code", "M1"}}, false, 2, 1, true},
                    FilterCase{"MatchButNoLeads", {{"Code", "M1"}}, false, 3, 0, false},
                    FilterCase{"UnknownField", {{"Serial", "M1"}}, false, 2, 1, false},
                    FilterCase{"CaseMatters", {{"Type", "ecg"}}, false, 2, 1, false},
                    FilterCase{"EmptiedSlotIsSkipped", {}, true, 2, 1, false},
                    FilterCase{"EmptiedSlotThenMatch", {{"Code", "M1"}}, true, 2, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CModule, ReportRowsKeepTheTableIntact)
{
    auto report = std::make_shared<RecordingReport>();
    // A bar separates cells and a semicolon ends a row, so these characters inside a value would
    // break the table. They become a space and a comma, "A|B;C" giving "A B,C", and braces become
    // parentheses.
    auto m = moduleWith(7, {{"Code", "A|B;C", true}, {"Serial", "{x}", false}, {"Note", "", false}});
    m->setClassID(5);
    m->setLeads(3);
    EXPECT_EQ(m->CreateReportData(report),
              QStringLiteral("7|Code caption|A B,C|CF|3;|Serial caption|(x);|Note caption|;"));
    // Captions go through the same replacement as values.
    m->ModuleInfo()->Item(1)->setCaption(QStringLiteral("a;b"));
    EXPECT_TRUE(m->CreateReportData(report).startsWith(QStringLiteral("7|a,b|")));
    // A module without fields still gives one row, with an empty caption, so it does not vanish
    // from the table. Class B and 0 leads are the defaults.
    EXPECT_EQ(moduleWith(12, {})->CreateReportData(report), QStringLiteral("12||B|0;"));
}

TEST(CModule, XmlRoundTrip)
{
    // The blanks around 42 are there to show that field texts are not trimmed on the way through
    // XML.
    auto m = moduleWith(12, {{"Code", "ECG 1", true}, {"Serial", " 42 ", false}});
    m->setClassID(3);
    m->setLeads(2);
    m->setFirstLead(5);
    auto doc = host::HostXml::CreateDocument();
    const host::XmlElementPtr e = m->Save(doc);
    ASSERT_TRUE(e);
    // A plain module writes no Group attribute, so its absence marks a single module.
    EXPECT_EQ(e->AttributeNames(), (QStringList{"ID", "Class", "Leads", "FirstLead"}));
    EXPECT_TRUE(xmlText(e).contains(QStringLiteral("<Module ID=\"12\" Class=\"3\" Leads=\"2\" FirstLead=\"5\">")));

    CModule loaded;
    // Loading from printed and parsed text, not from the element itself, also covers writing and
    // reading the characters.
    loaded.Load(parseXml(xmlText(e)), nullptr);
    EXPECT_EQ(loaded.ID(), 12);
    EXPECT_EQ(loaded.ClassID(), 3);
    EXPECT_EQ(loaded.Leads(), 2);
    EXPECT_EQ(loaded.FirstLead(), 5);
    EXPECT_FALSE(loaded.IsGroup());
    ASSERT_EQ(loaded.ModuleInfo()->Count(), 2);
    EXPECT_TRUE(loaded.ModuleInfo()->Item(1)->IsKey());
    EXPECT_EQ(loaded.ModuleInfo()->Item(2)->Value(), QStringLiteral(" 42 "));
    EXPECT_EQ(loaded.Code(), QStringLiteral("ECG 1"));
}

TEST(CModule, LoadReadsLeadingNumbersAndKeepsWhatIsMissing)
{
    CModule m;
    m.setClassID(2);
    m.setLeads(4);
    // The leading digits of "12abc" count, and "2.5" becomes 2. The empty Class keeps the 2 set
    // before, and the missing FirstLead stays at its default of 0.
    m.Load(parseXml(QStringLiteral("<Module ID=\"12abc\" Class=\"\" Leads=\"2.5\"/>")), nullptr);
    EXPECT_EQ(m.ID(), 12);
    EXPECT_EQ(m.ClassID(), 2);
    EXPECT_EQ(m.Leads(), 2);
    EXPECT_EQ(m.FirstLead(), 0);
}

TEST(CModule, GroupElementOnlyMarksTheModule)
{
    CModule m;
    m.setID(3);
    // The module takes only the group mark from such an element. ID, class and leads keep their
    // earlier values, and the child module is not read.
    m.Load(parseXml(QStringLiteral("<Module ID=\"9\" Group=\"True\" Class=\"3\" Leads=\"2\"><Module ID=\"10\"/></Module>")), nullptr);
    EXPECT_TRUE(m.IsGroup());
    EXPECT_EQ(m.ID(), 3);
    EXPECT_EQ(m.ClassID(), 1);
    EXPECT_EQ(m.Leads(), 0);
}

// One faulty element, loaded into a group or a single module. The last value is compared with the
// error's help context.
struct LoadErrorCase {
    const char* name;
    bool group;
    const char* xml;
    uint32_t number;
    int32_t kind;
};
class ModuleLoadError : public testing::TestWithParam<LoadErrorCase> {};

TEST_P(ModuleLoadError, NamesTheClassAsSource)
{
    const ModulePtr m = GetParam().group ? ModulePtr(std::make_shared<CModuleGroup>()) : std::make_shared<CModule>();
    const auto e = caught([&] { m->Load(parseXml(QString::fromLatin1(GetParam().xml)), nullptr); });
    ASSERT_TRUE(e);
    // Compared without a sign, since these numbers exceed the signed 32-bit range.
    EXPECT_EQ(uint32_t(e->number()), GetParam().number);
    EXPECT_EQ(e->source(), GetParam().group ? QStringLiteral("PelkorWX50.CModuleGroup") : QStringLiteral("CModule"));
    EXPECT_EQ(e->helpContext(), GetParam().kind);
}

// An ID must fit a signed 32-bit number, which 3000000000 does not. A group's leads must fit 16
// bits: 40000 is above 32767 and raises an error here, whereas the group's setLeads cuts its
// value. 1e999 is beyond the largest double. An empty Class is accepted elsewhere, but one with
// text and no leading number is an error.
INSTANTIATE_TEST_SUITE_P(Elements, ModuleLoadError,
                         testing::Values(LoadErrorCase{"WrongName", false, "<Entry ID=\"1\"/>", 0x8004A3C2u, 1},
                                         LoadErrorCase{"EmptyID", false, "<Module ID=\"\" Class=\"2\"/>", 0x8004A3C4u, 1},
                                         LoadErrorCase{"NoID", false, "<Module Class=\"2\"/>", 0x8004A3C4u, 1},
                                         LoadErrorCase{"IDBeyond32Bits", false, "<Module ID=\"3000000000\"/>", 0x800A0006u, 0},
                                         LoadErrorCase{"GroupWrongName", true, "<Group ID=\"1\"/>", 0x8004A3C2u, 1},
                                         LoadErrorCase{"GroupNoID", true, "<Module Group=\"True\"/>", 0x8004A3C4u, 1},
                                         LoadErrorCase{"GroupLeadsBeyond16Bits", true, "<Module ID=\"1\" Leads=\"40000\"/>", 0x800A0006u, 0},
                                         // Numbers that are none would stand as 0.
                                         LoadErrorCase{"LeadsNotANumber", false, "<Module ID=\"1\" Leads=\"nan\"/>", 0x800A000Du, 0},
                                         LoadErrorCase{"IDMinusInfinity", false, "<Module ID=\"-inf\"/>", 0x800A000Du, 0},
                                         LoadErrorCase{"FirstLeadBeyondDouble", false, "<Module ID=\"1\" FirstLead=\"1e999\"/>", 0x800A000Du, 0},
                                         LoadErrorCase{"ClassWithoutDigit", false, "<Module ID=\"1\" Class=\"CF\"/>", 0x800A000Du, 0},
                                         LoadErrorCase{"GroupIDNotANumber", true, "<Module ID=\"NaN\" Group=\"True\"/>", 0x800A000Du, 0},
                                         LoadErrorCase{"GroupLeadsInfinite", true, "<Module ID=\"1\" Leads=\"inf\"/>", 0x800A000Du, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CModule, CloneIsIndependentAndCopiesNoMarks)
{
    auto m = moduleWith(6, {{"Code", "ECG", true}});
    m->setClassID(2);
    m->setLeads(3);
    m->setFirstLead(4);
    // The group ID and the mark are both set to show that they part ways: the copy keeps the ID 9
    // but does not count as a group member.
    m->setGroupID(9);
    m->setInGroup(true);
    const auto copy = std::dynamic_pointer_cast<CModule>(m->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ID(), 6);
    EXPECT_EQ(copy->ClassID(), 2);
    EXPECT_EQ(copy->Leads(), 3);
    EXPECT_EQ(copy->FirstLead(), 4);
    EXPECT_EQ(copy->GroupID(), 9);
    EXPECT_FALSE(copy->InGroup());
    EXPECT_EQ(copy->Code(), QStringLiteral("ECG"));
    copy->setCode(QStringLiteral("changed"));
    // Adding a field shows that the copy has its own collection, not just its own values.
    copy->ModuleInfo()->Add(QStringLiteral("More"), {}, {}, false);
    EXPECT_EQ(m->Code(), QStringLiteral("ECG"));
    EXPECT_EQ(m->ModuleInfo()->Count(), 1);
}

TEST(CModule, WithoutInformationFieldsSaveFailsClearlyAndCopiesKeepIt)
{
    auto m = moduleWith(6, {});
    // Null fields differ from an empty collection. Saving raises an error that names the class as
    // source, while copying carries the null over and reading the code gives an empty text.
    m->setModuleInfo(nullptr);
    const auto e = caught([&] { m->Save(host::HostXml::CreateDocument()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(e->source(), QStringLiteral("CModule"));
    const auto copy = std::dynamic_pointer_cast<CModule>(m->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ModuleInfo(), nullptr);
    EXPECT_EQ(copy->Code(), QString());
    EXPECT_FALSE(copy->ApplyFilter(nullptr));
}
