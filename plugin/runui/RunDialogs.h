#pragma once
// The run-time dialogs as the run engine reaches them (IRunDialogs): each call makes one dialog,
// shows it modally and gives back what was read from it after it was hidden.
#include "plugin/run/IRunDialogs.h"

namespace plugin {

class CRunDialogs final : public IRunDialogs {
public:
    bool Calibrate(const std::shared_ptr<vti::CZurVti>& instrument, QWidget* owner, bool onTop) override;
    bool ConnectLeads(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead, QWidget* owner, bool onTop) override;
    HaltOnFailAnswer HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement,
                                   const std::shared_ptr<CCfgButtonOptions>& buttons, QWidget* owner, bool onTop) override;
    int32_t MultiTest(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement, QWidget* owner) override;
};

}  // namespace plugin
