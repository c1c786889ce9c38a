#pragma once
// The host's limit view ("OlvexView.XLimitView") as a plug-in fills it: one call per limit key
// that the plug-in's element has.
#include "host/HostInterfaces.h"

namespace host {

class ILimitView : public virtual IUnknown {
public:
    // caption: the key's text as the operator reads it; unit: the unit of the key's bounds;
    // extra: reserved, passed empty.
    virtual void AddKey(const QString& key, const QString& caption, const QString& unit, const QString& extra) = 0;
};

}  // namespace host
