#pragma once
// The status of a test result, a group result or a measurement. Files and the host's interfaces
// carry it as its number (Status() of a result or measurement gives the number), so every status
// keeps its number for good; the plug-in itself speaks of them by name.
#include <cstdint>

namespace plugin {

enum class EResultStatus : int32_t {
    NotJudged = 0,      // no verdict: nothing measured yet, or a reading that no limit judged
    Passed = 1,
    Failed = 2,
    NotApplicable = 3,  // marked so by the operator
};

constexpr int32_t StatusNumber(EResultStatus status)
{
    return static_cast<int32_t>(status);
}

// A number read from a file or from another plug-in's result stays as it was, known or not.
constexpr EResultStatus StatusFromNumber(int32_t number)
{
    return static_cast<EResultStatus>(number);
}

// The status of a host result or measurement (a pointer to anything with Status()).
template <class P>
EResultStatus StatusOf(const P& item)
{
    return StatusFromNumber(item->Status());
}

}  // namespace plugin
