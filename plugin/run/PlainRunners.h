#pragma once
// The plain runners walk the element tree once, in tree order, and run every test where it
// stands: applied-part tests once per module class (under IEC terms class BF once per module).
// A group with options of its own goes to a nested scheduler; an element of another plug-in runs
// itself with the test guide hidden.
#include "plugin/run/CRunnerBase.h"

namespace plugin {

class CPlainRunner : public CRunnerBase {
public:
    void Run(const AutoTestPtr& test, const std::shared_ptr<CAutoRunSetup>& setup) override;

protected:
    using CRunnerBase::CRunnerBase;

    // The selection a group's next child starts from; parentSelection is the group's own.
    virtual void SelectForChild(const std::shared_ptr<CModuleSetup>& parentSelection) = 0;
    // An applied-part test (codes 4, 7, 8, 9, 11) on a device with modules.
    virtual void RunAppliedPartTest(const AutoTestPtr& element, int32_t testCode) = 0;

private:
    void RunElement(const AutoTestPtr& element);
    void RunForeignTest(const host::TestElementPtr& element);
};

// IEC terms: B together, BF module by module, CF post by post; each child of a group starts from
// all modules.
class CRunIec final : public CPlainRunner {
public:
    CRunIec() : CPlainRunner(QStringLiteral("CRunIec")) {}

protected:
    void SelectForChild(const std::shared_ptr<CModuleSetup>& parentSelection) override;
    void RunAppliedPartTest(const AutoTestPtr& element, int32_t testCode) override;
};

// AAMI terms: non-isolated together, isolated post by post; each child of a group starts from the
// group's selection.
class CRunAami final : public CPlainRunner {
public:
    CRunAami() : CPlainRunner(QStringLiteral("CRunAami")) {}

protected:
    void SelectForChild(const std::shared_ptr<CModuleSetup>& parentSelection) override;
    void RunAppliedPartTest(const AutoTestPtr& element, int32_t testCode) override;
};

}  // namespace plugin
