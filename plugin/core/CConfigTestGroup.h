#pragma once
// The configuration of a test group (and of the other elements that TestIDs::HasConfiguration
// names): its option objects and the value filter of the group summary. Stored as
//
//   <PlugInData PlugIn="ZUR880">
//     <ValueFilter>None</ValueFilter>      None, Max or Min
//     <EnableBtn .../> <ModuleOptions ...>...</ModuleOptions> <TestOptions ...>...</TestOptions>
//   </PlugInData>
//
// except for the protective-earth element (TestIDs::ProtectiveEarth), which stores only
// <EnableBtn .../> and <ResOptions .../>. The option elements are those of CCfgOptions.h.
#include "plugin/core/CCfgOptions.h"

namespace plugin {

class CConfigTestGroup : public virtual host::IConfigData, public std::enable_shared_from_this<CConfigTestGroup> {
public:
    std::shared_ptr<CCfgButtonOptions> Buttons() const { return m_buttons; }
    // The element that carries the configuration; held, not owned. Null until set.
    host::TestElementPtr Owner() const { return m_owner.lock(); }
    // Only the configuration of the whole device check keeps Test().Opt; any other owner clears it.
    void setOwner(const host::TestElementPtr& owner);
    std::shared_ptr<CCfgModuleOptions> Modules() const { return m_modules; }
    std::shared_ptr<CCfgTestOptions> Test() const { return m_test; }
    std::shared_ptr<CCfgResistOptions> ResistOptions() const { return m_resistOptions; }
    // Which child value the group summary takes: 0 none, 1 the maximum, 2 the minimum.
    int32_t ValueFilter() const { return m_valueFilter; }
    void setValueFilter(int32_t value) { m_valueFilter = value; }
    // The source's value filter and copies of its option objects; the owner stays.
    void CopyFrom(const CConfigTestGroup& source);

    bool HasDialog() override { return true; }
    // A copy without owner.
    std::shared_ptr<host::IConfigData> Clone() override;
    // The test-group configuration dialog bound to this configuration; null when the
    // configuration is not held by a shared pointer or no dialog can be made. Never raises.
    host::DialogPtr CreateDialog() override;
    // Starts from a new configuration (the owner stays, its rule is not applied again) and reads
    // the option elements it finds, in document order; other children are ignored.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    // A new "PlugInData" element, unattached. Without owner the full form is written.
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) override;
    void PrintReport(const host::ReportPtr&) override {}

private:
    void Reset();
    void ReadValueFilter(const host::XmlElementPtr& element);
    void WriteValueFilter(const host::XmlElementPtr& parent) const;

    std::shared_ptr<CCfgButtonOptions> m_buttons = std::make_shared<CCfgButtonOptions>();
    std::shared_ptr<CCfgModuleOptions> m_modules = std::make_shared<CCfgModuleOptions>();
    std::shared_ptr<CCfgTestOptions> m_test = std::make_shared<CCfgTestOptions>();
    std::shared_ptr<CCfgResistOptions> m_resistOptions = std::make_shared<CCfgResistOptions>();
    int32_t m_valueFilter = 0;
    std::weak_ptr<host::ITestElement> m_owner;
};

}  // namespace plugin
