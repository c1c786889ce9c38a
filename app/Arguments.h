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

// --help or -h where an option stands, anywhere among the arguments: the command explains itself
// instead of doing anything.
struct HelpAsked {};

namespace detail {

inline bool isOption(const QString& a)
{
    return a.size() >= 2 && a.startsWith(QLatin1Char('-'));
}

// The option's name: "--name=value" without "=value".
inline QString nameOf(const QString& a)
{
    const qsizetype eq = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
    return eq < 0 ? a : a.left(eq);
}

}  // namespace detail

// Hands each argument to handle in order. withValue names the options that take a value: its
// text after "=", else the next argument, which is then no option itself (`--results --help`
// writes to a file named "--help"). Throws HelpAsked when --help or -h stands where an option
// does, before handle sees any argument; UsageError when a value is missing or an option that
// takes none is given one.
inline void forEachArgument(const QStringList& args, const QStringList& withValue, const ArgumentHandler& handle)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--"))
            break;
        if (!detail::isOption(a))
            continue;
        const QString name = detail::nameOf(a);
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            throw HelpAsked{};
        if (withValue.contains(name) && name == a)
            ++i;
    }
    bool operandsOnly = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (operandsOnly || !detail::isOption(a)) {
            handle(a, nullptr);
            continue;
        }
        if (a == QLatin1String("--")) {
            operandsOnly = true;
            continue;
        }
        const QString name = detail::nameOf(a);
        const bool inline_ = name != a;
        if (!withValue.contains(name)) {
            // An option the command does not know is refused as unknown, before its value is.
            handle(name, [name]() -> QString { throw UsageError{QStringLiteral("%1 takes no value").arg(name)}; });
            if (inline_)
                throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
            continue;
        }
        bool taken = false;
        handle(name, [&]() -> QString {
            if (taken)
                throw UsageError{QStringLiteral("%1 takes one value").arg(name)};
            taken = true;
            if (inline_)
                return a.mid(name.size() + 1);
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
            return args[++i];
        });
        // An option of the command that takes a value, handled without one, still owns it.
        if (!taken && !inline_ && i + 1 < args.size())
            ++i;
    }
}

}  // namespace app
