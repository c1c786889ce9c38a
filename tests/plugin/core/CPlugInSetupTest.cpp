/*
 * Checks how the plug-in's settings object loads its template path, nomenclature and overlay from
 * the registry and writes the two numbers back. A test that touches the registry first makes a
 * TempRegistry, fills a key, then calls RegLoad or RegSave and compares the object or the stored
 * values. A root of 0 selects the plug-in's own key, while a root with a path selects another one.
 * The key has to exist before either call, otherwise both raise an error.
 */
#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/HostUtils.h"
#include "host/RegistryKeys.h"
#include "platform/Registry.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/MModuleUtils.h"
#include "support/Caught.h"
#include "support/FileSizeLimit.h"
#include "support/TempRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using plugin::CPlugInSetup;

namespace {
const QString kPlugInKey = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);

QString defaultTemplate()
{
    // The library is located by the address of a function inside it, so the result follows
    // whichever binary holds that function. The file name is appended directly, so FolderPath has
    // to end in a separator.
    return host::HostUtils::FolderPath(host::HostUtils::LibraryFolder(reinterpret_cast<const void*>(&plugin::MModuleUtils::PlugIn))) +
           QStringLiteral("olvexZUR880.mpc");
}

void setValue(const QString& key, const QString& name, const QVariant& v)
{
    // Only an int variant becomes a registry number. Everything else is stored as text, so
    // QString() gives an empty text value and "2.5" stays text for RegLoad to convert.
    platform::Registry::setValue(key, name,
                                 v.typeId() == QMetaType::Int ? platform::RegValue::number(v.toInt())
                                                               : platform::RegValue::string(v.toString()));
}

struct LoadCase {
    const char* name;
    QVariantMap values;  // stored under the plug-in's key
    QString configuration;  // empty: the library's default
    int32_t nomenclature, overlay;
};

class RegLoad : public testing::TestWithParam<LoadCase> {};

}  // namespace

TEST_P(RegLoad, ReadsTheThreeSettings)
{
    TempRegistry reg;
    platform::Registry::createKey(kPlugInKey);
    // Only names present in the map are stored, so an empty map leaves a key that exists but holds
    // no values.
    for (auto it = GetParam().values.begin(); it != GetParam().values.end(); ++it)
        setValue(kPlugInKey, it.key(), it.value());
    CPlugInSetup setup;
    // With root 0 the path has no effect: the values still come from kPlugInKey.
    setup.RegLoad(0, QStringLiteral("ignored"));
    EXPECT_EQ(setup.Configuration(), GetParam().configuration.isEmpty() ? defaultTemplate() : GetParam().configuration);
    EXPECT_EQ(setup.Nomenclature(), GetParam().nomenclature);
    EXPECT_EQ(setup.Overlay(), GetParam().overlay);
}

// An empty text counts like a missing value, giving 0 for the numbers and the default path.
// Numbers stored as text are converted: " 1 " loads as 1 despite its spaces, and "2.5" loads as 2.
INSTANTIATE_TEST_SUITE_P(
    Values, RegLoad,
    testing::Values(LoadCase{"Nothing", {}, {}, 0, 0},
                    LoadCase{"EmptyTexts", {{"Configuration", QString()}, {"Nomenclature", QString()}, {"Overlay", QString()}}, {}, 0, 0},
                    LoadCase{"AllSet", {{"Configuration", QStringLiteral("/srv/t.mpc")}, {"Nomenclature", 1}, {"Overlay", 2}}, QStringLiteral("/srv/t.mpc"), 1, 2},
                    LoadCase{"NumbersAsText", {{"Nomenclature", QStringLiteral(" 1 ")}, {"Overlay", QStringLiteral("2.5")}}, {}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CPlugInSetup, DefaultPathLiesBesideTheBinaryThatHoldsThePlugIn)
{
    // This test program links the plug-in's core itself, so the program is that binary.
    EXPECT_EQ(QFileInfo(defaultTemplate()).absolutePath(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    EXPECT_EQ(QFileInfo(defaultTemplate()).fileName(), QStringLiteral("olvexZUR880.mpc"));
}

TEST(CPlugInSetup, MissingValuesKeepWhatTheSettingsHeld)
{
    TempRegistry reg;
    platform::Registry::createKey(kPlugInKey);
    CPlugInSetup setup;
    // The settings are filled before loading because the default path is used only when they hold
    // none. A fresh object would end up with the default template here instead of "/kept.mpc".
    setup.setConfiguration(QStringLiteral("/kept.mpc"));
    setup.setNomenclature(1);
    setup.setOverlay(3);
    setup.RegLoad(0, {});
    EXPECT_EQ(setup.Configuration(), QStringLiteral("/kept.mpc"));
    EXPECT_EQ(setup.Nomenclature(), 1);
    EXPECT_EQ(setup.Overlay(), 3);
}

TEST(CPlugInSetup, AKeyNamedByTheHostIsUsedInstead)
{
    TempRegistry reg;
    const QString other = QStringLiteral("HKEY_CURRENT_USER\\Software\\Other");
    setValue(other, QStringLiteral("Nomenclature"), 1);
    setValue(kPlugInKey, QStringLiteral("Overlay"), 4);
    CPlugInSetup setup;
    setup.RegLoad(platform::HKEY_CURRENT_USER, QStringLiteral("Software\\Other"));
    EXPECT_EQ(setup.Nomenclature(), 1);
    // Overlay 4 exists only under the plug-in's own key, so 0 shows that a value missing from the
    // named key is not looked up there.
    EXPECT_EQ(setup.Overlay(), 0);

    setup.setOverlay(7);
    setup.RegSave(platform::HKEY_CURRENT_USER, QStringLiteral("Software\\Other"));
    // Saving with the same root and path writes 7 to the named key, and the 4 under the plug-in's
    // own key stays.
    EXPECT_EQ(platform::Registry::value(other, QStringLiteral("Overlay")), platform::RegValue::number(7));
    EXPECT_EQ(platform::Registry::value(kPlugInKey, QStringLiteral("Overlay")), platform::RegValue::number(4));
}

TEST(CPlugInSetup, RegSaveWritesTwoNumbersAndNeverThePath)
{
    TempRegistry reg;
    platform::Registry::createKey(kPlugInKey);
    CPlugInSetup setup;
    setup.setConfiguration(QStringLiteral("/not/written.mpc"));
    setup.setNomenclature(1);
    setup.setOverlay(2);
    setup.RegSave(0, {});
    const auto values = platform::Registry::values(kPlugInKey);
    // Exactly two values means that the path set above was not stored under any name. The check
    // comes before the lookups by name, which rely on both entries being there.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at(QStringLiteral("Nomenclature")), platform::RegValue::number(1));
    EXPECT_EQ(values.at(QStringLiteral("Overlay")), platform::RegValue::number(2));
}

TEST(CPlugInSetup, ErrorsReachTheHostAsTheirPartsSay)
{
    TempRegistry reg;
    CPlugInSetup setup;
    setup.setNomenclature(1);

    // No key: 0x8004A28E of kind 3, for loading and saving alike, the settings untouched.
    for (const auto& step : {std::function<void()>([&] { setup.RegLoad(0, {}); }), std::function<void()>([&] { setup.RegSave(0, {}); })}) {
        const auto e = caught(step);
        ASSERT_TRUE(e);
        // The number is a signed 32-bit value and negative here, so it is cast to compare with its
        // hexadecimal form.
        EXPECT_EQ(uint32_t(e->number()), 0x8004A28Eu);
        EXPECT_EQ(e->source(), QStringLiteral("CPlugInSetup"));
        EXPECT_EQ(e->helpContext(), 3);
    }
    EXPECT_EQ(setup.Nomenclature(), 1);
    // The path stays empty: the default is not filled in when the key cannot be opened.
    EXPECT_EQ(setup.Configuration(), QString());

    // A value that is no number is forwarded.
    setValue(kPlugInKey, QStringLiteral("Overlay"), QStringLiteral("wide"));
    auto e = caught([&] { setup.RegLoad(0, {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::TypeMismatch);
    EXPECT_EQ(e->source(), QStringLiteral("CPlugInSetup"));

    // A registry that cannot be written: the key's own error, passed on with its source.
    {
        // The limit lives only in this block, so it covers the one save and is gone before the
        // registry text is replaced below.
        FileSizeLimit limit;
        e = caught([&] { setup.RegSave(0, {}); });
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), host::HostErrors::RegistryWriteFailed);
    EXPECT_EQ(e->source(), QStringLiteral("HostRegistryKey"));
    EXPECT_EQ(e->helpContext(), 1);

    // One that cannot be read.
    reg.write("{ broken");
    // The key exists by now, but the text around it cannot be parsed. The error keeps
    // HostRegistryKey as its source, unlike the missing key and the type mismatch, which name
    // CPlugInSetup.
    e = caught([&] { setup.RegLoad(0, {}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), host::HostErrors::RegistryReadFailed);
    EXPECT_EQ(e->source(), QStringLiteral("HostRegistryKey"));
    EXPECT_EQ(e->helpContext(), 1);
}
