#pragma once
// The host's standard set, standard and standard limit (see host/Standards.h).
//
// A standard set is stored as one element whose name is the caller's choice (Save writes
// "Standards"; loading reads any name, so a caller may rename it):
//   <Standards>
//     <Standard Identifier="IEC 62353" Name="Direct method" Kind="1">
//       <Limit Key="::BF" Unit="µA" Upper="500" UpperEnabled="True" Lower="0" LowerEnabled="False"/>
//     </Standard>
//   </Standards>
// Identifier, Name and Key are required. When loading, Kind defaults to 1, Unit to empty, a bound
// value to 0, and a bound's Enabled to whether its value is written, so a hand-written
// <Limit Key="::ST" Unit="Ohm" Upper="0.3"/> has an enabled upper bound only. Numbers use "."
// whatever the locale. Any other element, or a value that does not read, is an error.
#include "host/Standards.h"

#include <array>
#include <optional>
#include <vector>

namespace host {

// What a bound in limitUnit is multiplied by to be in readingUnit: 1 for the same unit (or an
// empty one on either side; Judge refuses a bound without a unit for a reading with one), the ratio of the SI prefixes m, u, k, M for the same quantity
// ("mOhm" to "Ohm" 0.001); nothing for units of different quantities.
std::optional<double> UnitScale(const QString& limitUnit, const QString& readingUnit);

// A standard as the guide's chooser names it: its name, led by its identifier unless the name
// already starts with it. Editions of one standard, or one edition name of two standards, differ
// only together.
QString ShownName(const QString& identifier, const QString& name);

class HostStandardLimit final : public IStandardLimit {
public:
    QString Key() override { return m_key; }
    QString Unit() override { return m_unit; }
    void Init(const QString& key, const QString& unit, const QString& upper, const QString& lower) override;
    double LimitValue(int32_t index) override;
    void setLimitValue(int32_t index, double value) override;
    bool LimitEnabled(int32_t index) override;
    void setLimitEnabled(int32_t index, bool enabled) override;
    StandardLimitPtr Clone() override;

private:
    QString m_key;
    QString m_unit;
    std::array<double, 2> m_value{};
    std::array<bool, 2> m_enabled{};
};

class HostStandardLimits final : public IStandardLimits {
public:
    int32_t Count() override { return int32_t(m_items.size()); }
    StandardLimitPtr Item(int32_t index) override;
    void Add(const StandardLimitPtr& limit) override;
    void Remove(int32_t index) override;
    void Clear() override { m_items.clear(); }

private:
    std::vector<StandardLimitPtr> m_items;
};

class HostStandard final : public IStandard {
public:
    QString Identifier() override { return m_identifier; }
    QString Name() override { return m_name; }
    int32_t Kind() override { return m_kind; }
    void Init(const QString& identifier, const QString& name, int32_t kind) override;
    StandardPtr Clone() override;
    StandardLimitsPtr Limits() override { return m_limits; }
    void AddLimit(const StandardLimitPtr& limit) override { m_limits->Add(limit); }
    int32_t Evaluate(const QString& key, double value, bool overflow) override;
    StandardVerdict Judge(const QString& key, double value, const QString& unit, bool overflow) override;

private:
    QString m_identifier;
    QString m_name;
    int32_t m_kind = 0;
    std::shared_ptr<HostStandardLimits> m_limits = std::make_shared<HostStandardLimits>();
};

class HostStandardSet final : public IStandardSet {
public:
    int32_t Count() override { return int32_t(m_items.size()); }
    StandardPtr Item(int32_t index, const QString& identifier = {}, const QString& name = {}) override;
    void Add(const StandardPtr& standard) override;
    void Remove(const QString& identifier, const QString& name) override;
    void Clear() override { m_items.clear(); }
    StandardSetPtr Clone() override;
    void Load(const XmlElementPtr& element, const LoadContextPtr& context) override;
    XmlElementPtr Save(const XmlDocumentPtr& document) override;
    // Per printed standard: a heading with its identity, then a table of its limits, one row per
    // limit with the caption of its key and its enabled bounds (a disabled bound stays blank).
    void PrintReport(const ReportPtr& report, const StandardSetPtr& selected, const QVariant& keyTable) override;
    void UpdateReferences(const TestElementPtr& element) override {}

private:
    std::vector<StandardPtr> m_items;
};

}  // namespace host
