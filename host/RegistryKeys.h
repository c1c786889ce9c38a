#pragma once
// Where the system's settings stand in the registry: every key path in one place. The keys lie
// under HKEY_LOCAL_MACHINE; a HostRegistryKey opens one by that root and its sub-key, the registry
// store reads it by its full path (Full).
#include "platform/Registry.h"

#include <QString>

namespace host::RegistryKeys {

// The plug-in's settings: "Configuration", "Nomenclature", "Overlay".
inline const QString PlugIn = QStringLiteral("Software\\Tarvik\\olvex\\ZUR880");
// The definition of a new module's information fields, one sub-key per field.
inline const QString ModuleInfo = PlugIn + QStringLiteral("\\Module Info");
// The host's own settings: "Test guide settings".
inline const QString System = QStringLiteral("Software\\Tarvik\\olvex\\Executive\\System");
// The serial port configured per instrument type: a DWORD named after the type.
inline const QString Instruments = QStringLiteral("Software\\Tarvik\\olvex\\Executive\\Instruments");
// The device per serial port number: a text named "COM<n>".
inline const QString Ports = QStringLiteral("Software\\Tarvik\\olvex\\Executive\\Ports");

// The key's path as the registry store names it ("HKEY_LOCAL_MACHINE\Software\...").
inline QString Full(const QString& subKey)
{
    return platform::Registry::keyPath(platform::HKEY_LOCAL_MACHINE, subKey);
}

}  // namespace host::RegistryKeys
