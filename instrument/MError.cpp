/*
 * Raises the library's failures and, at the outer edge, shows them to the operator.
 * RaiseInvalidReply and CheckPortStatus choose a number and end in RaiseVtiError, which finds the
 * text for it. ReportError takes a number and text already caught, shows them and raises again
 * under a common number, which tells a further ReportError to stay silent.
 */
#include "instrument/MError.h"

#include "host/HostApp.h"
#include "instrument/ZurNames.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace vti {

namespace {
const QString& kModule = Names::ZUR880;
const QString& kLibrary = Names::Library;
}  // namespace

QString LoadResString(int id)
{
    static const platform::StringTable table(QStringLiteral(":/olvexZUR880vti/strings.txt"));
    return table.get(id);
}

namespace MError {

void RaiseVtiError(int32_t number, const QString& source, const QString& description, const QVariant& args)
{
    // The distance picks the text: errVTI_InvalidReply lies 8 above errVTI_Error, giving string
    // 908. It is taken in 64 bits because a positive number minus the negative base could overflow
    // 32.
    host::HostApp::RaiseWithText(kModule, number, source, description, LoadResString, 900 + int(int64_t(number) - int64_t(errVTI_Error)),
                                 args);
}

QString QuoteReply(const QString& reply)
{
    QString out;
    for (const QChar c : reply) {
        const ushort u = c.unicode();
        QString piece;
        if (u == '\r')
            piece = QStringLiteral("\\r");
        else if (u == '\n')
            piece = QStringLiteral("\\n");
        else if (u == '\t')
            piece = QStringLiteral("\\t");
        else if (u == '\\')
            piece = QStringLiteral("\\\\");
        else if (u < 0x20 || u >= 0x7F)  // control characters, and the 8-bit ones a terminal may take as such
            piece = QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            piece = c;
        // Pieces go in whole, so an escape is never split: with 78 characters held, \x1B needs 4
        // and the dots follow instead.
        if (out.size() + piece.size() > QuoteLength)
            return out + QStringLiteral("...");
        out += piece;
    }
    return out;
}

void RaiseInvalidReply(const QString& source, const QString& reply)
{
    RaiseVtiError(errVTI_InvalidReply, source, QString(), QuoteReply(reply));
}

void CheckPortStatus(const QString& status)
{
    if (status == QLatin1String("Connected"))
        return;
    if (status == QLatin1String("Port unavailable"))
        RaiseVtiError(errVTI_AlreadyOpen, kLibrary, QString());
    if (status == QLatin1String("Port not found"))
        RaiseVtiError(errVTI_InvalidPort, kLibrary, QString());
    RaiseVtiError(errVTI_Error, kLibrary, QString());
}

void ReportError(int32_t number, const QString& source, const QString& description)
{
    Q_UNUSED(source);
    QString text = description;
    try {
        const int64_t distance = int64_t(number) - int64_t(errVTI_Error);
        // Own numbers lie 0 to 29 above errVTI_Error; others get their number put into the text.
        if (distance < 0 || distance >= VtiErrorRangeSize)
            text = host::HostApp::Translate(kModule, QStringLiteral("21900::Unknown error number %%1 occured.\r\nDescription: %%2"),
                                            QVariantList{QVariant(QVariantList{number, description})});
        if (number != errVTI_Error && number != errVTI_UserAbort)
            platform::msgBox(text, platform::MsgIcon::Exclamation, platform::vbOKOnly);
    } catch (const platform::Error&) {
    }
    // Reached even if translating or showing fails, since the catch above drops a platform::Error.
    platform::raise(number == errVTI_UserAbort ? number : int32_t(errVTI_Error), QStringLiteral("CZurVti"), text);
}

}  // namespace MError
}  // namespace vti
