#pragma once
// The hidden port form: the serial control and the timer that measures time-outs. Never shown.
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"

#include <functional>
#include <memory>

namespace vti {

class FPort {
public:
    FPort();

    platform::SerialLine& Comm() { return *m_comm; }
    // Restarts the timer with a new interval.
    void StartTimer(int iTmOut);
    void StopTimer();
    // Raised on every tick; the tick itself does not stop the timer.
    std::function<void()> TimeOut;

private:
    std::unique_ptr<platform::SerialLine> m_comm;
    platform::Timer m_tmr;
};

}  // namespace vti
