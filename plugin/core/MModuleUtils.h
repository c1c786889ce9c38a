#pragma once
// The process-wide plug-in object, applied-part class texts, the names of the patient leads, and
// what the run engine asks about modules and test IDs: module filters of the enclosing groups,
// group members by position, the number of rows a complete multi test gives, the restart of the
// multi tests' lead progress, and whether a sequence holds a lead test.
#include "host/HostInterfaces.h"
#include "platform/Scoped.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace plugin {

class CPlugInZUR880;
class CModule;
class CModuleSetup;

namespace MModuleUtils {

// The registered plug-in object, or null before start-up.
std::shared_ptr<CPlugInZUR880> PlugIn();
// Registers the object (null unregisters) and returns the one it replaces.
std::shared_ptr<CPlugInZUR880> SetPlugIn(std::shared_ptr<CPlugInZUR880> plugIn);

// The class text of a class number: 1 and 4 "B", 2 "BF", 3 and 5 "CF", any other "". The AAMI
// classes are named by their IEC counterparts, so class texts are always IEC texts.
QString ModuleClassToStandard(int32_t classID);
// The class number of a text: "B" 1, "BF" 2, "CF" 3, "NI" 4, "I" 5 (case-sensitive), else 0.
int32_t ModuleClassFromText(const QString& text);
// The class text in the key of a module's reading, which names the limit that judges it: "B",
// "BF", "CF" for the IEC classes; under AAMI terms the limits stand under "BF", shown as
// non-isolated, and "CF", shown as isolated, so class 4 gives "BF" and class 5 "CF".
QString ModuleLimitClass(int32_t classID);

// The displayed name of patient lead 1 to 10 ("R", "N", "L", "F", "C1" to "C6"); "" otherwise.
QString LeadName(int32_t lead);

// Whether module passes the module filter of every test group of this plug-in from element up to
// the top; a group without configuration filters nothing.
bool ModuleAllowedInGroups(const host::TestElementPtr& element, const std::shared_ptr<CModule>& module);
// Whether element is to run with modules: True for anything that is not a test of this plug-in
// needing modules; otherwise whether one of modules passes the filter of the element's own
// configuration (False without modules).
bool TestAppliesToModules(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& modules);
// Member index (from 1) of the group at position groupIndex of setup; null when that entry is
// no group or has no such member.
std::shared_ptr<CModule> ModuleByIndex(const std::shared_ptr<CModuleSetup>& setup, int32_t groupIndex, int32_t index);
// For the isolated-class tests (TestIDs::IsIsolatedClassTest): whether setup holds a module whose
// class is not B or NI. True for every other test ID.
bool HasModulesOfClass(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& setup);
// The number of measurements that a complete run of the multi test element gives with the
// device's modules, as the run that measures it was given them: one per module (per member of a
// group) that the filters of every enclosing group let through, plus one per lead when the
// owner's options ask for all leads.
// 0 for test IDs outside the floating-class and all-module sets, without owner or modules.
int32_t BuildLeadList(const host::TestElementPtr& element, const std::shared_ptr<CModuleSetup>& modules);
// When element is a multi test with lead progress (TestIDs::HasLeadProgress) and the guide that
// shows it asks for a reset (guideAsks), the element restarts its progress at its next step.
void ResetLeadValues(const host::TestElementPtr& element, bool guideAsks);
// Whether container holds, at any depth, a lead test (TestIDs::IsLeadTest).
bool ContainsLeadTest(const std::shared_ptr<host::ITestContainer>& container);

}  // namespace MModuleUtils
}  // namespace plugin
