#pragma once
// Modal display of a widget through the message loop.
#include <QWidget>

namespace platform {

// Shows w modally, owned by owner (may be null), and returns when w is hidden or destroyed.
// The answer is read from the widget afterwards, never from a return code.
void showModal(QWidget* w, QWidget* owner = nullptr);

// The modal widget shown last and not yet hidden, or null.
QWidget* topModal();

}  // namespace platform
