#pragma once
// One measured value of a test: key, description, value with its type and display format, unit,
// flag letters ("O" overflow), pass or fail status and the first failed standard.
#include "host/HostInterfaces.h"
#include "host/Report.h"
#include "host/Standards.h"

#include <QString>
#include <QVariant>

namespace plugin {

// The part of a measurement key that selects a limit: from the last "::" up to, not including,
// the first "#" after it. "::3::BF#R1" gives "::BF"; a key without "::" gives "".
QString MeasurementLimitKey(const QString& key);

// The value that an overflow reading stands as.
constexpr int32_t OVERFLOW_VALUE = 99999;

// The flag letter of a row that should have measured and took no reading, or lacks one of its
// readings (its value is then the highest of those taken). Such a row is never passed.
constexpr char16_t NOT_MEASURED_FLAG = u'N';

class CMeasurement final : public host::IMeasurement, public std::enable_shared_from_this<CMeasurement> {
public:
    // host::IMeasurement
    QString Description() override { return m_description; }
    QString Key() override { return m_key; }
    QString LimitKey() override { return MeasurementLimitKey(m_key); }
    int32_t Status() override { return m_status; }
    QString Unit() override { return m_unit; }
    QVariant Value() override { return m_value; }
    QVariant PresetValue() override { return QVariant(); }
    int32_t ValueType() override { return m_valueType; }
    QString ValueFormat() override { return m_valueFormat; }
    QString Flags() override { return m_flags; }
    QString ToolTipText() override;
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;

    // Library-internal.
    void setDescription(const QString& text) { m_description = text; }
    void setStatus(int32_t status) { m_status = status; }
    void setUnit(const QString& unit) { m_unit = unit; }
    void setValue(const QVariant& value) { m_value = value; }
    // A capital "O" anywhere makes the value the overflow value.
    void setFlags(const QString& flags);
    bool NotMeasured() const { return m_flags.contains(QChar(NOT_MEASURED_FLAG)); }
    // Flags the row not measured; unless it failed, it has no status any more.
    void MarkNotMeasured();
    QString FailedStandard() const { return m_failedStandard; }
    void setFailedStandardFrom(const CMeasurement& other) { m_failedStandard = other.m_failedStandard; }
    // The module number of the key: all digits after the leading "::" (0 when there are none).
    int32_t LeadNumber() const;
    // Sets key, description and the value format for the analyzer test code; code 0 with a
    // source copies the source's value type, format, flags, value and unit.
    void Init(const QString& key, const QString& description, int32_t testCode, const std::shared_ptr<host::IMeasurement>& source,
              bool textMark);
    // Status 1 passed, or 2 failed with the first failed standard's name.
    void EvaluateLimits(const std::shared_ptr<host::ILimitData>& limits, const std::shared_ptr<host::IStandardSet>& candidates);
    // One row of the result report table, or "" (flag 0x10 prints failed measurements only).
    QString ReportLine(const host::ReportPtr& report);
    // The value as the report prints it.
    QString FormattedValue() const;
    // Whether the value is a number (the heading rows of a multi test hold a text).
    bool HasNumber() const;

private:
    QString m_key;
    QString m_description;
    QVariant m_value;
    int32_t m_valueType = 0;
    int32_t m_status = 0;
    QString m_unit;
    QString m_flags;
    QString m_failedStandard;
    QString m_valueFormat;
};

}  // namespace plugin
