/*
 * Shows an item collection as a two-column table and writes edited values straight into it. The
 * widget owns a view and a model; the model holds the bound collection and reads it afresh for
 * every cell. A finished edit reaches the model's setData, which stores the text and emits
 * changed, and the widget passes that on as Change. The two switches, read-only and editable, are
 * merged in applyEditing, which keeps the model's flag and the view's edit triggers in step.
 */
#include "host/ui/XItemCollEdit.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace host {

// Column 0 is the caption and column 1 the value. Rows count from 0 while the collection counts
// from 1, so row 0 is Item(1).
class ItemCollectionModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(const ItemCollectionPtr& items)
    {
        // The reset makes the view ask for the row count again, so binding the same collection
        // once more also shows fields added to it since.
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    ItemCollectionPtr items() const { return m_items; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing)
    {
        m_editing = editing;
        // The item flags of the value column depend on the switch, so the view is told to look
        // again. Without rows there would be no valid index to name.
        if (rowCount() > 0)
            emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
    }
    ItemCollectionItemPtr item(int row) const { return m_items ? m_items->Item(row + 1) : nullptr; }

    // A valid parent has no rows: the table is flat, and Qt expects 0 below a cell.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !m_items ? 0 : m_items->Count(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const ItemCollectionItemPtr field = item(index.row());
        if (!field)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.column() == 0 ? field->Caption() : field->Value();
        // The captions of key fields are set in bold.
        if (role == Qt::FontRole && index.column() == 0 && field->IsKey()) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 1 && m_editing)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const ItemCollectionItemPtr field = item(index.row());
        if (!field || index.column() != 1 || role != Qt::EditRole || !m_editing)
            return false;
        const QString text = value.toString();
        // An unchanged text counts as accepted but is neither written nor announced, so opening
        // and closing an editor causes no Change.
        if (text == field->Value())
            return true;
        // The value is stored before the signals go out, so the view and the listeners of changed
        // read the new text.
        field->setValue(text);
        emit dataChanged(index, index);
        emit changed(field);
        return true;
    }

signals:
    void changed(const host::ItemCollectionItemPtr& item);

private:
    ItemCollectionPtr m_items;
    bool m_editing = true;
};

XItemCollEdit::XItemCollEdit(QWidget* parent) : QWidget(parent), m_view(new QTableView(this)), m_model(new ItemCollectionModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setDefaultSectionSize(18);
    // Works only after setModel, because a header without sections has nothing to size. The value
    // column takes the remaining width.
    m_view->setColumnWidth(0, 110);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view->setShowGrid(false);
    // Tab leaves the table for the next control instead of moving from cell to cell.
    m_view->setTabKeyNavigation(false);
    connect(m_model, &ItemCollectionModel::changed, this, &XItemCollEdit::Change);
    // Brings the view's edit triggers in line with the initial values of the two switches.
    applyEditing();
}

XItemCollEdit::~XItemCollEdit() = default;

void XItemCollEdit::Bind(const ItemCollectionPtr& items)
{
    m_model->setItems(items);
}

ItemCollectionPtr XItemCollEdit::Items() const
{
    return m_model->items();
}

void XItemCollEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyEditing();
}

void XItemCollEdit::setEditable(bool editable)
{
    m_editable = editable;
    applyEditing();
}

void XItemCollEdit::applyEditing()
{
    // Read-only wins: editable and read-only together give no editing. The model's old flag is
    // compared before it is overwritten below, so the view is reset only on the step from allowed
    // to forbidden.
    const bool editing = m_editable && !m_readOnly;
    // An edit that has become forbidden is dropped, not written.
    if (!editing && m_model->editing())
        m_view->reset();
    m_model->setEditing(editing);
    m_view->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void XItemCollEdit::PostAdd()
{
    const ItemCollectionPtr items = m_model->items();
    if (!items || items->Count() == 0)
        return;
    // The first key field wins; row 0 stays when there is none. With the key at Item(3), r is 2
    // and row 2 becomes current.
    int row = 0;
    for (int r = 0; r < items->Count(); ++r) {
        if (items->Item(r + 1)->IsKey()) {
            row = r;
            break;
        }
    }
    // Column 1 is made current because only values can be edited. While editing is allowed, the
    // next key typed opens the editor there.
    m_view->setCurrentIndex(m_model->index(row, 1));
    // What the operator types next names the new object, wherever the focus was before.
    m_view->setFocus();
}

}  // namespace host

#include "XItemCollEdit.moc"
