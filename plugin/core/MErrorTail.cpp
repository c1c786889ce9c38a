/*
 * Ends a failed operation by throwing, either from a caught error or for an absent object, so
 * control never comes back to the caller and no return value is needed after a call.
 */
#include "plugin/core/MErrorTail.h"

#include "host/HostErrors.h"

#include <algorithm>

namespace plugin::MErrorTail {

void PassOn(const platform::Error& error, std::initializer_list<int32_t> ownNumbers, const QString& source)
{
    if (std::find(ownNumbers.begin(), ownNumbers.end(), error.number()) != ownNumbers.end())
        host::HostErrors::RaiseAgain(error, 1);
    host::HostErrors::Forward(error, source);
}

void RaiseMissingObject(const QString& source, const QString& what)
{
    platform::raise(platform::errors::ObjectRequired, source, QStringLiteral("Object required: %1.").arg(what));
}

}  // namespace plugin::MErrorTail
