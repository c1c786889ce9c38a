#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"


#include <gtest/gtest.h>

using namespace plugin;

namespace {
struct ClassCase {
    int32_t classID;
    const char* standard;  // text from the number
};
class ModuleClassToStandard : public testing::TestWithParam<ClassCase> {};

struct TextCase {
    const char* text;
    int32_t classID;
};
class ModuleClassFromText : public testing::TestWithParam<TextCase> {};
}  // namespace

TEST_P(ModuleClassToStandard, NamesAamiClassesByTheirIecCounterparts)
{
    EXPECT_EQ(MModuleUtils::ModuleClassToStandard(GetParam().classID), QString::fromLatin1(GetParam().standard));
}

INSTANTIATE_TEST_SUITE_P(Classes, ModuleClassToStandard,
                         testing::Values(ClassCase{1, "B"}, ClassCase{2, "BF"}, ClassCase{3, "CF"}, ClassCase{4, "B"},
                                         ClassCase{5, "CF"}, ClassCase{0, ""}, ClassCase{6, ""}, ClassCase{-1, ""}));

TEST_P(ModuleClassFromText, MatchesExactly)
{
    EXPECT_EQ(MModuleUtils::ModuleClassFromText(QString::fromLatin1(GetParam().text)), GetParam().classID);
}

INSTANTIATE_TEST_SUITE_P(Texts, ModuleClassFromText,
                         testing::Values(TextCase{"B", 1}, TextCase{"BF", 2}, TextCase{"CF", 3}, TextCase{"NI", 4},
                                         TextCase{"I", 5}, TextCase{"bf", 0}, TextCase{" B", 0}, TextCase{"", 0}));

TEST(LeadName, NamesTheTenPostsOnly)
{
    const char* names[] = {"R", "N", "L", "F", "C1", "C2", "C3", "C4", "C5", "C6"};
    for (int32_t lead = 1; lead <= 10; ++lead)
        EXPECT_EQ(MModuleUtils::LeadName(lead), QString::fromLatin1(names[lead - 1])) << lead;
    EXPECT_EQ(MModuleUtils::LeadName(0), QString());
    EXPECT_EQ(MModuleUtils::LeadName(11), QString());
}

TEST(PlugInRegistry, HoldsTheLastObjectRegistered)
{
    EXPECT_EQ(MModuleUtils::PlugIn(), nullptr);
    const auto first = std::make_shared<CPlugInZUR880>();
    const auto second = std::make_shared<CPlugInZUR880>();
    MModuleUtils::SetPlugIn(first);
    MModuleUtils::SetPlugIn(second);
    EXPECT_EQ(MModuleUtils::PlugIn(), second);
    MModuleUtils::SetPlugIn(nullptr);
    EXPECT_EQ(MModuleUtils::PlugIn(), nullptr);
}
