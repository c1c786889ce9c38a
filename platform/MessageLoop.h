#pragma once
// The one message loop of the process. Every wait of the system (a reply, a delay, a countdown,
// an operator's decision) is a waitUntil on it: it runs events and timers until the condition
// holds and blocks in between. Two implementations: Qt's event loop on the real clock, and
// virtual time for tests, where the clock jumps to the next timer whenever everything waits.
#include "platform/Scoped.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

class QTimer;

namespace platform {

using TimerId = quint64;

class MessageLoop {
public:
    virtual ~MessageLoop();

    // Milliseconds since the loop was created; never goes back.
    virtual qint64 now() const = 0;

    // Runs events and timers until done() holds; checks done() after every event. Blocks (never
    // spins) while nothing happens.
    virtual void waitUntil(const std::function<bool()>& done) = 0;

    // Runs what is pending at this instant without waiting for more.
    virtual void processEvents() = 0;

    // A repeating timer: onTick runs every intervalMs until stopTimer.
    TimerId startTimer(int intervalMs, std::function<void()> onTick);
    // A one-off: fn runs once, delayMs from now.
    TimerId singleShot(int delayMs, std::function<void()> fn);
    void stopTimer(TimerId id);
    bool isTimerActive(TimerId id) const;

    // Blocks in the loop for ms milliseconds.
    void delay(int ms);

protected:
    // Fires the earliest timer that is due at or before t. Returns false when none is due.
    bool fireOneDue(qint64 t);
    // Due time of the earliest timer, or -1 when there is none.
    qint64 nextDue() const;
    // Called whenever the earliest due time may have changed.
    virtual void timersChanged() {}

private:
    TimerId addTimer(int intervalMs, bool repeat, std::function<void()> fn);

    struct Entry {
        qint64 due = 0;
        quint64 seq = 0;
        int interval = 0;
        bool repeat = false;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::map<TimerId, Entry> m_timers;
    std::set<std::tuple<qint64, quint64, TimerId>> m_queue;
    TimerId m_nextId = 1;
    quint64 m_nextSeq = 1;
};

// The loop that waits on Qt's event loop with the real clock.
class QtMessageLoop final : public MessageLoop {
public:
    QtMessageLoop();
    ~QtMessageLoop() override;
    qint64 now() const override;
    void waitUntil(const std::function<bool()>& done) override;
    void processEvents() override;

protected:
    void timersChanged() override;

private:
    void onAlarm();
    struct Clock;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<QTimer> m_alarm;
};

// The loop of the tests: time stands still while anything can run, and jumps to the next timer
// when everything waits. Qt's own events are still pumped, so offscreen widgets work.
class VirtualMessageLoop final : public MessageLoop {
public:
    qint64 now() const override { return m_now; }
    void waitUntil(const std::function<bool()>& done) override;
    void processEvents() override;

private:
    void pumpQt();
    qint64 m_now = 0;
};

// The process-wide loop. Until one is set, a QtMessageLoop is created on first use.
MessageLoop& loop();
// Makes loop() return l (not owned; nullptr goes back to the default Qt loop) and returns the one
// it replaces (nullptr: the default). Scoped<setLoop> makes a loop current for a scope.
MessageLoop* setLoop(MessageLoop* l);

// A form timer: interval, enabled, and a tick handler; runs on the loop current when started.
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimeout;

    void setInterval(int ms) { m_interval = ms; }
    void start();
    void start(int ms);
    void stop();
    bool isActive() const;

private:
    int m_interval = 0;
    MessageLoop* m_loop = nullptr;
    TimerId m_id = 0;
};

}  // namespace platform
