/*
 * Walks existing widgets and replaces their captions with what TranslateIfNumbered returns for
 * them under one module key. Separate entry points serve a widget tree, a toolbar's buttons and a
 * tab strip, and a null widget is ignored. Texts are read from the control and written back to it,
 * so captions must be set before the call.
 */
#include "host/ui/TranslateControls.h"

#include "host/HostApp.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace host::HostApp {

void TranslateControls(const QString& moduleKey, QWidget* root)
{
    if (!root)
        return;
    // findChildren goes down through all levels but leaves out root itself, so root is put in
    // front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // root may be embedded in another window, and a dialog below it may be a window of its
        // own, so the test is made per widget.
        if (w->isWindow())
            w->setWindowTitle(TranslateIfNumbered(moduleKey, w->windowTitle()));
        if (!w->toolTip().isEmpty())
            w->setToolTip(TranslateIfNumbered(moduleKey, w->toolTip()));
        // A widget takes the first branch that fits. A bare QTabBar fits none of them and needs
        // TranslateTabStrip.
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(TranslateIfNumbered(moduleKey, l->text()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(TranslateIfNumbered(moduleKey, b->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(TranslateIfNumbered(moduleKey, g->title()));
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                t->setTabText(i, TranslateIfNumbered(moduleKey, t->tabText(i)));
    }
}

void TranslateToolbar(const QString& moduleKey, QWidget* toolbar)
{
    if (!toolbar)
        return;
    for (QAbstractButton* b : toolbar->findChildren<QAbstractButton*>()) {
        b->setToolTip(TranslateIfNumbered(moduleKey, b->toolTip()));
        b->setText(TranslateIfNumbered(moduleKey, b->text()));
    }
}

void TranslateTabStrip(const QString& moduleKey, QTabBar* tabStrip)
{
    if (!tabStrip)
        return;
    for (int i = 0; i < tabStrip->count(); ++i) {
        tabStrip->setTabText(i, TranslateIfNumbered(moduleKey, tabStrip->tabText(i)));
        tabStrip->setTabToolTip(i, TranslateIfNumbered(moduleKey, tabStrip->tabToolTip(i)));
    }
}

}  // namespace host::HostApp
