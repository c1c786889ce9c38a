#pragma once
// The host's instrument records and its configuration of instrument ports.
#include "host/IUnknown.h"
#include "platform/SerialLine.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace host {

// One connected instrument as the host keeps it.
class IMtiData : public virtual IUnknown {
public:
    virtual void SetType(const QString& type, int32_t index) = 0;
    virtual void SetIdentification(const QString& identification, const QString& serialNumber, const QString& firmware) = 0;
    virtual QString Type() const = 0;
    virtual int32_t Index() const = 0;
    virtual QString Identification() const = 0;
    virtual QString SerialNo() const = 0;
    virtual QString Firmware() const = 0;
};

class HostMtiData final : public IMtiData {
public:
    void SetType(const QString& type, int32_t index) override
    {
        m_type = type;
        m_index = index;
    }
    void SetIdentification(const QString& identification, const QString& serialNumber, const QString& firmware) override
    {
        m_identification = identification;
        m_serialNumber = serialNumber;
        m_firmware = firmware;
    }
    QString Type() const override { return m_type; }
    int32_t Index() const override { return m_index; }
    QString Identification() const override { return m_identification; }
    QString SerialNo() const override { return m_serialNumber; }
    QString Firmware() const override { return m_firmware; }

private:
    QString m_type;
    int32_t m_index = 0;
    QString m_identification;
    QString m_serialNumber;
    QString m_firmware;
};

// The ports that the host has configured for its instruments.
class IMlcInstruments : public virtual IUnknown {
public:
    // port receives the serial port configured for the instrument type; 0 when none is.
    virtual void GetPort(const QString& name, const QString& type, int32_t& port) = 0;
};

// The host's instrument configuration. A port set for this run (the host application's option)
// counts first; else the registry's DWORD value named after the instrument type under the key
// RegistryKeys::Instruments; else none (0).
namespace HostMlcConfig {
std::shared_ptr<IMlcInstruments> Instruments();
// The port set for this run for an instrument type, or nothing.
std::optional<int32_t> RunPort(const QString& type);
// Sets the run's port for type (nothing removes it) and returns what was set before.
std::optional<int32_t> setRunPort(const QString& type, std::optional<int32_t> port);
}  // namespace HostMlcConfig

// Which device a serial port number stands for: a device set for this run (the host
// application's option), else the registry text value "COM<n>" under RegistryKeys::Ports; an
// empty text where neither names one. Installed as the platform's port lookup (setPortLookup) by
// the host application, and by tests that set a run's device.
namespace HostPortConfig {
QString DevicePath(int port);
// The device set for this run for a port, or nothing.
std::optional<QString> RunDevice(int port);
// Sets the run's device for port (nothing removes it) and returns what was set before.
std::optional<QString> setRunDevice(const int& port, std::optional<QString> device);
}  // namespace HostPortConfig

}  // namespace host
