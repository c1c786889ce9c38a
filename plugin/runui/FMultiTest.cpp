/*
 * Puts one reading beside its limit and turns the operator's choice into a number for the caller.
 * Initialize fills the displays from a measurement and the limits of its test, then Display shows
 * the dialog modally and hands back m_result, which the clicked button stored. Initialize has to
 * come before Display, which fills in nothing itself.
 */
#include "plugin/runui/FMultiTest.h"

#include "host/Standards.h"
#include "platform/Error.h"
#include "platform/Modal.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>
#include <QPushButton>

namespace plugin {

namespace {
const QString kReadingFormat = QStringLiteral("0.000");
}

FMultiTest::FMultiTest() : ReadingDialog("FMultiTest", "20230::Multiple Test Points", 6015, 3015)
{
    imgIcon = picture("imgIcon", LoadResPicture(QStringLiteral("POINTS")), 120, 120, 480, 480);
    lblHeading = label("lblHeading", "20231::Multiple Protective Earth Resistance Test", 720, 120, 5175, 255);
    makeBold(lblHeading);
    lblHelpText = label("lblHelpText",
                        "20232::Connect the lead from the red PE test point to the DUT enclosure at desired points and click Repeat "
                        "to repeat the Protective Earth Resistance test.",
                        720, 480, 5175, 855);
    makeDisplays(1440, "lblValTitle(0)", "20233::Last:", "lblValTitle(2)", "150::Limit:", "xdbLast", "<");
    QWidget* band = buttonBand(2400, 615);
    cmdRepeat = button("cmdRepeat", "20014::&Repeat", 2160, 120, band);
    cmdContinue = button("cmdContinue", "20010::C&ontinue", 3420, 120, band);
    cmdStopTest = button("cmdStopTest", "20011::Stop &Test", 4680, 120, band);
    setDefaultButton(cmdRepeat);
    setCancelButton(cmdStopTest);
    translateForm();
    // Stores the code before hiding, because Display reads m_result as soon as the modal loop
    // ends.
    const auto answer = [this](int32_t result) {
        return [this, result] {
            m_result = result;
            hide();
        };
    };
    connect(cmdContinue, &QPushButton::clicked, this, answer(0));
    connect(cmdRepeat, &QPushButton::clicked, this, answer(2));
    connect(cmdStopTest, &QPushButton::clicked, this, answer(3));
}

void FMultiTest::Initialize(const host::TestElementPtr& test, const std::shared_ptr<CMeasurement>& measurement)
{
    if (!measurement)
        return;
    // Reading and limit are filled separately, so a failure in one still leaves the other shown.
    platform::ignoreErrors([&] { SetDigitBox(xdbReading, readingText(*measurement, kReadingFormat)); });
    platform::ignoreErrors([&] {
        SetDigitBox(xdbLimit, ShowLimitAndDifference(test ? test->Limits() : nullptr, *measurement));
    });
    lblUnit->setText(measurement->Unit());
}

// Returns the limit as text and sets lblDiff as a side effect. An enabled upper limit wins over a
// lower one: upper 0.2 gives < and 0.200, a lower limit alone gives >. With no match the text is
// empty and lblDiff keeps its sign.
QString FMultiTest::ShowLimitAndDifference(const std::shared_ptr<host::ILimitData>& limits, CMeasurement& measurement)
{
    const host::StandardSetPtr standards = limits ? limits->Standards() : nullptr;
    if (!standards)
        return QString();
    // The last standard of the set decides, with its first enabled limit of the key.
    host::StandardLimitPtr shown;
    for (int32_t i = 1; i <= standards->Count(); ++i) {
        // Drops the match of the standard before: if the first of two standards has the limit and
        // the second lacks it, nothing is shown.
        shown.reset();
        const host::StandardLimitsPtr list = standards->Item(i)->Limits();
        for (int32_t j = 1; j <= list->Count() && !shown; ++j) {
            const host::StandardLimitPtr limit = list->Item(j);
            if (limit->Key() == measurement.LimitKey() && (limit->LimitEnabled(host::LimitUpper) || limit->LimitEnabled(host::LimitLower)))
                shown = limit;
        }
    }
    if (!shown)
        return QString();
    const bool upper = shown->LimitEnabled(host::LimitUpper);
    lblDiff->setText(upper ? QStringLiteral("<") : QStringLiteral(">"));
    return platform::FormatNumber(shown->LimitValue(upper ? host::LimitUpper : host::LimitLower), kReadingFormat);
}

void FMultiTest::Display(int32_t& result, QWidget* owner)
{
    // An error while showing is swallowed; a fresh dialog then reports 0, the same as Continue.
    platform::ignoreErrors([this, owner] { platform::showModal(this, owner); });
    result = m_result;
}

}  // namespace plugin
