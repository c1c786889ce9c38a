#pragma once
// The host's run context, handed to ITestElement::Perform and passed on to whatever prints or
// evaluates during the run. Members are declared as the parts that call them are built.
#include "host/HostInterfaces.h"

namespace host {

class ITestSetup : public virtual IUnknown {
public:
    // What a plug-in keeps with the run under its key (for "ZUR880" the device's module setup),
    // or null.
    virtual ObjectPtr PlugInData(const QString& key) = 0;
    // The standards chosen for the run, or null when none were chosen.
    virtual std::shared_ptr<IStandardSet> SelectedStandards() = 0;
};

}  // namespace host
