#pragma once
// zur880-host run as its own process, as a user runs it (the path of the program comes from the
// build as ZUR880_HOST_PATH), or one of its commands called in the test's own process.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
    bool crashed = false;
};

// How the program is started besides its arguments.
struct HostSetup {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The most bytes the program may write into a file, as on a full disk; -1: no limit. The
    // program meets it as from a shell: SIGXFSZ at its default action, which ends a program that
    // keeps it.
    long long fileSizeLimit = -1;
    // The user and group it runs as (a test run as root can start it as another user, who runs a
    // copy of it, see ReachableProgram); -1: the test's.
    int uid = -1;
    int gid = -1;
    // Where it starts; empty: the test's own folder.
    QString workingDirectory;
    // How long it may take before it is ended.
    int waitMs = 120000;
};

// The program with its libraries copied into a folder that every user may enter: the build tree
// may lie under one that only its owner may (root's home), where another user cannot reach the
// program. Empty when it cannot be made.
class ReachableProgram {
public:
    ReachableProgram()
    {
        const QFileInfo program(QStringLiteral(ZUR880_HOST_PATH));
        // The program finds its libraries in ../lib, as in the build tree.
        const QDir libraries(program.absolutePath() + QStringLiteral("/../lib"));
        QDir root(m_dir.path());
        if (!m_dir.isValid() || !root.mkdir(QStringLiteral("bin")) || !root.mkdir(QStringLiteral("lib")))
            return;
        const QString bin = root.filePath(QStringLiteral("bin/")) + program.fileName();
        if (!QFile::copy(program.absoluteFilePath(), bin))
            return;
        for (const QFileInfo& lib : libraries.entryInfoList(QDir::Files))
            if (!QFile::copy(lib.absoluteFilePath(), root.filePath(QStringLiteral("lib/")) + lib.fileName()))
                return;
        for (const QString& folder : {m_dir.path(), root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("lib"))})
            if (::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
                return;
        m_path = bin;
    }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/zur880-reachable-XXXXXX")};
    QString m_path;
};

inline HostRun host(const QStringList& arguments, const HostSetup& setup = {})
{
    QProcess p;
    // Another user runs a copy that it can reach, from a folder that it can enter.
    std::optional<ReachableProgram> reachable;
    QString program = QStringLiteral(ZUR880_HOST_PATH);
    if (setup.uid >= 0) {
        reachable.emplace();
        if (reachable->path().isEmpty())
            return HostRun{-1, QString(), QStringLiteral("the program could not be copied where another user can reach it")};
        program = reachable->path();
        p.setWorkingDirectory(reachable->folder());
    }
    p.setProcessEnvironment(setup.environment);
    p.setChildProcessModifier([setup] {
        if (setup.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(setup.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(setup.gid)) != 0))
            _exit(126);
        if (setup.uid >= 0 && setuid(uid_t(setup.uid)) != 0)
            _exit(126);
    });
    if (!setup.workingDirectory.isEmpty())
        p.setWorkingDirectory(setup.workingDirectory);
    p.start(program, arguments);
    p.waitForFinished(setup.waitMs);
    return HostRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()),
                   p.exitStatus() == QProcess::CrashExit};
}

// A command called in the test's own process, on the test's virtual time: a run given
// kTestDevice takes the test's sim::InProcessAnalyzer. Its exit status and what it printed.
inline HostRun inProcess(const std::function<int()>& command)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = command();
    QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    return HostRun{rc, out, QString::fromStdString(testing::internal::GetCapturedStderr())};
}
inline const QString kTestDevice = QStringLiteral("/dev/zur880-test");

// Writes a sequence file of one device check, group 100, holding the single tests given in order:
// a real-time run opens the analyzer once for a group, not once per test. False when it cannot.
inline bool writeDeviceCheck(const QString& path, const QList<int>& singles)
{
    QString xml = QStringLiteral("<Sequence>\n"
                                 "  <TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestGroup\" TestID=\"100\" ID=\"1\">\n");
    int id = 1;
    for (int test : singles)
        xml += QStringLiteral("    <TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestSingle\" TestID=\"%1\" ID=\"%2\"/>\n").arg(test).arg(++id);
    xml += QStringLiteral("  </TestElement>\n</Sequence>\n");
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml.toUtf8()) == xml.toUtf8().size();
}

// The text of a file, empty when it cannot be read.
inline QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes bytes as the whole file at path; false when it cannot.
inline bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
