#pragma once
// The one test guide of the process: opened by the outermost performing element, reached by
// everything that runs inside it, closed by the element that opened it.
#include "platform/Scoped.h"
#include "plugin/run/ITestGuide.h"

#include <functional>

namespace plugin::MGlobalTestGuide {

// The open guide, or null when none is open. Never fails.
TestGuidePtr TestGuide();
// The open guide's window (the owner of the instrument's screens and of the run-time dialogs), or
// null. Never fails.
QWidget* TestGuideWindow();
// When no guide is open: makes one, registers it, initialises it for element and testSetup and
// returns true (a failing initialisation unloads it again and passes the error on). When one is
// open: false, nothing else. Raises "Object required" when no maker is installed or it makes none.
bool OpenTestGuide(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup);
// Unloads the open guide and forgets it; errors are ignored.
void CloseTestGuide();

// Makes a new guide window; the run-time UI installs it when the plug-in starts.
using GuideMaker = std::function<TestGuidePtr()>;
// Installs maker (an empty one removes it) and returns the one it replaces.
GuideMaker SetGuideMaker(GuideMaker maker);

}  // namespace plugin::MGlobalTestGuide
