#include "platform/Graphics.h"

#include <QWidget>
#include <array>
#include <cmath>

namespace platform {

int twipsToPixels(int twips)
{
    return int(std::lround(double(twips) / TwipsPerPixel));
}

int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

void moveTwips(QWidget* w, int left, int top, int width, int height)
{
    if (w)
        w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QRect twipsGeometry(const QWidget* w)
{
    const QRect g = w->geometry();
    return {pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()), pixelsToTwips(g.height())};
}

namespace {
// The classic system colours (indexes 0 to 30) as &H00BBGGRR.
constexpr std::array<int32_t, 31> kSystemColors = {
    0xC8C8C8,  // 0 scroll bar
    0xA56E3A,  // 1 desktop
    0xD1B499,  // 2 active caption
    0xDBCDBF,  // 3 inactive caption
    0xF0F0F0,  // 4 menu bar
    0xFFFFFF,  // 5 window background
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 active caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0xD77800,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3-D dark shadow
    0xE3E3E3,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
    0xB5B5B5,  // 25 (unused)
    0xCC6600,  // 26 hot-tracked item
    0xEAD1B9,  // 27 gradient active caption
    0xF2E4D7,  // 28 gradient inactive caption
    0xFF9933,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};
}  // namespace

int32_t translateOleColor(int32_t color, int32_t)
{
    const uint32_t u = uint32_t(color);
    switch (u >> 24) {
    case 0x00:  // plain RGB
    case 0x02:  // palette-relative RGB: the RGB part counts
        return int32_t(u & 0x00FFFFFFu);
    case 0x80: {
        const uint32_t index = u & 0x00FFFFFFu;
        if (index < kSystemColors.size())
            return kSystemColors[index];
        return -1;
    }
    default:
        return -1;
    }
}

QColor toQColor(int32_t bgr)
{
    const uint32_t u = uint32_t(bgr);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

int32_t fromQColor(const QColor& c)
{
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

void setTopMost(QWidget* w)
{
    if (!w)
        return;
    const QRect geometry = w->geometry();
    const bool wasVisible = w->isVisible();
    // A window never shown and never placed has no place yet: it is placed when it is shown, a
    // dialog over its owner. Giving it its geometry now would pin it to the screen's corner.
    const bool placed = wasVisible || w->testAttribute(Qt::WA_Moved);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Changing the flags hides a shown window; show it again where it was, without activating it.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (placed)
        w->setGeometry(geometry);
    if (wasVisible)
        w->show();
}

}  // namespace platform
