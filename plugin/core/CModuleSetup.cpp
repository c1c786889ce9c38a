/*
 * Holds the ordered modules and groups of a setup, finds them by position or ID, and moves them to
 * and from XML and into a report table. Lookups by ID try the top-level entries first and then the
 * members of the groups, which are reached through asGroup. The counter m_lastID supplies new IDs,
 * so code that files an entry without Add has to raise the counter itself, as Load and CopyFrom
 * do. Clone builds a bare setup and fills it through CopyFrom. Saving and printing walk the
 * entries in order and descend one level into groups.
 */
#include "plugin/core/CModuleSetup.h"

#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "host/RegistryKeys.h"
#include "host/Report.h"
#include "platform/Registry.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/PlugInNames.h"

#include <QWidget>

namespace plugin {

namespace {

const QString kSource = QStringLiteral("CModuleSetup");

QString keyOf(int32_t id)
{
    return QString::number(id);
}

// Null for a null entry and for a plain module, so callers use the result itself as the test for a
// group.
std::shared_ptr<CModuleGroup> asGroup(const ModulePtr& entry)
{
    return entry && entry->IsGroup() ? std::dynamic_pointer_cast<CModuleGroup>(entry) : nullptr;
}

// Separates positions from keys in RemoveFrom: the number 3 is a position, the text "3" a key.
// Bool is not listed, so RemoveFrom ignores it.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

}  // namespace

// Only a setting of exactly 1 gives 1; another value or missing settings give 0. Without a plug-in
// the value comes from MCommon, and if that raises, the field keeps its default 0.
CModuleSetup::CModuleSetup()
{
    if (const auto plugIn = MModuleUtils::PlugIn()) {
        const auto settings = plugIn->PlugInSetup();
        m_nomenclature = settings && settings->Nomenclature() == 1 ? 1 : 0;
    } else {
        platform::ignoreErrors([&] { m_nomenclature = MCommon::GetNomenclature(); });
    }
}

CModuleSetup::~CModuleSetup() = default;

int32_t CModuleSetup::Count() const
{
    return m_entries.Count();
}

ModulePtr CModuleSetup::Item(int32_t index, int32_t id) const
{
    if (index > 0)
        return m_entries.Item(index);
    if (id <= 0)
        return nullptr;
    if (ModulePtr entry = m_entries.Item(keyOf(id)))
        return entry;
    // Reached only when no top-level entry has the ID. With module 1 and group 2 holding 3 and 4,
    // Item(0, 4) finds the member here, while Item(2, 4) returns the group, because a positive
    // index wins.
    for (const ModulePtr& entry : m_entries.Items())
        if (const auto group = asGroup(entry))
            if (ModulePtr member = group->Item(0, id))
                return member;
    return nullptr;
}

bool CModuleSetup::IsUsed(int32_t id) const
{
    if (m_entries.Contains(keyOf(id)))
        return true;
    for (const ModulePtr& entry : m_entries.Items())
        if (const auto group = asGroup(entry); group && group->ModuleCollectionGroup() && group->ModuleCollectionGroup()->Contains(keyOf(id)))
            return true;
    return false;
}

// Keeps the highest ID seen, whatever the order: 5 and then 2 leave 5, and NewID gives 6.
void CModuleSetup::RaiseCounter(int32_t id)
{
    m_lastID = std::max(m_lastID, id);
}

// With ID 0 the check looks at m_lastID + 1, the very number NewID then hands out. Any other ID
// only says that the module keeps its own; the argument's value is not used further. With the
// counter at 3, a module of ID 5 moves it to 6, so the next new ID is 7.
void CModuleSetup::Add(const ModulePtr& module, int32_t ID)
{
    if (!module)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the module to add"));
    // Checked first, so that a refused module and the counter stay as they were.
    if (IsUsed(ID == 0 ? m_lastID + 1 : module->ID()))
        RaiseDuplicateKey();
    if (ID == 0)
        module->setID(NewID());
    else if (module->ID() >= m_lastID)
        m_lastID = module->ID() + 1;
    m_entries.Add(module, keyOf(module->ID()));
}

std::vector<ModulePtr> CModuleSetup::NewEnum() const
{
    return m_entries.Items();
}

// The argument's type chooses the lookup: a module goes by its ID as key, a number is a position
// whose errors are swallowed, a text is a key, and other types do nothing. Only the given
// collection is searched, so a group's member has to be removed through its group, not through the
// setup.
void CModuleSetup::RemoveFrom(ModuleCollection& entries, const QVariant& which)
{
    if (host::holdsObject(which)) {
        if (const auto module = host::objectFrom<CModule>(which))
            entries.Remove(keyOf(module->ID()));
    } else if (isNumber(which)) {
        platform::ignoreErrors([&] { entries.Remove(platform::CLng(which.toDouble())); });
    } else if (which.typeId() == QMetaType::QString) {
        entries.Remove(which.toString());
    }
}

void CModuleSetup::Remove(const QVariant& which)
{
    RemoveFrom(m_entries, which);
}

void CModuleSetup::ReplaceModule(const ModulePtr& module, int16_t moduleID)
{
    if (!module)
        return;
    // The follower is noted before the removal, since the place is lost with the entry. In 1, 2,
    // 3, replacing 2 notes 3, leaves 1, 3 and inserts before 3. For the last entry or an unknown
    // moduleID the module goes to the end.
    const std::vector<ModulePtr> entries = m_entries.Items();
    ModulePtr next;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->ID() == moduleID) {
            next = i + 1 < entries.size() ? entries[i + 1] : nullptr;
            break;
        }
    }
    // The old key is used again, but the module's own ID is not set: the caller has to see that it
    // equals moduleID, or removal by module object looks under another key.
    const QString key = keyOf(moduleID);
    m_entries.Remove(key);
    if (next && next->ID() >= 1)
        m_entries.Insert(m_entries.IndexOf(next), module, key);
    else
        m_entries.Add(module, key);
}

void CModuleSetup::SwapModules(const ModulePtr& lower, const ModulePtr& upper)
{
    if (!lower || !upper)
        return;
    const QString lowerKey = keyOf(lower->ID());
    const QString upperKey = keyOf(upper->ID());
    // Both must be here: taking the upper one out with nowhere to put it back would lose it.
    if (lowerKey == upperKey || !m_entries.Contains(lowerKey) || !m_entries.Contains(upperKey))
        return;
    // The place is looked up after the removal, which may have shifted lower. From 1, 2, 3, lower
    // 1 and upper 3 give 1, 3, 2; lower 3 and upper 1 give 2, 3, 1.
    m_entries.Remove(upperKey);
    m_entries.Insert(m_entries.IndexOf(lowerKey) + 1, upper, upperKey);
}

std::optional<std::vector<int32_t>> CModuleSetup::PostPositions(int32_t leadType, int32_t moduleID) const
{
    std::vector<int32_t> posts;
    for (const ModulePtr& entry : m_entries.Items()) {
        if ((leadType != 0 && leadType != entry->ClassID()) || (moduleID != -1 && moduleID != entry->ID()))
            continue;
        // FirstLead 3 with 2 leads gives posts 3 and 4. A group counts with its own first post and
        // leads; its members are not visited.
        for (int32_t i = 0; i < entry->Leads(); ++i)
            posts.push_back(entry->FirstLead() + i);
    }
    return posts;
}

host::ItemCollectionPtr CModuleSetup::ModuleInfoTemplate()
{
    // The first result is kept as long as the setup lives: fields read from the registry while it
    // was empty stay in use after modules are added.
    if (m_moduleInfoTemplate)
        return m_moduleInfoTemplate;
    const ModulePtr first = m_entries.Item(1);
    const host::ItemCollectionPtr firstInfo = first ? first->ModuleInfo() : nullptr;
    host::ItemCollectionPtr fields;
    if (firstInfo) {
        // The values are blanked on a copy, so that the first module keeps its own.
        fields = firstInfo->Clone();
        for (int32_t i = 1; i <= fields->Count(); ++i)
            fields->Item(i)->setValue(QString());
    } else {
        // Also for a first entry without fields (a group without members).
        fields = std::make_shared<host::HostItemCollection>();
        fields->LoadFromRegistry(host::RegistryKeys::ModuleInfo, platform::HKEY_LOCAL_MACHINE, kZUR880);
    }
    m_moduleInfoTemplate = fields;
    return fields;
}

host::ItemCollectionPtr CModuleSetup::NewModuleInfo()
{
    const host::ItemCollectionPtr fields = ModuleInfoTemplate();
    return WithNameField(fields ? fields->Clone() : nullptr);
}

host::ItemCollectionPtr CModuleSetup::WithNameField(host::ItemCollectionPtr fields)
{
    if (!fields)
        fields = std::make_shared<host::HostItemCollection>();
    // A collection that has fields but no "Code" is returned as it is.
    if (fields->Count() == 0)
        fields->Add(QStringLiteral("Code"), QStringLiteral("Code"), QString(), true);
    return fields;
}

void CModuleSetup::setNomenclature(int32_t nomenclature)
{
    if (nomenclature == m_nomenclature)
        return;
    m_nomenclature = nomenclature;
    // A group hands its converted class on to its members. Going to 1 and back does not restore
    // class 2: it becomes 4 and then 1. Classes outside the mapping stay as they are.
    for (const ModulePtr& entry : m_entries.Items()) {
        const int32_t classID = entry->ClassID();
        int32_t converted = classID;
        if (nomenclature == 0)
            converted = classID == 4 ? 1 : classID == 5 ? 3 : classID;
        else if (nomenclature == 1)
            converted = (classID == 1 || classID == 2) ? 4 : classID == 3 ? 5 : classID;
        entry->setClassID(converted);
    }
}

// A group of 4 leads with three members and a module of 3 leads use 7, leaving 3 of the 10. Add
// does not check this budget, so FreeLeads can become negative.
int32_t CModuleSetup::UsedLeads() const
{
    int32_t used = 0;
    for (const ModulePtr& entry : m_entries.Items())
        used += entry->Leads();
    return used;
}

// source must be another setup, because the entries here are cleared before those of source are
// read.
void CModuleSetup::CopyFrom(const CModuleSetup& source)
{
    m_readOnly = source.m_readOnly;
    m_nomenclature = source.m_nomenclature;
    // The counter is rebuilt from the copied IDs, group members included. If source has lost its
    // module 9 and 6 is now its highest ID, the copy's next new ID is 7.
    m_lastID = 0;
    m_entries.Clear();
    // An entry that cannot be copied fails the copy rather than leaving the device short of it.
    for (const ModulePtr& entry : source.m_entries.Items()) {
        const auto copy = std::dynamic_pointer_cast<CModule>(entry->Clone());
        if (!copy)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the copy of module %1").arg(entry->ID()));
        if (const auto group = asGroup(copy))
            for (const ModulePtr& member : group->NewEnum())
                RaiseCounter(member->ID());
        RaiseCounter(copy->ID());
        m_entries.Add(copy, keyOf(copy->ID()));
    }
}

std::shared_ptr<host::IConfigData> CModuleSetup::Clone()
{
    try {
        // The constructor is protected, so make_shared cannot reach it. Unset skips the settings
        // look-up, as CopyFrom sets the nomenclature.
        auto copy = std::shared_ptr<CModuleSetup>(new CModuleSetup(Unset{}));
        copy->CopyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

host::DialogPtr CModuleSetup::CreateDialog()
{
    host::DialogPtr dialog;
    platform::ignoreErrors([&] {
        // lock gives null instead of raising when no shared pointer holds the setup.
        const std::shared_ptr<CModuleSetup> self = weak_from_this().lock();
        const std::shared_ptr<IElementSetupForm> form = MSetupForms::NewElementSetup();
        if (!self || !form)
            return;
        QWidget* editor = form->CreateSetupCtrl(QString::fromLatin1(ProgIDs::XModuleSetup));
        form->Initialize(host::objectVariant(self));
        if (editor)
            editor->setProperty("Caption", QString());
        // Set last, so that an error in an earlier step returns null and not a half-prepared form.
        dialog = form;
    });
    return dialog;
}

void CModuleSetup::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the element to load"));
        if (element->Name() != QLatin1String("PlugInData") || element->GetAttribute(QStringLiteral("PlugIn")) != kZUR880)
            host::HostErrors::Raise(kZUR880, host::HostErrors::WrongElement, kSource, 4);
        const host::XmlElementPtr setup = element->FindChild(QStringLiteral("ModuleSetup"));
        if (!setup)
            host::HostErrors::Raise(kZUR880, host::HostErrors::WrongElement, kSource, 1);
        // Both element checks come before the first change, so a wrong element leaves the setup as
        // it was. An error further on does not restore it: the entries read up to then remain.
        m_readOnly = setup->GetAttribute(QStringLiteral("ReadOnly")) == QLatin1String("True");
        // Missing text counts as 0, which matches Save leaving 0 out. The field is set directly,
        // so the classes in the file are taken as they stand.
        m_nomenclature = platform::CLng(platform::Val(setup->GetAttribute(QStringLiteral("Nomenclature"))));
        m_entries.Clear();
        if (!setup->HasChildren())
            return;
        const host::XmlElementsPtr children = setup->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr child = children->Item(i);
            auto module = std::make_shared<CModule>();
            // Read as a plain module first to learn whether it is a group; a group is then read
            // again from the same element as a CModuleGroup.
            module->Load(child, context);
            ModulePtr entry = module;
            if (module->IsGroup()) {
                auto group = std::make_shared<CModuleGroup>();
                // Must precede the members: group->Add gives them the group ID loaded here, and
                // takes leads and class from a member only if the loaded leads are 0.
                group->Load(child, context);
                const host::XmlElementsPtr members = child->ChildElements();
                for (int32_t j = 0; j < members->Count(); ++j) {
                    auto member = std::make_shared<CModule>();
                    member->Load(members->Item(j), context);
                    // Groups do not nest; its members would be lost.
                    if (member->IsGroup())
                        host::HostErrors::Raise(kZUR880, host::HostErrors::WrongElement, kSource, 1);
                    // A second member of an ID stays out without an error, as stored files
                    // expect; the group's other members load. Add refuses it for the editors.
                    const auto members = group->ModuleCollectionGroup();
                    if (!members || !members->Contains(keyOf(member->ID())))
                        group->Add(member, member->ID());
                    RaiseCounter(member->ID());
                }
                entry = group;
            }
            RaiseCounter(entry->ID());
            // Filed directly, since Add would move the counter one past the ID. After IDs 3, 8 and
            // 5 in a new setup the counter is 8 and the next new ID 9.
            m_entries.Add(entry, keyOf(entry->ID()));
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::WrongElement}, kSource);
    }
}

host::XmlElementPtr CModuleSetup::Save(const host::XmlDocumentPtr& document)
{
    try {
        const auto create = [&](const QString& name) { return MXmlUtils::CreateElement(document, name, host::HostErrors::ElementNotCreated, kSource, 1); };
        host::XmlElementPtr root = create(QStringLiteral("PlugInData"));
        root->SetAttribute(QStringLiteral("PlugIn"), kZUR880);
        host::XmlElementPtr setup = create(QStringLiteral("ModuleSetup"));
        // Default values are left out; Load takes their absence as not read-only and nomenclature
        // 0.
        if (m_readOnly)
            setup->SetAttribute(QStringLiteral("ReadOnly"), QStringLiteral("True"));
        if (m_nomenclature != 0)
            setup->SetAttribute(QStringLiteral("Nomenclature"), host::HostUtils::ToText(m_nomenclature));
        root->AppendChild(setup);
        for (const ModulePtr& entry : m_entries.Items()) {
            const auto group = asGroup(entry);
            // Entries raise when they make no element: none is left out.
            const host::XmlElementPtr element = entry->Save(document);
            setup->AppendChild(element);
            if (!group)
                continue;
            // The group's own Save writes no members, so they are appended below its element,
            // where Load looks for them.
            for (const ModulePtr& member : group->NewEnum())
                element->AppendChild(member->Save(document));
        }
        return root;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ElementNotCreated}, kSource);
    }
}

void CModuleSetup::PrintReport(const host::ReportPtr& report)
{
    if (report && Count() > 0)
        PrintModuleTable(report);
}

// Report calls are wrapped one by one, so a failing step loses only its own effect and the rest
// still prints.
void CModuleSetup::PrintModuleTable(const host::ReportPtr& report) const
{
    if (!report)
        return;
    using platform::ignoreErrors;
    const auto T = [&](const QString& text) {
        QString translated;
        ignoreErrors([&] { translated = report->Translate(kZUR880, text); });
        return translated;
    };
    const auto print = [&](const QString& format, const QString& header, const QString& rows, int32_t color) {
        ignoreErrors([&] { report->PrintTable(format, header, rows, color, 0, 0); });
    };

    ignoreErrors([&] { report->SetStyle(3); });
    ignoreErrors([&] {
        if (const auto font = report->Font()) {
            font->setUnderline(false);
            font->setSize(10);
        }
    });
    qint64 pageWidth = 0;
    ignoreErrors([&] { pageWidth = report->PageWidth(-1); });
    print(QStringLiteral("<%1").arg(pageWidth), QString(), T(QStringLiteral("20514::Module setup")), 0);

    ignoreErrors([&] { report->SetStyle(5); });
    ignoreErrors([&] { report->SetFlag(1); });
    // 2750 is the sum of the fixed columns, 750 + 1000 + 1000. A page width of 9750 leaves 7000
    // for the information column.
    const qint64 infoWidth = pageWidth - 2750;
    const QString headerFormat = QStringLiteral("^+750|<+%1|^+1000|^+!1000").arg(infoWidth);
    const QString headerText = QStringLiteral("#|") + T(QStringLiteral("20515::Module info")) + QLatin1Char('|') +
                               T(QStringLiteral("20516::Class")) + QLatin1Char('|') + T(QStringLiteral("20517::Leads")) +
                               QLatin1Char(';');
    ignoreErrors([&] { report->SetSpacing(20); });
    ignoreErrors([&] { report->SetBorder(2); });
    print(headerFormat, headerText, QString(), 0xC0C0C0);

    ignoreErrors([&] { report->SetStyle(6); });
    ignoreErrors([&] { report->SetFlag(1); });
    // Rows have five columns under four headings: the information column is split into halves,
    // 3500 each for a width of 7000. A single arg call fills both %1 places.
    const qint64 halfWidth = infoWidth / 2;
    const QString rowFormat = QStringLiteral("^+750|<+%1|<+%1|^+1000|^+!1000").arg(halfWidth);
    ignoreErrors([&] { report->SetBorder(1); });
    ignoreErrors([&] { report->SetSpacing(1); });

    const auto printModule = [&](const ModulePtr& module) {
        QString rows;
        ignoreErrors([&] { rows = module->CreateReportData(report); });
        if (!rows.isEmpty())
            print(rowFormat, QString(), rows, 0);
    };
    for (const ModulePtr& entry : m_entries.Items()) {
        // A group's own CreateReportData returns empty text, so its members are printed in its
        // place.
        if (const auto group = asGroup(entry)) {
            for (const ModulePtr& member : group->NewEnum())
                printModule(member);
        } else {
            printModule(entry);
        }
    }
}

}  // namespace plugin
