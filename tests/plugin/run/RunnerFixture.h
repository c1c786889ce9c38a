#pragma once
// Runs through the scheduler over trees of real test groups and recording tests, handed a guide
// on the device's modules (another one is open in the process: a run that reaches for it fails
// the test), scripted run-time dialogs and a recording message box. No analyzer: the walks are
// what the journal holds.
#include "RecordingTest.h"
#include "host/HostStandards.h"
#include "platform/MessageBox.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/MError.h"
#include "plugin/run/CAutoRunScheduler.h"
#include "plugin/run/CRunnerBase.h"
#include "support/Caught.h"
#include "support/RunModules.h"
#include "support/ScriptedGuide.h"
#include "support/ScriptedRunDialogs.h"
#include "support/TestElements.h"

#include <gtest/gtest.h>

class RunnerTest : public testing::Test {
protected:
    Journal journal = std::make_shared<QStringList>();
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    ScopedScriptedGuide scripted;
    ScriptedGuide& guide = *scripted.guide;
    std::shared_ptr<ScriptedRunDialogs> scriptedDialogs = std::make_shared<ScriptedRunDialogs>();
    ScriptedRunDialogs& dialogs = *scriptedDialogs;
    std::shared_ptr<plugin::CModuleSetup> modules = std::make_shared<plugin::CModuleSetup>();
    std::shared_ptr<host::HostTestSetup> hostSetup = std::make_shared<host::HostTestSetup>();
    plugin::CAutoRunScheduler scheduler;

    void SetUp() override
    {
        guide.moduleSetup = modules;
        scheduler.setServices(withDialogs(scripted.guide, scriptedDialogs));
        // The run is handed its guide; the one open in the process is another.
        openStrayGuide(hostSetup);
        hostSetup->selectedStandards = std::make_shared<host::HostStandardSet>();
        guide.calls.clear();
    }

    // A recording test of code and power configuration added to group.
    std::shared_ptr<RecordingTest> rec(const std::shared_ptr<plugin::CTestGroup>& group, int32_t testID, int32_t code,
                                       int32_t powerConfig = vti::epcNC)
    {
        return addTo(group, std::make_shared<RecordingTest>(testID, code, powerConfig, journal));
    }

    // A test group that runs plainly (the group 100 of a template is optimized unless told).
    static std::shared_ptr<plugin::CTestGroup> plainGroup(int32_t testID)
    {
        auto group = newGroup(testID);
        configOf(group)->Test()->Opt = false;
        return group;
    }
    static void options(const std::shared_ptr<plugin::CTestGroup>& group, bool opt, bool sep, bool exp = false, bool stop = false)
    {
        const auto config = configOf(group);
        config->Test()->Opt = opt;
        config->Modules()->Sep = sep;
        config->Modules()->Exp = exp;
        config->Modules()->Stop = stop;
    }
    static void allLeads(const std::shared_ptr<plugin::CTestGroup>& group, bool all = true)
    {
        configOf(group)->Test()->setPLConfiguration(all ? vti::eepl_All : vti::eepl_Worst);
    }
    // Only modules whose "Code" field is code pass the group.
    static void filterTo(const std::shared_ptr<plugin::CTestGroup>& group, const QString& code)
    {
        configOf(group)->Modules()->Filter()->Add(QStringLiteral("Code"), code, 0);
    }

    // The scheduler's whole run of test from the host's run context, as the guide's Start makes
    // it; the error it ends with, if any.
    std::optional<platform::Error> start(const plugin::AutoTestPtr& test)
    {
        return caught([&] { scheduler.Run(test, hostSetup); });
    }

    // The journal's lines, then a fresh journal.
    QStringList walked()
    {
        QStringList lines = *journal;
        journal->clear();
        return lines;
    }
    // The IDs of the elements the host was told are done, in order.
    QStringList done() const
    {
        QStringList ids;
        for (const host::TestElementPtr& e : hostSetup->done)
            ids << QString::number(e->TestID());
        return ids;
    }
};

// The run ended with the stop error from source.
inline testing::AssertionResult isStop(const std::optional<platform::Error>& e, const QString& source)
{
    if (!e)
        return testing::AssertionFailure() << "the run ended normally";
    if (e->number() == plugin::STOP_ERROR && e->source() == source)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "error " << QString::number(uint32_t(e->number()), 16).toStdString() << " from "
                                       << e->source().toStdString() << ": " << e->description().toStdString();
}
