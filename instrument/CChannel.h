#pragma once
// The instrument library's line to the analyzer: one port at 9600 baud, 8N1; one command at a
// time, optionally waiting for the reply to end with an acknowledgement; interruptible by Abort.
#include "instrument/TimedPort.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vti {

class CChannel {
public:
    CChannel() = default;
    ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    static constexpr int32_t StateClosed = 0;
    static constexpr int32_t StateOpen = 2;
    static constexpr int32_t StateBusy = 3;
    static constexpr int AckTimeOutMs = 4000;

    int32_t State() const { return m_state; }
    bool TimeOut() const { return m_timeOut; }
    int16_t Port() const { return m_port; }
    // The port as messages name it: its number, and the device it stands for where the line
    // names one ("1 (/dev/ttyUSB0)").
    QString PortName() const;
    // Ends the running exchange or wait; nothing else.
    void Abort() { m_abort = true; }
    void OpenPort(int32_t portNumber);
    // Never fails.
    void ClosePort();
    // Sends command (CR LF appended unless it ends so) and, when ack is given, waits up to
    // 4000 ms until the received text ends with it. Returns the received text, or an empty text
    // without an acknowledgement or after an abort. The reply of an exchange cut short is
    // awaited first (up to 4000 ms) and dropped.
    QString Transmit(const QString& command, const QString& ack = QString());
    void Wait(int16_t ms);
    // A line that failed or whose device went away ends the running exchange or wait at once
    // with errVTI_PortLost, and the channel is closed. CheckLine does the same between them.
    void CheckLine();
    // Told when the line fails, also while nothing is being said (an operator's screen is up).
    std::function<void()> LineLost;

    bool TestAbortFlag() const { return m_testAbortFlag; }
    void setTestAbortFlag(bool v) { m_testAbortFlag = v; }
    bool TransmitReceiveFlag() const { return m_transmitReceiveFlag; }
    void setTransmitReceiveFlag(bool v) { m_transmitReceiveFlag = v; }

private:
    void ResetFlags();
    // Waits up to 4000 ms, or until an abort, until what has come in ends with ack.
    bool AwaitAck(const QString& ack, QString& received);
    void onPortTimeOut();
    // The open port, or errVTI_NotOpen when it went away (closed while this call waited).
    TimedPort& port();
    bool lineLost() const;

    int32_t m_state = StateClosed;
    int16_t m_port = 0;
    QString m_device;
    bool m_abort = false;
    bool m_timeOut = false;
    // The acknowledgement of an exchange cut short: awaited before the next exchange.
    QString m_lateAck;
    bool m_testAbortFlag = false;
    bool m_transmitReceiveFlag = false;
    std::unique_ptr<TimedPort> m_timedPort;
};

}  // namespace vti
