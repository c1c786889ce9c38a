#pragma once
#include "host/IUnknown.h"

namespace plugin {

// Implemented by the multi test element: the request to restart its module and lead progress at
// its next measuring step.
class IMultiTest : public virtual host::IUnknown {
public:
    virtual bool ResetTheVariables() = 0;
    virtual void setResetTheVariables(bool reset) = 0;
};

}  // namespace plugin
