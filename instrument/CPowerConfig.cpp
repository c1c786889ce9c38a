#include "instrument/CPowerConfig.h"

namespace vti {

bool CPowerConfig::IsOn(int32_t epc)
{
    return epc == epcNC || epc == epcOE || epc == epcNCRM || epc == epcOERM;
}

bool CPowerConfig::IsOffLike(int32_t epc)
{
    return epc == epcOff || epc == epcON || epc == epcONRM;
}

bool CPowerConfig::IsReversed(int32_t epc)
{
    return epc == epcONRM || epc == epcNCRM || epc == epcOERM;
}

bool CPowerConfig::WillToggleOn(int32_t epcNew) const
{
    return IsOn(epcNew) && (IsOffLike(Current) || IsReversed(epcNew) != IsReversed(Current));
}

bool CPowerConfig::WillToggleOff(int32_t epcNew) const
{
    if (IsOffLike(epcNew))
        return IsOn(Current);
    return IsReversed(epcNew) != IsReversed(Current);
}

}  // namespace vti
