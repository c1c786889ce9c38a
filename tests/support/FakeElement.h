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
    host::TestElementPtr Parent() override { return m_parent.lock(); }
    void setParent(const host::TestElementPtr& parent) override
    {
        m_parent = parent;
        m_strongParent = parent;  // keep test trees alive from their leaves
    }
    std::shared_ptr<host::ITestInfo> Info() override { return nullptr; }
    std::shared_ptr<host::IElementFilter> Filter() override { return nullptr; }
    std::shared_ptr<host::IResultData> Result() override { return nullptr; }
    std::shared_ptr<host::ILimitData> Limits() override { return nullptr; }
    std::shared_ptr<host::IConfigData> Configuration() override { return nullptr; }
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

private:
    QString m_plugIn;
    int32_t m_testID;
    int32_t m_id = 0;
    std::weak_ptr<host::ITestElement> m_parent;
    host::TestElementPtr m_strongParent;
};
