// A device check as zur880-host runs it: the main job's sequence in the program's own process on
// simulated time (wall time and processor time of the whole program, start-up included), and a
// sequence of many tests with their results written to a file and read back, against its size.
#include "host/RegistryKeys.h"
#include "host/SequenceFile.h"
#include "platform/Registry.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/library/PlugIn.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MModuleUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QTemporaryDir* g_dir = nullptr;

double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool host(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(ZUR880_HOST_PATH), arguments);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || p.exitCode() == 3);
}

// zur880-host run of the main job's sequence: the IEC 60601-1 group for a device with a BF module
// of 5 leads and a CF module of 1 lead, 43 readings.
void MainJobRun(benchmark::State& state)
{
    const QString file = g_dir->filePath(QStringLiteral("check.xml"));
    if (!QFile::exists(file) &&
        !host({QStringLiteral("new"), file, QStringLiteral("--module"), QStringLiteral("ECG:BF:5"), QStringLiteral("--module"),
               QStringLiteral("Cath:CF:1"), QStringLiteral("100")})) {
        state.SkipWithError("zur880-host new failed");
        return;
    }
    const QString out = g_dir->filePath(QStringLiteral("results.xml"));
    double cpu = 0;
    for (auto _ : state) {
        const double before = childCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        if (!host({QStringLiteral("run"), file, QStringLiteral("--results"), out})) {
            state.SkipWithError("zur880-host run failed");
            return;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        cpu += childCpuSeconds() - before;
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu / double(state.iterations()));
}
BENCHMARK(MainJobRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The started plug-in, for the elements to be made from their templates.
std::shared_ptr<plugin::CPlugInZUR880> plugIn()
{
    static const std::shared_ptr<plugin::CPlugInZUR880> started = [] {
        platform::Registry::createKey(host::RegistryKeys::Full(host::RegistryKeys::PlugIn));
        auto p = plugin::CreatePlugIn();
        p->Initialize(nullptr);
        return p;
    }();
    return started;
}

// n protective-earth tests, each with one stored reading.
std::vector<host::TestElementPtr> measuredTests(int n)
{
    std::vector<host::TestElementPtr> tests;
    for (int i = 0; i < n; ++i) {
        const host::TestElementPtr test = plugIn()->CreateTest(400);
        test->setID(i + 1);
        host::query<plugin::IAutoTest>(test)->ResetResult(plugin::EResetMode::Clear);
        const auto result = std::dynamic_pointer_cast<plugin::CResultData>(test->Result());
        auto m = std::make_shared<plugin::CMeasurement>();
        m->Init(QStringLiteral("::ST"), QStringLiteral("Protective earth resistance"), 2, nullptr, false);
        m->setUnit(QStringLiteral("Ohm"));
        m->setValue(QVariant::fromValue<float>(0.1f + float(i % 50) / 1000.0f));
        m->setStatus(plugin::EResultStatus::Passed);
        result->AddMeasurement(m, QString());
        result->setStatus(plugin::EResultStatus::Passed);
        tests.push_back(test);
    }
    return tests;
}

// Writes the sequence with its results to a file and reads it back.
void SequenceSavedAndLoaded(benchmark::State& state)
{
    const std::vector<host::TestElementPtr> tests = measuredTests(int(state.range(0)));
    const QString path = g_dir->filePath(QStringLiteral("sequence.xml"));
    for (auto _ : state) {
        const auto file = host::SequenceFile::Create();
        host::SequenceFile::SetElements(file, tests);
        file->Save(path);
        const std::vector<host::TestElementPtr> loaded = host::SequenceFile::Elements(host::SequenceFile::Load(path));
        if (loaded.size() != tests.size()) {
            state.SkipWithError("the file did not hold every test");
            return;
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SequenceSavedAndLoaded)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    g_dir = &dir;
    // The plug-in's settings in a registry of the benchmark's own.
    qputenv("ZUR880_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plugin::MModuleUtils::SetPlugIn(nullptr);
    return 0;
}
