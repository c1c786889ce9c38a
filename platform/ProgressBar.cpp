/*
 * Draws a value as a row of blocks. Both setters keep minimum <= value <= maximum and ask for a
 * repaint, and painting relies on that order.
 */
#include "platform/ProgressBar.h"

#include "platform/Graphics.h"

#include <QPainter>
#include <algorithm>

namespace platform {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // std::clamp needs ordered bounds, so a lower maximum is raised to the minimum.
    m_max = std::max(minimum, maximum);
    setValue(m_value);
}

void ProgressBar::setValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(translateOleColor(vbWindowBackground)));
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_max == m_min)
        return;
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // The product is taken in 64 bits. With 196 pixels inside, 50 of 0 to 100 fills 98.
    const int filled = int(qint64(inner.width()) * (m_value - m_min) / (m_max - m_min));
    const int block = std::max(4, inner.height() * 2 / 3);
    const QColor colour = toQColor(translateOleColor(vbHighlight));
    // The last block is cut short: 98 pixels in blocks of 10 give eight whole ones and one of 2.
    for (int x = 0; x < filled; x += block + 2)
        p.fillRect(QRect(inner.left() + x, inner.top(), std::min(block, filled - x), inner.height()), colour);
}

}  // namespace platform
