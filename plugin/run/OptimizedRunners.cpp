#include "plugin/run/OptimizedRunners.h"

#include "plugin/core/MErrorTail.h"

#include <algorithm>

namespace plugin {

namespace {

// The applied-part tests of each IEC class, in the order they are looked for; the body class has
// no mains on the applied part and no applied-part leakage by the alternative method.
const std::vector<int32_t> kBodyCodes = {vti::etcPatLeak, vti::etcIRAppl, vti::etcPatAux};
const std::vector<int32_t> kFloatCodes = {vti::etcPatLeak, vti::etcMAP, vti::etcVdePat, vti::etcIRAppl, vti::etcPatAux};

bool contains(const std::vector<int32_t>& codes, int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// --- IEC terms ---

void CRunIecOptimized::Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup)
{
    if (!setup)
        MErrorTail::RaiseMissingObject(m_source, QStringLiteral("the run context"));
    m_setup = setup;
    m_setup->SelectAllModules();
    for (m_phase = vti::eppMin; m_phase <= vti::eppMax; ++m_phase)
        RunElement(test);
    if (m_setup->ModuleCount() > 0) {
        RunBodyModules(test);
        RunBodyFloatModules(test);
        RunCardiacFloatModules(test);
    }
}

void CRunIecOptimized::RunElement(const AutoTestPtr& element)
{
    if (m_setup->IsApplicable(element, nullptr)) {
        if (element->IsGroup()) {
            ForEachChild(element, [&](const AutoTestPtr& test) { RunElement(test); });
        } else if (Phase(element) == m_phase) {
            // The applied-part tests have passes of their own.
            RunByCode(element, AllPartsStep::CheckedWithModules, nullptr);
        }
    }
    CheckStop();
}

void CRunIecOptimized::RunBodyModules(const AutoTestPtr& element)
{
    const bool perPost = PatientLeadConfiguration(element) == vti::eepl_All;
    const auto modules = m_setup->SelectModules2(emcB);
    if (m_setup->HasTests(element, modules, kBodyCodes))
        RunPhases(element, kBodyCodes, modules, emcB, perPost, false);
}

void CRunIecOptimized::RunBodyFloatModules(const AutoTestPtr& element)
{
    const bool perPost = PatientLeadConfiguration(element) == vti::eepl_All;
    const std::shared_ptr<CModuleSetup> all = m_setup->Modules();
    for (const ModulePtr& module : all ? all->NewEnum() : std::vector<ModulePtr>{}) {
        if (!module || module->ClassID() != emcBF)
            continue;
        const auto one = ModuleSetOf({module});
        if (m_setup->HasTests(element, one, kFloatCodes))
            RunPhases(element, kFloatCodes, one, emcBF, perPost, false);
    }
}

void CRunIecOptimized::RunCardiacFloatModules(const AutoTestPtr& element)
{
    const auto modules = m_setup->SelectModules2(emcCF);
    if (m_setup->HasTests(element, modules, kFloatCodes))
        RunPhases(element, kFloatCodes, modules, emcCF, true, true);
}

void CRunIecOptimized::RunPhases(const AutoTestPtr& element, const std::vector<int32_t>& codes,
                                 const std::shared_ptr<CModuleSetup>& chosen, int32_t classID, bool perPost, bool allPositions)
{
    for (m_phase = vti::eppMin; m_phase <= vti::eppMax; ++m_phase) {
        // Each phase starts from the chosen modules: the walk before narrowed the selection to
        // what its last element applied to, and the posts of this phase must not lose the rest.
        m_setup->UpdateModuleSelection(chosen);
        const Positions posts = SelectedPosts(classID);
        if (!perPost)
            RunAppliedPartTests(element, codes, std::nullopt, classID, vti::ZUR_LEAD_ALL, allPositions);
        else if (posts)
            RunAppliedPartTests(element, codes, posts, classID, vti::ZUR_LEAD_ALL, allPositions);
    }
}

void CRunIecOptimized::RunAppliedPartTests(const AutoTestPtr& element, const std::vector<int32_t>& codes, const Positions& positions,
                                           int32_t classID, int32_t lead, bool allPositions)
{
    if (!m_setup->IsApplicable(element, nullptr))
        return;
    if (element->IsGroup()) {
        ForEachChild(element, [&](const AutoTestPtr& test) { RunAppliedPartTests(test, codes, positions, classID, lead, allPositions); });
        return;
    }
    const int32_t code = TestCode(element);
    if (Phase(element) != m_phase || !contains(codes, code))
        return;
    if (!allPositions && (code == vti::etcIRAppl || code == vti::etcVdePat)) {
        RunWithLead(element, vti::ZUR_LEAD_ALL);
        return;
    }
    // The selection now holds the modules that the test's groups let through: a post of another
    // module would be measured and filed under one of them.
    Positions posts = positions;
    if (posts) {
        const Positions allowed = SelectedPosts(classID);
        std::erase_if(*posts, [&](int32_t post) { return !allowed || !contains(*allowed, post); });
        if (posts->empty())
            return;
    }
    RunOnLeads(element, posts, lead);
}

// --- AAMI terms ---

void CRunAamiOptimized::Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup)
{
    if (!setup)
        MErrorTail::RaiseMissingObject(m_source, QStringLiteral("the run context"));
    m_setup = setup;
    for (m_phase = vti::eppMin; m_phase <= vti::eppMax; ++m_phase) {
        // Every pass starts from all modules, not from the class the last pass ended with.
        m_setup->SelectAllModules();
        RunElement(test);
    }
}

void CRunAamiOptimized::RunElement(const AutoTestPtr& element)
{
    if (m_setup->IsApplicable(element, nullptr)) {
        if (element->IsGroup()) {
            const std::shared_ptr<CModuleSetup> groupSelection = SelectionSnapshot();
            ForEachChild(element, [&](const AutoTestPtr& test) {
                // A class routine leaves its class selected; the next child starts from the
                // group's selection again.
                m_setup->UpdateModuleSelection(groupSelection);
                RunElement(test);
            });
        } else if (Phase(element) == m_phase) {
            RunByCode(element, AllPartsStep::Always, [&](int32_t code) { RunAamiClasses(element, code); });
        }
    }
    CheckStop();
}

}  // namespace plugin
