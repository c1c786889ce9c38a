#pragma once
// A host run context that answers every question with nothing; tests override what they need.
#include "host/TestSetup.h"

class RunContextStub : public host::ITestSetup {
public:
    int32_t Action() override { return 0; }
    void setAction(int32_t) override {}
    bool ShouldPerform(const host::TestElementPtr&) override { return true; }
    std::shared_ptr<host::IStandardSet> SelectedStandards() override { return nullptr; }
    host::ObjectPtr PlugInData(const QString&) override { return nullptr; }
    void setPlugInData(const QString&, const host::ObjectPtr&) override {}
    std::shared_ptr<host::IMtiCollection> MtiCollection() override { return nullptr; }
    void ElementDone(const host::TestElementPtr&) override {}
};
