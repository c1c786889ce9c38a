/*
 * Checks how the configuration's option classes are written to XML, read back, copied and refused.
 * Most tests fill an object, save it into a fresh document and compare the whole text, so
 * attribute order and layout are part of what is fixed here. Tables of small XML texts cover the
 * conversion rules on load, and a document that refuses one element covers the failures of Save.
 * Expected values often differ from a new object's defaults, to tell a loaded value from one left
 * alone.
 */
#include "host/HostErrors.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleSetup.h"
#include "support/Caught.h"
#include "support/RefusingDocument.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

#include <functional>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

const QString kDecl = QStringLiteral("<?xml version=\"1.0\"?>\n");

// Takes any class whose Save accepts a document and returns an element. Each call makes its own
// document, so two results can be compared as plain strings.
template <class T>
QString xmlOf(const T& options)
{
    return xmlText(options.Save(host::HostXml::CreateDocument()));
}

QString plain(const char* xml)
{
    return kDecl + QString::fromUtf8(xml);
}

// Items count from 1 and come out as "Name=ValueFilter", so an item without name and value shows
// as a bare "=".
QStringList filterOf(const CCfgModuleOptions& options)
{
    QStringList out;
    const auto filter = options.Filter();
    for (int32_t i = 1; i <= filter->Count(); ++i)
        out << filter->Item(i)->Name + QLatin1Char('=') + filter->Item(i)->ValueFilter;
    return out;
}

struct Options : testing::Test {
    // As a fixture member it is made before the test body runs and goes after the body's own
    // objects are gone.
    ScopedPlugIn plugIn{0};
};

}  // namespace

TEST_F(Options, NewObjectsSaveTheirDefaults)
{
    EXPECT_EQ(xmlOf(CCfgTestOptions()), plain("<TestOptions MAPVoltage=\"0\" MAPPolarity=\"0\" MAPCurrent=\"0\" PLConfiguration=\"0\" PowerOff=\"0\">\n"
                                              "  <Run Opt=\"True\" HaltOnFail=\"True\" MultiPE=\"False\" AppliedParts=\"0\" />\n"
                                              "  <StopOnPC Before=\"False\" After=\"False\" />\n"
                                              "  <Delay On=\"2\" Off=\"0\" />\n"
                                              "</TestOptions>\n"));
    // A new object already holds a module setup. The setup's element carries no attributes while
    // its values are at their defaults.
    EXPECT_EQ(xmlOf(CCfgModuleOptions()), plain("<ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\" Override=\"True\">\n"
                                                "  <PlugInData PlugIn=\"ZUR880\">\n"
                                                "    <ModuleSetup />\n"
                                                "  </PlugInData>\n"
                                                "</ModuleOptions>\n"));
    EXPECT_EQ(xmlOf(CCfgButtonOptions()), plain("<EnableBtn Skip=\"True\" NA=\"True\" Step=\"True\" />\n"));
    // This flag is stored as a number, -1 for true, where the other classes write True and False.
    EXPECT_EQ(xmlOf(CCfgResistOptions()), plain("<ResOptions SkipCalibration=\"-1\" />\n"));
}

TEST_F(Options, TestOptionsKeepEveryStoredValue)
{
    CCfgTestOptions options;
    // Every value below differs from the default, so one that Save or Load drops shows up in the
    // text.
    options.Opt = false;
    options.HaltOnFail = false;
    options.MultiPE = true;
    options.Before = true;
    options.After = true;
    options.On = 30;
    options.Off = 7;
    options.AppliedParts = 1;
    options.MAPVoltage = 1;
    options.MAPCurrent = 2;
    options.setPLConfiguration(vti::eepl_All);
    options.setPowerOFFScreen(vti::eepo_before);
    options.setMAPPolarity(vti::eemp_Reverse);
    const QString saved = xmlOf(options);
    EXPECT_EQ(saved, plain("<TestOptions MAPVoltage=\"1\" MAPPolarity=\"1\" MAPCurrent=\"2\" PLConfiguration=\"1\" PowerOff=\"1\">\n"
                           "  <Run Opt=\"False\" HaltOnFail=\"False\" MultiPE=\"True\" AppliedParts=\"1\" />\n"
                           "  <StopOnPC Before=\"True\" After=\"True\" />\n"
                           "  <Delay On=\"30\" Off=\"7\" />\n"
                           "</TestOptions>\n"));
    CCfgTestOptions loaded;
    // 9 and DC differ from the defaults of 2 and ACDC, so the checks at the end would notice a
    // Load that resets them.
    loaded.setIRDuration(9);
    loaded.setMeasType(vti::emt_DC);
    loaded.Load(parseXml(saved));
    EXPECT_EQ(xmlOf(loaded), saved);
    // Not stored, so a load leaves them.
    EXPECT_EQ(loaded.IRDuration(), 9);
    EXPECT_EQ(loaded.MeasType(), vti::emt_DC);
}

TEST_F(Options, TestOptionsCloneLeavesAppliedPartsAndTheUnstoredValues)
{
    CCfgTestOptions options;
    options.Opt = false;
    options.MultiPE = true;
    options.On = 12;
    options.AppliedParts = 1;
    options.MAPCurrent = 2;
    options.setPLConfiguration(1);
    options.setMAPPolarity(1);
    options.setPowerOFFScreen(1);
    options.setIRDuration(5);
    options.setMeasType(vti::emt_AC);
    const auto copy = options.Clone();
    // These three are back at the values of a new object, although the source holds 1, 5 and AC.
    EXPECT_EQ(copy->AppliedParts, 0);
    EXPECT_EQ(copy->IRDuration(), 2);
    EXPECT_EQ(copy->MeasType(), vti::emt_ACDC);
    // Brings the source to the copy's value, so that the texts can be compared for everything
    // else.
    options.AppliedParts = 0;
    EXPECT_EQ(xmlOf(*copy), xmlOf(options));
}

namespace {
// QVariant lets one table check fields of different types; read picks the field a case is about.
struct LoadCase {
    const char* xml;
    std::function<QVariant(const CCfgTestOptions&)> read;
    QVariant expected;
};
class TestOptionsLoad : public testing::TestWithParam<LoadCase> {};
}  // namespace

TEST_P(TestOptionsLoad, ReadsAttributesByTheStoredRules)
{
    CCfgTestOptions options;
    options.Load(parseXml(QString::fromLatin1(GetParam().xml)));
    EXPECT_EQ(GetParam().read(options), GetParam().expected) << GetParam().xml;
}

// A missing or empty On keeps the default 2, but a missing HaltOnFail becomes false although a new
// object has true. Flags need the exact text "True". Delays wrap to 16 bits instead of failing:
// 65541 - 65536 = 5 and 40000 - 65536 = -25536. Other numbers take the leading part, so "1x" is 1.
// The last case shows that the order of the children does not matter.
INSTANTIATE_TEST_SUITE_P(
    Texts, TestOptionsLoad,
    testing::Values(
        LoadCase{"<TestOptions><Run/><StopOnPC/><Delay Off=\"3\"/></TestOptions>", [](auto& o) { return QVariant(o.On); }, QVariant(int16_t(2))},
        LoadCase{"<TestOptions><Run/><StopOnPC/><Delay On=\"\"/></TestOptions>", [](auto& o) { return QVariant(o.On); }, QVariant(int16_t(2))},
        LoadCase{"<TestOptions><Run/><StopOnPC/><Delay On=\"65541\"/></TestOptions>", [](auto& o) { return QVariant(o.On); }, QVariant(int16_t(5))},
        LoadCase{"<TestOptions><Run/><StopOnPC/><Delay Off=\"40000\"/></TestOptions>", [](auto& o) { return QVariant(o.Off); }, QVariant(int16_t(-25536))},
        LoadCase{"<TestOptions><Run Opt=\"true\"/><StopOnPC/><Delay/></TestOptions>", [](auto& o) { return QVariant(o.Opt); }, QVariant(false)},
        LoadCase{"<TestOptions><Run/><StopOnPC/><Delay/></TestOptions>", [](auto& o) { return QVariant(o.HaltOnFail); }, QVariant(false)},
        LoadCase{"<TestOptions><Run AppliedParts=\"2.5\"/><StopOnPC/><Delay/></TestOptions>", [](auto& o) { return QVariant(o.AppliedParts); }, QVariant(2)},
        LoadCase{"<TestOptions PLConfiguration=\"1x\"><Run/><StopOnPC/><Delay/></TestOptions>", [](auto& o) { return QVariant(o.PLConfiguration()); }, QVariant(1)},
        LoadCase{"<TestOptions PowerOff=\"\"><Run/><StopOnPC/><Delay/></TestOptions>", [](auto& o) { return QVariant(o.PowerOFFScreen()); }, QVariant(0)},
        LoadCase{"<TestOptions><StopOnPC Before=\"True\"/><Delay/><Run MultiPE=\"True\"/></TestOptions>", [](auto& o) { return QVariant(o.MultiPE && o.Before); }, QVariant(true)}));

TEST_F(Options, TestOptionsNeedTheirThreeChildrenAndKeepWhatWasReadBefore)
{
    CCfgTestOptions options;
    const auto e = caught([&] {
        // StopOnPC and Delay are missing. Run has been read by the time this fails, so its values
        // stay in the object.
        options.Load(parseXml(QStringLiteral("<TestOptions PLConfiguration=\"1\" MAPCurrent=\"2\"><Run Opt=\"False\" MultiPE=\"True\"/></TestOptions>")));
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(e->source(), QStringLiteral("CCfgTestOptions"));
    EXPECT_FALSE(options.Opt);
    EXPECT_TRUE(options.MultiPE);
    // The element's own attributes say 1 and 2 but are still at 0: they are read after the
    // children, and the failure came first.
    EXPECT_EQ(options.PLConfiguration(), 0);
    EXPECT_EQ(options.MAPCurrent, 0);

    // Two of the three children are not enough either; here Delay is missing.
    EXPECT_TRUE(caught([&] { options.Load(parseXml(QStringLiteral("<TestOptions><Run/><StopOnPC/></TestOptions>"))); }));
    EXPECT_TRUE(caught([&] { options.Load(nullptr); }));
}

TEST_F(Options, ModuleOptionsReadFilterItemsAndTheLastModuleSetup)
{
    CCfgModuleOptions options;
    // The children are taken in document order. The second PlugInData replaces the setup of the
    // first as a whole, which is why Nomenclature is back at 0 below.
    options.Load(parseXml(QStringLiteral("<ModuleOptions Sep=\"True\" Exp=\"true\" Stop=\"True\">"
                                         "<FilterItem Name=\"Type\">ECG</FilterItem>"
                                         "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup Nomenclature=\"1\"/></PlugInData>"
                                         "<Other Name=\"x\">y</Other>"
                                         "<PlugInData PlugIn=\"ZUR880\"><ModuleSetup ReadOnly=\"True\"/></PlugInData>"
                                         "<FilterItem Name=\"Room\"></FilterItem>"
                                         "</ModuleOptions>")),
                 nullptr);
    EXPECT_TRUE(options.Sep);
    // Lower-case "true" does not count as true.
    EXPECT_FALSE(options.Exp);
    EXPECT_TRUE(options.Stop);
    // Override is absent from the text, and absence leaves it true.
    EXPECT_TRUE(options.OverridePatientLead());
    // The unknown element also takes a slot in the filter, but neither its name nor its text is
    // read, hence the bare "=" in the middle.
    EXPECT_EQ(filterOf(options), (QStringList{"Type=ECG", "=", "Room="}));
    EXPECT_TRUE(options.ModuleSeup()->ReadOnly());
    EXPECT_EQ(options.ModuleSeup()->Nomenclature(), 0);
    // The unnamed item is not stored.
    EXPECT_EQ(xmlOf(options), plain("<ModuleOptions Sep=\"True\" Exp=\"False\" Stop=\"True\" Override=\"True\">\n"
                                    "  <FilterItem Name=\"Type\">ECG</FilterItem>\n"
                                    "  <FilterItem Name=\"Room\" />\n"
                                    "  <PlugInData PlugIn=\"ZUR880\">\n"
                                    "    <ModuleSetup ReadOnly=\"True\" />\n"
                                    "  </PlugInData>\n"
                                    "</ModuleOptions>\n"));

    options.setPLConfigurationVisible(false);
    // A second load into the same object starts afresh: the filter items and the setup of the
    // first are gone, and the visibility flag returns to true although the XML does not hold it.
    options.Load(parseXml(QStringLiteral("<ModuleOptions Override=\"False\"/>")), nullptr);
    EXPECT_FALSE(options.OverridePatientLead());
    EXPECT_TRUE(options.PLConfigurationVisible());
    EXPECT_EQ(options.Filter()->Count(), 0);
    EXPECT_FALSE(options.ModuleSeup()->ReadOnly());
}

TEST_F(Options, ModuleOptionsSaveSkipsEmptiedFilterSlotsAndAMissingSetup)
{
    CCfgModuleOptions options;
    options.Filter()->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    options.Filter()->Add(QStringLiteral("Room"), QStringLiteral("3"), 0);
    // With false the slot is emptied but stays in the list, so Save has to step over it.
    options.Filter()->Remove(1, false);  // as the filter editor leaves it until it closes the gap
    // A null setup is allowed: Save leaves out the PlugInData element and Clone hands on the null.
    // A null filter is refused below, and the old one stays.
    options.setModuleSeup(nullptr);
    EXPECT_EQ(xmlOf(options), plain("<ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\" Override=\"True\">\n"
                                    "  <FilterItem Name=\"Room\">3</FilterItem>\n"
                                    "</ModuleOptions>\n"));
    EXPECT_EQ(options.Clone()->ModuleSeup(), nullptr);
    EXPECT_TRUE(caught([&] { options.setFilter(nullptr); }));
    EXPECT_TRUE(options.Filter());
}

TEST_F(Options, ModuleOptionsCloneIsDeep)
{
    CCfgModuleOptions options;
    options.Sep = true;
    options.setOverridePatientLead(false);
    options.setPLConfigurationVisible(false);
    options.Filter()->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    options.ModuleSeup()->setReadOnly(true);
    const auto copy = options.Clone();
    EXPECT_EQ(xmlOf(*copy), xmlOf(options));
    // Clone carries this flag although the XML does not, so saving and loading would not replace
    // Clone. CCfgTestOptions differs: its copy drops the values that are not stored.
    EXPECT_FALSE(copy->PLConfigurationVisible());

    // The changes go to the nested objects of the copy; a shared filter or setup would show them
    // in the source too.
    copy->Filter()->Add(QStringLiteral("Room"), QStringLiteral("3"), 0);
    copy->ModuleSeup()->setReadOnly(false);
    EXPECT_EQ(options.Filter()->Count(), 1);
    EXPECT_TRUE(options.ModuleSeup()->ReadOnly());
}

TEST_F(Options, ModuleOptionsPassOnAModuleSetupThatDoesNotLoad)
{
    CCfgModuleOptions options;
    const auto e = caught([&] {
        // The inner PlugInData names another plug-in, which the module setup refuses. Its error
        // comes through with its own number.
        options.Load(parseXml(QStringLiteral("<ModuleOptions Sep=\"True\"><PlugInData PlugIn=\"Other\"/></ModuleOptions>")), nullptr);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), host::HostErrors::WrongElement);
    // Here the element's own attributes are read before the children, the reverse of
    // CCfgTestOptions, so Sep survives the failure.
    EXPECT_TRUE(options.Sep);
}

namespace {
struct FlagCase {
    const char* text;  // null: the attribute is missing
    bool skipCalibration;
};
class ResistOptionsLoad : public testing::TestWithParam<FlagCase> {};
}  // namespace

TEST_P(ResistOptionsLoad, AnyNumberButZeroSkipsTheCalibration)
{
    CCfgResistOptions options;
    // A null text selects the element without the attribute, which is a different case from an
    // empty attribute.
    options.Load(parseXml(GetParam().text ? QStringLiteral("<ResOptions SkipCalibration=\"%1\"/>").arg(QString::fromLatin1(GetParam().text))
                                          : QStringLiteral("<ResOptions/>")));
    EXPECT_EQ(options.SkipCalibration, GetParam().skipCalibration);
}

// The text is read as a number, so "True" has none and counts as zero. A missing attribute gives
// false too, although a new object has true.
INSTANTIATE_TEST_SUITE_P(Texts, ResistOptionsLoad,
                         testing::Values(FlagCase{"-1", true}, FlagCase{"5", true}, FlagCase{"0", false}, FlagCase{"", false},
                                         FlagCase{"True", false}, FlagCase{nullptr, false}));

TEST_F(Options, ButtonAndResistOptionsRoundTripAndCopy)
{
    CCfgButtonOptions buttons;
    buttons.Load(parseXml(QStringLiteral("<EnableBtn NA=\"True\"/>")));
    // Skip and Step are absent from the text and load as false, not as the true of a new object.
    EXPECT_EQ(xmlOf(buttons), plain("<EnableBtn Skip=\"False\" NA=\"True\" Step=\"False\" />\n"));
    EXPECT_EQ(xmlOf(*buttons.Clone()), xmlOf(buttons));

    CCfgResistOptions resist;
    resist.SkipCalibration = false;
    EXPECT_EQ(xmlOf(resist), plain("<ResOptions SkipCalibration=\"0\" />\n"));
    EXPECT_FALSE(resist.Clone()->SkipCalibration);
}

namespace {
// save makes its own object inside the call, so one table can cover several classes; source is the
// class name the error has to carry.
struct RefusedCase {
    const char* refused;  // the element the document does not make
    const char* source;
    std::function<void(const host::XmlDocumentPtr&)> save;
};
class RefusedElement : public testing::TestWithParam<RefusedCase> {
protected:
    ScopedPlugIn plugIn{0};
};
}  // namespace

TEST_P(RefusedElement, RaisesTheHostErrorWithTheClassAsSource)
{
    // The document refuses the one named element, so a failure can be placed at the root or at a
    // child such as Delay.
    const auto document = std::make_shared<RefusingDocument>(QString::fromLatin1(GetParam().refused));
    const auto e = caught([&] { GetParam().save(document); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), host::HostErrors::ElementNotCreated);
    EXPECT_EQ(e->source(), QString::fromLatin1(GetParam().source));
    EXPECT_EQ(e->helpContext(), 2);
    EXPECT_FALSE(e->description().isEmpty());
}

// For the test options every element they write is refused in turn; for the other classes it is
// their root element.
INSTANTIATE_TEST_SUITE_P(
    Saves, RefusedElement,
    testing::Values(RefusedCase{"TestOptions", "CCfgTestOptions", [](auto& d) { CCfgTestOptions().Save(d); }},
                    RefusedCase{"Run", "CCfgTestOptions", [](auto& d) { CCfgTestOptions().Save(d); }},
                    RefusedCase{"StopOnPC", "CCfgTestOptions", [](auto& d) { CCfgTestOptions().Save(d); }},
                    RefusedCase{"Delay", "CCfgTestOptions", [](auto& d) { CCfgTestOptions().Save(d); }},
                    RefusedCase{"ModuleOptions", "CCfgModuleOptions", [](auto& d) { CCfgModuleOptions().Save(d); }},
                    RefusedCase{"EnableBtn", "CCfgButtonOptions", [](auto& d) { CCfgButtonOptions().Save(d); }},
                    RefusedCase{"ResOptions", "CCfgResistOptions", [](auto& d) { CCfgResistOptions().Save(d); }}));
