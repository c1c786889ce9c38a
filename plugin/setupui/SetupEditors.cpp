#include "plugin/setupui/SetupEditors.h"

#include "host/ControlFactory.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/setupui/FElementSetup.h"
#include "plugin/setupui/XModuleSetup.h"

namespace plugin {

namespace {

const QString kModuleSetup = QString::fromLatin1(XModuleSetup::ProgID);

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
    host::ControlFactory::Register(kModuleSetup, newModuleSetup);
}

ScopedSetupEditors::ScopedSetupEditors()
    : m_previous(new Previous{MSetupForms::SetElementSetupMaker(newElementSetup), host::ControlFactory::Register(kModuleSetup, newModuleSetup)})
{
}

ScopedSetupEditors::~ScopedSetupEditors()
{
    MSetupForms::SetElementSetupMaker(std::move(m_previous->form));
    host::ControlFactory::Register(kModuleSetup, std::move(m_previous->moduleSetup));
}

}  // namespace plugin
