#pragma once
// A list of settings rows, each addressed by its flat index from 0: a text with a picture from an
// image list, indented by its level, a value (1 or 0 for a ticked or chosen row) and, for some
// rows, an option value that the row stands for. A row may carry a value cell in the second
// column; a click on that cell is a cell click, a click anywhere else on a row is a row click.
// Rows are shown and hidden one by one, whatever their level.
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QTreeView;

namespace platform {

class ImageList;
class SettingsListModel;

// A value cell as a click reports it.
struct SettingsCell {
    int row = -1;
    // What the owner made of the cell (setValueCell); 0 for none.
    int kind = 0;
    // The cell's number within its group of cells, as the owner gave it.
    int number = 0;
    // Where the cell stands, in twips, in the coordinates of the list's own container.
    QRect rect;
    QString text;
};

class SettingsList final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsList(QWidget* parent = nullptr);
    ~SettingsList() override;

    // The rows' pictures (not owned); set before the rows show them.
    void setImageList(const ImageList* images);

    // Appends a row and returns its index. level: 0 for a heading, 1 below it, 2 below that.
    int AddRow(const QString& text, int level, const QString& picture = {}, int optionValue = 0);
    int RowCount() const;

    // Row index outside 0 to RowCount - 1 raises errors::SubscriptOutOfRange.
    QString RowText(int row) const;
    void setRowText(int row, const QString& text);
    int RowValue(int row) const;
    void setRowValue(int row, int value);
    // Key of the row's picture; a key the image list lacks shows none.
    QString RowPicture(int row) const;
    void setRowPicture(int row, const QString& key);
    int OptionValue(int row) const;
    int RowLevel(int row) const;
    bool RowVisible(int row) const;
    void setRowVisible(int row, bool visible);
    // The rows below row: the rows that follow it with a deeper level, up to the next row of its
    // level or above. Only the nearest level below counts: a child's children are its own.
    std::vector<int> Children(int row) const;

    // Gives row a value cell of kind (not 0) and number, showing text.
    void setValueCell(int row, int kind, int number);
    QString CellText(int row) const;
    void setCellText(int row, const QString& text);
    // The row's value cell, or a cell of kind 0 when the row has none.
    SettingsCell Cell(int row) const;

    // Gives the focus to the list.
    void SetFocus();
    QTreeView* view() const { return m_view; }

signals:
    // A click on a row outside its value cell.
    void RowClick(int row);
    // A click on a value cell; button 1 the left, 2 the right mouse button.
    void CellClick(const platform::SettingsCell& cell, int button);
    // The rows moved under the pointer: the list scrolled or a column changed its width.
    void LayoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check(int row) const;

    QTreeView* m_view;
    SettingsListModel* m_model;
};

}  // namespace platform

Q_DECLARE_METATYPE(platform::SettingsCell)
