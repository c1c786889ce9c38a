/*
 * Lays tables out as lines of plain text. PrintTable turns the column format into widths in
 * characters, then sends header and rows through the same steps: split into cells, strip rich-text
 * marks, wrap, and pad the pieces side by side. The lines collect in one list in call order, which
 * Text joins. The font object is shared with callers and keeps their settings, but the layout does
 * not read it.
 */
#include "host/Report.h"

#include "host/HostApp.h"

#include <QRegularExpression>
#include <algorithm>

namespace host {

namespace {

class ReportFont final : public IReportFont {
public:
    bool Underline() const override { return m_underline; }
    void setUnderline(bool underline) override { m_underline = underline; }
    double Size() const override { return m_size; }
    void setSize(double size) override { m_size = size; }

private:
    bool m_underline = false;
    double m_size = 10;
};

// The width counts characters, not twips. It must be at least 1, because wrap cuts long words by
// this width and would not come to an end with 0.
struct Column {
    QChar align = QLatin1Char('<');
    int chars = 1;
};

std::vector<Column> parseFormat(const QString& format, int32_t pageWidth)
{
    std::vector<Column> columns;
    QString f = format.trimmed();
    if (f.endsWith(QLatin1Char(';')))
        f.chop(1);
    for (const QString& column : f.split(QLatin1Char('|'))) {
        Column c;
        QString digits;
        for (QChar ch : column) {
            if (ch == QLatin1Char('<') || ch == QLatin1Char('^') || ch == QLatin1Char('>'))
                c.align = ch;
            else if (ch.isDigit())
                digits += ch;
        }
        // The division drops the remainder: 750 twips give 6 characters, 1000 give 8 and 6250 give
        // 52. A layout without digits counts as 0 and is raised to 1.
        c.chars = std::max(1, digits.toInt() / HostTextReport::kTwipsPerChar);
        columns.push_back(c);
    }
    // Splitting an empty format still yields one column, of width 1. It is replaced by a single
    // left-aligned column over the whole page, 75 characters for 9000 twips.
    if (f.isEmpty())
        columns.assign(1, Column{QLatin1Char('<'), std::max(1, pageWidth / HostTextReport::kTwipsPerChar)});
    return columns;
}

// Rich-text groups and control words carry no text of their own.
QString plain(const QString& cell)
{
    static const QRegularExpression control(QStringLiteral("\\\\[A-Za-z]+-?\\d* ?"));
    QString s = cell;
    s.remove(control);
    s.remove(QLatin1Char('{'));
    s.remove(QLatin1Char('}'));
    return s;
}

// Fills each line with as many words as fit; runs of spaces shrink to one. A text without words
// gives one empty line, so a cell takes up at least one line.
QStringList wrap(const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString w = word;
        if (!line.isEmpty() && line.size() + 1 + w.size() > width) {
            lines << line;
            line.clear();
        }
        // A word wider than the column is cut into full pieces, and its rest starts the next line:
        // "abcdefgh ij" at width 3 gives "abc", "def", "gh", "ij".
        while (w.size() > width) {
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            lines << w.left(width);
            w = w.mid(width);
        }
        line = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QString aligned(const QString& text, const Column& c)
{
    const int space = std::max(0, c.chars - int(text.size()));
    if (c.align == QLatin1Char('>'))
        return QString(space, QLatin1Char(' ')) + text;
    // An odd space goes to the right: 5 spare characters become 2 before the text and 3 after it.
    if (c.align == QLatin1Char('^'))
        return QString(space / 2, QLatin1Char(' ')) + text + QString(space - space / 2, QLatin1Char(' '));
    return text + QString(space, QLatin1Char(' '));
}

void render(const QString& text, const std::vector<Column>& columns, QStringList& out)
{
    QString body = text;
    // The closing ";" ends the last row; left in, it would make the split yield one more, empty
    // row.
    if (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    if (body.isEmpty())
        return;
    for (const QString& row : body.split(QLatin1Char(';'))) {
        QStringList cells = row.split(QLatin1Char('|'));
        // Cells beyond the last column go into it rather than being lost.
        while (cells.size() > qsizetype(columns.size())) {
            // Surplus cells are folded in from the end, which keeps their order: "A|B|C|D" in two
            // columns becomes "A" and "B C D".
            const QString surplus = cells.takeLast();
            cells.last() += QLatin1Char(' ') + surplus;
        }
        std::vector<QStringList> wrapped;
        std::size_t height = 1;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Missing cells count as empty text, so wrapped has one entry per column and can be
            // indexed by column below.
            wrapped.push_back(wrap(i < std::size_t(cells.size()) ? plain(cells[qsizetype(i)]) : QString(), columns[i].chars));
            height = std::max(height, std::size_t(wrapped.back().size()));
        }
        for (std::size_t l = 0; l < height; ++l) {
            QStringList parts;
            for (std::size_t i = 0; i < columns.size(); ++i)
                parts << aligned(l < std::size_t(wrapped[i].size()) ? wrapped[i][qsizetype(l)] : QString(), columns[i]);
            QString line = parts.join(QLatin1Char(' '));
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out << line;
        }
    }
}

}  // namespace

HostTextReport::HostTextReport(int32_t pageWidth, int32_t detailLevel, int32_t flags)
    : m_pageWidth(pageWidth), m_detailLevel(detailLevel), m_flags(flags), m_font(std::make_shared<ReportFont>())
{
}

int32_t HostTextReport::PageWidth(int32_t)
{
    return m_pageWidth;
}

QString HostTextReport::ReplaceChars(const QString& text, const QString& from, const QString& to)
{
    QString out;
    out.reserve(text.size());
    // Each character is looked up once in the original text, so a replacement is not replaced
    // again: from "ab" to "ba" swaps the two letters.
    for (QChar c : text) {
        const qsizetype i = from.indexOf(c);
        if (i < 0)
            out += c;
        else if (i < to.size())
            out += to[i];
    }
    return out;
}

QString HostTextReport::Translate(const QString& moduleKey, const QString& text, const QVariantList& args)
{
    return HostApp::Translate(moduleKey, text, args);
}

void HostTextReport::PrintTable(const QString& format, const QString& header, const QString& rows, int32_t, int32_t, int32_t)
{
    const std::vector<Column> columns = parseFormat(format, m_pageWidth);
    // An empty header adds no lines; the count taken here tells whether there is something to
    // underline.
    const qsizetype before = m_lines.size();
    render(header, columns, m_lines);
    if (m_lines.size() > before) {
        // Starts with the single spaces that join the columns: widths 6, 52, 8 and 8 with 3 spaces
        // give 77 dashes.
        int width = int(columns.size()) - 1;
        for (const Column& c : columns)
            width += c.chars;
        m_lines << QString(width, QLatin1Char('-'));
    }
    render(rows, columns, m_lines);
}

}  // namespace host
