/*
 * Checks how the library's errors are raised, derived from a port's status text, reported to the
 * operator and how analyzer replies are quoted in them. The errors are caught inside the tests and
 * handed back as values or numbers, so number, source and description can be compared. The
 * reporting tests first put a recording handler in place of the message box, because ReportError
 * both shows a box and raises an error, and the two are checked apart.
 */
#include "instrument/MError.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "support/Caught.h"

#include <gtest/gtest.h>

using namespace vti;

namespace {
// Create one before calling ReportError. The handler is declared before the scope that takes its
// address: members are built in this order and destroyed in reverse, so the handler outlives the
// scope.
struct Boxes {
    platform::RecordingMessageBoxHandler handler;
    platform::Scoped<platform::setMessageBoxHandler> scope{&handler};
};
}  // namespace

TEST(RaiseVtiError, TakesTheTextFromTheStringTableAndFillsIt)
{
    // The empty description makes RaiseVtiError take the text by number; the trailing 3 fills its
    // one gap.
    platform::Error e = raised([] { MError::RaiseVtiError(errVTI_NotOpen, QStringLiteral("CChannel"), QString(), 3); });
    EXPECT_EQ(e.number(), errVTI_NotOpen);
    EXPECT_EQ(e.source(), QStringLiteral("CChannel"));
    EXPECT_EQ(e.description(), QStringLiteral("Can not open port 3"));

    // Several values go in as one list and are filled in by position: 9 becomes TestNo, 4 Power
    // Config and 0 Lead No.
    e = raised([] { MError::RaiseVtiError(errVTI_InvalidTest, QStringLiteral("CZurSafetyTest"), QString(), QVariantList{9, 4, 0}); });
    EXPECT_EQ(e.description(),
              QStringLiteral("The selected test (TestNo = 9, Power Config = 4, Lead No = 0) is not a valid ZUR880 test and cannot be performed."));

    // Text 905 keeps its backslash-n as two characters.
    e = raised([] { MError::RaiseVtiError(errVTI_InvalidMuSeq, QStringLiteral("CMicroSequence"), QString(), QVariantList{8007, QStringLiteral("seq"), QStringLiteral("part")}); });
    EXPECT_TRUE(e.description().contains(QStringLiteral("cannot be run.\\n\\nMicro sequence: seq\\nInvalid/missing directive: part"))) << qPrintable(e.description());
}

// A number without a text must not borrow another one's. In the last case a description is given,
// so the table is not used: "1::own %%1" with 5 loses its "1::" and has %%1 replaced, which leaves
// "own 5".
TEST(RaiseVtiError, NumbersWithoutATextCarryAnEmptyDescription)
{
    for (int32_t n : {int32_t(errVTI_Error), int32_t(errVTI_InvalidPort)})
        EXPECT_EQ(raised([n] { MError::RaiseVtiError(n, QStringLiteral("X"), QString()); }).description(), QString());
    // The operator's stop, which a caller may print as any other error, says what it is.
    EXPECT_EQ(raised([] { MError::RaiseVtiError(errVTI_UserAbort, QStringLiteral("X"), QString()); }).description(),
              QStringLiteral("The test was stopped by the operator."));
    // A given description is translated, not replaced.
    EXPECT_EQ(raised([] { MError::RaiseVtiError(errVTI_NoReply, QStringLiteral("X"), QStringLiteral("1::own %%1"), 5); }).description(),
              QStringLiteral("own 5"));
}

// A number of 0 means that no error is expected. The output operator makes a failing case print
// its status text.
struct PortCase {
    const char* status;
    int32_t number;
    friend std::ostream& operator<<(std::ostream& o, const PortCase& c) { return o << '"' << c.status << '"'; }
};

class CheckPortStatus : public testing::TestWithParam<PortCase> {};

TEST_P(CheckPortStatus, MapsTheStatusText)
{
    EXPECT_EQ(errorOf([] { MError::CheckPortStatus(QString::fromLatin1(GetParam().status)); }), GetParam().number);
}

// Only "Connected" passes. Texts that match none of the named states, here "Busy" and the empty
// one, end as errVTI_Error.
INSTANTIATE_TEST_SUITE_P(Statuses, CheckPortStatus,
                         testing::Values(PortCase{"Connected", 0}, PortCase{"Port unavailable", errVTI_AlreadyOpen},
                                         PortCase{"Port not found", errVTI_InvalidPort}, PortCase{"Busy", errVTI_Error},
                                         PortCase{"", errVTI_Error}));

TEST(ReportError, ForeignNumberIsShownAsText21900AndRaisedAsTheLibraryError)
{
    Boxes boxes;
    // This number lies outside the library's range, so the description is wrapped in the "Unknown
    // error number" text, and the source "Comm" gives way to CZurVti.
    const platform::Error e = raised([] { MError::ReportError(0x800A1F45, QStringLiteral("Comm"), QStringLiteral("Device I/O error")); });
    EXPECT_EQ(e.number(), errVTI_Error);
    EXPECT_EQ(e.source(), QStringLiteral("CZurVti"));
    // The number is printed as signed: 0x800A1F45 reads as -2146820283.
    const QString expected = QStringLiteral("Unknown error number %1 occured.\r\nDescription: Device I/O error").arg(int32_t(0x800A1F45));
    EXPECT_EQ(e.description(), expected);
    // This has to be an ASSERT: with an empty list the test must end before shown[0] is read.
    ASSERT_EQ(boxes.handler.shown.size(), 1u);
    EXPECT_EQ(boxes.handler.shown[0].text, expected);
    EXPECT_EQ(boxes.handler.shown[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(boxes.handler.shown[0].title, QString());
}

TEST(ReportError, LibraryErrorIsShownOnceAndRaisedAsErrVtiError)
{
    Boxes boxes;
    const platform::Error original = raised([] { MError::RaiseVtiError(errVTI_AlreadyOpen, QStringLiteral("CZurVti"), QString(), 4); });
    // The caught error goes in with its own number and comes out as errVTI_Error with the same
    // text. That number marks it as shown, so an outer handler that reports it again opens no
    // second box.
    const platform::Error e = raised([&] { MError::ReportError(original.number(), original.source(), original.description()); });
    EXPECT_EQ(e.number(), errVTI_Error);
    EXPECT_EQ(e.description(), QStringLiteral("The channel is already open on port 4."));
    ASSERT_EQ(boxes.handler.shown.size(), 1u);
    EXPECT_EQ(boxes.handler.shown[0].text, e.description());
}

TEST(ReportError, UserAbortAndAnErrorAlreadyReportedAreNotShown)
{
    Boxes boxes;
    // The operator's stop keeps its own number, so callers can still tell it from a failure.
    platform::Error e = raised([] { MError::ReportError(errVTI_UserAbort, QStringLiteral("CZurVti"), QString()); });
    EXPECT_EQ(e.number(), errVTI_UserAbort);
    e = raised([] { MError::ReportError(errVTI_Error, QStringLiteral("CZurVti"), QStringLiteral("seen before")); });
    EXPECT_EQ(e.number(), errVTI_Error);
    EXPECT_EQ(e.description(), QStringLiteral("seen before"));
    EXPECT_TRUE(boxes.handler.shown.empty());
    // The last number of the library's range is still its own; the next is foreign.
    raised([] { MError::ReportError(int32_t(0x8004A47F), QStringLiteral("X"), QStringLiteral("d")); });
    // The errors raised by these two calls are dropped; only the boxes matter here. The first box
    // shows the bare "d", the second the wrapped text.
    raised([] { MError::ReportError(int32_t(0x8004A480), QStringLiteral("X"), QStringLiteral("d")); });
    ASSERT_EQ(boxes.handler.shown.size(), 2u);
    EXPECT_EQ(boxes.handler.shown[0].text, QStringLiteral("d"));
    EXPECT_TRUE(boxes.handler.shown[1].text.startsWith(QStringLiteral("Unknown error number")));
}

// The name of the case also becomes part of the test's name, so it must stay unique and use only
// letters, digits and blanks.
struct QuoteCase {
    const char* what;
    QString reply;
    QString quoted;
    friend std::ostream& operator<<(std::ostream& o, const QuoteCase& c) { return o << c.what; }
};

class QuoteReply : public testing::TestWithParam<QuoteCase> {};

// Line ends become \r and \n, other control characters \x and two capital hex digits, and so does
// 0xE9, though it is a letter in Latin-1. A backslash is doubled, so a reply that really contains
// backslash and n cannot be taken for a line end.
TEST_P(QuoteReply, ShowsControlCharactersAsEscapesAndCutsLongReplies)
{
    EXPECT_EQ(MError::QuoteReply(GetParam().reply), GetParam().quoted);
}

// QuoteLength counts characters after escaping. In the last case QuoteLength - 2 letters leave
// room for exactly the two characters of \r; \n no longer fits, is dropped whole, and "..."
// follows. The literal "\x9b" is kept apart from "31m" because the hex escape would otherwise
// swallow the digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, QuoteReply,
    testing::Values(QuoteCase{"line ends", QStringLiteral("ERR=07, OVERLOAD\r\nOK\r\n"), QStringLiteral("ERR=07, OVERLOAD\\r\\nOK\\r\\n")},
                    QuoteCase{"terminal escape", QStringLiteral("\x1b]0;owned\x07\x1b[2J"), QStringLiteral("\\x1B]0;owned\\x07\\x1B[2J")},
                    QuoteCase{"eight bit control and NUL", QString::fromLatin1("\x9b" "31m\xe9", 5) + QChar(0),
                              QStringLiteral("\\x9B31m\\xE9\\x00")},
                    QuoteCase{"backslash stays readable", QStringLiteral("a\\nb"), QStringLiteral("a\\\\nb")},
                    QuoteCase{"long reply", QString(100000, QLatin1Char('A')), QString(MError::QuoteLength, QLatin1Char('A')) + QStringLiteral("...")},
                    QuoteCase{"escape not split at the cut", QString(MError::QuoteLength - 2, QLatin1Char('A')) + QStringLiteral("\r\n"),
                              QString(MError::QuoteLength - 2, QLatin1Char('A')) + QStringLiteral("\\r...")}),
    [](const testing::TestParamInfo<QuoteCase>& i) {
        // Test names may not contain blanks, so "line ends" becomes "line_ends".
        std::string n = i.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });
