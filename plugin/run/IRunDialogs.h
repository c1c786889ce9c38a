#pragma once
// The modal run-time dialogs that the run context and the tests show: lead calibration, connect
// applied parts, halt on failure and multiple test points. They belong to the run-time UI, whose
// guide hands them to the runs it starts; tests hand in the real ones or scripted answers. Each call
// makes, shows modally with owner and unloads one dialog, and gives the answers read from it
// after it was hidden. onTop: the on-top rule holds, so the dialog is made top-most before it
// is shown.
#include "host/HostInterfaces.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"

class QWidget;
namespace vti {
class CZurVti;
}

namespace plugin {

// The halt-on-failure dialog's answers.
struct HaltOnFailAnswer {
    // 0 save and continue, 1 discard and continue, 2 repeat, 3 Stop Test.
    int32_t action = 0;
    // "Use on all" was ticked (offered with save and continue only).
    bool useOnAll = false;
};

class IRunDialogs : public virtual host::IUnknown {
public:
    // The protective-earth test lead's calibration on the run's instrument (none: the calibration
    // fails in the dialog); the dialog runs the calibration itself. Gives the dialog's Cancel:
    // true unless a calibration finished in it (skipped, cancelled, failed).
    virtual bool Calibrate(const std::shared_ptr<vti::CZurVti>& instrument, QWidget* owner, bool onTop) = 0;
    // Asks to connect the applied parts of modules, drawn on posts from firstLead on. Gives the
    // dialog's Cancel: true when the operator chose Stop Test rather than Continue.
    virtual bool ConnectLeads(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead, QWidget* owner, bool onTop) = 0;
    // The decision on element's failed measurement; buttons' Skip offers the discard choice. The
    // dialog counts down 90 s, then acts as OK with the selected choice.
    virtual HaltOnFailAnswer HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement,
                                           const std::shared_ptr<CCfgButtonOptions>& buttons, QWidget* owner, bool onTop) = 0;
    // The protective-earth value just measured at one more point: 0 Continue, 2 Repeat, 3 Stop Test.
    virtual int32_t MultiTest(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement,
                              QWidget* owner) = 0;
};

using RunDialogsPtr = std::shared_ptr<IRunDialogs>;

}  // namespace plugin
