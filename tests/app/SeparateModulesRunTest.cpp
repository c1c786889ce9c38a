// A whole device check of group 100 that tests each module separately, run by zur880-host in the
// test's own process against the simulated analyzer on the test's virtual time, its windows
// answered by the program's operator and watched by the test.
#include "HostProcess.h"
#include "app/SequenceCommands.h"
#include "platform/Operator.h"
#include "sim/SimSerialLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QStringList kAppliedPartFunctions = {"ap_ins", "pat_leak", "pat_aux", "map", "vde_pat_leak"};

class SeparateModules : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
    sim::InProcessAnalyzer sim{{1}};

    // The main job's device, every group testing each module separately (the top group stays
    // optimized, as its template has it); the top group stops at a new module when stop is set.
    void newDevice(bool stop)
    {
        ASSERT_EQ(inProcess([&] {
                      return app::newSequence({file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"),
                                               QStringLiteral("Cath:CF:1"), QStringLiteral("100")});
                  }).exitCode,
                  0);
        QString xml = textOf(file);
        ASSERT_EQ(xml.count(QStringLiteral("<Run Opt=\"True\"")), 1);
        const QString top = QStringLiteral("<ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\"");
        ASSERT_TRUE(xml.contains(top));
        if (stop)
            xml.replace(xml.indexOf(top), top.size(), QStringLiteral("<ModuleOptions Sep=\"True\" Exp=\"False\" Stop=\"True\""));
        xml.replace(QStringLiteral("Sep=\"False\""), QStringLiteral("Sep=\"True\""));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }
    // When each connect-applied-parts dialog was shown, on the loop's clock.
    static std::vector<qint64> connectDialogs(const platform::Operator& watch)
    {
        std::vector<qint64> at;
        for (const platform::ShownWindow& w : watch.shown())
            if (w.className == QLatin1String("FConnectLeads"))
                at.push_back(w.time);
        return at;
    }
    // The functions the analyzer was told to select from..to, "off" left out.
    QStringList functionsBetween(qint64 from, qint64 to) const
    {
        QStringList out;
        for (const sim::TranscriptLine& t : sim.analyzer().transcript())
            if (t.time >= from && t.time < to && t.line.startsWith(QLatin1String("funct=")) && t.line != QLatin1String("funct=off"))
                out << t.line.mid(6);
        return out;
    }
};

}  // namespace

// Stop at a new module set on the started group: after the tests without applied parts the
// operator is asked to connect the ECG, its applied-part tests run, then the catheter is asked
// for and its tests run.
TEST_F(SeparateModules, TheOperatorConnectsEachModuleBeforeItsAppliedPartTests)
{
    newDevice(true);
    platform::Operator watch;
    const HostRun r = inProcess([&] { return app::run({file, QStringLiteral("--device"), kTestDevice}); });
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << qPrintable(r.err);
    const std::vector<qint64> at = connectDialogs(watch);
    ASSERT_EQ(at.size(), 2u);
    const qint64 end = sim.analyzer().transcript().back().time + 1;
    const QStringList first = functionsBetween(0, at[0]), ecg = functionsBetween(at[0], at[1]), cath = functionsBetween(at[1], end);
    EXPECT_TRUE(first.contains(QStringLiteral("mains_ins")) && first.contains(QStringLiteral("encl_leak"))) << qPrintable(first.join(' '));
    for (const QString& f : first)
        EXPECT_FALSE(kAppliedPartFunctions.contains(f)) << qPrintable(f);
    for (const QStringList& stage : {ecg, cath}) {
        EXPECT_TRUE(stage.contains(QStringLiteral("pat_leak"))) << qPrintable(stage.join(' '));
        for (const QString& f : stage)
            EXPECT_TRUE(kAppliedPartFunctions.contains(f)) << qPrintable(f);
    }
    EXPECT_EQ(r.out.count(QStringLiteral("key=::1::BF")), r.out.count(QStringLiteral("key=::2::CF")));
    EXPECT_EQ(r.out.count(QStringLiteral("status=not measured")), 0) << qPrintable(r.out);
}

// Without it the modules are measured one after the other as well, but nobody is asked to
// connect them: that dialog belongs to the stop at a new module, read from the started group.
TEST_F(SeparateModules, WithoutAStopAtANewModuleNoOneIsAskedToConnect)
{
    newDevice(false);
    platform::Operator watch;
    const HostRun r = inProcess([&] { return app::run({file, QStringLiteral("--device"), kTestDevice}); });
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << qPrintable(r.err);
    EXPECT_TRUE(connectDialogs(watch).empty());
    EXPECT_TRUE(std::any_of(watch.shown().begin(), watch.shown().end(), [](const platform::ShownWindow& w) {
        return w.className == QLatin1String("FWaitOnPC");
    }));
    EXPECT_TRUE(r.out.contains(QStringLiteral("test=910 key=::1::BF ")) && r.out.contains(QStringLiteral("test=910 key=::2::CF ")))
        << qPrintable(r.out);
}
