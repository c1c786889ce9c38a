#pragma once
// Twips, OLE colour numbers and window placement: the units and colour numbers that the
// forms' layouts and stored colours are written in.
#include <QColor>
#include <QRect>
#include <cstdint>

class QWidget;

namespace platform {

// 1440 twips an inch; at 96 dpi a pixel is 15 twips.
constexpr int TwipsPerPixel = 15;
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// Places w at a position and size in twips from its container's top-left corner.
void moveTwips(QWidget* w, int left, int top, int width, int height);
// A widget's position and size in twips.
QRect twipsGeometry(const QWidget* w);

// An OLE colour is &H00BBGGRR for a plain colour and &H800000nn for system colour nn.
constexpr int32_t SystemColorFlag = int32_t(0x80000000);
constexpr int32_t vbButtonFace = int32_t(0x8000000F);
constexpr int32_t vbHighlight = int32_t(0x8000000D);
constexpr int32_t vbHighlightText = int32_t(0x8000000E);
constexpr int32_t vbWindowBackground = int32_t(0x80000005);
constexpr int32_t vbWindowText = int32_t(0x80000008);

// The RGB value (&H00BBGGRR) of an OLE colour with system colours resolved; -1 when the colour
// cannot be resolved. The palette is accepted for the call's shape and not used.
int32_t translateOleColor(int32_t color, int32_t palette = 0);

// A resolved &H00BBGGRR value as a Qt colour, and back.
QColor toQColor(int32_t bgr);
int32_t fromQColor(const QColor& c);

// Keeps a window above all others without activating it; a window that has a place keeps it, one
// not yet shown is placed as it would have been (a dialog over its owner).
void setTopMost(QWidget* w);

}  // namespace platform
