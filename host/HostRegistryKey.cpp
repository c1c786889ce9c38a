/*
 * Reads and writes the values of one registry key through the platform's registry store. Open
 * resolves and remembers the path; GetValue and SetValue then work on that path and raise an error
 * if it is empty. Errors of the store are caught and raised again under the host's own numbers,
 * with their description kept.
 */
#include "host/HostRegistryKey.h"

#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "platform/Error.h"
#include "platform/Registry.h"

namespace host {

namespace {
const QString kSource = QStringLiteral("HostRegistryKey");

[[noreturn]] void fail(int32_t number, const QString& why)
{
    platform::raise(number, kSource, why);
}
}  // namespace

bool HostRegistryKey::Open(uint32_t root, const QString& subKey)
{
    // Cleared first, so that a failed reopening leaves the object closed and not still on the
    // previous key.
    m_path.clear();
    const QString path = platform::Registry::keyPath(root, subKey);
    if (path.isEmpty())
        return false;
    try {
        if (platform::Registry::keyExists(path))
            m_path = path;
    } catch (const platform::Error& e) {
        fail(HostErrors::RegistryReadFailed, e.description());
    }
    return IsOpen();
}

QVariant HostRegistryKey::GetValue(const QString& name) const
{
    if (!IsOpen())
        fail(HostErrors::RegistryReadFailed, QStringLiteral("The registry key is not open."));
    std::optional<platform::RegValue> v;
    try {
        v = platform::Registry::value(m_path, name);
    } catch (const platform::Error& e) {
        fail(HostErrors::RegistryReadFailed, e.description());
    }
    // An absent value is an error of its own, so a caller can tell it from a failed read.
    if (!v)
        fail(HostErrors::RegistryNoValue, QStringLiteral("The registry value %1\\%2 does not exist.").arg(m_path, name));
    if (v->type == platform::RegValue::Type::Dword)
        return QVariant(v->dword);
    return QVariant(v->text);
}

void HostRegistryKey::SetValue(const QString& name, const QVariant& value)
{
    if (!IsOpen())
        fail(HostErrors::RegistryWriteFailed, QStringLiteral("The registry key is not open."));
    platform::RegValue v;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    // Narrowed to 32 bits: an unsigned 4294967295 is stored as -1, and True as 1.
    case QMetaType::Bool: v = platform::RegValue::number(int32_t(value.toLongLong())); break;
    default: v = platform::RegValue::string(HostUtils::ToText(value)); break;
    }
    try {
        platform::Registry::setValue(m_path, name, v);
    } catch (const platform::Error& e) {
        fail(HostErrors::RegistryWriteFailed, e.description());
    }
}

}  // namespace host
