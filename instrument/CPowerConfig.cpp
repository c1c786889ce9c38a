#include "instrument/CPowerConfig.h"

namespace vti {

using namespace PowerConfiguration;

bool CPowerConfig::WillToggleOn(int32_t epcNew) const
{
    return Powered(epcNew) && (Unpowered(Current) || PowerConfiguration::Reversed(epcNew) != PowerConfiguration::Reversed(Current));
}

bool CPowerConfig::WillToggleOff(int32_t epcNew) const
{
    if (Unpowered(epcNew))
        return Powered(Current);
    return PowerConfiguration::Reversed(epcNew) != PowerConfiguration::Reversed(Current);
}

}  // namespace vti
