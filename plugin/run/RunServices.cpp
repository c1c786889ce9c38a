/*
 * Gives a run its guide, instrument and dialogs from what its starter supplied. The guide and
 * instrument are fetched through functions at each call and not kept, while the dialogs are a
 * fixed pointer.
 */
#include "plugin/run/RunServices.h"

#include "platform/Error.h"
#include "plugin/core/MErrorTail.h"

namespace plugin {

void RunServices::RequireAll() const
{
    if (!guide)
        MErrorTail::RaiseMissingObject(QStringLiteral("RunServices"), QStringLiteral("the test guide"));
    if (!instrument)
        MErrorTail::RaiseMissingObject(QStringLiteral("RunServices"), QStringLiteral("the instrument"));
    // Called only for its check, which raises when the dialogs are missing.
    Dialogs();
}

TestGuidePtr RunServices::Guide() const
{
    TestGuidePtr open;
    platform::ignoreErrors([&] {
        if (guide)
            open = guide();
    });
    return open;
}

QWidget* RunServices::Owner() const
{
    QWidget* window = nullptr;
    platform::ignoreErrors([&] {
        if (const TestGuidePtr open = Guide())
            window = open->Window();
    });
    return window;
}

std::shared_ptr<vti::CZurVti> RunServices::Instrument() const
{
    // A missing function gives null, but an error from the function reaches the caller, unlike in
    // Guide.
    return instrument ? instrument() : nullptr;
}

RunDialogsPtr RunServices::Dialogs() const
{
    if (!dialogs)
        MErrorTail::RaiseMissingObject(QStringLiteral("RunServices"), QStringLiteral("the run-time dialogs"));
    return dialogs;
}

}  // namespace plugin
