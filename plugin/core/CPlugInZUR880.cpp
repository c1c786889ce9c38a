/*
 * Builds a tree of template tests from an XML file at start-up and hands out copies of them.
 * Initialize has to succeed before Setup or Tests answer: it reads the settings, lets
 * LoadTemplates build the tree through the recursive CreateTemplateElement, and then registers
 * storedElement with the host's factory. CreateTest clones a template and empties its limits;
 * CreateStoredElement builds on that and puts the template's standards back. m_tests holds the
 * tree and m_templateClasses is keyed by bare addresses of its elements, so the two have to be
 * dropped together.
 */
#include "plugin/core/CPlugInZUR880.h"

#include "host/ElementBases.h"
#include "host/ElementFactory.h"
#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/SequenceFile.h"
#include "instrument/CZurSafetyTest.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MTypeCast.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"

#include <utility>

// The pictures are a resource of a static library: registering them by name keeps the linker
// from dropping them from programs that link the library.
static void initPictures()
{
    Q_INIT_RESOURCE(plugin);
}

namespace plugin {

namespace {

const QString kSource = QStringLiteral("PelkorWX50.CPlugInZUR880");
const QString kTemplateData = QStringLiteral("TemplateData");
const QString kTestElement = QStringLiteral("TestElement");

[[noreturn]] void raise(int32_t number, int32_t kind)
{
    host::HostErrors::Raise(kZUR880, number, kSource, kind);
}

// The host's text of number with the template file it is about.
[[noreturn]] void raiseAbout(int32_t number, int32_t kind, const QString& about)
{
    host::HostErrors::RaiseAbout(kZUR880, number, kSource, kind, about);
}

// The platform's number of a file-system error (52 to 76), or 0 for any other error.
int32_t fileErrorOf(int32_t number)
{
    // The platform's numbers carry their code in the low 16 bits under 0x800A0000: 0x800A0035
    // gives 53, while 0x800A0005 gives 5, which is out of range, and so 0. The work is done
    // unsigned because the high bit makes the int32_t negative.
    const uint32_t n = uint32_t(number);
    const int32_t code = int32_t(n & 0xFFFFu);
    return (n & 0xFFFF0000u) == 0x800A0000u && code >= 52 && code <= 76 ? code : 0;
}

// Runs one step of loading the templates; the host's notice host::HostErrors::HostNotice is passed over.
template <class F>
void passingNotice(F&& step)
{
    try {
        step();
    } catch (const platform::Error& e) {
        // This one number ends the step quietly; other errors go on to the caller, so a step must
        // leave its result usable when it stops halfway.
        if (e.number() != host::HostErrors::HostNotice)
            throw;
    }
}

// Read into a new analyzer test first: one that the analyzer cannot run leaves the element's as it was.
void readAnalyzerTest(vti::CZurSafetyTest& test, const host::XmlElementPtr& xml)
{
    vti::CZurSafetyTest read;
    read.Load(xml);
    test.Initialize(read.TestCode(), read.PowerConfig());
}

bool isTemplateClass(const QString& className)
{
    return className == ElementClass::TestMulti || className == ElementClass::TestSingle ||
           className == ElementClass::TestGroup;
}

// Set for the life of the object: a template is being copied for the host.
class NomenclatureUpdate {
public:
    // The flag is held by reference and must outlive this object. The destructor sets it to false
    // and not to its former value, so two of these on one flag must not be nested.
    explicit NomenclatureUpdate(bool& flag) : m_flag(flag) { m_flag = true; }
    ~NomenclatureUpdate() { m_flag = false; }
    NomenclatureUpdate(const NomenclatureUpdate&) = delete;
    NomenclatureUpdate& operator=(const NomenclatureUpdate&) = delete;

private:
    bool& m_flag;
};

// How the host makes a stored element of this plug-in: from the templates of the started
// plug-in object; by class name while there is none.
host::TestElementPtr storedElement(const QString& className, int32_t testID)
{
    const std::shared_ptr<CPlugInZUR880> plugIn = MModuleUtils::PlugIn();
    // The started plug-in object has the last word: when it answers null, for an unknown test ID
    // or another class, that null is returned and Create is not tried.
    if (plugIn && plugIn->Initialized())
        return plugIn->CreateStoredElement(className, testID);
    return host::ElementFactory::Create(kZUR880, className, testID);
}

}  // namespace

CPlugInZUR880::~CPlugInZUR880()
{
    DropTemplates();
}

void CPlugInZUR880::DropTemplates()
{
    // The keys are bare addresses, so they go before the elements do. Otherwise a later element at
    // the same address could be found under an old class name.
    m_templateClasses.clear();
    // The exchange empties m_tests before Terminate runs, so a call that comes back into this
    // object meanwhile finds no templates. The local pointer keeps the tree alive until Terminate
    // is done.
    if (const auto tree = std::exchange(m_tests, nullptr))
        platform::ignoreErrors([&] {
            if (const auto element = MTypeCast::AsObject<host::ITestElement>(tree))
                element->Terminate();
        });
}

QPixmap CPlugInZUR880::Icon(int32_t id, int32_t size)
{
    const bool group = TestIDs::IsTemplateGroup(id);
    const char* name = nullptr;
    // With size 0 the test for ID 0 comes before the group test. Size 1 has no picture of its own
    // for ID 0, and size 2 does not look at the ID.
    switch (size) {
    case 0: name = id == 0 ? "ZUR880(16X16)" : group ? "TE:GROUP:16X16" : "TE:ITEM:16X16"; break;
    case 1: name = group ? "TE:GROUP:32X16" : "TE:ITEM:32X16"; break;
    case 2: name = "ZUR880(32X32)"; break;
    default: return {};
    }
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // the pictures are registered at the first call with a known size and before the first QPixmap
    // needs them.
    static const bool registered = (initPictures(), true);
    Q_UNUSED(registered);
    return QPixmap(kPicturesPrefix + QString::fromLatin1(name), "XPM");
}

QString CPlugInZUR880::Name()
{
    QString name;
    // A failed translation leaves the name empty instead of passing the error to the host.
    platform::ignoreErrors([&] { name = host::HostApp::Translate(kZUR880, QStringLiteral("20000::ZUR880 Safety Analyzer")); });
    return name;
}

std::shared_ptr<host::ISetup> CPlugInZUR880::Setup()
{
    try {
        // The flag decides and not the pointer: after a failed start-up m_plugInSetup may well be
        // set, because the settings are made before the templates are read.
        if (!m_initialized)
            raise(host::HostErrors::NotInitialized, 4);
        return m_plugInSetup;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::NotInitialized}, kSource);
    }
}

std::shared_ptr<host::ITestContainer> CPlugInZUR880::Tests()
{
    try {
        if (!m_initialized || !m_tests)
            raise(host::HostErrors::NotInitialized, 4);
        return m_tests;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::NotInitialized, host::HostErrors::TemplatesUnavailable}, kSource);
    }
}

QString CPlugInZUR880::Version()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

void CPlugInZUR880::Initialize(const host::ObjectPtr&)
{
    try {
        // From here until the tree is complete the object counts as not started, so a repeated
        // start-up that fails does not go on answering with the old templates.
        m_updateNomenClature = false;
        m_initialized = false;
        DropTemplates();
        m_plugInSetup = std::make_shared<CPlugInSetup>();
        // The settings must be read before LoadTemplates, which takes the path of the template
        // file from them.
        m_plugInSetup->RegLoad(0, QString());
        // m_tests is assigned once LoadTemplates has returned. When that throws, m_tests keeps the
        // null that DropTemplates left.
        m_tests = LoadTemplates(*m_plugInSetup);
        m_initialized = true;
        // Only an object that a shared pointer holds can stay registered.
        if (const std::shared_ptr<CPlugInZUR880> self = weak_from_this().lock()) {
            // Registering follows m_initialized, because storedElement uses the plug-in object
            // only when that flag is set.
            MModuleUtils::SetPlugIn(self);
            host::ElementFactory::RegisterStored(kZUR880, storedElement);
        }
    } catch (const platform::Error& e) {
        // The templates made before the failure are gone with it.
        m_templateClasses.clear();
        MErrorTail::PassOn(e, {host::HostErrors::TemplateNotFound, host::HostErrors::TemplateInvalid, host::HostErrors::TemplateUnreadable}, kSource);
    }
}

std::shared_ptr<host::ITestContainer> CPlugInZUR880::LoadTemplates(const CPlugInSetup& setup)
{
    try {
        const std::shared_ptr<host::IXmlFile> document = host::HostXml::CreateDocument();
        // The host's notice does not decide here whether the file is usable. That is settled
        // below, by whether a TemplateData with children turns up.
        passingNotice([&] { document->Load(setup.Configuration()); });
        host::XmlElementPtr data;
        passingNotice([&] {
            if (const host::XmlElementPtr root = document->RootElement())
                data = root->FindChild(kTemplateData);
        });
        // A missing root, a missing TemplateData and one without children all leave this false and
        // end in the same error.
        bool filled = false;
        passingNotice([&] { filled = data && data->HasChildren(); });
        if (!filled)
            raise(host::HostErrors::TemplateInvalid, 3);
        // The container stays local until it is complete, so an error other than the notice gives
        // up the templates already added along with the file.
        const auto container = std::make_shared<host::HostGroupBase>();
        const host::XmlElementsPtr children = data->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i)
            passingNotice([&] {
                // A notice raised while one child is handled ends that child alone, and the loop
                // goes on with the next.
                const host::XmlElementPtr child = children->Item(i);
                if (child->Name() != kTestElement)
                    return;
                if (const host::TestElementPtr element = CreateTemplateElement(child))
                    container->Add(element, nullptr, 1);
            });
        return container;
    } catch (const platform::Error& e) {
        // Errors are given the template file's path here, where it is known. Code 53 becomes
        // TemplateNotFound and the other codes from 52 to 76 become TemplateUnreadable. Since each
        // raise leaves the function, 53 has to be tested before the general case.
        const QString file = setup.Configuration();
        const int32_t fileError = fileErrorOf(e.number());
        if (fileError == 53)
            raiseAbout(host::HostErrors::TemplateNotFound, 3, file);
        // A description that already names the file is kept, as it says more than the path alone.
        if (fileError != 0)
            raiseAbout(host::HostErrors::TemplateUnreadable, 3, e.description().contains(file) ? e.description() : file);
        // The raises in CreateTemplateElement do not give the file, so it is added here. A
        // description that contains the path is left alone, which keeps it from being named twice.
        if (e.number() == host::HostErrors::TemplateInvalid && !e.description().contains(file))
            raiseAbout(host::HostErrors::TemplateInvalid, 1, file);
        MErrorTail::PassOn(e, {host::HostErrors::TemplateInvalid}, kSource);
    }
}

host::TestElementPtr CPlugInZUR880::CreateTemplateElement(const host::XmlElementPtr& xml, int depth)
{
    try {
        // No deeper than a sequence may nest its elements: each level is a call of its own.
        if (depth > host::SequenceFile::MaxNesting)
            raise(host::HostErrors::TemplateInvalid, 3);
        // An unknown class, a missing ID or a factory that returns nothing fails the start-up as a
        // whole and not just this element, because the error travels up through LoadTemplates to
        // Initialize.
        const QString className = xml->GetAttribute(QStringLiteral("ClassName"));
        if (!isTemplateClass(className))
            raise(host::HostErrors::TemplateInvalid, 3);
        const QString idText = xml->GetAttribute(QStringLiteral("ID"));
        if (idText.isEmpty())
            raise(host::HostErrors::TemplateInvalid, 3);
        // Val takes the leading number, so "100abc" becomes 100. A text without one, such as
        // "abc", becomes 0 and is accepted; just the empty text was refused above.
        const int32_t id = platform::CLng(platform::Val(idText));
        // The factory gives the element initialised for its test ID, with its configuration.
        const host::TestElementPtr element = host::ElementFactory::Create(kZUR880, className, id);
        if (!element)
            raise(host::HostErrors::TemplateInvalid, 3);
        // This call and the loop below walk the same child list. ReadTemplateParameters has no
        // branch for TestElement, and the loop passes over the parameter tags, so the two kinds
        // may be mixed in the file.
        ReadTemplateParameters(element, xml);
        // Nested TestElement tags are read for containers alone; under a single test they are
        // passed over.
        if (const auto group = host::query<host::ITestContainer>(element)) {
            const host::XmlElementsPtr children = xml->ChildElements();
            for (int32_t i = 0; i < children->Count(); ++i) {
                const host::XmlElementPtr child = children->Item(i);
                if (child->Name() != kTestElement)
                    continue;
                // Appended, so that the children keep the file's order.
                if (const host::TestElementPtr made = CreateTemplateElement(child, depth + 1))
                    group->Add(made, nullptr, 1);
            }
        }
        // CreateStoredElement finds a template by its test ID and then looks up its address here
        // to compare the class names. Each level of the recursion enters its own element, so
        // nested templates can be found as well as top-level ones.
        m_templateClasses[element.get()] = className;
        return element;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::TemplateInvalid}, kSource);
    }
}

void CPlugInZUR880::ReadTemplateParameters(const host::TestElementPtr& element, const host::XmlElementPtr& xml)
{
    // Null for an element that is no IAutoTest; the branches for Unit, ZUR880Test and Module are
    // then not taken.
    const std::shared_ptr<IAutoTest> test = host::query<IAutoTest>(element);
    // The texts are gathered first and handed over after the loop, because SetType takes type and
    // parameter together while the file may give them in either order.
    QString type, parameter, name, description;
    host::XmlElementsPtr children;
    platform::ignoreErrors([&] { children = xml->ChildElements(); });
    const int32_t count = children ? children->Count() : 0;
    for (int32_t i = 0; i < count; ++i)
        platform::ignoreErrors([&] {
            // Each child is read under its own ignoreErrors, so an error in one tag does not stop
            // the tags after it.
            const host::XmlElementPtr child = children->Item(i);
            // Tags are compared with exact case. So is the "True" of Module: "true" or "1" sets
            // the requirement to false.
            const QString tag = child->Name();
            if (tag == QLatin1String("Type"))
                type = ReadText(child);
            else if (tag == QLatin1String("Parameter"))
                parameter = ReadText(child);
            else if (tag == QLatin1String("Name"))
                name = ReadText(child);
            else if (tag == QLatin1String("Description"))
                description = ReadText(child);
            else if (tag == QLatin1String("Unit") && test)
                test->setUnit(ReadText(child));
            else if (tag == QLatin1String("ExpectedResult") && element->Limits())
                element->Limits()->Load(child, nullptr);
            else if (tag == QLatin1String("ZUR880Test") && test && test->SafetyTest())
                readAnalyzerTest(*test->SafetyTest(), child);
            else if (tag == QLatin1String("Module") && test)
                test->setRequireModules(child->GetAttribute(QStringLiteral("Required")) == QLatin1String("True"));
        });
    const std::shared_ptr<host::ITestInfo> info = element->Info();
    if (!info)
        return;
    // Three separate steps, so that one that fails does not keep the others from being set. A text
    // the file does not give is handed over empty.
    platform::ignoreErrors([&] { info->SetType(type, parameter); });
    platform::ignoreErrors([&] { info->setDescription(description); });
    platform::ignoreErrors([&] { info->setName(name); });
}

QString CPlugInZUR880::ReadText(const host::XmlElementPtr& xml)
{
    QString text;
    platform::ignoreErrors([&] {
        // The text comes from the LID attribute alone, a numbered text of the same form as
        // "20000::ZUR880 Safety Analyzer"; content between the tags is not read.
        if (xml->HasAttribute(QStringLiteral("LID")))
            text = host::HostApp::Translate(kZUR880, xml->GetAttribute(QStringLiteral("LID")));
    });
    return text;
}

host::TestElementPtr CPlugInZUR880::CreateTest(int32_t id)
{
    // Assigned as the last step, so an error on the way, or a clone that is no IAutoTest, gives
    // null and not a half-made test.
    host::TestElementPtr copy;
    platform::ignoreErrors([&] {
        const host::TestElementPtr found = m_tests ? m_tests->FindElement(id) : nullptr;
        if (!found)
            return;
        // Cleared on every way out, a failed copy included, so that later copies keep their classes.
        const NomenclatureUpdate updating(m_updateNomenClature);
        // Has to run while updating lives, since a group being cloned looks at UpdateNomenClature.
        // The flag stays set until the lambda is left, so it covers ResetLimits too.
        const host::TestElementPtr made = found->Clone();
        const std::shared_ptr<IAutoTest> test = host::query<IAutoTest>(made);
        if (!test)
            return;
        test->ResetLimits();
        copy = made;
    });
    return copy;
}

host::TestElementPtr CPlugInZUR880::CreateStoredElement(const QString& className, int32_t testID)
{
    host::TestElementPtr found;
    platform::ignoreErrors([&] { found = m_tests ? m_tests->FindElement(testID) : nullptr; });
    // The end iterator stands for both cases, no template and a template without an entry. The
    // condition below tests for it first, so it is not dereferenced.
    const auto made = found ? m_templateClasses.find(found.get()) : m_templateClasses.end();
    if (made == m_templateClasses.end() || made->second != className)
        return nullptr;
    const host::TestElementPtr copy = CreateTest(testID);
    // CreateTest has emptied the limits, so the standards are put back before the host loads the
    // stored data into the copy.
    if (copy)
        GiveTemplateStandards(copy);
    return copy;
}

void CPlugInZUR880::GiveTemplateStandards(const host::TestElementPtr& copy)
{
    if (!copy || !m_tests)
        return;
    // The template is looked up again by test ID for each element, children included. This relies
    // on a test ID leading to the very template the element was copied from, so IDs should be
    // unique in the tree.
    const host::TestElementPtr model = m_tests->FindElement(copy->TestID());
    const host::StandardSetPtr standards = model && model->Limits() ? model->Limits()->Standards() : nullptr;
    // Standards are counted from 1. The bound is the template's count while the new standards go
    // to the copy, so the loop does not chase its own additions.
    for (int32_t i = 1; standards && copy->Limits() && i <= standards->Count(); ++i)
        copy->Limits()->CreateStandard(standards->Item(i)->Identifier(), standards->Item(i)->Name());
    // The children are visited even when the group itself has no limits or no standards.
    if (const auto group = host::query<host::ITestContainer>(copy))
        for (const host::TestElementPtr& child : group->NewEnum())
            GiveTemplateStandards(child);
}

std::shared_ptr<host::IConfigData> CPlugInZUR880::CreateDUTData()
{
    try {
        // Replaced before the search, so the data of the previous device is gone even when null is
        // returned. An empty setup also makes DeviceSetupCopy give null to results that load
        // later.
        m_dutData = std::make_shared<CModuleSetup>();
        for (const host::TestElementPtr& element : host::HostApp::CurrentElements()) {
            if (!element || element->PlugInID() != kZUR880 || element->TestID() == TestIDs::ProtectiveEarth)
                continue;
            const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(element->Configuration());
            // A test without a module setup leaves this null and the search goes on; only a setup
            // that exists and holds no modules ends it.
            const std::shared_ptr<CModuleSetup> modules = config && config->Modules() ? config->Modules()->ModuleSeup() : nullptr;
            if (modules && modules->Count() == 0) {
                m_dutData = std::make_shared<CModuleSetup>();
                return m_dutData;
            }
        }
        return nullptr;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

host::StandardPtr CPlugInZUR880::FindTemplateStandards(int32_t testID, const QString& identifier, const QString& name)
{
    host::StandardPtr copy;
    platform::ignoreErrors([&] {
        const host::TestElementPtr found = m_tests ? m_tests->FindElement(testID) : nullptr;
        const std::shared_ptr<host::ILimitData> limits = found ? found->Limits() : nullptr;
        const host::StandardSetPtr standards = limits ? limits->Standards() : nullptr;
        host::StandardPtr standard;
        platform::ignoreErrors([&] { standard = standards ? standards->Item(0, identifier, name) : nullptr; });
        if (!standard)
            return;
        // The limits are removed from this clone and not from the template's standard, which later
        // calls read again.
        copy = standard->Clone();
        // copy is already set here, so leaving now hands out the clone with all its limits.
        if (!m_plugInSetup || m_plugInSetup->Nomenclature() != 1)
            return;
        const host::StandardLimitsPtr copied = copy->Limits();
        // Runs from the last limit to the first because a removal moves the later ones down. With
        // "::B" at 2 and 3, going upwards would remove 2 and then miss the one that took its
        // place.
        for (int32_t i = copied->Count(); i >= 1; --i)
            if (copied->Item(i)->Key() == QLatin1String("::B"))
                copied->Remove(i);
    });
    return copy;
}

}  // namespace plugin
