#include "host/HostErrors.h"

#include "host/HostApp.h"

#include <map>

namespace host::HostErrors {

namespace {
// The host's own texts of the numbers that the system raises through it.
const std::map<uint32_t, const char*>& texts()
{
    static const std::map<uint32_t, const char*> t = {
        {0x8004A229, "The plug-in has not been initialized."},
        {0x8004A22A, "The template file was not found."},
        {0x8004A22C, "The template file is not valid."},
        {0x8004A233, "The template tests are not available."},
        {0x8004A28E, "The registry key cannot be opened."},
        {0x8004A28F, "The template file cannot be read."},
        {0x8004A2C0, "The test element cannot be loaded."},
        {0x8004A2C1, "The test element cannot be loaded: a child is not valid."},
        {0x8004A2C2, "The test element cannot be loaded: the plug-in is not available."},
        {0x8004A2C3, "The test element cannot be added here."},
        {0x8004A2C8, "Unexpected element name while loading a test element."},
        {0x8004A2CD, "The test element cannot be saved."},
        {0x8004A2F1, "The test element is not in this container."},
        {0x8004A2F2, "The test element is already in this container."},
        {0x8004A3C2, "Unexpected element or plug-in name while loading."},
        {0x8004A3C3, "The element cannot be created while saving."},
        {0x8004A3C4, "The element has no ID."},
        {0x8004A3EB, "The result cannot be loaded."},
        {0x8004A3EC, "The result cannot be saved."},
        {0x8004A3FF, "The measurement cannot be loaded."},
        {0x8004A400, "The measurement cannot be saved."},
        {0x8004A462, "The analyzer is not connected."},
        {0x8004A468, "The test (TestNo = %%1, Power Config = %%2, Lead No = %%3) is not a valid test."},
        {0x8004A4EE, "The limits element is not \"ExpectedResult\"."},
        {0x8004A68B, "The registry value cannot be read."},
        {0x8004A68D, "The registry value cannot be written."},
        {0x8004A68E, "The registry value does not exist."},
    };
    return t;
}
}  // namespace

QString Text(int32_t number, const QVariantList& args)
{
    auto it = texts().find(uint32_t(number));
    if (it == texts().end())
        return {};
    return HostApp::FillPlaceholders(QString::fromUtf8(it->second), args);
}

void Raise(const QString& moduleKey, int32_t number, const QString& source, int32_t kind, const QVariantList& args)
{
    Q_UNUSED(moduleKey);
    platform::ErrorInfo info;
    info.number = number;
    info.source = source;
    info.description = Text(number, args);
    info.helpContext = kind;
    platform::raise(info);
}

void Forward(const platform::Error& error, const QString& source)
{
    platform::ErrorInfo info = error.info();
    info.source = source;
    platform::raise(info);
}

}  // namespace host::HostErrors
