// The sequence commands of zur880-host as a technician runs them: the template tree, a new
// sequence with the device's modules, a run in the program's own process on simulated time and
// against zur880-sim, every way out keeping what was measured, and the report.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "sim/SimProcess.h"
#include "sim/SimSerialLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SequenceCommands : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
    QString out = dir.filePath(QStringLiteral("results.xml"));

    // A class I device with a BF module of 5 leads and a CF module of 1 lead, and the tests given.
    void newDevice(const QStringList& tests)
    {
        const HostRun r = host(QStringList{QStringLiteral("new"), file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"),
                                           QStringLiteral("--module"), QStringLiteral("Cath:CF:1")} + tests);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    HostRun run(const QStringList& options) { return host(QStringList{QStringLiteral("run"), file} + options); }
};

}  // namespace

TEST_F(SequenceCommands, TheTemplateTreeIsListedOneLinePerTemplate)
{
    const HostRun r = host({QStringLiteral("templates")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("100 group IEC 60601-1 safety test"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  400 single Protective earth resistance"))) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains(QStringLiteral("    910 multi Patient leakage NC"))) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains(QStringLiteral("1200 group IEC 62353 recurrent test"))) << qPrintable(r.out);
}

TEST_F(SequenceCommands, ANewSequenceHoldsTheModulesOnConsecutivePostsAndTheTemplatesWithTheirLimits)
{
    newDevice({QStringLiteral("100")});
    const QString xml = textOf(file);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Module ID=\"1\" Class=\"2\" Leads=\"5\" FirstLead=\"1\">"))) << qPrintable(xml.left(600));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Module ID=\"2\" Class=\"3\" Leads=\"1\" FirstLead=\"6\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("ClassName=\"olvexZUR880.CTestMulti\" TestID=\"910\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("IEC 60601-1")));

    // What it refuses: an existing file, a class of the other terms, too many leads, a test that
    // does not exist.
    struct Bad {
        QStringList args;
        const char* says;
    };
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    for (const Bad& bad : {Bad{{file, QStringLiteral("100")}, "exists already"},
                           Bad{{other, QStringLiteral("--module"), QStringLiteral("A:NI:1"), QStringLiteral("100")}, "not one of B, BF, CF"},
                           Bad{{other, QStringLiteral("--nomenclature"), QStringLiteral("aami"), QStringLiteral("--module"), QStringLiteral("A:BF:1"),
                                QStringLiteral("100")},
                               "not one of NI, I"},
                           Bad{{other, QStringLiteral("--module"), QStringLiteral("A:BF:6"), QStringLiteral("--module"), QStringLiteral("B:CF:5"),
                                QStringLiteral("100")},
                               "lead posts"},
                           Bad{{other, QStringLiteral("--module"), QStringLiteral("A:BF:0"), QStringLiteral("100")}, "LEADS 1 to 10"},
                           Bad{{other, QStringLiteral("4242")}, "error 0x8004A233"}}) {
        const HostRun r = host(QStringList{QStringLiteral("new")} + bad.args);
        EXPECT_EQ(r.exitCode, 1) << bad.says;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(bad.says))) << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(other));
    }
}

TEST_F(SequenceCommands, AWholeDeviceCheckRunsInTheProgramOnSimulatedTimeAndIsJudgedByItsLimits)
{
    newDevice({QStringLiteral("100")});
    const HostRun r = run({QStringLiteral("--results"), out});
    // The CF part's 12.5 uA are above its 10 uA for patient leakage under normal condition.
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Invented readings say so, beside them: standard output holds only the readings.
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("simulated analyzer (no --device), on simulated time: the readings below are invented, not measured\n")))
        << qPrintable(r.err);
    EXPECT_EQ(lines.filter(QStringLiteral("test=")), lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=400 key=::ST value=0.112 unit=Ohm status=passed"))) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=910 key=::1::BF value=12.5 unit=uA status=passed")));
    EXPECT_TRUE(lines.contains(QStringLiteral("test=910 key=::2::CF value=12.5 unit=uA status=failed")));
    EXPECT_TRUE(lines.contains(QStringLiteral("test=1160 key=::2::CF value=8 unit=uA status=passed")));
    EXPECT_EQ(lines.filter(QStringLiteral("test=")).size(), 43);

    // The results are stored with the sequence and read back by the report; both say that the
    // readings were invented.
    EXPECT_EQ(textOf(file).count(QStringLiteral("<Measurement")), 0);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 43);
    EXPECT_TRUE(textOf(out).contains(QStringLiteral("<Sequence Analyzer=\"simulated\">"))) << qPrintable(textOf(out).left(200));
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
    EXPECT_TRUE(report.out.startsWith(QStringLiteral("Made on the simulated analyzer: the readings are invented, not measured.\n\n")))
        << qPrintable(report.out.left(400));
    EXPECT_TRUE(report.out.contains(QStringLiteral("Patient leakage NC"))) << qPrintable(report.out.left(400));
    EXPECT_TRUE(report.out.contains(QStringLiteral("0.112"))) << qPrintable(report.out.left(400));
}

TEST_F(SequenceCommands, OnlyTheStandardsNamedJudge)
{
    newDevice({QStringLiteral("910")});
    HostRun r = run({QStringLiteral("--standard"), QStringLiteral("3rd edition, class I")});
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    r = run({QStringLiteral("--standard"), QStringLiteral("Made up")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no test of the sequence carries the standard \"Made up\""))) << qPrintable(r.err);
}

TEST_F(SequenceCommands, StopAndAbortKeepWhatWasMeasured)
{
    newDevice({QStringLiteral("100")});
    struct Way {
        QStringList options;
        const char* says;
    };
    for (const Way& way : {Way{{QStringLiteral("--operator"), QStringLiteral("stop")}, "stopped by the operator"},
                           Way{{QStringLiteral("--abort-after"), QStringLiteral("20000")}, "aborted by the operator"}}) {
        QFile::remove(out);
        const HostRun r = run(way.options + QStringList{QStringLiteral("--results"), out});
        EXPECT_EQ(r.exitCode, 2) << way.says << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(way.says))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.contains(QStringLiteral("test=400 key=::ST value=0.112 unit=Ohm status=passed"))) << qPrintable(r.out);
        EXPECT_FALSE(r.out.contains(QStringLiteral("test=1160"))) << way.says;
        // What the lines say was measured is what the file keeps.
        const int printed = int(r.out.count(QStringLiteral("test=")));
        EXPECT_GE(textOf(out).count(QStringLiteral("<Measurement")), printed) << way.says;
        const HostRun report = host({QStringLiteral("report"), out});
        EXPECT_TRUE(report.out.contains(QStringLiteral("0.112"))) << way.says;
    }
}

// A second into the run the analyzer is still being opened and Abort is not offered: it is
// pressed as soon as it is, before anything is measured.
TEST_F(SequenceCommands, AbortAfterASecondLandsOnceTheAnalyzerIsOpen)
{
    newDevice({QStringLiteral("100")});
    const HostRun r = run({QStringLiteral("--abort-after"), QStringLiteral("1000"), QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("aborted by the operator"))) << qPrintable(r.err);
    EXPECT_FALSE(r.out.contains(QStringLiteral("test="))) << qPrintable(r.out);
    EXPECT_TRUE(textOf(out).contains(QStringLiteral("TestID=\"910\"")));
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 0);
}

TEST_F(SequenceCommands, ARunThatEndsEarlyKeepsTheReadingsOfElementsItDidNotReachWithTheirStoredStatus)
{
    // A run judges each reading it takes passed or failed; a file may hold others: here one
    // marked not applicable and one stored without a status.
    newDevice({QStringLiteral("910"), QStringLiteral("200"), QStringLiteral("200")});
    ASSERT_EQ(run({QStringLiteral("--results"), out}).exitCode, 3);
    QString xml = textOf(out);
    const QString judged = QStringLiteral("<Unit>V</Unit>\n        <Status>1</Status>");
    ASSERT_EQ(xml.count(judged), 2) << qPrintable(xml);
    xml.replace(xml.indexOf(judged), judged.size(), QStringLiteral("<Unit>V</Unit>\n        <Status>3</Status>"));
    xml.replace(judged, QStringLiteral("<Unit>V</Unit>"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    f.close();

    // Stopped at the first test's leads, the run reaches neither mains voltage.
    const HostRun r = run({QStringLiteral("--operator"), QStringLiteral("stop"), QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    EXPECT_EQ(r.out.split(QLatin1Char('\n')).filter(QStringLiteral("test=")),
              (QStringList{"test=200 key=::ST value=230.4 unit=V status=marked", "test=200 key=::ST value=230.4 unit=V status=none"}))
        << qPrintable(r.out);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 2);
}

TEST_F(SequenceCommands, ARunAgainstTheSimulatorOnAPseudoTerminalEndsWithTheAnalyzerInLocalMode)
{
    newDevice({QStringLiteral("200")});
    SimProcess sim({QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n"));
    const QStringList lines = sim.stopAndReadTranscript();
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("funct=mains"))),
              (QStringList{"funct=mains", "read_meter", "funct=off", "local"}));
    // The report prints the reading that the analyzer gave, as the results file keeps it, with
    // no mark of invented readings.
    EXPECT_FALSE(textOf(out).contains(QStringLiteral("Analyzer="))) << qPrintable(textOf(out).left(200));
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
    const QStringList printed = report.out.split(QLatin1Char('\n'));
    EXPECT_EQ(printed.value(0), QStringLiteral("Mains voltage")) << qPrintable(report.out);
    EXPECT_TRUE(printed.contains(QStringLiteral("     Mains voltage at         230.4           V  recorded"))) << qPrintable(report.out);
}

// The mark of invented readings tells how the readings in a file were made: a run on a device
// takes it off once it has taken every reading again, and leaves it while one of the simulated
// analyzer's is still there.
TEST_F(SequenceCommands, AMarkOfInventedReadingsStaysOnlyWhileTheFileHoldsOne)
{
    newDevice({QStringLiteral("200"), QStringLiteral("200")});
    ASSERT_EQ(run({QStringLiteral("--results"), file}).exitCode, 0);
    ASSERT_TRUE(textOf(file).contains(QStringLiteral("<Sequence Analyzer=\"simulated\">")));
    SimProcess sim;
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());

    // Aborted as soon as the analyzer is open, the run on the device never reaches the second
    // test, whose invented reading stays.
    const QString partly = dir.filePath(QStringLiteral("partly.xml"));
    HostRun r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--abort-after"), QStringLiteral("1"),
                     QStringLiteral("--results"), partly});
    EXPECT_EQ(r.exitCode, 2) << qPrintable(r.err);
    EXPECT_GE(textOf(partly).count(QStringLiteral("<Measurement")), 1);
    EXPECT_TRUE(textOf(partly).contains(QStringLiteral("<Sequence Analyzer=\"simulated\">"))) << qPrintable(textOf(partly).left(200));

    r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 2);
    EXPECT_FALSE(textOf(out).contains(QStringLiteral("Analyzer="))) << qPrintable(textOf(out).left(200));
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
    EXPECT_FALSE(report.out.contains(QStringLiteral("invented"))) << qPrintable(report.out.left(200));
}

// The analyzer removes the sequence file while it takes the reading: the results are written
// from the sequence loaded at the start.
TEST_F(SequenceCommands, TheResultsOfARunWhoseInputIsRemovedMeanwhileAreComplete)
{
    newDevice({QStringLiteral("200")});
    SimProcess sim({QStringLiteral("--remove-file"), QStringLiteral("read_meter@1=") + file});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), out});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n"));
    const QString xml = textOf(out);
    EXPECT_EQ(xml.count(QStringLiteral("<Measurement")), 1) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Module ID=\"2\" Class=\"3\" Leads=\"1\" FirstLead=\"6\">"))) << qPrintable(xml);
}

TEST_F(SequenceCommands, AnAnalyzerThatGoesAwayEndsTheRunWithItsErrorAndKeepsWhatWasMeasured)
{
    ASSERT_TRUE(writeDeviceCheck(file, {200, 400}));
    SimProcess sim({QStringLiteral("--vanish"), QStringLiteral("funct=earth_res")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("zur880-host: error 0x8004A46D"))) << qPrintable(r.err);
    // The protective earth, under way when the analyzer went, is not measured.
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n"
                                    "test=400 key=::ST value=none unit=Ohm status=not measured\n"));
    EXPECT_TRUE(textOf(out).contains(QStringLiteral("230.4")));
}

// The analyzer refuses to switch the 500 V off, on every try, in the middle of a device check (in
// the test's process, on its virtual time):
// the run ends with that failure and the warning that the voltage may still be on, and keeps the
// readings taken in the group, the insulation's own too.
TEST_F(SequenceCommands, AFailureInsideAGroupKeepsTheGroupsEarlierReadingsAndWarnsOfWhatMayStillBeOn)
{
    const HostRun made = host({QStringLiteral("new"), file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("100")});
    ASSERT_EQ(made.exitCode, 0) << qPrintable(made.err);
    const sim::InProcessAnalyzer sim{{1}};
    for (int arrival : {1, 2, 3})
        sim.analyzer().refuse(QStringLiteral("500v=off"), arrival);
    const HostRun r = inProcess([&] { return app::run({file, QStringLiteral("--device"), kTestDevice, QStringLiteral("--results"), out}); });
    const QStringList lines = sim.analyzer().lines();
    SCOPED_TRACE(qPrintable(QStringLiteral("what the simulator received (ms, line):\n") + sim.analyzer().transcriptText()));
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("zur880-host: error 0x8004A46A (CZurVti): The reply from the ZUR880 is not valid"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The ZUR880 did not confirm that it switched off the 500 V test voltage. It may still be on"))) << qPrintable(r.err);
    // The insulation under way is not measured; the reading it took before the refusal is kept.
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\ntest=400 key=::ST value=0.112 unit=Ohm status=passed\n"
                                    "test=510 key=::ST value=52.3 unit=MOhm status=not measured\n"));
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 3);
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("500v=on"))),
              (QStringList{"500v=on", "read_meter", "500v=off", "500v=off", "500v=off", "funct=off", "funct=off", "local"}));
}

// After a run that took its reading, the analyzer never confirms its return to local mode (in the
// test's process, on its virtual time): the run fails with the warning that says so, with the
// number of its text, and keeps the reading.
TEST_F(SequenceCommands, AnUnconfirmedReturnToLocalModeFailsTheRunWithItsNumberedWarning)
{
    newDevice({QStringLiteral("200")});
    const sim::InProcessAnalyzer sim{{1}};
    sim.analyzer().refuse(QStringLiteral("local"), 1);
    sim.analyzer().refuse(QStringLiteral("local"), 2);
    const HostRun r = inProcess([&] { return app::run({file, QStringLiteral("--device"), kTestDevice, QStringLiteral("--results"), out}); });
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded\n"));
    EXPECT_TRUE(r.err.endsWith(QStringLiteral(": warning 21956 (CZurVti): The ZUR880 did not confirm that it returned to local mode: it may still "
                                              "be under remote control and not answer its panel. Switch the ZUR880 off and on at its panel "
                                              "before using it again.\n")))
        << qPrintable(r.err);
    EXPECT_EQ(r.err.count(QStringLiteral("did not confirm")), 1) << qPrintable(r.err);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 1);
}

// zur880-sim on a pseudo-terminal refuses the switch-off of what the test switched on, after the
// reading came: the run ends with the refusal, and the reading stays beside the not-measured mark
// in the run's line, the results file and the report.
struct RefusedSwitchOff {
    const char* name;
    QStringList newArguments;
    const char* refused;  // the switch-off
    const char* reading;  // FUNCT=TEXT
    const char* line;     // what run prints
    const char* row;      // the report's row of it (a pattern on its lines joined by blanks: a narrow cell wraps)
};
void PrintTo(const RefusedSwitchOff& c, std::ostream* os)
{
    *os << c.name;
}
class RefusedSwitchOffs : public SequenceCommands, public testing::WithParamInterface<RefusedSwitchOff> {};

TEST_P(RefusedSwitchOffs, KeepTheReadingTakenBesideTheNotMeasuredMark)
{
    const RefusedSwitchOff& c = GetParam();
    ASSERT_EQ(host(QStringList{QStringLiteral("new"), file} + c.newArguments).exitCode, 0);
    SimProcess sim({QStringLiteral("--refuse"), QString::fromLatin1(c.refused), QStringLiteral("--reading"), QString::fromLatin1(c.reading),
                    QStringLiteral("--transcript"), SimProcess::tempTranscript()});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = run({QStringLiteral("--device"), sim.devicePath(), QStringLiteral("--results"), out});
    const QStringList lines = sim.stopAndReadTranscript();
    SCOPED_TRACE(qPrintable(QStringLiteral("what the simulator received (ms, line):\n") + sim.timedTranscript()));
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A46A (CZurVti): The reply from the ZUR880 is not valid (Rx: ERR=07"))) << qPrintable(r.err);
    EXPECT_EQ(r.out, QString::fromLatin1(c.line) + QLatin1Char('\n'));
    // Refused once, sent again and confirmed; then the function off and local mode.
    EXPECT_EQ(lines.mid(lines.indexOf(QString::fromLatin1(c.refused))).filter(QRegularExpression(QStringLiteral("=off$|^local$"))).first(2),
              (QStringList{QString::fromLatin1(c.refused), QString::fromLatin1(c.refused)}));
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("local"));
    EXPECT_EQ(sim.timedTranscript().count(QStringLiteral("read_meter")), 1);

    const QString stored = textOf(out);
    EXPECT_TRUE(stored.contains(QStringLiteral("Flags=\"N\""))) << qPrintable(stored);
    EXPECT_TRUE(stored.contains(QStringLiteral(">%1</Value>").arg(QString::fromLatin1(c.reading).section(QLatin1Char('='), 1))))
        << qPrintable(stored);
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
    EXPECT_TRUE(report.out.simplified().contains(QRegularExpression(QString::fromLatin1(c.row)))) << qPrintable(report.out);
    EXPECT_TRUE(report.out.contains(QStringLiteral("measured"))) << qPrintable(report.out);
    EXPECT_FALSE(report.out.contains(QStringLiteral("passed"))) << qPrintable(report.out);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedSwitchOffs,
    testing::Values(RefusedSwitchOff{"Voltage500", {QStringLiteral("510")}, "500v=off", "mains_ins=55.1",
                                     "test=510 key=::ST value=55.1 unit=MOhm status=not measured", "Insulation 55\\.1 MOhm not "},
                    RefusedSwitchOff{"MainsOnAppliedPart",
                                     {QStringLiteral("--module"), QStringLiteral("ECG:BF:2"), QStringLiteral("--module"), QStringLiteral("Cath:CF:1"),
                                      QStringLiteral("1010")},
                                     "map=off",
                                     "map=4.5",
                                     "test=1010 key=::1::BF value=4.5 unit=uA status=not measured",
                                     " ECG 4\\.5 uA not measured"}),
    [](const testing::TestParamInfo<RefusedSwitchOff>& i) { return std::string(i.param.name); });

// measure's line of a test whose switch-off was refused after its reading holds the reading.
TEST_F(SequenceCommands, MeasureKeepsTheReadingOfATestWhoseSwitchOffWasRefused)
{
    SimProcess sim({QStringLiteral("--refuse"), QStringLiteral("500v=off"), QStringLiteral("--reading"), QStringLiteral("mains_ins=55.1")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("3:1")});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("code=3 pc=1 lead=none state=not-performed value=55.1 unit=MOhm\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A46A"))) << qPrintable(r.err);
}

TEST_F(SequenceCommands, AFileThatCannotRunGivesANumberedError)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Sequence><TestElement PlugIn=\"ZUR880\" ClassName=\"olvexZUR880.CTestGroup\" TestID=\"4242\" ID=\"1\"/></Sequence>");
    f.close();
    HostRun r = run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("zur880-host: error 0x8004A2C0"))) << qPrintable(r.err);
    r = host({QStringLiteral("run")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("run needs a sequence file"))) << qPrintable(r.err);
    r = host({QStringLiteral("run"), file, QStringLiteral("--operator"), QStringLiteral("sometimes")});
    EXPECT_EQ(r.exitCode, 1);
}

// An empty device is a mistake, not a wish for the simulated analyzer.
TEST_F(SequenceCommands, AnEmptyDeviceIsRefusedBeforeAnythingRuns)
{
    newDevice({QStringLiteral("200")});
    for (const QStringList& args : {QStringList{QStringLiteral("run"), file, QStringLiteral("--device"), QString(), QStringLiteral("--results"), out},
                                    QStringList{QStringLiteral("measure"), QStringLiteral("--device"), QString(), QStringLiteral("1:1")}}) {
        const HostRun r = host(args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(QLatin1Char(' ')));
        EXPECT_EQ(r.err, QStringLiteral("zur880-host: --device needs a device path (see --help)\n"));
        EXPECT_EQ(r.out, QString());
        EXPECT_FALSE(QFile::exists(out));
    }
}
