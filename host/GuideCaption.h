#pragma once
// The host's caption for the test guide window of an element. This host gives none unless the
// application installs a maker, and the guide then names itself.
#include "host/HostInterfaces.h"

#include <functional>

namespace host::HostGuideCaption {

// The caption for element; empty when the host has none.
QString Caption(const TestElementPtr& element);

using Maker = std::function<QString(const TestElementPtr&)>;
// Installs maker (an empty one removes it) and returns the one it replaces.
Maker SetMaker(Maker maker);

}  // namespace host::HostGuideCaption
