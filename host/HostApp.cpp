/*
 * Turns numbered texts into the text shown and holds the application's source of current elements.
 * Translate normalizes the argument list, cuts the number prefix and leaves the rest to
 * FillPlaceholders; RaiseWithText sends an error's description the same way before it raises.
 */
#include "host/HostApp.h"

#include "host/HostUtils.h"
#include "platform/Error.h"

#include <QRegularExpression>

namespace host::HostApp {

namespace {

const QRegularExpression& numbered()
{
    static const QRegularExpression re(QStringLiteral("^\\s*T?\\d+::"));
    return re;
}

std::function<std::vector<TestElementPtr>()>& currentElements()
{
    static std::function<std::vector<TestElementPtr>()> elements;
    return elements;
}

}  // namespace

QString FillPlaceholders(const QString& text, const QVariantList& args)
{
    // The greedy digits make "%%12" the twelfth argument, not the first followed by a 2.
    static const QRegularExpression placeholder(QStringLiteral("%%(\\d+)"));
    QString out;
    qsizetype last = 0;
    // Walks the original text once, so a "%%1" inside an argument is not filled in turn.
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int n = m.captured(1).toInt();
        out += text.mid(last, m.capturedStart() - last);
        if (n >= 1 && n <= args.size())
            out += HostUtils::ToText(args[n - 1]);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args)
{
    Q_UNUSED(moduleKey);
    QVariantList list = args;
    // RaiseWithText wraps its args in a list, so two values arrive as [[5, 7]] and become [5, 7]
    // here. The test for a single invalid value comes after this, so that "no arguments" is
    // recognized in either form.
    if (list.size() == 1 && list.front().typeId() == QMetaType::QVariantList)
        list = list.front().toList();
    if (list.size() == 1 && !list.front().isValid())
        list.clear();
    const QRegularExpressionMatch m = numbered().match(text);
    const QString english = m.hasMatch() ? text.mid(m.capturedEnd()) : text;
    return FillPlaceholders(english, list);
}

void RaiseWithText(const QString& moduleKey, int32_t number, const QString& source, const QString& description,
                   QString (*loadText)(int), int textNumber, const QVariant& args)
{
    QString text = description;
    try {
        if (text.isEmpty())
            text = loadText(textNumber);
        // If this throws, text still holds the untranslated description, which is then raised.
        text = Translate(moduleKey, text, QVariantList{args});
    } catch (const platform::Error&) {
    }
    platform::raise(number, source, text);
}

QString TranslateIfNumbered(const QString& moduleKey, const QString& text)
{
    return numbered().match(text).hasMatch() ? Translate(moduleKey, text) : text;
}

std::vector<TestElementPtr> CurrentElements()
{
    return currentElements() ? currentElements()() : std::vector<TestElementPtr>{};
}

void setCurrentElements(std::function<std::vector<TestElementPtr>()> elements)
{
    currentElements() = std::move(elements);
}

}  // namespace host::HostApp
