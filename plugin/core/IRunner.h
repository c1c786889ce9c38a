#pragma once
#include "plugin/core/IAutoTest.h"

namespace plugin {

// One way of walking a started element (a test or a group); the scheduler picks it.
class IRunner : public virtual host::IUnknown {
public:
    // Returns when the walk is done; raises the stop error or an instrument error otherwise.
    // The results are in the elements.
    virtual void Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup) = 0;
};

}  // namespace plugin
