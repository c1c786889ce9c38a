/*
 * Checks the layout and stacking of XPLCModuleSetup, and how it treats its information editor and
 * a missing callback. The fixture has already shown the editor and attached a counting callback
 * before a test body runs; the tests then bind a setup and read back widget geometry, child order
 * or the setup itself. Expected places that may fall between pixels go through onPixels, since
 * widgets can only stand on whole ones.
 */
#include "host/ui/XItemCollEdit.h"
#include "platform/Graphics.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XModuleName.h"
#include "plugin/setupui/XPLCModuleSetup.h"
#include "plugin/setupui/XPatLeadSetupV.h"
#include "EditorDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <map>
#include <gtest/gtest.h>

using namespace plugin;

namespace {
using PlcEditor = EditorFixture<XPLCModuleSetup>;

// A place in twips as it stands on whole pixels.
int onPixels(int twips)
{
    return platform::twipsToPixels(twips) * platform::TwipsPerPixel;
}
}  // namespace

TEST_F(PlcEditor, StandsAtItsFixedPlaces)
{
    EXPECT_EQ(platform::twipsGeometry(editor.tvwModules), QRect(135, 135, 1485, 2130));
    EXPECT_EQ(platform::twipsGeometry(editor.tbrList), QRect(2160, 120, 2415, 330));
    EXPECT_EQ(platform::twipsGeometry(editor.xmcClass).topLeft(), QPoint(2760, 480));
    EXPECT_EQ(platform::twipsGeometry(editor.txtLeads), QRect(2760, 840, 615, 240));
    EXPECT_EQ(editor.txtLeads->parentWidget(), &editor);
    EXPECT_EQ(platform::twipsGeometry(editor.xieModInfo), QRect(1680, 1200, 4290, 960));
    EXPECT_EQ(platform::twipsGeometry(editor.picture), QRect(120, 2925, 6015, 975));
    EXPECT_EQ(editor.picture->objectName(), QStringLiteral("xplLeads"));
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("lblTitle"), Qt::FindDirectChildrenOnly), nullptr);
}

TEST_F(PlcEditor, AnOnlyModuleWithALongNameGetsTheFirstLabelAndLine)
{
    bind(setupOf({module("0123456789", 2, 3)}));
    ASSERT_FALSE(editor.xldLine[1]->isHidden());
    ASSERT_FALSE(editor.xmnModName[1]->isHidden());
    // B, the information editor's bottom, is 2160; the box over posts 1 to 3 is 1725 wide from 45.
    const QRect line = platform::twipsGeometry(editor.xldLine[1]);
    // Picture left 120, box offset 45, half the box 862 (integer division) and 100 more give 1127
    // twips, before rounding to a pixel.
    EXPECT_EQ(line.x(), onPixels(120 + 45 + 1725 / 2 + 100));
    // That is B + 600. With its height of 450 the line ends at 3210, below the picture's top at
    // 2925, so the two overlap and their stacking matters.
    EXPECT_EQ(line.y(), 2760);
    EXPECT_EQ(line.height(), 450);
    EXPECT_EQ(platform::twipsGeometry(editor.xmnModName[1]).y(), onPixels(2485));
    EXPECT_EQ(editor.xmnModName[1]->lblModuleName->text(), QStringLiteral("0123456789"));
    EXPECT_TRUE(editor.picture->lblModule(1)->isHidden());
    // The diagram lies above the picture.
    const QObjectList order = editor.children();
    // Qt paints sibling widgets in child order, so a later index means nearer the top.
    EXPECT_GT(order.indexOf(editor.xmnModName[1]), order.indexOf(editor.picture));
    EXPECT_GT(order.indexOf(editor.xldLine[1]), order.indexOf(editor.picture));
}

TEST_F(PlcEditor, LeavesTheInformationEditorsEditableSettingAlone)
{
    auto s = setupOf({module("A", 1, 1)});
    addGroup(*s, 2, 2, {"m1", "m2"});
    bind(s);
    clickNode(editor, 2);
    EXPECT_TRUE(editor.xieModInfo->Editable());
    editor.xieModInfo->setEditable(false);
    clickNode(editor, 1);
    // Node 3 is the group's first member: A is node 1 and the group itself node 2.
    clickNode(editor, 3);
    EXPECT_FALSE(editor.xieModInfo->Editable());
}

TEST_F(PlcEditor, ResizingMovesNothing)
{
    bind(setupOf({module("A long module name", 1, 2)}));
    const auto places = [&] {
        std::map<QWidget*, QRect> out;
        // The search is recursive, so widgets nested inside the child controls are compared too.
        for (QWidget* w : editor.findChildren<QWidget*>())
            out[w] = w->geometry();
        return out;
    };
    const std::map<QWidget*, QRect> before = places();
    editor.resize(900, 700);
    EXPECT_TRUE(places() == before);
    EXPECT_EQ(editor.children().last(), editor.xmnModName[10]);
}

TEST_F(PlcEditor, WithoutACallbackItEditsTheSetupAndTellsNobody)
{
    // The fixture's constructor attached its callback, so it has to be detached before anything is
    // edited.
    editor.setCallBack(nullptr);
    bind(setupOf({module("A", 1, 1)}));
    clickButton(editor, "add");
    QTest::mouseClick(editor.chkGroup, Qt::LeftButton);
    EXPECT_EQ(setup->Count(), 2);
    EXPECT_TRUE(setup->Item(2, 0)->IsGroup());
    EXPECT_EQ(changes, 0);
}
