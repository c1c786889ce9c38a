// The module filter editor driven with the mouse on its grid and toolbar and keys in its cell
// editor, against the filter it is bound to.
#include "platform/FlexGrid.h"
#include "platform/Toolbar.h"
#include "plugin/setupui/XModuleFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// "name=value" per criterion, "-" for an empty slot.
QStringList itemsOf(const CModuleFilter& filter)
{
    QStringList out;
    // Filter positions run from 1 to Count, and a position may hold a null item, which has to be
    // told apart from a criterion with empty name and value, written as "=".
    for (int32_t i = 1; i <= filter.Count(); ++i) {
        const auto item = filter.Item(i);
        out << (item ? item->Name + QLatin1Char('=') + item->ValueFilter : QStringLiteral("-"));
    }
    return out;
}

// Puts the editor in an active window beside a plain text box and counts its changes. bind gives
// it a fresh filter, click and highlight act on grid cells, and the tests compare the filter with
// the rows shown.
class FilterEditor : public testing::Test {
protected:
    FilterEditor()
    {
        window.resize(400, 300);
        // The window is the parent and deletes the editor, so the raw pointer stays valid for the
        // whole test.
        editor = new XModuleFilter(&window);
        editor->resize(240, 200);
        QObject::connect(editor, &XModuleFilter::Change, [this] { ++changes; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Somewhere for the focus to go. It starts at x = 260, clear of the editor's 240 pixels,
        // so the two never overlap.
        outside = new QLineEdit(&window);
        outside->move(260, 10);
        outside->show();
    }

    void bind(std::initializer_list<const char*> values)
    {
        // Makes a new filter each time, so a test can hold on to the old one and bind again. Each
        // criterion is named Code, and only the values differ.
        filter = std::make_shared<CModuleFilter>();
        for (const char* v : values)
            filter->Add(QStringLiteral("Code"), QString::fromLatin1(v), 0);
        editor->Initialize(filter);
    }

    // Gives a point in the viewport that surfaceOf returns for the same row. Row 0 is the header,
    // where the point lies 5 pixels inside the column. Grid row n is model row n - 1, because the
    // heading is not part of the model.
    QPoint cellCentre(int row, int col) const
    {
        QTableView* view = editor->grdSelect->view();
        if (row == 0)
            return QPoint(view->horizontalHeader()->sectionViewportPosition(col) + 5, view->horizontalHeader()->height() / 2);
        return view->visualRect(view->model()->index(row - 1, col)).center();
    }
    // The header and the body are separate viewports with their own coordinates, so a click on the
    // heading must be sent to the header's.
    QWidget* surfaceOf(int row) const
    {
        QTableView* view = editor->grdSelect->view();
        return row == 0 ? view->horizontalHeader()->viewport() : view->viewport();
    }
    void click(int row, int col, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(surfaceOf(row), Qt::LeftButton, modifiers, cellCentre(row, col));
    }
    // Rows first to last highlighted, as a press in the picture column and a shifted press do.
    void highlight(int first, int last)
    {
        click(first, XModuleFilter::ColPicture);
        click(last, XModuleFilter::ColPicture, Qt::ShiftModifier);
    }
    QToolButton* tool(const char* key) const { return editor->tbrEdit->Buttons(QString::fromLatin1(key)); }
    // Checks the toolbar as well as the button, because a button can be unusable through either.
    bool usable(const char* key) const { return tool(key)->isEnabled() && editor->tbrEdit->isEnabled(); }
    QString gridText(int row, int col) const { return editor->grdSelect->TextMatrix(row, col); }

    QWidget window;
    XModuleFilter* editor;
    QLineEdit* outside;
    std::shared_ptr<CModuleFilter> filter;
    int changes = 0;
};

}  // namespace

TEST_F(FilterEditor, ShowsTheFilterAsRowsUnderItsHeading)
{
    editor->InitLng();
    bind({"ECG", "SpO2"});
    // The heading counts as a row, so two criteria make three.
    EXPECT_EQ(editor->grdSelect->Rows(), 3);
    EXPECT_EQ(gridText(0, 1), QStringLiteral("Module's"));
    EXPECT_EQ(gridText(0, 2), QStringLiteral("equals"));
    EXPECT_EQ(gridText(2, 1), QStringLiteral("Code"));
    EXPECT_EQ(gridText(2, 2), QStringLiteral("SpO2"));
    EXPECT_EQ(editor->grdSelect->toolTip(), QStringLiteral("Edit filter by entering a module info's item name and value."));
    EXPECT_EQ(tool("add")->toolTip(), QStringLiteral("Add a new entry to the filter"));
    EXPECT_EQ(editor->lblTitle->text(), QStringLiteral("Test only modules where..."));
    EXPECT_EQ(changes, 0);
}

TEST_F(FilterEditor, WithoutAFilterOnlyTheHeadingShowsAndNothingCanBeDone)
{
    editor->Initialize(nullptr);
    EXPECT_EQ(editor->grdSelect->Rows(), 1);
    EXPECT_FALSE(usable("add"));
    EXPECT_FALSE(usable("delete"));
    // Focus normally opens the first name cell, but with no filter there is no cell to open.
    editor->grdSelect->view()->setFocus();
    EXPECT_FALSE(editor->editorOpen());

    // An empty filter differs from none: it also shows only the heading, but criteria can be
    // added.
    bind({});
    EXPECT_EQ(editor->grdSelect->Rows(), 1);
    EXPECT_TRUE(usable("add"));
    EXPECT_FALSE(usable("delete"));
}

TEST_F(FilterEditor, AddAppendsAnEmptyCriterionAndOpensItsNameWithoutAChange)
{
    bind({"A", "B"});
    QTest::mouseClick(tool("add"), Qt::LeftButton);
    // The lone "=" is the new criterion with neither name nor value. It is in the filter at once,
    // but no change is reported until something is typed.
    EXPECT_EQ(itemsOf(*filter), (QStringList{"Code=A", "Code=B", "="}));
    EXPECT_EQ(editor->grdSelect->Rows(), 4);
    EXPECT_TRUE(editor->editorOpen());
    EXPECT_EQ(editor->editorRow(), 3);
    EXPECT_EQ(editor->editorCol(), XModuleFilter::ColName);
    EXPECT_EQ(changes, 0);
    QTest::keyClicks(editor->txtEdit, "Serial");
    EXPECT_EQ(itemsOf(*filter).last(), QStringLiteral("Serial="));
    EXPECT_EQ(gridText(3, 1), QStringLiteral("Serial"));
    // Serial has six letters, and each is written to the filter as it is typed.
    EXPECT_EQ(changes, 6);  // one per keystroke
}

TEST_F(FilterEditor, AddWithRowsHighlightedInsertsBeforeTheFirstOfThem)
{
    bind({"A", "B", "C", "D", "E"});
    // Highlights upwards, from row 5 to row 3, so the first row has to be the topmost of the
    // range, not the one pressed first.
    highlight(5, 3);
    EXPECT_TRUE(editor->grdSelect->IsHighlighted(4, 2));
    EXPECT_TRUE(usable("delete"));
    QTest::mouseClick(tool("add"), Qt::LeftButton);
    EXPECT_EQ(itemsOf(*filter), (QStringList{"Code=A", "Code=B", "=", "Code=C", "Code=D", "Code=E"}));
    // The new row takes place 3 and pushes C down to 4, so grid and filter stay in step.
    EXPECT_EQ(gridText(3, 2), QString());
    EXPECT_EQ(gridText(4, 2), QStringLiteral("C"));
    EXPECT_EQ(editor->editorRow(), 3);
}

TEST_F(FilterEditor, DeletingHighlightedRowsRemovesTheirCriteriaWithOneChange)
{
    bind({"A", "B", "C", "D", "E"});
    highlight(2, 4);
    QTest::mouseClick(tool("delete"), Qt::LeftButton);
    EXPECT_EQ(itemsOf(*filter), (QStringList{"Code=A", "Code=E"}));
    EXPECT_EQ(editor->grdSelect->Rows(), 3);
    EXPECT_EQ(gridText(2, 2), QStringLiteral("E"));
    // Three criteria go, but the operator pressed once, so there is one change.
    EXPECT_EQ(changes, 1);
}

TEST_F(FilterEditor, DeletingTheOnlyRowLeavesTheHeadingAndAnEmptyFilter)
{
    bind({"A"});
    highlight(1, 1);
    QTest::mouseClick(tool("delete"), Qt::LeftButton);
    EXPECT_EQ(filter->Count(), 0);
    EXPECT_EQ(editor->grdSelect->Rows(), 1);
    // With no rows left the highlight is switched off, which also leaves delete with nothing to
    // act on.
    EXPECT_EQ(editor->grdSelect->HighLight(), platform::FlexGrid::HighlightNever);
    EXPECT_FALSE(usable("delete"));
    EXPECT_EQ(changes, 1);
}

// However the editor came to its row (a click, keys, the focus coming in), delete takes that row.
TEST_F(FilterEditor, DeleteRemovesTheCriterionBeingEdited)
{
    // reach brings the editor to a row in its own way, and left lists the criteria that must
    // remain after delete.
    struct Case {
        const char* name;
        std::function<void()> reach;
        QStringList left;
    };
    // Sends the keys to the cell's text box, which must already be open when they arrive.
    const auto keys = [this](std::initializer_list<Qt::Key> ks) {
        for (Qt::Key k : ks)
            QTest::keyClick(editor->txtEdit, k);
    };
    // Starting from A, B and C, each path ends on one row. Tab and Enter go from the first name to
    // its value and on to row 2, so B is removed. Enter on the last value wraps to row 1 and
    // removes A. In the last case the click on a cell drops the highlight on rows 1 and 2, and two
    // Downs reach row 3, so only C goes.
    const std::vector<Case> cases = {
        {"click then Down", [&] { click(1, XModuleFilter::ColName); keys({Qt::Key_Down}); }, {"Code=A", "Code=C"}},
        {"click then Up", [&] { click(3, XModuleFilter::ColValue); keys({Qt::Key_Up, Qt::Key_Up}); }, {"Code=B", "Code=C"}},
        {"Tab and Enter", [&] { click(1, XModuleFilter::ColName); keys({Qt::Key_Tab, Qt::Key_Return}); }, {"Code=A", "Code=C"}},
        {"Enter wrapping", [&] { click(3, XModuleFilter::ColValue); keys({Qt::Key_Return}); }, {"Code=B", "Code=C"}},
        {"focus in then Down", [&] { outside->setFocus(); editor->grdSelect->view()->setFocus(); keys({Qt::Key_Down, Qt::Key_Down}); },
         {"Code=A", "Code=B"}},
        {"highlighted rows left for a cell", [&] { highlight(1, 2); click(1, XModuleFilter::ColValue); keys({Qt::Key_Down, Qt::Key_Down}); },
         {"Code=A", "Code=B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh filter and a zero count, because the one before it
        // deleted a row and reported it.
        bind({"A", "B", "C"});
        changes = 0;
        c.reach();
        ASSERT_TRUE(editor->editorOpen());
        ASSERT_TRUE(usable("delete"));
        QTest::mouseClick(tool("delete"), Qt::LeftButton);
        EXPECT_EQ(itemsOf(*filter), c.left);
        EXPECT_EQ(editor->grdSelect->Rows(), 3);
        // Skips the five characters of "Code=" to get the bare values, then compares them with the
        // two rows still shown.
        EXPECT_EQ(gridText(1, 2) + gridText(2, 2), QString(c.left[0].mid(5) + c.left[1].mid(5)));
        EXPECT_FALSE(editor->editorOpen());
        EXPECT_EQ(changes, 1);
    }
}

// The filter lost criteria elsewhere while the editor still shows them: the filter refuses the
// positions the editor asks for. Nothing escapes, and neither the filter nor the rows change.
TEST_F(FilterEditor, WorkTheFilterRefusesChangesNeitherItNorTheRows)
{
    bind({"A", "B", "C"});
    // Removes from the end, because taking out position 2 first would move C there and leave no
    // position 3.
    filter->Remove(3, true);
    filter->Remove(2, true);
    // The editor still shows three rows while the filter holds one criterion, so an insert at
    // position 3 is past its end.
    highlight(3, 3);
    EXPECT_NO_THROW(QTest::mouseClick(tool("add"), Qt::LeftButton));
    EXPECT_EQ(itemsOf(*filter), QStringList{"Code=A"});
    EXPECT_EQ(editor->grdSelect->Rows(), 4);
    EXPECT_EQ(gridText(3, 2), QStringLiteral("C"));
    EXPECT_FALSE(editor->editorOpen());

    // Both highlighted rows stand for positions the filter no longer has, so the refused delete
    // must leave all the rows in place.
    highlight(2, 3);
    EXPECT_NO_THROW(QTest::mouseClick(tool("delete"), Qt::LeftButton));
    EXPECT_EQ(itemsOf(*filter), QStringList{"Code=A"});
    EXPECT_EQ(editor->grdSelect->Rows(), 4);
    EXPECT_EQ(gridText(3, 2), QStringLiteral("C"));
}

TEST_F(FilterEditor, EscPutsBackWhatTheCellHeldWhenItsEditorOpened)
{
    bind({"A", "B"});
    click(2, XModuleFilter::ColValue);
    ASSERT_TRUE(editor->editorOpen());
    QTest::keyClicks(editor->txtEdit, "xy");
    // The cell opens with its text selected, so typing replaces B instead of adding to it.
    EXPECT_EQ(filter->Item(2)->ValueFilter, QStringLiteral("xy"));
    // Notes the count after typing, so that the single change from restoring the old text can be
    // told apart.
    const int typed = changes;
    QTest::keyClick(editor->txtEdit, Qt::Key_Escape);
    EXPECT_EQ(filter->Item(2)->ValueFilter, QStringLiteral("B"));
    EXPECT_EQ(gridText(2, 2), QStringLiteral("B"));
    EXPECT_EQ(changes, typed + 1);
    EXPECT_FALSE(editor->editorOpen());

    click(1, XModuleFilter::ColName);
    QTest::keyClick(editor->txtEdit, Qt::Key_Escape);
    EXPECT_FALSE(editor->editorOpen());
    // Esc on an untouched cell closes the editor but has nothing to restore, so no change is
    // reported.
    EXPECT_EQ(changes, typed + 1);
}

// A second click on a cell whose editor is open lands on the editor: it selects the cell's text,
// as the click that opened it did, and what is typed replaces it.
TEST_F(FilterEditor, AClickOnAnOpenCellSelectsItsTextSoThatTypingReplacesIt)
{
    bind({"A", "B"});
    click(2, XModuleFilter::ColValue);
    ASSERT_TRUE(editor->editorOpen());
    QTest::keyClicks(editor->txtEdit, "ECG");
    // Converts the cell's centre from the grid's viewport to the window, so that the window can
    // say which widget really lies there.
    const QPoint at = editor->grdSelect->view()->viewport()->mapTo(&window, cellCentre(2, XModuleFilter::ColValue));
    QWidget* under = window.childAt(at);
    // If the grid were still on top, the click below would test the wrong widget, so the test
    // stops here.
    ASSERT_EQ(under, editor->txtEdit);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, at));
    EXPECT_EQ(editor->txtEdit->selectedText(), QStringLiteral("ECG"));
    // Given no widget, QTest sends the keys to whichever has the focus, so this also shows that
    // the click left it in the text box.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "SpO2");
    EXPECT_EQ(filter->Item(2)->ValueFilter, QStringLiteral("SpO2"));
}

TEST_F(FilterEditor, EnterAndTabWalkTheCellsAndWrapToTheFirstRow)
{
    bind({"A", "B"});
    click(1, XModuleFilter::ColName);
    QTest::keyClick(editor->txtEdit, Qt::Key_Tab);
    // Tab goes from the name to the value in the same row. The value is shown fully selected,
    // ready to be replaced.
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(1, 2));
    EXPECT_EQ(editor->txtEdit->text(), QStringLiteral("A"));
    EXPECT_EQ(editor->txtEdit->selectedText(), QStringLiteral("A"));
    QTest::keyClick(editor->txtEdit, Qt::Key_Return);
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(2, 1));
    QTest::keyClick(editor->txtEdit, Qt::Key_Return);
    // The second Return moved to the name in row 2 and the third to its value. This one leaves the
    // last cell and wraps to row 1, column 1.
    QTest::keyClick(editor->txtEdit, Qt::Key_Return);  // from the last value cell
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(1, 1));
    EXPECT_TRUE(editor->txtEdit->hasFocus());
    // Walking through the cells without typing reports nothing.
    EXPECT_EQ(changes, 0);
}

TEST_F(FilterEditor, UpAndDownStopAtTheEndsAndThenPassTheKeyOn)
{
    bind({"A", "B"});
    click(2, XModuleFilter::ColValue);
    // Counts the keys that the editor's own handling lets through to the text box.
    struct Counter : QObject {
        int passed = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            passed += e->type() == QEvent::KeyPress;
            // Returning false lets the key go on to the text box, so counting does not alter what
            // happens.
            return false;
        }
    } counter;
    // Qt runs the filter installed last first. Taking the editor's filter off and putting it back
    // after the counter means that the counter sees only keys the editor did not consume.
    editor->txtEdit->removeEventFilter(editor);
    editor->txtEdit->installEventFilter(&counter);
    editor->txtEdit->installEventFilter(editor);  // the last installed sees keys first

    QTest::keyClick(editor->txtEdit, Qt::Key_Down);  // the last row
    EXPECT_EQ(editor->editorRow(), 2);
    // There is no row below, so the editor stays put and lets the key through.
    EXPECT_EQ(counter.passed, 1);
    QTest::keyClick(editor->txtEdit, Qt::Key_Up);
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(1, 2));
    // This key moved the editor up a row and was consumed, so the counter does not rise.
    EXPECT_EQ(counter.passed, 1);
    QTest::keyClick(editor->txtEdit, Qt::Key_Up);  // the first row
    EXPECT_EQ(editor->editorRow(), 1);
    EXPECT_EQ(counter.passed, 2);
    EXPECT_TRUE(editor->editorOpen());
    // The counter is local while the text box lives on with the window, so it is detached before
    // it goes out of scope.
    editor->txtEdit->removeEventFilter(&counter);
}

TEST_F(FilterEditor, TheHeadingAndThePictureColumnOpenNoEditor)
{
    bind({"A", "B"});
    click(0, XModuleFilter::ColName);
    EXPECT_FALSE(editor->editorOpen());
    click(2, XModuleFilter::ColPicture);
    EXPECT_FALSE(editor->editorOpen());
    // The heading's picture cell highlights every row.
    click(0, XModuleFilter::ColPicture);
    // Both rows are highlighted after one press in the heading's picture cell.
    EXPECT_TRUE(editor->grdSelect->IsHighlighted(1, 2));
    EXPECT_TRUE(editor->grdSelect->IsHighlighted(2, 2));
    click(1, XModuleFilter::ColValue);
    EXPECT_TRUE(editor->editorOpen());
    // Opening a cell ends the highlight, so delete then applies to the edited row alone.
    EXPECT_EQ(editor->grdSelect->HighLight(), platform::FlexGrid::HighlightNever);
}

TEST_F(FilterEditor, FocusComingInOpensTheFirstNameAndLeavingClosesIt)
{
    bind({"A", "B"});
    highlight(1, 2);
    outside->setFocus();
    // Highlighted rows do not survive the loss of focus, so coming back starts at the first name
    // instead of the old selection.
    EXPECT_EQ(editor->grdSelect->HighLight(), platform::FlexGrid::HighlightNever);
    editor->grdSelect->view()->setFocus();
    EXPECT_TRUE(editor->editorOpen());
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(1, 1));
    outside->setFocus();
    EXPECT_FALSE(editor->editorOpen());
}

TEST_F(FilterEditor, LockedNoEditorOpensAndNoKeyReachesTheFilter)
{
    bind({"A", "B"});
    click(1, XModuleFilter::ColValue);
    editor->setLocked(true);
    // Locking closes an editor that is already open, not just later ones.
    EXPECT_FALSE(editor->editorOpen());
    EXPECT_FALSE(usable("add"));
    EXPECT_FALSE(usable("delete"));
    EXPECT_FALSE(editor->grdSelect->isEnabled());
    // Changes the text box directly, past the disabled grid, to show that the lock also stops text
    // from being written to the filter.
    editor->txtEdit->setText(QStringLiteral("typed"));
    click(2, XModuleFilter::ColName);
    EXPECT_FALSE(editor->editorOpen());
    EXPECT_EQ(itemsOf(*filter), (QStringList{"Code=A", "Code=B"}));
    EXPECT_EQ(changes, 0);
    // Unlocking makes adding possible again without binding the filter anew.
    editor->setLocked(false);
    EXPECT_TRUE(usable("add"));
}

TEST_F(FilterEditor, BindingAnotherFilterClosesTheEditorOnTheOldOne)
{
    bind({"A", "B", "C"});
    click(3, XModuleFilter::ColValue);
    // Keeps the first filter alive after bind replaces the member, so it can be checked for stray
    // writes.
    const auto old = filter;
    bind({"X"});
    EXPECT_FALSE(editor->editorOpen());
    // Row and column 0 mean that the editor stands on no cell.
    EXPECT_EQ(std::pair(editor->editorRow(), editor->editorCol()), std::pair(0, 0));
    // Row 3 was being edited before. If the editor kept that position, this text would end up in
    // the old filter, or ask the new one for a criterion it does not have.
    editor->txtEdit->setText(QStringLiteral("typed"));
    EXPECT_EQ(itemsOf(*old), (QStringList{"Code=A", "Code=B", "Code=C"}));
    EXPECT_EQ(itemsOf(*filter), (QStringList{"Code=X"}));
    EXPECT_EQ(changes, 0);
}
