/*
 * Reads the whole resource once at construction into a map by number; an unreadable file leaves
 * the table empty.
 */
#include "platform/StringTable.h"

#include <QFile>

namespace platform {

StringTable::StringTable(const QString& resourcePath)
{
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString all = QString::fromUtf8(f.readAll());
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        QString l = line;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        const int tab = l.indexOf(QLatin1Char('\t'));
        // Skips lines without a tab or with nothing before it, and those starting with #.
        if (tab <= 0 || l.startsWith(QLatin1Char('#')))
            continue;
        bool ok = false;
        const int id = l.left(tab).trimmed().toInt(&ok);
        // Later tabs stay in the text, and a repeated number keeps its last text.
        if (ok)
            m_texts[id] = l.mid(tab + 1);
    }
}

std::optional<QString> StringTable::find(int id) const
{
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return std::nullopt;
    return it->second;
}

}  // namespace platform
