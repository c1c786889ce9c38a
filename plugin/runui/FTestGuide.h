#pragma once
// The test guide: the one window in which the operator works while the host performs a test
// element of this plug-in. It shows the element's results, the device's modules as a lead picture
// and, on a page of its own, the module setup editor; its toolbar starts, stops and aborts runs,
// steps into a group's children, skips the element or marks it not applicable, calibrates the
// protective-earth test lead and leaves the element forwards or backwards. Each Perform shows it
// modally and gives the command that hid it (ETestGuideAction).
//
// Run states: 0 idle, 1 initialising, 2 performing, 3 stopping or resetting. A run is one call of
// the run scheduler for the current element inside the play button's click; the guide opens the
// analyzer for it when no instrument object exists and releases it again afterwards.
//
// The close box only hides the window, which counts as no command (Closed): the element shows
// it again as it was. During a run the close box stops the run and the window stays.
#include "host/CallBack.h"
#include "platform/Error.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/ResultStatus.h"
#include "plugin/run/CAutoRunSetup.h"
#include "plugin/run/ITestGuide.h"

#include <QWidget>
#include <optional>

namespace host {
class TgButton;
class XTgContentPane;
class XTgToolbar;
}  // namespace host

namespace plugin {

class CAutoRunScheduler;
class XModuleSetup;
class XPatLeadSetup;
class XResultView;

// The toolbar's buttons.
enum ETestGuideButton : int32_t {
    etbAbort = 101,
    etbBack = 102,
    etbNext = 103,
    etbStop = 201,
    etbPlay = 202,
    etbStep = 203,
    etbNotApplicable = 301,
    etbSkip = 302,
    etbHostButton = 401,
    etbCalibrate = 900,
};

class FTestGuide final : public QWidget, public ITestGuide, public std::enable_shared_from_this<FTestGuide> {
    Q_OBJECT
public:
    // Design size in twips: wide enough for the result list to show the templates' group and test
    // names whole beside the module, value, limit and verdict columns, the verdict naming the
    // standard that judged it when another is chosen.
    static constexpr int Width = 17700;
    static constexpr int Height = 7200;

    FTestGuide();
    ~FTestGuide() override;

    // ITestGuide
    void Initialize(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup) override;
    void Unload() override;
    ETestGuideAction Perform(const host::TestElementPtr& element) override;
    void AddResult(const host::TestElementPtr& element, std::optional<EResultStatus> shownStatus = std::nullopt) override;
    void HighlightTestElement(const host::TestElementPtr& element) override;
    void ShowResults(const host::TestElementPtr& element) override;
    std::shared_ptr<CModuleSetup> ModuleSetupData() override { return m_shownSetup; }
    std::shared_ptr<CModuleSetup> ResultModuleSetupData() override { return m_resultSetup; }
    bool ResetTheLeadValue() override { return m_leadValueReset; }
    void setResetTheLeadValue(bool reset) override { m_leadValueReset = reset; }
    bool Visible() override { return isVisible(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    void InitializeLeadPicture(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead) override;
    QWidget* Window() override { return this; }

    // Passes the element to the result list (no caller in the run engine).
    void AddTestElement(const host::TestElementPtr& element);
    // Highlights a module in the lead picture (no caller in the run engine).
    void ShowActiveModule(int32_t moduleID);

    // What the operator sees, for the host application and tests.
    int32_t RunState() const { return m_runState; }
    bool Running() const { return m_running; }
    ETestGuideAction ResultCode() const { return m_resultCode; }
    bool Calibrated() const { return m_calibrated; }
    // The element of the latest Perform: the one a command leaves.
    const host::TestElementPtr& CurrentElement() const { return m_currentElement; }
    // The dialogs its runs ask the operator through; the real ones unless set.
    void setRunDialogs(RunDialogsPtr dialogs) { m_runDialogs = std::move(dialogs); }
    // The error that ended the last run; none when it ended normally.
    const std::optional<platform::ErrorInfo>& LastRunError() const { return m_lastRunError; }

    host::XTgContentPane* xcpContents;
    host::XTgToolbar* xtbToolbar;
    XResultView* xrvResult;
    XModuleSetup* xmsModSetup;
    XPatLeadSetup* xplLeads;

signals:
    void RunStateChanged(int32_t state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window.
    void ShowModuleSetupPage();
    void ChooseModuleSetup(const host::TestElementPtr& element);
    void UpdateToolbarButtons(bool enable);
    void SetRunState(int32_t state);
    void SetModuleSetupReadOnly(bool readOnly);
    void ExecuteToolbarCommand(host::TgButton* button, bool flag);
    void PageShown(int16_t page);
    void ModuleSetupChanged(const QString& name);
    void StandardChanged();
    void ResultMouseDown(int16_t button);
    void LayOut();
    void Leave(ETestGuideAction code);
    bool Enabled(int32_t button) const;
    void SetStatus(EResultStatus status);

    // The run control.
    void StartTest();
    void StopTest(EStopReason reason);
    void QueryAbort();
    void Calibrate();
    void BeginRun();
    void EndRun();
    void MapRunError(const platform::Error& e);
    static void HasForeignTestInOptimizedGroup(const host::TestElementPtr& element, bool insideOptimized, bool& found);
    void SetStatusText(const std::optional<QString>& text, std::optional<bool> busy = std::nullopt);

    AutoTestPtr m_guideTest;
    host::TestElementPtr m_guideElement;
    AutoTestPtr m_currentTest;
    host::TestElementPtr m_currentElement;
    ETestGuideAction m_resultCode = ETestGuideAction::Closed;
    std::shared_ptr<CModuleSetup> m_shownSetup;
    host::TestSetupPtr m_testSetup;
    std::shared_ptr<CModuleSetup> m_resultSetup;
    std::shared_ptr<CModuleSetup> m_defaultSetup;
    std::shared_ptr<CAutoRunScheduler> m_scheduler;
    RunDialogsPtr m_runDialogs;
    bool m_running = false;
    bool m_vtiOpenedHere = false;
    bool m_calibrated = false;
    bool m_readOnly = false;
    bool m_leadValueReset = false;
    // Unloaded: the runs it started have no guide any more.
    bool m_unloaded = false;
    int32_t m_runState = 0;
    // A Stop that came before the run's scheduler existed.
    EStopReason m_pendingStop = EStopReason::None;
    std::optional<platform::ErrorInfo> m_lastRunError;
    std::shared_ptr<host::HostCallBack> m_modSetupCallBack;
};

// Makes the test guide the window that OpenTestGuide opens; the plug-in library does so when it
// loads.
void InstallTestGuide();

}  // namespace plugin
