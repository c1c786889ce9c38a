#pragma once
// The limits of one test element: a set of the host's standards, each with one limit per limit
// key of the element, stored as "ExpectedResult". A reference copy taken on load and copy lets
// the standards be rebuilt for the element's current keys.
#include "host/Standards.h"
#include "plugin/core/ResultStatus.h"

namespace plugin {

// What the limits say of one measurement under the standards chosen for the run.
struct LimitVerdict {
    // Not judged when no limit judged it, else passed or failed.
    EResultStatus status = EResultStatus::NotJudged;
    // The name of the first standard it failed.
    QString failedStandard;
    // Why it failed when its value does not tell: no value, a limit in another quantity, an
    // error while judging.
    QString reason;
    // The bound it crossed nearest to it, in its unit, and which (host::LimitUpper or
    // host::LimitLower; -1 none).
    double crossed = 0;
    int32_t crossedSide = -1;
    // The standards whose limits judged it (identifier, name), in the candidates' order.
    std::vector<std::pair<QString, QString>> judgedBy;
};

class CLimitData : public virtual host::ILimitData, public std::enable_shared_from_this<CLimitData> {
public:
    ~CLimitData() override;

    // Rebuilds each standard that has a counterpart in the reference copy for the element's
    // current keys (MergeStandard) and moves it to the end.
    void UpdateStandardsCollection();
    void CopyFrom(const std::shared_ptr<host::ILimitData>& source);
    // owner: the element whose test ID, unit and module need decide the keys; held, not owned.
    void Init(const host::TestElementPtr& owner, bool hasDialog);

    QString Description() override { return {}; }
    void setDescription(const QString&) override {}
    bool HasDialog() override { return m_hasDialog; }
    host::StandardSetPtr Standards() override { return m_standards; }
    host::TestElementPtr Owner() override { return m_owner.lock(); }
    std::shared_ptr<host::ILimitData> Clone() override;
    // The host's limit view in an element-setup form, announced the element's limit keys and bound
    // to this limit data, after the standards were rebuilt for those keys. Null without dialog,
    // without the host's view, without owner, or when the limits are not held by a shared
    // pointer. Never raises.
    host::DialogPtr CreateDialog() override;
    // The template's standard of that identity when there is one, else a new standard with the
    // element's default limits; added to Standards.
    host::StandardPtr CreateStandard(const QString& identifier, const QString& name) override;
    // A failed load keeps the standards as they were. An "ExpectedResult" without standards
    // loads as an empty set, which saves as it came.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // Null when there is no set of standards; an empty set saves as an empty "ExpectedResult".
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;
    void UpdateLimits(const QVariant&) override {}
    // This element's standards, among the candidates, whose limits the measurement fails (or
    // that fail while judging it); null when none fails. Never raises.
    host::StandardSetPtr FindFailedStandards(const std::shared_ptr<host::IMeasurement>& measurement,
                                             const host::StandardSetPtr& candidates) override;
    // The measurement under this element's standards among the candidates. A limit judges it
    // in the measurement's unit; a measurement without a value or with a negative one, a limit
    // in another quantity or without a unit and an error while judging fail it with the reason.
    // Never raises.
    LimitVerdict Judge(const std::shared_ptr<host::IMeasurement>& measurement, const host::StandardSetPtr& candidates);

private:
    // Every candidate's own standard with its verdict, in the candidates' order.
    std::vector<std::pair<host::StandardPtr, host::StandardVerdict>> Verdicts(const std::shared_ptr<host::IMeasurement>& measurement,
                                                                              const host::StandardSetPtr& candidates,
                                                                              QString& valueReason);
    void copyFrom(host::ILimitData& source);
    host::StandardPtr MergeStandard(const host::StandardPtr& current, const host::StandardPtr& reference);

    host::StandardSetPtr m_standards;
    host::StandardSetPtr m_referenceStandards;
    std::weak_ptr<host::ITestElement> m_owner;
    bool m_hasDialog = true;
};

}  // namespace plugin
