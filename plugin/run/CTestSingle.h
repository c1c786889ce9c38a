#pragma once
// The single test: one value for the whole device (mains voltage, protective-earth resistance,
// insulation, earth leakage and the like), stored under the key "::ST". A protective-earth test
// may ask for the test lead's calibration first and, in a group that asks for it, be repeated at
// further points of the device.
#include "plugin/core/MTestLimits.h"
#include "plugin/run/CTestLeaf.h"

namespace plugin {

class CTestSingle final : public CTestLeaf, public ISingleTest {
public:
    // The one key of the single test's measurement.
    static inline const QString Key = QStringLiteral("::ST");

    CTestSingle();

    // ITestElement
    void Initialize(const QString& plugInID, int32_t testID, int32_t typeID) override;
    // A copy with the analyzer test, unit, module need, configuration and limits (owned by the
    // copy) and no result. Errors are forwarded; null then.
    host::TestElementPtr Clone() override;
    // The test-guide loop (the measuring run happens inside the guide); errors are forwarded.
    void Perform(const host::TestSetupPtr& testSetup) override;
    // Printed when the filter says so.
    void PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup) override;
    // One row of [key, description]: a QVariantList holding one QStringList {"::ST", the
    // information's description}.
    QVariant GetMeasurementList() override;

    // IAutoTest
    void Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config) override;

protected:
    // The measuring step (RunTest): one measurement on the analyzer, after the calibration of the
    // protective-earth test lead when the element's configuration asks for it, repeated while the
    // operator asks for it (a failed value at the halt-on-failure question, a protective-earth
    // value at the multiple-test-points question). A value the operator keeps is stored and
    // posted. Gives the last reading's state.
    int32_t Measure(CAutoRunSetup& setup) override;
    // The protective-earth element owns its configuration.
    bool OwnsConfiguration() override;

private:
    // The multiple-test-points question of the first enclosing group that asks it: 0 Continue,
    // 2 Repeat, 3 Stop Test; 0 without such a group.
    int32_t AskRepeat(const std::shared_ptr<CMeasurement>& measurement, const CAutoRunSetup& setup);
};

}  // namespace plugin
