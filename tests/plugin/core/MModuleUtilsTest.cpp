/*
 * Checks the lookups that turn class numbers, class texts and lead numbers into each other, the
 * registry that holds the current plug-in, and the searches through a module setup. The
 * conversions are table driven, and input outside the known range gives an empty text or 0. The
 * setup cases build small setups from the helpers below and compare modules by pointer.
 */
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "support/FakeElement.h"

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

// Class 4 shares "B" with class 1 and class 5 shares "CF" with class 3, so the text does not lead
// back to one number. 0, 6 and -1 lie outside 1 to 5 and give an empty text.
INSTANTIATE_TEST_SUITE_P(Classes, ModuleClassToStandard,
                         testing::Values(ClassCase{1, "B"}, ClassCase{2, "BF"}, ClassCase{3, "CF"}, ClassCase{4, "B"},
                                         ClassCase{5, "CF"}, ClassCase{0, ""}, ClassCase{6, ""}, ClassCase{-1, ""}));

// The class in a reading's key names the limit that judges it: the AAMI classes' limits stand
// under "BF" (non-isolated) and "CF" (isolated).
TEST(ModuleLimitClass, NamesTheLimitShownForEachClass)
{
    // Class 4 gives "BF" here but "B" in ModuleClassToStandard, so the two functions cannot stand
    // in for each other.
    const std::vector<std::pair<int32_t, const char*>> cases = {{1, "B"}, {2, "BF"}, {3, "CF"}, {4, "BF"}, {5, "CF"}, {0, ""}, {6, ""}};
    for (const auto& [classID, key] : cases)
        EXPECT_EQ(MModuleUtils::ModuleLimitClass(classID), QString::fromLatin1(key)) << classID;
}

TEST_P(ModuleClassFromText, MatchesExactly)
{
    EXPECT_EQ(MModuleUtils::ModuleClassFromText(QString::fromLatin1(GetParam().text)), GetParam().classID);
}

// Classes 4 and 5 are read from their own texts "NI" and "I". Case and blanks count: "bf" and " B"
// give 0, as does an empty text.
INSTANTIATE_TEST_SUITE_P(Texts, ModuleClassFromText,
                         testing::Values(TextCase{"B", 1}, TextCase{"BF", 2}, TextCase{"CF", 3}, TextCase{"NI", 4},
                                         TextCase{"I", 5}, TextCase{"bf", 0}, TextCase{" B", 0}, TextCase{"", 0}));

TEST(LeadName, NamesTheTenPostsOnly)
{
    // Lead numbers start at 1, so lead 5 is names[4], "C1".
    const char* names[] = {"R", "N", "L", "F", "C1", "C2", "C3", "C4", "C5", "C6"};
    for (int32_t lead = 1; lead <= 10; ++lead)
        EXPECT_EQ(MModuleUtils::LeadName(lead), QString::fromLatin1(names[lead - 1])) << lead;
    // 0 and 11 are the nearest numbers outside the range.
    EXPECT_EQ(MModuleUtils::LeadName(0), QString());
    EXPECT_EQ(MModuleUtils::LeadName(11), QString());
}

TEST(PlugInRegistry, HoldsTheLastObjectRegisteredAndAScopePutsThePreviousBack)
{
    // Holds only while nothing else in the process has left a plug-in registered.
    EXPECT_EQ(MModuleUtils::PlugIn(), nullptr);
    const auto first = std::make_shared<CPlugInZUR880>();
    const auto second = std::make_shared<CPlugInZUR880>();
    {
        platform::Scoped<MModuleUtils::SetPlugIn> outer(first);
        {
            // The inner scope ends first and must put back the first plug-in, not null; the outer
            // one then restores the empty registry.
            platform::Scoped<MModuleUtils::SetPlugIn> inner(second);
            EXPECT_EQ(MModuleUtils::PlugIn(), second);
        }
        EXPECT_EQ(MModuleUtils::PlugIn(), first);
    }
    EXPECT_EQ(MModuleUtils::PlugIn(), nullptr);
}

namespace {
ModulePtr module(int32_t classID, int32_t leads = 1)
{
    auto m = std::make_shared<CModule>();
    m->setClassID(classID);
    m->setLeads(leads);
    return m;
}

// Elements differ in their test ID alone, so the ID decides the results below.
std::shared_ptr<FakeElement> test(int32_t testID)
{
    return std::make_shared<FakeElement>(QStringLiteral("ZUR880"), testID);
}
}  // namespace

TEST(HasModulesOfClass, IsolatedClassTestsNeedAModuleThatIsNotBodyOrNonIsolated)
{
    auto setup = std::make_shared<CModuleSetup>();
    // For test 1050 an empty setup and no setup at all count the same: no suitable module.
    EXPECT_FALSE(MModuleUtils::HasModulesOfClass(test(1050), setup));
    EXPECT_FALSE(MModuleUtils::HasModulesOfClass(test(1050), nullptr));
    // Classes 1 and 4 do not satisfy tests 1000, 1050 and 1220, while 999, 1100 and 1210 ask for
    // no particular class and pass.
    setup->Add(module(1), 0);
    setup->Add(module(4), 0);
    EXPECT_FALSE(MModuleUtils::HasModulesOfClass(test(1050), setup));
    EXPECT_FALSE(MModuleUtils::HasModulesOfClass(test(1000), setup));
    EXPECT_FALSE(MModuleUtils::HasModulesOfClass(test(1220), setup));
    EXPECT_TRUE(MModuleUtils::HasModulesOfClass(test(1210), setup));
    EXPECT_TRUE(MModuleUtils::HasModulesOfClass(test(1100), setup));
    EXPECT_TRUE(MModuleUtils::HasModulesOfClass(test(999), setup));
    // A test without a class demand passes even without a setup.
    EXPECT_TRUE(MModuleUtils::HasModulesOfClass(test(1100), nullptr));
    // One class 2 module beside the others is enough to turn the answer for 1050.
    setup->Add(module(2), 0);
    EXPECT_TRUE(MModuleUtils::HasModulesOfClass(test(1050), setup));
}

TEST(ModuleByIndex, FindsAGroupMemberByPosition)
{
    auto setup = std::make_shared<CModuleSetup>();
    setup->Add(module(2), 0);
    auto group = std::make_shared<CModuleGroup>();
    setup->Add(group, 0);
    // Both members have the same class and lead count, so a mix-up shows in the pointer comparison
    // alone.
    const ModulePtr first = module(3, 2), second = module(3, 2);
    group->Add(first, setup->NewID());
    group->Add(second, setup->NewID());
    // The first number is the place in the setup, where the group stands second, and the next one
    // the place within the group; both count from 1.
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 2, 1), first);
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 2, 2), second);
    // A place past the last member, a missing setup entry and place 0 give null instead of an
    // error.
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 2, 3), nullptr);
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 1, 1), nullptr);  // no group
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 3, 1), nullptr);
    EXPECT_EQ(MModuleUtils::ModuleByIndex(setup, 2, 0), nullptr);
}
