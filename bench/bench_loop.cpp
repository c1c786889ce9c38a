// How much the message loop costs: timers on virtual time, and the process's CPU share while the
// Qt loop waits.
#include "support/CpuTime.h"
#include "platform/MessageLoop.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {
void VirtualTimers(benchmark::State& state)
{
    platform::VirtualMessageLoop vl;
    platform::Scoped<platform::setLoop> scope(&vl);
    for (auto _ : state) {
        int n = 0;
        for (int i = 0; i < 100; ++i)
            vl.singleShot(i * 10, [&n] { ++n; });
        vl.waitUntil([&n] { return n == 100; });
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(VirtualTimers);

void QtWaitCpuShare(benchmark::State& state)
{
    platform::QtMessageLoop ql;
    platform::Scoped<platform::setLoop> scope(&ql);
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        ql.delay(int(state.range(0)));
        state.counters["cpu_share_percent"] = 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(QtWaitCpuShare)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
