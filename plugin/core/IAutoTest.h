#pragma once
// What the run engine, the test guide and the plug-in object need of a test element of this
// plug-in beyond the host's ITestElement. Elements of other plug-ins do not have it: callers that
// may meet them query for it before using it.
#include "host/HostInterfaces.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace vti {
class CZurSafetyTest;
}

namespace plugin {

class CAutoRunSetup;

// How ResetResult leaves an element's result.
enum class EResetMode : int32_t {
    Clear = 0,              // emptied, not judged (made when missing)
    MarkNotApplicable = 1,  // emptied and marked not applicable
    Discard = 2,            // dropped
};

class IAutoTest : public virtual host::IUnknown {
public:
    virtual bool IsGroup() = 0;
    // The children of a group; 0 for single and multi tests.
    virtual int32_t ChildCount() = 0;
    // The analyzer test of a single or multi test; null for a group.
    virtual std::shared_ptr<vti::CZurSafetyTest> SafetyTest() = 0;
    // The test concerns the device's applied parts, so module filters and classes apply to it.
    virtual bool RequireModules() = 0;
    virtual void setRequireModules(bool required) = 0;
    // Unit of the measured value; also the unit of the element's limits.
    virtual QString Unit() = 0;
    virtual void setUnit(const QString& unit) = 0;
    // One measuring step in the run context; the reading's EZurTestState (a group gives 0).
    virtual int32_t RunTest(const std::shared_ptr<CAutoRunSetup>& setup) = 0;
    // A group applies the mode to its children too.
    virtual void ResetResult(EResetMode mode) = 0;
    // Once, right after creation from a template: testID and typeID are the template's ID,
    // config the new configuration or null.
    virtual void Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config) = 0;
    // Rebuilds the limit standards for the current nomenclature; a group does its children too.
    virtual void ResetLimits() = 0;
};

using AutoTestPtr = std::shared_ptr<IAutoTest>;

}  // namespace plugin
