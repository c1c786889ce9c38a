#pragma once
// The one instrument object of the process: created and connected when a run starts, released
// when it ends; everything in between gets the same object.
#include "host/Instruments.h"
#include "platform/Scoped.h"
#include "host/TestSetup.h"
#include "instrument/CZurVti.h"

namespace plugin::MGlobalVTI {

// The instrument object, or null.
std::shared_ptr<vti::CZurVti> GetVTI();
// The instrument object; created and connected first when there is none, with the element's
// group test options and the test load of the run's module setup. Raises 0x8004A462 when the
// analyzer does not connect; no object is left then.
std::shared_ptr<vti::CZurVti> CreateVTI(const host::TestSetupPtr& setup, const host::TestElementPtr& element);
// Disconnects (when connected) and drops the object.
void ReleaseVTI();
// Makes instrument (null: none) the process's object and returns the one it replaces, which is
// neither disconnected nor dropped.
std::shared_ptr<vti::CZurVti> SetVTI(std::shared_ptr<vti::CZurVti> instrument);
// Enters the analyzer's record in the host's instrument collection: a known serial number keeps
// its index; a new one gets one above the highest.
void RegisterMti(const std::shared_ptr<host::IMtiData>& record, const std::shared_ptr<host::IMtiCollection>& instruments);

}  // namespace plugin::MGlobalVTI
