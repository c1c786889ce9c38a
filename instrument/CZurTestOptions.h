#pragma once
// The options under which the instrument runs tests. Plain values, stored unchanged.
#include "host/IUnknown.h"
#include "instrument/VtiEnums.h"

namespace vti {

class CZurTestOptions : public virtual host::IUnknown {
public:
    int32_t TestLoad = etlAAMI;
    bool StopBeforeNewPC = false;
    bool StopAfterNewPC = false;
    int32_t DelayTimePowerOn = 2;   // seconds
    int32_t DelayTimePowerOff = 0;  // seconds
    int32_t MeasType = emt_ACDC;
    int32_t AppliedParts = eap_open;
    int32_t MAPPolarity = eemp_Normal;
    bool TotalLeakage = false;
    int32_t PowerOFFScreen = eepo_After;
};

}  // namespace vti
