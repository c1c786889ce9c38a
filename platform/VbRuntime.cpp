#include "platform/VbRuntime.h"

#include "platform/Error.h"

#include <cmath>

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
        // Up to eight hex digits read as a 16- or 32-bit signed value, as the run time does.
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
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raise(6, QStringLiteral("VBRuntime"), QStringLiteral("Overflow"));
    return int32_t(r);
}

int16_t CInt(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        raise(6, QStringLiteral("VBRuntime"), QStringLiteral("Overflow"));
    return int16_t(r);
}

}  // namespace platform
