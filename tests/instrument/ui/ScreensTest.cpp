/*
 * Runs the stop and delay screens on the platform message loop and checks how they end, what they
 * say and how long they took. A Show or WaitOnPC call blocks until its screen closes, so the
 * operator rule or single-shot timer that answers it must be in place first. Cancel() then tells
 * whether the test is to stop. The on-top tests write a registry value that decides whether a
 * shown screen stays above other windows.
 */
#include "host/RegistryKeys.h"
#include "instrument/MScreenRules.h"
#include "instrument/ui/PowerScreens.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "support/TempRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vti;

namespace {
// Gives the same answer to whatever window is shown, until setRule replaces it, so one rule serves
// several screens in a row. The delay counts in milliseconds on the loop's clock.
platform::Operator::Rule click(const char* button, int afterMs)
{
    return [button, afterMs](const platform::ShownWindow&) -> std::optional<platform::OperatorAnswer> {
        return platform::OperatorAnswer{QString::fromLatin1(button), afterMs};
    };
}

// Call it with a TempRegistry alive, as both callers do, so that the value belongs to the test.
void setOnTopValue(const platform::RegValue& v)
{
    platform::Registry::setValue(host::RegistryKeys::Full(host::RegistryKeys::System), QStringLiteral("Test guide settings"), v);
}
}  // namespace

// The operator answers after a full minute, and the elapsed time must be exactly that: a screen
// with its own countdown would have returned earlier.
TEST(StopScreen, WaitsForTheOperatorWithoutACountdown)
{
    platform::Operator op(click("cmdContinue", 60000));
    QWidget owner;
    FStopOnPC screen;
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Stop On Power Configuration"));
    EXPECT_EQ(screen.cmdContinue->text(), QStringLiteral("&Continue"));
    EXPECT_EQ(screen.cmdStop->text(), QStringLiteral("Stop &Test"));
    const qint64 start = platform::loop().now();
    // The first argument is the power after the change, the second the power before it. On to on
    // still passes through off, hence the text with both changes.
    screen.ShowStopBefore(true, true, &owner);
    EXPECT_EQ(platform::loop().now() - start, 60000);
    EXPECT_FALSE(screen.Cancel());
    EXPECT_TRUE(screen.lblBody->text().contains(QStringLiteral("from ON to OFF and then to ON again")));
}

TEST(StopScreen, TextsBeforeAndAfterAndStopTest)
{
    platform::Operator op(click("cmdStop", 10));
    FStopOnPC screen;
    screen.ShowStopBefore(false, true, nullptr);
    EXPECT_TRUE(screen.Cancel());
    EXPECT_TRUE(screen.lblBody->text().contains(QStringLiteral("from ON to OFF. Perform")));
    // Off before and on after gives the single change from OFF to ON; the operator still presses
    // Stop here.
    screen.ShowStopBefore(true, false, nullptr);
    EXPECT_TRUE(screen.lblBody->text().contains(QStringLiteral("from OFF to ON. Perform")));
    // The same screen object goes on with Continue, so Cancel() must come back to false after the
    // two stops above.
    op.setRule(click("cmdContinue", 10));
    screen.ShowStopAfter(false, true, nullptr);
    EXPECT_FALSE(screen.Cancel());
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("Power is now OFF."));
    EXPECT_EQ(screen.lblBody->text(), QStringLiteral(
        "The power on the the ZUR880's equipment output is now set to OFF. Perform any required operations on the DUT, then click Continue to keep on testing."));
    screen.ShowStopAfter(true, true, nullptr);
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("Power is now ON."));
}

// Only Continue goes on: whatever else ends the screen (the window manager's close, Escape,
// Enter on the default button) stops the test, also after an earlier Continue.
struct LeaveCase {
    const char* name;
    // Called from a timer while the screen is waiting, so it acts on a visible screen.
    std::function<void(FStopOnPC&)> leave;
    friend std::ostream& operator<<(std::ostream& o, const LeaveCase& c) { return o << c.name; }
};

class StopScreenLeft : public testing::TestWithParam<LeaveCase> {};

TEST_P(StopScreenLeft, StopsTheTestAlsoAfterAnEarlierContinue)
{
    FStopOnPC screen;
    // Both kinds of stop are tried on one screen object, as they are separate entry points that
    // must each reset the answer.
    for (bool before : {true, false}) {
        // Queued before the blocking call, or nothing would end the screen. This first Continue
        // leaves Cancel() false, so the true expected below has to come from the second way of
        // leaving.
        platform::loop().singleShot(10, [&] { screen.cmdContinue->click(); });
        screen.ShowStopAfter(true, false, nullptr);
        ASSERT_FALSE(screen.Cancel());
        platform::loop().singleShot(10, [&] { GetParam().leave(screen); });
        if (before)
            screen.ShowStopBefore(true, false, nullptr);
        else
            screen.ShowStopAfter(true, false, nullptr);
        EXPECT_FALSE(screen.isVisible());
        EXPECT_TRUE(screen.Cancel()) << (before ? "before" : "after");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopScreenLeft,
    testing::Values(LeaveCase{"closed", [](FStopOnPC& s) { s.close(); }},
                    LeaveCase{"escape", [](FStopOnPC& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
                    LeaveCase{"enter", [](FStopOnPC& s) { QTest::keyClick(&s, Qt::Key_Return); }}),
    [](const testing::TestParamInfo<LeaveCase>& i) {
        std::string n = i.param.name;
        // Spaces are not allowed in a GoogleTest parameter name; with the present names this
        // changes nothing.
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(SettlingScreen, PowerOnDelayCountsDownAndGoesOnByItself)
{
    // No rule is given, so the screen has to end by its own countdown.
    platform::Operator op;
    FWaitOnPC screen;
    std::vector<QString> lines;
    // The label is read in the middle of each second, away from the ticks: 2 seconds left at 500
    // ms, 1 at 1500 ms.
    platform::loop().singleShot(500, [&] { lines.push_back(screen.lblTimer->text()); });
    platform::loop().singleShot(1500, [&] { lines.push_back(screen.lblTimer->text()); });
    const qint64 start = platform::loop().now();
    screen.WaitOnPC(QStringLiteral("21017::ON"), 2, nullptr);
    EXPECT_EQ(platform::loop().now() - start, 2000);
    EXPECT_FALSE(screen.Cancel());
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("Power is now ON. In order for the DUT to stabilize, the test will pause for 2 seconds."));
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("The test will automatically continue in 2 seconds."),
                                           QStringLiteral("The test will automatically continue in 1 seconds.")}));
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Power On/Off Delay"));
    EXPECT_TRUE(screen.lblBody->text().startsWith(QStringLiteral("When the time has elapsed")));
}

TEST(SettlingScreen, PowerOffDelayBeforeTheChangeAndItsButtons)
{
    platform::Operator op(click("cmdStop", 1200));
    FWaitOnPC screen;
    const qint64 start = platform::loop().now();
    // The fourth argument announces the change beforehand, so the title speaks of a switch-off to
    // come and not of power that is now OFF.
    screen.WaitOnPC(QStringLiteral("21018::OFF"), 5, nullptr, true);
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("DUT will switch off after 5 seconds."));
    // Stop at 1200 ms ends the wait well before the 5 seconds are over.
    EXPECT_EQ(platform::loop().now() - start, 1200);
    EXPECT_TRUE(screen.Cancel());
    // Continue cuts the countdown short as well, but without a cancel.
    op.setRule(click("cmdContinue", 100));
    screen.WaitOnPC(QStringLiteral("21018::OFF"), 5, nullptr);
    EXPECT_FALSE(screen.Cancel());
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("Power is now OFF. In order for the DUT to stabilize, the test will pause for 5 seconds."));
    // Another state word is no power word: the title tells of the switch-off.
    screen.WaitOnPC(QStringLiteral("SOMETHING"), 1, nullptr);
    EXPECT_EQ(screen.lblTitle->text(), QStringLiteral("DUT will switch off after 1 seconds."));
    const std::size_t shown = op.shown().size();
    // A delay of zero must not even open a window, so the operator's list of shown screens keeps
    // its length.
    screen.WaitOnPC(QStringLiteral("21017::ON"), 0, nullptr);  // nothing to wait for
    EXPECT_EQ(op.shown().size(), shown);
}

class OnTopValue : public testing::TestWithParam<std::tuple<int32_t, bool>> {};

TEST_P(OnTopValue, MakesTheScreensTopMost)
{
    TempRegistry reg;
    setOnTopValue(platform::RegValue::number(std::get<0>(GetParam())));
    EXPECT_EQ(MScreenRules::IsTestGuideOnTop(), std::get<1>(GetParam()));
    bool topMost = false;
    FStopOnPC screen;
    // The flag is read while the screen is up. This test has no Operator, so the same callback
    // must also click Continue, or ShowStopBefore would not return.
    platform::loop().singleShot(5, [&] {
        topMost = screen.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        screen.cmdContinue->click();
    });
    screen.ShowStopBefore(true, false, nullptr);
    EXPECT_EQ(topMost, std::get<1>(GetParam()));
}

// Neither "not zero" nor a threshold would pass: 4 puts the screens on top while 5 does not.
INSTANTIATE_TEST_SUITE_P(Values, OnTopValue,
                         testing::Values(std::tuple{9, true}, std::tuple{12, true}, std::tuple{4, true}, std::tuple{5, false}, std::tuple{0, false}));

// A missing value counts as not on top, and so does the text "9", although the number 9 above
// counts as on top.
TEST(OnTopRule, OnlyANumberCounts)
{
    TempRegistry reg;
    EXPECT_FALSE(MScreenRules::IsTestGuideOnTop());
    setOnTopValue(platform::RegValue::string(QStringLiteral("9")));
    EXPECT_FALSE(MScreenRules::IsTestGuideOnTop());
}
