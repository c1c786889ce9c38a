#pragma once
// What a test ID tells about its element. A template's test ID places it: the whole hundred is the
// block of its group, and the rules of the plug-in read sets of IDs. Several sets look alike and
// differ at an edge (900 or 901, 1000 or 1001, 1099 or 1199): each comment says why its set is
// drawn where it is; keep each where it is, the stored results and the run depend on them.
#include <cstdint>

namespace plugin::TestIDs {

// The templates that a rule names one by one.
inline constexpr int32_t WholeDeviceCheck = 100;  // the group of the whole device check
inline constexpr int32_t MainsVoltage = 200;
inline constexpr int32_t ProtectiveEarth = 400;
inline constexpr int32_t Insulation = 500;  // the insulation group
inline constexpr int32_t InsulationAppliedParts = 520;
inline constexpr int32_t EarthLeakage = 600;  // group
inline constexpr int32_t TouchCurrent = 700;  // group
inline constexpr int32_t PatientLeakage = 900;  // group
inline constexpr int32_t MainsOnAppliedPart = 1000;  // group
inline constexpr int32_t PatientAuxiliary = 1100;  // group
inline constexpr int32_t RecurrentTest = 1200;  // the group of the recurrent test
inline constexpr int32_t EquipmentLeakageAlternative = 1210;
inline constexpr int32_t AppliedPartLeakageAlternative = 1220;

namespace detail {
constexpr bool within(int32_t id, int32_t low, int32_t high)
{
    return id >= low && id <= high;
}
}  // namespace detail

// --- blocks and groups ---------------------------------------------------------------------------

// A whole hundred: a group's ID, or one of the single tests that head a block (200, 400).
constexpr bool IsWholeHundred(int32_t id)
{
    return id % 100 == 0;
}

// The elements that carry a configuration: every whole hundred but the mains voltage, which has
// no options (the protective earth has its resistance options).
constexpr bool HasConfiguration(int32_t id)
{
    return IsWholeHundred(id) && id != MainsVoltage;
}

// Whether two test IDs lie in the same block of a hundred.
constexpr bool InSameBlock(int32_t a, int32_t b)
{
    return a / 100 == b / 100;
}

// The template groups (their picture is a group's): 200 and 400 are whole hundreds but single
// tests.
constexpr bool IsTemplateGroup(int32_t id)
{
    switch (id) {
    case WholeDeviceCheck:
    case Insulation:
    case EarthLeakage:
    case TouchCurrent:
    case PatientLeakage:
    case MainsOnAppliedPart:
    case PatientAuxiliary:
    case RecurrentTest: return true;
    default: return false;
    }
}

// The groups that hold tests with modules beside tests without (510 and 520, 1210 and 1220): they
// need no modules themselves, yet show and configure the module setup.
constexpr bool IsMixedModuleGroup(int32_t id)
{
    return id == Insulation || id == RecurrentTest;
}

// --- the module utilities of a run --------------------------------------------------------------

// Floating-class tests count no row for a body module (class B or NI). Only multi tests count
// rows, so that the groups' own IDs (400, 1000) lie outside changes nothing.
constexpr bool IsFloatingClassTest(int32_t id)
{
    return detail::within(id, 401, 499) || detail::within(id, 1001, 1099) || id == AppliedPartLeakageAlternative;
}

// All-module tests count a row for every module. Only multi tests count rows, so that the group
// 1100 lies inside and the group 900 outside changes nothing.
constexpr bool IsAllModuleTest(int32_t id)
{
    return detail::within(id, 901, 999) || id == InsulationAppliedParts || detail::within(id, 1100, 1199);
}

// The multi tests that never walk all leads, whatever the options say: one measurement per module.
constexpr bool NeverAllLeads(int32_t id)
{
    return id == InsulationAppliedParts || id == AppliedPartLeakageAlternative;
}

// Isolated-class tests need a module that is not a body module (class B or NI). Unlike the
// floating-class set this one holds the group 1000 itself: the result list asks it of groups too
// and leaves a group 1000 out when no module is isolated.
constexpr bool IsIsolatedClassTest(int32_t id)
{
    return detail::within(id, 1000, 1099) || id == AppliedPartLeakageAlternative;
}

// The multi tests that keep a lead progress between run steps (the guide may restart it).
constexpr bool HasLeadProgress(int32_t id)
{
    return detail::within(id, 901, 1199) || id == InsulationAppliedParts;
}

// Lead tests: a group that holds one takes the body modules in a run module by module. Groups are
// searched, never judged by their own ID, so that 900 lies inside changes nothing; 550 is a lead
// test that no template carries.
constexpr bool IsLeadTest(int32_t id)
{
    return detail::within(id, 900, 999) || id == InsulationAppliedParts || id == 550;
}

// A run of the modules one by one (separate modules), started on these, leaves out the B modules
// unless the started element holds a lead test. Whole blocks, the groups 400 and 1000 included: a run starts on a group.
constexpr bool SeparateRunSkipsBodyModules(int32_t id)
{
    return detail::within(id, 400, 499) || detail::within(id, 1000, 1099);
}

// The tests whose walk over all leads takes the B modules (first, before BF and CF); any other
// leaves them out. Only multi tests walk, so the groups 900 and 1100 stand outside.
constexpr bool AllLeadsTakesBodyModules(int32_t id)
{
    return detail::within(id, 901, 999) || detail::within(id, 1101, 1199);
}

// --- the run's module setup in results --------------------------------------------------------

// The groups whose result keeps the module setup that the run used.
constexpr bool GroupKeepsRunModuleSetup(int32_t id)
{
    return id == WholeDeviceCheck || id == Insulation || id == PatientLeakage || id == MainsOnAppliedPart || id == PatientAuxiliary;
}

// The governing tests (not groups) whose result keeps the module setup that the run used.
constexpr bool TestKeepsRunModuleSetup(int32_t id)
{
    return (id > PatientLeakage || id == InsulationAppliedParts) && !IsWholeHundred(id);
}

// --- the test guide and its result list -------------------------------------------------------

// The guide shows the module-setup page for these (and for every test that needs modules).
constexpr bool ShowsModuleSetupPage(int32_t id)
{
    return id == WholeDeviceCheck || IsMixedModuleGroup(id);
}

// Owners whose tests take no applied parts: the guide goes on showing the module setup it showed.
constexpr bool TakesNoAppliedParts(int32_t id)
{
    return id == MainsVoltage || id == ProtectiveEarth || id == EarthLeakage || id == TouchCurrent;
}

// The result list shows the readings of these tests (never groups) per module and lead. Wider
// than the lead tests of a run (IsLeadTest): it takes 1000 to 1199 and 1220 too, and not 550.
constexpr bool ShowsReadingsPerModule(int32_t id)
{
    return id == InsulationAppliedParts || id == AppliedPartLeakageAlternative || detail::within(id, 900, 1199);
}

// The result list gives a plain module lead rows, except for the tests that measure a module
// once (IDs 520, 1210, 1220).
constexpr bool GivesLeadRows(int32_t id)
{
    return id != InsulationAppliedParts && id != EquipmentLeakageAlternative && id != AppliedPartLeakageAlternative;
}

// The result list follows these step by step (the last reading's row is highlighted): the tests
// before the insulation group, every one after the patient leakage group, and 520.
constexpr bool IsMeasuredPerStep(int32_t id)
{
    return id < Insulation || id > PatientLeakage || id == InsulationAppliedParts;
}

}  // namespace plugin::TestIDs
