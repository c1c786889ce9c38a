/*
 * Lays out a reading beside its limit and turns a measurement into text that a digit box can show.
 * A derived dialog has to call makeDisplays before it passes xdbReading or xdbLimit to
 * SetDigitBox, because the pointers are null until then. The controls belong to the dialog, which
 * deletes them.
 */
#include "plugin/runui/ReadingDialog.h"

#include "platform/DigitBox.h"
#include "platform/Graphics.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CMeasurement.h"

#include <QLabel>

namespace plugin {

void ReadingDialog::makeDisplays(int top, const char* readingTitle, const char* readingTitleText, const char* limitTitle,
                                 const char* limitTitleText, const char* readingBox, const char* diffText)
{
    constexpr int left = 720, boxWidth = 1695, signWidth = 705, boxHeight = 495, titleHeight = 195;
    // The columns join edge to edge in twips: 720 + 1695 + 705 puts the limit at 3120.
    constexpr int limitLeft = left + boxWidth + signWidth;
    lblValTitle[0] = label(readingTitle, readingTitleText, left, top, boxWidth, titleHeight);
    lblValTitle[1] = label(limitTitle, limitTitleText, limitLeft, top, boxWidth, titleHeight);
    xdbReading = new platform::DigitBox(this);
    xdbReading->setObjectName(QString::fromLatin1(readingBox));
    platform::moveTwips(xdbReading, left, top + 210, boxWidth, boxHeight);
    lblDiff = label("lblDiff", diffText, left + boxWidth, top + 210, signWidth, boxHeight);
    lblDiff->setAlignment(Qt::AlignCenter);
    makeBold(lblDiff, 20);
    xdbLimit = new platform::DigitBox(this);
    xdbLimit->setObjectName(QStringLiteral("xdbLimit"));
    platform::moveTwips(xdbLimit, limitLeft, top + 210, boxWidth, boxHeight);
    lblUnit = label("lblUnit", "", limitLeft + boxWidth + 75, top + 330, 1005, 255);
}

void ReadingDialog::SetDigitBox(platform::DigitBox* box, const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char(','), QLatin1Char('.'));
    // The comma is replaced first, so "1,25" and "1.25" both get 3 decimals, while "OL" gets none.
    box->setDecimals(shown.contains(QLatin1Char('.')) ? 3 : 0);
    box->setText(shown);
}

QString ReadingDialog::readingText(CMeasurement& measurement, const QString& pattern)
{
    // The overflow flag is tested first so that a flagged measurement shows "OL" even if it also
    // holds a number.
    if (measurement.Flags().contains(QLatin1Char('O')))
        return QStringLiteral("OL");
    if (!measurement.HasNumber())
        return measurement.Value().toString();
    return measurement.DisplayNumber(pattern);
}

}  // namespace plugin
