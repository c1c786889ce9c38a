#pragma once
// The guide of a --gui run in the test's own process, as a person at it follows it: the window
// that is open now, each change of its run state and the end of each run in it.
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/runui/FTestGuide.h"

#include <functional>

class GuideRuns {
public:
    GuideRuns(std::function<void(int32_t)> stateChanged, std::function<void()> runEnded)
        : m_stateChanged(std::move(stateChanged)), m_runEnded(std::move(runEnded))
    {
    }

    // Called when a guide window is shown: whether it is one not followed before (from now on it
    // is).
    bool follow()
    {
        auto guide = std::dynamic_pointer_cast<plugin::FTestGuide>(plugin::MGlobalTestGuide::TestGuide());
        if (!guide || guide.get() == m_guide)
            return false;
        m_guide = guide.get();
        QObject::connect(m_guide, &plugin::FTestGuide::RunStateChanged, m_guide, [this](int32_t state) {
            if (m_stateChanged)
                m_stateChanged(state);
            if (state == 1)
                m_running = true;
            if (state != 0 || !m_running)
                return;
            m_running = false;
            m_runEnded();
        });
        return true;
    }

    plugin::FTestGuide* guide() const { return m_guide; }

private:
    std::function<void(int32_t)> m_stateChanged;
    std::function<void()> m_runEnded;
    plugin::FTestGuide* m_guide = nullptr;
    bool m_running = false;
};
