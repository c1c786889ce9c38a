#pragma once
// The result of a single or multi test: its measurements in order, keyed, with status, comment,
// the measuring analyzer's number, unit and a copy of the device's module setup.
#include "host/HostInterfaces.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/KeyedCollection.h"

#include <functional>

namespace plugin {

class CResultData final : public host::IResultData, public std::enable_shared_from_this<CResultData> {
public:
    // host::IResultData
    QString Comment() override { return m_comment; }
    void setComment(const QString& text) override { m_comment = text; }
    bool HasDialog() override { return !m_comment.isEmpty() || m_moduleSetup; }
    int32_t Status() override { return StatusNumber(m_status); }
    // index: a position from 1 or a key; null when there is no such entry.
    std::shared_ptr<host::IMeasurement> Measurement(const QVariant& index) override;
    int32_t MeasurementCount() override { return m_measurements.Count(); }
    int32_t ServiceRecord() override { return 0; }
    int32_t MTIID() override { return m_mtiID; }
    // The detailed result view in an element-setup form, bound to this result; null when the
    // result is not held by a shared pointer or no form can be made.
    host::DialogPtr CreateDialog() override;
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;

    bool TestVisible = true;

    // Library-internal.
    int32_t Count() const { return m_measurements.Count(); }
    std::shared_ptr<CMeasurement> Item(int32_t position) const { return m_measurements.Item(position); }
    // The measurements at the highest and lowest number; null when none carries a number.
    std::shared_ptr<CMeasurement> MaxMeasurement() const { return m_measurements.Item(m_maxIndex); }
    std::shared_ptr<CMeasurement> MinMeasurement() const { return m_measurements.Item(m_minIndex); }
    int32_t MaxIndex() const { return m_maxIndex; }
    int32_t MinIndex() const { return m_minIndex; }
    void setStatus(EResultStatus status) { m_status = status; }
    void setMTIID(int32_t id) { m_mtiID = id; }
    QString Unit() const { return m_unit; }
    void setUnit(const QString& unit) { m_unit = unit; }
    std::shared_ptr<CModuleSetup> ModuleSetup() const { return m_moduleSetup; }
    void setModuleSetup(const std::shared_ptr<CModuleSetup>& setup) { m_moduleSetup = setup; }
    // The element whose result this is: its rows are judged by its limits. Not held.
    host::TestElementPtr Owner() const { return m_owner.lock(); }
    void setOwner(const host::TestElementPtr& owner) { m_owner = owner; }

    // Stores a measurement: after the entry of afterKey, or at the end. A key already stored
    // keeps one entry: the failed reading of the two, else the higher value; a reading not taken
    // leaves the entry not measured unless it failed. While an entry is not measured the result
    // is not passed.
    void AddMeasurement(const std::shared_ptr<CMeasurement>& m, const QString& afterKey);
    // Whether a row should have measured and did not (fully).
    bool NotMeasured() const;
    // Empties the measurements; the status is not judged again and the analyzer number 0.
    void Reset();
    // Whether a stored reading (a measurement with a number) was judged by no limit: such a
    // result is never passed.
    bool HasUnjudgedReading() const;

private:
    void RecomputeMaxMin();
    void FoldStatus(EResultStatus status);

    QString m_unit;
    EResultStatus m_status = EResultStatus::NotJudged;
    KeyedCollection<CMeasurement> m_measurements;
    int32_t m_maxIndex = 0;
    int32_t m_minIndex = 0;
    QString m_comment;
    int32_t m_mtiID = 0;
    std::shared_ptr<CModuleSetup> m_moduleSetup;
    std::weak_ptr<host::ITestElement> m_owner;
};

// What the test result and the group result share of their "ResultItem" element.
namespace ResultItem {
// The host's load context, announced for one load and given back on every way out.
class ContextScope {
public:
    explicit ContextScope(const host::LoadContextPtr& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    host::LoadContextPtr m_context;
    int32_t m_token = 0;
};
// A copy of the plug-in's device-under-test setup when it holds modules, else null.
std::shared_ptr<CModuleSetup> DeviceSetupCopy();
// Reads a "Status", "Comment" or "PlugInData" child; false for any other child.
bool ReadCommonChild(const host::XmlElementPtr& child, const host::LoadContextPtr& context, EResultStatus& status, QString& comment,
                     std::shared_ptr<CModuleSetup>& moduleSetup);
// A new "ResultItem" with its status and comment; 0x8004A3EC (kind 3) when none is created.
host::XmlElementPtr Create(const host::XmlDocumentPtr& document, const QString& source, EResultStatus status, const QString& comment);
void AppendModuleSetup(const host::XmlElementPtr& item, const host::XmlDocumentPtr& document, const std::shared_ptr<CModuleSetup>& setup);
}  // namespace ResultItem

// Whether the element, or an element below it, holds a row that was not measured. A group whose
// children measured nothing has no result of its own, so its children are asked.
bool HoldsNotMeasured(const host::TestElementPtr& element);
// Whether the element, or an element below it, holds a stored row other than a heading: a
// reading, or a row that was not measured.
bool HoldsRows(const host::TestElementPtr& element);

// The report of a result at full detail: the held module setup's table, then a table of the rows
// (when there are any). Failing steps are passed over.
void PrintResultTable(const host::ReportPtr& report, const std::shared_ptr<CModuleSetup>& moduleSetup,
                      const std::function<QString()>& rows);

}  // namespace plugin
