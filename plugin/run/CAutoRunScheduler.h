#pragma once
// The entry of one automatic run of a test element: it builds the run context, chooses the runner
// from the element's group options and the device's nomenclature, runs it, posts the result of
// every test group of the run to the test guide and turns the error that ends a run into what the
// guide expects. The guide's Start makes one per run; the plain runners make a nested one for a
// group with options of its own. The guide's Stop calls StopTest while Run is on the stack.
#include "host/TestSetup.h"
#include "platform/Error.h"
#include "plugin/core/IRunner.h"
#include "plugin/run/CAutoRunSetup.h"

namespace plugin {

class CAutoRunScheduler {
public:
    // The protective-earth test lead has been calibrated: copied into the run context before the
    // runner starts, copied back when the run ends normally.
    bool Calibrated() const { return m_calibrated; }
    void setCalibrated(bool calibrated) { m_calibrated = calibrated; }
    // What the run context of a run started from the host's context works with, from whoever
    // starts the run; none unless set. A nested run keeps its outer run's.
    void setServices(RunServices services) { m_services = std::move(services); }

    // Requests the stop of the running run with reason and aborts the analyzer. Never fails.
    void StopTest(EStopReason reason);

    // The whole automatic run of test. setup is the host's run context (a new run context is made
    // with every module selected) or the CAutoRunSetup of an outer run (shared). The group results
    // reached are posted whatever ends the run. The stop error goes on to the caller; an
    // instrument failure the analyzer library has shown ends the run normally (a nested run's
    // groups then keep their results for the outer run's end); any other failure switches the
    // analyzer's function off, is shown in one message box and ends the run with the stop error.
    void Run(const AutoTestPtr& test, const host::ObjectPtr& setup);

private:
    // The run context's guide, instrument and dialogs; the given ones before there is one.
    RunServices Services() const;
    void BuildSetup(const host::ObjectPtr& setup, const AutoTestPtr& test);
    void SelectRunner(const AutoTestPtr& test);
    void HandleRunError(const platform::Error& failure);
    void PostGroupResults(const host::TestElementPtr& element, bool endedEarly, bool insideCutShort = false);
    // The tests below test that the module filters of their groups kept from measuring (no module
    // of the device passes them): each stored as not measured, the operator told once per group.
    void MarkFilteredOut(const AutoTestPtr& test, bool started);
    // On a device without modules, the tests of applied parts below test (test itself when it is
    // one), which had nothing to measure: each stored as not measured, the operator told once.
    void MarkWithoutModules(const AutoTestPtr& test);

    std::shared_ptr<CAutoRunSetup> m_setup;
    std::shared_ptr<IRunner> m_runner;
    bool m_calibrated = false;
    RunServices m_services;
    // The run shares the run context of an outer run, which goes on after it.
    bool m_nested = false;
};

}  // namespace plugin
