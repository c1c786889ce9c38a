#include "instrument/MDeclares.h"

#include "platform/Error.h"
#include "platform/Registry.h"

namespace vti::MDeclares {

bool IsTestGuideOnTop()
{
    try {
        const auto v = platform::Registry::value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\System"),
                                                 QStringLiteral("Test guide settings"));
        return v && v->type == platform::RegValue::Type::Dword && (v->dword == 4 || v->dword >= 9);
    } catch (const platform::Error&) {
        return false;
    }
}

}  // namespace vti::MDeclares
