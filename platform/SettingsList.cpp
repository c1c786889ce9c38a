/*
 * Keeps a flat vector of rows behind a two-column table model and shows it in a tree view without
 * a header, so a row's flat index is also its model row. Setters for what is displayed write into
 * the row and then signal the one cell that changed; the view reads the new content back through
 * the model's data(). Mouse releases on the view's viewport are filtered and turned into row or
 * cell clicks. Scrolling and column resizing are announced too, since cell rectangles handed out
 * earlier no longer fit after them.
 */
#include "platform/SettingsList.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/ImageList.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kIndent = 16;  // pixels a level
const QString kSource = QStringLiteral("SettingsList");

// Text, level and picture feed column 0, the cell text feeds column 1. Value, option and cell
// number are only kept for the owner and are not drawn. With cellKind 0 a row has no value cell.
struct Row {
    QString text;
    int level = 0;
    QString picture;
    int value = 0;
    int option = 0;
    int cellKind = 0;
    int cellNumber = 0;
    QString cellText;
};

// Indents a row's text by its level.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // Moves only the left edge, so the right edge stays within the column: a row of level 2
        // starts 32 pixels in and has that much less room for its text.
        if (index.column() == 0)
            shifted.rect.adjust(index.data(Qt::UserRole).toInt() * kIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

}  // namespace

class SettingsListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The model is flat: a valid parent has no rows, or the tree view would look for children
    // under each row.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row& r = rows[std::size_t(index.row())];
        if (index.column() == 0) {
            switch (role) {
            case Qt::DisplayRole: return r.text;
            case Qt::UserRole: return r.level;
            case Qt::DecorationRole:
                // A missing image list, an empty key or an unknown key all end in no picture;
                // Exists is asked before Picture.
                if (images && !r.picture.isEmpty() && images->Exists(r.picture))
                    return images->Picture(r.picture);
                return {};
            case Qt::FontRole:
                if (r.level == 0) {
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
                return {};
            default: return {};
            }
        }
        // Text stored for a row without a value cell stays hidden until setValueCell gives it a
        // kind.
        if (role == Qt::DisplayRole && r.cellKind != 0)
            return r.cellText;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    void changed(int row, int column = 0) { emit dataChanged(index(row, column), index(row, column)); }
    void add(Row r)
    {
        // The new row's index is the size before the push, given as both first and last. The
        // vector may grow only between the begin and end calls, or the view loses step with the
        // model.
        beginInsertRows({}, int(rows.size()), int(rows.size()));
        rows.push_back(std::move(r));
        endInsertRows();
    }

    std::vector<Row> rows;
    const ImageList* images = nullptr;
};

SettingsList::SettingsList(QWidget* parent) : QWidget(parent), m_view(new QTreeView(this)), m_model(new SettingsListModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new IndentDelegate(m_view));
    m_view->header()->hide();
    // Without this the last column would take up the spare width; instead column 0 stretches and
    // the value column keeps its fixed width.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_view->header()->resizeSection(1, twipsToPixels(900));
    m_view->setRootIsDecorated(false);
    // The view's own indentation is off because the levels are not model parents; IndentDelegate
    // does the shifting.
    m_view->setIndentation(0);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setIconSize(QSize(16, 16));
    // The viewport, not the view, receives the mouse events, so the filter has to sit there.
    m_view->viewport()->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SettingsList::LayoutChanged);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &SettingsList::LayoutChanged);
    connect(m_view->header(), &QHeaderView::sectionResized, this, &SettingsList::LayoutChanged);
}

SettingsList::~SettingsList() = default;

// The list is kept by pointer and read at each paint, so it must outlive its use here. Rows
// already present are redrawn in column 0; with no rows there is no valid range to signal.
void SettingsList::setImageList(const ImageList* images)
{
    m_model->images = images;
    if (!m_model->rows.empty())
        emit m_model->dataChanged(m_model->index(0, 0), m_model->index(RowCount() - 1, 0));
}

// Guards the vector's unchecked indexing, so every method that takes a row index calls it before
// touching the row.
void SettingsList::check(int row) const
{
    if (row < 0 || row >= RowCount())
        platform::raise(errors::SubscriptOutOfRange, kSource, QStringLiteral("There is no row %1.").arg(row));
}

int SettingsList::AddRow(const QString& text, int level, const QString& picture, int optionValue)
{
    Row r;
    r.text = text;
    r.level = level;
    r.picture = picture;
    r.option = optionValue;
    m_model->add(std::move(r));
    return RowCount() - 1;
}

int SettingsList::RowCount() const
{
    return int(m_model->rows.size());
}

QString SettingsList::RowText(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].text;
}

void SettingsList::setRowText(int row, const QString& text)
{
    check(row);
    m_model->rows[std::size_t(row)].text = text;
    m_model->changed(row);
}

int SettingsList::RowValue(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].value;
}

// Signals no change, since the model shows the value nowhere; an owner that wants it seen changes
// the picture or a text.
void SettingsList::setRowValue(int row, int value)
{
    check(row);
    m_model->rows[std::size_t(row)].value = value;
}

QString SettingsList::RowPicture(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].picture;
}

void SettingsList::setRowPicture(int row, const QString& key)
{
    check(row);
    m_model->rows[std::size_t(row)].picture = key;
    m_model->changed(row);
}

int SettingsList::OptionValue(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].option;
}

int SettingsList::RowLevel(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].level;
}

bool SettingsList::RowVisible(int row) const
{
    check(row);
    return !m_view->isRowHidden(row, {});
}

// Whether a row is hidden is kept by the view, not in Row, and the rows below it are left as they
// are.
void SettingsList::setRowVisible(int row, bool visible)
{
    check(row);
    m_view->setRowHidden(row, {}, !visible);
}

// Scans forward until a row of the same or a lower level. With levels 0, 1, 2, 1, 0, row 0 yields
// rows 1 and 3: row 2 is too deep and row 4 ends the scan. Children of a hidden row are found all
// the same.
std::vector<int> SettingsList::Children(int row) const
{
    check(row);
    const int level = RowLevel(row);
    std::vector<int> out;
    for (int r = row + 1; r < RowCount() && RowLevel(r) > level; ++r)
        if (RowLevel(r) == level + 1)
            out.push_back(r);
    return out;
}

// Leaves the cell's text alone; setCellText supplies it, before or after this call.
void SettingsList::setValueCell(int row, int kind, int number)
{
    check(row);
    Row& r = m_model->rows[std::size_t(row)];
    r.cellKind = kind;
    r.cellNumber = number;
    m_model->changed(row, 1);
}

QString SettingsList::CellText(int row) const
{
    check(row);
    return m_model->rows[std::size_t(row)].cellText;
}

void SettingsList::setCellText(int row, const QString& text)
{
    check(row);
    m_model->rows[std::size_t(row)].cellText = text;
    m_model->changed(row, 1);
}

SettingsCell SettingsList::Cell(int row) const
{
    check(row);
    const Row& r = m_model->rows[std::size_t(row)];
    SettingsCell cell;
    cell.row = row;
    // Without a value cell only the row number is filled in; the rectangle stays null.
    if (r.cellKind == 0)
        return cell;
    cell.kind = r.cellKind;
    cell.number = r.cellNumber;
    cell.text = r.cellText;
    const QRect onView = m_view->visualRect(m_model->index(row, 1));
    // visualRect answers in viewport pixels, so the corner is mapped to the list's parent, or to
    // the list itself when it has none, before conversion to twips. The result holds for the
    // current scroll position and column width only.
    const QPoint topLeft = m_view->viewport()->mapTo(parentWidget() ? parentWidget() : const_cast<SettingsList*>(this), onView.topLeft());
    cell.rect = QRect(pixelsToTwips(topLeft.x()), pixelsToTwips(topLeft.y()), pixelsToTwips(onView.width()), pixelsToTwips(onView.height()));
    return cell;
}

void SettingsList::SetFocus()
{
    m_view->setFocus();
}

bool SettingsList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the release position decides which row was clicked, wherever the button was
        // pressed. A right click outside a value cell emits nothing.
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            const int row = index.row();
            if (index.column() == 1 && m_model->rows[std::size_t(row)].cellKind != 0)
                emit CellClick(Cell(row), mouse->button() == Qt::RightButton ? 2 : 1);
            else if (mouse->button() == Qt::LeftButton)
                emit RowClick(row);
        }
    }
    // The event is passed on, so the view still does its own handling, such as selection.
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
