#include "plugin/core/MSetupForms.h"

namespace plugin::MSetupForms {

namespace {
ElementSetupMaker& installed()
{
    static ElementSetupMaker maker;
    return maker;
}
}  // namespace

ElementSetupMaker SetElementSetupMaker(ElementSetupMaker maker)
{
    ElementSetupMaker previous = std::move(installed());
    installed() = std::move(maker);
    return previous;
}

std::shared_ptr<IElementSetupForm> NewElementSetup()
{
    return installed() ? installed()() : nullptr;
}

}  // namespace plugin::MSetupForms
