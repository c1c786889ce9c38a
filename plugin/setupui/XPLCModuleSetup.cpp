/*
 * Places the controls of a module setup editor at fixed twip positions on an area of 6195 by 4335.
 * The constructor only moves what the ModuleSetupEditor base has made by then, and hands it kRows
 * for the diagram. A later resize moves nothing and just brings the diagram forward.
 */
#include "plugin/setupui/XPLCModuleSetup.h"

#include "host/ui/XItemCollEdit.h"
#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "platform/TreeView.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XPatLeadSetupV.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace plugin {

namespace {
// Labels stand in two rows between the information editor and the picture, lines reach from
// them into their boxes, 100 twips right of the box's centre.
constexpr ModuleSetupEditor::DiagramRows kRows = {100, 600, 250, 325, 800, 70, 550};
}  // namespace

XPLCModuleSetup::XPLCModuleSetup(QWidget* parent) : ModuleSetupEditor(parent, QStringLiteral("xplLeads"), kRows, false)
{
    setObjectName(QStringLiteral("XPLCModuleSetup"));
    platform::moveTwips(shpFullBorder, 0, 0, 6195, 4335);
    platform::moveTwips(shpBorderTree, 120, 120, 1515, 2175);
    platform::moveTwips(tvwModules, 135, 135, 1485, 2130);
    platform::moveTwips(tbrList, 2160, 120, 2415, 330);
    platform::moveTwips(lblModCl, 1680, 480, 1485, 195);
    platform::moveTwips(xmcClass, 2760, 480, 2775, 255);
    platform::moveTwips(lblLeads, 1680, 840, 1425, 195);
    platform::moveTwips(txtLeads, 2760, 840, 615, 240);
    platform::moveTwips(chkGroup, 3480, 855, 1335, 195);
    platform::moveTwips(xieModInfo, 1680, 1200, 4290, 960);
    // The size is the picture's design size, so its right edge is at 120 + 6015 = 6135, inside the
    // 6195 of the editor.
    platform::moveTwips(picture, 120, 2925, XPatLeadSetupV::Width, XPatLeadSetupV::Height);
    resize(platform::twipsToPixels(Width), platform::twipsToPixels(Height));
}

void XPLCModuleSetup::resizeEvent(QResizeEvent* event)
{
    // Goes straight to QWidget, so no resize handling of ModuleSetupEditor runs that could move
    // the fixed controls.
    QWidget::resizeEvent(event);
    raiseDiagram();
}

}  // namespace plugin
