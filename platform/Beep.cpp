/*
 * Counts each ring in a process-wide atomic before sounding the application's bell.
 */
#include "platform/Beep.h"

#include <QApplication>
#include <atomic>

namespace platform {

namespace {
std::atomic<quint64> g_beeps{0};
}

void beep()
{
    ++g_beeps;
    QApplication::beep();
}

quint64 beepCount()
{
    return g_beeps;
}

}  // namespace platform
