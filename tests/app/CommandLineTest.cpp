// zur880-host's command line as people use it: every command's --help, commands that show windows
// where there is no display, edit refusing a file it could not write back, and probe telling why it
// found nothing.
#include "HostProcess.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>
#include <vector>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No display at all: nothing names one, and Qt is not told to draw offscreen.
HostSetup withoutDisplay()
{
    HostSetup s;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        s.environment.remove(QString::fromLatin1(name));
    return s;
}

// A pseudo-terminal that nobody answers on; its device is slave().
class SilentTerminal {
public:
    SilentTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~SilentTerminal()
    {
        if (m_master >= 0)
            close(m_master);
    }
    SilentTerminal(const SilentTerminal&) = delete;
    SilentTerminal& operator=(const SilentTerminal&) = delete;
    QString slave() const { return m_slave; }

private:
    int m_master;
    QString m_slave;
};

}  // namespace

TEST(CommandLine, EveryCommandExplainsItselfWithHelpEvenWithoutADisplay)
{
    const QStringList commands{"templates", "new", "run", "report", "edit", "preferences", "probe", "measure", "version"};
    for (const QString& command : commands) {
        // --help anywhere among the arguments, even after a file or a device.
        for (const QStringList& args : {QStringList{command, QStringLiteral("--help")}, QStringList{command, QStringLiteral("x.xml"), QStringLiteral("-h")}}) {
            const HostRun r = host(args, withoutDisplay());
            EXPECT_EQ(r.exitCode, 0) << qPrintable(args.join(' ')) << qPrintable(r.err);
            EXPECT_FALSE(r.crashed) << qPrintable(command);
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage:\n  zur880-host %1").arg(command))) << qPrintable(r.out);
            EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
            // Its own usage, not every command's.
            for (const QString& other : commands)
                EXPECT_TRUE(other == command || !r.out.contains(QStringLiteral("zur880-host %1").arg(other)))
                    << qPrintable(command) << " shows " << qPrintable(other);
        }
    }
    const HostRun all = host({QStringLiteral("--help")});
    EXPECT_EQ(all.exitCode, 0);
    for (const QString& command : commands)
        EXPECT_TRUE(all.out.contains(QStringLiteral("  zur880-host %1").arg(command))) << qPrintable(command);

    const HostRun version = host({QStringLiteral("version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("zur880-host "))) << qPrintable(version.out);
    const HostRun dashed = host({QStringLiteral("--version")});
    EXPECT_EQ(dashed.exitCode, 0);
    EXPECT_EQ(dashed.out, version.out);
}

TEST(CommandLine, CommandsThatShowWindowsSayTheyNeedADisplayWhenThereIsNone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.xml"));
    HostSetup silentDisplay = withoutDisplay();
    silentDisplay.environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));  // names a display that nobody serves
    struct Case {
        QStringList args;
        const char* what;
    };
    // The offscreen platform, as CI asks for it, draws windows that nobody can answer.
    HostSetup offscreen;
    offscreen.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    offscreen.waitMs = 20000;
    const QString noneFound = QStringLiteral("none was found");
    const QString offscreenAsked = QStringLiteral("QT_QPA_PLATFORM asks for the offscreen platform");
    for (const auto& [setup, why] : {std::pair{withoutDisplay(), noneFound}, std::pair{silentDisplay, noneFound}, std::pair{offscreen, offscreenAsked}}) {
        for (const Case& c : {Case{{"edit", file, "modules"}, "edit"}, Case{{"edit", file, "--test", "2", "limits"}, "edit"},
                              Case{{"preferences"}, "preferences"}, Case{{"run", file, "--gui"}, "run --gui"},
                              Case{{"measure", "--gui", "1:1"}, "measure --gui"}}) {
            const HostRun r = host(c.args, setup);
            EXPECT_FALSE(r.crashed) << qPrintable(c.args.join(' '));
            EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: %1 shows windows and needs a display, but %2\n").arg(QLatin1String(c.what), why))
                << qPrintable(r.err);
        }
    }
    // Platforms where nobody could answer a window: they would wait for ever or end the program
    // with an abort. Each is told with the reason; minimalegl and a framebuffer without a device
    // may fail as they start, or start without a screen: either is said.
    struct Platform {
        const char* name;
        QStringList says;
    };
    for (const Platform& p : {Platform{"minimal", {"QT_QPA_PLATFORM asks for the minimal platform"}},
                              Platform{"minimalegl", {"QT_QPA_PLATFORM asks for the minimalegl platform", "the platform \"minimalegl\" could not start"}},
                              Platform{"linuxfb:fb=/dev/zur880-no-framebuffer",
                                       {"the platform \"linuxfb\" has no screen", "the platform \"linuxfb:fb=/dev/zur880-no-framebuffer\" could not start"}}}) {
        HostSetup setup;
        setup.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(p.name));
        setup.waitMs = 20000;
        for (const QStringList& args : {QStringList{"preferences"}, QStringList{"run", file, "--gui"}}) {
            const HostRun r = host(args, setup);
            EXPECT_FALSE(r.crashed) << p.name << qPrintable(r.err);
            EXPECT_EQ(r.exitCode, 1) << p.name;
            const QString what = args.size() > 1 ? QStringLiteral("run --gui") : args[0];
            EXPECT_TRUE(std::any_of(p.says.begin(), p.says.end(), [&](const QString& says) {
                // Under the sanitizers the framebuffer platform's own leaks are told after it.
                return r.err.contains(QStringLiteral("zur880-host: %1 shows windows and needs a display, but %2\n").arg(what, says));
            })) << p.name << ": " << qPrintable(r.err);
        }
    }

    // A mistake in the arguments is told first.
    const HostRun r = host({QStringLiteral("edit"), file}, withoutDisplay());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("edit needs a sequence file and what to edit"))) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(CommandLine, ProbeTellsWhyItFoundNoAnalyzer)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SilentTerminal silent;
    ASSERT_FALSE(silent.slave().isEmpty());
    struct Case {
        QString device;
        int exitCode;
        QString says;
    };
    for (const Case& c : {Case{QStringLiteral("/dev/zur880-none"), 1, QStringLiteral("cannot be opened: No such file or directory")},
                          Case{dir.path(), 1, QStringLiteral("cannot be opened: it is a folder, not a serial device")},
                          Case{plain, 1, QStringLiteral("cannot be opened: it is a plain file, not a serial device")},
                          Case{silent.slave(), 0, QStringLiteral(": no analyzer answered")}}) {
        const HostRun r = host({QStringLiteral("probe"), c.device});
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.device);
        EXPECT_EQ(r.out, QStringLiteral("%1\t0\t-\t-\t-\n").arg(c.device));
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: %1%2%3\n").arg(c.device, c.says.startsWith(':') ? QString() : QStringLiteral(" "), c.says))
            << qPrintable(r.err);
    }

    // A device the user may not use: the group that may is named. Run as root, the program
    // becomes another user for it; another user takes the use away from itself.
    HostSetup someoneElse;
    const QByteArray slave = QFile::encodeName(silent.slave());
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(slave.constData(), 0660), 0);
        someoneElse.uid = someoneElse.gid = 65534;
    } else {
        ASSERT_EQ(chmod(slave.constData(), 0), 0);
    }
    const HostRun r = host({QStringLiteral("probe"), silent.slave()}, someoneElse);
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zur880-host: %1 cannot be opened: Permission denied").arg(silent.slave()))) << qPrintable(r.err);
    struct stat st {};
    const struct group* owner = stat(slave.constData(), &st) == 0 ? getgrgid(st.st_gid) : nullptr;
    if (geteuid() == 0 && owner) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("only members of the group \"%1\" may use it (serial adapters usually belong to \"dialout\")")
                                       .arg(QString::fromLocal8Bit(owner->gr_name))))
            << qPrintable(r.err);
    }
}

// An edit that could not be written back would be lost when its window closes: a file that is
// read-only, or in a folder the user may not write, is refused with the reason before the window
// opens, and stays as it was. Root may write in any folder: there the program runs as another user.
TEST(CommandLine, EditRefusesAFileItCannotWriteBackBeforeItsWindowOpens)
{
    const QByteArray sequence = "<Sequence>\n"
                                "  <TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestGroup\" TestID=\"900\" ID=\"1\"/>\n"
                                "  <TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestSingle\" TestID=\"200\" ID=\"2\"/>\n"
                                "</Sequence>\n";
    QTemporaryDir dir;
    const bool root = geteuid() == 0;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("closed")));
    const QString readOnly = dir.filePath(QStringLiteral("read-only.xml"));
    const QString inClosedFolder = dir.filePath(QStringLiteral("closed/sequence.xml"));
    for (const QString& path : {readOnly, inClosedFolder}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(sequence), sequence.size());
    }
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Another user's file that everybody may write, in a folder with the sticky bit as /tmp has:
    // the user may write it but not replace it, as the write-back does.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath(QStringLiteral("shared"))).constData(), 01777), 0);
    const QString othersInSticky = dir.filePath(QStringLiteral("shared/sequence.xml"));
    {
        QFile f(othersInSticky);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(sequence), sequence.size());
    }
    ASSERT_EQ(chmod(QFile::encodeName(othersInSticky).constData(), 0666), 0);
    const QString notReplaceable = QStringLiteral("%1: it belongs to another user, in the folder %2, where only a file's owner may replace it")
                                       .arg(QString::fromLocal8Bit(std::strerror(EPERM)), dir.filePath(QStringLiteral("shared")));
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath(QStringLiteral("closed"))).constData(), root ? 0755 : 0555), 0);
    HostSetup asIs;
    asIs.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    asIs.waitMs = 30000;  // an opened window would wait for the operator
    HostSetup someoneElse = asIs;
    if (root)
        someoneElse.uid = someoneElse.gid = 65534;
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Case {
        QStringList args;
        HostSetup setup;
        QString why;
    };
    for (const Case& c : {Case{{"edit", readOnly, "modules"}, asIs, QStringLiteral("it is read-only")},
                          Case{{"edit", readOnly, "--test", "2", "limits"}, asIs, QStringLiteral("it is read-only")},
                          Case{{"edit", inClosedFolder, "modules"}, someoneElse, denied},
                          Case{{"edit", inClosedFolder, "configuration"}, someoneElse, denied},
                          Case{{"edit", othersInSticky, "modules"}, someoneElse, notReplaceable},
                          Case{{"edit", othersInSticky, "--test", "2", "limits"}, someoneElse, notReplaceable}}) {
        if (c.args[1] == othersInSticky && !root)
            continue;  // only root can make another user's file
        const HostRun r = host(c.args, c.setup);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F012 (zur880-host): The file %1 cannot be written: %2\n").arg(c.args[1], c.why));
        EXPECT_EQ(textOf(c.args[1]).toUtf8(), sequence) << qPrintable(c.args.join(' '));
    }
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("closed"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sequence.xml")});
}

// A change to the preferences that could not be written to the registry would be lost when the
// window closes: a registry file that is read-only, or another user's in a folder with the sticky
// bit, is refused with the registry's error and the reason before the window opens, and stays as
// it was. Root may replace another user's file: there the program runs as another user.
TEST(CommandLine, PreferencesRefuseARegistryTheyCannotWriteBeforeTheirWindowOpens)
{
    const QByteArray settings = R"({ "HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\ZUR880": { "Overlay": 0 } })";
    QTemporaryDir dir;
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_EQ(chmod(QFile::encodeName(dir.filePath(QStringLiteral("shared"))).constData(), 01777), 0);
    const QString readOnly = dir.filePath(QStringLiteral("registry.json"));
    const QString othersInSticky = dir.filePath(QStringLiteral("shared/registry.json"));
    for (const QString& path : {readOnly, othersInSticky}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(settings), settings.size());
    }
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(othersInSticky).constData(), 0666), 0);
    struct Case {
        QString registry;
        bool asAnotherUser;
        QString why;
    };
    for (const Case& c : {Case{readOnly, false, QStringLiteral("it is read-only")},
                          Case{othersInSticky, true,
                               QStringLiteral("%1: it belongs to another user, in the folder %2, where only a file's owner may replace it")
                                   .arg(QString::fromLocal8Bit(std::strerror(EPERM)), dir.filePath(QStringLiteral("shared")))}}) {
        if (c.asAnotherUser && !root)
            continue;  // only root can make another user's file
        HostSetup setup;
        setup.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        setup.environment.insert(QStringLiteral("ZUR880_REGISTRY"), c.registry);
        setup.waitMs = 30000;  // an opened window would wait for the operator
        if (c.asAnotherUser)
            setup.uid = setup.gid = 65534;
        const HostRun r = host({QStringLiteral("preferences")}, setup);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.registry);
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F002 (Registry): The registry file %1 cannot be written: %2\n").arg(c.registry, c.why));
        EXPECT_EQ(textOf(c.registry).toUtf8(), settings) << qPrintable(c.registry);
    }
}

// Options as GNU programs take them: "--name=value", "--" before operands that look like options,
// an unknown option or a value where none belongs refused with the usage line and exit status 1.
struct ArgumentCase {
    const char* name;
    QStringList args;  // "FILE": a device check in the working folder, "OUT": a file to write there
    int exitCode;
    QString out;  // what standard output holds
    QString err;  // what standard error holds
};

class CommandLineArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineArguments, AreReadAsGnuProgramsReadTheirs)
{
    const ArgumentCase& c = GetParam();
    QTemporaryDir dir;
    for (const char* name : {"c.xml", "-c.xml"})
        ASSERT_TRUE(writeDeviceCheck(dir.filePath(QString::fromLatin1(name)), {200, 400}));
    HostSetup setup;
    setup.workingDirectory = dir.path();
    const HostRun r = host(c.args, setup);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(c.out)) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains(c.err)) << qPrintable(r.err);
    for (const QString& results : {QStringLiteral("o.xml"), QStringLiteral("--help")})
        if (c.args.contains(QStringLiteral("--results=") + results) || c.args.join(' ').contains(QStringLiteral("--results ") + results)) {
            EXPECT_TRUE(textOf(dir.filePath(results)).contains(QStringLiteral("230.4"))) << qPrintable(results);
        }
}

const QString kPassed = QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArguments,
    testing::Values(ArgumentCase{"ValueAfterEquals", {"run", "c.xml", "--results=o.xml", "--operator=continue"}, 0, kPassed, {}},
                    ArgumentCase{"OperandAfterDoubleDash", {"run", "--results=o.xml", "--", "-c.xml"}, 0, kPassed, {}},
                    ArgumentCase{"EmptyValueAfterEquals", {"run", "c.xml", "--results="}, 1, {}, "--results needs a file name"},
                    ArgumentCase{"FlagWithAValue", {"run", "c.xml", "--gui=yes"}, 1, {}, "zur880-host: --gui takes no value (see --help)\n"},
                    ArgumentCase{"UnknownOptionOfRun", {"run", "c.xml", "--result=o.xml"}, 1, {}, "zur880-host: unknown option --result (see --help)\n"},
                    ArgumentCase{"ProbeRefusesAnOption", {"probe", "--foo"}, 1, {}, "zur880-host: unknown option --foo (see --help)\n"},
                    ArgumentCase{"ProbeRefusesAnEmptyDevice", {"probe", ""}, 1, {}, "zur880-host: probe needs a device path, not an empty one (see --help)\n"},
                    ArgumentCase{"ProbeTakesADeviceNamedLikeOne", {"probe", "--", "--foo"}, 1, "--foo\t0\t-\t-\t-\n", "--foo cannot be opened: No such file or directory"},
                    ArgumentCase{"MeasureValueAfterEquals", {"measure", "--on=x", "1:1"}, 1, {}, "--on needs a whole number, not \"x\""},
                    ArgumentCase{"MeasureEmptyTranscript", {"measure", "--transcript=", "1:1"}, 1, {}, "--transcript needs a file name"},
                    ArgumentCase{"NewWithModuleAfterEquals", {"new", "n.xml", "--module=ECG:BF:0", "100"}, 1, {}, "LEADS 1 to 10, not \"ECG:BF:0\""},
                    ArgumentCase{"TemplatesRefusesAnOption", {"templates", "--all"}, 1, {}, "unknown option --all"},
                    ArgumentCase{"ReportRefusesAnOption", {"report", "--brief", "c.xml"}, 1, {}, "unknown option --brief"},
                    ArgumentCase{"ReportOfAFileNamedLikeAnOption", {"report", "--", "-c.xml"}, 0, "Mains voltage", {}},
                    ArgumentCase{"EditRefusesAnOption", {"edit", "c.xml", "--all", "modules"}, 1, {}, "unknown option --all"},
                    ArgumentCase{"PreferencesFlagWithAValue", {"preferences", "--gui=no"}, 1, {}, "--gui takes no value"},
                    // An option's value is that value, whatever it looks like; --help elsewhere
                    // wins over a mistake before it.
                    ArgumentCase{"HelpAsAValueIsThatValue", {"run", "c.xml", "--results", "--help"}, 0, kPassed, {}},
                    ArgumentCase{"HelpAfterAWrongTest", {"measure", "99:1", "--help"}, 0, "Usage:\n  zur880-host measure", {}},
                    ArgumentCase{"HelpAfterAnOperandTooMany", {"templates", "x", "--help"}, 0, "Usage:\n  zur880-host templates", {}},
                    // --gui is an option of run and measure only.
                    ArgumentCase{"ReportHasNoGui", {"report", "c.xml", "--gui"}, 1, {}, "zur880-host: unknown option --gui (see --help)\n"},
                    ArgumentCase{"TemplatesHasNoGui", {"templates", "--gui"}, 1, {}, "zur880-host: unknown option --gui (see --help)\n"},
                    ArgumentCase{"NewHasNoGui", {"new", "n.xml", "--gui", "200"}, 1, {}, "zur880-host: unknown option --gui (see --help)\n"},
                    ArgumentCase{"VersionHasNoGui", {"version", "--gui"}, 1, {}, "zur880-host: unknown option --gui (see --help)\n"},
                    ArgumentCase{"StandardByItsFullName", {"run", "c.xml", "--standard=IEC 60601-1 3rd edition, class I"}, 0, kPassed, {}},
                    ArgumentCase{"StandardByItsIdentifier", {"run", "c.xml", "--standard", "IEC 60601-1"}, 0, kPassed, {}},
                    ArgumentCase{"StandardByItsEditionAlone", {"run", "c.xml", "--standard", "3rd edition, class I"}, 0, kPassed, {}},
                    ArgumentCase{"UnknownStandardListsTheCarriedOnesWhole",
                                 {"run", "c.xml", "--standard", "IEC 60601-1 2nd edition"},
                                 1,
                                 {},
                                 "the standard \"IEC 60601-1 2nd edition\" (it carries: \"IEC 60601-1 3rd edition, class I\") (see --help)"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// --help tells where the settings are, how to see the serial line, where the programs are (the
// folder of this program, as built or installed) and how an operator leaves a run in the guide.
TEST(CommandLine, HelpNamesTheEnvironmentTheProgramsAndTheWayOutOfTheGuide)
{
    const HostRun all = host({QStringLiteral("--help")});
    const QString programs = QFileInfo(QStringLiteral(ZUR880_HOST_PATH)).canonicalPath();
    for (const QString& says : {QStringLiteral("ZUR880_REGISTRY"), QStringLiteral("~/.config/zur880/registry.json"),
                                QStringLiteral("QT_LOGGING_RULES  \"zur880.serial=true\""), QStringLiteral("--NAME=VALUE"),
                                QStringLiteral("and zur880-screens, are in %1.\n").arg(programs),
                                QStringLiteral("closing its window shows it again: Ctrl+Q, then\n         Yes ends the run")})
        EXPECT_TRUE(all.out.contains(says)) << qPrintable(says);
}

// Each command's help names the environment that it reads, and only that.
TEST(CommandLine, EachCommandsHelpNamesTheEnvironmentItReads)
{
    struct Reads {
        const char* command;
        std::vector<const char*> variables;
    };
    const std::vector<const char*> all{"ZUR880_REGISTRY", "QT_LOGGING_RULES", "QT_QPA_PLATFORM", "DISPLAY"};
    for (const Reads& c : {Reads{"templates", {"ZUR880_REGISTRY"}},
                           Reads{"new", {"ZUR880_REGISTRY"}},
                           Reads{"report", {"ZUR880_REGISTRY"}},
                           Reads{"run", {"ZUR880_REGISTRY", "QT_LOGGING_RULES", "QT_QPA_PLATFORM", "DISPLAY"}},
                           Reads{"measure", {"ZUR880_REGISTRY", "QT_LOGGING_RULES", "QT_QPA_PLATFORM", "DISPLAY"}},
                           Reads{"probe", {"ZUR880_REGISTRY", "QT_LOGGING_RULES"}},
                           Reads{"edit", {"ZUR880_REGISTRY", "QT_QPA_PLATFORM", "DISPLAY"}},
                           Reads{"preferences", {"ZUR880_REGISTRY", "QT_QPA_PLATFORM", "DISPLAY"}},
                           Reads{"version", {}}}) {
        const HostRun r = host({QString::fromLatin1(c.command), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << c.command;
        EXPECT_EQ(r.out.contains(QStringLiteral("\nEnvironment:\n")), !c.variables.empty()) << c.command;
        for (const char* variable : all) {
            const bool reads = std::find(c.variables.begin(), c.variables.end(), std::string_view(variable)) != c.variables.end();
            EXPECT_EQ(r.out.contains(QStringLiteral("  %1").arg(QLatin1String(variable))), reads) << c.command << " " << variable;
        }
    }
}

// A registry file whose folder is missing is made with its folder; one that cannot be written
// stops the command with the registry's numbered error and the system's reason.
TEST(CommandLine, ARegistryThatCannotBeWrittenGivesItsNumberedErrorAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther));
    QFile plain(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                                                 | QFileDevice::ExeOther));
    struct Case {
        const char* registry;
        const char* folder;  // the folder that cannot be made; none when the command succeeds
        const char* reason;
        bool asAnotherUser;  // run as root, the program becomes another user, who may not write into "locked"
    };
    for (const Case& c : {Case{"missing/deeper/registry.json", nullptr, nullptr, false},
                          Case{"notes.txt/registry.json", "notes.txt", "Not a directory", false},
                          Case{"locked/missing/registry.json", "locked/missing", "Permission denied", true}}) {
        const QString registry = dir.filePath(QString::fromLatin1(c.registry));
        HostSetup setup;
        setup.environment.insert(QStringLiteral("ZUR880_REGISTRY"), registry);
        if (c.asAnotherUser && geteuid() == 0)
            setup.uid = setup.gid = 65534;
        const HostRun r = host({QStringLiteral("templates")}, setup);
        if (!c.folder) {
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
            EXPECT_TRUE(textOf(registry).contains(QStringLiteral("ZUR880"))) << c.registry;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << c.registry;
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F002 (Registry): The registry file %1 cannot be written: its folder %2 cannot "
                                        "be made: %3\n")
                             .arg(registry, dir.filePath(QString::fromLatin1(c.folder)), QString::fromLatin1(c.reason)));
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
    }
}

// zur880-sim takes only whole numbers of at least 0 for counts and delays, and says why it cannot
// write its transcript.
TEST(CommandLine, TheSimulatorRefusesBadNumbersAndSaysWhyItsTranscriptCannotBeWritten)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int exitCode;
        QString err;
    };
    const QString transcript = dir.filePath(QStringLiteral("missing/t.txt"));
    for (const Case& c : {Case{{"--dots", "x"}, 2, "zur880-sim: --dots needs a whole number of at least 0, not \"x\"\n"},
                          Case{{"--dots", "-1"}, 2, "zur880-sim: --dots needs a whole number of at least 0, not \"-1\"\n"},
                          Case{{"--delay", "x"}, 2, "zur880-sim: --delay needs a whole number of at least 0, not \"x\"\n"},
                          Case{{"--delay=2.5"}, 2, "zur880-sim: --delay needs a whole number of at least 0, not \"2.5\"\n"},
                          Case{{"--transcript", transcript}, 1,
                               QStringLiteral("zur880-sim: the transcript %1 cannot be written: No such file or directory\n").arg(transcript)}}) {
        QProcess sim;
        sim.start(QStringLiteral(ZUR880_SIM_PATH), c.args);
        const bool ended = sim.waitForFinished(10000);
        EXPECT_TRUE(ended) << qPrintable(c.args.join(' '));
        if (!ended) {
            sim.kill();
            sim.waitForFinished();
            continue;
        }
        EXPECT_EQ(sim.exitCode(), c.exitCode) << qPrintable(c.args.join(' '));
        EXPECT_EQ(QString::fromLocal8Bit(sim.readAllStandardError()), c.err);
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    }
}
