#pragma once
// A host XML document that makes no element of one name, as a host that cannot create it.
#include "host/HostXml.h"

class RefusingDocument : public host::IXmlDocument {
public:
    explicit RefusingDocument(QString refused) : m_refused(std::move(refused)) {}

    host::XmlElementPtr CreateElement(const QString& name) override
    {
        return name == m_refused ? nullptr : m_doc->CreateElement(name);
    }
    host::XmlElementPtr RootElement() const override { return m_doc->RootElement(); }
    void SetRootElement(const host::XmlElementPtr& element) override { m_doc->SetRootElement(element); }
    QString Xml() const override { return m_doc->Xml(); }

private:
    QString m_refused;
    std::shared_ptr<host::IXmlFile> m_doc = host::HostXml::CreateDocument();
};
