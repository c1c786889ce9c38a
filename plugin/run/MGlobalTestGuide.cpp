/*
 * Keeps the installed guide maker, while the open guide itself is registered in GuideState.
 * OpenTestGuide makes, registers and initialises a guide, and CloseTestGuide undoes this.
 */
#include "plugin/run/MGlobalTestGuide.h"

#include "platform/Error.h"
#include "plugin/core/MErrorTail.h"

namespace plugin::MGlobalTestGuide {

namespace {
GuideMaker& maker()
{
    static GuideMaker installed;
    return installed;
}

void forget()
{
    GuideState::SetOpenGuide(nullptr);
}
}  // namespace

TestGuidePtr TestGuide()
{
    // The cast gives null too when the registered object is not an ITestGuide.
    return std::dynamic_pointer_cast<ITestGuide>(GuideState::OpenGuide());
}

QWidget* TestGuideWindow()
{
    const TestGuidePtr guide = TestGuide();
    return guide ? guide->Window() : nullptr;
}

bool OpenTestGuide(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup)
{
    if (TestGuide())
        return false;
    const TestGuidePtr guide = maker() ? maker()() : nullptr;
    if (!guide)
        MErrorTail::RaiseMissingObject(QStringLiteral("MGlobalTestGuide"), QStringLiteral("the test guide"));
    // Registered first: whatever the guide calls while it prepares finds it open.
    GuideState::SetOpenGuide(guide);
    try {
        guide->Initialize(element, testSetup);
    } catch (const platform::Error&) {
        // Forgotten before Unload, so that code run by the unloading finds no open guide. An error
        // of Unload is dropped; the initialisation's error is the one passed on.
        forget();
        platform::ignoreErrors([&] { guide->Unload(); });
        throw;
    }
    return true;
}

void CloseTestGuide()
{
    const TestGuidePtr guide = TestGuide();
    // The local pointer keeps the guide alive for Unload once its registration is gone.
    forget();
    if (guide)
        platform::ignoreErrors([&] { guide->Unload(); });
}

GuideMaker SetGuideMaker(GuideMaker newMaker)
{
    GuideMaker previous = std::move(maker());
    maker() = std::move(newMaker);
    return previous;
}

}  // namespace plugin::MGlobalTestGuide
