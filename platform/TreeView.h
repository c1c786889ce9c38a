#pragma once
// A tree of nodes with texts, images from an image list and a tag per node. The nodes form one
// collection numbered from 1 in the order they were added (a removal closes the gap), whatever
// their place in the tree; the owner addresses them by that number or by the node itself.
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace platform {

class ImageList;
class TreeView;

// Where a new node goes, relative to another node.
enum TreeRelationship { tvwLast = 1, tvwChild = 4 };

class TreeNode {
public:
    // The node's number in the tree's collection, from 1.
    int Index() const;
    QString Text() const;
    void setText(const QString& text);
    // Key of the node's picture in the tree's image list; "" for none. A key that the list does
    // not hold raises errors::ElementNotFound and leaves the picture as it was.
    QString Image() const { return m_image; }
    void setImage(const QString& key);
    TreeNode* Parent() const;
    int Children() const;
    // The first child, or null.
    TreeNode* Child() const;
    // The next node under the same parent, or null.
    TreeNode* Next() const;
    void setExpanded(bool expanded);

    // Whatever the owner keeps with the node.
    QVariant Tag;

private:
    friend class TreeView;
    TreeNode(TreeView* tree, QStandardItem* item) : m_tree(tree), m_item(item) {}

    TreeView* m_tree;
    QStandardItem* m_item;
    QString m_image;
    bool m_expanded = false;
};

class TreeView final : public QWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    // The pictures of the nodes (not owned).
    void setImageList(const ImageList* images) { m_images = images; }

    int Count() const { return int(m_nodes.size()); }
    // Node index (from 1), or null.
    TreeNode* Node(int index) const;
    // A new node: without relative, last of the top level; tvwLast, last among relative's
    // siblings; tvwChild, last child of relative. Another relationship raises
    // errors::InvalidProcedureCall; so does a relative that is not a node of this tree.
    TreeNode* Add(TreeNode* relative, int relationship, const QString& text, const QString& image = {});
    // Removes node index and the nodes below it; the selection stays where it was, or goes
    // nowhere when it was on a removed node.
    void Remove(int index);
    void Clear();

    // The selected node, or null.
    TreeNode* SelectedItem() const;
    // Selects node (null: none) without raising NodeClick.
    void setSelectedItem(TreeNode* node);

    QTreeView* view() const { return m_view; }
    // The node shown by an item of the view's model.
    TreeNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeNode* node) const;

signals:
    // The operator selected a node, by mouse or keyboard.
    void NodeClick(platform::TreeNode* node);

private:
    friend class TreeNode;
    void forget(QStandardItem* item);
    void applyExpanded(TreeNode* node);

    QTreeView* m_view;
    QStandardItemModel* m_model;
    const ImageList* m_images = nullptr;
    std::vector<std::unique_ptr<TreeNode>> m_nodes;
    // Set while the program itself changes the tree: selection changes are no operator's.
    int m_quiet = 0;
};

}  // namespace platform
