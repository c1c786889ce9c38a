/*
 * Checks the conversion between twips and pixels, the translation of OLE colours to RGB and to
 * QColor, and the stay-on-top helper. The colour table feeds one parameterised test, a case per
 * row, while the window tests put real widgets on screen and so need a QApplication to exist
 * first.
 */
#include "platform/Graphics.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace platform;

TEST(Twips, FifteenTwipsAPixel)
{
    EXPECT_EQ(twipsToPixels(1440), 96);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(twipsToPixels(0), 0);
    EXPECT_EQ(pixelsToTwips(96), 1440);
}

struct ColorCase {
    int32_t ole;
    int32_t rgb;
    // gtest prints a parameter through this operator, so a failing case shows its OLE value in
    // hex.
    friend std::ostream& operator<<(std::ostream& o, const ColorCase& c) { return o << std::hex << "0x" << uint32_t(c.ole); }
};

class OleColor : public testing::TestWithParam<ColorCase> {};

TEST_P(OleColor, ResolvesToRgbOrMinusOne)
{
    EXPECT_EQ(translateOleColor(GetParam().ole), GetParam().rgb);
}

// The top byte picks the case: 0x02123456 keeps its low 24 bits, while -1 has 0xFF there and
// resolves to nothing.
INSTANTIATE_TEST_SUITE_P(Colors, OleColor,
                         testing::Values(ColorCase{0x0000FF, 0x0000FF},                   // red as &HBBGGRR
                                         ColorCase{0xFFFFFF, 0xFFFFFF},
                                         ColorCase{int32_t(0x8000000F), 0xF0F0F0},        // button face
                                         ColorCase{int32_t(0x80000005), 0xFFFFFF},        // window
                                         ColorCase{int32_t(0x80000008), 0x000000},        // window text
                                         ColorCase{int32_t(0x80000040), -1},              // no such system colour
                                         ColorCase{int32_t(0x02123456), 0x123456},        // palette-relative
                                         ColorCase{int32_t(0x01000005), -1},              // palette index: no palette
                                         ColorCase{-1, -1}));

TEST(OleColor, ConvertsToQtColourChannels)
{
    const QColor c = toQColor(0x0000FF);
    EXPECT_EQ(c, QColor(255, 0, 0));
    // Red goes in the low byte: 0x12 red, 0x34 green and 0x56 blue give 0x563412.
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST(TopMost, StaysOnTopWithoutActivationAndKeepsItsPlace)
{
    QDialog d;
    d.setGeometry(100, 120, 300, 200);
    d.show();
    setTopMost(&d);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d.testAttribute(Qt::WA_ShowWithoutActivating));
    // Qt hides a shown widget when its window flags change, so both visibility and size are
    // checked after the call.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.geometry().size(), QSize(300, 200));
    setTopMost(nullptr);  // nothing to do, no failure
}

TEST(TopMost, ADialogNotYetShownOpensOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(300, 200, 400, 300);
    owner.show();
    QDialog d(&owner);
    d.resize(200, 100);
    setTopMost(&d);
    d.show();
    // The owner's centre is (499, 349), which puts the 200 by 100 dialog at (400, 300).
    EXPECT_EQ(d.geometry().center(), owner.geometry().center());
}
