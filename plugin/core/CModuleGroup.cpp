/*
 * Keeps modules that act as one entry: the group holds its own ID, class, lead count and first
 * post, and hands changes of the first three down to its members. Members live in m_members, which
 * the first Add creates, and are filed under their ID as decimal text; the base class's m_entries
 * does not see them. Load and Save handle the group's own attributes only, while CModuleSetup
 * reads and writes the members. Load has to run before members are added, because it sets the
 * fields directly.
 */
#include "plugin/core/CModuleGroup.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/PlugInNames.h"

namespace plugin {

namespace {

const QString kSource = QStringLiteral("PelkorWX50.CModuleGroup");

// A member's GroupID has 16 bits; a group ID beyond them leaves the member's as it was.
void setGroupOf(const ModulePtr& member, int32_t groupID)
{
    platform::ignoreErrors([&] { member->setGroupID(platform::CInt(groupID)); });
}

// Blank text keeps current, so a missing attribute does not reset the field to 0. Anything else
// must fit 16 bits: with 40000, CInt raises and the handler in Load deals with the error.
int16_t shortAttribute(const host::XmlElementPtr& element, const QString& name, int16_t current)
{
    return element->GetAttribute(name).trimmed().isEmpty() ? current
                                                           : platform::CInt(MXmlUtils::GetFiniteNumberAttribute(element, name, current, kSource));
}

}  // namespace

CModuleGroup::CModuleGroup() : CModule(AsGroup{}), CModuleSetup(Unset{}) {}

CModuleGroup::~CModuleGroup() = default;

void CModuleGroup::Load(const host::XmlElementPtr& element, const host::LoadContextPtr&)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the element to load"));
        if (element->Name() != QLatin1String("Module"))
            host::HostErrors::RaiseAbout(kZUR880, host::HostErrors::WrongElement, kSource, 1,
                                         QStringLiteral("<%1> is no <Module>").arg(element->Name()));
        if (element->GetAttribute(QStringLiteral("ID")).isEmpty())
            host::HostErrors::RaiseAbout(kZUR880, host::HostErrors::MissingID, kSource, 1, QStringLiteral("a <Module> without ID"));
        // The members are not here yet: nothing is passed on.
        m_id = MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("ID"), m_id, kSource);
        m_classID = MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("Class"), m_classID, kSource);
        m_leads = shortAttribute(element, QStringLiteral("Leads"), m_leads);
        m_firstLead = shortAttribute(element, QStringLiteral("FirstLead"), m_firstLead);
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::WrongElement, host::HostErrors::MissingID}, kSource);
    }
}

host::XmlElementPtr CModuleGroup::Save(const host::XmlDocumentPtr& document)
{
    try {
        // A group left out would lose its members without a word.
        host::XmlElementPtr element = MXmlUtils::CreateElement(document, QStringLiteral("Module"), host::HostErrors::ElementNotCreated, kSource, 1);
        element->SetAttribute(QStringLiteral("ID"), host::HostUtils::ToText(m_id));
        element->SetAttribute(QStringLiteral("Group"), QStringLiteral("True"));
        element->SetAttribute(QStringLiteral("Class"), host::HostUtils::ToText(m_classID));
        element->SetAttribute(QStringLiteral("Leads"), host::HostUtils::ToText(int(m_leads)));
        element->SetAttribute(QStringLiteral("FirstLead"), host::HostUtils::ToText(int(m_firstLead)));
        return element;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ElementNotCreated}, kSource);
    }
}

QString CModuleGroup::CModule_ClassForReport() const
{
    return MModuleUtils::ModuleClassToStandard(m_classID);
}

// Members receive the ID as their GroupID; their own IDs and keys stay. The setup holding the
// group is not told, so an entry already filed there stays under its old key.
void CModuleGroup::setID(int32_t id)
{
    if (id == m_id)
        return;
    m_id = id;
    for (const ModulePtr& member : NewEnum())
        setGroupOf(member, id);
}

QString CModuleGroup::Class() const
{
    return MModuleUtils::ModuleClassToStandard(m_classID);
}

void CModuleGroup::setClass(const QString& text)
{
    setClassID(MModuleUtils::ModuleClassFromText(text));
}

// An unchanged class returns early, so a member given another class on its own is not brought back
// into line by setting the same class again.
void CModuleGroup::setClassID(int32_t classID)
{
    if (classID == m_classID)
        return;
    m_classID = classID;
    for (const ModulePtr& member : NewEnum())
        member->setClassID(classID);
}

QString CModuleGroup::Code() const
{
    return host::HostApp::Translate(kZUR880, QStringLiteral("20504::Group"));
}

host::ItemCollectionPtr CModuleGroup::ModuleInfo() const
{
    const ModulePtr first = Item(1, 0);
    return first ? first->ModuleInfo() : nullptr;
}

QString CModuleGroup::ToolTipText() const
{
    QString text = Code() + QStringLiteral(": ");
    for (const ModulePtr& member : NewEnum())
        text += member->ToolTipText() + QStringLiteral("; ");
    return text;
}

// Count includes emptied slots, so a filter made up of such slots is still put to the members. A
// group without members passes only when the filter is null or has no slots.
bool CModuleGroup::ApplyFilter(const std::shared_ptr<CModuleFilter>& filter) const
{
    if (!filter || filter->Count() == 0)
        return true;
    for (const ModulePtr& member : NewEnum())
        if (member->ApplyFilter(filter))
            return true;
    return false;
}

void CModuleGroup::setLeads(int32_t leads)
{
    // Compared after narrowing, so that group and members hold the same 16-bit value: 65540
    // becomes 4 and changes nothing in a group of 4 leads.
    const auto stored = int16_t(leads);
    if (stored == m_leads)
        return;
    m_leads = stored;
    for (const ModulePtr& member : NewEnum())
        member->setLeads(stored);
}

int32_t CModuleGroup::Count() const
{
    return m_members ? m_members->Count() : 0;
}

ModulePtr CModuleGroup::Item(int32_t index, int32_t id) const
{
    if (!m_members)
        return nullptr;
    if (index > 0)
        return m_members->Item(index);
    if (id > 0)
        return m_members->Item(QString::number(id));
    return nullptr;
}

void CModuleGroup::Add(const ModulePtr& module, int32_t ID)
{
    if (!module)
        return;
    if (!m_members)
        m_members = std::make_shared<ModuleCollection>();
    // Checked first: a refused member must come out unchanged.
    const QString key = QString::number(ID);
    if (m_members->Contains(key))
        RaiseDuplicateKey();
    // A first module with 2 leads and class 4 gives the group 2 and 4. Once the group has leads,
    // from Load for instance, a module joins with its own leads and class unchanged.
    if (m_leads == 0) {
        m_leads = int16_t(module->Leads());
        m_classID = module->ClassID();
    }
    // The module's ID and its key must agree, because removal by module object looks under the
    // module's ID.
    module->setID(ID);
    setGroupOf(module, m_id);
    module->setInGroup(true);
    m_members->Add(module, key);
}

std::vector<ModulePtr> CModuleGroup::NewEnum() const
{
    return m_members ? m_members->Items() : std::vector<ModulePtr>{};
}

// Leads and class stay after the last member has left, so a module added later sets them anew only
// if the leads are 0.
void CModuleGroup::Remove(const QVariant& which)
{
    if (m_members)
        RemoveFrom(*m_members, which);
}

std::shared_ptr<host::IConfigData> CModuleGroup::Clone()
{
    // A member that cannot be copied fails the whole copy: a group one member short would pass
    // for the device's.
    try {
        auto copy = std::make_shared<CModuleGroup>();
        for (const ModulePtr& member : NewEnum()) {
            const auto memberCopy = std::dynamic_pointer_cast<CModule>(member->Clone());
            if (!memberCopy)
                MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the copy of member %1").arg(member->ID()));
            copy->Add(memberCopy, member->ID());
        }
        // These setters come after the members because they pass values on to those present. Until
        // here the copy has the first member's leads and class, and the copied members have group
        // ID 0.
        copy->setID(m_id);
        copy->setLeads(m_leads);
        copy->setClassID(m_classID);
        copy->setFirstLead(m_firstLead);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

}  // namespace plugin
