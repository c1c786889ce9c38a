#pragma once
// XML texts in tests: the document element of a text, and the text of an element.
#include "host/HostXml.h"

inline host::XmlElementPtr parseXml(const QString& xml)
{
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(xml);
    return doc->RootElement();
}

inline QString xmlText(const host::XmlElementPtr& element)
{
    auto doc = host::HostXml::CreateDocument();
    doc->SetRootElement(element);
    return doc->Xml();
}
