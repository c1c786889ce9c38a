#pragma once
// The equipment outlet's present power configuration, and whether a change to another one
// switches the device under test on, off, or both.
#include "instrument/GDeclares.h"

namespace vti {

class CPowerConfig {
public:
    int32_t Current = epcOff;

    bool PowerOn() const { return IsOn(Current); }
    bool PowerOff() const { return !IsOn(Current); }
    bool Reversed() const { return IsReversed(Current); }
    // The device gets supply with the new configuration and had none, or the polarity turns.
    bool WillToggleOn(int32_t epcNew) const;
    // The device loses supply, or the polarity turns (off, reversed, on again).
    bool WillToggleOff(int32_t epcNew) const;

private:
    static bool IsOn(int32_t epc);
    // The configurations with an open neutral give the device no supply either.
    static bool IsOffLike(int32_t epc);
    static bool IsReversed(int32_t epc);
};

}  // namespace vti
