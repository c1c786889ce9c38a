#pragma once
// The information record of a test element: the texts that name and describe it to the operator.
#include "host/HostInterfaces.h"

#include <QString>

namespace host {

class ITestInfo : public virtual IUnknown {
public:
    // What kind of test it is, with the parameter that sets it apart from its kind.
    virtual QString Type() = 0;
    virtual QString Parameter() = 0;
    virtual void SetType(const QString& type, const QString& parameter) = 0;
    virtual QString Name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString Description() = 0;
    virtual void setDescription(const QString& description) = 0;
    // The caption of the element in the host's views and reports; the name while it is empty.
    virtual QString Title() = 0;
    virtual void setTitle(const QString& title) = 0;
};

// Stored as
//   <Info><Type>..</Type><Parameter>..</Parameter><Name>..</Name><Description>..</Description><Title>..</Title></Info>
// where an empty text is left out (a missing child reads as empty).
class HostTestInfo final : public ITestInfo {
public:
    QString Type() override { return m_type; }
    QString Parameter() override { return m_parameter; }
    void SetType(const QString& type, const QString& parameter) override
    {
        m_type = type;
        m_parameter = parameter;
    }
    QString Name() override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    QString Description() override { return m_description; }
    void setDescription(const QString& description) override { m_description = description; }
    QString Title() override { return m_title.isEmpty() ? m_name : m_title; }
    void setTitle(const QString& title) override { m_title = title; }

    bool IsEmpty() const;
    std::shared_ptr<HostTestInfo> Clone() const { return std::make_shared<HostTestInfo>(*this); }
    // A new record read from an "Info" element.
    static std::shared_ptr<HostTestInfo> Read(const XmlElementPtr& element);
    // A new "Info" element of document, unattached.
    XmlElementPtr Save(const XmlDocumentPtr& document) const;

private:
    QString m_type;
    QString m_parameter;
    QString m_name;
    QString m_description;
    QString m_title;
};

}  // namespace host
