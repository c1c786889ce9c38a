/*
 * Shows which applied parts to connect and waits for Continue or Stop Test. The constructor builds
 * and translates the fixed texts and creates the lead picture; Initialize then has the picture
 * drawn for the modules at hand, so it must run before the dialog is shown. Each button stores its
 * choice and hides the dialog, after which the caller reads Cancel.
 */
#include "plugin/runui/FConnectLeads.h"

#include "platform/Graphics.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XPatLeadSetup.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace plugin {

namespace {
constexpr int kWidth = 5115;
}

FConnectLeads::FConnectLeads() : RunDialog("FConnectLeads", "20210::Connect Applied Parts", kWidth, 5235)
{
    Image2 = picture("Image2", LoadResPicture(QStringLiteral("CONNECT")), 120, 120, 480, 480);
    lblHelpTxt = label("lblHelpTxt", "20211::Connect the applied parts to the ZUR880 as displayed below.", 720, 180, 4275, 435);
    makeBold(lblHelpTxt);
    xplLeads = new XPatLeadSetup(this);
    xplLeads->setObjectName(QStringLiteral("xplLeads"));
    xplLeads->setBackColor(platform::vbWindowBackground);
    xplLeads->setCaption(QString());
    // Centres the picture: half of the width left over goes to its left.
    xplLeads->move(platform::twipsToPixels((kWidth - XPatLeadSetup::Width) / 2), platform::twipsToPixels(720));
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    setBackColour(Picture1, platform::vbWindowBackground);
    platform::moveTwips(Picture1, 120, 3900, 4875, 615);
    lblStatus = label("lblStatus(2)",
                      "20212::Disconnect all other applied parts and press continue to perform safety tests on the connected parts.",
                      60, 60, 4755, 495, Picture1);
    cmdOK = button("cmdOK", "20010::C&ontinue", 2520, 4680);
    cmdCancel = button("cmdCancel", "20011::Stop &Test", 3780, 4680);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    translateForm();
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Written out so that an earlier Stop Test does not stick if the dialog is shown again.
        m_cancel = false;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        hide();
    });
}

void FConnectLeads::Initialize(const std::shared_ptr<CModuleSetup>& Modules, int32_t& FirstLead)
{
    xplLeads->Initialize(Modules, FirstLead);
    // Cleared after the drawing call, so no caption that call may set stays visible.
    xplLeads->setCaption(QString());
}

}  // namespace plugin
