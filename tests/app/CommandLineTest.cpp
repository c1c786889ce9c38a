// zur880-host's command line as people use it: every command's --help, commands that show windows
// where there is no display, edit refusing a file it could not write back, and probe telling why it
// found nothing.
#include "HostProcess.h"

#include <QDir>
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
                          Case{{"edit", inClosedFolder, "configuration"}, someoneElse, denied}}) {
        const HostRun r = host(c.args, c.setup);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004F012 (zur880-host): The file %1 cannot be written: %2\n").arg(c.args[1], c.why));
        EXPECT_EQ(textOf(c.args[1]).toUtf8(), sequence) << qPrintable(c.args.join(' '));
    }
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("closed"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sequence.xml")});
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
    if (c.args.contains(QStringLiteral("--results=o.xml"))) {
        EXPECT_TRUE(textOf(dir.filePath(QStringLiteral("o.xml"))).contains(QStringLiteral("230.4")));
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
                    ArgumentCase{"ProbeTakesADeviceNamedLikeOne", {"probe", "--", "--foo"}, 1, "--foo\t0\t-\t-\t-\n", "--foo cannot be opened: No such file or directory"},
                    ArgumentCase{"MeasureValueAfterEquals", {"measure", "--on=x", "1:1"}, 1, {}, "--on needs a whole number, not \"x\""},
                    ArgumentCase{"MeasureEmptyTranscript", {"measure", "--transcript=", "1:1"}, 1, {}, "--transcript needs a file name"},
                    ArgumentCase{"NewWithModuleAfterEquals", {"new", "n.xml", "--module=ECG:BF:0", "100"}, 1, {}, "LEADS 1 to 10, not \"ECG:BF:0\""},
                    ArgumentCase{"TemplatesRefusesAnOption", {"templates", "--all"}, 1, {}, "unknown option --all"},
                    ArgumentCase{"ReportRefusesAnOption", {"report", "--brief", "c.xml"}, 1, {}, "unknown option --brief"},
                    ArgumentCase{"ReportOfAFileNamedLikeAnOption", {"report", "--", "-c.xml"}, 0, "Mains voltage", {}},
                    ArgumentCase{"EditRefusesAnOption", {"edit", "c.xml", "--all", "modules"}, 1, {}, "unknown option --all"},
                    ArgumentCase{"PreferencesFlagWithAValue", {"preferences", "--gui=no"}, 1, {}, "--gui takes no value"},
                    ArgumentCase{"StandardByItsFullName", {"run", "c.xml", "--standard=IEC 60601-1 3rd edition, class I"}, 0, kPassed, {}},
                    ArgumentCase{"StandardByItsIdentifier", {"run", "c.xml", "--standard", "IEC 60601-1"}, 0, kPassed, {}},
                    ArgumentCase{"StandardByItsEditionAlone", {"run", "c.xml", "--standard", "3rd edition, class I"}, 0, kPassed, {}},
                    ArgumentCase{"UnknownStandardListsTheCarriedOnesWhole",
                                 {"run", "c.xml", "--standard", "IEC 60601-1 2nd edition"},
                                 1,
                                 {},
                                 "the standard \"IEC 60601-1 2nd edition\" (it carries: \"IEC 60601-1 3rd edition, class I\") (see --help)"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

// --help tells where the settings are, how to see the serial line, where the programs are built
// and how an operator leaves a run in the guide.
TEST(CommandLine, HelpNamesTheEnvironmentTheProgramsAndTheWayOutOfTheGuide)
{
    const HostRun all = host({QStringLiteral("--help")});
    for (const char* says : {"ZUR880_REGISTRY", "~/.config/zur880/registry.json", "QT_LOGGING_RULES  \"zur880.serial=true\"", "build/default/bin",
                             "--NAME=VALUE", "closing its window shows it again: Ctrl+Q, then\n         Yes ends the run"})
        EXPECT_TRUE(all.out.contains(QString::fromLatin1(says))) << says;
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
