/*
 * Moves the plug-in's settings between memory and the registry and opens their preferences page.
 * RegLoad and RegSave work alike: openKey picks and checks the key, unlessMissing wraps the single
 * values, and platform errors go out through MErrorTail::PassOn. RegLoad also fills in a template
 * path beside the library when it ends up with none.
 */
#include "plugin/core/CPlugInSetup.h"

#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/HostUtils.h"
#include "host/RegistryKeys.h"
#include "platform/Registry.h"
#include "platform/VbRuntime.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/PlugInNames.h"

namespace plugin {

namespace {

const QString kSource = QStringLiteral("CPlugInSetup");

void openKey(host::HostRegistryKey& key, uint32_t rootKey, const QString& subKey)
{
    if (rootKey != 0)
        key.Open(rootKey, subKey);
    else
        key.Open(platform::HKEY_LOCAL_MACHINE, host::RegistryKeys::PlugIn);
    // A key that did not open ends the call here, before a value is read or written.
    if (!key.IsOpen())
        host::HostErrors::Raise(kZUR880, host::HostErrors::KeyNotOpen, kSource, 3);
}

// A missing value is passed over: the setting keeps what it held.
template <class F>
void unlessMissing(F&& step)
{
    try {
        step();
    } catch (const platform::Error& e) {
        if (e.number() != host::HostErrors::RegistryNoValue)
            throw;
    }
}

// A registry value as a whole number: an empty text is 0, a text that is no number is a type
// mismatch.
int32_t wholeNumber(const QVariant& value)
{
    // A stored integer is taken as it is. Other types go through their text, so " 42 " becomes 42
    // and "2.6" is rounded to 3.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        platform::raise(platform::errors::TypeMismatch, kSource, QStringLiteral("Type mismatch: \"%1\" is not a number.").arg(text));
    return platform::CLng(d);
}

// Just the address of this constant matters: RegLoad passes it to LibraryFolder as a place inside
// this library.
const int kAnchor = 0;

}  // namespace

void CPlugInSetup::RegLoad(uint32_t rootKey, const QString& subKey)
{
    try {
        host::HostRegistryKey key;
        openKey(key, rootKey, subKey);
        // Each value is a step of its own, so a missing one does not stop those after it from
        // being read.
        unlessMissing([&] { m_configuration = host::HostUtils::ToText(key.GetValue(QStringLiteral("Configuration"))); });
        // Tests the text and not the registry, so a stored empty path gets the default too, while
        // a path set earlier survives a missing value.
        if (m_configuration.isEmpty())
            m_configuration = host::HostUtils::FolderPath(host::HostUtils::LibraryFolder(&kAnchor)) + kTemplateFile;
        unlessMissing([&] { m_nomenclature = wholeNumber(key.GetValue(QStringLiteral("Nomenclature"))); });
        unlessMissing([&] { m_overlay = wholeNumber(key.GetValue(QStringLiteral("Overlay"))); });
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::RegistryReadFailed, host::HostErrors::RegistryWriteFailed}, kSource);
    }
}

void CPlugInSetup::RegSave(uint32_t rootKey, const QString& subKey)
{
    try {
        host::HostRegistryKey key;
        openKey(key, rootKey, subKey);
        unlessMissing([&] { key.SetValue(QStringLiteral("Nomenclature"), m_nomenclature); });
        unlessMissing([&] { key.SetValue(QStringLiteral("Overlay"), m_overlay); });
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::RegistryReadFailed, host::HostErrors::RegistryWriteFailed}, kSource);
    }
}

host::DialogPtr CPlugInSetup::CreateDialog()
{
    // Locking the weak pointer gives null for an object that no shared pointer holds, where
    // shared_from_this would throw.
    const std::shared_ptr<CPlugInSetup> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    return MSetupForms::HostedDialog(QString::fromLatin1(ProgIDs::XPlugInPreferences), host::objectVariant(self));
}

}  // namespace plugin
