/*
 * Keeps the process's run-time dialogs in one function-local static: Install swaps the set and
 * hands back the old one, so a caller can restore it, and Current raises when none is installed.
 */
#include "plugin/run/IRunDialogs.h"

#include "plugin/core/MErrorTail.h"

namespace plugin::RunDialogs {

namespace {
RunDialogsPtr& installed()
{
    static RunDialogsPtr dialogs;
    return dialogs;
}
}  // namespace

RunDialogsPtr Current()
{
    if (!installed())
        MErrorTail::RaiseMissingObject(QStringLiteral("RunDialogs"), QStringLiteral("the run-time dialogs"));
    return installed();
}

RunDialogsPtr Install(RunDialogsPtr dialogs)
{
    RunDialogsPtr previous = std::move(installed());
    installed() = std::move(dialogs);
    return previous;
}

}  // namespace plugin::RunDialogs
