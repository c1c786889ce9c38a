/*
 * Finds the serial port of an instrument type and the device behind a port number. Both lookups
 * ask a map of settings for this run first and then the registry. The two maps last as long as the
 * process and are shared by all callers, so a setting holds until it is replaced or removed.
 */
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

// No value erases the entry, which lets the registry count again. An empty text or a 0 is still a
// value and stays set.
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
        // Set first, so port is 0 when neither source names one or the registry value is no DWORD.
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

std::optional<int32_t> setRunPort(const QString& type, std::optional<int32_t> port)
{
    // Read before the change, so that a caller can pass the result back to restore the earlier
    // state.
    std::optional<int32_t> previous = RunPort(type);
    setOrRemove(runPorts(), type, port);
    return previous;
}

}  // namespace HostMlcConfig

namespace HostPortConfig {

QString DevicePath(int port)
{
    // An empty device set for the run is returned as it is, without asking the registry.
    if (const std::optional<QString> run = RunDevice(port))
        return *run;
    try {
        // Port 3 is looked up as "COM3"; a value that is not text is ignored.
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

std::optional<QString> setRunDevice(const int& port, std::optional<QString> device)
{
    std::optional<QString> previous = RunDevice(port);
    setOrRemove(runDevices(), port, device);
    return previous;
}

}  // namespace HostPortConfig

}  // namespace host
