#pragma once
// The multi test: one measurement per applied part (module) of the device and, where configured,
// per patient lead. It keeps the progress with which successive measuring steps walk the modules
// and their leads in the all-leads mode; a copy or a loaded element starts that walk afresh.
#include "instrument/CZurSafetyTest.h"
#include "plugin/core/IMultiTest.h"
#include "plugin/run/CTestElement.h"

namespace plugin {

class CModuleSetup;

class CTestMulti final : public CTestElement, public IMultiTest {
public:
    CTestMulti();

    // ITestElement
    int32_t TestID() override;
    host::TestElementPtr Parent() override;
    void setParent(const host::TestElementPtr& parent) override;
    std::shared_ptr<host::IElementFilter> Filter() override;
    std::shared_ptr<host::ILimitData> Limits() override;
    // A copy with the analyzer test, unit, module need, configuration and limits (owned by the
    // copy), no result and fresh progress. Errors are forwarded; null then.
    host::TestElementPtr Clone() override;
    // The test-guide loop (the measuring run happens inside the guide); errors are forwarded.
    void Perform(const host::TestSetupPtr& testSetup) override;
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    host::XmlElementPtr Save(const host::XmlElementPtr& parent, int32_t flags) override;
    // Printed only when the filter says so and there is a result with a status.
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;
    // A parent group of this plug-in holds only tests of its block of a hundred (ID 100: any).
    void QuerySetParent(const host::TestElementPtr& parent, bool& accepted) override;
    void UpdateReferences() override { UpdateLimitReferences(); }
    // An object Variant holding nothing: the rows depend on the device's modules.
    QVariant GetMeasurementList() override;

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    std::shared_ptr<vti::CZurSafetyTest> SafetyTest() override { return m_safetyTest; }
    // The measuring run comes with the run context; until then a step measures nothing.
    int32_t RunTest(const std::shared_ptr<CAutoRunSetup>& setup) override;
    // 2 drops the result; 0 empties it (making it when missing), 1 also marks it status 3.
    void ResetResult(int32_t mode) override;
    void Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config) override;
    using CTestElement::Initialize;
    void ResetLimits() override;

    // IMultiTest: restart the progress at the next measuring step.
    bool ResetTheVariables() override { return m_resetTheVariables; }
    void setResetTheVariables(bool reset) override { m_resetTheVariables = reset; }

    // The all-leads progress (read and moved by the measuring run).
    int32_t LeadIndex() const { return m_leadIndex; }
    std::shared_ptr<CModuleSetup> DoneModules() const { return m_doneModules; }
    bool ModuleInProgress() const { return m_moduleInProgress; }
    int32_t NextModule() const { return m_nextModule; }
    int32_t GroupPosition() const { return m_groupPosition; }
    int32_t LastGroupID() const { return m_lastGroupID; }

private:
    void CreateResult();
    void CopyFrom(CTestMulti& source);

    std::shared_ptr<vti::CZurSafetyTest> m_safetyTest = std::make_shared<vti::CZurSafetyTest>();
    int32_t m_leadIndex = 1;
    std::shared_ptr<CModuleSetup> m_doneModules;
    bool m_moduleInProgress = false;
    int32_t m_nextModule = 1;
    int32_t m_groupPosition = 0;
    int32_t m_lastGroupID = 0;
    bool m_resetTheVariables = false;
};

}  // namespace plugin
