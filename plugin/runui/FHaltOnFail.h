#pragma once
// Interrupts a run when a measurement fails its limits: which test failed against which
// standard, the reading against the violated limit, and the choice to save and continue,
// discard and continue, repeat, or stop the run. Left alone, it continues with the selected
// choice after 90 seconds; any touch of the choices stops that countdown for good.
#include "plugin/runui/ReadingDialog.h"

#include "host/HostInterfaces.h"
#include "platform/MessageLoop.h"

#include <memory>

class QCheckBox;
class QRadioButton;

namespace plugin {

class CCfgButtonOptions;

class FHaltOnFail final : public ReadingDialog {
    Q_OBJECT
public:
    FHaltOnFail();

    // Fills the dialog for the failed measurement of test; with buttons, discarding is offered
    // only when their Skip is on.
    void Initialize(const host::TestElementPtr& test, const std::shared_ptr<CMeasurement>& measurement,
                    const std::shared_ptr<CCfgButtonOptions>& buttons);
    // Shows the dialog owned by owner (the test guide's window) with the countdown running;
    // action: 0 save and continue, 1 discard and continue, 2 repeat, 3 stop. Closed without a
    // button it keeps its last value (0 when untouched).
    void Display(int32_t& action, QWidget* owner);
    int32_t Action() const { return m_action; }
    // "Use on all subsequent tests" was ticked when Continue was pressed (or the countdown ran out).
    bool UseOnAll() const { return m_useOnAll; }
    // Seconds left before the dialog continues by itself.
    int16_t Countdown() const { return m_countdown; }

    QLabel* lblHeading;
    std::array<QRadioButton*, 3> optSelection{};
    QCheckBox* chkUseOnAll;
    QLabel* lblUseOnAll;
    QLabel* lblAutoCont;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ShowLimitAndDifference(const std::shared_ptr<host::ILimitData>& limits, CMeasurement& measurement);
    void StopCountdown();
    void showCountdown();
    void cmdOK_Click();
    void cmdCancel_Click();
    void optSelection_Click();
    void lblUseOnAll_Click();
    void tmrAutoCont_Timer();

    int32_t m_action = 0;
    bool m_useOnAll = false;
    int16_t m_countdown = 90;
    bool m_countdownStopped = false;
    platform::Timer tmrAutoCont;

    QLabel* imgIcon;
    QLabel* lblHlpTxt;
};

}  // namespace plugin
