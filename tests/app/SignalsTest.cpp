// zur880-host interrupted by a signal while the analyzer has its test voltage on, as a user's
// Ctrl-C, a shutdown's SIGTERM or a closed terminal's SIGHUP interrupt it: in real time, against
// zur880-sim on a pseudo-terminal, watching the lines the program sends (its serial log) to
// interrupt it at the moment wanted.
#include "HostProcess.h"
#include "sim/SimProcess.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// zur880-host with its serial log on standard error.
class LoggedHost {
public:
    explicit LoggedHost(const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zur880.serial=true"));
        m_process.setProcessEnvironment(env);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(QStringLiteral(ZUR880_HOST_PATH), arguments);
    }
    ~LoggedHost()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the program has sent the line (or its log says text otherwise); false when it
    // ended first or a minute passed.
    bool waitFor(const QString& text)
    {
        while (!m_err.contains(text)) {
            if (!m_process.waitForReadyRead(60000))
                return false;
            m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        return true;
    }
    void signal(int s) { ::kill(pid_t(m_process.processId()), s); }
    bool finish()
    {
        const bool ended = m_process.waitForFinished(60000);
        m_err += QString::fromLocal8Bit(m_process.readAllStandardError());
        m_out = QString::fromLocal8Bit(m_process.readAllStandardOutput());
        return ended;
    }

    QProcess& process() { return m_process; }
    // What it wrote, without the serial log.
    QString err() const
    {
        QStringList kept;
        for (const QString& l : m_err.split(QLatin1Char('\n')))
            if (!l.contains(QStringLiteral(" ms port ")))
                kept << l;
        return kept.join(QLatin1Char('\n'));
    }
    QString out() const { return m_out; }

private:
    QProcess m_process;
    QString m_err;
    QString m_out;
};

struct Interruption {
    const char* name;
    const char* command;  // measure or run
    int first, second;    // the signals: the first at "500v=on", the second while "funct=off" awaits its reply
    friend std::ostream& operator<<(std::ostream& o, const Interruption& c) { return o << c.name; }
};

class Interrupted : public testing::TestWithParam<Interruption> {};

}  // namespace

// The signal stops the test as the operator's Stop: the 500 V go off, then the function, and the
// analyzer returns to local mode; a second signal while that goes on (the function's switch-off
// is answered a second late) does not cut it short. What was measured before is kept, and the
// exit status says stopped.
TEST_P(Interrupted, DuringTheTestVoltageLeavesTheAnalyzerSwitchedOffInLocalModeKeepingTheReadings)
{
    const Interruption& c = GetParam();
    const bool run = QLatin1String(c.command) == QLatin1String("run");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.xml"));
    const QString results = dir.filePath(QStringLiteral("results.xml"));
    if (run) {
        // The device check measures the mains voltage before it puts 500 V on the mains part.
        ASSERT_TRUE(writeDeviceCheck(file, {200, 510}));
    }
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript(), QStringLiteral("--slow"), QStringLiteral("funct=off@1+1000")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());

    // measure puts the 500 V on at once.
    LoggedHost p(run ? QStringList{QStringLiteral("run"), file, QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), results}
                     : QStringList{QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("3:1")});
    ASSERT_TRUE(p.waitFor(QStringLiteral("> 500v=on"))) << qPrintable(p.err());
    p.signal(c.first);
    ASSERT_TRUE(p.waitFor(QStringLiteral("> funct=off"))) << qPrintable(p.err());
    p.signal(c.second);
    ASSERT_TRUE(p.finish());
    const QStringList lines = sim.stopAndReadTranscript();
    SCOPED_TRACE(qPrintable(QStringLiteral("what the simulator received (ms, line):\n") + sim.timedTranscript()));

    EXPECT_EQ(p.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.process().exitCode(), 2) << qPrintable(p.err());
    const auto name = [](int s) { return QLatin1String(s == SIGINT ? "SIGINT" : s == SIGTERM ? "SIGTERM" : "SIGHUP"); };
    EXPECT_TRUE(p.err().contains(QStringLiteral("zur880-host: %1: stopping;").arg(name(c.first)))) << qPrintable(p.err());
    EXPECT_TRUE(p.err().contains(QStringLiteral("zur880-host: %1: still switching the analyzer off").arg(name(c.second)))) << qPrintable(p.err());
    EXPECT_TRUE(p.err().endsWith(QStringLiteral("stopped by %1\n").arg(name(c.first)))) << qPrintable(p.err());
    // The disconnection sends the function off once more before local.
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("500v=on"))), (QStringList{"500v=on", "500v=off", "funct=off", "funct=off", "local"}));
    if (run) {
        EXPECT_EQ(p.out().split(QLatin1Char('\n')).filter(QStringLiteral("test=")), QStringList{"test=200 key=::ST value=230.4 unit=V status=recorded"});
        const QString kept = textOf(results);
        EXPECT_EQ(kept.count(QStringLiteral("<Measurement")), 1) << qPrintable(p.err());
        EXPECT_TRUE(kept.contains(QStringLiteral("230.4")));
    } else {
        EXPECT_EQ(p.out(), QStringLiteral("code=3 pc=1 lead=none state=aborted value=none unit=MOhm\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, Interrupted,
                         testing::Values(Interruption{"measure_SIGINT", "measure", SIGINT, SIGINT},
                                         Interruption{"run_SIGTERM", "run", SIGTERM, SIGHUP}),
                         [](const testing::TestParamInfo<Interruption>& i) { return std::string(i.param.name); });

// The third signal ends the program at once, saying that the analyzer may still be energised.
TEST(ThirdSignal, EndsTheProgramAtOnceWithAWarning)
{
    // The analyzer never confirms its return to local mode: the switch-offs after the first signal
    // wait for it, resend it and wait again, so the program is still switching off when the
    // other two come, however slowly this machine delivers them.
    SimProcess sim({QStringLiteral("--drop"), QStringLiteral("local@1"), QStringLiteral("--drop"), QStringLiteral("local@2")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    LoggedHost p({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("1:1")});
    ASSERT_TRUE(p.waitFor(QStringLiteral("> remote"))) << qPrintable(p.err());
    p.signal(SIGINT);
    ASSERT_TRUE(p.waitFor(QStringLiteral("> local"))) << qPrintable(p.err());
    for (int s : {SIGTERM, SIGHUP})
        p.signal(s);
    ASSERT_TRUE(p.finish());
    EXPECT_EQ(p.process().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(p.err().contains(QStringLiteral("interrupted a third time, ending at once. The ZUR880 may still be energised")))
        << qPrintable(p.err());
}
