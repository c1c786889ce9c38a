/*
 * Checks the text helpers that take the analyzer's replies and instructions apart; they work on
 * strings alone, without a port.
 */
#include "instrument/ZurProtocol.h"

#include <gtest/gtest.h>

using namespace vti::ZurProtocol;

TEST(Protocol, RepliesReadByTheirFirstLine)
{
    // Leading blanks are kept; without a line end the whole text is the first line.
    EXPECT_EQ(FirstLine(QStringLiteral("  12.5\r\nOK\r\n")), QStringLiteral("  12.5"));
    EXPECT_EQ(FirstLine(QStringLiteral("no line end")), QStringLiteral("no line end"));
    EXPECT_TRUE(IsError(QStringLiteral("ERR=07, NOT EXECUTED\r\n")));
    EXPECT_FALSE(IsError(QStringLiteral(" ERR")));  // only at the start
}

TEST(Protocol, InstructionValues)
{
    EXPECT_EQ(ArgumentOf(QStringLiteral("#wait=3000")), QStringLiteral("3000"));
    // Without an equals sign the whole instruction comes back, not an empty string.
    EXPECT_EQ(ArgumentOf(QStringLiteral("#pol")), QStringLiteral("#pol"));
    // The letter is the first one after the equals sign, in upper case; with nothing there it is
    // the null character.
    EXPECT_EQ(ValueLetter(QStringLiteral("eo_pol=rev")), QLatin1Char('R'));
    EXPECT_EQ(ValueLetter(QStringLiteral("neut=closed")), QLatin1Char('C'));
    EXPECT_TRUE(ValueLetter(QStringLiteral("eo_pol=")).isNull());
    EXPECT_TRUE(IsSwitchOff(QStringLiteral("map=off")));
    EXPECT_FALSE(IsSwitchOff(QStringLiteral("funct=off")));  // the disconnection's, not a test's
}

TEST(Protocol, FirmwareFollowsVerAndOneCharacter)
{
    // Exactly one character after VER is skipped, here the blank. A reply without VER gives no
    // value at all.
    EXPECT_EQ(FirmwareAfterVer(QStringLiteral("ZUR880: VER 1.05")), QStringLiteral("1.05"));
    EXPECT_EQ(FirmwareAfterVer(QStringLiteral("ERR=02, ILLEGAL COMMAND")), std::nullopt);
    EXPECT_TRUE(IsIdentification(QStringLiteral("ZUR880: VER 1.05")));
    EXPECT_FALSE(IsIdentification(QStringLiteral("zur880")));
}
