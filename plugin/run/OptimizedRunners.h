#pragma once
// The optimized runners run the tests grouped by the power phase of the equipment outlet (1 power
// off, 2 normal, 3 open neutral, 4 reversed), so that each outlet configuration is set as few
// times as possible. Elements of other plug-ins are passed over and a group with options of its
// own is walked like any other.
#include "plugin/run/CRunnerBase.h"

namespace plugin {

// IEC terms: every test without applied parts phase by phase; then the B tests, each BF module's
// tests and the CF tests, each class phase by phase.
class CRunIecOptimized final : public CRunnerBase {
public:
    CRunIecOptimized() : CRunnerBase(QStringLiteral("CRunIecOptimized")) {}
    void Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup) override;

private:
    void RunElement(const AutoTestPtr& element);
    void RunBodyModules(const AutoTestPtr& element);
    void RunBodyFloatModules(const AutoTestPtr& element);
    void RunCardiacFloatModules(const AutoTestPtr& element);
    // The phases of one class's tests for the selected modules (chosen): positions none runs each
    // test once with lead 0; allPositions runs codes 4 and 11 per post too.
    void RunPhases(const AutoTestPtr& element, const std::vector<int32_t>& codes, const std::shared_ptr<CModuleSetup>& chosen,
                   int32_t classID, bool perPost, bool allPositions);
    // positions: the posts of the class's chosen modules; a test runs on those of them that
    // belong to modules every group on its path lets through.
    void RunAppliedPartTests(const AutoTestPtr& element, const std::vector<int32_t>& codes, const Positions& positions, int32_t classID,
                             int32_t lead, bool allPositions);

    int32_t m_phase = vti::eppMin;
};

// AAMI terms: the whole tree once per phase, each test with the class rules of the plain AAMI
// runner.
class CRunAamiOptimized final : public CRunnerBase {
public:
    CRunAamiOptimized() : CRunnerBase(QStringLiteral("CRunAamiOptimized")) {}
    void Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup) override;

private:
    void RunElement(const AutoTestPtr& element);

    int32_t m_phase = vti::eppMin;
};

}  // namespace plugin
