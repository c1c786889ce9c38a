#pragma once
// The page of the plug-in's preferences: on one tab the patient-lead overlay that the analyzer
// carries, on the other the nomenclature that new module setups use, each a pair of option
// buttons (0 IEC, 1 AAMI). Every click writes the settings object and tells the host "Change";
// the host writes the registry. The page cannot be locked.
#include "host/CallBack.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/PlugInNames.h"

#include <QWidget>
#include <array>

class QLabel;
class QTabBar;

namespace plugin {

class XOptionButtonEx;

class XPlugInPreferences final : public QWidget, public host::ICustomControl {
    Q_OBJECT
public:
    static constexpr const char* ProgID = ProgIDs::XPlugInPreferences;

    explicit XPlugInPreferences(QWidget* parent = nullptr);

    // ICustomControl
    host::CallBackPtr CallBack() override { return m_callBack; }
    void setCallBack(const host::CallBackPtr& callBack) override { m_callBack = callBack; }
    QWidget* hWnd() override { return this; }
    bool Visible() override { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    bool Locked() override { return false; }
    void setLocked(bool) override {}
    // Data: the CPlugInSetup; its overlay and nomenclature are selected. Reports nothing.
    void Initialize(const QVariant& data) override;
    void Refresh() override { repaint(); }
    void SetFocus() override;

    std::shared_ptr<CPlugInSetup> setup() const { return m_setup; }
    int currentPage() const { return m_currentPage; }

    QTabBar* tbsTabStrip;
    std::array<QWidget*, 2> pboTabPage{};
    std::array<QLabel*, 2> lblTitle{};
    std::array<XOptionButtonEx*, 2> xobOverlay{};
    std::array<XOptionButtonEx*, 2> xobNomenclature{};

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void NotifyChange();
    void SetOverlay(int Index);
    void SetNomenclature(int Index);
    void xobOverlay_Click(int Index);
    void xobNomenclature_Click(int Index);
    void tbsTabStrip_Click(int index);

    std::shared_ptr<CPlugInSetup> m_setup;
    host::CallBackPtr m_callBack;
    bool m_loading = false;
    int m_currentPage = 0;

    std::array<QLabel*, 2> lblHelpTxt{};
};

}  // namespace plugin
