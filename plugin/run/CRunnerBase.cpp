/*
 * Decides which measuring steps a safety test takes and in what order. A step puts a lead value
 * into the shared run setup and then runs the element, so that setup carries the lead and the
 * module selection from here into the test. RunByCode sorts a test by its code, and the class
 * routines choose modules, store them as the selection, read the posts from that selection and
 * hand them to RunOnLeads. A requested stop is raised as an error, which leaves all the nested
 * loops at once. Derived runners must have m_setup set before they call the instance methods,
 * which use it unchecked.
 */
#include "plugin/run/CRunnerBase.h"

#include "instrument/CZurSafetyTest.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/MError.h"
#include "plugin/core/MCommon.h"

namespace plugin {

namespace {

// These two codes (4 and 11) take a single step even when the governing configuration asks for all
// leads.
bool runsOncePerStep(int32_t testCode)
{
    return testCode == vti::etcIRAppl || testCode == vti::etcVdePat;
}

// Gives null both for a null element and for a configuration of another type, so callers need one
// check.
std::shared_ptr<CConfigTestGroup> configOf(const host::TestElementPtr& element)
{
    return element ? std::dynamic_pointer_cast<CConfigTestGroup>(element->Configuration()) : nullptr;
}

}  // namespace

void CRunnerBase::CheckStop() const
{
    if (m_setup->StopRequested() != EStopReason::None)
        MError::RaiseError(STOP_ERROR, m_source);
}

// The lead has to be in the setup before RunTest, which gets no other lead argument. It stays
// there afterwards, until the next step overwrites it.
void CRunnerBase::RunWithLead(const AutoTestPtr& element, int32_t lead) const
{
    m_setup->setLeadNumber(lead);
    element->RunTest(m_setup);
}

void CRunnerBase::RunOnLeads(const AutoTestPtr& element, const Positions& positions, int32_t lead) const
{
    // No positions means one step with lead and no stop check here. With posts 1, 3 and 4 there
    // are three steps, lead is not used, and the check also follows post 4.
    if (!positions) {
        RunWithLead(element, lead);
        return;
    }
    for (int32_t post : *positions) {
        RunWithLead(element, post);
        CheckStop();
    }
}

// A code that fits no branch runs nothing. That covers code 0, which TestCode gives for an element
// without a safety test, and applied-part tests when appliedPart is empty or the device has no
// modules.
void CRunnerBase::RunByCode(const AutoTestPtr& element, AllPartsStep allParts, const std::function<void(int32_t testCode)>& appliedPart) const
{
    const int32_t code = TestCode(element);
    if (HasNoAppliedPart(code)) {
        RunWithLead(element, vti::ZUR_LEAD_NONE);
    } else if (code == vti::etcEnclLeak) {
        // The enclosure once against the first post, once against all applied parts.
        RunWithLead(element, vti::ZUR_LEAD_FIRST);
        if (allParts == AllPartsStep::Always) {
            RunWithLead(element, vti::ZUR_LEAD_ALL);
            return;
        }
        CheckStop();
        if (m_setup->ModuleCount() >= 1)
            RunWithLead(element, vti::ZUR_LEAD_ALL);
    } else if (IsAppliedPartTest(code) && appliedPart && m_setup->ModuleCount() >= 1) {
        appliedPart(code);
    }
}

void CRunnerBase::RunClassTogether(const AutoTestPtr& element, int32_t classID) const
{
    // The modules are picked and tested for applicability first, so a class that does not apply
    // leaves the current selection as it was.
    const auto modules = m_setup->SelectModules2(classID);
    if (!m_setup->IsApplicable(element, modules))
        return;
    // SelectedPosts reads the selection, so this update must come before it; otherwise the posts
    // would belong to the modules selected earlier.
    m_setup->UpdateModuleSelection(modules);
    const Positions posts = SelectedPosts(classID);
    if (runsOncePerStep(TestCode(element)) || PatientLeadConfiguration(element) != vti::eepl_All)
        RunOnLeads(element, std::nullopt, vti::ZUR_LEAD_ALL);
    else if (posts)
        RunOnLeads(element, posts, vti::ZUR_LEAD_ALL);
}

void CRunnerBase::RunClassPerModule(const AutoTestPtr& element, int32_t classID) const
{
    const std::shared_ptr<CModuleSetup> all = m_setup->Modules();
    for (const ModulePtr& module : all ? all->NewEnum() : std::vector<ModulePtr>{}) {
        if (module && module->ClassID() == classID) {
            // Each matching module becomes a set of its own, so applicability and posts are judged
            // for that module alone. The selection left at the end is the last applicable module,
            // not the whole class.
            const auto one = ModuleSetOf({module});
            if (m_setup->IsApplicable(element, one)) {
                m_setup->UpdateModuleSelection(one);
                const Positions posts = SelectedPosts(classID);
                const bool perPost = !runsOncePerStep(TestCode(element)) && PatientLeadConfiguration(element) == vti::eepl_All;
                RunOnLeads(element, perPost ? posts : std::nullopt, vti::ZUR_LEAD_ALL);
            }
        }
        CheckStop();
    }
}

void CRunnerBase::RunClassPerPost(const AutoTestPtr& element, int32_t classID) const
{
    const auto modules = m_setup->SelectModules2(classID);
    if (!m_setup->IsApplicable(element, modules))
        return;
    m_setup->UpdateModuleSelection(modules);
    if (const Positions posts = SelectedPosts(classID))
        RunOnLeads(element, posts, vti::ZUR_LEAD_ALL);
}

void CRunnerBase::RunAamiClasses(const AutoTestPtr& element, int32_t testCode) const
{
    // Codes 9 and 11 skip the non-isolated class here; the isolated class runs for whatever code
    // is passed.
    if (!LeavesOutBodyParts(testCode))
        RunClassTogether(element, emcNonIsolated);
    RunClassPerPost(element, emcIsolated);
}

Positions CRunnerBase::SelectedPosts(int32_t classID) const
{
    const std::shared_ptr<CModuleSetup> selected = m_setup->SelectedModules();
    Positions posts = selected ? selected->PostPositions(classID, -1) : std::nullopt;
    // An empty list would still count as present and make RunOnLeads loop zero times, so it is
    // turned into none and callers need to test one case.
    if (posts && posts->empty())
        posts.reset();
    return posts;
}

std::shared_ptr<CModuleSetup> CRunnerBase::SelectionSnapshot() const
{
    // Without a selection the snapshot is built from an empty list, so a walk can start from it
    // without a special case.
    const std::shared_ptr<CModuleSetup> selected = m_setup->SelectedModules();
    return ModuleSetOf(selected ? selected->NewEnum() : std::vector<ModulePtr>{});
}

int32_t CRunnerBase::TestCode(const AutoTestPtr& element)
{
    const std::shared_ptr<vti::CZurSafetyTest> test = element->SafetyTest();
    return test ? test->TestCode() : 0;
}

int32_t CRunnerBase::Phase(const AutoTestPtr& element)
{
    const std::shared_ptr<vti::CZurSafetyTest> test = element->SafetyTest();
    return test ? test->Phase() : 0;
}

GroupOptions CRunnerBase::GroupOptionsOf(const AutoTestPtr& element)
{
    // The test part and the module part are read independently: a configuration with modules but
    // no test part keeps Opt false and still gives Sep, Exp and Stop.
    GroupOptions options;
    if (!element->IsGroup())
        return options;
    // A group without configuration (a hand-made file) runs with the options' defaults off.
    const auto config = configOf(host::query<host::ITestElement>(element));
    if (!config)
        return options;
    if (const auto test = config->Test())
        options.Opt = test->Opt;
    if (const auto modules = config->Modules()) {
        options.Sep = modules->Sep;
        options.Exp = modules->Exp;
        options.Stop = modules->Stop;
    }
    return options;
}

int32_t CRunnerBase::PatientLeadConfiguration(const AutoTestPtr& element)
{
    // The setting comes from the governing owner's configuration, not from element's own. If that
    // has no test part, worst case applies and RunClassTogether takes its single step.
    const auto config = configOf(MCommon::GetOwnerElement(host::query<host::ITestElement>(element)));
    return config && config->Test() ? config->Test()->PLConfiguration() : vti::eepl_Worst;
}

std::vector<host::TestElementPtr> CRunnerBase::Children(const AutoTestPtr& element)
{
    const auto container = host::query<host::ITestContainer>(element);
    return container ? container->NewEnum() : std::vector<host::TestElementPtr>{};
}

void CRunnerBase::ForEachChild(const AutoTestPtr& element, const std::function<void(const AutoTestPtr&)>& run) const
{
    // Children hands back its own list, so the loop does not depend on the container staying
    // unchanged while a child runs.
    for (const host::TestElementPtr& child : Children(element)) {
        if (const auto test = host::query<IAutoTest>(child))
            run(test);
        CheckStop();
    }
}

// Shares no code with IsAppliedPartTest. Enclosure leakage is in neither list because RunByCode
// handles it in a branch of its own; a code added to this list would be caught before that branch.
bool CRunnerBase::HasNoAppliedPart(int32_t testCode)
{
    switch (testCode) {
    case vti::etcMains:
    case vti::etcProtEarth:
    case vti::etcIRMains:
    case vti::etcEarthLeak:
    case vti::etcVdeDev:
    case vti::etcDifCur: return true;
    default: return false;
    }
}

bool CRunnerBase::LeavesOutBodyParts(int32_t testCode)
{
    return testCode == vti::etcMAP || testCode == vti::etcVdePat;
}

bool CRunnerBase::IsAppliedPartTest(int32_t testCode)
{
    switch (testCode) {
    case vti::etcIRAppl:
    case vti::etcPatLeak:
    case vti::etcPatAux:
    case vti::etcMAP:
    case vti::etcVdePat: return true;
    default: return false;
    }
}

}  // namespace plugin
