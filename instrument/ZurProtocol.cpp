/*
 * Takes the analyzer's command and reply lines apart by plain, case-sensitive text matching,
 * without any state.
 */
#include "instrument/ZurProtocol.h"

namespace vti::ZurProtocol {

bool IsSwitchOff(const QString& instruction)
{
    return instruction == QLatin1String("500v=off") || instruction == QLatin1String("ohms=off") || instruction == QLatin1String("map=off");
}

QString FirstLine(const QString& reply)
{
    const qsizetype end = reply.indexOf(CrLf);
    return end < 0 ? reply : reply.left(end);
}

bool IsError(const QString& text)
{
    return text.startsWith(QLatin1String("ERR"));
}

QString ArgumentOf(const QString& instruction)
{
    // Only the first = splits, so a value may itself contain one.
    const qsizetype eq = instruction.indexOf(QLatin1Char('='));
    return eq < 0 ? instruction : instruction.mid(eq + 1);
}

QChar ValueLetter(const QString& instruction)
{
    const QString v = ArgumentOf(instruction);
    return v.isEmpty() ? QChar() : v[0].toUpper();
}

bool IsIdentification(const QString& line)
{
    return line.startsWith(QLatin1String("ZUR880"));
}

std::optional<QString> FirmwareAfterVer(const QString& line)
{
    const qsizetype ver = line.indexOf(QLatin1String("VER"));
    if (ver < 0)
        return std::nullopt;
    // Skips VER and one separator: ZUR880 VER 1.23 gives 1.23. A line that ends right after VER
    // gives an empty text, not nullopt.
    return line.mid(ver + 4);
}

}  // namespace vti::ZurProtocol
