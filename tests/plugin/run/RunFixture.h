#pragma once
// Measuring steps against the simulated analyzer on virtual time: the plug-in object started
// from the shipped templates, the run handed a guide with the device's modules while another one
// is open in the process (a step that reaches for that one fails the test), scripted run-time dialogs,
// the host's run context with one selected standard, and the shared instrument object connected
// to the simulator. Elements made here by class carry standards of the name kStandard, which no
// template has: their limits are the ones a test sets.
#include "host/HostStandards.h"
#include "host/Instruments.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "plugin/run/CAutoRunScheduler.h"
#include "plugin/run/CAutoRunSetup.h"
#include "plugin/run/MGlobalVTI.h"
#include "sim/SimSerialLine.h"
#include "support/Caught.h"
#include "support/RunModules.h"
#include "support/ScriptedGuide.h"
#include "support/ScriptedRunDialogs.h"
#include "support/TestElements.h"
#include "support/StartedPlugIn.h"

#include <gtest/gtest.h>

class OnAnalyzer : public testing::Test {
protected:
    static inline const QString kStandard = QStringLiteral("Limit");

    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port{QStringLiteral("ZUR880"), 1};
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    StartedPlugIn started;
    ScopedScriptedGuide scripted;
    ScriptedGuide& guide = *scripted.guide;
    std::shared_ptr<ScriptedRunDialogs> scriptedDialogs = std::make_shared<ScriptedRunDialogs>();
    ScriptedRunDialogs& dialogs = *scriptedDialogs;
    std::shared_ptr<plugin::CModuleSetup> modules = std::make_shared<plugin::CModuleSetup>();
    std::shared_ptr<host::HostTestSetup> hostSetup = std::make_shared<host::HostTestSetup>();
    std::shared_ptr<plugin::CAutoRunSetup> run = std::make_shared<plugin::CAutoRunSetup>();

    void SetUp() override
    {
        guide.moduleSetup = modules;
        run->setServices(withDialogs(scripted.guide, scriptedDialogs));
        // The run is handed its guide; the one open in the process is another.
        openStrayGuide(hostSetup);
        auto standard = std::make_shared<host::HostStandard>();
        standard->Init(QStringLiteral("IEC 60601-1"), kStandard, 1);
        hostSetup->selectedStandards = std::make_shared<host::HostStandardSet>();
        hostSetup->selectedStandards->Add(standard);
    }
    void TearDown() override
    {
        plugin::MGlobalVTI::ReleaseVTI();
    }

    sim::Analyzer& analyzer() { return sim.analyzer(); }

    // Connects the shared instrument and starts the run with every module selected; the
    // transcript then holds only what the steps send.
    void startRun(const host::TestElementPtr& element)
    {
        ASSERT_TRUE(plugin::MGlobalVTI::CreateVTI(hostSetup, element));
        run->Initialize(hostSetup, element);
        analyzer().clearTranscript();
        guide.calls.clear();
    }

    // The element fails a reading above upper (limit keys follow its module need, so set that
    // first).
    static void limitTo(const host::TestElementPtr& element, double upper)
    {
        const host::StandardSetPtr standards = element->Limits()->Standards();
        const host::StandardPtr standard = standards ? standards->Item(0, QStringLiteral("IEC 60601-1"), kStandard) : nullptr;
        if (!standard) {
            addStandard(element, kStandard, upper);
            return;
        }
        for (int32_t i = 1; i <= standard->Limits()->Count(); ++i)
            standard->Limits()->Item(i)->setLimitValue(host::LimitUpper, upper);
    }

    // How many times the analyzer was told to select function.
    int runsOf(const QString& function) const { return int(sim.analyzer().lines().count(QStringLiteral("funct=") + function)); }

    // Nothing that the tests switch on stays on: the 500 V source, the resistance measurement and
    // the mains on the applied parts.
    ::testing::AssertionResult analyzerSafe() const
    {
        const sim::AnalyzerState& s = sim.analyzer().state();
        if (s.voltage500 == QLatin1String("off") && s.resistance == QLatin1String("off") && s.map == QLatin1String("off"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "500v=" << s.voltage500.toStdString() << " ohms=" << s.resistance.toStdString()
                                             << " map=" << s.map.toStdString();
    }

    // What the guide releasing the instrument at the run's end leaves: the function off, local.
    ::testing::AssertionResult releasedSafe()
    {
        plugin::MGlobalVTI::ReleaseVTI();
        const sim::AnalyzerState& s = sim.analyzer().state();
        if (s.function == QLatin1String("off") && !s.remote && sim.ports().open.empty())
            return analyzerSafe();
        return ::testing::AssertionFailure() << "funct=" << s.function.toStdString() << (s.remote ? " remote" : " local");
    }

    // What the guide's Start does: the instrument connected, the results cleared, one run of the
    // scheduler; the error the run ends with, if any. The transcript then holds only the run.
    std::optional<platform::Error> startWholeRun(plugin::CAutoRunScheduler& scheduler, const host::TestElementPtr& element)
    {
        if (!plugin::MGlobalVTI::CreateVTI(hostSetup, element))
            return platform::Error(platform::ErrorInfo{-1, QStringLiteral("test"), QStringLiteral("no analyzer"), {}, 0, 0});
        analyzer().clearTranscript();
        guide.calls.clear();
        scheduler.setServices(withDialogs(scripted.guide, scriptedDialogs));
        const auto test = host::query<plugin::IAutoTest>(element);
        test->ResetResult(plugin::EResetMode::Clear);
        return caught([&] { scheduler.Run(test, hostSetup); });
    }

    // The outlet at each reading, as the transcript shows it: "Off" while the function measures
    // without supplying the device, else "ON", "OE" or "NC" by the neutral and the earth, with
    // "RM" when the mains are reversed.
    QStringList outletAtReadings() const
    {
        static const QStringList powered = {"earth_leak", "encl_leak", "pat_leak", "pat_aux", "map", "dif_cur"};
        QStringList read;
        QString function, neutral = QStringLiteral("closed"), earth = QStringLiteral("closed");
        for (const sim::TranscriptLine& line : sim.analyzer().transcript()) {
            const QString value = line.line.section(QLatin1Char('='), 1);
            if (line.line.startsWith(QLatin1String("funct=")))
                function = value;
            else if (line.line.startsWith(QLatin1String("neut=")))
                neutral = value;
            else if (line.line.startsWith(QLatin1String("earth=")))
                earth = value;
            else if (line.line == QLatin1String("read_meter"))
                read << (!powered.contains(function)         ? QStringLiteral("Off")
                         : neutral == QLatin1String("open") ? QStringLiteral("ON") + QLatin1String(line.outletReversed ? "RM" : "")
                         : earth == QLatin1String("open")   ? QStringLiteral("OE") + QLatin1String(line.outletReversed ? "RM" : "")
                                                            : QStringLiteral("NC") + QLatin1String(line.outletReversed ? "RM" : ""));
        }
        return read;
    }

    // The operator's Stop during a measuring step, ms after now: what the scheduler's StopTest does.
    void stopAfter(int ms)
    {
        platform::loop().singleShot(ms, [this] {
            run->setStopRequested(plugin::EStopReason::Stop);
            if (const auto instrument = plugin::MGlobalVTI::GetVTI())
                instrument->Abort();
        });
    }
};
