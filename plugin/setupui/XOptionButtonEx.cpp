/*
 * Shows one choice as a radio button with a picture, a help text and a border that lights up while
 * it is selected. An operator's click goes through optCaption_Click and a program's selection
 * through setValue; both recolour the border and then emit Click. ReadProperties restores a stored
 * state without that signal. The control does not clear other options; whoever holds several of
 * them does so.
 */
#include "plugin/setupui/XOptionButtonEx.h"

#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/setupui/Forms.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

namespace plugin {

XOptionButtonEx::XOptionButtonEx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XOptionButtonEx"));
    setBackColour(this, platform::vbButtonFace);
    shpBorder = new platform::Shape(platform::Shape::Rectangle, this);
    shpBorder->setObjectName(QStringLiteral("shpBorder"));
    pboOption = new QFrame(this);
    pboOption->setObjectName(QStringLiteral("pboOption"));
    optCaption = new QRadioButton(pboOption);
    optCaption->setObjectName(QStringLiteral("optCaption"));
    // The holder keeps exactly one of its options selected.
    optCaption->setAutoExclusive(false);
    optCaption->setFont(formFont(11, true));
    platform::moveTwips(optCaption, 30, 0, 2235, 255);
    imgPicture = new QLabel(pboOption);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    platform::moveTwips(imgPicture, 300, 330, 1200, 600);
    lblHelpTxt = new QLabel(this);
    lblHelpTxt->setObjectName(QStringLiteral("lblHelpTxt"));
    QFont help(QStringLiteral("DejaVu Sans"));
    help.setPixelSize(11);
    lblHelpTxt->setFont(help);
    lblHelpTxt->setWordWrap(true);
    lblHelpTxt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // clicked comes from the operator's action and not from setChecked, so setValue and
    // ReadProperties do not end up in this slot and Click is not emitted twice.
    connect(optCaption, &QRadioButton::clicked, this, &XOptionButtonEx::optCaption_Click);
    resize(platform::twipsToPixels(6000), platform::twipsToPixels(1200));
    UpdateColors();
}

QString XOptionButtonEx::Caption() const
{
    return optCaption->text();
}

void XOptionButtonEx::setCaption(const QString& caption)
{
    optCaption->setText(caption);
}

QString XOptionButtonEx::HelpText() const
{
    return lblHelpTxt->text();
}

void XOptionButtonEx::setHelpText(const QString& text)
{
    lblHelpTxt->setText(text);
}

void XOptionButtonEx::setPicture(const QPixmap& picture)
{
    // Kept beside the label so that WriteProperties can hand back the same picture.
    m_picture = picture;
    imgPicture->setPixmap(picture);
}

bool XOptionButtonEx::Value() const
{
    return optCaption->isChecked();
}

void XOptionButtonEx::setValue(bool value)
{
    // Must be read before setChecked changes the state. Going from off to on emits Click; setting
    // true again, or false, emits nothing.
    const bool selects = value && !optCaption->isChecked();
    optCaption->setChecked(value);
    UpdateColors();
    // Selected by the program, the option reports a click as the operator's selection does.
    if (selects)
        emit Click();
}

void XOptionButtonEx::optCaption_Click()
{
    // A click selects; it never clears the selection.
    optCaption->setChecked(true);
    // By now Qt has toggled the button, and the line above has set a selected one back on.
    // Clicking an option that is already selected therefore still emits Click, unlike
    // setValue(true).
    UpdateColors();
    emit Click();
}

void XOptionButtonEx::UpdateColors()
{
    // Unselected, the border has the control's background colour and so cannot be seen.
    shpBorder->setBorderColor(optCaption->isChecked() ? platform::vbHighlight : platform::vbButtonFace);
}

void XOptionButtonEx::ReadProperties(const QVariantMap& bag)
{
    // A key that is not in the bag resets its property: empty texts, no picture, not selected. The
    // keys must match those of WriteProperties.
    setCaption(bag.value(QStringLiteral("Caption"), QString()).toString());
    setHelpText(bag.value(QStringLiteral("HelpText"), QString()).toString());
    setPicture(bag.value(QStringLiteral("Picture")).value<QPixmap>());
    // Set on the button and not through setValue, which would emit Click while loading; the border
    // then has to be updated here.
    optCaption->setChecked(bag.value(QStringLiteral("Value"), false).toBool());
    UpdateColors();
}

QVariantMap XOptionButtonEx::WriteProperties() const
{
    return {{QStringLiteral("Caption"), Caption()},
            {QStringLiteral("HelpText"), HelpText()},
            {QStringLiteral("Picture"), QVariant::fromValue(m_picture)},
            {QStringLiteral("Value"), Value()}};
}

void XOptionButtonEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect size = platform::twipsGeometry(this);
    const int W = size.width();
    const int H = size.height();
    platform::moveTwips(pboOption, 60, 60, 2295, H - 120);
    const QRect caption = platform::twipsGeometry(optCaption);
    platform::moveTwips(optCaption, 30, 0, 2235, caption.height());
    platform::moveTwips(shpBorder, 0, 0, W, H);
    // The help text takes the width that is left, with a margin of 120 at the right: a control
    // 6000 wide gives it 3360.
    platform::moveTwips(lblHelpTxt, 2520, 0, W - 2640, H);
}

}  // namespace plugin
