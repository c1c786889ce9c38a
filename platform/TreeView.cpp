/*
 * Shows a tree in a Qt item view and keeps beside it a list of node objects that owners hold and
 * address. Each model item carries the address of its node and each node points to its item, so
 * going from one to the other needs no search. The list owns the nodes and the model owns the
 * items, which is why adding and removing change both sides together. A shared counter mutes the
 * click signal while the code itself moves the current item.
 */
#include "platform/TreeView.h"

#include "platform/Error.h"
#include "platform/ImageList.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
const QString kSource = QStringLiteral("TreeView");

// Mutes NodeClick until the scope ends, also when an exception ends it. It counts instead of
// setting a flag because scopes nest: Add may call Remove, which calls setSelectedItem, and the
// signal must stay muted until the outermost one is done.
struct Quiet {
    explicit Quiet(int& n) : count(n) { ++count; }
    ~Quiet() { --count; }
    int& count;
};

}  // namespace

// --- nodes ---------------------------------------------------------------------------------

int TreeNode::Index() const
{
    // The number is the position in the list, searched anew on each call, so it shrinks when
    // earlier nodes are removed.
    const auto& nodes = m_tree->m_nodes;
    const auto it = std::find_if(nodes.begin(), nodes.end(), [this](const auto& n) { return n.get() == this; });
    return int(it - nodes.begin()) + 1;
}

QString TreeNode::Text() const
{
    return m_item->text();
}

void TreeNode::setText(const QString& text)
{
    m_item->setText(text);
}

void TreeNode::setImage(const QString& key)
{
    if (key.isEmpty()) {
        m_item->setIcon(QIcon());
    } else {
        if (!m_tree->m_images)
            raise(errors::ElementNotFound, kSource, QStringLiteral("The tree has no image list."));
        m_item->setIcon(QIcon(m_tree->m_images->Picture(key)));
    }
    // Reached only once the picture was found, so an error leaves both key and icon as they were.
    m_image = key;
}

TreeNode* TreeNode::Parent() const
{
    QStandardItem* p = m_item->parent();
    return p ? m_tree->nodeOf(p->index()) : nullptr;
}

int TreeNode::Children() const
{
    return m_item->rowCount();
}

TreeNode* TreeNode::Child() const
{
    return m_item->rowCount() > 0 ? m_tree->nodeOf(m_item->child(0)->index()) : nullptr;
}

TreeNode* TreeNode::Next() const
{
    const QModelIndex next = m_item->index().siblingAtRow(m_item->row() + 1);
    return next.isValid() ? m_tree->nodeOf(next) : nullptr;
}

void TreeNode::setExpanded(bool expanded)
{
    // Remembered as well as applied, because Add consults the flag when the node gets a child
    // later.
    m_expanded = expanded;
    m_tree->applyExpanded(this);
}

// --- tree ----------------------------------------------------------------------------------

TreeView::TreeView(QWidget* parent) : QWidget(parent), m_view(new QTreeView(this)), m_model(new QStandardItemModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->header()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setIndentation(16);
    m_view->setIconSize(QSize(16, 16));
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would listen to the wrong one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_quiet == 0)
            emit NodeClick(nodeOf(current));
    });
}

TreeView::~TreeView() = default;

TreeNode* TreeView::Node(int index) const
{
    return index >= 1 && index <= Count() ? m_nodes[std::size_t(index - 1)].get() : nullptr;
}

TreeNode* TreeView::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return reinterpret_cast<TreeNode*>(index.data(kNodeRole).value<quintptr>());
}

QModelIndex TreeView::indexOf(const TreeNode* node) const
{
    return node ? node->m_item->index() : QModelIndex();
}

TreeNode* TreeView::Add(TreeNode* relative, int relationship, const QString& text, const QString& image)
{
    if (relative && relative->m_tree != this)
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("The relative node is not a node of this tree."));
    if (relationship != tvwLast && relationship != tvwChild)
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("Relationship %1 is not supported.").arg(relationship));
    Quiet quiet(m_quiet);
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    std::unique_ptr<TreeNode> node(new TreeNode(this, item));
    item->setData(QVariant::fromValue(quintptr(node.get())), kNodeRole);
    QStandardItem* parent = m_model->invisibleRootItem();
    // Qt reports no parent for a top-level item, so tvwLast next to such a node falls back to the
    // invisible root.
    if (relative)
        parent = relationship == tvwChild ? relative->m_item : (relative->m_item->parent() ? relative->m_item->parent() : parent);
    parent->appendRow(item);
    TreeNode* added = node.get();
    m_nodes.push_back(std::move(node));
    // A node that was expanded before it had children shows them as they come.
    if (TreeNode* up = added->Parent(); up && up->m_expanded)
        applyExpanded(up);
    try {
        // The picture comes last because undoing needs a complete node: Remove finds it by its
        // number in the list. A failing key thus leaves no node behind, and the caller still gets
        // the error.
        added->setImage(image);
    } catch (const Error&) {
        Remove(added->Index());
        throw;
    }
    return added;
}

// Destroys the nodes of item and of everything below it but leaves the items in place. It must run
// before the items are deleted, since it reads each node's address from its item.
void TreeView::forget(QStandardItem* item)
{
    for (int r = 0; r < item->rowCount(); ++r)
        forget(item->child(r));
    TreeNode* node = nodeOf(item->index());
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(), [node](const auto& n) { return n.get() == node; }), m_nodes.end());
}

void TreeView::Remove(int index)
{
    TreeNode* node = Node(index);
    if (!node)
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("There is no node %1.").arg(index));
    Quiet quiet(m_quiet);
    TreeNode* selected = SelectedItem();
    // Removing an ancestor removes the selected node too, so the whole chain upwards is checked
    // while the nodes still exist.
    for (TreeNode* n = selected; n; n = n->Parent())
        if (n == node)
            selected = nullptr;
    QStandardItem* item = node->m_item;
    QStandardItem* parent = item->parent() ? item->parent() : m_model->invisibleRootItem();
    const int row = item->row();
    forget(item);
    // The view may pick another current row as this one goes; the call below restores the earlier
    // selection.
    parent->removeRow(row);
    setSelectedItem(selected);
}

void TreeView::Clear()
{
    Quiet quiet(m_quiet);
    m_model->clear();
    m_nodes.clear();
}

TreeNode* TreeView::SelectedItem() const
{
    // The current node: while the view announces a new one, its selection still shows the old.
    return nodeOf(m_view->selectionModel()->currentIndex());
}

void TreeView::setSelectedItem(TreeNode* node)
{
    Quiet quiet(m_quiet);
    if (!node) {
        // This drops the current index too, which SelectedItem reads; clearing just the selection
        // would leave the old node reported.
        m_view->selectionModel()->clear();
        return;
    }
    m_view->selectionModel()->setCurrentIndex(node->m_item->index(), QItemSelectionModel::ClearAndSelect);
}

void TreeView::applyExpanded(TreeNode* node)
{
    m_view->setExpanded(node->m_item->index(), node->m_expanded);
}

}  // namespace platform
