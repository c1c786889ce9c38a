#pragma once
// What a reading, a test's result and a whole run count as, in one place: the run's lines and
// exit status, the result list and the report all take it from here; and which modules the
// enclosing groups' filters let through, and which standard's limits a verdict comes from.
#include "host/HostInterfaces.h"
#include "host/Standards.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/ResultStatus.h"

#include <functional>
#include <vector>

namespace plugin {

class CModule;

namespace MVerdict {

// What one stored row counts as.
struct Reading {
    // Failed, Passed, NotJudged (no limit judged it, or it lacks a reading) or NotApplicable.
    EResultStatus status = EResultStatus::NotJudged;
    // A reading it should have taken is missing, and it did not fail.
    bool notMeasured = false;
    // A heading row of a multi test: no reading, so no verdict.
    bool heading = false;
    // Passed with no limit to judge it: the mains voltage, recorded rather than judged.
    bool recorded = false;
    // Why it failed when its value does not tell.
    QString reason;
    // The standard whose limits failed a stored "passed" (judged again below); "" otherwise.
    QString failedStandard;
};

// The verdict of a stored row. A negative value never passes: the analyzer's readings are
// magnitudes, so a stored one that passed by its sign fails, with the reason; nor does a row
// without a number.
Reading Of(const CMeasurement& measurement);
// The verdict of a row of element's result. A "passed" that this run did not judge (it was
// loaded) is judged again by the element's own limits: it stays passed when the limits of one of
// its standards pass it, fails with the reason when every one that judges it fails it, and is not
// judged when none judges it, but for the mains voltage: recorded. An element without limits
// (of another kind) leaves the stored verdict as it is.
Reading Of(const host::TestElementPtr& element, const CMeasurement& measurement);
// The verdict in words, as the result list, the report and the run's lines show it; "" for a
// heading row.
QString Text(const Reading& reading);

// The verdict of element's result: a test's from its own status and its rows' verdicts (a failed
// row fails it; a row not judged or not measured, or no reading at all, leaves it not judged); a
// group's from its own stored status and its children's verdicts (GroupOf). Not judged without a
// result.
EResultStatus ResultOf(const host::TestElementPtr& element);
// A group's verdict folded from its children's: aborted (the run ended early) leaves it not
// judged; else a failure of a child whose filter prints wins; a child not judged or not measured
// (a test the result views hide only when it is not measured) leaves it not judged; children that
// are all marked, or have no result, leave it not applicable; else it passed. A test without a result is passed over, and so is a
// child group that measured nothing (it holds no row).
EResultStatus GroupOf(const host::TestElementPtr& group, bool aborted = false);
// Why a negative reading passes no limit: the analyzer's readings are magnitudes.
QString NegativeReason(double value);

// What the readings stored with the elements say of the whole run.
struct Outcome {
    bool failed = false;       // a result, a reading or a group failed
    bool notMeasured = false;  // a reading that should have been taken was not
    bool notJudged = false;    // a reading that no limit judged
};

// Every row of every test's result, at any depth, that is a reading or should have been one
// (heading rows and group summaries are none), with its verdict.
void ForEachReading(const std::vector<host::TestElementPtr>& elements,
                    const std::function<void(const host::TestElementPtr&, const std::shared_ptr<CMeasurement>&, const Reading&)>& visit);
Outcome OutcomeOf(const std::vector<host::TestElementPtr>& elements);

// Whether the module filter of a test group of this plug-in from element up to the top has a
// criterion: then only the modules that ModulePasses lets through get rows and readings.
bool ModulesFiltered(const host::TestElementPtr& element);
// Whether module passes the filters of every test group from element up to the top.
bool ModulePasses(const host::TestElementPtr& element, const std::shared_ptr<CModule>& module);

// Whether standard has a limit of key with a bound: only such a limit judges a reading.
bool Judges(const host::StandardPtr& standard, const QString& key);

// The standard of element whose limits gave measurement its verdict: the chosen one (identifier,
// name) when its limits judged the reading, else one of the standards the run judged it by (the
// failed one for a failure) or, for a reading loaded from a file, the failed standard or the first
// whose limits judge its key. The chosen standard for a reading without a verdict, or when none
// is found. chosen tells whether the answer is the chosen standard.
host::StandardPtr JudgingStandard(const host::TestElementPtr& element, const CMeasurement& measurement, const QString& identifier,
                                  const QString& name, bool& chosen);

}  // namespace MVerdict
}  // namespace plugin
