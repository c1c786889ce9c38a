// zur880-host as a user runs it: against zur880-sim on a pseudo-terminal and against the
// simulated analyzer in its own process, in real time.
#include "sim/SimProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

HostRun host(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(ZUR880_HOST_PATH), arguments);
    p.waitForFinished(60000);
    return HostRun{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

TEST(HostCommands, MeasureAndProbeAgainstTheSimulatorOnAPseudoTerminal)
{
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    HostRun r = host({QStringLiteral("probe"), sim.devicePath(), QStringLiteral("/dev/zur880-none")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("%1\t1\tZUR880\t-\t-\n/dev/zur880-none\t0\t-\t-\t-\n").arg(sim.devicePath()));

    r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--load"), QStringLiteral("iec"), QStringLiteral("1:1")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("code=1 pc=1 lead=-1 state=completed value=230.4 unit=V\n"));

    r = host({QStringLiteral("probe"), sim.devicePath()});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t1\tZUR880"))) << qPrintable(r.out);  // back in local mode

    const QStringList lines = sim.stopAndReadTranscript();
    const QStringList measured = lines.mid(lines.indexOf(QStringLiteral("remote")));
    EXPECT_EQ(measured.mid(0, 9), (QStringList{"remote", "ident", "sern", "load=iec", "funct=mains", "read_meter", "funct=off", "local", ""}));
}

TEST(HostCommands, MeasureAgainstTheAnalyzerInItsOwnProcess)
{
    QTemporaryDir dir;
    const QString transcript = dir.path() + QStringLiteral("/t.txt");
    HostRun r = host({QStringLiteral("measure"), QStringLiteral("--transcript"), transcript, QStringLiteral("--operator"), QStringLiteral("stop"),
                  QStringLiteral("--stop-before"), QStringLiteral("7:3"), QStringLiteral("2:1")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, QStringLiteral("code=7 pc=3 lead=0 state=aborted value=0 unit=uA\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("stopped by the operator"))) << qPrintable(r.err);
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\tlocal\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("earth_res")));  // the second test did not run
}

TEST(HostCommands, BadTestsAndUsage)
{
    HostRun r = host({QStringLiteral("measure"), QStringLiteral("9:5")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A468"))) << qPrintable(r.err);
    r = host({QStringLiteral("measure"), QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 1);
    r = host({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("zur880-host measure")));
}
