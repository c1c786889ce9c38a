#pragma once
// The host's test guide settings, as the run-time windows of both libraries read them.

namespace host::TestGuideSettings {

// The on-top rule for run-time windows: the DWORD "Test guide settings" under
// RegistryKeys::System is 4 or at least 9 (compared as a signed number). A value of another type,
// a missing key or value and a broken registry give false. Read afresh on each call.
bool OnTop();

}  // namespace host::TestGuideSettings
