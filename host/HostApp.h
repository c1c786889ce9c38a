#pragma once
// The host's text service. A numbered text "NNNNN::English text" (a host text may carry a "T"
// before its number) is shown as its English text with "%%1", "%%2", ... filled from the argument
// list; a text without "::" passes unchanged.
#include "host/HostInterfaces.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <vector>

namespace host::HostApp {

// args: the argument list. A list nested as its only element fills the placeholders in turn,
// as does a plain list; a placeholder without an argument is left out.
QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args = {});

// Fills "%%1", "%%2", ... of text from args in turn, each as HostUtils::ToText writes it; a
// placeholder without an argument is left out. Every text of the host and of the system is filled
// so.
QString FillPlaceholders(const QString& text, const QVariantList& args);

// A library raising one of its own numbered errors: an empty description is first the text
// textNumber of the library's string table (read through loadText), then the description is
// translated for moduleKey with args as the one element of the argument list (nothing, one value
// or a list of values). Neither the look-up nor the translation can stop the raise.
[[noreturn]] void RaiseWithText(const QString& moduleKey, int32_t number, const QString& source, const QString& description,
                                QString (*loadText)(int), int textNumber, const QVariant& args);

// A numbered text translated; any other text as it stands (placeholders and all): a control's
// caption is either.
QString TranslateIfNumbered(const QString& moduleKey, const QString& text);

// The elements of the host's current sequence, in order; none when there is no sequence.
std::vector<TestElementPtr> CurrentElements();
// The host application names its current sequence: elements is asked at every CurrentElements
// (an empty one: no sequence).
void setCurrentElements(std::function<std::vector<TestElementPtr>()> elements);

}  // namespace host::HostApp
