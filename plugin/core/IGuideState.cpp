/*
 * Keeps one process-wide shared pointer that SetOpenGuide replaces and OpenGuide copies out; a
 * registered guide stays alive until replaced.
 */
#include "plugin/core/IGuideState.h"

namespace plugin::GuideState {

namespace {
std::shared_ptr<IGuideState>& openGuide()
{
    static std::shared_ptr<IGuideState> guide;
    return guide;
}
}  // namespace

std::shared_ptr<IGuideState> OpenGuide()
{
    return openGuide();
}

void SetOpenGuide(const std::shared_ptr<IGuideState>& guide)
{
    openGuide() = guide;
}

}  // namespace plugin::GuideState
