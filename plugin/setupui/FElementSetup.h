#pragma once
// The generic dialog through which the plug-in hands an editor to the host: an empty window
// ("dialog wrapper") that adds one control by its ProgID, named "isc", and forwards the host's
// dialog operations to it or to its placement. No operation raises: a failure of the hosted
// control, or the lack of one, is passed over.
#include "plugin/core/MSetupForms.h"
#include "plugin/setupui/DockedDialog.h"

#include <QPointer>

namespace plugin {

class FElementSetup final : public IElementSetupForm, public DockedDialog {
public:
    FElementSetup();
    // Unloads the form when the host has not.
    ~FElementSetup() override;

    QWidget* CreateSetupCtrl(const QString& ProgID) override;

    // IDialog
    host::CallBackPtr CallBack() override;
    void setCallBack(const host::CallBackPtr& callBack) override;
    bool Locked() override;
    void setLocked(bool locked) override;
    // Hands Data to the hosted control's Initialize.
    void Initialize(const QVariant& data) override;
    // Docking, showing, hiding and moving act on the hosted control once the dialog is docked,
    // on the form before; UnDock leaves it marked docked.
    void Refresh() override;
    void SetFocus() override;

    // The hosted control (null when none).
    QWidget* isc() const { return m_isc; }

protected:
    QWidget* part() const override { return m_isc; }
    // The hosted editor's window; null when there is no editor or it fails.
    QWidget* partWindow() const override;

private:
    host::ICustomControl* editor() const;

    QPointer<QWidget> m_isc;
};

}  // namespace plugin
