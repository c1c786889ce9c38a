/*
 * Converts attribute values to and from the text held in XML elements and creates the elements of
 * a save. The number getters fall back to the caller's default on an empty text and otherwise
 * convert through Val and CLng. The creating functions pass the host's answer through Required, so
 * their callers get a usable element or a raised error, never null.
 */
#include "plugin/core/MXmlUtils.h"

#include "host/HostErrors.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MCommon.h"
#include "platform/VbRuntime.h"
#include "plugin/core/PlugInNames.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>

namespace plugin::MXmlUtils {

void SetBoolAttribute(const host::XmlElementPtr& element, const QString& name, bool value)
{
    element->SetAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool GetBoolAttribute(const host::XmlElementPtr& element, const QString& name)
{
    const QString text = element->GetAttribute(name);
    if (text.isEmpty() && name == QLatin1String("Override"))
        return true;
    // The comparison is case-sensitive: "true" or "1" reads as false.
    return text == QLatin1String("True");
}

void SetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t value)
{
    element->SetAttribute(name, MCommon::TrimStr(value).trimmed());
}

int32_t GetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t def)
{
    const QString text = element->GetAttribute(name);
    if (text.isEmpty())
        return def;
    // Only an empty text gives def; "abc" is not empty and gives 0. Halves go to the even number,
    // so "2.5" gives 2 and "3.5" gives 4.
    return platform::CLng(platform::Val(text));
}

int32_t GetFiniteNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t def, const QString& source)
{
    // Trimmed first, so a text of blanks also gives def.
    const QString text = element->GetAttribute(name).trimmed();
    if (text.isEmpty())
        return def;
    bool number = false;
    const double d = text.toDouble(&number);
    const bool digit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    const double read = platform::Val(text);
    if ((number && !std::isfinite(d)) || !digit || !std::isfinite(read)
        || text.contains(QLatin1String("inf"), Qt::CaseInsensitive) || text.contains(QLatin1String("nan"), Qt::CaseInsensitive))
        platform::raise(platform::errors::TypeMismatch, source,
                        QStringLiteral("Type mismatch: the attribute %1=\"%2\" of <%3> is not a finite number.").arg(name, text, element->Name()));
    return platform::CLng(read);
}

host::XmlElementPtr Required(const host::XmlElementPtr& element, int32_t number, const QString& source, int32_t kind)
{
    if (!element)
        host::HostErrors::Raise(kZUR880, number, source, kind);
    return element;
}

host::XmlElementPtr CreateElement(const host::XmlDocumentPtr& document, const QString& name, int32_t number, const QString& source,
                                  int32_t kind)
{
    // Checked before the call below dereferences it; Required sees only the new element.
    if (!document)
        MErrorTail::RaiseMissingObject(source, QStringLiteral("the document"));
    return Required(document->CreateElement(name), number, source, kind);
}

host::XmlElementPtr AddTextElement(const host::XmlElementPtr& parent, const QString& name, const QString& text, int32_t number,
                                   const QString& source, int32_t kind)
{
    return Required(parent->AddTextElement(name, text), number, source, kind);
}

}  // namespace plugin::MXmlUtils
