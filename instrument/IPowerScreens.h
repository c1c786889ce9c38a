#pragma once
// The operator's screens around a change of the outlet's power, as the instrument sees them, so
// that the code that drives the analyzer needs no display; the screens themselves are in
// instrument/ui. Each screen is shown modally with owner as its owner.
#include <QString>
#include <cstdint>

class QWidget;

namespace vti {

class IPowerScreens {
public:
    virtual ~IPowerScreens() = default;
    // The stop screen before (or after) a change that switches the outlet on and/or off; whether
    // the operator chose Stop Test.
    virtual bool Stop(bool beforeChange, bool toOn, bool toOff, QWidget* owner) = 0;
    // The settling countdown of seconds after (or, with before, ahead of) a change to the state
    // lidOnOff names; whether the operator chose Stop Test.
    virtual bool Wait(const QString& lidOnOff, int32_t seconds, QWidget* owner, bool before) = 0;
    // Closes the screen on show, if any: it has nothing left to wait for.
    virtual void Close() = 0;
};

}  // namespace vti
