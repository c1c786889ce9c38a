/*
 * Moves a dialog's part between its own form and a host window, and sends Hide, Show and Move to
 * whichever of the two the dialog's kind and m_docked select. Dock and UnDock reparent through
 * moveInto and keep the flag; Unload brings a docked part home, then deletes it and the form,
 * after which the null m_form makes Dock and UnDock return at once.
 */
#include "plugin/setupui/DockedDialog.h"

#include "platform/Graphics.h"

#include <QWidget>

namespace plugin {

DockedDialog::DockedDialog(std::unique_ptr<QWidget> form, Kind kind) : m_form(std::move(form)), m_kind(kind) {}

DockedDialog::~DockedDialog() = default;

void DockedDialog::moveInto(QWidget* parent) const
{
    if (QWidget* w = partWindow()) {
        // Read before setParent, which hides the widget; otherwise a visible part would vanish on
        // each move.
        const bool shown = !w->isHidden();
        w->setParent(parent);
        w->setVisible(shown);
    }
}

void DockedDialog::Hide()
{
    if (m_docked || m_kind == Kind::Container) {
        if (QWidget* p = part())
            p->hide();
    } else if (m_form) {
        m_form->hide();
    }
}

void DockedDialog::Show()
{
    if (QWidget* p = part(); m_docked && p)
        p->show();
}

void DockedDialog::Dock(QWidget* container)
{
    if (!container || !m_form)
        return;
    moveInto(container);
    m_docked = true;
}

void DockedDialog::UnDock()
{
    if (!m_docked || !m_form)
        return;
    moveInto(m_form.get());
    if (m_kind == Kind::Container)
        m_docked = false;
}

void DockedDialog::Unload()
{
    if (!m_form)
        return;
    if (m_docked)
        UnDock();
    // A part that still stands in the host's window goes as well.
    delete part();
    m_form.reset();
}

void DockedDialog::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (m_docked || m_kind == Kind::Container) {
        if (QWidget* p = part())
            platform::moveTwips(p, left, top, width, height);
    } else if (m_form) {
        platform::moveTwips(m_form.get(), left, top, width, height);
    }
}

}  // namespace plugin
