/*
 * Checks the prompt to connect the applied parts: shown modally, for what Cancel reports after
 * each way of leaving, and without being shown, for what its lead picture draws. In both tests
 * Initialize takes the modules and the first lead.
 */
#include "DialogDriver.h"
#include "platform/Modal.h"
#include "plugin/runui/FConnectLeads.h"
#include "plugin/setupui/XPatLeadSetup.h"
#include "support/LeadModules.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace plugin;

class ConnectQuestion : public testing::TestWithParam<WayCase> {};

TEST_P(ConnectQuestion, StopTestAndEscCancel)
{
    FConnectLeads dialog;
    int32_t first = 1;
    dialog.Initialize(modulesWithLeads({2}), first);
    // Made before showModal, which returns only after the dialog has been answered.
    AnsweringOperator person(GetParam().way, QString::fromLatin1(GetParam().button), 100);
    platform::showModal(&dialog, nullptr);
    EXPECT_EQ(dialog.Cancel(), GetParam().answer != 0);
}

// Here an answer of 1 means cancelled. The close box differs from Esc: it gives 0, the same as
// Continue.
INSTANTIATE_TEST_SUITE_P(Ways, ConnectQuestion,
                         testing::Values(WayCase{Way::Button, "cmdOK", 0}, WayCase{Way::Button, "cmdCancel", 1},
                                         WayCase{Way::Enter, "", 0}, WayCase{Way::Esc, "", 1}, WayCase{Way::CloseBox, "", 0}));

TEST(ConnectLeads, DrawsTheModulesFromTheFirstLeadWithoutThePicturesTitle)
{
    FConnectLeads dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect Applied Parts"));
    EXPECT_EQ(dialog.lblHelpTxt->text(), QStringLiteral("Connect the applied parts to the ZUR880 as displayed below."));
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("C&ontinue"));
    int32_t first = 4;
    dialog.Initialize(modulesWithLeads({2, 3}), first);
    EXPECT_EQ(first, 4);
    ASSERT_EQ(dialog.xplLeads->BoxCount(), 2);  // posts 4-5 in row 1, 6-8 in row 2
    int32_t top = 0, width = 0, left = 0, colour = 0;
    // The results come back through the arguments; left shows where the picture begins.
    dialog.xplLeads->DataToDraw(top, width, left, 1, colour);
    EXPECT_EQ(left, 2010);  // post 4
    EXPECT_TRUE(dialog.xplLeads->lblTitle->isHidden());
    EXPECT_EQ(dialog.xplLeads->Caption(), QString());
    EXPECT_EQ(dialog.xplLeads->BackColor(), int32_t(0x80000005));
    // A second Initialize must not bring the title back.
    dialog.Initialize(modulesWithLeads({1}), first);
    EXPECT_TRUE(dialog.xplLeads->lblTitle->isHidden());
}
