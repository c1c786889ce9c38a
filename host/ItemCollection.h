#pragma once
// Item collections: ordered, named text fields such as the information of a device module (its
// code, serial number, ...). One field may be flagged as the key field that names the object.
//
// XML form (Save writes it, Load reads it back): the element named by the caller holds one child
// per field, in order:
//   <Module ...>
//     <Item Name="Code" Caption="Code" Key="True">ECG 1</Item>
//     <Item Name="Serial" Caption="Serial number">A-0042</Item>
//   </Module>
// "Name" and "Caption" are always written; "Key" only for a key field; the text is the value,
// blanks included. Load replaces the fields by the element's "Item" children and passes over
// other children.
//
// Registry form of field definitions (LoadFromRegistry): below the key given, one sub-key per
// field, named by the field's position 1, 2, 3, ...; the fields are taken in the numeric order
// of those names, and sub-keys of other names are passed over:
//   HKEY_LOCAL_MACHINE\Software\...\Module Info\1   "Name" = "Code", "Caption" = "20530::Code",
//                                                   "Key" = 1, "Value" = ""
//   HKEY_LOCAL_MACHINE\Software\...\Module Info\2   "Name" = "Serial", "Caption" = "Serial number"
// "Name" (text) is required: a sub-key without it defines no field. "Caption" (text, a numbered
// text is translated for the application given) defaults to the name; "Key" (a number, a text is
// read by its leading number) marks the key field when it is not 0; "Value" (text) is the
// field's initial value, "" when missing. A missing key gives no fields.
#include "host/HostInterfaces.h"

#include <unordered_map>
#include <vector>

namespace host {

class IItemCollectionItem : public virtual IUnknown {
public:
    // The field's name, by which Item(0, name) finds it.
    virtual QString Name() const = 0;
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString Value() const = 0;
    virtual void setValue(const QString& value) = 0;
    virtual bool IsKey() const = 0;
    virtual void setIsKey(bool isKey) = 0;
};

using ItemCollectionItemPtr = std::shared_ptr<IItemCollectionItem>;

class IItemCollection : public virtual IUnknown {
public:
    virtual int32_t Count() const = 0;
    // index > 0: the field at that position from 1; index 0: the first field named key (names
    // compare exactly); null when there is no such field.
    virtual ItemCollectionItemPtr Item(int32_t index, const QString& key = QString()) const = 0;
    // Appends a field and returns it.
    virtual ItemCollectionItemPtr Add(const QString& name, const QString& caption, const QString& value, bool isKey) = 0;
    // An independent copy: new fields with the same names, captions, values and key flags.
    virtual std::shared_ptr<IItemCollection> Clone() const = 0;
    // Replaces the fields by those stored in element. context is not used by this collection.
    virtual void Load(const XmlElementPtr& element, const LoadContextPtr& context) = 0;
    // A new element named elementName holding the fields, not yet placed; null without document.
    // A document that makes no element raises HostErrors::ElementNotCreated.
    virtual XmlElementPtr Save(const XmlDocumentPtr& document, const QString& elementName) = 0;
    // Replaces the fields by the definitions under rootKey\keyPath (layout above). A registry
    // that cannot be read raises HostErrors::RegistryReadFailed.
    virtual void LoadFromRegistry(const QString& keyPath, uint32_t rootKey, const QString& application) = 0;
};

using ItemCollectionPtr = std::shared_ptr<IItemCollection>;

class HostItemCollection final : public IItemCollection {
public:
    int32_t Count() const override { return int32_t(m_items.size()); }
    ItemCollectionItemPtr Item(int32_t index, const QString& key = QString()) const override;
    ItemCollectionItemPtr Add(const QString& name, const QString& caption, const QString& value, bool isKey) override;
    ItemCollectionPtr Clone() const override;
    void Load(const XmlElementPtr& element, const LoadContextPtr& context) override;
    XmlElementPtr Save(const XmlDocumentPtr& document, const QString& elementName) override;
    void LoadFromRegistry(const QString& keyPath, uint32_t rootKey, const QString& application) override;

private:
    void replaceItems(std::vector<ItemCollectionItemPtr> items);

    std::vector<ItemCollectionItemPtr> m_items;
    // The position from 0 of the first field of each name: a module's code and its filter
    // criteria are looked up by name for every module of a run.
    std::unordered_map<QString, std::size_t> m_firstByName;
};

}  // namespace host
