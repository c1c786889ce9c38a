/*
 * Checks the configuration that joins buttons, module, test and resistance options with a value
 * filter and an owner. The owner's test ID steers it: 400 selects a short stored form, and any ID
 * but 100 clears the optimized run when the owner is set. The configuration does not keep its
 * owner alive, so the tests hold the owners themselves. The rest covers Load, which builds the
 * parts anew, copies that share nothing, and which class an error names as its source.
 */
#include "host/HostErrors.h"
#include "host/Report.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleSetup.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/RecordingReport.h"
#include "support/RefusingDocument.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// The source expected when the configuration itself reports the failure; errors passed on from a
// part can keep the part's name.
const QString kSource = QStringLiteral("CConfigTestGroup");

// A new configuration saved for an owner other than the one with test ID 100 (its Opt cleared).
const char* const kNewConfiguration =
    "<?xml version=\"1.0\"?>\n"
    "<PlugInData PlugIn=\"ZUR880\">\n"
    "  <ValueFilter>None</ValueFilter>\n"
    "  <EnableBtn Skip=\"True\" NA=\"True\" Step=\"True\" />\n"
    "  <ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\" Override=\"True\">\n"
    "    <PlugInData PlugIn=\"ZUR880\">\n"
    "      <ModuleSetup />\n"
    "    </PlugInData>\n"
    "  </ModuleOptions>\n"
    "  <TestOptions MAPVoltage=\"0\" MAPPolarity=\"0\" MAPCurrent=\"0\" PLConfiguration=\"0\" PowerOff=\"0\">\n"
    "    <Run Opt=\"False\" HaltOnFail=\"True\" MultiPE=\"False\" AppliedParts=\"0\" />\n"
    "    <StopOnPC Before=\"False\" After=\"False\" />\n"
    "    <Delay On=\"2\" Off=\"0\" />\n"
    "  </TestOptions>\n"
    "</PlugInData>\n";

QString xmlOf(CConfigTestGroup& config)
{
    return xmlText(config.Save(host::HostXml::CreateDocument()));
}

struct Configuration : testing::Test {
    // Makes a configuration together with its owner. The owner is stored in the fixture first,
    // because a configuration whose owner has gone behaves as if it had none. Setting the owner
    // already applies the rule for the optimized run, so with any ID but 100 Opt is false on
    // return.
    std::shared_ptr<CConfigTestGroup> ownedBy(int32_t testID)
    {
        owners.push_back(FakeElement::make(QStringLiteral("ZUR880"), testID));
        auto config = std::make_shared<CConfigTestGroup>();
        config->setOwner(owners.back());
        return config;
    }
    ScopedPlugIn plugIn{0};
    // Keeps the owners alive until the test ends; back() is the owner of the configuration made
    // last.
    std::vector<host::TestElementPtr> owners;
};

}  // namespace

TEST_F(Configuration, NewConfigurationSavesEveryOptionButTheResistanceOne)
{
    // The owner is neither 100 nor 400, so the full form is written, with Opt cleared.
    EXPECT_EQ(xmlOf(*ownedBy(300)), QString::fromUtf8(kNewConfiguration));
}

TEST_F(Configuration, TheResistanceTestStoresButtonsAndCalibrationOnly)
{
    const auto config = ownedBy(400);
    config->ResistOptions()->SkipCalibration = false;
    config->Buttons()->NA = false;
    // Set to a value other than the default to show that the short form leaves the filter out,
    // together with the module and test options.
    config->setValueFilter(1);
    EXPECT_EQ(xmlOf(*config), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                             "<PlugInData PlugIn=\"ZUR880\">\n"
                                             "  <EnableBtn Skip=\"True\" NA=\"False\" Step=\"True\" />\n"
                                             "  <ResOptions SkipCalibration=\"0\" />\n"
                                             "</PlugInData>\n"));
}

TEST_F(Configuration, WithoutOwnerTheFullFormIsSaved)
{
    CConfigTestGroup config;
    QString expected = QString::fromUtf8(kNewConfiguration);
    // Without an owner nothing has cleared Opt, so it keeps the True of new test options; the rest
    // of the text is the same.
    expected.replace(QStringLiteral("Opt=\"False\""), QStringLiteral("Opt=\"True\""));
    EXPECT_EQ(xmlOf(config), expected);

    // An owner that has gone counts as none.
    auto gone = std::make_shared<CConfigTestGroup>();
    // The pointer passed in is the only one, so the element is gone when this statement ends. Its
    // ID 400 no longer selects the short form, but setOwner had already cleared Opt, so the text
    // matches the constant unchanged.
    gone->setOwner(FakeElement::make(QStringLiteral("ZUR880"), 400));
    EXPECT_EQ(gone->Owner(), nullptr);
    EXPECT_EQ(xmlOf(*gone), QString::fromUtf8(kNewConfiguration));
}

TEST_F(Configuration, OnlyTheOwnerWithID100KeepsTheOptimizedRun)
{
    EXPECT_TRUE(ownedBy(100)->Test()->Opt);
    EXPECT_FALSE(ownedBy(300)->Test()->Opt);
    // An ID of 0 gets no exception: the flag is cleared as for 300.
    EXPECT_FALSE(ownedBy(0)->Test()->Opt);

    const auto config = ownedBy(100);
    config->Test()->Opt = false;
    config->setOwner(owners.back());  // the rule only clears
    EXPECT_FALSE(config->Test()->Opt);
    config->setOwner(nullptr);
    EXPECT_EQ(config->Owner(), nullptr);
}

TEST_F(Configuration, RoundTripKeepsEveryStoredValue)
{
    const auto config = ownedBy(100);
    config->setValueFilter(2);
    config->Buttons()->Step = false;
    config->Modules()->Exp = true;
    config->Modules()->Filter()->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    config->Test()->HaltOnFail = false;
    config->Test()->On = 15;
    config->Test()->setPLConfiguration(1);
    const QString saved = xmlOf(*config);

    // The text comes from an owner with ID 100 and says Opt True, while setting this owner has
    // just cleared the flag. The load therefore has to bring it back.
    const auto loaded = ownedBy(300);
    loaded->Load(parseXml(saved), nullptr);
    EXPECT_EQ(loaded->ValueFilter(), 2);
    EXPECT_TRUE(loaded->Test()->Opt);  // loading does not apply the owner rule again
    EXPECT_EQ(xmlOf(*loaded), saved);
}

TEST_F(Configuration, LoadStartsFromANewConfiguration)
{
    const auto config = ownedBy(300);
    // Kept to show that Load puts new test options in place instead of filling the old ones, so a
    // caller holding an earlier Test() does not see the loaded values.
    const auto oldTest = config->Test();
    config->Buttons()->Skip = false;
    config->ResistOptions()->SkipCalibration = false;
    config->Modules()->setPLConfigurationVisible(false);
    config->Test()->setIRDuration(7);
    config->setValueFilter(1);

    // No children at all, so what is found afterwards is what Load itself puts there. Every value
    // set above differs from its default.
    config->Load(parseXml(QStringLiteral("<PlugInData/>")), nullptr);

    // The owner is the one thing that outlasts the load.
    EXPECT_EQ(config->Owner(), owners.back());
    EXPECT_NE(config->Test(), oldTest);
    // True although the owner has ID 300: the new test options start with it, and the owner rule
    // is not run after a load.
    EXPECT_TRUE(config->Test()->Opt);
    EXPECT_TRUE(config->Buttons()->Skip);
    EXPECT_TRUE(config->ResistOptions()->SkipCalibration);
    EXPECT_TRUE(config->Modules()->PLConfigurationVisible());
    EXPECT_EQ(config->Test()->IRDuration(), 2);
    EXPECT_EQ(config->ValueFilter(), 0);
}

TEST_F(Configuration, LoadVisitsChildrenInOrderAndTheLaterOneWins)
{
    const auto config = ownedBy(400);
    // Neither the root's name nor its PlugIn attribute is checked. The value filter is read even
    // though an owner with ID 400 would not save it.
    config->Load(parseXml(QStringLiteral("<Anything PlugIn=\"Other\">"
                                         "<EnableBtn Skip=\"True\" NA=\"True\" Step=\"True\"/>"
                                         "<ValueFilter>Max</ValueFilter>"
                                         "<Unknown/>"
                                         "<EnableBtn Skip=\"True\"/>"
                                         "<ResOptions SkipCalibration=\"0\"/>"
                                         "<enablebtn NA=\"True\"/>"
                                         "</Anything>")),
                 nullptr);
    EXPECT_EQ(config->ValueFilter(), 1);
    EXPECT_TRUE(config->Buttons()->Skip);
    // The second EnableBtn has no NA, and its reading replaces the first one as a whole rather
    // than merging. The lower-case element at the end is passed over; had it been read, NA would
    // be true and Skip false.
    EXPECT_FALSE(config->Buttons()->NA);
    EXPECT_FALSE(config->ResistOptions()->SkipCalibration);
}

namespace {
// The text of the ValueFilter element and the number it has to become.
struct FilterCase {
    const char* text;
    int32_t value;
};
class ValueFilterText : public testing::TestWithParam<FilterCase> {
protected:
    ScopedPlugIn plugIn{0};
};
}  // namespace

TEST_P(ValueFilterText, ReadsOnlyTheExactNames)
{
    CConfigTestGroup config;
    // Starts away from 0, so the cases that expect 0 show that Load put it there.
    config.setValueFilter(2);
    config.Load(parseXml(QStringLiteral("<PlugInData><ValueFilter>%1</ValueFilter></PlugInData>").arg(QString::fromLatin1(GetParam().text))),
                nullptr);
    EXPECT_EQ(config.ValueFilter(), GetParam().value);
}

// Any text but the exact names gives 0, the value of None: another case, a leading blank, nothing
// at all, or the number itself.
INSTANTIATE_TEST_SUITE_P(Texts, ValueFilterText,
                         testing::Values(FilterCase{"None", 0}, FilterCase{"Max", 1}, FilterCase{"Min", 2}, FilterCase{"max", 0},
                                         FilterCase{" Min", 0}, FilterCase{"", 0}, FilterCase{"2", 0}));

TEST_F(Configuration, ValueFilterIsWrittenAsItsName)
{
    const auto config = ownedBy(300);
    // Sets the value, saves into a new document and returns the text of the element, so each check
    // below stands alone.
    const auto written = [&](int32_t value) {
        config->setValueFilter(value);
        return config->Save(host::HostXml::CreateDocument())->FindChild(QStringLiteral("ValueFilter"))->Text();
    };
    EXPECT_EQ(written(1), QStringLiteral("Max"));
    EXPECT_EQ(written(2), QStringLiteral("Min"));
    EXPECT_EQ(written(0), QStringLiteral("None"));
    // 7 has no name and is written as None, so it would come back from a load as 0.
    EXPECT_EQ(written(7), QStringLiteral("None"));
}

TEST_F(Configuration, CloneIsIndependentAndHasNoOwner)
{
    const auto config = ownedBy(300);
    config->setValueFilter(1);
    config->Modules()->Filter()->Add(QStringLiteral("Type"), QStringLiteral("ECG"), 0);
    config->ResistOptions()->SkipCalibration = false;
    // Clone returns a pointer to a more general type, so the cast is needed to reach the
    // configuration's own parts.
    const auto copy = std::dynamic_pointer_cast<CConfigTestGroup>(config->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Owner(), nullptr);
    EXPECT_EQ(copy->ValueFilter(), 1);
    // Checked apart from the text comparison below, since the form saved here does not contain the
    // resistance options.
    EXPECT_FALSE(copy->ResistOptions()->SkipCalibration);
    // The copy has no owner, yet Opt is False in both texts: the flag was cleared in the source
    // and is copied as a value.
    EXPECT_EQ(xmlOf(*copy), xmlOf(*config));

    // Each nested part of the copy is changed in turn; a part shared with the source would show
    // the change there.
    copy->Test()->HaltOnFail = false;
    copy->Buttons()->Skip = false;
    copy->Modules()->Filter()->Remove(1, true);
    copy->Modules()->ModuleSeup()->setReadOnly(true);
    copy->ResistOptions()->SkipCalibration = true;
    EXPECT_TRUE(config->Test()->HaltOnFail);
    EXPECT_TRUE(config->Buttons()->Skip);
    EXPECT_EQ(config->Modules()->Filter()->Count(), 1);
    EXPECT_FALSE(config->Modules()->ModuleSeup()->ReadOnly());
    EXPECT_FALSE(config->ResistOptions()->SkipCalibration);
}

TEST_F(Configuration, LoadFailuresArePassedOnWithWhatWasReadBefore)
{
    const auto config = ownedBy(300);
    // A module setup of another plug-in: its own error, passed on.
    const auto wrongSetup = caught([&] {
        // The value filter stands before the failing element, so its 2 is already in place when
        // the error comes.
        config->Load(parseXml(QStringLiteral("<PlugInData><ValueFilter>Min</ValueFilter>"
                                             "<ModuleOptions><PlugInData PlugIn=\"Other\"/></ModuleOptions></PlugInData>")),
                     nullptr);
    });
    ASSERT_TRUE(wrongSetup);
    EXPECT_EQ(wrongSetup->number(), host::HostErrors::WrongElement);
    // This error keeps the class that raised it as its source.
    EXPECT_EQ(wrongSetup->source(), QStringLiteral("CModuleSetup"));
    EXPECT_EQ(wrongSetup->helpContext(), 1);
    EXPECT_EQ(config->ValueFilter(), 2);

    // Test options without their children: forwarded as this configuration's failure.
    const auto incomplete = caught([&] {
        config->Load(parseXml(QStringLiteral("<PlugInData><EnableBtn/><TestOptions><Run Opt=\"True\"/></TestOptions></PlugInData>")), nullptr);
    });
    ASSERT_TRUE(incomplete);
    EXPECT_EQ(incomplete->number(), platform::errors::ObjectRequired);
    // The test options loaded alone name CCfgTestOptions as the source of this error; going
    // through the configuration, it carries the configuration's name instead.
    EXPECT_EQ(incomplete->source(), kSource);
    // The empty EnableBtn was read before the failure and turned the default true into false.
    EXPECT_FALSE(config->Buttons()->Skip);
    EXPECT_TRUE(config->Test()->Opt);

    EXPECT_EQ(caught([&] { config->Load(nullptr, nullptr); })->source(), kSource);
}

namespace {
// The owner's ID selects the form and with it the elements that Save asks for: ResOptions is
// written only for 400, and Delay only in the full form.
struct SaveFailureCase {
    int32_t ownerID;
    const char* refused;
    const char* source;
};
class ConfigurationSaveFailure : public testing::TestWithParam<SaveFailureCase> {
protected:
    ScopedPlugIn plugIn{0};
};
}  // namespace

TEST_P(ConfigurationSaveFailure, PassesOnTheElementThatWasNotCreated)
{
    // Held in a local variable until the end, because the configuration alone would not keep it
    // alive and Save would then use the full form.
    const auto owner = FakeElement::make(QStringLiteral("ZUR880"), GetParam().ownerID);
    CConfigTestGroup config;
    config.setOwner(owner);
    const auto e = caught([&] { config.Save(std::make_shared<RefusingDocument>(QString::fromLatin1(GetParam().refused))); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), host::HostErrors::ElementNotCreated);
    EXPECT_EQ(e->source(), QString::fromLatin1(GetParam().source));
    // An option class saved alone gives 2 here for the same refusal. Passed on by the
    // configuration the error has 1, while its number and source are those of the class that
    // raised it.
    EXPECT_EQ(e->helpContext(), 1);
}

INSTANTIATE_TEST_SUITE_P(Elements, ConfigurationSaveFailure,
                         testing::Values(SaveFailureCase{300, "PlugInData", "CConfigTestGroup"},
                                         SaveFailureCase{300, "Delay", "CCfgTestOptions"},
                                         SaveFailureCase{300, "ModuleOptions", "CCfgModuleOptions"},
                                         SaveFailureCase{300, "ModuleSetup", "CModuleSetup"},
                                         SaveFailureCase{400, "ResOptions", "CCfgResistOptions"},
                                         SaveFailureCase{400, "EnableBtn", "CCfgButtonOptions"}));

TEST_F(Configuration, SaveWithoutDocumentIsAnErrorAndPrintingAddsNothing)
{
    const auto config = ownedBy(300);
    // Without a document there is nothing to create elements with; the configuration reports this
    // under its own name.
    const auto e = caught([&] { config->Save(nullptr); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(e->source(), kSource);

    auto report = std::make_shared<RecordingReport>();
    config->PrintReport(report);
    EXPECT_TRUE(report->calls.isEmpty());
    EXPECT_TRUE(config->HasDialog());
    // HasDialog is true and still no dialog object comes back, so a caller has to be ready for
    // null.
    EXPECT_EQ(config->CreateDialog(), nullptr);
}
