#pragma once
// The load context that the host hands to the Load operations of stored objects (may be null).
#include "host/HostInterfaces.h"

namespace host {

class ILoadContext : public virtual IUnknown {
public:
    // Announces that data of plugInID in the given format version is being read; the token
    // ends the announcement through Close (0: nothing to close).
    virtual int32_t Open(const QString& plugInID, const QString& version) = 0;
    virtual void Close(int32_t token) = 0;
};

}  // namespace host
