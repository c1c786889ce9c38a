// Where each run-time dialog and each of the analyzer's screens opens: over the test guide that
// owns it, whether or not it is made top-most, never in a corner of the screen.
#include "DialogDriver.h"
#include "GuideFixture.h"
#include "host/RegistryKeys.h"
#include "instrument/ui/PowerScreens.h"
#include "platform/Modal.h"
#include "platform/Operator.h"
#include "platform/Registry.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/runui/RunDialogs.h"
#include "support/LeadModules.h"
#include "support/TempRegistry.h"

#include <QScreen>

using namespace plugin;

namespace {

// One dialog and the way to open it. The test closes the guide as soon as show returns.
struct PlacementCase {
    const char* name;  // the dialog's form
    bool onTop;        // the host's on-top setting
    std::function<void(QWidget* guide)> show;
    friend std::ostream& operator<<(std::ostream& o, const PlacementCase& c) { return o << c.name << (c.onTop ? " on top" : ""); }
};

// The limits hold 0.1 for ::ST. The 0.5 readings in the table exceed it, while the 0.05 reading
// for FMultiTest does not.
std::shared_ptr<InfoElement> failingTest()
{
    return testWith({standard("IEC", {{"::ST", "0.1", ""}})});
}

// The first two rows go through the guide's toolbar and cast the widget to FTestGuide, so they
// need a real guide. The others open the dialog directly with the guide as owner, and where a
// CRunDialogs call takes an on-top argument it repeats the row's onTop.
const PlacementCase kCases[] = {
    {"FAbortOption", false, [](QWidget* guide) { emit static_cast<FTestGuide*>(guide)->xtbToolbar->ButtonClick(static_cast<FTestGuide*>(guide)->xtbToolbar->Button(etbAbort), false); }},
    {"FCalibrate", false, [](QWidget* guide) { emit static_cast<FTestGuide*>(guide)->xtbToolbar->ButtonClick(static_cast<FTestGuide*>(guide)->xtbToolbar->Button(etbCalibrate), false); }},
    {"FCalibrate", true, [](QWidget* guide) { CRunDialogs().Calibrate(nullptr, guide, true); }},
    {"FConnectLeads", true, [](QWidget* guide) {
         int32_t first = 1;
         CRunDialogs().ConnectLeads(modulesWithLeads({2}), first, guide, true);
     }},
    {"FConnectLeads", false, [](QWidget* guide) {
         int32_t first = 1;
         CRunDialogs().ConnectLeads(modulesWithLeads({2}), first, guide, false);
     }},
    {"FHaltOnFail", true, [](QWidget* guide) {
         // The same test goes to the reading and to the dialog, so the reading is judged by the
         // limits it is shown with.
         const auto test = failingTest();
         CRunDialogs().HaltOnFailure(test, reading(test, 0.5), std::make_shared<CCfgButtonOptions>(), guide, true);
     }},
    {"FHaltOnFail", false, [](QWidget* guide) {
         const auto test = failingTest();
         CRunDialogs().HaltOnFailure(test, reading(test, 0.5), std::make_shared<CCfgButtonOptions>(), guide, false);
     }},
    {"FMultiTest", false, [](QWidget* guide) {
         const auto test = failingTest();
         CRunDialogs().MultiTest(test, reading(test, 0.05), guide);
     }},
    {"FStopOnPC", true, [](QWidget* guide) { vti::FStopOnPC().ShowStopBefore(true, false, guide); }},
    {"FWaitOnPC", true, [](QWidget* guide) { vti::FWaitOnPC().WaitOnPC(QStringLiteral("21017::ON"), 5, guide); }},
};

class DialogPlacement : public Guide, public testing::WithParamInterface<PlacementCase> {
protected:
    TempRegistry registry;
};

}  // namespace

TEST_P(DialogPlacement, OpensOverTheGuideThatOwnsIt)
{
    // Written before the dialog opens: 9 for the on-top rows, 0 for the others.
    platform::Registry::setValue(host::RegistryKeys::Full(host::RegistryKeys::System), QStringLiteral("Test guide settings"),
                                 platform::RegValue::number(GetParam().onTop ? 9 : 0));
    // The guide stands away from the screen's corner, as the operator left it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A guide 600 wide starts 200 left of the screen's centre, which puts its own centre 100 to
    // the right of it.
    guide->move(screen.center() - QPoint(guide->width() / 3, guide->height() / 3));

    QString shown;
    QRect placed;
    bool topMost = false;
    // The guide itself is passed over. For other windows no answer is returned either, because the
    // callback below closes them.
    platform::Operator person([&](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        if (w.className == QLatin1String("FTestGuide"))
            return std::nullopt;
        // The dialog is looked up 5 ms later on the loop, not in the handler. The callback leaves
        // w alone, since that reference may be gone by then.
        at(5, [&] {
            QWidget* dialog = platform::topModal();
            // A failure leaves only this callback; shown then stays empty, so the name check fails
            // too.
            ASSERT_TRUE(dialog);
            shown = dialog->objectName();
            placed = dialog->frameGeometry();
            topMost = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Comes last, after name, place and flags have been read from the open dialog.
            dialog->close();
        });
        return std::nullopt;
    });
    perform(group, [&] {
        GetParam().show(guide.get());
        guide->close();
    });

    EXPECT_EQ(shown, QString::fromLatin1(GetParam().name));
    // Centred over the guide: its middle lies in the guide's middle third.
    const QRect owner = guide->frameGeometry();
    // For a guide at x 100 and 600 wide this spans 300 to 499: a dialog centred at 400 passes, one
    // centred at 120 fails.
    const QRect middle = owner.adjusted(owner.width() / 3, owner.height() / 3, -owner.width() / 3, -owner.height() / 3);
    EXPECT_TRUE(middle.contains(placed.center())) << "dialog at " << placed.x() << "," << placed.y() << ", guide at " << owner.x() << ","
                                                 << owner.y() << " " << owner.width() << "x" << owner.height();
    // FAbortOption is the exception: it is top-most even in its row with the setting off.
    EXPECT_EQ(topMost, GetParam().onTop || shown == QLatin1String("FAbortOption"));
}

// Each row of kCases becomes a test of its own, so a new dialog is covered by adding a row.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogPlacement, testing::ValuesIn(kCases));
