// A group's verdict as zur880-host run stores it and report prints it, beside its readings' lines
// and the run's exit status: folded from its children's, a failure wins, and a child not judged or
// not measured never lets it pass. A stored status says no more than the readings under it.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "sim/SimSerialLine.h"
#include "support/StoredVerdicts.h"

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

// The status stored with the group testID of a results file: its own "ResultItem", before its
// first child; -1 when it has none.
int groupStatus(const QString& xml, int testID)
{
    const qsizetype at = xml.indexOf(QStringLiteral("TestID=\"%1\"").arg(testID));
    if (at < 0)
        return -2;
    const qsizetype child = xml.indexOf(QStringLiteral("<TestElement"), at);
    const QString own = xml.mid(at, child < 0 ? -1 : child - at);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<ResultItem>\\s*<Status>(\\d+)</Status>")).match(own);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class GroupVerdict : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
    QString out = dir.filePath(QStringLiteral("results.xml"));
};

}  // namespace

// Group 100 of a device whose protective earth no limit judges: the earth is not judged, the run
// exits 4, and group 100 is neither stored nor reported passed. The mains voltage, which no limit
// judges either, is recorded in the lines and the report alike.
TEST_F(GroupVerdict, AnEarthThatNoLimitJudgedLeavesGroup100NotJudged)
{
    ASSERT_EQ(host({QStringLiteral("new"), file, QStringLiteral("--module"), QStringLiteral("ECG:BF:1"), QStringLiteral("100")}).exitCode, 0);
    QString xml = textOf(file);
    const QString earth = QStringLiteral("<Limit Key=\"::ST\" Unit=\"Ohm\" Upper=\"0.2\" UpperEnabled=\"True\"");
    ASSERT_EQ(xml.count(earth), 1) << qPrintable(xml);
    writeText(file, xml.replace(earth, QStringLiteral("<Limit Key=\"::ST\" Unit=\"Ohm\" Upper=\"0.2\" UpperEnabled=\"False\"")));

    const HostRun r = host({QStringLiteral("run"), file, QStringLiteral("--results"), out});
    EXPECT_EQ(r.exitCode, 4) << qPrintable(r.err);
    const QStringList lines = r.out.split(QLatin1Char('\n')).filter(QStringLiteral("test="));
    EXPECT_EQ(lines.filter(QStringLiteral("status=passed")).size(), lines.size() - 2) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded"))) << qPrintable(r.out);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=400 key=::ST value=0.112 unit=Ohm status=none"))) << qPrintable(r.out);

    const QString stored = textOf(out);
    EXPECT_NE(groupStatus(stored, 100), 1) << qPrintable(stored);
    EXPECT_NE(groupStatus(stored, 100), 2) << qPrintable(stored);
    for (const int inner : {500, 600, 700, 900, 1000, 1100})
        EXPECT_EQ(groupStatus(stored, inner), 1) << inner;

    const QString report = host({QStringLiteral("report"), out}).out.simplified();
    EXPECT_TRUE(report.contains(QStringLiteral("230.4 V recorded"))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("0.112 Ohm not judged"))) << qPrintable(report);
}

// A group holding a failed reading and one not measured has failed, as the exit status says.
TEST_F(GroupVerdict, AFailureWinsOverAReadingNotMeasured)
{
    ASSERT_EQ(app::newSequence({file, QStringLiteral("--module"), QStringLiteral("Cath:CF:1"), QStringLiteral("100")}), 0);
    const sim::InProcessAnalyzer sim{{1}};
    sim.analyzer().readings[QStringLiteral("earth_res")] = QStringLiteral("....");
    const HostRun r = inProcess([&] { return app::run({file, QStringLiteral("--device"), kTestDevice, QStringLiteral("--results"), out}); });
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("test=400 key=::ST value=none unit=Ohm status=not measured\n"))) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains(QStringLiteral("test=910 key=::1::CF value=12.5 unit=uA status=failed\n"))) << qPrintable(r.out);

    const QString stored = textOf(out);
    EXPECT_EQ(groupStatus(stored, 100), 2) << qPrintable(stored);
    EXPECT_EQ(groupStatus(stored, 900), 2) << qPrintable(stored);
    EXPECT_EQ(groupStatus(stored, 500), 1) << qPrintable(stored);

    const HostRun report = inProcess([&] { return app::report({out}); });
    EXPECT_TRUE(report.out.simplified().contains(QStringLiteral("Cath 12.5 uA failed"))) << qPrintable(report.out);
    EXPECT_FALSE(report.out.contains(QRegularExpression(QStringLiteral("\\sOhm\\s+passed")))) << qPrintable(report.out);
}

// Stored readings are judged by their own limits: a "passed" that its limit fails is failed with
// the reason, a number stored as text is a number, and a group reads no better than its
// children, whatever it stored.
TEST_F(GroupVerdict, AStoredStatusSaysNoMoreThanTheReadingsUnderIt)
{
    writeText(file, kStoredVerdicts);
    const HostRun r = host({QStringLiteral("report"), file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString report = r.out.simplified();
    for (const char* row : {"Mains voltage 230.4 V recorded",
                            "Protective earth 5 Ohm failed Stored as passed, yet beyond the limits of IEC 60601-1 3rd edition, class I.",
                            "Test Group 12.5 uA failed", "ECG -600 uA failed The reading -600 is negative", "ECG 12.5 uA passed"})
        EXPECT_TRUE(report.contains(QString::fromLatin1(row))) << row << "\n" << qPrintable(r.out);
    EXPECT_EQ(r.out.count(QRegularExpression(QStringLiteral("\\s(passed|failed|recorded)\\s"))), 5) << qPrintable(r.out);
}
