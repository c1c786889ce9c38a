/*
 * Checks the one-row picture, in which the ten posts stand side by side and a module with leads
 * takes one box however many posts it spans. The parametrised test feeds lead counts through
 * Initialize and compares the geometry that DataToDraw reports. The other tests look at colours,
 * captions and post positions, partly on the child widgets themselves.
 */
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/setupui/XPatLeadSetupV.h"
#include "plugin/setupui/XPatientLead.h"
#include "support/LeadModules.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

struct Box {
    int32_t left, top, width;
    bool operator==(const Box&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Box& b) { return o << "{" << b.left << ", " << b.top << ", " << b.width << "}"; }
};

std::vector<Box> boxes(const XPatLeadSetupV& picture)
{
    std::vector<Box> out;
    for (int32_t i = 1; i <= picture.BoxCount(); ++i) {
        Box b{};
        // DataToDraw fills in the colour as well, so it needs somewhere to go; a separate test
        // checks it.
        int32_t colour = 0;
        picture.DataToDraw(b.top, b.width, b.left, i, colour);
        out.push_back(b);
    }
    return out;
}

struct RowCase {
    const char* name;
    std::vector<int32_t> leads;
    std::vector<Box> expected;
    friend std::ostream& operator<<(std::ostream& o, const RowCase& c) { return o << c.name; }
};

class OneRow : public testing::TestWithParam<RowCase> {};

}  // namespace

// The right edge depends on the last post alone, whatever the start: the boxes ending at post 9
// reach 45 + 5185 = 5230 and 4620 + 610 = 5230. The step of 570 fits posts 1 to 7; boxes at posts
// 9 and 10 start at 4620 and 5220. Neighbours overlap slightly, as 45 + 1725 = 1770 lies past the
// second box's 1755.
TEST_P(OneRow, DrawsEachModuleAsOneBoxOverItsPosts)
{
    XPatLeadSetupV picture;
    auto setup = modulesWithLeads({});
    for (int32_t leads : GetParam().leads) {
        auto m = std::make_shared<CModule>();
        m->setLeads(leads);
        setup->Add(m, 0);
    }
    picture.Initialize(setup);
    EXPECT_EQ(boxes(picture), GetParam().expected);
}

// A box starts 570 twips a post from 45, and its width keeps its right edge at its last post.
INSTANTIATE_TEST_SUITE_P(
    Modules, OneRow,
    testing::Values(RowCase{"ThreeAndTwo", {3, 2}, {{45, 200, 1725}, {1755, 200, 1155}}},
                    RowCase{"AcrossTheMiddleIsOneBox", {4, 3}, {{45, 200, 2295}, {2325, 200, 1725}}},
                    RowCase{"PostNineAlone", {8, 1}, {{45, 200, 4590}, {4620, 200, 610}}},
                    RowCase{"PostTenAlone", {9, 1}, {{45, 200, 5185}, {5220, 200, 595}}},
                    RowCase{"OneLeadEach", {1, 1, 1, 1, 1, 1, 1},
                            {{45, 200, 585}, {615, 200, 585}, {1185, 200, 585}, {1755, 200, 585}, {2325, 200, 585}, {2895, 200, 585}, {3465, 200, 585}}},
                    RowCase{"PastTheLastPost", {10, 2}, {{45, 200, 5770}}}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(OneRowPicture, BoxesAreAsHighAsThePostsAndTakeThePaletteInTurn)
{
    XPatLeadSetupV picture;
    picture.Initialize(modulesWithLeads({3, 2, 0, 1}));
    ASSERT_EQ(picture.BoxCount(), 3);
    // At 15 twips a pixel, 730 rounds to 49 pixels, which read back as 735.
    EXPECT_EQ(platform::twipsGeometry(picture.shpModule(1)).height(), 735);  // 730 on whole pixels
    std::vector<int32_t> colours;
    for (int i = 1; i <= 3; ++i) {
        int32_t top = 0, width = 0, left = 0, colour = 0;
        picture.DataToDraw(top, width, left, i, colour);
        colours.push_back(colour);
    }
    // The module without leads uses up no colour, so the third box takes the one right after the
    // second's.
    EXPECT_EQ(colours, (std::vector<int32_t>{0xC0E0FF, 0xC0FFFF, 0xC0FFC0}));
    EXPECT_EQ(picture.lblModule(2)->text(), QStringLiteral("M2"));
    EXPECT_EQ(platform::twipsGeometry(picture.lblModule(1)).topLeft(), QPoint(90, 195));
    // The posts stand in one row, 585 twips apart.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(platform::twipsGeometry(picture.xplLeadV(i)), QRect((i - 1) * 585, 360, 585, 525)) << i;
        EXPECT_EQ(picture.xplLeadV(i)->Alignment(), 0) << i;
    }
    // A null setup also clears the boxes of the Initialize before.
    picture.Initialize(nullptr);
    EXPECT_EQ(picture.BoxCount(), 0);
}

TEST(OneRowPicture, ItsTitleStaysEmpty)
{
    XPatLeadSetupV picture;
    picture.setCaption(QStringLiteral("Leads"));
    // setCaption has no effect here, unlike in the two-row picture.
    EXPECT_EQ(picture.Caption(), QString());
    EXPECT_TRUE(picture.lblTitle->text().isEmpty());
    picture.Initialize(modulesWithLeads({1}));
    EXPECT_EQ(picture.Caption(), QString());
}

TEST(OneRowPicture, UnderIecTheChestLeadsAreWhiteDots)
{
    XPatLeadSetupV picture;
    for (int i = 5; i <= 10; ++i) {
        // The border is white here, where the two-row picture has 0xE0E0E0 for the same posts.
        EXPECT_EQ(picture.xplLeadV(i)->shpCap->borderColor(), 0xFFFFFF) << i;
        EXPECT_EQ(picture.xplLeadV(i)->shpCap->fillColor(), 0xFFFFFF) << i;
    }
    EXPECT_EQ(picture.xplLeadV(1)->shpCap->fillColor(), 0x0000FF);
    EXPECT_EQ(picture.xplLeadV(4)->shpCap->fillColor(), 0x00FF00);
    EXPECT_EQ(picture.xplLeadV(10)->lblCap[1]->text(), QStringLiteral("AP10"));
}
