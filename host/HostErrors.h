#pragma once
// The host's error service. Raise throws a host-numbered error whose text belongs to the host;
// Forward passes on an error that a plug-in operation did not raise itself.
#include "platform/Error.h"

#include <QVariant>
#include <QVariantList>

namespace host::HostErrors {

// The host's "The element cannot be created while saving.": its own savers raise it (kind 3)
// when a document makes no element.
constexpr int32_t ElementNotCreated = int32_t(0x8004A3C3);

// Raises number with source. kind is the host's classification of the failure (1 passed on,
// 2, 3, 4 as the raising operation says); it travels in the error's help context.
// args fill the placeholders of the host's text for the number.
[[noreturn]] void Raise(const QString& moduleKey, int32_t number, const QString& source, int32_t kind,
                        const QVariantList& args = {});

// Raises error again with source as the place that passed it on; number and text are kept.
[[noreturn]] void Forward(const platform::Error& error, const QString& source);

// The host's text for one of its numbers, with args filled in; empty for an unknown number.
QString Text(int32_t number, const QVariantList& args = {});

}  // namespace host::HostErrors
