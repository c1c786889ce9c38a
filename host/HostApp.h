#pragma once
// The host's text service. A numbered text "NNNNN::English text" is shown as its English text with
// "%%1", "%%2", ... filled from the argument list; a text without "::" passes unchanged.
#include "host/HostInterfaces.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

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

// The elements of the host's current sequence, in order; none when there is no sequence.
std::vector<TestElementPtr> CurrentElements();
// The host application names its current sequence: elements is asked at every CurrentElements
// (an empty one: no sequence).
void setCurrentElements(std::function<std::vector<TestElementPtr>()> elements);

}  // namespace host::HostApp
