#include "plugin/run/CAutoRunSetup.h"

#include "instrument/CZurSafetyTest.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MError.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/run/CTestGroup.h"

#include <algorithm>

namespace plugin {

namespace {

const QString kSource = QStringLiteral("CAutoRunSetup");

// Adds module to set under its own ID. The module belongs to the device's setup as well and must
// never be renumbered, also when a stored file gave it ID 0 (Add numbers a module only when it
// is asked to with ID 0).
void addKeepingID(CModuleSetup& set, const ModulePtr& module)
{
    set.Add(module, module->ID() != 0 ? module->ID() : -1);
}

std::vector<ModulePtr> entriesOf(const std::shared_ptr<CModuleSetup>& set)
{
    return set ? set->NewEnum() : std::vector<ModulePtr>{};
}

// Whether every entry of a is found in b by its ID (also as a member of one of b's groups).
bool allFoundIn(const std::vector<ModulePtr>& a, const CModuleSetup& b)
{
    return std::all_of(a.begin(), a.end(), [&](const ModulePtr& m) { return m && b.Item(0, m->ID()); });
}

host::TestElementPtr elementOf(const AutoTestPtr& test)
{
    return host::query<host::ITestElement>(test);
}

// The module filter items of a group's configuration; 0 without configuration or filter. A group
// without configuration filters nothing (templates give every group one; a hand-made file may
// not).
int32_t filterItemCount(const host::TestElementPtr& group)
{
    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(group->Configuration());
    const auto filter = config && config->Modules() ? config->Modules()->Filter() : nullptr;
    return filter ? filter->Count() : 0;
}

// Whether a test of this plug-in below group, that needs no module, is performed.
bool holdsTestWithoutModules(const host::TestElementPtr& group, host::ITestSetup& testSetup)
{
    const auto container = host::query<host::ITestContainer>(group);
    for (const host::TestElementPtr& child : container ? container->NewEnum() : std::vector<host::TestElementPtr>{}) {
        const auto test = host::query<IAutoTest>(child);
        if (!test || !testSetup.ShouldPerform(child))
            continue;
        if (test->IsGroup() ? holdsTestWithoutModules(child, testSetup) : !test->RequireModules())
            return true;
    }
    return false;
}

// The nearest enclosing test group of this plug-in, or null.
std::shared_ptr<CTestGroup> enclosingGroup(const host::TestElementPtr& element)
{
    for (host::TestElementPtr current = element ? element->Parent() : nullptr; current; current = current->Parent())
        if (auto group = std::dynamic_pointer_cast<CTestGroup>(current))
            return group;
    return nullptr;
}

}  // namespace

std::shared_ptr<CModuleSetup> ModuleSetOf(const std::vector<ModulePtr>& entries)
{
    auto set = std::make_shared<CModuleSetup>();
    for (const ModulePtr& m : entries)
        addKeepingID(*set, m);
    return set;
}

CAutoRunSetup::CAutoRunSetup() = default;

int32_t CAutoRunSetup::ModuleCount() const
{
    return m_modules ? m_modules->Count() : 0;
}

void CAutoRunSetup::Initialize(const host::TestSetupPtr& testSetup, const host::TestElementPtr&)
{
    m_testSetup = testSetup;
    m_services.RequireAll();
    const TestGuidePtr guide = m_services.Guide();
    if (!guide)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the test guide"));
    m_modules = guide->ModuleSetupData();
    m_selected = std::make_shared<CModuleSetup>();
    SelectAllModules();
    m_selectionChanged = false;
}

void CAutoRunSetup::NoteCutShort(const host::TestElementPtr& group)
{
    if (group && !CutShort(group))
        m_cutShort.push_back(group);
}

bool CAutoRunSetup::CutShort(const host::TestElementPtr& group) const
{
    return group && std::any_of(m_cutShort.begin(), m_cutShort.end(), [&](const auto& noted) { return noted.lock() == group; });
}

bool CAutoRunSetup::Narrow(const host::TestElementPtr& element, CModuleSetup& set)
{
    bool any = false;
    for (const ModulePtr& module : set.NewEnum()) {
        if (MModuleUtils::ModuleAllowedInGroups(element, module))
            any = true;
        else
            set.Remove(module);
    }
    return any;
}

bool CAutoRunSetup::NarrowSelection(const host::TestElementPtr& element)
{
    std::vector<ModulePtr> target;
    for (const ModulePtr& module : m_chosen)
        if (MModuleUtils::ModuleAllowedInGroups(element, module))
            target.push_back(module);
    // In place, as the selection is narrowed; refilled only when it is to hold other modules.
    if (target != entriesOf(m_selected)) {
        for (const ModulePtr& module : m_selected->NewEnum())
            m_selected->Remove(module);
        for (const ModulePtr& module : target)
            addKeepingID(*m_selected, module);
    }
    return !target.empty();
}

bool CAutoRunSetup::IsApplicable(const AutoTestPtr& element, const std::shared_ptr<CModuleSetup>& modules)
{
    const host::TestElementPtr test = elementOf(element);
    if (!test)
        return false;
    if (!m_testSetup)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the host's run context"));
    if (!m_testSetup->ShouldPerform(test))
        return false;
    // The selection is asked for by passing nothing or the selection itself.
    const bool selection = !modules || modules == m_selected;
    if (selection && !m_selected)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the module selection"));
    // A filter that lets no module through keeps a group's tests of the applied parts from
    // measuring, not the tests in it that need no module.
    const auto narrow = [&] {
        const bool any = selection ? NarrowSelection(test) : Narrow(test, *modules);
        return any || (element->IsGroup() && holdsTestWithoutModules(test, *m_testSetup));
    };
    if (element->RequireModules())
        return narrow();
    if (element->IsGroup()) {
        if (element->ChildCount() == 0)
            return false;
        return filterItemCount(test) >= 1 ? narrow() : true;
    }
    return true;
}

bool CAutoRunSetup::HasTests(const AutoTestPtr& element, const std::shared_ptr<CModuleSetup>& modules,
                             const std::optional<std::vector<int32_t>>& codes)
{
    if (!IsApplicable(element, modules))
        return false;
    if (element->IsGroup()) {
        const auto container = host::query<host::ITestContainer>(element);
        if (!container)
            return false;
        const bool selection = !modules || modules == m_selected;
        for (const host::TestElementPtr& child : container->NewEnum()) {
            const auto childTest = host::query<IAutoTest>(child);
            if (!childTest)
                continue;  // another plug-in's element
            // A child that narrows the set must not hide modules from its siblings.
            const auto set = selection ? nullptr : ModuleSetOf(entriesOf(modules));
            if (HasTests(childTest, set, codes))
                return true;
        }
        return false;
    }
    if (!codes)
        return true;
    const std::shared_ptr<vti::CZurSafetyTest> safetyTest = element->SafetyTest();
    return safetyTest && std::find(codes->begin(), codes->end(), safetyTest->TestCode()) != codes->end();
}

std::shared_ptr<CModuleSetup> CAutoRunSetup::SelectModules2(int32_t classID) const
{
    auto set = std::make_shared<CModuleSetup>();
    for (const ModulePtr& module : entriesOf(m_modules))
        if (module && module->ClassID() == classID)
            addKeepingID(*set, module);
    return set;
}

void CAutoRunSetup::SelectAllModules()
{
    UpdateModuleSelection(m_modules);
}

void CAutoRunSetup::UpdateModuleSelection(const std::shared_ptr<CModuleSetup>& modules)
{
    const std::vector<ModulePtr> given = entriesOf(modules);
    const std::vector<ModulePtr> current = entriesOf(m_selected);
    const auto givenSet = ModuleSetOf(given);
    const bool differ = !m_selected || given.size() != current.size() || !allFoundIn(given, *m_selected) ||
                        !allFoundIn(current, *givenSet);
    if (differ)
        m_selected = givenSet;
    m_selectionChanged = differ;
    m_chosen = entriesOf(m_selected);
}

int32_t CAutoRunSetup::HaltOnFailure(const host::TestElementPtr& element, const std::shared_ptr<CMeasurement>& measurement)
{
    if (m_useOnAllRemembered)
        return 0;
    const RunDialogsPtr dialogs = m_services.Dialogs();
    int32_t action = 0;
    platform::ignoreErrors([&] {
        const auto group = enclosingGroup(element);
        const auto config = group ? std::dynamic_pointer_cast<CConfigTestGroup>(group->Configuration()) : nullptr;
        if (!config || !config->Test() || !config->Test()->HaltOnFail)
            return;
        const HaltOnFailAnswer answer = dialogs->HaltOnFailure(element, measurement, config->Buttons(), m_services.Owner(),
                                                                            MCommon::IsTestGuideOnTop());
        m_useOnAllRemembered = answer.useOnAll;
        action = answer.action;
    });
    return action;
}

void CAutoRunSetup::ShowLeadConnectForm(int32_t& firstLead)
{
    if (!m_selectionChanged)
        return;
    const bool cancelled = m_services.Dialogs()->ConnectLeads(m_selected, firstLead, m_services.Owner(), MCommon::IsTestGuideOnTop());
    if (cancelled) {
        m_stopRequested = EStopReason::Stop;
        MError::RaiseError(STOP_ERROR, QString());
    }
    if (const TestGuidePtr guide = m_services.Guide())
        guide->InitializeLeadPicture(m_selected, firstLead);
}

void CAutoRunSetup::ShowCalibrationForm()
{
    if (m_calibrated)
        return;
    const RunDialogsPtr dialogs = m_services.Dialogs();
    platform::ignoreErrors([&] {
        m_calibrated = !dialogs->Calibrate(m_services.Instrument(), m_services.Owner(), MCommon::IsTestGuideOnTop());
    });
}

}  // namespace plugin
