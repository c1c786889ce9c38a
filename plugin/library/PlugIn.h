#pragma once
// The plug-in as the host starts it. The layers above the run engine give the process its guide
// maker, its element makers and its setup editors in one place, InstallPlugIn, which the start-up
// of a plug-in object made here calls first.
#include "plugin/core/CPlugInZUR880.h"

namespace plugin {

// Installs what the layers above the run engine give the process; a second call puts back
// whatever replaced them since.
void InstallPlugIn();
// A new plug-in object whose Initialize installs first.
std::shared_ptr<CPlugInZUR880> CreatePlugIn();

}  // namespace plugin
