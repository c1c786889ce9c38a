/*
 * Shared helpers that mostly hand their work to the host and platform layers. The one with logic
 * of its own is the walk up the element tree that finds the element governing another. No state is
 * kept here, and the registry setting is read through a new key at each call.
 */
#include "plugin/core/MCommon.h"

#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/HostUtils.h"
#include "host/RegistryKeys.h"
#include "host/TestGuideSettings.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "platform/VbRuntime.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"

namespace plugin::MCommon {

namespace {

// Strips the space character only, so tabs and line breaks at the ends stay. Text of blanks alone
// lets b run up to e and gives "".
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}
}  // namespace

QString TrimStr(const QVariant& value)
{
    if (host::holdsObject(value))
        return {};
    return trimBlanks(host::HostUtils::ToText(value));
}

int32_t TranslateColor(int32_t color, int32_t palette)
{
    return platform::translateOleColor(color, palette);
}

// Climbs with previous one step below current. A foreign parent ends the climb with previous, so
// for foreign F over own A, B and C a start at C gives B. At a root, test ID 0 or one that is no
// whole hundred also gives previous. A start at a root with ID 0 gives null.
host::TestElementPtr GetOwnerElement(const host::TestElementPtr& element)
{
    host::TestElementPtr current = element;
    host::TestElementPtr previous;
    while (current) {
        const host::TestElementPtr parent = current->Parent();
        if (!parent) {
            if (current->TestID() == 0)
                return previous;
            if (!previous)
                return current;
            if (!TestIDs::IsWholeHundred(current->TestID()))
                return previous;
            return current;
        }
        const QString parentPlugIn = parent->PlugInID();
        if (!parentPlugIn.isEmpty() && parentPlugIn != kZUR880)
            return previous ? previous : current;
        previous = current;
        current = parent;
    }
    return nullptr;
}

int32_t GetNomenclature()
{
    host::HostRegistryKey key;
    key.Open(platform::HKEY_LOCAL_MACHINE, host::RegistryKeys::PlugIn);
    // An unopened key or a missing value reads as empty, which is 0.
    if (!key.IsOpen())
        return 0;
    try {
        return platform::CLng(platform::Val(host::HostUtils::ToText(key.GetValue(QStringLiteral("Nomenclature")))));
    } catch (const platform::Error& e) {
        // Only the missing value counts as 0; other registry or conversion errors reach the
        // caller.
        if (e.number() == host::HostErrors::RegistryNoValue)
            return 0;
        throw;
    }
}

bool IsTestGuideOnTop()
{
    return host::TestGuideSettings::OnTop();
}

void SetTopMost(QWidget* form)
{
    platform::setTopMost(form);
}

}  // namespace plugin::MCommon
