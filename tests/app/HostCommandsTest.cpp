// zur880-host as a user runs it: against zur880-sim on a pseudo-terminal and against the
// simulated analyzer in its own process, in real time.
#include "HostProcess.h"
#include "sim/SimProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

}  // namespace

TEST(HostCommands, MeasureAndProbeAgainstTheSimulatorOnAPseudoTerminal)
{
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    HostRun r = host({QStringLiteral("probe"), sim.devicePath(), QStringLiteral("/dev/zur880-none")});
    EXPECT_EQ(r.exitCode, 1);  // one device could not be opened
    EXPECT_EQ(r.out, QStringLiteral("%1\t1\tZUR880\t-\t-\n/dev/zur880-none\t0\t-\t-\t-\n").arg(sim.devicePath()));
    EXPECT_EQ(r.err, QStringLiteral("zur880-host: /dev/zur880-none cannot be opened: No such file or directory\n"));

    r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--load"), QStringLiteral("iec"), QStringLiteral("1:1")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("code=1 pc=1 lead=none state=completed value=230.4 unit=V\n"));

    r = host({QStringLiteral("probe"), sim.devicePath()});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t1\tZUR880"))) << qPrintable(r.out);  // back in local mode

    const QStringList lines = sim.stopAndReadTranscript();
    const QStringList measured = lines.mid(lines.indexOf(QStringLiteral("remote")));
    EXPECT_EQ(measured.mid(0, 9), (QStringList{"remote", "ident", "sern", "load=iec", "funct=mains", "read_meter", "funct=off", "local", ""}));
}

// Ten "...." in place of a reading: the test runs to its end with nothing taken, which is not
// the success of exit 0.
TEST(HostCommands, MeasureWithoutAReadingIsNotASuccess)
{
    SimProcess sim({QStringLiteral("--dots"), QStringLiteral("10")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("1:1")});
    EXPECT_EQ(r.exitCode, 4) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("code=1 pc=1 lead=none state=not-performed value=none unit=V\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("code=1 pc=1 lead=none: the analyzer gave no reading (not measured)"))) << qPrintable(r.err);
}

// A reading over range has no number to print: its value says so, as run prints it.
TEST(HostCommands, MeasureOverRangeIsNoNumber)
{
    SimProcess sim({QStringLiteral("--reading"), QStringLiteral("mains_ins=OL")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("3:1")});
    EXPECT_EQ(r.out, QStringLiteral("code=3 pc=1 lead=none state=overflow value=overflow unit=MOhm\n")) << qPrintable(r.err);
}

TEST(HostCommands, MeasureAgainstTheAnalyzerInItsOwnProcess)
{
    QTemporaryDir dir;
    const QString transcript = dir.path() + QStringLiteral("/t.txt");
    HostRun r = host({QStringLiteral("measure"), QStringLiteral("--transcript"), transcript, QStringLiteral("--operator"), QStringLiteral("stop"),
                  QStringLiteral("--stop-before"), QStringLiteral("7:3"), QStringLiteral("2:1")});
    EXPECT_EQ(r.exitCode, 2);
    // Invented readings say so first, beside them.
    EXPECT_EQ(r.out, QStringLiteral("code=7 pc=3 lead=0 state=aborted value=none unit=uA\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("simulated analyzer (no --device): the readings below are invented, not measured\n")))
        << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("stopped by the operator"))) << qPrintable(r.err);
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\tlocal\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("earth_res")));  // the second test did not run
}

// As in a run: counted from the start, while the analyzer is still being opened, the Stop is
// pressed as soon as the test runs, before it switches anything on.
TEST(HostCommands, MeasureStopsTheTestWhenItsStopFellDuringTheOpening)
{
    QTemporaryDir dir;
    const QString transcript = dir.path() + QStringLiteral("/t.txt");
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--transcript"), transcript, QStringLiteral("--abort-after"),
                            QStringLiteral("1000"), QStringLiteral("3:1"), QStringLiteral("1:1")});
    EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("code=3 pc=1 lead=none state=aborted value=none unit=MOhm\n"));
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& l : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << l.section(QLatin1Char('\t'), 1);
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("load=aami")) + 1), (QStringList{"funct=mains_ins", "funct=off", "funct=off", "local"}));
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
    r = host({QStringLiteral("measure"), QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("simulated analyzer"))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("no test's\n                              command uses it"))) << qPrintable(r.out);
    // A lead beyond 16 bits is refused as given, not as what is left of it.
    r = host({QStringLiteral("measure"), QStringLiteral("7:3:65537")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Lead No = 65537)"))) << qPrintable(r.err);
}

namespace {
double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

TEST(HostCommands, AnalyzerThatVanishesMidTestEndsTheRunAtOnceKeepingTheReadingsTaken)
{
    // Gone while the patient leakage test prepares the outlet.
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript(), QStringLiteral("--vanish"), QStringLiteral("funct=pat_leak@1+700")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const double cpuBefore = childCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QProcess p;
    p.start(QStringLiteral(ZUR880_HOST_PATH), {QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("2:1"),
                                               QStringLiteral("7:3"), QStringLiteral("3:1")});
    ASSERT_TRUE(sim.waitForExit(60000));
    QElapsedTimer sinceVanished;
    sinceVanished.start();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_LT(sinceVanished.elapsed(), 1000);
    // Both programs' processor time for the whole run, against the run's seconds: a process that
    // spun on the line burnt about one second of processor time a second. Starting two programs
    // costs a few tenths, more on a loaded machine and under the sanitizers, so the bound is a
    // share of the run rather than a fixed figure.
    const double runSeconds = double(wall.elapsed()) / 1000.0;
    EXPECT_LT(childCpuSeconds() - cpuBefore, 0.25 * runSeconds) << "run of " << runSeconds << " s";
    EXPECT_EQ(p.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(out, QStringLiteral("code=2 pc=1 lead=none state=completed value=0.112 unit=Ohm\n"
                                  "code=7 pc=3 lead=0 state=not-performed value=none unit=uA\n"));
    // Once, with its own number, naming the device; then the warning, with the number of its text.
    EXPECT_EQ(err, QStringLiteral("zur880-host: error 0x8004A46D (CChannel): The connection to the ZUR880 on port 1 (%1) was lost (the device hung up).\n"
                                  "zur880-host: warning 21950 (CZurVti): The ZUR880 did not confirm that it switched its test function off and returned to local mode. "
                                  "Its outlet or test voltage may still be energised: switch the ZUR880 off at its panel before touching the "
                                  "device under test.\n")
                       .arg(sim.devicePath()));
}

TEST(HostCommands, FailureIsPrintedOnceWithItsNumberAndTheOperatorsStopSparesTheDisconnect)
{
    // The reading comes back garbled with a terminal escape. The analyzer is open after its 5 s
    // wake-up, and the test fails about 2 s later (2 s settling), at about 7 s; the failure's own
    // "funct=off" is answered 2.5 s late, at about 9.5 s, and the operator's Stop comes at 8.2 s,
    // while it awaits that reply: it does not cut that short, and the disconnection's own
    // "funct=off" and "local" go through untouched. (A Stop that came later would find its timer
    // called off: the same lines.) The Stop has more than a second on either side, and the late
    // reply 1.5 s before it would count as missing, for a machine that runs the test slowly.
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript(), QStringLiteral("--slow"), QStringLiteral("funct=off@1+2500"),
                    QStringLiteral("--garble"), QStringLiteral("read_meter@1=\\x1b]0;owned\\x07  12.5")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--abort-after"),
                            QStringLiteral("8200"), QStringLiteral("1:1")});
    const QStringList lines = sim.stopAndReadTranscript();
    SCOPED_TRACE(qPrintable(QStringLiteral("what the simulator received (ms, line):\n") + sim.timedTranscript()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringLiteral("code=1 pc=1 lead=none state=not-performed value=none unit=V\n"));
    EXPECT_EQ(r.err, QStringLiteral("zur880-host: error 0x8004A46A (CZurVti): The reply from the ZUR880 is not valid "
                                    "(Rx: \\x1B]0;owned\\x07  12.5\\r\\nOK\\r\\n).\n"));
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("read_meter"))), (QStringList{"read_meter", "funct=off", "funct=off", "local"}));
}

// The analyzer never confirms the disconnection's function off, or its return to local mode, or
// after a refused test load the return to local mode: measure warns, with the number of the text
// that says what went unconfirmed, after the failure if there was one, and exits with 1.
struct Unconfirmed {
    const char* name;
    QStringList faults;  // zur880-sim's options
    const char* out;
    const char* error;  // the failure's line, or none
    const char* warning;
    QStringList last;  // the lines the analyzer received last
    friend std::ostream& operator<<(std::ostream& o, const Unconfirmed& c) { return o << c.name; }
};

class MeasureUnconfirmed : public testing::TestWithParam<Unconfirmed> {};

TEST_P(MeasureUnconfirmed, WarnsWithTheNumberOfWhatWentUnconfirmedAndExitsWithOne)
{
    const Unconfirmed& c = GetParam();
    SimProcess sim(QStringList{QStringLiteral("--transcript"), SimProcess::tempTranscript()} + c.faults);
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("1:1")});
    const QStringList lines = sim.stopAndReadTranscript();
    SCOPED_TRACE(qPrintable(QStringLiteral("what the simulator received (ms, line):\n") + sim.timedTranscript()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString::fromLatin1(c.out));
    EXPECT_EQ(r.err, QString::fromLatin1(c.error) + QStringLiteral("zur880-host: warning ") + QString::fromLatin1(c.warning) + QLatin1Char('\n'));
    EXPECT_EQ(lines.mid(lines.size() - c.last.size()), c.last);
}

namespace {
const char* const kReading = "code=1 pc=1 lead=none state=completed value=230.4 unit=V\n";
const char* const kFunctionOn = "21955 (CZurVti): The ZUR880 did not confirm that it switched its test function off. Its outlet or test voltage "
                                "may still be energised: switch the ZUR880 off at its panel before touching the device under test.";
const char* const kRemote = "21956 (CZurVti): The ZUR880 did not confirm that it returned to local mode: it may still be under remote control "
                            "and not answer its panel. Switch the ZUR880 off and on at its panel before using it again.";
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Disconnections, MeasureUnconfirmed,
    testing::Values(Unconfirmed{"function_off",
                                {"--refuse", "funct=off@1", "--refuse", "funct=off@2"},
                                kReading,
                                "",
                                kFunctionOn,
                                {"read_meter", "funct=off", "funct=off", "local"}},
                    Unconfirmed{"local", {"--refuse", "local@1", "--refuse", "local@2"}, kReading, "", kRemote, {"read_meter", "funct=off", "local", "local"}},
                    Unconfirmed{"local_after_a_refused_test_load",
                                {"--refuse", "load=aami", "--refuse", "local@1", "--refuse", "local@2"},
                                "",
                                "zur880-host: error 0x8004A46A (CZurVti): The reply from the ZUR880 is not valid (Rx: ERR=07, NOT "
                                "EXECUTED\\r\\nOK\\r\\n).\n",
                                kRemote,
                                {"load=aami", "local", "local"}}),
    [](const testing::TestParamInfo<Unconfirmed>& i) { return std::string(i.param.name); });
