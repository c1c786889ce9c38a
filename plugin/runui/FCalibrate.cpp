/*
 * Walks the operator through a lead calibration and performs it, driven by one state number. The
 * calibrate button starts RunCalibration, which picks the instrument, runs it and ends in Done,
 * Failed or, after an error or a Cancel, Ready. While it runs, the same button cancels: it sets a
 * flag that CheckCancel turns into STOP_ERROR between steps, and aborts the instrument if that is
 * already at work. ShowState moves the state and matches texts, buttons and icons to it.
 * Initialize must come before showing, as the constructor leaves the texts untranslated.
 */
#include "plugin/runui/FCalibrate.h"

#include "instrument/CZurVti.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/ProgressBar.h"
#include "plugin/core/MError.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>
#include <QPushButton>

namespace plugin {

namespace {

// Used again in ShowState because Failed overwrites the third step's text; Ready and Done have to
// put it back.
const QString kReconnect =
    QStringLiteral("20204::Disconnect the lead from the PE reference point and reconnect to the DUT enclosure at desired points.");
const QString kCalibrate = QStringLiteral("20012::C&alibrate");
const QString kSkip = QStringLiteral("20013::&Skip");

bool reportedElsewhere(int32_t number)
{
    // The instrument library has told the operator of its own failures; a stop is no failure.
    return number == vti::errVTI_Error || number == vti::errVTI_UserAbort || number == STOP_ERROR;
}

}  // namespace

FCalibrate::FCalibrate() : RunDialog("FCalibrate", "20200::Test Lead Calibration", 6015, 3255)
{
    setBackColour(this, platform::vbWindowBackground);
    Image2 = picture("Image2", LoadResPicture(QStringLiteral("CALIBRATE")), 120, 120, 480, 480);
    lblHelpTxt = label("lblHelpTxt", "20201::Before performing a Protective Earth Resistance test you should calibrate the test lead.",
                       720, 120, 5175, 435);
    makeBold(lblHelpTxt);
    const char* const steps[3] = {"20202::Please connect the RED test lead to the PE reference point and click Ok to calibrate.",
                                  "20203::Calibrating test lead, please wait...",
                                  "20204::Disconnect the lead from the PE reference point and reconnect to the DUT enclosure at "
                                  "desired points."};
    for (int i = 0; i < 3; ++i) {
        const int top = 720 + 480 * i;
        imgStatus[std::size_t(i)] = picture(QStringLiteral("imgStatus(%1)").arg(i).toLatin1().constData(), QPixmap(), 720, top, 240, 240);
        lblStatus[std::size_t(i)] = label(QStringLiteral("lblStatus(%1)").arg(i).toLatin1().constData(), steps[i], 1080, top, 4815, 435);
    }
    pbrProgress = new platform::ProgressBar(this);
    pbrProgress->setObjectName(QStringLiteral("pbrProgress"));
    pbrProgress->setRange(0, 12);
    platform::moveTwips(pbrProgress, 1080, 2220, 4815, 255);
    QWidget* band = buttonBand(2640, 615);
    cmdCalibrate = button("cmdCalibrate", "20012::C&alibrate", 3420, 120, band);
    cmdContinue = button("cmdContinue", "20013::&Skip", 4680, 120, band);
    setDefaultButton(cmdCalibrate);
    setCancelButton(cmdContinue);
    connect(cmdCalibrate, &QPushButton::clicked, this, [this] { cmdCalibrate_Click(); });
    connect(cmdContinue, &QPushButton::clicked, this, [this] { hide(); });
    tmrProgress.setInterval(1000);
    tmrProgress.onTimeout = [this] { tmrProgress_Timer(); };
}

void FCalibrate::Initialize()
{
    translateForm();
    ShowState(Ready);
}

void FCalibrate::ShowState(int32_t state)
{
    m_state = state;
    // Text errors are swallowed here so that the visibility, enabling and icons below are still
    // set to match the state.
    platform::ignoreErrors([&] {
        switch (state) {
        case Ready:
            cmdCalibrate->setText(translated(kCalibrate));
            cmdContinue->setText(translated(kSkip));
            lblStatus[2]->setText(translated(kReconnect));
            break;
        case Calibrating: cmdCalibrate->setText(translated(QStringLiteral("2::&Cancel"))); break;
        case Done: {
            cmdCalibrate->setText(translated(kCalibrate));
            cmdContinue->setText(translated(QStringLiteral("20010::C&ontinue")));
            // Drops the wait request once the step is over: "Calibrating test lead, please
            // wait..." becomes "Calibrating test lead". A translation without a comma stays whole.
            const QString step2 = lblStatus[1]->text();
            const qsizetype comma = step2.indexOf(QLatin1Char(','));
            lblStatus[1]->setText(comma < 0 ? step2 : step2.left(comma));
            lblStatus[2]->setText(translated(kReconnect));
            break;
        }
        case Failed:
            cmdCalibrate->setText(translated(kCalibrate));
            cmdContinue->setText(translated(kSkip));
            lblStatus[2]->setText(translated(QStringLiteral("20205::Calibration failed. Connect the test lead and retry calibration.")));
            break;
        default: break;
        }
    });
    cmdCalibrate->setVisible(state != Done);
    cmdContinue->setEnabled(state != Calibrating);
    pbrProgress->setVisible(state == Calibrating);
    // Failed is 3, so the loop below would tick all three steps. Instead step two is marked failed
    // and step three, which now carries the retry text, is current; step one keeps the tick it got
    // while calibrating.
    if (state == Failed) {
        imgStatus[1]->setPixmap(LoadResPicture(QStringLiteral("PROG:FAILED")));
        imgStatus[2]->setPixmap(LoadResPicture(QStringLiteral("PROG:RUNNING")));
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i < state)
                imgStatus[std::size_t(i)]->setPixmap(LoadResPicture(QStringLiteral("PROG:CHECK")));
            else if (i == state)
                imgStatus[std::size_t(i)]->setPixmap(LoadResPicture(QStringLiteral("PROG:RUNNING")));
            else
                imgStatus[std::size_t(i)]->clear();
        }
    }
    // Draws at once, since RunCalibration goes straight on to the instrument without returning to
    // the event loop.
    repaint();
}

void FCalibrate::RunCalibration()
{
    bool opened = false;
    try {
        ShowState(Calibrating);
        m_cancelRequested = false;
        pbrProgress->setValue(0);
        tmrProgress.start();
        // Only an object created here is released here; opened records that. In a run the shared
        // object is neither looked up nor created.
        if (!m_inRun && !MGlobalVTI::GetVTI()) {
            MGlobalVTI::CreateVTI(nullptr, nullptr);
            opened = true;
        }
        CheckCancel();
        const std::shared_ptr<vti::CZurVti> instrument = m_inRun ? m_runInstrument : MGlobalVTI::GetVTI();
        if (!instrument)
            platform::raise(platform::errors::ObjectRequired, QStringLiteral("FCalibrate"), QStringLiteral("Object required"));
        calibrate(instrument);
        // If an aborted calibration returns normally, this check takes the dialog back to Ready
        // instead of judging the result.
        CheckCancel();
        // A missing result counts as a failure, just like a state other than etsCompleted.
        const bool success = instrument->TestResult() && instrument->TestResult()->State() == vti::etsCompleted;
        if (opened)
            MGlobalVTI::ReleaseVTI();
        CheckCancel();
        tmrProgress.stop();
        pbrProgress->setValue(pbrProgress->maximum());
        ShowState(success ? Done : Failed);
    } catch (const platform::Error& e) {
        if (!reportedElsewhere(e.number()))
            platform::msgBox(e.description(), platform::MsgIcon::Exclamation);
        // Errors from the release are ignored so that the timer is still stopped and the dialog
        // leaves Calibrating; otherwise its button would stay on Cancel.
        platform::ignoreErrors([&] {
            if (opened)
                MGlobalVTI::ReleaseVTI();
        });
        tmrProgress.stop();
        ShowState(Ready);
    }
}

void FCalibrate::calibrate(const std::shared_ptr<vti::CZurVti>& instrument)
{
    // A Cancel stops the lead's test current at once; it must not read afterwards as the
    // operator's Stop of a run that goes on with this instrument.
    struct Watch {
        FCalibrate& dialog;
        const std::shared_ptr<vti::CZurVti>& instrument;
        // Read before the calibration starts; members initialise in declared order, so instrument
        // must stay above it. If the flag was already up, a Cancel here leaves it up and the run's
        // own Stop still counts.
        const bool stoppedBefore = instrument->FlagAbort();
        ~Watch()
        {
            dialog.m_calibrating.reset();
            if (dialog.m_cancelRequested && !stoppedBefore)
                instrument->setStopFlagForAPScreen(false);
        }
    } scope{*this, instrument};
    m_calibrating = instrument;
    instrument->Calibrate();
}

void FCalibrate::CheckCancel()
{
    if (m_cancelRequested)
        MError::RaiseError(STOP_ERROR, QStringLiteral("FCalibrate"));
}

void FCalibrate::cmdCalibrate_Click()
{
    if (m_state != Calibrating) {
        RunCalibration();
        return;
    }
    m_cancelRequested = true;
    // Empty until calibrate() has begun; a Cancel before that is caught by the flag alone.
    if (m_calibrating)
        m_calibrating->Abort();
}

// The bar shows elapsed time, not measured progress: one step per one-second tick, holding at 12.
// After a Cancel it runs back, so from 5 it reaches 0 in five ticks.
void FCalibrate::tmrProgress_Timer()
{
    const int value = pbrProgress->value();
    if (m_cancelRequested && value > 0)
        pbrProgress->setValue(value - 1);
    else if (!m_cancelRequested && value < pbrProgress->maximum())
        pbrProgress->setValue(value + 1);
}

bool FCalibrate::closeBoxCloses()
{
    if (m_state != Calibrating)
        return true;
    cmdCalibrate_Click();
    return false;
}

}  // namespace plugin
