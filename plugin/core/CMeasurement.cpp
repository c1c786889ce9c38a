#include "plugin/core/CMeasurement.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "instrument/GDeclares.h"
#include "platform/Error.h"
#include "platform/VbRuntime.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MXmlUtils.h"

namespace plugin {

namespace {
const QString kModule = QStringLiteral("ZUR880");
const QString kSource = QStringLiteral("CMeasurement");
}  // namespace

QString MeasurementLimitKey(const QString& key)
{
    const qsizetype at = key.lastIndexOf(QLatin1String("::"));
    if (at < 0)
        return {};
    QString result = key.mid(at);
    const qsizetype hash = result.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        result.truncate(hash);
    return result;
}

void CMeasurement::setFlags(const QString& flags)
{
    m_flags = flags;
    if (flags.contains(QLatin1Char('O')))
        m_value = QVariant(OVERFLOW_VALUE);
}

void CMeasurement::MarkNotMeasured()
{
    if (!NotMeasured())
        m_flags += QChar(NOT_MEASURED_FLAG);
    if (m_status != 2)
        m_status = 0;
}

int32_t CMeasurement::LeadNumber() const
{
    // Module IDs are never reused and pass 99 in time: read every digit, not just two.
    int32_t n = 0;
    for (qsizetype i = 2; i < m_key.size() && m_key[i].isDigit() && m_key[i].unicode() < 128; ++i) {
        n = n * 10 + m_key[i].digitValue();
        if (n > 100000000)
            break;
    }
    return n;
}

bool CMeasurement::HasNumber() const
{
    switch (m_value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

void CMeasurement::Init(const QString& key, const QString& description, int32_t testCode, const std::shared_ptr<host::IMeasurement>& source,
                        bool textMark)
{
    m_key = key;
    m_description = description;
    m_value = QVariant::fromValue<short>(0);
    m_unit.clear();
    m_failedStandard.clear();
    m_flags.clear();
    if (testCode == 0 && source) {
        m_valueType = source->ValueType();
        m_valueFormat = source->ValueFormat();
        m_flags = source->Flags();  // as they are: the value comes from the source next
        m_value = source->Value();
        m_unit = source->Unit();
        return;
    }
    switch (testCode) {
    case 0:
        m_valueType = 1;
        m_valueFormat.clear();
        break;
    case vti::etcMains:
    case vti::etcIRMains:
    case vti::etcIRAppl:
        m_valueType = 1;
        m_valueFormat = QStringLiteral("##0.0");
        break;
    case vti::etcProtEarth:
        m_valueType = 1;
        m_valueFormat = QStringLiteral("0.000");
        break;
    default:
        m_valueType = textMark ? 5 : 1;
        m_valueFormat = QStringLiteral("0");
        break;
    }
}

void CMeasurement::EvaluateLimits(const std::shared_ptr<host::ILimitData>& limits, const std::shared_ptr<host::IStandardSet>& candidates)
{
    m_status = 1;
    m_failedStandard.clear();
    // A missing limits object, or one that fails, leaves the measurement passed.
    platform::ignoreErrors([&] {
        if (!limits)
            return;
        // Measurements live in shared ownership; one made on the stack is lent for this call only.
        std::shared_ptr<host::IMeasurement> self = weak_from_this().lock();
        if (!self)
            self = std::shared_ptr<host::IMeasurement>(std::shared_ptr<host::IMeasurement>{}, this);
        const std::shared_ptr<host::IStandardSet> failed = limits->FindFailedStandards(self, candidates);
        if (failed && failed->Count() > 0) {
            m_status = 2;
            if (const host::StandardPtr first = failed->Item(1))
                m_failedStandard = first->Name();
        }
    });
}

QString CMeasurement::FormattedValue() const
{
    if (!HasNumber())
        return m_value.toString();
    if (m_valueFormat.isEmpty())
        return host::HostUtils::ToText(m_value);
    return platform::FormatNumber(m_value.toDouble(), m_valueFormat);
}

QString CMeasurement::ReportLine(const host::ReportPtr& report)
{
    QString line;
    platform::ignoreErrors([&] {
        if (report && (report->Flags() & 0x10) && m_status != 2)
            return;
        QString value = FormattedValue();
        if (NotMeasured()) {
            const QString word = host::HostApp::Translate(kModule, QStringLiteral("20345::not measured"));
            value = HasNumber() ? QStringLiteral("%1 (%2)").arg(value, word) : word;
        }
        line = QStringLiteral("|      ") + m_description + QLatin1Char('|') + value + QLatin1Char('|') + m_unit + QLatin1Char(';');
    });
    return line;
}

QString CMeasurement::ToolTipText()
{
    QString text;
    platform::ignoreErrors([&] {
        for (QChar c : m_flags)
            if (c == QLatin1Char('O'))
                text += host::HostApp::Translate(kModule, QStringLiteral("20850::Measurement overflow.")) + QLatin1Char(' ');
            else if (c == QChar(NOT_MEASURED_FLAG))
                text += host::HostApp::Translate(kModule, QStringLiteral("20852::A reading was not taken.")) + QLatin1Char(' ');
    });
    return text.trimmed();
}

void CMeasurement::Load(const host::XmlElementPtr& element, const host::LoadContextPtr&)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("element"));
        m_key = element->GetAttribute(QStringLiteral("Key"));
        if (element->Name() != QLatin1String("Measurement") || m_key.isEmpty())
            host::HostErrors::Raise(kModule, host::HostErrors::MeasurementLoadFailed, kSource, 4);
        if (element->HasAttribute(QStringLiteral("Flags")))
            m_flags = element->GetAttribute(QStringLiteral("Flags"));
        const host::XmlElementsPtr children = element->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr c = children->Item(i);
            const QString name = c->Name();
            if (name == QLatin1String("Description"))
                m_description = c->Text();
            else if (name == QLatin1String("Value"))
                host::HostXml::ReadValue(c, m_value, m_valueType);
            else if (name == QLatin1String("Unit"))
                m_unit = c->Text();
            else if (name == QLatin1String("Status")) {
                QString unused;
                host::HostXml::ReadStatus(c, m_status, unused);
            }
        }
        // Lead rows are indented by five blanks. They are saved with their indent, so a text that
        // has it already keeps it instead of growing with every load, and an empty text stays
        // empty; a description kept from before (a group's summary) is indented as well: what
        // loads saves back the same.
        const QString indent = QStringLiteral("     ");
        if (m_key.contains(QLatin1Char('#')) && !m_description.isEmpty() && !m_description.startsWith(indent))
            m_description.prepend(indent);
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::MeasurementLoadFailed}, kSource);
    }
}

host::XmlElementPtr CMeasurement::Save(const host::XmlDocumentPtr& document)
{
    try {
        // Every part is checked: a reading saved without its value or status would come back as
        // another reading.
        const auto made = [](const host::XmlElementPtr& part) { return MXmlUtils::Required(part, host::HostErrors::MeasurementNotCreated, kSource, 4); };
        const host::XmlElementPtr e = made(document ? document->CreateElement(QStringLiteral("Measurement")) : nullptr);
        e->SetAttribute(QStringLiteral("Key"), m_key);
        if (!m_flags.isEmpty())
            e->SetAttribute(QStringLiteral("Flags"), m_flags);
        made(e->AddTextElement(QStringLiteral("Description"), m_description));
        e->AppendChild(made(host::HostXml::WriteValue(document, m_value, m_valueType)));
        if (!m_unit.isEmpty())
            made(e->AddTextElement(QStringLiteral("Unit"), m_unit));
        e->AppendChild(made(host::HostXml::WriteStatus(document, m_status, QString())));
        return e;
    } catch (const platform::Error& err) {
        if (err.number() == host::HostErrors::MeasurementNotCreated || err.number() == host::HostErrors::ResultSaveFailed)
            host::HostErrors::Raise(kModule, host::HostErrors::ResultSaveFailed, kSource, 4);
        host::HostErrors::Forward(err, kSource);
    }
}

}  // namespace plugin
