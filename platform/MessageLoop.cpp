/*
 * Fires timers in order of due time, then of sequence number, on a real or a virtual clock. Each
 * timer has an entry in m_timers and a key in m_queue, which have to change together. fireOneDue
 * runs at most one callback a call: the Qt loop calls it from a single alarm that timersChanged
 * sets for the nearest due time, while the virtual loop moves its clock straight to that time.
 * Code reaches the loop in use through loop().
 */
#include "platform/MessageLoop.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <utility>

namespace platform {

MessageLoop::~MessageLoop() = default;

TimerId MessageLoop::addTimer(int intervalMs, bool repeat, std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    Entry e;
    e.interval = std::max(0, intervalMs);
    e.due = now() + e.interval;
    // Timers due at the same millisecond fire in the order they were queued.
    e.seq = m_nextSeq++;
    e.repeat = repeat;
    e.fn = std::make_shared<std::function<void()>>(std::move(fn));
    m_queue.emplace(e.due, e.seq, id);
    m_timers.emplace(id, std::move(e));
    timersChanged();
    return id;
}

TimerId MessageLoop::startTimer(int intervalMs, std::function<void()> onTick)
{
    // A repeating timer of 0 ms would never let time pass.
    return addTimer(std::max(1, intervalMs), true, std::move(onTick));
}

TimerId MessageLoop::singleShot(int delayMs, std::function<void()> fn)
{
    return addTimer(delayMs, false, std::move(fn));
}

void MessageLoop::stopTimer(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // The key is found only if due and seq equal those in the entry, so whoever changes one has to
    // change the other.
    m_queue.erase({it->second.due, it->second.seq, id});
    m_timers.erase(it);
    timersChanged();
}

bool MessageLoop::isTimerActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

qint64 MessageLoop::nextDue() const
{
    return m_queue.empty() ? -1 : std::get<0>(*m_queue.begin());
}

bool MessageLoop::fireOneDue(qint64 t)
{
    if (m_queue.empty() || std::get<0>(*m_queue.begin()) > t)
        return false;
    const auto [due, seq, id] = *m_queue.begin();
    m_queue.erase(m_queue.begin());
    auto it = m_timers.find(id);
    // The handler may stop its own timer or start others, and may wait in a nested loop:
    // keep the function alive and settle the entry before calling it.
    std::shared_ptr<std::function<void()>> fn = it->second.fn;
    if (it->second.repeat) {
        // With due 100 and interval 50, firing at 120 sets 150, but firing at 400 sets 400: one
        // late tick follows at once and the other missed ones are dropped.
        it->second.due = std::max(due + it->second.interval, t);
        it->second.seq = m_nextSeq++;
        m_queue.emplace(it->second.due, it->second.seq, id);
    } else {
        m_timers.erase(it);
    }
    // Done before the callback, so the alarm is already set if the callback waits in a nested
    // loop.
    timersChanged();
    (*fn)();
    return true;
}

void MessageLoop::delay(int ms)
{
    bool elapsed = false;
    const TimerId id = singleShot(ms, [&elapsed] { elapsed = true; });
    try {
        waitUntil([&elapsed] { return elapsed; });
    } catch (...) {
        // The timer's function refers to the local elapsed, so it must not outlive this call.
        // After a normal wait the single shot has already removed itself.
        stopTimer(id);
        throw;
    }
}

// --- Qt loop -------------------------------------------------------------------------------

struct QtMessageLoop::Clock {
    QElapsedTimer timer;
};

QtMessageLoop::QtMessageLoop() : m_clock(std::make_unique<Clock>()), m_alarm(std::make_unique<QTimer>())
{
    m_clock->timer.start();
    m_alarm->setSingleShot(true);
    m_alarm->setTimerType(Qt::PreciseTimer);
    // Timers fire from the alarm, so they also run inside loops that Qt itself runs.
    QObject::connect(m_alarm.get(), &QTimer::timeout, [this] { onAlarm(); });
}

QtMessageLoop::~QtMessageLoop() = default;

qint64 QtMessageLoop::now() const
{
    return m_clock->timer.elapsed();
}

void QtMessageLoop::onAlarm()
{
    fireOneDue(now());
    // An alarm that comes early fires nothing, and fireOneDue then leaves it unset; this sets it
    // again.
    timersChanged();
}

void QtMessageLoop::timersChanged()
{
    const qint64 due = nextDue();
    if (due < 0) {
        m_alarm->stop();
        return;
    }
    // An overdue timer gives 0. One more than a day off wakes the alarm after a day, finds nothing
    // due and sets it again.
    m_alarm->start(int(std::clamp<qint64>(due - now(), 0, 24 * 3600 * 1000)));
}

void QtMessageLoop::waitUntil(const std::function<bool()>& done)
{
    // Sleeps until some event arrives, so done is tested again only after one; the alarm's timeout
    // counts as such.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtMessageLoop::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// --- virtual loop --------------------------------------------------------------------------

void VirtualMessageLoop::pumpQt()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void VirtualMessageLoop::waitUntil(const std::function<bool()>& done)
{
    for (;;) {
        pumpQt();
        if (done())
            return;
        const qint64 due = nextDue();
        if (due < 0)
            raise(errors::LoopDeadlock, QStringLiteral("VirtualMessageLoop"),
                  QStringLiteral("A wait cannot end: no timer is left to fire at %1 ms.").arg(m_now));
        // At 100 with the next timer due at 250, the clock jumps to 250 without real waiting; an
        // overdue timer never turns it back.
        m_now = std::max(m_now, due);
        fireOneDue(m_now);
    }
}

void VirtualMessageLoop::processEvents()
{
    pumpQt();
    // The clock stands still here, but timers that callbacks add with no delay still run.
    while (fireOneDue(m_now))
        pumpQt();
}

// --- the current loop ----------------------------------------------------------------------

namespace {
MessageLoop* g_current = nullptr;
std::unique_ptr<QtMessageLoop> g_default;
}  // namespace

MessageLoop& loop()
{
    // An installed loop is borrowed and has to outlive its use; the default one is made on first
    // need and owned here.
    if (g_current)
        return *g_current;
    if (!g_default)
        g_default = std::make_unique<QtMessageLoop>();
    return *g_default;
}

MessageLoop* setLoop(MessageLoop* l)
{
    return std::exchange(g_current, l);
}

// --- form timer ----------------------------------------------------------------------------

Timer::~Timer()
{
    stop();
}

void Timer::start(int ms)
{
    m_interval = ms;
    start();
}

void Timer::start()
{
    stop();
    // Remembered because an id means something only to the loop that gave it, and the current loop
    // may have changed by the time stop runs.
    m_loop = &loop();
    m_id = m_loop->startTimer(m_interval, [this] {
        // Read at each tick, so onTimeout may be set or replaced while the timer runs.
        if (onTimeout)
            onTimeout();
    });
}

void Timer::stop()
{
    if (m_loop && m_id)
        m_loop->stopTimer(m_id);
    m_loop = nullptr;
    m_id = 0;
}

bool Timer::isActive() const
{
    return m_loop && m_id && m_loop->isTimerActive(m_id);
}

}  // namespace platform
