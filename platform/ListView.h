#pragma once
// A list of rows in report view: keyed columns, rows known by a key and by their position from 1,
// and cells known by their column's key, each with a text, a tool tip, a tag and a fore colour.
// A look-up of a missing key gives null.
#include <QTreeWidget>
#include <QHash>
#include <cstdint>

namespace platform {

class ListView final : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // Appends a column; width in twips.
    void AddColumn(const QString& key, const QString& text, int width, Qt::Alignment alignment);
    // The column of key, or -1.
    int ColumnOf(const QString& key) const;

    // Appends a row under key with text in the first column; null when the key is taken.
    QTreeWidgetItem* Add(const QString& key, const QString& text);
    QTreeWidgetItem* Item(const QString& key) const;
    // position from 1; null outside the rows.
    QTreeWidgetItem* ItemAt(int position) const;
    int Count() const { return topLevelItemCount(); }
    // Position from 1, or 0 for a row of another list.
    int Index(const QTreeWidgetItem* item) const;
    static QString Key(const QTreeWidgetItem* item);
    void Clear();

    // The row's tag: whatever its owner keeps with it.
    static void setTag(QTreeWidgetItem* item, const QVariant& tag);
    static QVariant Tag(const QTreeWidgetItem* item);
    static void setBold(QTreeWidgetItem* item, bool bold);
    static bool Bold(const QTreeWidgetItem* item);

    // Cells by their column's key; a missing column does nothing and reads empty.
    void setCell(QTreeWidgetItem* item, const QString& column, const QString& text, const QString& toolTip);
    QString CellText(const QTreeWidgetItem* item, const QString& column) const;
    QString CellToolTip(const QTreeWidgetItem* item, const QString& column) const;
    void setCellTag(QTreeWidgetItem* item, const QString& column, const QVariant& tag);
    QVariant CellTag(const QTreeWidgetItem* item, const QString& column) const;
    // The fore colour of the row and of each of its cells, as &H00BBGGRR.
    void setRowColour(QTreeWidgetItem* item, int32_t bgr);
    int32_t RowColour(const QTreeWidgetItem* item) const;

    // Makes the row the selected one and scrolls it into view.
    void Select(QTreeWidgetItem* item);

    // A column whose texts are always shown whole: it widens to its widest text, never below the
    // width it was given, until Clear.
    void setWholeTexts(const QString& column);
    // The column that gives up room, down to floor twips, so that widened columns stay within the
    // list; it has the width it was given whenever there is room for it.
    void setGivingColumn(const QString& column, int floor);

protected:
    // The viewport's width changes with the list's and with its vertical scroll bar.
    bool viewportEvent(QEvent* event) override;

private:
    void fitTexts(QTreeWidgetItem* item, int column);
    void fitGivingColumn();

    QStringList m_columnKeys;
    QHash<QString, QTreeWidgetItem*> m_rows;
    QList<int> m_givenWidths;  // pixels
    QList<int> m_wholeColumns;
    int m_givingColumn = -1;
    int m_givingFloor = 0;  // pixels
};

}  // namespace platform
