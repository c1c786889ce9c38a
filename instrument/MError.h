#pragma once
#include "instrument/VtiEnums.h"

#include <QString>
#include <QVariant>

namespace vti {

// The library's string table (error texts, micro sequences, formats, units).
QString LoadResString(int id);

namespace MError {

// Raises number with source; an empty description is taken from the string table
// (900 + the distance from errVTI_Error) and translated with args filling its placeholders.
// args: nothing, one value, or a QVariantList of values.
[[noreturn]] void RaiseVtiError(int32_t number, const QString& source, const QString& description,
                                const QVariant& args = QVariant());

// A reply of the analyzer as a message quotes it: line ends and other control characters written
// as escapes ("\r\n", "\x1B"), never passed raw to a screen or terminal, and cut after
// QuoteLength characters ("..." then follows).
constexpr qsizetype QuoteLength = 80;
QString QuoteReply(const QString& reply);

// errVTI_InvalidReply quoting the reply.
[[noreturn]] void RaiseInvalidReply(const QString& source, const QString& reply);

// Returns for "Connected"; raises the library's error for any other status of a serial port.
void CheckPortStatus(const QString& status);

// The funnel of the instrument's public operations: shows the failure once (never a user abort,
// never one already reported) and raises it again as errVTI_Error (a user abort as it is).
[[noreturn]] void ReportError(int32_t number, const QString& source, const QString& description);

}  // namespace MError
}  // namespace vti
