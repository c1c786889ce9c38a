#pragma once
#include "platform/Error.h"

#include <functional>
#include <optional>

// The error that f raised, or nothing.
inline std::optional<platform::Error> caught(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e;
    }
    return std::nullopt;
}
