#pragma once
// What a run works with besides its elements: the test guide it shows in, the shared instrument
// object it measures with and the run-time dialogs it asks the operator through. The run context
// carries them, so a step takes them from the run it belongs to rather than from the process. All
// three come from whoever starts the run (the guide window hands in itself, the instrument it
// opened and its own dialogs); a run given none of one has none, never the process's.
#include "instrument/CZurVti.h"
#include "plugin/run/IRunDialogs.h"
#include "plugin/run/ITestGuide.h"

#include <functional>

class QWidget;

namespace plugin {

struct RunServices {
    // Each is asked for when needed: closing the guide or a failed calibration may let go of the
    // guide or the instrument in mid-run.
    std::function<TestGuidePtr()> guide;
    std::function<std::shared_ptr<vti::CZurVti>()> instrument;
    RunDialogsPtr dialogs;

    // Raises "Object required" naming the first of the three that was not given.
    void RequireAll() const;

    // The guide, or null. Never fails.
    TestGuidePtr Guide() const;
    // The guide's window (the owner of the instrument's screens and of the dialogs), or null.
    // Never fails.
    QWidget* Owner() const;
    // The instrument object, or null.
    std::shared_ptr<vti::CZurVti> Instrument() const;
    // The dialogs; raises "Object required" when there are none.
    RunDialogsPtr Dialogs() const;
};

}  // namespace plugin
