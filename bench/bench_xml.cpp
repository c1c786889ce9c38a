// What stored results and module setups cost: saving a result or a setup into a document, parsing
// the document's text, and loading the object back from it, for 1,000 and 10,000 entries.
#include "host/HostXml.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CResultData.h"

#include <benchmark/benchmark.h>

namespace {

using plugin::CMeasurement;
using plugin::CModule;
using plugin::CModuleSetup;
using plugin::CResultData;
using plugin::EResultStatus;

// A multi test's result: one row per module, class and lead, as a long run leaves it.
std::shared_ptr<CResultData> resultOf(int n)
{
    auto result = std::make_shared<CResultData>();
    for (int i = 0; i < n; ++i) {
        auto m = std::make_shared<CMeasurement>();
        // Ten leads share a module number: i = 23 gives "::3::BF#R4", and every row's name is
        // different.
        m->Init(QStringLiteral("::%1::BF#R%2").arg(i / 10 + 1).arg(i % 10 + 1), QStringLiteral("Patient leakage R%1").arg(i % 10 + 1), 7,
                nullptr, false);
        m->setUnit(QStringLiteral("uA"));
        // The values run from 0.0 to 9.6 and start again after 97 rows.
        m->setValue(QVariant::fromValue<float>(float(i % 97) / 10.0f));
        m->setStatus(EResultStatus::Passed);
        result->AddMeasurement(m, QString());
    }
    return result;
}

// A setup of n modules, each with one lead and a code of its own, "ECG 1" up to "ECG n", so that
// the text grows with n.
std::shared_ptr<CModuleSetup> setupOf(int n)
{
    auto setup = std::make_shared<CModuleSetup>();
    for (int i = 0; i < n; ++i) {
        auto module = std::make_shared<CModule>();
        module->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("ECG %1").arg(i + 1), true);
        module->setLeads(1);
        module->setFirstLead(1);
        setup->Add(module, 0);
    }
    return setup;
}

// The saved text of object.
template <class T>
QString savedText(T& object)
{
    // The document comes first because the object saves itself with it; the element it returns
    // then becomes the root.
    auto doc = host::HostXml::CreateDocument();
    doc->SetRootElement(object.Save(doc));
    return doc->Xml();
}

// The object is made once, outside the timing. Each pass uses a new document, so it never meets
// the root of the pass before, and the time covers creating the document, saving into it and
// producing its text.
template <class T>
void Save(benchmark::State& state, std::shared_ptr<T> (*make)(int))
{
    const auto object = make(int(state.range(0)));
    for (auto _ : state) {
        auto doc = host::HostXml::CreateDocument();
        doc->SetRootElement(object->Save(doc));
        benchmark::DoNotOptimize(doc->Xml());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Making the object and its text is done before the loop, which times only a new document and the
// parsing of the same text.
template <class T>
void Parse(benchmark::State& state, std::shared_ptr<T> (*make)(int))
{
    const QString text = savedText(*make(int(state.range(0))));
    for (auto _ : state) {
        auto doc = host::HostXml::CreateDocument();
        doc->LoadXml(text);
        benchmark::DoNotOptimize(doc->RootElement());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The text is parsed once and every pass reads the same root. A new T each time keeps entries from
// piling up; making and destroying it is part of the measured time.
template <class T>
void Load(benchmark::State& state, std::shared_ptr<T> (*make)(int))
{
    auto doc = host::HostXml::CreateDocument();
    doc->LoadXml(savedText(*make(int(state.range(0)))));
    const host::XmlElementPtr root = doc->RootElement();
    for (auto _ : state) {
        T loaded;
        loaded.Load(root, nullptr);
        benchmark::DoNotOptimize(loaded.Count());
    }
    // Counted in entries, not passes, so the rates for 1,000 and 10,000 can be compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The maker passed here decides T: &resultOf gives CResultData, &setupOf gives CModuleSetup.
BENCHMARK_CAPTURE(Save, Measurements, &resultOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, Measurements, &resultOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Measurements, &resultOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, Modules, &setupOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, Modules, &setupOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Modules, &setupOf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
