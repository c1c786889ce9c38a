// The result list: element rows, rows per module, group member and lead, value and limit cells,
// colours, and the key-to-row rules.
#include "host/HostStandards.h"
#include "host/TestSetup.h"
#include "platform/Graphics.h"
#include "platform/ListView.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/runui/XResultView.h"
#include "support/RunModules.h"
#include "support/ScriptedGuide.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <QFontMetrics>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <tuple>
#include <optional>

using namespace plugin;

namespace {

// A reading of value under key with status and flags, stored in the element's result.
std::shared_ptr<CResultData> storeIn(const host::TestElementPtr& element, const QString& key, double value, int32_t status,
                                     const QString& flags = {})
{
    // An element has no result until its first reset. An existing one is kept, so that several
    // calls for one element gather their readings in the same result.
    if (!element->Result())
        host::query<IAutoTest>(element)->ResetResult(EResetMode::Clear);
    auto m = std::make_shared<CMeasurement>();
    m->Init(key, QStringLiteral("Module ") + key, 7, nullptr, false);
    m->setValue(value);
    m->setUnit(QStringLiteral("uA"));
    m->setFlags(flags);
    // The numbers used here are 0 for no status, 1 for passed and 2 for failed.
    m->setStatus(StatusFromNumber(status));
    const auto result = resultOf(element);
    result->AddMeasurement(m, QString());
    // A failure sticks: once one reading has failed, later passed ones do not lift the result.
    // Statuses 1, 2, 1 stored in turn leave it failed. Only resetting the result starts afresh.
    result->setStatus(status == 2 || result->Status() == 2 ? EResultStatus::Failed : StatusFromNumber(status));
    return result;
}

// A standard of the run with the given upper bounds for key, in the element's limits.
void addLimits(const host::TestElementPtr& element, const QString& name, const QString& key, std::initializer_list<const char*> uppers,
               const char* lower = "")
{
    const host::StandardPtr standard = element->Limits()->CreateStandard(QStringLiteral("IEC 60601-1"), name);
    // Cleared so that the limits given here are the only ones the standard holds, whatever it was
    // created with.
    standard->Limits()->Clear();
    // Each upper bound becomes a limit of its own, with the same lower bound. {"10", "5"} with "1"
    // gives the two limits 1 to 10 and 1 to 5 under one key.
    for (const char* upper : uppers) {
        auto limit = std::make_shared<host::HostStandardLimit>();
        limit->Init(key, QStringLiteral("uA"), QString::fromLatin1(upper), QString::fromLatin1(lower));
        standard->AddLimit(limit);
    }
}

// A group with one multi test in it, shown by a result view. Rows are found by key: "::2" is the
// element with ID 2, "::2@5" its module 5, "::2@7$8" member 8 of module group 7, and "::2@3::1"
// lead 1 of module 3.
class ResultRows : public testing::Test {
protected:
    // As the first member it is set up before the view and the elements and taken down after them.
    ScopedPlugIn plugIn{0};
    XResultView view;
    std::shared_ptr<CTestGroup> group = newGroup(900);
    std::shared_ptr<CTestMulti> multi = addTo(group, newMulti(910));
    std::shared_ptr<CModuleSetup> modules = std::make_shared<CModuleSetup>();

    void SetUp() override
    {
        // The IDs make up the row keys, so the two elements need different ones before anything is
        // added to the view.
        group->setID(1);
        multi->setID(2);
        group->Info()->setTitle(QStringLiteral("Patient leakage"));
        group->Info()->setDescription(QStringLiteral("Patient leakage, all conditions"));
        multi->Info()->setTitle(QStringLiteral("Patient leakage NC"));
        multi->Info()->setName(QStringLiteral("Normal condition"));
        // The tests put their modules into this same object after this call, so the view has to
        // read it when it builds rows and not when it is initialized.
        view.Initialize(modules);
    }

    platform::ListView& list() { return *view.lvwResult; }
    QTreeWidgetItem* row(const QString& key) { return list().Item(key); }
    // Columns are named: MOD for the module, VAL for the value, HIL and LOL for the upper and
    // lower limit, RES for the verdict.
    QString cell(const QString& key, const char* column) { return list().CellText(row(key), QString::fromLatin1(column)); }
    QString tip(const QString& key, const char* column) { return list().CellToolTip(row(key), QString::fromLatin1(column)); }
    // The colour is a number: 255 is red, 0 is black.
    int32_t colour(const QString& key) { return list().RowColour(row(key)); }

    // Every row as "key|text|module|value".
    QStringList rows()
    {
        QStringList out;
        // The list counts its rows from 1, unlike the Qt models.
        for (int i = 1; i <= list().Count(); ++i) {
            QTreeWidgetItem* item = list().ItemAt(i);
            // One arg() call with four texts replaces the markers in a single pass, so a text that
            // itself contains a percent marker is not replaced again.
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(platform::ListView::Key(item), item->text(0), list().CellText(item, QStringLiteral("MOD")),
                            list().CellText(item, QStringLiteral("VAL")));
        }
        return out;
    }

    // Set on the group, not on the test: the elements below it take the setting over and get a row
    // per lead.
    void allLeads() { configOf(group)->Test()->setPLConfiguration(vti::eepl_All); }
};

}  // namespace

// --- element rows ----------------------------------------------------------------------------

TEST_F(ResultRows, RowTextsFollowTitleNameAndContainer)
{
    view.AddResult(group);
    view.AddResult(multi);
    // The title changes after the row was added. The row keeps the text it was given, as the check
    // on "::2" shows: adding another element does not rewrite the rows already there.
    multi->Info()->setTitle(QStringLiteral("Patient leakage"));
    auto sibling = addTo(group, newSingle(950));
    sibling->setID(3);
    sibling->Info()->setTitle(QStringLiteral("Patient leakage"));
    sibling->Info()->setName(QStringLiteral("Single fault"));
    view.AddResult(sibling);

    // A group shows its description, in bold; a test shows title and name joined by " - ".
    EXPECT_EQ(row(QStringLiteral("::1"))->text(0), QStringLiteral("Patient leakage, all conditions"));
    EXPECT_TRUE(platform::ListView::Bold(row(QStringLiteral("::1"))));
    EXPECT_EQ(row(QStringLiteral("::2"))->text(0), QStringLiteral("Patient leakage NC - Normal condition"));
    EXPECT_FALSE(platform::ListView::Bold(row(QStringLiteral("::2"))));
    // A title equal to the parent's: three blanks and the name.
    EXPECT_EQ(row(QStringLiteral("::3"))->text(0), QStringLiteral("   Single fault"));
    EXPECT_EQ(row(QStringLiteral("::3"))->toolTip(0), QStringLiteral("Patient leakage"));
    // An empty cell of an element row holds one blank, not an empty text, so comparisons with
    // QString() would fail.
    for (const char* column : {"MOD", "VAL", "HIL", "LOL"})
        EXPECT_EQ(cell(QStringLiteral("::3"), column), QStringLiteral(" ")) << column;
}

TEST_F(ResultRows, NotApplicableShowsTheNotAvailableTextInBlack)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    modules->Add(runModule(6, 3, 2, 1, QStringLiteral("Cath")), 6);
    storeIn(multi, QStringLiteral("::5::BF"), 500, 2);
    view.AddResult(multi);
    // The row must be red first, or the black expected below would prove nothing.
    ASSERT_EQ(colour(QStringLiteral("::2@5")), 255);

    multi->ResetResult(EResetMode::MarkNotApplicable);
    // Resetting the element does not touch the list; posting it again brings the change in.
    view.AddResult(multi);
    // The verdict of the reading that stood there does not come back with a standard chosen.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Limit"));
    // The element's row and both module rows show the text, module 6 too, which never had a
    // reading.
    for (const QString& key : {QStringLiteral("::2"), QStringLiteral("::2@5"), QStringLiteral("::2@6")}) {
        EXPECT_EQ(cell(key, "VAL"), QStringLiteral("NA")) << qPrintable(key);
        EXPECT_EQ(cell(key, "MOD"), QStringLiteral(" ")) << qPrintable(key);
        EXPECT_EQ(cell(key, "RES"), QStringLiteral(" ")) << qPrintable(key);
        EXPECT_EQ(colour(key), 0) << qPrintable(key);
    }
}

TEST_F(ResultRows, OverflowShowsOverRangeAndAFailureTurnsTheRowRed)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    // The flag "O" marks the overflow. The cell then shows words in place of the number and its
    // unit.
    storeIn(multi, QStringLiteral("::5::BF"), OVERFLOW_VALUE, 2, QStringLiteral("O"));
    view.AddResult(multi);

    EXPECT_EQ(cell(QStringLiteral("::2"), "VAL"), QStringLiteral("over range"));
    EXPECT_EQ(tip(QStringLiteral("::2"), "VAL"), QStringLiteral("Overflow"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("failed"));
    EXPECT_EQ(colour(QStringLiteral("::2")), 255);

    // The result is emptied first because storeIn keeps an earlier failure, which would leave the
    // result failed in spite of the passed reading.
    resultOf(multi)->Reset();
    storeIn(multi, QStringLiteral("::5::BF"), 40, 1);
    view.AddResult(multi);
    EXPECT_EQ(cell(QStringLiteral("::2"), "VAL"), QStringLiteral("40  uA"));
    // Stored as passed with no limit to judge it: not judged (only the mains voltage is recorded).
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("not judged"));
    EXPECT_EQ(colour(QStringLiteral("::2")), 0);
    addLimits(multi, QStringLiteral("Limit"), QStringLiteral("::BF"), {"100"});
    // No new post follows: choosing the standard has to refresh the existing row by itself. The 40
    // uA now have a limit of 100 to be judged by, so the verdict changes from "not judged" to
    // "passed".
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Limit"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("100 uA"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("passed"));
}

namespace {
// A reading with the value and verdict texts expected for it, judged against an upper limit of 10
// uA for CF.
struct ListedCase {
    const char* name;
    const char* key;
    float value;
    const char* flags;
    const char* shown;    // the value cell
    const char* verdict;  // the verdict cell
};
// Found by googletest through the namespace of the type; it makes a failure show the case's name.
void PrintTo(const ListedCase& c, std::ostream* os)
{
    *os << c.name;
}
class ListedVerdict : public ResultRows, public testing::WithParamInterface<ListedCase> {};
}  // namespace

// Every reading shows its verdict beside its value; a failed one is never shown on or inside the
// limit it crossed, an overflow shows as over range.
TEST_P(ListedVerdict, ShowsTheVerdictAndTheDecidingDigit)
{
    const ListedCase& c = GetParam();
    modules->Add(runModule(5, 3, 1, 1, QStringLiteral("Cath")), 5);
    addLimits(multi, QStringLiteral("Patient leakage"), QStringLiteral("::CF"), {"10"});
    auto selected = std::make_shared<host::HostStandardSet>();
    // Items count from 1. The set gets a copy, so the element's own standard is not shared with
    // it.
    selected->Add(multi->Limits()->Standards()->Item(1)->Clone());
    multi->ResetResult(EResetMode::Clear);
    auto m = std::make_shared<CMeasurement>();
    m->Init(QString::fromLatin1(c.key), QStringLiteral("Cath"), 7, nullptr, false);
    m->setUnit(QStringLiteral("uA"));
    // Stored as a float, not widened to double: 10.02f is not exactly 10.02, and the cell must
    // still read 10.02.
    m->setValue(QVariant::fromValue(c.value));
    m->setFlags(QString::fromLatin1(c.flags));
    // Judging needs value, unit and flags, so it comes after they are set. Only standards in the
    // selected set take part.
    m->EvaluateLimits(multi->Limits(), selected);
    // The result's own status is left alone here; the verdict shown has to come from the
    // measurement.
    resultOf(multi)->AddMeasurement(m, QString());
    view.AddResult(multi);
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Patient leakage"));

    EXPECT_EQ(cell(QStringLiteral("::2"), "VAL"), QString::fromLatin1(c.shown));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QString::fromLatin1(c.verdict));
    EXPECT_EQ(colour(QStringLiteral("::2")), m->Status() == 2 ? 255 : 0);
}

INSTANTIATE_TEST_SUITE_P(Readings, ListedVerdict,
                         testing::Values(ListedCase{"passed", "::5::CF", 9.0f, "", "9  uA", "passed"},
                                         ListedCase{"FailedJustAbove", "::5::CF", 10.4f, "", "10.4  uA", "failed"},
                                         ListedCase{"FailedBarelyAbove", "::5::CF", 10.02f, "", "10.02  uA", "failed"},
                                         ListedCase{"FailedWellAbove", "::5::CF", 14.2f, "", "14  uA", "failed"},
                                         ListedCase{"OverRange", "::5::CF", 0.0f, "O", "over range", "failed"},
                                         ListedCase{"NotJudged", "::5::B", 9000.0f, "", "9000  uA", "not judged"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reading that should have been taken and was not: the value cell says so, with the reading
// taken for the row when there is one; the result has no status.
TEST_F(ResultRows, AReadingNotTakenShowsNotMeasured)
{
    // Stores a reading marked as not measured. Without a value the measurement gets an invalid
    // QVariant, which is different from a measured 0.
    const auto notMeasured = [&](const host::TestElementPtr& element, const QString& key, std::optional<double> value) {
        if (!element->Result())
            host::query<IAutoTest>(element)->ResetResult(EResetMode::Clear);
        auto m = std::make_shared<CMeasurement>();
        m->Init(key, key, 7, nullptr, false);
        m->setUnit(QStringLiteral("uA"));
        m->setValue(value ? QVariant(*value) : QVariant());
        m->MarkNotMeasured();
        resultOf(element)->AddMeasurement(m, QString());
        // The macro needs a function returning void, which this lambda is. A failure leaves the
        // lambda, not the whole test.
        ASSERT_EQ(resultOf(element)->Status(), 0);
    };
    modules->Add(runModule(3, 2, 1, 2, QStringLiteral("ECG")), 3);
    modules->Add(runModule(4, 3, 3, 1, QStringLiteral("Cath")), 4);
    // Module 3 has a reading and module 4 lacks one, so the two rows of the same element must
    // differ.
    storeIn(multi, QStringLiteral("::3::BF"), 20, 1);
    notMeasured(multi, QStringLiteral("::4::CF"), std::nullopt);
    auto single = addTo(group, newSingle(950));
    single->setID(3);
    notMeasured(single, QStringLiteral("::ST"), std::nullopt);
    auto enclosure = addTo(group, newSingle(960));
    enclosure->setID(4);
    notMeasured(enclosure, QStringLiteral("::ST"), 35.0);
    // The element types differ, so the vector names their common pointer type explicitly.
    for (const auto& element : std::vector<host::TestElementPtr>{multi, single, enclosure})
        view.AddResult(element);

    EXPECT_EQ(cell(QStringLiteral("::2@3"), "VAL"), QStringLiteral("20  uA"));
    EXPECT_EQ(cell(QStringLiteral("::2@4"), "VAL"), QStringLiteral("not measured"));
    EXPECT_EQ(tip(QStringLiteral("::2@4"), "VAL"), QStringLiteral("A reading was not taken."));
    EXPECT_EQ(cell(QStringLiteral("::3"), "VAL"), QStringLiteral("not measured"));
    // A reading that was taken is kept in the cell, with the remark in brackets behind it.
    EXPECT_EQ(cell(QStringLiteral("::4"), "VAL"), QStringLiteral("35  uA (not measured)"));
    // A missing reading is no failure: its row stays black.
    for (const QString& key : {QStringLiteral("::2@4"), QStringLiteral("::3"), QStringLiteral("::4")})
        EXPECT_EQ(colour(key), 0) << qPrintable(key);
}

// Values and limits keep the columns' own widths when they fit and widen their column when not;
// the test's column never gives its width away, also in a list narrower than the columns (it
// scrolls sideways). The verdict's column is wide enough for every verdict from the start.
TEST_F(ResultRows, ValuesAndLimitsAreShownWholeAndTheTestColumnKeepsItsWidth)
{
    view.resize(551, 300);
    view.show();
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    addLimits(multi, QStringLiteral("3rd edition"), QStringLiteral("::BF"), {"100"});
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition"));
    // A copy of the column widths in twips, in column order, for comparing the list before and
    // after a change.
    const auto widths = [&] {
        std::vector<int> out;
        for (int c = 0; c < list().columnCount(); ++c)
            out.push_back(platform::pixelsToTwips(list().columnWidth(c)));
        return out;
    };
    // Tells whether the first row's cell fits: the width its content asks for must not exceed the
    // column's.
    const auto whole = [&](const char* column) {
        const int c = list().ColumnOf(QString::fromLatin1(column));
        return list().sizeHintForIndex(list().model()->index(0, c)).width() <= list().columnWidth(c);
    };
    // The columns' own widths, in twips as whole pixels show them.
    const std::vector<int> own = {3690, 1440, 1005, 1005, 1005};

    storeIn(multi, QStringLiteral("::5::BF"), 12.5, 1);
    view.AddResult(multi);
    // 12.5 is shown rounded to a whole number, as 13, and fits the column as it is.
    EXPECT_EQ(cell(QStringLiteral("::2"), "VAL"), QStringLiteral("13  uA"));
    const std::vector<int> given = widths();
    EXPECT_EQ(std::vector<int>(given.begin(), given.begin() + 5), own);
    const QFontMetrics metrics(list().font());
    EXPECT_GT(list().columnWidth(5), metrics.horizontalAdvance(QStringLiteral("not measured")));

    resultOf(multi)->Reset();
    // A nine-digit value is too wide for the column and forces it to grow.
    storeIn(multi, QStringLiteral("::5::BF"), 123456789, 2);
    view.AddResult(multi);
    EXPECT_EQ(cell(QStringLiteral("::2"), "VAL"), QStringLiteral("123456789  uA"));
    EXPECT_TRUE(whole("VAL"));
    EXPECT_TRUE(whole("HIL"));
    const std::vector<int> wide = widths();
    // Index 2 is the value column, the one that must grow. The test's column at 0 and those from 3
    // on keep their widths, so the space is not taken from them.
    EXPECT_GT(wide[2], given[2]);
    EXPECT_EQ(wide[0], given[0]);
    EXPECT_EQ(std::vector<int>(wide.begin() + 3, wide.end()), std::vector<int>(given.begin() + 3, given.end()));

    // A new list starts from the columns' own widths.
    view.Clear();
    // The widened column must go back too, or one long value would leave its mark on later lists.
    EXPECT_EQ(widths(), given);
}

// --- limits ----------------------------------------------------------------------------------

// A limit shows in the reading's unit, as it judges, and unrounded: a limit in mA beside a reading
// in uA, a bound the reading's format would round.
TEST_F(ResultRows, LimitsShowInTheReadingsUnitUnrounded)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    const host::StandardPtr standard = multi->Limits()->CreateStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Mixed"));
    standard->Limits()->Clear();
    // Three limits for one key: an upper bound of 0.5 mA, a lower bound of 10.5 uA, and a band
    // from 0 to 1 Ohm whose unit does not fit a current.
    for (const auto& [unit, upper, lower] : {std::tuple{"mA", "0.5", ""}, std::tuple{"uA", "", "10.5"}, std::tuple{"Ohm", "1", "0"}}) {
        auto limit = std::make_shared<host::HostStandardLimit>();
        limit->Init(QStringLiteral("::BF"), QString::fromLatin1(unit), QString::fromLatin1(upper), QString::fromLatin1(lower));
        standard->AddLimit(limit);
    }
    storeIn(multi, QStringLiteral("::5::BF"), 40, 1);  // format "0"
    view.AddResult(multi);
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Mixed"));
    // 0.5 mA is 500 uA. Had the Ohm limit taken part, its upper bound of 1 would have been the
    // narrower one and shown here.
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("500 uA"));
    // Rounded like the reading, this bound would lose its half.
    EXPECT_EQ(cell(QStringLiteral("::2"), "LOL"), QStringLiteral("10.5 uA"));
}

TEST_F(ResultRows, SeveralLimitsOfAKeyGiveTheNarrowestBand)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    // Two limits under one key, 1 to 10 and 1 to 5. The lowest upper and the highest lower bound
    // together make the band 1 to 5, and the stored 4 lies inside it.
    addLimits(multi, QStringLiteral("Two bounds"), QStringLiteral("::BF"), {"10", "5"}, "1");
    addLimits(multi, QStringLiteral("Other"), QStringLiteral("::BF"), {"100"});
    storeIn(multi, QStringLiteral("::5::BF"), 4, 1);
    view.AddResult(multi);
    // Selected after the post, so the row is already there and has to take up the limits of the
    // standard named last.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Two bounds"));

    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("5 uA"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "LOL"), QStringLiteral("1 uA"));
    EXPECT_EQ(tip(QStringLiteral("::2"), "HIL"), QStringLiteral("Two bounds"));

    // A standard the element's limits do not hold leaves the verdict beside the limits that
    // judged it, named; choosing one again shows its own.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("None such"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("5 uA"));
    EXPECT_EQ(tip(QStringLiteral("::2"), "HIL"), QStringLiteral("IEC 60601-1 Two bounds"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("passed (IEC 60601-1)"));
    // This standard has no lower bound. The blank also shows that the 1 uA of the previous
    // standard does not stay behind.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Other"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("100 uA"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "LOL"), QStringLiteral(" "));
}

TEST_F(ResultRows, AStandardChosenBeforeTheRowsAppliesToThem)
{
    // The view must remember the choice while the list is empty, and choosing must not create
    // rows.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Limit"));
    EXPECT_EQ(list().Count(), 0);
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    addLimits(multi, QStringLiteral("Limit"), QStringLiteral("::BF"), {"100"});
    storeIn(multi, QStringLiteral("::5::BF"), 4, 1);
    // The row takes up the remembered standard as it is made, with no further call to
    // SelectStandard.
    view.AddResult(multi);
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("100 uA"));
}

// --- rows per element, module, group member and lead ------------------------------------------

namespace {

// One reading to store. The key starts with the module's ID, with "$" and the member's ID for a
// group, then names the applied part. "#2" after it is lead 2; "#2@1" is the second member's lead
// 1.
struct Reading {
    const char* key;
    double value;
    int32_t status;
};

// What is posted: the fixture's multi test, a mains-on-applied-part test 1010 (ID 4) beside it,
// or the group itself, named as it is titled.
enum class Posted { Multi, MainsOnAppliedPart, Group };

// One set of modules, the readings posted and the rows that must result. The modules are added by
// a plain function pointer, which a lambda without captures converts to.
struct RowsCase {
    const char* name;
    void (*device)(CModuleSetup& modules);
    bool allLeads;
    const char* filter;  // the only "Code" the group's module filter lets through, or null
    Posted posted;
    std::vector<std::vector<Reading>> posts;  // each post's readings; the result is cleared between posts
    QStringList rows;                         // as rows() gives them
    std::vector<std::pair<const char*, const char*>> moduleTips;
    std::vector<std::pair<const char*, int32_t>> colours;
};

// Without this, googletest would print the raw bytes of the structure for a failed case.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PostedRows : public ResultRows, public testing::WithParamInterface<RowsCase> {};

}  // namespace

TEST_P(PostedRows, GiveTheRowsTheirValuesAndColours)
{
    const RowsCase& c = GetParam();
    // Modules, leads and filter are set before the first post, since the rows are made from them
    // at that point.
    c.device(*modules);
    if (c.allLeads)
        allLeads();
    // The filter sits on the parent group, while the element posted is usually the test inside it.
    if (c.filter)
        configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QString::fromLatin1(c.filter), 0);
    host::TestElementPtr element = multi;
    if (c.posted == Posted::MainsOnAppliedPart) {
        // ID 4 gives this test the row key "::4", apart from the fixture's "::2".
        auto map = addTo(group, newMulti(1010));
        map->setID(4);
        map->Info()->setTitle(QStringLiteral("Mains on applied part"));
        map->Info()->setName(QStringLiteral("NC"));
        element = map;
    } else if (c.posted == Posted::Group) {
        group->Info()->setName(QStringLiteral("Patient leakage"));
        element = group;
    }
    for (std::size_t i = 0; i < c.posts.size(); ++i) {
        // Only the result is emptied; the rows stay in the list. A second post must therefore
        // update them, not add others.
        if (i > 0)
            resultOf(element)->Reset();
        // storeIn would create the result too, but a post without readings, as in the group's
        // case, never calls it.
        if (!element->Result())
            host::query<IAutoTest>(element)->ResetResult(EResetMode::Clear);
        for (const Reading& r : c.posts[i])
            storeIn(element, QString::fromLatin1(r.key), r.value, r.status);
        view.AddResult(element);
    }

    // Comparing the whole list also catches a row too many, one missing or two in the wrong order.
    EXPECT_EQ(rows(), c.rows);
    for (const auto& [key, text] : c.moduleTips)
        EXPECT_EQ(tip(QString::fromLatin1(key), "MOD"), QString::fromLatin1(text)) << key;
    for (const auto& [key, value] : c.colours)
        EXPECT_EQ(colour(QString::fromLatin1(key)), value) << key;
}

// A test with one module shows its code and value in the test's own row. With several, that row
// has blank module and value cells and each module gets a row with its code as text. Lead rows
// follow their module. A group member may be keyed with its group or alone: "::7$8::CF" and
// "::9::CF" land in "::2@7$8" and "::2@7$9", and member 10 without a reading still gets its row.
INSTANTIATE_TEST_SUITE_P(
    Elements, PostedRows,
    testing::Values(
        RowsCase{"PostingAnElementTwiceKeepsOneRowWithTheNewestValue",
                 [](CModuleSetup& m) { m.Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5); },
                 false,
                 nullptr,
                 Posted::Multi,
                 {{{"::5::BF", 12, 1}}, {{"::5::BF", 47, 1}}},
                 {"::2|Patient leakage NC - Normal condition|ECG|47  uA"},
                 {{"::2", "ECG"}},
                 {}},
        RowsCase{"TwoModulesGiveAModuleRowEachWithItsValue",
                 [](CModuleSetup& m) {
                     // The last two numbers are the first post the module occupies and its count
                     // of leads: ECG takes posts 1 and 2, Cath post 3. Leads are not shown singly
                     // here, so each module has one row.
                     m.Add(runModule(3, 2, 1, 2, QStringLiteral("ECG")), 3);
                     m.Add(runModule(4, 3, 3, 1, QStringLiteral("Cath")), 4);
                 },
                 false,
                 nullptr,
                 Posted::Multi,
                 {{{"::3::BF", 20, 1}, {"::4::CF", 7, 1}}},
                 {"::2|Patient leakage NC - Normal condition| | ", "::2@3|   ECG||20  uA", "::2@4|   Cath||7  uA"},
                 {{"::2@3", "ECG"}, {"::2@4", "Cath"}},
                 {}},
        RowsCase{"AllLeadsGiveARowPerLeadNamedByItsPost",
                 [](CModuleSetup& m) {
                     // ECG has three leads from post 1, which gives the rows R, N and L. The
                     // reading "::3::_" goes to the module's own row. Only lead 2 was stored as
                     // failed, so only its row must be red. Cath has a single lead and gets no
                     // lead row.
                     m.Add(runModule(3, 2, 1, 3, QStringLiteral("ECG")), 3);
                     m.Add(runModule(4, 3, 4, 1, QStringLiteral("Cath")), 4);
                 },
                 true,
                 nullptr,
                 Posted::Multi,
                 {{{"::3::_", 0, 1}, {"::3::BF#1", 11, 1}, {"::3::BF#2", 12, 2}, {"::3::BF#3", 13, 1}, {"::4::CF", 4, 1}}},
                 {"::2|Patient leakage NC - Normal condition| | ", "::2@3|   ECG||0  uA", "::2@3::1|      R||11  uA",
                  "::2@3::2|      N||12  uA", "::2@3::3|      L||13  uA", "::2@4|   Cath||4  uA"},
                 {},
                 {{"::2@3::2", 255}, {"::2@3::1", 0}}},
        RowsCase{"GroupMembersGetRowsAndABareMemberIDFindsItsRow",
                 [](CModuleSetup& m) { m.Add(runGroup(7, 3, 1, 1, {8, 9, 10}), 7); },
                 false,
                 nullptr,
                 Posted::Multi,
                 {{{"::7$8::CF", 1, 1}, {"::9::CF", 2, 1}}},
                 {"::2|Patient leakage NC - Normal condition| | ", "::2@7$8|   M8||1  uA", "::2@7$9|   M9||2  uA", "::2@7$10|   M10| | "},
                 {},
                 {}},
        // Every member of a group of two, lead after lead, named by its place in the group.
        RowsCase{"AllLeadsOfGroupMembersGiveRowsByTheMembersPlaceAndLead",
                 [](CModuleSetup& m) {
                     // The group's members have two leads each, starting at post 2, so their leads
                     // are named N and L and not R and N. Member 6 is second in the group: its
                     // reading "::7$6::CF#2@1" belongs in row "::2@7$6::2@1".
                     m.Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
                     m.Add(runGroup(7, 3, 2, 2, {4, 6}), 7);
                 },
                 true,
                 nullptr,
                 Posted::Multi,
                 {{{"::3::BF", 5, 1},
                   {"::7$4::_", 0, 1},
                   {"::7$4::CF#1@1", 11, 1},
                   {"::7$4::CF#1@2", 12, 2},
                   {"::7$6::_", 0, 1},
                   {"::7$6::CF#2@1", 21, 1},
                   {"::7$6::CF#2@2", 22, 1}}},
                 {"::2|Patient leakage NC - Normal condition| | ", "::2@3|   ECG||5  uA", "::2@7$4|   M4||0  uA", "::2@7$4::1@1|      N||11  uA",
                  "::2@7$4::1@2|      L||12  uA", "::2@7$6|   M6||0  uA", "::2@7$6::2@1|      N||21  uA", "::2@7$6::2@2|      L||22  uA"},
                 {},
                 {{"::2@7$4::1@2", 255}, {"::2@7$6::2@2", 0}}},
        // A ";" in the name, as ends each member in the group's tooltip: the group counts itself.
        RowsCase{"AGroupOfOneMemberShowsItsValueOnTheTestRowWhateverTheMembersName",
                 [](CModuleSetup& m) {
                     // A group of one needs no member row: the value stands in the test's row, and
                     // the module cell reads "Group".
                     const auto single = runGroup(7, 3, 1, 1, {8});
                     single->Item(1, 0)->setCode(QStringLiteral("EMG; left"));
                     m.Add(single, 7);
                 },
                 false,
                 nullptr,
                 Posted::Multi,
                 {{{"::7$8::CF", 5, 1}}},
                 {"::2|Patient leakage NC - Normal condition|Group|5  uA"},
                 {},
                 {}},
        RowsCase{"MainsOnAppliedPartShowsNoRowsForBodyModules",
                 [](CModuleSetup& m) {
                     // The body module takes no part in this test. One module remains, so its code
                     // and value go into the test's own row, as if it were alone.
                     m.Add(runModule(3, 1, 1, 1, QStringLiteral("Body")), 3);
                     m.Add(runModule(4, 2, 2, 1, QStringLiteral("ECG")), 4);
                 },
                 false,
                 nullptr,
                 Posted::MainsOnAppliedPart,
                 {{{"::4::BF", 3000, 1}}},
                 {"::4|Mains on applied part - NC|ECG|3000  uA"},
                 {},
                 {}},
        RowsCase{"ModuleFilterOfTheGroupLeavesOtherModulesOut",
                 [](CModuleSetup& m) {
                     // Here the filter leaves one module as well, yet Cath keeps a row of its own,
                     // and the test's row stays blank.
                     m.Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
                     m.Add(runModule(4, 3, 2, 1, QStringLiteral("Cath")), 4);
                 },
                 false,
                 "Cath",
                 Posted::Multi,
                 {{{"::4::CF", 9, 1}}},
                 {"::2|Patient leakage NC - Normal condition| | ", "::2@4|   Cath||9  uA"},
                 {},
                 {}},
        RowsCase{"AGroupGetsOneRowWhateverItsTestID",
                 [](CModuleSetup& m) {
                     // The group is posted itself, so even two modules add no rows below "::1".
                     m.Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
                     m.Add(runModule(4, 3, 2, 1, QStringLiteral("Cath")), 4);
                 },
                 false,
                 nullptr,
                 Posted::Group,
                 {{}},
                 {"::1|Patient leakage, all conditions| | "},
                 {},
                 {}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(ResultRows, LeadRowsOfATestTitledLikeItsGroupStandNineBlanksIn)
{
    allLeads();
    // With the parent's title the test's own text is set in by three blanks. Each level below adds
    // three more: six for the module, nine for the lead.
    multi->Info()->setTitle(QStringLiteral("Patient leakage"));
    modules->Add(runModule(3, 2, 1, 2, QStringLiteral("ECG")), 3);
    modules->Add(runModule(4, 3, 3, 1, QStringLiteral("Cath")), 4);
    view.AddResult(multi);
    EXPECT_EQ(row(QStringLiteral("::2@3"))->text(0), QStringLiteral("      ECG"));
    // ECG starts at post 1, so its second lead is on post 2, which is named N.
    EXPECT_EQ(row(QStringLiteral("::2@3::2"))->text(0), QString(9, QLatin1Char(' ')) + QStringLiteral("N"));
}

// --- shown elements and highlighting -----------------------------------------------------------

TEST_F(ResultRows, AnElementTheRunDoesNotPerformIsHiddenAndGetsNoRow)
{
    modules->Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
    // The test has a passed reading, so its absence from the list can only come from the setup's
    // refusal.
    storeIn(multi, QStringLiteral("::3::BF"), 9, 1);
    auto setup = std::make_shared<host::HostTestSetup>();
    // Refuses this one test and lets others through, the group among them, whose row must still
    // appear.
    setup->shouldPerform = [this](const host::TestElementPtr& e) { return e != multi; };
    view.ShowResults(group, setup, false);

    EXPECT_NE(row(QStringLiteral("::1")), nullptr);
    EXPECT_EQ(row(QStringLiteral("::2")), nullptr);
    // The view also records on the result that the element is not shown.
    EXPECT_FALSE(resultOf(multi)->TestVisible);
}

// The list shows with the modules and the lead-progress request its guide gives it, not with
// those of the guide open in the process.
TEST_F(ResultRows, ShownWithTheModulesAndRequestItsGuideGivesNotTheProcesss)
{
    ScopedScriptedGuide scripted;
    // The process's guide gets the opposite of what the view is given: no modules, and a request
    // to reset. If the view asked that guide, the checks below would fail.
    scripted.guide->moduleSetup = std::make_shared<CModuleSetup>();
    scripted.guide->resetTheLeadValue = true;
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, nullptr));
    modules->Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
    // An element that requires modules gets no row when it has none to measure, so the row of the
    // test proves which module setup was used.
    group->setRequireModules(true);
    multi->setRequireModules(true);
    auto setup = std::make_shared<host::HostTestSetup>();
    view.ShowResults(group, setup, false);
    EXPECT_NE(row(QStringLiteral("::2")), nullptr);
    EXPECT_TRUE(resultOf(multi) == nullptr || resultOf(multi)->TestVisible);
    // The third argument of ShowResults reaches the element as this request: false here although
    // the process's guide says true, and true after the second call.
    EXPECT_FALSE(multi->ResetTheVariables());
    view.ShowResults(group, setup, true);
    EXPECT_TRUE(multi->ResetTheVariables());
}

// A stored row is always shown: here the rows that the run left not measured because no module
// passed the filter of their group, which needs modules as the groups of the applied-part tests do.
TEST_F(ResultRows, AStoredRowIsShownWhateverTheFiltersNowSay)
{
    auto test = addTo(group, newMulti(1110));
    test->setID(5);
    test->Info()->setTitle(QStringLiteral("Patient auxiliary NC"));
    test->Info()->setName(QStringLiteral("Normal condition"));
    test->setRequireModules(true);
    group->setRequireModules(true);
    modules->Add(runModule(3, 2, 1, 3, QStringLiteral("ECG")), 3);
    modules->Add(runModule(4, 3, 4, 1, QStringLiteral("Cath")), 4);
    // The filter lets through neither ECG nor Cath, so by the filter alone the test would have no
    // rows.
    configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("EEG"), 0);
    ScopedScriptedGuide scripted;
    scripted.guide->moduleSetup = modules;  // where the list once took its modules from
    ASSERT_TRUE(MGlobalTestGuide::OpenTestGuide(group, nullptr));
    for (const QString& key : {QStringLiteral("::3::BF"), QStringLiteral("::4::CF")}) {
        // The reading just stored is the last one, and items count from 1, so Count() is its
        // index. Its value is then taken away and the reading marked as not measured.
        const auto m = storeIn(test, key, 0, 0)->Item(resultOf(test)->Count());
        m->setValue(QVariant());
        m->MarkNotMeasured();
    }
    view.ShowResults(group, std::make_shared<host::HostTestSetup>(), false);

    EXPECT_NE(row(QStringLiteral("::1")), nullptr);
    // Both modules the filter rejects keep their rows, because each has a stored reading.
    for (const QString& key : {QStringLiteral("::5@3"), QStringLiteral("::5@4")})
        EXPECT_EQ(cell(key, "VAL"), QStringLiteral("not measured")) << qPrintable(key);
    EXPECT_TRUE(resultOf(test)->TestVisible);
}

TEST_F(ResultRows, HighlightingSelectsTheRowOfTheLeadJustMeasured)
{
    allLeads();
    modules->Add(runModule(3, 2, 1, 3, QStringLiteral("ECG")), 3);
    // Stored in the order a run measures: the module's own reading, then lead 1, then lead 2. Lead
    // 3 has none yet.
    storeIn(multi, QStringLiteral("::3::_"), 0, 1);
    storeIn(multi, QStringLiteral("::3::BF#1"), 11, 1);
    storeIn(multi, QStringLiteral("::3::BF#2"), 12, 1);
    view.AddResult(multi);
    // The row belonging to the last stored reading is selected, lead 2, and not the module's row
    // above it. The rows must exist already, so the element is posted first.
    view.HighlightTestElement(multi);
    EXPECT_EQ(platform::ListView::Key(list().currentItem()), QStringLiteral("::2@3::2"));
}

TEST_F(ResultRows, AModuleOfOneLeadShowsItsReadingInItsOwnRowWhenAllLeadsAreMeasured)
{
    allLeads();
    modules->Add(runModule(3, 2, 1, 2, QStringLiteral("ECG")), 3);
    modules->Add(runModule(4, 3, 3, 1, QStringLiteral("Cath")), 4);
    storeIn(multi, QStringLiteral("::3::_"), 0, 1);
    storeIn(multi, QStringLiteral("::3::BF#1"), 11, 1);
    storeIn(multi, QStringLiteral("::3::BF#2"), 12, 1);
    // The key names lead 1, but a module with a single lead has no lead row. The value and its
    // failure have to go to the module's row instead.
    storeIn(multi, QStringLiteral("::4::CF#1"), 14, 2);
    view.AddResult(multi);
    EXPECT_EQ(cell(QStringLiteral("::2@4"), "VAL"), QStringLiteral("14  uA"));
    EXPECT_EQ(colour(QStringLiteral("::2@4")), 255);
    EXPECT_EQ(row(QStringLiteral("::2@4::1")), nullptr);
}

TEST_F(ResultRows, ANameThatIsTheTitleIsShownOnce)
{
    // With no title the name takes its place. Joined as usual, the row would read the same text
    // twice with a dash between.
    multi->Info()->setTitle(QString());
    view.AddResult(multi);
    EXPECT_EQ(row(QStringLiteral("::2"))->text(0), QStringLiteral("Normal condition"));
}

// --- one truth: the rows' modules and verdicts are the run's ------------------------------------

// The rows are those of the modules the run measures: a filter of any enclosing group leaves the
// others out, not only the parent's.
TEST_F(ResultRows, AFilterOfAnOuterGroupLeavesOtherModulesOut)
{
    modules->Add(runModule(3, 2, 1, 1, QStringLiteral("ECG")), 3);
    modules->Add(runModule(4, 3, 2, 1, QStringLiteral("Cath")), 4);
    const auto outer = newGroup(100);
    outer->setID(10);
    // The outer group now encloses the fixture's group, which encloses the test: the filter sits
    // two levels above the element posted.
    addTo(outer, group);
    configOf(outer)->Modules()->Filter()->Add(QStringLiteral("Code"), QStringLiteral("Cath"), 0);
    storeIn(multi, QStringLiteral("::4::CF"), 9, 1);
    view.AddResult(multi);
    // ECG is left out although the direct parent has no filter; Cath keeps a row of its own, as
    // with a filter on the parent.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("::2|Patient leakage NC - Normal condition| | "), QStringLiteral("::2@4|   Cath||9  uA")}));
}

// A verdict stands beside the limits that gave it: the chosen standard's when they judged the
// reading, else those of the standard that did, named in the verdict.
TEST_F(ResultRows, AVerdictShowsTheLimitsThatJudgedIt)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    // Adds a standard with one upper bound for BF. The identifier is free here, unlike in
    // addLimits, because the test needs two different ones.
    const auto add = [&](const char* identifier, const char* name, const char* upper) {
        const host::StandardPtr s = multi->Limits()->CreateStandard(QString::fromLatin1(identifier), QString::fromLatin1(name));
        s->Limits()->Clear();
        auto limit = std::make_shared<host::HostStandardLimit>();
        limit->Init(QStringLiteral("::BF"), QStringLiteral("uA"), QString::fromLatin1(upper), QString());
        s->AddLimit(limit);
        return s;
    };
    add("IEC 60601-1", "3rd edition", "100");
    const host::StandardPtr judging = add("IEC 62353", "2nd edition", "500");
    // The run judged by IEC 62353 alone.
    auto candidates = std::make_shared<host::HostStandardSet>();
    candidates->Add(judging);
    host::query<IAutoTest>(multi)->ResetResult(EResetMode::Clear);
    auto m = std::make_shared<CMeasurement>();
    m->Init(QStringLiteral("::5::BF"), QStringLiteral("ECG"), 7, nullptr, false);
    m->setValue(130.0);
    m->setUnit(QStringLiteral("uA"));
    // 130 uA pass the limit of 500 and would fail the 100 of the other standard. The candidates
    // hold just the first of these, so the reading passes.
    m->EvaluateLimits(multi->Limits(), candidates);
    ASSERT_EQ(StatusOf(m), EResultStatus::Passed);
    resultOf(multi)->AddMeasurement(m, QString());
    resultOf(multi)->setStatus(EResultStatus::Passed);

    // The chosen standard did not judge the reading. Showing its 100 uA beside "passed" for 130 uA
    // would contradict itself, so the 500 are shown and the verdict names their standard.
    view.SelectStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition"));
    view.AddResult(multi);
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("500 uA"));
    EXPECT_EQ(tip(QStringLiteral("::2"), "HIL"), QStringLiteral("IEC 62353 2nd edition"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("passed (IEC 62353)"));
    EXPECT_TRUE(tip(QStringLiteral("::2"), "RES").contains(QStringLiteral("IEC 62353 2nd edition"))) << qPrintable(tip(QStringLiteral("::2"), "RES"));

    // Now the chosen standard is the one that judged. The limit stays the same and the name in
    // brackets goes.
    view.SelectStandard(QStringLiteral("IEC 62353"), QStringLiteral("2nd edition"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "HIL"), QStringLiteral("500 uA"));
    EXPECT_EQ(cell(QStringLiteral("::2"), "RES"), QStringLiteral("passed"));
}

// A group's row shows the group's verdict, with or without a summary value: folded from its
// children's, so that what the group stored never reads better than they do.
TEST_F(ResultRows, AGroupRowShowsTheGroupsVerdict)
{
    modules->Add(runModule(5, 2, 1, 1, QStringLiteral("ECG")), 5);
    // Creates the group's result, which the cast below needs.
    group->ResetResult(EResetMode::Clear);
    addLimits(multi, QStringLiteral("Limit"), QStringLiteral("::BF"), {"100"});
    storeIn(multi, QStringLiteral("::5::BF"), 40, 1);
    const auto result = std::dynamic_pointer_cast<CResultTestGroup>(group->Result());
    ASSERT_TRUE(result);
    // The child passes with 40 uA against 100, and the group's stored status is shown as it is.
    // Failed comes first, so the red has to be taken back in the next round.
    for (const auto& [status, text, red] : {std::tuple{EResultStatus::Failed, "failed", true}, std::tuple{EResultStatus::Passed, "passed", false},
                                            std::tuple{EResultStatus::NotJudged, "not judged", false}}) {
        result->setGroupMode(0);
        result->setStatus(status);
        view.AddResult(group);
        EXPECT_EQ(cell(QStringLiteral("::1"), "RES"), QString::fromLatin1(text));
        EXPECT_EQ(colour(QStringLiteral("::1")), red ? 255 : 0) << text;
    }
    // A reading stored as passed that its limit fails, or that is negative, fails: the group
    // stored as passed over it fails with it.
    for (const double value : {400.0, -600.0}) {
        resultOf(multi)->Reset();
        storeIn(multi, QStringLiteral("::5::BF"), value, 1);
        // Set to passed in each round, so that a failed group row can only come from the child.
        result->setStatus(EResultStatus::Passed);
        view.AddResult(multi);
        view.AddResult(group);
        // Compared by its beginning, since a standard's name may follow the verdict in brackets.
        EXPECT_TRUE(cell(QStringLiteral("::2"), "RES").startsWith(QStringLiteral("failed"))) << value;
        EXPECT_EQ(cell(QStringLiteral("::1"), "RES"), QStringLiteral("failed")) << value;
        EXPECT_EQ(colour(QStringLiteral("::1")), 255) << value;
    }
    resultOf(multi)->Reset();
    // With a summary of its children's highest value, too.
    storeIn(multi, QStringLiteral("::5::BF"), 13, 2);
    result->setGroupMode(1);
    // Evaluate takes the summary from the children, so the child's reading is stored before it and
    // the group is posted after it.
    result->Evaluate(group, nullptr, false);
    ASSERT_EQ(StatusOf(result), EResultStatus::Failed);
    view.AddResult(group);
    EXPECT_EQ(cell(QStringLiteral("::1"), "VAL"), QStringLiteral("13  uA"));
    EXPECT_EQ(cell(QStringLiteral("::1"), "RES"), QStringLiteral("failed"));
}
