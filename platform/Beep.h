#pragma once
// The bell of a silent check: a key that a field does not take, a value put back.
#include <QtGlobal>

namespace platform {

void beep();
// How often the bell has rung in this process; a test reads the difference.
quint64 beepCount();

}  // namespace platform
