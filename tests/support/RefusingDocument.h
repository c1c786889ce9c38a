#pragma once
// A host XML document that makes no element of one name (neither through CreateElement nor
// through AddTextElement), as a host that cannot create it.
#include "host/HostXml.h"

class RefusingDocument : public host::IXmlDocument {
public:
    explicit RefusingDocument(const QString& refused) : m_doc(host::HostXml::CreateRefusingDocument({refused})) {}

    host::XmlElementPtr CreateElement(const QString& name) override { return m_doc->CreateElement(name); }
    host::XmlElementPtr RootElement() const override { return m_doc->RootElement(); }
    void SetRootElement(const host::XmlElementPtr& element) override { m_doc->SetRootElement(element); }
    QString Xml() const override { return m_doc->Xml(); }

private:
    std::shared_ptr<host::IXmlFile> m_doc;
};
