/*
 * Keeps a tree of keys and typed values in one JSON file and answers reads from a parsed copy in
 * memory. Each read goes through load(), which compares the file's stamp with that of the copy and
 * parses again only when they differ. Each change copies the parsed state, alters the copy and
 * hands it to save(), which writes the whole file and then makes the copy the cached state.
 * Lookups use lower-case paths, while the spelling first written is kept beside them for output.
 * The cache is shared by the whole process and has no lock.
 */
#include "platform/Registry.h"

#include "platform/Error.h"
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <filesystem>
#include <memory>
#include <system_error>

namespace platform {

namespace {

const QString kSource = QStringLiteral("Registry");

using Store = std::map<QString, std::map<QString, RegValue>>;  // keyed by the lower-case path

// Gives a path one form, so that "HKEY_USERS/A/" and "HKEY_USERS\A" name the same key. Letter case
// is kept, because this form is also what gets stored as the spelling.
QString normalise(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// The lookup form of a path. Both maps of Loaded are keyed by it, so every search must fold its
// path first.
QString fold(const QString& s)
{
    return normalise(s).toLower();
}

// Both maps hold the same set of keys: readFile() and addKey() fill them together, and save()
// looks up a spelling for each stored key with at(), which throws when there is none.
struct Loaded {
    Store store;
    std::map<QString, QString> spelling;  // lower-case path -> path as written
};

[[noreturn]] void corrupt(const QString& why)
{
    raise(errors::RegistryCorrupt, kSource,
          QStringLiteral("The registry file %1 cannot be read: %2").arg(Registry::filePath(), why));
}

Loaded readFile()
{
    // A missing or blank file returns this empty state. Any other content that does not fit raises
    // RegistryCorrupt, so a half-read registry is never returned and cannot be written back over
    // the file.
    Loaded out;
    QFile f(Registry::filePath());
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly))
        corrupt(f.errorString());
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty())
        return out;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (doc.isNull())
        corrupt(QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        corrupt(QStringLiteral("the top level is not an object of keys"));
    const QJsonObject keys = doc.object();
    for (auto k = keys.begin(); k != keys.end(); ++k) {
        if (!k.value().isObject())
            corrupt(QStringLiteral("key \"%1\" does not hold an object of values").arg(k.key()));
        const QString folded = fold(k.key());
        out.spelling[folded] = normalise(k.key());
        // Keys of the file that differ only in case or slashes meet in this one entry: their
        // values are merged, and the spelling met last stays.
        auto& vals = out.store[folded];
        const QJsonObject o = k.value().toObject();
        for (auto v = o.begin(); v != o.end(); ++v) {
            if (v.value().isString()) {
                vals[v.key()] = RegValue::string(v.value().toString());
            } else if (v.value().isDouble()) {
                const double d = v.value().toDouble();
                // Signed and unsigned 32-bit numbers are both accepted and keep their bits:
                // 4294967295 becomes -1. save() writes the signed form, so the file then holds -1,
                // which reads back as the same value. A fraction such as 1.5 fails the first test,
                // since 1 differs from it.
                if (d != double(qint64(d)) || d < -2147483648.0 || d > 4294967295.0)
                    corrupt(QStringLiteral("value \"%1\" of key \"%2\" is not a 32-bit number").arg(v.key(), k.key()));
                vals[v.key()] = RegValue::number(int32_t(uint32_t(qint64(d))));
            } else {
                corrupt(QStringLiteral("value \"%1\" of key \"%2\" is neither a number nor a text").arg(v.key(), k.key()));
            }
        }
    }
    return out;
}

// What the file was when it was read: a file changed on disk since is read again.
struct Stamp {
    // The path belongs to the stamp, so a change of the environment variable while running also
    // leads to a new read.
    QString path;
    bool exists = false;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path)
{
    Stamp s;
    s.path = path;
    std::error_code ec;
    const std::filesystem::path p(path.toStdU16String());
    s.written = std::filesystem::last_write_time(p, ec);
    // Without a file the stamp keeps its defaults. Two such stamps of one path are equal, so an
    // empty registry stays cached until the file appears.
    if (ec)
        return s;
    s.size = std::filesystem::file_size(p, ec);
    s.exists = !ec;
    return s;
}

// The parsed file, kept so that reading a setting costs no parse (a thousand clones of an element
// each read their settings).
struct Cache {
    Stamp stamp;
    std::shared_ptr<const Loaded> loaded;
};

Cache& cache()
{
    static Cache c;
    return c;
}

std::shared_ptr<const Loaded> load()
{
    Cache& c = cache();
    // The stamp is taken before the file is read. If the file changes in between, the older stamp
    // is kept with the newer content, and the next call reads once more instead of missing the
    // change.
    const Stamp now = stampOf(Registry::filePath());
    if (!c.loaded || !(c.stamp == now)) {
        // Dropped first, so that a failing readFile() leaves no old state behind and the next call
        // tries again.
        c.loaded.reset();
        c.loaded = std::make_shared<const Loaded>(readFile());
        c.stamp = now;
    }
    return c.loaded;
}

void save(const Loaded& l)
{
    QJsonObject keys;
    for (const auto& [folded, vals] : l.store) {
        QJsonObject o;
        for (const auto& [name, v] : vals) {
            if (v.type == RegValue::Type::Text)
                o.insert(name, v.text);
            else
                o.insert(name, qint64(v.dword));
        }
        keys.insert(l.spelling.at(folded), o);
    }
    const QString path = Registry::filePath();
    // A folder that cannot be made is the reason, not the file missing from it.
    const QString folder = QFileInfo(path).absolutePath();
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    const QString why = made ? QStringLiteral("its folder %1 cannot be made: %2").arg(folder, QString::fromLocal8Bit(made.message()))
                             : replaceFile(path, QJsonDocument(keys).toJson(QJsonDocument::Indented));
    if (!why.isEmpty()) {
        // What is on disk is uncertain after a failed write, so the next load() must read it
        // again.
        cache().loaded.reset();
        raise(errors::RegistryWrite, kSource, QStringLiteral("The registry file %1 cannot be written: %2").arg(path, why));
    }
    // The new stamp is taken after the write; otherwise the store's own write would look like a
    // foreign change and cost a parse.
    cache() = Cache{stampOf(path), std::make_shared<const Loaded>(l)};
}

const std::map<QString, RegValue>* findKey(const Loaded& l, const QString& path)
{
    // The pointer returned leads into l and is valid only as long as l lives.
    auto it = l.store.find(fold(path));
    return it == l.store.end() ? nullptr : &it->second;
}

template <class Map>
auto findValue(Map& vals, const QString& name)
{
    // Names keep their stored case as map keys, so map::find would miss another spelling; hence
    // the walk. The template serves const and changeable maps alike.
    for (auto it = vals.begin(); it != vals.end(); ++it)
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return vals.end();
}

void addKey(Loaded& l, const QString& path)
{
    // Every parent exists too: a value can be reached by walking down from the root.
    const QStringList parts = normalise(path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString sofar;
    for (const QString& p : parts) {
        sofar = sofar.isEmpty() ? p : sofar + QLatin1Char('\\') + p;
        const QString folded = fold(sofar);
        // For "HKEY_USERS\A\B" this adds HKEY_USERS, HKEY_USERS\A and HKEY_USERS\A\B as far as
        // they are missing. Existing keys keep their spelling and values.
        if (!l.spelling.count(folded)) {
            l.spelling[folded] = sofar;
            l.store[folded];
        }
    }
}

}  // namespace

void Registry::checkWritable()
{
    // A missing one is made by its first write, which tells what stops it.
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return;
    if (const QString why = whyNotWritable(path); !why.isEmpty())
        raise(errors::RegistryWrite, kSource, QStringLiteral("The registry file %1 cannot be written: %2").arg(path, why));
}

void Registry::reload()
{
    cache().loaded.reset();
}

QString Registry::filePath()
{
    const QString env = qEnvironmentVariable("ZUR880_REGISTRY");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config/zur880/registry.json");
}

QString Registry::keyPath(uint32_t root, const QString& subKey)
{
    QString rootName;
    switch (root) {
    case HKEY_CLASSES_ROOT: rootName = QStringLiteral("HKEY_CLASSES_ROOT"); break;
    case HKEY_CURRENT_USER: rootName = QStringLiteral("HKEY_CURRENT_USER"); break;
    case HKEY_LOCAL_MACHINE: rootName = QStringLiteral("HKEY_LOCAL_MACHINE"); break;
    case HKEY_USERS: rootName = QStringLiteral("HKEY_USERS"); break;
    default: return {};
    }
    const QString sub = normalise(subKey);
    return sub.isEmpty() ? rootName : rootName + QLatin1Char('\\') + sub;
}

bool Registry::keyExists(const QString& path)
{
    const auto l = load();
    if (findKey(*l, path))
        return true;
    // A root exists whether or not anything is stored under it.
    return !path.contains(QLatin1Char('\\')) && path.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive);
}

std::optional<RegValue> Registry::value(const QString& path, const QString& name)
{
    // Holding the shared pointer keeps the parsed state, and with it vals, alive until the value
    // has been copied out.
    const auto l = load();
    const auto* vals = findKey(*l, path);
    if (!vals)
        return std::nullopt;
    auto it = findValue(*vals, name);
    if (it == vals->end())
        return std::nullopt;
    return it->second;
}

std::map<QString, RegValue> Registry::values(const QString& path)
{
    const auto l = load();
    const auto* vals = findKey(*l, path);
    return vals ? *vals : std::map<QString, RegValue>{};
}

QStringList Registry::subKeys(const QString& path)
{
    const auto l = load();
    const QString prefix = fold(path) + QLatin1Char('\\');
    QStringList out;
    for (const auto& [folded, spelled] : l->spelling) {
        // The closing backslash in the prefix keeps "AB" from counting as a child of "A", and a
        // further backslash in the rest marks a deeper level. Under "HKEY_USERS", "HKEY_USERS\A"
        // gives "A" and "HKEY_USERS\A\B" is passed over.
        if (folded.startsWith(prefix) && !folded.mid(prefix.size()).contains(QLatin1Char('\\')))
            out << spelled.mid(prefix.size());
    }
    return out;
}

void Registry::createKey(const QString& path)
{
    Loaded l = *load();
    addKey(l, path);
    save(l);
}

void Registry::setValue(const QString& path, const QString& name, const RegValue& v)
{
    // Works on a copy, because the cached state is shared and const; if save() fails, the change
    // is gone with the copy.
    Loaded l = *load();
    addKey(l, path);
    auto& vals = l.store[fold(path)];
    auto it = findValue(vals, name);
    // An existing value keeps the spelling of its name; only the content is replaced.
    if (it != vals.end())
        it->second = v;
    else
        vals[name] = v;
    save(l);
}

}  // namespace platform
