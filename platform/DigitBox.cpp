/*
 * Paints the stored text right-aligned in a framed panel; setText only stores it and schedules the
 * repaint.
 */
#include "platform/DigitBox.h"

#include <QPainter>

namespace platform {

DigitBox::DigitBox(QWidget* parent) : QWidget(parent) {}

void DigitBox::setText(const QString& text)
{
    m_text = text;
    update();
}

void DigitBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel pen would otherwise draw the right and bottom edges outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    // A height of 40 gives 24-pixel digits; 8 is the floor.
    f.setPixelSize(std::max(8, height() * 3 / 5));
    p.setFont(f);
    p.setPen(QColor(0x40, 0xF0, 0x40));
    p.drawText(rect().adjusted(4, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, m_text);
}

}  // namespace platform
