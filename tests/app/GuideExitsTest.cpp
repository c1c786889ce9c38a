// The ways a person leaves the guide of a --gui run, in the test's own process against an analyzer
// on the test's virtual time: what the run prints, its exit status, its --results and the guide's
// status tell the same.
#include "GuideRuns.h"
#include "app/SequenceCommands.h"
#include "host/ui/XTgToolbar.h"
#include "platform/MessageLoop.h"
#include "platform/Operator.h"
#include "sim/SimSerialLine.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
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

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
const Key kStart{Qt::Key_F5};
const Key kNext{Qt::Key_Right, Qt::AltModifier};
const Key kSkip{Qt::Key_K, Qt::ControlModifier};
const Key kNotApplicable{Qt::Key_N, Qt::ControlModifier};

// A person at the guide who presses keys in turn, each once the guide waits for one (shown, no
// run going), goes on at every screen and message, and answers the first "Safety Test Failed"
// with Stop Test when told to (Continue otherwise). A key too many is a failure: Abort ends it.
class GuideKeys {
public:
    GuideKeys(std::vector<Key> keys, bool stopAtFirstFailure)
        : m_keys(std::move(keys)), m_stop(stopAtFirstFailure), m_person([this](const platform::ShownWindow& w) { return answer(w); })
    {
    }
    // The guide's status (0 none, 1 passed, 2 failed) at the end of each run.
    std::vector<int32_t> statusAfterRun;

private:
    std::optional<platform::OperatorAnswer> answer(const platform::ShownWindow& w)
    {
        if (w.className == QLatin1String("FTestGuide")) {
            m_runs.follow();
            next();
            return std::nullopt;
        }
        if (w.className == QLatin1String("FHaltOnFail"))
            return platform::OperatorAnswer{QString::fromLatin1(m_stop && !std::exchange(m_stopped, true) ? "cmdCancel" : "cmdOK"), 500};
        if (w.className == QLatin1String("FStopOnPC") || w.className == QLatin1String("FWaitOnPC"))
            return platform::OperatorAnswer{QStringLiteral("cmdContinue"), 500};
        if (w.className == QLatin1String("FConnectLeads"))
            return platform::OperatorAnswer{QStringLiteral("cmdOK"), 500};
        if (w.className == QLatin1String("FAbortOption"))
            return platform::OperatorAnswer{QStringLiteral("cmdAccept"), 500};
        // A message box: read, then closed.
        platform::loop().singleShot(500, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->close();
        });
        return std::nullopt;
    }

    void runEnded()
    {
        statusAfterRun.push_back(m_runs.guide()->xtbToolbar->StatusPanel()->Status());
        next();
    }

    void next()
    {
        platform::loop().singleShot(500, [this, guard = QPointer<plugin::FTestGuide>(m_runs.guide())] {
            if (!guard || !guard->isVisible() || guard->Running())
                return;
            Key key{Qt::Key_Q, Qt::ControlModifier};
            if (m_pressed < m_keys.size())
                key = m_keys[m_pressed++];
            else
                ADD_FAILURE() << "the guide waits for a key after the last one";
            QApplication::setActiveWindow(guard);
            QTest::keyClick(guard, key.key, key.modifiers);
        });
    }

    std::vector<Key> m_keys;
    std::size_t m_pressed = 0;
    bool m_stop;
    bool m_stopped = false;
    platform::Operator m_person;
    GuideRuns m_runs{{}, [this] { runEnded(); }};
};

struct Exit {
    int rc = -1;
    QString lines;
    QString err;
    QString results;
    std::vector<int32_t> statusAfterRun;
};

// A patient leakage check (group 900) of a BF module of 5 leads and a CF module of 1 lead: the CF
// readings of 910 and 940 fail. arrange sets the analyzer up before the run.
Exit runPatientLeakage(std::vector<Key> keys, bool stopAtFirstFailure, const std::function<void(sim::Analyzer&)>& arrange = {})
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.xml"));
    const QString out = dir.filePath(QStringLiteral("results.xml"));
    EXPECT_EQ(app::newSequence({file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"),
                                QStringLiteral("Cath:CF:1"), QStringLiteral("900")}),
              0);
    sim::InProcessAnalyzer sim{{1}};
    if (arrange)
        arrange(sim.analyzer());
    GuideKeys person(std::move(keys), stopAtFirstFailure);
    Exit e;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    e.rc = app::run(
        {file, QStringLiteral("--device"), QStringLiteral("/dev/zur880-test"), QStringLiteral("--gui"), QStringLiteral("--results"), out});
    e.lines = QString::fromStdString(testing::internal::GetCapturedStdout());
    e.err = QString::fromStdString(testing::internal::GetCapturedStderr());
    e.results = textOf(out);
    e.statusAfterRun = person.statusAfterRun;
    return e;
}

struct LeftBy {
    const char* name;
    std::vector<Key> keys;
    int rc;
    const char* told;  // on standard error; "" for nothing
    int marked;        // results marked not applicable (the group's and its six tests')
    friend std::ostream& operator<<(std::ostream& o, const LeftBy& c) { return o << c.name; }
};

class GuideLeftBy : public testing::TestWithParam<LeftBy> {};

}  // namespace

// Skip drops what the check measured, and nothing measured is no pass: the status is 4 and a line
// says what was dropped. N.A. is the operator's word that the check does not apply.
TEST_P(GuideLeftBy, NeverPassesWhatItDropped)
{
    const LeftBy& c = GetParam();
    const Exit e = runPatientLeakage(c.keys, false);
    EXPECT_EQ(e.rc, c.rc) << qPrintable(e.err);
    EXPECT_EQ(e.lines, QString()) << qPrintable(e.lines);
    EXPECT_EQ(e.results.count(QStringLiteral("<Measurement")), 0);
    EXPECT_EQ(e.results.count(QStringLiteral("<Status>3</Status>")), c.marked) << qPrintable(e.results);
    if (*c.told)
        EXPECT_TRUE(e.err.contains(QString::fromUtf8(c.told))) << qPrintable(e.err);
    else
        EXPECT_FALSE(e.err.contains(QStringLiteral("skipped"))) << qPrintable(e.err);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GuideLeftBy,
    testing::Values(LeftBy{"skip_after_a_failed_run",
                           {kStart, kSkip},
                           4,
                           "zur880-host: test 900 \"Patient leakage current\" was skipped by the operator: its 12 readings were "
                           "discarded, 2 of them failed\n",
                           0},
                    LeftBy{"skip_at_once",
                           {kSkip},
                           4,
                           "zur880-host: test 900 \"Patient leakage current\" was skipped by the operator: nothing of it was measured\n",
                           0},
                    LeftBy{"not_applicable_at_once", {kNotApplicable}, 0, "", 7}),
    [](const testing::TestParamInfo<LeftBy>& i) { return std::string(i.param.name); });

// Stop Test in "Safety Test Failed" keeps the failed reading that the dialog showed, beside the
// stop.
TEST(GuideHaltOnFailure, StopTestKeepsTheFailedReadingItShowed)
{
    const Exit e = runPatientLeakage({kStart, kNext}, true);
    EXPECT_EQ(e.rc, 2) << qPrintable(e.err);
    EXPECT_TRUE(e.err.contains(QStringLiteral("stopped by the operator"))) << qPrintable(e.err);
    EXPECT_EQ(e.lines, QStringLiteral("test=910 key=::1::BF value=12.5 unit=uA status=passed\n"
                                      "test=910 key=::2::CF value=12.5 unit=uA status=failed\n"));
    EXPECT_EQ(e.results.count(QStringLiteral("<Measurement")), 2) << qPrintable(e.results);
    const QRegularExpression failedCath(QStringLiteral("<Measurement Key=\"::2::CF\">((?!</Measurement>).)*<Status>2</Status>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(failedCath.match(e.results).hasMatch()) << qPrintable(e.results);
}

// The first run fails (the analyzer does not answer); the operator starts again and the run
// completes: the status tells how that last run ended, as the guide shows it.
TEST(GuideRunAgain, AfterAFailedRunTheLastRunDecides)
{
    const Exit e = runPatientLeakage({kStart, kStart, kNext}, false, [](sim::Analyzer& a) { a.drop(QStringLiteral("read_meter"), 2); });
    ASSERT_EQ(e.statusAfterRun.size(), 2u);
    EXPECT_EQ(e.statusAfterRun.back(), 2);  // failed
    EXPECT_EQ(e.rc, 3) << qPrintable(e.err);
    EXPECT_FALSE(e.err.contains(QStringLiteral("error"))) << qPrintable(e.err);
    EXPECT_TRUE(e.lines.contains(QStringLiteral("test=910 key=::2::CF value=12.5 unit=uA status=failed"))) << qPrintable(e.lines);
    EXPECT_TRUE(e.lines.contains(QStringLiteral("test=940 key=::2::CF value=12.5 unit=uA status=failed"))) << qPrintable(e.lines);
    EXPECT_FALSE(e.lines.contains(QStringLiteral("not measured"))) << qPrintable(e.lines);
    EXPECT_EQ(e.lines.count(QStringLiteral("test=")), 12) << qPrintable(e.lines);
    EXPECT_EQ(e.results.count(QStringLiteral("<Measurement")), 12);
}
