/*
 * Runs the same kinds of wait and timer on two message loops: a virtual one whose clock moves
 * without real time passing, and a Qt one on the real clock. Each test installs its loop through
 * Scoped before it starts a timer or a modal wait, because Timer and showModal are not handed a
 * loop. Times on the virtual loop are compared exactly, those on the Qt loop only against bounds.
 */
#include "platform/Error.h"
#include "platform/MessageLoop.h"
#include "platform/Modal.h"

#include <QDialog>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <time.h>

using namespace platform;

namespace {
// CPU time of the whole process, which stands still while it sleeps. Only the difference between
// two readings is of use.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
}  // namespace

TEST(VirtualLoop, LongWaitCostsNoRealTimeAndTimersFireInOrder)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    std::vector<std::pair<int, qint64>> fired;
    // Started first but due last, so firing in order of start alone would fail the test.
    vl.singleShot(3000, [&] { fired.push_back({3, vl.now()}); });
    vl.singleShot(1000, [&] { fired.push_back({1, vl.now()}); });
    vl.singleShot(1000, [&] { fired.push_back({2, vl.now()}); });  // same instant: in order of start
    QElapsedTimer real;
    real.start();
    const qint64 start = vl.now();
    vl.delay(5000);
    EXPECT_EQ(vl.now() - start, 5000);
    EXPECT_LT(real.elapsed(), 1000);
    const std::vector<std::pair<int, qint64>> expected{{1, 1000}, {2, 1000}, {3, 3000}};
    EXPECT_EQ(fired, expected);
}

TEST(VirtualLoop, RepeatingTimerTicksUntilStoppedFromItsOwnHandler)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    std::vector<qint64> ticks;
    // Declared before the timer starts because the handler captures it by reference and needs the
    // id that startTimer returns.
    TimerId id = 0;
    id = vl.startTimer(1000, [&] {
        ticks.push_back(vl.now());
        if (ticks.size() == 3)
            vl.stopTimer(id);
    });
    // Long enough for ten ticks, so exactly three shows that the stop took effect.
    vl.delay(10000);
    EXPECT_EQ(ticks, (std::vector<qint64>{1000, 2000, 3000}));
    EXPECT_FALSE(vl.isTimerActive(id));
}

TEST(VirtualLoop, NestedWaitInsideATimerHandlerKeepsTime)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    qint64 innerEnd = -1;
    bool outerDone = false;
    vl.singleShot(100, [&] {
        vl.delay(500);  // a modal wait inside an event
        innerEnd = vl.now();
    });
    vl.singleShot(300, [&] { outerDone = true; });
    vl.waitUntil([&] { return innerEnd >= 0 && outerDone; });
    // The handler starts at 100 and waits 500. The timer due at 300 fires inside that wait and
    // must not shift its end.
    EXPECT_EQ(innerEnd, 600);
}

TEST(VirtualLoop, AWaitThatCanNeverEndRaisesInsteadOfHanging)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    try {
        // No timer is pending, so nothing could ever change the condition.
        vl.waitUntil([] { return false; });
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errors::LoopDeadlock);
    }
}

TEST(VirtualLoop, FormTimerRunsOnTheLoopAndStopsWithItsOwner)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    int ticks = 0;
    {
        // The inner scope destroys the timer before the second delay. Ticks fall at 250, 500, 750
        // and 1000, and a timer still running would add more.
        Timer t;
        t.onTimeout = [&] { ++ticks; };
        t.start(250);
        vl.delay(1001);
        EXPECT_TRUE(t.isActive());
    }
    vl.delay(1000);
    EXPECT_EQ(ticks, 4);
}

TEST(VirtualLoop, ShowModalReturnsWhenTheWidgetIsHidden)
{
    VirtualMessageLoop vl;
    Scoped<setLoop> scope(&vl);
    QDialog owner;
    QDialog dialog;
    QWidget* seen = nullptr;
    // Queued before showModal, which does not return until the dialog is hidden.
    vl.singleShot(2000, [&] {
        seen = topModal();
        dialog.hide();
    });
    showModal(&dialog, &owner);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(vl.now(), 2000);
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(dialog.parentWidget(), nullptr);  // the owner only holds it while it is shown
}

TEST(QtLoop, OneSecondWaitSleepsInsteadOfSpinning)
{
    QtMessageLoop ql;
    Scoped<setLoop> scope(&ql);
    QElapsedTimer wall;
    const double cpu0 = processCpuSeconds();
    wall.start();
    ql.delay(1000);
    const double cpu = processCpuSeconds() - cpu0;
    const double seconds = double(wall.elapsed()) / 1000.0;
    EXPECT_GE(seconds, 0.99);
    EXPECT_LT(seconds, 1.5);
    // A wait that spins would use close to a full second of CPU, a ratio near 1.
    EXPECT_LT(cpu / seconds, 0.05) << "CPU " << cpu << " s in " << seconds << " s";
}

TEST(QtLoop, TimersFireInOrderOnTheRealClock)
{
    QtMessageLoop ql;
    Scoped<setLoop> scope(&ql);
    std::vector<int> order;
    ql.singleShot(60, [&] { order.push_back(2); });
    ql.singleShot(20, [&] { order.push_back(1); });
    ql.waitUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Only a lower bound, since the second timer is due at 60 ms and a busy machine may run it
    // later.
    EXPECT_GE(ql.now(), 60);
}
