/*
 * Both answers compare Current with the new configuration; when the new one is powered, a change
 * of polarity alone makes both true.
 */
#include "instrument/CPowerConfig.h"

namespace vti {

using namespace PowerConfiguration;

bool CPowerConfig::WillToggleOn(int32_t newConfig) const
{
    return Powered(newConfig) && (Unpowered(Current) || PowerConfiguration::Reversed(newConfig) != PowerConfiguration::Reversed(Current));
}

bool CPowerConfig::WillToggleOff(int32_t newConfig) const
{
    if (Unpowered(newConfig))
        return Powered(Current);
    return PowerConfiguration::Reversed(newConfig) != PowerConfiguration::Reversed(Current);
}

}  // namespace vti
