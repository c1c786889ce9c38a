/*
 * Converts between texts and numbers by fixed rules that do not follow the user's locale. Val
 * reads a number from the front of a text, CLng and CInt round to whole numbers within a range,
 * and FormatNumber writes a number through a digit pattern. They share no state and do not call
 * each other. Their rounding differs: the integer conversions take halves to even, the pattern
 * output takes them away from zero, so 2.5 gives 2 from CLng but "3" with the pattern "0".
 */
#include "platform/VbRuntime.h"

#include "platform/Error.h"

#include <cmath>
#include <QString>

namespace platform {

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
}  // namespace

double Val(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s.append(c);

    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        qint64 v = 0;
        int i = 2;
        for (; i < s.size(); ++i) {
            const int d = s[i].isDigit() ? s[i].digitValue() : (base == 16 && s[i].toUpper() >= QLatin1Char('A') && s[i].toUpper() <= QLatin1Char('F') ? s[i].toUpper().unicode() - 'A' + 10 : -1);
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
            if (v > 0xFFFFFFFFLL)
                break;
        }
        // Up to four hex digits read as a 16-bit signed value, up to eight as a 32-bit one.
        if (i - 2 <= 4 && base == 16 && v > 0x7FFF)
            return double(int16_t(uint16_t(v)));
        return double(int32_t(uint32_t(v)));
    }

    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        number += s[i++];
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        QString exp = QStringLiteral("e");
        int j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exp;
    }
    return number.toDouble();
}

int32_t CLng(double value)
{
    const double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
    // The range is tested after rounding, so 2147483647.4 passes and 2147483647.5 raises. NaN
    // fails both comparisons, and the negated test makes it raise as well.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raise(errors::Overflow, QStringLiteral("VBRuntime"), QStringLiteral("Overflow"));
    return int32_t(r);
}

int16_t CInt(double value)
{
    const double r = std::nearbyint(value);
    // -32768.5 rounds to -32768 and passes; 32767.5 rounds to 32768 and raises.
    if (!(r >= -32768.0 && r <= 32767.0))
        raise(errors::Overflow, QStringLiteral("VBRuntime"), QStringLiteral("Overflow"));
    return int16_t(r);
}

QString FormatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    // Fraction places up to the last "0" are always shown; "#" places after it only when needed.
    int decimals = 0, fracForced = 0;
    for (QChar c : fracPattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimals;
        if (c == QLatin1Char('0'))
            fracForced = decimals;
    }
    const double scale = std::pow(10.0, decimals);
    // All shown digits become one whole number: 1234.56 with "# ##0.0" gives 12346, split below
    // into "1234" and "6".
    const double rounded = std::round(std::fabs(value) * scale);  // halves away from zero
    // A value that rounds to nothing loses its sign: -0.04 with one place shows as zero without a
    // minus.
    const bool negative = value < 0 && rounded != 0;
    QString digits = QString::number(rounded, 'f', 0);
    // Leaves at least one digit before the fraction: 0.05 with two places is "5", padded to "005"
    // and split into "0" and "05".
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    QString intDigits = digits.left(digits.size() - decimals);
    QString frac = digits.right(decimals);
    // Optional places at the end of the fraction go when they hold zeros.
    int keep = decimals;
    while (keep > fracForced && frac[keep - 1] == QLatin1Char('0'))
        --keep;
    frac.truncate(keep);

    int minInt = 0;
    for (QChar c : intPattern)
        if (c == QLatin1Char('0'))
            ++minInt;
    // Without a "0" before the point a zero whole part is not shown: 0.5 with "#.0" gives ".5".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    // Place the digits from the right into the pattern's digit places, keeping the characters
    // between digit places; digits beyond the pattern go in front.
    QString intText;
    qsizetype d = intDigits.size();
    // With "# ##0", "1234" becomes "1 234", while "12" runs out of digits before the blank, which
    // is then dropped.
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (d > 0)
                intText.prepend(intDigits[--d]);
        } else if (d > 0) {
            intText.prepend(c);
        }
    }
    intText.prepend(intDigits.left(d));
    QString out = intText;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace platform
