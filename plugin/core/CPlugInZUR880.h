#pragma once
// The plug-in object, as the data classes reach it through MModuleUtils::PlugIn. Its host-facing
// side (IPlugIn, start-up, template loading) is built on this.
#include "host/Standards.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/CModuleSetup.h"

#include <memory>

namespace plugin {

class CPlugInZUR880 : public virtual host::IUnknown {
public:
    virtual ~CPlugInZUR880() = default;

    // The settings object; null until start-up has made it.
    std::shared_ptr<CPlugInSetup> PlugInSetup() const { return m_plugInSetup; }

    // Set only while a template is being copied for the host: a test group copied then brings its
    // module setup to the current nomenclature.
    bool UpdateNomenClature() const { return m_updateNomenClature; }
    void setUpdateNomenClature(bool value) { m_updateNomenClature = value; }

    // The device-under-test module setup made last for the host; results read it when they load.
    std::shared_ptr<CModuleSetup> DUTData() const { return m_dutData; }
    void setDUTData(const std::shared_ptr<CModuleSetup>& data) { m_dutData = data; }

    // A copy of the standard identifier/name of the template element of testID, without its "::B"
    // limits under nomenclature 1; null when the template has none. The templates come with
    // start-up, which fills this in; until then there are none.
    virtual host::StandardPtr FindTemplateStandards(int32_t testID, const QString& identifier, const QString& name)
    {
        return nullptr;
    }

protected:
    std::shared_ptr<CPlugInSetup> m_plugInSetup;
    std::shared_ptr<CModuleSetup> m_dutData;
    bool m_updateNomenClature = false;
};

}  // namespace plugin
