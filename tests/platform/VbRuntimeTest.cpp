/*
 * Pins down the number conversions of the Basic runtime: reading a number from text, rounding to
 * integers, the overflow error, and filling number patterns. Text reading and pattern filling run
 * over tables of cases, each with a printer that names the case when it fails. The integer
 * conversions and FormatNumber round halves by different rules, so one cannot stand in for the
 * other.
 */
#include "platform/Error.h"
#include "platform/VbRuntime.h"
#include "support/Caught.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

struct ValCase {
    const char* text;
    double value;
    friend std::ostream& operator<<(std::ostream& o, const ValCase& c) { return o << '"' << c.text << '"'; }
};

class ValTest : public testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// Blanks are skipped even between digits, so "1 2" is 12. Reading stops where the text no longer
// continues a number: "1.2.3" gives 1.2, and "1E" gives 1 because no exponent digits follow.
// &HFFFF is taken as a signed 16-bit value, 65535 - 65536 = -1.
INSTANTIATE_TEST_SUITE_P(Texts, ValTest,
                         testing::Values(ValCase{"12abc", 12}, ValCase{"abc", 0}, ValCase{"", 0}, ValCase{" 7", 7}, ValCase{"1 2", 12},
                                         ValCase{"2.5", 2.5}, ValCase{"-3.25x", -3.25}, ValCase{"  12.5", 12.5}, ValCase{"1e3", 1000},
                                         ValCase{"1E", 1}, ValCase{".5", 0.5}, ValCase{"&H10", 16}, ValCase{"&HFFFF", -1}, ValCase{"&O17", 15},
                                         ValCase{"99999", 99999}, ValCase{"1.2.3", 1.2}));

TEST(CLng, RoundsHalvesToEven)
{
    // A tie goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4; 2.51 is no tie and
    // rounds up.
    EXPECT_EQ(CLng(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(CLng(2.51), 3);
    EXPECT_EQ(CInt(0.5), 0);
    EXPECT_EQ(CInt(1.5), 2);
}

TEST(CLng, OutOfRangeIsTheOverflowError)
{
    EXPECT_EQ(errorOf([] { CLng(3e9); }), errors::Overflow);
    EXPECT_EQ(errorOf([] { CLng(-3e9); }), errors::Overflow);
    // NaN compares false with both limits, so a plain range comparison would let it through.
    EXPECT_EQ(errorOf([] { CLng(std::nan("")); }), errors::Overflow);
    // 40000 would fit CLng but is above the 16-bit maximum of 32767.
    EXPECT_EQ(errorOf([] { CInt(40000); }), errors::Overflow);
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
    friend std::ostream& operator<<(std::ostream& o, const FormatCase& c) { return o << c.value << " as " << c.pattern; }
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, FillsThePattern)
{
    EXPECT_EQ(FormatNumber(GetParam().value, QString::fromLatin1(GetParam().pattern)), QString::fromLatin1(GetParam().text));
}

// Halves go away from zero here, so 2.5 gives 3 where CLng gives 2. A 0 in the pattern forces a
// digit and a # does not: 0.5 as "#.##" is ".5". The group blank appears only when digits stand
// before it, and -0.01 rounds to zero and loses its sign.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatNumberTest,
                         testing::Values(FormatCase{12.5, "##0.0", "12.5"}, FormatCase{0.04, "##0.0", "0.0"}, FormatCase{0.05, "##0.0", "0.1"},
                                         FormatCase{1234.56, "##0.0", "1234.6"}, FormatCase{0.1124, "0.000", "0.112"},
                                         FormatCase{2.5, "0", "3"}, FormatCase{-2.5, "0", "-3"}, FormatCase{99999, "0", "99999"},
                                         FormatCase{1234.5, "# ##0.0", "1 234.5"}, FormatCase{12.5, "# ##0.0", "12.5"},
                                         FormatCase{212, "# ##0", "212"}, FormatCase{0.5, "#.##", ".5"}, FormatCase{12.5, "", "12.5"},
                                         FormatCase{-0.01, "0.0", "0.0"}));
