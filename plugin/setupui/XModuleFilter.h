#pragma once
// The editor of a test group's module filter, read as a sentence: "Test only modules where..."
// over a grid of "Module's" (an information item's name) and "equals" (the value it must have).
// Row i of the grid is criterion i of the bound filter; every keystroke in a cell is written into
// that criterion at once and announced as Change. The toolbar adds a row (before the highlighted
// rows, else at the end) and deletes the highlighted rows or the row being edited. Nothing here
// raises: a step that fails is passed over.
#include "plugin/core/CModuleFilter.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;

namespace platform {
class FlexGrid;
class ImageList;
class Shape;
class Toolbar;
}  // namespace platform

namespace plugin {

class XModuleFilter final : public QWidget {
    Q_OBJECT
public:
    // Columns of the grid: the filter picture, the item's name, the value.
    enum { ColPicture = 0, ColName = 1, ColValue = 2 };

    explicit XModuleFilter(QWidget* parent = nullptr);
    ~XModuleFilter() override;

    // Read-only: the toolbar and the grid are disabled and no cell can be edited.
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    // Binds filter (held, not copied; null binds none) and shows its criteria. A cell being
    // edited is closed. Announces nothing.
    void Initialize(const std::shared_ptr<CModuleFilter>& filter);
    void InitLng();
    // What leaving the control does: the editor closes, the row highlight goes off.
    void LostFocus();

    std::shared_ptr<CModuleFilter> filter() const { return m_filter; }
    // The cell under the editor; (0, 0) when none is being edited.
    int editorRow() const { return m_editRow; }
    int editorCol() const { return m_editCol; }
    bool editorOpen() const;

    QLabel* lblTitle;
    platform::Toolbar* tbrEdit;
    platform::FlexGrid* grdSelect;
    QLineEdit* txtEdit;
    platform::Shape* shpContent;

signals:
    // After every write into the bound filter.
    void Change();
    // The focus came into the control from outside.
    void EnterFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void ToolbarCommand(const QString& key);
    void AddFilterItem();
    void DeleteFilterItems();
    void BeginCellEdit(int row, int col);
    void PlaceCellEditor(int row, int col);
    void UpdateToolbar();
    void txtEdit_Change();
    bool txtEdit_KeyDown(int key);
    void grdSelect_MouseDown();
    void grdSelect_Click();
    void focusChanged(QWidget* old, QWidget* now);
    bool rowsHighlighted() const;

    std::unique_ptr<platform::ImageList> m_toolbarIcons;  // ilstTBar
    std::shared_ptr<CModuleFilter> m_filter;
    bool m_locked = false;
    bool m_busy = false;
    int m_editRow = 0;
    int m_editCol = 0;
    QString m_savedText;
};

}  // namespace plugin
