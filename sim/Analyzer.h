#pragma once
// A model of the ZUR880 as the instrument library sees it: it takes the characters that arrive on
// its serial line, keeps the analyzer's state, and answers each command line. Replies leave
// through the send callback after the reply delay, at the line's speed when line timing is on.
// Time comes from the current message loop: virtual time in tests, the real clock elsewhere.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sim {

// One command line as the analyzer received it.
struct TranscriptLine {
    qint64 time = 0;        // ms on the loop's clock when the line was complete
    QString line;           // without CR LF; empty for a bare CR LF
    bool outletPowered = false;  // whether the equipment outlet supplied the device afterwards
    bool outletReversed = false;
};

struct AnalyzerState {
    bool remote = false;
    QString load = QStringLiteral("aami");
    QString function = QStringLiteral("off");
    QString neutral = QStringLiteral("closed");
    QString earth = QStringLiteral("closed");
    QString polarity = QStringLiteral("norm");
    QString appliedPart = QStringLiteral("ALL");
    QString map = QStringLiteral("off");
    QString voltage500 = QStringLiteral("off");
    QString resistance = QStringLiteral("off");
    // Whether the equipment outlet supplies the device under test: a function that runs the
    // device under power, with the neutral closed.
    bool outletPowered() const;
};

// What the analyzer does wrong on one arrival of a command.
enum class Fault {
    Drop,     // the line is lost: no reply, no effect
    Refuse,   // answered with an error line, no effect
    Garble,   // carried out, but the reply lines are replaced (the final "OK" stays)
    Vanish,   // the analyzer goes away (unplugged, switched off, its program ended)
    Slow,     // carried out and answered, later than usual
};

struct Misbehaviour {
    Fault fault = Fault::Drop;
    QString command;     // the whole line ("500v=off") or its name before "=" ("read_meter")
    int occurrence = 1;  // which arrival, counted from 1 since the misbehaviour was set
    QByteArray text;     // Refuse: the error line; Garble: what replaces the reply lines
    int afterMs = 0;     // Vanish: how long after the arrival (0: at once, the line unanswered);
                         // Slow: how much later than usual the reply comes
    int seen = 0;        // arrivals so far
};

class Analyzer {
public:
    Analyzer();

    // Where the replies go (the line back to the computer).
    std::function<void(const QByteArray&)> send;

    // Characters from the computer; complete lines are answered.
    void receive(const QByteArray& data);

    // --- what a test or the operator of the simulator can set --------------------------------
    QString identification = QStringLiteral("ZUR880: VER 1.05");
    QString serialNumber = QStringLiteral("880123");
    // The reading line per function name ("pat_leak" -> "  12.5"; "OL" for over range).
    std::map<QString, QString> readings;
    // How many "...." replies to "read_meter" come before the reading, for every reading.
    int dotsBeforeValue = 0;
    // Commands (the text before "=", or the whole command) that get no reply at all.
    std::set<QString> silentCommands;
    // Commands answered with an error line instead (command -> the error line, e.g. "ERR=07, X").
    std::map<QString, QString> errorCommands;
    // Time between a complete command line and the start of its reply.
    int replyDelayMs = 0;
    // Misbehaviours on given arrivals of commands; see the helpers below.
    std::vector<Misbehaviour> misbehaviours;
    void drop(const QString& command, int occurrence = 1);
    void refuse(const QString& command, int occurrence = 1, const QString& errorLine = QStringLiteral("ERR=07, NOT EXECUTED"));
    void garble(const QString& command, int occurrence, const QByteArray& text);
    void vanishOn(const QString& command, int occurrence = 1, int afterMs = 0);
    void slow(const QString& command, int occurrence, int lateByMs);
    // Gone for good: it takes and answers nothing, and replies on their way are lost.
    void vanish();
    bool vanished() const { return m_vanished; }
    // Told once when the analyzer vanishes (the line to the computer, or the simulator program).
    std::function<void()> onVanish;
    // Characters take 1.04 ms each (9600 baud, 8N1) in both directions.
    bool lineTiming = false;
    // Replies go out in pieces of this many characters (0: a reply line at a time).
    int chunkSize = 0;

    const AnalyzerState& state() const { return m_state; }
    void setRemote(bool remote) { m_state.remote = remote; }
    const std::vector<TranscriptLine>& transcript() const { return m_transcript; }
    // The received lines only, in order.
    QStringList lines() const;
    void clearTranscript() { m_transcript.clear(); }
    // Writes "time_ms<TAB>line" per received line.
    QString transcriptText() const;

    // How long the given number of characters takes on the line.
    int lineTimeMs(qsizetype characters) const;

private:
    void answer(const QString& line);
    // Counts the arrival for every misbehaviour of this line; the first that is due, or null.
    Misbehaviour* dueMisbehaviour(const QString& line);
    QByteArray reply(const QString& line);
    QString readMeter();
    void transmit(const QByteArray& reply, int lateByMs = 0);

    AnalyzerState m_state;
    // Replies still on their way must not reach an analyzer that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QByteArray m_pending;
    std::vector<TranscriptLine> m_transcript;
    int m_dotsGiven = 0;
    bool m_vanished = false;
    qint64 m_lineFreeAt = 0;  // when the line back to the computer is free again
};

}  // namespace sim
