#pragma once
// The run context that the host hands to a performing element, and the host's collection of
// instrument records.
#include "host/HostInterfaces.h"
#include "host/Instruments.h"
#include "host/Standards.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace host {

// The instruments that took part in the host's runs, in the order they were entered.
class IMtiCollection : public virtual IUnknown {
public:
    virtual int32_t Count() = 0;
    // Position from 1; null outside the range.
    virtual std::shared_ptr<IMtiData> Item(int32_t index) = 0;
    virtual void Add(const std::shared_ptr<IMtiData>& record) = 0;
};

class HostMtiCollection final : public IMtiCollection {
public:
    int32_t Count() override { return int32_t(m_records.size()); }
    std::shared_ptr<IMtiData> Item(int32_t index) override
    {
        return index >= 1 && index <= Count() ? m_records[std::size_t(index - 1)] : nullptr;
    }
    void Add(const std::shared_ptr<IMtiData>& record) override { m_records.push_back(record); }

private:
    std::vector<std::shared_ptr<IMtiData>> m_records;
};

// What a plug-in reads of and tells the host during a run.
class ITestSetup : public virtual IUnknown {
public:
    // The run state: written by the plug-in (0 run start, 2 end and discard, 5 stopped, or the
    // test guide's result code) and read back by it.
    virtual int32_t Action() = 0;
    virtual void setAction(int32_t action) = 0;
    // Whether the element takes part in this run.
    virtual bool ShouldPerform(const TestElementPtr& element) = 0;
    // The standards that the run evaluates against.
    virtual std::shared_ptr<IStandardSet> SelectedStandards() = 0;
    // The data a plug-in keeps with the run under its key (the device's module setup).
    virtual ObjectPtr PlugInData(const QString& plugInID) = 0;
    virtual void setPlugInData(const QString& plugInID, const ObjectPtr& data) = 0;
    virtual std::shared_ptr<IMtiCollection> MtiCollection() = 0;
    // The element's result is final.
    virtual void ElementDone(const TestElementPtr& element) = 0;
};

// The run context of our host: every element takes part unless a filter says otherwise; it keeps
// the action, the plug-in data and the instruments, and writes down each finished element.
class HostTestSetup final : public ITestSetup {
public:
    int32_t Action() override { return m_action; }
    void setAction(int32_t action) override
    {
        m_action = action;
        actions.push_back(action);
    }
    bool ShouldPerform(const TestElementPtr& element) override { return shouldPerform ? shouldPerform(element) : true; }
    std::shared_ptr<IStandardSet> SelectedStandards() override { return selectedStandards; }
    ObjectPtr PlugInData(const QString& plugInID) override
    {
        auto it = m_plugInData.find(plugInID);
        return it == m_plugInData.end() ? nullptr : it->second;
    }
    void setPlugInData(const QString& plugInID, const ObjectPtr& data) override { m_plugInData[plugInID] = data; }
    std::shared_ptr<IMtiCollection> MtiCollection() override { return mtiCollection; }
    void ElementDone(const TestElementPtr& element) override { done.push_back(element); }

    std::function<bool(const TestElementPtr&)> shouldPerform;
    std::shared_ptr<IStandardSet> selectedStandards;
    std::shared_ptr<IMtiCollection> mtiCollection = std::make_shared<HostMtiCollection>();
    std::vector<int32_t> actions;        // every value written to Action, in order
    std::vector<TestElementPtr> done;    // every element reported final, in order

private:
    int32_t m_action = 0;
    std::map<QString, ObjectPtr> m_plugInData;
};

}  // namespace host
