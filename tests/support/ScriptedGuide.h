#pragma once
// A test guide that answers Perform from a list of commands and writes down every call, installed
// as the guide of the process for the life of a ScopedScriptedGuide.
#include "platform/Error.h"
#include "plugin/run/MGlobalTestGuide.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ScriptedGuide final : public plugin::ITestGuide {
public:
    // The commands Perform gives, in order. A command given as Raise makes Perform fail instead.
    static constexpr int32_t Raise = -1;
    std::deque<int32_t> commands;
    // Runs inside Perform before it answers, as a run started from the guide would.
    std::function<void(const host::TestElementPtr&)> onPerform;
    // Every call, in order: "Initialize 500", "Perform 910", "AddResult 500", "Unload", ...
    QStringList calls;

    std::shared_ptr<plugin::CModuleSetup> moduleSetup;
    std::shared_ptr<plugin::CModuleSetup> resultModuleSetup;
    bool resetTheLeadValue = false;
    bool visible = true;
    // Initialize fails, as a guide that cannot prepare.
    bool failToInitialize = false;

    static QString name(const host::TestElementPtr& element) { return element ? QString::number(element->TestID()) : QStringLiteral("-"); }

    void Initialize(const host::TestElementPtr& element, const host::TestSetupPtr&) override
    {
        calls << QStringLiteral("Initialize ") + name(element);
        if (failToInitialize)
            fail();
    }
    void Unload() override { calls << QStringLiteral("Unload"); }
    plugin::ETestGuideAction Perform(const host::TestElementPtr& element) override
    {
        calls << QStringLiteral("Perform ") + name(element);
        if (onPerform)
            onPerform(element);
        if (commands.empty()) {
            ADD_FAILURE() << "the guide ran out of commands";
            return plugin::ETestGuideAction::Next;
        }
        const int32_t command = commands.front();
        commands.pop_front();
        if (command == Raise)
            fail();
        return static_cast<plugin::ETestGuideAction>(command);
    }
    void AddResult(const host::TestElementPtr& element, std::optional<plugin::EResultStatus>) override
    {
        calls << QStringLiteral("AddResult ") + name(element);
    }
    void HighlightTestElement(const host::TestElementPtr& element) override { calls << QStringLiteral("Highlight ") + name(element); }
    void ShowResults(const host::TestElementPtr& element) override { calls << QStringLiteral("ShowResults ") + name(element); }
    std::shared_ptr<plugin::CModuleSetup> ModuleSetupData() override { return moduleSetup; }
    std::shared_ptr<plugin::CModuleSetup> ResultModuleSetupData() override { return resultModuleSetup; }
    bool ResetTheLeadValue() override { return resetTheLeadValue; }
    void setResetTheLeadValue(bool reset) override
    {
        calls << QStringLiteral("ResetTheLeadValue %1").arg(reset ? QStringLiteral("True") : QStringLiteral("False"));
        resetTheLeadValue = reset;
    }
    bool Visible() override { return visible; }
    void setVisible(bool v) override { visible = v; }
    void InitializeLeadPicture(const std::shared_ptr<plugin::CModuleSetup>&, int32_t& firstLead) override
    {
        calls << QStringLiteral("LeadPicture %1").arg(firstLead);
    }
    // The guide's window, owner of the dialogs and screens shown during its runs.
    QWidget* window = nullptr;
    QWidget* Window() override { return window; }

private:
    [[noreturn]] static void fail() { platform::raise(int32_t(0x80040005), QStringLiteral("ScriptedGuide"), QStringLiteral("The guide failed.")); }
};

// The guide open in the process while a run is handed another: a run that reaches it went around
// what it was given, and the test fails. Opening, closing and the owner window that the process's
// instrument is let go with are no part of a run.
class StrayGuide final : public plugin::ITestGuide {
public:
    void Initialize(const host::TestElementPtr&, const host::TestSetupPtr&) override {}
    void Unload() override {}
    QWidget* Window() override { return nullptr; }
    plugin::ETestGuideAction Perform(const host::TestElementPtr&) override { return reached("Perform", plugin::ETestGuideAction::Next); }
    void AddResult(const host::TestElementPtr&, std::optional<plugin::EResultStatus>) override { reached("AddResult"); }
    void HighlightTestElement(const host::TestElementPtr&) override { reached("HighlightTestElement"); }
    void ShowResults(const host::TestElementPtr&) override { reached("ShowResults"); }
    std::shared_ptr<plugin::CModuleSetup> ModuleSetupData() override { return reached("ModuleSetupData", m_modules); }
    std::shared_ptr<plugin::CModuleSetup> ResultModuleSetupData() override { return reached("ResultModuleSetupData", m_modules); }
    bool ResetTheLeadValue() override { return reached("ResetTheLeadValue", true); }
    void setResetTheLeadValue(bool) override { reached("setResetTheLeadValue"); }
    bool Visible() override { return reached("Visible", true); }
    void setVisible(bool) override { reached("setVisible"); }
    void InitializeLeadPicture(const std::shared_ptr<plugin::CModuleSetup>&, int32_t&) override { reached("InitializeLeadPicture"); }

private:
    template <class T = int>
    static T reached(const char* call, T answer = {})
    {
        ADD_FAILURE() << "the run reached the guide open in the process: " << call;
        return answer;
    }
    // A device of one module, so that counting with it cannot pass for counting with none.
    std::shared_ptr<plugin::CModuleSetup> m_modules = [] {
        auto modules = std::make_shared<plugin::CModuleSetup>();
        modules->Add(std::make_shared<plugin::CModule>(), 0);
        return modules;
    }();
};

// Opens a StrayGuide as the guide of the process; whatever closes the process's guide closes it.
inline void openStrayGuide(const host::TestSetupPtr& testSetup)
{
    const platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> maker([] { return std::make_shared<StrayGuide>(); });
    ASSERT_TRUE(plugin::MGlobalTestGuide::OpenTestGuide(nullptr, testSetup));
}

// Every guide that the elements open is this one guide.
class ScopedScriptedGuide {
public:
    ScopedScriptedGuide() : m_maker([g = guide] { return g; }) {}
    ~ScopedScriptedGuide() { plugin::MGlobalTestGuide::CloseTestGuide(); }
    ScopedScriptedGuide(const ScopedScriptedGuide&) = delete;
    ScopedScriptedGuide& operator=(const ScopedScriptedGuide&) = delete;

    std::shared_ptr<ScriptedGuide> guide = std::make_shared<ScriptedGuide>();

private:
    platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> m_maker;
};
