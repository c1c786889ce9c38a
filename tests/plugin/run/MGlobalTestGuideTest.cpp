#include "host/TestSetup.h"
#include "plugin/core/IGuideState.h"
#include "plugin/run/IRunDialogs.h"
#include "support/Caught.h"
#include "support/ScriptedGuide.h"

#include <gtest/gtest.h>

using namespace plugin;

TEST(MGlobalTestGuide, OpensOneGuideAndClosesIt)
{
    ScopedScriptedGuide scripted;
    auto setup = std::make_shared<host::HostTestSetup>();
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
    EXPECT_TRUE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    EXPECT_FALSE(MGlobalTestGuide::OpenTestGuide(nullptr, setup));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), scripted.guide);
    EXPECT_EQ(GuideState::OpenGuide(), scripted.guide);  // what the data model reads
    EXPECT_EQ(MGlobalTestGuide::TestGuideWindow(), nullptr);
    MGlobalTestGuide::CloseTestGuide();
    MGlobalTestGuide::CloseTestGuide();
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
    EXPECT_EQ(GuideState::OpenGuide(), nullptr);
    EXPECT_EQ(scripted.guide->calls, (QStringList{"Initialize -", "Unload"}));
}

TEST(MGlobalTestGuide, WithoutAMakerOpeningFailsAndLeavesNoGuide)
{
    const auto error = caught([] { MGlobalTestGuide::OpenTestGuide(nullptr, nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
}

TEST(MGlobalTestGuide, AGuideThatCannotPrepareIsUnloadedAndForgotten)
{
    ScopedScriptedGuide scripted;
    scripted.guide->failToInitialize = true;
    EXPECT_EQ(caught([] { MGlobalTestGuide::OpenTestGuide(nullptr, nullptr); })->number(), int32_t(0x80040005));
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), nullptr);
    EXPECT_EQ(scripted.guide->calls, (QStringList{"Initialize -", "Unload"}));
}

TEST(MGlobalTestGuide, ScopedMakerPutsThePreviousOneBack)
{
    auto outer = std::make_shared<ScriptedGuide>();
    auto inner = std::make_shared<ScriptedGuide>();
    platform::Scoped<MGlobalTestGuide::SetGuideMaker> first([outer] { return outer; });
    {
        platform::Scoped<MGlobalTestGuide::SetGuideMaker> second([inner] { return inner; });
        MGlobalTestGuide::OpenTestGuide(nullptr, nullptr);
        EXPECT_EQ(MGlobalTestGuide::TestGuide(), inner);
        MGlobalTestGuide::CloseTestGuide();
    }
    MGlobalTestGuide::OpenTestGuide(nullptr, nullptr);
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), outer);
    MGlobalTestGuide::CloseTestGuide();
}

namespace {
// Answers every dialog with what the test set.
class ScriptedDialogs final : public IRunDialogs {
public:
    explicit ScriptedDialogs(int32_t action) : m_action(action) {}
    bool Calibrate(QWidget*, bool) override { return false; }
    bool ConnectLeads(const std::shared_ptr<CModuleSetup>&, int32_t&, QWidget*, bool) override { return false; }
    HaltOnFailAnswer HaltOnFailure(const host::TestElementPtr&, const std::shared_ptr<CMeasurement>&,
                                   const std::shared_ptr<CCfgButtonOptions>&, QWidget*, bool) override
    {
        return {m_action, false};
    }
    int32_t MultiTest(const host::TestElementPtr&, const std::shared_ptr<CMeasurement>&, QWidget*) override { return m_action; }

private:
    int32_t m_action;
};
}  // namespace

TEST(RunDialogs, ScopedInstallerPutsThePreviousOnesBack)
{
    EXPECT_EQ(caught([] { RunDialogs::Current(); })->number(), platform::errors::ObjectRequired);
    auto repeat = std::make_shared<ScriptedDialogs>(2);
    auto stop = std::make_shared<ScriptedDialogs>(3);
    {
        platform::Scoped<RunDialogs::Install> first(repeat);
        {
            platform::Scoped<RunDialogs::Install> second(stop);
            EXPECT_EQ(RunDialogs::Current()->MultiTest(nullptr, nullptr, nullptr), 3);
        }
        EXPECT_EQ(RunDialogs::Current()->HaltOnFailure(nullptr, nullptr, nullptr, nullptr, false).action, 2);
    }
    EXPECT_TRUE(caught([] { RunDialogs::Current(); }));
}
