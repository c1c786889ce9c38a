/*
 * Checks the one guide the process holds: opening asks a replaceable maker for a guide,
 * initializes it and keeps it, and closing unloads and drops it. The maker is global state, so
 * tests install theirs through scoped objects that put the former one back. The scripted guide
 * records its calls, which shows that refused openings and repeated closings never reach it.
 */
#include "host/TestSetup.h"
#include "plugin/core/IGuideState.h"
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
    // Refused while a guide is open: the call list below holds a single Initialize.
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
    // No maker is installed in this test, so the error comes before any guide exists.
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
    // Unload follows even a failed Initialize.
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
        // Closed before the scope ends, since an open guide would make the next opening return
        // false.
        MGlobalTestGuide::CloseTestGuide();
    }
    MGlobalTestGuide::OpenTestGuide(nullptr, nullptr);
    EXPECT_EQ(MGlobalTestGuide::TestGuide(), outer);
    MGlobalTestGuide::CloseTestGuide();
}

