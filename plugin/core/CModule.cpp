/*
 * Names a module, tests it against a filter, turns it into report rows, copies it and moves it to
 * and from XML. Name, filter test and report all draw on the information fields. Code, setCode,
 * Load and Save use m_moduleInfo and m_id directly, while the other methods mostly go through the
 * virtual accessors, so that a derived class can answer from its own state. While m_id is 0, Code
 * returns m_code, which is neither copied nor saved.
 */
#include "plugin/core/CModule.h"

#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "host/Report.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/PlugInNames.h"

namespace plugin {

namespace {
const QString kSource = QStringLiteral("CModule");
const QString kModule = QStringLiteral("Module");
}  // namespace

// Starts with an empty collection, because Load and Save raise an error when there is none.
CModule::CModule() : m_moduleInfo(std::make_shared<host::HostItemCollection>()) {}

CModule::~CModule() = default;

QString CModule::Class() const
{
    return MModuleUtils::ModuleClassToStandard(ClassID());
}

void CModule::setClass(const QString& text)
{
    setClassID(MModuleUtils::ModuleClassFromText(text));
}

QString CModule::Code() const
{
    if (m_id == 0)
        return m_code;
    QString firstValue;
    QString keyValue;
    if (m_moduleInfo) {
        for (int32_t i = 1; i <= m_moduleInfo->Count(); ++i) {
            const host::ItemCollectionItemPtr item = m_moduleInfo->Item(i);
            const QString value = item->Value();
            if (firstValue.isEmpty())
                firstValue = value;
            if (item->IsKey())
                keyValue = value;
        }
    }
    // An empty key field does not hide the others: with the key empty and a second field "ECG",
    // the result is "ECG".
    return keyValue.isEmpty() ? firstValue : keyValue;
}

void CModule::setCode(const QString& code)
{
    if (m_moduleInfo) {
        host::ItemCollectionItemPtr target;
        for (int32_t i = 1; i <= m_moduleInfo->Count() && !target; ++i)
            if (m_moduleInfo->Item(i)->IsKey())
                target = m_moduleInfo->Item(i);
        // Without a key field the first field takes the name, where Code finds it again as the
        // first filled value.
        if (!target)
            target = m_moduleInfo->Item(1);
        if (target)
            target->setValue(code);
    }
    // The fields are written whatever the ID, but Code reads them only once the ID is not 0; until
    // then it needs this text.
    if (m_id == 0)
        m_code = code;
}

QString CModule::ToolTipText() const
{
    const QString code = Code();
    const host::ItemCollectionPtr info = ModuleInfo();
    const host::ItemCollectionItemPtr first = info ? info->Item(1) : nullptr;
    if (first && first->Value() != code)
        return code + QStringLiteral(" (") + first->Value() + QLatin1Char(')');
    return code;
}

bool CModule::ApplyFilter(const std::shared_ptr<CModuleFilter>& filter) const
{
    bool passes = !filter || filter->Count() == 0;
    const host::ItemCollectionPtr info = ModuleInfo();
    // One matching criterion is enough: the loop ends at the first field whose value equals its
    // criterion exactly. Null entries, which CModuleFilter::Remove can leave, are skipped.
    for (int32_t i = 1; !passes && info && i <= filter->Count(); ++i) {
        const std::shared_ptr<CModuleFilterItem> criterion = filter->Item(i);
        if (!criterion)
            continue;
        const host::ItemCollectionItemPtr field = info->Item(0, criterion->Name);
        passes = field && field->Value() == criterion->ValueFilter;
    }
    // Class and leads are required even without a filter, so a module of class 0 or without posts
    // is turned down in either case.
    return passes && ClassID() != 0 && Leads() >= 1;
}

QString CModule::CreateReportData(const host::ReportPtr& report) const
{
    // Field texts must not break the table or the report's rich-text markup.
    const auto safe = [&](const QString& text) {
        return report ? report->ReplaceChars(text, QStringLiteral("|;{}"), QStringLiteral(" ,()")) : text;
    };
    QString firstPair;
    QString furtherRows;
    const host::ItemCollectionPtr info = ModuleInfo();
    for (int32_t i = 1; info && i <= info->Count(); ++i) {
        const host::ItemCollectionItemPtr item = info->Item(i);
        const QString pair = safe(item->Caption()) + QLatin1Char('|') + safe(item->Value());
        if (i == 1)
            firstPair = pair;
        else
            furtherRows += QLatin1Char('|') + pair + QLatin1Char(';');
    }
    // ID 3, class 2, four leads and the fields Name=ECG and Type=X give
    // "3|Name|ECG|BF|4;|Type|X;". Further rows begin with an empty ID cell.
    return QString::number(ID()) + QLatin1Char('|') + firstPair + QLatin1Char('|') + Class() + QLatin1Char('|') +
           QString::number(Leads()) + QLatin1Char(';') + furtherRows;
}

// Reads the source through its virtual getters, so one that overrides them is copied with the
// values it reports. The fields are cloned so that editing them later does not change the source.
void CModule::CopyFrom(const CModule& source)
{
    m_id = source.ID();
    setLeads(source.Leads());
    m_groupID = source.GroupID();
    m_classID = source.ClassID();
    m_firstLead = source.FirstLead();
    // A missing collection is copied as missing rather than failing the copy.
    const host::ItemCollectionPtr info = source.ModuleInfo();
    m_moduleInfo = info ? info->Clone() : nullptr;
}

std::shared_ptr<host::IConfigData> CModule::Clone()
{
    try {
        auto copy = std::make_shared<CModule>();
        copy->CopyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CModule::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the element to load"));
        if (element->Name() != kModule)
            host::HostErrors::RaiseAbout(kZUR880, host::HostErrors::WrongElement, kSource, 1,
                                         QStringLiteral("<%1> is no <Module>").arg(element->Name()));
        // Tested before the ID, so a group element needs none. Only the exact text "True" counts.
        if (element->GetAttribute(QStringLiteral("Group")) == QLatin1String("True")) {
            m_isGroup = true;
            return;
        }
        // Refused before any number is assigned; an error further down leaves the values already
        // read in place.
        if (element->GetAttribute(QStringLiteral("ID")).isEmpty())
            host::HostErrors::RaiseAbout(kZUR880, host::HostErrors::MissingID, kSource, 1, QStringLiteral("a <Module> without ID"));
        // A module's numbers must be numbers: "nan" would stand as 0.
        m_id = MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("ID"), m_id, kSource);
        m_classID = MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("Class"), m_classID, kSource);
        // Goes through the virtual setter because a derived class may keep its leads elsewhere;
        // Save reads them through Leads() to match.
        setLeads(MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("Leads"), Leads(), kSource));
        m_firstLead = MXmlUtils::GetFiniteNumberAttribute(element, QStringLiteral("FirstLead"), m_firstLead, kSource);
        if (!m_moduleInfo)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the module information"));
        m_moduleInfo->Load(element, context);
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::WrongElement, host::HostErrors::MissingID}, kSource);
    }
}

host::XmlElementPtr CModule::Save(const host::XmlDocumentPtr& document)
{
    try {
        if (!m_moduleInfo)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the module information"));
        if (!document)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the document"));
        // A module left out would be lost without a word.
        const host::XmlElementPtr element = MXmlUtils::Required(m_moduleInfo->Save(document, kModule), host::HostErrors::ElementNotCreated, kSource, 1);
        // The field collection has created the element, and the module adds its own numbers to it.
        // The group ID and the group flags are not written.
        element->SetAttribute(QStringLiteral("ID"), host::HostUtils::ToText(m_id));
        element->SetAttribute(QStringLiteral("Class"), host::HostUtils::ToText(m_classID));
        MXmlUtils::SetNumberAttribute(element, QStringLiteral("Leads"), Leads());
        MXmlUtils::SetNumberAttribute(element, QStringLiteral("FirstLead"), m_firstLead);
        return element;
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ElementNotCreated}, kSource);
    }
}

}  // namespace plugin
