/*
 * Joins a serial line to a restartable timer; a tick that finds TimeOut empty passes without
 * effect.
 */
#include "instrument/TimedPort.h"

namespace vti {

TimedPort::TimedPort() : m_comm(platform::createSerialLine())
{
    m_tmr.onTimeout = [this] {
        if (TimeOut)
            TimeOut();
    };
}

void TimedPort::StartTimer(int ms)
{
    m_tmr.stop();
    m_tmr.setInterval(ms);
    m_tmr.start();
}

void TimedPort::StopTimer()
{
    m_tmr.stop();
}

}  // namespace vti
