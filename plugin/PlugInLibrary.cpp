// The shared library olvexZUR880: every layer of the plug-in linked whole. The layers above the
// run engine make themselves known to it from here when the library loads.
#include "plugin/run/ElementFactory.h"
#include "plugin/run/IRunDialogs.h"
#include "plugin/runui/FTestGuide.h"
#include "plugin/runui/RunDialogs.h"
#include "plugin/setupui/SetupEditors.h"

namespace {

const bool g_registered = [] {
    plugin::RunDialogs::Install(std::make_shared<plugin::CRunDialogs>());
    plugin::InstallTestGuide();
    plugin::ElementFactory::Install();
    plugin::RegisterSetupEditors();
    return true;
}();
}  // namespace
