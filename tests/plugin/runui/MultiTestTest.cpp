/*
 * Checks the dialog shown between several points of one protective-earth test: the answer it
 * gives, the last reading beside its limit, and its texts. Answers are tested by scheduling an
 * operator before the call to Display, which returns once the dialog is closed. The display tests
 * call Initialize and read the widgets without opening the dialog. The limit comes from the
 * element's last standard, and the sign follows from the kind of bound, not from a comparison.
 */
#include "DialogDriver.h"
#include "platform/DigitBox.h"
#include "plugin/runui/FMultiTest.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace plugin;

class RepeatQuestion : public testing::TestWithParam<WayCase> {};

TEST_P(RepeatQuestion, AnswersOnlyThroughItsResult)
{
    QWidget guide;
    auto test = testWith({standard("EN 62353", {{"::ST", "0.3", ""}})});
    FMultiTest dialog;
    dialog.Initialize(test, reading(test, 0.123));
    QWidget* owner = nullptr;
    // Sampled at 50 ms, before the operator answers at 100 ms, because the owner matters while the
    // dialog is open.
    platform::loop().singleShot(50, [&] { owner = dialog.parentWidget(); });
    AnsweringOperator person(GetParam().way, QString::fromLatin1(GetParam().button), 100);
    // -1 is no answer of this dialog, so a result that was never written shows up.
    int32_t result = -1;
    dialog.Display(result, &guide);
    EXPECT_EQ(result, GetParam().answer);
    EXPECT_EQ(owner, &guide);
}

// Continue is 0, repeat 2 and stop 3. Enter repeats, so a further point can be measured by
// keyboard, Esc stops, and the close box counts as continue.
INSTANTIATE_TEST_SUITE_P(Ways, RepeatQuestion,
                         testing::Values(WayCase{Way::Button, "cmdContinue", 0}, WayCase{Way::Button, "cmdRepeat", 2},
                                         WayCase{Way::Button, "cmdStopTest", 3}, WayCase{Way::Enter, "", 2}, WayCase{Way::Esc, "", 3},
                                         WayCase{Way::CloseBox, "", 0}));

class MultiTestReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(MultiTestReading, ShowsReadingSignAndLimit)
{
    const ReadingCase& c = GetParam();
    auto test = testWith(c.standards);
    FMultiTest dialog;
    dialog.Initialize(test, reading(test, c.value, QString::fromLatin1(c.format), QString::fromLatin1(c.flags)));
    EXPECT_EQ(dialog.xdbReading->text(), QString::fromLatin1(c.reading));
    EXPECT_EQ(dialog.xdbReading->decimals(), c.readingDecimals);
    EXPECT_EQ(dialog.lblDiff->text(), QString::fromLatin1(c.sign));
    EXPECT_EQ(dialog.xdbLimit->text(), QString::fromLatin1(c.limit));
    EXPECT_EQ(dialog.xdbLimit->decimals(), c.limitDecimals);
    EXPECT_EQ(dialog.lblUnit->text(), QStringLiteral("Ohm"));
}

// An upper bound gives "<" and a lone lower bound gives ">". Overflow keeps "<" beside "OL", since
// the sign belongs to the bound. In FirstEnabledLimitOfTheLast, standard B's first limit has no
// bounds and is passed over, so its second gives 0.300. Without a limit the sign stays "<" and the
// limit box is empty with no decimals.
INSTANTIATE_TEST_SUITE_P(
    Readings, MultiTestReading,
    testing::Values(
        ReadingCase{"UnderItsUpperBound", {standard("A", {{"::ST", "0.2", ""}})}, 0.1234, "0.000", "", "0.123", 3, "<", "0.200", 3},
        // The reading always shows three decimals, whatever its own format.
        ReadingCase{"OwnFormatIgnored", {standard("A", {{"::ST", "0.2", ""}})}, 0.1, "0", "", "0.100", 3, "<", "0.200", 3},
        ReadingCase{"OnlyALowerBound", {standard("A", {{"::ST", "", "0.05"}})}, 0.1, "0.000", "", "0.100", 3, ">", "0.050", 3},
        ReadingCase{"Overflow", {standard("A", {{"::ST", "0.2", ""}})}, 0.1, "0.000", "O", "OL", 0, "<", "0.200", 3},
        // The last standard decides: it has no enabled limit of the key, so none is shown.
        ReadingCase{"LastStandardDecides", {standard("A", {{"::ST", "0.2", ""}}), standard("B", {{"::ST", "", ""}, {"::BF", "1", ""}})},
                     0.1, "0.000", "", "0.100", 3, "<", "", 0},
        ReadingCase{"FirstEnabledLimitOfTheLast", {standard("A", {{"::ST", "0.2", ""}}), standard("B", {{"::ST", "", ""}, {"::ST", "0.3", ""}})},
                     0.1, "0.000", "", "0.100", 3, "<", "0.300", 3},
        ReadingCase{"NoLimits", {}, 0.1, "0.000", "", "0.100", 3, "<", "", 0}),
    caseName);

TEST(MultiTestDialog, TextsAndAMissingTestOrMeasurement)
{
    FMultiTest dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Multiple Test Points"));
    EXPECT_EQ(dialog.lblHeading->text(), QStringLiteral("Multiple Protective Earth Resistance Test"));
    EXPECT_EQ(dialog.lblValTitle[0]->text(), QStringLiteral("Last:"));
    EXPECT_EQ(dialog.lblValTitle[1]->text(), QStringLiteral("Limit:"));
    EXPECT_EQ(dialog.lblValTitle[1]->objectName(), QStringLiteral("lblValTitle(2)"));
    EXPECT_EQ(dialog.cmdRepeat->text(), QStringLiteral("&Repeat"));
    auto test = testWith({standard("A", {{"::ST", "0.2", ""}})});
    // Without an element there are no limits to look in; the reading is shown all the same.
    dialog.Initialize(nullptr, reading(test, 0.5));
    EXPECT_EQ(dialog.xdbReading->text(), QStringLiteral("0.500"));
    EXPECT_EQ(dialog.xdbLimit->text(), QString());
    // Without a measurement the reading set before stays in its box.
    dialog.Initialize(test, nullptr);
    EXPECT_EQ(dialog.xdbReading->text(), QStringLiteral("0.500"));
}
