/*
 * Runs a test tree in two stages: first the tests without applied parts, then the applied-part
 * tests for one module or module group at a time. InPhases repeats a walk once per outlet phase
 * when optimized, otherwise it walks once. In the second stage RunModules sets the shared
 * selection in m_setup to one unit, and RunModuleTests and LeadRange work from that selection, so
 * it must be set before they are called.
 */
#include "plugin/run/SeparateModuleRunners.h"

#include "plugin/core/CModuleGroup.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/TestIDs.h"

namespace plugin {

namespace {

// The applied-part tests run module by module.
const std::vector<int32_t> kModuleCodes = {vti::etcPatLeak, vti::etcMAP, vti::etcPatAux, vti::etcVdePat, vti::etcIRAppl};

}  // namespace

void CRunModSep::Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup)
{
    if (!setup)
        MErrorTail::RaiseMissingObject(m_source, QStringLiteral("the run context"));
    m_setup = setup;
    // Not reset: a fresh run has every module selected, a nested one keeps the outer selection.
    const std::shared_ptr<CModuleSetup> start = SelectionSnapshot();
    const GroupOptions options = GroupOptionsOf(test);
    m_exp = options.Exp;
    m_stop = options.Stop;
    InPhases([&] { RunElement(test); });
    if (m_setup->ModuleCount() <= 0)
        return;
    // The first stage narrowed the selection to what its last element applied to; whether the
    // first module is new to the operator is judged against the run's own selection.
    m_setup->UpdateModuleSelection(start);
    const host::TestElementPtr element = host::query<host::ITestElement>(test);
    // Worked out once for the whole tree, because RunModules calls itself for module groups and
    // must judge every unit by the same values.
    m_holdsLeadTest = MModuleUtils::ContainsLeadTest(host::query<host::ITestContainer>(test));
    m_testID = element ? element->TestID() : 0;
    RunModules(test, m_setup->Modules());
}

void CRunModSep::InPhases(const std::function<void()>& pass)
{
    if (!m_optimized) {
        pass();
        return;
    }
    // Each pass walks the whole tree again with m_phase moved on, so the outlet phase is the outer
    // loop and the tests are the inner one.
    for (m_phase = vti::eppMin; m_phase <= vti::eppMax; ++m_phase)
        pass();
}

void CRunModSep::RunElement(const AutoTestPtr& element)
{
    if (m_setup->IsApplicable(element, nullptr)) {
        if (element->IsGroup()) {
            ForEachChild(element, [&](const AutoTestPtr& test) { RunElement(test); });
        } else if (InPhase(element)) {
            // The applied-part tests run module by module afterwards.
            RunByCode(element, AllPartsStep::CheckedWithModules, nullptr);
        }
    }
    CheckStop();
}

void CRunModSep::RunModules(const AutoTestPtr& test, const std::shared_ptr<CModuleSetup>& modules)
{
    for (const ModulePtr& entry : modules ? modules->NewEnum() : std::vector<ModulePtr>{}) {
        if (!entry)
            continue;
        // With Exp, a group of two modules becomes two units, each with its own connect request
        // and leads. Without it the group stays one unit. A failed cast gives null, which the loop
        // above treats as an empty list.
        if (entry->IsGroup() && m_exp) {
            // Each member by itself.
            RunModules(test, std::dynamic_pointer_cast<CModuleGroup>(entry));
            continue;
        }
        const auto unit = ModuleSetOf({entry});
        // Class B is passed over only when the tree holds no lead test and the started element's
        // test ID is one that skips body modules.
        if (!m_holdsLeadTest && TestIDs::SeparateRunSkipsBodyModules(m_testID) && entry->Class() == QLatin1String("B"))
            continue;
        // Checked before the selection changes and the dialog shows, so the operator is not asked
        // to connect a unit that has nothing to run.
        if (!m_setup->HasTests(test, unit, kModuleCodes))
            continue;
        m_setup->UpdateModuleSelection(unit);
        int32_t firstLead = entry->FirstLead();
        // Asked outside InPhases, so once per unit and not again for each phase.
        if (m_stop)
            m_setup->ShowLeadConnectForm(firstLead);
        InPhases([&] { RunModuleTests(test, firstLead); });
    }
}

void CRunModSep::RunModuleTests(const AutoTestPtr& element, int32_t firstLead)
{
    if (!m_setup->IsApplicable(element, nullptr))
        return;
    if (element->IsGroup()) {
        ForEachChild(element, [&](const AutoTestPtr& test) { RunModuleTests(test, firstLead); });
        return;
    }
    if (!InPhase(element))
        return;
    // The leads are worked out after IsApplicable, from the modules still selected at that point.
    // An empty list runs nothing.
    for (int32_t lead : LeadRange(element, firstLead)) {
        RunWithLead(element, lead);
        CheckStop();
    }
}

std::vector<int32_t> CRunModSep::LeadRange(const AutoTestPtr& element, int32_t firstLead) const
{
    const std::shared_ptr<CModuleSetup> selected = m_setup->SelectedModules();
    const ModulePtr first = selected && selected->Count() >= 1 ? selected->Item(1, 0) : nullptr;
    // The first selected module's class decides for the whole selection.
    const int32_t classID = first ? first->ClassID() : 0;
    const int32_t leads = selected ? selected->UsedLeads() : 0;
    std::vector<int32_t> perLead;
    // With firstLead 3 and two used leads this gives 3 and 4. Without used leads the list stays
    // empty, and a class measured per lead is then not run.
    for (int32_t lead = firstLead; lead < firstLead + leads; ++lead)
        perLead.push_back(lead);
    const std::vector<int32_t> once = {vti::ZUR_LEAD_ALL};
    const bool allLeads = PatientLeadConfiguration(element) == vti::eepl_All;
    const auto byClass = [&] {
        switch (classID) {
        case emcB:
        case emcBF:
        case emcNonIsolated: return allLeads ? perLead : once;
        case emcCF:
        case emcIsolated: return perLead;
        default: return once;
        }
    };
    const int32_t code = TestCode(element);
    // Returns no leads at all, which skips the test; the once list would still run it a single
    // time.
    if (LeavesOutBodyParts(code) && IsBodyClass(classID))
        return {};
    switch (code) {
    case vti::etcIRAppl:
    // When optimized, these two codes run once for all leads together, whatever the class or the
    // lead configuration.
    case vti::etcVdePat: return m_optimized ? once : byClass();
    case vti::etcPatLeak:
    case vti::etcPatAux:
    case vti::etcMAP: return byClass();
    default: return {};
    }
}

}  // namespace plugin
