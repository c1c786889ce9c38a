#pragma once
// The message box as a window, for a program that has a display.
#include "platform/MessageBox.h"

namespace platform {

// Shows a real box, modal through the message loop.
class GuiMessageBoxHandler final : public MessageBoxHandler {
public:
    int show(const MessageBoxRequest& request) override;
};

}  // namespace platform
