// The single test: its measuring step on the simulated analyzer, and what the host asks of it.
#include "RunFixture.h"
#include "host/ElementFactory.h"
#include "host/HostXml.h"
#include "plugin/core/MError.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

using namespace plugin;

namespace {

// An insulation test (500 V on the mains part) in group 300, and a protective-earth test 400 in
// group 100; readings 52.3 MOhm and 0.112 Ohm.
class SingleOnAnalyzer : public OnAnalyzer {
protected:
    // Members are initialised in the order of their declaration, so each group must stand before
    // the test that is added to it.
    std::shared_ptr<CTestGroup> group = newGroup(300);
    std::shared_ptr<CTestSingle> insulation = addTo(group, newSingle(310));
    std::shared_ptr<CTestGroup> peGroup = newGroup(100);
    std::shared_ptr<CTestSingle> earth = addTo(peGroup, newSingle(400));

    void SetUp() override
    {
        // The base fixture comes first; the steps below then configure both tests, and the run is
        // started last, on the insulation group.
        OnAnalyzer::SetUp();
        insulation->SafetyTest()->Initialize(vti::etcIRMains, vti::epcOff);
        insulation->setUnit(QStringLiteral("MOhm"));
        earth->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
        earth->setUnit(QStringLiteral("Ohm"));
        // The bounds are upper ones: 52.3 lies below 100 and 0.112 below 0.3, so both readings
        // pass unless a test tightens the limit or changes the reading.
        limitTo(insulation, 100);
        limitTo(earth, 0.3);
        // Halting is on in both groups, so a value wrongly judged as failed would show up as a
        // recorded halt question.
        configOf(group)->Test()->HaltOnFail = true;
        configOf(peGroup)->Test()->HaltOnFail = true;
        startRun(group);
    }

    // Each measurement goes through the one run of the fixture, so state kept there, such as the
    // calibration, carries over between calls in a test.
    int32_t measure(const std::shared_ptr<CTestSingle>& test) { return test->RunTest(run); }
    std::shared_ptr<CMeasurement> stored(const std::shared_ptr<CTestSingle>& test, int32_t i = 1) { return resultOf(test)->Item(i); }
};

}  // namespace

TEST_F(SingleOnAnalyzer, APassedValueIsStoredPostedAndReportedDone)
{
    // One call does the whole step: it highlights the test, measures, judges, stores the row,
    // posts it to the guide and reports the element done. The checks below follow the traces this
    // leaves in the fakes.
    EXPECT_EQ(measure(insulation), vti::etsCompleted);
    ASSERT_TRUE(resultOf(insulation));
    ASSERT_EQ(resultOf(insulation)->Count(), 1);
    const auto m = stored(insulation);
    EXPECT_EQ(m->Key(), QStringLiteral("::ST"));
    EXPECT_FLOAT_EQ(m->Value().toFloat(), 52.3f);
    EXPECT_EQ(m->Unit(), QStringLiteral("MOhm"));
    EXPECT_EQ(m->Status(), 1);
    EXPECT_EQ(resultOf(insulation)->Status(), 1);
    EXPECT_EQ(resultOf(insulation)->MTIID(), 1);
    // The list is compared in order: the test is highlighted first and its result is added
    // afterwards.
    EXPECT_EQ(guide.calls, (QStringList{"Highlight 310", "AddResult 310"}));
    EXPECT_EQ(hostSetup->done, std::vector<host::TestElementPtr>{insulation});
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
    // The test voltage is switched on before the meter is read and off again after it.
    EXPECT_EQ(analyzer().lines(), (QStringList{"funct=mains_ins", "500v=on", "read_meter", "500v=off"}));
    EXPECT_TRUE(analyzerSafe());
}

namespace {
struct HaltCase {
    int32_t answer;
    int32_t runs;          // insulation tests the analyzer ran
    int32_t storedStatus;  // of the one stored row (0: not measured); -1: nothing stored
    bool stops;
};
void PrintTo(const HaltCase& c, std::ostream* os)
{
    *os << "answer " << c.answer;
}
// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SingleHaltAnswers : public SingleOnAnalyzer, public testing::WithParamInterface<HaltCase> {};
}  // namespace

TEST_P(SingleHaltAnswers, DecideWhatHappensToAFailedValue)
{
    const HaltCase& c = GetParam();
    // Only the bound is lowered here; the reading stays at 52.3 until the question is shown.
    limitTo(insulation, 10);  // 52.3 fails
    dialogs.haltAnswers = {{c.answer, false}};
    // A repeat measures a device that was mended meanwhile.
    dialogs.whileShown = [&](const QString&) { analyzer().readings[QStringLiteral("mains_ins")] = QStringLiteral("5.0"); };
    // The stop leaves RunTest as an error, so the call is wrapped to let the stored row be
    // examined afterwards.
    const auto error = caught([&] { measure(insulation); });
    // One question is expected even for a repeat: the second reading, 5.0, lies below the bound of
    // 10 and passes, so nothing more is asked.
    EXPECT_EQ(dialogs.calls, QStringList{"HaltOnFailure 310 ::ST"});
    EXPECT_EQ(runsOf(QStringLiteral("mains_ins")), c.runs);
    if (c.stops) {
        // Asserted, not just expected, because the next lines dereference the error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), STOP_ERROR);
        EXPECT_EQ(error->source(), QStringLiteral("CTestSingle"));
    } else {
        EXPECT_FALSE(error);
    }
    // The result may be null when nothing was stored, so the row count falls back to 0.
    const auto result = resultOf(insulation);
    EXPECT_EQ(result ? result->Count() : 0, c.storedStatus >= 0 ? 1 : 0);
    if (c.storedStatus >= 0) {
        EXPECT_EQ(stored(insulation)->Status(), c.storedStatus);
        // Status 0 and "not measured" must go together: a discarded value still leaves a row, but
        // one without a verdict.
        EXPECT_EQ(stored(insulation)->NotMeasured(), c.storedStatus == 0);
        EXPECT_EQ(result->Status(), c.storedStatus);
        // This also holds for the stop answer: the row is stored and the element reported done
        // before the error leaves RunTest.
        EXPECT_EQ(hostSetup->done.size(), 1u);
    } else {
        EXPECT_FALSE(guide.calls.contains(QStringLiteral("AddResult 310")));
        EXPECT_TRUE(hostSetup->done.empty());
    }
    // Checked for each answer, since the analyzer must also end up safe when the step is left by
    // an error.
    EXPECT_TRUE(analyzerSafe());
    EXPECT_TRUE(releasedSafe());
}

// Answer 2 traced: 52.3 fails against 10, the reading becomes 5.0 while the question is open, the
// second run stores it with status 1, and the analyzer has run twice. The other answers keep to
// one run, so the changed reading never reaches their row.
INSTANTIATE_TEST_SUITE_P(Answers, SingleHaltAnswers,
                         testing::Values(HaltCase{0, 1, 2, false},   // saved as failed
                                         HaltCase{1, 1, 0, false},   // discarded: not measured
                                         HaltCase{2, 2, 1, false},   // repeated: the mended value
                                         HaltCase{3, 1, 2, true}));   // Stop Test: kept, failed, beside the stop

TEST_F(SingleOnAnalyzer, AFailedValueOutsideAGroupThatHaltsIsStoredWithoutAsking)
{
    // With halting off, the failed value takes the same way into the result but no question is
    // put, and the row names the standard it failed.
    configOf(group)->Test()->HaltOnFail = false;
    limitTo(insulation, 10);
    measure(insulation);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(resultOf(insulation)->Status(), 2);
    EXPECT_EQ(stored(insulation)->FailedStandard(), kStandard);
}

TEST_F(SingleOnAnalyzer, AnOverflowIsStoredFlagged)
{
    // The overflow counts as failed, so halting is switched off to keep the question out of this
    // test.
    configOf(group)->Test()->HaltOnFail = false;
    analyzer().readings[QStringLiteral("mains_ins")] = QStringLiteral("OL");
    // The overflow is told in the return value and not by an error, so the row can still be stored
    // and judged.
    EXPECT_EQ(measure(insulation), vti::etsOverflow);
    EXPECT_EQ(stored(insulation)->Flags(), QStringLiteral("O"));
    // The text "OL" has no number in it, so the row holds OVERFLOW_VALUE instead, and the flag "O"
    // tells it from a real reading.
    EXPECT_EQ(stored(insulation)->Value(), QVariant(OVERFLOW_VALUE));
    EXPECT_EQ(stored(insulation)->Status(), 2);  // above every enabled upper bound
}

TEST_F(SingleOnAnalyzer, AReadingThatWasNotPerformedIsStoredNotMeasuredAndTheOperatorTold)
{
    // Ten dots before the value are enough for the step to give up waiting for the reading.
    analyzer().dotsBeforeValue = 10;
    EXPECT_EQ(measure(insulation), vti::etsNotPerformed);
    ASSERT_TRUE(resultOf(insulation));
    ASSERT_EQ(resultOf(insulation)->Count(), 1);
    EXPECT_EQ(stored(insulation)->Key(), QStringLiteral("::ST"));
    // The row exists, so the test counts as visited, but it has neither a number nor a verdict.
    EXPECT_TRUE(stored(insulation)->NotMeasured());
    EXPECT_FALSE(stored(insulation)->HasNumber());
    EXPECT_EQ(stored(insulation)->Status(), 0);
    EXPECT_EQ(resultOf(insulation)->Status(), 0);
    EXPECT_EQ(guide.calls, (QStringList{"Highlight 310", "AddResult 310"}));
    EXPECT_EQ(hostSetup->done, std::vector<host::TestElementPtr>{insulation});
    // The operator is told by a plain message box. No halt question follows, although halting is
    // on in the group, because a missing reading is not a failed one.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("no reading"))) << qPrintable(boxes.shown[0].text);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(analyzerSafe());
}

// --- protective earth -----------------------------------------------------------------------

namespace {
// One case of the question about further points: the answers in the order they are given, the
// expected analyzer runs, and whether a row is kept and the run stops.
struct PointsCase {
    std::vector<int32_t> answers;
    int32_t runs;
    bool stored;
    bool stops;
};
void PrintTo(const PointsCase& c, std::ostream* os)
{
    for (int32_t a : c.answers)
        *os << a << " ";
}
class MultiplePoints : public SingleOnAnalyzer, public testing::WithParamInterface<PointsCase> {};
}  // namespace

TEST_P(MultiplePoints, APassedProtectiveEarthValueIsMeasuredAtFurtherPoints)
{
    // After each passed value the operator is asked whether to go on, repeat or stop. A repeat
    // replaces the value, so only the last one is stored.
    const PointsCase& c = GetParam();
    configOf(peGroup)->Test()->MultiPE = true;
    dialogs.multiTestAnswers.assign(c.answers.begin(), c.answers.end());
    int32_t point = 0;
    // The reading changes each time the question is shown: 0.11 after the first, 0.12 after the
    // second. With the answers Repeat and Continue, 0.112 is measured first, then 0.11, which is
    // stored; 0.12 is set but not measured.
    dialogs.whileShown = [&](const QString&) {
        analyzer().readings[QStringLiteral("earth_res")] = QString::number(0.1 + 0.01 * ++point);
    };
    const auto error = caught([&] { measure(earth); });
    EXPECT_EQ(bool(error), c.stops);
    if (error) {
        EXPECT_EQ(error->source(), QStringLiteral("CTestSingle"));
    }
    // Each prepared answer is used once, so there is one question per measured point.
    EXPECT_EQ(dialogs.calls.size(), qsizetype(c.answers.size()));
    EXPECT_EQ(runsOf(QStringLiteral("earth_res")), c.runs);
    const auto result = resultOf(earth);
    // A stop does not lose the value: the row is expected in the cases that end with an error,
    // too.
    ASSERT_EQ(result ? result->Count() : 0, c.stored ? 1 : 0);
    if (c.stored) {
        EXPECT_FLOAT_EQ(stored(earth)->Value().toFloat(), c.runs == 1 ? 0.112f : 0.11f);  // the point continued from
    }
    EXPECT_TRUE(analyzerSafe());
}

INSTANTIATE_TEST_SUITE_P(Answers, MultiplePoints,
                         testing::Values(PointsCase{{0}, 1, true, false},        // Continue
                                         PointsCase{{2, 0}, 2, true, false},     // Repeat, then Continue
                                         PointsCase{{3}, 1, true, true},         // Stop Test: kept beside the stop
                                         PointsCase{{2, 3}, 2, true, true}));    // Repeat, then Stop Test

TEST_F(SingleOnAnalyzer, AFailedProtectiveEarthValueGoesToTheHaltQuestionInstead)
{
    configOf(peGroup)->Test()->MultiPE = true;
    // 0.5 exceeds the bound of 0.3. Further points are offered only for a passed value, so the
    // halt question is the only one, although MultiPE is on.
    analyzer().readings[QStringLiteral("earth_res")] = QStringLiteral("0.5");
    dialogs.haltAnswers = {{0, false}};
    measure(earth);
    EXPECT_EQ(dialogs.calls, QStringList{"HaltOnFailure 400 ::ST"});
    EXPECT_EQ(resultOf(earth)->Status(), 2);
}

TEST_F(SingleOnAnalyzer, AnyEnclosingGroupMayAskForFurtherPoints)
{
    auto outer = newGroup(100);
    auto inner = addTo(outer, newGroup(400));
    auto test = addTo(inner, newSingle(401));
    test->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
    configOf(outer)->Test()->MultiPE = true;
    // The nearest group says no and the outer one says yes, and the question is still asked. One
    // group on the way up is enough, and an inner group cannot switch it off.
    configOf(inner)->Test()->MultiPE = false;
    dialogs.multiTestAnswers = {0};
    measure(test);
    EXPECT_EQ(dialogs.calls, QStringList{"MultiTest 401 ::ST"});
}

namespace {
// The first three flags are what the test starts with; asked tells whether the calibration
// question must appear.
struct CalibrationCase {
    bool skip;
    bool calibrated;
    bool configured;
    bool asked;
};
void PrintTo(const CalibrationCase& c, std::ostream* os)
{
    *os << (c.skip ? "skip " : "") << (c.calibrated ? "calibrated " : "") << (c.configured ? "configured" : "no configuration");
}
class Calibration : public SingleOnAnalyzer, public testing::WithParamInterface<CalibrationCase> {};
}  // namespace

TEST_P(Calibration, IsAskedOnlyWhenNotSkippedAndNotCalibrated)
{
    // Test 400 brings a configuration and 401 does not, so the case picks the element that fits.
    // Neither skipping nor a calibration done earlier may stop the measurement itself.
    const CalibrationCase& c = GetParam();
    auto test = earth;
    if (!c.configured) {
        test = addTo(peGroup, newSingle(401));  // no configuration of its own
        test->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
    }
    // Test 401 has no configuration, so there is no skip option to set in that case.
    if (const auto config = configOf(test))
        config->ResistOptions()->SkipCalibration = c.skip;
    run->setCalibrated(c.calibrated);
    // The one prepared answer means that the operator did not cancel.
    dialogs.calibrateCancels = {false};
    // Run while the question is open, this proves that it comes before the measurement.
    dialogs.whileShown = [&](const QString&) { EXPECT_EQ(runsOf(QStringLiteral("earth_res")), 0); };
    measure(test);
    EXPECT_EQ(dialogs.calls, c.asked ? QStringList{"Calibrate"} : QStringList{});
    // Answering the question marks the run as calibrated. Where it is skipped or the configuration
    // is missing, the run stays uncalibrated and the test is measured all the same.
    EXPECT_EQ(run->Calibrated(), c.calibrated || c.asked);
    EXPECT_EQ(runsOf(QStringLiteral("earth_res")), 1);
}

// In the last case nothing is skipped and nothing calibrated, yet no question comes, because
// without a configuration there is no calibration to ask for.
INSTANTIATE_TEST_SUITE_P(Options, Calibration,
                         testing::Values(CalibrationCase{false, false, true, true}, CalibrationCase{false, true, true, false},
                                         CalibrationCase{true, false, true, false}, CalibrationCase{false, false, false, false}));

TEST_F(SingleOnAnalyzer, TheCalibrationIsAskedForProtectiveEarthOnly)
{
    configOf(earth)->ResistOptions()->SkipCalibration = false;
    // A second test 400 has the same kind of configuration, also with skipping off, and differs in
    // its test code. That code, not the test ID, decides whether the question is put.
    auto other = addTo(peGroup, newSingle(400));
    other->SafetyTest()->Initialize(vti::etcMains, vti::epcOff);
    configOf(other)->ResistOptions()->SkipCalibration = false;
    measure(other);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// --- the element as the host sees it ----------------------------------------------------------

TEST(CTestSingle, CloneCarriesTheTestItsLimitsAndConfigurationButNoResult)
{
    ScopedPlugIn plugIn{0};
    auto earth = newSingle(400);
    earth->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
    earth->setUnit(QStringLiteral("Ohm"));
    earth->Info()->setName(QStringLiteral("Protective earth"));
    configOf(earth)->ResistOptions()->SkipCalibration = false;
    addStandard(earth, QStringLiteral("Limit"), 0.3);
    // The source needs a result, so that its absence in the copy means something.
    earth->ResetResult(EResetMode::Clear);

    const auto copy = std::dynamic_pointer_cast<CTestSingle>(earth->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->SafetyTest()->TestCode(), vti::etcProtEarth);
    EXPECT_NE(copy->SafetyTest(), earth->SafetyTest());
    EXPECT_EQ(copy->Unit(), QStringLiteral("Ohm"));
    EXPECT_EQ(copy->Info()->Name(), QStringLiteral("Protective earth"));
    EXPECT_EQ(copy->Limits()->Owner(), copy);
    EXPECT_EQ(copy->Limits()->Standards()->Count(), 1);
    EXPECT_EQ(copy->Result(), nullptr);
    ASSERT_TRUE(configOf(copy));
    // The configuration is a separate object that names the copy as its owner, and the option set
    // above came along.
    EXPECT_NE(configOf(copy), configOf(earth));
    EXPECT_EQ(configOf(copy)->Owner(), copy);
    EXPECT_FALSE(configOf(copy)->ResistOptions()->SkipCalibration);
}

TEST(CTestSingle, TheProtectiveEarthElementKeepsItsShortConfigurationThroughSaveAndLoad)
{
    ScopedPlugIn plugIn{0};
    // Loading goes through the host's factory, which needs the plug-in's creator to turn the saved
    // element back into a CTestSingle.
    plugin::ElementFactory::Install();
    auto earth = newSingle(400);
    earth->SafetyTest()->Initialize(vti::etcProtEarth, vti::epcOff);
    configOf(earth)->ResistOptions()->SkipCalibration = false;
    // The element is saved below a root of its own, so that the load further down can take it as
    // the first child of the parsed document.
    const auto saved = [](const host::TestElementPtr& element) {
        auto doc = host::HostXml::CreateDocument();
        doc->SetRootElement(doc->CreateElement(QStringLiteral("Sequence")));
        element->Save(doc->RootElement(), 0);
        return doc->Xml();
    };
    const QString xml = saved(earth);
    // Only the resistance options are written for this test; the general test options are left
    // out.
    EXPECT_TRUE(xml.contains(QStringLiteral("ResOptions")));
    EXPECT_FALSE(xml.contains(QStringLiteral("TestOptions")));

    const auto loaded = std::dynamic_pointer_cast<CTestSingle>(host::ElementFactory::Load(parseXml(xml)->ChildElements()->Item(0), nullptr));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(configOf(loaded)->Owner(), loaded);
    EXPECT_FALSE(configOf(loaded)->ResistOptions()->SkipCalibration);
    // Saving the loaded element must give the same text again, so nothing is lost, added or
    // reordered on the way.
    EXPECT_EQ(saved(loaded), xml);
}

TEST(CTestSingle, MeasurementListIsTheOneKeyWithTheDescription)
{
    ScopedPlugIn plugIn{0};
    auto test = newSingle(310);
    test->Info()->setDescription(QStringLiteral("Insulation, mains part"));
    const QVariantList rows = test->GetMeasurementList().toList();
    ASSERT_EQ(rows.size(), 1);
    // The one row is a pair of the measurement key and the description. The key is the one under
    // which the measuring step stores its value.
    EXPECT_EQ(rows[0].toStringList(), (QStringList{"::ST", "Insulation, mains part"}));
}

TEST(CTestSingle, LoadingAResultItemReplacesTheResult)
{
    ScopedPlugIn plugIn{0};
    auto test = newSingle(310);
    test->ResetResult(EResetMode::Clear);
    // Holding the old result keeps it alive, so the new object cannot get the same address and the
    // comparison stays meaningful.
    const auto before = test->Result();
    const auto doc = host::HostXml::CreateDocument();
    // Even an empty item is enough to replace the result.
    const auto item = doc->CreateElement(QStringLiteral("ResultItem"));
    test->Load(item, nullptr);
    EXPECT_TRUE(test->Result());
    EXPECT_NE(test->Result(), before);
    const auto error = caught([&] { test->Load(doc->CreateElement(QStringLiteral("Other")), nullptr); });
    ASSERT_TRUE(error);
    // The number is negative as a signed 32-bit value, so it is converted before it is compared
    // with the unsigned literal.
    EXPECT_EQ(uint32_t(error->number()), 0x8004A2C8u);
}
