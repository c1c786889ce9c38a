/*
 * Adds a title, a panel for the lead controls and a frame around the information editor to the
 * shared module setup editor, and places everything in twips. One routine, layOut, does all the
 * placing; it runs at the end of construction, on a new title and on each resize. It works from
 * the top down to the information editor and from the bottom up to the lead picture, so that the
 * editor and the tree absorb changes in height, and it ends by redrawing the diagram.
 */
#include "plugin/setupui/XModuleSetup.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "host/ui/XItemCollEdit.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "platform/TreeView.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XPatLeadSetupV.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace plugin {

namespace {

// Lines start just below the information editor and reach into their box; odd labels stand in
// the row above the even ones, so that neighbouring names do not meet.
constexpr ModuleSetupEditor::DiagramRows kRows = {0, 50, 100, -125, 200, 70, 100};

constexpr int kMargin = 120;
// The title's top of 60 plus its height of 420, as layOut places it.
constexpr int kTitleBand = 480;
constexpr int kRight = 1800;  // left edge of the detail controls
constexpr int kInfoMinimum = 600;

}  // namespace

XModuleSetup::XModuleSetup(QWidget* parent) : ModuleSetupEditor(parent, QStringLiteral("xplLeadsV"), kRows, true)
{
    setObjectName(QStringLiteral("XModuleSetup"));
    lblTitle = new QLabel(QStringLiteral("20500::Module Setup"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title(QStringLiteral("Arial Black"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(16);
    title.setWeight(QFont::Black);
    lblTitle->setFont(title);
    lblTitle->lower();

    pboLeads = new QWidget(this);
    pboLeads->setObjectName(QStringLiteral("pboLeads"));
    // The three controls move with the panel from here on, and their positions count from its
    // corner. Qt hides a visible widget when its parent changes, so this is done before the editor
    // is first shown.
    lblLeads->setParent(pboLeads);
    txtLeads->setParent(pboLeads);
    chkGroup->setParent(pboLeads);
    platform::moveTwips(lblLeads, 0, 30, 1080, 195);
    platform::moveTwips(txtLeads, 1080, 0, 615, 240);
    platform::moveTwips(chkGroup, 1800, 30, 1335, 195);

    shpModInfo = new platform::Shape(platform::Shape::Rectangle, this);
    shpModInfo->setObjectName(QStringLiteral("shpModInfo"));
    shpModInfo->setBorderColor(0xB99D7F);
    // A new child is stacked on top of its siblings, so the frame would otherwise cover the editor
    // it surrounds.
    shpModInfo->stackUnder(xieModInfo);
    lnModInfo = new QFrame(this);
    lnModInfo->setObjectName(QStringLiteral("lnModInfo"));
    lnModInfo->setFrameShape(QFrame::HLine);
    lnModInfo->setFrameShadow(QFrame::Sunken);

    host::HostApp::TranslateControls(kZUR880, this);
    resize(platform::twipsToPixels(7200), platform::twipsToPixels(5400));
    // Qt holds back the resize event of a widget that is not yet shown, so the first layout is
    // asked for directly.
    layOut();
}

QString XModuleSetup::Caption() const
{
    return lblTitle->text();
}

void XModuleSetup::setCaption(const QString& caption)
{
    lblTitle->setText(caption);
    // Going to or from an empty title shifts all the content by the title band.
    layOut();
}

void XModuleSetup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void XModuleSetup::layOut()
{
    const QRect size = platform::twipsGeometry(this);
    // Below the minimum the content keeps its places and is cut off by the control's edge instead
    // of being squeezed.
    const int W = std::max(size.width(), MinWidth);
    const int H = std::max(size.height(), MinHeight);
    const bool titled = !lblTitle->text().isEmpty();
    lblTitle->setVisible(titled);
    const int y0 = titled ? kTitleBand : 0;
    platform::moveTwips(lblTitle, kMargin, 60, W - 2 * kMargin, 420);
    platform::moveTwips(shpFullBorder, 0, y0, W, H - y0);
    platform::moveTwips(tbrList, kMargin, y0 + 120, 2415, 330);

    // The detail controls on the right of the tree, the information editor taking what height
    // is left above the lead picture and the diagram.
    const int top = y0 + 585;
    platform::moveTwips(lblModCl, kRight, top + 30, 1080, 195);
    platform::moveTwips(xmcClass, kRight + 1080, top, 2895, 255);
    platform::moveTwips(pboLeads, kRight, top + 330, 3300, 255);
    platform::moveTwips(lnModInfo, kRight, top + 660, W - kRight - kMargin, 30);
    const int infoTop = top + 750;
    // B is the information editor's lower edge. It leaves room for the picture and its margins,
    // but the editor keeps at least 600: with a title, infoTop is 1815 and B never goes below
    // 2415, the picture moving down instead.
    const int B = std::max(H - kMargin - XPatLeadSetupV::Height - 120, infoTop + kInfoMinimum);
    platform::moveTwips(shpModInfo, kRight, infoTop - 15, W - kRight - kMargin, B - infoTop + 30);
    platform::moveTwips(xieModInfo, kRight + 15, infoTop, W - kRight - kMargin - 30, B - infoTop);
    platform::moveTwips(picture, kMargin, B + 120, XPatLeadSetupV::Width, XPatLeadSetupV::Height);

    const int treeHeight = std::max(B - 150 - top, 600);
    platform::moveTwips(shpBorderTree, kMargin, top - 15, 1515, treeHeight + 30);
    platform::moveTwips(tvwModules, kMargin + 15, top, 1485, treeHeight);
    // Comes last, since the lines are drawn between controls that must have their new places by
    // then.
    DrawDiagram();
}

}  // namespace plugin
