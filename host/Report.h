#pragma once
// The report that printing objects write into: layout settings, then tables.
//
// A table is given as a column format and texts:
// - format: one column layout per column, separated by "|" (a closing ";" is allowed). A layout is
//   an optional alignment ("<" left, "^" centred, ">" right; left when missing), optional marks
//   "+" and "!" (kept for the printed layout, no effect on plain text) and the column width in
//   twips. "^+750|<+6250|^+1000|^+!1000" is four columns.
// - header and rows: cells separated by "|", rows ended by ";" (a last row may go without).
//   Cell texts may carry rich-text groups such as "{\i\b Value}", which plain text drops.
// Callers replace "|", ";", "{" and "}" in texts of their own through ReplaceChars.
#include "host/HostInterfaces.h"

#include <QStringList>
#include <QVariantList>

namespace host {

class IReportFont : public virtual IUnknown {
public:
    virtual bool Underline() const = 0;
    virtual void setUnderline(bool underline) = 0;
    // In points.
    virtual double Size() const = 0;
    virtual void setSize(double size) = 0;
};

class IReport : public virtual IUnknown {
public:
    // How much the report shows: 3 is the full detail with measurements.
    virtual int32_t DetailLevel() = 0;
    // Report options; 0x10: print failed measurements only.
    virtual int32_t Flags() = 0;
    // The width a table may take, in twips. kind names the caller's table (-1 module tables, 10
    // result tables); it does not change the width in this host.
    virtual int32_t PageWidth(int32_t kind) = 0;
    // The font of the text that follows.
    virtual std::shared_ptr<IReportFont> Font() = 0;
    virtual void SetStyle(int32_t style) = 0;
    virtual void SetBorder(int32_t border) = 0;
    virtual void SetSpacing(int32_t spacing) = 0;
    virtual void SetFlag(int32_t flag) = 0;
    virtual void SetMode(int32_t mode) = 0;
    // text with each character of from replaced by the character at the same place in to (a
    // character of from with no counterpart in to is removed).
    virtual QString ReplaceChars(const QString& text, const QString& from, const QString& to) = 0;
    // A numbered text in the report's language.
    virtual QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args = {}) = 0;
    // Prints a table. color shades the header row (an RGB number, 0 none). The callers pass 0 for
    // the two reserved numbers.
    virtual void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t color,
                            int32_t reserved1, int32_t reserved2) = 0;
};

// A report printed as plain text: each table's columns are laid out in characters (one character
// per 120 twips, the advance of a 10-point fixed-width font), cells are wrapped at word
// boundaries within their column, and a header row is underlined with "-".
class HostTextReport : public IReport {
public:
    static constexpr int32_t kTwipsPerChar = 120;

    explicit HostTextReport(int32_t pageWidth = 9000, int32_t detailLevel = 3, int32_t flags = 0);

    int32_t DetailLevel() override { return m_detailLevel; }
    int32_t Flags() override { return m_flags; }
    int32_t PageWidth(int32_t kind) override;
    std::shared_ptr<IReportFont> Font() override { return m_font; }
    void SetStyle(int32_t) override {}
    void SetBorder(int32_t) override {}
    void SetSpacing(int32_t) override {}
    void SetFlag(int32_t) override {}
    void SetMode(int32_t) override {}
    QString ReplaceChars(const QString& text, const QString& from, const QString& to) override;
    QString Translate(const QString& moduleKey, const QString& text, const QVariantList& args = {}) override;
    void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t color, int32_t reserved1,
                    int32_t reserved2) override;

    // Everything printed so far, lines ended by "\n".
    QString Text() const { return m_lines.isEmpty() ? QString() : m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    int32_t m_pageWidth;
    int32_t m_detailLevel;
    int32_t m_flags;
    std::shared_ptr<IReportFont> m_font;
    QStringList m_lines;
};

}  // namespace host
