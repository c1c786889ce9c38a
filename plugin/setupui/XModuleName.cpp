/*
 * Shows a module's name cut to a length limit, and paints a vertical connector line. The label's
 * mode has no field of its own: it is read from whether the frame is hidden, and the limit, the
 * width and the resize handling follow it. For a plain label LoadControls has to run before
 * ModuleName, or the name is cut by the framed rule and stays cut. The line paints nothing until
 * ResizeControl has given it a length.
 */
#include "plugin/setupui/XModuleName.h"

#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace plugin {

namespace {

// The framed mode's limits: 42 characters, one less per "w", never below 30.
constexpr int kFramedChars = 42;
constexpr int kFramedMinimum = 30;

void fillWith(QWidget* w, int32_t ole)
{
    // Without this Qt does not fill a child widget with its own palette colour.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, platform::toQColor(platform::translateOleColor(ole)));
    w->setPalette(pal);
}

}  // namespace

XModuleName::XModuleName(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XModuleName"));
    fillWith(this, platform::vbWindowBackground);
    shpRect = new platform::Shape(platform::Shape::Rectangle, this);
    shpRect->setObjectName(QStringLiteral("shpRect"));
    shpRect->setBackColor(platform::vbWindowBackground);
    shpRect->setBorderColor(0x000000);
    platform::moveTwips(shpRect, 0, 0, 5535, 375);
    lblModuleName = new QLabel(QStringLiteral("New"), this);
    lblModuleName->setObjectName(QStringLiteral("lblModuleName"));
    lblModuleName->setFont(formFont(13, true));
    lblModuleName->move(platform::twipsToPixels(120), platform::twipsToPixels(60));
    lblModuleName->adjustSize();
    resize(platform::twipsToPixels(5535), platform::twipsToPixels(375));
}

// isHidden reports an explicit hide, while isVisible would also be false before the parent is on
// screen and so give the wrong mode.
bool XModuleName::framed() const
{
    return !shpRect->isHidden();
}

void XModuleName::ModuleName(const QString& Name, int32_t MaxChars)
{
    if (!framed()) {
        setLabelText(MaxChars != 0 ? Name.left(MaxChars) : Name);
        lblModuleName->setToolTip(Name);
        resize(lblModuleName->width(), height());
        return;
    }
    const QString counted = Name.left(kFramedChars);
    // Three "w" give a limit of 39; fifteen would give 27, which is raised to 30.
    const auto ws = std::count_if(counted.begin(), counted.end(), [](QChar c) { return c == QLatin1Char('w') || c == QLatin1Char('W'); });
    const int limit = ws > 0 ? std::max(kFramedChars - int(ws), kFramedMinimum) : kFramedChars;
    setLabelText(Name.length() > limit ? Name.left(limit) : Name);
    lblModuleName->setToolTip(Name);
}

void XModuleName::setLabelText(const QString& text)
{
    lblModuleName->setText(text);
    lblModuleName->adjustSize();
    if (!framed())
        return;
    // Twips: a text 1000 wide gives a control of 1250, a label from 230 to 1230 and a frame from
    // 200 to 1230. Heights stay as the constructor set them.
    const int labelWidth = platform::pixelsToTwips(lblModuleName->width());
    resize(platform::twipsToPixels(labelWidth + 250), height());
    lblModuleName->move(platform::twipsToPixels(230), lblModuleName->y());
    shpRect->setGeometry(platform::twipsToPixels(200), shpRect->y(), platform::twipsToPixels(labelWidth + 30), shpRect->height());
}

void XModuleName::LoadControls()
{
    // Hidden first, because the resize below leads to resizeEvent, which would put the large bold
    // font back on a framed label.
    shpRect->hide();
    lblModuleName->setFont(formFont(9, false));
    lblModuleName->move(0, 0);
    lblModuleName->adjustSize();
    resize(lblModuleName->size());
}

void XModuleName::ReadUCWidth(int32_t& Width) const
{
    Width = platform::pixelsToTwips(width());
}

void XModuleName::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (framed()) {
        lblModuleName->setFont(formFont(13, true));
        lblModuleName->adjustSize();
    }
}

XLineDraw::XLineDraw(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XLineDraw"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void XLineDraw::LineColor(int32_t Color)
{
    m_color = Color;
    update();
}

void XLineDraw::ResizeControl()
{
    resize(platform::twipsToPixels(15), height());
    m_end = LineLength;
    update();
}

void XLineDraw::paintEvent(QPaintEvent*)
{
    if (m_end <= 0)
        return;
    QPainter p(this);
    // A colour that translates to a negative value is drawn black.
    const int32_t rgb = platform::translateOleColor(m_color);
    p.setPen(rgb < 0 ? QColor(Qt::black) : platform::toQColor(rgb));
    p.drawLine(0, 0, 0, platform::twipsToPixels(m_end));
}

}  // namespace plugin
