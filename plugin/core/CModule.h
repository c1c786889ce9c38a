#pragma once
// One module of the device under test: an applied part with its class, the analyzer posts it
// occupies and its information fields. Groups (CModuleGroup) answer the same interface, so
// module lists hold both alike.
#include "host/HostInterfaces.h"
#include "host/ItemCollection.h"

namespace plugin {

class CModuleFilter;

class CModule : public virtual host::IConfigData {
public:
    CModule();
    ~CModule() override;

    // Identity inside the module setup; 0 until a setup assigns one.
    virtual int32_t ID() const { return m_id; }
    virtual void setID(int32_t id) { m_id = id; }
    // ID of the group the module belongs to; 0 outside a group.
    virtual int16_t GroupID() const { return m_groupID; }
    virtual void setGroupID(int16_t groupID) { m_groupID = groupID; }
    // The class as an IEC class text ("B", "BF", "CF"); the let takes "B", "BF", "CF", "NI", "I".
    virtual QString Class() const;
    virtual void setClass(const QString& text);
    // 1 B, 2 BF, 3 CF, 4 NI, 5 I; 0 no class.
    virtual int32_t ClassID() const { return m_classID; }
    virtual void setClassID(int32_t classID) { m_classID = classID; }
    // The module's name: the key field's value, else the first value that is not empty. While ID
    // is 0 it is the text last set, so that a module can be named before it joins a setup.
    virtual QString Code() const;
    virtual void setCode(const QString& code);
    virtual bool InGroup() const { return m_inGroup; }
    virtual void setInGroup(bool inGroup) { m_inGroup = inGroup; }
    virtual bool IsGroup() const { return m_isGroup; }
    // The collection itself, not a copy.
    virtual host::ItemCollectionPtr ModuleInfo() const { return m_moduleInfo; }
    virtual void setModuleInfo(const host::ItemCollectionPtr& moduleInfo) { m_moduleInfo = moduleInfo; }
    // Code, followed by the first field's value in parentheses when that differs.
    virtual QString ToolTipText() const;
    // Whether the module passes the filter (null or empty passes) and has a class and leads.
    virtual bool ApplyFilter(const std::shared_ptr<CModuleFilter>& filter) const;
    // The module's rows of the module table: "ID|caption|value|class|leads;" then
    // "|caption|value;" for every further information field.
    virtual QString CreateReportData(const host::ReportPtr& report) const;
    // First analyzer post (1 to 10) used by the module.
    virtual int32_t FirstLead() const { return m_firstLead; }
    virtual void setFirstLead(int32_t firstLead) { m_firstLead = firstLead; }
    // Number of consecutive posts from FirstLead on.
    virtual int32_t Leads() const { return m_leads; }
    virtual void setLeads(int32_t leads) { m_leads = leads; }

    // Copies ID, Leads, GroupID, ClassID, FirstLead and a copy of the information fields; the
    // code text, InGroup and IsGroup stay as they are.
    void CopyFrom(const CModule& source);

    bool HasDialog() override { return false; }
    std::shared_ptr<host::IConfigData> Clone() override;
    host::DialogPtr CreateDialog() override { return nullptr; }
    // Reads a "Module" element: attributes "ID" (required), "Class", "Leads", "FirstLead" and the
    // information fields. An element marked "Group" = "True" only sets IsGroup.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // A new "Module" element, unattached.
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    // A module is printed by its module setup.
    void PrintReport(const host::ReportPtr&) override {}

protected:
    // For groups, which keep their state of their own.
    struct AsGroup {};
    explicit CModule(AsGroup) {}

private:
    int32_t m_id = 0;
    int16_t m_groupID = 0;
    int32_t m_classID = 1;
    int32_t m_firstLead = 0;
    int32_t m_leads = 0;
    host::ItemCollectionPtr m_moduleInfo;
    QString m_code;
    bool m_isGroup = false;
    bool m_inGroup = false;
};

}  // namespace plugin
