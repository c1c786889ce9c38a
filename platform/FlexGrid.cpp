/*
 * Shows a grid of text and picture cells through a QTableView, but keeps the cursor and selection
 * itself. Callers count rows from the top with the fixed row included; the model stores them that
 * way and shows the fixed row as the view's horizontal header, so a view row is the grid row less
 * the number of fixed rows. Setters check the cell, change the model or the cursor, and then have
 * the view repaint, upon which the delegate asks the grid what is highlighted. Mouse presses and
 * releases are taken by an event filter, which moves the selection and emits the signals.
 */
#include "platform/FlexGrid.h"

#include "platform/Error.h"
#include "platform/Graphics.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

namespace {

const QString kSource = QStringLiteral("FlexGrid");
// A twip is 1/1440 inch, so at 96 pixels to the inch this is 64 pixels, and the row height below
// is 17.
constexpr int kDefaultColWidth = 960;  // twips
constexpr int kRowHeight = 255;

struct Cell {
    QString text;
    QPixmap picture;
    int pictureAlignment = FlexGrid::LeftCenter;
    // -1 means that no colour was set, and the cell is drawn in the palette's text colour.
    int32_t foreColour = -1;
};

// Codes run down and then across: 0 to 2 are left, 3 to 5 centred, 6 to 8 right, and the remainder
// by 3 gives top, middle or bottom. Code 7 is right, and 7 % 3 = 1 makes it the middle. The
// setters clamp to 0 to 8 before a code gets here.
Qt::Alignment alignmentOf(int code)
{
    const Qt::Alignment horizontal = code <= 2 ? Qt::AlignLeft : code <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
    const int v = code % 3;
    return horizontal | (v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

}  // namespace

// Stores the cells and tells the view of changes. Its own methods take grid rows, while a
// QModelIndex leaves out the fixed row: with one fixed row, grid row 3 is index row 2. Each stored
// row must hold cols cells, since lookups do not check the range.
class FlexGridModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(cells.size()) - fixedRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The text is the one role served here; colours, alignment and pictures are read from the
        // cells by the delegate.
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return cells[std::size_t(index.row() + fixedRows)][std::size_t(index.column())].text;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || fixedRows == 0 || section >= cols)
            return {};
        if (role == Qt::DisplayRole)
            return cells[0][std::size_t(section)].text;
        // Header text stays left-aligned whatever alignment its column has, which applies to the
        // cells below.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    // Cells inside both the old and the new size keep their content; those cut off are lost, and
    // added ones start blank.
    void resize(int rows, int columns)
    {
        beginResetModel();
        cols = columns;
        cells.resize(std::size_t(rows));
        for (auto& row : cells)
            row.resize(std::size_t(columns));
        alignments.resize(std::size_t(columns), FlexGrid::LeftCenter);
        endResetModel();
    }

    void setFixed(int rows)
    {
        beginResetModel();
        fixedRows = rows;
        // Rows that exist are not moved or added to: the first one simply becomes the header. A
        // row is made here just when there are too few, as on the constructor's first call.
        if (int(cells.size()) < rows)
            cells.resize(std::size_t(rows), std::vector<Cell>(std::size_t(cols)));
        endResetModel();
    }

    void insertAt(int row, std::vector<Cell> cellsOfRow)
    {
        // Qt has to hear of the change in view rows, before the cells move: inserting at grid row
        // 3 under one fixed row is announced as row 2.
        beginInsertRows({}, row - fixedRows, row - fixedRows);
        cells.insert(cells.begin() + row, std::move(cellsOfRow));
        endInsertRows();
    }

    void removeAt(int row)
    {
        beginRemoveRows({}, row - fixedRows, row - fixedRows);
        cells.erase(cells.begin() + row);
        endRemoveRows();
    }

    void touched(int row, int col)
    {
        // The fixed row has no QModelIndex, so its change can reach the view by the header's
        // signal alone.
        if (row < fixedRows)
            emit headerDataChanged(Qt::Horizontal, col, col);
        else
            emit dataChanged(index(row - fixedRows, col), index(row - fixedRows, col));
    }

    std::vector<std::vector<Cell>> cells;
    std::vector<int> alignments;
    int cols = 0;
    // 0 or 1, as setFixedRows clamps it.
    int fixedRows = 0;
};

namespace {

// Draws a cell: its selection highlight, its text in its column's alignment and colour, and its
// picture at its own place.
class CellDelegate final : public QStyledItemDelegate {
public:
    CellDelegate(FlexGrid* grid, FlexGridModel* model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row() + m_model->fixedRows;
        const int col = index.column();
        const Cell& cell = m_model->cells[std::size_t(row)][std::size_t(col)];
        // Asked of the grid and not taken from the option's state, because the view's own
        // selection is switched off.
        const bool highlighted = m_grid->IsHighlighted(row, col);
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, highlighted ? pal.highlight() : pal.base());
        QColor text = highlighted ? pal.highlightedText().color() : pal.text().color();
        // A highlighted cell drops its own colour for the palette's, so that it stays legible on
        // the highlight.
        if (cell.foreColour != -1 && !highlighted)
            text = toQColor(translateOleColor(cell.foreColour));
        painter->setPen(text);
        const QRect inner = option.rect.adjusted(3, 1, -3, -1);
        painter->drawText(inner, int(alignmentOf(m_model->alignments[std::size_t(col)])), cell.text);
        // Drawn after the text and at its own size, so it covers text that lies in the same place.
        if (!cell.picture.isNull())
            painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, alignmentOf(cell.pictureAlignment), cell.picture.size(), inner), cell.picture);
    }

private:
    FlexGrid* m_grid;
    FlexGridModel* m_model;
};

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), m_view(new QTableView(this)), m_model(new FlexGridModel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CellDelegate(this, m_model));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowHeight));
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setDefaultSectionSize(twipsToPixels(kDefaultColWidth));
    // A column is as wide as its owner sets it, a narrow picture column too.
    m_view->horizontalHeader()->setMinimumSectionSize(0);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    // The grid's cursor and selection take the place of the view's, which would otherwise be a
    // second one.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setFocusPolicy(Qt::StrongFocus);
    // Three filters, as mouse events arrive at the two viewports but focus events at the view
    // itself.
    m_view->viewport()->installEventFilter(this);
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
    // The header row comes first, then the size: the grid starts with one fixed and one ordinary
    // row, and the cursor goes to row 1, the first below the header.
    setFixedRows(1);
    m_model->resize(2, 2);
    m_row = m_rowSel = 1;
}

FlexGrid::~FlexGrid() = default;

// The fixed row counts as valid. Callers that have just a row or a column pass 0 for the other;
// column 0 exists because setCols keeps at least one, but in a grid without rows every column is
// refused too.
void FlexGrid::check(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        platform::raise(errors::SubscriptOutOfRange, kSource, QStringLiteral("There is no cell (%1, %2).").arg(row).arg(col));
}

// For changes of cursor, selection or look that the model does not signal. Nothing is asked for
// while redrawing is off; setRedraw makes up for it when it is turned on again.
void FlexGrid::repaintCells()
{
    if (m_redraw) {
        m_view->viewport()->update();
        m_view->horizontalHeader()->viewport()->update();
    }
}

int FlexGrid::Rows() const
{
    return int(m_model->cells.size());
}

void FlexGrid::setRows(int rows)
{
    rows = std::max(rows, FixedRows());
    m_model->resize(rows, Cols());
    // Keeps the cursor inside the grid. With no fixed row the grid may shrink to zero rows, and
    // the cursor becomes -1, which check refuses.
    m_row = std::min(m_row, rows - 1);
    m_rowSel = std::min(m_rowSel, rows - 1);
}

int FlexGrid::Cols() const
{
    return m_model->cols;
}

void FlexGrid::setCols(int cols)
{
    cols = std::max(cols, 1);
    m_model->resize(Rows(), cols);
    m_col = std::min(m_col, cols - 1);
    m_colSel = std::min(m_colSel, cols - 1);
}

int FlexGrid::FixedRows() const
{
    return m_model->fixedRows;
}

void FlexGrid::setFixedRows(int rows)
{
    // One fixed row at most, since the header can show a single row of cells.
    rows = std::clamp(rows, 0, 1);
    m_model->setFixed(rows);
    m_view->horizontalHeader()->setVisible(rows > 0);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    check(row, col);
    return m_model->cells[std::size_t(row)][std::size_t(col)].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    check(row, col);
    m_model->cells[std::size_t(row)][std::size_t(col)].text = text;
    m_model->touched(row, col);
}

void FlexGrid::setRow(int row)
{
    check(row, 0);
    // Setting the cursor row also folds the selection onto it, so a range needs setRow first and
    // setRowSel after; the other order loses it. setCol and setColSel work the same way.
    m_row = m_rowSel = row;
    repaintCells();
}

void FlexGrid::setCol(int col)
{
    check(0, col);
    m_col = m_colSel = col;
    repaintCells();
}

void FlexGrid::setRowSel(int row)
{
    check(row, 0);
    m_rowSel = row;
    repaintCells();
}

void FlexGrid::setColSel(int col)
{
    check(0, col);
    m_colSel = col;
    repaintCells();
}

void FlexGrid::setCellPicture(const QPixmap& picture)
{
    // Picture and colour setters act on the cursor's cell, so the caller places it with setRow and
    // setCol beforehand.
    check(m_row, m_col);
    m_model->cells[std::size_t(m_row)][std::size_t(m_col)].picture = picture;
    m_model->touched(m_row, m_col);
}

void FlexGrid::setCellPictureAlignment(int alignment)
{
    check(m_row, m_col);
    m_model->cells[std::size_t(m_row)][std::size_t(m_col)].pictureAlignment = std::clamp(alignment, 0, 8);
    m_model->touched(m_row, m_col);
}

int32_t FlexGrid::CellForeColor() const
{
    check(m_row, m_col);
    return m_model->cells[std::size_t(m_row)][std::size_t(m_col)].foreColour;
}

void FlexGrid::setCellForeColor(int32_t colour)
{
    check(m_row, m_col);
    m_model->cells[std::size_t(m_row)][std::size_t(m_col)].foreColour = colour;
    m_model->touched(m_row, m_col);
}

void FlexGrid::AddItem(const QString& text, int index)
{
    if (index == -1)
        index = Rows();
    // An index equal to Rows() is allowed and appends, which is what -1 was turned into above.
    if (index < FixedRows() || index > Rows())
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("A row cannot be inserted at %1.").arg(index));
    std::vector<Cell> cells(static_cast<std::size_t>(Cols()));
    const QStringList parts = text.split(QLatin1Char('\t'));
    // With two columns, "a\tb\tc" fills a and b and drops c; a text with too few parts leaves the
    // remaining cells blank.
    for (int c = 0; c < Cols() && c < parts.size(); ++c)
        cells[std::size_t(c)].text = parts[c];
    m_model->insertAt(index, std::move(cells));
}

void FlexGrid::RemoveItem(int index)
{
    if (index < FixedRows() || index >= Rows())
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("There is no row %1.").arg(index));
    // At least one ordinary row has to stay, so a caller that empties the grid must keep or blank
    // the last one.
    if (Rows() - FixedRows() <= 1)
        platform::raise(errors::InvalidProcedureCall, kSource, QStringLiteral("Cannot remove the last non-fixed row."));
    m_model->removeAt(index);
    // The cursor keeps its number unless that is now past the end: with 4 rows and the cursor on
    // 3, removing row 1 leaves it on 2.
    m_row = std::min(m_row, Rows() - 1);
    m_rowSel = std::min(m_rowSel, Rows() - 1);
}

void FlexGrid::Clear()
{
    const int rows = Rows();
    // Going through zero rows destroys the cells, so the second call makes blank ones, in the
    // fixed row as well. Column alignments and the cursor stay.
    m_model->resize(0, Cols());
    m_model->resize(rows, Cols());
}

void FlexGrid::setRedraw(bool redraw)
{
    // Set before repaintCells, which tests it: turning redraw on repaints at once, turning it off
    // asks for nothing.
    m_redraw = redraw;
    m_view->setUpdatesEnabled(redraw);
    repaintCells();
}

void FlexGrid::setHighLight(HighLightMode mode)
{
    m_highLight = mode;
    repaintCells();
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    check(0, col);
    m_model->alignments[std::size_t(col)] = std::clamp(alignment, 0, 8);
    repaintCells();
}

int FlexGrid::ColWidth(int col) const
{
    check(0, col);
    // The width is kept in whole pixels, so one set in twips that do not make whole pixels reads
    // back slightly different.
    return pixelsToTwips(m_view->horizontalHeader()->sectionSize(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    check(0, col);
    // A negative width counts as 0, which the header accepts because its minimum section size is
    // 0.
    m_view->horizontalHeader()->resizeSection(col, twipsToPixels(std::max(twips, 0)));
}

int FlexGrid::RowHeight(int row) const
{
    check(row, 0);
    if (row < FixedRows())
        return pixelsToTwips(m_view->horizontalHeader()->height());
    return pixelsToTwips(m_view->rowHeight(row - FixedRows()));
}

int FlexGrid::ColPos(int col) const
{
    check(0, col);
    // Measured from the grid's own left edge and moving with the scroll position, so a column
    // scrolled out to the left has a negative place.
    return pixelsToTwips(m_view->viewport()->mapTo(this, QPoint(m_view->columnViewportPosition(col), 0)).x());
}

int FlexGrid::RowPos(int row) const
{
    check(row, 0);
    // The header does not scroll with the rows, so the fixed row keeps its place.
    if (row < FixedRows())
        return pixelsToTwips(m_view->horizontalHeader()->mapTo(this, QPoint(0, 0)).y());
    return pixelsToTwips(m_view->viewport()->mapTo(this, QPoint(0, m_view->rowViewportPosition(row - FixedRows()))).y());
}

void FlexGrid::setTopRow(int row)
{
    check(row, 0);
    // The bar counts rows, not pixels, because the view scrolls per item. It stops at its maximum,
    // so one of the last rows may not reach the top.
    m_view->verticalScrollBar()->setValue(std::max(row - FixedRows(), 0));
}

bool FlexGrid::IsHighlighted(int row, int col) const
{
    if (m_highLight == HighlightNever || (m_highLight == HighlightWithFocus && !m_view->hasFocus()))
        return false;
    if (row < FixedRows())
        return false;
    // The range may run either way from the cursor: row 5 with a selection end of 2 covers rows 2
    // to 5.
    return row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel) && col >= std::min(m_col, m_colSel) &&
           col <= std::max(m_col, m_colSel);
}

bool FlexGrid::pressAt(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_mouseRow = row;
    m_mouseCol = col;
    // Remembered for the release, which eventFilter compares with it to decide on a Click.
    m_pressRow = row;
    m_pressCol = col;
    // A press on the fixed row leaves the selection alone but is still reported below.
    if (row >= FixedRows()) {
        if (modifiers & Qt::ShiftModifier) {
            // With Shift the cursor stays as the fixed end, and the range stretches to the pressed
            // cell.
            m_rowSel = row;
            m_colSel = col;
        } else {
            m_row = m_rowSel = row;
            m_col = m_colSel = col;
        }
    }
    repaintCells();
    // Emitted last, so that a handler finds the new cursor. Buttons are coded 1 left, 2 right and
    // 4 middle; of the modifiers only Shift is passed on, as 1.
    emit MouseDown(button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 1, (modifiers & Qt::ShiftModifier) ? 1 : 0);
    return false;
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        // Under HighlightWithFocus the highlight depends on the focus, so its coming and going
        // needs a repaint.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            repaintCells();
        return QWidget::eventFilter(watched, event);
    }
    const bool header = watched == m_view->horizontalHeader()->viewport();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        int row = 0;
        int col = 0;
        if (header) {
            col = m_view->horizontalHeader()->logicalIndexAt(at.x());
        } else {
            const QModelIndex index = m_view->indexAt(at);
            if (!index.isValid()) {
                // Below the last row or right of the last column: the nearest cell.
                col = m_view->columnAt(at.x());
                if (col < 0)
                    col = Cols() - 1;
                // Starts from the last row, for a press below the rows; a press beside one takes
                // that row instead, so view row 1 under one fixed row becomes grid row 2.
                row = Rows() - 1;
                const int shown = m_view->rowAt(at.y());
                if (shown >= 0)
                    row = shown + FixedRows();
            } else {
                row = index.row() + FixedRows();
                col = index.column();
            }
        }
        // Right of the last header section there is no column, and the event goes on to the header
        // untouched.
        if (col < 0)
            return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            m_view->setFocus(Qt::MouseFocusReason);
            pressAt(row, col, mouse->button(), mouse->modifiers());
            // Swallows the press, so that neither the view nor the header acts on it as well.
            return true;
        }
        // A drag that ends on another cell is no Click. The button is not looked at, so a right
        // press and release counts too.
        if (row == m_pressRow && col == m_pressCol) {
            // Forgotten before the signal, so a further release without a new press does not click
            // again.
            m_pressRow = m_pressCol = -1;
            emit Click();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
