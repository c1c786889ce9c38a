#pragma once
// Zeroes the protective-earth test lead on the analyzer in three steps: connect the red lead to
// the reference point, calibrate, reconnect the lead to the device. Runs the calibration itself:
// in a run with the run's instrument, between runs with the shared instrument object, which it
// opens and releases around the calibration when none exists. The caller reads Cancel after the
// dialog is hidden.
#include "plugin/runui/RunDialog.h"

#include "platform/MessageLoop.h"

#include <array>
#include <memory>

namespace platform {
class ProgressBar;
}
namespace vti {
class CZurVti;
}

namespace plugin {

class FCalibrate final : public RunDialog {
    Q_OBJECT
public:
    // The dialog's states.
    enum : int32_t { Ready = 0, Calibrating = 1, Done = 2, Failed = 3 };

    FCalibrate();

    // Translates the texts and lays out the ready state; once, before the dialog is shown.
    void Initialize();
    // Shown in a run: calibrates with the run's instrument, never the shared one; without one
    // the calibration fails.
    void setRunInstrument(std::shared_ptr<vti::CZurVti> instrument) { m_runInstrument = std::move(instrument); m_inRun = true; }
    // True unless a calibration in the dialog finished with a reading.
    bool Cancel() const { return m_state != Done; }
    int32_t State() const { return m_state; }

    QLabel* lblHelpTxt;
    std::array<QLabel*, 3> lblStatus{};
    std::array<QLabel*, 3> imgStatus{};
    platform::ProgressBar* pbrProgress;
    QPushButton* cmdCalibrate;
    QPushButton* cmdContinue;

protected:
    // While calibrating, the close box cancels the calibration like the Cancel button and the
    // dialog stays open.
    bool closeBoxCloses() override;

private:
    void ShowState(int32_t state);
    void RunCalibration();
    void CheckCancel();
    void cmdCalibrate_Click();
    void tmrProgress_Timer();
    // Runs the calibration on the instrument; Cancel aborts it meanwhile.
    void calibrate(const std::shared_ptr<vti::CZurVti>& instrument);

    int32_t m_state = Ready;
    bool m_cancelRequested = false;
    // The instrument while it calibrates, for Cancel to stop it.
    std::shared_ptr<vti::CZurVti> m_calibrating;
    std::shared_ptr<vti::CZurVti> m_runInstrument;
    bool m_inRun = false;
    platform::Timer tmrProgress;

    QLabel* Image2;
};

}  // namespace plugin
