#pragma once
// The state of a test guide that the data model knows of: the device's modules it shows and its
// request to restart the lead progress. The guide belongs to the run engine, which registers it
// here while it is open; its full interface (ITestGuide) builds on this one. A run and the
// guide's own views are handed what they read of it.
#include "plugin/core/CModuleSetup.h"

namespace plugin {

class IGuideState : public virtual host::IUnknown {
public:
    // The module setup of the device under test that the guide shows: the object itself, not a
    // copy; may be null.
    virtual std::shared_ptr<CModuleSetup> ModuleSetupData() = 0;
    // Set by the guide at the end of each run: the multi tests are to restart their module and
    // lead progress. The multi test that reads it set clears it.
    virtual bool ResetTheLeadValue() = 0;
    virtual void setResetTheLeadValue(bool reset) = 0;
};

namespace GuideState {

// The open test guide, or null when none is open.
std::shared_ptr<IGuideState> OpenGuide();
// For the run engine's guide registry (MGlobalTestGuide) only.
void SetOpenGuide(const std::shared_ptr<IGuideState>& guide);

}  // namespace GuideState
}  // namespace plugin
