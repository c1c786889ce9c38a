/*
 * Checks the two-row picture of ten patient posts, which lays coloured, captioned boxes over the
 * posts that modules take. The layout tests build a module setup, hand it to Initialize and read
 * the result back through DataToDraw or the shape and label accessors. over() works out the box
 * expected for a run of posts and boxes() collects those reported, so whole lists can be compared.
 * The two colour-code tests skip Initialize, because names and colours are set at construction.
 */
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/setupui/XPatLeadSetup.h"
#include "plugin/setupui/XPatientLead.h"
#include "support/Caught.h"
#include "support/LeadModules.h"
#include "support/TestPlugIn.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Box numbers map to indices 1 to 6 and then 1 again, as SeventhBoxWraps shows; no layout case
// expects index 0.
constexpr std::array<int32_t, 7> kPalette = {0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF};

struct BoxData {
    int32_t left, top, width, colour;
    bool operator==(const BoxData&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const BoxData& b)
    {
        return o << "{left " << b.left << ", top " << b.top << ", width " << b.width << ", colour 0x" << std::hex << b.colour << std::dec << "}";
    }
};

// The box over posts first to last, as the picture lays it out.
BoxData over(int first, int last, int paletteIndex)
{
    // Both rows share five columns, 630 twips apart: post 6 gives (6 - 1) % 5 = 0 and so the 120
    // of post 1.
    const auto left = [](int post) { return std::array{120, 750, 1380, 2010, 2640}[std::size_t((post - 1) % 5)]; };
    // The row follows from the last post alone, so a run must not cross from post 5 to 6; a split
    // module takes two calls.
    const int top = last < 6 ? 600 - 180 : 1200;
    // Posts 1 to 4 give 2010 + 585 - 120 + 45 = 2520, a single post 630.
    return {left(first), top, left(last) + 585 - left(first) + 45, kPalette[std::size_t(paletteIndex)]};
}

std::vector<BoxData> boxes(const XPatLeadSetup& picture)
{
    std::vector<BoxData> out;
    for (int32_t i = 1; i <= picture.BoxCount(); ++i) {
        BoxData b{};
        picture.DataToDraw(b.top, b.width, b.left, i, b.colour);
        out.push_back(b);
    }
    return out;
}

}  // namespace

// Boxes 1 and 3 hold the same name and differ in width: 630 twips over one post, 1890 over three.
// Where the name does not fit it must be left-aligned, since centring would cut off its beginning
// too.
TEST(TwoRowPicture, ANameWiderThanItsBoxShowsItsBeginning)
{
    auto setup = modulesWithLeads({1, 1, 3});
    setup->Item(1, 0)->ModuleInfo()->Item(0, QStringLiteral("Code"))->setValue(QStringLiteral("Catheter"));
    setup->Item(2, 0)->ModuleInfo()->Item(0, QStringLiteral("Code"))->setValue(QStringLiteral("T"));
    setup->Item(3, 0)->ModuleInfo()->Item(0, QStringLiteral("Code"))->setValue(QStringLiteral("Catheter"));
    XPatLeadSetup picture;
    picture.Initialize(setup);
    ASSERT_EQ(picture.BoxCount(), 3);
    const struct {
        int box;
        const char* text;
        Qt::Alignment horizontal;
    } expected[] = {{1, "Catheter", Qt::AlignLeft}, {2, "T", Qt::AlignHCenter}, {3, "Catheter", Qt::AlignHCenter}};
    for (const auto& e : expected) {
        const QLabel* caption = picture.lblModule(e.box);
        EXPECT_EQ(caption->text(), QString::fromLatin1(e.text)) << e.box;
        EXPECT_EQ(caption->alignment() & Qt::AlignHorizontal_Mask, e.horizontal) << e.box;
    }
}

TEST(TwoRowPicture, WithoutModulesShowsTitleAndNoPartsHint)
{
    XPatLeadSetup picture;
    picture.Initialize(nullptr);
    EXPECT_EQ(picture.BoxCount(), 0);
    EXPECT_EQ(picture.lblTitle->text(), QStringLiteral("To Applied Parts"));
    EXPECT_FALSE(picture.lblTitle->isHidden());
    EXPECT_EQ(picture.lblConn->text(), QStringLiteral("No applied parts connected."));
    EXPECT_EQ(picture.BackColor(), 0xF7DFD6);
}

// The hint goes by whether there are modules, not boxes: a null setup gives the no-parts text, a
// module without leads this one.
TEST(TwoRowPicture, AModuleWithoutLeadsGetsNoBoxButTheConnectHint)
{
    XPatLeadSetup picture;
    picture.Initialize(modulesWithLeads({0}));
    EXPECT_EQ(picture.BoxCount(), 0);
    EXPECT_EQ(picture.lblConn->text(), QStringLiteral(
        "Connect patient leads to the ZUR880's applied parts as displayed above, and press 'play' to start the test."));
}

// name becomes part of the test name, so it must be unique and free of spaces and punctuation;
// firstLead is the post where the first module starts.
struct LayoutCase {
    const char* name;
    std::vector<int32_t> leads;
    int32_t firstLead;
    std::vector<BoxData> expected;
    friend std::ostream& operator<<(std::ostream& o, const LayoutCase& c) { return o << c.name; }
};

class BoxLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BoxLayout, DrawsEachModuleOverItsPostsInPaletteOrder)
{
    auto setup = std::make_shared<CModuleSetup>();
    int n = 0;
    for (int32_t leads : GetParam().leads) {
        auto m = std::make_shared<CModule>();
        m->setLeads(leads);
        m->setCode(QStringLiteral("M%1").arg(++n));
        setup->Add(m, 0);
    }
    XPatLeadSetup picture;
    picture.Initialize(setup, GetParam().firstLead);
    EXPECT_EQ(boxes(picture), GetParam().expected);
}

// Posts run on from module to module. In FromPostThree the modules take posts 3 to 4 and 5 to 6;
// the second crosses the end of row 1 and becomes boxes 2 and 3, and both take the index of the
// later one, 3. In UpToPostEleven the first module is split the same way, so both its parts have
// index 2.
INSTANTIATE_TEST_SUITE_P(
    Modules, BoxLayout,
    testing::Values(
        LayoutCase{"TwoThreeOne", {2, 3, 1}, 1, {over(1, 2, 1), over(3, 5, 2), over(6, 6, 3)}},
        LayoutCase{"FromPostThree", {2, 2}, 3, {over(3, 4, 1), over(5, 5, 3), over(6, 6, 3)}},
        // The second module crosses into row 2: two boxes of one colour, index 2 skipped.
        LayoutCase{"FourThenThreeThenOne", {4, 3, 1}, 1, {over(1, 4, 1), over(5, 5, 3), over(6, 7, 3), over(8, 8, 4)}},
        LayoutCase{"SeventhBoxWraps", {1, 1, 1, 1, 1, 1, 1}, 1,
                   {over(1, 1, 1), over(2, 2, 2), over(3, 3, 3), over(4, 4, 4), over(5, 5, 5), over(6, 6, 6), over(7, 7, 1)}},
        // Posts 11 and 12 do not exist: no box, and the posts before stay as they are.
        LayoutCase{"PastTheLastPost", {5, 3, 4}, 1, {over(1, 5, 1), over(6, 8, 2)}},
        // A last post of 11 is drawn over the posts that exist.
        LayoutCase{"UpToPostEleven", {9, 2}, 1, {over(1, 5, 2), over(6, 9, 2), over(10, 10, 3)}},
        LayoutCase{"ModulesWithoutLeadsTakeNoPost", {0, 2, 0, 1}, 1, {over(1, 2, 1), over(3, 3, 2)}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TwoRowPicture, BoxOverPostOneAndTheCaptionsOfASplitModule)
{
    XPatLeadSetup picture;
    picture.Initialize(modulesWithLeads({1}));
    int32_t top = 0, width = 0, left = 0, colour = 0;
    picture.DataToDraw(top, width, left, 1, colour);
    EXPECT_EQ(left, 120);
    EXPECT_EQ(top, 420);
    EXPECT_EQ(width, 630);
    EXPECT_EQ(platform::twipsGeometry(picture.shpModule(1)).height(), 525 + 45 + 180);

    // Box 1 covers posts 1 to 4, box 2 post 5 and box 3 posts 6 and 7, so boxes 2 and 3 are the
    // two parts of M2.
    picture.Initialize(modulesWithLeads({4, 3}));
    ASSERT_EQ(picture.BoxCount(), 3);
    // Row 1: the caption in the band above the posts; row 2: in the band below them.
    const QRect row1 = platform::twipsGeometry(picture.shpModule(2));
    const QRect row2 = platform::twipsGeometry(picture.shpModule(3));
    EXPECT_EQ(platform::twipsGeometry(picture.lblModule(2)).topLeft(), QPoint(row1.x() + 45, row1.y()));
    EXPECT_EQ(platform::twipsGeometry(picture.lblModule(3)).topLeft(), QPoint(row2.x() + 45, row2.y() + row2.height() - 240));
    EXPECT_EQ(platform::twipsGeometry(picture.lblModule(3)).width(), row2.width() - 90);
    EXPECT_EQ(picture.lblModule(2)->text(), QStringLiteral("M2"));
    EXPECT_EQ(picture.lblModule(3)->text(), QStringLiteral("M2"));
    EXPECT_EQ(picture.lblModule(3)->toolTip(), QStringLiteral("M2"));
    EXPECT_EQ(picture.shpModule(3)->fillStyle(), platform::Shape::DiagonalCross);
    // The boxes stand behind the posts on the panel, the captions in front.
    const QObjectList order = picture.children();
    // Qt keeps children() in stacking order, moving a raised widget to the end and a lowered one
    // to the front, so a smaller index is further behind.
    EXPECT_LT(order.indexOf(picture.shpBck), order.indexOf(picture.shpModule(1)));
    EXPECT_LT(order.indexOf(picture.shpModule(3)), order.indexOf(picture.xplLead(1)));
    EXPECT_GT(order.indexOf(picture.lblModule(1)), order.indexOf(picture.xplLead(10)));
    // A new Initialize starts from an empty picture.
    picture.Initialize(modulesWithLeads({2}));
    EXPECT_EQ(picture.BoxCount(), 1);
    EXPECT_EQ(picture.shpModule(2), nullptr);
    // The accessor would not reveal a leftover widget, but this search does: a box only queued for
    // deletion would still be a child, as no event loop runs in between.
    EXPECT_EQ(picture.findChildren<platform::Shape*>(QStringLiteral("shpModule(2)")).size(), 0);
}

// Highlighting goes by module ID, so both parts of the split module, boxes 2 and 3 of four, change
// together.
TEST(TwoRowPicture, HighlightsBothBoxesOfASplitModuleAndTurnsOthersBack)
{
    auto setup = modulesWithLeads({4, 3, 1});
    const int32_t split = setup->Item(2, 0)->ID();
    XPatLeadSetup picture;
    picture.Initialize(setup);
    picture.HighlightActiveModule(split);
    std::vector<int32_t> colours;
    for (const BoxData& b : boxes(picture))
        colours.push_back(b.colour);
    // DataToDraw reports the colour now shown, not the palette one. The high bit marks a system
    // colour, and the cast is needed because the unsigned literal does not fit int32_t in a braced
    // list.
    EXPECT_EQ(colours, (std::vector<int32_t>{kPalette[1], int32_t(0x8000000D), int32_t(0x8000000D), kPalette[4]}));
    EXPECT_EQ(picture.shpModule(2)->fillStyle(), platform::Shape::Solid);
    EXPECT_EQ(picture.lblModule(2)->palette().color(QPalette::WindowText), platform::toQColor(platform::translateOleColor(int32_t(0x8000000E))));

    // No module has this ID, so the call clears the highlight and the split module returns to
    // index 3 and the cross pattern.
    picture.HighlightActiveModule(999);
    colours.clear();
    for (const BoxData& b : boxes(picture))
        colours.push_back(b.colour);
    EXPECT_EQ(colours, (std::vector<int32_t>{kPalette[1], kPalette[3], kPalette[3], kPalette[4]}));
    EXPECT_EQ(picture.shpModule(3)->fillStyle(), platform::Shape::DiagonalCross);
}

TEST(TwoRowPicture, AskingForABoxThatIsNotThereRaises)
{
    XPatLeadSetup picture;
    picture.Initialize(modulesWithLeads({2}));
    int32_t top = 0, width = 0, left = 0, colour = 0;
    // value() throws when nothing was raised, so a missing error fails the test as well.
    EXPECT_EQ(caught([&] { picture.DataToDraw(top, width, left, 2, colour); }).value().number(), platform::errors::NoSuchControl);
    EXPECT_EQ(caught([&] { picture.HideLabels(0); }).value().number(), platform::errors::NoSuchControl);
    picture.HideLabels(1);
    // isVisible() would be false for both, as the picture is not on screen; isHidden() tells which
    // was itself hidden.
    EXPECT_TRUE(picture.lblModule(1)->isHidden());
    EXPECT_FALSE(picture.shpModule(1)->isHidden());
}

// An empty caption is a switch, not a text: Initialize leaves the title hidden and Caption() still
// gives the default. A caption with text replaces it and shows the title again.
TEST(TwoRowPicture, AnEmptyCaptionHidesTheTitleThroughLaterInitializes)
{
    XPatLeadSetup picture;
    picture.setCaption(QString());
    picture.Initialize(modulesWithLeads({1}));
    EXPECT_TRUE(picture.lblTitle->isHidden());
    EXPECT_EQ(picture.Caption(), QStringLiteral("To Applied Parts"));
    picture.setCaption(QStringLiteral("Leads"));
    EXPECT_FALSE(picture.lblTitle->isHidden());
    EXPECT_EQ(picture.Caption(), QStringLiteral("Leads"));
}

TEST(TwoRowPicture, AGroupTakesItsPostsOnceUnderItsOwnName)
{
    auto setup = std::make_shared<CModuleSetup>();
    auto group = std::make_shared<CModuleGroup>();
    group->setLeads(3);
    setup->Add(group, 0);
    XPatLeadSetup picture;
    picture.Initialize(setup);
    ASSERT_EQ(picture.BoxCount(), 1);
    EXPECT_EQ(boxes(picture)[0], over(1, 3, 1));
    EXPECT_EQ(picture.lblModule(1)->text(), group->Code());
}

// --- colour codes --------------------------------------------------------------------------

struct PostColours {
    int32_t border, fill;
    bool operator==(const PostColours&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const PostColours& c)
    {
        return o << std::hex << "{0x" << c.border << ", 0x" << c.fill << "}" << std::dec;
    }
};

std::vector<PostColours> postColours(const XPatLeadSetup& picture)
{
    std::vector<PostColours> out;
    for (int i = 1; i <= 10; ++i)
        out.push_back({picture.xplLead(i)->shpCap->borderColor(), picture.xplLead(i)->shpCap->fillColor()});
    return out;
}

const std::vector<PostColours> kIec = {{0xFFFFFF, 0x0000FF}, {0xFFFFFF, 0x000000}, {0xFFFFFF, 0x00FFFF}, {0xFFFFFF, 0x00FF00},
                                       {0xE0E0E0, 0xFFFFFF}, {0xE0E0E0, 0xFFFFFF}, {0xE0E0E0, 0xFFFFFF}, {0xE0E0E0, 0xFFFFFF},
                                       {0xE0E0E0, 0xFFFFFF}, {0xE0E0E0, 0xFFFFFF}};
const std::vector<PostColours> kAami = {{0, 0xFFFFFF}, {0, 0x108000}, {0, 0x000000}, {0, 0x1080FF}, {0, 0x408080},
                                        {0, 0x408080}, {0, 0x408080}, {0, 0x408080}, {0, 0x408080}, {0, 0x408080}};

// The picture falls back to the IEC colours, and posts 6 to 10, the second row, have alignment 1.
TEST(LeadColourCodes, IecWithoutAPlugInObject)
{
    XPatLeadSetup picture;
    EXPECT_EQ(postColours(picture), kIec);
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << picture.xplLead(i)->lblCap[0]->text() + QLatin1Char('/') + picture.xplLead(i)->lblCap[1]->text();
    EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("R/AP1 N/AP2 L/AP3 F/AP4 C1/AP5 C2/AP6 C3/AP7 C4/AP8 C5/AP9 C6/AP10"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(picture.xplLead(i)->Alignment(), i > 5 ? 1 : 0) << i;
}

// The constructor reads the overlay, so a picture has to be made anew to show a change. Overlay 1
// gives the AAMI colours, 0 and 2 the IEC ones.
TEST(LeadColourCodes, TheOverlayIsReadOnceWhenThePictureIsMade)
{
    ScopedPlugIn plugIn;
    plugIn.plugIn->PlugInSetup()->setOverlay(1);
    XPatLeadSetup aami;
    EXPECT_EQ(postColours(aami), kAami);
    plugIn.plugIn->PlugInSetup()->setOverlay(0);
    EXPECT_EQ(postColours(aami), kAami);
    XPatLeadSetup iec;
    EXPECT_EQ(postColours(iec), kIec);
    plugIn.plugIn->PlugInSetup()->setOverlay(2);
    EXPECT_EQ(postColours(XPatLeadSetup()), kIec);
}
