#pragma once
// The host's element bases: the part of a test element that the host keeps for every plug-in.
// A plug-in's element owns one and forwards identity, parent, information, filter, result,
// limits, configuration, children, loading, saving and printing to it; HostTestBase serves leaf
// elements, HostGroupBase containers.
//
// A stored element (a sequence file may be written by hand in this form):
//
//   <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="900" TypeID="900" ID="4">
//     <Info>                                   the information record; empty texts left out,
//       <Type>..</Type> <Parameter>..</Parameter>          no Info when all are empty
//       <Name>..</Name> <Description>..</Description> <Title>..</Title>
//     </Info>
//     <Filter Print="False"/>                  only for an element whose results do not print
//     <PlugInData PlugIn="ZUR880">..</PlugInData>   the configuration, when it has one
//     <ExpectedResult>..</ExpectedResult>      the limits, when they hold standards
//     <ResultItem>..</ResultItem>              the result, when it has one
//     <TestElement ..>..</TestElement> ..      a group's children, in order
//   </TestElement>
//
// - "PlugIn" and "ClassName" name the element's maker and class; "TestID" (a whole number, 0 or
//   more) its test; "TypeID" (a whole number; the element's own when missing) its type and "ID"
//   (0 when missing) its identity within the sequence.
// - The configuration, limits and result are written and read by the objects themselves; the
//   result is read through the element (ITestElement::Load of the "ResultItem"), which makes a
//   fresh result object first.
// - Each child is made through the element factory of its plug-in (ElementFactory.h), so it has
//   its configuration, then loads itself.
// - Loading is all or nothing: every part is read into new objects first and replaces the
//   element's only when all of them could be read. A part that is not stored (information,
//   filter, configuration, limits, result) keeps what the element has, so an element made from a
//   template keeps its template's; a group's children are replaced by the stored ones.
// - Unknown child elements are passed over.
#include "host/ElementFilter.h"
#include "host/TestInfo.h"

#include <vector>

namespace host {

class HostTestBase : public virtual ITestElement {
public:
    HostTestBase() = default;
    ~HostTestBase() override = default;

    // The plug-in's element that owns this base: a stored "ResultItem" is loaded through it.
    // Held, not owned.
    void Bind(const TestElementPtr& outer) { m_outer = outer; }
    TestElementPtr Outer() const { return m_outer.lock(); }

    // The class name written as "ClassName"; set by the owning element's class.
    QString ClassName() const { return m_className; }
    void setClassName(const QString& name) { m_className = name; }

    void setResult(const std::shared_ptr<IResultData>& result) { m_result = result; }
    void setLimits(const std::shared_ptr<ILimitData>& limits) { m_limits = limits; }
    void setConfiguration(const std::shared_ptr<IConfigData>& configuration) { m_configuration = configuration; }

    // A copy of identity, information, filter, configuration and limits (each through its own
    // Clone); no result, no parent, no children, not bound.
    virtual std::shared_ptr<HostTestBase> CloneBase() const;

    // ITestElement
    QString PlugInID() override { return m_plugInID; }
    int32_t TestID() override { return m_testID; }
    int32_t ID() override { return m_id; }
    void setID(int32_t id) override { m_id = id; }
    TestElementPtr Parent() override { return m_parent.lock(); }
    // Held, not owned: the parent owns its children.
    void setParent(const TestElementPtr& parent) override { m_parent = parent; }
    std::shared_ptr<ITestInfo> Info() override { return m_info; }
    std::shared_ptr<IElementFilter> Filter() override { return m_filter; }
    std::shared_ptr<IResultData> Result() override { return m_result; }
    std::shared_ptr<ILimitData> Limits() override { return m_limits; }
    std::shared_ptr<IConfigData> Configuration() override { return m_configuration; }
    void Initialize(const QString& plugInID, int32_t testID, int32_t typeID) override;
    TestElementPtr Clone() override { return CloneBase(); }
    // The plug-in's element performs itself; the base has nothing to do.
    void Perform(const TestSetupPtr&) override {}
    // A "TestElement" as documented above; a "ResultItem" into the current result.
    void Load(const XmlElementPtr& element, const LoadContextPtr& context) override;
    // Appends a "TestElement" to parent and returns it. flags are handed on to the children.
    XmlElementPtr Save(const XmlElementPtr& parent, int32_t flags) override;
    // A heading with the element's title and description, then its result; a group goes on
    // with its children, each deciding for itself.
    void PrintReport(const ReportPtr& report, const TestSetupPtr& testSetup) override;
    void QuerySetParent(const TestElementPtr&, bool& accepted) override { accepted = true; }
    // Lets go of result, limits, configuration and parent (a group: of its children, each
    // terminated first).
    void Terminate() override;
    void UpdateReferences() override {}
    QVariant GetMeasurementList() override { return {}; }

protected:
    // What a "TestElement" holds, read before anything of the element changes.
    struct Staged;
    virtual void StageChild(Staged& staged, const XmlElementPtr& child, const LoadContextPtr& context);
    virtual void Commit(Staged& staged);
    // For the group's children.
    virtual void SaveChildren(const XmlElementPtr&, int32_t) {}
    virtual void PrintChildren(const ReportPtr&, const TestSetupPtr&) {}
    void CopyInto(HostTestBase& copy) const;

    static const QString kSource;

private:
    void StageResult(const XmlElementPtr& item, const LoadContextPtr& context);

    QString m_plugInID;
    QString m_className;
    int32_t m_testID = 0;
    int32_t m_typeID = 0;
    int32_t m_id = 0;
    std::weak_ptr<ITestElement> m_parent;
    std::weak_ptr<ITestElement> m_outer;
    std::shared_ptr<HostTestInfo> m_info = std::make_shared<HostTestInfo>();
    std::shared_ptr<HostElementFilter> m_filter = std::make_shared<HostElementFilter>();
    std::shared_ptr<IResultData> m_result;
    std::shared_ptr<ILimitData> m_limits;
    std::shared_ptr<IConfigData> m_configuration;
};

class HostGroupBase final : public HostTestBase, public ITestContainer {
public:
    std::shared_ptr<HostTestBase> CloneBase() const override;
    void Terminate() override;
    void UpdateReferences() override;

    // ITestContainer
    int32_t Count() override { return int32_t(m_children.size()); }
    // index: a position from 1; null outside the children or for anything else.
    TestElementPtr Item(const QVariant& index) override;
    // where 0 puts element just before reference (first without one), any other value just
    // after it (last without one). The parent is the caller's to set. Raises CannotAdd without
    // element or when element is this group's element or one of its ancestors,
    // AlreadyContained when it is a child already, NotContained when reference is not a child.
    void Add(const TestElementPtr& element, const TestElementPtr& reference, int32_t where) override;
    // The first element of that test ID, searched depth first through nested containers.
    TestElementPtr FindElement(const QVariant& key) override;
    // Raises NotContained when element is not a child. An element that named this group's
    // element as its parent is left without one.
    void Remove(const TestElementPtr& element) override;
    std::vector<TestElementPtr> NewEnum() override { return m_children; }

protected:
    void StageChild(Staged& staged, const XmlElementPtr& child, const LoadContextPtr& context) override;
    void Commit(Staged& staged) override;
    void SaveChildren(const XmlElementPtr& element, int32_t flags) override;
    void PrintChildren(const ReportPtr& report, const TestSetupPtr& testSetup) override;

private:
    int32_t IndexOf(const TestElementPtr& element) const;

    std::vector<TestElementPtr> m_children;
};

}  // namespace host
