#pragma once
// The generic dialog through which the plug-in hands an editor to the host: an empty window
// ("dialog wrapper") that adds one control by its ProgID, named "isc", and forwards the host's
// dialog operations to it or to its placement. No operation raises: a failure of the hosted
// control, or the lack of one, is passed over.
#include "plugin/core/MSetupForms.h"

#include <QPointer>
#include <memory>

namespace plugin {

class FElementSetup final : public IElementSetupForm {
public:
    FElementSetup();
    // Unloads the form when the host has not.
    ~FElementSetup() override;

    QWidget* CreateSetupCtrl(const QString& ProgID) override;

    // IDialog
    host::CallBackPtr CallBack() override;
    void setCallBack(const host::CallBackPtr& callBack) override;
    bool IsDocked() override { return m_docked; }
    bool Locked() override;
    void setLocked(bool locked) override;
    // Hands Data to the hosted control's Initialize.
    void Initialize(const QVariant& data) override;
    // Docked: hides the control; not docked: hides the form.
    void Hide() override;
    // Docked: shows the control; not docked: nothing.
    void Show() override;
    // Moves the control into container (null: nothing) and marks the dialog docked.
    void Dock(QWidget* container) override;
    // Moves the control back into the form; the dialog stays marked docked.
    void UnDock() override;
    // The control goes with the form; afterwards every operation does nothing.
    void Unload() override;
    // In twips. Docked: the control within its container; not docked: the form.
    void Move(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void Refresh() override;
    void SetFocus() override;

    // The form's own window (null once unloaded) and the hosted control (null when none).
    QWidget* form() const { return m_form.get(); }
    QWidget* isc() const { return m_isc; }

private:
    host::ICustomControl* editor() const;

    std::unique_ptr<QWidget> m_form;
    QPointer<QWidget> m_isc;
    bool m_docked = false;
};

}  // namespace plugin
