#pragma once
// The message-box seam. Code that tells the operator something calls msgBox; where the text
// goes (a real box, standard error, a test's record) is the handler's business.
#include "platform/Scoped.h"

#include <QString>
#include <vector>

namespace platform {

enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };

// Button sets and answers by their numbers, as callers store and compare them.
enum MsgButtons { vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5 };
enum MsgResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageBoxRequest {
    QString text;
    MsgIcon icon = MsgIcon::None;
    int buttons = vbOKOnly;
    QString title;
    // The number of the text and who tells it, for a message that has one (0: none).
    int32_t number = 0;
    QString source;
};

class MessageBoxHandler {
public:
    virtual ~MessageBoxHandler() = default;
    virtual int show(const MessageBoxRequest& request) = 0;
};

// What a box answers when it is closed without a button, or nobody is there to answer: its Cancel
// where it has one, else its first button (Abort, OK; a yes-or-no question is asked so that Yes
// neither repeats nor goes on).
int defaultAnswer(int buttons);

// Shows a box through the current handler and returns the answer.
int msgBox(const QString& text, MsgIcon icon = MsgIcon::None, int buttons = vbOKOnly, const QString& title = {});
int msgBox(const MessageBoxRequest& request);

// Makes h the handler (not owned; nullptr restores the default, which writes to standard error) and
// returns the one it replaces. Scoped<setMessageBoxHandler> installs one for a scope.
MessageBoxHandler* setMessageBoxHandler(MessageBoxHandler* h);

// Writes each box to standard error and answers as a closed box does; a numbered one as the
// program's errors are written ("PROGRAM: warning NUMBER (SOURCE): TEXT").
class ConsoleMessageBoxHandler final : public MessageBoxHandler {
public:
    int show(const MessageBoxRequest& request) override;
};

// Keeps every box; answers from a queue, then as a closed box does.
class RecordingMessageBoxHandler final : public MessageBoxHandler {
public:
    int show(const MessageBoxRequest& request) override;
    std::vector<MessageBoxRequest> shown;
    std::vector<int> answers;
};

}  // namespace platform
