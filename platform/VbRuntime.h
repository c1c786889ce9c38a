#pragma once
// The conversions of numbers and texts that stored data and the rules depend on: how a text
// reads as a number, how a number rounds, when it overflows.
#include <QString>
#include <cstdint>

namespace platform {

// The leading number of a text: blanks are skipped anywhere, then an optional sign, digits, a
// "." fraction and an exponent (E or D), or "&H" / "&O" for hexadecimal and octal; reading stops
// at the first character that does not fit. "12abc" gives 12, "abc" 0, " 7" 7.
double Val(const QString& text);

// Rounds to the nearest whole number, halves to even (2.5 gives 2, 3.5 gives 4). A value outside
// the 32-bit range raises errors::Overflow.
int32_t CLng(double value);
// The same for 16 bits.
int16_t CInt(double value);

// A number in a display pattern: "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal point, any other character (a blank as in "# ##0.0") shown between digits
// where digits stand on both sides of it. Rounds halves away from zero. An empty pattern gives
// the number's ordinary text.
QString FormatNumber(double value, const QString& pattern);

}  // namespace platform
