#include "instrument/MDeclares.h"

#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"

namespace vti::MDeclares {

bool IsTestGuideOnTop()
{
    try {
        const auto v = platform::Registry::value(host::RegistryKeys::Full(host::RegistryKeys::System),
                                                 QStringLiteral("Test guide settings"));
        return v && v->type == platform::RegValue::Type::Dword && (v->dword == 4 || v->dword >= 9);
    } catch (const platform::Error&) {
        return false;
    }
}

}  // namespace vti::MDeclares
