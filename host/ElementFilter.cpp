/*
 * Converts an element's print filter to and from its stored "Filter" element.
 */
#include "host/ElementFilter.h"

#include "host/HostXml.h"

namespace host {

std::shared_ptr<HostElementFilter> HostElementFilter::Read(const XmlElementPtr& element)
{
    auto filter = std::make_shared<HostElementFilter>();
    // Only the exact text "False" turns printing off; "false", "0" or an empty value leaves it on.
    filter->m_print = element->GetAttribute(QStringLiteral("Print")) != QLatin1String("False");
    return filter;
}

XmlElementPtr HostElementFilter::Save(const XmlDocumentPtr& document) const
{
    XmlElementPtr element = document->CreateElement(QStringLiteral("Filter"));
    element->SetAttribute(QStringLiteral("Print"), m_print ? QStringLiteral("True") : QStringLiteral("False"));
    return element;
}

}  // namespace host
