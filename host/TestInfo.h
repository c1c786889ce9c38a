#pragma once
// The information record of a test element (ITestElement::Info), as far as the plug-in's windows
// read it.
#include "host/HostInterfaces.h"

#include <QString>

namespace host {

class ITestInfo : public virtual IUnknown {
public:
    // The element's title, shown as the test guide's caption and in the result list.
    virtual QString Title() = 0;
    virtual QString Name() = 0;
    virtual QString Description() = 0;
};

}  // namespace host
