#pragma once
// The host's probe for an analyzer on a serial port: wakes it, asks for its identification and
// serial number with short time-outs, and tells what answered. Silence is no failure.
#include "host/IUnknown.h"
#include "instrument/TimedPort.h"
#include "instrument/ZurNames.h"

#include <QString>
#include <memory>

namespace vti {

// What a query found: status 0 nothing recognised, 1 an analyzer in local mode, 2 an analyzer.
struct MtiQueryRecord {
    QString type;
    QString serialNumber;
    QString firmware;
    int32_t status = 0;
    bool operator==(const MtiQueryRecord&) const = default;
};

class IOlvexMLCQuery : public virtual host::IUnknown {
public:
    virtual QString MtiType() = 0;
    virtual QString SerialNo() = 0;
    virtual QString FWVersion() = 0;
    virtual MtiQueryRecord QueryMTI(int32_t portNumber) = 0;
};

class CZurMlcQuery final : public IOlvexMLCQuery {
public:
    QString MtiType() override { return Names::ZUR880; }
    QString SerialNo() override { return m_serialNo; }
    QString FWVersion() override { return m_fwVersion; }
    // A port that cannot be opened gives the empty record (status 0).
    MtiQueryRecord QueryMTI(int32_t portNumber) override;
    // Why the last query's port could not be opened, in the system's words where it gives them
    // ("Port not found" where it does not); empty when it opened.
    QString PortFailure() const { return m_portFailure; }

private:
    void OpenPort(int32_t port);
    void ClosePort();
    QString TransmitReceive(const QString& text, const QString& ack, int ms);
    void onPortTimeOut();

    std::unique_ptr<TimedPort> m_timedPort;
    bool m_timeOut = false;
    QString m_serialNo;
    QString m_fwVersion;
    QString m_portFailure;
};

}  // namespace vti
