/*
 * Checks how CResultTestGroup judges a group from the results of its children. Evaluate goes
 * through an element tree, folds the children's statuses into one and, depending on the group
 * mode, picks the highest or lowest measurement as summary. The tests hang fake elements with
 * prepared results and print filters below a fake group, evaluate, and often change a child and
 * evaluate again on the same object, so each call has to work from the present state of the tree.
 * Further tests cover groups inside groups, rows that took no reading, and saving and loading.
 */
#include "host/ElementFilter.h"
#include "host/HostStandards.h"
#include "host/Instruments.h"
#include "host/LoadContext.h"
#include "platform/MessageBox.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/MVerdict.h"
#include "support/Caught.h"
#include "support/FakeElement.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Answers whether its element prints. A child that answers false is left out of the group's
// status, even when it failed.
class PrintFilter final : public host::IElementFilter {
public:
    explicit PrintFilter(bool print) : m_print(print) {}
    bool Print() override { return m_print; }

private:
    bool m_print;
};

// A group of single tests whose results hold the given values and statuses.
struct Group {
    std::shared_ptr<FakeGroup> element = FakeGroup::make(QStringLiteral("ZUR880"), 300);
    // Kept beside the element and not attached to it; a test that puts this group inside another
    // has to set inner->result itself.
    std::shared_ptr<CResultTestGroup> result = std::make_shared<CResultTestGroup>();

    // Adds a child with a finished result and returns that result, so that a test can change it
    // later, for example hide it. With module 0 the readings share the key ::ST and fold into one
    // entry; otherwise each gets its own key, such as ::5::BF#1 for the first reading of module 5.
    std::shared_ptr<CResultData> addTest(int32_t testID, std::vector<std::pair<double, int32_t>> readings, bool prints = true, int module = 0)
    {
        auto child = element->adopt(FakeElement::make(QStringLiteral("ZUR880"), testID));
        auto r = std::make_shared<CResultData>();
        int n = 0;
        for (auto [value, status] : readings) {
            auto m = std::make_shared<CMeasurement>();
            m->Init(module ? QStringLiteral("::%1::BF#%2").arg(module).arg(++n) : QStringLiteral("::ST"), QStringLiteral("t"), 7, nullptr, false);
            m->setValue(QVariant::fromValue(float(value)));
            m->setStatus(StatusFromNumber(status));
            r->AddMeasurement(m, QString());
        }
        // With no readings the child still has a result, only without a verdict. That is a
        // different case from a child with no result at all, which marks the group with 3.
        r->setStatus(readings.empty() ? EResultStatus::NotJudged : StatusOf(r));
        child->result = r;
        child->filter = std::make_shared<PrintFilter>(prints);
        return r;
    }
    void evaluate(bool aborted = false) { result->Evaluate(element, nullptr, aborted); }
};

class LoadContextRecorder final : public host::ILoadContext {
public:
    // The fixed token lets the tests see that Close got back what Open returned.
    int32_t Open(const QString&, const QString&) override { return 3; }
    void Close(int32_t token) override { closed.push_back(token); }
    std::vector<int32_t> closed;
};

}  // namespace

TEST(ResultTestGroup, ChildrenWithoutResultsAreMarkedUnlessAnAbortIsFlagged)
{
    Group g;
    // Adopted directly and not through addTest, so that the child has no result.
    g.element->adopt(FakeElement::make(QStringLiteral("ZUR880"), 301));
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 3);
    EXPECT_EQ(g.result->Summary(), nullptr);  // no summary for a marked group

    g.evaluate(/*aborted=*/true);
    EXPECT_EQ(g.result->Status(), 0);
    // The group now holds a passed test beside the child without a result, and the abort flag
    // still gives 0.
    g.addTest(302, {{1.0, 1}});
    g.evaluate(true);
    EXPECT_EQ(g.result->Status(), 0);  // with results too
}

TEST(ResultTestGroup, StatusFold)
{
    Group g;
    g.addTest(301, {{1.0, 1}});
    g.addTest(302, {{9.0, 2}}, /*prints=*/false);
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 1);  // the failure of a child that does not print does not count
    // One child without a verdict is enough to bring the group from 1 down to 0.
    const auto untested = g.addTest(304, {});
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 0);
    // Hiding takes a child that is merely without a verdict out of the fold, so the group passes
    // again. A test marked as not measured cannot be hidden this way, as GroupWithANotMeasuredTest
    // shows.
    untested->TestVisible = false;
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 1);
    g.addTest(303, {{2.0, 2}});
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 2);
    // A failure wins over a child without a verdict.
    untested->TestVisible = true;
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 2);
}

// Neither the mains voltage nor the protective earth lets group 100 pass over a child without a
// verdict: one that no limit judged, one that took no reading, one that is not done.
TEST(ResultTestGroup, AChildOfGroup100WithoutAVerdictLeavesItNotJudged)
{
    // Each round leaves another child without a verdict while the mains test passes: with judged 0
    // it is the earth test (400), with judged 1 the later test (510), whose status is 1 - judged.
    for (const int32_t judged : {0, 1}) {
        auto top = FakeGroup::make(QStringLiteral("ZUR880"), 100);
        auto mains = top->adopt(FakeElement::make(QStringLiteral("ZUR880"), 200));
        auto earth = top->adopt(FakeElement::make(QStringLiteral("ZUR880"), 400));
        auto later = top->adopt(FakeElement::make(QStringLiteral("ZUR880"), 510));
        for (const auto& [test, status] : {std::pair{mains, 1}, std::pair{earth, judged}, std::pair{later, 1 - judged}}) {
            auto r = std::make_shared<CResultData>();
            auto m = std::make_shared<CMeasurement>();
            m->Init(QStringLiteral("::ST"), QStringLiteral("t"), 2, nullptr, false);
            m->setValue(QVariant::fromValue(0.1f));
            m->setStatus(StatusFromNumber(status));
            r->AddMeasurement(m, QString());
            r->setStatus(StatusFromNumber(status));
            test->result = r;
            test->filter = std::make_shared<PrintFilter>(true);
        }
        CResultTestGroup r;
        r.Evaluate(top, nullptr, false);
        EXPECT_EQ(r.Status(), 0) << judged;
        // MVerdict works out the verdict from the tree without the group result r, and both ways
        // must agree.
        EXPECT_EQ(MVerdict::GroupOf(top), EResultStatus::NotJudged) << judged;
    }
}

namespace {

// A test of a group whose only row took no reading.
std::shared_ptr<CResultData> notMeasuredResult()
{
    // No status is set by hand here, unlike in addTest: the result gets it from adding the marked
    // row.
    auto r = std::make_shared<CResultData>();
    auto m = std::make_shared<CMeasurement>();
    m->Init(QStringLiteral("::ST"), QStringLiteral("t"), 2, nullptr, false);
    m->setValue(QVariant());
    m->MarkNotMeasured();
    r->AddMeasurement(m, QString());
    return r;
}

struct NotMeasuredChild {
    const char* name;
    int32_t groupID;
    int32_t testID;
    bool nested;   // inside a child group that has no result of its own (it measured nothing)
    bool hidden;   // the result views hide the test
    // Makes test 200 fail instead of pass, so the expected group status is 2 and no longer 0.
    bool failedSibling;
};

class GroupWithANotMeasuredTest : public testing::TestWithParam<NotMeasuredChild> {};

}  // namespace

// A test that should have measured and did not keeps every group holding it from passing: the
// rule that lets the protective earth of group 100 pass over an untested mark does not apply,
// nor does hiding it, nor a group between them whose empty result was dropped.
TEST_P(GroupWithANotMeasuredTest, IsNotPassed)
{
    const NotMeasuredChild& c = GetParam();
    auto top = FakeGroup::make(QStringLiteral("ZUR880"), c.groupID);
    auto passed = top->adopt(FakeElement::make(QStringLiteral("ZUR880"), 200));
    auto done = std::make_shared<CResultData>();
    auto reading = std::make_shared<CMeasurement>();
    reading->Init(QStringLiteral("::ST"), QStringLiteral("t"), 1, nullptr, false);
    reading->setValue(QVariant::fromValue(230.0f));
    reading->setStatus(c.failedSibling ? EResultStatus::Failed : EResultStatus::Passed);
    done->AddMeasurement(reading, QString());
    passed->result = done;
    passed->filter = std::make_shared<PrintFilter>(true);
    // The group that receives the unmeasured test: the top group itself, or in the nested case a
    // child group.
    std::shared_ptr<FakeGroup> holder = top;
    if (c.nested)
        holder = top->adopt(FakeGroup::make(QStringLiteral("ZUR880"), c.groupID + 100));
    auto test = holder->adopt(FakeElement::make(QStringLiteral("ZUR880"), c.testID));
    const auto r = notMeasuredResult();
    r->TestVisible = !c.hidden;
    test->result = r;
    test->filter = std::make_shared<PrintFilter>(true);

    CResultTestGroup result;
    result.Evaluate(top, nullptr, false);
    // A failure wins over it.
    EXPECT_EQ(result.Status(), c.failedSibling ? 2 : 0);
    // Holds in the failed case too: the failure decides the status but does not hide that a
    // reading is missing.
    EXPECT_TRUE(HoldsNotMeasured(top));
    // The measured test alone must answer no, otherwise a function that always says yes would get
    // through.
    EXPECT_FALSE(HoldsNotMeasured(passed));
}

// Each case changes one circumstance that might let the group pass. Group 100 with test 400 is the
// pairing for which an untested mark may be passed over, and 910 sits one level deeper, below the
// group without a result.
INSTANTIATE_TEST_SUITE_P(Cases, GroupWithANotMeasuredTest,
                         testing::Values(NotMeasuredChild{"beside_a_passed_test", 300, 310, false, false, false},
                                         NotMeasuredChild{"protective_earth_in_group_100", 100, 400, false, false, false},
                                         NotMeasuredChild{"in_a_group_without_result", 100, 910, true, false, false},
                                         NotMeasuredChild{"hidden", 300, 310, false, true, false},
                                         NotMeasuredChild{"beside_a_failed_test", 300, 310, false, false, true}),
                         [](const testing::TestParamInfo<NotMeasuredChild>& i) { return std::string(i.param.name); });

TEST(ResultTestGroup, SummaryTakesTheFirstHighestOrLowest)
{
    Group g;
    g.addTest(301, {{1.2, 1}}, true, 2);
    g.addTest(302, {{3.4, 1}}, true, 5);
    // Ties with test 302 at 3.4. The first one stays, so the summary key is ::5::BF and not
    // ::7::BF; within a single CResultData an equal value moves to the later entry instead.
    g.addTest(303, {{3.4, 1}}, true, 7);
    g.evaluate();
    ASSERT_TRUE(g.result->Summary());
    EXPECT_FLOAT_EQ(g.result->Summary()->Value().toFloat(), 3.4f);
    // The summary names the module but not the single reading: ::5::BF#1 loses its ending.
    EXPECT_EQ(g.result->Summary()->Key(), QStringLiteral("::5::BF"));
    EXPECT_EQ(g.result->Summary()->Description(), QStringLiteral("Test Group"));
    // Mode 2 looks for the lowest value, while the mode of a new group took the highest. Test 304
    // ties with 301 at 1.2, and again the first one is kept.
    g.result->setGroupMode(2);
    g.addTest(304, {{1.2, 1}}, true, 9);
    g.evaluate();
    EXPECT_FLOAT_EQ(g.result->Summary()->Value().toFloat(), 1.2f);
    EXPECT_EQ(g.result->Summary()->Key(), QStringLiteral("::2::BF"));
    // The position does not matter, as a group has just this one measurement to give.
    EXPECT_EQ(g.result->Measurement(7), g.result->Summary());
}

TEST(ResultTestGroup, SingleTestKeyAndChildGroupSummary)
{
    Group g;
    g.addTest(301, {{0.2, 1}});
    g.evaluate();
    EXPECT_EQ(g.result->Summary()->Key(), QStringLiteral("::0::ST"));
    // The group's own summary is offered to an enclosing group under "::ST".
    auto outer = FakeGroup::make(QStringLiteral("ZUR880"), 500);
    // The whole evaluated group becomes a child. addTest is not involved here, so result and
    // filter have to be set by hand.
    auto inner = outer->adopt(g.element);
    inner->result = g.result;
    inner->filter = std::make_shared<PrintFilter>(true);
    CResultTestGroup top;
    top.Evaluate(outer, nullptr, false);
    EXPECT_EQ(top.Summary()->Key(), QStringLiteral("::ST"));
    EXPECT_FLOAT_EQ(top.Summary()->Value().toFloat(), 0.2f);
}

TEST(ResultTestGroup, HeadingRowsAreNotOffered)
{
    Group g;
    auto child = g.element->adopt(FakeElement::make(QStringLiteral("ZUR880"), 301));
    auto r = std::make_shared<CResultData>();
    auto heading = std::make_shared<CMeasurement>();
    heading->Init(QStringLiteral("::3::_"), QStringLiteral("Code"), 7, nullptr, true);
    // The heading comes first and holds only a blank. The numbers left to compare are 2.0 for
    // module 3 and 5.0 for module 4, so the summary must belong to module 4.
    heading->setValue(QStringLiteral(" "));
    heading->setStatus(EResultStatus::Passed);
    r->AddMeasurement(heading, QString());
    auto lead = std::make_shared<CMeasurement>();
    lead->Init(QStringLiteral("::3::BF#1"), QStringLiteral("R"), 7, nullptr, false);
    lead->setValue(QVariant::fromValue(2.0f));
    lead->setStatus(EResultStatus::Passed);
    r->AddMeasurement(lead, QString());
    child->result = r;
    g.addTest(302, {{5.0, 1}}, true, 4);
    g.evaluate();
    ASSERT_TRUE(g.result->Summary());
    EXPECT_EQ(g.result->Summary()->Key(), QStringLiteral("::4::BF"));
}

TEST(ResultTestGroup, NoSummaryInModeZero)
{
    Group g;
    g.result->setGroupMode(0);
    g.addTest(301, {{1.0, 1}});
    g.evaluate();
    EXPECT_EQ(g.result->Status(), 1);
    EXPECT_EQ(g.result->Summary(), nullptr);
    // The count stays at 1 even without a summary, so a caller has to check the returned pointer
    // and cannot rely on the count.
    EXPECT_EQ(g.result->MeasurementCount(), 1);
    EXPECT_EQ(g.result->Measurement(1), nullptr);
}

TEST(ResultTestGroup, ResultItemRoundTripAndLoadFailures)
{
    Group g;
    g.addTest(301, {{1.5, 1}});
    g.evaluate();
    g.result->setComment(QStringLiteral("ok"));
    auto doc = host::HostXml::CreateDocument();
    const QString saved = xmlText(g.result->Save(doc));
    // A single test's result writes its MTIID into this attribute; a group has none to store.
    EXPECT_FALSE(saved.contains(QStringLiteral("MTI")));
    CResultTestGroup loaded;
    loaded.Load(parseXml(saved), nullptr);
    EXPECT_EQ(loaded.Status(), 1);
    EXPECT_EQ(loaded.Comment(), QStringLiteral("ok"));
    ASSERT_TRUE(loaded.Summary());
    EXPECT_EQ(loaded.Summary()->Key(), QStringLiteral("::0::ST"));
    EXPECT_EQ(xmlText(loaded.Save(doc)), saved);

    // The load context is given back on every path.
    auto context = std::make_shared<LoadContextRecorder>();
    auto e = caught([&] { loaded.Load(parseXml(QStringLiteral("<Other/>")), context); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x8004A3EBu);
    // A measurement without a key makes the load of a group fail, with a number of its own,
    // whereas CResultData passes over it and loads the rest.
    e = caught([&] { loaded.Load(parseXml(QStringLiteral("<ResultItem><Measurement/></ResultItem>")), context); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x8004A3FFu);
    loaded.Load(parseXml(QStringLiteral("<ResultItem/>")), context);
    // Two failed loads and one good one, each closed exactly once.
    EXPECT_EQ(context->closed, (std::vector<int32_t>{3, 3, 3}));
}
