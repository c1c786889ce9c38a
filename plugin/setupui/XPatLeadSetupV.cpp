/*
 * Shows ten posts side by side in one row and draws one box over the posts of each module. The
 * constructor places the posts and registers them with the LeadPicture base, which also supplies
 * the palette and the boxes. Initialize clears the old picture and passes the modules on, numbered
 * from post 1; AddModule works out the box for one range.
 */
#include "plugin/setupui/XPatLeadSetupV.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/setupui/XPatientLead.h"

#include <QLabel>

namespace plugin {

namespace {

constexpr int kPostTop = 360;
// Lies 160 twips above the posts, which leaves room for the caption at the top of the box.
constexpr int kBoxTop = 200;
constexpr int kMargin = 45;
// Box lefts advance 570 twips a post while the posts stand 585 apart; this keeps a box's right
// edge at its last post.
constexpr std::array<int, 11> kWidthCorrection = {0, 0, 15, 30, 45, 60, 75, 90, 90, 80, 80};

}  // namespace

XPatLeadSetupV::XPatLeadSetupV(QWidget* parent) : LeadPicture(parent)
{
    setObjectName(QStringLiteral("XPatLeadSetupV"));
    resize(platform::twipsToPixels(Width), platform::twipsToPixels(Height));
    int left = 0;
    for (int i = 1; i <= Posts; ++i) {
        auto* p = new XPatientLead(this);
        p->setObjectName(QStringLiteral("xplLeadV(%1)").arg(i));
        // Uses the real width of the previous post, after rounding to pixels, so neighbours touch
        // without a gap.
        if (i > 1)
            left += platform::pixelsToTwips(post(i - 1)->width());
        p->move(platform::twipsToPixels(left), platform::twipsToPixels(kPostTop));
        p->SetWidth(580);
        setPost(i, p);
    }
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    platform::moveTwips(lblTitle, 720, 0, 60, 240);
    Create();
}

QString XPatLeadSetupV::Caption() const
{
    return lblTitle->text();
}

void XPatLeadSetupV::ColourPostsIEC()
{
    static constexpr std::array<int32_t, 4> fills = {0x0000FF, 0x000000, 0x00FFFF, 0x00FF00};
    for (int i = 1; i <= Posts; ++i)
        colourPost(i, 0xFFFFFF, i <= 4 ? fills[std::size_t(i - 1)] : 0xFFFFFF);
}

void XPatLeadSetupV::Initialize(const std::shared_ptr<CModuleSetup>& Modules)
{
    ClearPicture();
    AddModules(Modules, 1);
}

void XPatLeadSetupV::AddModule(int32_t firstPost, int32_t lastPost, int32_t moduleID, const QString& code, const QString& toolTip)
{
    if (lastPost > 11)
        return;
    const int32_t colour = nextPaletteColour();
    // A last post of 11 does not exist: the box ends at post 10, which it reaches past.
    const int32_t last = std::min(lastPost, int32_t(Posts));
    // From here on last is between 1 and 10, as post() and the index into kWidthCorrection need. A
    // module dropped here has already taken its colour.
    if (firstPost < 1 || firstPost > last)
        return;
    // Posts 3 to 4 give left 2 * 570 + 45 = 1185 and width 1755 + 585 - 1185 + 45 - 45 = 1155, so
    // the right edge is at 2340, just where post 4 ends.
    const int left = (firstPost - 1) * 570 + (firstPost == 9 ? 60 : firstPost == 10 ? 90 : kMargin);
    const QRect l = platform::twipsGeometry(post(last));
    const int width = l.x() + l.width() - left + kMargin - kWidthCorrection[std::size_t(last)];
    const int height = l.y() + l.height() - kBoxTop + kMargin;
    addBox(moduleID, colour, left, kBoxTop, width, height, kBoxTop, code, toolTip);
}

}  // namespace plugin
