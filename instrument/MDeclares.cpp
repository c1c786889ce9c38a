/*
 * Hands the on-top question to the host's settings on each call.
 */
#include "instrument/MDeclares.h"

#include "host/TestGuideSettings.h"

namespace vti::MDeclares {

bool IsTestGuideOnTop()
{
    return host::TestGuideSettings::OnTop();
}

}  // namespace vti::MDeclares
