#include "plugin/setupui/SetupEditors.h"

#include "host/ControlFactory.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/setupui/FConfigTestGroup.h"
#include "plugin/setupui/FElementSetup.h"
#include "plugin/setupui/XDetailedResult.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPlugInPreferences.h"
#include "plugin/setupui/XResultECG.h"
#include "plugin/setupui/XResultModuleSetup.h"

#include <vector>

namespace plugin {

namespace {

template <class Control>
QWidget* make(QWidget* parent)
{
    return new Control(parent);
}

// The plug-in's controls by their ProgIDs. A function, not a static object: the plug-in library
// registers while its statics are still being made.
std::vector<std::pair<QString, host::ControlFactory::Maker>> controls()
{
    return {
        {QString::fromLatin1(XModuleSetup::ProgID), make<XModuleSetup>},
        {QString::fromLatin1(XPlugInPreferences::ProgID), make<XPlugInPreferences>},
        {QString::fromLatin1(XDetailedResult::ProgID), make<XDetailedResult>},
        {QString::fromLatin1(XResultModuleSetup::ProgID), make<XResultModuleSetup>},
        {QString::fromLatin1(XResultECG::ProgID), make<XResultECG>},
    };
}

std::shared_ptr<IElementSetupForm> newElementSetup()
{
    return std::make_shared<FElementSetup>();
}

host::DialogPtr newConfigDialog()
{
    return std::make_shared<FConfigTestGroup>();
}

}  // namespace

struct ScopedSetupEditors::Previous {
    MSetupForms::ElementSetupMaker form;
    MSetupForms::ConfigDialogMaker config;
    std::vector<std::pair<QString, host::ControlFactory::Maker>> controls;
};

void RegisterSetupEditors()
{
    MSetupForms::SetElementSetupMaker(newElementSetup);
    MSetupForms::SetConfigDialogMaker(newConfigDialog);
    for (auto& [progID, maker] : controls())
        host::ControlFactory::Register(progID, std::move(maker));
}

ScopedSetupEditors::ScopedSetupEditors() : m_previous(new Previous)
{
    m_previous->form = MSetupForms::SetElementSetupMaker(newElementSetup);
    m_previous->config = MSetupForms::SetConfigDialogMaker(newConfigDialog);
    for (auto& [progID, maker] : controls())
        m_previous->controls.emplace_back(progID, host::ControlFactory::Register(progID, std::move(maker)));
}

ScopedSetupEditors::~ScopedSetupEditors()
{
    MSetupForms::SetElementSetupMaker(std::move(m_previous->form));
    MSetupForms::SetConfigDialogMaker(std::move(m_previous->config));
    for (auto& [progID, maker] : m_previous->controls)
        host::ControlFactory::Register(progID, std::move(maker));
}

}  // namespace plugin
