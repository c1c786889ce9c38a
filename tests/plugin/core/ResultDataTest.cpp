/*
 * Checks how CResultData gathers measurements into one stored result: what happens when a key
 * comes twice, how an added row moves the result's status, and what survives a save, a load and a
 * printout. Two parameterised suites feed short lists of rows through AddMeasurement and compare
 * the first entry and the folded status with a case table; the single tests cover extremes, reset,
 * XML round trips, load failures and the report. Statuses are compared as numbers, with 0 for not
 * judged, 1 for passed, 2 for failed and 3 for marked, and item positions count from 1.
 */
#include "host/HostXml.h"
#include "host/LoadContext.h"
#include "plugin/core/CModule.h"
#include "plugin/core/CResultData.h"
#include "support/Caught.h"
#include "support/RecordingReport.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>
#include <optional>

using namespace plugin;

namespace {

// The key is passed twice, as key and as text, so a printed row shows it whichever of the two the
// report uses. The value is taken as a QVariant because the tests also need heading rows, which
// hold a blank string, and rows with no value at all.
std::shared_ptr<CMeasurement> reading(const QString& key, const QVariant& value, int32_t status)
{
    auto m = std::make_shared<CMeasurement>();
    m->Init(key, key, 3, nullptr, false);
    m->setValue(value);
    m->setStatus(StatusFromNumber(status));
    return m;
}

// Lists the keys in stored order, so a comparison checks the place of an entry as well as its
// presence. Positions run from 1 to Count() inclusive.
QStringList keys(CResultData& r)
{
    QStringList out;
    for (int32_t i = 1; i <= r.Count(); ++i)
        out << r.Item(i)->Key();
    return out;
}

struct Add {
    const char* key;
    double value;
    int32_t status;
    // Key of the entry to insert behind; cases that leave it out have the measurement added at the
    // end.
    const char* after = "";
};

// The expected keys are in stored order, not in the order of adding: in after_a_key the third
// reading ends up second.
struct AddCase {
    const char* name;
    std::vector<Add> adds;
    QStringList keys;
    double storedValue;       // of the first key's entry
    int32_t storedStatus;
    // Status of the whole result after the last add. It can differ from that of the first entry:
    // marked_then_passed stores 3 there, while the result ends at 1.
    int32_t resultStatus;
    // GoogleTest prints a parameter through this operator when a case fails; without it the
    // message would show the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& o, const AddCase& c) { return o << c.name; }
};

// Records what a load does with its context. Open always hands out token 7, so a test can tell
// that Close got back the very token that Open returned.
class LoadContextRecorder final : public host::ILoadContext {
public:
    int32_t Open(const QString&, const QString& version) override
    {
        opened << version;
        return 7;
    }
    void Close(int32_t token) override { closed.push_back(token); }
    QStringList opened;
    // A list instead of a flag, so that a second close or a wrong token shows up in the
    // comparison.
    std::vector<int32_t> closed;
};

}  // namespace

class AddMeasurement : public testing::TestWithParam<AddCase> {};

TEST_P(AddMeasurement, StoresKeepsAndFolds)
{
    CResultData r;
    for (const Add& a : GetParam().adds)
        r.AddMeasurement(reading(QString::fromLatin1(a.key), QVariant::fromValue(float(a.value)), a.status), QString::fromLatin1(a.after));
    EXPECT_EQ(keys(r), GetParam().keys);
    // Both sides are narrowed to float, since the value was stored as one: 1.2 as a double is not
    // equal to 1.2f.
    EXPECT_FLOAT_EQ(r.Item(1)->Value().toFloat(), float(GetParam().storedValue));
    EXPECT_EQ(r.Item(1)->Status(), GetParam().storedStatus);
    EXPECT_EQ(r.Status(), GetParam().resultStatus);
}

// Repeats of a key leave one entry: the higher value wins among equals, but a failure beats a pass
// whatever the values. Over different keys the result's status is not a simple maximum. A failure
// beats everything, 0 beats 1 in either order, 3 beats 0 in either order, yet 1 replaces an
// earlier 3. The middle three thus beat each other in a circle, so they cannot be ranked by one
// number, and a change to one pair has to be checked against the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddMeasurement,
    testing::Values(
        AddCase{"lower_repeat_is_dropped", {{"::ST", 1.2, 1}, {"::ST", 0.8, 1}}, {"::ST"}, 1.2, 1, 1},
        AddCase{"higher_repeat_takes_the_value", {{"::ST", 1.2, 1}, {"::ST", 1.5, 1}}, {"::ST"}, 1.5, 1, 1},
        // A failed repeat is never lost: not when it is lower (insulation) ...
        AddCase{"lower_failed_repeat_stays_visible", {{"::3::BF", 52.0, 1}, {"::3::BF", 0.4, 2}}, {"::3::BF"}, 0.4, 2, 2},
        // ... nor when it is higher: the stored entry says failed too.
        AddCase{"higher_failed_repeat", {{"::ST", 1.2, 1}, {"::ST", 0.8, 1}, {"::ST", 1.5, 2}}, {"::ST"}, 1.5, 2, 2},
        // A stored failure is not overwritten by a passing repeat.
        AddCase{"stored_failure_stays", {{"::ST", 0.4, 2}, {"::ST", 52.0, 1}}, {"::ST"}, 0.4, 2, 2},
        AddCase{"two_failures_keep_the_higher", {{"::ST", 0.4, 2}, {"::ST", 0.6, 2}}, {"::ST"}, 0.6, 2, 2},
        AddCase{"marked_then_passed", {{"::1::B", 1, 3}, {"::2::B", 1, 1}}, {"::1::B", "::2::B"}, 1, 3, 1},
        AddCase{"marked_then_untested", {{"::1::B", 1, 3}, {"::2::B", 1, 0}}, {"::1::B", "::2::B"}, 1, 3, 3},
        AddCase{"untested_then_marked", {{"::1::B", 1, 0}, {"::2::B", 1, 3}}, {"::1::B", "::2::B"}, 1, 0, 3},
        AddCase{"failed_stays_failed", {{"::1::B", 1, 2}, {"::2::B", 1, 1}, {"::3::B", 1, 3}}, {"::1::B", "::2::B", "::3::B"}, 1, 2, 2},
        // A reading that no limit judged (status 0) keeps the result from passing, before or
        // after passed ones; a failure still fails it.
        AddCase{"passed_then_not_judged", {{"::1::BF", 1, 1}, {"::2::B", 9000, 0}}, {"::1::BF", "::2::B"}, 1, 1, 0},
        AddCase{"not_judged_then_passed", {{"::2::B", 9000, 0}, {"::1::BF", 1, 1}}, {"::2::B", "::1::BF"}, 9000, 0, 0},
        AddCase{"not_judged_then_failed", {{"::2::B", 9000, 0}, {"::1::CF", 60, 2}}, {"::2::B", "::1::CF"}, 9000, 0, 2},
        AddCase{"after_a_key", {{"::1::B", 1, 1}, {"::2::B", 1, 1}, {"::1::B#1", 1, 1, "::1::B"}}, {"::1::B", "::1::B#1", "::2::B"}, 1, 1, 1},
        // An after-key that is not stored: the measurement goes to the end instead of being lost.
        AddCase{"unknown_after_key", {{"::1::B", 1, 1}, {"::9::B#1", 2, 2, "::9::B"}}, {"::1::B", "::9::B#1"}, 1, 1, 2}),
    [](const testing::TestParamInfo<AddCase>& i) { return std::string(i.param.name); });

namespace {

// A reading (value, status) or a row that took no reading (no value).
struct Row {
    const char* key;
    // Empty means that no reading was taken, which is not the same as a reading of 0.
    std::optional<double> value;
    // Ignored by rowOf when there is no value; such a row starts at status 0.
    int32_t status = 0;
};

std::shared_ptr<CMeasurement> rowOf(const Row& r)
{
    if (r.value)
        return reading(QString::fromLatin1(r.key), QVariant::fromValue(float(*r.value)), r.status);
    auto m = reading(QString::fromLatin1(r.key), QVariant(), 0);
    // The mark is kept apart from the value: in none_then_passed the entry ends with the number
    // 1.2 and still counts as not measured.
    m->MarkNotMeasured();
    return m;
}

struct NotMeasuredCase {
    const char* name;
    std::vector<Row> rows;
    std::optional<double> storedValue;  // of the first key's entry
    int32_t storedStatus;
    // Expected mark of the first entry only; the result as a whole can lack a reading while this
    // is false, as in after_a_passed_row.
    bool storedNotMeasured;
    int32_t resultStatus;
};

class NotMeasuredRows : public testing::TestWithParam<NotMeasuredCase> {};

}  // namespace

// A row that should have measured and did not keeps every reading taken for it, but is never
// passed, and neither is its result; a failure stays a failure.
TEST_P(NotMeasuredRows, AreNeverPassed)
{
    const NotMeasuredCase& c = GetParam();
    CResultData r;
    for (const Row& row : c.rows)
        r.AddMeasurement(rowOf(row), QString());
    const auto first = r.Item(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->HasNumber(), c.storedValue.has_value());
    // Without an expected number the value is not compared, because toFloat() on an empty QVariant
    // gives 0 and would look like a reading.
    if (c.storedValue) {
        EXPECT_FLOAT_EQ(first->Value().toFloat(), float(*c.storedValue));
    }
    EXPECT_EQ(first->Status(), c.storedStatus);
    EXPECT_EQ(first->NotMeasured(), c.storedNotMeasured);
    EXPECT_EQ(r.NotMeasured(), c.resultStatus != 2);  // in these cases a row is missing unless one failed
    EXPECT_EQ(r.Status(), c.resultStatus);
}

// In passed_then_none the entry keeps 1.2 but falls from status 1 to 0. With a failure under the
// same key, in either order, the status is 2 and the mark is gone. A missing reading also weighs
// more than a plain 0: after a marked row it brings the result to 0, whereas marked_then_untested
// above stays at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotMeasuredRows,
    testing::Values(NotMeasuredCase{"no_reading", {{"::ST", {}}}, {}, 0, true, 0},
                    // The enclosure is read twice under one key: one missing reading is enough.
                    NotMeasuredCase{"passed_then_none", {{"::ST", 1.2, 1}, {"::ST", {}}}, 1.2, 0, true, 0},
                    NotMeasuredCase{"none_then_passed", {{"::ST", {}}, {"::ST", 1.2, 1}}, 1.2, 0, true, 0},
                    NotMeasuredCase{"none_then_failed", {{"::ST", {}}, {"::ST", 9.0, 2}}, 9.0, 2, false, 2},
                    NotMeasuredCase{"failed_then_none", {{"::ST", 9.0, 2}, {"::ST", {}}}, 9.0, 2, false, 2},
                    NotMeasuredCase{"beside_a_passed_row", {{"::1::B", {}}, {"::2::B", 1.0, 1}}, {}, 0, true, 0},
                    NotMeasuredCase{"after_a_passed_row", {{"::1::B", 1.0, 1}, {"::2::B", {}}}, 1.0, 1, false, 0},
                    NotMeasuredCase{"after_a_marked_row", {{"::1::B", 1.0, 3}, {"::2::B", {}}}, 1.0, 3, false, 0}),
    [](const testing::TestParamInfo<NotMeasuredCase>& i) { return std::string(i.param.name); });

TEST(ResultData, ARowNotMeasuredIsStoredReadBackAndReportedSo)
{
    CResultData r;
    auto none = rowOf({"::ST", {}});
    // The unit is set although there is no value, so that the printed row can show it beside an
    // empty value cell.
    none->setUnit(QStringLiteral("Ohm"));
    r.AddMeasurement(none, QString());
    auto doc = host::HostXml::CreateDocument();
    const QString saved = xmlText(r.Save(doc));
    EXPECT_TRUE(saved.contains(QStringLiteral("<Measurement Key=\"::ST\" Flags=\"N\">"))) << qPrintable(saved);
    CResultData loaded;
    loaded.Load(parseXml(saved), nullptr);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_TRUE(loaded.NotMeasured());
    EXPECT_FALSE(loaded.Item(1)->HasNumber());
    EXPECT_EQ(loaded.Status(), 0);
    // Saving the loaded copy must give the same text again, which also covers details that are not
    // checked one by one.
    EXPECT_EQ(xmlText(loaded.Save(doc)), saved);

    // The second argument is the level of detail; at 2 the result prints no table, as
    // ReportAtFullDetailOnly shows.
    auto full = std::make_shared<RecordingReport>(9000, 3, 0);
    loaded.PrintReport(full, nullptr);
    ASSERT_FALSE(full->tables.empty());
    EXPECT_EQ(full->tables.back().rows, QStringLiteral("|      ::ST||Ohm|not measured|;"));
    // A reading taken for a row that lacks another is printed with it.
    loaded.AddMeasurement(reading(QStringLiteral("::ST"), QVariant::fromValue(35.0f), 1), QString());
    auto again = std::make_shared<RecordingReport>(9000, 3, 0);
    loaded.PrintReport(again, nullptr);
    ASSERT_FALSE(again->tables.empty());
    // The new reading brings 35 but no unit, so Ohm comes from the stored row. Its passed status
    // does not reach the verdict, because the row still lacks a reading.
    EXPECT_EQ(again->tables.back().rows, QStringLiteral("|      ::ST|35|Ohm|not measured|;"));
}

TEST(ResultData, HighestAndLowestPositions)
{
    CResultData r;
    EXPECT_EQ(r.MaxMeasurement(), nullptr);
    int n = 0;
    // Each value gets a key of its own, ::1::B to ::4::B; under one key the four would fold into a
    // single entry and leave no positions to compare.
    for (double v : {1.0, 3.0, 3.0, 2.0})
        r.AddMeasurement(reading(QStringLiteral("::%1::B").arg(++n), QVariant::fromValue(float(v)), 1), QString());
    EXPECT_EQ(r.MaxIndex(), 3);  // equal values move to the later one
    EXPECT_EQ(r.MinIndex(), 1);
    // With only equal values the lowest moves to the later entry too, so both positions end at 2.
    CResultData twice;
    twice.AddMeasurement(reading(QStringLiteral("::1::B"), QVariant::fromValue(2.0f), 1), QString());
    twice.AddMeasurement(reading(QStringLiteral("::2::B"), QVariant::fromValue(2.0f), 1), QString());
    EXPECT_EQ(twice.MaxIndex(), 2);
    EXPECT_EQ(twice.MinIndex(), 2);
}

TEST(ResultData, HeadingRowsDoNotCountAsHighestOrLowest)
{
    CResultData r;
    // A heading holds a blank text instead of a number. Read as 0 it would lie between -4 and 7
    // and slip past the last two checks, so the null checks right after this lone heading are the
    // ones that would catch it.
    r.AddMeasurement(reading(QStringLiteral("::3::_"), QStringLiteral(" "), 1), QString());
    EXPECT_EQ(r.MaxMeasurement(), nullptr);
    EXPECT_EQ(r.MinMeasurement(), nullptr);
    r.AddMeasurement(reading(QStringLiteral("::3::BF#1"), QVariant::fromValue(-4.0f), 1), QString());
    r.AddMeasurement(reading(QStringLiteral("::4::_"), QStringLiteral(" "), 1), QString());
    r.AddMeasurement(reading(QStringLiteral("::4::BF#1"), QVariant::fromValue(7.0f), 1), QString());
    EXPECT_EQ(r.MaxMeasurement()->Key(), QStringLiteral("::4::BF#1"));
    EXPECT_EQ(r.MinMeasurement()->Key(), QStringLiteral("::3::BF#1"));
}

TEST(ResultData, InterfaceReadsAndReset)
{
    CResultData r;
    EXPECT_EQ(r.MeasurementCount(), 0);
    // A position past the end gives null instead of an error, both in an empty result and, further
    // down, just after the last entry.
    EXPECT_EQ(r.Measurement(1), nullptr);
    r.AddMeasurement(reading(QStringLiteral("::ST"), QVariant::fromValue(1.0f), 2), QString());
    r.setMTIID(4);
    r.setComment(QStringLiteral("checked"));
    EXPECT_EQ(r.Measurement(1)->Key(), QStringLiteral("::ST"));
    EXPECT_EQ(r.Measurement(QStringLiteral("::ST"))->Key(), QStringLiteral("::ST"));
    EXPECT_EQ(r.Measurement(2), nullptr);
    EXPECT_TRUE(r.HasDialog());
    EXPECT_EQ(r.ServiceRecord(), 0);
    // The failed reading and the number 4 set before make the zeros below meaningful. Reset clears
    // measurements, status and MTIID but leaves the comment alone.
    r.Reset();
    EXPECT_EQ(r.MeasurementCount(), 0);
    EXPECT_EQ(r.Status(), 0);
    EXPECT_EQ(r.MTIID(), 0);
    EXPECT_EQ(r.Comment(), QStringLiteral("checked"));
}

TEST(ResultData, ResultItemRoundTrip)
{
    CResultData r;
    r.setMTIID(3);
    r.setComment(QStringLiteral("all fine"));
    r.AddMeasurement(reading(QStringLiteral("::3::_"), QStringLiteral(" "), 1), QString());
    auto lead = reading(QStringLiteral("::3::BF#1"), QVariant::fromValue(12.5f), 1);
    // The leading spaces indent the lead below its heading and have to survive the file; the
    // comparison of the two saved texts at the end covers them.
    lead->setDescription(QStringLiteral("     R"));
    r.AddMeasurement(lead, QString());
    auto setup = std::make_shared<CModuleSetup>();
    setup->Add(std::make_shared<CModule>(), 0);
    r.setModuleSetup(setup);
    auto doc = host::HostXml::CreateDocument();
    const QString saved = xmlText(r.Save(doc));
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\n<ResultItem MTI=\"3\">\n  <Status>1</Status>\n  <Comment>all fine</Comment>\n")))
        << qPrintable(saved);
    CResultData loaded;
    auto context = std::make_shared<LoadContextRecorder>();
    loaded.Load(parseXml(saved), context);
    EXPECT_EQ(context->opened, QStringList{"5"});
    EXPECT_EQ(context->closed, std::vector<int32_t>{7});
    EXPECT_EQ(loaded.MTIID(), 3);
    EXPECT_EQ(loaded.Status(), 1);
    EXPECT_EQ(loaded.Comment(), QStringLiteral("all fine"));
    EXPECT_EQ(loaded.MeasurementCount(), 2);
    // An XML reader that drops text made only of white space would lose this blank.
    EXPECT_EQ(loaded.Item(1)->Value(), QVariant(QStringLiteral(" ")));
    ASSERT_TRUE(loaded.ModuleSetup());
    EXPECT_EQ(loaded.ModuleSetup()->Count(), 1);
    EXPECT_EQ(xmlText(loaded.Save(doc)), saved);
}

TEST(ResultData, LoadingAnalyzerNumberAndBrokenParts)
{
    CResultData r;
    // The fraction shows that the number is rounded, not cut off: 12.6 becomes 13, where
    // truncation would give 12.
    r.Load(parseXml(QStringLiteral("<ResultItem MTI=\"12.6\"><Measurement/><Measurement Key=\"::ST\"/></ResultItem>")), nullptr);
    EXPECT_EQ(r.MTIID(), 13);
    EXPECT_EQ(r.MeasurementCount(), 1);  // the measurement without key is passed over
    // Loading into an object already in use replaces its data: the missing attribute gives 0 and
    // does not leave the 13 from before.
    r.Load(parseXml(QStringLiteral("<ResultItem/>")), nullptr);
    EXPECT_EQ(r.MTIID(), 0);

    auto context = std::make_shared<LoadContextRecorder>();
    auto e = caught([&] { r.Load(parseXml(QStringLiteral("<Result/>")), context); });
    ASSERT_TRUE(e);
    // Compared as unsigned because the constant is above 0x7FFFFFFF and would be negative as an
    // int32_t.
    EXPECT_EQ(uint32_t(e->number()), 0x8004A3EBu);
    EXPECT_EQ(e->helpContext(), 1);
    EXPECT_EQ(context->closed, std::vector<int32_t>{7});
    e = caught([&] {
        // AddMeasurement folds a repeated key, but a stored item with the same key twice is
        // refused.
        r.Load(parseXml(QStringLiteral("<ResultItem><Measurement Key=\"::ST\"/><Measurement Key=\"::ST\"/></ResultItem>")), context);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->source(), QStringLiteral("CResultData"));
    // One close from each of the two failed loads, as both used this context.
    EXPECT_EQ(context->closed.size(), 2u);
}

TEST(ResultData, ReportAtFullDetailOnly)
{
    CResultData r;
    auto setup = std::make_shared<CModuleSetup>();
    setup->Add(std::make_shared<CModule>(), 0);
    r.setModuleSetup(setup);
    auto m = reading(QStringLiteral("::ST"), QVariant::fromValue(52.3f), 1);
    m->setUnit(QStringLiteral("MOhm"));
    r.AddMeasurement(m, QString());
    auto brief = std::make_shared<RecordingReport>(9000, 2, 0);
    r.PrintReport(brief, nullptr);
    EXPECT_TRUE(brief->tables.empty());
    auto full = std::make_shared<RecordingReport>(9000, 3, 0);
    r.PrintReport(full, nullptr);
    ASSERT_GE(full->tables.size(), 2u);  // the module setup's tables first, the result's last
    EXPECT_EQ(full->tables.back().format, QStringLiteral("<+560|<2240|>+1410|>+1410|^+1410|<+!1410|<+560;"));
    EXPECT_EQ(full->tables.back().header, QStringLiteral("|{\\i\\b Result:}|{\\i\\b Value}|{\\i\\b Unit}|{\\i\\b Verdict};"));
    // The float nearest to 52.3 is slightly below it, so printing it with the digits of a double
    // would give 52.2999992. The row must show the short form.
    EXPECT_EQ(full->tables.back().rows, QStringLiteral("|      ::ST|52.3|MOhm|passed|;"));
    EXPECT_TRUE(full->Text().contains(QStringLiteral("52.3"))) << qPrintable(full->Text());
}
