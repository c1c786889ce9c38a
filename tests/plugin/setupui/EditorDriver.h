#pragma once
// Drives a module setup editor as the operator does (mouse on the tree, the toolbar, the boxes;
// keys in the leads box) and builds the setups it is shown.
#include "host/CallBack.h"
#include "host/ui/XItemCollEdit.h"
#include "platform/MessageLoop.h"
#include "platform/Toolbar.h"
#include "platform/TreeView.h"
#include "plugin/setupui/ModuleSetupEditor.h"
#include "support/ModuleSetups.h"
#include "support/TempRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <initializer_list>

// The information fields of a new module: a key field "Code" and a serial number.
inline const QByteArray kModuleInfo = R"({
  "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880\\Module Info\\1": { "Name": "Code", "Key": 1 },
  "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880\\Module Info\\2": { "Name": "Serial", "Caption": "Serial number" }
})";

inline QStringList codes(const plugin::CModuleSetup& setup)
{
    QStringList out;
    for (const plugin::ModulePtr& m : setup.NewEnum())
        out << m->Code();
    return out;
}

// The tree as it is shown: one line per node, members indented.
inline QStringList shownTree(const platform::TreeView& tree)
{
    QStringList out;
    const auto* model = static_cast<const QStandardItemModel*>(tree.view()->model());
    for (int r = 0; r < model->rowCount(); ++r) {
        const QStandardItem* top = model->item(r);
        out << top->text();
        for (int c = 0; c < top->rowCount(); ++c)
            out << QStringLiteral("  ") + top->child(c)->text();
    }
    return out;
}

inline void clickNode(plugin::ModuleSetupEditor& editor, int index)
{
    QTreeView* view = editor.tvwModules->view();
    const QModelIndex item = editor.tvwModules->indexOf(editor.tvwModules->Node(index));
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

inline QToolButton* button(const plugin::ModuleSetupEditor& editor, const char* key)
{
    return editor.tbrList->Buttons(QString::fromLatin1(key));
}

inline void clickButton(plugin::ModuleSetupEditor& editor, const char* key)
{
    QTest::mouseClick(button(editor, key), Qt::LeftButton);
}

// Types text over information field row (from 0) of the shown module and ends with Enter.
inline void editField(plugin::ModuleSetupEditor& editor, int row, const QString& text)
{
    QTableView* view = editor.xieModInfo->view();
    const QModelIndex cell = view->model()->index(row, 1);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* field = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    // The field is written once the editor has closed.
    platform::loop().processEvents();
    EXPECT_EQ(view->indexWidget(cell), nullptr);
}

// Whether the toolbar's buttons add, delete, up and down can be pressed.
inline std::array<bool, 4> buttonStates(const plugin::ModuleSetupEditor& editor)
{
    std::array<bool, 4> out{};
    const char* keys[] = {"add", "delete", "up", "down"};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = button(editor, keys[i])->isEnabled() && editor.tbrList->isEnabled();
    return out;
}

// An editor shown in an active window, counting the "Change" reports of its callback.
template <class Editor>
class EditorFixture : public testing::Test {
protected:
    EditorFixture()
    {
        registry.write(kModuleInfo);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.setCallBack(callBack);
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [this](const QString& name, const QVariantList& args) {
            EXPECT_TRUE(args.isEmpty());
            if (name == QLatin1String("Change"))
                ++changes;
        });
    }

    // Binds setup; the changes counted so far stay.
    void bind(const std::shared_ptr<plugin::CModuleSetup>& s)
    {
        setup = s;
        editor.Initialize(host::objectVariant(s));
    }

    // Focus in the leads box, as a click or Tab gives it.
    void focusLeads()
    {
        editor.txtLeads->setFocus();
        ASSERT_TRUE(editor.txtLeads->hasFocus());
    }

    TempRegistry registry;
    Editor editor;
    std::shared_ptr<plugin::CModuleSetup> setup;
    std::shared_ptr<host::HostCallBack> callBack = std::make_shared<host::HostCallBack>();
    int changes = 0;
};
