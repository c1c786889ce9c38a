/*
 * Checks the dialog that asks how to go on after a failed safety test: its answers, its countdown,
 * its texts and the reading it shows against the limit. Time is virtual. The tests queue operator
 * actions on platform::loop() and then call Display, which runs until an answer or the end of the
 * countdown and hands the action back through its first argument. Whatever has to happen while the
 * dialog is open must therefore be scheduled before that call. One fixture prepares a dialog with
 * a failed reading; the suite on shown readings builds its own per case.
 */
#include "DialogDriver.h"
#include "platform/DigitBox.h"
#include "platform/Operator.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/runui/FHaltOnFail.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// QLabel has no click(), so the press and the release are sent to it as mouse events. sendEvent
// delivers synchronously: both are handled when this returns, and the caller can check the box at
// once.
void clickLabel(QLabel* label)
{
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A release names the button that caused it but no longer counts it among the buttons held,
    // hence Qt::LeftButton followed by Qt::NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

// A failed protective-earth reading of 1.234 Ohm against an upper limit of 0.2.
class HaltOnFail : public testing::Test {
protected:
    // A limit is given as key, upper bound, lower bound; an empty text leaves that bound out. Here
    // 0.2 is the upper bound and there is no lower one.
    std::shared_ptr<InfoElement> test = testWith({standard("IEC 60601-1", {{"::ST", "0.2", ""}})});
    std::shared_ptr<CMeasurement> failed = reading(test, 1.234);
    FHaltOnFail dialog;

    void SetUp() override
    {
        // The title has to stand before Initialize, which builds the heading from it; a later
        // change shows only after another Initialize.
        test->info->setTitle(QStringLiteral("Protective Earth"));
        // Null button options leave discarding enabled, which the DiscardThenContinue case relies
        // on.
        dialog.Initialize(test, failed, nullptr);
    }

    // Displays the dialog; returns the action and the virtual time it was shown.
    std::pair<int32_t, qint64> display(QWidget* owner = nullptr)
    {
        // The virtual clock is not at zero for a second display in the same test, so the time
        // shown is taken as a difference.
        const qint64 start = platform::loop().now();
        // None of the answers 0 to 3 is -1, so an action that Display left unassigned would be
        // noticed.
        int32_t action = -1;
        dialog.Display(action, owner);
        return {action, platform::loop().now() - start};
    }
};

}  // namespace

// One way to answer the dialog and what must come of it. The actions are 0 for save and continue,
// 1 for discard, 2 for repeat and 3 for stop; the first three equal the index of the selected
// option.
struct HaltAnswer {
    const char* name;
    std::function<void(FHaltOnFail&)> before;  // what the operator does first, at once
    Way way;
    const char* button;
    int32_t action;
    bool useOnAll;
    // googletest prints the parameter through this operator, so a failure names the case instead
    // of dumping its bytes.
    friend std::ostream& operator<<(std::ostream& o, const HaltAnswer& a) { return o << a.name; }
};

class HaltAnswers : public HaltOnFail, public testing::WithParamInterface<HaltAnswer> {};

TEST_P(HaltAnswers, AnswerThroughActionAndUseOnAll)
{
    // The choice is made at 10 ms, ahead of the answer at 100 ms. An empty function is not
    // scheduled, since calling it would throw.
    if (GetParam().before)
        platform::loop().singleShot(10, [this] { GetParam().before(dialog); });
    // The operator must exist before display(), which does not return until someone has answered
    // or the countdown has run out.
    AnsweringOperator person(GetParam().way, QString::fromLatin1(GetParam().button), 100);
    const auto [action, shown] = display();
    EXPECT_EQ(action, GetParam().action);
    EXPECT_EQ(dialog.Action(), GetParam().action);
    EXPECT_EQ(dialog.UseOnAll(), GetParam().useOnAll);
    EXPECT_EQ(shown, 100);
    // An assertion that ends the test here, because the next line reads the first entry.
    ASSERT_EQ(person.shown().size(), 1u);
    EXPECT_EQ(person.shown()[0].title, QStringLiteral("Safety Test Failed"));
}

// click() emits clicked as a real click does, while setChecked() would change the state without
// it; the countdown tells the two apart.
const auto tickBox = [](FHaltOnFail& d) { d.chkUseOnAll->click(); };
const auto repeat = [](FHaltOnFail& d) { d.optSelection[2]->click(); };

// Enter answers like cmdOK and takes the selected option, so RepeatThenEnter gives 2. Esc answers
// like cmdCancel and gives 3. The close box gives 0 whatever was selected. The tick is reported
// with cmdOK alone: UseOnAllThenStop ticks the box and still expects false.
INSTANTIATE_TEST_SUITE_P(
    Ways, HaltAnswers,
    testing::Values(HaltAnswer{"Continue", nullptr, Way::Button, "cmdOK", 0, false},
                    HaltAnswer{"StopTest", nullptr, Way::Button, "cmdCancel", 3, false},
                    HaltAnswer{"Enter", nullptr, Way::Enter, "", 0, false},
                    HaltAnswer{"Esc", nullptr, Way::Esc, "", 3, false},
                    HaltAnswer{"CloseBox", nullptr, Way::CloseBox, "", 0, false},
                    HaltAnswer{"DiscardThenContinue", [](FHaltOnFail& d) { d.optSelection[1]->click(); }, Way::Button, "cmdOK", 1, false},
                    HaltAnswer{"RepeatThenEnter", repeat, Way::Enter, "", 2, false},
                    HaltAnswer{"UseOnAll", tickBox, Way::Button, "cmdOK", 0, true},
                    // The tick stands whatever the choice.
                    HaltAnswer{"UseOnAllThenRepeat", [](FHaltOnFail& d) { tickBox(d); repeat(d); }, Way::Button, "cmdOK", 2, true},
                    HaltAnswer{"UseOnAllThenStop", tickBox, Way::Button, "cmdCancel", 3, false},
                    // Closed without a button: the choice made counts for nothing, the tick neither.
                    HaltAnswer{"RepeatThenCloseBox", [](FHaltOnFail& d) { tickBox(d); repeat(d); }, Way::CloseBox, "", 0, false}),
    [](const testing::TestParamInfo<HaltAnswer>& info) { return std::string(info.param.name); });

TEST_F(HaltOnFail, CountsDownNinetySecondsAndGoesOnWithTheSelectedChoice)
{
    QWidget guide;
    std::map<qint64, QString> seen;
    // The samples lie half a second between two ticks, so that none coincides with a change of the
    // text. At 60500 ms sixty seconds have passed and 90 - 60 = 30 are left. The time is captured
    // by value because the loop variable is gone when the timer fires.
    for (qint64 at : {500, 1500, 60500, 89500})
        platform::loop().singleShot(int(at), [this, at, &seen] { seen[at] = dialog.lblAutoCont->text(); });
    QWidget* owner = nullptr;
    // The parent is read while the dialog is open, to see that the widget given to Display owns it
    // during that time.
    platform::loop().singleShot(10, [&] { owner = dialog.parentWidget(); });
    // Selected without a click, as only the program can: the countdown keeps running.
    dialog.optSelection[2]->setChecked(true);
    const auto [action, shown] = display(&guide);
    // Nobody answers, so Display returns after the full 90 seconds with the selected option 2.
    EXPECT_EQ(shown, 90000);
    EXPECT_EQ(action, 2);
    EXPECT_FALSE(dialog.UseOnAll());
    EXPECT_EQ(dialog.Countdown(), 0);
    EXPECT_EQ(owner, &guide);
    EXPECT_EQ(seen[500], QStringLiteral("The test will automatically continue in 90 seconds."));
    EXPECT_EQ(seen[1500], QStringLiteral("The test will automatically continue in 89 seconds."));
    EXPECT_EQ(seen[60500], QStringLiteral("The test will automatically continue in 30 seconds."));
    EXPECT_EQ(seen[89500], QStringLiteral("The test will automatically continue in 1 seconds."));
}

// With no operator and no selection, the countdown ends the dialog with option 0 after 90 virtual
// seconds.
TEST_F(HaltOnFail, NoInputAnswersSaveWithTheBoxAsItStands)
{
    const auto [action, shown] = display();
    EXPECT_EQ(shown, 90000);
    EXPECT_EQ(action, 0);
    EXPECT_FALSE(dialog.UseOnAll());
}

class CountdownStop : public HaltOnFail, public testing::WithParamInterface<std::pair<const char*, std::function<void(FHaltOnFail&)>>> {};

TEST_P(CountdownStop, AnyTouchStopsTheCountdownForGood)
{
    // Five ticks have passed at 5500 ms, so the countdown has to stand at 90 - 5 = 85 from then
    // on.
    platform::loop().singleShot(5500, [this] { GetParam().second(dialog); });
    bool textHidden = false;
    // Half a second after the touch the text must be gone. isHidden() tells about the label
    // itself, not about its window.
    platform::loop().singleShot(6000, [this, &textHidden] { textHidden = dialog.lblAutoCont->isHidden(); });
    // The answer comes long after the 90 seconds; a countdown still running would end the dialog
    // first and the time shown would be shorter.
    answerAfter(&dialog, 200000, Way::Button, QStringLiteral("cmdOK"));
    const auto [action, shown] = display();
    EXPECT_EQ(shown, 200000);
    EXPECT_EQ(dialog.Countdown(), 85);
    EXPECT_TRUE(textHidden);
    // Shown again, the countdown does not start over.
    answerAfter(&dialog, 95000, Way::Button, QStringLiteral("cmdOK"));
    // 95 seconds exceed both a fresh countdown of 90 and the 85 that were left, so neither a
    // restart nor a resumption could pass unnoticed.
    EXPECT_EQ(display().second, 95000);
    EXPECT_EQ(dialog.Countdown(), 85);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CountdownStop,
    testing::Values(std::pair<const char*, std::function<void(FHaltOnFail&)>>{"Option0", [](FHaltOnFail& d) { d.optSelection[0]->click(); }},
                    std::pair<const char*, std::function<void(FHaltOnFail&)>>{"Option2", [](FHaltOnFail& d) { d.optSelection[2]->click(); }},
                    std::pair<const char*, std::function<void(FHaltOnFail&)>>{"CheckBox", [](FHaltOnFail& d) { d.chkUseOnAll->click(); }},
                    std::pair<const char*, std::function<void(FHaltOnFail&)>>{"Label", [](FHaltOnFail& d) { clickLabel(d.lblUseOnAll); }}),
    [](const auto& info) { return std::string(info.param.first); });

// The box belongs to saving, option 0. Choosing another option disables the box and its label, and
// choosing option 0 again gives both back. The dialog need not be displayed for this.
TEST_F(HaltOnFail, TheLabelTogglesTheBoxWhileSavingIsChosen)
{
    clickLabel(dialog.lblUseOnAll);
    EXPECT_TRUE(dialog.chkUseOnAll->isChecked());
    clickLabel(dialog.lblUseOnAll);
    EXPECT_FALSE(dialog.chkUseOnAll->isChecked());
    dialog.optSelection[1]->click();
    EXPECT_FALSE(dialog.chkUseOnAll->isEnabled());
    EXPECT_FALSE(dialog.lblUseOnAll->isEnabled());
    // A disabled label must swallow the click; otherwise the box would be ticked for a choice it
    // does not apply to.
    clickLabel(dialog.lblUseOnAll);
    EXPECT_FALSE(dialog.chkUseOnAll->isChecked());
    dialog.optSelection[0]->click();
    EXPECT_TRUE(dialog.chkUseOnAll->isEnabled());
    clickLabel(dialog.lblUseOnAll);
    EXPECT_TRUE(dialog.chkUseOnAll->isChecked());
}

TEST_F(HaltOnFail, SkipOffDisablesDiscarding)
{
    auto buttons = std::make_shared<CCfgButtonOptions>();
    buttons->Skip = false;
    dialog.Initialize(test, failed, buttons);
    EXPECT_FALSE(dialog.optSelection[1]->isEnabled());
    EXPECT_TRUE(dialog.optSelection[0]->isEnabled());
    EXPECT_TRUE(dialog.optSelection[2]->isEnabled());
    EXPECT_TRUE(dialog.cmdCancel->isEnabled());
    // The same options object is changed and given again: Initialize has to enable the option as
    // well as disable it, or a dialog used twice would keep the old state.
    buttons->Skip = true;
    dialog.Initialize(test, failed, buttons);
    EXPECT_TRUE(dialog.optSelection[1]->isEnabled());
}

TEST_F(HaltOnFail, HeadingNamesTheTestAndTheFailedStandard)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Safety Test Failed"));
    EXPECT_EQ(dialog.lblHeading->text(), QStringLiteral("The Protective Earth test compromised the limit specified in the standard IEC 60601-1."));
    // With both a title and a different name, the heading joins them with a comma and no blank:
    // "Protective Earth,Enclosure".
    test->info->setName(QStringLiteral("Enclosure"));
    dialog.Initialize(test, failed, nullptr);
    EXPECT_EQ(dialog.lblHeading->text(),
              QStringLiteral("The Protective Earth,Enclosure test compromised the limit specified in the standard IEC 60601-1."));
    // The host's title fell back to the name: the name once.
    test->info->setTitle(QString());
    dialog.Initialize(test, failed, nullptr);
    EXPECT_EQ(dialog.lblHeading->text(), QStringLiteral("The Enclosure test compromised the limit specified in the standard IEC 60601-1."));
    EXPECT_EQ(dialog.optSelection[0]->text(), QStringLiteral("&Save test result and continue Auto Sequence"));
    EXPECT_EQ(dialog.lblUseOnAll->text(), QStringLiteral("Use on all subsequent tests"));
    EXPECT_EQ(dialog.lblValTitle[0]->text(), QStringLiteral("Value:"));
    EXPECT_EQ(dialog.lblValTitle[1]->text(), QStringLiteral("Limit"));
    EXPECT_EQ(dialog.cmdCancel->text(), QStringLiteral("Stop &Test"));
}

class HaltReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(HaltReading, ShowsTheReadingAgainstTheViolatedLimit)
{
    const ReadingCase& c = GetParam();
    auto test = testWith(c.standards);
    FHaltOnFail dialog;
    // The reading is made for the same element the dialog gets, so the limit it violated can be
    // found among that element's standards.
    dialog.Initialize(test, reading(test, c.value, QString::fromLatin1(c.format), QString::fromLatin1(c.flags)), nullptr);
    EXPECT_EQ(dialog.xdbReading->text(), QString::fromLatin1(c.reading));
    EXPECT_EQ(dialog.xdbReading->decimals(), c.readingDecimals);
    EXPECT_EQ(dialog.lblDiff->text(), QString::fromLatin1(c.sign));
    EXPECT_EQ(dialog.xdbLimit->text(), QString::fromLatin1(c.limit));
    EXPECT_EQ(dialog.xdbLimit->decimals(), c.limitDecimals);
}

// The sign tells which bound was crossed: 1.5 under a lower bound of 2 gives "<". An overflow
// reads "OL" with no decimals and counts as above, although its value is 0. The limit follows the
// reading's format, so 0.2 beside "0.000" reads 0.200. The pattern "##0.0" shows one decimal while
// the box still reports three.
INSTANTIATE_TEST_SUITE_P(
    Readings, HaltReading,
    testing::Values(
        ReadingCase{"AboveTheUpperBound", {standard("S", {{"::ST", "0.2", ""}})}, 1.234, "0.000", "", "1.234", 3, ">", "0.200", 3},
        ReadingCase{"BelowTheLowerBound", {standard("S", {{"::ST", "", "2"}})}, 1.5, "##0.0", "", "1.5", 3, "<", "2.0", 3},
        ReadingCase{"Overflow", {standard("S", {{"::ST", "0.2", ""}})}, 0, "0.000", "O", "OL", 0, ">", "0.200", 3},
        ReadingCase{"WholeNumbers", {standard("S", {{"::ST", "10", ""}})}, 12, "0", "", "12", 0, ">", "10", 0},
        // A pattern that writes "," is shown with "." and three decimals.
        ReadingCase{"CommaBecomesPoint", {standard("S", {{"::ST", "999", ""}})}, 1234, "#,##0", "", "1.234", 3, ">", "999", 0},
        // Of two standards of the failed name, the later one's limit counts.
        ReadingCase{"LaterStandardOfTheName", {standard("S", {{"::ST", "0.2", ""}}), standard("S", {{"::ST", "0.5", ""}})},
                      1.234, "0.000", "", "1.234", 3, ">", "0.500", 3}),
    caseName);

TEST(HaltReadingWithoutLimit, LeavesTheLimitEmptyAndTheSignAtItsDesign)
{
    auto test = testWith({standard("S", {{"::ST", "0.2", ""}})});
    auto m = reading(test, 1.0);
    auto other = testWith({standard("T", {{"::BF", "0.1", ""}})});  // no limit of the failed standard
    FHaltOnFail dialog;
    // The reading was judged by standard S but the element holds only T: no limit can be shown,
    // while the reading still is.
    dialog.Initialize(other, m, nullptr);
    EXPECT_EQ(dialog.xdbLimit->text(), QString());
    EXPECT_EQ(dialog.lblDiff->text(), QStringLiteral(">"));
    EXPECT_EQ(dialog.xdbReading->text(), QStringLiteral("1.000"));
}
