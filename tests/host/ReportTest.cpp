/*
 * Checks the plain text that HostTextReport makes of tables given as format, header and body
 * strings, where "|" parts cells and ";" parts rows. Column widths are in units of 120 to a
 * character, and neighbouring columns are one blank apart. The expected texts are compared to the
 * last blank, so a change to padding, wrapping or line ends shows up here.
 */
#include "host/Report.h"

#include <gtest/gtest.h>

using host::HostTextReport;

TEST(HostTextReport, ReplaceCharsMapsByPosition)
{
    HostTextReport r;
    EXPECT_EQ(r.ReplaceChars(QStringLiteral("a|b;c{d}"), QStringLiteral("|;{}"), QStringLiteral(" ,()")), QStringLiteral("a b,c(d)"));
    // The second list is shorter than the first: "|" becomes "/", while ";" has no counterpart and
    // is dropped.
    EXPECT_EQ(r.ReplaceChars(QStringLiteral("a|b;c"), QStringLiteral("|;"), QStringLiteral("/")), QStringLiteral("a/bc"));
}

TEST(HostTextReport, LaysOutColumnsInCharacters)
{
    HostTextReport r;
    // 6, 12 and 6 characters wide.
    r.PrintTable(QStringLiteral("^+720|<+1440|>720"), QStringLiteral("#|{\\i\\b Name}|Leads;"),
                 QStringLiteral("1|ECG|3;|Serial|12;"), 0xC0C0C0, 0, 0);
    // The marks ^, < and > centre, left-align and right-align a column. The rule is 6 + 1 + 12 + 1
    // + 6 = 26 characters long, and the formatting codes around "Name" leave no trace.
    EXPECT_EQ(r.Text().toStdString(), std::string("  #    Name          Leads\n"
                                       "--------------------------\n"
                                       "  1    ECG               3\n"
                                       "       Serial           12\n"));
}

TEST(HostTextReport, WrapsLongCellsAndKeepsSurplusCells)
{
    HostTextReport r;
    // 600 units make 5 characters. Words wrap at blanks, a word that is too long is cut into 5, 5
    // and 1, and a cell beyond the last column moves to a further line in that column.
    r.PrintTable(QStringLiteral("<600|<600"), QString(), QStringLiteral("one two three|abcdefghijk|extra"), 0, 0, 0);
    EXPECT_EQ(r.Text().toStdString(), std::string("one   abcde\n"
                                       "two   fghij\n"
                                       "three k\n"
                                       "      extra\n"));
}

TEST(HostTextReport, UnformattedTableTakesThePageWidth)
{
    // 1200 units leave 10 characters, too few for the 12 of "Module setup", so it breaks at the
    // blank.
    HostTextReport r(1200);
    EXPECT_EQ(r.PageWidth(-1), 1200);
    r.PrintTable(QString(), QString(), QStringLiteral("Module setup"), 0, 0, 0);
    EXPECT_EQ(r.Text().toStdString(), std::string("Module\nsetup\n"));
    const auto font = r.Font();
    // The size set through this pointer shows in the next call of Font(), so both refer to the
    // same font.
    font->setSize(12);
    EXPECT_EQ(r.Font()->Size(), 12);
}
