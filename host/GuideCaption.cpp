/*
 * Holds the one caption maker that the application may install and asks it for captions.
 */
#include "host/GuideCaption.h"

namespace host::HostGuideCaption {

namespace {
Maker& maker()
{
    static Maker installed;
    return installed;
}
}  // namespace

QString Caption(const TestElementPtr& element)
{
    return maker() ? maker()(element) : QString();
}

Maker SetMaker(Maker newMaker)
{
    // Moving from a std::function leaves its content unspecified, so the assignment below must
    // follow.
    Maker previous = std::move(maker());
    maker() = std::move(newMaker);
    return previous;
}

}  // namespace host::HostGuideCaption
