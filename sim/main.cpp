// zur880-sim: the simulated analyzer on a pseudo-terminal. Prints the device path on its first
// line; a program opens that path as the analyzer's serial port.
#include "platform/MessageLoop.h"
#include "sim/Analyzer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A signal handler takes no context of its own, so the pipe has to be global. Both ends are -1
// until main makes the pipe, before it installs the handlers.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls are not allowed but write() is. It only wakes the event
// loop through the pipe, and the quitter notifier in main then does the actual quitting.
void onSignal(int)
{
    const char c = 1;
    // The result is kept only to quiet the unused-result warning; a handler could do nothing about
    // a failed write.
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Splits at the first "=", so the value may hold further ones: "read_meter=ERR=07, OVERLOAD" gives
// the key "read_meter" and the value "ERR=07, OVERLOAD". On failure key and value stay untouched.
bool parsePair(const QString& text, QString& key, QString& value)
{
    const int eq = text.indexOf(QLatin1Char('='));
    // Refuses both a missing "=" (-1) and an empty key (0). An empty value is accepted.
    if (eq <= 0)
        return false;
    key = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

// "\r", "\n", "\t", "\\" and "\xHH" in a text given on the command line.
QByteArray unescape(const QString& text)
{
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stands for itself.
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        bool hex = false;
        // mid() returns fewer than two characters near the end of the text, so a successful
        // conversion does not yet prove that two digits were there; the size test further down
        // does.
        const int v = c == 'x' ? in.mid(i + 1, 2).toInt(&hex, 16) : 0;
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (hex && i + 2 < in.size()) {
            // With "\x41", i is at the "x" (1) and the size is 4, so 1 + 2 < 4 holds, "A" is added
            // and i moves to the last digit. With "\x4" the size is 3, the test fails, and the
            // text comes out as it was typed.
            out += char(v);
            i += 2;
        } else
            out += c == 'x' ? QByteArray("\\x") : QByteArray(1, c);
    }
    return out;
}

// CMD[@N][+MS][=TEXT]: a command (the whole line or its name), its N-th arrival (from 1), a delay
// and a text.
struct FaultOption {
    QString command;
    int occurrence = 1;
    // Unset means that no "+MS" was given, which differs from "+0"; the option checks in main
    // depend on the difference.
    std::optional<int> afterMs;
    // Set but empty for "CMD@1=", unset when there is no "=" after the "@".
    std::optional<QByteArray> text;
};

// Takes the parts off from the right: first the text, then the delay, and what remains is the
// arrival number. "ident@2+50=a+b" gives the text "a+b", the delay 50 and the occurrence 2.
// Returns nullopt for an empty command or a bad number; which parts an option allows is checked by
// the caller.
std::optional<FaultOption> parseFault(const QString& option)
{
    FaultOption f;
    const qsizetype at = option.indexOf(QLatin1Char('@'));
    f.command = at < 0 ? option : option.left(at);
    if (f.command.isEmpty())
        return std::nullopt;
    // Without "@" the whole option is the command, with any "=" or "+" in it, so that a complete
    // line such as "NAME=VALUE" can be matched.
    if (at < 0)
        return f;
    QString rest = option.mid(at + 1);
    // The text must go before the search for "+", or a plus sign inside it would be taken for a
    // delay.
    if (const qsizetype eq = rest.indexOf(QLatin1Char('=')); eq >= 0) {
        f.text = unescape(rest.mid(eq + 1));
        rest = rest.left(eq);
    }
    bool ok = true;
    if (const qsizetype plus = rest.indexOf(QLatin1Char('+')); plus >= 0) {
        f.afterMs = rest.mid(plus + 1).toInt(&ok);
        if (!ok || *f.afterMs < 0)
            return std::nullopt;
        rest = rest.left(plus);
    }
    // Once "@" is there the number is required: "CMD@" and "CMD@+50" leave an empty string here,
    // which toInt refuses.
    f.occurrence = rest.toInt(&ok);
    if (!ok || f.occurrence < 1)
        return std::nullopt;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zur880-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The simulated ZUR880 analyzer on a pseudo-terminal. The first line of output is the device path to open.\n"
        "It starts in local mode, answers \"remote\", \"ident\", \"sern\", \"read_meter\", the setting commands and \"local\"\n"
        "(in local mode each but \"remote\" with \"ERR=23, NOT VALID IN LOCAL MODE\"), and keeps a transcript of every\n"
        "received line."));
    parser.addHelpOption();
    QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("Write the transcript (time in ms, TAB, line) to FILE as lines arrive."), QStringLiteral("FILE"));
    QCommandLineOption reading(QStringLiteral("reading"), QStringLiteral("Reading line of a function, e.g. pat_leak=\"  12.5\" or mains_ins=OL; sent as given, so also a negative or garbled one such as pat_leak=-50 (repeatable)."), QStringLiteral("FUNCT=TEXT"));
    QCommandLineOption dots(QStringLiteral("dots"), QStringLiteral("Answer N times \"....\" before each reading."), QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Give no reply to this command (repeatable)."), QStringLiteral("CMD"));
    QCommandLineOption error(QStringLiteral("error"), QStringLiteral("Answer this command with an error line, e.g. read_meter=\"ERR=07, OVERLOAD\" (repeatable)."), QStringLiteral("CMD=LINE"));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Reply delay in ms."), QStringLiteral("MS"), QStringLiteral("0"));
    QCommandLineOption timing(QStringLiteral("line-timing"), QStringLiteral("Send replies at 9600 baud (1.04 ms a character)."));
    QCommandLineOption remote(QStringLiteral("remote"), QStringLiteral("Start in remote mode."));
    QCommandLineOption ident(QStringLiteral("ident"), QStringLiteral("Identification line."), QStringLiteral("TEXT"));
    QCommandLineOption sern(QStringLiteral("serial"), QStringLiteral("Serial number."), QStringLiteral("TEXT"));
    QCommandLineOption drop(QStringLiteral("drop"), QStringLiteral("Lose the N-th arrival (default the first) of a command, the whole line or its name before \"=\": no reply, no effect (repeatable)."), QStringLiteral("CMD[@N]"));
    QCommandLineOption refuse(QStringLiteral("refuse"), QStringLiteral("Answer the N-th arrival of a command with an error line (default \"ERR=07, NOT EXECUTED\") instead of carrying it out (repeatable)."), QStringLiteral("CMD[@N[=LINE]]"));
    QCommandLineOption garble(QStringLiteral("garble"), QStringLiteral("Carry out the N-th arrival of a command but send TEXT in place of its reply lines; \\r, \\n, \\t, \\\\ and \\xHH are escapes (repeatable)."), QStringLiteral("CMD@N=TEXT"));
    QCommandLineOption vanish(QStringLiteral("vanish"), QStringLiteral("Vanish MS ms after the N-th arrival of a command (at once, leaving it unanswered, without +MS): the program ends and the pseudo-terminal hangs up."), QStringLiteral("CMD[@N[+MS]]"));
    QCommandLineOption slow(QStringLiteral("slow"), QStringLiteral("Answer the N-th arrival of a command MS ms later than the others (repeatable)."), QStringLiteral("CMD@N+MS"));
    QCommandLineOption removeFile(QStringLiteral("remove-file"), QStringLiteral("Remove the file PATH when the N-th arrival of a command comes: a program's input taken away during its run (repeatable)."), QStringLiteral("CMD@N=PATH"));
    parser.addOptions({transcript, reading, dots, silent, error, delay, timing, remote, ident, sern, drop, refuse, garble, vanish, slow});
    parser.addOption(removeFile);
    // Ends the program itself for --help and for unknown options, so neither gets as far as
    // opening a terminal.
    parser.process(app);

    sim::Analyzer analyzer;
    for (const QString& r : parser.values(reading)) {
        QString k, v;
        if (!parsePair(r, k, v)) {
            std::fprintf(stderr, "zur880-sim: --reading needs FUNCT=TEXT, not \"%s\"\n", qPrintable(r));
            // Exit status 2 stands for a bad option value, 1 for a failure of the system such as a
            // terminal or file that cannot be opened.
            return 2;
        }
        // A function given twice keeps its last text.
        analyzer.readings[k] = v;
    }
    for (const QString& e : parser.values(error)) {
        QString k, v;
        if (!parsePair(e, k, v)) {
            std::fprintf(stderr, "zur880-sim: --error needs CMD=LINE, not \"%s\"\n", qPrintable(e));
            return 2;
        }
        analyzer.errorCommands[k] = v;
    }
    for (const QString& s : parser.values(silent))
        analyzer.silentCommands.insert(s);
    // Each misbehaviour option with the parts of CMD@N+MS=TEXT it takes.
    enum class Part { No, May, Must };
    // Parses each value of one option, checks its parts and hands it to tell. It stops at the
    // first value that does not fit, after printing the message; values before it have been told
    // already, which does not matter because main then returns.
    const auto misbehaviours = [&](const QCommandLineOption& option, Part delay, Part text, const std::function<void(const FaultOption&)>& tell) {
        // A given part fits unless it is No, a missing one unless it is Must. So --slow with
        // "ident@2" is refused for want of "+MS", and --drop with "ident@1=x" for its text.
        const auto fits = [](bool given, Part part) { return given ? part != Part::No : part != Part::Must; };
        for (const QString& v : parser.values(option)) {
            const std::optional<FaultOption> f = parseFault(v);
            if (!f || !fits(f->afterMs.has_value(), delay) || !fits(f->text.has_value(), text)) {
                // The expected form comes from the option's own value name, so the message and
                // --help cannot drift apart.
                std::fprintf(stderr, "zur880-sim: --%s needs %s, not \"%s\"\n", qPrintable(option.names().constFirst()),
                             qPrintable(option.valueName()), qPrintable(v));
                return false;
            }
            tell(*f);
        }
        return true;
    };
    // The chain ends at the first option that fails, so only one message is printed. Where a
    // lambda dereferences text or afterMs without a test, Part::Must has already made sure that it
    // is set; changing that part to May needs a test there.
    if (!misbehaviours(drop, Part::No, Part::No, [&](const FaultOption& f) { analyzer.drop(f.command, f.occurrence); })
        || !misbehaviours(refuse, Part::No, Part::May, [&](const FaultOption& f) {
               if (f.text)
                   analyzer.refuse(f.command, f.occurrence, QString::fromLatin1(*f.text));
               else
                   analyzer.refuse(f.command, f.occurrence);
           })
        || !misbehaviours(garble, Part::No, Part::Must, [&](const FaultOption& f) { analyzer.garble(f.command, f.occurrence, *f.text); })
        || !misbehaviours(vanish, Part::May, Part::No,
                          [&](const FaultOption& f) { analyzer.vanishOn(f.command, f.occurrence, f.afterMs.value_or(0)); })
        || !misbehaviours(slow, Part::Must, Part::No, [&](const FaultOption& f) { analyzer.slow(f.command, f.occurrence, *f.afterMs); }))
        return 2;
    // Removals are kept here and not in the analyzer: the read handler below counts their
    // occurrences down against the transcript.
    std::vector<FaultOption> removals;
    if (!misbehaviours(removeFile, Part::No, Part::Must, [&](const FaultOption& f) { removals.push_back(f); }))
        return 2;
    // The defaults "0" pass through the same check as given values. "x" and "2.5" fail in toInt,
    // "-1" fails the range test.
    for (const auto& [option, target] : {std::pair{&dots, &analyzer.dotsBeforeValue}, std::pair{&delay, &analyzer.replyDelayMs}}) {
        bool ok = false;
        const QString text = parser.value(*option);
        *target = text.toInt(&ok);
        if (!ok || *target < 0) {
            std::fprintf(stderr, "zur880-sim: --%s needs a whole number of at least 0, not \"%s\"\n", qPrintable(option->names().constFirst()),
                         qPrintable(text));
            return 2;
        }
    }
    analyzer.lineTiming = parser.isSet(timing);
    analyzer.setRemote(parser.isSet(remote));
    // Tested with isSet so that the analyzer keeps its own text when the option is absent.
    if (parser.isSet(ident))
        analyzer.identification = parser.value(ident);
    if (parser.isSet(sern))
        analyzer.serialNumber = parser.value(sern);

    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Both calls must succeed before the other end can be opened below.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("zur880-sim: pseudo-terminal");
        return 1;
    }
    // Points to static storage that another ptsname() call may overwrite, so none may come before
    // the path is printed.
    const char* slaveName = ::ptsname(master);
    // Holding the other end open keeps reads from failing while no program has the port open;
    // the line is raw so that CR LF pass unchanged.
    int slave = ::open(slaveName, O_RDWR | O_NOCTTY);
    // The current settings are read first because cfmakeraw changes only some of the fields.
    termios tio{};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        std::perror("zur880-sim: pseudo-terminal");
        return 1;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    // Stays null without --transcript, which turns the writing off in the read handler.
    std::unique_ptr<QFile> transcriptFile;
    if (parser.isSet(transcript)) {
        transcriptFile = std::make_unique<QFile>(parser.value(transcript));
        if (!transcriptFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "zur880-sim: the transcript %s cannot be written: %s\n", qPrintable(parser.value(transcript)),
                         qPrintable(transcriptFile->errorString()));
            return 1;
        }
    }

    // Captures master by reference because onVanish sets it to -1; a reply sent after that fails
    // in write() and is dropped.
    analyzer.send = [&master](const QByteArray& piece) {
        qsizetype done = 0;
        while (done < piece.size()) {
            // A write may take only part of the piece: if 12 of 20 bytes go through, the next
            // round sends the other 8. As the descriptor is non-blocking, a full buffer gives -1
            // and the rest is dropped instead of stalling the event loop.
            const ssize_t n = ::write(master, piece.constData() + done, size_t(piece.size() - done));
            if (n <= 0)
                return;  // nobody reads: the reply is lost, as on an unplugged cable
            done += n;
        }
    };

    std::size_t written = 0;
    // Counts the transcript lines already compared with the removals. It is separate from written,
    // which advances only when there is a transcript file.
    std::size_t seen = 0;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        // Reads until nothing is left, which ends only because master is non-blocking. If
        // receive() makes the analyzer vanish, master is -1 and the next read fails and ends the
        // loop too.
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            // A piece is whatever has arrived, up to 512 bytes, and may begin or end in the middle
            // of a line.
            analyzer.receive(QByteArray(buf, int(n)));
        }
        for (const auto& lines = analyzer.transcript(); seen < lines.size(); ++seen)
            for (FaultOption& r : removals) {
                const QString& line = lines[seen].line;
                // The count falls only on a match, because && skips the decrement otherwise. With
                // "@2" the first match takes it from 2 to 1 and the second to 0, which removes the
                // file; later matches go below 0 and do nothing.
                if ((line == r.command || line.section(QLatin1Char('='), 0, 0) == r.command) && --r.occurrence == 0)
                    QFile::remove(QFile::decodeName(*r.text));
            }
        if (transcriptFile) {
            const auto& lines = analyzer.transcript();
            // The received line is put in last, so a "%1" or "%2" within it is not taken for a
            // placeholder.
            for (; written < lines.size(); ++written)
                transcriptFile->write(QStringLiteral("%1\t%2\n").arg(lines[written].time).arg(lines[written].line).toLatin1());
            // Flushed after each batch so that another program can follow the transcript while the
            // simulator runs.
            transcriptFile->flush();
        }
    });

    // Vanishing closes both ends at once, so the program on the other side sees the hang-up now,
    // as when the adapter is pulled out.
    analyzer.onVanish = [&] {
        // Switched off before the close, since a notifier must not go on watching a closed
        // descriptor.
        notifier.setEnabled(false);
        ::close(slave);
        ::close(master);
        // Tells the cleanup at the end of main that both ends are closed already; closing the old
        // numbers again could hit a descriptor opened since.
        slave = master = -1;
        app.quit();
    };

    // End cleanly on SIGINT and SIGTERM so that the transcript is complete.
    if (::pipe(g_signalPipe) == 0) {
        // Installed only once the pipe exists, because the handler writes to it. If pipe() fails,
        // the signals keep their default action.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier quitter(g_signalPipe[0], QSocketNotifier::Read);
    // Leaving through the event loop lets main run to its end, where the terminal is closed and
    // the transcript file is destroyed in order.
    QObject::connect(&quitter, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    // Printed only now that the line is raw and the handlers are connected, as a waiting program
    // may open the path and send at once.
    std::printf("%s\n", slaveName);
    // Output to a pipe is buffered in full, so without this a program that reads the path would
    // wait while exec() runs.
    std::fflush(stdout);
    platform::loop();  // the replies' timers run on the Qt loop
    const int rc = app.exec();
    if (master >= 0) {
        ::close(slave);
        ::close(master);
    }
    return rc;
}
