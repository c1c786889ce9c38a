/*
 * Passes functions that build forms, not finished forms: a table pairs each control's ProgID with
 * a maker, and RegisterSetupEditors gives these and the two form makers to ControlFactory and
 * MSetupForms. No editor is built until a maker is called, so registration has to come before the
 * first request.
 */
#include "plugin/setupui/SetupEditors.h"

#include "plugin/setupui/FConfigTestGroup.h"
#include "plugin/setupui/FElementSetup.h"
#include "plugin/setupui/XDetailedResult.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPlugInPreferences.h"
#include "plugin/setupui/XResultECG.h"
#include "plugin/setupui/XResultModuleSetup.h"

namespace plugin {

namespace {

template <class Control>
QWidget* make(QWidget* parent)
{
    // Qt deletes the control with its parent; with a null parent the caller owns it.
    return new Control(parent);
}

}  // namespace

std::vector<std::pair<QString, host::ControlFactory::Maker>> EditorControls()
{
    return {
        {QString::fromLatin1(XModuleSetup::ProgID), make<XModuleSetup>},
        {QString::fromLatin1(XPlugInPreferences::ProgID), make<XPlugInPreferences>},
        {QString::fromLatin1(XDetailedResult::ProgID), make<XDetailedResult>},
        {QString::fromLatin1(XResultModuleSetup::ProgID), make<XResultModuleSetup>},
        {QString::fromLatin1(XResultECG::ProgID), make<XResultECG>},
    };
}

std::shared_ptr<IElementSetupForm> MakeElementSetupForm()
{
    return std::make_shared<FElementSetup>();
}

host::DialogPtr MakeConfigDialog()
{
    return std::make_shared<FConfigTestGroup>();
}

void RegisterSetupEditors()
{
    MSetupForms::SetElementSetupMaker(MakeElementSetupForm);
    MSetupForms::SetConfigDialogMaker(MakeConfigDialog);
    // The loop keeps the returned table alive, so its makers can be moved out.
    for (auto& [progID, maker] : EditorControls())
        host::ControlFactory::Register(progID, std::move(maker));
}

}  // namespace plugin
