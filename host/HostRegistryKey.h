#pragma once
// One registry key opened for one use, over the registry store of the platform.
// Errors (HostErrors): RegistryReadFailed a value cannot be read (the store is broken or the key
// is not open), RegistryWriteFailed a value cannot be written, RegistryNoValue the value does not
// exist.
#include <QString>
#include <QVariant>
#include <cstdint>

namespace host {

class HostRegistryKey {
public:
    // Opens root\subKey; a missing key leaves the object unopened. A broken store raises
    // HostErrors::RegistryReadFailed with the store's own description.
    bool Open(uint32_t root, const QString& subKey);
    bool IsOpen() const { return !m_path.isEmpty(); }
    // A 32-bit number as an int, a text as a QString.
    QVariant GetValue(const QString& name) const;
    // An integral value is written as a 32-bit number, anything else as text.
    void SetValue(const QString& name, const QVariant& value);

private:
    QString m_path;
};

}  // namespace host
