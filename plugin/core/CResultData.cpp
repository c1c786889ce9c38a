/*
 * Gathers the readings of a test into one result with a verdict, and saves, loads and prints it.
 * AddMeasurement merges a reading into m_measurements by its key and, when that changed a row,
 * brings the highest and lowest row and the status up to date through RecomputeMaxMin and
 * FoldStatus. Load and Save lean on the ResultItem helpers for status, comment and module setup.
 * HoldsRows and HoldsNotMeasured search an element and its children for results with such rows.
 */
#include "plugin/core/CResultData.h"

#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/LoadContext.h"
#include "platform/Error.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/MXmlUtils.h"
#include "plugin/core/PlugInNames.h"

namespace plugin {

namespace {
const QString& kModule = kZUR880;
const QString kSource = QStringLiteral("CResultData");
}  // namespace

namespace ResultItem {

ContextScope::ContextScope(const host::LoadContextPtr& context) : m_context(context)
{
    if (m_context)
        m_token = m_context->Open(kModule, QStringLiteral("5"));
}

ContextScope::~ContextScope()
{
    // Errors are passed over because an exception that leaves a destructor ends the program. That
    // matters most when the scope closes while a load error is already on its way out.
    if (m_token != 0)
        platform::ignoreErrors([this] { m_context->Close(m_token); });
}

std::shared_ptr<CModuleSetup> DeviceSetupCopy()
{
    // The result gets a copy of its own, so later changes to it do not reach the device data that
    // the plug-in object holds. Null means no plug-in object, no device data or a setup without
    // modules.
    const auto plugIn = MModuleUtils::PlugIn();
    const auto dut = plugIn ? plugIn->DUTData() : nullptr;
    return dut && dut->Count() > 0 ? std::dynamic_pointer_cast<CModuleSetup>(dut->Clone()) : nullptr;
}

bool ReadCommonChild(const host::XmlElementPtr& child, const host::LoadContextPtr& context, EResultStatus& status, QString& comment,
                     std::shared_ptr<CModuleSetup>& moduleSetup)
{
    const QString name = child->Name();
    if (name == QLatin1String("Status")) {
        QString unused;
        // Starts from the present status, so that one stands if ReadStatus sets no number.
        int32_t number = StatusNumber(status);
        host::HostXml::ReadStatus(child, number, unused);
        status = StatusFromNumber(number);
    } else if (name == QLatin1String("Comment")) {
        comment = child->Text();
    } else if (name == QLatin1String("PlugInData")) {
        // Handed over after Load has returned, so an error in it leaves the caller's setup as it
        // was.
        auto setup = std::make_shared<CModuleSetup>();
        setup->Load(child, context);
        moduleSetup = setup;
    } else {
        // Tells the caller that the child is none of the common ones and is still to be handled.
        return false;
    }
    return true;
}

host::XmlElementPtr Create(const host::XmlDocumentPtr& document, const QString& source, EResultStatus status, const QString& comment)
{
    // A result saved without its status or comment would come back as another result.
    const auto made = [&](const host::XmlElementPtr& part) { return MXmlUtils::Required(part, host::HostErrors::ResultSaveFailed, source, 3); };
    const host::XmlElementPtr e = made(document ? document->CreateElement(QStringLiteral("ResultItem")) : nullptr);
    e->AppendChild(made(host::HostXml::WriteStatus(document, StatusNumber(status), QString())));
    if (!comment.isEmpty())
        made(e->AddTextElement(QStringLiteral("Comment"), comment));
    return e;
}

void AppendModuleSetup(const host::XmlElementPtr& item, const host::XmlDocumentPtr& document, const std::shared_ptr<CModuleSetup>& setup)
{
    // A setup that saves to nothing is left out without an error, unlike the status and comment in
    // Create.
    if (setup)
        if (host::XmlElementPtr ms = setup->Save(document))
            item->AppendChild(ms);
}

}  // namespace ResultItem

void PrintResultTable(const host::ReportPtr& report, const std::shared_ptr<CModuleSetup>& moduleSetup, const std::function<QString()>& rows)
{
    if (!report)
        return;
    // Stays 0 when the report cannot tell its level, and then nothing is printed, as only level 3
    // goes on.
    int32_t detail = 0;
    platform::ignoreErrors([&] { detail = report->DetailLevel(); });
    if (detail != 3)
        return;
    QString format, header, text;
    platform::ignoreErrors([&] {
        // The fixed columns take 560 + 2240 + 560 = 3360 and four equal columns share the rest: a
        // page width of 9360 gives (9360 - 3360) / 4 = 1500 for each.
        const QString n = QString::number((report->PageWidth(10) - 3360) / 4);
        format = QStringLiteral("<+560|<2240|>+%1|>+%1|^+%1|<+!%1|<+560;").arg(n);
    });
    platform::ignoreErrors([&] {
        header = QStringLiteral("|{\\i\\b %1}|{\\i\\b %2}|{\\i\\b %3}|{\\i\\b %4};")
                     .arg(report->Translate(kModule, QStringLiteral("312::Result:")), report->Translate(kModule, QStringLiteral("231::Value")),
                          report->Translate(kModule, QStringLiteral("234::Unit")), report->Translate(kModule, QStringLiteral("20857::Verdict")));
    });
    // Comes before the rows are asked for, so the module setup is printed even when there are no
    // rows.
    platform::ignoreErrors([&] {
        if (moduleSetup)
            moduleSetup->PrintReport(report);
    });
    // An error in rows leaves the text empty, and the table is then left out together with its
    // header.
    platform::ignoreErrors([&] { text = rows(); });
    if (text.isEmpty())
        return;
    // Every setting is a step of its own, so one that fails does not cost the report its table.
    platform::ignoreErrors([&] { report->SetStyle(7); });
    platform::ignoreErrors([&] { report->SetBorder(0); });
    platform::ignoreErrors([&] { report->SetMode(1); });
    platform::ignoreErrors([&] { report->PrintTable(format, header, text, 0, 0, 0); });
}

std::shared_ptr<host::IMeasurement> CResultData::Measurement(const QVariant& index)
{
    // A text is taken as a key even when it consists of digits: "3" looks for the key "3" and not
    // for the third measurement. Other types must convert to a whole number, or the answer is
    // null.
    if (index.typeId() == QMetaType::QString)
        return m_measurements.Item(index.toString());
    bool ok = false;
    const int position = index.toInt(&ok);
    return ok ? m_measurements.Item(position) : nullptr;
}

void CResultData::FoldStatus(EResultStatus status)
{
    using S = EResultStatus;
    // Failed wins and is not taken back here. NotJudged gives way to whatever comes, NotApplicable
    // only to Passed. So NotJudged, NotApplicable and Passed in turn end as Passed, unless a
    // stored reading is unjudged.
    if (status == S::Failed)
        m_status = S::Failed;
    else if (m_status == S::NotJudged)
        m_status = status;
    else if (m_status == S::NotApplicable && status == S::Passed)
        m_status = S::Passed;
    // A reading that no limit judged keeps the result from passing, whatever came after it.
    if (m_status == S::Passed && HasUnjudgedReading())
        m_status = S::NotJudged;
}

bool CResultData::HasUnjudgedReading() const
{
    // A row has to hold a number and not be marked as not measured, so headings and missing
    // readings do not count as unjudged here.
    for (const auto& m : m_measurements.Items())
        if (m && StatusOf(m) == EResultStatus::NotJudged && m->HasNumber() && !m->NotMeasured())
            return true;
    return false;
}

void CResultData::AddMeasurement(const std::shared_ptr<CMeasurement>& m, const QString& afterKey)
{
    if (!m)
        return;
    using S = EResultStatus;
    // A new key is stored as a row; a repeated key is merged into the stored one. In the merge a
    // failure outranks a missing reading, and a missing reading outranks the comparison of values.
    // changed records whether the result has to be worked out again.
    bool changed = false;
    const std::shared_ptr<CMeasurement> stored = m_measurements.Item(m->Key());
    if (!stored) {
        // An after-key that is not stored puts the measurement at the end rather than losing it.
        const int32_t after = afterKey.isEmpty() ? 0 : m_measurements.IndexOf(afterKey);
        // Positions count from 1, so 0 stands for no place found. Behind row 2 the index passed is
        // 3.
        if (after > 0)
            m_measurements.Insert(after + 1, m, m->Key());
        else
            m_measurements.Add(m, m->Key());
        changed = true;
    } else if (m->NotMeasured() && StatusOf(m) != S::Failed) {
        // One of the row's readings is missing: its highest is not known. A reading taken with
        // the missing one (its step failed after it) is kept when it is the higher.
        if (StatusOf(stored) != S::Failed) {
            // The first missing reading changes the row. A further one does so only by bringing a
            // number that is higher, or the first the row gets: 5 replaces 3, but 2 does not.
            changed = !stored->NotMeasured();
            if (m->HasNumber() && (!stored->HasNumber() || QVariant::compare(stored->Value(), m->Value()) == QPartialOrdering::Less)) {
                stored->setValue(m->Value());
                stored->setFlags(m->Flags());
                changed = true;
            }
            // Stands outside the inner condition because the row counts as not measured whichever
            // value it keeps.
            stored->MarkNotMeasured();
        }
    } else if (StatusOf(m) == S::Failed && StatusOf(stored) != S::Failed) {
        // A test that runs once per post repeats its key. For insulation the lower value is the
        // worse one, so "keep the higher" could hide a failed reading: a failure always stays.
        stored->setFlags(m->Flags());
        // Value, status and failed standard go over together with the flags, so that the verdict
        // belongs to the value shown.
        stored->setValue(m->Value());
        stored->setStatus(StatusOf(m));
        stored->setFailedStandardFrom(*m);
        changed = true;
    } else if (StatusOf(stored) == S::Failed && StatusOf(m) != S::Failed) {
        // The stored failure stays as it is.
    } else if (stored->NotMeasured()) {
        // The reading taken is kept; the one missing still leaves the row not measured.
        if (!stored->HasNumber() || QVariant::compare(stored->Value(), m->Value()) == QPartialOrdering::Less) {
            stored->setValue(m->Value());
            // The flags are taken from the new reading, so the mark is added to them; without it
            // the row would pass for fully measured.
            stored->setFlags(m->Flags() + QChar(NOT_MEASURED_FLAG));
            changed = true;
        }
    } else if (QVariant::compare(stored->Value(), m->Value()) == QPartialOrdering::Less) {
        // Reached when both readings failed or neither did. The higher value stands, so 0.4
        // replaces 0.3; an equal one, or one that cannot be compared, changes nothing.
        stored->setValue(m->Value());
        changed = true;
    }
    // A reading that changed no row leaves the status and the highest and lowest row as they are.
    if (!changed)
        return;
    RecomputeMaxMin();
    // Folded after the merge, because FoldStatus looks through the stored rows for an unjudged
    // reading.
    FoldStatus(StatusOf(m));
    // A row still missing a reading keeps the whole result open, even where FoldStatus came to
    // Passed; only a failure stands above that.
    if (m_status != S::Failed && NotMeasured())
        m_status = S::NotJudged;
}

bool CResultData::NotMeasured() const
{
    for (const auto& m : m_measurements.Items())
        if (m->NotMeasured())
            return true;
    return false;
}

namespace {

// Asks the element's own result first and then goes down through its children, stopping at the
// first hit. A result or child list that cannot be read counts as holding nothing, and the search
// goes on with the rest.
bool holdsAny(const host::TestElementPtr& element, const std::function<bool(const CResultData&)>& holds)
{
    if (!element)
        return false;
    bool found = false;
    platform::ignoreErrors([&] {
        if (const auto data = std::dynamic_pointer_cast<CResultData>(element->Result()))
            found = holds(*data);
    });
    if (found)
        return true;
    std::vector<host::TestElementPtr> children;
    platform::ignoreErrors([&] {
        if (const auto container = host::query<host::ITestContainer>(element))
            children = container->NewEnum();
    });
    for (const host::TestElementPtr& child : children)
        if (holdsAny(child, holds))
            return true;
    return false;
}

}  // namespace

bool HoldsRows(const host::TestElementPtr& element)
{
    // Headings do not count, so a result made up of headings alone holds no rows.
    return holdsAny(element, [](const CResultData& data) {
        for (int32_t i = 1; i <= data.Count(); ++i)
            if (const auto m = data.Item(i); m && !m->IsHeading())
                return true;
        return false;
    });
}

bool HoldsNotMeasured(const host::TestElementPtr& element)
{
    return holdsAny(element, [](const CResultData& data) { return data.NotMeasured(); });
}

void CResultData::RecomputeMaxMin()
{
    // Only measurements that carry a number take part: the heading rows of a multi test hold a
    // blank text.
    m_maxIndex = 0;
    // Index 0 means that no number was seen yet and lets the first one set both ends. Compared
    // with the starting 0 instead, a lowest reading of 5 would not be taken.
    m_minIndex = 0;
    double maxValue = 0, minValue = 0;
    for (int32_t i = 1; i <= m_measurements.Count(); ++i) {
        const std::shared_ptr<CMeasurement> m = m_measurements.Item(i);
        if (!m->HasNumber())
            continue;
        const double v = m->Value().toDouble();
        // With >= here and <= below, the later of equal values is kept: for 2, 5, 5 the highest is
        // row 3.
        if (m_maxIndex == 0 || v >= maxValue) {
            m_maxIndex = i;
            maxValue = v;
        }
        if (m_minIndex == 0 || v <= minValue) {
            m_minIndex = i;
            minValue = v;
        }
    }
}

void CResultData::Reset()
{
    // The comment and the module setup are not cleared. Load relies on this, as it sets the module
    // setup before it calls Reset.
    m_measurements.Clear();
    m_status = EResultStatus::NotJudged;
    m_mtiID = 0;
}

void CResultData::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    // Declared outside the try, so the context stays open until the function is left and is closed
    // on an error as well.
    const ResultItem::ContextScope scope(context);
    try {
        if (!element || element->Name() != QLatin1String("ResultItem"))
            host::HostErrors::Raise(kModule, host::HostErrors::ResultLoadFailed, kSource, 4);
        // This is just the starting value: a PlugInData child replaces it, because ReadCommonChild
        // is given the same m_moduleSetup. Without device data the setup held so far stays.
        if (auto copy = ResultItem::DeviceSetupCopy())
            m_moduleSetup = copy;
        Reset();
        if (const QString mti = element->GetAttribute(QStringLiteral("MTI")); !mti.isEmpty())
            m_mtiID = platform::CLng(platform::Val(mti));
        const host::XmlElementsPtr children = element->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr c = children->Item(i);
            // ReadCommonChild is asked first and takes Status, Comment and PlugInData; of the
            // other children only Measurement goes on.
            if (ResultItem::ReadCommonChild(c, context, m_status, m_comment, m_moduleSetup) || c->Name() != QLatin1String("Measurement"))
                continue;
            auto m = std::make_shared<CMeasurement>();
            try {
                m->Load(c, context);
            } catch (const platform::Error& e) {
                if (e.number() == host::HostErrors::MeasurementLoadFailed)
                    continue;  // a broken measurement is passed over
                throw;
            }
            // Added directly and not through AddMeasurement, so the saved rows are not merged and
            // the status read from the file is not folded again.
            m_measurements.Add(m, m->Key());
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ResultLoadFailed}, kSource);
    }
}

host::XmlElementPtr CResultData::Save(const host::XmlDocumentPtr& document)
{
    try {
        const host::XmlElementPtr e = ResultItem::Create(document, kSource, m_status, m_comment);
        // 0 means none and is not written; Load gets it back through Reset when the attribute is
        // missing.
        if (m_mtiID != 0)
            e->SetAttribute(QStringLiteral("MTI"), m_mtiID);
        for (const auto& m : m_measurements.Items())
            if (host::XmlElementPtr me = m->Save(document))
                e->AppendChild(me);
        ResultItem::AppendModuleSetup(e, document, m_moduleSetup);
        return e;
    } catch (const platform::Error& err) {
        MErrorTail::PassOn(err, {host::HostErrors::ResultSaveFailed}, kSource);
    }
}

void CResultData::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr&)
{
    // The rows are built when PrintResultTable calls back, so none are made at other detail
    // levels. The owner is held weakly, and ReportLine gets null once it is gone.
    PrintResultTable(report, m_moduleSetup, [&] {
        QString rows;
        for (const auto& m : m_measurements.Items())
            rows += m->ReportLine(report, m_owner.lock());
        return rows;
    });
}

host::DialogPtr CResultData::CreateDialog()
{
    // The form is bound to a shared pointer, so a result that none holds gets no dialog.
    const std::shared_ptr<CResultData> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    return MSetupForms::HostedDialog(QString::fromLatin1(ProgIDs::XDetailedResult), host::objectVariant(self));
}

}  // namespace plugin
