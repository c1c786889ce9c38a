#pragma once
// The forms through which the data objects hand their editors to the host. The forms belong to
// the setup editors, a higher layer, which install their makers here when the plug-in starts.
#include "host/HostInterfaces.h"

#include <functional>

class QWidget;

namespace plugin {

// The generic element-setup form: one editor control added by its ProgID, the whole a dialog.
class IElementSetupForm : public virtual host::IDialog {
public:
    // Adds the control of ProgID to the form and returns it (its own members are reached by
    // name, as properties); null for an empty or unknown ProgID. Never raises.
    virtual QWidget* CreateSetupCtrl(const QString& ProgID) = 0;
};

namespace MSetupForms {

using ElementSetupMaker = std::function<std::shared_ptr<IElementSetupForm>()>;

// Installs the maker (an empty one removes it) and returns the one it replaces.
ElementSetupMaker SetElementSetupMaker(ElementSetupMaker maker);
// A new element-setup form; null while no maker is installed.
std::shared_ptr<IElementSetupForm> NewElementSetup();

// A new element-setup form hosting the control of progID and, when data is valid, bound to it
// through the form's Initialize; null while no form maker is installed. Never raises.
host::DialogPtr HostedDialog(const QString& progID, const QVariant& data);

// The test-group configuration dialog, made with no arguments and bound by its Initialize.
using ConfigDialogMaker = std::function<host::DialogPtr()>;

// Installs the maker (an empty one removes it) and returns the one it replaces.
ConfigDialogMaker SetConfigDialogMaker(ConfigDialogMaker maker);
// A new test-group configuration dialog; null while no maker is installed.
host::DialogPtr NewConfigDialog();

}  // namespace MSetupForms
}  // namespace plugin
