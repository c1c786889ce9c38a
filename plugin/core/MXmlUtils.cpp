#include "plugin/core/MXmlUtils.h"

#include "plugin/core/MMiscTools.h"
#include "platform/VbRuntime.h"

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
    return text == QLatin1String("True");
}

void SetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t value)
{
    element->SetAttribute(name, MMiscTools::TrimStr(value).trimmed());
}

int32_t GetNumberAttribute(const host::XmlElementPtr& element, const QString& name, int32_t def)
{
    const QString text = element->GetAttribute(name);
    if (text.isEmpty())
        return def;
    return platform::CLng(platform::Val(text));
}

}  // namespace plugin::MXmlUtils
