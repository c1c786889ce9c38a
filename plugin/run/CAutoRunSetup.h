#pragma once
// The run context of one automatic run: the host's run context, the device's modules and the
// modules selected for the current test, the lead number and lead text of the next measurement,
// the stop request, the calibrated flag of the protective-earth test lead, and the operator's
// run-time decisions (halt on failure, connect applied parts, calibrate the test lead). The
// scheduler makes one per run; nested schedulers, the runners and every measuring step share it.
// Nothing of it is stored.
#include "host/TestSetup.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/run/RunServices.h"

#include <optional>
#include <vector>

namespace plugin {

// The reasons of a stop request.
enum class EStopReason : int32_t {
    None = 0,        // the run may go on
    Stop = 1,        // the guide's Stop, or Stop Test in the connect-applied-parts dialog
    EndDiscard = 2,  // the guide's confirmed abort
};

class CAutoRunSetup : public virtual host::IUnknown {
public:
    CAutoRunSetup();

    // The lead of the next measuring step: -1 no applied part, 0 all leads, 1 to 10 one post.
    int32_t LeadNumber() const { return m_leadNumber; }
    void setLeadNumber(int32_t lead) { m_leadNumber = lead; }
    // None while the run may go on, else the reason of the stop.
    EStopReason StopRequested() const { return m_stopRequested; }
    void setStopRequested(EStopReason reason) { m_stopRequested = reason; }
    // The protective-earth test lead has been calibrated.
    bool Calibrated() const { return m_calibrated; }
    void setCalibrated(bool calibrated) { m_calibrated = calibrated; }
    // The lead combination text handed to the analyzer test; no step of a run sets it.
    QString LeadText() const { return m_leadText; }
    host::TestSetupPtr TestSetup() const { return m_testSetup; }
    // The guide, the instrument and the dialogs of this run, as whoever starts it gives them.
    const RunServices& Services() const { return m_services; }
    void setServices(RunServices services) { m_services = std::move(services); }
    // All modules of the device: the very setup that the test guide shows.
    std::shared_ptr<CModuleSetup> Modules() const { return m_modules; }
    // Top-level entries of Modules; 0 without modules.
    int32_t ModuleCount() const;
    // The modules of the current test: a setup of its own holding the device's module objects.
    // A new object whenever UpdateModuleSelection changes the selection.
    std::shared_ptr<CModuleSetup> SelectedModules() const { return m_selected; }
    // Whether the last UpdateModuleSelection replaced the selection.
    bool SelectionChanged() const { return m_selectionChanged; }

    // Prepares the run: the guide's modules, all of them selected, the selection unchanged.
    // element is accepted and not used. A run not given its guide, instrument or dialogs fails
    // here with "Object required".
    void Initialize(const host::TestSetupPtr& testSetup, const host::TestElementPtr& element);
    // Whether element runs with modules (null: the selection), narrowing the set to the modules
    // it applies to. The selection is narrowed from the set the runner last chose (all modules,
    // a class or one module) through the filters of element and its groups, so that a sibling
    // that narrowed it before cannot hide modules from this element.
    bool IsApplicable(const AutoTestPtr& element, const std::shared_ptr<CModuleSetup>& modules);
    // Whether element, or a child of it, applies and holds a test of one of codes (no codes: any
    // test). The set is narrowed by element's own filters only: each child is asked with a copy.
    bool HasTests(const AutoTestPtr& element, const std::shared_ptr<CModuleSetup>& modules,
                  const std::optional<std::vector<int32_t>>& codes);
    // A new setup holding the top-level entries of Modules of one class; the selection stays.
    std::shared_ptr<CModuleSetup> SelectModules2(int32_t classID) const;
    void SelectAllModules();
    // The selection becomes modules when they are other modules (order does not matter).
    void UpdateModuleSelection(const std::shared_ptr<CModuleSetup>& modules);

    // The decision on element's failed measurement: 0 save and go on, 1 discard and go on,
    // 2 repeat, 3 stop. Asked when the nearest enclosing test group halts on failure, unless the
    // operator chose "use on all" before in this run; any failure answers 0, but a run without
    // its dialogs fails with "Object required" rather than saving unasked.
    int32_t HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement);
    // When the selection just changed: asks the operator to connect the selected modules, drawn
    // from firstLead on. Stop Test requests the stop and raises the stop error.
    void ShowLeadConnectForm(int32_t& firstLead);
    // Unless the test lead is calibrated: the calibration dialog; the lead counts as calibrated
    // when a calibration finished there. Fails only for a run without its dialogs ("Object
    // required"), which must not skip the calibration unasked.
    void ShowCalibrationForm();

    // A group whose nested run an instrument failure ended before it was through, while the run
    // went on: its groups keep their results, unjudged where unfinished, for the run's end.
    void NoteCutShort(const host::TestElementPtr& group);
    bool CutShort(const host::TestElementPtr& group) const;

private:
    // Narrows set in place to the entries that element's groups let through.
    static bool Narrow(const host::TestElementPtr& element, CModuleSetup& set);
    bool NarrowSelection(const host::TestElementPtr& element);

    int32_t m_leadNumber = 0;
    EStopReason m_stopRequested = EStopReason::None;
    bool m_calibrated = false;
    QString m_leadText;
    host::TestSetupPtr m_testSetup;
    RunServices m_services;
    std::shared_ptr<CModuleSetup> m_modules;
    std::shared_ptr<CModuleSetup> m_selected;
    // The set the runner last selected, before any element narrowed it.
    std::vector<ModulePtr> m_chosen;
    bool m_selectionChanged = false;
    bool m_useOnAllRemembered = false;
    std::vector<std::weak_ptr<host::ITestElement>> m_cutShort;
};

using AutoRunSetupPtr = std::shared_ptr<CAutoRunSetup>;

// A new module set holding entries, in order, each under its own ID (the device's module objects
// themselves, never renumbered).
std::shared_ptr<CModuleSetup> ModuleSetOf(const std::vector<ModulePtr>& entries);

}  // namespace plugin
