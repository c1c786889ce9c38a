/*
 * Runs the engine's dialogs through CRunDialogs with a scripted operator in place of a person, and
 * checks what the calls return for the button pressed. An Answer lives for one block, so its
 * button serves the call inside that block. The static topMost list outlives the Answer objects
 * and gathers window flags across calls, so it is cleared before the calls whose order is checked.
 */
#include "DialogDriver.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/runui/RunDialogs.h"
#include "support/LeadModules.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Answers the window that the run engine shows through the dialogs it reaches, and notes whether
// it stood on top.
struct Answer {
    explicit Answer(const char* button)
        : person([button](const platform::ShownWindow& shown) {
              // The shown window is found by comparing object names with the reported class name.
              // The flag has to be read before the answer is returned, while the dialog is still
              // visible.
              for (QWidget* w : QApplication::topLevelWidgets())
                  if (w->isVisible() && w->objectName() == shown.className)
                      topMost.push_back(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
              return std::optional<platform::OperatorAnswer>(platform::OperatorAnswer{QString::fromLatin1(button), 100});
          })
    {
    }
    static inline std::vector<bool> topMost;
    platform::Operator person;
};

}  // namespace

TEST(RunDialogs, EachCallShowsItsDialogAndGivesWhatWasReadFromIt)
{
    CRunDialogs dialogs;
    Answer::topMost.clear();
    int32_t first = 1;
    {
        Answer stop("cmdCancel");
        // Cancel gives true and OK gives false, so true does not mean that the leads were
        // connected.
        EXPECT_TRUE(dialogs.ConnectLeads(modulesWithLeads({2}), first, nullptr, /*onTop=*/true));
    }
    {
        Answer go("cmdOK");
        EXPECT_FALSE(dialogs.ConnectLeads(modulesWithLeads({2}), first, nullptr, false));
    }
    {
        Answer skip("cmdContinue");
        EXPECT_TRUE(dialogs.Calibrate(nullptr, nullptr, /*onTop=*/true));
    }
    {
        Answer skip("cmdContinue");
        EXPECT_TRUE(dialogs.Calibrate(nullptr, nullptr, false));
    }
    // Entries follow call order, so a missing or extra dialog fails here just as a wrong flag
    // does.
    EXPECT_EQ(Answer::topMost, (std::vector<bool>{true, false, true, false}));

    auto test = testWith({standard("IEC", {{"::ST", "0.1", ""}})});
    {
        Answer stop("cmdCancel");
        const HaltOnFailAnswer a = dialogs.HaltOnFailure(test, reading(test, 0.5), std::make_shared<CCfgButtonOptions>(), nullptr, false);
        EXPECT_EQ(a.action, 3);
        EXPECT_FALSE(a.useOnAll);
    }
    {
        Answer save("cmdOK");
        EXPECT_EQ(dialogs.HaltOnFailure(test, reading(test, 0.5), std::make_shared<CCfgButtonOptions>(), nullptr, false).action, 0);
    }
    {
        Answer repeat("cmdRepeat");
        EXPECT_EQ(dialogs.MultiTest(test, reading(test, 0.05), nullptr), 2);
    }
}
