#pragma once
// The multi test: one measurement per applied part (module) of the device and, where configured,
// per patient lead. It keeps the progress with which successive measuring steps walk the modules
// and their leads in the all-leads mode; a copy or a loaded element starts that walk afresh.
//
// Measurement keys: "::" module "::" class, where the module part is the module's ID, or the
// group's ID, "$" and the member's ID for a member of a group; the class is "B", "BF", "CF", or "_"
// for the heading row of a module measured lead by lead. A lead row adds "#", for a group member
// its position in the group and "@", and the lead's place within its module (1 to its leads):
// "::3::BF", "::7$4::CF", "::3::_", "::3::BF#2", "::7$4::CF#1@2".
#include "plugin/core/IMultiTest.h"
#include "plugin/run/CTestLeaf.h"

#include <vector>

namespace plugin {

class CModule;
class CModuleSetup;

class CTestMulti final : public CTestLeaf, public IMultiTest {
public:
    CTestMulti();

    // ITestElement
    int32_t TestID() override;
    // A copy with the analyzer test, unit, module need, configuration and limits (owned by the
    // copy), no result and fresh progress. Errors are forwarded; null then.
    host::TestElementPtr Clone() override;
    // The test-guide loop (the measuring run happens inside the guide); errors are forwarded.
    // A governing multi test keeps the module setup the run used with its result.
    void Perform(const host::TestSetupPtr& testSetup) override;
    // Printed only when the filter says so and there is a result with a status.
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;
    // An object Variant holding nothing: the rows depend on the device's modules.
    QVariant GetMeasurementList() override;

    // IAutoTest
    void Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config) override;
    using CTestElement::Initialize;

    // IMultiTest: restart the progress at the next measuring step.
    bool ResetTheVariables() override { return m_resetTheVariables; }
    void setResetTheVariables(bool reset) override { m_resetTheVariables = reset; }

    // The all-leads progress (read and moved by the measuring run).
    int32_t LeadIndex() const { return m_progress.leadIndex; }
    std::shared_ptr<CModuleSetup> DoneModules() const { return m_progress.doneModules; }
    bool ModuleInProgress() const { return m_progress.moduleInProgress; }
    int32_t NextModule() const { return m_progress.nextModule; }

protected:
    // The measuring step (RunTest): the analyzer test once, and its reading as one row per
    // selected module that holds the run's lead number (module mode), or, when the owner's options
    // ask for all leads, as the rows of the next lead of the module in progress (all-leads mode).
    // A failed row asks the halt-on-failure question, and a repeat measures the same lead again;
    // the accepted rows go into the result, which reads passed once it holds every row a complete
    // run gives, and failed as soon as a row failed. Gives the reading's state.
    int32_t Measure(CAutoRunSetup& setup) override;
    // One row per module of the device that the test measures (a member of a group keyed as
    // in a step, a module row without lead), whatever the filters say: they are what kept the
    // test from measuring. The test's own "::ST" row when no module is left.
    std::vector<std::pair<QString, QString>> NotMeasuredKeys(const CAutoRunSetup& setup) override;

private:
    using Measurements = std::vector<std::shared_ptr<CMeasurement>>;

    struct Progress {
        int32_t leadIndex = 1;
        std::shared_ptr<CModuleSetup> doneModules;
        bool moduleInProgress = false;
        int32_t nextModule = 1;
        int32_t groupPosition = 0;
        int32_t lastGroupID = 0;
    };
    // What one pass of a step marks: whether it measured a group entry, and the lead after it.
    struct Pass {
        bool groupStep = false;
        int32_t newLead = 0;
    };
    // Where a lead row comes from.
    struct LeadRow {
        int32_t post = 0;
        int32_t lead = 0;
        int32_t moduleIndex = 0;
        QString prefix;
        int32_t memberIndex = 0;
        std::shared_ptr<CModuleSetup> moduleSet;  // null: the run's selected modules
        QString extra;
    };

    void RestartProgress();
    bool AllLeads();
    std::shared_ptr<CModuleSetup> OrderedModules(const CAutoRunSetup& setup);
    Measurements WalkAllLeads(const vti::CZurTestResult& reading, CAutoRunSetup& setup, Pass& pass);
    Measurements MeasureGroupLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup, const std::shared_ptr<CModuleSetup>& ordered,
                                  int32_t i, const CModule& entry, int32_t offset, Pass& pass);
    Measurements MeasurePlainLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup, const std::shared_ptr<CModuleSetup>& ordered,
                                  int32_t i, const CModule& entry, int32_t offset);
    void AdvanceLead(int32_t leads);
    Measurements CollectModules(const vti::CZurTestResult& reading, CAutoRunSetup& setup);
    Measurements CollectLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup, const LeadRow& row);
    std::shared_ptr<CMeasurement> MakeMeasurement(const std::shared_ptr<CModule>& module, const vti::CZurTestResult& reading,
                                                  CAutoRunSetup& setup, bool noValue, int32_t lead, const QString& leadName,
                                                  const QString& prefix, const QString& classOverride, const QString& extra);
    void Store(const Measurements& collection, CAutoRunSetup& setup, bool allLeads, const Pass& pass);
    void EvaluateCompleteness(const CAutoRunSetup& setup);

    Progress m_progress;
    bool m_resetTheVariables = false;
};

}  // namespace plugin
