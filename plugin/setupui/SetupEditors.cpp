#include "plugin/setupui/SetupEditors.h"

#include "host/ControlFactory.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/setupui/FElementSetup.h"
#include "plugin/setupui/XModuleSetup.h"

namespace plugin {

namespace {

// Not a static object: the plug-in library registers while its statics are still being made.
QString moduleSetupID()
{
    return QString::fromLatin1(XModuleSetup::ProgID);
}

std::shared_ptr<IElementSetupForm> newElementSetup()
{
    return std::make_shared<FElementSetup>();
}

QWidget* newModuleSetup(QWidget* parent)
{
    return new XModuleSetup(parent);
}

}  // namespace

struct ScopedSetupEditors::Previous {
    MSetupForms::ElementSetupMaker form;
    host::ControlFactory::Maker moduleSetup;
};

void RegisterSetupEditors()
{
    MSetupForms::SetElementSetupMaker(newElementSetup);
    host::ControlFactory::Register(moduleSetupID(), newModuleSetup);
}

ScopedSetupEditors::ScopedSetupEditors()
    : m_previous(new Previous{MSetupForms::SetElementSetupMaker(newElementSetup), host::ControlFactory::Register(moduleSetupID(), newModuleSetup)})
{
}

ScopedSetupEditors::~ScopedSetupEditors()
{
    MSetupForms::SetElementSetupMaker(std::move(m_previous->form));
    host::ControlFactory::Register(moduleSetupID(), std::move(m_previous->moduleSetup));
}

}  // namespace plugin
