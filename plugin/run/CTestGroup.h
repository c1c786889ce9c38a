#pragma once
// The test group: the container element of the plug-in. It holds single tests, multi tests,
// nested groups and elements of other plug-ins; when the host performs it, the operator either
// starts an automatic run of the whole group in the test guide or steps through its children.
#include "plugin/core/PlugInNames.h"
#include "plugin/run/CTestElement.h"

namespace plugin {

class CTestGroup final : public CTestElement, public host::ITestContainer {
public:
    CTestGroup();

    // ITestElement; every forwarded operation but setParent ignores errors.
    QString PlugInID() override { return kZUR880; }
    int32_t TestID() override;
    int32_t ID() override;
    void setID(int32_t id) override;
    host::TestElementPtr Parent() override;
    std::shared_ptr<host::ITestInfo> Info() override;
    std::shared_ptr<host::IElementFilter> Filter() override;
    std::shared_ptr<host::IResultData> Result() override;
    std::shared_ptr<host::ILimitData> Limits() override;
    std::shared_ptr<host::IConfigData> Configuration() override;
    // The base is initialised for this plug-in, whatever plugInID says.
    void Initialize(const QString& plugInID, int32_t testID, int32_t typeID) override;
    // A deep copy: configuration, limits and every child copied, no results. Errors are forwarded.
    host::TestElementPtr Clone() override;
    // The test-guide loop; errors are forwarded.
    void Perform(const host::TestSetupPtr& testSetup) override;
    // A "TestElement" makes this group the parent of every loaded child.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // The base's element, or null when it holds nothing.
    host::XmlElementPtr Save(const host::XmlElementPtr& parent, int32_t flags) override;
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;
    void QuerySetParent(const host::TestElementPtr&, bool& accepted) override { accepted = true; }
    void UpdateReferences() override;
    QVariant GetMeasurementList() override;

    // ITestContainer
    int32_t Count() override;
    host::TestElementPtr Item(const QVariant& index) override;
    // The base's Add, then the element's parent is this group.
    void Add(const host::TestElementPtr& element, const host::TestElementPtr& reference, int32_t where) override;
    host::TestElementPtr FindElement(const QVariant& key) override;
    void Remove(const host::TestElementPtr& element) override;
    std::vector<host::TestElementPtr> NewEnum() override;

    // IAutoTest
    bool IsGroup() override { return true; }
    int32_t ChildCount() override { return Count(); }
    std::shared_ptr<vti::CZurSafetyTest> SafetyTest() override { return nullptr; }
    // Runners walk a group's children themselves.
    int32_t RunTest(const std::shared_ptr<CAutoRunSetup>&) override { return 0; }
    // The mode for the group's own result (a group result), then for every child's.
    void ResetResult(EResetMode mode) override;
    void Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config) override;
    // The children's limits; the group's own stay.
    void ResetLimits() override;

    // The next Perform asks the guide to restart the multi tests' lead progress.
    bool ResetTheVariables() const { return m_resetTheVariables; }
    void setResetTheVariables(bool reset) { m_resetTheVariables = reset; }

    // Recomputes the group's result, nested groups of this plug-in first; a result left with
    // nothing measured (status 0) is dropped, the children's results stay.
    void EvaluateResult(const host::TestSetupPtr& testSetup);

private:
    host::HostGroupBase& group() const;
    void CreateResult();
    void CopyFrom(CTestGroup& source);
    void PerformChildren(const host::TestSetupPtr& testSetup);
    void RerunGroup(const host::TestSetupPtr& testSetup);

    bool m_resetTheVariables = false;
};

}  // namespace plugin
