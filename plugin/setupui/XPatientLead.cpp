/*
 * Draws one post as a picture, a coloured dot and two captions, one above and one below the dot.
 * The constructor creates the parts and layOut places them; setAlignment runs layOut again to
 * mirror them. Initialize fills in the names for a post number and colours the dot, and can be
 * called again at any time because it creates nothing.
 */
#include "plugin/setupui/XPatientLead.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/core/MError.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>

namespace plugin {

namespace {
// The post number is added to these bases: post 3 reads entries 203 and 223 of the string table.
constexpr int kElectrodeNames = 200;
constexpr int kPostNames = 220;

QLabel* caption(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = formFont(9);
    f.setStretch(QFont::Condensed);
    l->setFont(f);
    return l;
}

// Sets a caption from the plug-in's string table; a missing entry leaves it as it is.
void setCaption(QLabel* label, int entry)
{
    const QString text = LoadResString(entry);
    if (!text.isEmpty())
        label->setText(translated(text));
}
}  // namespace

XPatientLead::XPatientLead(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XPatientLead"));
    setBackColour(this, PanelColour);
    setFixedSize(platform::twipsToPixels(Width), platform::twipsToPixels(Height));

    imgLead = new QLabel(this);
    imgLead->setObjectName(QStringLiteral("imgLead"));
    imgLead->setPixmap(LoadResPicture(QStringLiteral("POST")));
    imgLead->resize(16, 16);
    shpCap = new platform::Shape(platform::Shape::Circle, this);
    shpCap->setObjectName(QStringLiteral("shpCap"));
    shpCap->setFillStyle(platform::Shape::Solid);
    shpCap->setFillColor(0xFFFFFF);
    shpCap->setBorderColor(0x000000);
    lblCap[0] = caption(this, "lblCap(0)");
    lblCap[1] = caption(this, "lblCap(1)");
    // Needs the picture, the dot and both labels, so it comes after all of them are created.
    layOut();
}

void XPatientLead::setAlignment(int32_t value)
{
    m_alignment = value;
    layOut();
}

void XPatientLead::Initialize(int16_t Index, int32_t Colour1, int32_t Colour2)
{
    // Each caption is guarded by itself, so a failed lookup keeps neither the other caption nor
    // the dot's colours from being set.
    platform::ignoreErrors([&] { setCaption(lblCap[0], kElectrodeNames + Index); });
    platform::ignoreErrors([&] { setCaption(lblCap[1], kPostNames + Index); });
    shpCap->setBorderColor(Colour1);
    shpCap->setFillColor(Colour2);
}

void XPatientLead::SetWidth(int32_t width)
{
    // The constructor's setFixedSize makes minimum and maximum size equal, and Qt holds a resize
    // within them, so the width does not change.
    resize(platform::twipsToPixels(width), height());
}

void XPatientLead::layOut()
{
    // Labels keep their height; the dot is 135 twips across.
    const int labelHeight = 165;
    const int dot = 135;
    if (m_alignment == 1) {
        // Each part starts where the one above it ends: the upper label at 90 is 165 high, the dot
        // follows at 255 and the lower label at 255 + 135 = 390.
        imgLead->move(platform::twipsToPixels(30), platform::twipsToPixels(135));
        platform::moveTwips(lblCap[0], 285, 90, 285, labelHeight);
        platform::moveTwips(shpCap, 285, 255, dot, dot);
        platform::moveTwips(lblCap[1], 285, 390, 360, labelHeight);
        for (QLabel* l : lblCap)
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // The mirrored stack starts at 0 and runs 0, 165, 300. The labels end at 285, where the
        // picture begins.
        imgLead->move(platform::twipsToPixels(285), platform::twipsToPixels(135));
        platform::moveTwips(lblCap[0], 0, 0, 285, labelHeight);
        platform::moveTwips(shpCap, 135, 165, dot, dot);
        platform::moveTwips(lblCap[1], 0, 300, 285, labelHeight);
        for (QLabel* l : lblCap)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

}  // namespace plugin
