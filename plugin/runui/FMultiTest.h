#pragma once
// After a protective-earth measurement that passed, when the test group asks for several test
// points: shows the last reading against its limit; the operator moves the lead and repeats, or
// continues, or stops the run.
#include "plugin/runui/ReadingDialog.h"

#include "host/HostInterfaces.h"

#include <memory>

namespace plugin {

class FMultiTest final : public ReadingDialog {
    Q_OBJECT
public:
    FMultiTest();

    // Shows the measurement of test: its reading, its limit and the relation between them.
    void Initialize(const host::TestElementPtr& test, const std::shared_ptr<CMeasurement>& measurement);
    // Shows the dialog owned by owner (the test guide's window); result: 0 Continue, 2 Repeat, 3 Stop Test, and 0
    // when closed without a button.
    void Display(int32_t& result, QWidget* owner);
    int32_t Result() const { return m_result; }

    QLabel* lblHeading;
    QPushButton* cmdRepeat;
    QPushButton* cmdContinue;

private:
    QString ShowLimitAndDifference(const std::shared_ptr<host::ILimitData>& limits, CMeasurement& measurement);
    int32_t m_result = 0;

    QLabel* imgIcon;
    QLabel* lblHelpText;
    QPushButton* cmdStopTest;
};

}  // namespace plugin
