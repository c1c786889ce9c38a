#pragma once
// The measurements of one result in a grid, one row each: its text, then a "PASS" and a "FAIL"
// cell, of which the measurement's status marks one (1 passed, 2 failed; any other neither). A failed
// row is written in red. No part of the system places it; it is made by its name.
#include "host/HostInterfaces.h"
#include "plugin/core/PlugInNames.h"

#include <QVariant>
#include <QWidget>

namespace platform {
class FlexGrid;
}

namespace plugin {

class XResultECG final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* ProgID = ProgIDs::XResultECG;
    // Columns of the grid.
    enum { ColText = 0, ColPass = 1, ColFail = 2 };

    explicit XResultECG(QWidget* parent = nullptr);

    // One row per measurement of result, in order; null shows none.
    void ShowTestResult(const std::shared_ptr<host::IResultData>& result);

    platform::FlexGrid* sgResult;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // decision: empty for none, else whether the row passed.
    void SetPassFail(int row, const QVariant& decision);
};

}  // namespace plugin
