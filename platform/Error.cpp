/*
 * Builds and throws the platform's errors, fixing each one's what text at construction.
 */
#include "platform/Error.h"

namespace platform {

namespace {
std::string describe(const ErrorInfo& info)
{
    return QStringLiteral("%1 (%2): %3").arg(hexNumber(info.number), info.source, info.description).toStdString();
}
}  // namespace

Error::Error(int32_t number, QString source, QString description)
    : Error(ErrorInfo{number, std::move(source), std::move(description), {}, 0, 0})
{
}

// describe reads m_info, since info has been moved from; m_info must therefore be declared before
// m_what.
Error::Error(ErrorInfo info) : m_info(std::move(info)), m_what(describe(m_info)) {}

void raise(int32_t number, const QString& source, const QString& description)
{
    throw Error(number, source, description);
}

void raise(const ErrorInfo& info)
{
    throw Error(info);
}

QString hexNumber(int32_t number)
{
    // The unsigned cast gives -1 as 0xFFFFFFFF; toUpper also raises the x, which the replace
    // lowers again.
    return QStringLiteral("0x%1").arg(uint32_t(number), 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

}  // namespace platform
