/*
 * Maps the host's error numbers to texts and raises them as platform errors. Raise and RaiseAbout
 * build a new error from a number, with the text looked up through Text and filled by HostApp.
 * RaiseAgain and Forward start from an error already caught: the first rebuilds it with a new
 * kind, the second changes only its source. The kind travels in the help context throughout.
 */
#include "host/HostErrors.h"

#include "host/HostApp.h"

#include <map>

namespace host::HostErrors {

namespace {
// The host's own texts of the numbers that the system raises through it.
const std::map<int32_t, const char*>& texts()
{
    // Each entry needs a number of its own: std::map keeps the first of two equal keys and
    // silently drops the other. HostNotice has no entry, so its text is empty.
    static const std::map<int32_t, const char*> t = {
        {NotInitialized, "The plug-in has not been initialized."},
        {TemplateNotFound, "The template file was not found."},
        {TemplateInvalid, "The template file is not valid."},
        {TemplatesUnavailable, "The template tests are not available."},
        {KeyNotOpen, "The registry key cannot be opened."},
        {TemplateUnreadable, "The template file cannot be read."},
        {ElementErrors::LoadFailed, "The test element cannot be loaded."},
        {ElementErrors::InvalidChild, "The test element cannot be loaded: a child is not valid."},
        {ElementErrors::NoPlugIn, "The test element cannot be loaded: the plug-in is not available."},
        {ElementErrors::CannotAdd, "The test element cannot be added here."},
        {ElementErrors::UnexpectedElement, "Unexpected element name while loading a test element."},
        {ElementErrors::SaveFailed, "The test element cannot be saved."},
        {ElementErrors::NotContained, "The test element is not in this container."},
        {ElementErrors::AlreadyContained, "The test element is already in this container."},
        {WrongElement, "Unexpected element or plug-in name while loading."},
        {ElementNotCreated, "The element cannot be created while saving."},
        {MissingID, "The element has no ID."},
        {ResultLoadFailed, "The result cannot be loaded."},
        {ResultSaveFailed, "The result cannot be saved."},
        {MeasurementLoadFailed, "The measurement cannot be loaded."},
        {MeasurementNotCreated, "The measurement cannot be saved."},
        // The instrument library's own numbers (errVTI_Error, errVTI_InvalidTest) raised through
        // the host.
        {int32_t(0x8004A462), "The analyzer is not connected."},
        {int32_t(0x8004A468), "The test (TestNo = %%1, Power Config = %%2, Lead No = %%3) is not a valid test."},
        {NotExpectedResult, "The limits element is not \"ExpectedResult\"."},
        {StandardErrors::InvalidElement, "The standards cannot be read."},
        {RegistryReadFailed, "The registry value cannot be read."},
        {RegistryWriteFailed, "The registry value cannot be written."},
        {RegistryNoValue, "The registry value does not exist."},
    };
    return t;
}
}  // namespace

QString Text(int32_t number, const QVariantList& args)
{
    auto it = texts().find(number);
    // An unknown number gives an empty text, not an error, so Raise still throws with the number
    // and source intact.
    if (it == texts().end())
        return {};
    // Placeholders without an argument vanish: "(TestNo = %%1, Power Config = %%2" becomes
    // "(TestNo = , Power Config = " when args is empty.
    return HostApp::FillPlaceholders(QString::fromUtf8(it->second), args);
}

void Raise(const QString& moduleKey, int32_t number, const QString& source, int32_t kind, const QVariantList& args)
{
    Q_UNUSED(moduleKey);
    platform::ErrorInfo info;
    info.number = number;
    info.source = source;
    info.description = Text(number, args);
    info.helpContext = kind;
    platform::raise(info);
}

void RaiseAbout(const QString& moduleKey, int32_t number, const QString& source, int32_t kind, const QString& detail)
{
    Q_UNUSED(moduleKey);
    QString text = Text(number);
    // The full stop moves behind the detail: "The test element cannot be loaded." with "its TestID
    // is missing" becomes "The test element cannot be loaded: its TestID is missing." The detail
    // therefore comes without a closing stop of its own.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    platform::ErrorInfo info;
    info.number = number;
    info.source = source;
    info.description = QStringLiteral("%1: %2.").arg(text, detail);
    info.helpContext = kind;
    platform::raise(info);
}

void RaiseAgain(const platform::Error& error, int32_t kind)
{
    // Starts from an empty record, so only number, source and description are taken over; the old
    // help context gives way to kind.
    platform::ErrorInfo info;
    info.number = error.number();
    info.source = error.source();
    info.description = error.description().isEmpty() ? Text(info.number) : error.description();
    info.helpContext = kind;
    platform::raise(info);
}

void Forward(const platform::Error& error, const QString& source)
{
    // Copies the whole record, so the kind that the first raise put into the help context
    // survives, unlike in RaiseAgain.
    platform::ErrorInfo info = error.info();
    info.source = source;
    platform::raise(info);
}

}  // namespace host::HostErrors
