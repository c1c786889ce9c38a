/*
 * Checks which power changes a new configuration brings and what a fresh set of test options
 * contains. A hand-written table gives the expected answer for every pair of present and new
 * configuration, and each pair runs as its own case. Further tests cover the state queries,
 * numbers outside the table and the default options.
 */
#include "instrument/CPowerConfig.h"
#include "instrument/CZurTestOptions.h"

#include <gtest/gtest.h>

using namespace vti;

namespace {
// Rows: the present configuration; columns: the new one. "-" neither, "on", "off", "both".
const char* const kTable[7][7] = {
    // Off    ON     NC      OE      ONRM   NCRM    OERM
    {"-", "-", "on", "on", "-", "both", "both"},              // Off
    {"-", "-", "on", "on", "-", "both", "both"},              // ON
    {"off", "off", "-", "-", "off", "both", "both"},          // NC
    {"off", "off", "-", "-", "off", "both", "both"},          // OE
    {"-", "-", "both", "both", "-", "on", "on"},              // ONRM
    {"off", "off", "both", "both", "off", "-", "-"},          // NCRM
    {"off", "off", "both", "both", "off", "-", "-"},          // OERM
};
}  // namespace

class PowerChange : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(PowerChange, TogglesAsTheTableSays)
{
    const auto [current, next] = GetParam();
    CPowerConfig pc;
    pc.Current = current;
    // Configurations count from 1, the table from 0. From NC (3) to NCRM (6) reads kTable[2][5],
    // "both", so both questions must be answered with yes. The std::string makes the comparisons
    // below go by content, not by pointer.
    const std::string cell = kTable[current - 1][next - 1];
    EXPECT_EQ(pc.WillToggleOn(next), cell == "on" || cell == "both");
    EXPECT_EQ(pc.WillToggleOff(next), cell == "off" || cell == "both");
}

// The end of Range is excluded: 1 to 7 on both sides.
INSTANTIATE_TEST_SUITE_P(All49, PowerChange, testing::Combine(testing::Range(1, 8), testing::Range(1, 8)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "from" + std::to_string(std::get<0>(i.param)) + "to" + std::to_string(std::get<1>(i.param));
                         });

TEST(PowerConfig, PresentStateAndValuesOutsideTheRange)
{
    CPowerConfig pc;
    EXPECT_EQ(pc.Current, epcOff);
    EXPECT_TRUE(pc.PowerOff());
    pc.Current = epcOERM;
    EXPECT_TRUE(pc.PowerOn());
    EXPECT_TRUE(pc.Reversed());
    // Power and polarity are separate: this configuration counts as off and still as reversed.
    pc.Current = epcONRM;
    EXPECT_TRUE(pc.PowerOff());
    EXPECT_TRUE(pc.Reversed());
    // A new value outside 1 to 7 is neither on nor off-like: polarity alone decides.
    EXPECT_FALSE(pc.WillToggleOn(0));
    EXPECT_TRUE(pc.WillToggleOff(0));
    pc.Current = epcNC;
    EXPECT_FALSE(pc.WillToggleOff(99));
}

// Other tests build their sequences from default options, so a changed default can change the
// instructions they expect.
TEST(TestOptions, Defaults)
{
    CZurTestOptions o;
    EXPECT_EQ(o.TestLoad, etlAAMI);
    EXPECT_EQ(o.DelayTimePowerOn, 2);
    EXPECT_EQ(o.DelayTimePowerOff, 0);
    EXPECT_FALSE(o.StopBeforeNewPC);
    EXPECT_FALSE(o.StopAfterNewPC);
    EXPECT_EQ(o.MAPPolarity, eemp_Normal);
    EXPECT_EQ(o.PowerOFFScreen, eepo_After);
    EXPECT_EQ(o.MeasType, emt_ACDC);
    EXPECT_EQ(o.AppliedParts, eap_open);
    EXPECT_FALSE(o.TotalLeakage);
}
