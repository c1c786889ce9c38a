#pragma once
// The arguments of a zur880-host command, read as GNU programs read theirs: "--name=value" is the
// option --name with its value, and after "--" every argument is an operand (a file or device
// whose name begins with "-" among them).
#include <QString>
#include <QStringList>
#include <functional>

namespace app {

// A mistake in the arguments: the command says why and ends with exit status 1.
struct UsageError {
    QString why;
};

// What handle is given for one argument: an option, with a way to take its value, or an operand,
// with an empty function.
using ArgumentHandler = std::function<void(const QString& argument, const std::function<QString()>& value)>;

// Hands each argument to handle in order. An option's value is the text after "=", else the next
// argument. Throws UsageError when the value is missing or an option that takes none is given one.
inline void forEachArgument(const QStringList& args, const ArgumentHandler& handle)
{
    bool operandsOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (operandsOnly || a.size() < 2 || !a.startsWith(QLatin1Char('-'))) {
            handle(a, nullptr);
            continue;
        }
        if (a == QLatin1String("--")) {
            operandsOnly = true;
            continue;
        }
        const qsizetype eq = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
        const QString name = eq < 0 ? a : a.left(eq);
        bool taken = false;
        handle(name, [&]() -> QString {
            if (taken)
                throw UsageError{QStringLiteral("%1 takes one value").arg(name)};
            taken = true;
            if (eq >= 0)
                return a.mid(eq + 1);
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
            return args[++i];
        });
        if (eq >= 0 && !taken)
            throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
    }
}

// The names of the options before "--", without a value given after "=".
inline QStringList optionsOf(const QStringList& args)
{
    QStringList names;
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            break;
        if (a.size() >= 2 && a.startsWith(QLatin1Char('-')))
            names << a.section(QLatin1Char('='), 0, 0);
    }
    return names;
}

}  // namespace app
