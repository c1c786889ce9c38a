/*
 * Gives tests an element tree without a real host: identity, parent links and settable data are
 * kept, while the other host calls do nothing or return null. Ownership runs in one of two
 * directions. An element built with a parent owns that parent, so holding a leaf keeps its
 * ancestors alive; a child adopted by a group is owned by the group and points back weakly. Build
 * groups through make, because adopt needs the self pointer set there.
 */
#pragma once
// A host test element with just identity and parent, for code that climbs element trees.
#include "host/HostInterfaces.h"

class FakeElement : public host::ITestElement {
public:
    FakeElement(QString plugIn, int32_t testID) : m_plugIn(std::move(plugIn)), m_testID(testID) {}

    static std::shared_ptr<FakeElement> make(QString plugIn, int32_t testID, const host::TestElementPtr& parent = nullptr)
    {
        auto e = std::make_shared<FakeElement>(std::move(plugIn), testID);
        e->setParent(parent);
        return e;
    }

    QString PlugInID() override { return m_plugIn; }
    int32_t TestID() override { return m_testID; }
    int32_t ID() override { return m_id; }
    void setID(int32_t id) override { m_id = id; }
    // Null for a root, and also once a weakly set parent has been destroyed.
    host::TestElementPtr Parent() override { return m_parent.lock(); }
    // Not for a group that already holds this element: the two would own each other and never be
    // freed.
    void setParent(const host::TestElementPtr& parent) override
    {
        m_parent = parent;
        m_strongParent = parent;  // keep test trees alive from their leaves
    }
    // A parent that holds this element already: no ownership back up.
    void setParentWeakly(const host::TestElementPtr& parent)
    {
        m_parent = parent;
        // Drops the ownership an earlier setParent may have left, which would otherwise close a
        // cycle with the new parent.
        m_strongParent.reset();
    }
    std::shared_ptr<host::ITestInfo> Info() override { return nullptr; }
    std::shared_ptr<host::IElementFilter> Filter() override { return filter; }
    std::shared_ptr<host::IResultData> Result() override { return result; }
    std::shared_ptr<host::ILimitData> Limits() override { return limits; }
    std::shared_ptr<host::IConfigData> Configuration() override { return configuration; }
    void Initialize(const QString&, int32_t testID, int32_t) override { m_testID = testID; }
    host::TestElementPtr Clone() override { return nullptr; }
    void Perform(const host::TestSetupPtr&) override {}
    void Load(const host::XmlElementPtr&, const host::LoadContextPtr&) override {}
    host::XmlElementPtr Save(const host::XmlElementPtr&, int32_t) override { return nullptr; }
    void PrintReport(const host::ReportPtr&, const host::TestSetupPtr&) override {}
    void QuerySetParent(const host::TestElementPtr&, bool& accepted) override { accepted = true; }
    void Terminate() override {}
    void UpdateReferences() override {}
    QVariant GetMeasurementList() override { return {}; }

    // What the element holds; null unless a test sets it.
    std::shared_ptr<host::IElementFilter> filter;
    std::shared_ptr<host::IResultData> result;
    std::shared_ptr<host::ILimitData> limits;
    std::shared_ptr<host::IConfigData> configuration;

private:
    QString m_plugIn;
    int32_t m_testID;
    int32_t m_id = 0;
    std::weak_ptr<host::ITestElement> m_parent;
    host::TestElementPtr m_strongParent;
};

// An element that holds children, in order.
class FakeGroup final : public FakeElement, public host::ITestContainer {
public:
    using FakeElement::FakeElement;

    static std::shared_ptr<FakeGroup> make(QString plugIn, int32_t testID, const host::TestElementPtr& parent = nullptr)
    {
        auto g = std::make_shared<FakeGroup>(std::move(plugIn), testID);
        g->setParent(parent);
        // Must precede the first adopt; without it m_self locks to null and children get no
        // parent.
        g->bindSelf(g);
        return g;
    }

    // Adds a child below this group and returns it.
    template <class T>
    std::shared_ptr<T> adopt(std::shared_ptr<T> child)
    {
        m_children.push_back(child);
        // The link is weak, so the caller must keep the group alive; holding only the child lets
        // Parent turn null.
        child->setParentWeakly(m_self.lock());
        return child;
    }

    int32_t Count() override { return int32_t(m_children.size()); }
    host::TestElementPtr Item(const QVariant& index) override
    {
        // Indexes are 1-based: with two children, 1 gives the first, while 0 and 3 give null. A
        // value that does not convert to a number becomes 0 and so gives null too.
        const int i = index.toInt();
        return i >= 1 && i <= Count() ? m_children[std::size_t(i - 1)] : nullptr;
    }
    // Appends whatever position is asked for and leaves the element's parent as it was, unlike
    // adopt.
    void Add(const host::TestElementPtr& element, const host::TestElementPtr&, int32_t) override { m_children.push_back(element); }
    host::TestElementPtr FindElement(const QVariant&) override { return nullptr; }
    void Remove(const host::TestElementPtr&) override {}
    std::vector<host::TestElementPtr> NewEnum() override { return m_children; }

    void bindSelf(const std::shared_ptr<FakeGroup>& self) { m_self = self; }

private:
    std::vector<host::TestElementPtr> m_children;
    // Weak, since a group owning itself would never be freed.
    std::weak_ptr<FakeGroup> m_self;
};
