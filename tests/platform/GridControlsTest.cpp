// The settings list and the flex grid as their owners call them.
#include "support/Caught.h"
#include "platform/Error.h"
#include "platform/FlexGrid.h"
#include "platform/SettingsList.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace platform;

// Children come from the levels alone. For row 0 the scan takes rows 1 and 4 at level 1, passes
// over rows 2 and 3 at level 2, and ends at row 5, which is back at level 0.
TEST(SettingsList, ChildrenFollowTheLevelsAndRowsHideOneByOne)
{
    SettingsList list;
    list.AddRow(QStringLiteral("Title"), 0);
    list.AddRow(QStringLiteral("Group"), 1);
    list.AddRow(QStringLiteral("First"), 2, QString(), 0);
    list.AddRow(QStringLiteral("Second"), 2, QString(), 1);
    list.AddRow(QStringLiteral("Check"), 1);
    list.AddRow(QStringLiteral("Next title"), 0);
    EXPECT_EQ(list.Children(0), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.Children(1), (std::vector<int>{2, 3}));
    // The last argument of AddRow comes back as the option value.
    EXPECT_EQ(list.OptionValue(3), 1);
    list.setRowVisible(1, false);
    EXPECT_FALSE(list.RowVisible(1));
    EXPECT_TRUE(list.RowVisible(2));  // a row below a hidden one is shown on its own
    // Six rows were added, so 5 is the last valid index and 6 the first that raises.
    EXPECT_EQ(caught([&] { list.RowText(6); })->number(), errors::SubscriptOutOfRange);
}

TEST(SettingsList, AClickOnAValueCellIsACellClickAndAnywhereElseARowClick)
{
    QWidget container;
    // The container owns the list as its Qt parent, and gives the cell's rectangle a parent to be
    // measured in.
    auto* list = new SettingsList(&container);
    list->setGeometry(10, 20, 300, 200);
    list->AddRow(QStringLiteral("Delay"), 0);
    list->AddRow(QStringLiteral("Power up"), 1);
    // Only row 1 gets a value cell. The 2 and the 1 come back in the click as its kind and number.
    list->setValueCell(1, 2, 1);
    list->setCellText(1, QStringLiteral("2"));
    container.show();
    QSignalSpy rows(list, &SettingsList::RowClick);
    QSignalSpy cells(list, &SettingsList::CellClick);
    QTreeView* view = list->view();
    // The first click hits the caption of the row that has a value cell, the second the value
    // column of a row that has none. Both must count as row clicks.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
    // An assertion that stops the test, since reading at(1) from a shorter list would be out of
    // range.
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rows.at(1).at(0).toInt(), 0);  // a row without a value cell
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
    ASSERT_EQ(cells.count(), 1);
    const auto cell = cells.at(0).at(0).value<SettingsCell>();
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(cell.kind, 2);
    EXPECT_EQ(cell.number, 1);
    EXPECT_EQ(cell.text, QStringLiteral("2"));
    // In the container's twips, beside the list's own place.
    EXPECT_GT(cell.rect.x(), 10 * 15);
    // The list's top is at 20 pixels, 300 twips at 15 to the pixel, and row 1 lies below row 0, so
    // the cell must start further down than that.
    EXPECT_GT(cell.rect.y(), 20 * 15);
    // Still two: the click on the value cell raised CellClick alone, not both signals.
    EXPECT_EQ(rows.count(), 2);
}

TEST(FlexGrid, RowsComeAndGoBelowTheHeadingButTheLastCannotGo)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    // Tabs separate the columns, so the leading one leaves column 0 empty and puts a and b in
    // columns 1 and 2.
    grid.AddItem(QStringLiteral("\ta\tb"));
    grid.AddItem(QStringLiteral("\tc\td"));
    // Inserting at 1 pushes the others down: heading, x, a, c makes four rows, with d in column 2
    // of row 3.
    grid.AddItem(QStringLiteral("\tx\ty"), 1);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid.TextMatrix(3, 2), QStringLiteral("d"));
    // Row 0 is not a row of the view's model but its horizontal header.
    EXPECT_EQ(grid.view()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // The higher index goes first: taking out 2 removes a, then 1 removes x, and c moves up to row
    // 1.
    grid.RemoveItem(2);
    grid.RemoveItem(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("c"));
    EXPECT_EQ(caught([&] { grid.RemoveItem(1); })->number(), errors::InvalidProcedureCall);
    EXPECT_EQ(caught([&] { grid.AddItem(QString(), 0); })->number(), errors::InvalidProcedureCall);  // not into the heading
    // RemoveItem refuses the last row below the heading, but setRows may drop it, and the heading
    // keeps its text.
    grid.setRows(1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Name"));
}

TEST(FlexGrid, ANarrowColumnKeepsItsWidthAndTheNextStartsRightAfterIt)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.resize(200, 100);
    // Widths are in twips and both are whole pixels, 20 and 60 at 15 twips each, so rounding
    // cannot blur the sums below.
    grid.setColWidth(0, 300);  // narrower than a heading's usual least width
    grid.setColWidth(1, 900);
    EXPECT_EQ(grid.ColWidth(0), 300);
    EXPECT_EQ(grid.ColPos(1), grid.ColPos(0) + 300);
    EXPECT_EQ(grid.ColPos(2), grid.ColPos(1) + 900);
}

TEST(FlexGrid, APressMakesTheCurrentCellAndAShiftedPressStretchesTheSelection)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    for (const char* t : {"a", "b", "c", "d"})
        grid.AddItem(QStringLiteral("\t") + QString::fromLatin1(t));
    grid.resize(300, 200);
    grid.show();
    // The highlight checked further down depends on the focus, which needs an active window.
    QApplication::setActiveWindow(&grid);
    QSignalSpy down(&grid, &FlexGrid::MouseDown);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QTableView* view = grid.view();
    // The model has no heading row, so grid row 2 is model row 1. Columns are not shifted.
    const auto at = [&](int row, int col) { return view->visualRect(view->model()->index(row - 1, col)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(2, 1));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.MouseRow(), 2);
    // Shift leaves Row and Col as the anchor and moves only RowSel and ColSel. The selection then
    // spans rows 2 to 4 and columns 1 to 2, which takes in cell (3, 1).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(4, 2));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 4);
    EXPECT_EQ(grid.ColSel(), 2);
    EXPECT_TRUE(grid.IsHighlighted(3, 1));  // highlighted while the grid has the focus
    grid.setHighLight(FlexGrid::HighlightNever);
    EXPECT_FALSE(grid.IsHighlighted(3, 1));
    // The heading reports row 0 and moves nothing.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(1) + 3, 3));
    EXPECT_EQ(grid.MouseRow(), 0);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(grid.Row(), 2);
    // Two presses on cells and one on the heading: the heading raises MouseDown and Click as well.
    EXPECT_EQ(down.count(), 3);
    EXPECT_EQ(clicks.count(), 3);
}
