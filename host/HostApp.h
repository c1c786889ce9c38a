#pragma once
// The host's text service. A numbered text "NNNNN::English text" (a host text may carry a "T"
// before its number) is shown as its English text with "%%1", "%%2", ... filled from the argument
// list; a text without "::" passes unchanged.
#include <QString>
#include <QVariant>
#include <QVariantList>

class QTabBar;
class QWidget;

namespace host::HostApp {

// args: the argument list. A list nested as its only element fills the placeholders in turn,
// as does a plain list; a placeholder without an argument is left out.
QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args = {});

// Translates the captions of a widget and all widgets below it that hold numbered texts:
// window titles, labels, buttons, group boxes, tabs, tool tips.
void TranslateControls(const QString& moduleKey, QWidget* root);

// Translates the tool tips and texts of a toolbar's buttons.
void TranslateToolbar(const QString& moduleKey, QWidget* toolbar);

// Translates the texts and tool tips of a tab strip's tabs.
void TranslateTabStrip(const QString& moduleKey, QTabBar* tabStrip);

}  // namespace host::HostApp
