/*
 * Exercises a registry kept in a JSON file: typed values, lookup without regard to case,
 * hand-written and malformed content, the copy kept between reads, and failed writes. Each test
 * first makes a TempRegistry, whose path() is the file that the static Registry calls then work
 * on, so it has to exist before the first of them. Tests either go through setValue and value, or
 * put text straight into the file and check what value makes of it.
 */
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/FileSizeLimit.h"
#include "support/TempRegistry.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace {
const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880");
}

TEST(Registry, TypedValuesRoundTripThroughTheFile)
{
    TempRegistry reg;
    Registry::setValue(kKey, QStringLiteral("Nomenclature"), RegValue::number(1));
    Registry::setValue(kKey, QStringLiteral("Configuration"), RegValue::string(QStringLiteral("/opt/t.mpc")));
    Registry::setValue(kKey, QStringLiteral("Big"), RegValue::number(-5));
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Nomenclature")), RegValue::number(1));
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Configuration")), RegValue::string(QStringLiteral("/opt/t.mpc")));
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Big")), RegValue::number(-5));
    // Names and paths compare without regard to case; parents exist.
    EXPECT_EQ(Registry::value(kKey.toUpper(), QStringLiteral("nomenclature")), RegValue::number(1));
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik")));
    // The result holds names relative to the key asked for, here the last segment of kKey, and not
    // full paths.
    EXPECT_EQ(Registry::subKeys(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex")), QStringList{QStringLiteral("ZUR880")});
    // Overwriting keeps one value.
    Registry::setValue(kKey, QStringLiteral("NOMENCLATURE"), RegValue::number(0));
    // Three different names were set above, so a count of 3 shows that the upper-case name
    // replaced the first value and did not become a fourth.
    EXPECT_EQ(Registry::values(kKey).size(), 3u);
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Nomenclature")), RegValue::number(0));
}

TEST(Registry, MissingFileIsAnEmptyRegistry)
{
    TempRegistry reg;
    EXPECT_FALSE(Registry::keyExists(kKey));
    EXPECT_FALSE(Registry::value(kKey, QStringLiteral("Nomenclature")).has_value());
    // The root key exists even without a file, while the keys below it do not.
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("HKEY_LOCAL_MACHINE")));
}

TEST(Registry, HandWrittenFileIsRead)
{
    TempRegistry reg;
    // The doubled backslashes are JSON escapes for single ones. 4294967295 is 2^32 - 1, which as a
    // signed 32-bit number is -1, so an unsigned number typed by hand equals what setValue stores
    // for -1.
    reg.write(R"({"HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\System": {"Test guide settings": 4294967295}})");
    EXPECT_EQ(Registry::value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\System"), QStringLiteral("Test guide settings")),
              RegValue::number(-1));
}

class CorruptRegistry : public testing::TestWithParam<const char*> {};

TEST_P(CorruptRegistry, FailsWithAClearNumberedError)
{
    TempRegistry reg;
    reg.write(GetParam());
    try {
        // Reading is what raises the error. The key asked for appears in none of the texts, so a
        // bad entry anywhere in the file fails the lookup of any other key.
        Registry::value(kKey, QStringLiteral("Nomenclature"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::RegistryCorrupt);
        EXPECT_TRUE(e.description().contains(reg.path())) << qPrintable(e.description());
    }
}

// In order: no JSON at all, an array at the top, a key that holds a number instead of its values,
// a fraction, an array as a value, and a number above the 32-bit maximum of 4294967295.
INSTANTIATE_TEST_SUITE_P(Files, CorruptRegistry,
                         testing::Values("{not json", "[1,2]", R"({"HKEY_LOCAL_MACHINE\\X": 5})", R"({"HKEY_LOCAL_MACHINE\\X": {"v": 1.5}})",
                                         R"({"HKEY_LOCAL_MACHINE\\X": {"v": [1]}})", R"({"HKEY_LOCAL_MACHINE\\X": {"v": 99999999999}})"));

TEST(Registry, TheFileIsReadAgainOnlyWhenItChangesOnDisk)
{
    TempRegistry reg;
    Registry::setValue(kKey, QStringLiteral("Nomenclature"), RegValue::number(1));
    const std::filesystem::path file(reg.path().toStdString());
    const auto written = std::filesystem::last_write_time(file);

    // Same size, same time: the kept copy answers and the file is not parsed again.
    QByteArray bytes = [&] { QFile f(reg.path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // The key and the value name contain no digit 1, so this changes the stored number and leaves
    // the length as it was.
    bytes.replace("1", "2");
    { QFile f(reg.path()); f.open(QIODevice::WriteOnly | QIODevice::Truncate); f.write(bytes); }
    // Writing moved the modification time; putting the old one back leaves nothing in size or time
    // that tells of the edit.
    std::filesystem::last_write_time(file, written);
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Nomenclature")), RegValue::number(1));

    // An edit that the file's stamp shows is seen at once.
    std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Nomenclature")), RegValue::number(2));
}

TEST(Registry, AWriteCutShortFailsAndKeepsTheFileThatWasThere)
{
    TempRegistry reg;
    Registry::setValue(kKey, QStringLiteral("Nomenclature"), RegValue::number(1));
    try {
        // The limit lives only inside the try block, so it has ended before the checks below use
        // the registry again.
        FileSizeLimit full;
        Registry::setValue(kKey, QStringLiteral("Overlay"), RegValue::number(1));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::RegistryWrite);
        EXPECT_TRUE(e.description().endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(e.description());
    }
    // Makes the checks below speak for the file on disk, not for values still held in memory.
    Registry::reload();
    EXPECT_EQ(Registry::value(kKey, QStringLiteral("Nomenclature")), RegValue::number(1));
    EXPECT_FALSE(Registry::value(kKey, QStringLiteral("Overlay")).has_value());
}
