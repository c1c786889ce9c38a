/*
 * Works out the verdicts to show for stored measurements, tests and groups, and finds the standard
 * to show beside a reading. Of checks one row, testOf combines the rows of a test, and ResultOf
 * and GroupOf call each other down the element tree to combine tests into groups. A stored pass is
 * checked again against the element's present limits, unless the run noted which standards judged
 * it. Reads of host objects are mostly wrapped so that an error counts as missing data, which
 * tends to give "not judged" instead of a pass.
 */
#include "plugin/core/MVerdict.h"

#include "host/ElementFilter.h"
#include "host/HostStandards.h"
#include "host/HostApp.h"
#include "host/HostUtils.h"
#include "instrument/CZurSafetyTest.h"
#include "instrument/VtiEnums.h"
#include "platform/Error.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModule.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"

#include <cmath>

namespace plugin::MVerdict {

namespace {

QString translated(const QString& text, const QVariantList& args = {})
{
    return host::HostApp::Translate(kZUR880, text, args);
}

// The list stays empty when the container cannot be read, so such an element is treated as one
// without children.
std::vector<host::TestElementPtr> childrenOf(const host::TestElementPtr& element)
{
    std::vector<host::TestElementPtr> children;
    platform::ignoreErrors([&] {
        if (const auto container = host::query<host::ITestContainer>(element))
            children = container->NewEnum();
    });
    return children;
}

// A parent is visited before its children, and the children are fetched only after that visit.
// Null entries are skipped.
void forEachElement(const std::vector<host::TestElementPtr>& elements, const std::function<void(const host::TestElementPtr&)>& visit)
{
    for (const host::TestElementPtr& e : elements) {
        if (!e)
            continue;
        visit(e);
        forEachElement(childrenOf(e), visit);
    }
}

// An error while reading gives null, which callers cannot tell from an element without a result.
std::shared_ptr<host::IResultData> resultOf(const host::TestElementPtr& element)
{
    std::shared_ptr<host::IResultData> result;
    platform::ignoreErrors([&] { result = element ? element->Result() : nullptr; });
    return result;
}

bool isGroup(const host::TestElementPtr& element)
{
    return host::query<host::ITestContainer>(element) != nullptr;
}

// A status of another plug-in, or one this plug-in does not know, is no verdict.
EResultStatus known(EResultStatus status)
{
    switch (status) {
    case EResultStatus::Passed:
    case EResultStatus::Failed:
    case EResultStatus::NotApplicable: return status;
    default: return EResultStatus::NotJudged;
    }
}

// The stricter of two verdicts: failed before not judged before not applicable before passed.
EResultStatus stricter(EResultStatus a, EResultStatus b)
{
    using S = EResultStatus;
    // The order of this list is the ranking. Not applicable with passed gives not applicable, and
    // failed with not judged gives failed.
    for (const S s : {S::Failed, S::NotJudged, S::NotApplicable})
        if (a == s || b == s)
            return s;
    return S::Passed;
}

// The mains voltage is recorded, not judged.
bool recordsOnly(const host::TestElementPtr& element)
{
    // Stays false when the test cannot be read, so an unjudged reading then ends as not judged and
    // not as recorded.
    bool mains = false;
    platform::ignoreErrors([&] {
        if (const auto test = host::query<IAutoTest>(element))
            if (const auto safetyTest = test->SafetyTest())
                mains = safetyTest->TestCode() == vti::etcMains;
    });
    return mains;
}

// Null can mean no limits, no standards or a failed read. Of therefore asks for the limits itself
// where the difference matters.
host::StandardSetPtr standardsOf(const host::TestElementPtr& element)
{
    host::StandardSetPtr standards;
    platform::ignoreErrors([&] {
        const std::shared_ptr<host::ILimitData> limits = element ? element->Limits() : nullptr;
        standards = limits ? limits->Standards() : nullptr;
    });
    return standards;
}

std::vector<host::StandardPtr> itemsOf(const host::StandardSetPtr& standards)
{
    std::vector<host::StandardPtr> items;
    int32_t count = 0;
    platform::ignoreErrors([&] { count = standards ? standards->Count() : 0; });
    // Items are counted from 1. Each has its own error guard, so one unreadable standard drops out
    // without hiding those after it.
    for (int32_t i = 1; i <= count; ++i)
        platform::ignoreErrors([&] {
            if (host::StandardPtr s = standards->Item(i))
                items.push_back(std::move(s));
        });
    return items;
}

// What standard's limits say of the stored reading, as a run would judge it.
host::StandardVerdict verdictUnder(const host::StandardPtr& standard, const CMeasurement& m)
{
    host::StandardVerdict verdict;
    if (!standard)
        return verdict;
    auto& row = const_cast<CMeasurement&>(m);
    const bool overflow = row.Flags().contains(QLatin1Char('O'));
    // A row without a number goes in as NaN, since a 0 could lie within the limits and look like a
    // real reading.
    const double value = m.HasNumber() ? row.Value().toDouble() : std::nan("");
    try {
        verdict = standard->Judge(row.LimitKey(), value, row.Unit(), overflow);
    } catch (const platform::Error& e) {
        // An error while judging counts as a failure with its text as the reason, so it cannot
        // leave a pass behind.
        verdict.status = host::StandardFailed;
        verdict.reason = translated(QStringLiteral("20859::The limits could not judge the reading: %%1"), {e.description()});
    }
    return verdict;
}

bool prints(const host::TestElementPtr& element)
{
    // A missing or unreadable filter counts as not printing, and GroupOf then does not let a
    // failure of that element fail its group.
    bool print = false;
    platform::ignoreErrors([&] {
        if (const auto filter = element->Filter())
            print = filter->Print();
    });
    return print;
}

// Each row of element's result that is a reading or should have been one (a heading row is
// none), with its verdict.
void forEachRow(const host::TestElementPtr& element, const CResultData& result,
                const std::function<void(const std::shared_ptr<CMeasurement>&, const Reading&)>& visit)
{
    for (int32_t i = 1; i <= result.Count(); ++i)
        if (const std::shared_ptr<CMeasurement> m = result.Item(i))
            if (const Reading r = Of(element, *m); !r.heading)
                visit(m, r);
}

EResultStatus testOf(const host::TestElementPtr& element, CResultData& result)
{
    using S = EResultStatus;
    const S own = known(StatusOf(&result));
    // A test marked not applicable keeps that status whatever its rows say.
    if (own == S::NotApplicable)
        return own;
    bool failed = own == S::Failed;
    bool unjudged = own == S::NotJudged;
    bool readings = false;
    forEachRow(element, result, [&](const std::shared_ptr<CMeasurement>&, const Reading& r) {
        readings = true;
        failed = failed || r.status == S::Failed;
        unjudged = unjudged || r.status == S::NotJudged;
    });
    if (failed)
        return S::Failed;
    // A pass needs the test's own status and at least one row that is no heading. Own status
    // passed with rows passed and not judged gives not judged; without rows it is not judged too.
    return unjudged || !readings ? S::NotJudged : S::Passed;
}

}  // namespace

// One limit with exactly this key and an enabled bound is enough. The default limits from
// MTestLimits have both bounds disabled and so do not count until one is enabled.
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
    if (m.IsHeading()) {
        out.heading = true;
        return out;
    }
    out.status = StatusFromNumber(const_cast<CMeasurement&>(m).Status());
    out.reason = m.Reason();
    // A failure outranks the not-measured mark; with another status the mark turns the row into
    // not judged.
    out.notMeasured = m.NotMeasured() && out.status != EResultStatus::Failed;
    if (out.notMeasured)
        out.status = EResultStatus::NotJudged;
    const bool overflow = const_cast<CMeasurement&>(m).Flags().contains(QLatin1Char('O'));
    // A stored pass needs a number that is not negative: -0.2 becomes failed, 0 stays passed. An
    // overflow row is exempt, as its flag and not its number tells what was read.
    if (out.status == EResultStatus::Passed && !overflow) {
        if (!m.HasNumber()) {
            out.status = EResultStatus::Failed;
            out.reason = translated(QStringLiteral("20858::The reading has no value."));
        } else if (const double value = const_cast<CMeasurement&>(m).Value().toDouble(); value < 0) {
            out.status = EResultStatus::Failed;
            out.reason = NegativeReason(value);
        }
    }
    return out;
}

Reading Of(const host::TestElementPtr& element, const CMeasurement& m)
{
    Reading out = Of(m);
    // A verdict that this run gave stands: it was judged by the standards the run selected.
    if (!element || out.status != EResultStatus::Passed || !m.JudgedBy().empty())
        return out;
    std::shared_ptr<host::ILimitData> limits;
    platform::ignoreErrors([&] { limits = element->Limits(); });
    // Without limits of its own (an element of another kind) the stored verdict stands.
    if (!limits)
        return out;
    // Limits that hold no standards give an empty list below, so judged stays false and the
    // reading ends as recorded or not judged.
    const host::StandardSetPtr standards = standardsOf(element);
    bool judged = false;
    bool passes = false;
    QString failedStandard, shownName, reason;
    // With standard A failing and B passing the row stays passed. With A failing and B having no
    // say it fails and names A.
    for (const host::StandardPtr& standard : itemsOf(standards)) {
        const host::StandardVerdict verdict = verdictUnder(standard, m);
        judged = judged || verdict.status == host::StandardPassed || verdict.status == host::StandardFailed;
        passes = passes || verdict.status == host::StandardPassed;
        // The first failing standard is kept together with its reason. As long as no name could be
        // read, a later failure replaces them.
        if (verdict.status == host::StandardFailed && failedStandard.isEmpty()) {
            platform::ignoreErrors([&] {
                failedStandard = standard->Name();
                shownName = host::ShownName(standard->Identifier(), failedStandard);
            });
            reason = verdict.reason;
        }
    }
    if (!judged) {
        if (recordsOnly(element))
            out.recorded = true;
        else
            out.status = EResultStatus::NotJudged;
    } else if (!passes) {
        // One standard of its own passing it is enough: the run may have selected that one.
        out.status = EResultStatus::Failed;
        out.failedStandard = failedStandard;
        out.reason = !reason.isEmpty() ? reason
                                       : translated(QStringLiteral("20875::Stored as passed, yet beyond the limits of %%1."), {shownName});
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
    // Asked before the status, because a row not measured carries not judged and a recorded one
    // carries passed, and their own texts would be lost.
    if (reading.notMeasured)
        return translated(QStringLiteral("20345::not measured"));
    if (reading.recorded)
        return translated(QStringLiteral("20873::recorded"));
    return CMeasurement::VerdictText(reading.status);
}

EResultStatus ResultOf(const host::TestElementPtr& element)
{
    const std::shared_ptr<host::IResultData> result = resultOf(element);
    if (!result)
        return EResultStatus::NotJudged;
    // A result with rows is judged from them. Another plug-in's test has only its stored status,
    // and a group combines its own status with its children's.
    if (const auto data = std::dynamic_pointer_cast<CResultData>(result))
        return testOf(element, *data);
    EResultStatus status = known(StatusOf(result));
    if (!isGroup(element))
        return status;
    // The children can only make the stored status stricter: a group stored as passed with an
    // unjudged child becomes not judged, while one stored as failed stays failed though its
    // children pass.
    status = stricter(status, GroupOf(element));
    // A summary beyond the group's own limits fails it.
    if (const auto group = std::dynamic_pointer_cast<CResultTestGroup>(result))
        if (const std::shared_ptr<CMeasurement> summary = group->Summary())
            if (Of(element, *summary).status == EResultStatus::Failed)
                status = EResultStatus::Failed;
    return status;
}

// Collects flags over the direct children and ranks them at the end: failed, then not judged, then
// not applicable if no child had another verdict, else passed. Passed with not applicable gives
// passed. A group without children that count gives not applicable. The aborted flag is not handed
// on to child groups.
EResultStatus GroupOf(const host::TestElementPtr& group, bool aborted)
{
    using S = EResultStatus;
    bool failed = false;
    bool untested = false;
    bool allMarked = true;
    for (const host::TestElementPtr& child : childrenOf(group)) {
        if (!child)
            continue;
        const std::shared_ptr<host::IResultData> result = resultOf(child);
        S verdict = S::NotJudged;
        // The result views hide a test that the run does not perform; one not measured still counts.
        bool counts = true;
        if (const auto data = std::dynamic_pointer_cast<CResultData>(result)) {
            verdict = testOf(child, *data);
            // Keeps a hidden test without a verdict from making the group not judged, unless it is
            // marked as not measured.
            counts = data->TestVisible || data->NotMeasured();
        } else if (isGroup(child)) {
            // A child group that measured nothing has no result and is passed over; one that has
            // none over rows of its children still tells what they did.
            if (!result && !HoldsRows(child))
                continue;
            // A child group with a result goes through ResultOf, which adds its stored status and
            // summary; without one only its children can speak.
            verdict = result ? ResultOf(child) : GroupOf(child);
        } else if (result) {
            verdict = known(StatusOf(result));
        } else {
            continue;
        }
        untested = untested || (verdict == S::NotJudged && counts);
        if (verdict != S::NotApplicable) {
            allMarked = false;
            // A failed child whose filter does not print leaves the group as it is.
            failed = failed || (verdict == S::Failed && prints(child));
        }
    }
    // A run that ended early judges no group, as the exit status of a stop says nothing more.
    if (aborted)
        return S::NotJudged;
    if (failed)
        return S::Failed;
    if (untested)
        return S::NotJudged;
    return allMarked ? S::NotApplicable : S::Passed;
}

void ForEachReading(const std::vector<host::TestElementPtr>& elements,
                    const std::function<void(const host::TestElementPtr&, const std::shared_ptr<CMeasurement>&, const Reading&)>& visit)
{
    // An element without rows of its own is passed over, but its children are still reached by the
    // walk.
    forEachElement(elements, [&](const host::TestElementPtr& e) {
        std::shared_ptr<CResultData> result;
        platform::ignoreErrors([&] { result = std::dynamic_pointer_cast<CResultData>(e->Result()); });
        if (result)
            forEachRow(e, *result, [&](const std::shared_ptr<CMeasurement>& m, const Reading& r) { visit(e, m, r); });
    });
}

Outcome OutcomeOf(const std::vector<host::TestElementPtr>& elements)
{
    using S = EResultStatus;
    Outcome outcome;
    // The flags only ever turn on and are independent, so an outcome can be failed and not
    // measured at once. Tests are looked at directly without asking their print filter, so a
    // failure that leaves its group untouched still counts here.
    forEachElement(elements, [&](const host::TestElementPtr& e) {
        const std::shared_ptr<host::IResultData> any = resultOf(e);
        const auto result = std::dynamic_pointer_cast<CResultData>(any);
        if (!result) {
            // A group fails by its children, and by its summary beyond the group's own limits.
            outcome.failed = outcome.failed || (any && isGroup(e) && ResultOf(e) == S::Failed);
            return;
        }
        outcome.failed = outcome.failed || StatusOf(result) == S::Failed;
        bool readings = false;
        bool unjudged = false;
        forEachRow(e, *result, [&](const std::shared_ptr<CMeasurement>& m, const Reading& r) {
            readings = true;
            outcome.failed = outcome.failed || r.status == S::Failed;
            // The row's own mark is asked, not the one in the reading, which is cleared on a
            // failed row. Such a row sets both failed and notMeasured.
            outcome.notMeasured = outcome.notMeasured || m->NotMeasured();
            // Rows not measured also read as not judged, so they are left out here to keep the two
            // flags apart.
            unjudged = unjudged || (r.status == S::NotJudged && !m->NotMeasured());
        });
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
        // The walk includes element itself and ends at the first group with a filter that has
        // entries; an empty filter does not count. An error on the way ends it with false.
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
    // ModuleAllowedInGroups raises for a missing module; here that, like another error, means the
    // module does not pass.
    platform::ignoreErrors([&] { passes = MModuleUtils::ModuleAllowedInGroups(element, module); });
    return passes;
}

// Picks the standard whose limits belong beside a reading, starting from the one the caller names.
// chosen turns false only when a different standard is returned, so it stays true for a null
// result or when the search falls back to the caller's choice.
host::StandardPtr JudgingStandard(const host::TestElementPtr& element, const CMeasurement& measurement, const QString& identifier,
                                  const QString& name, bool& chosen)
{
    chosen = true;
    const host::StandardSetPtr standards = standardsOf(element);
    if (!standards)
        return nullptr;
    host::StandardPtr preferred;
    // Positions count from 1, so 0 leaves the choice to the identifier and name.
    platform::ignoreErrors([&] { preferred = standards->Item(0, identifier, name); });
    const Reading reading = Of(element, measurement);
    // Without a pass or a failure there is no verdict for a standard to explain, so the caller's
    // choice is kept.
    if (reading.status != EResultStatus::Passed && reading.status != EResultStatus::Failed)
        return preferred;
    const QString key = const_cast<CMeasurement&>(measurement).LimitKey();
    const auto byName = [&](const QString& id, const QString& n) {
        host::StandardPtr s;
        platform::ignoreErrors([&] { s = standards->Item(0, id, n); });
        return s;
    };
    const std::vector<std::pair<QString, QString>>& judgedBy = measurement.JudgedBy();
    // A failure found by judging a stored pass again names its own standard, which goes before the
    // name stored in the row.
    const QString failedStandard = reading.failedStandard.isEmpty() ? measurement.FailedStandard() : reading.failedStandard;
    host::StandardPtr found;
    if (!judgedBy.empty()) {
        // A standard that took part in the run's judging is shown as asked, even if another one
        // caused the failure.
        for (const auto& [id, n] : judgedBy)
            if (id == identifier && n == name)
                return preferred;
        // A failure is shown with the limits it failed.
        for (const auto& [id, n] : judgedBy)
            if (!found && (reading.status != EResultStatus::Failed || n == measurement.FailedStandard()))
                found = byName(id, n);
        // Reached when no noted standard matched or could be read, for example a failure whose
        // standard is not among those noted; the first noted one is tried then.
        if (!found)
            found = byName(judgedBy.front().first, judgedBy.front().second);
    } else {
        // A stored verdict stands beside limits that give it: a pass beside limits it is within.
        const int32_t gives = reading.status == EResultStatus::Passed ? host::StandardPassed : host::StandardFailed;
        const auto nameOf = [](const host::StandardPtr& s) {
            QString n;
            platform::ignoreErrors([&] { n = s ? s->Name() : QString(); });
            return n;
        };
        // Only a failure with a known standard name narrows the choice. A pass, or a failure
        // without a name, fits with whatever standard is tried.
        const auto fits = [&](const host::StandardPtr& s) {
            return reading.status != EResultStatus::Failed || failedStandard.isEmpty() || nameOf(s) == failedStandard;
        };
        // The search loosens step by step: the caller's standard if it gives the stored verdict,
        // another that gives it, the caller's if it has an enabled limit for the key, then another
        // with such a limit. With a stored pass at 0.3, a preferred limit of 0.1 and a second one
        // of 0.5, the second is shown.
        if (preferred && verdictUnder(preferred, measurement).status == gives && fits(preferred))
            return preferred;
        for (const host::StandardPtr& s : itemsOf(standards))
            if (!found && verdictUnder(s, measurement).status == gives && fits(s))
                found = s;
        if (!found && Judges(preferred, key))
            return preferred;
        for (const host::StandardPtr& s : itemsOf(standards))
            if (!found && Judges(s, key) && fits(s))
                found = s;
    }
    if (!found)
        return preferred;
    chosen = found == preferred;
    return found;
}

}  // namespace plugin::MVerdict
