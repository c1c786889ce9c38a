/*
 * Turns a tree widget into a flat, read-only table addressed by keys: m_columnKeys gives a
 * column's number, m_rows a row's item, and tags and row keys lie in the items' own data. Columns
 * have to exist before rows are added and before setWholeTexts or setGivingColumn names them,
 * because keys are resolved at the call. A new text goes through fitTexts, which may widen its
 * column, and then fitGivingColumn, which takes the room from one other column; a viewport resize
 * repeats that last step.
 */
#include "platform/ListView.h"

#include "platform/Graphics.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>

namespace platform {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
}  // namespace

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(0);
    // A stretched last section would override the widths that fitGivingColumn works out.
    header()->setStretchLastSection(false);
}

void ListView::AddColumn(const QString& key, const QString& text, int width, Qt::Alignment alignment)
{
    // The new column's number is the count of keys so far, which keeps m_columnKeys, m_givenWidths
    // and the header in step by index.
    const int column = int(m_columnKeys.size());
    m_columnKeys << key;
    setColumnCount(column + 1);
    QTreeWidgetItem* head = headerItem();
    head->setText(column, text);
    head->setTextAlignment(column, alignment | Qt::AlignVCenter);
    setColumnWidth(column, twipsToPixels(width));
    // Kept apart from the current width, which fitting changes; Clear and fitGivingColumn go back
    // to this one.
    m_givenWidths << twipsToPixels(width);
}

int ListView::ColumnOf(const QString& key) const
{
    return int(m_columnKeys.indexOf(key));
}

QTreeWidgetItem* ListView::Add(const QString& key, const QString& text)
{
    if (m_rows.contains(key))
        return nullptr;
    // Built with the list as parent, the item becomes its last row and belongs to it.
    auto* item = new QTreeWidgetItem(this);
    item->setData(0, kKeyRole, key);
    item->setText(0, text);
    // Items do not take over the header's alignment, so it is copied for the columns present now.
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(headerItem()->textAlignment(c)));
    m_rows.insert(key, item);
    fitTexts(item, 0);
    return item;
}

QTreeWidgetItem* ListView::Item(const QString& key) const
{
    return m_rows.value(key, nullptr);
}

QTreeWidgetItem* ListView::ItemAt(int position) const
{
    // With three rows, 1 to 3 give items 0 to 2, while 0 and 4 give null.
    return position >= 1 && position <= Count() ? topLevelItem(position - 1) : nullptr;
}

int ListView::Index(const QTreeWidgetItem* item) const
{
    return item && item->treeWidget() == this ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1 : 0;
}

QString ListView::Key(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void ListView::Clear()
{
    // clear() deletes the items, so row pointers kept here or by a caller are dead afterwards.
    m_rows.clear();
    clear();
    for (const int c : m_wholeColumns)
        setColumnWidth(c, m_givenWidths.value(c));
    // Comes after the loop because it adds up the widths just restored.
    fitGivingColumn();
}

void ListView::setTag(QTreeWidgetItem* item, const QVariant& tag)
{
    if (item)
        item->setData(0, kTagRole, tag);
}

QVariant ListView::Tag(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kTagRole) : QVariant();
}

void ListView::setBold(QTreeWidgetItem* item, bool bold)
{
    if (!item)
        return;
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
    // Bold text is wider.
    if (auto* list = qobject_cast<ListView*>(item->treeWidget()))
        list->fitTexts(item, 0);
}

bool ListView::Bold(const QTreeWidgetItem* item)
{
    return item && item->font(0).bold();
}

void ListView::setCell(QTreeWidgetItem* item, const QString& column, const QString& text, const QString& toolTip)
{
    const int c = ColumnOf(column);
    if (!item || c < 0)
        return;
    item->setText(c, text);
    item->setToolTip(c, toolTip);
    fitTexts(item, c);
}

QString ListView::CellText(const QTreeWidgetItem* item, const QString& column) const
{
    const int c = ColumnOf(column);
    return item && c >= 0 ? item->text(c) : QString();
}

QString ListView::CellToolTip(const QTreeWidgetItem* item, const QString& column) const
{
    const int c = ColumnOf(column);
    return item && c >= 0 ? item->toolTip(c) : QString();
}

void ListView::setCellTag(QTreeWidgetItem* item, const QString& column, const QVariant& tag)
{
    const int c = ColumnOf(column);
    if (item && c >= 0)
        item->setData(c, kTagRole, tag);
}

QVariant ListView::CellTag(const QTreeWidgetItem* item, const QString& column) const
{
    const int c = ColumnOf(column);
    return item && c >= 0 ? item->data(c, kTagRole) : QVariant();
}

void ListView::setRowColour(QTreeWidgetItem* item, int32_t bgr)
{
    if (!item)
        return;
    const QBrush brush(toQColor(bgr));
    for (int c = 0; c < columnCount(); ++c)
        item->setForeground(c, brush);
}

int32_t ListView::RowColour(const QTreeWidgetItem* item) const
{
    if (!item)
        return 0;
    const QBrush brush = item->foreground(0);
    // A row never coloured has no brush and reads 0, the same as black.
    return brush.style() == Qt::NoBrush ? 0 : fromQColor(brush.color());
}

void ListView::Select(QTreeWidgetItem* item)
{
    if (!item || item->treeWidget() != this)
        return;
    scrollToItem(item);
    setCurrentItem(item);
}

void ListView::setWholeTexts(const QString& column)
{
    const int c = ColumnOf(column);
    // Texts already in the column are not measured here; each counts when it is next set.
    if (c >= 0 && !m_wholeColumns.contains(c))
        m_wholeColumns << c;
}

void ListView::setGivingColumn(const QString& column, int floor)
{
    // An unknown key gives -1, which turns the fitting off.
    m_givingColumn = ColumnOf(column);
    m_givingFloor = twipsToPixels(floor);
    fitGivingColumn();
}

void ListView::fitTexts(QTreeWidgetItem* item, int column)
{
    if (!m_wholeColumns.contains(column))
        return;
    // Only growth is acted on: a shorter text leaves the column as wide as it was.
    const int needed = sizeHintForIndex(indexFromItem(item, column)).width();
    if (needed <= columnWidth(column))
        return;
    setColumnWidth(column, needed);
    fitGivingColumn();
}

void ListView::fitGivingColumn()
{
    if (m_givingColumn < 0)
        return;
    int others = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != m_givingColumn && !isColumnHidden(c))
            others += columnWidth(c);
    const int given = m_givenWidths.value(m_givingColumn);
    // With a viewport of 400, others at 250, a given width of 200 and a floor of 80, the column
    // gets 150; with others at 350 it stops at 80. The inner min keeps the lower bound from
    // passing the upper, which std::clamp requires.
    setColumnWidth(m_givingColumn, std::clamp(viewport()->width() - others, std::min(m_givingFloor, given), given));
}

bool ListView::viewportEvent(QEvent* event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fitGivingColumn();
    return handled;
}

}  // namespace platform
