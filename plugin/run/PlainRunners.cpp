#include "plugin/run/PlainRunners.h"

#include "instrument/VtiEnums.h"
#include "plugin/core/MError.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/run/CAutoRunScheduler.h"

namespace plugin {

void CPlainRunner::Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup)
{
    if (!setup)
        MErrorTail::RaiseMissingObject(m_source, QStringLiteral("the run context"));
    m_setup = setup;
    m_setup->SelectAllModules();
    RunElement(test);
}

void CPlainRunner::RunElement(const AutoTestPtr& element)
{
    if (!m_setup->IsApplicable(element, nullptr))
        return;
    if (element->IsGroup()) {
        const GroupOptions options = GroupOptionsOf(element);
        if (options.Opt || options.Sep) {
            // The group is run the way its own options choose, in this run's context.
            CAutoRunScheduler nested;
            nested.Run(element, m_setup);
            return;
        }
        const std::shared_ptr<CModuleSetup> groupSelection = SelectionSnapshot();
        for (const host::TestElementPtr& child : Children(element)) {
            if (const auto test = host::query<IAutoTest>(child)) {
                SelectForChild(groupSelection);
                RunElement(test);
            } else if (child) {
                RunForeignTest(child);
            }
            CheckStop();
        }
        return;
    }
    RunByCode(element, AllPartsStep::Always, [&](int32_t code) { RunAppliedPartTest(element, code); });
}

void CPlainRunner::RunForeignTest(const host::TestElementPtr& element)
{
    const TestGuidePtr guide = m_setup->Services().Guide();
    if (guide)
        guide->setVisible(false);
    const host::TestSetupPtr testSetup = m_setup->TestSetup();
    element->Perform(testSetup);
    const ETestGuideAction action = testSetup ? ActionOf(*testSetup) : ETestGuideAction::Next;
    // The operator went back or stopped inside the other plug-in's run.
    if (action == ETestGuideAction::Back || action == ETestGuideAction::EndDiscard)
        MError::RaiseError(STOP_ERROR, m_source);
    if (guide)
        guide->setVisible(true);
}

void CRunIec::SelectForChild(const std::shared_ptr<CModuleSetup>&)
{
    m_setup->SelectAllModules();
}

void CRunIec::RunAppliedPartTest(const AutoTestPtr& element, int32_t testCode)
{
    if (!LeavesOutBodyParts(testCode))
        RunClassTogether(element, emcB);
    RunClassPerModule(element, emcBF);
    RunClassPerPost(element, emcCF);
}

// A class routine leaves its class selected; the next child must not lose the modules of the
// other classes (a sibling group filtered to them would be skipped).
void CRunAami::SelectForChild(const std::shared_ptr<CModuleSetup>& parentSelection)
{
    m_setup->UpdateModuleSelection(parentSelection);
}

void CRunAami::RunAppliedPartTest(const AutoTestPtr& element, int32_t testCode)
{
    RunAamiClasses(element, testCode);
}

}  // namespace plugin
