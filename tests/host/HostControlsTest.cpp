/*
 * Tests the pieces a host's windows are built from: making controls by name, passing on events,
 * translating tooltips, editing items in a table and driving the guide toolbar from the keyboard.
 * Most tests listen to a signal and record what arrives, so that missing and surplus signals both
 * show. The widget tests work on the model or on simulated key presses, the way a user's input
 * would arrive.
 */
#include "host/CallBack.h"
#include "host/ControlFactory.h"
#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "host/ui/XItemCollEdit.h"
#include "host/ui/XTgToolbar.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace host;

TEST(ControlsByName, MakesTheRegisteredControlAndNothingForAnUnknownName)
{
    const QString name = QStringLiteral("Tests.Label");
    // Register answers false for a new name and true below, where the name is already taken. The
    // second call passes nullptr, after which the name makes nothing, so this test leaves no
    // working control behind for others.
    EXPECT_FALSE(ControlFactory::Register(name, [](QWidget* parent) { return new QLabel(QStringLiteral("made"), parent); }));
    QWidget parent;
    auto* made = qobject_cast<QLabel*>(ControlFactory::Create(name, &parent));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentWidget(), &parent);
    EXPECT_EQ(ControlFactory::Create(QStringLiteral("Tests.None"), &parent), nullptr);
    EXPECT_EQ(ControlFactory::Create(QString(), &parent), nullptr);
    EXPECT_TRUE(ControlFactory::Register(name, nullptr));
    EXPECT_EQ(ControlFactory::Create(name, &parent), nullptr);
}

TEST(CallBack, PassesEachEventToItsListeners)
{
    HostCallBack callBack;
    QStringList heard;
    QObject::connect(&callBack, &HostCallBack::ReceivedEvent, [&](const QString& name, const QVariantList& args) {
        // Joins the name and the number of arguments, so an event Other with two arguments is
        // recorded as Other2.
        heard << name + QString::number(args.size());
    });
    // The events are raised through the interface, while the listener is connected to the concrete
    // object.
    ICallBack& asHost = callBack;
    asHost.RaiseEvent(QStringLiteral("Change"), {});
    asHost.RaiseEvent(QStringLiteral("Other"), {1, 2});
    EXPECT_EQ(heard, (QStringList{"Change0", "Other2"}));
}

TEST(ToolbarTexts, AreTranslatedLikeOtherCaptions)
{
    QWidget bar;
    auto* b = new QToolButton(&bar);
    b->setToolTip(QStringLiteral("20510::Add a new module."));
    HostApp::TranslateToolbar(QStringLiteral("ZUR880"), &bar);
    EXPECT_EQ(b->toolTip(), QStringLiteral("Add a new module."));
}

TEST(ItemEditor, WritesAFieldOnlyWhenEditingIsAllowedAndTheValueDiffers)
{
    auto items = std::make_shared<HostItemCollection>();
    items->Add(QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("ECG"), true);
    items->Add(QStringLiteral("Serial"), QStringLiteral("Serial number"), QString(), false);
    XItemCollEdit editor;
    std::vector<ItemCollectionItemPtr> changed;
    QObject::connect(&editor, &XItemCollEdit::Change, [&](const ItemCollectionItemPtr& item) { changed.push_back(item); });
    editor.Bind(items);
    QAbstractItemModel* model = editor.view()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Serial number"));
    // Column 0 shows the caption and is never open to editing here; column 1 holds the value.
    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));

    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("S-1")));
    // Writing the same value again still counts as success but must not emit Change, so only one
    // change is recorded. Model rows count from 0 and items from 1, which makes row 1 the item 2.
    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("S-1")));
    EXPECT_EQ(items->Item(2)->Value(), QStringLiteral("S-1"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], items->Item(2));

    // Each pair blocks editing through one setting alone: first read-only while editable, then not
    // read-only but not editable. Either one must be enough to refuse the write.
    for (auto [readOnly, editable] : {std::pair{true, true}, std::pair{false, false}}) {
        editor.setReadOnly(readOnly);
        editor.setEditable(editable);
        EXPECT_FALSE(model->flags(model->index(0, 1)).testFlag(Qt::ItemIsEditable));
        EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("X")));
    }
    EXPECT_EQ(items->Item(1)->Value(), QStringLiteral("ECG"));
    EXPECT_EQ(changed.size(), 1u);

    editor.setReadOnly(false);
    editor.setEditable(true);
    editor.PostAdd();
    // PostAdd moves the current cell to the value column of the first row.
    EXPECT_EQ(editor.view()->currentIndex(), model->index(0, 1));
    editor.Bind(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    // With nothing bound there is no row to go to, and the call just has to return.
    editor.PostAdd();
}

// Every command of the guide's toolbar is at hand from the keyboard: its key, named in its
// tooltip, clicks it while it is enabled.
TEST(GuideToolbar, EveryButtonHasItsKeyNamedInItsTooltip)
{
    QWidget window;
    auto* bar = new XTgToolbar(&window);
    bar->Configure(7, 7);
    bar->SetButtonCaption(900, QStringLiteral("Calibrate..."));
    bar->SetButtonData(900, 76, 8);
    std::vector<std::pair<int32_t, bool>> clicks;
    QObject::connect(bar, &XTgToolbar::ButtonClick, [&](TgButton* b, bool flag) { clicks.emplace_back(b->ID(), flag); });
    // Key presses reach a window's shortcuts only while it is active, so the test shows it,
    // activates it and waits before sending any.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const int32_t id : {202, 201, 203, 102, 103, 302, 301, 101, 900, 401}) {
        TgButton* b = bar->Button(id);
        ASSERT_TRUE(b && b->isVisible()) << id;
        // The tooltip must end in its key in brackets: from a text like "Next (F5)" the match
        // takes F5.
        const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("^.+ \\((.+)\\)$")).match(b->toolTip());
        ASSERT_TRUE(named.hasMatch()) << qPrintable(b->toolTip());
        const QKeySequence key(named.captured(1), QKeySequence::NativeText);
        // Only the first key of the sequence is sent below, so a shortcut of several strokes could
        // not be tested this way.
        ASSERT_EQ(key.count(), 1) << qPrintable(b->toolTip());
        // The disabled pass runs first and the enabled one last, so each button is left enabled.
        // The list is emptied before each press and holds that press alone.
        for (const bool enabled : {false, true}) {
            b->setEnabled(enabled);
            clicks.clear();
            QTest::keyClick(&window, key[0].key(), key[0].keyboardModifiers());
            QCoreApplication::processEvents();
            // Comparing the whole list also catches a key that clicks twice or triggers a second
            // button.
            if (enabled)
                EXPECT_EQ(clicks, (std::vector<std::pair<int32_t, bool>>{{id, false}})) << qPrintable(b->toolTip());
            else
                EXPECT_TRUE(clicks.empty()) << qPrintable(b->toolTip());
        }
    }
}
