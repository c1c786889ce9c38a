// The one verdict of a stored row, and what the rows of a run say of the whole: what the run's
// lines, its exit status, the report and the result list all take.
#include "plugin/core/CResultData.h"
#include "plugin/core/MVerdict.h"
#include "support/FakeElement.h"
#include "support/TestPlugIn.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

std::shared_ptr<CMeasurement> row(const QString& key, const QVariant& value, EResultStatus status, const QString& flags = {})
{
    auto m = std::make_shared<CMeasurement>();
    m->Init(key, QStringLiteral("Row"), 7, nullptr, false);
    m->setUnit(QStringLiteral("uA"));
    m->setValue(value);
    m->setFlags(flags);
    m->setStatus(status);
    return m;
}

struct RowCase {
    const char* name;
    QVariant value;
    EResultStatus stored;
    const char* flags;
    EResultStatus verdict;
    bool notMeasured;
    bool heading;
    const char* text;
    const char* reason;  // a part of it, or "" for none
    const char* key = "::1::CF";
};
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowVerdict : public testing::TestWithParam<RowCase> {
protected:
    ScopedPlugIn plugIn{0};
};

}  // namespace

TEST_P(RowVerdict, IsWhatTheStoredRowMeans)
{
    const RowCase& c = GetParam();
    const auto m = row(QString::fromLatin1(c.key), c.value, c.stored, QString::fromLatin1(c.flags));
    const MVerdict::Reading r = MVerdict::Of(*m);
    EXPECT_EQ(r.status, c.verdict);
    EXPECT_EQ(r.notMeasured, c.notMeasured);
    EXPECT_EQ(r.heading, c.heading);
    EXPECT_EQ(MVerdict::Text(r), QString::fromLatin1(c.text));
    EXPECT_EQ(m->Verdict(), QString::fromLatin1(c.text));
    if (*c.reason)
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(c.reason))) << qPrintable(r.reason);
    else
        EXPECT_EQ(r.reason, QString());
}

using S = EResultStatus;
INSTANTIATE_TEST_SUITE_P(
    Rows, RowVerdict,
    testing::Values(RowCase{"Passed", 12.5, S::Passed, "", S::Passed, false, false, "passed", ""},
                    RowCase{"Failed", 12.5, S::Failed, "", S::Failed, false, false, "failed", ""},
                    RowCase{"NotJudged", 12.5, S::NotJudged, "", S::NotJudged, false, false, "not judged", ""},
                    RowCase{"Marked", 12.5, S::NotApplicable, "", S::NotApplicable, false, false, "NA", ""},
                    // Passed by its sign: a magnitude is never negative.
                    RowCase{"NegativeStoredAsPassed", -600.0, S::Passed, "", S::Failed, false, false, "failed", "The reading -600 is negative"},
                    RowCase{"NegativeFailedStaysFailed", -600.0, S::Failed, "", S::Failed, false, false, "failed", ""},
                    RowCase{"NotTaken", QVariant(), S::NotJudged, "N", S::NotJudged, true, false, "not measured", ""},
                    RowCase{"PartlyTakenButPassed", 12.5, S::Passed, "N", S::NotJudged, true, false, "not measured", ""},
                    RowCase{"PartlyTakenAndFailed", 12.5, S::Failed, "N", S::Failed, false, false, "failed", ""},
                    RowCase{"OverflowFailed", 0, S::Failed, "O", S::Failed, false, false, "failed", ""},
                    // A heading row holds a blank text and no reading: it has no verdict. It is
                    // known by its key, not by its value.
                    RowCase{"Heading", QStringLiteral(" "), S::Passed, "", S::NotJudged, false, true, "", "", "::1::_"},
                    RowCase{"HeadingWithANumber", 12.5, S::Passed, "", S::NotJudged, false, true, "", "", "::1::_"},
                    // A text that is a number is a number; one that is none is no reading.
                    RowCase{"NumberStoredAsText", QStringLiteral("12.5"), S::Passed, "", S::Passed, false, false, "passed", ""},
                    RowCase{"NegativeStoredAsText", QStringLiteral("-600"), S::Passed, "", S::Failed, false, false, "failed",
                            "The reading -600 is negative"},
                    RowCase{"BlankOnAReadingsKey", QStringLiteral(" "), S::Passed, "", S::Failed, false, false, "failed",
                            "The reading has no value"},
                    RowCase{"BlankNotJudged", QStringLiteral(" "), S::NotJudged, "", S::NotJudged, false, false, "not judged", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// What a run's rows say of the whole, as the exit status tells it.
struct OutcomeCase {
    const char* name;
    std::vector<std::shared_ptr<CMeasurement>> rows;
    EResultStatus result;  // the test's own status
    bool failed, notMeasured, notJudged;
};
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}
class RunOutcomeOf : public testing::TestWithParam<OutcomeCase> {
protected:
    ScopedPlugIn plugIn{0};
};

TEST_P(RunOutcomeOf, FoldsTheRowsVerdictsAndTheTestsOwnStatus)
{
    const OutcomeCase& c = GetParam();
    const auto test = FakeElement::make(QStringLiteral("ZUR880"), 910);
    auto result = std::make_shared<CResultData>();
    for (const auto& m : c.rows)
        result->AddMeasurement(m, QString());
    result->setStatus(c.result);
    test->result = result;
    const MVerdict::Outcome o = MVerdict::OutcomeOf({test});
    EXPECT_EQ(o.failed, c.failed);
    EXPECT_EQ(o.notMeasured, c.notMeasured);
    EXPECT_EQ(o.notJudged, c.notJudged);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunOutcomeOf,
    testing::Values(
        OutcomeCase{"AllPassed", {row("::1::CF", 5.0, S::Passed), row("::2::BF", 50.0, S::Passed)}, S::Passed, false, false, false},
        OutcomeCase{"OneFailed", {row("::1::CF", 12.5, S::Failed), row("::2::BF", 50.0, S::Passed)}, S::Failed, true, false, false},
        OutcomeCase{"ANegativeThatPassedFails", {row("::1::CF", -600.0, S::Passed)}, S::Passed, true, false, false},
        OutcomeCase{"OneNotJudged", {row("::1::CF", 5.0, S::Passed), row("::2::BF", 50.0, S::NotJudged)}, S::NotJudged, false, false, true},
        OutcomeCase{"OneNotTaken", {row("::1::CF", 5.0, S::Passed), row("::2::BF", QVariant(), S::NotJudged, "N")}, S::NotJudged, false, true,
                    false},
        // Every row passed but the test has no verdict: rows it should have taken are missing.
        OutcomeCase{"RowsMissing", {row("::1::CF", 5.0, S::Passed)}, S::NotJudged, false, true, false},
        OutcomeCase{"OnlyAHeading", {row("::1::_", QStringLiteral(" "), S::Passed)}, S::NotJudged, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
