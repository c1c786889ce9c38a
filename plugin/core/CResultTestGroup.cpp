/*
 * Folds the results of a group's children into one status and one summary measurement, and stores,
 * restores and prints them. Evaluate collects the children, lets FoldValues copy the leading child
 * value into m_summary, takes the status from MVerdict and then judges the summary by the group's
 * own limits. Load and Save carry the same state through a "ResultItem" element, using the helpers
 * shared with the single and multi test result.
 */
#include "plugin/core/CResultTestGroup.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/LoadContext.h"
#include "platform/Error.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MSetupForms.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"

namespace plugin {

namespace {
const QString& kModule = kZUR880;
const QString kSource = QStringLiteral("CResultTestGroup");

QString groupDescription()
{
    return host::HostApp::Translate(kModule, QStringLiteral("20851::Test Group"));
}
}  // namespace

// Comment, module setup and group mode stay as they are.
void CResultTestGroup::Reset()
{
    m_status = EResultStatus::NotJudged;
    m_summary.reset();
}

void CResultTestGroup::CreateSummary()
{
    m_summary = std::make_shared<CMeasurement>();
    m_summary->Init(QStringLiteral("::ST"), groupDescription(), 0, nullptr, false);
}

// Each step ignores its own errors, so a failing one does not keep the later ones from running.
void CResultTestGroup::Evaluate(const host::TestElementPtr& element, const std::shared_ptr<host::IStandardSet>& candidates,
                                bool aborted, const std::shared_ptr<CModuleSetup>&)
{
    if (!element)
        return;
    std::vector<host::TestElementPtr> children;
    platform::ignoreErrors([&] {
        if (const auto container = host::query<host::ITestContainer>(element))
            children = container->NewEnum();
    });
    platform::ignoreErrors([&] {
        if (!m_summary)
            CreateSummary();
    });
    if (m_groupMode != 0)
        platform::ignoreErrors([&] { FoldValues(children); });
    // Set first, so that a failing GroupOf leaves the group not judged instead of with its
    // previous verdict.
    m_status = EResultStatus::NotJudged;
    platform::ignoreErrors([&] { m_status = MVerdict::GroupOf(element, aborted); });
    if (m_groupMode != 0 && (m_status == EResultStatus::Passed || m_status == EResultStatus::Failed)) {
        platform::ignoreErrors([&] {
            std::shared_ptr<host::ILimitData> limits;
            // Limits that cannot be read stay null, and the summary is still evaluated with them.
            platform::ignoreErrors([&] { limits = element->Limits(); });
            m_summary->EvaluateLimits(limits, candidates);
            // The group's limits can only turn a pass into a failure. In mode 1, children that
            // passed with 0.2 and 0.4 give the summary 0.4; if that fails the group's limits, the
            // group fails too.
            if (StatusOf(m_summary) == EResultStatus::Failed && m_status == EResultStatus::Passed)
                m_status = EResultStatus::Failed;
        });
    } else {
        // Without a summary mode, or with a verdict other than passed or failed, no summary is
        // kept.
        m_summary.reset();
    }
}

void CResultTestGroup::FoldValues(const std::vector<host::TestElementPtr>& children)
{
    // The first number found replaces whatever the summary holds. In mode 2, children with 5 and 3
    // first store 5, then 3.
    bool first = true;
    for (const host::TestElementPtr& child : children) {
        // Errors are ignored per child, so one unreadable result costs only its own value.
        platform::ignoreErrors([&] {
            if (!child)
                return;
            const std::shared_ptr<host::IResultData> result = child->Result();
            if (!result)
                return;
            std::shared_ptr<CMeasurement> offered;
            bool fromTest = false;
            if (const auto r = std::dynamic_pointer_cast<CResultData>(result)) {
                offered = m_groupMode == 1 ? r->MaxMeasurement() : r->MinMeasurement();
                fromTest = true;
            } else {
                // For a nested group this is its summary, whatever the index.
                offered = std::dynamic_pointer_cast<CMeasurement>(result->Measurement(1));
            }
            // A heading row's blank text has no value to compare: it is passed over.
            if (!offered || !offered->HasNumber())
                return;
            const double v = offered->Value().toDouble();
            const double current = m_summary->Value().toDouble();
            // The comparisons are strict, so of equal values the earlier child's stays.
            if (!(first || (m_groupMode == 1 && v > current) || (m_groupMode == 2 && v < current)))
                return;
            // Lead number 3 with limit key K gives "::3K".
            const QString key = fromTest ? QStringLiteral("::%1%2").arg(offered->LeadNumber()).arg(offered->LimitKey()) : QStringLiteral("::ST");
            m_summary->Init(key, groupDescription(), 0, offered, false);
            // Cleared only after Init succeeded; otherwise the next child still counts as the
            // first.
            first = false;
        });
    }
}

void CResultTestGroup::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    // The host's load context is given back on every way out, failures included.
    const ResultItem::ContextScope scope(context);
    try {
        if (!element || element->Name() != QLatin1String("ResultItem"))
            host::HostErrors::Raise(kModule, host::HostErrors::ResultLoadFailed, kSource, 4);
        // The copy must be taken before the plug-in's own setup is set to null.
        if (auto copy = ResultItem::DeviceSetupCopy()) {
            m_moduleSetup = copy;
            MModuleUtils::PlugIn()->setDUTData(nullptr);
        }
        // Must come before the loop, which reads the stored status into m_status.
        Reset();
        const host::XmlElementsPtr children = element->ChildElements();
        for (int32_t i = 0; i < children->Count(); ++i) {
            const host::XmlElementPtr c = children->Item(i);
            if (ResultItem::ReadCommonChild(c, context, m_status, m_comment, m_moduleSetup) || c->Name() != QLatin1String("Measurement"))
                continue;
            // A fresh summary for each "Measurement" child, so the last one counts.
            CreateSummary();
            m_summary->Load(c, context);
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::HostErrors::ResultLoadFailed}, kSource);
    }
}

host::XmlElementPtr CResultTestGroup::Save(const host::XmlDocumentPtr& document)
{
    try {
        const host::XmlElementPtr e = ResultItem::Create(document, kSource, m_status, m_comment);
        if (m_summary)
            if (host::XmlElementPtr me = m_summary->Save(document))
                e->AppendChild(me);
        ResultItem::AppendModuleSetup(e, document, m_moduleSetup);
        return e;
    } catch (const platform::Error& err) {
        // PassOn must not return, since no element is returned after it.
        MErrorTail::PassOn(err, {host::HostErrors::ResultSaveFailed}, kSource);
    }
}

void CResultTestGroup::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr&)
{
    // The summary row carries the group's verdict: its value is the group's, not a reading.
    const host::TestElementPtr owner = m_owner.lock();
    // The stored status stands in when no owner was set or it no longer exists.
    const EResultStatus shown = owner ? MVerdict::ResultOf(owner) : m_status;
    PrintResultTable(report, m_moduleSetup, [&] { return m_summary ? m_summary->ReportLine(report, shown) : QString(); });
}

host::DialogPtr CResultTestGroup::CreateDialog()
{
    // Gives null where shared_from_this would throw.
    const std::shared_ptr<CResultTestGroup> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    return MSetupForms::HostedDialog(QString::fromLatin1(ProgIDs::XResultModuleSetup), m_moduleSetup ? host::objectVariant(self) : QVariant());
}

}  // namespace plugin
