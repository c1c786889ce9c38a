// What `zur880-host run` ends with when the analyzer refuses or cannot read: a connection the
// analyzer refused is an error, and a run exits 0 only when every element that should measure
// took its reading.
#include "HostProcess.h"
#include "sim/SimProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RunOutcome : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));

    void newDevice(const QStringList& arguments)
    {
        const HostRun r = host(QStringList{QStringLiteral("new"), file} + arguments);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    HostRun runOn(const SimProcess& sim) { return host({QStringLiteral("run"), file, QStringLiteral("--device"), sim.devicePath()}); }
};

}  // namespace

// The analyzer refuses its serial number or the test load: nothing is measured, the numbered
// error says what it answered, and the analyzer is let go in local mode.
TEST_F(RunOutcome, ARefusedConnectionStepIsAnErrorAndMeasuresNothing)
{
    newDevice({QStringLiteral("200")});
    for (const char* command : {"sern", "load=iec"}) {
        SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript(), QStringLiteral("--refuse"), QString::fromLatin1(command)});
        ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
        const HostRun r = runOn(sim);
        EXPECT_EQ(r.exitCode, 1) << command << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A46A"))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("(Rx: ERR=07, NOT EXECUTED"))) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString()) << command;
        const QStringList lines = sim.stopAndReadTranscript();
        EXPECT_EQ(lines.mid(lines.indexOf(QString::fromLatin1(command))), (QStringList{QString::fromLatin1(command), "local"})) << command;
    }
}
