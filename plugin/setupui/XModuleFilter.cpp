/*
 * Shows the bound filter as a grid, with criterion i in row i under one heading row, and edits it
 * through a single text box laid over a cell. Mouse, keys, focus and toolbar all open, move or
 * close that box through BeginCellEdit, where (0, 0) means closed. Typing goes to the grid and the
 * filter item at once, so closing the box has nothing left to store. m_editRow and m_editCol name
 * the cell being written, and m_busy keeps the code's own text changes from being taken for
 * typing. Additions and deletions must reach both filter and grid, or the row numbers no longer
 * match the criteria.
 */
#include "plugin/setupui/XModuleFilter.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Error.h"
#include "platform/FlexGrid.h"
#include "platform/Graphics.h"
#include "platform/ImageList.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace plugin {

namespace {

constexpr int kPictureColumnWidth = 305;
// Tab and Enter go on to the next row after this column, and a row's highlight reaches to it.
constexpr int kLastCol = XModuleFilter::ColValue;

}  // namespace

XModuleFilter::XModuleFilter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XModuleFilter"));
    m_toolbarIcons = std::make_unique<platform::ImageList>();
    m_toolbarIcons->Add(QStringLiteral("add"), LoadResPicture(QStringLiteral("TB:ADD")));
    m_toolbarIcons->Add(QStringLiteral("del"), LoadResPicture(QStringLiteral("TB:DELETE")));

    shpContent = new platform::Shape(platform::Shape::Rectangle, this);
    shpContent->setObjectName(QStringLiteral("shpContent"));
    shpContent->setBorderColor(0xB99D7F);

    lblTitle = new QLabel(QStringLiteral("20533::Test only modules where..."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(formFont(11));

    tbrEdit = new platform::Toolbar(this);
    tbrEdit->setObjectName(QStringLiteral("tbrEdit"));
    // The toolbar gets a plain pointer, so the image list is held as a member and filled before
    // the buttons name its pictures.
    tbrEdit->setImageList(m_toolbarIcons.get());
    tbrEdit->Add(QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("20535::Add a new entry to the filter"));
    // The button's key is "delete" while its picture's key is "del"; UpdateToolbar and
    // ToolbarCommand go by the button's key.
    tbrEdit->Add(QStringLiteral("delete"), QStringLiteral("del"), QStringLiteral("20536::Delete selected entries"));
    tbrEdit->resize(platform::twipsToPixels(2 * platform::Toolbar::ButtonWidth), platform::twipsToPixels(platform::Toolbar::ButtonHeight));
    connect(tbrEdit, &platform::Toolbar::ButtonClick, this, &XModuleFilter::ToolbarCommand);

    grdSelect = new platform::FlexGrid(this);
    grdSelect->setObjectName(QStringLiteral("grdSelect"));
    grdSelect->setFont(formFont(11));
    grdSelect->setCols(3);
    grdSelect->setFixedRows(1);
    grdSelect->setRows(1);
    // The highlight mode doubles as state: rowsHighlighted takes any other mode to mean that rows
    // are selected.
    grdSelect->setHighLight(platform::FlexGrid::HighlightNever);
    grdSelect->setToolTip(QStringLiteral("20537::Edit filter by entering a module info's item name and value."));
    grdSelect->setTextMatrix(0, ColName, QStringLiteral("20534::Module's"));
    grdSelect->setTextMatrix(0, ColValue, QStringLiteral("20538::equals"));
    grdSelect->setColAlignment(ColName, 1);
    grdSelect->setColAlignment(ColValue, 1);
    grdSelect->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(grdSelect, &platform::FlexGrid::MouseDown, this, &XModuleFilter::grdSelect_MouseDown);
    connect(grdSelect, &platform::FlexGrid::Click, this, &XModuleFilter::grdSelect_Click);
    // Scrolling hides the editor; its cell stays set, so a resize moves it along.
    connect(grdSelect, &platform::FlexGrid::Scroll, this, [this] { txtEdit->hide(); });

    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setFont(formFont(11));
    txtEdit->setFrame(false);
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    selectWholeTextOnClick(txtEdit);
    connect(txtEdit, &QLineEdit::textChanged, this, &XModuleFilter::txtEdit_Change);

    // The focus moves among the child widgets, so the control watches the whole application and
    // works out for itself when the focus enters or leaves.
    connect(qApp, &QApplication::focusChanged, this, &XModuleFilter::focusChanged);
    resize(platform::twipsToPixels(3500), platform::twipsToPixels(3000));
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    layOut();
    UpdateToolbar();
}

XModuleFilter::~XModuleFilter()
{
    // The window going away moves the focus while this is no more than a QWidget.
    disconnect(qApp, &QApplication::focusChanged, this, &XModuleFilter::focusChanged);
}

bool XModuleFilter::editorOpen() const
{
    // isHidden rather than isVisible: the box counts as open even while the window around it is
    // not on screen.
    return !txtEdit->isHidden();
}

bool XModuleFilter::rowsHighlighted() const
{
    return grdSelect->HighLight() != platform::FlexGrid::HighlightNever;
}

// --- public operations -------------------------------------------------------------------------

void XModuleFilter::setLocked(bool locked)
{
    // Set first, since BeginCellEdit and UpdateToolbar below both read it.
    m_locked = locked;
    tbrEdit->setEnabled(!locked);
    for (QToolButton* b : tbrEdit->buttons())
        b->setEnabled(!locked);
    grdSelect->setEnabled(!locked);
    // An editor left open would take keys that no longer reach the filter.
    if (locked)
        quietly([&] { BeginCellEdit(0, 0); });
    // Unlocking has just enabled both buttons; this disables again those that lack a filter or a
    // row to work on.
    UpdateToolbar();
}

void XModuleFilter::Initialize(const std::shared_ptr<CModuleFilter>& filter)
{
    const QPixmap picture = LoadResPicture(QStringLiteral("XMF:FILTER"));
    m_filter = filter;
    // The editor's cell may not exist in the new filter; a keystroke would reach a stale item.
    quietly([&] { BeginCellEdit(0, 0); });
    quietly([&] {
        if (!m_filter) {
            grdSelect->setRows(1);
            return;
        }
        const int32_t n = m_filter->Count();
        grdSelect->setRedraw(false);
        // One row more than criteria, for the heading: three criteria give four rows, with
        // criteria and rows both counted from 1.
        grdSelect->setRows(n + 1);
        for (int32_t i = 1; i <= n; ++i) {
            grdSelect->setRow(i);
            grdSelect->setCol(ColPicture);
            grdSelect->setCellPicture(picture);
            grdSelect->setCellPictureAlignment(platform::FlexGrid::LeftBottom);
            const std::shared_ptr<CModuleFilterItem> item = m_filter->Item(i);
            grdSelect->setTextMatrix(i, ColName, item ? item->Name : QString());
            grdSelect->setTextMatrix(i, ColValue, item ? item->ValueFilter : QString());
        }
        grdSelect->setRedraw(true);
    });
    grdSelect->setRedraw(true);
    UpdateToolbar();
}

void XModuleFilter::InitLng()
{
    // The headings are cell texts, not controls, so they are translated one by one from their full
    // captions, whatever the cells show now.
    quietly([&] { grdSelect->setTextMatrix(0, ColName, translated(QStringLiteral("20534::Module's"))); });
    quietly([&] { grdSelect->setTextMatrix(0, ColValue, translated(QStringLiteral("20538::equals"))); });
    quietly([&] { grdSelect->setToolTip(translated(grdSelect->toolTip())); });
    host::HostApp::TranslateToolbar(kZUR880, tbrEdit);
    host::HostApp::TranslateControls(kZUR880, lblTitle);
}

// Typed text is already in the filter, so closing the box here loses nothing. Dropping the
// highlight also leaves the delete button without a target.
void XModuleFilter::LostFocus()
{
    quietly([&] {
        if (editorOpen())
            BeginCellEdit(0, 0);
    });
    grdSelect->setHighLight(platform::FlexGrid::HighlightNever);
    UpdateToolbar();
}

// --- toolbar -----------------------------------------------------------------------------------

void XModuleFilter::UpdateToolbar()
{
    const bool bound = m_filter && !m_locked;
    tbrEdit->Buttons(QStringLiteral("add"))->setEnabled(bound);
    // Deleting needs a target, either highlighted rows or the cell in the box, and at least one
    // row below the heading.
    tbrEdit->Buttons(QStringLiteral("delete"))->setEnabled((rowsHighlighted() || editorOpen()) && grdSelect->Rows() > 1 && bound);
}

void XModuleFilter::ToolbarCommand(const QString& key)
{
    if (m_locked)
        return;
    quietly([&] {
        if (key == QLatin1String("add"))
            AddFilterItem();
        else if (key == QLatin1String("delete"))
            DeleteFilterItems();
    });
}

void XModuleFilter::AddFilterItem()
{
    if (!m_filter)
        return;
    // Without a highlight the new row goes last: with a heading and two criteria, Rows() is 3,
    // which is the index the appended row gets. Position 0 goes with that case.
    int r = grdSelect->Rows();
    int position = 0;
    if (rowsHighlighted()) {
        // With rows 2 to 3 highlighted, in whichever direction they were dragged, the new
        // criterion goes in at 2 in both filter and grid. The lower limit of 1 keeps it below the
        // heading.
        r = std::max(std::min(grdSelect->Row(), grdSelect->RowSel()), 1);
        position = r;
    }
    // The filter first: a criterion it refuses leaves no row behind.
    m_filter->Add(QString(), QString(), position);
    if (position == 0)
        grdSelect->AddItem(QString());
    else
        grdSelect->AddItem(QString(), r);
    grdSelect->setRow(r);
    grdSelect->setCol(ColPicture);
    grdSelect->setCellPicture(LoadResPicture(QStringLiteral("XMF:FILTER")));
    grdSelect->setCellPictureAlignment(platform::FlexGrid::CenterCenter);
    // Scrolling has to come before the box opens: the Scroll handler hides the box, and its place
    // depends on where the row now stands.
    grdSelect->setTopRow(r);
    BeginCellEdit(r, ColName);
    UpdateToolbar();
}

void XModuleFilter::DeleteFilterItems()
{
    if (!m_filter)
        return;
    // Without highlighted rows the criterion meant is the one in the editor, wherever keys moved
    // it; the grid's own current row stays where the mouse last was.
    int top = std::max(std::min(grdSelect->Row(), grdSelect->RowSel()), 1);
    int bottom = std::max(grdSelect->Row(), grdSelect->RowSel());
    if (!rowsHighlighted() && editorOpen() && m_editRow >= 1)
        top = bottom = m_editRow;
    // Closing the box clears m_editRow, so the range to delete is worked out before this.
    BeginCellEdit(0, 0);
    grdSelect->setRedraw(false);
    quietly([&] {
        // Goes from the bottom up so that a removal does not renumber the rows still to go. For
        // rows 2 to 4, going up from 2 would remove the old rows 2, 4 and 6.
        for (int i = bottom; i >= top; --i) {
            // The filter first: a row stays on show while its criterion does.
            m_filter->Remove(i, false);
            // With only the heading and one criterion left, the grid is cut back to its heading,
            // and no row remains to highlight.
            if (grdSelect->Rows() >= 3) {
                grdSelect->RemoveItem(i);
            } else {
                grdSelect->setRows(1);
                grdSelect->setHighLight(platform::FlexGrid::HighlightNever);
            }
        }
    });
    grdSelect->setRedraw(true);
    // Done once after the whole range; rearranging between removals could change which criterion a
    // number means.
    m_filter->ReArrange();
    UpdateToolbar();
    emit Change();
}

// --- the cell editor ---------------------------------------------------------------------------

void XModuleFilter::BeginCellEdit(int row, int col)
{
    // setText below fires textChanged; without the flag, merely opening a cell would write its
    // text back and raise Change.
    m_busy = true;
    // The focus stays in the control when the editor that holds it goes.
    if (txtEdit->hasFocus())
        grdSelect->view()->setFocus();
    txtEdit->hide();
    // Recorded even when no box opens. A row or column of 0, from a click on the heading or the
    // picture column, thus ends as a closed editor.
    m_editRow = row;
    m_editCol = col;
    if (row >= 1 && col >= 1 && !m_locked) {
        quietly([&] {
            PlaceCellEditor(row, col);
            txtEdit->setText(grdSelect->TextMatrix(row, col));
            txtEdit->setSelection(0, int(txtEdit->text().length()));
            txtEdit->show();
            txtEdit->raise();
            txtEdit->setFocus();
            // Escape puts this text back. It is taken anew for each cell, so Escape undoes the
            // current cell and not those edited before.
            m_savedText = txtEdit->text();
        });
    }
    m_busy = false;
}

void XModuleFilter::PlaceCellEditor(int row, int col)
{
    const QRect grid = platform::twipsGeometry(grdSelect);
    // ColPos and RowPos count from the grid's corner, while the box is a child of this control, so
    // the grid's own position is added: a grid at 15 and a column at 305 put the box at 335.
    const int left = grid.x() + grdSelect->ColPos(col) + 15;
    const int top = grid.y() + grdSelect->RowPos(row) + 40;
    const int width = grdSelect->ColWidth(col) - 60;
    const int height = grdSelect->RowHeight(row) - 30;
    // A very narrow grid could make width or height negative; they stop at 0.
    txtEdit->setGeometry(left / platform::TwipsPerPixel, top / platform::TwipsPerPixel, std::max(width, 0) / platform::TwipsPerPixel,
                         std::max(height, 0) / platform::TwipsPerPixel);
}

void XModuleFilter::txtEdit_Change()
{
    // A closed editor has no cell to write to.
    if (m_locked || m_busy || m_editRow < 1 || m_editCol < 1)
        return;
    // Held while Change is raised, so a listener that alters the box's text does not start a
    // second round.
    m_busy = true;
    quietly([&] {
        const QString text = txtEdit->text();
        grdSelect->setTextMatrix(m_editRow, m_editCol, text);
        // With no filter or no item at that number, the grid still takes the text and Change is
        // still raised.
        if (const std::shared_ptr<CModuleFilterItem> item = m_filter ? m_filter->Item(m_editRow) : nullptr) {
            if (m_editCol == ColName)
                item->Name = text;
            else if (m_editCol == ColValue)
                item->ValueFilter = text;
        }
        emit Change();
    });
    m_busy = false;
}

// Works out the next cell from the key and reopens the box there. False leaves the key to the text
// box, which then handles it as ordinary input.
bool XModuleFilter::txtEdit_KeyDown(int key)
{
    int row = m_editRow;
    int col = m_editCol;
    switch (key) {
    case Qt::Key_Escape:
        // Typing has already changed the item, so the old text must be written back through
        // txtEdit_Change while the box still has its cell. If nothing was typed, no signal fires.
        txtEdit->setText(m_savedText);
        row = col = 0;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (col < kLastCol) {
            ++col;
        } else {
            col = ColName;
            // With three criteria, Tab in the value of row 2 goes to the name in row 3, and from
            // the value of row 3 back to the name in row 1.
            row = row < grdSelect->Rows() - 1 ? row + 1 : 1;
        }
        break;
    case Qt::Key_Down:
        if (row >= grdSelect->Rows() - 1)
            return false;
        ++row;
        break;
    case Qt::Key_Up:
        if (row <= grdSelect->FixedRows())
            return false;
        --row;
        break;
    default: return false;
    }
    BeginCellEdit(row, col);
    UpdateToolbar();
    return true;
}

// --- mouse and focus ---------------------------------------------------------------------------

void XModuleFilter::grdSelect_MouseDown()
{
    if (m_locked)
        return;
    quietly([&] {
        BeginCellEdit(0, 0);
        grdSelect->setRedraw(false);
        // A press in the picture column selects rows; one on its heading selects them all, rows 1
        // to 3 of a grid with four. A press elsewhere drops the selection.
        if (grdSelect->MouseCol() == ColPicture) {
            grdSelect->setHighLight(platform::FlexGrid::HighlightWithFocus);
            if (grdSelect->MouseRow() == 0 && grdSelect->Rows() > 1) {
                grdSelect->setRow(1);
                grdSelect->setRowSel(grdSelect->Rows() - 1);
            }
            grdSelect->setColSel(kLastCol);
        } else {
            grdSelect->setHighLight(platform::FlexGrid::HighlightNever);
        }
    });
    grdSelect->setRedraw(true);
    UpdateToolbar();
}

void XModuleFilter::grdSelect_Click()
{
    if (m_locked || grdSelect->Rows() < 2)
        return;
    // Follows grdSelect_MouseDown, which has closed the box. In the picture column this opens
    // none, so the highlight made there stays.
    quietly([&] { BeginCellEdit(grdSelect->MouseRow(), grdSelect->MouseCol()); });
    UpdateToolbar();
}

void XModuleFilter::focusChanged(QWidget* old, QWidget* now)
{
    // A move between two widgets inside the control makes both flags true, and neither branch
    // runs.
    const bool wasInside = old && isAncestorOf(old);
    const bool isInside = now && isAncestorOf(now);
    if (isInside && !wasInside) {
        emit EnterFocus();
        // The container may have sent the focus on.
        if (!now->hasFocus() || !isAncestorOf(QApplication::focusWidget()))
            return;
        // Entering with the keyboard starts at the first name, provided that row exists. With the
        // mouse, grdSelect_Click then picks the cell.
        if (m_filter && m_filter->Count() > 0 && !m_locked && !editorOpen())
            quietly([&] { BeginCellEdit(1, ColName); });
        UpdateToolbar();
    } else if (wasInside && !isInside) {
        LostFocus();
    }
}

bool XModuleFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees Tab before Qt uses it to move the focus, so Tab stays among the cells.
    // Shift+Tab arrives as Key_Backtab, which is not handled, and can still leave.
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        bool swallowed = false;
        quietly([&] { swallowed = txtEdit_KeyDown(static_cast<QKeyEvent*>(event)->key()); });
        if (swallowed)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- layout ------------------------------------------------------------------------------------

void XModuleFilter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    quietly([&] { layOut(); });
}

void XModuleFilter::layOut()
{
    const QRect size = platform::twipsGeometry(this);
    const int W = size.width();
    const int H = size.height();
    platform::moveTwips(shpContent, 0, 0, W, H);
    platform::moveTwips(lblTitle, 30, 75, W - 60, 195);
    const QRect bar = platform::twipsGeometry(tbrEdit);
    platform::moveTwips(tbrEdit, (W - 30) - bar.width(), 15, bar.width(), bar.height());
    grdSelect->setRedraw(false);
    const int top = 15 + bar.height();
    platform::moveTwips(grdSelect, 15, top, W - 30, H - top - 15);
    grdSelect->setColWidth(ColPicture, kPictureColumnWidth);
    // The grid's frame takes its share of the width.
    const int half = (W - 30 - 2 * platform::pixelsToTwips(grdSelect->view()->frameWidth()) - kPictureColumnWidth) / 2;
    // Both text columns share what is left: at a width of 3600 with a frame of 15 twips a side,
    // 3600 - 30 - 30 - 305 = 3235, so each gets 1617.
    grdSelect->setColWidth(ColName, half);
    grdSelect->setColWidth(ColValue, half);
    grdSelect->setRedraw(true);
    // Comes after the column widths, from which the box's place is read.
    if (m_editRow > 0 || m_editCol > 0)
        PlaceCellEditor(m_editRow, m_editCol);
}

}  // namespace plugin
