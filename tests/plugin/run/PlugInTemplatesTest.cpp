// The plug-in object with its templates: the shipped template file (its layout and limits, every
// template copied, saved and loaded again), reading a template file, copies of templates, the
// template standards, stored elements made from their templates, and the shipped limits judging
// readings of the simulated analyzer.
#include "RunFixture.h"
#include "host/ElementFactory.h"
#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/SequenceFile.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/run/CRunnerBase.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/StartedPlugIn.h"
#include "support/XmlText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace plugin;

namespace {

// Every template below container, depth first, with the test ID of the group that holds it (0 at
// the top).
struct Placed {
    host::TestElementPtr element;
    int32_t parent;
};
// Lists each element before the elements inside it, so the result has the order in which elements
// stand in the file. The table in shippedLayout relies on that order, because it is compared index
// by index. Inner elements get the test ID of the group one level up, not of the topmost group:
// 610 is listed under 600, and 600 under 100.
std::vector<Placed> templatesBelow(const std::shared_ptr<host::ITestContainer>& container, int32_t parent = 0)
{
    std::vector<Placed> out;
    for (const host::TestElementPtr& element : container->NewEnum()) {
        out.push_back({element, parent});
        // An element that is no container gives null here and ends the descent, so single and
        // multi tests are listed without a further call.
        if (const auto group = host::query<host::ITestContainer>(element)) {
            const auto inner = templatesBelow(group, element->TestID());
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

// Reduces the element's class to the letter used in the layout table. The '?' stands in no row of
// that table, so an element of an unexpected class shows up as a failed comparison instead of
// being passed over.
char classOf(const host::TestElementPtr& element)
{
    if (std::dynamic_pointer_cast<CTestGroup>(element))
        return 'G';
    if (std::dynamic_pointer_cast<CTestMulti>(element))
        return 'M';
    return std::dynamic_pointer_cast<CTestSingle>(element) ? 'S' : '?';
}

// The standard each template's figures come from: IEC 62353 for the recurrent tests and for the
// insulation resistance, which IEC 60601-1 has no figure for; IEC 60601-1 for the rest.
const std::pair<QString, QString>& carriedStandard(int32_t id)
{
    // The three comparisons are joined before the choice is made. So 510, 520 and 1205 give IEC
    // 62353, while 500 and 610 give IEC 60601. A new template with an ID of 1200 or more falls
    // under IEC 62353 without a change here.
    return id >= 1200 || id == 510 || id == 520 ? kIec62353 : kIec60601;
}

// Host collections count from 1, so the loop runs up to and including Count(). The keys keep the
// order of the limits, and callers that compare the result with a fixed list therefore check the
// order as well.
QStringList keysOf(const host::StandardPtr& standard)
{
    QStringList keys;
    for (int32_t i = 1; i <= standard->Limits()->Count(); ++i)
        keys << standard->Limits()->Item(i)->Key();
    return keys;
}

// One template of the shipped file: where it stands, its class, its analyzer test, whether it needs
// the device's modules, its unit and whether it has a configuration.
struct Layout {
    int32_t id, parent;
    char cls;
    // The analyzer test code and its power configuration. Both are 0 in the rows of groups, which
    // have no analyzer test of their own.
    int32_t code, pc;
    bool modules;
    std::string unit;
    bool configured;
};
// GoogleTest uses this operator to print both sides of a failed EXPECT_EQ in readable form;
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.id << " in " << l.parent << ' ' << l.cls << " test " << l.code << '/' << l.pc << (l.modules ? " modules" : "") << " unit '"
              << l.unit << "'" << (l.configured ? " configured" : "");
}
// EXPECT_EQ on two layouts needs this operator. A field added to Layout must be added here too, or
// a difference in it goes unnoticed.
bool operator==(const Layout& a, const Layout& b)
{
    return a.id == b.id && a.parent == b.parent && a.cls == b.cls && a.code == b.code && a.pc == b.pc && a.modules == b.modules &&
           a.unit == b.unit && a.configured == b.configured;
}

// The expected content of the shipped file, one row for each template, with the fields in the
// order of Layout. The rows must stay in depth-first order, since they are matched by position: a
// row out of place makes the following comparisons fail too. The row for 910 reads: inside 900, a
// multi test, analyzer test 7 with power configuration 3, needing modules, in uA, without a
// configuration.
const std::vector<Layout>& shippedLayout()
{
    static const std::vector<Layout> layout = {
        {100, 0, 'G', 0, 0, false, "", true},
        {200, 100, 'S', 1, 1, false, "V", false},
        {400, 100, 'S', 2, 1, false, "Ohm", true},
        {500, 100, 'G', 0, 0, false, "MOhm", true},
        {510, 500, 'S', 3, 1, false, "MOhm", false},
        {520, 500, 'M', 4, 1, true, "MOhm", false},
        {600, 100, 'G', 0, 0, false, "uA", true},
        {610, 600, 'S', 5, 3, false, "uA", false},
        {620, 600, 'S', 5, 2, false, "uA", false},
        {630, 600, 'S', 5, 6, false, "uA", false},
        {640, 600, 'S', 5, 5, false, "uA", false},
        {700, 100, 'G', 0, 0, false, "uA", true},
        {710, 700, 'S', 6, 3, false, "uA", false},
        {720, 700, 'S', 6, 2, false, "uA", false},
        {730, 700, 'S', 6, 4, false, "uA", false},
        {740, 700, 'S', 6, 6, false, "uA", false},
        {750, 700, 'S', 6, 5, false, "uA", false},
        {760, 700, 'S', 6, 7, false, "uA", false},
        {900, 100, 'G', 0, 0, true, "uA", true},
        {910, 900, 'M', 7, 3, true, "uA", false},
        {920, 900, 'M', 7, 2, true, "uA", false},
        {930, 900, 'M', 7, 4, true, "uA", false},
        {940, 900, 'M', 7, 6, true, "uA", false},
        {950, 900, 'M', 7, 5, true, "uA", false},
        {960, 900, 'M', 7, 7, true, "uA", false},
        {1000, 100, 'G', 0, 0, true, "uA", true},
        {1010, 1000, 'M', 9, 3, true, "uA", false},
        {1020, 1000, 'M', 9, 6, true, "uA", false},
        {1100, 100, 'G', 0, 0, true, "uA", true},
        {1110, 1100, 'M', 8, 3, true, "uA", false},
        {1120, 1100, 'M', 8, 2, true, "uA", false},
        {1130, 1100, 'M', 8, 4, true, "uA", false},
        {1140, 1100, 'M', 8, 6, true, "uA", false},
        {1150, 1100, 'M', 8, 5, true, "uA", false},
        {1160, 1100, 'M', 8, 7, true, "uA", false},
        {1200, 0, 'G', 0, 0, false, "", true},
        {1205, 1200, 'S', 2, 1, false, "Ohm", false},
        {1210, 1200, 'S', 10, 1, false, "uA", false},
        {1220, 1200, 'M', 11, 1, true, "uA", false},
        {1230, 1200, 'S', 12, 3, false, "uA", false},
    };
    return layout;
}

// Turns a loaded element into a row that can be compared with the table. The query result is used
// without a null check, so the element must implement IAutoTest. A missing analyzer test is
// allowed and gives 0 for both numbers.
Layout layoutOf(const Placed& p)
{
    const auto test = host::query<IAutoTest>(p.element);
    const auto analyzer = test->SafetyTest();
    return {p.element->TestID(), p.parent, classOf(p.element), analyzer ? analyzer->TestCode() : 0, analyzer ? analyzer->PowerConfig() : 0,
            test->RequireModules(), test->Unit().toStdString(), bool(configOf(p.element))};
}

class ShippedTemplates : public testing::Test {
protected:
    // Must stay declared before plugIn: members are initialised in the order of their declaration,
    // and plugIn is copied out of started.
    StartedPlugIn started;
    std::shared_ptr<CPlugInZUR880> plugIn = started.plugIn;

    std::vector<Placed> templates() const { return templatesBelow(plugIn->Tests()); }
    // The operator switches to AAMI terms after start-up: settings and registry.
    void useAamiTerms() const
    {
        // The value 1 goes to both places, so the live settings and the stored value agree
        // whichever of them is read afterwards.
        plugIn->PlugInSetup()->setNomenclature(1);
        platform::Registry::setValue(StartedPlugIn::kPlugInKey, QStringLiteral("Nomenclature"), platform::RegValue::number(1));
    }
    // Searches nested groups as well as the top level, for example 910 inside 900, and gives null
    // for an ID that no template has.
    host::TestElementPtr templateOf(int32_t id) const { return plugIn->Tests()->FindElement(id); }
};

}  // namespace

TEST_F(ShippedTemplates, LoadFromBesideTheProgramInTheLayoutTheTestIDRulesExpect)
{
    EXPECT_EQ(QFileInfo(plugIn->PlugInSetup()->Configuration()).absolutePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    const std::vector<Placed> all = templates();
    // This has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists and would read past the end of the shorter one.
    ASSERT_EQ(all.size(), shippedLayout().size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(layoutOf(all[i]), shippedLayout()[i]);
    // Count() covers the top level only: 100 and 1200, the two rows with parent 0.
    EXPECT_EQ(plugIn->Tests()->Count(), 2);  // the two standards' groups
}

TEST_F(ShippedTemplates, NameEveryTestAndJudgeItByTheStandardOfItsGroupWithTheKeysOfItsModuleNeed)
{
    for (const Placed& p : templates()) {
        SCOPED_TRACE(p.element->TestID());
        const auto test = host::query<IAutoTest>(p.element);
        EXPECT_FALSE(p.element->Info()->Name().isEmpty());
        EXPECT_FALSE(p.element->Info()->Description().isEmpty());
        const host::StandardSetPtr standards = p.element->Limits()->Standards();
        // Groups and the mains voltage must have no standard set at all, which is stricter than an
        // empty set. The remaining checks need a set, hence the early continue.
        if (test->IsGroup() || p.element->TestID() == 200) {  // the mains voltage is recorded, not judged
            EXPECT_FALSE(standards);
            continue;
        }
        EXPECT_FALSE(test->Unit().isEmpty());
        ASSERT_TRUE(standards);
        ASSERT_EQ(standards->Count(), 1);
        const auto& expected = carriedStandard(p.element->TestID());
        const host::StandardPtr standard = standards->Item(1);
        EXPECT_EQ(standard->Identifier(), expected.first);
        EXPECT_EQ(standard->Name(), expected.second);
        const QStringList keys = keysOf(standard);
        // A single test has exactly one limit, under "::ST". A multi test may have a limit for
        // each module class, and the check takes the three known keys away and expects nothing to
        // be left. It therefore accepts a template that leaves a class out, but not one with an
        // unknown key.
        if (classOf(p.element) == 'S')
            EXPECT_EQ(keys, QStringList{"::ST"});
        else
            EXPECT_TRUE(QSet<QString>(keys.begin(), keys.end()).subtract({"::B", "::BF", "::CF"}).isEmpty()) << keys.join(' ').toStdString();
        for (int32_t i = 1; i <= standard->Limits()->Count(); ++i) {
            const host::StandardLimitPtr limit = standard->Limits()->Item(i);
            EXPECT_EQ(limit->Unit(), test->Unit());
            // The inequality of the two answers means that exactly one bound is enabled. Leakage
            // currents have an upper bound and the insulation resistance a lower one; a limit with
            // both bounds or with none fails here.
            EXPECT_TRUE(limit->LimitEnabled(host::LimitUpper) != limit->LimitEnabled(host::LimitLower));
        }
    }
}

namespace {
// A reading of the template under key: status against its own limits.
struct LimitCase {
    int32_t id;
    const char* key;
    // The two values enclose the figure. If 5000 passes and 5001 fails, the upper limit is at
    // least 5000 and below 5001, and a reading equal to the limit still passes. For a lower limit
    // the failing value is the smaller one, as with 2 and 1.99.
    double passes, fails;
};
// GoogleTest finds this by the parameter's type and uses it to show which case failed.
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.id << ' ' << c.key;
}
// The base fixture is an ordinary test fixture, so the parameter support is added through
// WithParamInterface instead of TestWithParam.
class ShippedLimits : public ShippedTemplates, public testing::WithParamInterface<LimitCase> {};
}  // namespace

TEST_P(ShippedLimits, AreTheFiguresOfTheStandards)
{
    const LimitCase& c = GetParam();
    // Taking the first standard without a check relies on each case naming a template that is
    // judged, which has exactly one standard. A case for a group or for 200 would dereference
    // null.
    const host::StandardPtr standard = templateOf(c.id)->Limits()->Standards()->Item(1);
    EXPECT_EQ(standard->Evaluate(QString::fromLatin1(c.key), c.passes, false), host::StandardPassed);
    EXPECT_EQ(standard->Evaluate(QString::fromLatin1(c.key), c.fails, false), host::StandardFailed);
}

// Templates 510 and 520 are the cases with a lower limit: 2 MOhm passes and 1.99 fails. The others
// have upper limits. Template 910 appears with all three classes because its figure depends on the
// class: 100 uA for B and BF, 10 uA for CF.
INSTANTIATE_TEST_SUITE_P(
    Figures, ShippedLimits,
    testing::Values(LimitCase{400, "::ST", 0.2, 0.201}, LimitCase{510, "::ST", 2, 1.99}, LimitCase{520, "::CF", 2, 1.99},
                    LimitCase{610, "::ST", 5000, 5001}, LimitCase{620, "::ST", 10000, 10001}, LimitCase{630, "::ST", 5000, 5001},
                    LimitCase{640, "::ST", 10000, 10001}, LimitCase{710, "::ST", 100, 101}, LimitCase{730, "::ST", 500, 501},
                    LimitCase{760, "::ST", 500, 501}, LimitCase{910, "::B", 100, 101}, LimitCase{910, "::BF", 100, 101},
                    LimitCase{910, "::CF", 10, 10.5}, LimitCase{930, "::BF", 500, 501}, LimitCase{930, "::CF", 50, 51},
                    LimitCase{1010, "::BF", 5000, 5001}, LimitCase{1020, "::CF", 50, 51}, LimitCase{1110, "::CF", 10, 11},
                    LimitCase{1160, "::B", 500, 501}, LimitCase{1205, "::ST", 0.3, 0.31}, LimitCase{1210, "::ST", 1000, 1001},
                    LimitCase{1220, "::BF", 5000, 5001}, LimitCase{1220, "::CF", 50, 51}, LimitCase{1230, "::ST", 500, 501}));

TEST_F(ShippedTemplates, EveryTemplateIsCopiedSavedAndLoadedAgainAsTheSameElement)
{
    for (const Placed& p : templates()) {
        const int32_t id = p.element->TestID();
        SCOPED_TRACE(id);
        const host::TestElementPtr copy = plugIn->CreateTest(id);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, p.element);
        // Groups and the mains voltage have no standards in their template, so there is nothing to
        // put into their copies. All other copies are given the one standard that belongs to their
        // ID.
        if (p.element->Limits()->Standards())
            StartedPlugIn::standardOf(copy, carriedStandard(id));
        auto document = host::HostXml::CreateDocument();
        document->SetRootElement(document->CreateElement(QStringLiteral("Sequence")));
        ASSERT_TRUE(copy->Save(document->RootElement(), 0));
        // The text is taken before loading, so that the second save is compared with exactly what
        // the first one wrote.
        const QString saved = document->Xml();

        // Child elements of a document count from 0, unlike the host's own collections, which
        // count from 1.
        const host::TestElementPtr loaded = host::ElementFactory::Load(document->RootElement()->ChildElements()->Item(0), nullptr);
        ASSERT_TRUE(loaded);
        // The loaded element stands alone, outside any group, so the parent of the template is
        // filled in by hand to make the two rows comparable.
        EXPECT_EQ(layoutOf({loaded, p.parent}), layoutOf(p));  // analyzer test, unit and module need come from the template
        // The second save needs a document of its own. In the first one the element would be added
        // beside the saved one, and the texts could not be equal.
        auto again = host::HostXml::CreateDocument();
        again->SetRootElement(again->CreateElement(QStringLiteral("Sequence")));
        loaded->Save(again->RootElement(), 0);
        // The copy's children keep their emptied limits.
        EXPECT_EQ(again->Xml(), saved);
    }
}

namespace {

// A template file that a test writes, started.
class OwnTemplates : public testing::Test {
protected:
    QTemporaryDir dir;
    // Empty until start() has written the file, because the plug-in reads its templates while it
    // starts. Being declared after dir, it is destroyed first, so the plug-in is gone before the
    // folder is removed. plugIn() and templateOf() may only be called after a successful start().
    std::unique_ptr<StartedPlugIn> started;

    void start(const QByteArray& xml)
    {
        const QString path = dir.filePath(QStringLiteral("own.mpc"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing writes the buffered text to disk; the plug-in opens the file by its path in the
        // next step and could otherwise find it incomplete.
        f.close();
        // If starting raises an error, the assignment does not happen and started keeps its former
        // value, so a later start() in the same test works normally.
        started = std::make_unique<StartedPlugIn>(0, path);
    }
    std::shared_ptr<CPlugInZUR880> plugIn() const { return started->plugIn; }
    host::TestElementPtr templateOf(int32_t id) const { return plugIn()->Tests()->FindElement(id); }
};

// Mixes valid templates with parts that the reader has to pass over: a foreign element, an
// analyzer test with the unknown ID 99, a limit without a key, a template inside a single test,
// and IDs with blanks, an exponent or trailing text. The tests that use it depend on the order of
// these parts, so changes here must be matched there.
const char* const kOwnFile = R"(<Anything><TemplateData>
  <Note>not a template</Note>
  <TestElement ClassName="olvexZUR880.CTestGroup" ID="300">
    <Name LID="22998::First name"/>
    <Name LID="22999::Group name"/>
    <Description>inner text is not read</Description>
    <Type LID="22000::Test group"/>
    <Parameter LID="Plain"/>
    <Other/>
    <TestElement ClassName="olvexZUR880.CTestMulti" ID="310">
      <ZUR880Test ID="7" PC="3"/>
      <ExpectedResult><Standard Identifier="S" Name="N"><Limit Key="::BF" Unit="uA" Upper="100"/></Standard></ExpectedResult>
      <ExpectedResult><Standard Identifier="S" Name="N"><Limit Unit="uA" Upper="5"/></Standard></ExpectedResult>
      <ZUR880Test ID="99" PC="1"/>
      <Name LID="22997::Read after the bad parts"/>
      <Unit LID="22033::uA"/>
      <Module Required="true"/>
    </TestElement>
    <TestElement ClassName="olvexZUR880.CTestSingle" ID="320">
      <ZUR880Test ID="5" PC="3"/>
      <ZUR880Test ID="6" PC="4"/>
      <Module Required="True"/>
      <TestElement ClassName="olvexZUR880.CTestSingle" ID="321"/>
    </TestElement>
  </TestElement>
  <TestElement ClassName="olvexZUR880.CTestGroup" ID="200"/>
  <TestElement ClassName="olvexZUR880.CTestGroup" ID="250"/>
  <TestElement ClassName="olvexZUR880.CTestSingle" ID=" 7e2"/>
  <TestElement ClassName="olvexZUR880.CTestGroup" ID="1000.4 and text"/>
  <TestElement ClassName="olvexZUR880.CTestGroup" ID="0"/>
</TemplateData></Anything>)";

}  // namespace

TEST_F(OwnTemplates, AreReadInFileOrderWithConfigurationsForWholeHundredsButTwoHundred)
{
    start(kOwnFile);
    QList<int32_t> top;
    QList<bool> configured;
    for (const host::TestElementPtr& t : plugIn()->Tests()->NewEnum()) {
        top << t->TestID();
        configured << bool(configOf(t));
    }
    // An ID is read as the number at the start of its text: " 7e2" gives 700 and "1000.4 and text"
    // gives 1000. The order is that of the file, not sorted, so 200 follows 300.
    EXPECT_EQ(top, (QList<int32_t>{300, 200, 250, 700, 1000, 0}));
    // 250 is no whole hundred and 200 is the exception among them, so both have no configuration.
    // 0 counts as a whole hundred and gets one.
    EXPECT_EQ(configured, (QList<bool>{true, false, false, true, true, true}));
    // The configuration is owned by its element.
    EXPECT_EQ(configOf(templateOf(300))->Owner(), templateOf(300));

    const auto group = std::dynamic_pointer_cast<CTestGroup>(templateOf(300));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 2);
    EXPECT_EQ(group->Item(1)->TestID(), 310);
    EXPECT_EQ(group->Item(2)->TestID(), 320);
    EXPECT_EQ(group->Item(1)->Parent(), host::TestElementPtr(group));
}

TEST_F(OwnTemplates, TakeTheirTextsFromTheNumberedTextsAndPassOverBadParts)
{
    start(kOwnFile);
    const host::TestElementPtr group = templateOf(300);
    EXPECT_EQ(group->Info()->Name(), QStringLiteral("Group name"));  // the last one counts
    // The description is written as inner text and has no LID attribute, so it stays empty. An LID
    // without a number, like "Plain" for the parameter, is taken as it stands.
    EXPECT_EQ(group->Info()->Description(), QString());
    EXPECT_EQ(group->Info()->Type(), QStringLiteral("Test group"));
    EXPECT_EQ(group->Info()->Parameter(), QStringLiteral("Plain"));

    const auto multi = std::dynamic_pointer_cast<CTestMulti>(templateOf(310));
    EXPECT_EQ(multi->Info()->Name(), QStringLiteral("Read after the bad parts"));
    EXPECT_EQ(multi->Unit(), QStringLiteral("uA"));
    EXPECT_FALSE(multi->RequireModules());  // "Required" is "True" or nothing
    // The valid test 7/3 comes first and the invalid 99/1 after it. The invalid one must neither
    // replace the first nor stop the reading, which is why the name, the unit and the module need
    // that follow it are checked as well.
    EXPECT_EQ(multi->SafetyTest()->TestCode(), vti::etcPatLeak);  // the bad analyzer test left it
    EXPECT_EQ(multi->SafetyTest()->PowerConfig(), vti::epcNC);
    ASSERT_TRUE(multi->Limits()->Standards());
    EXPECT_EQ(keysOf(multi->Limits()->Standards()->Item(1)), QStringList{"::BF"});  // the bad limits left them

    const auto single = std::dynamic_pointer_cast<CTestSingle>(templateOf(320));
    EXPECT_EQ(single->SafetyTest()->TestCode(), vti::etcEnclLeak);  // a repeated one is read again
    EXPECT_EQ(single->SafetyTest()->PowerConfig(), vti::epcOE);
    EXPECT_TRUE(single->RequireModules());
    EXPECT_FALSE(templateOf(321));  // a single test holds no templates
}

// Templates nest no deeper than a sequence's elements may: a file nested deeper is refused as
// invalid, and one nested thousands deep does not exhaust the stack.
TEST_F(OwnTemplates, NestNoDeeperThanASequenceMay)
{
    // Builds a chain of groups, each holding only the next one. The depth counts the test elements
    // alone; Root and TemplateData are not part of it.
    const auto nested = [](int depth) {
        QByteArray xml = "<Root><TemplateData>";
        for (int i = 0; i < depth; ++i)
            xml += "<TestElement ClassName=\"olvexZUR880.CTestGroup\" ID=\"100\">";
        for (int i = 0; i < depth; ++i)
            xml += "</TestElement>";
        return xml + "</TemplateData></Root>";
    };
    // The first depth is one above the limit and fixes the exact boundary. The second is far
    // beyond it and shows that the depth is checked before the recursion can use up the stack.
    for (int depth : {host::SequenceFile::MaxNesting + 1, 10000}) {
        const auto error = caught([&] { start(nested(depth)); });
        ASSERT_TRUE(error) << depth;
        EXPECT_EQ(error->number(), host::HostErrors::TemplateInvalid) << depth;
        EXPECT_TRUE(error->description().contains(dir.filePath(QStringLiteral("own.mpc")))) << qPrintable(error->description());
    }
    start(nested(host::SequenceFile::MaxNesting));
    std::vector<Placed> all = templatesBelow(plugIn()->Tests());
    // Each level holds one group, so the number of listed templates equals the depth. A file at
    // exactly the limit must load completely.
    EXPECT_EQ(all.size(), std::size_t(host::SequenceFile::MaxNesting));
}

TEST_F(ShippedTemplates, ACopyOfANestedGroupIsIndependentWithEmptiedLimitsAndTheCurrentNomenclature)
{
    const auto templateGroup = std::dynamic_pointer_cast<CTestGroup>(templateOf(900));
    auto bf = std::make_shared<CModule>();
    bf->setClassID(2);
    bf->setLeads(3);
    // The module goes into the template itself, with class 2 and before the terms change. The copy
    // therefore has something to convert, and the template something that must stay as it is.
    configOf(templateGroup)->Modules()->ModuleSeup()->Add(bf, 0);
    useAamiTerms();

    const auto copy = started.create<CTestGroup>(900);
    ASSERT_TRUE(copy);
    // The flag is on only while CreateTest copies. Left on, it would make later copies convert
    // their module classes as well.
    EXPECT_FALSE(plugIn->UpdateNomenClature());
    ASSERT_EQ(copy->Count(), 6);
    for (int32_t i = 1; i <= copy->Count(); ++i) {
        const host::TestElementPtr child = copy->Item(i);
        EXPECT_NE(child, templateGroup->Item(i));
        EXPECT_EQ(child->TestID(), templateGroup->Item(i)->TestID());
        EXPECT_EQ(child->Parent(), host::TestElementPtr(copy));
        ASSERT_TRUE(child->Limits()->Standards());
        EXPECT_EQ(child->Limits()->Standards()->Count(), 0);                 // the copy's limits are made anew
        EXPECT_EQ(templateGroup->Item(i)->Limits()->Standards()->Count(), 1);  // the template keeps its own
    }
    const auto copied = configOf(copy)->Modules()->ModuleSeup();
    EXPECT_EQ(copied->Nomenclature(), 1);
    // Class 2 becomes 4 in the copy, since the copy was made after the switch to AAMI terms. The
    // template's module keeps 2, which shows that the modules were copied and not shared.
    EXPECT_EQ(copied->Item(1, 0)->ClassID(), 4);
    EXPECT_EQ(configOf(templateGroup)->Modules()->ModuleSeup()->Item(1, 0)->ClassID(), 2);
    EXPECT_NE(configOf(copy), configOf(templateGroup));
    EXPECT_EQ(configOf(copy)->Owner(), host::TestElementPtr(copy));

    // Changes the name and the analyzer test of the copy's first child, then reads both from the
    // template. A shared Info or SafetyTest object would let the change through.
    copy->Item(1)->Info()->setName(QStringLiteral("Changed"));
    std::dynamic_pointer_cast<CTestMulti>(copy->Item(1))->SafetyTest()->Initialize(vti::etcPatAux, vti::epcON);
    EXPECT_EQ(templateGroup->Item(1)->Info()->Name(), QStringLiteral("Patient leakage NC"));
    EXPECT_EQ(std::dynamic_pointer_cast<CTestMulti>(templateGroup->Item(1))->SafetyTest()->TestCode(), vti::etcPatLeak);
}

TEST_F(ShippedTemplates, ATestIDWithoutTemplateGivesNoCopy)
{
    // 955 lies between the IDs of group 900 but belongs to no template, so a search that settled
    // for the nearest ID or the group would be caught.
    EXPECT_FALSE(plugIn->CreateTest(950 + 5));
    EXPECT_FALSE(plugIn->CreateTest(0));
    EXPECT_FALSE(plugIn->UpdateNomenClature());
}

namespace {
// A template whose copy fails; it notes whether the copy was made while the flag was set.
class FailingCopy : public FakeElement {
public:
    // Holds the plug-in while the plug-in's template list holds this element. The two keep each
    // other alive until the element is removed from the list.
    explicit FailingCopy(std::shared_ptr<CPlugInZUR880> plugIn, bool raises)
        : FakeElement(QStringLiteral("ZUR880"), 4242), m_plugIn(std::move(plugIn)), m_raises(raises)
    {
    }
    host::TestElementPtr Clone() override
    {
        // The flag has to be read during the copy; after CreateTest returns it is cleared again,
        // and the test could not tell whether it had ever been set.
        flagWhileCopying = m_plugIn->UpdateNomenClature();
        if (m_raises)
            platform::raise(platform::errors::ObjectRequired, QStringLiteral("FailingCopy"), QStringLiteral("Object required"));
        return nullptr;
    }
    bool flagWhileCopying = false;

private:
    std::shared_ptr<CPlugInZUR880> m_plugIn;
    bool m_raises;
};
}  // namespace

TEST_F(ShippedTemplates, AFailedCopyClearsTheNomenclatureFlagSoLaterCopiesKeepTheirClasses)
{
    // Covers both ways in which a copy can fail: an error raised in Clone and a null result. In
    // both cases CreateTest has to return null, so the raised error must not reach the caller, and
    // the flag has to be cleared.
    for (bool raises : {true, false}) {
        const auto failing = std::make_shared<FailingCopy>(plugIn, raises);
        plugIn->Tests()->Add(failing, nullptr, 1);
        EXPECT_FALSE(plugIn->CreateTest(4242));
        EXPECT_TRUE(failing->flagWhileCopying);
        EXPECT_FALSE(plugIn->UpdateNomenClature());
        // Breaks the mutual ownership between the plug-in and the element, and frees the ID 4242
        // for the second pass; otherwise the lookup could find the element of the first pass.
        plugIn->Tests()->Remove(failing);
    }
    // The host's own copy of a group in its sequence leaves the module classes alone.
    const auto group = started.create<CTestGroup>(1000);
    useAamiTerms();
    auto bf = std::make_shared<CModule>();
    bf->setClassID(2);
    configOf(group)->Modules()->ModuleSeup()->Add(bf, 0);
    // Clone is called directly and not through CreateTest, so the flag is off. Class 2 stays 2
    // although the settings now say AAMI, whereas CreateTest would have made it 4.
    const auto copy = std::dynamic_pointer_cast<CTestGroup>(group->Clone());
    EXPECT_EQ(configOf(copy)->Modules()->ModuleSeup()->Item(1, 0)->ClassID(), 2);
}

TEST_F(ShippedTemplates, TemplateStandardsAreCopiesWithoutTheBodyLimitUnderAamiTerms)
{
    const host::StandardPtr own = templateOf(910)->Limits()->Standards()->Item(1);
    const host::StandardPtr iec = plugIn->FindTemplateStandards(910, kIec60601.first, kIec60601.second);
    ASSERT_TRUE(iec);
    EXPECT_NE(iec, own);
    EXPECT_EQ(keysOf(iec), (QStringList{"::B", "::BF", "::CF"}));

    plugIn->PlugInSetup()->setNomenclature(1);
    const host::StandardPtr aami = plugIn->FindTemplateStandards(910, kIec60601.first, kIec60601.second);
    ASSERT_TRUE(aami);
    EXPECT_EQ(keysOf(aami), (QStringList{"::BF", "::CF"}));
    // The "::B" limit was taken out of the returned copy only. If the template had lost it, a
    // later switch back to IEC terms could not bring it back.
    EXPECT_EQ(keysOf(own), (QStringList{"::B", "::BF", "::CF"}));

    // The four ways to find nothing: a standard the template does not have, the right identifier
    // with another name, an ID without template, and a template without standards. Identifier and
    // name must both match.
    EXPECT_FALSE(plugIn->FindTemplateStandards(910, kIec62353.first, kIec62353.second));
    EXPECT_FALSE(plugIn->FindTemplateStandards(910, kIec60601.first, QStringLiteral("Limit")));
    EXPECT_FALSE(plugIn->FindTemplateStandards(955, kIec60601.first, kIec60601.second));
    EXPECT_FALSE(plugIn->FindTemplateStandards(200, kIec60601.first, kIec60601.second));
}

namespace {
host::TestElementPtr loadStored(const QString& xml)
{
    return host::ElementFactory::Load(parseXml(xml), nullptr);
}
}  // namespace

TEST_F(ShippedTemplates, AStoredElementIsMadeFromItsTemplateBeforeItLoads)
{
    // The stored element has nothing but its attributes, so whatever is checked below can only
    // come from template 1020. Its TestID selects the template, while the separate ID 7 belongs to
    // the element itself.
    const host::TestElementPtr loaded =
        loadStored(QStringLiteral("<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestMulti\" TestID=\"1020\" ID=\"7\"/>"));
    const auto multi = std::dynamic_pointer_cast<CTestMulti>(loaded);
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->SafetyTest()->TestCode(), vti::etcMAP);
    EXPECT_EQ(multi->SafetyTest()->PowerConfig(), vti::epcNCRM);
    EXPECT_EQ(multi->Unit(), QStringLiteral("uA"));
    EXPECT_TRUE(multi->RequireModules());
    EXPECT_EQ(multi->ID(), 7);
    // What it leaves out is its template's: its texts and its limits, made anew in the current
    // terms.
    const host::TestElementPtr model = templateOf(1020);
    EXPECT_EQ(multi->Info()->Title(), model->Info()->Title());
    EXPECT_FALSE(multi->Info()->Title().isEmpty());
    const host::StandardSetPtr standards = multi->Limits()->Standards();
    ASSERT_TRUE(standards);
    ASSERT_EQ(standards->Count(), model->Limits()->Standards()->Count());
    ASSERT_GE(standards->Count(), 1);
    EXPECT_EQ(standards->Item(1)->Name(), model->Limits()->Standards()->Item(1)->Name());
    EXPECT_NE(standards->Item(1), model->Limits()->Standards()->Item(1));
    // What it stores is its own, none of its limits too.
    const host::TestElementPtr stored = loadStored(QStringLiteral(
        "<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestMulti\" TestID=\"1020\" TypeID=\"5\" ID=\"7\">"
        "<Info><Name>Own</Name></Info><ExpectedResult/></TestElement>"));
    EXPECT_EQ(stored->Info()->Title(), QStringLiteral("Own"));
    // The empty ExpectedResult counts as stored content, so the template's limits must not come
    // back. Both a missing set and an empty one are accepted.
    EXPECT_FALSE(stored->Limits()->Standards() && stored->Limits()->Standards()->Count() > 0);

    // A stored group keeps its own children, each made from its template.
    const auto group = std::dynamic_pointer_cast<CTestGroup>(loadStored(QStringLiteral(
        "<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestGroup\" TestID=\"700\">"
        "<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestSingle\" TestID=\"730\"/></TestElement>")));
    ASSERT_TRUE(group);
    // Template 700 has six children, but the stored group has one, and only that one may be there
    // after loading. The child leaves out its analyzer test and gets it from template 730.
    ASSERT_EQ(group->Count(), 1);
    const auto single = std::dynamic_pointer_cast<CTestSingle>(group->Item(1));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->SafetyTest()->TestCode(), vti::etcEnclLeak);
    EXPECT_EQ(single->SafetyTest()->PowerConfig(), vti::epcOE);
    EXPECT_EQ(single->Parent(), host::TestElementPtr(group));
}

TEST_F(ShippedTemplates, AStoredElementWithoutATemplateOfItsClassCannotBeLoaded)
{
    // The first case has a template, but 910 is a multi test and the stored class is a single
    // test. The second has the right kind of class but no template. Either mismatch must end in
    // the same load error.
    for (const char* xml : {"<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestSingle\" TestID=\"910\"/>",
                            "<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestMulti\" TestID=\"955\"/>"}) {
        const auto error = caught([&] { loadStored(QString::fromLatin1(xml)); });
        ASSERT_TRUE(error) << xml;
        EXPECT_EQ(error->number(), host::ElementErrors::LoadFailed);
    }
}

TEST_F(ShippedTemplates, WithoutAStartedPlugInStoredElementsAreMadeByClassName)
{
    // Clears only the pointer through which the plug-in is found; the object itself lives on in
    // started. The same ID 955 that cannot be loaded with a started plug-in now gives an element,
    // with analyzer test 0 because no template filled it in.
    plugin::MModuleUtils::SetPlugIn(nullptr);
    const auto multi = std::dynamic_pointer_cast<CTestMulti>(
        loadStored(QStringLiteral("<TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestMulti\" TestID=\"955\"/>")));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->TestID(), 955);
    EXPECT_EQ(multi->SafetyTest()->TestCode(), 0);
}

namespace {

// Copies of shipped templates measuring on the simulated analyzer, judged by the standard their
// template carries, which the run selects.
class ShippedOnAnalyzer : public OnAnalyzer {
protected:
    void SetUp() override
    {
        OnAnalyzer::SetUp();
        // Runs after the base fixture has been set up, so each test starts with IEC 60601 selected
        // and can still replace it by calling select() itself.
        select(kIec60601);
    }
    // Replaces the whole selection, so one standard is selected at a time. The new standard has
    // only its identity and no limits; the figures come from the copy under test, whose standard
    // must have the same identity to be applied.
    void select(const std::pair<QString, QString>& identity)
    {
        auto standard = std::make_shared<host::HostStandard>();
        standard->Init(identity.first, identity.second, 1);
        hostSetup->selectedStandards = std::make_shared<host::HostStandardSet>();
        hostSetup->selectedStandards->Add(standard);
    }
    // A fresh copy has empty limits, so its standard has to be added before a run can judge
    // anything. It is always IEC 60601, which makes this suitable only for templates that have
    // that standard, such as 610 and 910.
    template <class T>
    std::shared_ptr<T> copyWithLimits(int32_t id)
    {
        const auto copy = started.create<T>(id);
        StartedPlugIn::standardOf(copy, kIec60601);
        return copy;
    }
};

struct SingleReading {
    const char* reading;
    // 1 is passed, 2 is failed and 0 is not judged.
    int32_t status;
};
class EarthLeakageReadings : public ShippedOnAnalyzer, public testing::WithParamInterface<SingleReading> {};

}  // namespace

TEST_P(EarthLeakageReadings, AreJudgedByTheTemplatesLimit)
{
    const auto test = copyWithLimits<CTestSingle>(610);
    startRun(test);
    // The reading must be in place before RunTest, which fetches it from the simulated analyzer.
    analyzer().readings[QStringLiteral("earth_leak")] = QString::fromLatin1(GetParam().reading);
    test->RunTest(run);
    ASSERT_TRUE(resultOf(test));
    ASSERT_EQ(resultOf(test)->Count(), 1);
    const auto m = resultOf(test)->Item(1);
    EXPECT_EQ(m->Status(), GetParam().status);
    EXPECT_EQ(m->Unit(), QStringLiteral("uA"));
    EXPECT_EQ(m->Description(), QStringLiteral("Earth leakage current, normal condition"));
    // The failed standard is named only for a failed reading; a passed one leaves it empty.
    EXPECT_EQ(m->FailedStandard(), GetParam().status == 2 ? kIec60601.second : QString());
    EXPECT_EQ(resultOf(test)->Status(), GetParam().status);
    EXPECT_TRUE(releasedSafe());
}

// Template 610 has an upper limit of 5000 uA: 4999 and 5000 pass, 5001 fails. "OL" is not a number
// and must end as failed, not as unjudged.
INSTANTIATE_TEST_SUITE_P(Readings, EarthLeakageReadings,
                         testing::Values(SingleReading{"4999", 1}, SingleReading{"5000", 1}, SingleReading{"5001", 2}, SingleReading{"OL", 2}));

// Under a standard the template does not have no limit judges the reading: it is not passed.
TEST_F(ShippedOnAnalyzer, AReadingIsNotJudgedUnderAStandardTheTemplateDoesNotHave)
{
    // The identifier is the same and only the name differs, so this also shows that a matching
    // identifier alone does not bring the template's limit into play.
    select({kIec60601.first, QStringLiteral("2nd edition, class I")});
    const auto test = copyWithLimits<CTestSingle>(610);
    startRun(test);
    // 9000 is above the template's limit of 5000 and would fail if that limit were used, so status
    // 0 can only mean that nothing judged the reading.
    analyzer().readings[QStringLiteral("earth_leak")] = QStringLiteral("9000");
    test->RunTest(run);
    EXPECT_EQ(resultOf(test)->Item(1)->Status(), 0);
    EXPECT_EQ(resultOf(test)->Status(), 0);
}

TEST_F(ShippedOnAnalyzer, APatientLeakageReadingIsJudgedByEachModulesClass)
{
    const auto test = copyWithLimits<CTestMulti>(910);
    // The first argument returns as the number in the row's key and the second is the class: 1, 2
    // and 4 lead to B, BF and CF. The IDs 1, 3 and 5 have gaps, so rows numbered by position would
    // be noticed.
    addModules(modules, {runModule(1, 1, 1, 1, QStringLiteral("Table")), runModule(3, 2, 2, 2, QStringLiteral("SpO2")),
                         runModule(5, 3, 4, 3, QStringLiteral("ECG"))});
    startRun(test);
    // The leading blanks are part of the case: the text has to be read as 50.
    analyzer().readings[QStringLiteral("pat_leak")] = QStringLiteral("  50");
    run->setLeadNumber(0);
    // The test counts as completed although one module fails; the verdict is in the result, not in
    // the return value.
    EXPECT_EQ(test->RunTest(run), vti::etsCompleted);
    const auto result = resultOf(test);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Count(), 3);
    QStringList rows;
    for (int32_t i = 1; i <= result->Count(); ++i)
        rows << QStringLiteral("%1 %2").arg(result->Item(i)->Key()).arg(result->Item(i)->Status());
    // 50 uA: within 100 for types B and BF, above 10 for type CF.
    EXPECT_EQ(rows, (QStringList{"::1::B 1", "::3::BF 1", "::5::CF 2"}));
    EXPECT_EQ(result->Item(3)->FailedStandard(), kIec60601.second);
    // One failed row is enough to make the whole result failed, although the two other rows
    // passed.
    EXPECT_EQ(result->Status(), 2);
    EXPECT_TRUE(releasedSafe());
}

namespace {

// A patient leakage reading of a non-isolated (ECG, ID 1) and an isolated module (Cath, ID 2)
// under AAMI terms, with the standard made as the host makes it then, or as a sequence stored
// under IEC terms still carries it.
struct AamiCase {
    const char* name;
    // Decides when the terms change: before the copy is made if false, after it if true.
    bool storedUnderIec;  // the standard keeps its "::B" limit
    const char* reading;
    QStringList rows;  // key and status of each row
};
void PrintTo(const AamiCase& c, std::ostream* os)
{
    *os << c.name;
}
class AamiReadings : public ShippedOnAnalyzer, public testing::WithParamInterface<AamiCase> {};

}  // namespace

// A non-isolated part is judged by the limit shown as "Non-Isolated" (its key names it), an
// isolated one by the limit shown as "Isolated": never left without a verdict.
TEST_P(AamiReadings, AreJudgedByTheLimitsShownForTheirClass)
{
    const AamiCase& c = GetParam();
    // Only here does the order matter. With the AAMI terms set first, the copy's standard is made
    // without "::B"; otherwise it is made under IEC terms and keeps that limit, like a sequence
    // stored earlier. Moving the copy above this block would make both kinds of case the same.
    if (!c.storedUnderIec) {
        started.plugIn->PlugInSetup()->setNomenclature(1);
        modules->setNomenclature(1);
    }
    const auto test = copyWithLimits<CTestMulti>(910);
    // From here on both kinds of case run under AAMI terms, in the settings and in the module
    // list. For the cases that had them set already this changes nothing.
    started.plugIn->PlugInSetup()->setNomenclature(1);
    modules->setNomenclature(1);
    QStringList keys;
    for (int32_t i = 1; i <= test->Limits()->Standards()->Item(1)->Limits()->Count(); ++i)
        keys << test->Limits()->Standards()->Item(1)->Limits()->Item(i)->Key();
    // Checks the starting position itself: without it, a case could pass although its standard was
    // not in the intended state.
    EXPECT_EQ(keys.contains(QStringLiteral("::B")), c.storedUnderIec);
    addModules(modules, {runModule(1, emcNonIsolated, 1, 1, QStringLiteral("ECG")), runModule(2, emcIsolated, 2, 1, QStringLiteral("Cath"))});
    startRun(test);
    analyzer().readings[QStringLiteral("pat_leak")] = QString::fromLatin1(c.reading);
    run->setLeadNumber(0);
    EXPECT_EQ(test->RunTest(run), vti::etsCompleted);
    const auto result = resultOf(test);
    ASSERT_TRUE(result);
    QStringList rows;
    for (int32_t i = 1; i <= result->Count(); ++i)
        rows << QStringLiteral("%1 %2").arg(result->Item(i)->Key()).arg(result->Item(i)->Status());
    // With a reading of 50 the non-isolated module is within 100 and passes, while the isolated
    // one is above 10 and fails. The rows are the same whether or not the standard still has
    // "::B", because the non-isolated module is judged under "::BF" in both situations.
    EXPECT_EQ(rows, c.rows);
}

// The limits: 100 uA non-isolated, 10 uA isolated.
INSTANTIATE_TEST_SUITE_P(Readings, AamiReadings,
                         testing::Values(AamiCase{"BothWithin", false, "5", {"::1::BF 1", "::2::CF 1"}},
                                         AamiCase{"IsolatedAbove", false, "50", {"::1::BF 1", "::2::CF 2"}},
                                         AamiCase{"BothAbove", false, "2000", {"::1::BF 2", "::2::CF 2"}},
                                         AamiCase{"StoredUnderIecBothAbove", true, "2000", {"::1::BF 2", "::2::CF 2"}},
                                         AamiCase{"StoredUnderIecIsolatedAbove", true, "50", {"::1::BF 1", "::2::CF 2"}}),
                         [](const auto& info) { return std::string(info.param.name); });
