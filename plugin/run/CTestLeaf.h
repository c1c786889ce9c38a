#pragma once
// What the single and the multi test share: their analyzer test, their result (a CResultData)
// and limits, the test-guide loop of Perform, loading and saving through the base, the parent
// rule, and the measuring step's frame: the analyzer test run on the shared instrument object and
// the conversion of the errors that end a step.
#include "instrument/CZurSafetyTest.h"
#include "instrument/CZurTestResult.h"
#include "plugin/run/CTestElement.h"

#include <functional>
#include <utility>
#include <vector>

namespace plugin {

class CAutoRunSetup;
class CMeasurement;
class CResultData;

class CTestLeaf : public CTestElement {
public:
    // ITestElement; errors ignored.
    host::TestElementPtr Parent() override;
    void setParent(const host::TestElementPtr& parent) override;
    std::shared_ptr<host::IElementFilter> Filter() override;
    std::shared_ptr<host::ILimitData> Limits() override;
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context) override;
    host::XmlElementPtr Save(const host::XmlElementPtr& parent, int32_t flags) override;
    // A parent group of this plug-in holds only tests of its block of a hundred (ID 100: any).
    void QuerySetParent(const host::TestElementPtr& parent, bool& accepted) override;
    void UpdateReferences() override { UpdateLimitReferences(); }

    // IAutoTest
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    std::shared_ptr<vti::CZurSafetyTest> SafetyTest() override { return m_safetyTest; }
    // The measuring step (Measure); the operator's stop and the instrument's user abort leave as
    // the stop error with the type name as source, every other error leaves unchanged.
    int32_t RunTest(const std::shared_ptr<CAutoRunSetup>& setup) final;
    void ResetResult(EResetMode mode) override;
    // Stores that this test should have measured and did not (its module filters let no module
    // through), one row per key of NotMeasuredKeys, posts it to the guide and tells the host that
    // its result is final.
    void StoreNotMeasured(const CAutoRunSetup& setup);
    void ResetLimits() override;

protected:
    CTestLeaf(const QString& className, QString typeName);

    // Whether a loaded or copied element is the owner of its configuration.
    virtual bool OwnsConfiguration() { return false; }
    // The keys and descriptions of the rows that a step of this test stores: the one "::ST" row
    // with the description of the element's Info.
    virtual std::vector<std::pair<QString, QString>> NotMeasuredKeys(const CAutoRunSetup& setup);
    // A new, empty result with this element's unit.
    void CreateResult();
    // The result, made when missing.
    std::shared_ptr<CResultData> ResultData();
    // copy, made a copy of this element: its base cloned, the module need, unit and analyzer test
    // copied, its limits (and, when it owns it, its configuration) bound to it. Errors are
    // forwarded with the type name.
    host::TestElementPtr CloneInto(const std::shared_ptr<CTestLeaf>& copy);

    // The test-guide loop: the guide is shown until it gives a command; not applicable empties
    // and marks the result, end-and-discard and skip drop it, and the guide and the host are told;
    // step-through becomes next. afterCommand then runs with the open guide. The guide is closed
    // on every way out when this call opened it; errors are forwarded with the type name.
    void PerformLeaf(const host::TestSetupPtr& testSetup, const std::function<void(ITestGuide&)>& afterCommand);

    // One analyzer test of the measuring step: the guide marks this element, the lead text goes
    // to the analyzer test, and the shared instrument object runs it with the guide owning its
    // screens. Gives the reading.
    std::shared_ptr<vti::CZurTestResult> RunOnAnalyzer(const CAutoRunSetup& setup);
    // Stores the analyzer's number with the result, posts this element to the guide and tells the
    // host that its result is final.
    void PostStored(const CAutoRunSetup& setup, const std::function<void(ITestGuide&)>& post);
    // One measuring step; gives the reading's state.
    virtual int32_t Measure(CAutoRunSetup& setup) = 0;
    // The stop error with the type name as source.
    [[noreturn]] void RaiseStop() const;
    // Whether an error is the operator's stop (the stop error, or the instrument's user abort).
    static bool IsStop(const platform::Error& e);
    // A row of this test that should have measured and took no reading: no value, not judged.
    std::shared_ptr<CMeasurement> NotMeasuredRow(const QString& key, const QString& description) const;
    // The reading that the analyzer gave in the last RunOnAnalyzer before the step failed (a
    // switch-off refused after it), completed or over range; not performed when it gave none.
    vti::CZurTestResult TakenBeforeFailure() const { return m_takenBeforeFailure; }
    // A row of a step that failed: the reading taken before the failure, judged, beside the
    // not-measured mark (a failure beyond a limit stays failed); without one, NotMeasuredRow.
    std::shared_ptr<CMeasurement> FailedStepRow(const QString& key, const QString& description, const vti::CZurTestResult& taken,
                                                const CAutoRunSetup& setup);
    // Tells the operator that this test took no reading.
    void TellNotMeasured();
    // Raises the stop error for an aborted reading; whether the reading holds a value (a reading
    // that was not performed holds none).
    bool HasReading(const vti::CZurTestResult& reading) const;
    // Gives measurement the reading: unit, value (an overflow flagged "O") and its status against
    // the base's limits and the run's standards.
    std::shared_ptr<CMeasurement> Evaluated(const std::shared_ptr<CMeasurement>& measurement, const vti::CZurTestResult& reading,
                                            const CAutoRunSetup& setup);

    const QString m_typeName;
    std::shared_ptr<vti::CZurSafetyTest> m_safetyTest = std::make_shared<vti::CZurSafetyTest>();

private:
    vti::CZurTestResult m_takenBeforeFailure;
};

}  // namespace plugin
