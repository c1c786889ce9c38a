/*
 * Draws the modules of a setup as coloured, captioned boxes behind the lead posts and highlights
 * the active one. AddModules turns the modules' lead counts into ranges of posts, and addBox
 * appends the shape, the caption and the record of one box. Shapes and captions keep a hidden
 * template at index 0, so box n is m_shapes[n] and m_captions[n] but m_boxes[n - 1]; the three
 * lists must grow and shrink together. Create has to run before ClearPicture, which hides the name
 * labels and lines made there.
 */
#include "plugin/setupui/LeadPicture.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XPatientLead.h"

#include <QFrame>
#include <QLabel>

namespace plugin {

namespace {

// In twips, like the box geometry that addBox receives.
constexpr int kCaptionHeight = 195;

// False as well when there is no plug-in or it has no setup, so Create then falls back to the IEC
// colours.
bool aamiOverlay()
{
    const auto plugIn = MModuleUtils::PlugIn();
    return plugIn && plugIn->PlugInSetup() && plugIn->PlugInSetup()->Overlay() == 1;
}

}  // namespace

LeadPicture::LeadPicture(QWidget* parent) : QWidget(parent)
{
    setBackColor(DefaultBackColour);

    // Element 0 is never shown; addBox copies its kind, border colour and fill style, and the
    // caption's font and alignment, to each new box.
    auto* shape = new platform::Shape(platform::Shape::RoundedRectangle, this);
    shape->setObjectName(QStringLiteral("shpModule(0)"));
    shape->setBorderColor(-1);
    shape->setFillStyle(platform::Shape::DiagonalCross);
    shape->hide();
    m_shapes.push_back(shape);
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblModule(0)"));
    caption->setFont(formFont(11, true));
    caption->setAlignment(Qt::AlignCenter);
    caption->hide();
    m_captions.push_back(caption);
}

void LeadPicture::setBackColor(int32_t colour)
{
    m_backColor = colour;
    setBackColour(this, colour);
}

void LeadPicture::Create()
{
    InitPalette();
    // A failure while colouring the posts must not keep the labels and lines below from being
    // made, since HideControls dereferences them.
    platform::ignoreErrors([this] {
        if (aamiOverlay())
            ColourPostsAAMI();
        else
            ColourPostsIEC();
    });
    for (int i = 1; i <= Posts; ++i) {
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("lblModuleName(%1)").arg(i));
        name->setFont(formFont(11));
        name->hide();
        lblModuleName[std::size_t(i)] = name;
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("lModLine(%1)").arg(i));
        line->setFrameShape(QFrame::VLine);
        line->hide();
        lModLine[std::size_t(i)] = line;
    }
}

void LeadPicture::InitPalette()
{
    m_palette = {0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF};
}

void LeadPicture::colourPost(int i, int32_t colour1, int32_t colour2)
{
    post(i)->Initialize(int16_t(i), colour1, colour2);
}

void LeadPicture::ColourPostsAAMI()
{
    static constexpr std::array<int32_t, 4> fills = {0xFFFFFF, 0x108000, 0x000000, 0x1080FF};
    // Posts 1 to 4 take their own fill, post 1 using fills[0]; from post 5 on they share one
    // colour.
    for (int i = 1; i <= Posts; ++i)
        colourPost(i, 0x000000, i <= 4 ? fills[std::size_t(i - 1)] : 0x408080);
}

QWidget* LeadPicture::lowestPost() const
{
    return post(1);
}

// Modules take consecutive posts from FirstLead on. With FirstLead 1 and modules of 2 and 3 leads,
// the first gets posts 1 to 2 and the second 3 to 5. Null entries and those without leads use up
// no post.
void LeadPicture::AddModules(const std::shared_ptr<CModuleSetup>& Modules, int32_t FirstLead)
{
    if (!Modules)
        return;
    int32_t lastPost = FirstLead - 1;
    for (const ModulePtr& entry : Modules->NewEnum()) {
        if (!entry || entry->Leads() <= 0)
            continue;
        const int32_t firstPost = lastPost + 1;
        lastPost = firstPost + entry->Leads() - 1;
        // lastPost has already moved on, so a module that fails to draw leaves its posts empty and
        // the following ones keep their places.
        platform::ignoreErrors([&] { AddModule(firstPost, lastPost, entry->ID(), entry->Code(), entry->ToolTipText()); });
    }
}

platform::Shape* LeadPicture::shpModule(int Index) const
{
    return Index >= 0 && std::size_t(Index) < m_shapes.size() ? m_shapes[std::size_t(Index)] : nullptr;
}

QLabel* LeadPicture::lblModule(int Index) const
{
    return Index >= 0 && std::size_t(Index) < m_captions.size() ? m_captions[std::size_t(Index)] : nullptr;
}

void LeadPicture::ClearPicture()
{
    // Stops at one element because the template must survive for the next addBox.
    while (m_shapes.size() > 1) {
        delete m_shapes.back();
        m_shapes.pop_back();
        delete m_captions.back();
        m_captions.pop_back();
    }
    m_boxes.clear();
    m_shapes[0]->hide();
    m_captions[0]->hide();
    // Makes the next drawing start again with the same colour.
    m_paletteCounter = 0;
    HideControls();
}

void LeadPicture::HideControls()
{
    for (int i = Posts; i >= 1; --i) {
        lblModuleName[std::size_t(i)]->hide();
        lModLine[std::size_t(i)]->hide();
    }
}

int32_t LeadPicture::nextPaletteColour()
{
    // Cycles through 1 to 6: 0 gives 1, 5 gives 6, and 6 gives 1 again.
    m_paletteCounter = int16_t(m_paletteCounter % 6 + 1);
    return paletteColour();
}

void LeadPicture::addBox(int32_t moduleID, int32_t colour, int left, int top, int width, int height, int captionTop,
                         const QString& code, const QString& toolTip)
{
    // Pushed first, so that m_boxes.size() is already the new box's 1-based index: the first box
    // becomes shpModule(1) and lands in m_shapes[1].
    m_boxes.push_back(Box{moduleID, colour, false, QRect(left, top, width, height)});
    const platform::Shape* model = m_shapes[0];
    auto* shape = new platform::Shape(model->kind(), this);
    shape->setObjectName(QStringLiteral("shpModule(%1)").arg(m_boxes.size()));
    shape->setBorderColor(model->borderColor());
    shape->setFillStyle(model->fillStyle());
    shape->setFillColor(colour);
    platform::moveTwips(shape, left, top, width, height);
    // Shapes are drawn on the picture's surface, behind the posts.
    shape->stackUnder(lowestPost());
    shape->show();
    m_shapes.push_back(shape);

    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblModule(%1)").arg(m_boxes.size()));
    caption->setFont(m_captions[0]->font());
    caption->setAlignment(m_captions[0]->alignment());
    // Inset by 45 twips on both sides: a box at left 300 with width 600 gets a caption from 345 to
    // 855. The width has to be set before the text is measured against it below.
    platform::moveTwips(caption, left + 45, captionTop, width - 90, kCaptionHeight);
    caption->setText(code);
    // A name wider than its box shows its beginning, not its middle.
    if (caption->fontMetrics().horizontalAdvance(code) > caption->width())
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setToolTip(toolTip);
    setForeColour(caption, platform::vbWindowText);
    caption->show();
    caption->raise();
    m_captions.push_back(caption);
}

// Boxes that share the ID are all highlighted, and an ID without a box clears the highlight. Boxes
// that are neither active nor highlighted are left alone, which spares them a repaint.
void LeadPicture::HighlightActiveModule(int32_t ID)
{
    for (int32_t i = 1; i <= BoxCount(); ++i) {
        if (m_boxes[std::size_t(i - 1)].moduleID == ID)
            SetHighlight(i, true);
        else if (m_boxes[std::size_t(i - 1)].highlighted)
            SetHighlight(i, false);
    }
}

void LeadPicture::SetHighlight(int32_t Index, bool Highlight)
{
    // An index out of range is ignored here, whereas box() raises an error for it.
    if (Index < 1 || Index > BoxCount())
        return;
    Box& b = m_boxes[std::size_t(Index - 1)];
    platform::Shape* shape = m_shapes[std::size_t(Index)];
    QLabel* caption = m_captions[std::size_t(Index)];
    shape->setFillColor(Highlight ? platform::vbHighlight : b.colour);
    shape->setFillStyle(Highlight ? platform::Shape::Solid : platform::Shape::DiagonalCross);
    setForeColour(caption, Highlight ? platform::vbHighlightText : platform::vbWindowText);
    shape->repaint();
    caption->repaint();
    b.highlighted = Highlight;
}

const LeadPicture::Box& LeadPicture::box(int32_t Index) const
{
    if (Index < 1 || Index > BoxCount())
        platform::raise(platform::errors::NoSuchControl, kLibrary,
                        QStringLiteral("Control array element '%1' doesn't exist").arg(Index));
    return m_boxes[std::size_t(Index - 1)];
}

// The position comes from the stored twips, but the colour is the shape's current fill, so a
// highlighted box reports vbHighlight instead of its own colour. A bad Index raises in box()
// before any output is written.
void LeadPicture::DataToDraw(int32_t& Top, int32_t& Width, int32_t& Left, int32_t Index, int32_t& Colour) const
{
    const QRect g = box(Index).twips;
    Top = g.y();
    Width = g.width();
    Left = g.x();
    Colour = m_shapes[std::size_t(Index)]->fillColor();
}

void LeadPicture::HideLabels(int32_t Index)
{
    // Called only for its range check: it raises for index 0 too, which keeps the template caption
    // out of reach.
    box(Index);
    m_captions[std::size_t(Index)]->hide();
}

}  // namespace plugin
