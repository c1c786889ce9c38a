#pragma once

namespace vti::MDeclares {

// The on-top rule for the library's screens: the host's DWORD "Test guide settings" is 4 or at
// least 9. Anything else, a missing key or value, or a value of another type gives false.
bool IsTestGuideOnTop();

}  // namespace vti::MDeclares
