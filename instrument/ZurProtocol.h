#pragma once
// The analyzer's serial protocol, as the instrument and the probe speak it: the command lines,
// the acknowledgements they wait for, how a reply reads, and the analyzer's timings. Every
// command line ends with CR LF; the channel adds it where a command lacks it.
#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace vti::ZurProtocol {

// 9600 baud, no parity, 8 data bits, 1 stop bit.
inline const QString LineSettings = QStringLiteral("9600,N,8,1");

// --- acknowledgements ---------------------------------------------------------------------
// As a rule a command's reply ends with "OK" CR LF. The neutral and polarity commands and "local"
// end with a bare CR LF; the wake-up is answered with one, and the instrument waits for nothing.
inline const QString CrLf = QStringLiteral("\r\n");
inline const QString Ok = QStringLiteral("OK\r\n");

// --- commands -----------------------------------------------------------------------------
inline const QString Remote = QStringLiteral("remote");
inline const QString Ident = QStringLiteral("ident");
inline const QString SerialNumber = QStringLiteral("sern");
inline const QString LoadIec = QStringLiteral("load=iec");
inline const QString LoadAami = QStringLiteral("load=aami");
inline const QString FunctionOff = QStringLiteral("funct=off");
inline const QString Local = QStringLiteral("local");
inline const QString ReadMeter = QStringLiteral("read_meter");
inline const QString NeutOpen = QStringLiteral("neut=open");
inline const QString NeutClosed = QStringLiteral("neut=closed");
// Zeroes the protective-earth test lead; sent in place of the measurement "ohms=res".
inline const QString ZeroLead = QStringLiteral("ohms=null");
inline const QString MeasureResistance = QStringLiteral("ohms=res");

// What a micro-sequence instruction is: a directive for the executor or an analyzer command.
inline const QString StopDirective = QStringLiteral("#stop");
inline const QString WaitDirective = QStringLiteral("#wait");
inline const QString ReadDirective = QStringLiteral("#read");
inline const QString NeutralCommand = QStringLiteral("neut=");
inline const QString PolarityCommand = QStringLiteral("eo_pol=");
// The arguments of "#stop": before and after the power change; the polarity and neutral steps
// ask for the same screens under their own names.
inline const QString BeforePowerChange = QStringLiteral("bpc");
inline const QString AfterPowerChange = QStringLiteral("apc");
inline const QString PolarityStop = QStringLiteral("#pol");
inline const QString NeutralStop = QStringLiteral("#neut");

// Whether the instruction switches off what the test switched on: the test voltage, the
// resistance measurement or the mains on the applied part.
bool IsSwitchOff(const QString& instruction);

// --- replies ------------------------------------------------------------------------------
// The text before the first CR LF (the whole text without one).
QString FirstLine(const QString& reply);
// An error reply begins "ERR".
bool IsError(const QString& text);
// The value of "name=value", or the whole instruction when it has no "=".
QString ArgumentOf(const QString& instruction);
// The upper-case first letter of the value: "C" closed, "O" open for the neutral; "N" normal,
// "R" reversed for the polarity. Null for an empty value.
QChar ValueLetter(const QString& instruction);
// What an analyzer in local mode answers a command that needs remote control; to "local" it is
// the analyzer's word that it is in local mode.
inline const QString InLocalMode = QStringLiteral("ERR=23, NOT VALID IN LOCAL MODE");
// An identification line begins with the analyzer's name.
bool IsIdentification(const QString& line);
// The firmware in an identification line: the text from the fourth character after the start
// of "VER"; nothing when the line has no "VER".
std::optional<QString> FirmwareAfterVer(const QString& line);

// --- the analyzer's timings (ms) ----------------------------------------------------------
// After the wake-up, before "remote": the interface needs its time.
constexpr int16_t WakeUpMs = 5000;
// Between "funct=off" and "local" when disconnecting.
constexpr int16_t BeforeLocalMs = 150;
// Before a command is sent once more after an "ERR" reply or none.
constexpr int16_t ResendPauseMs = 500;
// At the start of every neutral or polarity instruction, and again before the polarity command.
constexpr int16_t BeforeOutletChangeMs = 500;
// After a neutral or polarity command: the outlet's relays settle.
constexpr int16_t AfterOutletChangeMs = 300;
// Between "read_meter" polls while the reading is not ready ("....").
constexpr int16_t ReadPollMs = 500;
// "read_meter" is asked at most this often for one reading.
constexpr int ReadPolls = 10;

}  // namespace vti::ZurProtocol
