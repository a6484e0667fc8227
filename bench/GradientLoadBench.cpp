// A gradient preset file of a million stops written from the last offset to the first, the order
// that costs most when each stop is put into the sorted list on its own.
#include "core/FilePath.h"
#include "core/Gradient.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& ReversedStopsFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/nubo-bench-stops-" + std::to_string(getpid()) +
                           ".grad";
        std::string text = "<gradient name=\"many\" type=\"linear\">\n";
        constexpr int kStops = 1000000;
        char buffer[96];
        for (int i = kStops; i-- > 0;) {
            std::snprintf(buffer, sizeof buffer, "<stop offset=\"%.7f\" color=\"%d\" opacity=\"1\" />\n",
                          double(i) / kStops, i);
            text += buffer;
        }
        text += "</gradient>\n";
        if (FILE* file = std::fopen(name.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        std::atexit([] { std::remove(ReversedStopsFile().c_str()); });
        return name;
    }();
    return path;
}

void BM_GradientLoadMillionReversedStops(benchmark::State& state)
{
    const std::string& path = ReversedStopsFile();
    const FilePath file(std::u16string(path.begin(), path.end()));
    for (auto _ : state) {
        CZR_NuboGradient gradient;
        if (!gradient.Load(file))
            state.SkipWithError("the stops file did not load");
        benchmark::DoNotOptimize(gradient.GetStopCount());
    }
}
BENCHMARK(BM_GradientLoadMillionReversedStops)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
