#pragma once
// The forms through which the data objects hand their editors to the host. The forms belong to
// the setup editors, a higher layer, which install their maker here when the plug-in loads.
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

}  // namespace MSetupForms
}  // namespace plugin
