/*
 * Couples a serial line with a timer and passes each tick to the handler in TimeOut, if one is
 * set.
 */
#include "instrument/FPort.h"

namespace vti {

FPort::FPort() : m_comm(platform::createSerialLine())
{
    m_tmr.onTimeout = [this] {
        if (TimeOut)
            TimeOut();
    };
}

void FPort::StartTimer(int iTmOut)
{
    m_tmr.stop();
    m_tmr.setInterval(iTmOut);
    m_tmr.start();
}

void FPort::StopTimer()
{
    m_tmr.stop();
}

}  // namespace vti
