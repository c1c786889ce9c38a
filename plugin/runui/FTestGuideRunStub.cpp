// Until the run scheduler is in, the guide starts, stops and calibrates nothing.
#include "plugin/runui/FTestGuide.h"
namespace plugin {
void FTestGuide::StartTest() {}
void FTestGuide::StopTest(int32_t) {}
void FTestGuide::QueryAbort() {}
void FTestGuide::Calibrate() {}
}
