// Sequence files that a run could not judge as they are written: run refuses each with one
// numbered error naming the file, the module or element and why, before the analyzer opens and
// without writing its results; report loads them as they stand, but for the modules a stored
// result was measured with, whose numbers it would print.
#include "HostProcess.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Refused {
    const char* name;
    QStringList made;       // new's arguments after the file
    bool measured;          // the made file is run first and holds its results
    // Its last occurrence is replaced by to (a result's modules follow the device's); null: to is
    // the whole file.
    const char* from;
    const char* to;
    const char* says;       // the error, after the file's name
    bool reportRefuses;     // else report prints the file
};
void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList kCath = {"--module", "Cath:CF:1", "910"};
const QStringList kGroup = {"--module", "ECG:BF:5", "--module", "Cath:CF:1", "900"};
constexpr char kCathModule[] = R"(<Module ID="1" Class="3" Leads="1" FirstLead="1">)";

class RefusedSequence : public testing::TestWithParam<Refused> {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
};

}  // namespace

TEST_P(RefusedSequence, RunRefusesItBeforeTheAnalyzerOpensAndReportLoadsIt)
{
    const Refused& c = GetParam();
    QByteArray bytes = c.to;
    if (c.from) {
        ASSERT_EQ(host(QStringList{"new", file} + c.made).exitCode, 0);
        if (c.measured) {
            ASSERT_EQ(host({"run", file, "--results", file}).exitCode, 3);
        }
        bytes = textOf(file).toUtf8();
        const qsizetype at = bytes.lastIndexOf(c.from);
        ASSERT_GE(at, 0) << c.from;
        bytes.replace(at, qsizetype(std::strlen(c.from)), c.to);
    }
    ASSERT_TRUE(putFile(file, bytes));
    const QString error = QStringLiteral("zur880-host: error 0x8004A2E1 (zur880-host): %1: %2\n").arg(file, QString::fromUtf8(c.says));

    // Refused before the analyzer inside the program says that it opened.
    const HostRun run = host({"run", file, "--results", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, error);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(textOf(file).toUtf8(), bytes);

    const HostRun report = host({"report", file});
    if (c.reportRefuses) {
        EXPECT_EQ(report.exitCode, 1);
        EXPECT_EQ(report.err, error);
        EXPECT_EQ(report.out, QString());
    } else {
        EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
        EXPECT_EQ(report.err, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSequence,
    testing::Values(
        // The run's copy gives every member its group's class and leads: a CF part would be judged
        // by the BF limits.
        Refused{"MemberOfAnotherClass", kCath, false, kCathModule,
                R"(<Module ID="3" Group="True" Class="2" Leads="1" FirstLead="2"><Module ID="4" Class="3" Leads="1" FirstLead="2"><Item Name="Code" Caption="Code" Key="True">Cath2</Item></Module></Module>)"
                R"(<Module ID="1" Class="3" Leads="1" FirstLead="1">)",
                R"(the 1st member of module 3 of the device: its Class "3" differs from its group's ("2"), which the run gives every member)", false},
        Refused{"MemberWithOtherLeads", kCath, false, kCathModule,
                R"(<Module ID="3" Group="True" Class="3" Leads="1" FirstLead="2"><Module ID="4" Class="3" FirstLead="2"/><Module ID="5" Class="3" Leads="3" FirstLead="2"/></Module>)"
                R"(<Module ID="1" Class="3" Leads="1" FirstLead="1">)",
                R"(the 2nd member of module 3 of the device: its Leads "3" differs from its group's ("1"), which the run gives every member)", false},

        // Each nomenclature has its own runner: a class of the other terms is measured by neither.
        Refused{"AamiTermsOverIecClasses", kGroup, false, "<ModuleSetup>", R"(<ModuleSetup Nomenclature="1">)",
                R"(module 1 ("ECG") of the device: Class "2" is an IEC class, but its module setup names the AAMI terms (Nomenclature 1: 4 non-isolated, 5 isolated))",
                false},
        Refused{"OneModuleOfEachTerms", kGroup, false, R"(Class="3")", R"(Class="5")",
                R"(module 2 ("Cath") of the device: Class "5" is an AAMI class, but its module setup names the IEC terms (Nomenclature 0 or none: 1 B, 2 BF, 3 CF))",
                false},
        Refused{"NoTermsAtAll", kGroup, false, "<ModuleSetup>", R"(<ModuleSetup Nomenclature="2">)",
                R"(the module setup of the device: Nomenclature "2" is not 0 (IEC terms) or 1 (AAMI terms))", false},
        Refused{"AGroupsModulesOfTheOtherTerms", kGroup, false, "<ModuleSetup />",
                R"(<ModuleSetup Nomenclature="1"><Module ID="7" Class="2" Leads="1" FirstLead="7"><Item Name="Code" Key="True">X</Item></Module></ModuleSetup>)",
                R"(module 7 ("X") of test element 1 (TestID 900): Class "2" is an IEC class, but its module setup names the AAMI terms (Nomenclature 1: 4 non-isolated, 5 isolated))",
                false},

        // Nothing of the plug-in that the run would perform, or a test it would pass over.
        Refused{"EmptySequence", {}, false, nullptr, "<Sequence/>",
                "the sequence: it holds no test of the plug-in ZUR880 (a TestElement of class olvexZUR880.CTestSingle or olvexZUR880.CTestMulti): "
                "the run would measure nothing",
                false},
        Refused{"OnlyAMisspeltTest", {}, false, nullptr,
                R"(<Sequence><TestElment PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="200" ID="1"/></Sequence>)",
                "the element <TestElment> (TestID 200, ID 1): it names the plug-in ZUR880 but is no TestElement: the run would pass it over", false},
        Refused{"AGroupWithoutTests", {}, false, nullptr,
                R"(<Sequence><TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="500" ID="1"/></Sequence>)",
                "the sequence: it holds no test of the plug-in ZUR880 (a TestElement of class olvexZUR880.CTestSingle or olvexZUR880.CTestMulti): "
                "the run would measure nothing",
                false},
        Refused{"AMisspeltTestBesideOthers", {}, false, nullptr,
                R"(<Sequence><TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="200" ID="1"/>)"
                R"(<TestElment PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="510" ID="2"/></Sequence>)",
                "the element <TestElment> (TestID 510, ID 2): it names the plug-in ZUR880 but is no TestElement: the run would pass it over", false},
        Refused{"AMisspeltTestInAGroup", kGroup, false, "</TestElement>\n  </TestElement>",
                "</TestElement>\n<testelement PlugIn=\"ZUR880\" TestID=\"920\"/></TestElement>",
                "the element <testelement> (TestID 920): it names the plug-in ZUR880 but is no TestElement: the run would pass it over", false},

        // Run options that are no sane number would drop the settling countdown or run otherwise.
        Refused{"DelayNotANumber", kGroup, false, R"(On="2")", R"(On="nan")",
                R"(test element 1 (TestID 900): its Delay On "nan" is not a whole number of seconds from 0 to 9999)", false},
        Refused{"DelayNegative", kGroup, false, R"(On="2")", R"(On="-5")",
                R"(test element 1 (TestID 900): its Delay On "-5" is not a whole number of seconds from 0 to 9999)", false},
        Refused{"DelayBeyond16Bits", kGroup, false, R"(On="2")", R"(On="1e9")",
                R"(test element 1 (TestID 900): its Delay On "1e9" is not a whole number of seconds from 0 to 9999)", false},
        Refused{"PowerOffDelayNegative", kGroup, false, R"(Off="0")", R"(Off="-1")",
                R"(test element 1 (TestID 900): its Delay Off "-1" is not a whole number of seconds from 0 to 9999)", false},
        Refused{"PowerOffScreen", kGroup, false, R"(PowerOff="0")", R"(PowerOff="7")",
                R"(test element 1 (TestID 900): its TestOptions PowerOff "7" is not 0 (the power-off screen after power off) or 1 (before))", false},
        Refused{"MAPPolarity", kGroup, false, R"(MAPPolarity="0")", R"(MAPPolarity="12abc")",
                R"(test element 1 (TestID 900): its TestOptions MAPPolarity "12abc" is not 0 (normal) or 1 (reversed))", false},
        Refused{"PLConfiguration", kGroup, false, R"(PLConfiguration="0")", R"(PLConfiguration="9")",
                R"(test element 1 (TestID 900): its TestOptions PLConfiguration "9" is not 0 (worst case) or 1 (all leads))", false},

        // A result's modules: report would print these numbers, and a run keep them.
        Refused{"ResultModuleNegativeLeads", kCath, true, kCathModule, R"(<Module ID="1" Class="3" Leads="-1" FirstLead="1">)",
                R"(module 1 ("Cath") of the result of test element 1 (TestID 910): Leads "-1" is not a number of leads from 1 to 10)", true},
        Refused{"ResultModuleElevenLeads", kCath, true, kCathModule, R"(<Module ID="1" Class="3" Leads="11" FirstLead="1">)",
                R"(module 1 ("Cath") of the result of test element 1 (TestID 910): Leads "11" is not a number of leads from 1 to 10)", true},
        Refused{"ResultModuleNegativeID", kCath, true, kCathModule, R"(<Module ID="-5" Class="3" Leads="1" FirstLead="1">)",
                R"(module -5 ("Cath") of the result of test element 1 (TestID 910): its ID is not a whole number from 1)", true},
        Refused{"ResultModuleNoClass", kCath, true, kCathModule, R"(<Module ID="1" Class="99" Leads="1" FirstLead="1">)",
                R"(module 1 ("Cath") of the result of test element 1 (TestID 910): Class "99" is not a module class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated))",
                true},
        Refused{"ResultModuleNegativeFirstLead", kCath, true, kCathModule, R"(<Module ID="1" Class="3" Leads="1" FirstLead="-3">)",
                R"(module 1 ("Cath") of the result of test element 1 (TestID 910): FirstLead "-3" is not a lead post from 1 to 10)", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A new sequence takes the AAMI terms only when the setting is 1, as a new module setup does; any
// other value of the setting is the IEC terms, written as such, and the sequence runs.
TEST(NewSequenceTerms, TakeTheAamiTermsOnlyWhenTheSettingIsOne)
{
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry.json"));
    HostSetup setup;
    setup.environment.insert(QStringLiteral("ZUR880_REGISTRY"), registry);
    struct Case {
        int setting;
        const char* module;
        const char* setupElement;
        const char* line;
    };
    for (const Case& c : {Case{7, "Cath:CF:1", "<ModuleSetup>", "test=910 key=::1::CF value=12.5 unit=uA status=failed"},
                          Case{-1, "Cath:CF:1", "<ModuleSetup>", "test=910 key=::1::CF value=12.5 unit=uA status=failed"},
                          Case{1, "Cath:I:1", R"(<ModuleSetup Nomenclature="1">)", "test=910 key=::1::CF value=12.5 unit=uA status=failed"}}) {
        ASSERT_TRUE(putFile(registry, QStringLiteral(R"({"HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": {"Nomenclature": %1}})").arg(c.setting).toUtf8()));
        const QString file = dir.filePath(QStringLiteral("device%1.xml").arg(c.setting));
        const HostRun made = host({"new", file, "--module", c.module, "900"}, setup);
        ASSERT_EQ(made.exitCode, 0) << c.setting << qPrintable(made.err);
        const QByteArray bytes = textOf(file).toUtf8();
        EXPECT_TRUE(bytes.contains(c.setupElement)) << c.setting << bytes.constData();
        // The group's own module setup, copied from its template, takes the same terms.
        EXPECT_EQ(bytes.count("Nomenclature="), c.setting == 1 ? 2 : 0) << c.setting << bytes.constData();
        const HostRun run = host({"run", file}, setup);
        EXPECT_EQ(run.out.split(QLatin1Char('\n')).first(), QString::fromLatin1(c.line)) << c.setting << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 3) << c.setting << qPrintable(run.err);
    }
}
