#pragma once
// The window side of a dialog that the host docks into a window of its own: a part of the dialog
// (its hosted control, or the container of its controls) moves into the host's window and back
// into the dialog's own form, keeping whether it shows; unloading takes the part with the form.
#include "host/HostInterfaces.h"

#include <memory>

class QWidget;

namespace plugin {

class DockedDialog : public virtual host::IDialog {
public:
    bool IsDocked() override { return m_docked; }
    void Hide() override;
    // Docked: shows the part; not docked: nothing.
    void Show() override;
    // Moves the part into container (null: nothing) and marks the dialog docked.
    void Dock(QWidget* container) override;
    // Docked: moves the part back into the form.
    void UnDock() override;
    // Docked, the part comes home first; it goes with the form, and every operation then does
    // nothing.
    void Unload() override;
    // In twips.
    void Move(int32_t left, int32_t top, int32_t width, int32_t height) override;

    // The form's own window (null once unloaded).
    QWidget* form() const { return m_form.get(); }

protected:
    // What the dialog is before and after docking. Container: its part, docked or not (Hide and
    // Move act on the part), until UnDock ends the docking. Wrapper: its form until it is docked,
    // its part from then on; UnDock brings the part home and the dialog stays marked docked.
    enum class Kind { Container, Wrapper };

    DockedDialog(std::unique_ptr<QWidget> form, Kind kind);
    ~DockedDialog() override;

    // The part that is docked; null when there is none.
    virtual QWidget* part() const = 0;
    // The window that moves between the form and the host's window; by default the part.
    virtual QWidget* partWindow() const { return part(); }

private:
    // The part's window into parent, shown as it was.
    void moveInto(QWidget* parent) const;

    std::unique_ptr<QWidget> m_form;
    const Kind m_kind;
    bool m_docked = false;
};

}  // namespace plugin
