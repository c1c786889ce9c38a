/*
 * Checks how a test code, a power configuration and a lead become the list of instructions for one
 * measurement, and which commands undo it when the run stops part way. Initialize chooses a
 * template by test code and fills its placeholders, so it comes before any reading of the list.
 * The instructions are then read or replaced by index. GetResetInstructions works on the list as
 * it stands, replaced entries included.
 */
#include "instrument/CMicroSequence.h"
#include "instrument/VtiEnums.h"
#include "platform/Error.h"
#include "support/Caught.h"

#include <gtest/gtest.h>

using namespace vti;

namespace {
// Joins the whole list into one string, so a single comparison covers the number, the order and
// the content of the instructions. An error from Initialize passes through to the caller.
QString build(int32_t etc, int32_t epc, int16_t lead, int32_t mapPolarity = eemp_Normal)
{
    CZurTestOptions options;
    options.MAPPolarity = mapPolarity;
    CMicroSequence seq;
    seq.Initialize(etc, epc, lead, options);
    QStringList parts;
    for (int32_t i = 0; i < seq.Count(); ++i)
        parts << seq.Instruction(i);
    return parts.join(QLatin1Char(';'));
}

// A lead of -1 means that the test has none; those rows show no part instruction.
struct SeqCase {
    int32_t etc, epc;
    int16_t lead;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& o, const SeqCase& c) { return o << c.etc << '/' << c.epc << '/' << c.lead; }
};
}  // namespace

class FilledSequence : public testing::TestWithParam<SeqCase> {};

// Traced for etcPatLeak, epcONRM and lead 5: the open neutral gives neut=open and earth=closed,
// the reversed mains eo_pol=rev, and lead 5 part=V1.
TEST_P(FilledSequence, PlaceholdersAreFilled)
{
    EXPECT_EQ(build(GetParam().etc, GetParam().epc, GetParam().lead), QString::fromLatin1(GetParam().expected));
}

// The polarity option stays at its default here, yet map=rev appears with epcNCRM and map=norm
// with epcOff. The etcVdePat row has a lead but no part instruction, so the lead leaves no trace
// in its list.
INSTANTIATE_TEST_SUITE_P(
    Templates, FilledSequence,
    testing::Values(
        SeqCase{etcPatLeak, epcONRM, 5, "#stop=bpc;funct=pat_leak;neut=open;earth=closed;eo_pol=rev;#stop=apc;part=V1;#wait=3000;#read"},
        SeqCase{etcPatLeak, epcOE, 0, "#stop=bpc;funct=pat_leak;neut=closed;earth=open;eo_pol=norm;#stop=apc;part=ALL;#wait=3000;#read"},
        SeqCase{etcPatAux, epcOERM, 10, "#stop=bpc;funct=pat_aux;neut=closed;earth=open;eo_pol=rev;#stop=apc;part=V6;#wait=3000;#read"},
        SeqCase{etcMAP, epcNCRM, 4, "#stop=bpc;funct=map;eo_pol=rev;#stop=apc;part=LL;map=rev;#wait=3000;#read;map=off"},
        SeqCase{etcEarthLeak, epcON, -1, "#stop=bpc;funct=earth_leak;neut=open;eo_pol=norm;#stop=apc;#wait=2000;#read"},
        SeqCase{etcProtEarth, epcOff, -1, "#stop=bpc;funct=earth_res;#stop=apc;ohms=res;#wait=3000;ohms=off;#read"},
        SeqCase{etcVdePat, epcOff, 2, "#stop=bpc;funct=vde_pat_leak;#stop=apc;map=norm;#wait=3000;#read;map=off"}));

TEST(MicroSequence, CountIndexAndLeadNames)
{
    CMicroSequence seq;
    seq.Initialize(etcPatLeak, epcONRM, 5, CZurTestOptions());
    // Valid indexes are 0 to 8. Reading outside them gives an empty string and writing there
    // changes nothing; neither raises an error.
    EXPECT_EQ(seq.Count(), 9);
    EXPECT_EQ(seq.Instruction(-1), QString());
    EXPECT_EQ(seq.Instruction(9), QString());
    seq.setInstruction(9, QStringLiteral("x"));  // ignored
    seq.setInstruction(0, QStringLiteral("#stop=x"));
    EXPECT_EQ(seq.Instruction(0), QStringLiteral("#stop=x"));
    const QStringList names{"ALL", "RA", "RL", "LA", "LL", "V1", "V2", "V3", "V4", "V5", "V6"};
    // The lead number is the index of the name: 0 is ALL, 5 is V1 and 10 is V6.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(CMicroSequence::LeadName(i), names[i]);
}

TEST(MicroSequence, BadLeadFailsNamingPartOnlyWhereTheTemplateHasOne)
{
    CMicroSequence seq;
    // This template has a part placeholder and -1 has no lead name to put there. The same -1
    // passes for etcProtEarth below, whose template has no such placeholder.
    const platform::Error e = raised([&] { seq.Initialize(etcPatLeak, epcNC, -1, CZurTestOptions()); });
    EXPECT_EQ(e.number(), errVTI_InvalidMuSeq);
    EXPECT_EQ(e.source(), QStringLiteral("CMicroSequence"));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("The micro sequence stored as 8007 is invalid."))) << qPrintable(e.description());
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("Invalid/missing directive: part"))) << qPrintable(e.description());
    // One past the last lead, 10, fails as well.
    EXPECT_THROW(seq.Initialize(etcPatLeak, epcNC, 11, CZurTestOptions()), platform::Error);
    EXPECT_NO_THROW(seq.Initialize(etcProtEarth, epcOff, -1, CZurTestOptions()));
}

TEST(MicroSequence, UnknownTestCodeHasNoTemplate)
{
    CMicroSequence seq;
    QString text;
    // There is no template for 13. That is reported as a missing #stop, the directive with which
    // the filled lists above begin.
    EXPECT_EQ(errorOf([&] { seq.Initialize(13, epcOff, -1, CZurTestOptions()); }, &text), errVTI_InvalidMuSeq);
    EXPECT_TRUE(text.endsWith(QStringLiteral("directive: #stop"))) << qPrintable(text);
}

// The current value is the index of the instruction at which the run stopped.
struct ResetCase {
    int32_t etc, epc;
    int16_t lead;
    int32_t current;
    const char* expected;
    friend std::ostream& operator<<(std::ostream& o, const ResetCase& c) { return o << c.etc << " at " << c.current; }
};

class ResetInstructions : public testing::TestWithParam<ResetCase> {};

// Something is undone when it was switched on at or before the current index and its off
// instruction has not been reached. For etcProtEarth, ohms=res stands at 3 and ohms=off at 5:
// stopping at 4 gives the off command, stopping at 5 gives nothing, because the current
// instruction counts as carried out. Each command ends with a line end, ready to be sent.
TEST_P(ResetInstructions, UndoWhatWasSwitchedOn)
{
    CMicroSequence seq;
    seq.Initialize(GetParam().etc, GetParam().epc, GetParam().lead, CZurTestOptions());
    EXPECT_EQ(seq.GetResetInstructions(GetParam().current), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(AbortPoints, ResetInstructions,
                         testing::Values(ResetCase{etcIRMains, epcOff, -1, 5, "500v=off\r\n"},     // at "#read"
                                         ResetCase{etcIRMains, epcOff, -1, 6, ""},                 // at the last, "500v=off"
                                         ResetCase{etcIRMains, epcOff, -1, 2, ""},                 // before "500v=on"
                                         ResetCase{etcProtEarth, epcOff, -1, 4, "ohms=off\r\n"},   // at "#wait"
                                         ResetCase{etcProtEarth, epcOff, -1, 5, ""},               // at "ohms=off"
                                         ResetCase{etcMAP, epcNC, 0, 6, "map=off\r\n"},
                                         ResetCase{etcMAP, epcNC, 0, 99, ""},                      // past the end: all undone
                                         ResetCase{etcVdeDev, epcOff, -1, 4, "map=off\r\n"}));

TEST(ResetInstructions, OrderIsMapVoltageResistance)
{
    CMicroSequence seq;
    // The test code only supplies a list with room for three entries, since a write past its end
    // would be ignored.
    seq.Initialize(etcMains, epcOff, -1, CZurTestOptions());
    seq.setInstruction(0, QStringLiteral("ohms=res"));
    seq.setInstruction(1, QStringLiteral("500v=on"));
    seq.setInstruction(2, QStringLiteral("map=rev"));
    // Switched on were resistance, voltage and map, in that order; the map must go off first and
    // the resistance last. The map at index 2 is included although it is the current instruction.
    EXPECT_EQ(seq.GetResetInstructions(2), QStringLiteral("map=off\r\n500v=off\r\nohms=off\r\n"));
}
