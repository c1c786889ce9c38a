// zur880-host's command line as people use it: every command's --help, commands that show windows
// where there is no display, and probe telling why it found nothing.
#include "HostProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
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
