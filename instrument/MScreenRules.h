#pragma once

namespace vti::MScreenRules {

// The on-top rule for the library's screens, the one both libraries follow
// (host::TestGuideSettings::OnTop).
bool IsTestGuideOnTop();

}  // namespace vti::MScreenRules
