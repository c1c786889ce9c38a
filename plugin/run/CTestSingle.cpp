/*
 * Takes one value for the device as a whole and stores it under a single fixed key. Measure
 * prepares the analyzer test, then loops: take a reading, evaluate it, put a question to the
 * operator where one is due, and either store and post the row or measure again. A row is stored
 * only once its outcome is settled, so a repeated value leaves no trace in the result. Errors
 * while measuring go on to the caller, whereas printing and initialising by plug-in ID swallow
 * theirs.
 */
#include "plugin/run/CTestSingle.h"

#include "host/ElementFilter.h"
#include "host/TestInfo.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/CAutoRunSetup.h"
#include "plugin/run/CTestGroup.h"

namespace plugin {

namespace {
const QString kSource = QStringLiteral("CTestSingle");
}  // namespace

CTestSingle::CTestSingle() : CTestLeaf(ElementClass::TestSingle, kSource) {}

void CTestSingle::Initialize(const QString& plugInID, int32_t testID, int32_t typeID)
{
    platform::ignoreErrors([&] { CTestElement::Initialize(plugInID, testID, typeID); });
}

void CTestSingle::Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config)
{
    InitializeParts(testID, typeID, config, true);
}

bool CTestSingle::OwnsConfiguration()
{
    return TestID() == TestIDs::ProtectiveEarth;
}

host::TestElementPtr CTestSingle::Clone()
{
    return CloneInto(std::make_shared<CTestSingle>());
}

void CTestSingle::Perform(const host::TestSetupPtr& testSetup)
{
    PerformLeaf(testSetup, nullptr);
}

void CTestSingle::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    platform::ignoreErrors([&] {
        const auto filter = base().Filter();
        if (report && filter && filter->Print())
            base().PrintReport(report, testSetup);
    });
}

QVariant CTestSingle::GetMeasurementList()
{
    QString description;
    platform::ignoreErrors([&] {
        if (const auto info = base().Info())
            description = info->Description();
    });
    // The row gets its own QVariant, so the outer list has one entry of two strings. The
    // description stays empty when the information is absent or reading it fails.
    return QVariantList{QVariant(QStringList{Key, description})};
}

int32_t CTestSingle::Measure(CAutoRunSetup& setup)
{
    if (const TestGuidePtr guide = setup.Services().Guide())
        guide->HighlightTestElement(self());
    m_safetyTest->setPART(setup.LeadText());
    const bool protectiveEarth = m_safetyTest->TestCode() == vti::etcProtEarth;
    // Done ahead of the loop, so a repeat does not bring up the calibration form again.
    if (protectiveEarth) {
        const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(base().Configuration());
        if (config && config->ResistOptions() && !config->ResistOptions()->SkipCalibration)
            setup.ShowCalibrationForm();
    }

    const auto info = base().Info();
    const QString description = info ? info->Description() : QString();
    // What ends without a reading (a reading the analyzer never gave, a failure, a discarded
    // value) is stored as not measured; only the operator's stop leaves nothing.
    const auto storeNotMeasured = [&] {
        ResultData()->AddMeasurement(NotMeasuredRow(Key, description), QString());
        PostStored(setup, [&](ITestGuide& guide) { guide.AddResult(self()); });
    };
    // A failure after the reading came keeps the reading beside the mark.
    const auto storeFailed = [&] {
        ResultData()->AddMeasurement(FailedStepRow(Key, description, TakenBeforeFailure(), setup), QString());
        PostStored(setup, [&](ITestGuide& guide) { guide.AddResult(self()); });
    };
    std::shared_ptr<vti::CZurTestResult> reading;
    int32_t action = 0;
    do {
        try {
            reading = RunOnAnalyzer(setup);
        } catch (const platform::Error& e) {
            // A stop leaves no row. For other errors the storing runs under ignoreErrors, so a
            // second error there cannot replace the one rethrown below.
            if (!IsStop(e))
                platform::ignoreErrors(storeFailed);
            throw;
        }
        // Ends the loop without a question to the operator; the state of this empty reading is
        // still what the method returns.
        if (!HasReading(*reading)) {
            storeNotMeasured();
            TellNotMeasured();
            break;
        }
        auto measurement = std::make_shared<CMeasurement>();
        measurement->Init(Key, description, m_safetyTest->TestCode(), nullptr, false);
        Evaluated(measurement, *reading, setup);
        // Failure is checked first, so a failed protective-earth value gets the halt question and
        // not the one about further points. Answer 0 keeps the value, 1 discards it, 2 measures
        // again and 3 keeps it and stops. For example, a failed value answered with 2 and then a
        // passed one giving 0 store only the second.
        if (StatusOf(measurement) == EResultStatus::Failed)
            action = setup.HaltOnFailure(self(), measurement);
        else if (protectiveEarth)
            action = AskRepeat(measurement, setup);
        else
            action = 0;
        // Stop Test keeps the reading the operator was shown, beside the stop.
        if (action == 0 || action == 3) {
            ResultData()->AddMeasurement(measurement, QString());
            PostStored(setup, [&](ITestGuide& guide) { guide.AddResult(self()); });
        } else if (action == 1) {
            storeNotMeasured();
        }
        // Raised after storing and outside the try block, so the kept row is not followed by a
        // failed-step row.
        if (action == 3)
            RaiseStop();
    } while (action == 2);
    return reading->State();
}

int32_t CTestSingle::AskRepeat(const std::shared_ptr<CMeasurement>& measurement, const CAutoRunSetup& setup)
{
    // Searches from the direct parent outwards; groups without MultiPE are passed over, and the
    // nearest one with it asks.
    for (host::TestElementPtr current = base().Parent(); current; current = current->Parent()) {
        const auto group = std::dynamic_pointer_cast<CTestGroup>(current);
        const auto config = group ? std::dynamic_pointer_cast<CConfigTestGroup>(group->Configuration()) : nullptr;
        if (config && config->Test() && config->Test()->MultiPE)
            return setup.Services().Dialogs()->MultiTest(self(), measurement, setup.Services().Owner());
    }
    return 0;
}

}  // namespace plugin
