// zur880-host: a small host that drives the ZUR880 from a terminal, in place of the
// test-automation host.
#include "app/Arguments.h"
#include "app/EditCommand.h"
#include "app/Interrupts.h"
#include "app/SequenceCommands.h"
#include "app/StandardStreams.h"
#include "host/HostUtils.h"
#include "host/Instruments.h"
#include "instrument/CZurMlcQuery.h"
#include "instrument/CZurSafetyTest.h"
#include "instrument/CZurVti.h"
#include "instrument/MError.h"
#include "instrument/ui/PowerScreens.h"
#include "platform/Error.h"
#include "platform/FileWrite.h"
#include "platform/GuiMessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "platform/SerialLine.h"
#include "sim/SimSerialLine.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Each command's synopsis and explanation: "CMD --help" prints its own, "--help" all of them.
struct CommandHelp {
    // The word typed as the first argument. findCommand compares it whole and with case, so
    // neither "Run" nor "mea" finds an entry.
    const char* name;
    // Joined to the usage text as it stands, so each entry brings its own indent and ends with a
    // newline.
    const char* synopsis;
    // usage puts an empty line before this text and adds nothing after it, so the text has to end
    // with its own newline.
    const char* text;
};

// Both the help and the check for an unknown command read this table, in this order. It does not
// dispatch: runCommand does that by name, and its last line takes whatever no earlier line took,
// so a new entry also needs its own line there, or it would open the preferences. The options,
// defaults and exit statuses are written out by hand here and have to follow the code that reads
// and returns them.
const CommandHelp kCommands[] = {
    {"templates", "  zur880-host templates\n",
     "templates  Prints the plug-in's template tree, one line per template: indent, test ID,\n"
     "         class (group, single, multi), name.\n"},
    {"new", "  zur880-host new FILE [--nomenclature iec|aami] [--module CODE:CLASS:LEADS]... TESTID...\n",
     "new      Writes a new sequence FILE (it must not exist) holding copies of the templates of\n"
     "         each TESTID and the device's modules: each --module is CODE:CLASS:LEADS, CLASS one of\n"
     "         B, BF, CF (iec) or NI, I (aami), LEADS 1 to 10; the modules take consecutive lead posts\n"
     "         in the order given. --nomenclature defaults to the plug-in's setting.\n"},
    {"run",
     "  zur880-host run FILE [--device PATH] [--gui] [--operator continue|stop] [--abort-after MS]\n"
     "                       [--standard NAME]... [--results OUT]\n",
     "run      Performs the sequence's elements in order in the test guide, judged against the\n"
     "         standards named by --standard (default: every standard that its tests carry), and\n"
     "         prints one line per stored reading and per reading it should have taken and did not.\n"
     "         NAME is a standard as the guide's chooser shows it (\"IEC 60601-1 3rd edition, class\n"
     "         I\"), its identifier alone (\"IEC 60601-1\", every edition the tests carry) or its\n"
     "         edition alone (\"3rd edition, class I\"). The lines:\n"
     "           test=ID key=KEY value=V unit=U\n"
     "                  status=passed|failed|none|recorded|marked|not measured [reason=TEXT]\n"
     "         passed and failed: a limit of a selected standard judged the reading (reason: why\n"
     "         it failed when its value does not tell); none: no limit judged it; recorded: the\n"
     "         mains voltage, which no limit judges; marked: not applicable. value=overflow is\n"
     "         over range.\n"
     "         A file that cannot run (a module's class, leads or lead posts out of range, test\n"
     "         elements without an ID of their own) is refused before the analyzer is opened, and\n"
     "         so is an OUT that cannot be written. --results OUT writes the sequence with its\n"
     "         results to OUT, also when the run was stopped or aborted. Without --gui an operator\n"
     "         of the program presses Start, answers each dialog as it answers when closed but\n"
     "         Continue at the stop screen of a power change (--operator stop: Stop Test at the\n"
     "         first dialog that offers it), presses Abort and Yes MS ms into the run\n"
     "         (--abort-after; while Abort is not offered, as soon as it is) and Next when a run is\n"
     "         complete. Without --device the simulated analyzer runs inside the program, on\n"
     "         simulated time unless --gui is given: its readings are invented, and a line on\n"
     "         standard error says so. --gui needs a display (the offscreen platform will not do);\n"
     "         the operator drives the guide, and closing its window shows it again: Ctrl+Q, then\n"
     "         Yes ends the run (exit status 2, what was measured is printed and kept in OUT).\n"
     "         SIGINT, SIGTERM and SIGHUP act as the operator's Stop: the analyzer is switched off\n"
     "         and returned to local mode, what was measured is kept, and the exit status is 2; a\n"
     "         third signal ends the program at once.\n"
     "         Exit status: 0 every reading taken and passed, 3 completed with a failed reading or\n"
     "         result, 4 completed without a failure but with a reading not taken (not measured) or\n"
     "         one that no limit judged (none), 2 stopped or aborted, 1 could not run (the numbered\n"
     "         error on standard error).\n"},
    {"report", "  zur880-host report FILE\n",
     "report   Prints the stored results of the sequence FILE as a plain-text report: each reading\n"
     "         with its value, unit and verdict (passed, failed, not judged, not measured, NA).\n"},
    {"edit",
     "  zur880-host edit FILE modules\n"
     "  zur880-host edit FILE [--test ID] configuration|limits|result\n",
     "edit     Opens the module setup of the sequence FILE in its editor, in a window (needs a\n"
     "         display); when the window closes after a change, writes FILE again. When FILE\n"
     "         changed meanwhile, asks first: by default the change goes to a new file beside\n"
     "         it, NAME.edited.xml, and the exit status is 1.\n"
     "         configuration, limits and result open that part of a test element of the plug-in\n"
     "         instead: the element whose ID attribute is ID, or the first one that has the part.\n"},
    {"preferences", "  zur880-host preferences\n",
     "preferences\n"
     "         Opens the plug-in's preferences (patient-lead overlay, nomenclature) from the\n"
     "         registry in a window (needs a display); after a change writes them back to the\n"
     "         registry.\n"},
    {"probe", "  zur880-host probe DEVICE...\n",
     "probe    Looks for the analyzer on each serial device and prints one line per device:\n"
     "         device, status (0 nothing recognised, 1 analyzer in local mode, 2 analyzer),\n"
     "         type, serial number, firmware (\"-\" where empty). For status 0 a line on standard\n"
     "         error says why: the device cannot be opened (it does not exist, is a folder or a\n"
     "         plain file, or the user may not use it) or no analyzer answered. Exit status: 0,\n"
     "         or 1 when a device could not be opened.\n"},
    {"measure", "  zur880-host measure [--device PATH] [OPTIONS] TEST...\n",
     "measure  Connects to the analyzer, runs each TEST in order on that one connection,\n"
     "         disconnects, and prints one line per test that ran:\n"
     "           code=N pc=N lead=N|none state=completed|overflow|aborted|not-performed\n"
     "           value=V|overflow|none unit=U\n"
     "         lead=none: the test takes no lead; value=overflow: over range; value=none: it took no\n"
     "         reading (aborted, not performed). TEST is CODE:PC or CODE:PC:LEAD, with a program\n"
     "         code (PC) and lead that the test takes:\n"
     "           CODE  test                           PC          LEAD (default)\n"
     "           1     mains voltage                  1           none\n"
     "           2     protective earth               1           none\n"
     "           3     insulation mains               1           none\n"
     "           4     insulation applied parts       1           0 to 10 (0)\n"
     "           5     earth leakage                  2, 3, 5, 6  none\n"
     "           6     enclosure leakage              2 to 7      0, 1 (1)\n"
     "           7     patient leakage                2 to 7      0 to 10 (0)\n"
     "           8     patient auxiliary              2 to 7      0 to 10 (1)\n"
     "           9     mains on applied part          3, 6        0 to 10 (0)\n"
     "           10    device leakage (alternative)   1           none\n"
     "           11    patient leakage (alternative)  1           0 to 10 (0)\n"
     "           12    differential current           3           none\n"
     "         PC 1 off, 2 open neutral, 3 normal, 4 open earth, 5 to 7 the same three reversed;\n"
     "         LEAD 0 all, 1 to 10 one lead (RA, RL, LA, LL, V1 to V6), the default when left out.\n"
     "         Without --device, measure drives a simulated analyzer inside this program (in real\n"
     "         time): its readings are invented, not measured, and a line on standard error says so.\n"
     "\n"
     "Options of measure:\n"
     "  --device PATH               the analyzer's serial device\n"
     "  --calibrate                 zero the protective-earth test lead first\n"
     "  --load iec|aami             the analyzer's test load (default aami)\n"
     "  --stop-before               stop screen before each change of the outlet's power\n"
     "  --stop-after                stop screen after each change instead of the settling countdown\n"
     "  --on SECONDS                settling time after the outlet switches on (default 2)\n"
     "  --off SECONDS               settling time after it switches off (default 0)\n"
     "  --power-off-screen before|after   when the power-off screen comes (default after)\n"
     "  --map-polarity normal|reverse     the run option MAPPolarity (default normal); no test's\n"
     "                              command uses it: the mains on applied part (test 9) follows PC,\n"
     "                              reversed under 5 to 7\n"
     "  --operator continue|stop    continue at every stop screen and let countdowns run out\n"
     "                              (default), or choose Stop Test on the first screen\n"
     "  --abort-after MS            the operator's Stop, MS milliseconds into the command, which opens\n"
     "                              the analyzer first (while no test runs, as soon as one does)\n"
     "  --gui                       real windows: the screens wait for a person (needs a display)\n"
     "  --transcript FILE           with the simulated analyzer: write what it received to FILE\n"
     "                              (checked before the analyzer is opened)\n"
     "\n"
     "SIGINT, SIGTERM and SIGHUP act as the operator's Stop: the analyzer is switched off and\n"
     "returned to local mode, what was measured is kept, and the exit status is 2; a third signal\n"
     "ends the program at once.\n"
     "\n"
     "Exit status of measure: 0 every test ran and took its reading, 4 every test ran but one took\n"
     "no reading (state=not-performed: the analyzer gave none; standard error names the test),\n"
     "2 the operator stopped, 1 any other failure (the numbered error on standard error, once,\n"
     "with the number of the failure itself). Without --gui, messages for the operator go to\n"
     "standard error.\n"},
    {"version", "  zur880-host version\n", "version  Prints the program's version (also: zur880-host --version).\n"},
};

// What holds for every command.
const char* const kOptions =
    "\n"
    "Options: --NAME VALUE and --NAME=VALUE are the same; after \"--\" every argument is a file,\n"
    "device or test, also one that begins with \"-\". An unknown option is refused (exit status 1).\n";

// The environment, each variable with the commands that read it (names between spaces).
struct EnvironmentHelp {
    // Whole lines with their newlines, joined as they stand. One entry may describe two variables
    // when the same commands read both.
    const char* text;
    // The names need a space before and after each one, the first and the last included, because
    // usage searches for the name between two spaces. Without them a name at either end would not
    // be found, and a bare search could match part of a longer name.
    const char* commands;
};

// An entry that names none of the program's commands would still appear in the full help, but in
// no command's own help. version stands in no entry, so "version --help" has no environment part.
const EnvironmentHelp kEnvironment[] = {
    {"  ZUR880_REGISTRY   the registry file, the plug-in's settings and the serial ports (default\n"
     "                    ~/.config/zur880/registry.json); made, with its folder, when a command\n"
     "                    first needs it; one that cannot be written is error 0x8004F002 with the\n"
     "                    reason\n",
     " templates new run report edit preferences probe measure "},
    {"  QT_LOGGING_RULES  \"zur880.serial=true\" logs every line sent to the analyzer and received\n"
     "                    from it on standard error (the serial log)\n",
     " run probe measure "},
    {"  QT_QPA_PLATFORM   how windows are shown (run --gui, measure --gui, edit, preferences); they\n"
     "                    need a display, and a platform where nobody could answer them\n"
     "                    (\"offscreen\", \"minimal\", \"minimalegl\", one without a screen) is refused\n"
     "  DISPLAY, WAYLAND_DISPLAY\n"
     "                    the display that the windows are shown on\n",
     " run measure edit preferences "},
};

// The folder this program stands in: an installed tree's, or the build's.
QString programFolder()
{
    // The link in /proc leads to the running executable however it was started, through PATH, a
    // relative name or a symbolic link. Qt's own applicationDirPath needs the application object,
    // and the help is printed before runCommand creates one.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The closing lines of the full help. zur880-screens is named only when it stands beside this
// program, since a tree may lack it; zur880-sim is named without a look.
QString programsText()
{
    const QString folder = programFolder();
    const bool screens = QFileInfo::exists(folder + QStringLiteral("/zur880-screens"));
    // Both values go in with one call of arg, which fills %1 and %2 in a single pass. With two
    // calls in a row, a folder whose name holds "%1" could have that part replaced as well.
    return QStringLiteral("\nPrograms: zur880-host and the simulated analyzer zur880-sim (a pseudo-terminal to give as\n"
                          "--device)%1 are in %2.\n")
        .arg(screens ? QStringLiteral(", and zur880-screens,") : QString(), folder);
}

// Returns the table's own entry, not a copy, because usage recognises the chosen command by its
// address. Null means that no entry has the name, which runCommand reports as an unknown command.
const CommandHelp* findCommand(const QString& name)
{
    for (const CommandHelp& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Builds the help for one command, or for all when only is null. The parts keep one order:
// synopses, explanations, the options rule, then the environment and, in the full help, the
// programs. only has to point into kCommands: a copy with the same name would match no entry and
// leave out both synopsis and explanation.
QString usage(const CommandHelp* only)
{
    QString text = QStringLiteral("Usage:\n");
    for (const CommandHelp& c : kCommands)
        if (!only || only == &c)
            text += QString::fromUtf8(c.synopsis);
    if (!only)
        text += QStringLiteral("  zur880-host COMMAND --help\n");
    for (const CommandHelp& c : kCommands)
        if (!only || only == &c)
            text += QLatin1Char('\n') + QString::fromUtf8(c.text);
    text += QString::fromUtf8(kOptions);
    // Gathered on its own first, so that the heading is left out when no variable concerns the
    // command.
    QString environment;
    for (const EnvironmentHelp& e : kEnvironment)
        if (!only || QLatin1String(e.commands).contains(QLatin1Char(' ') + QLatin1String(only->name) + QLatin1Char(' ')))
            environment += QString::fromUtf8(e.text);
    if (!environment.isEmpty())
        text += QStringLiteral("\nEnvironment:\n") + environment;
    if (!only)
        text += programsText();
    return text;
}

// The source given to errors that this program raises itself, as against the library's. measure
// also tells by this text whether a stop came before a test began, so the places that write the
// name out must keep the same spelling.
const QString kSource = QStringLiteral("zur880-host");
// Goes to standard error, so that the readings on standard output can still be taken in by another
// program line by line.
const char* const kSimulatedNotice = "simulated analyzer (no --device): the readings below are invented, not measured";

// Ends the program from wherever it is called, with status 1. std::exit does not unwind the stack,
// so destructors of local objects do not run; it must not be called once an analyzer is connected,
// because measure's disconnection would be skipped.
[[noreturn]] void usageError(const QString& why)
{
    std::fprintf(stderr, "zur880-host: %s (see --help)\n", qPrintable(why));
    std::exit(1);
}

// Only prints: the caller chooses the exit status. The number comes first, then the source in
// brackets, then the description, on one line of standard error.
void printError(const platform::Error& e)
{
    std::fprintf(stderr, "zur880-host: error %s (%s): %s\n", qPrintable(platform::hexNumber(e.number())), qPrintable(e.source()),
                 qPrintable(e.description()));
}

// A text the analyzer sent, as it may be printed: no control character reaches the terminal.
QString field(const QString& s)
{
    // An empty field becomes "-", so that the tab-separated line of probe keeps five columns with
    // something in each.
    return s.isEmpty() ? QStringLiteral("-") : vti::MError::QuoteReply(s);
}

// Without --gui the library's messages go to standard error, each once. The message that reports
// the failure ending the command is held back: the command prints that failure itself, with its
// own number.
class HeldMessages final : public platform::MessageBoxHandler {
public:
    int show(const platform::MessageBoxRequest& request) override
    {
        // The request is kept as a copy and answered at once with the default of its buttons, so
        // the library goes on without waiting. The text is seen only when measure calls print,
        // which it does after the line of the reading.
        m_held.push_back(request);
        return platform::defaultAnswer(request.buttons);
    }
    // Prints what is held. Given the text of the failure being printed: what came before its
    // message, which is dropped; what came after it (a warning of what may still be on) is kept
    // for the next call, after the failure.
    void print(const QString& failure = QString())
    {
        // The failure is recognised by its exact text, at its first occurrence. With A, F and W
        // held, print(F) shows A, drops F and leaves W; the following print() shows W and empties
        // the list. When no held text equals F, everything is shown and nothing stays.
        const auto at = std::find_if(m_held.begin(), m_held.end(), [&](const platform::MessageBoxRequest& r) { return r.text == failure; });
        const auto end = failure.isEmpty() || at == m_held.end() ? m_held.end() : at;
        for (auto r = m_held.begin(); r != end; ++r)
            m_console.show(*r);
        // The message at end is the failure itself and is erased with those before it. When end is
        // already past the last message there is none to add, and stepping one further would leave
        // the vector's range.
        m_held.erase(m_held.begin(), end == m_held.end() ? end : end + 1);
    }

private:
    std::vector<platform::MessageBoxRequest> m_held;
    platform::ConsoleMessageBoxHandler m_console;
};

// The devices to probe; an option is refused, a device named like one follows "--".
QStringList probeDevices(const QStringList& args)
{
    // An empty list is let through here and refused by probe itself.
    QStringList devices;
    // The callback's value is empty for a plain argument and set for an option. The empty list
    // says that no option of probe takes a value, so whatever arrives with one is unknown.
    app::forEachArgument(args, {}, [&](const QString& a, const std::function<QString()>& value) {
        if (value)
            usageError(QStringLiteral("unknown option %1").arg(a));
        if (a.isEmpty())
            usageError(QStringLiteral("probe needs a device path, not an empty one"));
        devices << a;
    });
    return devices;
}

// Asks the devices one after another and prints a line for each, in the order given, also for one
// that cannot be opened. A failure does not end the loop; it only sets the exit status.
int probe(const QStringList& devices)
{
    if (devices.isEmpty())
        usageError(QStringLiteral("probe needs at least one device"));
    vti::CZurMlcQuery query;
    // The query takes a port number, not a path. Each device therefore gets a number of its own, 1
    // for the first, 2 for the second, and setRunDevice ties the path to it before the query uses
    // it.
    int port = 1;
    int rc = 0;
    for (const QString& device : devices) {
        host::HostPortConfig::setRunDevice(port, device);
        const vti::MtiQueryRecord r = query.QueryMTI(port);
        std::printf("%s\t%d\t%s\t%s\t%s\n", qPrintable(device), r.status, qPrintable(field(r.type)), qPrintable(field(r.serialNumber)),
                    qPrintable(field(r.firmware)));
        // Standard output is fully buffered when it is not a terminal. Flushing here lets the line
        // appear as soon as the device is done, and before the line on standard error that
        // explains it.
        std::fflush(stdout);
        // One query object serves every device, so the failure is read before the next device is
        // asked. A port that did not open is told apart from a silent one here, since both may
        // show status 0.
        if (!query.PortFailure().isEmpty()) {
            std::fprintf(stderr, "zur880-host: %s cannot be opened: %s\n", qPrintable(device), qPrintable(query.PortFailure()));
            // Stays 1 even when later devices open. A device that opens but gives no answer leaves
            // the status as it is.
            rc = 1;
        } else if (r.status == 0) {
            std::fprintf(stderr, "zur880-host: %s: no analyzer answered\n", qPrintable(device));
        }
        ++port;
    }
    return rc;
}

// Everything that the arguments of measure decide, read completely before anything starts. The
// analyzer is not touched until measure gets it.
struct MeasureOptions {
    // Empty selects the simulated analyzer. parseMeasure refuses an empty path given with
    // --device, so a script's unset variable cannot turn a real measurement into an invented one.
    QString device;
    bool calibrate = false;
    bool gui = false;
    bool operatorStops = false;
    // -1 means that the option was not given. 0 is a valid time, so it cannot stand for that, and
    // intArg lets no negative number through from the command line.
    int abortAfterMs = -1;
    QString transcript;
    vti::CZurTestOptions test;
    // In the order given, which is the order they run in. The list may be empty when --calibrate
    // is given.
    std::vector<std::shared_ptr<vti::CZurSafetyTest>> tests;
};

const char* stateWord(int32_t state)
{
    switch (state) {
    case vti::etsCompleted: return "completed";
    case vti::etsOverflow: return "overflow";
    case vti::etsAborted: return "aborted";
    // Takes in every state without a word of its own, so a state added to the library would also
    // be printed as not-performed until it gets a case here.
    default: return "not-performed";
    }
}

// Accepts 0 and above. Text that is not wholly a number ("2s"), a negative number and one too
// large for int are all refused with the same message, which names the option.
int intArg(const QString& text, const QString& option)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        usageError(QStringLiteral("%1 needs a whole number, not \"%2\"").arg(option, text));
    return v;
}

// Turns "7:3:2" into test 7 with PC 3 and lead 2, and "7:3" into the same test with the lead that
// Initialize left. A text of the wrong shape is a usage error; a well-formed one that the library
// refuses is printed as a numbered error. Both end the program with status 1, so the caller gets a
// usable test or nothing.
std::shared_ptr<vti::CZurSafetyTest> parseTest(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        usageError(QStringLiteral("a test is CODE:PC or CODE:PC:LEAD, not \"%1\"").arg(text));
    // ok3 starts as true because a text of two parts has no lead to convert and must not fail for
    // it.
    bool ok1 = false, ok2 = false, ok3 = true;
    const int code = parts[0].toInt(&ok1);
    const int pc = parts[1].toInt(&ok2);
    const int lead = parts.size() == 3 ? parts[2].toInt(&ok3) : 0;
    if (!ok1 || !ok2 || !ok3)
        usageError(QStringLiteral("a test is CODE:PC or CODE:PC:LEAD, not \"%1\"").arg(text));
    auto t = std::make_shared<vti::CZurSafetyTest>();
    try {
        t->Initialize(code, pc);
        // No test takes a lead beyond 16 bits; cut down to them, it could pass for another lead.
        if (lead != int16_t(lead))
            vti::MError::RaiseVtiError(vti::errVTI_InvalidTest, QStringLiteral("CZurSafetyTest"), QString(), QVariantList{code, pc, lead});
        // The cast would turn 65537 into 1, a lead that exists, which is why the range is checked
        // first. Without a third part the setter is not called, since the 0 held in lead would
        // replace the test's own default: test 8 defaults to 1, not 0.
        if (parts.size() == 3)
            t->setLeadNo(int16_t(lead));
    } catch (const platform::Error& e) {
        printError(e);
        std::exit(1);
    }
    return t;
}

MeasureOptions parseMeasure(const QStringList& args)
{
    MeasureOptions o;
    bool transcriptGiven = false;
    // These are the options whose branches below call value(). A new option with a value has to be
    // added both here and as a branch.
    const QStringList withValue{"--device", "--on", "--off", "--abort-after", "--transcript", "--load", "--power-off-screen", "--map-polarity", "--operator"};
    // Options and tests may be mixed, because the tests are only collected here. Checks that need
    // more than one argument, such as a transcript together with a device, have to wait until the
    // loop is over.
    app::forEachArgument(args, withValue, [&](const QString& a, const std::function<QString()>& value) {
        if (!value)
            o.tests.push_back(parseTest(a));
        else if (a == QLatin1String("--device")) {
            o.device = value();
            if (o.device.isEmpty())
                usageError(QStringLiteral("--device needs a device path"));
        } else if (a == QLatin1String("--calibrate"))
            o.calibrate = true;
        else if (a == QLatin1String("--gui"))
            o.gui = true;
        else if (a == QLatin1String("--stop-before"))
            o.test.StopBeforeNewPC = true;
        else if (a == QLatin1String("--stop-after"))
            o.test.StopAfterNewPC = true;
        else if (a == QLatin1String("--on"))
            o.test.DelayTimePowerOn = intArg(value(), a);
        else if (a == QLatin1String("--off"))
            o.test.DelayTimePowerOff = intArg(value(), a);
        else if (a == QLatin1String("--abort-after"))
            o.abortAfterMs = intArg(value(), a);
        else if (a == QLatin1String("--transcript")) {
            o.transcript = value();
            // Noted apart from the name, so that an empty name can be told from an option that was
            // not given. Otherwise --transcript with an empty name would run the tests and write
            // nothing.
            transcriptGiven = true;
        } else if (a == QLatin1String("--load")) {
            const QString v = value();
            if (v != QLatin1String("iec") && v != QLatin1String("aami"))
                usageError(QStringLiteral("--load is iec or aami"));
            o.test.TestLoad = v == QLatin1String("iec") ? vti::etlIEC : vti::etlAAMI;
        } else if (a == QLatin1String("--power-off-screen")) {
            const QString v = value();
            if (v != QLatin1String("before") && v != QLatin1String("after"))
                usageError(QStringLiteral("--power-off-screen is before or after"));
            o.test.PowerOFFScreen = v == QLatin1String("before") ? vti::eepo_before : vti::eepo_After;
        } else if (a == QLatin1String("--map-polarity")) {
            const QString v = value();
            if (v != QLatin1String("normal") && v != QLatin1String("reverse"))
                usageError(QStringLiteral("--map-polarity is normal or reverse"));
            o.test.MAPPolarity = v == QLatin1String("reverse") ? vti::eemp_Reverse : vti::eemp_Normal;
        } else if (a == QLatin1String("--operator")) {
            const QString v = value();
            if (v != QLatin1String("continue") && v != QLatin1String("stop"))
                usageError(QStringLiteral("--operator is continue or stop"));
            o.operatorStops = v == QLatin1String("stop");
        } else
            usageError(QStringLiteral("unknown option %1").arg(a));
    });
    // Calibration alone is enough to do, so an empty list of tests is refused only without it.
    if (o.tests.empty() && !o.calibrate)
        usageError(QStringLiteral("measure needs at least one test"));
    if (!o.transcript.isEmpty() && !o.device.isEmpty())
        usageError(QStringLiteral("--transcript is for the simulated analyzer; zur880-sim keeps its own"));
    if (transcriptGiven && o.transcript.isEmpty())
        usageError(QStringLiteral("--transcript needs a file name"));
    return o;
}

// The value as run prints it: a test that was stopped or gave nothing has none, and a reading
// over range is no number. A reading that came before the test failed (a refused switch-off)
// is shown beside its state.
void printReading(const char* what, const vti::CZurTestResult& r, const QString& unit)
{
    // The final state decides first; only when it is neither completed nor overflow does the state
    // of the reading taken earlier count. A test that ended aborted after a completed reading of
    // 0.2 prints state=aborted value=0.2, and one aborted before any reading prints value=none.
    const int32_t taken = r.State() == vti::etsCompleted || r.State() == vti::etsOverflow ? r.State() : r.TakenState();
    const QString value = taken == vti::etsCompleted  ? host::HostUtils::ToText(r.Value())
                          : taken == vti::etsOverflow ? QStringLiteral("overflow")
                                                      : QStringLiteral("none");
    std::printf("%s state=%s value=%s unit=%s\n", what, stateWord(r.State()), qPrintable(value), qPrintable(unit));
    // Each line leaves the program at once, so a reader on a pipe sees it during the run and it
    // precedes what standard error says about the same test.
    std::fflush(stdout);
}

// The failure that ended the command, printed once: the instrument reports each of its failures
// as errVTI_Error after its message, and knows the number of the failure itself.
void printFailure(const platform::Error& e, const vti::CZurVti& instrument)
{
    // LastFailure supplies the number and source, while the description stays that of the error
    // caught. When no number was recorded, or when the error is already a specific one, the error
    // is printed unchanged.
    const platform::ErrorInfo& cause = instrument.LastFailure();
    if (e.number() == vti::errVTI_Error && cause.number != 0)
        printError(platform::Error(cause.number, cause.source, e.description()));
    else
        printError(e);
}

// Connects, calibrates if asked, runs the tests on that connection and disconnects. A failure or a
// stop ends the tests through an exception, but the code after the catch runs in either case: the
// disconnection, the held warnings and the choice of exit status. The objects are declared in the
// order they depend on each other, so the instrument is destroyed before the simulated analyzer it
// talks to.
int measure(const MeasureOptions& o)
{
    // One number serves both cases: the simulated analyzer is created on it, or the given device
    // is tied to it. InitRemote below sees no difference.
    constexpr int kPort = 1;
    // Minutes of measuring are not to be lost to a file that cannot be written.
    std::optional<platform::HeldOutput> transcript;
    // The output is taken hold of before the analyzer is connected and written only at the end. An
    // empty reason means that it can be written.
    if (!o.transcript.isEmpty())
        if (const QString why = transcript.emplace(o.transcript).why(); !why.isEmpty()) {
            printError(platform::Error(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(o.transcript, why)));
            return 1;
        }
    std::unique_ptr<sim::InProcessAnalyzer> simulated;
    if (o.device.isEmpty()) {
        std::fprintf(stderr, "%s\n", kSimulatedNotice);
        simulated = std::make_unique<sim::InProcessAnalyzer>(std::set<int>{kPort});
        // Without this the simulated run would not take the time that the help promises for
        // measure.
        simulated->analyzer().lineTiming = true;
    } else {
        host::HostPortConfig::setRunDevice(kPort, o.device);
    }

    auto instrument = std::make_shared<vti::CZurVti>(std::make_unique<vti::OperatorPowerScreens>());
    *instrument->TestOptions() = o.test;
    // The operator's Stop, from --abort-after or a signal, lands while a test runs: asked for
    // before one starts, it is pressed as soon as the next one has.
    bool stopDue = false;
    const auto pressStop = [&] {
        if (stopDue && instrument->State() == vti::evsBusy) {
            // Cleared before Abort is called, so that one request presses Stop once, even if Abort
            // lets other events run that come back here.
            stopDue = false;
            instrument->Abort();
        }
    };

    // Without a person at the screen, an operator who continues (or stops) answers it; after a
    // signal, every screen is answered with Stop Test.
    int signalled = 0;
    HeldMessages held;
    std::optional<platform::Scoped<platform::setMessageBoxHandler>> heldScope;
    // With --gui the handler that runCommand installed stays in place and the messages open as
    // boxes. The scope ends with measure, before held itself is destroyed.
    if (!o.gui)
        heldScope.emplace(&held);
    const platform::Operator person([&](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        // Comes before the test for --gui, so that a signal also closes real windows that wait for
        // a person. A window without a stopping button gives null and goes on to the rules below.
        if (const char* stopping = signalled ? app::Interrupts::stoppingButton(w.className) : nullptr)
            return platform::OperatorAnswer{QString::fromLatin1(stopping), 0};
        // No answer from here: the screen waits for the person.
        if (o.gui)
            return std::nullopt;
        if (o.operatorStops)
            return platform::OperatorAnswer{QStringLiteral("cmdStop"), 0};
        // Only the stop screen waits for a button. Other screens get no answer, which lets a
        // settling countdown run its full time instead of cutting it short.
        if (w.className == QLatin1String("FStopOnPC"))
            return platform::OperatorAnswer{QStringLiteral("cmdContinue"), 0};
        return std::nullopt;
    });
    // The first signal starts an orderly stop; the second only reports that the stop is still
    // under way.
    const app::Interrupts interrupts([&](int signal, int count) {
        if (count == 1) {
            std::fprintf(stderr, "zur880-host: %s: stopping; the analyzer is switched off and returned to local mode\n",
                         qPrintable(app::Interrupts::name(signal)));
            signalled = signal;
            // While the connection is being made no test runs that Abort could stop, so the
            // connection itself is ended. In any other state the stop is noted and pressed now if
            // a test is busy, or else when the next one starts.
            if (instrument->State() == vti::evsConnecting) {
                instrument->EndRemote(nullptr);  // the connection ends at its next step, closed
            } else {
                stopDue = true;
                pressStop();
            }
            // A screen that is already open was shown before signalled was set, so it may have
            // been left for a person or a countdown. It gets its answer now, after the stop has
            // been noted.
            app::Interrupts::answerDialogOnTop();
        } else {
            std::fprintf(stderr, "zur880-host: %s: still switching the analyzer off; a third signal ends the program at once\n",
                         qPrintable(app::Interrupts::name(signal)));
        }
    });

    int rc = 0;
    bool unread = false;  // a test that ran to its end without a reading
    try {
        // The Stop belongs to the tests: on every way out it is called off, so that it cannot cut
        // the disconnection short.
        struct StopTimer {
            // Stays 0 when no --abort-after was given.
            platform::TimerId id = 0;
            // Runs when the try block is left, normally or by an exception, and so before the
            // catch block and before EndRemote.
            ~StopTimer() { platform::loop().stopTimer(id); }
        } stop;
        // Started before the connection, so connecting counts towards the time. With --abort-after
        // 500 and a connection that takes two seconds, the stop is noted while no test is busy and
        // pressed once the first step runs.
        if (o.abortAfterMs >= 0)
            stop.id = platform::loop().singleShot(o.abortAfterMs, [&] {
                stopDue = true;
                pressStop();
            });
        // Leaves through the same exception as an operator's stop, so both reach the one place
        // that sets status 2.
        const auto stopIfAsked = [&] {
            if (signalled)
                vti::MError::RaiseVtiError(vti::errVTI_UserAbort, QStringLiteral("zur880-host"), QString());
        };
        // Runs one test or the calibration, with a Stop that is due pressed once it runs.
        const auto perform = [&](const std::function<void()>& step) {
            // A signal between two tests must not let the next one switch the outlet on. Raised
            // before the step begins, the exception carries this program's name as its source, by
            // which the loop below knows that the test did not run.
            stopIfAsked();
            // The step does not return until it is over, so the stop has to be pressed from inside
            // it. A timer of 0 ms fires at the first turn of the event loop within the step, when
            // the instrument can be busy.
            const platform::TimerId soon = platform::loop().singleShot(0, pressStop);
            try {
                step();
            } catch (...) {
                // A step that fails early may leave the timer waiting. It is cancelled on both
                // ways out, so that it cannot fire during a later step or the disconnection.
                platform::loop().stopTimer(soon);
                throw;
            }
            platform::loop().stopTimer(soon);
        };
        instrument->InitRemote(kPort);
        // Asked before the state is examined: a signal during the connection leaves it closed, and
        // without this line that would be reported as a failure to connect, with status 1 instead
        // of 2.
        stopIfAsked();
        if (instrument->State() != vti::evsIdle)
            platform::raise(vti::errVTI_NotOpen, QStringLiteral("zur880-host"), QStringLiteral("The analyzer did not connect."));
        if (o.calibrate) {
            try {
                perform([&] { instrument->Calibrate(); });
            } catch (const platform::Error&) {
                // The line is printed for a failed calibration too, with its state and whatever
                // reading was taken, before the outer catch reports the reason.
                printReading("calibrate", *instrument->TestResult(), QStringLiteral("Ohm"));
                throw;
            }
            printReading("calibrate", *instrument->TestResult(), QStringLiteral("Ohm"));
        }
        for (const auto& t : o.tests) {
            // A negative lead number marks a test that takes no lead. 0 is a real choice, all
            // leads, and is printed as a number.
            const QString lead = t->LeadNo() < 0 ? QStringLiteral("none") : QString::number(t->LeadNo());
            const QString head = QStringLiteral("code=%1 pc=%2 lead=%3").arg(t->TestCode()).arg(t->PowerConfig()).arg(lead);
            try {
                perform([&] { instrument->RunSafetyTest(t, nullptr); });
            } catch (const platform::Error& e) {
                // A test that began is printed with its state even when it failed or was stopped.
                // When the stop came before it began, the instrument's result would still be that
                // of the previous step, and printing it here would put an old reading under this
                // test's heading.
                if (e.source() != QLatin1String("zur880-host"))
                    printReading(qPrintable(head), *instrument->TestResult(), t->Unit().toString());
                throw;
            }
            printReading(qPrintable(head), *instrument->TestResult(), t->Unit().toString());
            // Shows what the library reported during this test right after its reading, and leaves
            // the list empty for the next test.
            held.print();
            if (instrument->TestResult()->State() == vti::etsNotPerformed) {
                std::fprintf(stderr, "zur880-host: %s: the analyzer gave no reading (not measured)\n", qPrintable(head));
                // Such a test does not end the command: the remaining ones still run, and only the
                // exit status tells of it at the end.
                unread = true;
            }
        }
    } catch (const platform::Error& e) {
        // Messages from before the failure come first, then the failure itself. Later ones stay
        // held until after the disconnection, which may add its own.
        held.print(e.description());
        // The one error that is not a failure. It comes from the operator's Stop, from
        // --abort-after and from a signal, and the message names the signal if there was one.
        if (e.number() == vti::errVTI_UserAbort) {
            const QString by = signalled ? app::Interrupts::name(signalled) : QStringLiteral("the operator");
            std::fprintf(stderr, "zur880-host: stopped by %s\n", qPrintable(by));
            rc = 2;
        } else {
            printFailure(e, *instrument);
            rc = 1;
        }
    }
    // Reached after success, failure and stop alike, also when the connection did not come about.
    // The exit status is settled only afterwards, because switching off can still fail.
    instrument->EndRemote(nullptr);
    held.print();
    // A signal that arrives once the last test is over finds no test to stop and raises nothing.
    // The command still ends as stopped, although all readings were printed.
    if (rc == 0 && signalled) {
        std::fprintf(stderr, "zur880-host: stopped by %s\n", qPrintable(app::Interrupts::name(signalled)));
        rc = 2;
    }
    // The weakest result: a stop or a failure keeps its own status. A missing reading together
    // with a signal therefore gives 2, not 4.
    if (rc == 0 && unread)
        rc = 4;
    // The analyzer may still be energised or under remote control: the warning said so.
    if (!instrument->SwitchOffsConfirmed())
        rc = 1;

    // Written after EndRemote, so that the lines of switching off and returning to local mode are
    // in it too, and also after a failed or stopped run.
    if (simulated && transcript) {
        const QString why = transcript->write(simulated->analyzer().transcriptText().toLatin1());
        if (!why.isEmpty()) {
            printError(platform::Error(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(o.transcript, why)));
            // A status already set says more about the measurement and is kept; only a run that
            // was otherwise good turns into 1.
            return rc ? rc : 1;
        }
    }
    return rc;
}

// Real windows need a display, and Qt ends the program with an abort when it finds none. Where
// nothing names one, there is none; otherwise Qt is offered the offscreen platform after the one
// it would take, and landing there means that the display did not answer.
bool displayOffered()
{
    // Only asks whether anything is named, not whether it works. A platform that is named but
    // unusable passes here and is refused after Qt has started.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Returns whether the offscreen platform was added as the last resort (not when it was asked for).
bool offerOffscreenLast()
{
    // Has to run before the QApplication is created, which reads the variable. Qt tries the names
    // between semicolons in turn: with only DISPLAY set the result is "xcb;offscreen", and
    // "wayland" becomes "wayland;offscreen".
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        // Both signs are needed to try Wayland first. With WAYLAND_DISPLAY alone, xcb is the only
        // display platform tried.
        const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") == "wayland";
        platforms = wayland ? "wayland;xcb" : "xcb";
    }
    // The user's own list stays as it is. The false lets runCommand say later that offscreen was
    // asked for, instead of that no display was found.
    if (platforms.split(';').contains("offscreen"))
        return false;
    qputenv("QT_QPA_PLATFORM", platforms + ";offscreen");
    return true;
}

// Platforms whose windows nobody can see, so nobody could answer them.
bool nobodyAnswersOn(const QString& platform)
{
    // Compared with the platform that Qt really started, not with the one asked for, so a fallback
    // is noticed too.
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") || platform == QLatin1String("minimalegl");
}

// What shows windows (the command, "run --gui") and on which platform, for a platform that ends
// the program while it starts.
QString g_showingWindows;
// The first name of the platform list only: "xcb;offscreen" is told as "xcb", without the last
// resort that was added for the user.
QByteArray g_platformAsked;

// While Qt looks for a platform: its notes on the ones that failed are ours to tell. A platform
// that fails for good would end the program with an abort: it ends with the reason instead.
void dropPlatformMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Warnings about platforms that were tried and failed are dropped, since runCommand gives one
    // line of its own if none of them will do.
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "zur880-host: %s shows windows and needs a display, but the platform \"%s\" could not start\n",
                     qPrintable(g_showingWindows), g_platformAsked.constData());
        std::fflush(stderr);
        // Returning from a fatal message would let Qt abort. _Exit leaves at once without running
        // destructors or exit handlers on a half-built application, so standard error is flushed
        // by hand first.
        std::_Exit(1);
    }
}

// Prints the reason only; the caller returns the status. With a platform name the blame goes to
// the variable that asked for it, without one to the missing display.
void noDisplay(const QString& what, const QString& platformAskedFor = QString())
{
    if (!platformAskedFor.isEmpty())
        std::fprintf(stderr, "zur880-host: %s shows windows and needs a display, but QT_QPA_PLATFORM asks for the %s platform\n",
                     qPrintable(what), qPrintable(platformAskedFor));
    else
        std::fprintf(stderr, "zur880-host: %s shows windows and needs a display, but none was found\n", qPrintable(what));
}

// Goes from the arguments to the display, then to the application object, and only then to the
// command. The order matters: help and mistakes in the arguments need no display, and the
// environment and the message handler have to be set before Qt starts.
int runCommand(int argc, char** argv)
{
    QString command = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command.isEmpty() || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        // Help that was asked for is output, with status 0. A missing or empty command is a
        // mistake: the same text goes to standard error, with status 1.
        std::fputs(qPrintable(usage(nullptr)), command.isEmpty() ? stderr : stdout);
        return command.isEmpty() ? 1 : 0;
    }
    // Becomes the ordinary command, so that arguments after it are checked in the same way.
    if (command == QLatin1String("--version"))
        command = QStringLiteral("version");
    const CommandHelp* help = findCommand(command);
    if (!help)
        usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    // Copied before the QApplication is created, because Qt takes options of its own out of argv.
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The arguments first, each command's read by the one reader that knows its options: a
    // mistake in them is told before anything starts, a display included.
    std::optional<MeasureOptions> measureOptions;
    QStringList devices;
    // These two cannot work without a window. For measure the value comes from its options, and
    // for the remaining commands checkArguments sets it.
    bool gui = command == QLatin1String("edit") || command == QLatin1String("preferences");
    try {
        if (command == QLatin1String("version")) {
            app::forEachArgument(args, {}, [](const QString& a, const std::function<QString()>& value) {
                throw app::UsageError{value ? QStringLiteral("unknown option %1").arg(a) : QStringLiteral("version takes no arguments")};
            });
            std::printf("zur880-host %s\n", ZUR880_VERSION);
            return 0;
        }
        if (command == QLatin1String("measure")) {
            measureOptions = parseMeasure(args);
            gui = measureOptions->gui;
        } else if (command == QLatin1String("probe")) {
            devices = probeDevices(args);
        } else if (command == QLatin1String("edit")) {
            if (!app::checkEditArguments(args))
                return 1;
        } else if (command == QLatin1String("preferences")) {
            if (!app::checkPreferencesArguments(args))
                return 1;
        } else if (!app::checkArguments(command, args, gui)) {
            // checkArguments has already printed the reason, so nothing is added here.
            return 1;
        }
    } catch (const app::UsageError& u) {
        usageError(u.why);
    } catch (const app::HelpAsked&) {
        // Only the help of the command named, on standard output. Asking for it is no mistake,
        // even when the other arguments are incomplete.
        std::fputs(qPrintable(usage(help)), stdout);
        return 0;
    }

    // The words used in messages about the display. run and measure need one only because of
    // --gui, so the option is named with them.
    const QString what = command == QLatin1String("run") || command == QLatin1String("measure") ? command + QStringLiteral(" --gui") : command;
    bool offscreenMeansNoDisplay = false;
    if (gui) {
        if (!displayOffered()) {
            noDisplay(what);
            return 1;
        }
        offscreenMeansNoDisplay = offerOffscreenLast();
    } else {
        // Commands without windows still create a QApplication, which would look for a display. A
        // platform that the user chose is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The windows nobody sees have nothing to say on the terminal; the serial log, when
        // turned on, does.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg || qstrcmp(context.category, lcSerial().categoryName()) == 0)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
    }
    std::optional<QtMessageHandler> quietPlatforms;
    if (gui) {
        g_showingWindows = what;
        // Read after offerOffscreenLast, which fills the variable when it was empty; before that
        // there might be no name to tell.
        g_platformAsked = qgetenv("QT_QPA_PLATFORM").split(';').value(0);
        quietPlatforms = qInstallMessageHandler(dropPlatformMessages);
    }
    QApplication app(argc, argv);
    // The handler is in place only while the application object is being built. The previous one
    // comes back afterwards, so later messages of Qt are no longer dropped.
    if (quietPlatforms)
        qInstallMessageHandler(*quietPlatforms);
    // Windows that nobody sees (the offscreen platform asked for or fallen back on, the minimal
    // ones) would wait for a person for ever; on a platform without a screen, Qt would end the
    // program at the first window.
    if (gui) {
        const QString platform = QGuiApplication::platformName();
        if (nobodyAnswersOn(platform)) {
            // Offscreen reached as the last resort means that no display answered, so no platform
            // is blamed. Offscreen that the user asked for, and the minimal platforms, are named
            // in the message.
            noDisplay(what, platform == QLatin1String("offscreen") && offscreenMeansNoDisplay ? QString() : platform);
            return 1;
        }
        if (QGuiApplication::screens().isEmpty()) {
            std::fprintf(stderr, "zur880-host: %s shows windows and needs a display, but the platform \"%s\" has no screen\n",
                         qPrintable(what), qPrintable(platform));
            return 1;
        }
    }
    // A port number names the device that the run was given or that the host's settings name.
    platform::Scoped<platform::setPortLookup> ports(host::HostPortConfig::DevicePath);

    // Declared here so that it outlives the command that uses it. Without windows it is not
    // installed, and measure sets a handler of its own.
    platform::GuiMessageBoxHandler guiBoxes;
    if (gui)
        platform::setMessageBoxHandler(&guiBoxes);

    if (command == QLatin1String("probe"))
        return probe(devices);
    if (command == QLatin1String("measure"))
        return measure(*measureOptions);
    if (command == QLatin1String("edit"))
        return app::edit(args);
    if (command == QLatin1String("templates"))
        return app::templates(args);
    if (command == QLatin1String("new"))
        return app::newSequence(args);
    if (command == QLatin1String("run"))
        return app::run(args);
    if (command == QLatin1String("report"))
        return app::report(args);
    // Reached by preferences, the one command in the table that no line above has taken.
    return app::preferences(args);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before everything else, so that the standard descriptors are in order before any file
    // or serial port is opened and before the first line is printed.
    app::StandardStreams streams;
    const int rc = runCommand(argc, argv);
    // Asked after runCommand has returned, when the command has printed all its lines and the
    // application object is gone. Lost output overrides every status of the command: a measurement
    // that would have ended with 0 or 4 ends with 1, since its readings may not have arrived.
    return streams.kept() ? rc : 1;
}
