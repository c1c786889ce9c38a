/*
 * Reports a failed measurement and collects what the run should do next as an action number.
 * Initialize fills in heading, reading and limit and sets the countdown; Display then starts the
 * timer, waits until the dialog is hidden and hands back the number. Continue and Stop Test store
 * the action and the use-on-all choice before hiding, and a timeout goes through the same handler
 * as Continue. A click on an option, the check box or its label ends the countdown through
 * StopCountdown.
 */
#include "plugin/runui/FHaltOnFail.h"

#include "host/Standards.h"
#include "host/TestInfo.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Modal.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CCfgOptions.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/setupui/Forms.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace plugin {

namespace {

const QString kCountdownText = QStringLiteral("20030::The test will automatically continue in %%1 seconds.");

// Title "A" with name "B" gives "A,B"; with name "A" or none it gives "A". A missing test or info
// gives an empty string.
QString testTitle(const host::TestElementPtr& test)
{
    const std::shared_ptr<host::ITestInfo> info = test ? test->Info() : nullptr;
    if (!info)
        return QString();
    QString title = info->Title();
    // A title that fell back to the name is shown once, as the result list shows it.
    if (!info->Name().isEmpty() && info->Name() != title)
        title += QLatin1Char(',') + info->Name();
    return title;
}

}  // namespace

FHaltOnFail::FHaltOnFail() : ReadingDialog("FHaltOnFail", "20220::Safety Test Failed", 6015, 3855)
{
    imgIcon = picture("imgIcon", LoadResPicture(QStringLiteral("FAILURE")), 120, 120, 480, 480);
    lblHeading = label("lblHeading", "", 720, 120, 5175, 615);
    makeBold(lblHeading);
    makeDisplays(840, "lblValTitle(0)", "231::Value:", "lblValTitle(1)", "150::Limit", "xdbValue", ">");
    lblHlpTxt = label("lblHlpTxt", "20222::What do you want to do:", 720, 1740, 5175, 255);
    const char* const options[3] = {"20223::&Save test result and continue Auto Sequence",
                                     "20225::&Discard test result and continue Auto Sequence", "20226::&Repeat the test"};
    const int optionTop[3] = {2010, 2580, 2850};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(options[i]), this);
        o->setObjectName(QStringLiteral("optSelection(%1)").arg(i));
        platform::moveTwips(o, 720, optionTop[i], 5175, 255);
        // Unlike toggled, clicked is not emitted when code checks a button, so the preselection
        // below does not count as a touch by the operator.
        connect(o, &QRadioButton::clicked, this, [this] { optSelection_Click(); });
        optSelection[std::size_t(i)] = o;
    }
    optSelection[0]->setChecked(true);
    chkUseOnAll = new QCheckBox(this);
    chkUseOnAll->setObjectName(QStringLiteral("chkUseOnAll"));
    platform::moveTwips(chkUseOnAll, 990, 2280, 255, 255);
    connect(chkUseOnAll, &QCheckBox::clicked, this, [this] { StopCountdown(); });
    lblUseOnAll = label("lblUseOnAll", "20224::Use on all subsequent tests", 1260, 2295, 4455, 255);
    lblUseOnAll->installEventFilter(this);
    QWidget* band = buttonBand(3240, 615);
    lblAutoCont = label("lblAutoCont", "", 120, 60, 3150, 495, band);
    lblAutoCont->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setForeColour(lblAutoCont, int32_t(0x80000011));  // grey text
    cmdOK = button("cmdOK", "20010::C&ontinue", 3420, 120, band);
    cmdCancel = button("cmdCancel", "20011::Stop &Test", 4680, 120, band);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    translateForm();
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    tmrAutoCont.setInterval(1000);
    tmrAutoCont.onTimeout = [this] { tmrAutoCont_Timer(); };
}

void FHaltOnFail::Initialize(const host::TestElementPtr& test, const std::shared_ptr<CMeasurement>& measurement,
                             const std::shared_ptr<CCfgButtonOptions>& buttons)
{
    // Each display is filled on its own, so an error in one leaves the others filled. With no
    // measurement they keep what the constructor gave them.
    if (measurement) {
        platform::ignoreErrors([&] {
            lblHeading->setText(translated(QStringLiteral("20221::The %%1 test compromised the limit specified in the standard %%2."),
                                           {testTitle(test), measurement->FailedStandard()}));
        });
        platform::ignoreErrors([&] { SetDigitBox(xdbReading, readingText(*measurement, measurement->ValueFormat())); });
        platform::ignoreErrors([&] {
            SetDigitBox(xdbLimit, ShowLimitAndDifference(test ? test->Limits() : nullptr, *measurement));
        });
        lblUnit->setText(measurement->Unit());
    }
    m_countdown = 90;
    showCountdown();
    if (buttons)
        optSelection[1]->setEnabled(buttons->Skip);
}

QString FHaltOnFail::ShowLimitAndDifference(const std::shared_ptr<host::ILimitData>& limits, CMeasurement& measurement)
{
    const host::StandardSetPtr standards = limits ? limits->Standards() : nullptr;
    if (!standards)
        return QString();
    // The violated limit: the first of the key in the failed standard; a later standard of the
    // same name replaces an earlier find.
    host::StandardLimitPtr violated;
    // Items count from 1. Only the inner loop breaks, so the search goes on through the standards
    // that follow.
    for (int32_t i = 1; i <= standards->Count(); ++i) {
        const host::StandardPtr standard = standards->Item(i);
        if (standard->Name() != measurement.FailedStandard())
            continue;
        const host::StandardLimitsPtr list = standard->Limits();
        for (int32_t j = 1; j <= list->Count(); ++j) {
            if (list->Item(j)->Key() == measurement.LimitKey()) {
                violated = list->Item(j);
                break;
            }
        }
    }
    QString text;
    // The bound the reading crossed as it was judged (in the reading's unit) says it best.
    if (measurement.CrossedSide() >= 0) {
        // A negative side means no crossed bound was recorded; the standard's own limits are then
        // compared below.
        lblDiff->setText(measurement.CrossedSide() == host::LimitUpper ? QStringLiteral(">") : QStringLiteral("<"));
        return measurement.BoundText(measurement.Crossed()).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (violated) {
        // Both comparisons are strict: with an upper limit of 0.3, a reading of 0.35 shows ">" and
        // the limit, while exactly 0.3 does not cross it.
        const double value = measurement.Value().toDouble();
        if (violated->LimitEnabled(host::LimitUpper) && value > violated->LimitValue(host::LimitUpper)) {
            text = platform::FormatNumber(violated->LimitValue(host::LimitUpper), measurement.ValueFormat());
            lblDiff->setText(QStringLiteral(">"));
        } else if (violated->LimitEnabled(host::LimitLower) && value < violated->LimitValue(host::LimitLower)) {
            text = platform::FormatNumber(violated->LimitValue(host::LimitLower), measurement.ValueFormat());
            lblDiff->setText(QStringLiteral("<"));
        }
    }
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

void FHaltOnFail::Display(int32_t& action, QWidget* owner)
{
    // Started before the modal call, which returns only once the dialog is hidden. A countdown the
    // operator has stopped is not revived by a second showing.
    if (!m_countdownStopped)
        tmrAutoCont.start();
    // If showing fails, action still gets m_action, which is 0 until a button handler changes it.
    platform::ignoreErrors([this, owner] { platform::showModal(this, owner); });
    // Neither button handler stops the timer, so without this a tick could still fire on the
    // hidden dialog.
    tmrAutoCont.stop();
    action = m_action;
}

void FHaltOnFail::showCountdown()
{
    platform::ignoreErrors([this] { lblAutoCont->setText(translated(kCountdownText, {m_countdown})); });
}

void FHaltOnFail::tmrAutoCont_Timer()
{
    --m_countdown;
    showCountdown();
    // The first tick shows 89 and the ninetieth reaches 0, which acts as Continue. The timer stops
    // first so that no further tick repeats it.
    if (m_countdown <= 0) {
        tmrAutoCont.stop();
        cmdOK_Click();
    }
}

void FHaltOnFail::StopCountdown()
{
    tmrAutoCont.stop();
    m_countdownStopped = true;
    lblAutoCont->hide();
}

void FHaltOnFail::optSelection_Click()
{
    StopCountdown();
    // The check box can be changed only while saving is selected; the other two options grey it
    // out but keep its tick.
    const bool saving = optSelection[0]->isChecked();
    chkUseOnAll->setEnabled(saving);
    lblUseOnAll->setEnabled(saving);
}

void FHaltOnFail::lblUseOnAll_Click()
{
    // Called here because setChecked below does not emit clicked.
    StopCountdown();
    chkUseOnAll->setChecked(!chkUseOnAll->isChecked());
}

bool FHaltOnFail::eventFilter(QObject* watched, QEvent* event)
{
    // A label has no click signal, so a mouse release stands in for one. The filter also sees
    // events for a disabled label, hence the enabled check.
    if (watched == lblUseOnAll && event->type() == QEvent::MouseButtonRelease && lblUseOnAll->isEnabled())
        lblUseOnAll_Click();
    return ReadingDialog::eventFilter(watched, event);
}

void FHaltOnFail::cmdOK_Click()
{
    m_useOnAll = chkUseOnAll->isChecked();
    // The option's index is the action code, so the order of the options must not change.
    for (int i = 0; i < 3; ++i) {
        if (optSelection[std::size_t(i)]->isChecked()) {
            m_action = i;
            break;
        }
    }
    hide();
}

void FHaltOnFail::cmdCancel_Click()
{
    m_useOnAll = false;
    // One past the option indexes 0 to 2, so it cannot be mistaken for a selected option.
    m_action = 3;
    hide();
}

}  // namespace plugin
