#pragma once
// The host's text service. A numbered text "NNNNN::English text" is shown as its English text with
// "%%1", "%%2", ... filled from the argument list; a text without "::" passes unchanged.
#include <QString>
#include <QVariant>
#include <QVariantList>

class QWidget;

namespace host::HostApp {

// args: the argument list. A list nested as its only element fills the placeholders in turn,
// as does a plain list; a placeholder without an argument is left out.
QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args = {});

// Fills "%%1", "%%2", ... of text from args in turn, each as HostUtils::ToText writes it; a
// placeholder without an argument is left out. Every text of the host and of the system is filled
// so.
QString FillPlaceholders(const QString& text, const QVariantList& args);

// Translates the captions of a widget and all widgets below it that hold numbered texts:
// window titles, labels, buttons, group boxes, tabs, tool tips.
void TranslateControls(const QString& moduleKey, QWidget* root);

}  // namespace host::HostApp
