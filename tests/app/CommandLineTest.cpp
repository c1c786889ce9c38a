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
    for (const HostSetup& setup : {withoutDisplay(), silentDisplay}) {
        for (const Case& c : {Case{{"edit", file, "modules"}, "edit"}, Case{{"edit", file, "--test", "2", "limits"}, "edit"},
                              Case{{"preferences"}, "preferences"}, Case{{"run", file, "--gui"}, "run --gui"},
                              Case{{"measure", "--gui", "1:1"}, "measure --gui"}}) {
            const HostRun r = host(c.args, setup);
            EXPECT_FALSE(r.crashed) << qPrintable(c.args.join(' '));
            EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
            EXPECT_EQ(r.err, QStringLiteral("zur880-host: %1 shows windows and needs a display, but none was found\n").arg(QLatin1String(c.what)))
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
