#pragma once
// The modules of one device under test: an ordered list of modules and groups, each filed under
// its ID as decimal text. IDs are unique across the whole setup, group members included; the
// setup hands them out, converts the classes when the nomenclature changes, keeps the analyzer's
// budget of 10 posts and prints itself as the module table of a report.
#include "plugin/core/CModule.h"
#include "plugin/core/KeyedCollection.h"

#include <optional>
#include <vector>

namespace plugin {

using ModulePtr = std::shared_ptr<CModule>;
using ModuleCollection = KeyedCollection<CModule>;

class CModuleSetup : public virtual host::IConfigData, public std::enable_shared_from_this<CModuleSetup> {
public:
    static constexpr int32_t MaxLeadPosts = 10;

    CModuleSetup();
    ~CModuleSetup() override;

    // Top-level entries; a group counts once.
    virtual int32_t Count() const;
    // index > 0: the entry at that position; else id > 0: the entry of that ID, or the first
    // group member of that ID; null otherwise.
    virtual ModulePtr Item(int32_t index, int32_t id) const;
    // ID 0: module gets the next ID. Otherwise module keeps its own ID and the counter moves past
    // it. A used ID (top-level or member) raises platform::errors::DuplicateKey and changes nothing.
    virtual void Add(const ModulePtr& module, int32_t ID);
    // Whether an entry or a group member is held under id: Add refuses a module of that ID.
    bool IsUsed(int32_t id) const;
    virtual std::vector<ModulePtr> NewEnum() const;
    // which: a module (removed by its ID), a position or a key; an absent entry is ignored.
    virtual void Remove(const QVariant& which);
    // Puts module at the place and under the key of the entry of moduleID, which leaves.
    virtual void ReplaceModule(const ModulePtr& module, int16_t moduleID);
    // Moves upper to just after lower.
    virtual void SwapModules(const ModulePtr& lower, const ModulePtr& upper);
    // The posts of the entries of class leadType (0: any) and ID moduleID (-1: any), in order.
    virtual std::optional<std::vector<int32_t>> PostPositions(int32_t leadType, int32_t moduleID) const;

    void Remove(const ModulePtr& module) { Remove(host::objectVariant(module)); }

    // The information fields of a new module (the cached object itself): from the registry while
    // the setup is empty, else the first entry's fields with empty values.
    host::ItemCollectionPtr ModuleInfoTemplate();
    // The information fields of one new module: a copy of the template, or, when the template has
    // no field, a key field "Code" alone, so that the module's name is kept and can be edited.
    host::ItemCollectionPtr NewModuleInfo();
    // fields (a new collection when null), given the key field "Code" when it has no field.
    static host::ItemCollectionPtr WithNameField(host::ItemCollectionPtr fields);
    int32_t NewID() { return ++m_lastID; }
    // 0 IEC classes, 1 AAMI classes. A change converts the class of every entry.
    int32_t Nomenclature() const { return m_nomenclature; }
    void setNomenclature(int32_t nomenclature);
    // For the editors: the setup must not be changed. Not checked by the setup itself.
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int32_t MaxLeads() const { return MaxLeadPosts; }
    int32_t FreeLeads() const { return MaxLeads() - UsedLeads(); }
    // A group's leads count once for all its members.
    int32_t UsedLeads() const;
    void CopyFrom(const CModuleSetup& source);
    void PrintModuleTable(const host::ReportPtr& report) const;

    bool HasDialog() override { return true; }
    std::shared_ptr<host::IConfigData> Clone() override;
    // The element-setup form holding the module setup editor, bound to this setup and without a
    // title; null when the form cannot be made (or the setup is not held by a shared pointer).
    host::DialogPtr CreateDialog() override;
    // Reads "PlugInData" (PlugIn "ZUR880") holding "ModuleSetup" with one "Module" per entry.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // A new "PlugInData" element, unattached.
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    // The module table, when there are entries.
    void PrintReport(const host::ReportPtr& report) override;

protected:
    // A setup whose maker sets its nomenclature: no look-up of the plug-in's settings.
    struct Unset {};
    explicit CModuleSetup(Unset) {}
    static void RemoveFrom(ModuleCollection& entries, const QVariant& which);

private:
    void RaiseCounter(int32_t id);

    ModuleCollection m_entries;
    int32_t m_lastID = 0;
    int32_t m_nomenclature = 0;
    bool m_readOnly = false;
    host::ItemCollectionPtr m_moduleInfoTemplate;
};

}  // namespace plugin
