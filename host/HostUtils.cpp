/*
 * Formats values as text for the XML code and answers small questions about paths, value lists and
 * loaded libraries. The functions keep no state, so their order of use does not matter.
 */
#include "host/HostUtils.h"

#include <QFileInfo>
#include <charconv>
#include <dlfcn.h>

namespace host::HostUtils {

namespace {
template <class F>
QString shortest(F f)
{
    char buf[64];
    // Without a precision, to_chars picks the shortest digits for the argument's own type, which
    // is why ToText keeps float and double apart: 0.1f gives "0.1", but widened to double it would
    // give "0.10000000149011612". No terminator is written, so the length comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}
}  // namespace

QString ToText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return {};
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float: return shortest(value.toFloat());
    case QMetaType::Double: return shortest(value.toDouble());
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return value.toString();
    default: return value.toString();
    }
}

QString FolderPath(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool InList(const QVariant& value, const QVariantList& list)
{
    for (const QVariant& v : list)
        if (QVariant::compare(value, v) == QPartialOrdering::Equivalent)
            return true;
    return false;
}

QString LibraryFolder(const void* addressInLibrary)
{
    Dl_info info{};
    // dladdr gives 0 for an address in no loaded library; the result is then empty.
    if (dladdr(addressInLibrary, &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

}  // namespace host::HostUtils
