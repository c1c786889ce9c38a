#include "plugin/run/CAutoRunScheduler.h"

#include "host/HostApp.h"
#include "host/TestInfo.h"
#include "instrument/VtiEnums.h"
#include "platform/MessageBox.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/MError.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/run/CTestLeaf.h"
#include "plugin/run/OptimizedRunners.h"
#include "plugin/run/PlainRunners.h"
#include "plugin/run/SeparateModuleRunners.h"
#include "plugin/run/CTestGroup.h"

namespace plugin {

namespace {

const QString kSource = QStringLiteral("CAutoRunScheduler");

}  // namespace

void CAutoRunScheduler::StopTest(EStopReason reason)
{
    // Without a run context no run is going on to stop.
    if (m_setup)
        m_setup->setStopRequested(reason);
    platform::ignoreErrors([&] {
        if (const auto instrument = Services().Instrument())
            instrument->Abort();
    });
}

RunServices CAutoRunScheduler::Services() const
{
    return m_setup ? m_setup->Services() : m_services;
}

void CAutoRunScheduler::Run(const AutoTestPtr& test, const host::ObjectPtr& setup)
{
    try {
        BuildSetup(setup, test);
        SelectRunner(test);
        if (!m_setup)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the run context"));
        if (!m_runner)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("a runner for the device's nomenclature"));
        m_setup->setCalibrated(m_calibrated);
        m_runner->Run(test, m_setup);
        m_calibrated = m_setup->Calibrated();
        // The outer run looks at the whole tree once, nested runs included.
        if (!m_nested) {
            MarkFilteredOut(test, true);
            MarkWithoutModules(test);
        }
    } catch (const platform::Error& e) {
        // An instrument failure in a nested run ends only that run: the outer run goes on and
        // judges these groups again at its end, so what they hold must still be there.
        const bool runGoesOn = m_nested && e.number() == vti::errVTI_Error;
        platform::ignoreErrors([&] {
            if (test && test->IsGroup()) {
                const host::TestElementPtr group = host::query<host::ITestElement>(test);
                if (runGoesOn)
                    m_setup->NoteCutShort(group);
                PostGroupResults(group, !runGoesOn);
            }
        });
        HandleRunError(e);
        return;
    }
    platform::ignoreErrors([&] {
        if (test->IsGroup())
            PostGroupResults(host::query<host::ITestElement>(test), false);
    });
}

void CAutoRunScheduler::BuildSetup(const host::ObjectPtr& setup, const AutoTestPtr& test)
{
    if (const auto outer = host::query<CAutoRunSetup>(setup)) {
        // A nested run shares the outer run's selection, lead, stop request and halt choice.
        m_setup = outer;
        m_nested = true;
    } else if (const auto hostSetup = host::query<host::ITestSetup>(setup)) {
        auto fresh = std::make_shared<CAutoRunSetup>();
        fresh->setServices(m_services);
        fresh->Initialize(hostSetup, host::query<host::ITestElement>(test));
        m_setup = fresh;
    }
}

void CAutoRunScheduler::SelectRunner(const AutoTestPtr& test)
{
    if (!test)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the test"));
    // A test that is not a group always runs plainly.
    const GroupOptions options = test->IsGroup() ? CRunnerBase::GroupOptionsOf(test) : GroupOptions{};
    if (options.Sep) {
        m_runner = options.Opt ? std::make_shared<CRunModSepOptimized>() : std::make_shared<CRunModSep>();
        return;
    }
    if (!m_setup || !m_setup->Modules())
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the device's modules"));
    switch (m_setup->Modules()->Nomenclature()) {
    case 0:
        m_runner = options.Opt ? std::shared_ptr<IRunner>(std::make_shared<CRunIecOptimized>()) : std::make_shared<CRunIec>();
        break;
    case 1:
        m_runner = options.Opt ? std::shared_ptr<IRunner>(std::make_shared<CRunAamiOptimized>()) : std::make_shared<CRunAami>();
        break;
    default: break;  // no runner: the run ends as an unexpected failure
    }
}

void CAutoRunScheduler::HandleRunError(const platform::Error& failure)
{
    if (failure.number() == STOP_ERROR)
        throw failure;
    // The analyzer library has told the operator already.
    if (failure.number() == vti::errVTI_Error)
        return;
    // The last test may have left the device under test supplied: the analyzer goes safe before
    // the operator reads the message, and stays connected for whoever connected it.
    platform::ignoreErrors([&] {
        if (const auto instrument = Services().Instrument())
            instrument->SwitchOff();
    });
    platform::msgBox(failure.description(), platform::MsgIcon::Exclamation, platform::vbOKOnly);
    MError::RaiseError(STOP_ERROR, kSource);
}

namespace {

// Whether no module of the device passes the module filters of element's groups.
bool noModulePasses(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& modules)
{
    for (const ModulePtr& module : modules ? modules->NewEnum() : std::vector<ModulePtr>{})
        if (module && MModuleUtils::ModuleAllowedInGroups(element, module))
            return false;
    return true;
}

bool hasFilterItems(const host::TestElementPtr& group)
{
    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(group->Configuration());
    const auto filter = config && config->Modules() ? config->Modules()->Filter() : nullptr;
    return filter && filter->Count() >= 1;
}

// Every test of ours below element (element itself when it is one) that the host performs.
void forEachTest(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup, const std::function<void(CTestLeaf&)>& visit)
{
    if (!element || (testSetup && !testSetup->ShouldPerform(element)))
        return;
    if (const auto leaf = std::dynamic_pointer_cast<CTestLeaf>(element)) {
        visit(*leaf);
        return;
    }
    if (const auto container = host::query<host::ITestContainer>(element))
        for (const host::TestElementPtr& child : container->NewEnum())
            forEachTest(child, testSetup, visit);
}

// The element's name as the operator knows it.
QString nameOf(const host::TestElementPtr& element)
{
    QString name;
    platform::ignoreErrors([&] {
        if (const auto info = element->Info())
            name = info->Name().isEmpty() ? info->Title() : info->Name();
        if (name.isEmpty())
            name = QString::number(element->TestID());
    });
    return name;
}

}  // namespace

void CAutoRunScheduler::MarkFilteredOut(const AutoTestPtr& test, bool started)
{
    const host::TestElementPtr element = host::query<host::ITestElement>(test);
    const host::TestSetupPtr testSetup = m_setup ? m_setup->TestSetup() : nullptr;
    if (!element || !m_setup || (testSetup && !testSetup->ShouldPerform(element)))
        return;
    // A group filters its tests; a test started by itself is kept out by the filters above it.
    bool filters = test->IsGroup() && hasFilterItems(element);
    if (!test->IsGroup() && started && test->RequireModules())
        for (host::TestElementPtr up = element->Parent(); up && !filters; up = up->Parent())
            filters = std::dynamic_pointer_cast<CTestGroup>(up) && hasFilterItems(up);
    if (filters && noModulePasses(element, m_setup->Modules())) {
        // Its tests that need no module were measured all the same.
        bool marked = false;
        forEachTest(element, testSetup, [&](CTestLeaf& leaf) {
            if (!leaf.RequireModules())
                return;
            leaf.StoreNotMeasured(*m_setup);
            marked = true;
        });
        if (marked)
            platform::msgBox(host::HostApp::Translate(kZUR880,
                                                      QStringLiteral("20347::No module of the device passes the module filters of \"%%1\": "
                                                                     "its applied-part readings are not measured."),
                                                      {nameOf(element)}),
                             platform::MsgIcon::Information, platform::vbOKOnly);
        return;
    }
    if (const auto container = host::query<host::ITestContainer>(element))
        for (const host::TestElementPtr& child : container->NewEnum())
            if (const auto childTest = host::query<IAutoTest>(child); childTest && childTest->IsGroup())
                MarkFilteredOut(childTest, false);
}

void CAutoRunScheduler::MarkWithoutModules(const AutoTestPtr& test)
{
    const host::TestElementPtr element = host::query<host::ITestElement>(test);
    if (!element || !m_setup)
        return;
    if (const std::shared_ptr<CModuleSetup> modules = m_setup->Modules(); modules && modules->Count() > 0)
        return;
    bool marked = false;
    forEachTest(element, m_setup->TestSetup(), [&](CTestLeaf& leaf) {
        // A test that the module filters left without a module holds its mark already.
        const auto result = std::dynamic_pointer_cast<CResultData>(leaf.Result());
        if (!leaf.RequireModules() || (result && result->Count() > 0))
            return;
        leaf.StoreNotMeasured(*m_setup);
        marked = true;
    });
    if (!marked)
        return;
    platform::msgBox(host::HostApp::Translate(kZUR880,
                                              QStringLiteral("20348::The device has no modules (applied parts): the applied-part "
                                                             "readings of \"%%1\" are not measured."),
                                              {nameOf(element)}),
                     platform::MsgIcon::Information, platform::vbOKOnly);
}

// Inner groups first, the started group last. Each group's posting stands alone: a failing one
// neither stops the others nor hides the run's own end. A run that ended early leaves its groups
// without a verdict, as an aborted analyzer does: the groups it never reached would otherwise
// vanish from their parents' folds and a stopped run could read passed. Inside a group that an
// instrument failure cut short an unfinished group keeps its result without a verdict, for the
// same reason, while the finished ones are judged.
void CAutoRunScheduler::PostGroupResults(const host::TestElementPtr& element, bool endedEarly, bool insideCutShort)
{
    if (!element)
        return;
    const bool cutShort = insideCutShort || (m_setup && m_setup->CutShort(element));
    const auto container = host::query<host::ITestContainer>(element);
    std::vector<host::TestElementPtr> children;
    platform::ignoreErrors([&] { children = container ? container->NewEnum() : children; });
    for (const host::TestElementPtr& child : children)
        if (std::dynamic_pointer_cast<CTestGroup>(child))
            PostGroupResults(child, endedEarly, cutShort);

    const host::TestSetupPtr testSetup = m_setup ? m_setup->TestSetup() : nullptr;
    platform::ignoreErrors([&] {
        const auto result = std::dynamic_pointer_cast<CResultTestGroup>(element->Result());
        if (!result)
            return;
        const auto instrument = Services().Instrument();
        const bool aborted = endedEarly || (instrument && instrument->FlagAbort());
        result->Evaluate(element, testSetup ? testSetup->SelectedStandards() : nullptr, aborted);
        if (StatusOf(result) != EResultStatus::NotJudged) {
            if (const TestGuidePtr guide = Services().Guide())
                guide->AddResult(element);
            return;
        }
        if (cutShort)
            return;
        // Only the group's own empty result goes: what its tests measured stays, also after a
        // stop, which leaves every group without a result.
        if (const auto group = std::dynamic_pointer_cast<CTestGroup>(element))
            if (const auto base = group->Base())
                base->setResult(nullptr);
    });
    platform::ignoreErrors([&] {
        if (testSetup)
            testSetup->ElementDone(element);
    });
}

}  // namespace plugin
