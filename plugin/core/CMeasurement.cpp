/*
 * Holds one reading with its key, value, unit, flags and status, and takes it from judging through
 * display and reports to storage. EvaluateLimits hands the measurement itself to the limits and
 * stores their verdict; the display methods then use status and crossed bound to choose how many
 * decimals to show. Load and Save exchange key, flags, description, value, unit, status and reason
 * with XML. The failed standard, the crossed bound and the list of judging standards are not
 * stored, so they are known only after an evaluation.
 */
#include "plugin/core/CMeasurement.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "instrument/VtiEnums.h"
#include "platform/Error.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/PlugInNames.h"

#include <cmath>

namespace plugin {

namespace {
const QString& kModule = kZUR880;
const QString kSource = QStringLiteral("CMeasurement");
}  // namespace

QString MeasurementLimitKey(const QString& key)
{
    // The limit key is the last "::" part without its number: "X1::A::B#02" is cut to "::B#02" and
    // then to "::B". A key without "::" gives an empty text.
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
    // The overflow flag replaces the value for good: setting flags without O later does not bring
    // the earlier reading back.
    if (flags.contains(QLatin1Char('O')))
        m_value = QVariant(OVERFLOW_VALUE);
}

void CMeasurement::MarkNotMeasured()
{
    if (!NotMeasured())
        m_flags += QChar(NOT_MEASURED_FLAG);
    // A failure found earlier outweighs the missing reading and stays, while a pass is taken back
    // to not judged.
    if (m_status != EResultStatus::Failed)
        m_status = EResultStatus::NotJudged;
}

int32_t CMeasurement::LeadNumber() const
{
    // Module IDs are never reused and pass 99 in time: read every digit, not just two.
    int32_t n = 0;
    // The first two characters are skipped and reading stops at the first non-digit: "XX104::A"
    // gives 104, and a key without digits there gives 0. The test against 128 is needed because
    // isDigit also accepts digits of other scripts.
    for (qsizetype i = 2; i < m_key.size() && m_key[i].isDigit() && m_key[i].unicode() < 128; ++i) {
        n = n * 10 + m_key[i].digitValue();
        // Keeps n within 32 bits: it is at most 100000000 before a step, so a step gives at most
        // 1000000009.
        if (n > 100000000)
            break;
    }
    return n;
}

// Decides whether a value may be formatted as a number. Texts count if they read as a finite
// number with a decimal point, so " 12.5 " does, and "12,5", "nan" and a blank do not. Variant
// types not listed here are shown as their text.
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
    case QMetaType::QString: {
        bool number = false;
        const double d = m_value.toString().trimmed().toDouble(&number);
        return number && std::isfinite(d);
    }
    default:
        return false;
    }
}

bool CMeasurement::IsHeading() const
{
    return MeasurementLimitKey(m_key) == QLatin1String("::") + kHeadingClass;
}

// Clears the earlier verdict details and then sets type and format by test code. Code 0 with a
// source takes over its type, format, flags, value and unit, but not its verdict; code 0 without a
// source gives a number without format.
void CMeasurement::Init(const QString& key, const QString& description, int32_t testCode, const std::shared_ptr<host::IMeasurement>& source,
                        bool textMark)
{
    m_key = key;
    m_description = description;
    // A short zero and not an empty variant, so HasNumber is true and the value has a numeric type
    // before a reading is set.
    m_value = QVariant::fromValue<short>(0);
    m_unit.clear();
    m_failedStandard.clear();
    m_reason.clear();
    m_crossedSide = -1;
    m_judgedBy.clear();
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
        // One decimal, so 230.04 is shown as 230.0 unless DisplayNumber needs more places for a
        // failed reading.
        m_valueFormat = QStringLiteral("##0.0");
        break;
    case vti::etcProtEarth:
        m_valueType = 1;
        m_valueFormat = QStringLiteral("0.000");
        break;
    default:
        // Type 1 is the one that RequireFiniteValue holds to a number on load; a text under type 5
        // is let through.
        m_valueType = textMark ? 5 : 1;
        m_valueFormat = QStringLiteral("0");
        break;
    }
}

void CMeasurement::EvaluateLimits(const std::shared_ptr<host::ILimitData>& limits, const std::shared_ptr<host::IStandardSet>& candidates)
{
    // Passed only when a limit judged the reading: without limits it is not judged, and a
    // failure while judging fails it.
    m_status = EResultStatus::NotJudged;
    // Cleared before the early return, so that a measurement evaluated again without limits does
    // not keep the reason or bound of its last evaluation.
    m_failedStandard.clear();
    m_reason.clear();
    m_crossedSide = -1;
    m_judgedBy.clear();
    if (!limits)
        return;
    try {
        // Measurements live in shared ownership; one made on the stack is lent for this call only.
        std::shared_ptr<host::IMeasurement> self = weak_from_this().lock();
        // The aliasing constructor with an empty owner gives a pointer that neither counts nor
        // deletes, so limits that kept it beyond the call would be left with a dangling pointer.
        if (!self)
            self = std::shared_ptr<host::IMeasurement>(std::shared_ptr<host::IMeasurement>{}, this);
        if (const auto own = std::dynamic_pointer_cast<CLimitData>(limits)) {
            // Limits of this plug-in give the full verdict, including the crossed bound and the
            // judging standards, which the general interface used below cannot tell.
            const LimitVerdict verdict = own->Judge(self, candidates);
            m_status = verdict.status;
            m_failedStandard = verdict.failedStandard;
            m_reason = verdict.reason;
            m_crossed = verdict.crossed;
            m_crossedSide = verdict.crossedSide;
            m_judgedBy = verdict.judgedBy;
            return;
        }
        // Limits of another kind tell only which standards the reading fails.
        const std::shared_ptr<host::IStandardSet> failed = limits->FindFailedStandards(self, candidates);
        // Null or an empty set counts as a pass here, since this interface has no way to say that
        // no limit applied. The name comes from the first failed standard, at position 1.
        m_status = EResultStatus::Passed;
        if (failed && failed->Count() > 0) {
            m_status = EResultStatus::Failed;
            if (const host::StandardPtr first = failed->Item(1))
                m_failedStandard = first->Name();
        }
    } catch (const platform::Error& e) {
        // Overwrites a pass that may have been set just before the error.
        m_status = EResultStatus::Failed;
        m_reason = host::HostApp::Translate(kModule, QStringLiteral("20859::The limits could not judge the reading: %%1"), {e.description()});
    }
}

// The value in its plain format, without the over-range text and the extra decimals of
// DisplayValue.
QString CMeasurement::FormattedValue() const
{
    if (!HasNumber())
        return m_value.toString();
    if (m_valueFormat.isEmpty())
        return host::HostUtils::ToText(m_value);
    return platform::FormatNumber(m_value.toDouble(), m_valueFormat);
}

QString CMeasurement::DisplayValue() const
{
    // Checked first, because the value held with the O flag is the overflow marker and not a
    // reading to show.
    if (m_flags.contains(QLatin1Char('O')))
        return host::HostApp::Translate(kModule, QStringLiteral("20856::over range"));
    if (!HasNumber())
        return m_value.toString();
    if (m_valueFormat.isEmpty())
        return host::HostUtils::ToText(m_value);
    return DisplayNumber(m_valueFormat);
}

// Keeps a failed reading from being rounded onto the bound it crossed. With an upper bound of 0.3,
// a value of 0.3004 and the pattern "0.000", the text "0.300" is not beyond the bound, so a fourth
// decimal is added and "0.3004" is shown.
QString CMeasurement::DisplayNumber(const QString& pattern) const
{
    const double value = m_value.toDouble();
    QString text = platform::FormatNumber(value, pattern);
    // Rounding can contradict the verdict only when a bound was crossed; in the other cases the
    // pattern's text is used as it is.
    if (m_status != EResultStatus::Failed || m_crossedSide < 0 || !HasNumber())
        return text;
    // Shown as judged, in single precision: beyond the bound, not on it.
    const auto beyond = [&](const QString& shown) {
        bool ok = false;
        // The formatted text may have a decimal comma, while toFloat expects a point. Comparing as
        // float makes a bound of 0.3 that was widened from single precision equal to the shown 0.3
        // again.
        const float v = QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toFloat(&ok);
        return ok && (m_crossedSide == host::LimitUpper ? v > float(m_crossed) : v < float(m_crossed));
    };
    // The part before the point is kept from the pattern and the decimals are rebuilt: "##0.0"
    // goes on with "##0.00", and the pattern "0" goes on with "0.0".
    const QString whole = pattern.section(QLatin1Char('.'), 0, 0);
    const int32_t decimals = int32_t(pattern.section(QLatin1Char('.'), 1).size());
    for (int32_t more = decimals + 1; !beyond(text) && more <= 7; ++more)
        text = platform::FormatNumber(value, (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + QString(more, QLatin1Char('0')));
    // If seven decimals still do not show the difference, the unformatted value is used.
    return beyond(text) ? text : host::HostUtils::ToText(m_value);
}

// Uses the reading's format for a bound only if nothing is lost by it: 0.3 under "0.000" gives
// "0.300", while 0.25 under "0.0" would be shown as another number and falls back to the plain
// text.
QString CMeasurement::BoundText(double bound) const
{
    if (m_valueFormat.isEmpty())
        return host::HostUtils::ToText(bound);
    const QString text = platform::FormatNumber(bound, m_valueFormat);
    bool ok = false;
    const float shown = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toFloat(&ok);
    return ok && shown == float(bound) ? text : host::HostUtils::ToText(bound);
}

QString CMeasurement::VerdictText(EResultStatus status)
{
    switch (status) {
    case EResultStatus::Passed: return host::HostApp::Translate(kModule, QStringLiteral("20853::passed"));
    case EResultStatus::Failed: return host::HostApp::Translate(kModule, QStringLiteral("20854::failed"));
    case EResultStatus::NotApplicable: return host::HostApp::Translate(kModule, QStringLiteral("20343::NA"));
    // Covers NotJudged and any status without a text of its own.
    default: return host::HostApp::Translate(kModule, QStringLiteral("20855::not judged"));
    }
}

QString CMeasurement::Verdict() const
{
    return MVerdict::Text(MVerdict::Of(*this));
}

QString CMeasurement::ReportLine(const host::ReportPtr& report, const host::TestElementPtr& element)
{
    QString line;
    platform::ignoreErrors([&] {
        // Status, verdict and reason all come from the same MVerdict reading made for this
        // element, so the row agrees with itself even where that differs from m_status.
        const MVerdict::Reading reading = MVerdict::Of(element, *this);
        line = ReportRow(report, reading.status, MVerdict::Text(reading), reading.reason);
    });
    return line;
}

QString CMeasurement::ReportLine(const host::ReportPtr& report, EResultStatus shownStatus)
{
    QString line;
    // The caller decides the status here, and the reason is the one stored by the last evaluation
    // or load. If anything raises, the line stays empty.
    platform::ignoreErrors([&] { line = ReportRow(report, shownStatus, VerdictText(shownStatus), m_reason); });
    return line;
}

QString CMeasurement::ReportRow(const host::ReportPtr& report, EResultStatus status, const QString& verdict, const QString& reason) const
{
    // With bit 0x10 set in the report's flags, rows that did not fail give an empty text. The test
    // uses the status passed in, not m_status.
    if (report && (report->Flags() & 0x10) && status != EResultStatus::Failed)
        return {};
    // Texts of our own must not break the table's cells and rows.
    const auto cell = [&](const QString& text) {
        // The two lists match by position: the bar goes with a blank, the semicolon with a comma
        // and the braces with parentheses. Without a report the text stays unchanged.
        return report ? report->ReplaceChars(text, QStringLiteral("|;{}"), QStringLiteral(" ,()")) : text;
    };
    // A row not measured shows what reading it has, if any; its verdict says the rest.
    const QString value = NotMeasured() && !HasNumber() ? QString() : DisplayValue();
    // Cells are separated by bars and the semicolon ends the row; the order is description, value,
    // unit, verdict, reason.
    return QStringLiteral("|      ") + m_description + QLatin1Char('|') + value + QLatin1Char('|') + m_unit + QLatin1Char('|') + verdict +
           QLatin1Char('|') + cell(reason) + QLatin1Char(';');
}

QString CMeasurement::ToolTipText()
{
    QString text;
    platform::ignoreErrors([&] {
        // Gives one sentence per known flag, in the order of the flags, and skips the others. An
        // error ends the loop but keeps the sentences already collected.
        for (QChar c : m_flags)
            if (c == QLatin1Char('O'))
                text += host::HostApp::Translate(kModule, QStringLiteral("20850::Measurement overflow.")) + QLatin1Char(' ');
            else if (c == QChar(NOT_MEASURED_FLAG))
                text += host::HostApp::Translate(kModule, QStringLiteral("20852::A reading was not taken.")) + QLatin1Char(' ');
    });
    return text.trimmed();
}

// A stored reading that is no finite number ("nan", "inf", or a text where a number belongs)
// would report as a reading or pass as 0: the file is refused rather than read so.
void CMeasurement::RequireFiniteValue(const QString& stored) const
{
    bool number = false;
    double d = 0;
    switch (m_value.typeId()) {
    case QMetaType::Float:
    case QMetaType::Double:
        number = true;
        d = m_value.toDouble();
        break;
    case QMetaType::QString:
        // Only a value typed as a number must read as one; texts and blanks (heading rows) stay.
        if (m_valueType != 1 || m_value.toString().trimmed().isEmpty())
            return;
        // A decimal comma does not read as a number here, so "12,5" under value type 1 is refused,
        // while "12.5" is accepted.
        d = m_value.toString().trimmed().toDouble(&number);
        if (!number)
            d = std::nan("");
        break;
    default:
        return;
    }
    if (number && std::isfinite(d))
        return;
    platform::raise(platform::errors::TypeMismatch, kSource,
                    QStringLiteral("Type mismatch: the value \"%1\" of the measurement \"%2\" is not a finite number.").arg(stored, m_key));
}

void CMeasurement::Load(const host::XmlElementPtr& element, const host::LoadContextPtr&)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("element"));
        // Set before the check, so a refused element has already replaced the key of this
        // measurement.
        m_key = element->GetAttribute(QStringLiteral("Key"));
        if (element->Name() != QLatin1String("Measurement") || m_key.isEmpty())
            host::HostErrors::Raise(kModule, host::HostErrors::MeasurementLoadFailed, kSource, 4);
        // As with the children below, a part that the element lacks keeps the value it had before
        // the load.
        if (element->HasAttribute(QStringLiteral("Flags")))
            m_flags = element->GetAttribute(QStringLiteral("Flags"));
        const host::XmlElementsPtr children = element->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr c = children->Item(i);
            const QString name = c->Name();
            if (name == QLatin1String("Description"))
                m_description = c->Text();
            else if (name == QLatin1String("Value")) {
                host::HostXml::ReadValue(c, m_value, m_valueType);
                // Has to follow ReadValue, since it checks the new value together with its new
                // type.
                RequireFiniteValue(c->Text());
            }
            else if (name == QLatin1String("Unit"))
                m_unit = c->Text();
            else if (name == QLatin1String("Reason"))
                m_reason = c->Text();
            else if (name == QLatin1String("Status")) {
                QString unused;
                // Starts from the present status, and the second output of ReadStatus is dropped
                // because the reason has an element of its own.
                int32_t number = StatusNumber(m_status);
                host::HostXml::ReadStatus(c, number, unused);
                m_status = StatusFromNumber(number);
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
        // A null document is turned into a null part, so it meets the same check as an element
        // that could not be created.
        const host::XmlElementPtr e = made(document ? document->CreateElement(QStringLiteral("Measurement")) : nullptr);
        e->SetAttribute(QStringLiteral("Key"), m_key);
        if (!m_flags.isEmpty())
            e->SetAttribute(QStringLiteral("Flags"), m_flags);
        made(e->AddTextElement(QStringLiteral("Description"), m_description));
        e->AppendChild(made(host::HostXml::WriteValue(document, m_value, m_valueType)));
        if (!m_unit.isEmpty())
            made(e->AddTextElement(QStringLiteral("Unit"), m_unit));
        // StatusNumber is the counterpart of StatusFromNumber in Load; both have to change
        // together or stored verdicts change their meaning. The empty text fills the place that
        // Load ignores.
        e->AppendChild(made(host::HostXml::WriteStatus(document, StatusNumber(m_status), QString())));
        if (!m_reason.isEmpty())
            made(e->AddTextElement(QStringLiteral("Reason"), m_reason));
        return e;
    } catch (const platform::Error& err) {
        // A part that could not be created is reported to the caller as a failed save of the
        // result; other errors are forwarded with this class as the source.
        if (err.number() == host::HostErrors::MeasurementNotCreated || err.number() == host::HostErrors::ResultSaveFailed)
            host::HostErrors::Raise(kModule, host::HostErrors::ResultSaveFailed, kSource, 4);
        host::HostErrors::Forward(err, kSource);
    }
}

}  // namespace plugin
