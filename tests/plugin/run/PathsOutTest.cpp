// Every way a measuring step can end early leaves the analyzer safe, keeps what was stored before
// (a failure leaves it not measured) and reports the failure once: the operator's stop in the middle of a measurement, an error
// reply and no reply, for the single test (500 V on the mains part) and the multi test (mains on
// the applied parts).
#include "RunFixture.h"
#include "plugin/core/MError.h"

using namespace plugin;

namespace {

enum class Failure { Stop, ErrorReply, NoReply };

struct PathCase {
    const char* what;
    bool multi;
    Failure failure;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.what;
}

// The single test (500 V on the mains part) or the multi test (mains on the applied parts) in its
// group, limited to 1000, its run started on the analyzer.
template <class Case>
class SingleOrMulti : public OnAnalyzer, public testing::WithParamInterface<Case> {
protected:
    std::shared_ptr<CTestGroup> group;
    std::shared_ptr<CTestLeaf> test;

    bool multi() const { return this->GetParam().multi; }
    void SetUp() override
    {
        OnAnalyzer::SetUp();
        if (multi()) {
            group = newGroup(900);
            auto leaf = addTo(group, newMulti(910));
            leaf->setRequireModules(true);
            leaf->SafetyTest()->Initialize(vti::etcMAP, vti::epcNC);
            test = leaf;
            addModules(modules, {runModule(3, 2, 1, 2, QStringLiteral("SpO2"))});
        } else {
            group = newGroup(300);
            auto single = addTo(group, newSingle(310));
            single->SafetyTest()->Initialize(vti::etcIRMains, vti::epcOff);
            test = single;
        }
        limitTo(test, 1000);
        startRun(group);
    }
    QString switchedOn() const { return multi() ? QStringLiteral("map=norm") : QStringLiteral("500v=on"); }
    QString function() const { return multi() ? QStringLiteral("map") : QStringLiteral("mains_ins"); }
    QString reset() const { return multi() ? QStringLiteral("map=off") : QStringLiteral("500v=off"); }
};

class PathsOut : public SingleOrMulti<PathCase> {};

}  // namespace

TEST_P(PathsOut, LeaveTheAnalyzerSafeAndKeepWhatWasStored)
{
    const PathCase& c = GetParam();
    run->setLeadNumber(0);
    ASSERT_EQ(test->RunTest(run), vti::etsCompleted);
    const auto result = resultOf(test);
    ASSERT_TRUE(result);
    const QStringList before = [&] {
        QStringList rows;
        for (int32_t i = 1; i <= result->Count(); ++i)
            rows << result->Item(i)->Key() + QLatin1Char('=') + result->Item(i)->Value().toString();
        return rows;
    }();
    const int32_t statusBefore = result->Status();
    analyzer().readings[QStringLiteral("map")] = QStringLiteral("999");
    analyzer().readings[QStringLiteral("mains_ins")] = QStringLiteral("999");
    analyzer().clearTranscript();
    guide.calls.clear();
    hostSetup->done.clear();

    switch (c.failure) {
    case Failure::Stop: stopAfter(1000); break;
    case Failure::ErrorReply: analyzer().errorCommands[QStringLiteral("read_meter")] = QStringLiteral("ERR=07, X"); break;
    case Failure::NoReply: analyzer().silentCommands.insert(QStringLiteral("read_meter")); break;
    }
    const auto error = caught([&] { test->RunTest(run); });
    ASSERT_TRUE(error);
    if (c.failure == Failure::Stop) {
        EXPECT_EQ(error->number(), STOP_ERROR);
        EXPECT_EQ(error->source(), QString::fromLatin1(c.multi ? "CTestMulti" : "CTestSingle"));
        EXPECT_TRUE(boxes.shown.empty());
    } else {
        EXPECT_EQ(error->number(), vti::errVTI_Error);
        EXPECT_EQ(boxes.shown.size(), 1u);  // the instrument's own message, once
    }
    const QStringList lines = analyzer().lines();
    ASSERT_TRUE(lines.contains(switchedOn()));
    // A failure or a stop ends the run: the function goes off too, before any message.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{reset(), QStringLiteral("funct=off")}));
    EXPECT_TRUE(analyzerSafe());
    EXPECT_EQ(analyzer().state().function, QStringLiteral("off"));

    // The earlier reading stays. After a stop nothing of the failed step is stored and the guide
    // and the host hear nothing of it; after a failure its rows are not measured: the reading
    // taken before is kept, but no longer passes.
    EXPECT_EQ(result->Count(), before.size());
    for (int32_t i = 1; i <= result->Count(); ++i) {
        EXPECT_EQ(result->Item(i)->Key() + QLatin1Char('=') + result->Item(i)->Value().toString(), before[i - 1]);
        EXPECT_EQ(result->Item(i)->NotMeasured(), c.failure != Failure::Stop);
    }
    EXPECT_EQ(result->Status(), c.failure == Failure::Stop ? statusBefore : 0);
    EXPECT_EQ(test->Result(), result);
    EXPECT_EQ(guide.calls.filter(QStringLiteral("AddResult")).size(), c.failure == Failure::Stop ? 0 : 1);
    EXPECT_EQ(hostSetup->done.size(), c.failure == Failure::Stop ? 0u : 1u);
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Failures, PathsOut,
                         testing::Values(PathCase{"single, stop", false, Failure::Stop}, PathCase{"single, ERR", false, Failure::ErrorReply},
                                         PathCase{"single, no reply", false, Failure::NoReply},
                                         PathCase{"multi, stop", true, Failure::Stop}, PathCase{"multi, ERR", true, Failure::ErrorReply},
                                         PathCase{"multi, no reply", true, Failure::NoReply}));

// The analyzer refuses the switch-off after the reading came, at a second step of the test: the
// step fails, the reading it took stays beside the not-measured mark (the higher one of the row),
// judged: beyond the limit it fails, within it the row is not measured, never passed.
struct RefusedCase {
    const char* what;
    bool multi;
    const char* reading;  // of the second step; the first reads 12
    bool fails;           // beyond the limit of 1000
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class RefusedSwitchOff : public SingleOrMulti<RefusedCase> {};

TEST_P(RefusedSwitchOff, KeepsTheReadingTakenBesideTheMark)
{
    const RefusedCase& c = GetParam();
    run->setLeadNumber(0);
    analyzer().readings[function()] = QStringLiteral("12");
    ASSERT_EQ(test->RunTest(run), vti::etsCompleted);
    analyzer().readings[function()] = QString::fromLatin1(c.reading);
    analyzer().refuse(reset());
    const auto error = caught([&] { test->RunTest(run); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), vti::errVTI_Error);
    EXPECT_TRUE(analyzerSafe());

    const auto result = resultOf(test);
    ASSERT_TRUE(result);
    std::shared_ptr<CMeasurement> row;
    for (int32_t i = 1; i <= result->Count(); ++i)
        if (result->Item(i)->HasNumber())
            row = result->Item(i);
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->Value().toFloat(), QString::fromLatin1(c.reading).toFloat());
    EXPECT_TRUE(row->NotMeasured());
    EXPECT_EQ(StatusOf(row), c.fails ? EResultStatus::Failed : EResultStatus::NotJudged);
    EXPECT_EQ(StatusOf(result), c.fails ? EResultStatus::Failed : EResultStatus::NotJudged);
    EXPECT_TRUE(releasedSafe());
}

INSTANTIATE_TEST_SUITE_P(Readings, RefusedSwitchOff,
                         testing::Values(RefusedCase{"single, within", false, "55.1", false}, RefusedCase{"single, beyond", false, "1500", true},
                                         RefusedCase{"multi, within", true, "45", false}, RefusedCase{"multi, beyond", true, "1500", true}));
