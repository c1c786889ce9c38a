#pragma once
// The host's text service for windows: numbered captions of controls translated in place.
#include <QString>

class QTabBar;
class QWidget;

namespace host::HostApp {

// Translates the captions of a widget and all widgets below it that hold numbered texts:
// window titles, labels, buttons, group boxes, tabs, tool tips.
void TranslateControls(const QString& moduleKey, QWidget* root);

// Translates the tool tips and texts of a toolbar's buttons.
void TranslateToolbar(const QString& moduleKey, QWidget* toolbar);

// Translates the texts and tool tips of a tab strip's tabs.
void TranslateTabStrip(const QString& moduleKey, QTabBar* tabStrip);

}  // namespace host::HostApp
