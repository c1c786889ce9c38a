#include "host/CallBack.h"
#include "host/ControlFactory.h"
#include "host/HostApp.h"
#include "host/ui/XItemCollEdit.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace host;

TEST(ControlsByName, MakesTheRegisteredControlAndNothingForAnUnknownName)
{
    const QString name = QStringLiteral("Tests.Label");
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
        heard << name + QString::number(args.size());
    });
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
    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));

    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("S-1")));
    EXPECT_TRUE(model->setData(model->index(1, 1), QStringLiteral("S-1")));
    EXPECT_EQ(items->Item(2)->Value(), QStringLiteral("S-1"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], items->Item(2));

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
    EXPECT_EQ(editor.view()->currentIndex(), model->index(0, 1));
    editor.Bind(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    editor.PostAdd();
}
