/*
 * Turns one registry value into a yes or no, with a platform error while reading taken as no.
 */
#include "host/TestGuideSettings.h"

#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"

namespace host::TestGuideSettings {

bool OnTop()
{
    try {
        const auto v = platform::Registry::value(RegistryKeys::Full(RegistryKeys::System), QStringLiteral("Test guide settings"));
        // The type is tested before the number is read. 4 gives true, 5 to 8 give false.
        return v && v->type == platform::RegValue::Type::Dword && (v->dword == 4 || v->dword >= 9);
    } catch (const platform::Error&) {
        return false;
    }
}

}  // namespace host::TestGuideSettings
