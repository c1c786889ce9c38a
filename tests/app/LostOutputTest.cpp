// What zur880-host prints that does not arrive: a line lost to a file-size limit, a full disk, a
// reader that went away or a closed standard output is told with its reason and fails the command,
// and the signal such a write raises ends nothing, while a program started would get its default.
#include "HostProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The bit of a signal in the masks of /proc/PID/status.
bool inMask(const QString& status, const char* mask, int signal)
{
    for (const QString& line : status.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String(mask) + QLatin1Char(':'))) {
            bool ok = false;
            const qulonglong bits = line.section(QLatin1Char(':'), 1).trimmed().toULongLong(&ok, 16);
            return ok && (bits >> (signal - 1)) & 1;
        }
    return false;
}

}  // namespace

// Standard output into a file beyond the file-size limit (the shell's "ulimit -f"), onto a full
// disk, or closed: what the command printed did not arrive, and its exit status says so.
TEST(LostOutput, ALineThatDidNotReachStandardOutputIsToldAndFailsTheCommand)
{
    QTemporaryDir dir;
    const QString check = dir.filePath(QStringLiteral("check.xml"));
    ASSERT_TRUE(writeDeviceCheck(check, {200, 400}));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    HostSetup toFile;
    toFile.standardOutputFile = out;
    // Made whole first: the registry key that the first start writes, and what a run prints.
    const HostRun whole = host({"run", check}, toFile);
    ASSERT_EQ(whole.exitCode, 0) << qPrintable(whole.err);
    const QString lines = textOf(out);
    ASSERT_EQ(lines.count(QLatin1Char('\n')), 2) << qPrintable(lines);

    HostSetup limited = toFile;
    limited.fileSizeLimit = 60;  // the first line and a part of the second
    const HostRun cut = host({"run", check}, limited);
    EXPECT_FALSE(cut.crashed);
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_TRUE(cut.err.endsWith(QStringLiteral("zur880-host: lines written to standard output were lost: File too large\n"))) << qPrintable(cut.err);
    EXPECT_EQ(textOf(out), lines.left(60));

    HostSetup full;
    full.standardOutputFile = QStringLiteral("/dev/full");
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"report", check}, QStringList{"run", check}}) {
        const HostRun r = host(args, full);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("zur880-host: lines written to standard output were lost: No space left on device\n")))
            << qPrintable(r.err);
    }

    // A closed standard output is not taken over by a file the program opens (the results): the
    // lines are lost, and told.
    const QString results = dir.filePath(QStringLiteral("results.xml"));
    QProcess closed;
    closed.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-"), QStringLiteral(ZUR880_HOST_PATH),
                                             QStringLiteral("run"), check, QStringLiteral("--results"), results});
    ASSERT_TRUE(closed.waitForFinished(120000));
    const QString err = QString::fromUtf8(closed.readAllStandardError());
    EXPECT_EQ(closed.exitCode(), 1) << qPrintable(err);
    EXPECT_TRUE(err.endsWith(QStringLiteral("zur880-host: lines written to standard output were lost: Bad file descriptor\n"))) << qPrintable(err);
    const QString written = textOf(results);
    EXPECT_TRUE(written.startsWith(QStringLiteral("<?xml")) && written.contains(QStringLiteral("230.4"))) << qPrintable(written.left(200));
    EXPECT_FALSE(written.contains(QStringLiteral("test=200"))) << qPrintable(written.left(200));
}

// A reader that goes away while the analyzer measures: the readings that could not be printed
// fail the command, which still switches the analyzer off and returns it to local mode, instead
// of being ended by SIGPIPE in the middle.
TEST(LostOutput, AReaderThatWentAwayEndsNothingButFailsTheCommand)
{
    QTemporaryDir dir;
    const QString transcript = dir.filePath(QStringLiteral("transcript.txt"));
    // Its standard output goes to a program that ends at once, reading nothing.
    QProcess p;
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("set -o pipefail; \"$0\" \"$@\" | true"), QStringLiteral(ZUR880_HOST_PATH),
                                          QStringLiteral("measure"), QStringLiteral("--transcript"), transcript, QStringLiteral("1:1"), QStringLiteral("2:1")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << qPrintable(err);  // 141 when SIGPIPE ended it
    EXPECT_TRUE(err.endsWith(QStringLiteral("zur880-host: lines written to standard output were lost: Broken pipe\n"))) << qPrintable(err);
    const QStringList sent = textOf(transcript).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().endsWith(QStringLiteral("local"))) << qPrintable(sent.join('\n'));
    EXPECT_TRUE(sent.filter(QStringLiteral("funct=earth_res")).size() == 1) << qPrintable(sent.join('\n'));
}

// The program catches SIGXFSZ and SIGPIPE; it ignores neither, so that a program started from
// it would not inherit them ignored.
TEST(LostOutput, TheSignalsOfAFailedWriteAreCaughtNotIgnored)
{
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(ZUR880_HOST_PATH), {QStringLiteral("measure"), QStringLiteral("1:1")});
    // The simulated analyzer's notice comes once the program has set itself up.
    ASSERT_TRUE(p.waitForReadyRead(60000));
    QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(status.readAll());
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    for (int signal : {SIGXFSZ, SIGPIPE}) {
        EXPECT_FALSE(inMask(text, "SigIgn", signal)) << signal << qPrintable(text);
        EXPECT_TRUE(inMask(text, "SigCgt", signal)) << signal << qPrintable(text);
    }
}
