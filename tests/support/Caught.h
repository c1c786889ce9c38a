#pragma once
// Catching the error that a step raises, for tests.
#include "platform/Error.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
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

// The number of the error that f raised, 0 when it raised none; description receives its text.
inline int32_t errorOf(const std::function<void()>& f, QString* description = nullptr)
{
    const std::optional<platform::Error> e = caught(f);
    if (e && description)
        *description = e->description();
    return e ? e->number() : 0;
}

// The error that f raised; when it raised none, the test fails and an error numbered 0 stands in.
inline platform::Error raised(const std::function<void()>& f)
{
    if (std::optional<platform::Error> e = caught(f))
        return *e;
    ADD_FAILURE() << "no error was raised";
    return platform::Error(0, {}, {});
}
