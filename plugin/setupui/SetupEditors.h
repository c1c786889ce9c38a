#pragma once
// Makes the setup editors known where lower layers create them by name: the element-setup form
// to the data model, the editor controls to the host by ProgID. The plug-in's start does it.
#include "host/ControlFactory.h"
#include "plugin/core/MSetupForms.h"

#include <utility>
#include <vector>

namespace plugin {

// A new element-setup form and a new test-group configuration dialog, as the data model makes
// them through MSetupForms.
std::shared_ptr<IElementSetupForm> MakeElementSetupForm();
host::DialogPtr MakeConfigDialog();
// The editor controls by their ProgIDs.
std::vector<std::pair<QString, host::ControlFactory::Maker>> EditorControls();

// Installs all of them.
void RegisterSetupEditors();

}  // namespace plugin
