#pragma once
// A library's string table: numbered texts loaded from a resource file of lines
// "NUMBER<TAB>TEXT". Texts are taken verbatim (no escapes), so a backslash stays a backslash.
#include <QString>
#include <map>
#include <optional>

namespace platform {

class StringTable {
public:
    explicit StringTable(const QString& resourcePath);
    // The text, or nothing when the table has no such number.
    std::optional<QString> find(int id) const;
    // The text, or an empty text when there is none.
    QString get(int id) const { return find(id).value_or(QString()); }
    std::size_t size() const { return m_texts.size(); }

private:
    std::map<int, QString> m_texts;
};

}  // namespace platform
