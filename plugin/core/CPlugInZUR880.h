#pragma once
// The plug-in object, as the data classes reach it through MModuleUtils::PlugIn. Its host-facing
// side (IPlugIn, start-up, template loading) is built on this.
#include "plugin/core/CPlugInSetup.h"

#include <memory>

namespace plugin {

class CPlugInZUR880 : public virtual host::IUnknown {
public:
    // The settings object; null until start-up has made it.
    std::shared_ptr<CPlugInSetup> PlugInSetup() const { return m_plugInSetup; }

protected:
    std::shared_ptr<CPlugInSetup> m_plugInSetup;
};

}  // namespace plugin
