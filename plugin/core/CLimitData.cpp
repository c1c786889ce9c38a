/*
 * Keeps the limit standards of one test element and judges measurements by them. Load and copying
 * fill two sets, the working standards and a reference clone, and UpdateStandardsCollection later
 * rebuilds the first from the second for the element's current limit keys. For judging, Verdicts
 * looks up this element's own standard for each candidate and collects one verdict per standard
 * found; Judge folds these into a single result and FindFailedStandards filters them. The element
 * is held weakly and set through Init, which must come before CreateStandard.
 */
#include "plugin/core/CLimitData.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostStandards.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "host/TestSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/MTestLimits.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"

#include <QWidget>
#include <cmath>
#include <functional>

namespace plugin {

namespace {

const QString kSource = QStringLiteral("OlvexVPI.CLimitData");

// A null owner ends in the same type mismatch as a foreign element, so callers get a usable
// pointer or an error and need no check of their own.
AutoTestPtr autoTestOf(const host::TestElementPtr& owner)
{
    const auto element = host::query<IAutoTest>(owner);
    if (!element)
        platform::raise(platform::errors::TypeMismatch, kSource,
                        QStringLiteral("Type mismatch: the owner of the limits is not a test element of this plug-in."));
    return element;
}

// A reading as the limits compare it. No value, or a text that is not a number, must not pass as
// 0: it is handed on as NaN, which fails every enabled bound.
double readingOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nan("");
    bool ok = false;
    // Texts are read with a decimal point whatever the user's locale: " 0.25 " gives 0.25, while
    // "0,25" is no number and becomes NaN.
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    return ok ? d : std::nan("");
}

QString translated(const QString& text, const QVariantList& args = {})
{
    return host::HostApp::Translate(kZUR880, text, args);
}

// A copy of standard without limits.
host::StandardPtr emptied(const host::StandardPtr& standard)
{
    // The limits are cleared on the clone, since the caller goes on using the limits of the
    // standard it passed in.
    host::StandardPtr copy = standard->Clone();
    copy->Limits()->Clear();
    return copy;
}

// The host's collections count from 1. Of several limits with the same key the first one wins, and
// null tells the caller that the key is absent.
host::StandardLimitPtr firstWithKey(const host::StandardPtr& standard, const QString& key)
{
    const host::StandardLimitsPtr limits = standard->Limits();
    for (int32_t i = 1; i <= limits->Count(); ++i)
        if (limits->Item(i)->Key() == key)
            return limits->Item(i);
    return nullptr;
}

// A copy of pattern without limits, then, for each of pattern's limits in order, the first limit
// of source with the same key.
host::StandardPtr limitsOfFor(const host::StandardPtr& pattern, const host::StandardPtr& source)
{
    // The result follows the pattern's order and holds the source's limits: a pattern with keys A,
    // B, C and a source with C, A gives A, C. B drops out because the source has no limit for it.
    host::StandardPtr out = emptied(pattern);
    const host::StandardLimitsPtr limits = pattern->Limits();
    for (int32_t i = 1; i <= limits->Count(); ++i)
        if (const auto match = firstWithKey(source, limits->Item(i)->Key()))
            out->Limits()->Add(match);
    return out;
}

}  // namespace

// Each set is cleared under its own ignoreErrors, because an exception must not leave a destructor
// and a failure in the first must not keep the second from being cleared. The early return misses
// no reference set, as the reference is filled only together with m_standards. Whoever still holds
// the set returned by Standards() sees it emptied.
CLimitData::~CLimitData()
{
    if (!m_standards)
        return;
    platform::ignoreErrors([&] { m_standards->Clear(); });
    if (m_referenceStandards)
        platform::ignoreErrors([&] { m_referenceStandards->Clear(); });
}

void CLimitData::UpdateStandardsCollection()
{
    if (!m_referenceStandards || !m_standards)
        return;
    const int32_t referenceCount = m_referenceStandards->Count();
    const int32_t count = m_standards->Count();
    // Rebuilt standards go to the end in the order of the reference. With standards S1, S2, S3 and
    // references S1, S3 the order becomes S2, S3, S1 and then S2, S1, S3.
    for (int32_t r = 1; r <= referenceCount; ++r) {
        const host::StandardPtr reference = m_referenceStandards->Item(r);
        for (int32_t c = 1; c <= count; ++c) {
            const host::StandardPtr current = m_standards->Item(c);
            if (current->Identifier() != reference->Identifier() || current->Name() != reference->Name())
                continue;
            // Merged before the old standard is removed, so an error while merging leaves that
            // standard in the set.
            const host::StandardPtr merged = MergeStandard(current, reference);
            m_standards->Remove(current->Identifier(), current->Name());
            m_standards->Add(merged);
            // Remove and Add have shifted the positions behind c, so the inner loop must not go
            // on. The count still fits for the next reference, because one standard went and one
            // came.
            break;
        }
    }
}

// Keeps, of the current limits, those whose keys are keys of the element now and occur in the
// reference; so a key that the nomenclature no longer has ("::B" under 1) drops out.
host::StandardPtr CLimitData::MergeStandard(const host::StandardPtr& current, const host::StandardPtr& reference)
{
    // Works in two passes. Say the element's defaults have keys A and C, the reference has A=1 and
    // B=2, and the current standard has A=5 and B=6. The first pass keeps A=1: B is no key of the
    // element and C is not in the reference. The second pass takes the current limit for that key,
    // so the result is A=5.
    host::StandardPtr defaults = emptied(reference);
    if (const auto owner = m_owner.lock())
        MTestLimits::AddDefaultStandards(defaults, autoTestOf(owner));

    host::StandardPtr work = limitsOfFor(defaults, reference);
    // No default key occurs in the reference, which is also the case without an owner, since
    // defaults then has no limits. The standard is then built from defaults itself.
    if (work->Limits()->Count() == 0) {
        defaults->Init(defaults->Identifier(), defaults->Name(), 1);
        work = defaults->Clone();
    }
    const host::StandardPtr pattern = work->Clone();
    // The pattern fixes which keys remain and their order, while the limits themselves come from
    // the current standard, so edited bounds survive the rebuild.
    work = limitsOfFor(pattern, current);
    // The current standard shares no key with the pattern, so nothing of it can be kept and the
    // pattern takes its place.
    if (work->Limits()->Count() == 0) {
        pattern->Init(pattern->Identifier(), pattern->Name(), pattern->Kind());
        work = pattern->Clone();
    }
    return work;
}

void CLimitData::CopyFrom(const std::shared_ptr<host::ILimitData>& source)
{
    if (!source)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the limits to copy"));
    copyFrom(*source);
}

// Takes a reference rather than a shared pointer so that Clone can pass *this. The owner is not
// copied: the new object needs its own Init before CreateStandard can work.
void CLimitData::copyFrom(host::ILimitData& source)
{
    const host::StandardSetPtr standards = source.Standards();
    m_standards = standards ? standards->Clone() : nullptr;
    // The reference is cloned from the standards just copied, not from the source's own reference,
    // so later rebuilds start from the state at the time of the copy.
    m_referenceStandards = m_standards ? m_standards->Clone() : nullptr;
    // Other kinds of limit data do not have this setting, so the present one stays for them.
    if (const auto* limits = dynamic_cast<CLimitData*>(&source))
        m_hasDialog = limits->m_hasDialog;
}

void CLimitData::Init(const host::TestElementPtr& owner, bool hasDialog)
{
    m_owner = owner;
    m_hasDialog = hasDialog;
}

std::shared_ptr<host::ILimitData> CLimitData::Clone()
{
    try {
        auto copy = std::make_shared<CLimitData>();
        copy->copyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

host::StandardPtr CLimitData::CreateStandard(const QString& identifier, const QString& name)
{
    try {
        const host::TestElementPtr owner = m_owner.lock();
        if (!owner)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the owner of the limits"));
        const int32_t testID = owner->TestID();
        host::StandardPtr standard;
        // A template standard has priority over the element's default limits, which are used when
        // there is no plug-in object or no template of that identity.
        if (const auto plugIn = MModuleUtils::PlugIn())
            standard = plugIn->FindTemplateStandards(testID, identifier, name);
        if (!standard) {
            standard = std::make_shared<host::HostStandard>();
            standard->Init(identifier, name, 1);
            MTestLimits::AddDefaultStandards(standard, autoTestOf(owner));
        }
        if (!m_standards)
            m_standards = std::make_shared<host::HostStandardSet>();
        // The reference set is left as it is. UpdateStandardsCollection therefore passes over a
        // standard of a new identity until the next load or copy brings it into the reference.
        m_standards->Add(standard);
        return standard;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CLimitData::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    try {
        if (!element)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the element to load"));
        if (element->Name() != QLatin1String("ExpectedResult"))
            host::HostErrors::Raise(QString(), host::HostErrors::NotExpectedResult, kSource, 1);
        // Read into a local set first, so that an error in the middle of the element does not
        // leave m_standards half filled.
        auto loaded = std::make_shared<host::HostStandardSet>();
        loaded->Load(element, context);
        // An empty set stays: a new copy of a template has its standards emptied, saves them so,
        // and must save the same again after a load.
        m_standards = loaded;
        m_referenceStandards = loaded->Clone();
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::NotExpectedResult}, kSource);
    }
}

host::XmlElementPtr CLimitData::Save(const host::XmlDocumentPtr& document)
{
    if (!m_standards)
        return nullptr;
    host::XmlElementPtr element = m_standards->Save(document);
    // Load refuses an element of another name, so the set's own element is renamed before it is
    // handed out.
    if (element)
        element->SetName(QStringLiteral("ExpectedResult"));
    return element;
}

void CLimitData::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    try {
        if (!m_standards || m_standards->Count() < 1)
            return;
        const QVariant keyTable = MTestLimits::LimitKeyTable(report, testSetup);
        // Without a test setup the selection is null and goes to the set's report as null.
        const host::StandardSetPtr selected = testSetup ? testSetup->SelectedStandards() : nullptr;
        m_standards->PrintReport(report, selected, keyTable);
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

std::vector<std::pair<host::StandardPtr, host::StandardVerdict>> CLimitData::Verdicts(const std::shared_ptr<host::IMeasurement>& measurement,
                                                                                      const host::StandardSetPtr& candidates,
                                                                                      QString& valueReason)
{
    std::vector<std::pair<host::StandardPtr, host::StandardVerdict>> verdicts;
    if (!m_standards || !measurement || !candidates)
        return verdicts;
    // A measurement whose key, unit or flags cannot be read fails every standard: the limits
    // never judge a reading made up in its place.
    QString key, unit, unreadable;
    double value = std::nan("");
    bool overflow = false;
    // Each property is read under its own catch, so one failure does not stop the others from
    // being read. The first error text is the one kept.
    const auto reading = [&](const std::function<void()>& read) {
        try {
            read();
        } catch (const platform::Error& e) {
            if (unreadable.isEmpty())
                unreadable = e.description();
        }
    };
    reading([&] { key = measurement->LimitKey(); });
    reading([&] { unit = measurement->Unit(); });
    reading([&] { overflow = measurement->Flags().contains(QLatin1Char('O')); });
    // A value that cannot be read stays NaN, which fails every limit that judges it.
    try {
        const QVariant v = measurement->Value();
        value = readingOf(v);
        // This reason covers a missing or blank reading. A text such as "abc" also becomes NaN but
        // gets no reason here, and an overflow is left out because it is handed to the standard as
        // a flag.
        if (!overflow && (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())))
            valueReason = translated(QStringLiteral("20858::The reading has no value."));
    } catch (const platform::Error& e) {
        valueReason = translated(QStringLiteral("20859::The limits could not judge the reading: %%1"), {e.description()});
    }
    // The analyzer's readings are magnitudes: a negative one is garbled and must not pass an
    // upper bound by its sign. As NaN it fails every limit that judges it.
    if (!overflow && value < 0) {
        valueReason = MVerdict::NegativeReason(value);
        value = std::nan("");
    }

    // If the count cannot be read it stays 0 and the list of verdicts stays empty.
    int32_t candidateCount = 0;
    platform::ignoreErrors([&] { candidateCount = candidates->Count(); });
    for (int32_t i = 1; i <= candidateCount; ++i) {
        // Declared inside the loop so that the catch below can tell whether this candidate's
        // standard was found before the error.
        host::StandardPtr own;
        host::StandardVerdict verdict;
        try {
            const host::StandardPtr candidate = candidates->Item(i);
            // Candidates give only the identity. The limits come from this element's standard of
            // the same identifier and name, and a candidate the element does not have is skipped
            // without a verdict.
            own = candidate ? m_standards->Item(0, candidate->Identifier(), candidate->Name()) : nullptr;
            if (!own)
                continue;
            if (!unreadable.isEmpty())
                platform::raise(platform::errors::InvalidProcedureCall, kSource, unreadable);
            verdict = own->Judge(key, value, unit, overflow);
        } catch (const platform::Error& e) {
            // Without a standard there is nothing to attach a failure to, so this candidate is
            // left out.
            if (!own)
                continue;
            verdict.status = host::StandardFailed;
            verdict.reason = translated(QStringLiteral("20859::The limits could not judge the reading: %%1"), {e.description()});
        }
        verdicts.emplace_back(own, verdict);
    }
    return verdicts;
}

LimitVerdict CLimitData::Judge(const std::shared_ptr<host::IMeasurement>& measurement, const host::StandardSetPtr& candidates)
{
    LimitVerdict out;
    QString valueReason;
    // Verdicts runs once, before the first pass of the loop, so valueReason is complete when the
    // body reads it. A failure outweighs a pass in either order: with A passed, B failed and C
    // failed, the result is failed, B is the named standard and all three are in judgedBy.
    for (const auto& [standard, verdict] : Verdicts(measurement, candidates, valueReason)) {
        // A standard with any other status did not judge the reading and is not listed. The
        // capture copies the pointer under a new name, since a structured binding cannot be
        // captured directly before C++20.
        if (verdict.status == host::StandardFailed || verdict.status == host::StandardPassed)
            platform::ignoreErrors([&, s = standard] { out.judgedBy.emplace_back(s->Identifier(), s->Name()); });
        if (verdict.status == host::StandardFailed) {
            if (out.status != EResultStatus::Failed) {
                out.status = EResultStatus::Failed;
                platform::ignoreErrors([&, s = standard] { out.failedStandard = s->Name(); });
            }
            // Filled separately from the name: if the first failing standard gives no reason and
            // there is none for the value, a later one may still supply it.
            if (out.reason.isEmpty())
                out.reason = verdict.reason.isEmpty() ? valueReason : verdict.reason;
            // Bound and side are taken together from the first failing standard that reports a
            // side, so they belong to the same limit.
            if (out.crossedSide == -1 && verdict.crossedSide != -1) {
                out.crossed = verdict.crossed;
                out.crossedSide = verdict.crossedSide;
            }
        } else if (verdict.status == host::StandardPassed && out.status == EResultStatus::NotJudged) {
            out.status = EResultStatus::Passed;
        }
    }
    return out;
}

host::StandardSetPtr CLimitData::FindFailedStandards(const std::shared_ptr<host::IMeasurement>& measurement,
                                                     const host::StandardSetPtr& candidates)
{
    auto failed = std::make_shared<host::HostStandardSet>();
    QString valueReason;
    for (const auto& [standard, verdict] : Verdicts(measurement, candidates, valueReason))
        if (verdict.status == host::StandardFailed)
            failed->Add(standard);
    // Callers take null to mean that nothing failed, so an empty set is not returned.
    return failed->Count() > 0 ? failed : nullptr;
}

host::DialogPtr CLimitData::CreateDialog()
{
    if (!m_hasDialog)
        return nullptr;
    const std::shared_ptr<CLimitData> self = weak_from_this().lock();
    const std::shared_ptr<IElementSetupForm> form = self ? MSetupForms::NewElementSetup() : nullptr;
    if (!form)
        return nullptr;
    // All steps that can raise run in here, so any failure ends in the single path below that
    // unloads the form.
    const bool made = platform::ignoreErrors([&] {
        auto* view = dynamic_cast<host::ILimitView*>(form->CreateSetupCtrl(QStringLiteral("OlvexView.XLimitView")));
        if (!view)
            platform::raise(platform::errors::ObjectRequired, kSource, QStringLiteral("The host has no limit view."));
        // Has to precede the view's set-up, so that the view is given standards that fit the
        // element's current keys. The rebuild changes m_standards directly and stays even if a
        // later step fails.
        UpdateStandardsCollection();
        // The view belongs to the form; this reference does not keep it.
        MTestLimits::InitLimitView(std::shared_ptr<host::ILimitView>(std::shared_ptr<void>(), view), host::query<IAutoTest>(Owner()));
        form->Initialize(host::objectVariant(self));
    });
    // The form already exists at this point and has to be unloaded before its pointer is dropped.
    if (!made) {
        form->Unload();
        return nullptr;
    }
    return form;
}

}  // namespace plugin
