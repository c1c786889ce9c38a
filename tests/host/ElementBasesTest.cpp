/*
 * Exercises a tree of test elements: placing, refusing, removing and finding children, storing the
 * tree as XML and reading it back, and tearing it down. Small helpers build leaves and groups, and
 * the fixture registers a creator under the plug-in name HOST, through which the factory turns
 * stored TestElement nodes back into the same kinds of object. Saving goes from an element into an
 * XML document, and loading goes from parsed text either through the factory or into a group that
 * already exists. The failure cases check both the error number and that the tree is as it was
 * before.
 */
#include "host/ElementBases.h"
#include "host/ElementFactory.h"
#include "host/HostXml.h"
#include "support/Caught.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

const QString kPlugIn = QStringLiteral("HOST");
const QString kTestClass = QStringLiteral("Host.Test");
const QString kGroupClass = QStringLiteral("Host.Group");

// Bases stand in for a plug-in's elements: each is its own outer element.
template <class Base>
std::shared_ptr<Base> make(const QString& className, int32_t testID)
{
    auto b = std::make_shared<Base>();
    b->setClassName(className);
    // The same number is passed twice, which is why the stored form below shows equal values, such
    // as TestID="510" TypeID="510".
    b->Initialize(kPlugIn, testID, testID);
    b->Bind(b);
    return b;
}

std::shared_ptr<HostTestBase> test(int32_t testID)
{
    return make<HostTestBase>(kTestClass, testID);
}

std::shared_ptr<HostGroupBase> group(int32_t testID)
{
    return make<HostGroupBase>(kGroupClass, testID);
}

class ElementBases : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the creator is registered anew each time.
    // Answering nullptr for a class it does not know is what lets the factory report LoadFailed
    // for a known plug-in, as opposed to NoPlugIn.
    platform::Scoped<ElementFactory::Register> creator{kPlugIn, [](const QString& className, int32_t testID) -> TestElementPtr {
        if (className == kTestClass)
            return test(testID);
        if (className == kGroupClass)
            return group(testID);
        return nullptr;
    }};

    // Save writes the element below the node it is given, so a root named Sequence is made first.
    // Whoever reads the text back has to step down one level from that root.
    static QString saved(const TestElementPtr& element)
    {
        auto doc = HostXml::CreateDocument();
        doc->SetRootElement(doc->CreateElement(QStringLiteral("Sequence")));
        element->Save(doc->RootElement(), 0);
        return doc->Xml();
    }
    static TestElementPtr loaded(const QString& xml) { return ElementFactory::Load(parseXml(xml), nullptr); }
};

// Reads through the enumerator, not through Item, so a comparison checks membership and order in
// one go.
QList<int32_t> testIDs(ITestContainer& container)
{
    QList<int32_t> ids;
    for (const TestElementPtr& e : container.NewEnum())
        ids << e->TestID();
    return ids;
}

}  // namespace

TEST_F(ElementBases, AddPlacesBeforeOrAfterTheReferenceAndItemCountsFromOne)
{
    auto g = group(100);
    auto a = test(1), b = test(2), c = test(3), d = test(4);
    // The last argument chooses the side: 1 is after the reference, 0 before it. Without a
    // reference, 1 means the end and 0 the start. The IDs grow as 2, then 2 4, then 1 2 4, then 1
    // 2 3 4.
    g->Add(b, nullptr, 1);
    g->Add(d, nullptr, 1);
    g->Add(a, nullptr, 0);        // first without a reference
    g->Add(c, d, 0);              // just before d
    EXPECT_EQ(testIDs(*g), (QList<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(g->Item(1), a);
    EXPECT_EQ(g->Item(4), d);
    // A position outside 1 to Count, or a text that is no position, gives null and raises nothing,
    // so callers have to check the result.
    EXPECT_EQ(g->Item(0), nullptr);
    EXPECT_EQ(g->Item(5), nullptr);
    EXPECT_EQ(g->Item(QStringLiteral("x")), nullptr);
    auto e = test(5);
    g->Add(e, a, 1);              // just after a
    EXPECT_EQ(testIDs(*g), (QList<int32_t>{1, 5, 2, 3, 4}));
}

TEST_F(ElementBases, AddAndRemoveRefuseWhatWouldBreakTheTreeAndChangeNothing)
{
    auto top = group(100), inner = group(500);
    top->Add(inner, nullptr, 1);
    // The parent link is set by hand, so that inner has top as its ancestor when top is offered to
    // it as a child below.
    inner->setParent(top);
    auto a = test(1);
    inner->Add(a, nullptr, 1);

    // A call that raises nothing gives 0 here, so a missing error shows up as a wrong number and
    // an empty result is never dereferenced.
    const auto number = [](const std::function<void()>& f) { return caught(f).value_or(platform::Error(0, {}, {})).number(); };
    EXPECT_EQ(number([&] { inner->Add(nullptr, nullptr, 1); }), ElementErrors::CannotAdd);
    EXPECT_EQ(number([&] { inner->Add(top, nullptr, 1); }), ElementErrors::CannotAdd);     // its own ancestor
    EXPECT_EQ(number([&] { inner->Add(inner, nullptr, 1); }), ElementErrors::CannotAdd);   // itself
    EXPECT_EQ(number([&] { inner->Add(a, nullptr, 1); }), ElementErrors::AlreadyContained);
    EXPECT_EQ(number([&] { inner->Add(test(2), test(3), 1); }), ElementErrors::NotContained);
    // This is a new element that merely has the same test ID as the child a. It is still not
    // contained, because containment goes by object and not by ID.
    EXPECT_EQ(number([&] { inner->Remove(test(1)); }), ElementErrors::NotContained);
    EXPECT_EQ(number([&] { inner->Remove(nullptr); }), ElementErrors::NotContained);
    EXPECT_EQ(testIDs(*inner), (QList<int32_t>{1}));

    // Gives a a parent first, so that the null parent checked at the end is the work of Remove.
    a->setParent(inner);
    inner->Remove(a);
    EXPECT_EQ(inner->Count(), 0);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(ElementBases, FindElementSearchesNestedGroupsDepthFirst)
{
    auto top = group(100), inner = group(500), deeper = group(900);
    // Two elements share the ID 910, one three levels down and one directly below top but after
    // inner. Depth-first order visits 500, 900 and the nested 910 before the later one; a search
    // level by level would find the later one first.
    auto nested910 = test(910), later910 = test(910), t520 = test(520);
    top->Add(inner, nullptr, 1);
    top->Add(later910, nullptr, 1);
    inner->Add(deeper, nullptr, 1);
    inner->Add(t520, nullptr, 1);
    deeper->Add(nested910, nullptr, 1);
    EXPECT_EQ(top->FindElement(910), nested910);
    EXPECT_EQ(top->FindElement(520), t520);
    EXPECT_EQ(top->FindElement(900), deeper);
    EXPECT_EQ(top->FindElement(100), nullptr);  // the container itself is not searched
    EXPECT_EQ(top->FindElement(QStringLiteral("abc")), nullptr);
}

TEST_F(ElementBases, StoredFormIsTheDocumentedOneAndReadsBackUnchanged)
{
    auto g = group(500);
    g->setID(7);
    g->Info()->SetType(QStringLiteral("Leakage"), QStringLiteral("AC"));
    g->Info()->setName(QStringLiteral("Patient leakage"));
    std::dynamic_pointer_cast<HostElementFilter>(g->Filter())->setPrint(false);
    auto child = test(510);
    // Leading and trailing blanks must survive the round trip, and the angle brackets must be
    // escaped, while quotes may stay as they are in element text.
    child->Info()->setDescription(QStringLiteral("  two blanks <and> a \"quote\"  "));
    g->Add(child, nullptr, 1);
    g->Add(group(900), nullptr, 1);

    const QString xml = saved(g);
    // Info and Filter appear only where something was set: the group 900 has neither and shrinks
    // to one empty tag. The ID is written even when it is 0.
    EXPECT_EQ(xml, QStringLiteral(
                       "<?xml version=\"1.0\"?>\n"
                       "<Sequence>\n"
                       "  <TestElement PlugIn=\"HOST\" ClassName=\"Host.Group\" TestID=\"500\" TypeID=\"500\" ID=\"7\">\n"
                       "    <Info>\n"
                       "      <Type>Leakage</Type>\n"
                       "      <Parameter>AC</Parameter>\n"
                       "      <Name>Patient leakage</Name>\n"
                       "    </Info>\n"
                       "    <Filter Print=\"False\" />\n"
                       "    <TestElement PlugIn=\"HOST\" ClassName=\"Host.Test\" TestID=\"510\" TypeID=\"510\" ID=\"0\">\n"
                       "      <Info>\n"
                       "        <Description>  two blanks &lt;and&gt; a \"quote\"  </Description>\n"
                       "      </Info>\n"
                       "    </TestElement>\n"
                       "    <TestElement PlugIn=\"HOST\" ClassName=\"Host.Group\" TestID=\"900\" TypeID=\"900\" ID=\"0\" />\n"
                       "  </TestElement>\n"
                       "</Sequence>\n"))
        << qPrintable(xml);

    // The XML list counts from 0, unlike Item of a group. Its first entry is the TestElement below
    // the Sequence root.
    const TestElementPtr back = ElementFactory::Load(parseXml(xml)->ChildElements()->Item(0), nullptr);
    // Saving the loaded tree again and comparing the whole text checks the stored fields and their
    // order without naming each one.
    EXPECT_EQ(saved(back), xml);
    EXPECT_EQ(back->Info()->Title(), QStringLiteral("Patient leakage"));  // no title of its own
    EXPECT_FALSE(back->Filter()->Print());
}

TEST_F(ElementBases, HandWrittenSequenceLoads)
{
    // Blanks around the test ID are accepted, a missing ID becomes 0, and the elements Unknown and
    // Comment are skipped without an error.
    const TestElementPtr e = loaded(QStringLiteral(R"(
        <TestElement PlugIn="HOST" ClassName="Host.Group" TestID=" 100 ">
          <Info><Name>Device</Name><Title>Whole device</Title><Unknown/></Info>
          <Comment>passed over</Comment>
          <TestElement PlugIn="HOST" ClassName="Host.Test" TestID="510" ID="3"/>
        </TestElement>)"));
    auto g = query<ITestContainer>(e);
    ASSERT_TRUE(g);
    EXPECT_EQ(e->TestID(), 100);
    EXPECT_EQ(e->ID(), 0);
    EXPECT_EQ(e->Info()->Title(), QStringLiteral("Whole device"));
    ASSERT_EQ(g->Count(), 1);
    EXPECT_EQ(g->Item(1)->ID(), 3);
    EXPECT_EQ(g->Item(1)->Parent(), e);  // made below the group that loads it
}

namespace {
// One faulty store: what labels the case in failure messages, and number is the error that loading
// xml must raise.
struct BadStore {
    const char* what;
    const char* xml;
    int32_t number;
};
class BadStoredElement : public ElementBases, public testing::WithParamInterface<BadStore> {};
}  // namespace

// The group already holds a child and a name; a store that fails anywhere leaves both.
TEST_P(BadStoredElement, RaisesItsNumberAndLoadsNothing)
{
    auto g = group(100);
    g->Info()->setName(QStringLiteral("Before"));
    auto kept = test(1);
    g->Add(kept, nullptr, 1);

    // Load runs on the existing group and not through the factory, so a load that applied its data
    // step by step would leave traces for the checks below.
    const auto error = caught([&] { g->Load(parseXml(QString::fromUtf8(GetParam().xml)), nullptr); });
    ASSERT_TRUE(error) << GetParam().what;
    EXPECT_EQ(error->number(), GetParam().number) << GetParam().what;
    EXPECT_EQ(g->Info()->Name(), QStringLiteral("Before")) << GetParam().what;
    EXPECT_EQ(testIDs(*g), (QList<int32_t>{1})) << GetParam().what;
    EXPECT_EQ(g->TestID(), 100) << GetParam().what;
}

// Some stores hold good data ahead of the fault. In the first, the name After and the child 2 are
// fine and only the child 3 has an unknown class, yet the group must keep the name Before and the
// child 1. A fault two levels down, such as the child of a leaf, has to reach the outer Load with
// its own number.
INSTANTIATE_TEST_SUITE_P(
    Stores, BadStoredElement,
    testing::Values(
        BadStore{"unknown class of a child",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="100"><Info><Name>After</Name></Info>
                      <TestElement PlugIn="HOST" ClassName="Host.Test" TestID="2"/>
                      <TestElement PlugIn="HOST" ClassName="Host.Nothing" TestID="3"/></TestElement>)",
                 ElementErrors::LoadFailed},
        BadStore{"negative test ID of a child",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="100">
                      <TestElement PlugIn="HOST" ClassName="Host.Test" TestID="-4"/></TestElement>)",
                 ElementErrors::LoadFailed},
        BadStore{"child without test ID",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="100">
                      <TestElement PlugIn="HOST" ClassName="Host.Test"/></TestElement>)",
                 ElementErrors::LoadFailed},
        BadStore{"test ID that is no number",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="1x0"><Info><Name>After</Name></Info></TestElement>)",
                 ElementErrors::LoadFailed},
        BadStore{"another class", R"(<TestElement PlugIn="HOST" ClassName="Host.Test" TestID="100"/>)", ElementErrors::LoadFailed},
        BadStore{"child of an unknown plug-in",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="100">
                      <TestElement PlugIn="ELSEWHERE" ClassName="Host.Test" TestID="2"/></TestElement>)",
                 ElementErrors::NoPlugIn},
        BadStore{"child of a leaf",
                 R"(<TestElement PlugIn="HOST" ClassName="Host.Group" TestID="100">
                      <TestElement PlugIn="HOST" ClassName="Host.Test" TestID="2">
                        <TestElement PlugIn="HOST" ClassName="Host.Test" TestID="3"/></TestElement></TestElement>)",
                 ElementErrors::InvalidChild},
        BadStore{"another element name", R"(<Element PlugIn="HOST" ClassName="Host.Group" TestID="100"/>)",
                 ElementErrors::UnexpectedElement}));

TEST_F(ElementBases, FactoryRefusesWhatItCannotMake)
{
    EXPECT_EQ(caught([&] { loaded(QStringLiteral(R"(<TestElement PlugIn="NOBODY" ClassName="X" TestID="1"/>)")); })->number(),
              ElementErrors::NoPlugIn);
    // Here the plug-in is registered but its creator answers null for the class X, hence a
    // different number than for an unknown plug-in.
    EXPECT_EQ(caught([&] { loaded(QStringLiteral(R"(<TestElement PlugIn="HOST" ClassName="X" TestID="1"/>)")); })->number(),
              ElementErrors::LoadFailed);
    EXPECT_EQ(caught([&] { loaded(QStringLiteral(R"(<Other PlugIn="HOST" ClassName="Host.Test" TestID="1"/>)")); })->number(),
              ElementErrors::UnexpectedElement);
    // Create reports an unknown plug-in by returning null, where Load raises an error.
    EXPECT_EQ(ElementFactory::Create(QStringLiteral("NOBODY"), kTestClass, 1), nullptr);
    EXPECT_TRUE(ElementFactory::Create(kPlugIn, kTestClass, 1));
}

TEST_F(ElementBases, TerminateLetsGoOfChildrenAfterTerminatingThem)
{
    auto top = group(100), inner = group(500);
    auto leaf = test(510);
    top->Add(inner, nullptr, 1);
    inner->Add(leaf, nullptr, 1);
    leaf->setParent(inner);
    // Only top is terminated, but the call has to go down the tree: inner loses its child and leaf
    // its parent. The local pointers keep the elements alive so that they can still be inspected.
    top->Terminate();
    EXPECT_EQ(top->Count(), 0);
    EXPECT_EQ(inner->Count(), 0);
    EXPECT_EQ(leaf->Parent(), nullptr);
}
