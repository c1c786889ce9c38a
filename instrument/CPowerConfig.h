#pragma once
// The equipment outlet's present power configuration, and whether a change to another one
// switches the device under test on, off, or both.
#include "instrument/VtiEnums.h"

namespace vti {

// What a power configuration makes of the outlet: the one place where this is decided.
namespace PowerConfiguration {
// The neutral is open: the device gets no supply.
constexpr bool NeutralOpen(int32_t config) { return config == epcON || config == epcONRM; }
// The earth is open.
constexpr bool EarthOpen(int32_t config) { return config == epcOE || config == epcOERM; }
// Mains reversed.
constexpr bool Reversed(int32_t config) { return config == epcONRM || config == epcNCRM || config == epcOERM; }
// The device gets supply: the neutral closed, either polarity, with or without earth.
constexpr bool Powered(int32_t config) { return config == epcNC || config == epcOE || config == epcNCRM || config == epcOERM; }
// The device gets no supply: the outlet off, or its neutral open.
constexpr bool Unpowered(int32_t config) { return config == epcOff || NeutralOpen(config); }
}  // namespace PowerConfiguration

class CPowerConfig {
public:
    int32_t Current = epcOff;

    bool PowerOn() const { return PowerConfiguration::Powered(Current); }
    bool PowerOff() const { return !PowerConfiguration::Powered(Current); }
    bool Reversed() const { return PowerConfiguration::Reversed(Current); }
    // The device gets supply with the new configuration and had none, or the polarity turns.
    bool WillToggleOn(int32_t newConfig) const;
    // The device loses supply, or the polarity turns (off, reversed, on again).
    bool WillToggleOff(int32_t newConfig) const;
};

}  // namespace vti
