/*
 * Copies a platform::Error field by field and throws a new error built from the copy. Initialize
 * has to run first: an unfilled buffer raises number 0.
 */
#include "plugin/core/CErrorBuffer.h"

namespace plugin {

platform::Error CErrorBuffer::ErrObj() const
{
    return platform::Error(platform::ErrorInfo{Number, Source, Description, HelpFile, HelpContext, 0});
}

void CErrorBuffer::Raise() const
{
    throw ErrObj();
}

void CErrorBuffer::Initialize(const platform::Error& error)
{
    Number = error.number();
    Source = error.source();
    Description = error.description();
    HelpFile = error.helpFile();
    HelpContext = error.helpContext();
    LastDllError = error.lastDllError();
}

}  // namespace plugin
