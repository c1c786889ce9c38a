#pragma once
// The result list of the test guide: one row per test element and, for the tests that measure per
// applied part, rows per module, group member and patient lead, each with its value, its verdict
// and the high and low limits that gave the verdict: the standard's chosen in the guide's toolbar
// when they judged it, else the judging standard's, named. Rows whose value failed are red.
//
// Row keys: "::" ID for an element, "::" ID "@" module text for a module or group member (module
// text: the module's ID, or the group's ID "$" the member's ID), and "::" ID "@" module text "::"
// lead text for a patient lead (lead text: the lead's index in its module, after the member's
// index in its group and "@" for a member). A measurement finds its row from its key alone. Rows
// are only added at the end; a step posted again updates its rows. Failures are passed over.
#include "host/HostInterfaces.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"

#include <QWidget>

class QTreeWidgetItem;

namespace platform {
class ListView;
}

namespace plugin {

class XResultView final : public QWidget {
    Q_OBJECT
public:
    explicit XResultView(QWidget* parent = nullptr);

    // Writes the element's results into its rows.
    void AddResult(const host::TestElementPtr& element);
    // The row of the key that the arguments give; a missing one is added at the end unless a
    // no-create flag is set. A lead text without a module text names no row. Never fails, nor do
    // HighlightTestElement, Clear, SelectStandard and ShowResults: a row, element or result that
    // cannot be read leaves the cells concerned as they were.
    QTreeWidgetItem* AddTestElement(const host::TestElementPtr& element, const QString& moduleText = {}, const QString& rowText = {},
                                    const QString& leadText = {}, bool noCreate = false, bool noCreate2 = false);
    // Selects and scrolls to the row of the element's current step.
    void HighlightTestElement(const host::TestElementPtr& element);
    void Clear();
    void Initialize(const std::shared_ptr<CModuleSetup>& modules);
    // The standard whose limits the rows show, by identifier and name.
    void SelectStandard(const QString& first, const QString& second);
    // Shows an element that the run performs, and its children, with their results: those that
    // apply to the modules of Initialize, and every one that holds a stored row. resetLeads: the
    // guide asks the multi tests to restart their lead progress.
    void ShowResults(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup, bool resetLeads);
    void ShowLimitsInRow(QTreeWidgetItem* row);
    // The lead rows of the setup entry at moduleIndex (from 1).
    void AddAllLeads(const host::TestElementPtr& element, int32_t moduleIndex, const QString& moduleText, QString& leadPrefix);

    std::shared_ptr<CModuleSetup> Modules() const { return m_modules; }

    platform::ListView* lvwResult;

signals:
    // Button 1 left, 2 right, 4 middle; shift the modifier keys (1 Shift, 2 Ctrl, 4 Alt); x, y in
    // twips.
    void MouseDown(int16_t button, int16_t shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateColumns();
    // Wide enough for the header and every verdict text, whole.
    int VerdictWidth() const;
    void SetCellText(QTreeWidgetItem* row, const QString& column, const QString& text, const QString& toolTip);
    void SetRowColor(QTreeWidgetItem* row, int32_t colour);
    void GetLimitTexts(const host::StandardPtr& standard, const std::shared_ptr<CMeasurement>& measurement, QString& high, QString& low);
    void SetValueCell(QTreeWidgetItem* row, const std::shared_ptr<host::IResultData>& result, int32_t index, int32_t second);
    void AddElementRows(const host::TestElementPtr& element, bool allLeads);
    bool SetLeadRowValues(const std::shared_ptr<host::IResultData>& result, QTreeWidgetItem* row);

    // The row text of a new row.
    QString RowText(const host::TestElementPtr& element, const QString& moduleText, const QString& rowText, const QString& leadText);
    bool AllLeads(const host::TestElementPtr& element);
    // Members of a setup entry: a group's count, 1 for a plain module.
    static int32_t MemberCount(const ModulePtr& entry);

    std::shared_ptr<CModuleSetup> m_modules;
    QString m_notAvailable;
    QString m_standard1;
    QString m_standard2;
};

}  // namespace plugin
