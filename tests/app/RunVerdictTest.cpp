// What zur880-host run and report say of each reading, and what the run's exit status says of the
// whole: a reading passes only when a limit judged it; garbled readings and damaged results are
// refused rather than taken as values.
#include "HostProcess.h"
#include "sim/SimProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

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
    // The run against zur880-sim on a pseudo-terminal told simArgs.
    HostRun runOnSim(const QStringList& simArgs, const QStringList& options = {})
    {
        SimProcess sim(simArgs);
        if (!sim.started())
            return HostRun{-1, QString(), sim.error()};
        return host(QStringList{QStringLiteral("run"), file, QStringLiteral("--device"), sim.devicePath()} + options);
    }
};

}  // namespace

// --- readings and stored values that are no numbers --------------------------------------------

struct GarbledCase {
    const char* name;
    const char* reading;  // the reading line of pat_leak
};
void PrintTo(const GarbledCase& c, std::ostream* os)
{
    *os << c.name;
}
class GarbledReadingRun : public RunVerdict, public testing::WithParamInterface<GarbledCase> {};

// The analyzer sends plain decimals: anything else ends the run with the instrument's numbered
// error, never a completed reading.
TEST_P(GarbledReadingRun, EndsTheRunWithTheInvalidReplyAndStoresNoReading)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("910")});
    const HostRun r = runOnSim({QStringLiteral("--reading"), QStringLiteral("pat_leak=%1").arg(QString::fromLatin1(GetParam().reading))},
                               {QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("0x8004A46A"))) << qPrintable(r.err);  // the invalid reply
    EXPECT_EQ(readingLines(r.out), QStringList()) << qPrintable(r.out);
    EXPECT_FALSE(textOf(out).contains(QStringLiteral("<Measurement"))) << qPrintable(textOf(out));
}

INSTANTIATE_TEST_SUITE_P(Readings, GarbledReadingRun,
                         testing::Values(GarbledCase{"TinyExponent", "1e-999"}, GarbledCase{"Exponent", "1.04E1"},
                                         GarbledCase{"NotANumber", "nan"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A results file whose reading is no finite number is refused by the report and the run, with a
// numbered error that names the file and the measurement.
TEST_F(RunVerdict, AStoredReadingThatIsNoFiniteNumberIsRefused)
{
    newSequence({QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("910")});
    const HostRun measured = runOnSim({QStringLiteral("--reading"), QStringLiteral("pat_leak=4.5")}, {QStringLiteral("--results"), out});
    ASSERT_EQ(measured.exitCode, 0) << qPrintable(measured.err);
    const QString stored = textOf(out);
    ASSERT_TRUE(stored.contains(QStringLiteral(">4.5</Value>"))) << qPrintable(stored);
    for (const char* bad : {"nan", "inf", "-inf"}) {
        writeText(file, QString(stored).replace(QStringLiteral(">4.5</Value>"), QStringLiteral(">%1</Value>").arg(QString::fromLatin1(bad))));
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
