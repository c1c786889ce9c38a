#pragma once
// A grid of text cells in rows and columns, both counted from 0, whose first FixedRows rows are a
// heading that stays in place while the others scroll. One cell is the current cell (Row, Col);
// the selection spans from it to (RowSel, ColSel). Each cell may carry a picture at one of nine
// places (alignment codes 0 to 8: left, centre, right, each top, middle, bottom) and a text colour.
// Sizes and places are in twips, relative to the grid's own top-left corner.
#include <QPixmap>
#include <QWidget>
#include <cstdint>

class QTableView;

namespace platform {

class FlexGridModel;

class FlexGrid final : public QWidget {
    Q_OBJECT
public:
    // Where a picture sits in its cell.
    enum PictureAlignment { LeftTop = 0, LeftCenter = 1, LeftBottom = 2, CenterTop = 3, CenterCenter = 4, CenterBottom = 5 };
    // When the selection is drawn highlighted.
    enum HighLightMode { HighlightNever = 0, HighlightAlways = 1, HighlightWithFocus = 2 };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    // More rows are added empty at the end, fewer are cut from the end; never fewer than the
    // fixed rows.
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int rows);

    // A cell outside the grid raises errors::InvalidProcedureCall.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);

    // The current cell's picture, its place and its text colour (an OLE colour; -1 the window's
    // text colour).
    void setCellPicture(const QPixmap& picture);
    void setCellPictureAlignment(int alignment);
    int32_t CellForeColor() const;
    void setCellForeColor(int32_t colour);

    // Inserts a row at index (-1: at the end) whose cells take the tab-separated parts of text.
    void AddItem(const QString& text, int index = -1);
    // Removes row index; the last row below the heading cannot go (errors::InvalidProcedureCall).
    void RemoveItem(int index);
    // Empties every cell; rows and columns stay.
    void Clear();

    // While False the grid is not drawn again.
    void setRedraw(bool redraw);
    HighLightMode HighLight() const { return m_highLight; }
    void setHighLight(HighLightMode mode);
    // Alignment code of the texts of column col: 0 left top, 1 left centre, 4 centre.
    void setColAlignment(int col, int alignment);

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    // Where the column and the row start as they are shown now.
    int ColPos(int col) const;
    int RowPos(int row) const;
    // The first scrolling row shown; setting it scrolls.
    void setTopRow(int row);

    // The cell under the pointer when a button was last pressed.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    QTableView* view() const { return m_view; }
    // Whether the cell is drawn as selected now.
    bool IsHighlighted(int row, int col) const;

signals:
    // A mouse button went down on a cell (the current cell and selection already follow it).
    void MouseDown(int button, int shift);
    // A button went up on the cell it went down on.
    void Click();
    // The rows moved under a fixed heading.
    void Scroll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check(int row, int col) const;
    void repaintCells();
    bool pressAt(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    QTableView* m_view;
    FlexGridModel* m_model;
    int m_row = 0;
    int m_col = 0;
    int m_rowSel = 0;
    int m_colSel = 0;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_pressRow = -1;
    int m_pressCol = -1;
    bool m_redraw = true;
    HighLightMode m_highLight = HighlightWithFocus;
};

}  // namespace platform
