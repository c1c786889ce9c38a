/*
 * Runs each modal dialog from a stack object: construct, initialise, raise if asked, show, then
 * read the answer. The show call returns once the dialog is hidden, and the answer has to be
 * copied out before the function ends because the dialog is destroyed there.
 */
#include "plugin/runui/RunDialogs.h"

#include "platform/Modal.h"
#include "plugin/core/MCommon.h"
#include "plugin/runui/FCalibrate.h"
#include "plugin/runui/FConnectLeads.h"
#include "plugin/runui/FHaltOnFail.h"
#include "plugin/runui/FMultiTest.h"

namespace plugin {

namespace {

void applyOnTop(QWidget* dialog, bool onTop)
{
    // False leaves the window as it is; an earlier topmost setting is not withdrawn.
    if (onTop)
        MCommon::SetTopMost(dialog);
}

}  // namespace

bool CRunDialogs::Calibrate(const std::shared_ptr<vti::CZurVti>& instrument, QWidget* owner, bool onTop)
{
    FCalibrate dialog;
    dialog.Initialize();
    dialog.setRunInstrument(instrument);
    // Raised before it is shown, since showModal holds the function until the dialog is hidden.
    applyOnTop(&dialog, onTop);
    platform::showModal(&dialog, owner);
    return dialog.Cancel();
}

bool CRunDialogs::ConnectLeads(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead, QWidget* owner, bool onTop)
{
    FConnectLeads dialog;
    dialog.Initialize(modules, firstLead);
    applyOnTop(&dialog, onTop);
    platform::showModal(&dialog, owner);
    return dialog.Cancel();
}

HaltOnFailAnswer CRunDialogs::HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement,
                                            const std::shared_ptr<CCfgButtonOptions>& buttons, QWidget* owner, bool onTop)
{
    FHaltOnFail dialog;
    dialog.Initialize(element, measurement, buttons);
    applyOnTop(&dialog, onTop);
    // Starts at 0, which is the answer returned if Display leaves it unchanged.
    int32_t action = 0;
    dialog.Display(action, owner);
    return {action, dialog.UseOnAll()};
}

int32_t CRunDialogs::MultiTest(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement, QWidget* owner)
{
    FMultiTest dialog;
    dialog.Initialize(element, measurement);
    int32_t result = 0;
    dialog.Display(result, owner);
    return result;
}

}  // namespace plugin
