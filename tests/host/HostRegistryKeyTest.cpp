/*
 * Checks opening a registry key and reading and writing its values against a temporary registry,
 * which each test sets up before it touches a key. Failures come in two forms: a key that is not
 * there makes Open answer false, while a damaged store or a misuse raises a numbered error.
 */
#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/Caught.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

using host::HostRegistryKey;

namespace {
const QString kSub = host::RegistryKeys::PlugIn;

}  // namespace

TEST(HostRegistryKey, MissingKeyStaysUnopened)
{
    TempRegistry reg;
    HostRegistryKey key;
    EXPECT_FALSE(key.Open(platform::HKEY_LOCAL_MACHINE, kSub));
    EXPECT_FALSE(key.IsOpen());
    // Reading and writing through an unopened key raise different numbers.
    EXPECT_EQ(errorOf([&] { key.GetValue(QStringLiteral("Nomenclature")); }), host::HostErrors::RegistryReadFailed);
    EXPECT_EQ(errorOf([&] { key.SetValue(QStringLiteral("Nomenclature"), 1); }), host::HostErrors::RegistryWriteFailed);
    // An unknown root is treated like a missing key, without an error.
    EXPECT_FALSE(key.Open(0x12345678u, kSub));
}

TEST(HostRegistryKey, ReadsAndWritesTypedValues)
{
    TempRegistry reg;
    // The key is created first, because Open does not create it.
    platform::Registry::createKey(platform::Registry::keyPath(platform::HKEY_LOCAL_MACHINE, kSub));
    HostRegistryKey key;
    ASSERT_TRUE(key.Open(platform::HKEY_LOCAL_MACHINE, kSub));
    key.SetValue(QStringLiteral("Nomenclature"), 1);
    key.SetValue(QStringLiteral("Configuration"), QStringLiteral("/x/t.mpc"));
    EXPECT_EQ(key.GetValue(QStringLiteral("Nomenclature")), QVariant(1));
    EXPECT_EQ(key.GetValue(QStringLiteral("Configuration")), QVariant(QStringLiteral("/x/t.mpc")));
    // The key is open but holds no such value, which has its own number, apart from a failed read.
    EXPECT_EQ(errorOf([&] { key.GetValue(QStringLiteral("Overlay")); }), host::HostErrors::RegistryNoValue);
}

TEST(HostRegistryKey, BrokenStoreIsAReadError)
{
    TempRegistry reg;
    reg.write("{ broken");
    HostRegistryKey key;
    EXPECT_EQ(errorOf([&] { key.Open(platform::HKEY_LOCAL_MACHINE, kSub); }), host::HostErrors::RegistryReadFailed);
}
