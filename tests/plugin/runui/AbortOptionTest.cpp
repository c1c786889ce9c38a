/*
 * Checks the question asked before a test is ended: which answers count as Yes, how its window
 * stands, and the texts and size it has. QueryAbortTest returns only once the dialog is answered
 * and writes the result through its argument, so the answer is arranged beforehand, by an
 * AnsweringOperator or a timer.
 */
#include "DialogDriver.h"
#include "platform/Registry.h"
#include "plugin/runui/FAbortOption.h"
#include "support/TempRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace plugin;

class AbortQuestion : public testing::TestWithParam<WayCase> {};

TEST_P(AbortQuestion, AnswersYesOnlyForYesAndEnter)
{
    QWidget guide;
    FAbortOption dialog;
    AnsweringOperator person(GetParam().way, QString::fromLatin1(GetParam().button), 100);
    const bool yes = GetParam().answer != 0;
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails: for
    // Esc, false is expected and it starts true.
    bool answer = !yes;
    dialog.QueryAbortTest(&guide, answer);
    EXPECT_EQ(answer, yes);
    EXPECT_TRUE(dialog.isHidden());
    ASSERT_EQ(person.shown().size(), 1u);
    EXPECT_EQ(person.shown()[0].className, QStringLiteral("FAbortOption"));
    EXPECT_TRUE(person.shown()[0].labels.contains(QStringLiteral("Do you want to end this test and discard all previous test results?")));
}

// Esc and the close box count as No.
INSTANTIATE_TEST_SUITE_P(Ways, AbortQuestion,
                         testing::Values(WayCase{Way::Button, "cmdAccept", 1}, WayCase{Way::Button, "cmdRefuse", 0},
                                         WayCase{Way::Enter, "", 1}, WayCase{Way::Esc, "", 0}, WayCase{Way::CloseBox, "", 0}));

TEST(AbortQuestion, StandsAboveOtherWindowsWhateverTheOnTopSetting)
{
    TempRegistry reg;
    // With 0 stored, the flag seen below has to come from the dialog itself.
    platform::Registry::setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\System"),
                                 QStringLiteral("Test guide settings"), platform::RegValue::number(0));
    QWidget guide;
    FAbortOption dialog;
    bool topMost = false;
    QWidget* owner = nullptr;
    // Flags and owner are read while the question is open; the click then lets QueryAbortTest
    // return.
    platform::loop().singleShot(10, [&] {
        topMost = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        owner = dialog.parentWidget();
        dialog.cmdRefuse->click();
    });
    bool answer = true;
    dialog.QueryAbortTest(&guide, answer);
    EXPECT_TRUE(topMost);
    EXPECT_EQ(owner, &guide);
    EXPECT_FALSE(answer);
}

TEST(AbortQuestion, TextsAreTranslated)
{
    FAbortOption dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZUR880 Safety Analyzer"));
    EXPECT_EQ(dialog.lblMsg->text(), QStringLiteral("Do you want to end this test and discard all previous test results?"));
    EXPECT_EQ(dialog.cmdAccept->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(dialog.cmdRefuse->text(), QStringLiteral("&No"));
    // The divisions give 341 by 133 pixels.
    EXPECT_EQ(dialog.size(), QSize(5115 / 15, 1995 / 15));
    EXPECT_FALSE(dialog.imgMBoxIcon->pixmap().isNull());
}
