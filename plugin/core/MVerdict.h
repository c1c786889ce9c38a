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
    // Why it failed when its value does not tell.
    QString reason;
};

// The verdict of a stored row. A negative value never passes: the analyzer's readings are
// magnitudes, so a stored one that passed by its sign fails, with the reason.
Reading Of(const CMeasurement& measurement);
// The verdict in words, as the result list and the report show it; "" for a heading row.
QString Text(const Reading& reading);
// Why a negative reading passes no limit: the analyzer's readings are magnitudes.
QString NegativeReason(double value);

// What the readings stored with the elements say of the whole run.
struct Outcome {
    bool failed = false;       // a result or a reading failed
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
