/*
 * Keeps no answer: each call asks the host's settings anew.
 */
#include "instrument/MScreenRules.h"

#include "host/TestGuideSettings.h"

namespace vti::MScreenRules {

bool IsTestGuideOnTop()
{
    return host::TestGuideSettings::OnTop();
}

}  // namespace vti::MScreenRules
