#pragma once
// Asks the operator, in a run that tests each module separately, to connect the pictured applied
// parts to the analyzer's posts before their tests: Continue, or Stop Test.
#include "plugin/runui/RunDialog.h"

#include <memory>

class QFrame;

namespace plugin {

class CModuleSetup;
class XPatLeadSetup;

class FConnectLeads final : public RunDialog {
    Q_OBJECT
public:
    FConnectLeads();

    // Draws the modules on the lead picture from post FirstLead on; the picture shows no title
    // here. Errors pass to the caller.
    void Initialize(const std::shared_ptr<CModuleSetup>& Modules, int32_t& FirstLead);
    // True after Stop Test; False after Continue or when closed without a button.
    bool Cancel() const { return m_cancel; }

    QLabel* lblHelpTxt;
    XPatLeadSetup* xplLeads;
    QFrame* Picture1;
    QLabel* lblStatus;  // "lblStatus(2)"
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    bool m_cancel = false;

    QLabel* Image2;
};

}  // namespace plugin
