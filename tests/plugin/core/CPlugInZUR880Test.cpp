// The plug-in object without test elements: start-up and the ways it fails, what it answers before
// start-up, its pictures, name and version, and the device data. The templates themselves are
// tried with the test elements (tests/plugin/run).
#include "host/HostErrors.h"
#include "host/RegistryKeys.h"
#include "host/HostApp.h"
#include "platform/Registry.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/TempRegistry.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using plugin::CPlugInZUR880;

namespace {

const QString kPlugInKey = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);
// The source expected on errors that leave the plug-in object, including those that began in the
// host or in the settings.
const QString kSource = QStringLiteral("PelkorWX50.CPlugInZUR880");

// A plug-in object, not yet started, whose settings name a template file in a folder of its own.
class PlugInObject : public testing::Test {
protected:
    // Members are built before the constructor body runs, so the temporary registry is in place
    // when createKey is called there.
    TempRegistry registry;
    QTemporaryDir dir;
    std::shared_ptr<CPlugInZUR880> plugIn = std::make_shared<CPlugInZUR880>();

    PlugInObject() { platform::Registry::createKey(kPlugInKey); }
    ~PlugInObject() override
    {
        // The registered plug-in and the host's sequence callback outlive a single test. Both are
        // cleared, or the next test would find an object registered before its own start, and
        // notStarted() would fail.
        plugin::MModuleUtils::SetPlugIn(nullptr);
        host::HostApp::setCurrentElements(nullptr);
    }

    QString templatePath() const { return dir.filePath(QStringLiteral("templates.mpc")); }
    void useTemplateFile(const QString& path) const
    {
        // This changes only the registry. The plug-in object takes up the path at its next start.
        platform::Registry::setValue(kPlugInKey, QStringLiteral("Configuration"), platform::RegValue::string(path));
    }
    void writeTemplates(const QByteArray& xml) const
    {
        QFile f(templatePath());
        // A failed assertion leaves only this helper, not the calling test, which would go on
        // without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // An empty result means that the start succeeded, so tests write ASSERT_FALSE(start()) for
    // success and keep the error otherwise.
    std::optional<platform::Error> start() { return caught([&] { plugIn->Initialize(nullptr); }); }

    // Both operations that need a started object raise "not initialized".
    ::testing::AssertionResult notStarted()
    {
        // Each call must raise by itself, and the number is checked before the source and kind so
        // that the failure message tells which part differs.
        for (const auto& call : {std::function<void()>([&] { plugIn->Tests(); }), std::function<void()>([&] { plugIn->Setup(); })}) {
            const auto error = caught(call);
            if (!error || error->number() != host::HostErrors::NotInitialized)
                return ::testing::AssertionFailure() << "a call did not raise 0x8004A229";
            if (error->source() != kSource || error->helpContext() != 1)
                return ::testing::AssertionFailure() << "source " << error->source().toStdString() << ", kind " << error->helpContext();
        }
        // Raising alone is not enough: a failed start must neither set the flag nor leave the
        // object registered for the rest of the plug-in.
        if (plugIn->Initialized() || plugin::MModuleUtils::PlugIn())
            return ::testing::AssertionFailure() << "the object counts as started or is registered";
        return ::testing::AssertionSuccess();
    }
};

struct StartFailure {
    const char* name;
    const char* xml;  // nullptr: no file at all
    int32_t number;
};

// The parameter comes from WithParamInterface because PlugInObject already derives from
// testing::Test. TestWithParam would bring in that base a second time.
class StartUpFailure : public PlugInObject, public testing::WithParamInterface<StartFailure> {};

}  // namespace

TEST_F(PlugInObject, AnswersWithoutStartingAndRefusesSettingsAndTests)
{
    EXPECT_EQ(plugIn->ID(), QStringLiteral("ZUR880"));
    EXPECT_EQ(plugIn->Name(), QStringLiteral("ZUR880 Safety Analyzer"));
    EXPECT_EQ(plugIn->Version(), QStringLiteral("1.1.4"));
    EXPECT_EQ(plugIn->Flags(), 1);
    EXPECT_FALSE(plugIn->ControlPanel());
    EXPECT_FALSE(plugIn->PlugInMenu());
    EXPECT_TRUE(notStarted());
    // Unlike Tests() and Setup(), these calls do not raise before start-up. They answer with an
    // empty or false result, so a caller can make them at any time.
    EXPECT_FALSE(plugIn->CreateTest(100));
    EXPECT_FALSE(plugIn->UpdateNomenClature());
    EXPECT_FALSE(plugIn->FindTemplateStandards(100, QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition, class I")));
}

TEST_F(PlugInObject, StartsFromAFileWhoseTemplateDataHoldsNoTemplatesAndRegistersItself)
{
    // The root's name does not matter, but TemplateData needs at least one child element, which
    // Note supplies. Without any child the same file would be refused as invalid.
    writeTemplates("<AnyRoot><TemplateData><Note/><testelement ClassName=\"nothing\" ID=\"1\"/></TemplateData></AnyRoot>");
    useTemplateFile(templatePath());
    ASSERT_FALSE(start());
    ASSERT_TRUE(plugIn->Tests());
    EXPECT_EQ(plugIn->Tests()->Count(), 0);  // other names, "TestElement" in another case included, are passed over
    // After the start Setup() returns the object that PlugInSetup() gives. PlugInSetup() does not
    // need a completed start, which the failure tests rely on.
    EXPECT_EQ(plugIn->Setup(), plugIn->PlugInSetup());
    EXPECT_EQ(plugIn->PlugInSetup()->Configuration(), templatePath());
    EXPECT_EQ(plugin::MModuleUtils::PlugIn(), plugIn);
    // Being started is not enough for CreateTest: no template with ID 100 was loaded, so the
    // result is still empty.
    EXPECT_FALSE(plugIn->CreateTest(100));
}

TEST_P(StartUpFailure, LeavesTheObjectNotStartedWithItsSettings)
{
    // A null text writes nothing, so the configured path names a file that does not exist.
    if (GetParam().xml)
        writeTemplates(GetParam().xml);
    useTemplateFile(templatePath());
    const auto error = start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), GetParam().number);
    EXPECT_EQ(error->source(), kSource);
    EXPECT_TRUE(notStarted());
    // The settings are loaded before the template file is opened. They therefore survive a failure
    // in the file and still show which path was tried.
    ASSERT_TRUE(plugIn->PlugInSetup());
    EXPECT_EQ(plugIn->PlugInSetup()->Configuration(), templatePath());
    EXPECT_FALSE(plugIn->CreateTest(100));
}

// Text alone does not count as a child of TemplateData, class names are compared with their case,
// and an empty ID is treated like a missing one. These all give TemplateInvalid, whereas a file
// that is not well-formed XML keeps the parser's own error number.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpFailure,
    testing::Values(StartFailure{"Missing", nullptr, host::HostErrors::TemplateNotFound},
                    StartFailure{"NoTemplateData", "<Root><Templates><TestElement/></Templates></Root>", host::HostErrors::TemplateInvalid},
                    StartFailure{"TemplateDataWithoutChildren", "<Root><TemplateData>  text only  </TemplateData></Root>",
                                 host::HostErrors::TemplateInvalid},
                    StartFailure{"UnknownClass",
                                 "<Root><TemplateData><TestElement ClassName=\"olvexZUR880.CTestOther\" ID=\"100\"/></TemplateData></Root>",
                                 host::HostErrors::TemplateInvalid},
                    StartFailure{"ClassInAnotherCase",
                                 "<Root><TemplateData><TestElement ClassName=\"olvexzur880.CTestGroup\" ID=\"100\"/></TemplateData></Root>",
                                 host::HostErrors::TemplateInvalid},
                    StartFailure{"EmptyID", "<Root><TemplateData><TestElement ClassName=\"olvexZUR880.CTestGroup\" ID=\"\"/></TemplateData></Root>",
                                 host::HostErrors::TemplateInvalid},
                    StartFailure{"NoID", "<Root><TemplateData><TestElement ClassName=\"olvexZUR880.CTestGroup\"/></TemplateData></Root>",
                                 host::HostErrors::TemplateInvalid},
                    StartFailure{"Malformed", "<Root><TemplateData><TestElement></Root>", platform::errors::XmlMalformed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugInObject, AFolderInPlaceOfTheFileIsAFileErrorOtherThanMissing)
{
    // The path exists, so the failure is not reported as a missing template. It fails when it is
    // read as a file.
    useTemplateFile(dir.path());
    const auto error = start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), host::HostErrors::TemplateUnreadable);
    EXPECT_EQ(error->helpContext(), 1);
    EXPECT_TRUE(notStarted());
}

TEST_F(PlugInObject, WithoutItsRegistryKeyTheStartFailsWithTheSettingsError)
{
    // This second temporary registry takes the place of the fixture's while it lives. It has no
    // plug-in key, so the start fails while loading the settings, before any template file
    // matters.
    const TempRegistry withoutKey;
    const auto error = start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), host::HostErrors::KeyNotOpen);
    EXPECT_EQ(error->source(), kSource);
    EXPECT_TRUE(notStarted());
}

TEST_F(PlugInObject, AFailedSecondStartLeavesNoTemplatesBehind)
{
    writeTemplates("<Root><TemplateData><Note/></TemplateData></Root>");
    useTemplateFile(templatePath());
    // The first start has to succeed, so that the failing one has a started state to undo.
    ASSERT_FALSE(start());
    useTemplateFile(dir.filePath(QStringLiteral("gone.mpc")));
    const auto error = start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), host::HostErrors::TemplateNotFound);
    // The collection from the first start must not be handed out again: Tests() raises as it does
    // on an object that never started, and the flag is cleared too.
    EXPECT_THROW(plugIn->Tests(), platform::Error);
    EXPECT_FALSE(plugIn->Initialized());
}

namespace {
struct IconCase {
    int32_t id, size;
    const char* picture;  // "": none
    int width, height;
};
// GoogleTest finds this function through the namespace of IconCase, so it has to stay beside the
// type. A failing case then prints as "test 100, size 3" rather than as raw bytes.
void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << "test " << c.id << ", size " << c.size;
}
class Icons : public PlugInObject, public testing::WithParamInterface<IconCase> {};
}  // namespace

TEST_P(Icons, ComeFromTheLibrarysPicturesByTestIDAndSize)
{
    const IconCase& c = GetParam();
    const QPixmap icon = plugIn->Icon(c.id, c.size);
    // An empty picture name marks an ID and size without a picture. Icon must then give a null
    // pixmap and not raise, and there is nothing further to compare.
    if (!*c.picture) {
        EXPECT_TRUE(icon.isNull());
        return;
    }
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(c.width, c.height));
    // The resource names carry no file extension, so the format is passed explicitly.
    const QPixmap expected(QStringLiteral(":/olvexZUR880/pictures/") + QString::fromLatin1(c.picture), "XPM");
    ASSERT_FALSE(expected.isNull());
    // The pixmaps are compared as images because QImage compares pixel content, which QPixmap
    // offers no operator for.
    EXPECT_EQ(icon.toImage(), expected.toImage());
}

// Size 0 gives 16 by 16, size 1 gives 32 by 16 and size 2 gives 32 by 32; 3 and -1 give nothing.
// At size 2 the ID makes no difference: 910 and 0 share a picture. At the smaller sizes 100, 600,
// 1100 and 1200 get the group picture and 200 and 400 the item picture, while ID 0 has the
// plug-in's own at size 0 but the item picture at size 1.
INSTANTIATE_TEST_SUITE_P(Table, Icons,
                         testing::Values(IconCase{0, 0, "ZUR880(16X16)", 16, 16}, IconCase{0, 1, "TE:ITEM:32X16", 32, 16},
                                         IconCase{200, 0, "TE:ITEM:16X16", 16, 16}, IconCase{400, 1, "TE:ITEM:32X16", 32, 16},
                                         IconCase{100, 0, "TE:GROUP:16X16", 16, 16}, IconCase{600, 0, "TE:GROUP:16X16", 16, 16},
                                         IconCase{1100, 1, "TE:GROUP:32X16", 32, 16}, IconCase{1200, 1, "TE:GROUP:32X16", 32, 16},
                                         IconCase{910, 2, "ZUR880(32X32)", 32, 32}, IconCase{0, 2, "ZUR880(32X32)", 32, 32},
                                         IconCase{100, 3, "", 0, 0}, IconCase{0, -1, "", 0, 0}));

namespace {

// A test element of this plug-in (or another) with a test-group configuration whose module setup
// holds modules entries.
std::shared_ptr<FakeElement> configured(const QString& plugIn, int32_t testID, int32_t modules)
{
    auto element = FakeElement::make(plugIn, testID);
    auto config = std::make_shared<plugin::CConfigTestGroup>();
    // With modules at 0 the loop adds nothing, which leaves a configuration that is present but
    // has an empty module setup. That differs from an element without any configuration.
    for (int32_t i = 0; i < modules; ++i) {
        auto module = std::make_shared<plugin::CModule>();
        module->setClassID(2);
        module->setLeads(1);
        config->Modules()->ModuleSeup()->Add(module, 0);
    }
    element->configuration = config;
    return element;
}

struct DutCase {
    const char* name;
    // A function rather than a ready list, so that a case can raise at the moment the plug-in asks
    // for the sequence.
    std::function<std::vector<host::TestElementPtr>()> sequence;  // empty: the host has none
    // Tells whether CreateDUTData returns the new setup or an empty pointer. The stored device
    // data is replaced in both cases.
    bool made;
    int32_t error = 0;  // raised by the host while giving the sequence, to be passed on
};

class DeviceData : public PlugInObject, public testing::WithParamInterface<DutCase> {};

}  // namespace

TEST_P(DeviceData, IsANewEmptySetupOnlyWhenAGroupOfTheSequenceHasNoModules)
{
    // A known earlier object, so that the test can tell a replacement from data that was left
    // alone.
    const auto before = std::make_shared<plugin::CModuleSetup>();
    plugIn->setDUTData(before);
    host::HostApp::setCurrentElements(GetParam().sequence);
    std::shared_ptr<host::IConfigData> made;
    const auto error = caught([&] { made = plugIn->CreateDUTData(); });
    // 0 stands for no error, which matches the default in DutCase.
    EXPECT_EQ(error ? error->number() : 0, GetParam().error);
    if (error) {
        // The host raised this with source "Host". The number and text pass through unchanged, but
        // the source is replaced by the plug-in's.
        EXPECT_EQ(error->source(), kSource);
        EXPECT_EQ(error->description(), QStringLiteral("The sequence is gone."));
    }
    // Checked after a host error as well, so the new empty setup must be in place before the
    // sequence is asked for.
    ASSERT_TRUE(plugIn->DUTData());
    EXPECT_NE(plugIn->DUTData(), before);  // replaced either way
    EXPECT_EQ(plugIn->DUTData()->Count(), 0);
    if (GetParam().made)
        EXPECT_EQ(made, std::static_pointer_cast<host::IConfigData>(plugIn->DUTData()));
    else
        EXPECT_FALSE(made);
}

// Only a group of this plug-in with an empty module setup leads to a result. Test 400 without
// modules does not count, nor does an element of OTHER, one without a configuration or a null
// entry.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DeviceData,
    testing::Values(DutCase{"NoSequence", nullptr, false}, DutCase{"EmptySequence", [] { return std::vector<host::TestElementPtr>{}; }, false},
                    DutCase{"GroupWithoutModules", [] { return std::vector<host::TestElementPtr>{configured("ZUR880", 100, 0)}; }, true},
                    DutCase{"GroupWithModules", [] { return std::vector<host::TestElementPtr>{configured("ZUR880", 100, 2)}; }, false},
                    DutCase{"ProtectiveEarthTest", [] { return std::vector<host::TestElementPtr>{configured("ZUR880", 400, 0)}; }, false},
                    DutCase{"OtherPlugIn", [] { return std::vector<host::TestElementPtr>{configured("OTHER", 100, 0)}; }, false},
                    DutCase{"NoConfiguration", [] { return std::vector<host::TestElementPtr>{FakeElement::make("ZUR880", 100), nullptr}; }, false},
                    DutCase{"FoundAfterOthers",
                            [] {
                                // The search must go past the first elements: 400 is not such a
                                // group and 100 has one module, but 900 has none, so the setup is
                                // returned.
                                return std::vector<host::TestElementPtr>{configured("ZUR880", 400, 0), configured("ZUR880", 100, 1),
                                                                         configured("ZUR880", 900, 0)};
                            },
                            true},
                    DutCase{"SequenceFails",
                            []() -> std::vector<host::TestElementPtr> {
                                // The call does not return, so the lambda has no return statement
                                // and needs its result type spelled out.
                                platform::raise(platform::errors::ObjectRequired, QStringLiteral("Host"),
                                                QStringLiteral("The sequence is gone."));
                            },
                            false, platform::errors::ObjectRequired}),
    [](const auto& info) { return std::string(info.param.name); });
