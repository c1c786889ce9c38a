#include "plugin/core/MVerdict.h"

#include "host/HostApp.h"
#include "host/HostUtils.h"
#include "platform/Error.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModule.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"

namespace plugin::MVerdict {

namespace {

QString translated(const QString& text, const QVariantList& args = {})
{
    return host::HostApp::Translate(kZUR880, text, args);
}

std::vector<host::TestElementPtr> childrenOf(const host::TestElementPtr& element)
{
    std::vector<host::TestElementPtr> children;
    platform::ignoreErrors([&] {
        if (const auto container = host::query<host::ITestContainer>(element))
            children = container->NewEnum();
    });
    return children;
}

void forEachElement(const std::vector<host::TestElementPtr>& elements, const std::function<void(const host::TestElementPtr&)>& visit)
{
    for (const host::TestElementPtr& e : elements) {
        if (!e)
            continue;
        visit(e);
        forEachElement(childrenOf(e), visit);
    }
}

}  // namespace

bool Judges(const host::StandardPtr& standard, const QString& key)
{
    bool found = false;
    platform::ignoreErrors([&] {
        const host::StandardLimitsPtr limits = standard ? standard->Limits() : nullptr;
        for (int32_t i = 1; limits && i <= limits->Count() && !found; ++i) {
            const host::StandardLimitPtr limit = limits->Item(i);
            found = limit && limit->Key() == key && (limit->LimitEnabled(host::LimitUpper) || limit->LimitEnabled(host::LimitLower));
        }
    });
    return found;
}

Reading Of(const CMeasurement& m)
{
    Reading out;
    out.status = StatusFromNumber(const_cast<CMeasurement&>(m).Status());
    out.reason = m.Reason();
    if (!m.HasNumber() && !m.NotMeasured()) {
        out.heading = true;
        out.status = EResultStatus::NotJudged;
        return out;
    }
    out.notMeasured = m.NotMeasured() && out.status != EResultStatus::Failed;
    if (out.notMeasured)
        out.status = EResultStatus::NotJudged;
    const bool overflow = const_cast<CMeasurement&>(m).Flags().contains(QLatin1Char('O'));
    if (out.status == EResultStatus::Passed && m.HasNumber() && !overflow) {
        const double value = const_cast<CMeasurement&>(m).Value().toDouble();
        if (value < 0) {
            out.status = EResultStatus::Failed;
            out.reason = NegativeReason(value);
        }
    }
    return out;
}

QString NegativeReason(double value)
{
    return translated(QStringLiteral("20870::The reading %%1 is negative: a magnitude cannot be, so no limit passes it."),
                      {host::HostUtils::ToText(value)});
}

QString Text(const Reading& reading)
{
    if (reading.heading)
        return {};
    if (reading.notMeasured)
        return translated(QStringLiteral("20345::not measured"));
    return CMeasurement::VerdictText(reading.status);
}

void ForEachReading(const std::vector<host::TestElementPtr>& elements,
                    const std::function<void(const host::TestElementPtr&, const std::shared_ptr<CMeasurement>&, const Reading&)>& visit)
{
    forEachElement(elements, [&](const host::TestElementPtr& e) {
        std::shared_ptr<CResultData> result;
        platform::ignoreErrors([&] { result = std::dynamic_pointer_cast<CResultData>(e->Result()); });
        for (int32_t i = 1; result && i <= result->Count(); ++i)
            if (const std::shared_ptr<CMeasurement> m = result->Item(i))
                if (const Reading r = Of(*m); !r.heading)
                    visit(e, m, r);
    });
}

Outcome OutcomeOf(const std::vector<host::TestElementPtr>& elements)
{
    using S = EResultStatus;
    Outcome outcome;
    forEachElement(elements, [&](const host::TestElementPtr& e) {
        std::shared_ptr<CResultData> result;
        platform::ignoreErrors([&] { result = std::dynamic_pointer_cast<CResultData>(e->Result()); });
        if (!result)
            return;
        outcome.failed = outcome.failed || StatusOf(result) == S::Failed;
        bool readings = false;
        bool unjudged = false;
        for (int32_t i = 1; i <= result->Count(); ++i) {
            const std::shared_ptr<CMeasurement> m = result->Item(i);
            if (!m)
                continue;
            const Reading r = Of(*m);
            if (r.heading)
                continue;
            readings = true;
            outcome.failed = outcome.failed || r.status == S::Failed;
            outcome.notMeasured = outcome.notMeasured || m->NotMeasured();
            unjudged = unjudged || (r.status == S::NotJudged && !m->NotMeasured());
        }
        outcome.notJudged = outcome.notJudged || unjudged;
        // A result of readings without a verdict of its own, none of them unjudged: some it
        // should have taken are missing.
        outcome.notMeasured = outcome.notMeasured || (readings && StatusOf(result) == S::NotJudged && !unjudged);
    });
    return outcome;
}

bool ModulesFiltered(const host::TestElementPtr& element)
{
    bool filtered = false;
    platform::ignoreErrors([&] {
        for (host::TestElementPtr current = element; current && !filtered; current = current->Parent()) {
            const auto test = host::query<IAutoTest>(current);
            if (!test || !test->IsGroup())
                continue;
            const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(current->Configuration());
            const auto filter = config && config->Modules() ? config->Modules()->Filter() : nullptr;
            filtered = filter && filter->Count() >= 1;
        }
    });
    return filtered;
}

bool ModulePasses(const host::TestElementPtr& element, const std::shared_ptr<CModule>& module)
{
    bool passes = false;
    platform::ignoreErrors([&] { passes = MModuleUtils::ModuleAllowedInGroups(element, module); });
    return passes;
}

host::StandardPtr JudgingStandard(const host::TestElementPtr& element, const CMeasurement& measurement, const QString& identifier,
                                  const QString& name, bool& chosen)
{
    chosen = true;
    host::StandardSetPtr standards;
    platform::ignoreErrors([&] {
        const std::shared_ptr<host::ILimitData> limits = element ? element->Limits() : nullptr;
        standards = limits ? limits->Standards() : nullptr;
    });
    if (!standards)
        return nullptr;
    host::StandardPtr preferred;
    platform::ignoreErrors([&] { preferred = standards->Item(0, identifier, name); });
    const Reading reading = Of(measurement);
    if (reading.status != EResultStatus::Passed && reading.status != EResultStatus::Failed)
        return preferred;
    const QString key = const_cast<CMeasurement&>(measurement).LimitKey();
    const auto byName = [&](const QString& id, const QString& n) {
        host::StandardPtr s;
        platform::ignoreErrors([&] { s = standards->Item(0, id, n); });
        return s;
    };
    const std::vector<std::pair<QString, QString>>& judgedBy = measurement.JudgedBy();
    host::StandardPtr found;
    if (!judgedBy.empty()) {
        for (const auto& [id, n] : judgedBy)
            if (id == identifier && n == name)
                return preferred;
        // A failure is shown with the limits it failed.
        for (const auto& [id, n] : judgedBy)
            if (!found && (reading.status != EResultStatus::Failed || n == measurement.FailedStandard()))
                found = byName(id, n);
        if (!found)
            found = byName(judgedBy.front().first, judgedBy.front().second);
    } else {
        if (Judges(preferred, key))
            return preferred;
        int32_t count = 0;
        platform::ignoreErrors([&] { count = standards->Count(); });
        for (int32_t i = 1; i <= count && !found; ++i) {
            host::StandardPtr s;
            platform::ignoreErrors([&] { s = standards->Item(i); });
            QString sName;
            platform::ignoreErrors([&] { sName = s ? s->Name() : QString(); });
            if (Judges(s, key) && (reading.status != EResultStatus::Failed || measurement.FailedStandard().isEmpty() || sName == measurement.FailedStandard()))
                found = s;
        }
    }
    if (!found)
        return preferred;
    chosen = found == preferred;
    return found;
}

}  // namespace plugin::MVerdict
