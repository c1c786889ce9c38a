/*
 * Tests the numbering, family links, selection and images of a TreeView. Nodes are numbered from 1
 * in the order they were added, whatever their place in the tree, and the checks read them back by
 * that number. Selection is tested both through the class and through the Qt view inside it, since
 * only the latter counts as a click.
 */
#include "platform/Error.h"
#include "platform/ImageList.h"
#include "platform/TreeView.h"
#include "support/Caught.h"

#include <QTreeView>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Walks the numbers from 1 up to and including Count, so the result shows the numbering and not
// the shape of the tree.
QStringList texts(const TreeView& tree)
{
    QStringList out;
    for (int i = 1; i <= tree.Count(); ++i)
        out << tree.Node(i)->Text();
    return out;
}

}  // namespace

TEST(Tree, NumbersNodesInTheOrderTheyCameAndClosesGapsOnRemoval)
{
    TreeView tree;
    TreeNode* a = tree.Add(nullptr, tvwLast, QStringLiteral("A"));
    TreeNode* g = tree.Add(nullptr, tvwLast, QStringLiteral("G"));
    // With tvwLast the first argument names a sibling, not a parent: B lands at the top level
    // beside A, and m2 below lands beside m1 under G. tvwChild is what puts m1 under G.
    TreeNode* b = tree.Add(a, tvwLast, QStringLiteral("B"));
    TreeNode* m1 = tree.Add(g, tvwChild, QStringLiteral("m1"));
    TreeNode* m2 = tree.Add(m1, tvwLast, QStringLiteral("m2"));
    EXPECT_EQ(texts(tree), (QStringList{"A", "G", "B", "m1", "m2"}));
    EXPECT_EQ(m2->Parent(), g);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(g->Children(), 2);
    EXPECT_EQ(g->Child(), m1);
    EXPECT_EQ(m1->Next(), m2);
    EXPECT_EQ(m2->Next(), nullptr);
    EXPECT_EQ(g->Next(), b);

    tree.setSelectedItem(b);
    // Removing G takes m1 and m2 with it, so five nodes become two and B moves from number 3 to 2.
    tree.Remove(g->Index());
    EXPECT_EQ(texts(tree), (QStringList{"A", "B"}));
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(tree.SelectedItem(), b);
    // Removing the selected node leaves nothing selected.
    tree.Remove(2);
    EXPECT_EQ(tree.SelectedItem(), nullptr);
    // One node is left, so 5 is out of range.
    EXPECT_EQ(caught([&] { tree.Remove(5); }).value().number(), errors::InvalidProcedureCall);
    EXPECT_EQ(caught([&] { tree.Add(a, 2, QStringLiteral("x")); }).value().number(), errors::InvalidProcedureCall);
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0);
}

TEST(Tree, OnlyTheOperatorsChoiceIsANodeClick)
{
    TreeView tree;
    tree.show();
    TreeNode* a = tree.Add(nullptr, tvwLast, QStringLiteral("A"));
    TreeNode* b = tree.Add(nullptr, tvwLast, QStringLiteral("B"));
    std::vector<TreeNode*> clicked;
    QObject::connect(&tree, &TreeView::NodeClick, [&](TreeNode* n) { clicked.push_back(n); });
    tree.setSelectedItem(a);
    tree.Add(nullptr, tvwLast, QStringLiteral("C"));
    tree.Remove(3);
    EXPECT_TRUE(clicked.empty());
    // Changing the current index on the Qt view stands for the operator's choice; it bypasses
    // setSelectedItem, which gave no signal above.
    tree.view()->setCurrentIndex(tree.indexOf(b));
    EXPECT_EQ(clicked, std::vector<TreeNode*>{b});
    EXPECT_EQ(tree.SelectedItem(), b);
}

TEST(Tree, ImagesComeFromTheImageListByKey)
{
    ImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(QStringLiteral("B"), red);
    TreeView tree;
    // The tree gets the address of the list, so images is declared first and outlives it.
    tree.setImageList(&images);
    TreeNode* n = tree.Add(nullptr, tvwLast, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(n->Image(), QStringLiteral("B"));
    EXPECT_EQ(caught([&] { n->setImage(QStringLiteral("XX")); }).value().number(), errors::ElementNotFound);
    EXPECT_EQ(n->Image(), QStringLiteral("B"));
    n->setImage(QString());
    EXPECT_EQ(n->Image(), QString());
    EXPECT_EQ(caught([&] { tree.Add(nullptr, tvwLast, QStringLiteral("C"), QStringLiteral("XX")); }).value().number(), errors::ElementNotFound);
    // An unknown image key makes the whole Add fail; no node without an image stays behind.
    EXPECT_EQ(tree.Count(), 1);
}
