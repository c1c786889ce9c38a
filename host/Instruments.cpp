#include "host/Instruments.h"

#include "platform/Error.h"
#include "platform/Registry.h"

#include <map>

namespace host {

namespace {

const QString kInstrumentsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvik\\olvex\\Executive\\Instruments");

std::map<QString, int32_t>& runPorts()
{
    static std::map<QString, int32_t> m;
    return m;
}

class MlcInstruments final : public IMlcInstruments {
public:
    void GetPort(const QString&, const QString& type, int32_t& port) override
    {
        port = 0;
        if (auto it = runPorts().find(type); it != runPorts().end()) {
            port = it->second;
            return;
        }
        if (auto v = platform::Registry::value(kInstrumentsKey, type); v && v->type == platform::RegValue::Type::Dword)
            port = v->dword;
    }
};

}  // namespace

namespace HostMlcConfig {

std::shared_ptr<IMlcInstruments> Instruments()
{
    return std::make_shared<MlcInstruments>();
}

void setPort(const QString& type, int32_t port)
{
    runPorts()[type] = port;
}

void clearPorts()
{
    runPorts().clear();
}

}  // namespace HostMlcConfig
}  // namespace host
