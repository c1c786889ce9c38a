#pragma once
// Modules that share their posts, their class and their number of leads. A group stands in a
// module setup like a module and lists its members like a setup; changes of its ID, class and
// lead count are passed on to every member. Its first post is its own.
#include "plugin/core/CModuleSetup.h"

namespace plugin {

class CModuleGroup : public CModule, public CModuleSetup {
public:
    CModuleGroup();
    ~CModuleGroup() override;

    // The group's own attributes; the module setup reads the members.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // A new "Module" element marked "Group" = "True", unattached; the module setup appends the
    // members' elements to it.
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    QString CModule_ClassForReport() const;
    // The members themselves; null before the first member.
    std::shared_ptr<ModuleCollection> ModuleCollectionGroup() const { return m_members; }

    // CModule, as a group.
    int32_t ID() const override { return m_id; }
    void setID(int32_t id) override;
    int16_t GroupID() const override { return 0; }
    void setGroupID(int16_t) override {}
    QString Class() const override;
    void setClass(const QString& text) override;
    int32_t ClassID() const override { return m_classID; }
    void setClassID(int32_t classID) override;
    QString Code() const override;
    void setCode(const QString&) override {}
    bool InGroup() const override { return false; }
    void setInGroup(bool) override {}
    bool IsGroup() const override { return true; }
    // The first member's fields; null without members.
    host::ItemCollectionPtr ModuleInfo() const override;
    void setModuleInfo(const host::ItemCollectionPtr&) override {}
    QString ToolTipText() const override;
    // Passes when the filter is null or empty, or when one member passes it.
    bool ApplyFilter(const std::shared_ptr<CModuleFilter>& filter) const override;
    // The module setup prints the members' rows instead.
    QString CreateReportData(const host::ReportPtr&) const override { return {}; }
    int32_t FirstLead() const override { return m_firstLead; }
    // Stored in 16 bits.
    void setFirstLead(int32_t firstLead) override { m_firstLead = int16_t(firstLead); }
    int32_t Leads() const override { return m_leads; }
    // Stored in 16 bits.
    void setLeads(int32_t leads) override;

    // CModuleSetup, over the members.
    int32_t Count() const override;
    // index > 0: the member at that position; else id > 0: the member of that ID; else null.
    ModulePtr Item(int32_t index, int32_t id) const override;
    // module joins as member ID. The first member of a group without leads sets the group's leads
    // and class. A used ID raises platform::errors::DuplicateKey and changes nothing.
    void Add(const ModulePtr& module, int32_t ID) override;
    std::vector<ModulePtr> NewEnum() const override;
    using CModuleSetup::Remove;
    void Remove(const QVariant& which) override;
    void ReplaceModule(const ModulePtr&, int16_t) override {}
    void SwapModules(const ModulePtr&, const ModulePtr&) override {}
    std::optional<std::vector<int32_t>> PostPositions(int32_t, int32_t) const override { return std::nullopt; }

    // A group is configured through its module setup.
    bool HasDialog() override { return false; }
    // A new group with copies of the members, keeping every ID.
    std::shared_ptr<host::IConfigData> Clone() override;
    host::DialogPtr CreateDialog() override { return nullptr; }
    void PrintReport(const host::ReportPtr&) override {}

private:
    int32_t m_id = 0;
    int32_t m_classID = 0;
    int16_t m_leads = 0;
    int16_t m_firstLead = 0;
    std::shared_ptr<ModuleCollection> m_members;
};

}  // namespace plugin
