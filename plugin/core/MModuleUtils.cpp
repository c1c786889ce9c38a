/*
 * Holds the one plug-in object of the process and answers questions about modules that depend on
 * the element tree. Filters are read from test-group configurations, either the element's own or
 * those met on the way up through its parents. The row count combines that walk with the owner
 * element found by MCommon and the test ID sets of TestIDs. Arguments that a function cannot do
 * without are checked first and raise "Object required"; a missing setup mostly just gives a
 * negative or zero answer.
 */
#include "plugin/core/MModuleUtils.h"

#include "host/HostApp.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/IMultiTest.h"
#include "plugin/core/MError.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"

#include <utility>

namespace plugin::MModuleUtils {

namespace {
// The static is built at first use, so callers do not depend on the order in which source files
// are initialised. The reference lets SetPlugIn replace the object in place.
std::shared_ptr<CPlugInZUR880>& registered()
{
    static std::shared_ptr<CPlugInZUR880> plugIn;
    return plugIn;
}

// The lead names stand in the string table from this entry on, lead 1 first.
constexpr int kFirstLeadName = 201;

const QString kSource = QStringLiteral("MModuleUtils");

void require(bool present, const char* what)
{
    if (!present)
        MErrorTail::RaiseMissingObject(kSource, QString::fromLatin1(what));
}

// Only the test group answers IsGroup among the plug-in's elements.
bool isTestGroup(const host::TestElementPtr& element)
{
    const auto test = host::query<IAutoTest>(element);
    return test && test->IsGroup();
}

// The module filter of the element's configuration; null without a test-group configuration.
std::shared_ptr<CModuleFilter> filterOf(const host::TestElementPtr& element)
{
    // A configuration of another type fails the cast and so counts as no filter, just like a
    // missing one.
    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(element->Configuration());
    return config && config->Modules() ? config->Modules()->Filter() : nullptr;
}

// Only these two texts count as body. "BF", "CF", "I" and an empty class pass as floating in the
// callers.
bool isBodyClass(const CModule& module)
{
    const QString c = module.Class();
    return c == QLatin1String("NI") || c == QLatin1String("B");
}
}  // namespace

std::shared_ptr<CPlugInZUR880> PlugIn()
{
    return registered();
}

std::shared_ptr<CPlugInZUR880> SetPlugIn(std::shared_ptr<CPlugInZUR880> plugIn)
{
    // The old object is handed out instead of being released here, so if its last reference goes,
    // the new one is already registered.
    return std::exchange(registered(), std::move(plugIn));
}

QString ModuleClassToStandard(int32_t classID)
{
    switch (classID) {
    case 1:
    case 4: return QStringLiteral("B");
    case 2: return QStringLiteral("BF");
    case 3:
    case 5: return QStringLiteral("CF");
    default: return {};
    }
}

QString ModuleLimitClass(int32_t classID)
{
    return classID == 4 ? QStringLiteral("BF") : ModuleClassToStandard(classID);
}

int32_t ModuleClassFromText(const QString& text)
{
    // The position in this array plus one is the class number, so the order must stay as it is.
    static const QString texts[] = {QStringLiteral("B"), QStringLiteral("BF"), QStringLiteral("CF"), QStringLiteral("NI"),
                                    QStringLiteral("I")};
    for (int32_t i = 0; i < 5; ++i)
        if (text == texts[i])
            return i + 1;
    return 0;
}

QString LeadName(int32_t lead)
{
    if (lead < 1 || lead > 10)
        return {};
    // Lead 1 reads entry 201 and lead 10 entry 210; the range check keeps neighbouring entries
    // from being shown as leads.
    return host::HostApp::Translate(kZUR880, LoadResString(kFirstLeadName + lead - 1));
}

// The walk starts at element itself and stops at the first group that refuses the module. A null
// element has no groups and lets the module pass.
bool ModuleAllowedInGroups(const host::TestElementPtr& element, const std::shared_ptr<CModule>& module)
{
    require(bool(module), "the module");
    for (host::TestElementPtr current = element; current; current = current->Parent())
        if (isTestGroup(current) && !module->ApplyFilter(filterOf(current)))
            return false;
    return true;
}

bool TestAppliesToModules(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& modules)
{
    const auto test = host::query<IAutoTest>(element);
    if (!test || !test->RequireModules())
        return true;
    // filterOf dereferences the element, so it may run only after the query above has found a
    // test. Enclosing groups are not asked here, unlike in ModuleAllowedInGroups.
    const std::shared_ptr<CModuleFilter> filter = filterOf(element);
    if (!modules)
        return false;
    for (const ModulePtr& module : modules->NewEnum())
        if (module && module->ApplyFilter(filter))
            return true;
    return false;
}

std::shared_ptr<CModule> ModuleByIndex(const std::shared_ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t index)
{
    require(bool(setup), "the module setup");
    const auto group = std::dynamic_pointer_cast<CModuleGroup>(setup->Item(groupIndex, 0));
    const auto members = group ? group->ModuleCollectionGroup() : nullptr;
    return members ? members->Item(index) : nullptr;
}

bool HasModulesOfClass(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& setup)
{
    require(bool(element), "the element");
    const int32_t id = element->TestID();
    // The ID is tested before the setup, so a missing setup matters only to the isolated-class
    // tests.
    if (!TestIDs::IsIsolatedClassTest(id))
        return true;
    if (!setup)
        return false;
    for (int32_t i = 1; i <= setup->Count(); ++i)
        if (const ModulePtr module = setup->Item(i, 0); module && !isBodyClass(*module))
            return true;
    return false;
}

int32_t BuildLeadList(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& setup)
{
    require(bool(element), "the element");
    const int32_t id = element->TestID();
    bool floating;
    // The floating set is asked first, so an ID in both sets is counted without the body modules.
    if (TestIDs::IsFloatingClassTest(id))
        floating = true;
    else if (TestIDs::IsAllModuleTest(id))
        floating = false;
    else
        return 0;

    const host::TestElementPtr owner = MCommon::GetOwnerElement(element);
    if (!owner)
        return 0;
    const auto ownerConfig = std::dynamic_pointer_cast<CConfigTestGroup>(owner->Configuration());
    // All leads are counted only if the owner has a test-group configuration whose test options
    // hold 1 here, and the test ID is not one that excludes it.
    const bool allLeads = ownerConfig && ownerConfig->Test() && ownerConfig->Test()->PLConfiguration() == 1 && !TestIDs::NeverAllLeads(id);

    if (!setup)
        return 0;

    int32_t count = 0;
    for (int32_t i = 1; i <= setup->Count(); ++i) {
        const ModulePtr module = setup->Item(i, 0);
        // The run makes rows for the modules that every enclosing group lets through.
        if (!module || !ModuleAllowedInGroups(element, module) || (floating && isBodyClass(*module)))
            continue;
        const int32_t leads = module->Leads();
        // A group's own member count: its tooltip, split at ";", miscounts when a name holds one.
        const auto group = module->IsGroup() ? std::dynamic_pointer_cast<CModuleSetup>(module) : nullptr;
        // A module that is no group, or a group that cannot be seen as a setup, counts as one row.
        const int32_t rows = group ? group->Count() : 1;
        count += rows;
        // The lead rows come on top of the plain ones: a group of 3 members with 10 leads gives 3
        // + 10 * 3 = 33, while with 1 lead it gives 3.
        if (allLeads && leads > 1)
            count += leads * rows;
    }
    return count;
}

void ResetLeadValues(const host::TestElementPtr& element, bool guideAsks)
{
    require(bool(element), "the element");
    const int32_t id = element->TestID();
    if (!guideAsks || !TestIDs::HasLeadProgress(id))
        return;
    if (const auto multi = host::query<IMultiTest>(element))
        multi->setResetTheVariables(true);
}

bool ContainsLeadTest(const std::shared_ptr<host::ITestContainer>& container)
{
    require(bool(container), "the container");
    for (const host::TestElementPtr& element : container->NewEnum()) {
        if (!element)
            continue;
        // A container is searched through its children, and its own test ID is not looked at. The
        // search ends at the first lead test found.
        if (const auto inner = host::query<host::ITestContainer>(element)) {
            if (ContainsLeadTest(inner))
                return true;
        } else if (const int32_t id = element->TestID(); TestIDs::IsLeadTest(id)) {
            return true;
        }
    }
    return false;
}

}  // namespace plugin::MModuleUtils
