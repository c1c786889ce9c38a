#pragma once
// The separate-module runners: first the tests without applied parts over the whole tree, then
// the device's modules one at a time, each the only selected module (the operator asked to
// connect it when the group says so), with every applied-part test of the tree run for it before
// the next module is taken. The device's nomenclature does not matter to them. Elements of other
// plug-ins are passed over and a group with options of its own is walked like any other.
#include "plugin/run/CRunnerBase.h"

#include <functional>

namespace plugin {

class CRunModSep : public CRunnerBase {
public:
    CRunModSep() : CRunModSep(QStringLiteral("CRunModSep"), false) {}
    void Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup) override;

protected:
    CRunModSep(QString source, bool optimized) : CRunnerBase(std::move(source)), m_optimized(optimized) {}

private:
    // One pass over the tree (optimized: once per power phase).
    void InPhases(const std::function<void()>& pass);
    bool InPhase(const AutoTestPtr& element) const { return !m_optimized || Phase(element) == m_phase; }
    void RunElement(const AutoTestPtr& element);
    void RunModules(const AutoTestPtr& test, const std::shared_ptr<CModuleSetup>& modules);
    void RunModuleTests(const AutoTestPtr& element, int32_t firstLead);
    // The lead values a test of the selected unit runs with, in order; empty: it does not run.
    std::vector<int32_t> LeadRange(const AutoTestPtr& element, int32_t firstLead) const;

    const bool m_optimized;
    bool m_exp = false;
    bool m_stop = false;
    // The started element holds a test of the lead types; its test ID.
    bool m_holdsLeadTest = false;
    int32_t m_testID = 0;
    int32_t m_phase = vti::eppMin;
};

// The same, power phase by power phase within each stage and each module; codes 4 and 11 run once
// with all leads whatever the class.
class CRunModSepOptimized final : public CRunModSep {
public:
    CRunModSepOptimized() : CRunModSep(QStringLiteral("CRunModSepOptimized"), true) {}
};

}  // namespace plugin
