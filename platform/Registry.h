#pragma once
// The registry store: typed values (32-bit number, text) under key paths such as
// "HKEY_LOCAL_MACHINE\Software\Tarvik\olvex\ZUR880", kept in one JSON file:
//
//   { "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": { "Nomenclature": 1, "Configuration": "/opt/zur880/olvexZUR880.mpc" } }
//
// A JSON number is a 32-bit value (REG_DWORD), a JSON string a text (REG_SZ). Key paths and value
// names compare without regard to case (stored settings spell them either way). The file is named by
// the environment variable ZUR880_REGISTRY, else it is ~/.config/zur880/registry.json. A missing
// file is an empty registry; a file that cannot be read as such fails with RegistryCorrupt.
// The parsed file is kept and read again when the file changes on disk.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace platform {

constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr uint32_t HKEY_USERS = 0x80000003u;

struct RegValue {
    enum class Type { Dword, Text };
    Type type = Type::Text;
    int32_t dword = 0;
    QString text;

    static RegValue number(int32_t v) { return {Type::Dword, v, {}}; }
    static RegValue string(QString s) { return {Type::Text, 0, std::move(s)}; }
    bool operator==(const RegValue&) const = default;
};

class Registry {
public:
    // The file that the store reads and writes.
    static QString filePath();

    // "HKEY_LOCAL_MACHINE\Software\..." for a root handle and a sub-key; empty for an unknown root.
    static QString keyPath(uint32_t root, const QString& subKey);

    // Whether the key exists. Fails with RegistryCorrupt on a broken file.
    static bool keyExists(const QString& path);
    // The value, or nothing when the key or value is missing. Fails with RegistryCorrupt.
    static std::optional<RegValue> value(const QString& path, const QString& name);
    // Every value of a key (names as stored). Fails with RegistryCorrupt.
    static std::map<QString, RegValue> values(const QString& path);
    // Names of the direct sub-keys of a key.
    static QStringList subKeys(const QString& path);

    // Creates the key and its parents. Fails with RegistryCorrupt or RegistryWrite.
    static void createKey(const QString& path);
    // Creates the key if needed and writes the value. Fails with RegistryCorrupt or RegistryWrite.
    static void setValue(const QString& path, const QString& name, const RegValue& v);

    // Fails with RegistryWrite, as a write would, when the file exists and cannot be written back.
    static void checkWritable();

    // Forgets the kept file, for one rewritten behind the store's back within the resolution of
    // the file system's clock.
    static void reload();
};

}  // namespace platform
