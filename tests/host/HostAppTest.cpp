/*
 * Checks how captions of the form number::text become display text. The rule is first tested on
 * plain strings, where the number is cut off and placeholders such as %%1 take their arguments,
 * and then on tab strips and a dialog whose widgets carry such captions. Error texts are held to
 * the same placeholder rule.
 */
#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/ui/TranslateControls.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

using host::HostApp::Translate;

TEST(Translate, NumberedTextsBecomeTheirEnglishTextWithArguments)
{
    const QString k = QStringLiteral("ZUR880");
    EXPECT_EQ(Translate(k, QStringLiteral("20301::Initializing ZUR880. Please wait...")), QStringLiteral("Initializing ZUR880. Please wait..."));
    EXPECT_EQ(Translate(k, QStringLiteral("plain text")), QStringLiteral("plain text"));
    EXPECT_EQ(Translate(k, QStringLiteral("21901::Can not open port %%1"), {3}), QStringLiteral("Can not open port 3"));
    // A list nested in the one-element argument list fills the placeholders in turn.
    EXPECT_EQ(Translate(k, QStringLiteral("21906::T=%%1, P=%%2, L=%%3"), {QVariant(QVariantList{9, 4, 0})}), QStringLiteral("T=9, P=4, L=0"));
    // A missing argument is the same as none; a placeholder without an argument is left out.
    EXPECT_EQ(Translate(k, QStringLiteral("1::a %%1 b"), {QVariant()}), QStringLiteral("a  b"));
    // %%10 has to be read as placeholder ten. Taken as %%1 followed by a 0 it would still give 10
    // here, but only because the first argument is 1.
    EXPECT_EQ(Translate(k, QStringLiteral("1::%%1 %%10"), {QVariant(QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}), QStringLiteral("1 10"));
    EXPECT_EQ(Translate(k, QStringLiteral("20010::&Continue")), QStringLiteral("&Continue"));
    // What stands before the colons is no number, so the text stays whole.
    EXPECT_EQ(Translate(k, QStringLiteral("x::y")), QStringLiteral("x::y"));
    // The host's own texts may carry a "T" before their number.
    EXPECT_EQ(Translate(k, QStringLiteral("T1708::Comment")), QStringLiteral("Comment"));
    EXPECT_EQ(Translate(k, QStringLiteral("TX1::y")), QStringLiteral("TX1::y"));
}

TEST(TranslateTabStrip, TranslatesEveryTabsTextAndTip)
{
    QTabBar tabs;
    tabs.addTab(QStringLiteral("20262::Overlay"));
    tabs.addTab(QStringLiteral("plain"));
    // Only the second tab gets a tip, while its text is plain, so text and tip must be handled
    // separately.
    tabs.setTabToolTip(1, QStringLiteral("20263::Nomenclature"));
    host::HostApp::TranslateTabStrip(QStringLiteral("ZUR880"), &tabs);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Overlay"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("plain"));
    EXPECT_EQ(tabs.tabToolTip(1), QStringLiteral("Nomenclature"));
}

TEST(HostErrorTexts, AreFilledByTheSameRule)
{
    // The number is above the largest int32_t, hence the cast, which makes it negative. With one
    // argument, only the first placeholder gets a value and the other two become empty.
    EXPECT_EQ(host::HostErrors::Text(int32_t(0x8004A468), {9, 4, 0}), QStringLiteral("The test (TestNo = 9, Power Config = 4, Lead No = 0) is not a valid test."));
    EXPECT_EQ(host::HostErrors::Text(int32_t(0x8004A468), {9}), QStringLiteral("The test (TestNo = 9, Power Config = , Lead No = ) is not a valid test."));
}

TEST(TranslateControls, CaptionsOfTheWholeTreeAreTranslated)
{
    QDialog d;
    d.setWindowTitle(QStringLiteral("21010::Stop On Power Configuration"));
    auto* box = new QGroupBox(QStringLiteral("20001::Group"), &d);
    // This label sits inside the group box, not directly in the dialog, so translation has to go
    // below the first level. The dialog owns the widgets and deletes them.
    auto* label = new QLabel(QStringLiteral("21011::Title"), box);
    auto* button = new QPushButton(QStringLiteral("20011::Stop &Test"), &d);
    auto* plain = new QLabel(QStringLiteral("12.5"), &d);
    host::HostApp::TranslateControls(QStringLiteral("ZUR880"), &d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Stop On Power Configuration"));
    EXPECT_EQ(box->title(), QStringLiteral("Group"));
    EXPECT_EQ(label->text(), QStringLiteral("Title"));
    // The ampersand marks the keyboard mnemonic and must survive translation.
    EXPECT_EQ(button->text(), QStringLiteral("Stop &Test"));
    EXPECT_EQ(plain->text(), QStringLiteral("12.5"));
}
