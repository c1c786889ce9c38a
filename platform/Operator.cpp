/*
 * Records the texts of each window shown and lets a rule answer it. The filter hooked onto qApp
 * from construction to destruction picks out Show events of top-level windows; the rule runs at
 * once, but its click goes through the message loop, so the window can reach its wait first.
 */
#include "platform/Operator.h"

#include "platform/MessageLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace platform {

Operator::Operator(Rule rule) : m_rule(std::move(rule))
{
    qApp->installEventFilter(this);
}

Operator::~Operator()
{
    qApp->removeEventFilter(this);
}

QStringList Operator::labelsOf(QWidget* w)
{
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

bool Operator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow())
        return false;
    ShownWindow s{loop().now(), w->objectName(), w->windowTitle(), labelsOf(w)};
    m_shown.push_back(s);
    if (!m_rule)
        return false;
    if (std::optional<OperatorAnswer> a = m_rule(s)) {
        QPointer<QWidget> guard(w);
        loop().singleShot(a->afterMs, [guard, button = a->button] {
            // The window may have been closed or destroyed during the delay.
            if (!guard || !guard->isVisible())
                return;
            if (auto* b = guard->findChild<QAbstractButton*>(button))
                b->click();
        });
    }
    // False lets the window handle its Show event as usual.
    return false;
}

}  // namespace platform
