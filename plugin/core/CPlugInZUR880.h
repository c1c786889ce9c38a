#pragma once
// The plug-in object, as the data classes reach it through MModuleUtils::PlugIn. Its host-facing
// side (IPlugIn, start-up, template loading) is built on this.
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/CModuleSetup.h"

#include <memory>

namespace plugin {

class CPlugInZUR880 : public virtual host::IUnknown {
public:
    // The settings object; null until start-up has made it.
    std::shared_ptr<CPlugInSetup> PlugInSetup() const { return m_plugInSetup; }

    // The device-under-test module setup made last for the host; results read it when they load.
    std::shared_ptr<CModuleSetup> DUTData() const { return m_dutData; }
    void setDUTData(const std::shared_ptr<CModuleSetup>& data) { m_dutData = data; }

protected:
    std::shared_ptr<CPlugInSetup> m_plugInSetup;
    std::shared_ptr<CModuleSetup> m_dutData;
};

}  // namespace plugin
