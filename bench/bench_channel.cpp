// The serial channel through a real serial port: zur880-sim on a pseudo-terminal answering at
// once. Reports the median round trip of an exchange and the CPU share of a 2 s wait.
#include "sim/SimProcess.h"
#include "host/Instruments.h"
#include "instrument/CChannel.h"
#include "support/CpuTime.h"
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Members are built in this order and destroyed in reverse: sim has to exist before device 9 can
// be mapped to its path, and the channel goes first, while the simulator and both settings are
// still in place.
struct Connected {
    SimProcess sim{{QStringLiteral("--remote")}};
    platform::Scoped<platform::setPortLookup> lookup{host::HostPortConfig::DevicePath};
    platform::Scoped<host::HostPortConfig::setRunDevice> device{9, sim.devicePath()};
    vti::CChannel channel;
    Connected()
    {
        channel.OpenPort(9);
    }
};

void ExchangeOverPty(benchmark::State& state)
{
    platform::QtMessageLoop ql;
    platform::Scoped<platform::setLoop> scope(&ql);
    // Declared after scope, so the connection is gone before the loop is taken out again.
    Connected c;
    std::vector<double> us;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(c.channel.Transmit(QStringLiteral("read_meter"), QStringLiteral("OK\r\n")));
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    // With the 200 iterations set below this is index 100, the upper of the two middle values;
    // they are not averaged.
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["max_us"] = us.back();
}
BENCHMARK(ExchangeOverPty)->Iterations(200)->Unit(benchmark::kMicrosecond);

void WaitCpuShare(benchmark::State& state)
{
    platform::QtMessageLoop ql;
    platform::Scoped<platform::setLoop> scope(&ql);
    Connected c;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        c.channel.Wait(2000);
        // Processor seconds over wall seconds: 0.02 s used during a wait of 2 s gives 1 percent.
        state.counters["cpu_share_percent"] = 100.0 * (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(WaitCpuShare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
