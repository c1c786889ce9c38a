#include "plugin/run/RunServices.h"

#include "platform/Error.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"

namespace plugin {

RunServices RunServices::Shared()
{
    return RunServices{MGlobalTestGuide::TestGuide, MGlobalVTI::GetVTI, nullptr};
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
    return instrument ? instrument() : nullptr;
}

RunDialogsPtr RunServices::Dialogs() const
{
    if (!dialogs)
        MErrorTail::RaiseMissingObject(QStringLiteral("RunServices"), QStringLiteral("the run-time dialogs"));
    return dialogs;
}

}  // namespace plugin
