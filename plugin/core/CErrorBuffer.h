#pragma once
// A copy of a caught error, to raise again after clean-up code that may itself fail.
#include "platform/Error.h"

namespace plugin {

class CErrorBuffer {
public:
    int32_t Number = 0;
    QString Source;
    QString Description;
    QString HelpFile;
    int32_t HelpContext = 0;
    int32_t LastDllError = 0;

    // A new error object filled from the copy.
    platform::Error ErrObj() const;
    [[noreturn]] void Raise() const;
    // Copies the caught error.
    void Initialize(const platform::Error& error);
};

}  // namespace plugin
