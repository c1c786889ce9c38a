/*
 * Lists the measurements of a test result in a grid, one row each, with a PASS and a FAIL column.
 * ShowTestResult empties the grid down to its heading, adds a row per measurement, finds its
 * status and passes that to SetPassFail, which writes the mark and colours the row. Row numbers
 * and measurement numbers are the same, because the heading is row 0 and measurements count from
 * 1.
 */
#include "plugin/setupui/XResultECG.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/FlexGrid.h"
#include "platform/Graphics.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"

namespace plugin {

namespace {

constexpr int32_t kRed = 0x0000FF;
const QString kPass = QStringLiteral("PASS");
const QString kFail = QStringLiteral("FAIL");

// Joins description, value and unit: "Lead I", "1.2" and "mV" give "Lead I  1.2 mV". With neither
// value nor unit the description stands alone, without trailing spaces. The plug-in's own
// measurements supply a formatted value in place of the raw one.
QString textOf(host::IMeasurement& m)
{
    QString value = m.Value().toString();
    if (auto* own = dynamic_cast<CMeasurement*>(&m))
        value = own->FormattedValue();
    const QString reading = (value + QLatin1Char(' ') + m.Unit()).trimmed();
    return reading.isEmpty() ? m.Description() : m.Description() + QStringLiteral("  ") + reading;
}

}  // namespace

XResultECG::XResultECG(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XResultECG"));
    sgResult = new platform::FlexGrid(this);
    sgResult->setObjectName(QStringLiteral("sgResult"));
    sgResult->setFont(formFont(11));
    sgResult->setCols(3);
    sgResult->setFixedRows(1);
    sgResult->setRows(1);
    sgResult->setHighLight(platform::FlexGrid::HighlightNever);
    sgResult->setTextMatrix(0, ColPass, kPass);
    sgResult->setTextMatrix(0, ColFail, kFail);
    sgResult->setColAlignment(ColPass, 4);
    sgResult->setColAlignment(ColFail, 4);
    host::HostApp::TranslateControls(kZUR880, this);
    resize(platform::twipsToPixels(6000), platform::twipsToPixels(3000));
}

void XResultECG::ShowTestResult(const std::shared_ptr<host::IResultData>& result)
{
    sgResult->setRedraw(false);
    // Drops the rows of the previous result and keeps the heading, which is all that a null result
    // shows.
    sgResult->setRows(1);
    quietly([&] {
        const int32_t count = result ? result->MeasurementCount() : 0;
        for (int32_t i = 1; i <= count; ++i) {
            const std::shared_ptr<host::IMeasurement> m = result->Measurement(i);
            // A null measurement still gets an empty row; otherwise the later marks would land one
            // row too low.
            sgResult->AddItem(m ? textOf(*m) : QString());
            // The plug-in's verdict of the row: a heading row has none, a negative reading fails.
            const auto own = std::dynamic_pointer_cast<CMeasurement>(m);
            const auto data = std::dynamic_pointer_cast<CResultData>(result);
            // Own measurements are judged with the result's owner, or with null when the result is
            // of another class. Measurements of other classes go through StatusOf.
            const EResultStatus status = own ? MVerdict::Of(data ? data->Owner() : nullptr, *own).status : m ? StatusOf(m) : EResultStatus::NotJudged;
            // Each measurement marks its own row.
            SetPassFail(int(i), status == EResultStatus::Passed   ? QVariant(true)
                                : status == EResultStatus::Failed ? QVariant(false)
                                                                  : QVariant());
        }
    });
    sgResult->setRedraw(true);
}

void XResultECG::SetPassFail(int row, const QVariant& decision)
{
    // An invalid variant means undecided and leaves both columns empty in the normal colour. True
    // writes PASS, and false writes FAIL and turns the row red.
    const bool decided = decision.isValid();
    const bool passed = decided && decision.toBool();
    sgResult->setTextMatrix(row, ColPass, passed ? kPass : QString());
    sgResult->setTextMatrix(row, ColFail, decided && !passed ? kFail : QString());
    const int32_t colour = decided && !passed ? kRed : platform::vbWindowText;
    for (int col = ColText; col <= ColFail; ++col) {
        // The colour applies to the grid's current cell, so row and column are set first for each
        // cell.
        sgResult->setRow(row);
        sgResult->setCol(col);
        sgResult->setCellForeColor(colour);
    }
}

void XResultECG::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect size = platform::twipsGeometry(this);
    platform::moveTwips(sgResult, 0, 0, size.width(), size.height());
    const int marks = 900;
    // The text column takes what the two marks leave: a width of 6000 gives 6000 - 1800 - 90 =
    // 4110. Below 2490 it stays at 600.
    sgResult->setColWidth(ColText, std::max(size.width() - 2 * marks - 90, 600));
    sgResult->setColWidth(ColPass, marks);
    sgResult->setColWidth(ColFail, marks);
}

}  // namespace plugin
