/*
 * Shows ten posts in two rows of five and draws a coloured box over the posts of each module. The
 * constructor creates the posts and registers them with the LeadPicture base, which also supplies
 * the palette and the boxes. Initialize starts from a cleared picture, sets the texts and hands
 * the modules to the base; AddModule turns one range of posts into a box, or into two when the
 * range crosses the rows.
 */
#include "plugin/setupui/XPatLeadSetup.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XPatientLead.h"

#include <QLabel>

namespace plugin {

namespace {

constexpr int kRowTop[2] = {600, 1200};
constexpr int kColumnLeft[5] = {120, 750, 1380, 2010, 2640};
// Row-1 boxes reach this far above their posts, row-2 boxes this far below.
constexpr int kBand = 180;
// Added past the right and lower edges of the last post. Columns stand 630 apart and a post is 585
// wide, so a box ends where the next post begins.
constexpr int kMargin = 45;

const QString kTitle = QStringLiteral("20310::To Applied Parts");
const QString kNoParts = QStringLiteral("20331::No applied parts connected.");
const QString kConnect = QStringLiteral(
    "20332::Connect patient leads to the ZUR880's applied parts as displayed above, and press 'play' to start the test.");

}  // namespace

XPatLeadSetup::XPatLeadSetup(QWidget* parent) : LeadPicture(parent)
{
    setObjectName(QStringLiteral("XPatLeadSetup"));
    resize(platform::twipsToPixels(Width), platform::twipsToPixels(Height));

    shpBck = new platform::Shape(platform::Shape::RoundedRectangle, this);
    shpBck->setObjectName(QStringLiteral("shpBck"));
    shpBck->setOpaque(true);
    shpBck->setBackColor(XPatientLead::PanelColour);
    shpBck->setBorderColor(0xA0A0A0);
    platform::moveTwips(shpBck, 30, 600, 3315, 1155);
    for (int i = 1; i <= Posts; ++i) {
        auto* p = new XPatientLead(this);
        p->setObjectName(QStringLiteral("xplLead(%1)").arg(i));
        const bool row2 = i > 5;
        // Post 7 gives column (7 - 1) % 5 = 1 and row index 1, so it stands at 750, 1200.
        p->move(platform::twipsToPixels(kColumnLeft[(i - 1) % 5]), platform::twipsToPixels(kRowTop[row2]));
        if (row2)
            p->setAlignment(1);
        setPost(i, p);
    }
    lblTitle = new QLabel(translated(kTitle), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(formFont(11, true));
    platform::moveTwips(lblTitle, 120, 120, 1575, 240);
    lblConn = new QLabel(this);
    lblConn->setObjectName(QStringLiteral("lblConn"));
    lblConn->setFont(formFont(11));
    lblConn->setWordWrap(true);
    lblConn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::moveTwips(lblConn, 120, 2280, 3135, 735);
    shpBck->lower();
    Create();
}

QString XPatLeadSetup::Caption() const
{
    return lblTitle->text();
}

void XPatLeadSetup::setCaption(const QString& text)
{
    lblTitle->setText(text);
    lblTitle->setVisible(!text.isEmpty());
}

void XPatLeadSetup::ColourPostsIEC()
{
    // The lowest byte is red and the highest blue, so posts 1 to 4 are red, black, yellow and
    // green.
    static constexpr std::array<int32_t, 4> fills = {0x0000FF, 0x000000, 0x00FFFF, 0x00FF00};
    for (int i = 1; i <= Posts; ++i) {
        if (i <= 4)
            colourPost(i, 0xFFFFFF, fills[std::size_t(i - 1)]);
        else
            colourPost(i, shpBck->backColor(), 0xFFFFFF);
    }
}

void XPatLeadSetup::Initialize(const std::shared_ptr<CModuleSetup>& Modules, int32_t FirstLead)
{
    ClearPicture();
    // Sets the label directly, because setCaption would show a title that was hidden on purpose.
    // Each text has its own guard, so a failure in one does not keep the boxes from being drawn.
    platform::ignoreErrors([&] { lblTitle->setText(translated(kTitle)); });
    platform::ignoreErrors([&] { lblConn->setText(translated(kNoParts)); });
    if (Modules && Modules->Count() > 0) {
        platform::ignoreErrors([&] { lblConn->setText(translated(kConnect)); });
        AddModules(Modules, FirstLead);
    }
    // The panel is opaque and would cover the posts and boxes if it did not lie behind them.
    shpBck->lower();
}

void XPatLeadSetup::AddModule(int32_t firstPost, int32_t lastPost, int32_t moduleID, const QString& code, const QString& toolTip)
{
    // Returns before a colour is taken, so such a module does not move the palette on.
    if (lastPost > 11)
        return;
    const int32_t colour = nextPaletteColour();
    // A box cannot span both rows. Posts 4 to 7 become 4 to 5 and 6 to 7, and the palette steps
    // back in between so that both halves get the same colour.
    if (firstPost < 6 && lastPost >= 6) {
        AddModule(firstPost, 5, moduleID, code, toolTip);
        stepPaletteBack();
        AddModule(6, lastPost, moduleID, code, toolTip);
        return;
    }
    // Only the posts that exist carry a box: post 11 and posts below 1 are not drawn.
    const int32_t first = std::max(firstPost, 1);
    const int32_t last = std::min(lastPost, int32_t(Posts));
    // A module on post 11 alone gives first 11 and last 10 and ends here, after it has taken its
    // colour.
    if (first > last)
        return;
    const QRect f = platform::twipsGeometry(post(first));
    const QRect l = platform::twipsGeometry(post(last));
    // Both ends are in the same row here, so the last post tells the row. Posts 1 to 3 give left
    // 120, top 420, width 1380 + 585 - 120 + 45 = 1890 and height 600 + 525 - 420 + 45 = 750. In
    // row 2 the band is added below, and the caption stands in the lowest 240 twips.
    const bool row2 = last >= 6;
    const int left = f.x();
    const int top = f.y() - (row2 ? 0 : kBand);
    const int width = l.x() + l.width() - left + kMargin;
    const int height = l.y() + l.height() - top + kMargin + (row2 ? kBand : 0);
    const int captionTop = row2 ? top + height - 240 : top;
    addBox(moduleID, colour, left, top, width, height, captionTop, code, toolTip);
}

}  // namespace plugin
