/*
 * Checks how a module name label cuts its text and sizes itself, and how a diagram line draws
 * itself. Each table case sets a name and reads back label text, tooltip, reported width and, when
 * framed, the label's offset. The label starts framed, and only LoadControls makes it plain, so
 * the cases differ by whether that call precedes ModuleName.
 */
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/setupui/XModuleName.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

struct LimitCase {
    const char* name;
    bool framed;
    QString text;
    int32_t maxChars;
    int shown;  // characters the label shows
    friend std::ostream& operator<<(std::ostream& o, const LimitCase& c) { return o << c.name; }
};

// Alternates w and W over ws places from firstW on, so both cases are covered. The run must fit
// inside length. withWs(50, 1, 42) puts a single w at index 42, the 43rd character.
QString withWs(int length, int ws, int firstW = 0)
{
    QString s(length, QLatin1Char('a'));
    for (int i = 0; i < ws; ++i)
        s[firstW + i] = i % 2 ? QLatin1Char('W') : QLatin1Char('w');
    return s;
}

class NameLimits : public testing::TestWithParam<LimitCase> {};

}  // namespace

TEST_P(NameLimits, ShowTheNameCutToItsLimitWithTheWholeNameAsToolTip)
{
    XModuleName label;
    if (!GetParam().framed)
        label.LoadControls();
    label.ModuleName(GetParam().text, GetParam().maxChars);
    EXPECT_EQ(label.lblModuleName->text(), GetParam().text.left(GetParam().shown));
    EXPECT_EQ(label.lblModuleName->toolTip(), GetParam().text);
    int32_t width = 0;
    label.ReadUCWidth(width);
    if (GetParam().framed) {
        EXPECT_EQ(width, platform::pixelsToTwips(label.lblModuleName->width()) + 255);
        EXPECT_EQ(platform::twipsGeometry(label.lblModuleName).x(), 225);
    } else {
        EXPECT_EQ(width, platform::pixelsToTwips(label.lblModuleName->width()));
    }
}

// Framed names get 42 characters less one for each w or W among them, but no fewer than 30. Five
// give 42 - 5 = 37, twelve give 30, and twenty still give 30 rather than 22. A W in 43rd place
// lies past the cut and costs nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, NameLimits,
    testing::Values(LimitCase{"PlainCutToMaxChars", false, QStringLiteral("Twenty-four characters!!"), 5, 5},
                    LimitCase{"PlainWithoutLimit", false, withWs(80, 0), 0, 80},
                    LimitCase{"FramedFortyTwo", true, withWs(50, 0), 0, 42},
                    LimitCase{"FramedMaxCharsUnused", true, withWs(50, 0), 5, 42},
                    LimitCase{"FramedFiveWs", true, withWs(50, 5), 0, 37},
                    LimitCase{"FramedTwelveWs", true, withWs(50, 12), 0, 30},
                    LimitCase{"FramedTwentyWs", true, withWs(50, 20), 0, 30},
                    LimitCase{"FramedFortyWithThreeWs", true, withWs(40, 3), 0, 39},
                    LimitCase{"FramedWAtFortyThreeCountsNot", true, withWs(50, 1, 42), 0, 42}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(ModuleNameLabel, LoadControlsMakesItPlainAndAsSmallAsItsText)
{
    XModuleName label;
    EXPECT_FALSE(label.shpRect->isHidden());
    label.LoadControls();
    EXPECT_TRUE(label.shpRect->isHidden());
    EXPECT_FALSE(label.lblModuleName->font().bold());
    EXPECT_EQ(label.lblModuleName->pos(), QPoint(0, 0));
    EXPECT_EQ(label.size(), label.lblModuleName->size());
}

TEST(DiagramLine, RunsDownTheLeftEdgeWhateverTheControlsHeight)
{
    XLineDraw line;
    line.resize(40, 30);
    line.ResizeControl();
    line.LineColor(0xC0FFC0);
    EXPECT_EQ(platform::twipsGeometry(&line).width(), 15);
    EXPECT_EQ(line.height(), 30);
    EXPECT_EQ(line.lineEnd(), 1900);
    EXPECT_EQ(line.lineColor(), 0xC0FFC0);
    const QImage drawn = line.grab().toImage();
    // Row 29 is the last of the 30 pixel rows, so the line reaches the bottom.
    EXPECT_EQ(drawn.pixelColor(0, 29), platform::toQColor(0xC0FFC0));
}
