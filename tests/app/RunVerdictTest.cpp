// What zur880-host run and report say of each reading, and what the run's exit status says of the
// whole: a reading passes only when a limit judged it; garbled readings and damaged results are
// refused rather than taken as values.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "sim/SimProcess.h"
#include "sim/SimSerialLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QStringList readingLines(const QString& out)
{
    return out.split(QLatin1Char('\n')).filter(QStringLiteral("test="));
}

class RunVerdict : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
    QString out = dir.filePath(QStringLiteral("results.xml"));

    void newSequence(const QStringList& args)
    {
        const HostRun r = host(QStringList{QStringLiteral("new"), file} + args);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    // The run in the test's own process, on its virtual time, against a simulated analyzer that
    // gives these readings (FUNCT=TEXT, as zur880-sim's --reading takes them).
    HostRun runOnSim(const QStringList& readings, const QStringList& options = {})
    {
        const sim::InProcessAnalyzer sim{{1}};
        for (const QString& reading : readings)
            sim.analyzer().readings[reading.section(QLatin1Char('='), 0, 0)] = reading.section(QLatin1Char('='), 1);
        return inProcess([&] { return app::run(QStringList{file, QStringLiteral("--device"), kTestDevice} + options); });
    }
};

}  // namespace

// --- readings and stored values that are no numbers --------------------------------------------

struct GarbledCase {
    const char* name;
    const char* test;     // the test of the sequence, on a device with a CF module of 1 lead
    const char* reading;  // its function's reading line, FUNCT=TEXT
    const char* line;     // what run prints of it
};
void PrintTo(const GarbledCase& c, std::ostream* os)
{
    *os << c.name;
}
class GarbledReadingRun : public RunVerdict, public testing::WithParamInterface<GarbledCase> {};

// The analyzer sends plain decimals, magnitudes: anything else ends the run with the instrument's
// numbered error, never a completed reading: the test is not measured.
TEST_P(GarbledReadingRun, EndsTheRunWithTheInvalidReplyAndTakesNoReading)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QString::fromLatin1(GetParam().test)});
    const HostRun r = runOnSim({QString::fromLatin1(GetParam().reading)}, {QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("0x8004A46A"))) << qPrintable(r.err);  // the invalid reply
    EXPECT_EQ(readingLines(r.out), QStringList{QString::fromLatin1(GetParam().line)}) << qPrintable(r.out);
    EXPECT_FALSE(textOf(out).contains(QStringLiteral(">0</Value>"))) << qPrintable(textOf(out));
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_FALSE(report.out.contains(QStringLiteral("passed"))) << qPrintable(report.out);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, GarbledReadingRun,
    testing::Values(GarbledCase{"TinyExponent", "910", "pat_leak=1e-999", "test=910 key=::1::CF value=none unit=uA status=not measured"},
                    GarbledCase{"NotANumber", "910", "pat_leak=nan", "test=910 key=::1::CF value=none unit=uA status=not measured"},
                    // A negative reading would pass every upper limit by its sign.
                    GarbledCase{"NegativeLeakage", "910", "pat_leak=-50", "test=910 key=::1::CF value=none unit=uA status=not measured"},
                    GarbledCase{"NegativeTouchCurrent", "710", "encl_leak=-600", "test=710 key=::ST value=none unit=uA status=not measured"}),
    [](const auto& info) { return std::string(info.param.name); });

// zur880-sim gives a negative reading when told to; measure refuses it as it refuses any
// garbled reply: no reading, exit 1 with the invalid reply.
TEST_F(RunVerdict, ANegativeReadingFromTheSimulatorIsNoReading)
{
    // The mains voltage: the test that waits least before its reading.
    SimProcess sim({QStringLiteral("--reading"), QStringLiteral("mains=-230.4")});
    ASSERT_TRUE(sim.started()) << qPrintable(sim.error());
    const HostRun r = host({QStringLiteral("measure"), QStringLiteral("--device"), sim.devicePath(), QStringLiteral("1:1")});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x8004A46A"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("(Rx: -230.4\\r\\nOK"))) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("code=1 pc=1 lead=none state=not-performed "))) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains(QStringLiteral("230"))) << qPrintable(r.out);
}

// A results file whose reading is no finite number is refused by the report and the run, with a
// numbered error that names the file and the measurement.
TEST_F(RunVerdict, AStoredReadingThatIsNoFiniteNumberIsRefused)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("910")});
    const HostRun measured = host({QStringLiteral("run"), file, QStringLiteral("--results"), out});
    ASSERT_EQ(measured.exitCode, 3) << qPrintable(measured.err);
    const QString stored = textOf(out);
    ASSERT_TRUE(stored.contains(QStringLiteral(">12.5</Value>"))) << qPrintable(stored);
    for (const char* bad : {"nan", "inf", "-inf"}) {
        writeText(file, QString(stored).replace(QStringLiteral(">12.5</Value>"), QStringLiteral(">%1</Value>").arg(QString::fromLatin1(bad))));
        for (const QString& command : {QStringLiteral("report"), QStringLiteral("run")}) {
            const HostRun r = host({command, file});
            EXPECT_EQ(r.exitCode, 1) << bad << ' ' << qPrintable(command);
            EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x800A000D"))) << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(QStringLiteral("\"::1::CF\" is not a finite number"))) << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(file)) << qPrintable(r.err);
            EXPECT_FALSE(r.out.contains(QStringLiteral("nan")) || r.out.contains(QStringLiteral("inf"))) << qPrintable(r.out);
        }
    }
}

// A number of a result's module setup that is no finite number is refused as a reading's is: it
// would stand as 0 (no leads, module 0).
TEST_F(RunVerdict, AStoredModuleNumberThatIsNoFiniteNumberIsRefused)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("910")});
    ASSERT_EQ(host({QStringLiteral("run"), file, QStringLiteral("--results"), out}).exitCode, 3);
    const QString stored = textOf(out);
    const QString module = QStringLiteral("<Module ID=\"1\" Class=\"3\" Leads=\"1\" FirstLead=\"1\">");
    const qsizetype inResult = stored.lastIndexOf(module);
    ASSERT_GT(inResult, stored.indexOf(module)) << qPrintable(stored);
    for (const auto& [attribute, bad] : {std::pair{"Leads", "nan"}, std::pair{"ID", "-inf"}, std::pair{"FirstLead", "1e999"}}) {
        QString changed = module;
        changed.replace(QRegularExpression(QStringLiteral("%1=\"[^\"]*\"").arg(QString::fromLatin1(attribute))),
                        QStringLiteral("%1=\"%2\"").arg(QString::fromLatin1(attribute), QString::fromLatin1(bad)));
        writeText(file, QString(stored).replace(inResult, module.size(), changed));
        for (const QString& command : {QStringLiteral("report"), QStringLiteral("run")}) {
            const HostRun r = host({command, file});
            EXPECT_EQ(r.exitCode, 1) << bad << ' ' << qPrintable(command + r.out);
            EXPECT_TRUE(r.err.contains(QStringLiteral("error 0x800A000D"))) << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(QStringLiteral("%1=\"%2\" of <Module> is not a finite number").arg(QString::fromLatin1(attribute),
                                                                                                           QString::fromLatin1(bad))))
                << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(file)) << qPrintable(r.err);
        }
    }
}

// A stored negative reading that passed by its sign is failed with the reason wherever it is
// shown: the analyzer's readings are magnitudes.
TEST_F(RunVerdict, AStoredNegativeReadingNeverPassesItsUpperLimit)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("910")});
    ASSERT_EQ(host({QStringLiteral("run"), file, QStringLiteral("--results"), out}).exitCode, 3);
    const QString stored = textOf(out);
    ASSERT_TRUE(stored.contains(QStringLiteral(">12.5</Value>"))) << qPrintable(stored);
    writeText(file, QString(stored)
                        .replace(QStringLiteral(">12.5</Value>"), QStringLiteral(">-600</Value>"))
                        .replace(QStringLiteral("<Status>2</Status>"), QStringLiteral("<Status>1</Status>")));
    const HostRun report = host({QStringLiteral("report"), file});
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
    EXPECT_TRUE(report.out.simplified().contains(QStringLiteral("Cath -600 uA failed The reading -600 is negative"))) << qPrintable(report.out);
    EXPECT_FALSE(report.out.contains(QRegularExpression(QStringLiteral("-600\\s+uA\\s+passed")))) << qPrintable(report.out);
}

// --- which limit judges a reading ---------------------------------------------------------------

struct JudgedCase {
    const char* name;
    QStringList newArgs;    // the sequence: terms, modules, tests
    QStringList readings;   // FUNCT=TEXT of the test's analyzer; none: the run's own simulated analyzer
    QStringList runArgs;    // further options of run
    QStringList lines;      // what run prints, in order
    int exitCode;
};
void PrintTo(const JudgedCase& c, std::ostream* os)
{
    *os << c.name;
}
class JudgedRun : public RunVerdict, public testing::WithParamInterface<JudgedCase> {};

// Every reading is judged by the limit meant for it or shown as not judged; the exit status is 0
// only when a limit judged and passed every reading.
TEST_P(JudgedRun, JudgesEachReadingByItsLimitAndSaysSoInTheExitStatus)
{
    const JudgedCase& c = GetParam();
    newSequence(c.newArgs);
    const HostRun r = c.readings.isEmpty() ? host(QStringList{QStringLiteral("run"), file} + c.runArgs) : runOnSim(c.readings, c.runArgs);
    EXPECT_EQ(readingLines(r.out), c.lines) << qPrintable(r.out + r.err);
    EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
    if (c.exitCode == 4) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("no limit of the selected standards judged a reading"))) << qPrintable(r.err);
    }
}

const QStringList kAami = {"--nomenclature", "aami", "--module", "ECG:NI:3", "--module", "Cath:I:1"};

INSTANTIATE_TEST_SUITE_P(
    Sequences, JudgedRun,
    testing::Values(
        // Non-isolated by the 100 uA shown as "Non-Isolated", isolated by the 10 uA shown as
        // "Isolated"; the insulation by its 2 MOhm for both.
        JudgedCase{"AamiClassesByTheirLimits", kAami + QStringList{"910", "520"}, {}, {},
                   {"test=910 key=::1::BF value=12.5 unit=uA status=passed", "test=910 key=::2::CF value=12.5 unit=uA status=failed",
                    "test=520 key=::1::BF value=61.7 unit=MOhm status=passed", "test=520 key=::2::CF value=61.7 unit=MOhm status=passed"},
                   3},
        JudgedCase{"AamiNonIsolatedAboveItsLimit", kAami + QStringList{"910"}, {"pat_leak=2000"}, {},
                   {"test=910 key=::1::BF value=2000 unit=uA status=failed", "test=910 key=::2::CF value=2000 unit=uA status=failed"}, 3},
        // The alternative method leaves the type B part out: it has no limit there.
        JudgedCase{"AlternativeMethodLeavesTypeBOut", {"--module", "Table:B:1", "--module", "Cath:CF:1", "1220"}, {}, {},
                   {"test=1220 key=::2::CF value=21 unit=uA status=passed"}, 0},
        JudgedCase{"AlternativeMethodLeavesNonIsolatedOut", kAami + QStringList{"1220"}, {}, {},
                   {"test=1220 key=::2::CF value=21 unit=uA status=passed"}, 0},
        // A standard the tests do not carry judges nothing: not judged, never passed; the mains
        // voltage is recorded.
        JudgedCase{"NoSelectedStandardLimitsTheReadings", {"--module", "ECG:BF:1", "200", "910", "1210"}, {},
                   {"--standard", "2nd edition, class I"},
                   {"test=200 key=::ST value=230.4 unit=V status=recorded", "test=910 key=::1::BF value=12.5 unit=uA status=none",
                    "test=1210 key=::ST value=140 unit=uA status=passed"},
                   4}),
    [](const auto& info) { return std::string(info.param.name); });

// --- limits in other units --------------------------------------------------------------------

struct UnitCase {
    const char* name;
    const char* limit;    // the protective earth's limit element
    const char* line;     // what run prints of the 0.112 Ohm
    int exitCode;
    const char* printed;  // how the report prints it: value, unit, verdict and reason
};
void PrintTo(const UnitCase& c, std::ostream* os)
{
    *os << c.name;
}
class LimitUnit : public RunVerdict, public testing::WithParamInterface<UnitCase> {};

// A limit written in another SI prefix is compared in the reading's unit; one of another quantity
// fails the reading and says why.
TEST_P(LimitUnit, IsComparedInTheReadingsUnitOrFailsWithTheReason)
{
    const UnitCase& c = GetParam();
    newSequence({QStringLiteral("400")});
    const QString written = textOf(file);
    const QString limit = QStringLiteral("<Limit Key=\"::ST\" Unit=\"Ohm\" Upper=\"0.2\" UpperEnabled=\"True\" Lower=\"0\" LowerEnabled=\"False\" />");
    ASSERT_TRUE(written.contains(limit)) << qPrintable(written);
    writeText(file, QString(written).replace(limit, QString::fromLatin1(c.limit)));
    const HostRun r = host({QStringLiteral("run"), file, QStringLiteral("--results"), out});
    EXPECT_EQ(readingLines(r.out), QStringList{QString::fromLatin1(c.line)}) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_TRUE(report.out.simplified().contains(QString::fromLatin1(c.printed))) << qPrintable(report.out);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LimitUnit,
    testing::Values(UnitCase{"MilliOhmWithin", "<Limit Key=\"::ST\" Unit=\"mOhm\" Upper=\"200\"/>", "test=400 key=::ST value=0.112 unit=Ohm status=passed", 0,
                             "0.112 Ohm passed"},
                    UnitCase{"MilliOhmBelowTheReading", "<Limit Key=\"::ST\" Unit=\"mOhm\" Upper=\"100\"/>",
                             "test=400 key=::ST value=0.112 unit=Ohm status=failed", 3, "0.112 Ohm failed"},
                    UnitCase{"AnotherQuantity", "<Limit Key=\"::ST\" Unit=\"uA\" Upper=\"200\"/>",
                             "test=400 key=::ST value=0.112 unit=Ohm status=failed reason=The limit of ::ST is in uA, the reading in Ohm: they "
                             "cannot be compared.",
                             3, "0.112 Ohm failed The limit"},
                    UnitCase{"NoUnit", "<Limit Key=\"::ST\" Unit=\"\" Upper=\"200\"/>",
                             "test=400 key=::ST value=0.112 unit=Ohm status=failed reason=The limit of ::ST has no unit: it cannot judge a "
                             "reading in Ohm.",
                             3, "0.112 Ohm failed The limit"},
                    UnitCase{"NoBound", "<Limit Key=\"::ST\" Unit=\"Ohm\"/>", "test=400 key=::ST value=0.112 unit=Ohm status=none", 4,
                             "0.112 Ohm not judged"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the report -------------------------------------------------------------------------------

// The report shows each reading's verdict beside its value.
TEST_F(RunVerdict, TheReportShowsEachReadingsVerdict)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("--module"), QStringLiteral("Table:B:1"),
                 QStringLiteral("910"), QStringLiteral("510")});
    const HostRun r = host({QStringLiteral("run"), file, QStringLiteral("--results"), out});
    ASSERT_EQ(r.exitCode, 3) << qPrintable(r.out + r.err);
    const HostRun report = host({QStringLiteral("report"), out});
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.err);
    const QStringList lines = report.out.split(QLatin1Char('\n'));
    const auto lineOf = [&](const QString& start) {
        const QStringList found = lines.filter(QRegularExpression(QStringLiteral("^\\s+") + QRegularExpression::escape(start) + QStringLiteral("\\s")));
        return found.isEmpty() ? QString() : found.first().simplified();
    };
    EXPECT_EQ(lines.filter(QStringLiteral("Verdict")).size(), 2) << qPrintable(report.out);
    EXPECT_EQ(lineOf(QStringLiteral("Cath")), QStringLiteral("Cath 12.5 uA failed")) << qPrintable(report.out);
    EXPECT_EQ(lineOf(QStringLiteral("Table")), QStringLiteral("Table 12.5 uA passed")) << qPrintable(report.out);
    EXPECT_TRUE(report.out.contains(QRegularExpression(QStringLiteral("52\\.3\\s+MOhm\\s+passed")))) << qPrintable(report.out);

    // Judged by IEC 62353 alone, the patient leakage has no limit: its readings are printed, not
    // judged, although its test has no verdict.
    const HostRun again = host({QStringLiteral("run"), file, QStringLiteral("--results"), out, QStringLiteral("--standard"),
                                QStringLiteral("2nd edition, class I")});
    ASSERT_EQ(again.exitCode, 4) << qPrintable(again.out + again.err);
    const QString notJudged = host({QStringLiteral("report"), out}).out;
    EXPECT_TRUE(notJudged.contains(QRegularExpression(QStringLiteral("Cath\\s+12\\.5\\s+uA\\s+not judged")))) << qPrintable(notJudged);
    EXPECT_TRUE(notJudged.contains(QRegularExpression(QStringLiteral("52\\.3\\s+MOhm\\s+passed")))) << qPrintable(notJudged);
}

// An over-range reading is over range in the report, not the number that stands for it; judged
// by a lower bound it passes.
TEST_F(RunVerdict, AnOverRangeReadingIsReportedAsOverRange)
{
    newSequence({QStringLiteral("510")});
    const HostRun r = runOnSim({QStringLiteral("mains_ins=OL")}, {QStringLiteral("--results"), out});
    EXPECT_EQ(readingLines(r.out), QStringList{QStringLiteral("test=510 key=::ST value=overflow unit=MOhm status=passed")}) << qPrintable(r.err);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const HostRun report = host({QStringLiteral("report"), out});
    EXPECT_TRUE(report.out.contains(QRegularExpression(QStringLiteral("over range\\s+MOhm\\s+passed")))) << qPrintable(report.out);
    EXPECT_FALSE(report.out.contains(QStringLiteral("99999"))) << qPrintable(report.out);
}
