#include "platform/GuiMessageBox.h"

#include "platform/Modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace platform {

int GuiMessageBoxHandler::show(const MessageBoxRequest& r)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setText(r.text);
    box.setWindowTitle(r.title);
    switch (r.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (r.buttons & 7) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Choice& c : choices)
        set |= c.button;
    box.setStandardButtons(set);
    // The close box and Escape press the button a box answers when closed.
    const int closed = defaultAnswer(r.buttons);
    for (const Choice& c : choices)
        if (c.answer == closed)
            box.setEscapeButton(c.button);
    // Over the window that waits for the answer, which keeps it in front.
    QWidget* owner = topModal();
    if (!owner)
        owner = QApplication::activeWindow();
    // The box is shown through our loop, so timers and the serial line keep running.
    showModal(&box, owner);
    for (const Choice& c : choices)
        if (box.clickedButton() && box.clickedButton() == box.button(c.button))
            return c.answer;
    return closed;
}

}  // namespace platform
