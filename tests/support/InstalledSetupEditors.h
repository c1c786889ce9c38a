#pragma once
// The setup editors installed as the plug-in's start installs them, for the life of the object;
// what was installed before is put back afterwards.
#include "platform/Scoped.h"
#include "plugin/setupui/SetupEditors.h"

#include <list>

class InstalledSetupEditors {
public:
    InstalledSetupEditors()
    {
        for (auto& [progID, maker] : plugin::EditorControls())
            m_controls.emplace_back(progID, std::move(maker));
    }

private:
    platform::Scoped<plugin::MSetupForms::SetElementSetupMaker> m_form{plugin::MakeElementSetupForm};
    platform::Scoped<plugin::MSetupForms::SetConfigDialogMaker> m_config{plugin::MakeConfigDialog};
    std::list<platform::Scoped<host::ControlFactory::Register>> m_controls;
};
