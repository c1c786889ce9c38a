#include "app/SequenceCommands.h"
#include "app/Arguments.h"

#include "app/Interrupts.h"
#include "app/SequenceCheck.h"
#include "host/HostErrors.h"
#include "host/HostStandards.h"
#include "host/HostUtils.h"
#include "host/Instruments.h"
#include "host/RegistryKeys.h"
#include "host/Report.h"
#include "host/SequenceFile.h"
#include "host/TestInfo.h"
#include "host/TestSetup.h"
#include "host/ui/XTgToolbar.h"
#include "platform/Error.h"
#include "platform/FileWrite.h"
#include "platform/GuiMessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "platform/SerialLine.h"
#include "plugin/library/PlugIn.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MError.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/run/CTestGroup.h"
#include "plugin/run/CTestMulti.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FTestGuide.h"
#include "sim/SimSerialLine.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QScopedValueRollback>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace app {

namespace {

using plugin::kZUR880;
const QString kSource = QStringLiteral("zur880-host");
constexpr int kPort = 1;
const char* const kSimulatedResults = "Made on the simulated analyzer: the readings are invented, not measured.";

// A usage error of a sequence command: the exit status 1 with a line on standard error.
[[noreturn]] void usage(const QString& why)
{
    throw UsageError{why};
}

// The operands of a command that takes no options.
QStringList operandsOf(const QStringList& args)
{
    QStringList operands;
    forEachArgument(args, {}, [&](const QString& a, const std::function<QString()>& value) {
        if (value)
            usage(QStringLiteral("unknown option %1").arg(a));
        operands << a;
    });
    return operands;
}

void printError(const platform::Error& e)
{
    std::fprintf(stderr, "zur880-host: error %s (%s): %s\n", qPrintable(platform::hexNumber(e.number())), qPrintable(e.source()),
                 qPrintable(e.description()));
}

// Runs a command: its errors become exit status 1 with the error on standard error.
int guarded(const std::function<int()>& command)
{
    try {
        return command();
    } catch (const UsageError& u) {
        std::fprintf(stderr, "zur880-host: %s (see --help)\n", qPrintable(u.why));
    } catch (const platform::Error& e) {
        printError(e);
    }
    return 1;
}

// The plug-in, started as the host starts it, for the life of the object.
class PlugInSession {
public:
    PlugInSession() : plugIn(plugin::CreatePlugIn())
    {
        // The host registers the plug-in on its first start: its settings key exists from then on.
        const QString key = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);
        if (!platform::Registry::keyExists(key))
            platform::Registry::createKey(key);
        plugIn->Initialize(nullptr);
        if (!plugIn->Initialized())
            platform::raise(host::HostErrors::NotInitialized, kSource, QStringLiteral("The plug-in did not start."));
    }
    ~PlugInSession()
    {
        plugin::MGlobalVTI::ReleaseVTI();
        plugin::MModuleUtils::SetPlugIn(nullptr);
    }
    PlugInSession(const PlugInSession&) = delete;
    PlugInSession& operator=(const PlugInSession&) = delete;

    std::shared_ptr<plugin::CPlugInZUR880> plugIn;
};

std::vector<host::TestElementPtr> childrenOf(const host::TestElementPtr& element)
{
    const auto container = host::query<host::ITestContainer>(element);
    return container ? container->NewEnum() : std::vector<host::TestElementPtr>{};
}

// Every element, depth first.
void forEachElement(const std::vector<host::TestElementPtr>& elements, const std::function<void(const host::TestElementPtr&, int)>& visit,
                    int depth = 0)
{
    for (const host::TestElementPtr& e : elements) {
        if (!e)
            continue;
        visit(e, depth);
        forEachElement(childrenOf(e), visit, depth + 1);
    }
}

QString kindOf(const host::TestElementPtr& element)
{
    if (std::dynamic_pointer_cast<plugin::CTestGroup>(element))
        return QStringLiteral("group");
    if (std::dynamic_pointer_cast<plugin::CTestMulti>(element))
        return QStringLiteral("multi");
    return QStringLiteral("single");
}

QString nameOf(const host::TestElementPtr& element)
{
    const std::shared_ptr<host::ITestInfo> info = element->Info();
    return info ? info->Title() : QString();
}

// --- the sequence file -------------------------------------------------------------------------

struct Sequence {
    std::shared_ptr<host::IXmlFile> file;
    std::shared_ptr<plugin::CModuleSetup> device = std::make_shared<plugin::CModuleSetup>();
    std::vector<host::TestElementPtr> elements;
};

// forRun: the file is first checked for what a run cannot perform. The modules kept with its
// results are checked for a report too. An error names the file.
Sequence loadSequence(const QString& path, plugin::CPlugInZUR880& plugIn, bool forRun = false)
{
    Sequence s;
    try {
        s.file = host::SequenceFile::Load(path);
        if (forRun)
            checkSequence(path, s.file);
        if (const host::XmlElementPtr data = host::SequenceFile::DeviceData(s.file, kZUR880))
            s.device->Load(data, nullptr);
        plugIn.setDUTData(s.device);
        s.elements = host::SequenceFile::Elements(s.file);
        checkLoaded(path, s.file, forRun);
    } catch (const platform::Error& e) {
        if (e.description().contains(path))
            throw;
        platform::ErrorInfo named = e.info();
        named.description = QStringLiteral("%1: %2").arg(path, e.description());
        platform::raise(named);
    }
    return s;
}

// The file at path with the device and the elements written into it.
void writeInto(const std::shared_ptr<host::IXmlFile>& file, const Sequence& s)
{
    host::SequenceFile::SetDeviceData(file, s.device->Save(file));
    host::SequenceFile::SetElements(file, s.elements);
}

// The rows of readings that elements hold. Holding them keeps each one's place from a new row.
using Readings = std::vector<std::shared_ptr<plugin::CMeasurement>>;

Readings readingsOf(const std::vector<host::TestElementPtr>& elements)
{
    Readings rows;
    plugin::MVerdict::ForEachReading(elements, [&](const host::TestElementPtr&, const std::shared_ptr<plugin::CMeasurement>& m,
                                                   const plugin::MVerdict::Reading&) { rows.push_back(m); });
    return rows;
}

bool holdsAnyOf(const std::vector<host::TestElementPtr>& elements, const Readings& rows)
{
    const std::set<std::shared_ptr<plugin::CMeasurement>> old(rows.begin(), rows.end());
    bool held = false;
    plugin::MVerdict::ForEachReading(elements, [&](const host::TestElementPtr&, const std::shared_ptr<plugin::CMeasurement>& m,
                                                   const plugin::MVerdict::Reading&) { held = held || old.count(m) > 0; });
    return held;
}

// A standard as the guide's chooser shows it: its identifier, then its name.
QString fullName(const host::StandardPtr& s)
{
    return s->Name().isEmpty() ? s->Identifier() : s->Identifier() + QLatin1Char(' ') + s->Name();
}

// The standards that the elements' limits carry, each once, by identifier and name; only those
// named in names when names are given, each by its full name, its identifier or its name alone
// (an unknown name is a usage error).
host::StandardSetPtr standardsOf(const std::vector<host::TestElementPtr>& elements, const QStringList& names)
{
    auto carried = std::make_shared<host::HostStandardSet>();
    forEachElement(elements, [&](const host::TestElementPtr& e, int) {
        platform::ignoreErrors([&] {
            const std::shared_ptr<host::ILimitData> limits = e->Limits();
            const host::StandardSetPtr set = limits ? limits->Standards() : nullptr;
            for (int32_t i = 1; set && i <= set->Count(); ++i) {
                const host::StandardPtr s = set->Item(i);
                if (s && !carried->Item(0, s->Identifier(), s->Name())) {
                    auto selected = std::make_shared<host::HostStandard>();
                    selected->Init(s->Identifier(), s->Name(), s->Kind());
                    carried->Add(selected);
                }
            }
        });
    });
    if (names.isEmpty())
        return carried;
    auto chosen = std::make_shared<host::HostStandardSet>();
    for (const QString& name : names) {
        bool found = false;
        for (int32_t i = 1; i <= carried->Count(); ++i)
            if (const host::StandardPtr s = carried->Item(i); fullName(s) == name || s->Identifier() == name || s->Name() == name) {
                chosen->Add(carried->Item(i));
                found = true;
            }
        if (!found) {
            QStringList known;
            for (int32_t i = 1; i <= carried->Count(); ++i)
                known << QLatin1Char('"') + fullName(carried->Item(i)) + QLatin1Char('"');
            usage(QStringLiteral("no test of the sequence carries the standard \"%1\" (it carries: %2)").arg(name, known.join(QStringLiteral(", "))));
        }
    }
    return chosen;
}

// --- the run ---------------------------------------------------------------------------------

// The run context of this host: every element takes part; the first "end and discard" is told,
// and every Skip before the element drops its results.
class RunContext final : public host::ITestSetup {
public:
    int32_t Action() override { return m_action; }
    void setAction(int32_t action) override
    {
        m_action = action;
        if (plugin::ActionOf(*this) == plugin::ETestGuideAction::EndDiscard && onEndDiscard) {
            auto once = std::move(onEndDiscard);
            onEndDiscard = nullptr;
            once();
        }
        if (plugin::ActionOf(*this) == plugin::ETestGuideAction::Skip && onSkip)
            onSkip();
    }
    bool ShouldPerform(const host::TestElementPtr&) override { return true; }
    host::StandardSetPtr SelectedStandards() override { return standards; }
    host::ObjectPtr PlugInData(const QString& plugInID) override { return plugInID == kZUR880 ? device : nullptr; }
    void setPlugInData(const QString& plugInID, const host::ObjectPtr& data) override
    {
        if (plugInID == kZUR880)
            device = data;
    }
    std::shared_ptr<host::IMtiCollection> MtiCollection() override { return m_instruments; }
    void ElementDone(const host::TestElementPtr&) override {}

    host::StandardSetPtr standards;
    host::ObjectPtr device;
    std::function<void()> onEndDiscard;
    std::function<void()> onSkip;

private:
    int32_t m_action = 0;
    std::shared_ptr<host::IMtiCollection> m_instruments = std::make_shared<host::HostMtiCollection>();
};

// How the runs of a sequence ended, as the guides that ran them report it, and each moment at
// which the operator may act on a guide: when it is shown and when its run state changes.
class RunWatch {
public:
    // The last run was stopped, or failed.
    bool stopped = false;
    std::optional<platform::ErrorInfo> failure;
    // Called from the message loop soon after a guide was shown or its run state changed.
    std::function<void()> onChance;
    // Called when a run starts: what an earlier run ended with no longer counts.
    std::function<void()> onRunStart;

    // Every guide the elements open passes here first.
    RunWatch()
    {
        m_previous = plugin::MGlobalTestGuide::SetGuideMaker({});
        plugin::MGlobalTestGuide::SetGuideMaker([this]() -> plugin::TestGuidePtr {
            plugin::TestGuidePtr made = m_previous ? m_previous() : nullptr;
            if (auto guide = std::dynamic_pointer_cast<plugin::FTestGuide>(made))
                watch(guide);
            return made;
        });
    }
    ~RunWatch() { plugin::MGlobalTestGuide::SetGuideMaker(std::move(m_previous)); }
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    std::shared_ptr<plugin::FTestGuide> guide() const { return m_guide.lock(); }

private:
    // Tells of a guide's show events.
    class Shows final : public QObject {
    public:
        explicit Shows(RunWatch& watch) : m_watch(watch) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                m_watch.chance();
            return false;
        }

    private:
        RunWatch& m_watch;
    };

    void watch(const std::shared_ptr<plugin::FTestGuide>& guide)
    {
        m_guide = guide;
        plugin::FTestGuide* g = guide.get();
        g->installEventFilter(&m_shows);
        QObject::connect(g, &plugin::FTestGuide::RunStateChanged, g, [this, g](int32_t state) {
            chance();
            // The status tells how the last run ended: a run started again after a stop or a
            // failure clears it.
            if (state == 1 && !m_running) {
                m_running = true;
                stopped = false;
                failure.reset();
                if (onRunStart)
                    onRunStart();
            }
            if (state != 0 || !m_running)
                return;
            m_running = false;
            if (const auto& e = g->LastRunError()) {
                if (e->number == plugin::STOP_ERROR || e->number == vti::errVTI_UserAbort)
                    stopped = true;
                else
                    failure = *e;
            }
        });
    }

    void chance()
    {
        platform::loop().singleShot(0, [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock() && onChance)
                onChance();
        });
    }

    plugin::MGlobalTestGuide::GuideMaker m_previous;
    std::weak_ptr<plugin::FTestGuide> m_guide;
    bool m_running = false;
    Shows m_shows{*this};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The messages of a run go where they go (a terminal or real boxes); the first that reports a
// failure is noted, with the number of the instrument's failure when the instrument reports it.
// On a terminal the messages from that failure on are held, so that the failure the run ends
// with is printed once, as its error.
class FailureNotes final : public platform::MessageBoxHandler {
public:
    FailureNotes(platform::MessageBoxHandler& shown, bool holdFromFailure) : m_shown(shown), m_hold(holdFromFailure) {}
    int show(const platform::MessageBoxRequest& request) override
    {
        // A numbered warning (a switch-off the analyzer did not confirm) fails the run and is
        // told with its number.
        const bool warning = request.number != 0 && request.icon == platform::MsgIcon::Exclamation;
        warned = warned || warning;
        if (!warning && !failure && (request.icon == platform::MsgIcon::Critical || request.icon == platform::MsgIcon::Exclamation)) {
            const std::shared_ptr<vti::CZurVti> instrument = plugin::MGlobalVTI::GetVTI();
            if (instrument && instrument->LastFailure().number != 0)
                failure = instrument->LastFailure();
            else
                failure = platform::ErrorInfo{0, kSource, request.text, {}, 0, 0};
        }
        if (m_hold && (failure || warned)) {
            m_held.push_back(request);
            return platform::defaultAnswer(request.buttons);
        }
        return m_shown.show(request);
    }

    // Shows what was held, but not the message that told of the failure printed (its text).
    void release(const QString& printed)
    {
        bool skipped = printed.isEmpty();
        for (const platform::MessageBoxRequest& r : std::exchange(m_held, {})) {
            if (!skipped && r.text == printed)
                skipped = true;
            else
                m_shown.show(r);
        }
    }

    std::optional<platform::ErrorInfo> failure;
    bool warned = false;

private:
    platform::MessageBoxHandler& m_shown;
    bool m_hold;
    std::vector<platform::MessageBoxRequest> m_held;
};

struct RunOptions {
    QString file;
    QString device;
    bool gui = false;
    bool operatorStops = false;
    int abortAfterMs = -1;
    QStringList standards;
    QString results;
};

// What the operator does in the guides of a run. Without a screen, the program's operator presses
// Start in the guide, answers each dialog with what it answers when closed (Continue at the stop
// screens; Stop Test at the first that offers it, when asked to), presses Abort and Yes after a
// time and Next when a run is complete. With a screen a person does, and only a signal acts for
// them. A press that cannot land now (Abort while the analyzer is being opened, or between two
// elements) lands at the first moment it is offered, as a person who keeps trying would.
class RunOperator {
public:
    RunOperator(const RunOptions& options, RunWatch& watch, const FailureNotes& notes)
        : m_scripted(!options.gui), m_stops(options.operatorStops), m_abortAfterMs(options.abortAfterMs), m_watch(watch),
          m_notes(notes), m_person([this](const platform::ShownWindow& w) { return answer(w); })
    {
        m_watch.onChance = [this] { act(); };
    }
    ~RunOperator()
    {
        m_watch.onChance = nullptr;
        platform::loop().stopTimer(m_abortTimer);
    }
    RunOperator(const RunOperator&) = delete;
    RunOperator& operator=(const RunOperator&) = delete;

    bool aborted() const { return m_abortPressed; }
    bool stoppedInADialog() const { return m_stoppedInDialog; }
    bool interrupted() const { return m_interrupted; }

    // A signal: the operator's Stop where a run is going, and no further run.
    void interrupt()
    {
        m_interrupted = true;
        act();
        app::Interrupts::answerDialogOnTop();
    }

private:
    struct Buttons {
        const char* go;    // what the dialog answers when closed (the stop screen: Continue)
        const char* stop;  // its Stop Test
    };

    std::optional<platform::OperatorAnswer> answer(const platform::ShownWindow& w)
    {
        if (w.className == QLatin1String("FTestGuide")) {
            // Shown again during its run (after another plug-in's test), it still runs that run.
            const std::shared_ptr<plugin::FTestGuide> guide = m_watch.guide();
            if (!guide || !guide->Running())
                m_startedThisShow = false;
            return std::nullopt;
        }
        if (m_interrupted && app::Interrupts::stoppingButton(w.className)) {
            platform::loop().singleShot(0, [] { app::Interrupts::answerDialogOnTop(); });
            return std::nullopt;
        }
        if (!m_scripted)
            return std::nullopt;
        static const std::map<QString, Buttons> dialogs = {
            {QStringLiteral("FStopOnPC"), {"cmdContinue", "cmdStop"}}, {QStringLiteral("FWaitOnPC"), {nullptr, "cmdStop"}},
            {QStringLiteral("FConnectLeads"), {"cmdOK", "cmdCancel"}}, {QStringLiteral("FHaltOnFail"), {"cmdOK", "cmdCancel"}},
            {QStringLiteral("FMultiTest"), {"cmdContinue", "cmdStopTest"}}, {QStringLiteral("FCalibrate"), {"cmdContinue", nullptr}},
            {QStringLiteral("FAbortOption"), {"cmdAccept", nullptr}},
        };
        const auto it = dialogs.find(w.className);
        if (it == dialogs.end())
            return std::nullopt;
        if (m_stops && !m_stoppedInDialog && it->second.stop) {
            m_stoppedInDialog = true;
            return platform::OperatorAnswer{QString::fromLatin1(it->second.stop), 0};
        }
        if (it->second.go)
            return platform::OperatorAnswer{QString::fromLatin1(it->second.go), 0};
        return std::nullopt;
    }

    static bool enabled(plugin::FTestGuide& guide, int32_t id)
    {
        const host::TgButton* b = guide.xtbToolbar->Button(id);
        return b && b->Enabled();
    }

    // Clicks a button of the guide, then looks again at what the guide offers once the click's
    // work (a whole run, for Start) is done.
    void press(plugin::FTestGuide& guide, int32_t id)
    {
        {
            const QScopedValueRollback pressing(m_pressing, true);
            if (host::TgButton* b = guide.xtbToolbar->Button(id))
                b->click();
        }
        platform::loop().singleShot(0, [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock())
                act();
        });
    }

    // Decides what to press in the guide now shown.
    void act()
    {
        const std::shared_ptr<plugin::FTestGuide> guide = m_watch.guide();
        if (!guide || !guide->isVisible())
            return;
        if (m_interrupted) {
            // The close box stops a run in any of its states (also while the analyzer is being
            // opened); afterwards the element is left, keeping what it measured.
            if (guide->Running()) {
                if (!m_stopPressed) {
                    m_stopPressed = true;
                    guide->close();
                }
            } else if (!m_pressing && enabled(*guide, plugin::etbBack)) {
                press(*guide, plugin::etbBack);
            }
            return;
        }
        // Also while the run that Start began goes on.
        if (m_abortDue && !m_abortPressed) {
            if (enabled(*guide, plugin::etbAbort)) {
                m_abortPressed = true;
                press(*guide, plugin::etbAbort);
            }
            return;
        }
        if (!m_scripted || m_pressing || guide->Running())
            return;
        if (!m_startedThisShow) {
            m_startedThisShow = true;
            if (m_abortAfterMs >= 0 && m_abortTimer == 0)
                m_abortTimer = platform::loop().singleShot(m_abortAfterMs, [this] {
                    m_abortDue = true;
                    act();
                });
            press(*guide, plugin::etbPlay);
            return;
        }
        // A stopped or failed run ends the sequence: leaving the element by Back discards nothing.
        const bool completed = !m_watch.stopped && !m_watch.failure && !m_notes.failure && !m_notes.warned;
        if (enabled(*guide, plugin::etbNext))
            press(*guide, plugin::etbNext);
        else if (!completed)
            press(*guide, plugin::etbBack);
        else if (enabled(*guide, plugin::etbSkip))
            press(*guide, plugin::etbSkip);
        else if (enabled(*guide, plugin::etbAbort)) {
            m_abortPressed = true;
            press(*guide, plugin::etbAbort);
        }
    }

    bool m_scripted;
    bool m_stops;
    int m_abortAfterMs;
    RunWatch& m_watch;
    const FailureNotes& m_notes;
    platform::Operator m_person;
    bool m_startedThisShow = false;
    bool m_stoppedInDialog = false;
    bool m_abortDue = false;
    bool m_abortPressed = false;
    bool m_interrupted = false;
    bool m_stopPressed = false;
    bool m_pressing = false;
    platform::TimerId m_abortTimer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

RunOptions parseRun(const QStringList& args)
{
    RunOptions o;
    forEachArgument(args, {"--device", "--operator", "--abort-after", "--standard", "--results"}, [&](const QString& a, const std::function<QString()>& value) {
        if (!value) {
            if (!o.file.isEmpty())
                usage(QStringLiteral("run takes one sequence file"));
            o.file = a;
        } else if (a == QLatin1String("--device")) {
            o.device = value();
            if (o.device.isEmpty())
                usage(QStringLiteral("--device needs a device path"));
        } else if (a == QLatin1String("--gui"))
            o.gui = true;
        else if (a == QLatin1String("--operator")) {
            const QString v = value();
            if (v != QLatin1String("continue") && v != QLatin1String("stop"))
                usage(QStringLiteral("--operator is continue or stop"));
            o.operatorStops = v == QLatin1String("stop");
        } else if (a == QLatin1String("--abort-after")) {
            bool ok = false;
            o.abortAfterMs = value().toInt(&ok);
            if (!ok || o.abortAfterMs < 0)
                usage(QStringLiteral("--abort-after needs a whole number of milliseconds"));
        } else if (a == QLatin1String("--standard"))
            o.standards << value();
        else if (a == QLatin1String("--results")) {
            o.results = value();
            if (o.results.isEmpty())
                usage(QStringLiteral("--results needs a file name"));
        }
        else
            usage(QStringLiteral("unknown option %1").arg(a));
    });
    if (o.file.isEmpty())
        usage(QStringLiteral("run needs a sequence file"));
    return o;
}

// What the operator's Skip dropped: the results of an element, as they stood when it was left.
class Skips {
public:
    void skipped(const host::TestElementPtr& element)
    {
        if (!element)
            return;
        Dropped d{element};
        plugin::MVerdict::ForEachReading({element}, [&](const host::TestElementPtr&, const std::shared_ptr<plugin::CMeasurement>& m,
                                                        const plugin::MVerdict::Reading& verdict) {
            const bool failed = verdict.status == plugin::EResultStatus::Failed;
            if (failed || m->HasNumber() || m->Flags().contains(QLatin1Char('O')))
                ++d.readings;
            if (failed)
                ++d.failed;
        });
        std::erase_if(m_dropped, [&](const Dropped& earlier) { return earlier.element == element; });
        m_dropped.push_back(d);
    }

    // A line for each element that was skipped and not performed again since; whether there is one.
    bool tell() const
    {
        bool told = false;
        for (const Dropped& d : m_dropped) {
            if (holdsResults(d.element))
                continue;
            told = true;
            QString what = QStringLiteral("nothing of it was measured");
            if (d.readings > 0)
                what = QStringLiteral("its %1 readings were discarded").arg(d.readings);
            if (d.failed > 0)
                what += QStringLiteral(", %1 of them failed").arg(d.failed);
            std::fprintf(stderr, "zur880-host: test %d \"%s\" was skipped by the operator: %s\n", d.element->TestID(),
                         qPrintable(nameOf(d.element)), qPrintable(what));
        }
        return told;
    }

private:
    struct Dropped {
        host::TestElementPtr element;
        int readings = 0;
        int failed = 0;
    };

    // Performed again after the skip: it has a verdict or readings of its own.
    static bool holdsResults(const host::TestElementPtr& element)
    {
        bool rows = false;
        plugin::MVerdict::ForEachReading({element}, [&](const host::TestElementPtr&, const std::shared_ptr<plugin::CMeasurement>&,
                                                        const plugin::MVerdict::Reading&) { rows = true; });
        if (rows)
            return true;
        bool judged = false;
        platform::ignoreErrors([&] {
            const std::shared_ptr<host::IResultData> result = element->Result();
            judged = result && plugin::StatusOf(result) != plugin::EResultStatus::NotJudged;
        });
        return judged;
    }

    std::vector<Dropped> m_dropped;
};

const char* statusWord(plugin::EResultStatus status)
{
    switch (status) {
    case plugin::EResultStatus::Passed: return "passed";
    case plugin::EResultStatus::Failed: return "failed";
    case plugin::EResultStatus::NotApplicable: return "marked";
    default: return "none";
    }
}

// One line per reading stored with a test, and per reading that was not taken; group summaries
// and heading rows are no readings. A reading that failed for a reason its value does not tell
// has the reason last on its line. The verdicts, and what they say of the whole, are the
// plug-in's.
plugin::MVerdict::Outcome printMeasurements(const std::vector<host::TestElementPtr>& elements)
{
    plugin::MVerdict::ForEachReading(elements, [](const host::TestElementPtr& e, const std::shared_ptr<plugin::CMeasurement>& m,
                                                  const plugin::MVerdict::Reading& verdict) {
        const QString value = m->Flags().contains(QLatin1Char('O')) ? QStringLiteral("overflow")
                              : m->HasNumber()                      ? host::HostUtils::ToText(m->Value())
                                                                    : QStringLiteral("none");
        const QString word = verdict.notMeasured ? QStringLiteral("not measured")
                             : verdict.recorded  ? QStringLiteral("recorded")
                                                 : QString::fromLatin1(statusWord(verdict.status));
        const QString reason = verdict.reason.isEmpty() ? QString() : QStringLiteral(" reason=") + verdict.reason;
        std::printf("test=%d key=%s value=%s unit=%s status=%s%s\n", e->TestID(), qPrintable(m->Key()), qPrintable(value),
                    qPrintable(m->Unit()), qPrintable(word), qPrintable(reason));
    });
    std::fflush(stdout);
    return plugin::MVerdict::OutcomeOf(elements);
}

int runSequence(const RunOptions& o)
{
    // Minutes of measuring are not to be lost to a file that cannot be written.
    std::optional<platform::HeldOutput> results;
    if (!o.results.isEmpty())
        if (const QString why = results.emplace(o.results).why(); !why.isEmpty())
            platform::raise(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(o.results, why));
    PlugInSession session;
    Sequence s = loadSequence(o.file, *session.plugIn, true);
    const host::StandardSetPtr standards = standardsOf(s.elements, o.standards);

    std::unique_ptr<sim::InProcessAnalyzer> simulated;
    std::optional<platform::VirtualMessageLoop> virtualTime;
    std::optional<platform::Scoped<platform::setLoop>> loopScope;
    if (o.device.isEmpty()) {
        simulated = std::make_unique<sim::InProcessAnalyzer>(std::set<int>{kPort});
        simulated->analyzer().lineTiming = true;
        if (!o.gui) {
            virtualTime.emplace();
            loopScope.emplace(&*virtualTime);
        }
        std::fprintf(stderr, "simulated analyzer (no --device), %s: the readings below are invented, not measured\n",
                     o.gui ? "in real time" : "on simulated time");
    }
    std::optional<platform::Scoped<platform::setPortLookup>> lookup;
    std::optional<platform::Scoped<host::HostPortConfig::setRunDevice>> device;
    if (!o.device.isEmpty()) {
        lookup.emplace(host::HostPortConfig::DevicePath);
        device.emplace(kPort, o.device);
    }
    const platform::Scoped<host::HostMlcConfig::setRunPort> port(kZUR880, kPort);

    auto context = std::make_shared<RunContext>();
    context->standards = standards;
    context->device = s.device;
    // An end-and-discard drops what the run measured from the elements; the host keeps the
    // sequence as it stood when the operator ended it. The input file is not read again: it
    // may be gone or changed by now.
    bool keptAtEnd = false;
    // The file's mark of invented readings tells how its readings were made: a run on a device
    // takes it off once no reading that the file held is left in it.
    const Readings held = readingsOf(s.elements);
    bool inventedLeft = host::SequenceFile::Simulated(s.file);
    context->onEndDiscard = [&] {
        writeInto(s.file, s);
        inventedLeft = inventedLeft && holdsAnyOf(s.elements, held);
        keptAtEnd = true;
    };

    RunWatch watch;
    platform::GuiMessageBoxHandler windows;
    platform::ConsoleMessageBoxHandler console;
    FailureNotes notes(o.gui ? static_cast<platform::MessageBoxHandler&>(windows) : console, !o.gui);
    const platform::Scoped<platform::setMessageBoxHandler> noteScope(&notes);
    // The failure of a run that was started again is told no more; a switch-off left unconfirmed is.
    watch.onRunStart = [&notes] { notes.failure.reset(); };
    Skips skips;
    context->onSkip = [&] {
        if (const std::shared_ptr<plugin::FTestGuide> guide = watch.guide())
            skips.skipped(guide->CurrentElement());
    };
    RunOperator person(o, watch, notes);
    const Interrupts interrupts([&person](int signal, int count) {
        if (count == 1) {
            std::fprintf(stderr, "zur880-host: %s: stopping; the analyzer is switched off and returned to local mode\n",
                         qPrintable(Interrupts::name(signal)));
            person.interrupt();
        } else {
            std::fprintf(stderr, "zur880-host: %s: still switching the analyzer off; a third signal ends the program at once\n",
                         qPrintable(Interrupts::name(signal)));
        }
    });

    std::optional<platform::ErrorInfo> failure;
    try {
        for (std::size_t i = 0; i < s.elements.size() && !person.interrupted();) {
            using A = plugin::ETestGuideAction;
            plugin::SetAction(*context, A::Next);
            s.elements[i]->Perform(context);
            const A action = plugin::ActionOf(*context);
            if (action == A::EndDiscard || watch.stopped || watch.failure || notes.failure || notes.warned || person.interrupted())
                break;
            if (action == A::Back && i > 0)
                --i;
            else if (action != A::Back)
                ++i;
        }
    } catch (const platform::Error& e) {
        failure = e.info();
    }
    // Whatever ended the run, the analyzer is left switched off, in local mode, its port closed.
    plugin::MGlobalVTI::ReleaseVTI();
    // The instrument's own number says most; then the guide's; then the text of the message.
    if (!failure && notes.failure && notes.failure->number != 0)
        failure = notes.failure;
    if (!failure)
        failure = watch.failure;
    if (!failure)
        failure = notes.failure;

    const plugin::MVerdict::Outcome outcome = printMeasurements(keptAtEnd ? host::SequenceFile::Elements(s.file) : s.elements);
    const bool skipped = skips.tell();
    std::optional<platform::Error> notWritten;
    if (results) {
        try {
            if (!keptAtEnd) {
                writeInto(s.file, s);
                inventedLeft = inventedLeft && holdsAnyOf(s.elements, held);
            }
            if (simulated || inventedLeft)
                host::SequenceFile::MarkSimulated(s.file);
            else
                host::SequenceFile::ClearSimulatedMark(s.file);
            if (const QString why = results->write(s.file->Xml().toUtf8()); !why.isEmpty())
                platform::raise(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(o.results, why));
        } catch (const platform::Error& e) {
            notWritten = e;
        }
    }

    if (failure) {
        if (failure->number != 0)
            printError(platform::Error(*failure));
        else
            std::fprintf(stderr, "zur880-host: the run failed: %s\n", qPrintable(failure->description));
    }
    notes.release(failure ? failure->description : QString());
    if (notWritten)
        printError(*notWritten);
    if (failure || notWritten || notes.warned)
        return 1;
    if (interrupts.first() != 0) {
        std::fprintf(stderr, "zur880-host: stopped by %s\n", qPrintable(Interrupts::name(interrupts.first())));
        return 2;
    }
    const bool stopped = watch.stopped || keptAtEnd || person.aborted() || person.stoppedInADialog();
    if (stopped) {
        std::fprintf(stderr, "zur880-host: %s by the operator\n", keptAtEnd ? "aborted" : "stopped");
        return 2;
    }
    if (outcome.failed)
        return 3;
    if (skipped || outcome.notMeasured || outcome.notJudged) {
        if (outcome.notMeasured)
            std::fprintf(stderr, "zur880-host: the run completed, but not every reading that should have been taken was taken\n");
        if (outcome.notJudged)
            std::fprintf(stderr, "zur880-host: no limit of the selected standards judged a reading (status=none): the run is not passed\n");
        return 4;
    }
    return 0;
}

// --- a new sequence --------------------------------------------------------------------------

struct NewModule {
    QString code;
    QString cls;
    int32_t leads = 0;
};

std::shared_ptr<plugin::CModule> makeModule(plugin::CModuleSetup& setup, const NewModule& m, int32_t firstLead)
{
    auto module = std::make_shared<plugin::CModule>();
    module->setModuleInfo(setup.NewModuleInfo());
    module->setCode(m.code);
    module->setClass(m.cls);
    module->setLeads(m.leads);
    module->setFirstLead(firstLead);
    return module;
}

struct NewRequest {
    QString path;
    std::optional<int32_t> nomenclature;
    std::vector<NewModule> modules;
    std::vector<int32_t> ids;
};

NewRequest parseNew(const QStringList& args)
{
    NewRequest r;
    QString& path = r.path;
    std::optional<int32_t>& nomenclature = r.nomenclature;
    std::vector<NewModule>& modules = r.modules;
    std::vector<int32_t>& ids = r.ids;
    forEachArgument(args, {"--nomenclature", "--module"}, [&](const QString& a, const std::function<QString()>& value) {
        if (!value) {
            if (path.isEmpty()) {
                path = a;
                return;
            }
            bool ok = false;
            const int32_t id = a.toInt(&ok);
            if (!ok || id < 0)
                usage(QStringLiteral("a test ID is a whole number, not \"%1\"").arg(a));
            ids.push_back(id);
        } else if (a == QLatin1String("--nomenclature")) {
            const QString v = value();
            if (v != QLatin1String("iec") && v != QLatin1String("aami"))
                usage(QStringLiteral("--nomenclature is iec or aami"));
            nomenclature = v == QLatin1String("aami") ? 1 : 0;
        } else if (a == QLatin1String("--module")) {
            const QString v = value();
            const QStringList parts = v.split(QLatin1Char(':'));
            bool ok = false;
            const int32_t leads = parts.size() >= 3 ? parts.last().toInt(&ok) : 0;
            const QString code = parts.mid(0, parts.size() - 2).join(QLatin1Char(':'));
            if (parts.size() < 3 || code.isEmpty() || !ok || leads < 1 || leads > plugin::CModuleSetup::MaxLeadPosts)
                usage(QStringLiteral("a module is CODE:CLASS:LEADS with LEADS 1 to 10, not \"%1\"").arg(v));
            modules.push_back({code, parts[parts.size() - 2], leads});
        } else {
            usage(QStringLiteral("unknown option %1").arg(a));
        }
    });
    if (path.isEmpty() || ids.empty())
        usage(QStringLiteral("new needs a file and at least one test ID"));
    if (QFileInfo::exists(path))
        usage(QStringLiteral("%1 exists already; new writes a new file only").arg(path));
    return r;
}

int writeNew(const NewRequest& r)
{
    const QString& path = r.path;
    PlugInSession session;
    // AAMI only when the setting says so: a new module setup reads any other value as IEC.
    const int32_t terms = r.nomenclature.value_or(session.plugIn->PlugInSetup()->Nomenclature() == 1 ? 1 : 0);
    session.plugIn->PlugInSetup()->setNomenclature(terms);

    Sequence s;
    s.device->setNomenclature(terms);
    const QStringList classes = terms == 0 ? QStringList{"B", "BF", "CF"} : QStringList{"NI", "I"};
    int32_t post = 1;
    for (const NewModule& m : r.modules) {
        if (!classes.contains(m.cls))
            usage(QStringLiteral("class %1 is not one of %2 (the %3 terms)").arg(m.cls, classes.join(QStringLiteral(", ")),
                                                                                  terms == 0 ? QStringLiteral("IEC") : QStringLiteral("AAMI")));
        if (post + m.leads - 1 > plugin::CModuleSetup::MaxLeadPosts)
            usage(QStringLiteral("the modules need more than the analyzer's %1 lead posts").arg(plugin::CModuleSetup::MaxLeadPosts));
        s.device->Add(makeModule(*s.device, m, post), 0);
        post += m.leads;
    }
    for (int32_t id : r.ids) {
        const host::TestElementPtr test = session.plugIn->CreateTest(id);
        if (!test)
            platform::raise(host::HostErrors::TemplatesUnavailable, kSource, QStringLiteral("There is no template of test ID %1.").arg(id));
        // A copy comes without limits: the host makes each standard of its template anew, in
        // the current terms.
        session.plugIn->GiveTemplateStandards(test);
        s.elements.push_back(test);
    }
    // Identities within the sequence: the guide's result list finds its rows by them.
    int32_t next = 0;
    forEachElement(s.elements, [&](const host::TestElementPtr& e, int) { e->setID(++next); });
    s.file = host::SequenceFile::Create();
    writeInto(s.file, s);
    s.file->Save(path);
    return 0;
}

void checkTemplates(const QStringList& args)
{
    if (!operandsOf(args).isEmpty())
        usage(QStringLiteral("templates takes no arguments"));
}

QString reportFile(const QStringList& args)
{
    const QStringList file = operandsOf(args);
    if (file.size() != 1)
        usage(QStringLiteral("report takes one sequence file"));
    return file.front();
}

}  // namespace

bool checkArguments(const QString& command, const QStringList& args, bool& windows)
{
    windows = false;
    return guarded([&] {
               if (command == QLatin1String("templates"))
                   checkTemplates(args);
               else if (command == QLatin1String("new"))
                   parseNew(args);
               else if (command == QLatin1String("run"))
                   windows = parseRun(args).gui;
               else
                   reportFile(args);
               return 0;
           })
           == 0;
}

int templates(const QStringList& args)
{
    return guarded([&] {
        checkTemplates(args);
        PlugInSession session;
        forEachElement(session.plugIn->Tests()->NewEnum(), [](const host::TestElementPtr& e, int depth) {
            std::printf("%s%d %s %s\n", qPrintable(QString(depth * 2, QLatin1Char(' '))), e->TestID(), qPrintable(kindOf(e)),
                        qPrintable(nameOf(e)));
        });
        std::fflush(stdout);
        return 0;
    });
}

int newSequence(const QStringList& args)
{
    return guarded([&] { return writeNew(parseNew(args)); });
}

int run(const QStringList& args)
{
    return guarded([&] { return runSequence(parseRun(args)); });
}

int report(const QStringList& args)
{
    return guarded([&] {
        const QString file = reportFile(args);
        PlugInSession session;
        const Sequence s = loadSequence(file, *session.plugIn);
        auto context = std::make_shared<RunContext>();
        context->standards = standardsOf(s.elements, {});
        context->device = s.device;
        if (host::SequenceFile::Simulated(s.file))
            std::printf("%s\n\n", kSimulatedResults);
        auto text = std::make_shared<host::HostTextReport>();
        for (const host::TestElementPtr& e : s.elements)
            e->PrintReport(text, context);
        std::fputs(text->Text().toUtf8().constData(), stdout);
        return 0;
    });
}

}  // namespace app
