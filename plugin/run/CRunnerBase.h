#pragma once
// What the six runners share: the run context, the stop check, one measuring step with a lead
// value, what they read of an element (test code, power phase, its group's options, the
// patient-lead configuration that governs it, its children) and the class routines that run an
// applied-part test for the modules of one class: all together, module by module, or post by
// post.
#include "instrument/VtiEnums.h"
#include "plugin/core/IRunner.h"
#include "plugin/run/CAutoRunSetup.h"

#include <functional>
#include <optional>
#include <vector>

namespace plugin {

// The module classes: 1 to 3 under IEC terms, 4 and 5 under AAMI terms.
enum EModuleClass : int32_t { emcB = 1, emcBF = 2, emcCF = 3, emcNonIsolated = 4, emcIsolated = 5 };

// The post numbers a test runs on, one step each; none: one step with a lead value.
using Positions = std::optional<std::vector<int32_t>>;

// The run options of a test group (all False for a test, or a group without configuration).
struct GroupOptions {
    bool Opt = false;   // test optimization: power phase by power phase
    bool Sep = false;   // test each module separately
    bool Exp = false;   // expand module groups into their members
    bool Stop = false;  // stop for the connection of each new module
};

class CRunnerBase : public IRunner {
public:
    // The run options of element's configuration when it is a group.
    static GroupOptions GroupOptionsOf(const AutoTestPtr& element);

protected:
    explicit CRunnerBase(QString source) : m_source(std::move(source)) {}

    // Raises the stop error, with the runner's class name as source, when a stop is requested.
    void CheckStop() const;
    // One measuring step of element with lead.
    void RunWithLead(const AutoTestPtr& element, int32_t lead) const;
    // positions none: one step with lead. Otherwise one step per post, each followed by a stop
    // check.
    void RunOnLeads(const AutoTestPtr& element, const Positions& positions, int32_t lead) const;

    // Where the enclosure leakage's second step, against all applied parts, follows its first,
    // against the first post: always, or after a stop check and only on a device with modules.
    enum class AllPartsStep { Always, CheckedWithModules };
    // A test where a walk meets it, by its code: a test without applied part once with no lead,
    // the enclosure leakage in its two steps, an applied-part test on a device with modules
    // through appliedPart (none: it is not this walk's).
    void RunByCode(const AutoTestPtr& element, AllPartsStep allParts, const std::function<void(int32_t testCode)>& appliedPart) const;

    // The class routines of the plain runners. Together: one step with lead 0 over the class's
    // modules, or, for the all-leads configuration and a test other than code 4 or 11, one step
    // per post of the class.
    void RunClassTogether(const AutoTestPtr& element, int32_t classID) const;
    // The same for each module of the class by itself, with a stop check after every module of
    // the device.
    void RunClassPerModule(const AutoTestPtr& element, int32_t classID) const;
    // One step per post of the class's modules, whatever the test and configuration.
    void RunClassPerPost(const AutoTestPtr& element, int32_t classID) const;

    // The class rules of AAMI terms: non-isolated together, isolated post by post; code 9 for the
    // isolated class only.
    void RunAamiClasses(const AutoTestPtr& element, int32_t testCode) const;

    // The posts of the selected modules of a class; none when they have no posts.
    Positions SelectedPosts(int32_t classID) const;
    // A copy of the current selection, to start a later walk from.
    std::shared_ptr<CModuleSetup> SelectionSnapshot() const;

    static int32_t TestCode(const AutoTestPtr& element);
    static int32_t Phase(const AutoTestPtr& element);
    // The patient-lead configuration of the element that governs element's configuration;
    // 0 (worst case) when there is none. 1 means all leads.
    static int32_t PatientLeadConfiguration(const AutoTestPtr& element);
    // The children of a group, in order, foreign elements included.
    static std::vector<host::TestElementPtr> Children(const AutoTestPtr& element);
    // run for each child of element that is a test of ours, with a stop check after every child.
    void ForEachChild(const AutoTestPtr& element, const std::function<void(const AutoTestPtr&)>& run) const;
    static bool HasNoAppliedPart(int32_t testCode);  // codes 1, 2, 3, 5, 10, 12
    static bool IsAppliedPartTest(int32_t testCode);  // codes 4, 7, 8, 9, 11
    // The tests that take F-type parts only and leave the body parts (B, non-isolated) out: the
    // mains on the applied part (9) and the applied-part leakage by the alternative method (11),
    // whose body parts the equipment leakage covers.
    static bool LeavesOutBodyParts(int32_t testCode);
    static bool IsBodyClass(int32_t classID) { return classID == emcB || classID == emcNonIsolated; }

    std::shared_ptr<CAutoRunSetup> m_setup;
    const QString m_source;
};

}  // namespace plugin
