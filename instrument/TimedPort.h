#pragma once
// The serial line and the timer that measures its time-outs.
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"

#include <functional>
#include <memory>

namespace vti {

class TimedPort {
public:
    TimedPort();

    platform::SerialLine& Comm() { return *m_comm; }
    // Restarts the timer with a new interval.
    void StartTimer(int ms);
    void StopTimer();
    // Raised on every tick; the tick itself does not stop the timer.
    std::function<void()> TimeOut;

private:
    std::unique_ptr<platform::SerialLine> m_comm;
    platform::Timer m_tmr;
};

}  // namespace vti
