#pragma once
#include "host/HostInterfaces.h"

namespace host {

// The print filter of an element: whether its results go into reports.
class IElementFilter : public virtual IUnknown {
public:
    virtual bool Print() = 0;
};

}  // namespace host
