// The message box without an answer (closed by its close box, or nobody there to press a button)
// and where a box opens on a screen.
#include "platform/GuiMessageBox.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct UnansweredCase {
    int buttons;
    int answer;
    friend std::ostream& operator<<(std::ostream& o, const UnansweredCase& c) { return o << "buttons " << c.buttons; }
};

class UnansweredBox : public testing::TestWithParam<UnansweredCase> {};

// Shows a box of buttons through the window handler and closes it by its close box.
int closedByItsCloseBox(int buttons)
{
    GuiMessageBoxHandler windows;
    Scoped<setMessageBoxHandler> handler(&windows);
    loop().singleShot(5, [] {
        if (QWidget* box = topModal())
            box->close();
    });
    return msgBox(QStringLiteral("The file could not be written."), MsgIcon::Critical, buttons);
}

}  // namespace

// Cancel where the box has one, never a button that repeats (Retry) or goes on (Ignore): a caller
// that asks again on Retry would otherwise ask for ever. Without Cancel, the first button.
TEST_P(UnansweredBox, TakesCancelOrTheButtonThatStops)
{
    const auto [buttons, answer] = GetParam();
    EXPECT_EQ(defaultAnswer(buttons), answer);
    EXPECT_EQ(closedByItsCloseBox(buttons), answer);

    MessageBoxRequest request;
    request.text = QStringLiteral("The file could not be written.");
    request.buttons = buttons;
    RecordingMessageBoxHandler record;
    EXPECT_EQ(record.show(request), answer);

    testing::internal::CaptureStderr();
    const int console = ConsoleMessageBoxHandler().show(request);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, answer);
}

INSTANTIATE_TEST_SUITE_P(EverySet, UnansweredBox,
                         testing::Values(UnansweredCase{vbOKOnly, vbOK}, UnansweredCase{vbOKCancel, vbCancel},
                                         UnansweredCase{vbAbortRetryIgnore, vbAbort}, UnansweredCase{vbYesNoCancel, vbCancel},
                                         UnansweredCase{vbYesNo, vbYes}, UnansweredCase{vbRetryCancel, vbCancel}));

TEST(MessageBoxWindow, AButtonPressedIsTheAnswer)
{
    GuiMessageBoxHandler windows;
    Scoped<setMessageBoxHandler> handler(&windows);
    loop().singleShot(5, [] {
        if (auto* box = qobject_cast<QMessageBox*>(topModal()))
            box->button(QMessageBox::Retry)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Retry?"), MsgIcon::Critical, vbRetryCancel), vbRetry);
}

namespace {

struct Placement {
    bool shown = false;
    QWidget* parent = nullptr;
    QRect placed;
};

// Shows a box while owner waits, and notes where it opened; then closes it.
Placement boxOver(QWidget& owner, bool modal)
{
    GuiMessageBoxHandler windows;
    Scoped<setMessageBoxHandler> handler(&windows);
    Placement p;
    loop().singleShot(5, [&] {
        loop().singleShot(5, [&] {
            QWidget* box = topModal();
            if (!box || box == &owner)
                return;
            p.shown = true;
            p.parent = box->parentWidget();
            p.placed = box->frameGeometry();
            box->close();
        });
        msgBox(QStringLiteral("No module of the device passes the module filters."), MsgIcon::Information, vbOKOnly);
        owner.close();
    });
    if (modal) {
        showModal(&owner);
    } else {
        owner.show();
        QApplication::setActiveWindow(&owner);
        loop().waitUntil([&owner] { return !owner.isVisible(); });
    }
    return p;
}

class BoxPlacement : public testing::TestWithParam<bool> {};

}  // namespace

// The window that waits for the answer (a modal one, else the active window) owns the box, which
// opens centred over it, not in the middle of the screen.
TEST_P(BoxPlacement, OpensOverTheWindowThatWaitsForIt)
{
    QWidget owner;
    owner.resize(600, 400);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner.move(screen.topLeft() + QPoint(20, 20));
    const Placement p = boxOver(owner, GetParam());
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.parent, &owner);
    const QRect frame = owner.frameGeometry();
    const QRect middle = frame.adjusted(frame.width() / 3, frame.height() / 3, -frame.width() / 3, -frame.height() / 3);
    EXPECT_TRUE(middle.contains(p.placed.center())) << "box at " << p.placed.x() << "," << p.placed.y() << ", window at " << frame.x() << ","
                                                   << frame.y();
}

INSTANTIATE_TEST_SUITE_P(ModalOrActive, BoxPlacement, testing::Bool());
