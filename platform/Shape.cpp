/*
 * Draws one outline in up to three layers: back colour, fill pattern, border. The setters only
 * store a value and ask for a repaint; the outline is built and the colours are resolved afresh in
 * each paint, so a resize needs no extra work.
 */
#include "platform/Shape.h"

#include "platform/Graphics.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

// Style 1 and unknown numbers give no brush, which paintEvent takes as no fill.
Qt::BrushStyle patternOf(int fillStyle)
{
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

// A colour that does not resolve draws nothing rather than black.
QColor resolved(int32_t ole)
{
    const int32_t rgb = translateOleColor(ole);
    return rgb < 0 ? QColor(Qt::transparent) : toQColor(rgb);
}

}  // namespace

Shape::Shape(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    // Clicks go through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setOpaque(bool opaque)
{
    m_opaque = opaque;
    update();
}

void Shape::setBackColor(int32_t color)
{
    m_backColor = color;
    update();
}

void Shape::setFillColor(int32_t color)
{
    m_fillColor = color;
    update();
}

void Shape::setFillStyle(int style)
{
    m_fillStyle = style;
    update();
}

void Shape::setBorderColor(int32_t color)
{
    m_borderColor = color;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    // Half a pixel off each side keeps the 1-pixel border inside the widget: at width 100 the
    // line's centre runs from 0.5 to 99.5.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_kind == Square || m_kind == Circle || m_kind == RoundedSquare) {
        const qreal side = std::min(r.width(), r.height());
        // The largest centred square: a 100 by 40 widget gives side 39, from x 30.5 and y 0.5.
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    QPainterPath path;
    switch (m_kind) {
    case Oval:
    case Circle: path.addEllipse(r); break;
    case RoundedRectangle:
    case RoundedSquare: {
        const qreal radius = std::min(r.width(), r.height()) / 6;
        path.addRoundedRect(r, radius, radius);
        break;
    }
    default: path.addRect(r); break;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_kind != Rectangle && m_kind != Square);
    // Painted first, so that it shows between the lines of a pattern; a solid fill covers it.
    if (m_opaque)
        p.fillPath(path, resolved(m_backColor));
    if (const Qt::BrushStyle pattern = patternOf(m_fillStyle); pattern != Qt::NoBrush)
        p.fillPath(path, QBrush(resolved(m_fillColor), pattern));
    // Tested on the raw value, before the colour is resolved.
    if (m_borderColor != -1) {
        p.setPen(QPen(resolved(m_borderColor), 1));
        p.drawPath(path);
    }
}

}  // namespace platform
