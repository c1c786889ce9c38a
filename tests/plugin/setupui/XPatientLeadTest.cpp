/*
 * Checks a single post: two captions, a coloured dot and a small picture inside a widget of fixed
 * size. Initialize picks the names by post number and takes the dot's colours as given, while
 * setAlignment places the parts and can be called afterwards without losing the names. Geometry is
 * compared in twips read back from whole pixels, so the expected values are multiples of 15.
 */
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "plugin/setupui/XPatientLead.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace plugin;

namespace {
QRect twips(const QWidget* w)
{
    return platform::twipsGeometry(w);
}
}  // namespace

TEST(PatientLeadPost, NamesTheElectrodeAndThePostAndColoursTheDot)
{
    XPatientLead post;
    post.Initialize(1, 0xFFFFFF, 0x0000FF);
    EXPECT_EQ(post.lblCap[0]->text(), QStringLiteral("R"));
    EXPECT_EQ(post.lblCap[1]->text(), QStringLiteral("AP1"));
    EXPECT_EQ(post.shpCap->borderColor(), 0xFFFFFF);
    EXPECT_EQ(post.shpCap->fillColor(), 0x0000FF);
    EXPECT_EQ(post.shpCap->fillStyle(), platform::Shape::Solid);
    // The electrode name above the dot, the post name below it.
    EXPECT_LT(twips(post.lblCap[0]).top(), twips(post.shpCap).top());
    EXPECT_GT(twips(post.lblCap[1]).top(), twips(post.shpCap).top());

    post.Initialize(10, 0, 0x408080);
    EXPECT_EQ(post.lblCap[0]->text(), QStringLiteral("C6"));
    EXPECT_EQ(post.lblCap[1]->text(), QStringLiteral("AP10"));
    EXPECT_EQ(post.shpCap->fillColor(), 0x408080);

    post.Initialize(0, 0, 0);  // the headings of the two name lists
    EXPECT_EQ(post.lblCap[0]->text(), QStringLiteral("=== LEAD NAMES (1) ==="));
    EXPECT_EQ(post.lblCap[1]->text(), QStringLiteral("=== LEAD NAMES (2) ==="));
    // Post 5 is set first so that there are known names to keep; 11 lies past the end of the
    // lists, and only its colours take effect.
    post.Initialize(5, 0, 0);
    post.Initialize(11, 0xE0E0E0, 0xFFFFFF);  // no names: the captions stay, the colours change
    EXPECT_EQ(post.lblCap[0]->text(), QStringLiteral("C1"));
    EXPECT_EQ(post.lblCap[1]->text(), QStringLiteral("AP5"));
    EXPECT_EQ(post.shpCap->borderColor(), 0xE0E0E0);
}

TEST(PatientLeadPost, KeepsItsSizeWhateverItIsGiven)
{
    XPatientLead post;
    EXPECT_EQ(twips(&post).size(), QSize(585, 525));
    post.SetWidth(2000);
    EXPECT_EQ(twips(&post).size(), QSize(585, 525));
    // Qt holds back the resize event of a widget that is not shown, so the size has to be kept
    // without waiting for that event.
    post.resize(200, 10);
    EXPECT_EQ(twips(&post).size(), QSize(585, 525));
}

struct AlignmentCase {
    int32_t alignment;
    QPoint picture;
    // The heights in electrode and postName are 0 because the test compares only their corner and
    // width; the dot is compared whole.
    QRect electrode, dot, postName;
    Qt::Alignment justified;
    friend std::ostream& operator<<(std::ostream& o, const AlignmentCase& c) { return o << "alignment " << c.alignment; }
};

class PostAlignment : public testing::TestWithParam<AlignmentCase> {};

TEST_P(PostAlignment, PlacesThePartsAtOnceWithoutANewInitialize)
{
    XPatientLead post;
    post.Initialize(3, 0xFFFFFF, 0x00FFFF);
    post.setAlignment(GetParam().alignment);
    EXPECT_EQ(post.Alignment(), GetParam().alignment);
    EXPECT_EQ(twips(post.imgLead).topLeft(), GetParam().picture);
    EXPECT_EQ(twips(post.imgLead).size(), QSize(240, 240));
    EXPECT_EQ(twips(post.lblCap[0]).topLeft(), GetParam().electrode.topLeft());
    EXPECT_EQ(twips(post.lblCap[0]).width(), GetParam().electrode.width());
    EXPECT_EQ(twips(post.shpCap), GetParam().dot);
    EXPECT_EQ(twips(post.lblCap[1]).topLeft(), GetParam().postName.topLeft());
    EXPECT_EQ(twips(post.lblCap[1]).width(), GetParam().postName.width());
    for (QLabel* l : post.lblCap)
        EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, GetParam().justified);
    EXPECT_EQ(post.lblCap[0]->text(), QStringLiteral("L"));
}

// Alignment 0 sets the captions right-aligned in 0 to 285, against the picture that starts at 285;
// alignment 1 puts the picture at 30 and the captions from 285 on, left-aligned. Alignment 2 is
// kept as given but placed like 0.
INSTANTIATE_TEST_SUITE_P(
    Alignments, PostAlignment,
    testing::Values(AlignmentCase{0, {285, 135}, {0, 0, 285, 0}, {135, 165, 135, 135}, {0, 300, 285, 0}, Qt::AlignRight},
                    AlignmentCase{1, {30, 135}, {285, 90, 285, 0}, {285, 255, 135, 135}, {285, 390, 360, 0}, Qt::AlignLeft},
                    AlignmentCase{2, {285, 135}, {0, 0, 285, 0}, {135, 165, 135, 135}, {0, 300, 285, 0}, Qt::AlignRight}));
