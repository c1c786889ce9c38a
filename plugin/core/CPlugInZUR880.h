#pragma once
// The plug-in object: the host's way into the plug-in (IPlugIn). At start-up it reads the settings
// and builds the template tests from the template file; it copies templates for the host, makes
// the data of the device under test, and, once started, is the process-wide plug-in object
// (MModuleUtils::PlugIn) through which the other classes reach the settings, the template
// standards and the device data. From then on stored test elements of this plug-in are made as
// copies of their templates before they load.
//
// The template file, read only (the settings name it: CPlugInSetup::Configuration):
//
//   <AnyName>                                        the root, of any name
//     <TemplateData>                                 required, with at least one child
//       <TestElement ClassName="olvexZUR880.CTestGroup" ID="100">   one top-level template
//         <Type LID="NNNNN::text"/>                  texts: the numbered text in "LID",
//         <Parameter LID=".."/> <Name LID=".."/>     translated; no "LID" is an empty text;
//         <Description LID=".."/> <Unit LID=".."/>   of a repeated text the last counts
//         <ExpectedResult>..</ExpectedResult>        the limits (the host's standards)
//         <ZUR880Test ID="5" PC="3"/>                the analyzer test: test code, power configuration
//         <Module Required="True"/>                  the test needs the device's modules
//         <TestElement ..>..</TestElement>           in a group: its children, in order
//       </TestElement>
//     </TemplateData>
//   </AnyName>
//
// - "ClassName" is one of "olvexZUR880.CTestGroup", "olvexZUR880.CTestSingle",
//   "olvexZUR880.CTestMulti"; "ID" (required) is read as its leading number, rounded. The element
//   is made by class name through the host's element factory, which gives it its configuration
//   (TestIDs::HasConfiguration).
// - Other children of "TemplateData" and of a template are passed over; a bad "ExpectedResult" or
//   "ZUR880Test" leaves those parts as they were.
#include "host/Standards.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/PlugInNames.h"

#include <QPixmap>
#include <map>
#include <memory>

namespace plugin {

class CPlugInZUR880 : public host::IPlugIn, public std::enable_shared_from_this<CPlugInZUR880> {
public:
    // The release: major.minor.revision.
    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 1;
    static constexpr int kVersionRevision = 4;

    CPlugInZUR880() = default;
    // The templates are terminated; failures are passed over.
    ~CPlugInZUR880() override;
    CPlugInZUR880(const CPlugInZUR880&) = delete;
    CPlugInZUR880& operator=(const CPlugInZUR880&) = delete;

    // IPlugIn
    QString ID() override { return kZUR880; }
    // Size 0: 16 x 16 (test ID 0 the plug-in's own picture), 1: 32 x 16, 2: the plug-in's
    // 32 x 32 picture; the template groups (TestIDs::IsTemplateGroup) have a group picture.
    // Null for any other size.
    QPixmap Icon(int32_t id, int32_t size) override;
    QString Name() override;
    int32_t Flags() override { return 1; }
    // Raises errNotInitialized before a successful start-up.
    std::shared_ptr<host::ISetup> Setup() override;
    host::ObjectPtr ControlPanel() override { return nullptr; }
    // The template container; raises errNotInitialized before a successful start-up.
    std::shared_ptr<host::ITestContainer> Tests() override;
    QString Version() override;
    host::ObjectPtr PlugInMenu() override { return nullptr; }
    // Start-up: new settings read from the registry, the template tree read from the template
    // file, then the object registers as the plug-in object (when a shared pointer holds it). A
    // failure leaves the object not started, without templates; the settings made are kept.
    void Initialize(const host::ObjectPtr& hostObject) override;
    // An independent copy of the template of that test ID, its limits emptied so that the host
    // makes them anew for the current nomenclature; null when there is no such template or the
    // copy fails. UpdateNomenClature is set only while the template is copied.
    host::TestElementPtr CreateTest(int32_t id) override;
    // A new empty module setup when a test group of this plug-in in the host's current sequence
    // (not the protective-earth test) has a module setup without modules, else null. DUTData
    // is replaced either way.
    std::shared_ptr<host::IConfigData> CreateDUTData() override;

    // Set only while CreateTest copies a template: a test group copied then brings its module
    // setup to the current nomenclature.
    bool UpdateNomenClature() const { return m_updateNomenClature; }
    void setUpdateNomenClature(bool value) { m_updateNomenClature = value; }

    // Library-internal.
    // The settings object; null until start-up has made it.
    std::shared_ptr<CPlugInSetup> PlugInSetup() const { return m_plugInSetup; }
    // The device-under-test module setup made last for the host; results read it when they load.
    std::shared_ptr<CModuleSetup> DUTData() const { return m_dutData; }
    void setDUTData(const std::shared_ptr<CModuleSetup>& data) { m_dutData = data; }
    // A copy of the standard identifier/name of the template of testID, without its "::B" limits
    // under nomenclature 1; null when the template has none (or there are no templates).
    virtual host::StandardPtr FindTemplateStandards(int32_t testID, const QString& identifier, const QString& name);
    // Whether start-up succeeded.
    bool Initialized() const { return m_initialized; }
    // What a stored element of className and testID is made as before it loads: a copy of its
    // template (CreateTest) with the standards of its template (GiveTemplateStandards), so that
    // what the stored element leaves out is its template's; null when there is none or the
    // template is of another class.
    host::TestElementPtr CreateStoredElement(const QString& className, int32_t testID);
    // Gives every element of copy (made by CreateTest) a new standard for each standard of its
    // template, in the current nomenclature, as the host makes the limits of a new copy.
    void GiveTemplateStandards(const host::TestElementPtr& copy);

protected:
    std::shared_ptr<CPlugInSetup> m_plugInSetup;
    std::shared_ptr<CModuleSetup> m_dutData;
    bool m_updateNomenClature = false;

private:
    std::shared_ptr<host::ITestContainer> LoadTemplates(const CPlugInSetup& setup);
    // depth: how deep xml lies among the template elements (1 on the top level).
    host::TestElementPtr CreateTemplateElement(const host::XmlElementPtr& xml, int depth = 1);
    void ReadTemplateParameters(const host::TestElementPtr& element, const host::XmlElementPtr& xml);
    static QString ReadText(const host::XmlElementPtr& xml);
    // Terminates and lets go of the templates.
    void DropTemplates();

    std::shared_ptr<host::ITestContainer> m_tests;
    // The class name each template was made by, for the stored elements made from it.
    std::map<const host::ITestElement*, QString> m_templateClasses;
    bool m_initialized = false;
};

}  // namespace plugin
