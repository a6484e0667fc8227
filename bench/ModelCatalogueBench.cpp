// Start-up builds every cutter model: each settings object is constructed with its marks and reset
// with every bit. Goal: all of them in 20 ms at most.

#include "cutters/CutterSettings.h"
#include "cutters/models/ModelClasses.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_ConstructAndResetEveryModel(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<CZR_NuboCutterSettings>> models;
        models.reserve(ModelClassNames().size());
        for (const char* name : ModelClassNames()) {
            models.push_back(CreateModelSettings(name, nullptr, u"Model"));
            models.back()->ResetDefaults(CZR_NuboCutterSettings::kResetAll);
        }
        benchmark::DoNotOptimize(models.data());
    }
    state.counters["models"] = static_cast<double>(ModelClassNames().size());
}
BENCHMARK(BM_ConstructAndResetEveryModel)->Unit(benchmark::kMillisecond);

} // namespace
