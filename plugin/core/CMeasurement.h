#pragma once
// One measured value of a test: key, description, value with its type and display format, unit,
// flag letters ("O" overflow), pass or fail status and the first failed standard.
#include "host/HostInterfaces.h"
#include "host/Report.h"
#include "host/Standards.h"
#include "plugin/core/ResultStatus.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace plugin {

// The part of a measurement key that selects a limit: from the last "::" up to, not including,
// the first "#" after it. "::3::BF#R1" gives "::BF"; a key without "::" gives "".
QString MeasurementLimitKey(const QString& key);

// The value that an overflow reading stands as.
constexpr int32_t OVERFLOW_VALUE = 99999;

// The applied-part class of a multi test's heading rows: the module's row above its lead rows.
inline const QString kHeadingClass = QStringLiteral("_");

// The flag letter of a row that should have measured and took no reading, or lacks one of its
// readings (its value is then the highest of those taken). Such a row is never passed.
constexpr char16_t NOT_MEASURED_FLAG = u'N';

class CMeasurement final : public host::IMeasurement, public std::enable_shared_from_this<CMeasurement> {
public:
    // host::IMeasurement
    QString Description() override { return m_description; }
    QString Key() override { return m_key; }
    QString LimitKey() override { return MeasurementLimitKey(m_key); }
    int32_t Status() override { return StatusNumber(m_status); }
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
    void setStatus(EResultStatus status) { m_status = status; }
    void setUnit(const QString& unit) { m_unit = unit; }
    void setValue(const QVariant& value) { m_value = value; }
    // A capital "O" anywhere makes the value the overflow value.
    void setFlags(const QString& flags);
    bool NotMeasured() const { return m_flags.contains(QChar(NOT_MEASURED_FLAG)); }
    // Flags the row not measured; unless it failed, it has no status any more.
    void MarkNotMeasured();
    QString FailedStandard() const { return m_failedStandard; }
    void setFailedStandardFrom(const CMeasurement& other)
    {
        m_failedStandard = other.m_failedStandard;
        m_reason = other.m_reason;
        m_judgedBy = other.m_judgedBy;
    }
    // The standards (identifier, name) whose limits judged the reading when this run judged it;
    // not stored, so empty for a reading loaded from a file.
    const std::vector<std::pair<QString, QString>>& JudgedBy() const { return m_judgedBy; }
    // Why the reading failed when its value does not tell (no value, a limit in another
    // quantity, an error while judging); empty otherwise. Stored as "Reason".
    QString Reason() const { return m_reason; }
    // The module number of the key: all digits after the leading "::" (0 when there are none).
    int32_t LeadNumber() const;
    // Sets key, description and the value format for the analyzer test code; code 0 with a
    // source copies the source's value type, format, flags, value and unit.
    void Init(const QString& key, const QString& description, int32_t testCode, const std::shared_ptr<host::IMeasurement>& source,
              bool textMark);
    // Passed, failed with the first failed standard's name (and the reason when the value does
    // not tell it), or not judged when no limit judged the reading.
    void EvaluateLimits(const std::shared_ptr<host::ILimitData>& limits, const std::shared_ptr<host::IStandardSet>& candidates);
    // One row of the result report table, or "" (flag 0x10 prints failed measurements only):
    // description, value (DisplayValue), unit, verdict and the reason of a failure that the value
    // does not tell. The verdict is MVerdict's of this row of element's result (without element,
    // of the row alone).
    QString ReportLine(const host::ReportPtr& report, const host::TestElementPtr& element = nullptr);
    // The row of a group's summary: its value with the group's verdict.
    QString ReportLine(const host::ReportPtr& report, EResultStatus shownStatus);
    // The value as the report prints it.
    QString FormattedValue() const;
    // The value as the report and the result list show it: "over range" for an overflow, the
    // number in its format otherwise (DisplayNumber), a text as it stands.
    QString DisplayValue() const;
    // The number in pattern; for a failed reading with as many more decimals as it takes to show
    // it beyond the bound it crossed: 10.4 against 10 never shows as "10".
    QString DisplayNumber(const QString& pattern) const;
    // A bound in this measurement's format, unless the format would round it: then exactly.
    QString BoundText(double bound) const;
    // The bound a failed reading crossed, in its unit, as judged: host::LimitUpper or
    // host::LimitLower, or -1 when it crossed none (over range, another quantity, not judged here).
    int32_t CrossedSide() const { return m_crossedSide; }
    double Crossed() const { return m_crossed; }
    // The verdict of a status in words: passed, failed, not judged, not applicable.
    static QString VerdictText(EResultStatus status);
    // This reading's verdict in words, as MVerdict gives it.
    QString Verdict() const;
    // Whether the value is a number: a number, or a text that reads as a finite one.
    bool HasNumber() const;
    // A heading row of a multi test (its class is "_"): no reading, whatever its value.
    bool IsHeading() const;

private:
    void RequireFiniteValue(const QString& stored) const;
    QString ReportRow(const host::ReportPtr& report, EResultStatus status, const QString& verdict, const QString& reason) const;

    QString m_key;
    QString m_description;
    QVariant m_value;
    int32_t m_valueType = 0;
    EResultStatus m_status = EResultStatus::NotJudged;
    QString m_unit;
    QString m_flags;
    QString m_failedStandard;
    QString m_reason;
    // The bound a failed reading crossed (LimitUpper or LimitLower; -1 none), as judged.
    double m_crossed = 0;
    int32_t m_crossedSide = -1;
    std::vector<std::pair<QString, QString>> m_judgedBy;
    QString m_valueFormat;
};

}  // namespace plugin
