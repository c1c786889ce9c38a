#pragma once
// The error tail of the plug-in's host-facing operations.
#include "platform/Error.h"

#include <initializer_list>

namespace plugin::MErrorTail {

// A caught error whose number is one of the operation's own is raised again through the host
// with the same number, the caught error's source and text and the kind 1; any other error is
// forwarded with the operation's source.
[[noreturn]] void PassOn(const platform::Error& error, std::initializer_list<int32_t> ownNumbers, const QString& source);

// Raises platform::errors::ObjectRequired for a call on a missing object.
[[noreturn]] void RaiseMissingObject(const QString& source, const QString& what);

}  // namespace plugin::MErrorTail
