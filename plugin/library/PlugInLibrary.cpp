// The shared library olvexZUR880: every layer of the plug-in linked whole.
#include "plugin/library/PlugIn.h"

#include "plugin/run/ElementFactory.h"
#include "plugin/runui/FTestGuide.h"
#include "plugin/setupui/SetupEditors.h"

namespace plugin {

namespace {
class CStartedPlugIn final : public CPlugInZUR880 {
public:
    void Initialize(const host::ObjectPtr& hostObject) override
    {
        InstallPlugIn();
        CPlugInZUR880::Initialize(hostObject);
    }
};
}  // namespace

void InstallPlugIn()
{
    InstallTestGuide();
    ElementFactory::Install();
    RegisterSetupEditors();
}

std::shared_ptr<CPlugInZUR880> CreatePlugIn()
{
    return std::make_shared<CStartedPlugIn>();
}

}  // namespace plugin
