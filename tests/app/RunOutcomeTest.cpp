// What `zur880-host run` ends with when the analyzer refuses or cannot read: a connection the
// analyzer refused is an error, and a run exits 0 only when every element that should measure
// took its reading.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "sim/SimSerialLine.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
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
    // The run in the test's own process against its simulated analyzer, on its virtual time.
    HostRun runInProcess(const QStringList& options = {})
    {
        return inProcess([&] { return app::run(QStringList{file, QStringLiteral("--device"), kTestDevice} + options); });
    }
    // The first group of the file lets only modules whose code is code through.
    void filterFirstGroupTo(const QString& code)
    {
        QString xml = textOf(file);
        const QString options = QStringLiteral("<ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\" Override=\"True\">");
        ASSERT_TRUE(xml.contains(options));
        xml.replace(xml.indexOf(options), options.size(), options + QStringLiteral("<FilterItem Name=\"Code\">%1</FilterItem>").arg(code));
        writeFile(xml);
    }
    void writeFile(const QString& xml)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }
};

// A device check, the analyzer it runs against, and how the run ends.
struct OutcomeCase {
    const char* name;
    QStringList newArguments;  // empty: the file is the hand-written group 100 with 200 and 400
    const char* filter;        // code the first group lets through; "" none
    std::vector<std::pair<const char*, const char*>> readings;  // function, reading line
    int dots;                                                   // "...." before each reading
    int exitCode;
    QStringList lines;   // among the printed readings
    const char* absent;  // no printed reading holds this
    const char* says;    // on standard error
    int notMeasured;     // rows the report prints not measured
    const char* report;  // in the report of the results, its lines joined by blanks (a pattern)
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The run in the test's own process against the simulated analyzer on the test's virtual time.
class RunOutcomes : public RunOutcome, public testing::WithParamInterface<OutcomeCase> {
protected:
    sim::InProcessAnalyzer sim{{1}};
};

}  // namespace

// A run exits 0 only when it took a reading for every element that should measure: a test that
// gets no reading, or that the module filters keep from measuring, is not measured, says so,
// and the run exits 4; an over-range reading is a reading, judged.
TEST_P(RunOutcomes, ExitZeroOnlyWhenEveryReadingWasTaken)
{
    const OutcomeCase& c = GetParam();
    if (c.newArguments.isEmpty())
        ASSERT_TRUE(writeDeviceCheck(file, {200, 400}));
    else
        ASSERT_EQ(inProcess([&] { return app::newSequence(QStringList{file} + c.newArguments); }).exitCode, 0);
    if (*c.filter)
        filterFirstGroupTo(QString::fromLatin1(c.filter));
    for (const auto& [function, line] : c.readings)
        sim.analyzer().readings[QString::fromLatin1(function)] = QString::fromLatin1(line);
    sim.analyzer().dotsBeforeValue = c.dots;
    const QString results = dir.filePath(QStringLiteral("results.xml"));

    const HostRun r = runInProcess({QStringLiteral("--results"), results});
    EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.out) << qPrintable(r.err);
    const QStringList printed = r.out.split(QLatin1Char('\n'));
    for (const QString& line : c.lines)
        EXPECT_TRUE(printed.contains(line)) << qPrintable(line) << "\n" << qPrintable(r.out);
    if (*c.absent) {
        EXPECT_FALSE(r.out.contains(QString::fromLatin1(c.absent))) << qPrintable(r.out);
    }
    EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << qPrintable(r.err);
    const HostRun report = inProcess([&] { return app::report({results}); });
    EXPECT_EQ(report.exitCode, 0) << qPrintable(report.err);
    // A narrow verdict column wraps "not measured" over two lines.
    EXPECT_EQ(report.out.count(QStringLiteral("measured")), c.notMeasured) << qPrintable(report.out);
    EXPECT_TRUE(report.out.simplified().contains(QRegularExpression(QString::fromLatin1(c.report)))) << qPrintable(report.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOutcomes,
    testing::Values(
        // Both readings "...." ten times.
        OutcomeCase{"no_readings",
                    {"400", "610"},
                    "",
                    {},
                    10,
                    4,
                    {"test=400 key=::ST value=none unit=Ohm status=not measured", "test=610 key=::ST value=none unit=uA status=not measured"},
                    "status=passed",
                    "gave no reading for \"Protective earth resistance\"",
                    2,
                    "^Protective earth resistance .* Earth leakage NC "},
        // In group 100 the protective earth gets no reading: the group does not pass over it.
        OutcomeCase{"protective_earth_in_group_100",
                    {},
                    "",
                    {{"earth_res", "...."}},
                    0,
                    4,
                    {"test=200 key=::ST value=230.4 unit=V status=recorded", "test=400 key=::ST value=none unit=Ohm status=not measured"},
                    "",
                    "gave no reading for \"Protective earth resistance\"",  // a hand-written test has its template's name
                    1,
                    " 230\\.4 V "},
        // Over range is a reading: judged, here failed.
        OutcomeCase{"over_range",
                    {"400"},
                    "",
                    {{"earth_res", "OL"}},
                    0,
                    3,
                    {"test=400 key=::ST value=overflow unit=Ohm status=failed"},
                    "",
                    "",
                    0,
                    "^Protective earth resistance "},
        // A filter that no module passes: the tests of the applied parts do not run; the tests
        // that need no module, the mains voltage first, do.
        OutcomeCase{"filter_passes_no_module",
                    {"--module", "ECG:BF:3", "--module", "Cath:CF:1", "100"},
                    "EEG",
                    {},
                    0,
                    4,
                    // A test of the applied parts is not measured for each module, keyed as its readings would be.
                    {"test=200 key=::ST value=230.4 unit=V status=recorded", "test=400 key=::ST value=0.112 unit=Ohm status=passed",
                     "test=910 key=::1::BF value=none unit=uA status=not measured", "test=910 key=::2::CF value=none unit=uA status=not measured",
                     "test=1010 key=::1::BF value=none unit=uA status=not measured"},
                    "status=failed",
                    "No module of the device passes the module filters of \"IEC 60601-1 safety test\"",
                    30,
                    "^IEC 60601-1 safety test "},
        // A filter on the top group: the tests of the groups inside measure its module and are
        // complete with it.
        OutcomeCase{"filter_on_the_top_group",
                    {"--module", "ECG:BF:3", "--module", "Cath:CF:1", "100"},
                    "ECG",
                    {},
                    0,
                    0,
                    {"test=910 key=::1::BF value=12.5 unit=uA status=passed", "test=1110 key=::1::BF value=8 unit=uA status=passed"},
                    "::2::CF",
                    "",
                    0,
                    "Patient leakage NC .* ECG 12\\.5 uA passed Patient leakage ON "}),
    [](const testing::TestParamInfo<OutcomeCase>& i) { return std::string(i.param.name); });

// The analyzer refuses its serial number or the test load: nothing is measured, the numbered
// error says what it answered, and the analyzer is let go in local mode.
TEST_F(RunOutcome, ARefusedConnectionStepIsAnErrorAndMeasuresNothing)
{
    newDevice({QStringLiteral("200")});
    for (const char* command : {"sern", "load=iec"}) {
        const sim::InProcessAnalyzer sim{{1}};
        sim.analyzer().refuse(QString::fromLatin1(command));
        const HostRun r = runInProcess();
        EXPECT_EQ(r.exitCode, 1) << command << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A46A"))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("(Rx: ERR=07, NOT EXECUTED"))) << qPrintable(r.err);
        EXPECT_EQ(r.out, QString()) << command;
        const QStringList lines = sim.analyzer().lines();
        EXPECT_EQ(lines.mid(lines.indexOf(QString::fromLatin1(command))), (QStringList{QString::fromLatin1(command), "local"})) << command;
    }
}

namespace {

// A device check whose device has no modules, as a file may come to hold: made without
// --module, or with the device's data gone or named for another plug-in.
struct ModulelessCase {
    const char* name;
    QStringList tests;                             // of the new file
    std::function<void(QString&)> breakDevice;     // the file's text, made without modules when null
    friend std::ostream& operator<<(std::ostream& o, const ModulelessCase& c) { return o << c.name; }
};

class ModulelessDevice : public RunOutcome, public testing::WithParamInterface<ModulelessCase> {
protected:
    // The lines of a run of the file by the program, its simulated analyzer inside, by test ID.
    static QMap<QString, QStringList> linesByTest(const HostRun& r)
    {
        QMap<QString, QStringList> out;
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out[line.section(QLatin1Char(' '), 0, 0)] << line;
        return out;
    }
};

const QString kDeviceData = QStringLiteral("<PlugInData PlugIn=\"ZUR880\">\n    <ModuleSetup>");

}  // namespace

// Every test of applied parts that measured on the device with its modules is not measured on
// the device without them, the operator is told, and the run exits 4 (not 0: nothing passed by
// omission); every other test measures as before.
TEST_P(ModulelessDevice, LeavesItsAppliedPartTestsNotMeasuredAndExitsFour)
{
    const ModulelessCase& c = GetParam();
    newDevice(QStringList{QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"), QStringLiteral("Cath:CF:1")} + c.tests);
    const HostRun whole = host({QStringLiteral("run"), file});
    ASSERT_TRUE(whole.exitCode == 0 || whole.exitCode == 3) << qPrintable(whole.err);  // the CF module's leakage may fail
    const QMap<QString, QStringList> before = linesByTest(whole);

    if (c.breakDevice) {
        QString xml = textOf(file);
        ASSERT_EQ(xml.indexOf(kDeviceData), xml.indexOf(QStringLiteral("<PlugInData")));
        c.breakDevice(xml);
        writeFile(xml);
    } else {
        QFile::remove(file);
        newDevice(c.tests);
    }
    const HostRun r = host({QStringLiteral("run"), file});
    EXPECT_EQ(r.exitCode, 4) << qPrintable(r.out) << qPrintable(r.err);
    // Once for each element the guide runs.
    EXPECT_EQ(r.err.count(QStringLiteral("The device has no modules (applied parts)")), c.tests.size()) << qPrintable(r.err);
    const QMap<QString, QStringList> after = linesByTest(r);
    EXPECT_EQ(after.keys(), before.keys());
    int appliedPartTests = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const bool appliedParts = it.value().join(QLatin1Char(' ')).contains(QStringLiteral("::1::BF"));
        if (!appliedParts) {
            EXPECT_EQ(after.value(it.key()), it.value());
            continue;
        }
        ++appliedPartTests;
        ASSERT_EQ(after.value(it.key()).size(), 1) << qPrintable(it.key());
        const QString line = after.value(it.key())[0];
        EXPECT_TRUE(line.contains(QStringLiteral(" value=none ")) && line.endsWith(QStringLiteral(" status=not measured"))) << qPrintable(line);
    }
    EXPECT_EQ(appliedPartTests, c.tests == QStringList{QStringLiteral("100")} ? 15 : int(c.tests.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModulelessDevice,
    testing::Values(ModulelessCase{"made_without_modules", {"910", "920"}, nullptr},
                    ModulelessCase{"device_data_gone", {"100"},
                                   [](QString& xml) {
                                       const qsizetype from = xml.indexOf(kDeviceData);
                                       const QString end = QStringLiteral("</PlugInData>");
                                       xml.remove(from, xml.indexOf(end, from) + end.size() - from);
                                   }},
                    ModulelessCase{"device_data_of_another_plug_in", {"100"},
                                   [](QString& xml) {
                                       const QString ours = QStringLiteral("<PlugInData PlugIn=\"ZUR880\">");
                                       xml.replace(xml.indexOf(ours), ours.size(), QStringLiteral("<PlugInData PlugIn=\"ZUR881\">"));
                                   }}),
    [](const testing::TestParamInfo<ModulelessCase>& i) { return std::string(i.param.name); });
