#include "platform/Modal.h"

#include "platform/MessageLoop.h"

#include <QPointer>
#include <vector>

namespace platform {

namespace {
std::vector<QPointer<QWidget>> g_modals;
}

void showModal(QWidget* w, QWidget* owner)
{
    if (!w)
        return;
    QPointer<QWidget> guard(w);
    QPointer<QWidget> previousParent = w->parentWidget();
    const Qt::WindowFlags previousFlags = w->windowFlags();
    // The owner is the window's parent only while it is shown, so that the widget's life stays
    // with its creator.
    if (owner && owner != previousParent)
        w->setParent(owner, previousFlags | Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    g_modals.push_back(guard);
    struct Pop {
        ~Pop() { g_modals.pop_back(); }
    } pop;
    loop().waitUntil([&guard] { return !guard || !guard->isVisible(); });
    if (guard && owner && owner != previousParent)
        guard->setParent(previousParent, previousFlags);
}

QWidget* topModal()
{
    for (auto it = g_modals.rbegin(); it != g_modals.rend(); ++it)
        if (*it && (*it)->isVisible())
            return it->data();
    return nullptr;
}

}  // namespace platform
