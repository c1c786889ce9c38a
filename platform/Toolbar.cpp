/*
 * Lines up buttons from left to right and reports clicks by key, which also serves as the button's
 * object name for lookup.
 */
#include "platform/Toolbar.h"

#include "platform/Graphics.h"
#include "platform/ImageList.h"

#include <QToolButton>

namespace platform {

Toolbar::Toolbar(QWidget* parent) : QWidget(parent) {}

QToolButton* Toolbar::Add(const QString& key, const QString& imageKey, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    // Icons are chosen here only, so the image list must be set before buttons are added.
    if (m_images && m_images->Exists(imageKey)) {
        button->setIcon(QIcon(m_images->Picture(imageKey)));
        button->setIconSize(QSize(16, 16));
    }
    moveTwips(button, int(m_buttons.size()) * ButtonWidth, 0, ButtonWidth, ButtonHeight);
    connect(button, &QToolButton::clicked, this, [this, key] { emit ButtonClick(key); });
    m_buttons.push_back(button);
    return button;
}

// With duplicate keys the first button added is returned; an unknown key gives null.
QToolButton* Toolbar::Buttons(const QString& key) const
{
    for (QToolButton* b : m_buttons)
        if (b->objectName() == key)
            return b;
    return nullptr;
}

}  // namespace platform
