// The test guide's run control: start, stop and abort of one automatic run of the current element,
// the opening and closing of the analyzer around it, the calibration of the test lead between
// runs, and what the operator reads meanwhile.
#include "plugin/runui/FTestGuide.h"

#include "host/TestSetup.h"
#include "host/ui/XTgToolbar.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/MError.h"
#include "plugin/run/CAutoRunScheduler.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FAbortOption.h"
#include "plugin/runui/FCalibrate.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPatLeadSetup.h"

namespace plugin {

namespace {

const QString kSource = QStringLiteral("FTestGuide");

// Errors whose own description is the message.
constexpr int32_t kShownErrors[] = {int32_t(0x80047730), int32_t(0x80047737)};

// Runs every step, also past a failing one, and raises the first failure at the end.
class Steps {
public:
    // Catches platform errors and keeps the first, since later ones are often just consequences.
    // If the second and fourth steps fail, all steps still run and raiseFirst raises the error of
    // the second. Other exception types pass through.
    template <class F>
    void operator()(F&& step)
    {
        try {
            step();
        } catch (const platform::Error& e) {
            if (!m_first)
                m_first = e.info();
        }
    }
    void raiseFirst() const
    {
        if (m_first)
            platform::raise(*m_first);
    }

private:
    std::optional<platform::ErrorInfo> m_first;
};

}  // namespace

// Performs one whole run before returning: BeginRun, the scheduler, EndRun. Stop and abort arrive
// meanwhile through other handlers, which leave their wish in the scheduler, m_pendingStop or the
// test setup's action. A failure does not leave as an exception but ends in m_lastRunError.
void FTestGuide::StartTest()
{
    if (m_running)
        return;
    SetStatus(EResultStatus::NotJudged);
    m_lastRunError.reset();
    // Cleared before BeginRun, because a stop during the opening of the analyzer is stored here
    // and checked right after it.
    m_pendingStop = EStopReason::None;
    try {
        BeginRun();
        // A Stop while the analyzer was being opened ends the run before it begins.
        if (m_pendingStop != EStopReason::None)
            MError::RaiseError(STOP_ERROR, kSource);
        if (!m_currentTest)
            platform::raise(platform::errors::ObjectRequired, kSource, QStringLiteral("Object required"));
        m_currentTest->ResetResult(EResetMode::Clear);
        ShowResults(m_currentElement);
        m_scheduler = std::make_shared<CAutoRunScheduler>();
        // The run shows in this window until it is unloaded, measures with the shared instrument
        // that BeginRun opened or found, and asks through this window's dialogs.
        RunServices services;
        // Holds the window weakly, so the run does not keep it alive, and yields null once it is
        // unloaded.
        services.guide = [weak = weak_from_this()]() -> TestGuidePtr {
            const std::shared_ptr<FTestGuide> guide = weak.lock();
            return guide && !guide->m_unloaded ? guide : nullptr;
        };
        services.instrument = [] { return MGlobalVTI::GetVTI(); };
        services.dialogs = m_runDialogs;
        m_scheduler->setServices(std::move(services));
        // The calibration state goes into the run and comes back from it, as the run may change
        // it.
        m_scheduler->setCalibrated(m_calibrated);
        m_scheduler->Run(m_currentTest, m_testSetup);
        m_calibrated = m_scheduler->Calibrated();
        m_scheduler.reset();
        // An abort during the run left this action in the test setup. Taking it over makes Perform
        // return EndDiscard even if another code was stored in between.
        if (ActionOf(*m_testSetup) == ETestGuideAction::EndDiscard)
            m_resultCode = ETestGuideAction::EndDiscard;
        EndRun();
    } catch (const platform::Error& e) {
        m_scheduler.reset();
        m_lastRunError = e.info();
        MapRunError(e);
        platform::ignoreErrors([&] {
            if (m_testSetup && ActionOf(*m_testSetup) == ETestGuideAction::EndDiscard)
                m_resultCode = ETestGuideAction::EndDiscard;
        });
        // The run's own error is already recorded, so errors of the clean-up are dropped. If
        // EndRun itself raised the error, this is its second pass; the analyzer is not released
        // twice, because m_vtiOpenedHere was cleared before the release.
        platform::ignoreErrors([&] { EndRun(); });
    }
}

void FTestGuide::MapRunError(const platform::Error& e)
{
    const int32_t number = e.number();
    // These numbers end the run without a message box, among them STOP_ERROR, which StartTest
    // raises for a stop requested before the scheduler existed.
    if (number == 0 || number == vti::errVTI_Error || number == vti::errVTI_UserAbort || number == STOP_ERROR)
        return;
    platform::ignoreErrors([&] {
        if (std::find(std::begin(kShownErrors), std::end(kShownErrors), number) != std::end(kShownErrors))
            platform::msgBox(e.description(), platform::MsgIcon::Critical, platform::vbOKOnly);
        else
            platform::msgBox(translated(QStringLiteral("29540::Unknown error number %%1 occured.\r\nDescription: %%2"),
                                        QVariantList{number, e.description()}),
                             platform::MsgIcon::Exclamation, platform::vbOKOnly);
    });
}

void FTestGuide::BeginRun()
{
    // Set before anything that can take time or show a message, so that toolbar commands and the
    // close box already treat the run as in progress.
    m_running = true;
    if (m_shownSetup)
        m_shownSetup->setReadOnly(true);
    // Comes before SetRunState(1), which enables play again; the other way round, play would be
    // disabled for a single test and could not stop the run.
    UpdateToolbarButtons(false);
    SetRunState(1);
    SetStatusText(QStringLiteral("20301::Initializing ZUR880. Please wait..."), true);
    bool found = false;
    HasForeignTestInOptimizedGroup(m_currentElement, false, found);
    if (found)
        platform::msgBox(translated(QStringLiteral("20308::Non-ZUR880 test found within an optimized test sequence. It will be ignored.")),
                         platform::MsgIcon::Information, platform::vbOKOnly);
    // An instrument that already exists is shared and left open afterwards; one created here is
    // released by EndRun.
    if (!MGlobalVTI::GetVTI()) {
        // Set before the connection, so that the closing releases whatever a failed one left.
        m_vtiOpenedHere = true;
        MGlobalVTI::CreateVTI(m_testSetup, m_currentElement);
    } else {
        m_vtiOpenedHere = false;
    }
    SetAction(*m_testSetup, ETestGuideAction::Next);  // no command yet
    SetStatusText(QStringLiteral("20302::Performing safety test. Press 'Stop' to cancel."));
    SetRunState(2);
}

void FTestGuide::EndRun()
{
    // Every step runs, also after a failing one: the analyzer is released and the toolbar usable
    // again whatever failed.
    Steps steps;
    steps([&] {
        SetStatusText(QStringLiteral("20304::Resetting ZUR880. Please wait..."));
        SetRunState(3);
    });
    steps([&] {
        if (m_vtiOpenedHere) {
            // Cleared before the release, so a second pass of EndRun skips it even if the release
            // fails.
            m_vtiOpenedHere = false;
            MGlobalVTI::ReleaseVTI();
        }
    });
    steps([&] {
        SetRunState(0);
        UpdateToolbarButtons(true);
    });
    steps([&] { SetStatusText(QString(), false); });
    steps([&] { xplLeads->Initialize(m_shownSetup); });
    steps([&] {
        // After an abort the window goes away, which ends the modal loop in Perform.
        if (m_testSetup && ActionOf(*m_testSetup) == ETestGuideAction::EndDiscard)
            hide();
    });
    steps([&] {
        // Keeps a copy of the modules this run used, out of reach of later edits.
        if (m_shownSetup)
            m_resultSetup = std::dynamic_pointer_cast<CModuleSetup>(m_shownSetup->Clone());
    });
    m_leadValueReset = true;
    // Must follow SetRunState(0), which unlocked the editor; it also lifts the read-only mark
    // BeginRun set, unless m_readOnly demands it.
    steps([&] { SetModuleSetupReadOnly(m_readOnly); });
    // Cleared late, so commands that arrive during the reset are still ignored, but before
    // raiseFirst, so a failed step cannot leave the guide stuck in a run.
    m_running = false;
    steps.raiseFirst();
}

void FTestGuide::StopTest(EStopReason reason)
{
    // Requests the end of the run and returns without waiting for it. Before the scheduler exists
    // the reason is parked in m_pendingStop, and StartTest raises the stop error once BeginRun is
    // done.
    if (m_running) {
        platform::ignoreErrors([&] { SetStatusText(QStringLiteral("20303::Stopping test. Please wait...")); });
        platform::ignoreErrors([&] { SetRunState(3); });
        if (m_scheduler)
            platform::ignoreErrors([&] { m_scheduler->StopTest(reason); });
        else
            m_pendingStop = reason;
    }
    m_resultCode = ETestGuideAction::Stopped;
    platform::ignoreErrors([&] {
        if (m_testSetup)
            SetAction(*m_testSetup, ETestGuideAction::Stopped);
    });
}

void FTestGuide::QueryAbort()
{
    try {
        FAbortOption dialog;
        bool yes = false;
        dialog.QueryAbortTest(this, yes);
        if (!yes)
            return;
        // StopTest writes Stopped to both the result code and the action, so EndDiscard has to be
        // stored after it. Answering no returns earlier and leaves a run untouched.
        if (m_running)
            StopTest(EStopReason::EndDiscard);
        m_resultCode = ETestGuideAction::EndDiscard;
        if (m_testSetup)
            SetAction(*m_testSetup, ETestGuideAction::EndDiscard);
        hide();
    } catch (const platform::Error&) {
    }
}

void FTestGuide::Calibrate()
{
    platform::ignoreErrors([&] {
        FCalibrate dialog;
        platform::ignoreErrors([&] { dialog.Initialize(); });
        platform::showModal(&dialog, this);
        // Cancelling the dialog also clears an earlier calibration. The next run receives this
        // value through setCalibrated.
        m_calibrated = !dialog.Cancel();
    });
}

void FTestGuide::HasForeignTestInOptimizedGroup(const host::TestElementPtr& element, bool insideOptimized, bool& found)
{
    if (!element)
        return;
    // An element that is no automatic test of this plug-in counts when some group above it is
    // optimized. Outside such a group it is searched for children like any other container.
    if (!host::query<IAutoTest>(element) && insideOptimized) {
        found = true;
        return;
    }
    const auto container = host::query<host::ITestContainer>(element);
    if (!container)
        return;
    // Once set, the flag holds for the whole subtree: a foreign test in a plain group inside an
    // optimized one is still found.
    bool flag = insideOptimized;
    // A configuration of another kind counts as none.
    if (const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(element->Configuration()); config && config->Test())
        flag = flag || config->Test()->Opt;
    for (const host::TestElementPtr& child : container->NewEnum()) {
        HasForeignTestInOptimizedGroup(child, flag, found);
        if (found)
            return;
    }
}

void FTestGuide::SetStatusText(const std::optional<QString>& text, std::optional<bool> busy)
{
    // An absent argument leaves its part of the panel alone, while an empty text clears it.
    // BeginRun's second text thus keeps the busy indicator running, and EndRun passes an empty
    // text with false to end both.
    if (text)
        xtbToolbar->StatusPanel()->setText(translated(*text));
    if (busy) {
        xtbToolbar->BusyIndicator()->setActive(*busy);
        xtbToolbar->BusyIndicator()->setAnimated(*busy);
    }
}

}  // namespace plugin
