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
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

bool parsePair(const QString& text, QString& key, QString& value)
{
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zur880-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The simulated ZUR880 analyzer on a pseudo-terminal. The first line of output is the device path to open.\n"
        "It starts in local mode, answers \"remote\", \"ident\", \"sern\", \"read_meter\", the setting commands and \"local\",\n"
        "and keeps a transcript of every received line."));
    parser.addHelpOption();
    QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("Write the transcript (time in ms, TAB, line) to FILE as lines arrive."), QStringLiteral("FILE"));
    QCommandLineOption reading(QStringLiteral("reading"), QStringLiteral("Reading line of a function, e.g. pat_leak=\"  12.5\" or mains_ins=OL (repeatable)."), QStringLiteral("FUNCT=TEXT"));
    QCommandLineOption dots(QStringLiteral("dots"), QStringLiteral("Answer N times \"....\" before each reading."), QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Give no reply to this command (repeatable)."), QStringLiteral("CMD"));
    QCommandLineOption error(QStringLiteral("error"), QStringLiteral("Answer this command with an error line, e.g. read_meter=\"ERR=07, OVERLOAD\" (repeatable)."), QStringLiteral("CMD=LINE"));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Reply delay in ms."), QStringLiteral("MS"), QStringLiteral("0"));
    QCommandLineOption timing(QStringLiteral("line-timing"), QStringLiteral("Send replies at 9600 baud (1.04 ms a character)."));
    QCommandLineOption remote(QStringLiteral("remote"), QStringLiteral("Start in remote mode."));
    QCommandLineOption ident(QStringLiteral("ident"), QStringLiteral("Identification line."), QStringLiteral("TEXT"));
    QCommandLineOption sern(QStringLiteral("serial"), QStringLiteral("Serial number."), QStringLiteral("TEXT"));
    parser.addOptions({transcript, reading, dots, silent, error, delay, timing, remote, ident, sern});
    parser.process(app);

    sim::Analyzer analyzer;
    for (const QString& r : parser.values(reading)) {
        QString k, v;
        if (!parsePair(r, k, v)) {
            std::fprintf(stderr, "zur880-sim: --reading needs FUNCT=TEXT, not \"%s\"\n", qPrintable(r));
            return 2;
        }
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
    analyzer.dotsBeforeValue = parser.value(dots).toInt();
    analyzer.replyDelayMs = parser.value(delay).toInt();
    analyzer.lineTiming = parser.isSet(timing);
    analyzer.setRemote(parser.isSet(remote));
    if (parser.isSet(ident))
        analyzer.identification = parser.value(ident);
    if (parser.isSet(sern))
        analyzer.serialNumber = parser.value(sern);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("zur880-sim: pseudo-terminal");
        return 1;
    }
    const char* slaveName = ::ptsname(master);
    // Holding the other end open keeps reads from failing while no program has the port open;
    // the line is raw so that CR LF pass unchanged.
    const int slave = ::open(slaveName, O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        std::perror("zur880-sim: pseudo-terminal");
        return 1;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::unique_ptr<QFile> transcriptFile;
    if (parser.isSet(transcript)) {
        transcriptFile = std::make_unique<QFile>(parser.value(transcript));
        if (!transcriptFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "zur880-sim: cannot write %s\n", qPrintable(parser.value(transcript)));
            return 1;
        }
    }

    analyzer.send = [master](const QByteArray& piece) {
        qsizetype done = 0;
        while (done < piece.size()) {
            const ssize_t n = ::write(master, piece.constData() + done, size_t(piece.size() - done));
            if (n <= 0)
                return;  // nobody reads: the reply is lost, as on an unplugged cable
            done += n;
        }
    };

    std::size_t written = 0;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            analyzer.receive(QByteArray(buf, int(n)));
        }
        if (transcriptFile) {
            const auto& lines = analyzer.transcript();
            for (; written < lines.size(); ++written)
                transcriptFile->write(QStringLiteral("%1\t%2\n").arg(lines[written].time).arg(lines[written].line).toLatin1());
            transcriptFile->flush();
        }
    });

    // End cleanly on SIGINT and SIGTERM so that the transcript is complete.
    if (::pipe(g_signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier quitter(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitter, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    std::printf("%s\n", slaveName);
    std::fflush(stdout);
    platform::loop();  // the replies' timers run on the Qt loop
    const int rc = app.exec();
    ::close(slave);
    ::close(master);
    return rc;
}
