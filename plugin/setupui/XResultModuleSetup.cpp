/*
 * Turns the controls inherited from ModuleSetupEditor into a page that shows a result's module
 * setup above its comment. The constructor gathers them in one panel and gives them starting
 * places; Initialize takes setup and comment out of the data and hands the setup to the base
 * class. Both Initialize and a resize run layOut, which reads back places set by the constructor
 * or by its own last run, so the constructor's numbers still count later. m_hasComment decides how
 * much height the panel gets.
 */
#include "plugin/setupui/XResultModuleSetup.h"

#include "host/HostApp.h"
#include "host/ui/XItemCollEdit.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "platform/TreeView.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XModuleName.h"
#include "plugin/setupui/XPatLeadSetupV.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace plugin {

namespace {

// Lines as in the module setup editor, but an even line reaches 20 twips into its box and an odd
// one 130.
constexpr ModuleSetupEditor::DiagramRows kRows = {0, 50, 130, -125, 200, 20, 100};
constexpr int32_t kBorderColour = 0xB99D7F;
constexpr int kToolbarLeft = 120;
constexpr int kToolbarTop = 360;

}  // namespace

XResultModuleSetup::XResultModuleSetup(QWidget* parent)
    : ModuleSetupEditor(parent, QStringLiteral("xplLeads"), kRows, false, false)
{
    setObjectName(QStringLiteral("XResultModuleSetup"));
    // Made before the loop below, which finds it among the direct children and has to pass over
    // it.
    picModuleSetup = new QWidget(this);
    picModuleSetup->setObjectName(QStringLiteral("picModuleSetup"));
    // The module-setup part of the page lies in its own panel; the menu stays the page's.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != picModuleSetup && !w->isWindow())
            w->setParent(picModuleSetup);

    lblSetup = new QLabel(QStringLiteral("2543::Plug-In Test Setup"), picModuleSetup);
    lblSetup->setObjectName(QStringLiteral("lblSetup"));
    lblSetup->setFont(formFont(12, true));
    platform::moveTwips(lblSetup, kToolbarLeft, 60, 4800, 255);
    shpModInfo = new platform::Shape(platform::Shape::Rectangle, picModuleSetup);
    shpModInfo->setObjectName(QStringLiteral("shpModInfo"));
    shpModInfo->setBorderColor(kBorderColour);
    // Stacking works only between siblings, so this has to follow the loop that moves the page's
    // children into the panel.
    shpModInfo->stackUnder(xieModInfo);
    lnModInfo = new QFrame(picModuleSetup);
    lnModInfo->setObjectName(QStringLiteral("lnModInfo"));
    lnModInfo->setFrameShape(QFrame::HLine);
    lnModInfo->setFrameShadow(QFrame::Sunken);
    shpFullBorder->hide();

    // Design places: the toolbar over the tree, the class, leads and group controls at the top of
    // the information frame, right of the tree.
    platform::moveTwips(tbrList, kToolbarLeft, kToolbarTop, 2415, 330);
    // The top, 360 + 380 = 740, is the one layOut reaches as 360 + 330 + 50 from the toolbar.
    // layOut keeps the width of 1515 it finds here.
    platform::moveTwips(shpBorderTree, kToolbarLeft, kToolbarTop + 380, 1515, 3000);
    // 120 + 1515 + 120 = 1755, the left edge that layOut computes again as X. layOut does not move
    // the class, leads and group controls, so the two sums must agree.
    const int x = kToolbarLeft + 1515 + 120;
    platform::moveTwips(lblModCl, x + 60, 800, 1080, 195);
    platform::moveTwips(xmcClass, x + 1140, 770, 2895, 255);
    platform::moveTwips(lblLeads, x + 60, 1130, 1080, 195);
    platform::moveTwips(txtLeads, x + 1140, 1100, 615, 240);
    platform::moveTwips(chkGroup, x + 1860, 1130, 1335, 195);
    platform::moveTwips(lnModInfo, x + 15, 1440, 4500, 30);

    // Made after the loop, with the page as parent, so the comment stays outside the panel.
    lblComment = new QLabel(QStringLiteral("T1708::Comment"), this);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setFont(formFont(12, true));
    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setFont(formFont(11));
    lblComment->hide();
    txtComment->hide();
    resize(platform::twipsToPixels(7800), platform::twipsToPixels(5400));
}

void XResultModuleSetup::Initialize(const QVariant& Data)
{
    for (int i = 1; i <= Labels; ++i) {
        xldLine[std::size_t(i)]->hide();
        xmnModName[std::size_t(i)]->hide();
    }
    // Cleared first, so that data of another kind does not keep the comment area of the result
    // shown before.
    m_hasComment = false;
    std::shared_ptr<CModuleSetup> setup;
    std::shared_ptr<host::IResultData> result;
    if (const auto group = host::objectFrom<CResultTestGroup>(Data)) {
        setup = group->ModuleSetup();
        result = group;
    } else if (const auto single = host::objectFrom<CResultData>(Data)) {
        setup = single->ModuleSetup();
        result = single;
    }
    quietly([&] {
        // Leaves only this lambda; the base class is still initialised below, with a null setup.
        if (!result)
            return;
        showReadOnlyComment(txtComment, result->Comment());
        m_hasComment = !result->Comment().isEmpty();
    });
    quietly([&] { ModuleSetupEditor::Initialize(std::shared_ptr<host::IConfigData>(setup)); });
    // Has to follow the comment step, because m_hasComment decides the split of the page.
    quietly([&] { layOut(); });
}

void XResultModuleSetup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    quietly([&] { layOut(); });
    // A page that has been sized is read-only until the host unlocks it again.
    setLocked(true);
}

void XResultModuleSetup::layOut()
{
    const QRect size = platform::twipsGeometry(this);
    const int W = size.width() - 100;
    const int H = size.height() - 100;
    if (m_hasComment) {
        // At the starting height of 5400, H is 5300: the panel ends at 4300, the label starts at
        // 4450 and the text runs from 4735 to 5350.
        platform::moveTwips(picModuleSetup, 0, 0, W, H - 1000);
        const int labelTop = H - 1000 + 150;
        platform::moveTwips(lblComment, 50, labelTop, W - 120, 255);
        platform::moveTwips(txtComment, 50, labelTop + 255 + 30, W - 120, 615);
    } else {
        platform::moveTwips(picModuleSetup, 0, 0, W, H);
    }
    lblComment->setVisible(m_hasComment);
    txtComment->setVisible(m_hasComment);

    // Read after the panel has its new size. On a smaller page the contents keep their least size
    // and the panel clips them.
    const QRect panel = platform::twipsGeometry(picModuleSetup);
    const int w = std::max(panel.width(), MinWidth);
    const int h = std::max(panel.height(), MinHeight);
    const QRect bar = platform::twipsGeometry(tbrList);
    const QRect frame = platform::twipsGeometry(shpBorderTree);
    const int T = bar.y() + bar.height() + 50;
    platform::moveTwips(shpBorderTree, bar.x(), T, frame.width(), h - 1000);
    platform::moveTwips(tvwModules, bar.x() + 15, T + 15, frame.width() - 30, h - 1100);

    const int X = bar.x() + frame.width() + 120;
    const int column = w - X;
    platform::moveTwips(shpModInfo, X, T, column, h - 1000);
    // Only the line's left edge and width are set anew. Its top of 1440 and height of 30 are read
    // back, which puts infoTop at 1485 and the picture at 2710.
    const QRect line = platform::twipsGeometry(lnModInfo);
    platform::moveTwips(lnModInfo, X + 15, line.y(), column - 45, line.height());
    const int infoTop = line.y() + line.height() + 15;
    platform::moveTwips(xieModInfo, X + 15, infoTop, column - 30, 975);
    platform::moveTwips(picture, X + 15, infoTop + 975 + 250, column - 45, 1100);
    picture->raise();
    raiseDiagram();
    DrawDiagram();
}

}  // namespace plugin
