// The shared library olvexZUR880: every layer of the plug-in linked whole. The layers above the
// run engine make themselves known to it from here when the library loads.
#include "plugin/setupui/SetupEditors.h"

namespace {
[[maybe_unused]] const bool g_setupEditors = (plugin::RegisterSetupEditors(), true);
}  // namespace
