/*
 * Copies, loads and saves the option objects of a configuration, each as one XML element. Load
 * checks the element before it touches a field and then fills the object in place, so an error
 * partway leaves new values beside old or default ones. Save builds a fresh element from the
 * fields and returns it without attaching it; that is left to the caller. The two must agree on
 * element and attribute names. The module options alone hold further objects, a filter and a
 * module setup, and pass the copying, loading and saving on to them.
 */
#include "plugin/core/CCfgOptions.h"

#include "host/HostErrors.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MXmlUtils.h"

namespace plugin {

using MXmlUtils::GetBoolAttribute;
using MXmlUtils::GetNumberAttribute;
using MXmlUtils::SetBoolAttribute;
using MXmlUtils::SetNumberAttribute;

namespace {

const QString kTestOptions = QStringLiteral("CCfgTestOptions");
const QString kModuleOptions = QStringLiteral("CCfgModuleOptions");
const QString kButtonOptions = QStringLiteral("CCfgButtonOptions");
const QString kResistOptions = QStringLiteral("CCfgResistOptions");
const QString kPlugInData = QStringLiteral("PlugInData");

// The option classes' own saves report an element they cannot create with this kind.
constexpr int32_t kSaveKind = 2;

// Runs first in each Load, so a null element raises before anything in the object has changed. The
// element's name is not checked.
void requireElement(const host::XmlElementPtr& element, const QString& source)
{
    if (!element)
        MErrorTail::RaiseMissingObject(source, QStringLiteral("the element to load"));
}

// The error names both the child and its parent. Its source is fixed to the test options, so
// another class using this helper would be reported under the wrong name.
host::XmlElementPtr requiredChild(const host::XmlElementPtr& element, const QString& name)
{
    host::XmlElementPtr child = element->FindChild(name);
    if (!child)
        MErrorTail::RaiseMissingObject(kTestOptions, QStringLiteral("the element \"%1\" of \"%2\"").arg(name, element->Name()));
    return child;
}

// Gives the Save methods one way to create elements; source names the option class that a failure
// is reported for.
host::XmlElementPtr CreateOptionElement(const host::XmlDocumentPtr& document, const QString& name, const QString& source)
{
    return MXmlUtils::CreateElement(document, name, host::HostErrors::ElementNotCreated, source, kSaveKind);
}

// A 16-bit field keeps the low 16 bits of the number stored.
int16_t low16(int32_t value)
{
    // Larger numbers wrap instead of raising: 70000 becomes 4464 and 65535 becomes -1.
    return int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
}

}  // namespace

// --- CCfgTestOptions ---

std::shared_ptr<CCfgTestOptions> CCfgTestOptions::Clone() const
{
    // Fields are copied one by one, so a field added to the class keeps its default in the copy
    // until it gets a line here.
    auto copy = std::make_shared<CCfgTestOptions>();
    copy->Opt = Opt;
    copy->HaltOnFail = HaltOnFail;
    copy->MultiPE = MultiPE;
    copy->Before = Before;
    copy->After = After;
    copy->On = On;
    copy->Off = Off;
    copy->m_plConfiguration = m_plConfiguration;
    copy->m_mapPolarity = m_mapPolarity;
    copy->MAPVoltage = MAPVoltage;
    copy->MAPCurrent = MAPCurrent;
    copy->m_powerOffScreen = m_powerOffScreen;
    return copy;
}

void CCfgTestOptions::Load(const host::XmlElementPtr& element)
{
    requireElement(element, kTestOptions);
    // Run, StopOnPC and Delay are separate child elements, while the remaining settings are
    // attributes of the element itself. Save has to write each value at the level where it is read
    // here.
    const host::XmlElementPtr run = requiredChild(element, QStringLiteral("Run"));
    Opt = GetBoolAttribute(run, QStringLiteral("Opt"));
    HaltOnFail = GetBoolAttribute(run, QStringLiteral("HaltOnFail"));
    MultiPE = GetBoolAttribute(run, QStringLiteral("MultiPE"));
    AppliedParts = GetNumberAttribute(run, QStringLiteral("AppliedParts"), 0);

    const host::XmlElementPtr stopOnPC = requiredChild(element, QStringLiteral("StopOnPC"));
    Before = GetBoolAttribute(stopOnPC, QStringLiteral("Before"));
    After = GetBoolAttribute(stopOnPC, QStringLiteral("After"));
    m_plConfiguration = GetNumberAttribute(element, QStringLiteral("PLConfiguration"), 0);
    m_powerOffScreen = GetNumberAttribute(element, QStringLiteral("PowerOff"), 0);

    const host::XmlElementPtr delay = requiredChild(element, QStringLiteral("Delay"));
    // The fallbacks 2 and 0 equal the initial values of the fields, so an absent delay loads as in
    // a new object.
    On = low16(GetNumberAttribute(delay, QStringLiteral("On"), 2));
    Off = low16(GetNumberAttribute(delay, QStringLiteral("Off"), 0));

    m_mapPolarity = GetNumberAttribute(element, QStringLiteral("MAPPolarity"), 0);
    MAPVoltage = GetNumberAttribute(element, QStringLiteral("MAPVoltage"), 0);
    MAPCurrent = GetNumberAttribute(element, QStringLiteral("MAPCurrent"), 0);
    m_plConfiguration = GetNumberAttribute(element, QStringLiteral("PLConfiguration"), 0);
    m_powerOffScreen = GetNumberAttribute(element, QStringLiteral("PowerOff"), 0);
}

host::XmlElementPtr CCfgTestOptions::Save(const host::XmlDocumentPtr& document) const
{
    // Binds the document and the error source, so that the four elements below differ by name
    // alone.
    const auto create = [&](const QString& name) { return CreateOptionElement(document, name, kTestOptions); };
    host::XmlElementPtr options = create(QStringLiteral("TestOptions"));

    host::XmlElementPtr run = create(QStringLiteral("Run"));
    SetBoolAttribute(run, QStringLiteral("Opt"), Opt);
    SetBoolAttribute(run, QStringLiteral("HaltOnFail"), HaltOnFail);
    SetBoolAttribute(run, QStringLiteral("MultiPE"), MultiPE);
    SetNumberAttribute(run, QStringLiteral("AppliedParts"), AppliedParts);
    options->AppendChild(run);

    host::XmlElementPtr stopOnPC = create(QStringLiteral("StopOnPC"));
    SetBoolAttribute(stopOnPC, QStringLiteral("Before"), Before);
    SetBoolAttribute(stopOnPC, QStringLiteral("After"), After);
    options->AppendChild(stopOnPC);

    host::XmlElementPtr delay = create(QStringLiteral("Delay"));
    SetNumberAttribute(delay, QStringLiteral("On"), On);
    SetNumberAttribute(delay, QStringLiteral("Off"), Off);
    options->AppendChild(delay);

    SetNumberAttribute(options, QStringLiteral("MAPVoltage"), MAPVoltage);
    SetNumberAttribute(options, QStringLiteral("MAPPolarity"), m_mapPolarity);
    SetNumberAttribute(options, QStringLiteral("MAPCurrent"), MAPCurrent);
    SetNumberAttribute(options, QStringLiteral("PLConfiguration"), m_plConfiguration);
    SetNumberAttribute(options, QStringLiteral("PowerOff"), m_powerOffScreen);
    return options;
}

// --- CCfgModuleOptions ---

CCfgModuleOptions::CCfgModuleOptions() : m_filter(std::make_shared<CModuleFilter>()), m_moduleSetup(std::make_shared<CModuleSetup>())
{
}

CCfgModuleOptions::~CCfgModuleOptions() = default;

void CCfgModuleOptions::setFilter(const std::shared_ptr<CModuleFilter>& filter)
{
    // Together with the constructor and Load, which both create a filter, this check keeps
    // m_filter from ever being null. Clone and Save rely on that and use it without a test; the
    // module setup may be null and is tested there.
    if (!filter)
        MErrorTail::RaiseMissingObject(kModuleOptions, QStringLiteral("the module filter"));
    m_filter = filter;
}

std::shared_ptr<CCfgModuleOptions> CCfgModuleOptions::Clone() const
{
    auto copy = std::make_shared<CCfgModuleOptions>();
    copy->Sep = Sep;
    copy->Exp = Exp;
    copy->Stop = Stop;
    copy->m_overridePatientLead = m_overridePatientLead;
    copy->m_plConfigurationVisible = m_plConfigurationVisible;
    // Sharing the pointer would let a change to the copy's setup show in the original. The cast is
    // needed to store the result of Clone as a CModuleSetup.
    copy->m_moduleSetup = m_moduleSetup ? std::dynamic_pointer_cast<CModuleSetup>(m_moduleSetup->Clone()) : nullptr;
    copy->m_filter = m_filter->Clone();
    return copy;
}

void CCfgModuleOptions::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    requireElement(element, kModuleOptions);
    // New objects replace the old ones instead of being emptied, so filter items do not pile up
    // over repeated loads, and anyone still holding the earlier filter or setup keeps it
    // unchanged.
    m_filter = std::make_shared<CModuleFilter>();
    m_moduleSetup = std::make_shared<CModuleSetup>();
    m_plConfigurationVisible = true;
    Sep = GetBoolAttribute(element, QStringLiteral("Sep"));
    Exp = GetBoolAttribute(element, QStringLiteral("Exp"));
    Stop = GetBoolAttribute(element, QStringLiteral("Stop"));
    m_overridePatientLead = GetBoolAttribute(element, QStringLiteral("Override"));

    const host::XmlElementsPtr children = element->ChildElements();
    // The children are walked twice, first for the filter items and then for the module setup, so
    // it does not matter where "PlugInData" stands among them. The filter items keep their order
    // in the element.
    for (int32_t i = 0; i < children->Count(); ++i) {
        const host::XmlElementPtr child = children->Item(i);
        if (child->Name() == kPlugInData)
            continue;
        // Created anew for each child, so nothing of the previous item can carry over.
        CModuleFilterItem item;
        item.Load(child);
        m_filter->Add(item.Name, item.ValueFilter, 0);
    }
    for (int32_t i = 0; i < children->Count(); ++i) {
        const host::XmlElementPtr child = children->Item(i);
        if (child->Name() != kPlugInData)
            continue;
        auto setup = std::make_shared<CModuleSetup>();
        setup->Load(child, context);
        // Assigned only after loading succeeded: if it raises, the setup held before stays. Each
        // further "PlugInData" replaces the one before it.
        m_moduleSetup = setup;
    }
}

host::XmlElementPtr CCfgModuleOptions::Save(const host::XmlDocumentPtr& document) const
{
    host::XmlElementPtr options = CreateOptionElement(document, QStringLiteral("ModuleOptions"), kModuleOptions);
    SetBoolAttribute(options, QStringLiteral("Sep"), Sep);
    SetBoolAttribute(options, QStringLiteral("Exp"), Exp);
    SetBoolAttribute(options, QStringLiteral("Stop"), Stop);
    SetBoolAttribute(options, QStringLiteral("Override"), m_overridePatientLead);
    // A slot emptied by the filter editor and not yet closed holds no criterion to store.
    for (int32_t i = 1; i <= m_filter->Count(); ++i)
        if (const auto item = m_filter->Item(i))
            if (host::XmlElementPtr e = item->Save(document))
                options->AppendChild(e);
    // A null setup writes no element, and loading that result gives a new default setup, not null.
    if (m_moduleSetup)
        if (host::XmlElementPtr e = m_moduleSetup->Save(document))
            options->AppendChild(e);
    return options;
}

// --- CCfgButtonOptions ---

std::shared_ptr<CCfgButtonOptions> CCfgButtonOptions::Clone() const
{
    // The copy constructor suffices because the flags are plain values; a field added later is
    // copied without a change here.
    return std::make_shared<CCfgButtonOptions>(*this);
}

void CCfgButtonOptions::Load(const host::XmlElementPtr& element)
{
    requireElement(element, kButtonOptions);
    Skip = GetBoolAttribute(element, QStringLiteral("Skip"));
    NA = GetBoolAttribute(element, QStringLiteral("NA"));
    Step = GetBoolAttribute(element, QStringLiteral("Step"));
}

host::XmlElementPtr CCfgButtonOptions::Save(const host::XmlDocumentPtr& document) const
{
    // The element is called "EnableBtn", unlike the class; whoever looks it up in a stored
    // configuration needs this name.
    host::XmlElementPtr options = CreateOptionElement(document, QStringLiteral("EnableBtn"), kButtonOptions);
    SetBoolAttribute(options, QStringLiteral("Skip"), Skip);
    SetBoolAttribute(options, QStringLiteral("NA"), NA);
    SetBoolAttribute(options, QStringLiteral("Step"), Step);
    return options;
}

// --- CCfgResistOptions ---

std::shared_ptr<CCfgResistOptions> CCfgResistOptions::Clone() const
{
    return std::make_shared<CCfgResistOptions>(*this);
}

void CCfgResistOptions::Load(const host::XmlElementPtr& element)
{
    requireElement(element, kResistOptions);
    // This flag is stored as a number, unlike the True and False texts of the other options, so it
    // cannot be read with GetBoolAttribute.
    SkipCalibration = GetNumberAttribute(element, QStringLiteral("SkipCalibration"), 0) != 0;
}

host::XmlElementPtr CCfgResistOptions::Save(const host::XmlDocumentPtr& document) const
{
    host::XmlElementPtr options = CreateOptionElement(document, QStringLiteral("ResOptions"), kResistOptions);
    // Saving normalizes the number: a stored "1" loads as true and is written back as "-1".
    SetNumberAttribute(options, QStringLiteral("SkipCalibration"), SkipCalibration ? -1 : 0);
    return options;
}

}  // namespace plugin
