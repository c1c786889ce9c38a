#include "DialogDriver.h"
#include "host/Instruments.h"
#include "instrument/CZurVti.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/ProgressBar.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FCalibrate.h"
#include "plugin/setupui/Forms.h"
#include "sim/SimSerialLine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QWindow>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace plugin;

namespace {

const QStringList kCalibration = {"funct=earth_res", "ohms=null", "ohms=off", "read_meter"};

bool shows(QLabel* picture, const char* name)
{
    if (!*name)
        return picture->pixmap().isNull();
    return picture->pixmap().toImage() == LoadResPicture(QString::fromLatin1(name)).toImage();
}

// The dialog against the simulated analyzer on port 1, shown owned by a guide window.
class Calibration : public testing::Test {
protected:
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port{QStringLiteral("ZUR880"), 1};
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    QWidget guide;
    FCalibrate dialog;
    // (time, state, bar) every second from half a second after the show.
    std::vector<std::tuple<qint64, int32_t, int>> samples;

    void SetUp() override
    {
        dialog.Initialize();
    }
    void TearDown() override
    {
        MGlobalVTI::ReleaseVTI();
    }

    sim::Analyzer& analyzer() { return sim.analyzer(); }

    void connectFirst()
    {
        MGlobalVTI::CreateVTI(nullptr, nullptr);
        analyzer().clearTranscript();
    }

    void at(int ms, std::function<void()> f) { platform::loop().singleShot(ms, std::move(f)); }
    void click(int ms, QPushButton* b)
    {
        at(ms, [b] { b->click(); });
    }

    // Shows the dialog, sampling it every second; returns how long it was shown.
    qint64 show()
    {
        const qint64 start = platform::loop().now();
        const auto sample = [this, start] {
            samples.emplace_back(platform::loop().now() - start, dialog.State(), dialog.pbrProgress->value());
        };
        platform::TimerId sampler = 0;
        const platform::TimerId first = platform::loop().singleShot(500, [&sampler, sample] {
            sample();
            sampler = platform::loop().startTimer(1000, sample);
        });
        platform::showModal(&dialog, &guide);
        platform::loop().stopTimer(first);
        platform::loop().stopTimer(sampler);
        return platform::loop().now() - start;
    }

    std::vector<int> bar(int32_t inState) const
    {
        std::vector<int> out;
        for (const auto& [time, state, value] : samples)
            if (state == inState)
                out.push_back(value);
        return out;
    }
};

}  // namespace

TEST_F(Calibration, OpensTheInstrumentCalibratesAndReleasesIt)
{
    ASSERT_FALSE(MGlobalVTI::GetVTI());
    click(100, dialog.cmdCalibrate);
    at(20000, [this] { dialog.cmdContinue->click(); });
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_FALSE(MGlobalVTI::GetVTI());
    // Connection, the lead-zeroing sequence, then function off and local mode.
    const QStringList lines = analyzer().lines();
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(lines.size() - 6), (kCalibration + QStringList{"funct=off", "local"}));
    EXPECT_FALSE(analyzer().state().remote);
    EXPECT_EQ(analyzer().state().function, QStringLiteral("off"));
    EXPECT_EQ(analyzer().state().resistance, QStringLiteral("off"));
    EXPECT_TRUE(boxes.shown.empty());
    // The bar fills one step a second while calibrating and is full at the end.
    EXPECT_EQ(bar(FCalibrate::Calibrating), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(dialog.pbrProgress->value(), 12);
}

TEST_F(Calibration, DoneShowsItsStepsAndOnlyContinue)
{
    connectFirst();
    click(100, dialog.cmdCalibrate);
    bool barShownWhileCalibrating = false;
    at(1000, [this, &barShownWhileCalibrating] { barShownWhileCalibrating = dialog.pbrProgress->isVisible(); });
    at(5000, [this] { press(&dialog, Qt::Key_Return); });  // the default button is hidden: nothing
    Way leave = Way::CloseBox;
    answerAfter(&dialog, 6000, leave);
    show();
    EXPECT_TRUE(barShownWhileCalibrating);
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_EQ(analyzer().lines(), kCalibration);
    EXPECT_TRUE(MGlobalVTI::GetVTI());  // it was there before: it stays
    EXPECT_EQ(dialog.lblStatus[1]->text(), QStringLiteral("Calibrating test lead"));
    EXPECT_EQ(dialog.lblStatus[2]->text(), QStringLiteral(
        "Disconnect the lead from the PE reference point and reconnect to the DUT enclosure at desired points."));
    EXPECT_TRUE(dialog.cmdCalibrate->isHidden());
    EXPECT_EQ(dialog.cmdContinue->text(), QStringLiteral("C&ontinue"));
    EXPECT_TRUE(dialog.cmdContinue->isEnabled());
    EXPECT_TRUE(dialog.pbrProgress->isHidden());
    EXPECT_TRUE(shows(dialog.imgStatus[0], "PROG:CHECK"));
    EXPECT_TRUE(shows(dialog.imgStatus[1], "PROG:CHECK"));
    EXPECT_TRUE(shows(dialog.imgStatus[2], "PROG:RUNNING"));
}

TEST_F(Calibration, ReadyStateAndItsWaysOut)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Test Lead Calibration"));
    EXPECT_EQ(dialog.cmdCalibrate->text(), QStringLiteral("C&alibrate"));
    EXPECT_EQ(dialog.cmdContinue->text(), QStringLiteral("&Skip"));
    EXPECT_EQ(dialog.lblStatus[0]->text(), QStringLiteral(
        "Please connect the RED test lead to the PE reference point and click Ok to calibrate."));
    EXPECT_TRUE(dialog.pbrProgress->isHidden());
    EXPECT_TRUE(shows(dialog.imgStatus[0], "PROG:RUNNING"));
    EXPECT_TRUE(shows(dialog.imgStatus[1], ""));
    EXPECT_TRUE(shows(dialog.imgStatus[2], ""));
    for (Way way : {Way::Esc, Way::CloseBox}) {
        answerAfter(&dialog, 100, way);
        EXPECT_EQ(show(), 100) << way;
        EXPECT_TRUE(dialog.Cancel()) << way;
    }
    click(100, dialog.cmdContinue);
    show();
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_TRUE(analyzer().lines().isEmpty());
}

TEST_F(Calibration, EnterCalibratesAndEscWaitsWhileCalibrating)
{
    connectFirst();
    at(100, [this] { press(&dialog, Qt::Key_Return); });
    at(1000, [this] { press(&dialog, Qt::Key_Escape); });  // Skip is disabled while calibrating
    bool skipEnabled = true;
    at(1100, [this, &skipEnabled] { skipEnabled = dialog.cmdContinue->isEnabled(); });
    click(10000, dialog.cmdContinue);
    EXPECT_EQ(show(), 10000);
    EXPECT_FALSE(skipEnabled);
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_EQ(analyzer().lines(), kCalibration);
}

TEST_F(Calibration, CancelStopsTheLeadAtOnceAndResetsIt)
{
    connectFirst();
    const auto instrument = MGlobalVTI::GetVTI();
    click(100, dialog.cmdCalibrate);
    click(1600, dialog.cmdCalibrate);  // Cancel, in the three seconds of zeroing
    click(10000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_TRUE(boxes.shown.empty());
    // No reading: the resistance measurement is switched off at once, then the function.
    EXPECT_EQ(analyzer().lines(), (QStringList{"funct=earth_res", "ohms=null", "ohms=off", "funct=off"}));
    EXPECT_EQ(analyzer().transcript().back().time - analyzer().transcript().front().time, 1500);
    EXPECT_EQ(analyzer().state().resistance, QStringLiteral("off"));
    // The run that owns the instrument goes on: the cancel is not its Stop.
    EXPECT_EQ(MGlobalVTI::GetVTI(), instrument);
    EXPECT_FALSE(instrument->FlagAbort());
    EXPECT_EQ(dialog.cmdCalibrate->text(), QStringLiteral("C&alibrate"));
    EXPECT_EQ(dialog.cmdContinue->text(), QStringLiteral("&Skip"));
    EXPECT_TRUE(dialog.pbrProgress->isHidden());
    // Calibrating again works.
    analyzer().clearTranscript();
    click(100, dialog.cmdCalibrate);
    click(10000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_EQ(analyzer().lines(), kCalibration);
}

TEST_F(Calibration, CancelWhileConnectingWindsTheBarBackAndReleases)
{
    click(100, dialog.cmdCalibrate);
    click(2200, dialog.cmdCalibrate);  // Cancel, while the analyzer wakes up
    bool captionWasCancel = false;
    at(3000, [this, &captionWasCancel] { captionWasCancel = dialog.cmdCalibrate->text() == QLatin1String("&Cancel"); });
    click(10000, dialog.cmdContinue);
    show();
    EXPECT_TRUE(captionWasCancel);
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    EXPECT_TRUE(boxes.shown.empty());
    // Up a step a second, then back a step a second after the Cancel.
    EXPECT_EQ(bar(FCalibrate::Calibrating), (std::vector<int>{0, 1, 2, 1, 0}));
    // Connected, never calibrated, then released.
    const QStringList lines = analyzer().lines();
    EXPECT_FALSE(lines.contains(QStringLiteral("funct=earth_res")));
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"funct=off", "local"}));
    EXPECT_FALSE(MGlobalVTI::GetVTI());
    EXPECT_FALSE(analyzer().state().remote);
}

namespace {
// How the close box reaches the dialog: as the program closes it, or as the window manager's
// close request (the close box, Alt+F4) arrives at its window.
enum class CloseWay { Widget, WindowSystem };
void closeBy(CloseWay way, QWidget& dialog)
{
    if (way == CloseWay::Widget) {
        dialog.close();
        return;
    }
    ASSERT_TRUE(dialog.windowHandle());
    QCloseEvent request;
    QCoreApplication::sendEvent(dialog.windowHandle(), &request);
}
class CloseBox : public Calibration, public testing::WithParamInterface<CloseWay> {};
}  // namespace

// While calibrating, Continue is disabled and Cancel asks the analyzer to stop: the close box
// does the same and the dialog stays.
TEST_P(CloseBox, WhileCalibratingActsAsCancelAndTheDialogStays)
{
    connectFirst();
    click(100, dialog.cmdCalibrate);
    bool stillShown = false;
    at(1600, [this, &stillShown] {
        closeBy(GetParam(), dialog);
        stillShown = dialog.isVisible();
    });
    bool shownAfterwards = false;
    at(5000, [this, &shownAfterwards] { shownAfterwards = dialog.isVisible(); });
    click(10000, dialog.cmdContinue);
    EXPECT_EQ(show(), 10000);
    EXPECT_TRUE(stillShown);
    EXPECT_TRUE(shownAfterwards);
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    EXPECT_EQ(analyzer().lines(), (QStringList{"funct=earth_res", "ohms=null", "ohms=off", "funct=off"}));
    EXPECT_TRUE(dialog.Cancel());
}

// Once done, the close box leaves as Continue does, calibrated; ready, as Skip does.
TEST_P(CloseBox, WhenDoneLeavesAsContinueAndWhenReadyAsSkip)
{
    connectFirst();
    click(100, dialog.cmdCalibrate);
    at(8000, [this] { closeBy(GetParam(), dialog); });
    EXPECT_EQ(show(), 8000);
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_FALSE(dialog.Cancel());

    FCalibrate ready;
    ready.Initialize();
    at(500, [&] { closeBy(GetParam(), ready); });
    platform::showModal(&ready, &guide);
    EXPECT_TRUE(ready.Cancel());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseBox, testing::Values(CloseWay::Widget, CloseWay::WindowSystem),
                         [](const testing::TestParamInfo<CloseWay>& info) {
                             return std::string(info.param == CloseWay::Widget ? "Widget" : "WindowSystem");
                         });

TEST_F(Calibration, AFailedReadingMarksStepTwoAndCanBeRetried)
{
    connectFirst();
    const QString normal = analyzer().readings[QStringLiteral("earth_res")];
    analyzer().readings[QStringLiteral("earth_res")] = QStringLiteral("OL");
    click(100, dialog.cmdCalibrate);
    at(5000, [this, normal] {
        EXPECT_EQ(dialog.State(), FCalibrate::Failed);
        EXPECT_TRUE(shows(dialog.imgStatus[0], "PROG:CHECK"));
        EXPECT_TRUE(shows(dialog.imgStatus[1], "PROG:FAILED"));
        EXPECT_TRUE(shows(dialog.imgStatus[2], "PROG:RUNNING"));
        EXPECT_EQ(dialog.lblStatus[2]->text(), QStringLiteral("Calibration failed. Connect the test lead and retry calibration."));
        EXPECT_EQ(dialog.cmdContinue->text(), QStringLiteral("&Skip"));
        EXPECT_FALSE(dialog.cmdCalibrate->isHidden());
        analyzer().readings[QStringLiteral("earth_res")] = normal;
        dialog.cmdCalibrate->click();
    });
    click(20000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Done);
    EXPECT_EQ(analyzer().lines(), kCalibration + kCalibration);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Calibration, SkipAfterAFailureReportsCancel)
{
    connectFirst();
    analyzer().readings[QStringLiteral("earth_res")] = QStringLiteral("OL");
    click(100, dialog.cmdCalibrate);
    click(5000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Failed);
    EXPECT_TRUE(dialog.Cancel());
}

TEST_F(Calibration, InstrumentFailuresAreToldOnceAndLeaveTheDialogReady)
{
    // No connection: the instrument library tells the operator; no object is left.
    analyzer().silentCommands.insert(QStringLiteral("remote"));
    click(100, dialog.cmdCalibrate);
    click(30000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(MGlobalVTI::GetVTI());
    EXPECT_TRUE(sim.ports().open.empty());

    // An error reply while zeroing: the lead is switched off again, one message; and since the
    // analyzer refuses that too, the warning that the measurement may still be on.
    analyzer().silentCommands.clear();
    connectFirst();
    boxes.shown.clear();
    analyzer().errorCommands[QStringLiteral("ohms")] = QStringLiteral("ERR=07, X");
    click(100, dialog.cmdCalibrate);
    click(30000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("switched off the resistance measurement"))) << qPrintable(boxes.shown[1].text);
    EXPECT_EQ(analyzer().state().resistance, QStringLiteral("off"));
    EXPECT_FALSE(analyzer().lines().contains(QStringLiteral("read_meter")));
}

TEST_F(Calibration, AStepTwoTextWithoutACommaStaysWhole)
{
    connectFirst();
    dialog.lblStatus[1]->setText(QStringLiteral("Calibrating the lead"));
    click(100, dialog.cmdCalibrate);
    click(10000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.lblStatus[1]->text(), QStringLiteral("Calibrating the lead"));
}

// Shown in a run, the dialog calibrates with the run's instrument: given none, the calibration
// fails and the shared instrument is neither opened nor used.
TEST_F(Calibration, InARunItCalibratesOnlyWithTheRunsInstrument)
{
    dialog.setRunInstrument(nullptr);
    click(100, dialog.cmdCalibrate);
    click(5000, dialog.cmdContinue);
    show();
    EXPECT_EQ(dialog.State(), FCalibrate::Ready);
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_FALSE(MGlobalVTI::GetVTI());
    EXPECT_TRUE(analyzer().lines().isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Object required")));

    // Given the run's, it calibrates with it and leaves it open for the run.
    connectFirst();
    const auto instrument = MGlobalVTI::GetVTI();
    FCalibrate inRun;
    inRun.Initialize();
    inRun.setRunInstrument(instrument);
    at(100, [&] { inRun.cmdCalibrate->click(); });
    at(10000, [&] { inRun.cmdContinue->click(); });
    platform::showModal(&inRun, &guide);
    EXPECT_EQ(inRun.State(), FCalibrate::Done);
    EXPECT_EQ(analyzer().lines(), kCalibration);
    EXPECT_EQ(MGlobalVTI::GetVTI(), instrument);
}
