#pragma once
// The one open test guide window, as the rest of the plug-in reaches it.
class QWidget;

namespace plugin::MGlobalTestGuide {

// The open test guide window, or null when none is open. Never fails.
QWidget* TestGuide();
// The guide registers itself while it is open (null when it closes).
void SetTestGuide(QWidget* guide);

}  // namespace plugin::MGlobalTestGuide
