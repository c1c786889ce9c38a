#include "host/Instruments.h"

#include "host/RegistryKeys.h"
#include "platform/Error.h"
#include "platform/Registry.h"

#include <map>

namespace host {

namespace {

std::map<QString, int32_t>& runPorts()
{
    static std::map<QString, int32_t> m;
    return m;
}

std::map<int, QString>& runDevices()
{
    static std::map<int, QString> m;
    return m;
}

template <class Map, class Key, class Value>
std::optional<Value> lookUp(const Map& map, const Key& key)
{
    if (auto it = map.find(key); it != map.end())
        return it->second;
    return std::nullopt;
}

template <class Map, class Key, class Value>
void setOrRemove(Map& map, const Key& key, const std::optional<Value>& value)
{
    if (value)
        map[key] = *value;
    else
        map.erase(key);
}

class MlcInstruments final : public IMlcInstruments {
public:
    void GetPort(const QString&, const QString& type, int32_t& port) override
    {
        port = 0;
        if (const std::optional<int32_t> run = HostMlcConfig::RunPort(type)) {
            port = *run;
            return;
        }
        if (auto v = platform::Registry::value(RegistryKeys::Full(RegistryKeys::Instruments), type);
            v && v->type == platform::RegValue::Type::Dword)
            port = v->dword;
    }
};

}  // namespace

namespace HostMlcConfig {

std::shared_ptr<IMlcInstruments> Instruments()
{
    return std::make_shared<MlcInstruments>();
}

std::optional<int32_t> RunPort(const QString& type)
{
    return lookUp<std::map<QString, int32_t>, QString, int32_t>(runPorts(), type);
}

void setRunPort(const QString& type, std::optional<int32_t> port)
{
    setOrRemove(runPorts(), type, port);
}

}  // namespace HostMlcConfig

ScopedInstrumentPort::ScopedInstrumentPort(const QString& type, int32_t port) : m_type(type), m_previous(HostMlcConfig::RunPort(type))
{
    HostMlcConfig::setRunPort(type, port);
}

ScopedInstrumentPort::~ScopedInstrumentPort()
{
    HostMlcConfig::setRunPort(m_type, m_previous);
}

namespace HostPortConfig {

QString DevicePath(int port)
{
    if (const std::optional<QString> run = RunDevice(port))
        return *run;
    try {
        if (auto v = platform::Registry::value(RegistryKeys::Full(RegistryKeys::Ports), QStringLiteral("COM%1").arg(port));
            v && v->type == platform::RegValue::Type::Text)
            return v->text;
    } catch (const platform::Error&) {
        // A broken registry names no device: the port keeps its usual one.
    }
    return {};
}

std::optional<QString> RunDevice(int port)
{
    return lookUp<std::map<int, QString>, int, QString>(runDevices(), port);
}

void setRunDevice(int port, std::optional<QString> device)
{
    setOrRemove(runDevices(), port, device);
}

}  // namespace HostPortConfig

ScopedPortDevice::ScopedPortDevice(int port, const QString& device) : m_port(port), m_previous(HostPortConfig::RunDevice(port))
{
    HostPortConfig::setRunDevice(port, device);
}

ScopedPortDevice::~ScopedPortDevice()
{
    HostPortConfig::setRunDevice(m_port, m_previous);
}

}  // namespace host
