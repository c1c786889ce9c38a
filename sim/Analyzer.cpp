#include "sim/Analyzer.h"

#include "platform/MessageLoop.h"

#include <cmath>
#include <utility>

namespace sim {

// Where the analyzer's behaviour is not fixed by what the library expects of it, these are the
// choices of this model, all in one place:
// - A bare CR LF (the wake-up and the probe) is answered with CR LF alone, in either mode: the
//   interface is awake and a probe sees that something answered.
// - The analyzer starts in local mode; in local mode "local", like every command but the wake-up
//   and "remote", is answered "ERR=23, NOT VALID IN LOCAL MODE".
// - Every command answers "OK" CR LF after its reply lines, also those after which the library
//   waits for CR LF only.
// - A setting command with a value it does not know answers "ERR=03, ILLEGAL PARAMETER".
// - "ohms=null" zeroes the resistance reading of the test lead and leaves the measurement off.
// - "read_meter" without a selected function answers "...." (no reading).
// - The equipment outlet supplies the device under test while a leakage, MAP or differential
//   current function is selected and the neutral is closed; the other functions measure with the
//   outlet off.
// - Default readings are plausible values of a healthy device.
// - Misbehaviours are told to it per arrival of a command. A dropped or refused command changes
//   nothing; a garbled reply belongs to a command that was carried out. Every arrival, also one
//   that is dropped, stands in the transcript; after vanishing, nothing does.
namespace {

const QByteArray kCrLf = "\r\n";
const QByteArray kOk = "OK\r\n";
constexpr double kMsPerCharacter = 10.0 / 9.6;  // 10 bits a character at 9600 baud

const std::map<QString, QStringList>& settingValues()
{
    static const std::map<QString, QStringList> v = {
        {QStringLiteral("funct"), {"off", "mains", "earth_res", "mains_ins", "ap_ins", "earth_leak", "encl_leak", "pat_leak", "pat_aux", "map",
                                   "vde_dev_leak", "vde_pat_leak", "dif_cur"}},
        {QStringLiteral("load"), {"iec", "aami"}},
        {QStringLiteral("neut"), {"open", "closed"}},
        {QStringLiteral("earth"), {"open", "closed"}},
        {QStringLiteral("eo_pol"), {"norm", "rev"}},
        {QStringLiteral("part"), {"ALL", "RA", "RL", "LA", "LL", "V1", "V2", "V3", "V4", "V5", "V6"}},
        {QStringLiteral("ohms"), {"res", "off", "null"}},
        {QStringLiteral("500v"), {"on", "off"}},
        {QStringLiteral("map"), {"norm", "rev", "off"}},
    };
    return v;
}

const std::set<QString>& poweredFunctions()
{
    static const std::set<QString> f = {"earth_leak", "encl_leak", "pat_leak", "pat_aux", "map", "dif_cur"};
    return f;
}

QString commandName(const QString& line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

}  // namespace

bool AnalyzerState::outletPowered() const
{
    return poweredFunctions().count(function) && neutral == QLatin1String("closed");
}

Analyzer::Analyzer()
    : readings{{"mains", "230.4"},     {"earth_res", "0.112"},   {"mains_ins", "52.3"},  {"ap_ins", "61.7"},
               {"earth_leak", "212"},  {"encl_leak", "35"},      {"pat_leak", "  12.5"}, {"pat_aux", "8"},
               {"map", "17"},          {"vde_dev_leak", "140"},  {"vde_pat_leak", "21"}, {"dif_cur", "180"}}
{
}

void Analyzer::receive(const QByteArray& data)
{
    if (m_vanished)
        return;
    m_pending += data;
    for (;;) {
        const qsizetype end = m_pending.indexOf(kCrLf);
        if (end < 0)
            return;
        const QString line = QString::fromLatin1(m_pending.left(end));
        m_pending.remove(0, end + 2);
        answer(line);
        if (m_vanished)
            return;
    }
}

void Analyzer::drop(const QString& command, int occurrence)
{
    misbehaviours.push_back(Misbehaviour{Fault::Drop, command, occurrence, {}, 0, 0});
}

void Analyzer::refuse(const QString& command, int occurrence, const QString& errorLine)
{
    misbehaviours.push_back(Misbehaviour{Fault::Refuse, command, occurrence, errorLine.toLatin1(), 0, 0});
}

void Analyzer::garble(const QString& command, int occurrence, const QByteArray& text)
{
    misbehaviours.push_back(Misbehaviour{Fault::Garble, command, occurrence, text, 0, 0});
}

void Analyzer::vanishOn(const QString& command, int occurrence, int afterMs)
{
    misbehaviours.push_back(Misbehaviour{Fault::Vanish, command, occurrence, {}, afterMs, 0});
}

void Analyzer::slow(const QString& command, int occurrence, int lateByMs)
{
    misbehaviours.push_back(Misbehaviour{Fault::Slow, command, occurrence, {}, lateByMs, 0});
}

void Analyzer::vanish()
{
    if (m_vanished)
        return;
    m_vanished = true;
    m_pending.clear();
    m_alive = std::make_shared<bool>(true);  // what was on its way is lost
    // The listener may let go of its own callback while it is told.
    if (std::function<void()> tell = std::exchange(onVanish, nullptr))
        tell();
}

Misbehaviour* Analyzer::dueMisbehaviour(const QString& line)
{
    Misbehaviour* due = nullptr;
    for (Misbehaviour& m : misbehaviours) {
        if (m.command.isEmpty() || (m.command != line && m.command != commandName(line)))
            continue;
        if (++m.seen == m.occurrence && !due)
            due = &m;
    }
    return due;
}

void Analyzer::answer(const QString& line)
{
    if (m_vanished)
        return;
    const Misbehaviour* m = dueMisbehaviour(line);
    QByteArray r;
    bool vanishNow = false;
    int lateByMs = 0;
    if (!m) {
        r = reply(line);
    } else {
        switch (m->fault) {
        case Fault::Drop:
            break;
        case Fault::Refuse:
            r = m->text + kCrLf + kOk;
            break;
        case Fault::Garble:
            reply(line);
            r = m->text + kCrLf + kOk;
            break;
        case Fault::Vanish:
            if (m->afterMs <= 0) {
                vanishNow = true;
                break;
            }
            r = reply(line);
            platform::loop().singleShot(m->afterMs, [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (alive.lock())
                    vanish();
            });
            break;
        case Fault::Slow:
            r = reply(line);
            lateByMs = m->afterMs;
            break;
        }
    }
    m_transcript.push_back(TranscriptLine{platform::loop().now(), line, m_state.outletPowered(), m_state.polarity == QLatin1String("rev")});
    if (vanishNow)
        vanish();
    else if (!r.isEmpty())
        transmit(r, lateByMs);
}

QByteArray Analyzer::reply(const QString& line)
{
    if (line.isEmpty())
        return kCrLf;
    const QString name = commandName(line);
    if (silentCommands.count(name) || silentCommands.count(line))
        return {};
    if (auto it = errorCommands.find(name); it != errorCommands.end())
        return it->second.toLatin1() + kCrLf + kOk;
    if (auto it = errorCommands.find(line); it != errorCommands.end())
        return it->second.toLatin1() + kCrLf + kOk;

    if (line == QLatin1String("remote")) {
        m_state.remote = true;
        return "REMOTE\r\n" + kOk;
    }
    if (!m_state.remote)
        return "ERR=23, NOT VALID IN LOCAL MODE\r\n" + kOk;
    if (line == QLatin1String("local")) {
        m_state.remote = false;
        return kOk;
    }
    if (line == QLatin1String("ident"))
        return identification.toLatin1() + kCrLf + kOk;
    if (line == QLatin1String("sern"))
        return serialNumber.toLatin1() + kCrLf + kOk;
    if (line == QLatin1String("read_meter"))
        return readMeter().toLatin1() + kCrLf + kOk;

    const int eq = line.indexOf(QLatin1Char('='));
    auto setting = settingValues().find(name);
    if (eq < 0 || setting == settingValues().end())
        return "ERR=02, ILLEGAL COMMAND\r\n" + kOk;
    const QString value = line.mid(eq + 1);
    if (!setting->second.contains(value))
        return "ERR=03, ILLEGAL PARAMETER\r\n" + kOk;

    if (name == QLatin1String("funct")) {
        m_state.function = value;
        m_dotsGiven = 0;
    } else if (name == QLatin1String("load")) {
        m_state.load = value;
    } else if (name == QLatin1String("neut")) {
        m_state.neutral = value;
    } else if (name == QLatin1String("earth")) {
        m_state.earth = value;
    } else if (name == QLatin1String("eo_pol")) {
        m_state.polarity = value;
    } else if (name == QLatin1String("part")) {
        m_state.appliedPart = value;
    } else if (name == QLatin1String("ohms")) {
        m_state.resistance = value == QLatin1String("res") ? value : QStringLiteral("off");
    } else if (name == QLatin1String("500v")) {
        m_state.voltage500 = value;
    } else if (name == QLatin1String("map")) {
        m_state.map = value;
    }
    return kOk;
}

QString Analyzer::readMeter()
{
    if (m_state.function == QLatin1String("off"))
        return QStringLiteral("....");
    if (m_dotsGiven < dotsBeforeValue) {
        ++m_dotsGiven;
        return QStringLiteral("....");
    }
    m_dotsGiven = 0;
    auto it = readings.find(m_state.function);
    return it == readings.end() ? QStringLiteral("....") : it->second;
}

int Analyzer::lineTimeMs(qsizetype characters) const
{
    return lineTiming ? int(std::ceil(double(characters) * kMsPerCharacter)) : 0;
}

void Analyzer::transmit(const QByteArray& r, int lateByMs)
{
    // Cut the reply into what arrives at once: lines, or fixed pieces.
    std::vector<QByteArray> pieces;
    if (chunkSize > 0) {
        for (qsizetype i = 0; i < r.size(); i += chunkSize)
            pieces.push_back(r.mid(i, chunkSize));
    } else {
        qsizetype start = 0;
        while (start < r.size()) {
            qsizetype end = r.indexOf(kCrLf, start);
            end = end < 0 ? r.size() : end + 2;
            pieces.push_back(r.mid(start, end - start));
            start = end;
        }
    }
    platform::MessageLoop& loop = platform::loop();
    qint64 at = std::max(loop.now() + replyDelayMs + lateByMs, m_lineFreeAt);
    for (const QByteArray& piece : pieces) {
        at += lineTimeMs(piece.size());
        loop.singleShot(int(at - loop.now()), [this, alive = std::weak_ptr<bool>(m_alive), piece] {
            if (alive.lock() && send)
                send(piece);
        });
    }
    m_lineFreeAt = at;
}

QStringList Analyzer::lines() const
{
    QStringList out;
    for (const TranscriptLine& t : m_transcript)
        out << t.line;
    return out;
}

QString Analyzer::transcriptText() const
{
    QString out;
    for (const TranscriptLine& t : m_transcript)
        out += QStringLiteral("%1\t%2\n").arg(t.time).arg(t.line);
    return out;
}

}  // namespace sim
