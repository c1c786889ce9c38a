// zur880-host's run inside the test's own process, against an analyzer that misbehaves on the
// test's virtual time: a whole device check takes no time, so the analyzer can fail late in it.
#include "GuideRuns.h"
#include "app/SequenceCommands.h"
#include "host/ui/XTgToolbar.h"
#include "platform/ListView.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/runui/FTestGuide.h"
#include "plugin/runui/XResultView.h"
#include "sim/SimSerialLine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct LateFailure {
    const char* name;
    sim::Fault fault;  // Drop (no reply), Refuse (ERR) or Vanish (the port goes)
    const char* error;
    friend std::ostream& operator<<(std::ostream& o, const LateFailure& c) { return o << c.name; }
};

class RunFailingLate : public testing::TestWithParam<LateFailure> {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("device.xml"));
    QString out = dir.filePath(QStringLiteral("results.xml"));
    sim::InProcessAnalyzer sim{{1}};

    // The run of a whole device check, the analyzer given as a device so that the run takes the
    // test's analyzer and clock. Its exit status; lines has what it printed.
    int run(QString& lines)
    {
        testing::internal::CaptureStdout();
        const int rc = app::run({file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--results"), out});
        lines = QString::fromStdString(testing::internal::GetCapturedStdout());
        return rc;
    }
};

}  // namespace

// The 40th of the 49 readings of a whole device check fails: the 33 results of the 39 taken
// before it (each touch current is read twice and kept once) are printed and kept in the results,
// and the test it was for is not measured.
TEST_P(RunFailingLate, KeepsEveryReadingTakenBefore)
{
    ASSERT_EQ(app::newSequence({file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"),
                                QStringLiteral("Cath:CF:1"), QStringLiteral("100")}),
              0);
    sim::Analyzer& analyzer = sim.analyzer();
    const QString command = QStringLiteral("read_meter");
    switch (GetParam().fault) {
    case sim::Fault::Drop: analyzer.drop(command, 40); break;
    case sim::Fault::Refuse: analyzer.refuse(command, 40); break;
    default: analyzer.vanishOn(command, 40); break;
    }
    testing::internal::CaptureStderr();
    QString lines;
    const int rc = run(lines);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(rc, 1) << qPrintable(err);
    EXPECT_TRUE(err.contains(QString::fromLatin1(GetParam().error))) << qPrintable(err);
    EXPECT_EQ(analyzer.lines().count(command), 40);
    EXPECT_EQ(lines.count(QStringLiteral("test=")), 33 + 1) << qPrintable(lines);
    EXPECT_EQ(lines.count(QStringLiteral("status=not measured")), 1) << qPrintable(lines);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 34);
    EXPECT_EQ(textOf(file).count(QStringLiteral("<Measurement")), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, RunFailingLate,
                         testing::Values(LateFailure{"no_reply", sim::Fault::Drop, "error 0x8004A469"},
                                         LateFailure{"ERR", sim::Fault::Refuse, "error 0x8004A46A"},
                                         LateFailure{"port_gone", sim::Fault::Vanish, "error 0x8004A46D"}),
                         [](const testing::TestParamInfo<LateFailure>& i) { return std::string(i.param.name); });

// Abort pressed by --abort-after while the first of three elements releases the analyzer (its
// Abort is not offered then) lands at once when it is offered again: the other two elements are
// not run, and the first one's reading is kept.
TEST(RunAbortAfter, BetweenTwoElementsLandsAtTheFirstMomentItIsOffered)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.xml"));
    const QString out = dir.filePath(QStringLiteral("results.xml"));
    ASSERT_EQ(app::newSequence({file, QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200")}), 0);
    const auto run = [&](const QStringList& more, sim::Analyzer*& analyzer, std::unique_ptr<sim::InProcessAnalyzer>& sim) {
        sim.reset();  // one simulated analyzer at a time takes the program's serial lines
        sim = std::make_unique<sim::InProcessAnalyzer>(std::set<int>{1});
        analyzer = &sim->analyzer();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = app::run(QStringList{file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--results"), out} + more);
        testing::internal::GetCapturedStdout();
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        return std::pair{rc, err};
    };
    // The run through, to find when the first element releases the analyzer: between its
    // "funct=off" and "local".
    sim::Analyzer* analyzer = nullptr;
    std::unique_ptr<sim::InProcessAnalyzer> sim;
    const qint64 start = platform::loop().now();
    ASSERT_EQ(run({}, analyzer, sim).first, 0);
    qint64 off = -1, local = -1;
    for (const sim::TranscriptLine& t : analyzer->transcript()) {
        if (t.line == QLatin1String("funct=off") && off < 0)
            off = t.time - start;
        if (t.line == QLatin1String("local") && local < 0)
            local = t.time - start;
    }
    ASSERT_GT(local - off, 100);
    const auto [rc, err] = run({QStringLiteral("--abort-after"), QString::number((off + local) / 2)}, analyzer, sim);
    EXPECT_EQ(rc, 2) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("aborted by the operator"))) << qPrintable(err);
    EXPECT_EQ(analyzer->lines().count(QStringLiteral("funct=mains")), 1);
    EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), 1);
}

namespace {

// How the operator stops the first run of a whole device check in the guide.
enum class StopBy { ToolbarKey, SettlingScreenButton, StopScreenCloseBox };

struct GuiStop {
    const char* name;
    StopBy by;
    bool startAgain;  // or leave by Next at once
    friend std::ostream& operator<<(std::ostream& o, const GuiStop& c) { return o << c.name; }
};

// A person at the guide of a --gui run, with the guide's keys: Start (F5), a stop, Start again
// once the stopped run has ended (or Next at once), and Next (Alt+Right) once the second run has
// ended. The screens of the second run are answered by going on.
class GuidePerson {
public:
    GuidePerson(StopBy stopBy, bool startAgain)
        : m_stopBy(stopBy), m_startAgain(startAgain), m_person([this](const platform::ShownWindow& w) { return answer(w); })
    {
    }
    int runs = 0;
    bool stopped = false;

private:
    std::optional<platform::OperatorAnswer> answer(const platform::ShownWindow& w)
    {
        if (w.className == QLatin1String("FTestGuide")) {
            watch();
            return std::nullopt;
        }
        const bool screen = w.className == QLatin1String("FStopOnPC") || w.className == QLatin1String("FWaitOnPC");
        if (screen && !stopped && runs == 0) {
            if (m_stopBy == StopBy::SettlingScreenButton && w.className == QLatin1String("FWaitOnPC")) {
                stopped = true;
                return platform::OperatorAnswer{QStringLiteral("cmdStop"), 500};
            }
            if (m_stopBy == StopBy::StopScreenCloseBox && w.className == QLatin1String("FStopOnPC")) {
                stopped = true;
                platform::loop().singleShot(500, [] {
                    if (QWidget* top = QApplication::activeModalWidget())
                        top->close();
                });
                return std::nullopt;
            }
        }
        if (screen)
            return platform::OperatorAnswer{QStringLiteral("cmdContinue"), 500};
        if (w.className == QLatin1String("FHaltOnFail"))
            return platform::OperatorAnswer{QStringLiteral("cmdOK"), 500};
        return std::nullopt;
    }

    void watch()
    {
        if (!m_runs.follow())
            return;
        m_guide = m_runs.guide();
        later(500, [this] { key(Qt::Key_F5); });
    }

    void stateChanged(int32_t state)
    {
        if (state == 2 && runs == 0 && m_stopBy == StopBy::ToolbarKey && !std::exchange(m_stopPlanned, true))
            later(10000, [this] {
                stopped = true;
                key(Qt::Key_F5, Qt::ShiftModifier);
            });
    }

    void runEnded()
    {
        ++runs;
        if (runs == 1 && m_startAgain)
            later(500, [this] { key(Qt::Key_F5); });
        else
            later(500, [this] { key(Qt::Key_Right, Qt::AltModifier); });
    }

    void later(int ms, std::function<void()> fn)
    {
        platform::loop().singleShot(ms, [guard = QPointer<plugin::FTestGuide>(m_guide), fn = std::move(fn)] {
            if (guard && guard->isVisible())
                fn();
        });
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(m_guide);
        QTest::keyClick(m_guide, k, modifiers);
    }

    StopBy m_stopBy;
    bool m_startAgain;
    platform::Operator m_person;
    GuideRuns m_runs{[this](int32_t state) { stateChanged(state); }, [this] { runEnded(); }};
    plugin::FTestGuide* m_guide = nullptr;
    bool m_stopPlanned = false;
};

class GuiRunStoppedOnce : public testing::TestWithParam<GuiStop> {};

}  // namespace

// A whole device check in the guide: stopped once, started again and run to its end, then left
// by Next. The status tells how that last run ended: the CF readings failed, so 3; left by Next
// right after the stop, 2.
TEST_P(GuiRunStoppedOnce, TheStatusTellsHowTheLastRunEnded)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("check.xml"));
    ASSERT_EQ(app::newSequence({file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"),
                                QStringLiteral("Cath:CF:1"), QStringLiteral("100")}),
              0);
    if (GetParam().by == StopBy::StopScreenCloseBox) {
        // The stop screens before each change of the outlet's power.
        QString xml = textOf(file);
        ASSERT_TRUE(xml.contains(QStringLiteral("<StopOnPC Before=\"False\"")));
        xml.replace(QStringLiteral("<StopOnPC Before=\"False\""), QStringLiteral("<StopOnPC Before=\"True\""));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }
    sim::InProcessAnalyzer sim{{1}};
    GuidePerson person(GetParam().by, GetParam().startAgain);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = app::run({file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--gui")});
    const QString lines = QString::fromStdString(testing::internal::GetCapturedStdout());
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(person.stopped);
    if (!GetParam().startAgain) {
        EXPECT_EQ(person.runs, 1);
        EXPECT_EQ(rc, 2) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("stopped by the operator"))) << qPrintable(err);
        EXPECT_FALSE(lines.contains(QStringLiteral("test=910"))) << qPrintable(lines);
        return;
    }
    EXPECT_EQ(person.runs, 2);
    EXPECT_EQ(sim.analyzer().lines().count(QStringLiteral("remote")), 2);
    EXPECT_EQ(rc, 3) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("by the operator"))) << qPrintable(err);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=910 key=::2::CF value=12.5 unit=uA status=failed"))) << qPrintable(lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("test=940 key=::2::CF value=12.5 unit=uA status=failed"))) << qPrintable(lines);
    EXPECT_FALSE(lines.contains(QStringLiteral("status=not measured"))) << qPrintable(lines);
}

INSTANTIATE_TEST_SUITE_P(Stops, GuiRunStoppedOnce,
                         testing::Values(GuiStop{"toolbar_key", StopBy::ToolbarKey, true},
                                         GuiStop{"settling_screen_button", StopBy::SettlingScreenButton, true},
                                         GuiStop{"stop_screen_close_box", StopBy::StopScreenCloseBox, true},
                                         GuiStop{"stop_screen_close_box_then_next", StopBy::StopScreenCloseBox, false}),
                         [](const testing::TestParamInfo<GuiStop>& i) { return std::string(i.param.name); });

// The sequence file is taken away a moment after the run loaded it. Whether the run completes or
// is aborted after its first element, the results hold every reading kept, written from the
// sequence loaded at the start.
struct TakenAway {
    const char* name;
    bool (*take)(const QString& file);
    friend std::ostream& operator<<(std::ostream& o, const TakenAway& c) { return o << c.name; }
};

class InputTakenAway : public testing::TestWithParam<TakenAway> {};

TEST_P(InputTakenAway, LosesNoReadingOfTheRun)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.xml"));
    const QString out = dir.filePath(QStringLiteral("results.xml"));
    const QString kept = dir.filePath(QStringLiteral("kept.xml"));
    ASSERT_EQ(app::newSequence({file, QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200")}), 0);
    ASSERT_TRUE(QFile::copy(file, kept));
    const auto run = [&](const QStringList& more, qint64& off, qint64& local) {
        QDir().rmdir(file);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(kept, file));
        const sim::InProcessAnalyzer sim{{1}};
        const qint64 start = platform::loop().now();
        bool taken = false;
        platform::loop().singleShot(1, [&] { taken = GetParam().take(file); });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = app::run(QStringList{file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--results"), out} + more);
        const QString lines = QString::fromStdString(testing::internal::GetCapturedStdout());
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        ASSERT_TRUE(taken);
        const bool aborted = !more.isEmpty();
        EXPECT_EQ(rc, aborted ? 2 : 0) << qPrintable(err);
        EXPECT_EQ(lines.count(QStringLiteral("test=200 key=::ST value=230.4 unit=V status=recorded")), aborted ? 1 : 3) << qPrintable(lines);
        EXPECT_EQ(textOf(out).count(QStringLiteral("<Measurement")), aborted ? 1 : 3) << qPrintable(err);
        EXPECT_EQ(textOf(out).count(QStringLiteral("TestID=\"200\"")), 3);
        for (const sim::TranscriptLine& t : sim.analyzer().transcript()) {
            if (t.line == QLatin1String("funct=off") && off < 0)
                off = t.time - start;
            if (t.line == QLatin1String("local") && local < 0)
                local = t.time - start;
        }
    };
    // Through, and to find when the first element releases the analyzer; then aborted there.
    qint64 off = -1, local = -1;
    run({}, off, local);
    ASSERT_GT(local - off, 100);
    qint64 unused = -1;
    run({QStringLiteral("--abort-after"), QString::number((off + local) / 2)}, unused, unused);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InputTakenAway,
    testing::Values(TakenAway{"moved", [](const QString& f) {
                        QFile::remove(f + QStringLiteral(".moved"));
                        return QFile::rename(f, f + QStringLiteral(".moved"));
                    }},
                    TakenAway{"deleted", [](const QString& f) { return QFile::remove(f); }},
                    TakenAway{"a_folder_in_its_place", [](const QString& f) { return QFile::remove(f) && QDir().mkdir(f); }}),
    [](const testing::TestParamInfo<TakenAway>& i) { return std::string(i.param.name); });

namespace {

// The result list of the guide that ran, as it stood when the guide was left: each row's value
// and verdict by the row's key.
class ResultListAtExit final : public QObject {
public:
    ResultListAtExit() { qApp->installEventFilter(this); }
    ~ResultListAtExit() override { qApp->removeEventFilter(this); }
    ResultListAtExit(const ResultListAtExit&) = delete;
    ResultListAtExit& operator=(const ResultListAtExit&) = delete;

    QMap<QString, std::pair<QString, QString>> rows;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            if (const auto* guide = qobject_cast<plugin::FTestGuide*>(watched)) {
                const platform::ListView& list = *guide->xrvResult->lvwResult;
                rows.clear();
                for (int i = 1; i <= list.Count(); ++i) {
                    const QTreeWidgetItem* row = list.ItemAt(i);
                    rows[platform::ListView::Key(row)] = {list.CellText(row, QStringLiteral("VAL")).trimmed(),
                                                          list.CellText(row, QStringLiteral("RES")).trimmed()};
                }
            }
        return false;
    }
};

// The element IDs of a sequence file by test ID (each test once in the file).
QMap<QString, QString> elementIDs(const QString& xml)
{
    QMap<QString, QString> ids;
    static const QRegularExpression element(QStringLiteral("TestID=\"(\\d+)\" TypeID=\"\\d+\" ID=\"(\\d+)\""));
    for (const QRegularExpressionMatch& m : element.globalMatch(xml))
        ids[m.captured(1)] = m.captured(2);
    return ids;
}

}  // namespace

// The groups of the insulation and of the patient auxiliary current let no module through: the
// insulation of the mains part, which needs none, is measured; every applied-part reading of
// them is not measured. The lines, the exit status, the report and the guide's result list say
// the same of each reading.
TEST(RunFilteredGroups, LinesExitStatusReportAndResultListAgree)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("device.xml"));
    const QString out = dir.filePath(QStringLiteral("results.xml"));
    ASSERT_EQ(app::newSequence({file, QStringLiteral("--module"), QStringLiteral("ECG:BF:3"), QStringLiteral("--module"),
                                QStringLiteral("Cath:CF:1"), QStringLiteral("100")}),
              0);
    QString xml = textOf(file);
    const QString options = QStringLiteral("<ModuleOptions Sep=\"False\" Exp=\"False\" Stop=\"False\" Override=\"True\">");
    for (const char* group : {"500", "1100"}) {
        const qsizetype at = xml.indexOf(options, xml.indexOf(QStringLiteral("TestID=\"%1\"").arg(QLatin1String(group))));
        ASSERT_GE(at, 0) << group;
        xml.insert(at + options.size(), QStringLiteral("<FilterItem Name=\"Code\">EEG</FilterItem>"));
    }
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
    }
    const QMap<QString, QString> ids = elementIDs(xml);

    const sim::InProcessAnalyzer sim{{1}};
    ResultListAtExit list;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = app::run({file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--results"), out});
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(rc, 3) << qPrintable(err);  // the catheter's patient leakage fails its limit
    const QStringList notMeasured = lines.filter(QStringLiteral("status=not measured"));
    EXPECT_EQ(notMeasured.size(), 2 + 12) << qPrintable(lines.join(QLatin1Char('\n')));

    // Each reading the run left not measured stands in the list under its module, not measured.
    static const QRegularExpression line(QStringLiteral("^test=(\\d+) key=::(\\d+)::\\w+ value=none unit=\\S+ status=not measured$"));
    QStringList tests;
    for (const QString& l : notMeasured) {
        const QRegularExpressionMatch m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(l);
        tests << m.captured(1);
        const QString key = QStringLiteral("::%1@%2").arg(ids.value(m.captured(1)), m.captured(2));
        EXPECT_EQ(list.rows.value(key).first, QStringLiteral("not measured")) << qPrintable(l);
    }
    tests.removeDuplicates();
    EXPECT_EQ(tests, (QStringList{"520", "1110", "1120", "1130", "1140", "1150", "1160"}));
    int listed = 0;
    for (const auto& [value, verdict] : list.rows)
        listed += value == QLatin1String("not measured");
    EXPECT_EQ(listed, notMeasured.size());

    // The insulation of the mains part is measured and passes, in the lines and in the list.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^test=510 key=::ST value=\\d\\S* unit=MOhm status=passed$"))).size(), 1);
    // Its limit is IEC 62353's, named beside the verdict.
    EXPECT_EQ(list.rows.value(QStringLiteral("::") + ids.value(QStringLiteral("510"))).second, QStringLiteral("passed (IEC 62353)"));

    testing::internal::CaptureStdout();
    const int reportRC = app::report({out});
    const QString report = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(reportRC, 0);
    // A narrow verdict column wraps "not measured" over two lines.
    EXPECT_EQ(report.count(QStringLiteral("measured")), notMeasured.size()) << qPrintable(report);
}
