#include "host/HostApp.h"

#include "host/HostUtils.h"
#include "platform/Error.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace host::HostApp {

namespace {

const QRegularExpression& numbered()
{
    static const QRegularExpression re(QStringLiteral("^\\s*T?\\d+::"));
    return re;
}

QString translateIfNumbered(const QString& moduleKey, const QString& text)
{
    return numbered().match(text).hasMatch() ? Translate(moduleKey, text) : text;
}

std::function<std::vector<TestElementPtr>()>& currentElements()
{
    static std::function<std::vector<TestElementPtr>()> elements;
    return elements;
}

}  // namespace

QString FillPlaceholders(const QString& text, const QVariantList& args)
{
    static const QRegularExpression placeholder(QStringLiteral("%%(\\d+)"));
    QString out;
    qsizetype last = 0;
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
        text = Translate(moduleKey, text, QVariantList{args});
    } catch (const platform::Error&) {
    }
    platform::raise(number, source, text);
}

void TranslateControls(const QString& moduleKey, QWidget* root)
{
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->isWindow())
            w->setWindowTitle(translateIfNumbered(moduleKey, w->windowTitle()));
        if (!w->toolTip().isEmpty())
            w->setToolTip(translateIfNumbered(moduleKey, w->toolTip()));
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(translateIfNumbered(moduleKey, l->text()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(translateIfNumbered(moduleKey, b->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(translateIfNumbered(moduleKey, g->title()));
        else if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                t->setTabText(i, translateIfNumbered(moduleKey, t->tabText(i)));
    }
}

void TranslateToolbar(const QString& moduleKey, QWidget* toolbar)
{
    if (!toolbar)
        return;
    for (QAbstractButton* b : toolbar->findChildren<QAbstractButton*>()) {
        b->setToolTip(translateIfNumbered(moduleKey, b->toolTip()));
        b->setText(translateIfNumbered(moduleKey, b->text()));
    }
}

void TranslateTabStrip(const QString& moduleKey, QTabBar* tabStrip)
{
    if (!tabStrip)
        return;
    for (int i = 0; i < tabStrip->count(); ++i) {
        tabStrip->setTabText(i, translateIfNumbered(moduleKey, tabStrip->tabText(i)));
        tabStrip->setTabToolTip(i, translateIfNumbered(moduleKey, tabStrip->tabToolTip(i)));
    }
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
