/*
 * Keeps two replaceable makers, one for element-setup forms and one for configuration dialogs, so
 * this layer can open editors without depending on the code that defines them. The makers have to
 * be installed before a form is asked for, or the result is null.
 */
#include "plugin/core/MSetupForms.h"

#include "platform/Error.h"

namespace plugin::MSetupForms {

namespace {
ElementSetupMaker& installed()
{
    static ElementSetupMaker maker;
    return maker;
}

ConfigDialogMaker& installedConfig()
{
    static ConfigDialogMaker maker;
    return maker;
}
}  // namespace

ElementSetupMaker SetElementSetupMaker(ElementSetupMaker maker)
{
    ElementSetupMaker previous = std::move(installed());
    // A moved-from std::function has an unspecified content, so this assignment is needed even
    // when the new maker is empty.
    installed() = std::move(maker);
    return previous;
}

std::shared_ptr<IElementSetupForm> NewElementSetup()
{
    return installed() ? installed()() : nullptr;
}

host::DialogPtr HostedDialog(const QString& progID, const QVariant& data)
{
    host::DialogPtr dialog;
    platform::ignoreErrors([&] {
        const std::shared_ptr<IElementSetupForm> form = NewElementSetup();
        if (!form)
            return;
        form->CreateSetupCtrl(progID);
        if (data.isValid())
            form->Initialize(data);
        // Set last, so an error in Initialize leaves null instead of a half-bound form.
        dialog = form;
    });
    return dialog;
}

ConfigDialogMaker SetConfigDialogMaker(ConfigDialogMaker maker)
{
    ConfigDialogMaker previous = std::move(installedConfig());
    installedConfig() = std::move(maker);
    return previous;
}

host::DialogPtr NewConfigDialog()
{
    return installedConfig() ? installedConfig()() : nullptr;
}

}  // namespace plugin::MSetupForms
