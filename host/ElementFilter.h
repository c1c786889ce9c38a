#pragma once
#include "host/HostInterfaces.h"

namespace host {

// The print filter of an element: whether its results go into reports.
class IElementFilter : public virtual IUnknown {
public:
    virtual bool Print() = 0;
};

// Stored as <Filter Print="False"/>; an element whose results print stores none.
class HostElementFilter final : public IElementFilter {
public:
    bool Print() override { return m_print; }
    void setPrint(bool print) { m_print = print; }

    std::shared_ptr<HostElementFilter> Clone() const { return std::make_shared<HostElementFilter>(*this); }
    // A new filter read from a "Filter" element.
    static std::shared_ptr<HostElementFilter> Read(const XmlElementPtr& element);
    // A new "Filter" element of document, unattached.
    XmlElementPtr Save(const XmlDocumentPtr& document) const;

private:
    bool m_print = true;
};

}  // namespace host
