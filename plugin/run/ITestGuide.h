#pragma once
// The test guide window as the run engine sees it. The window itself belongs to the run-time UI,
// which makes it through the maker installed in MGlobalTestGuide; tests install a scripted one.
#include "host/TestSetup.h"
#include "plugin/core/IGuideState.h"
#include "plugin/core/ResultStatus.h"

#include <optional>

class QWidget;

namespace plugin {

// What the guide's Perform gives: the operator's command. The host's run context keeps it as its
// number (ITestSetup::Action), which is why each keeps its number.
enum class ETestGuideAction : int32_t {
    Next = 0,
    Back = 1,
    EndDiscard = 2,      // end the test and discard all results (confirmed abort)
    Skip = 3,            // the element's result is dropped
    NotApplicable = 4,   // the element's result is emptied and marked not applicable
    Stopped = 5,         // Stop during a run
    Closed = 1000,       // closed without a command: the guide is shown again
    StepChildren = 1001  // step through the group's children one by one
};

// The action in the host's run context, and the writing of one into it.
inline ETestGuideAction ActionOf(host::ITestSetup& testSetup)
{
    return static_cast<ETestGuideAction>(testSetup.Action());
}
inline void SetAction(host::ITestSetup& testSetup, ETestGuideAction action)
{
    testSetup.setAction(static_cast<int32_t>(action));
}

// Besides ModuleSetupData and ResetTheLeadValue (IGuideState):
class ITestGuide : public IGuideState {
public:
    // Prepares the guide for a run of element; called once, by OpenTestGuide.
    virtual void Initialize(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup) = 0;
    // Closes the window for good; called once, by CloseTestGuide.
    virtual void Unload() = 0;
    // Shows the guide modally for element until the operator's command hides it, and gives the
    // command. An automatic run started with the guide's Start runs inside.
    virtual ETestGuideAction Perform(const host::TestElementPtr& element) = 0;
    // Posts the element's result (read now) to the result view; for the element the guide was
    // opened for, also a status to the status indicator: shownStatus when given, else the
    // result's own. Never fails.
    virtual void AddResult(const host::TestElementPtr& element, std::optional<EResultStatus> shownStatus = std::nullopt) = 0;
    // Marks the element's row in the result view as the one being measured.
    virtual void HighlightTestElement(const host::TestElementPtr& element) = 0;
    // Shows the element's results, its children's too, and its status.
    virtual void ShowResults(const host::TestElementPtr& element) = 0;
    // The copy of the module setup that the guide takes at the end of each run and on the
    // not-applicable command, for the results to keep; may be null.
    virtual std::shared_ptr<CModuleSetup> ResultModuleSetupData() = 0;
    // Hidden, the window leaves its modal display; shown, it comes back.
    virtual bool Visible() = 0;
    virtual void setVisible(bool visible) = 0;
    // The guide's patient-lead picture: clears it and draws modules on posts from firstLead on.
    virtual void InitializeLeadPicture(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead) = 0;
    // The window that owns the instrument's screens and the run-time dialogs; null for a guide
    // without one.
    virtual QWidget* Window() = 0;
};

using TestGuidePtr = std::shared_ptr<ITestGuide>;

}  // namespace plugin
