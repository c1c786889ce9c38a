#include "instrument/CZurTestResult.h"

#include <QRegularExpression>
#include <cmath>

namespace vti {

namespace {

QString withoutBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == QLatin1Char(' ') || text[begin] == QLatin1Char('\t')))
        ++begin;
    while (end > begin && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

bool CZurTestResult::IsNoReadingYet(const QString& text)
{
    return withoutBlanks(text) == QLatin1String("....");
}

bool CZurTestResult::SetValueText(const QString& text)
{
    // The analyzer never sends an exponent: "1e-999" is garbage that would read as a completed 0.
    // Its readings are magnitudes: a minus sign is garbage too, which would pass any upper limit.
    static const QRegularExpression number(QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)$"));
    m_state = etsNotPerformed;
    const QString t = withoutBlanks(text);
    if (text.isEmpty() || t == QLatin1String("...."))
        return true;
    if (t == QLatin1String("OL")) {
        m_state = m_taken = etsOverflow;
        return true;
    }
    if (!number.match(t).hasMatch())
        return false;
    // Only the C locale's "." counts, whatever the system's locale says.
    const float value = float(t.toDouble());
    if (!std::isfinite(value))
        return false;
    m_value = value;
    m_state = m_taken = etsCompleted;
    return true;
}

}  // namespace vti
