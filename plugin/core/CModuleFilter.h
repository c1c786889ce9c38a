#pragma once
// Which modules of the device a test group covers: criteria naming a module information field and
// the value it must have. Any one matching criterion lets a module pass; no criteria pass all.
#include "host/HostXml.h"

#include <vector>

namespace plugin {

class CModuleFilterItem : public virtual host::IUnknown {
public:
    QString Name;
    QString ValueFilter;

    // Reads a "FilterItem" element (attribute "Name", text the value); any other element, or
    // none, leaves both empty.
    void Load(const host::XmlElementPtr& element);
    // A new "FilterItem" element, unattached; null when Name is empty.
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;
};

class CModuleFilter : public virtual host::IUnknown {
public:
    // The number of slots, slots emptied by Remove without compaction included.
    int32_t Count() const { return int32_t(m_slots.size()); }
    // position 0 or less appends; 1 to Count + 1 inserts there, moving the later criteria on; any
    // other position raises platform::errors::SubscriptOutOfRange and changes nothing.
    void Add(const QString& name, const QString& value, int32_t position);
    // New criteria with the same names and values, in order, without the empty slots.
    std::shared_ptr<CModuleFilter> Clone() const;
    // Closes the gaps left by Remove.
    void ReArrange();
    // position 0 or less does nothing; 1 to Count empties that slot (closeGap: and closes the gap);
    // any other position raises platform::errors::SubscriptOutOfRange.
    void Remove(int32_t position, bool closeGap);
    // The criterion in slot index; null outside 1 to Count or for an empty slot.
    std::shared_ptr<CModuleFilterItem> Item(int32_t index) const;

private:
    std::vector<std::shared_ptr<CModuleFilterItem>> m_slots;
};

}  // namespace plugin
