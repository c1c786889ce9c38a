#pragma once
// The result of a test group: a status folded from its children's results and one summary
// measurement with the highest or lowest child value.
#include "host/HostInterfaces.h"
#include "host/Standards.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"

namespace plugin {

class CResultTestGroup final : public host::IResultData, public std::enable_shared_from_this<CResultTestGroup> {
public:
    // host::IResultData
    QString Comment() override { return m_comment; }
    void setComment(const QString& text) override { m_comment = text; }
    bool HasDialog() override { return !m_comment.isEmpty() || m_moduleSetup; }
    int32_t Status() override { return StatusNumber(m_status); }
    // The summary, whatever the index; null when there is none.
    std::shared_ptr<host::IMeasurement> Measurement(const QVariant&) override { return m_summary; }
    int32_t MeasurementCount() override { return 1; }
    int32_t ServiceRecord() override { return 0; }
    int32_t MTIID() override { return 0; }
    // The result module-setup view in an element-setup form, bound to this result only when it
    // holds a module setup; null when the result is not held by a shared pointer or no form can
    // be made.
    host::DialogPtr CreateDialog() override;
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;

    // Library-internal.
    void setStatus(EResultStatus status) { m_status = status; }
    // 1 the summary takes the highest child value, 2 the lowest, 0 there is no summary.
    int32_t GroupMode() const { return m_groupMode; }
    void setGroupMode(int32_t mode) { m_groupMode = mode; }
    std::shared_ptr<CModuleSetup> ModuleSetup() const { return m_moduleSetup; }
    void setModuleSetup(const std::shared_ptr<CModuleSetup>& setup) { m_moduleSetup = setup; }
    std::shared_ptr<CMeasurement> Summary() const { return m_summary; }
    // The group whose result this is: the report shows its verdict as MVerdict folds it. Not held.
    void setOwner(const host::TestElementPtr& owner) { m_owner = owner; }
    // Recomputes summary and status from the children of element (MVerdict::GroupOf); the module
    // setup is not used. aborted: the run's instrument was aborted, so the group has no verdict
    // (not judged).
    void Evaluate(const host::TestElementPtr& element, const std::shared_ptr<host::IStandardSet>& candidates,
                  bool aborted, const std::shared_ptr<CModuleSetup>& moduleSetup = nullptr);
    void Reset();

private:
    void CreateSummary();
    void FoldValues(const std::vector<host::TestElementPtr>& children);

    std::shared_ptr<CMeasurement> m_summary;
    QString m_comment;
    EResultStatus m_status = EResultStatus::NotJudged;
    int32_t m_groupMode = 1;
    std::shared_ptr<CModuleSetup> m_moduleSetup;
    std::weak_ptr<host::ITestElement> m_owner;
};

}  // namespace plugin
