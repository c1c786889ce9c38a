#pragma once
// The dialog in which a test group's configuration is edited in place: a settings list of 33 rows
// (titles, check rows, option groups and the two delay times, each bound to one field), the module
// filter editor and the group's own patient-lead module setup with its override box. Which rows
// and parts show follows from the owner's test ID and the options of the enclosing test groups.
// There is no OK or Cancel: every edit is written at once, and the host hears "Change" once in
// the dialog's life, whichever part changed. What gets docked is the container pboDocker.
#include "host/CallBack.h"
#include "platform/SettingsList.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/setupui/DockedDialog.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform {
class ImageList;
class Shape;
}  // namespace platform

namespace plugin {

class XModuleFilter;
class XPLCModuleSetup;

class FConfigTestGroup final : public QObject, public DockedDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 33;
    // The container's size as laid out, in twips.
    static constexpr int DesignWidth = 14820;
    static constexpr int DesignHeight = 5160;

    FConfigTestGroup();
    // Unloads the form when the host has not.
    ~FConfigTestGroup() override;

    // Translates the rows' texts, the captions and the module filter editor.
    void InitLng();

    // IDialog
    host::CallBackPtr CallBack() override { return m_callBack; }
    void setCallBack(const host::CallBackPtr& callBack) override { m_callBack = callBack; }
    bool Locked() override { return m_locked; }
    // Locked: row clicks do nothing, the delay editor takes no value, the override box and both
    // editors are locked.
    void setLocked(bool locked) override;
    // Data: the CConfigTestGroup to edit. Every step that fails is passed over. Reports nothing.
    void Initialize(const QVariant& data) override;
    // Docking, showing, hiding and moving act on the container, docked or not.
    void Refresh() override;
    void SetFocus() override;

    std::shared_ptr<CConfigTestGroup> config() const { return m_config; }
    // Whether "Change" has gone to the host.
    bool changeSent() const { return m_changeSent; }

    // The row operations, by the settings list's flat row index.
    bool IsRowChecked(int Row) const;
    void SetRowCheck(int Row, bool Value);
    int GetRowOption(int Row) const;
    void SetRowOption(int Row, int Value);

    QPointer<QWidget> pboDocker;
    platform::SettingsList* tliSettings;
    QLineEdit* txtEdit;
    XModuleFilter* xmfModFilter;
    XPLCModuleSetup* xpmsSetup;
    QCheckBox* chkOverride;
    std::array<QLabel*, 5> lblTitle{};
    platform::Shape* shpContent;

protected:
    QWidget* part() const override { return pboDocker; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRows();
    void layOut();
    void UpdateRowStates(const host::TestElementPtr& Owner);
    void ToggleRow(int Row);
    void ShowEditor(const platform::SettingsCell* Cell);
    void NotifyChange();
    void showDelayOptions(bool shown);

    void tliSettings_RowClick(int row);
    void tliSettings_CellClick(const platform::SettingsCell& cell, int button);
    bool txtEdit_KeyPress(const QString& text, int key);
    void txtEdit_Change();
    void txtEdit_LostFocus();
    void chkOverride_Click();
    void xmfModFilter_EnterFocus();

    std::unique_ptr<platform::ImageList> m_images;
    std::shared_ptr<CConfigTestGroup> m_config;
    host::CallBackPtr m_callBack;
    // What the patient-lead editor reports goes through the dialog's own rule.
    host::CallBackPtr m_plcCallBack;
    bool m_locked = false;
    bool m_changeSent = false;
    bool m_editBusy = false;

    platform::Shape* shpPatModuleSetup;
};

}  // namespace plugin
