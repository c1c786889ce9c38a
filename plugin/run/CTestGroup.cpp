/*
 * Runs a group of tests under the operator's guide, and copies, stores and evaluates it with its
 * children. Perform shows the group's own guide, steps through the children on request and then
 * evaluates; the command in the run setup is the one channel by which a child tells its group
 * where to go next. Groups nest, so a command left there by an inner group also steers the outer
 * one. Plain queries swallow errors and give empty values, while copying, performing, loading and
 * changing the container report them.
 */
#include "plugin/run/CTestGroup.h"

#include "host/ElementFactory.h"
#include "host/HostErrors.h"
#include "host/HostUtils.h"
#include "host/HostXml.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"

namespace plugin {

namespace {
const QString kSource = QStringLiteral("CTestGroup");
}  // namespace

// The base made here must be a HostGroupBase, because group() casts to that type for all child
// access.
CTestGroup::CTestGroup() : CTestElement(std::make_shared<host::HostGroupBase>(), ElementClass::TestGroup) {}

host::HostGroupBase& CTestGroup::group() const
{
    // base() has already raised if the element was terminated; the check below covers a base that
    // SetBase put in and that is not a group.
    auto* g = dynamic_cast<host::HostGroupBase*>(&base());
    if (!g)
        MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the group's base"));
    return *g;
}

// This and the following queries give 0 or null on failure, also after Terminate, so a caller
// cannot tell a failed read from an empty one.
int32_t CTestGroup::TestID()
{
    return ignoring<int32_t>([&] { return CTestElement::TestID(); });
}

int32_t CTestGroup::ID()
{
    return ignoring<int32_t>([&] { return CTestElement::ID(); });
}

void CTestGroup::setID(int32_t id)
{
    platform::ignoreErrors([&] { CTestElement::setID(id); });
}

host::TestElementPtr CTestGroup::Parent()
{
    return ignoring<host::TestElementPtr>([&] { return CTestElement::Parent(); });
}

std::shared_ptr<host::ITestInfo> CTestGroup::Info()
{
    return ignoring<std::shared_ptr<host::ITestInfo>>([&] { return CTestElement::Info(); });
}

std::shared_ptr<host::IElementFilter> CTestGroup::Filter()
{
    return ignoring<std::shared_ptr<host::IElementFilter>>([&] { return CTestElement::Filter(); });
}

std::shared_ptr<host::IResultData> CTestGroup::Result()
{
    return ignoring<std::shared_ptr<host::IResultData>>([&] { return CTestElement::Result(); });
}

std::shared_ptr<host::ILimitData> CTestGroup::Limits()
{
    return ignoring<std::shared_ptr<host::ILimitData>>([&] { return CTestElement::Limits(); });
}

std::shared_ptr<host::IConfigData> CTestGroup::Configuration()
{
    return ignoring<std::shared_ptr<host::IConfigData>>([&] { return CTestElement::Configuration(); });
}

// The plug-in ID passed in is ignored; a group is registered under this plug-in's own ID.
void CTestGroup::Initialize(const QString&, int32_t testID, int32_t typeID)
{
    platform::ignoreErrors([&] { CTestElement::Initialize(kZUR880, testID, typeID); });
}

void CTestGroup::Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config)
{
    // The last argument makes this group the owner of config.
    InitializeParts(testID, typeID, config, true);
}

void CTestGroup::CreateResult()
{
    auto result = std::make_shared<CResultTestGroup>();
    if (const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(base().Configuration()))
        result->setGroupMode(config->ValueFilter());
    // lock() gives null when no shared pointer holds the group, where self() would throw.
    result->setOwner(weak_from_this().lock());
    base().setResult(result);
}

void CTestGroup::ResetResult(EResetMode mode)
{
    // The group's own result is handled first, then the same mode goes down to the children,
    // nested groups included. Each child has its own guard, so one failure does not keep the rest
    // from being reset.
    ResetOwnResult<CResultTestGroup>(mode, [this] { CreateResult(); });
    for (const host::TestElementPtr& child : NewEnum())
        platform::ignoreErrors([&] {
            if (const auto test = host::query<IAutoTest>(child))
                test->ResetResult(mode);
        });
}

void CTestGroup::ResetLimits()
{
    // Passes the request to the children; the group's own limits are not touched.
    for (const host::TestElementPtr& child : NewEnum())
        platform::ignoreErrors([&] {
            if (const auto test = host::query<IAutoTest>(child))
                test->ResetLimits();
        });
}

// --- Copies ---

host::TestElementPtr CTestGroup::Clone()
{
    try {
        // The copy must be held by a shared pointer before CopyFrom runs, because that calls
        // self().
        auto copy = std::make_shared<CTestGroup>();
        copy->CopyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CTestGroup::CopyFrom(CTestGroup& source)
{
    // The cloned base has to be in place first, since group() below must add the children to the
    // copy and not to the base made by the constructor.
    SetBase(source.base().CloneBase());
    m_requireModules = source.m_requireModules;
    m_unit = source.m_unit;
    for (const host::TestElementPtr& child : source.NewEnum()) {
        if (!child)
            continue;
        // Children are cloned through their own Clone, so nested groups copy themselves in the
        // same way down the tree. A null child or a null clone is left out.
        const host::TestElementPtr copy = child->Clone();
        if (!copy)
            continue;
        group().Add(copy, nullptr, 1);
        // Makes the new child name this copy as its parent, not the group it was cloned from.
        copy->setParent(self());
    }
    if (const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(base().Configuration())) {
        // While the plug-in copies a template for the host, the copy takes the current terms, AAMI
        // only for 1 as a new module setup takes them.
        const auto plugIn = MModuleUtils::PlugIn();
        // Any terms value other than 1 becomes 0: a setting of 2, for instance, gives 0.
        if (plugIn && plugIn->UpdateNomenClature() && config->Modules())
            if (const auto modules = config->Modules()->ModuleSeup())
                modules->setNomenclature(MCommon::GetNomenclature() == 1 ? 1 : 0);
    }
    // Comes last because the cloned configuration and limits must name the copy as their owner
    // instead of the source.
    BindParts(true);
}

// --- Performing ---

void CTestGroup::Perform(const host::TestSetupPtr& testSetup)
{
    try {
        if (!testSetup)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the run context"));
        // Returning here leaves the run state's command as it was, so an enclosing group goes on
        // in the direction it was already taking.
        if (!testSetup->ShouldPerform(self()) || Count() < 1)
            return;
        // The result must exist before stepping starts, because EvaluateResult does nothing
        // without one.
        if (!base().Result())
            CreateResult();
        // Lives until the end of the try block, so the guide can still be read after the loop and
        // is released on an error too.
        const GuideSession session(self(), testSetup);
        // A one-time request kept from an earlier Perform. It is cleared once a guide has received
        // it and otherwise waits for the next run.
        if (m_resetTheVariables)
            if (const TestGuidePtr guide = session.Guide()) {
                guide->setResetTheLeadValue(true);
                m_resetTheVariables = false;
            }
        using A = ETestGuideAction;
        // The loop repeats when PerformChildren leaves Closed, meaning the operator went back from
        // the first child to the group's own guide. Commands without a branch, such as Back, end
        // the loop and stay in the run state for the enclosing group.
        do {
            const A code = ShowGuide(testSetup);
            const TestGuidePtr guide = session.Guide();
            if (code == A::StepChildren) {
                PerformChildren(testSetup);
                // Follows the stepping even when it was cut short, and comes before AddResult, so
                // the guide is given the group in its evaluated state.
                EvaluateResult(testSetup);
                if (guide)
                    guide->AddResult(self());
                testSetup->ElementDone(self());
            } else if (code == A::NotApplicable) {
                RerunGroup(testSetup);
                if (guide)
                    guide->AddResult(self());
            } else if (code == A::EndDiscard || code == A::Skip) {
                // Discards the children's results along with the group's, unlike an end during
                // stepping, which leaves the children's results alone.
                ResetResult(EResetMode::Discard);
                if (guide)
                    guide->ShowResults(self());
            }
        } while (ActionOf(*testSetup) == A::Closed);

        const TestGuidePtr guide = session.Guide();
        // The governing group keeps the module setup that the run used.
        const host::TestElementPtr owner = MCommon::GetOwnerElement(self());
        // The setup is stored with the governing owner's result, which may be another group than
        // this one, and is skipped if that owner has no group result.
        if (guide && owner && TestIDs::GroupKeepsRunModuleSetup(owner->TestID()))
            if (const auto result = std::dynamic_pointer_cast<CResultTestGroup>(owner->Result()))
                result->setModuleSetup(guide->ResultModuleSetupData());
        // Carries the guide's request over to this group's next Perform, since the guide may be
        // closed when the session ends.
        if (guide && guide->ResetTheLeadValue())
            m_resetTheVariables = true;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

// Measures nothing: the group and its children are marked not applicable and the group is reported
// as done.
void CTestGroup::RerunGroup(const host::TestSetupPtr& testSetup)
{
    ResetResult(EResetMode::MarkNotApplicable);
    testSetup->ElementDone(self());
}

// Steps through the children with the guide's commands: back goes to the previous child (and,
// from the first, to the group's own guide), end and discard ends the stepping, anything else
// goes on with the next. A child that does not apply to the guide's modules is passed over in the
// current direction.
void CTestGroup::PerformChildren(const host::TestSetupPtr& testSetup)
{
    // Positions count from 1. Item gives null past the last child, which ends the stepping with
    // Next as the command.
    int32_t position = 1;
    for (;;) {
        const host::TestElementPtr child = Item(position);
        if (!child)
            return;
        const TestGuidePtr guide = MGlobalTestGuide::TestGuide();
        // Without a guide the check gets a null module setup. A child that is passed over leaves
        // the command unchanged, and that keeps the direction: after Back from child 3, an
        // unsuitable child 2 still reads Back and the walk reaches child 1.
        if (MModuleUtils::TestAppliesToModules(child, guide ? guide->ModuleSetupData() : nullptr))
            child->Perform(testSetup);
        const ETestGuideAction code = ActionOf(*testSetup);
        if (code == ETestGuideAction::Back) {
            if (position == 1) {
                // Closed makes the loop in Perform show the group's guide again; leaving Back here
                // would end this group and move the enclosing one backwards.
                SetAction(*testSetup, ETestGuideAction::Closed);
                return;
            }
            --position;
        } else if (code == ETestGuideAction::EndDiscard) {
            // EndDiscard stays in the run state, so enclosing groups that read it stop their
            // stepping as well.
            return;
        } else {
            ++position;
            // Replaces what the child left, such as its own StepChildren, so that the next child
            // starts from a neutral command and the caller's loop ends after the last one.
            SetAction(*testSetup, ETestGuideAction::Next);
        }
    }
}

void CTestGroup::EvaluateResult(const host::TestSetupPtr& testSetup)
{
    // Inner groups come first, so their results are settled before this group's is evaluated. A
    // failing one does not stop the others.
    for (const host::TestElementPtr& child : NewEnum())
        platform::ignoreErrors([&] {
            if (const auto inner = std::dynamic_pointer_cast<CTestGroup>(child))
                inner->EvaluateResult(testSetup);
        });
    platform::ignoreErrors([&] {
        const auto result = std::dynamic_pointer_cast<CResultTestGroup>(base().Result());
        if (!result)
            return;
        const auto instrument = MGlobalVTI::GetVTI();
        // Without an instrument the run counts as not aborted.
        const bool aborted = instrument && instrument->FlagAbort();
        result->Evaluate(self(), testSetup ? testSetup->SelectedStandards() : nullptr, aborted);
        // Only the group's own empty result goes: its children keep what they measured, also
        // after a stop, which leaves every group result at 0.
        if (StatusOf(result) == EResultStatus::NotJudged)
            base().setResult(nullptr);
    });
}

// --- Storage and printing ---

void CTestGroup::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    LoadElement(element, context, kSource, [&] { CreateResult(); },
                [&] {
                    // Parents are set before BindParts, and in the same callback, because the
                    // children exist once the base has finished loading.
                    for (const host::TestElementPtr& child : NewEnum())
                        if (child)
                            child->setParent(self());
                    BindParts(true);
                    // The result was made while the stored configuration was still being read.
                    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(base().Configuration());
                    if (const auto result = std::dynamic_pointer_cast<CResultTestGroup>(base().Result()); result && config)
                        result->setGroupMode(config->ValueFilter());
                });
}

// An element that comes back without any children counts as nothing saved, and the caller gets
// null.
host::XmlElementPtr CTestGroup::Save(const host::XmlElementPtr& parent, int32_t flags)
{
    const host::XmlElementPtr element = SaveElement(parent, flags, kSource);
    return element && element->HasChildren() ? element : nullptr;
}

void CTestGroup::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    platform::ignoreErrors([&] {
        // A missing filter counts the same as one with printing turned off: nothing is printed.
        const auto filter = base().Filter();
        if (report && filter && filter->Print())
            base().PrintReport(report, testSetup);
    });
}

void CTestGroup::UpdateReferences()
{
    // The limits and the base are updated under separate guards, so a failure in one does not hold
    // back the other.
    UpdateLimitReferences();
    platform::ignoreErrors([&] { base().UpdateReferences(); });
}

QVariant CTestGroup::GetMeasurementList()
{
    // A group has no measurement list of its own and gives an empty object reference.
    return host::objectVariant(host::ObjectPtr());
}

// --- Container ---

int32_t CTestGroup::Count()
{
    // A failed read counts as 0, which makes Perform treat the group as empty and return.
    return ignoring<int32_t>([&] { return group().Count(); });
}

host::TestElementPtr CTestGroup::Item(const QVariant& index)
{
    return ignoring<host::TestElementPtr>([&] { return group().Item(index); });
}

void CTestGroup::Add(const host::TestElementPtr& element, const host::TestElementPtr& reference, int32_t where)
{
    namespace E = host::ElementErrors;
    try {
        // The base must be bound to this group before the change. The parent is set last, so an
        // element that was refused keeps its former parent.
        group().Bind(self());
        group().Add(element, reference, where);
        element->setParent(self());
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {E::CannotAdd, E::NotContained, E::AlreadyContained}, kSource);
    }
}

host::TestElementPtr CTestGroup::FindElement(const QVariant& key)
{
    return ignoring<host::TestElementPtr>([&] { return group().FindElement(key); });
}

void CTestGroup::Remove(const host::TestElementPtr& element)
{
    try {
        // Null is accepted and changes nothing; an element that is not in the group raises the
        // not-contained error.
        if (element) {
            group().Bind(self());
            group().Remove(element);
        }
    } catch (const platform::Error& e) {
        MErrorTail::PassOn(e, {host::ElementErrors::NotContained}, kSource);
    }
}

std::vector<host::TestElementPtr> CTestGroup::NewEnum()
{
    // Returns a list of its own, so the loops above can run while the children change. On failure
    // it is empty and those loops do nothing.
    return ignoring<std::vector<host::TestElementPtr>>([&] { return group().NewEnum(); });
}

}  // namespace plugin
