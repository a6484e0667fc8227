// A million curves through the Silhouette builder and on as a CAMEO stream into a transport that
// takes everything at once, against the same curves through the Graphtec builder alone in the same
// run. Goal: under a second for the million, within 1.2 times the Graphtec builder.

#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"
#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/drivers/NuboDeviceSilhouette.h"
#include "devices/finder/NuboUsbBase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCurves = 1000000;

class SinkTransport : public CZR_NuboDevice_GenericBase {
public:
    SinkTransport() : CZR_NuboDevice_GenericBase(nullptr) {}
    bool FindDevice(int, int, const char16_t*) override { return true; }
    [[nodiscard]] bool Open(const CZR_DeviceCommSettings&) override { return true; }
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const uint8_t* data, int length, int* written) override
    {
        benchmark::DoNotOptimize(data);
        bytes += static_cast<size_t>(length);
        *written = length;
        return true;
    }
    [[nodiscard]] bool Read(uint8_t*, int, int* read) override
    {
        *read = 0;
        return false;
    }
    size_t bytes = 0;
};

class SinkFinder : public CZR_NuboUsb_Base {
public:
    SinkFinder() { Store(SlotSerial, std::make_unique<SinkTransport>()); }
};

class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>*) override { return true; }
};

// Short curves of some 30 units: two flattened points each, a path of ten per move.
template <class Builder> void Feed(Builder& builder)
{
    builder.Begin();
    for (int i = 0; i < kCurves; ++i) {
        const double x = (i % 1000) * 3.0;
        const double y = (i / 1000) * 3.0;
        if (i % 10 == 0)
            builder.Move(x, y);
        builder.CutCurve(x, y, x + 10, y + 5, x + 20, y + 5, x + 30, y);
        if (i % 10 == 9)
            builder.EndPath(false);
    }
}

void BM_SilhouetteBuilderAndCameoStream(benchmark::State& state)
{
    NoPauseClock clock;
    CZR_DriverClock* previous = SetDriverClock(&clock);
    for (auto _ : state) {
        SinkFinder finder;
        CZR_NuboDeviceSilhouetteCameo driver;
        driver.finder = &finder;
        driver.opened = 1;
        auto builder = std::make_unique<CZR_NuboSilhouetteCommandBuilder>();
        Feed(*builder);
        driver.builder = std::move(builder);
        benchmark::DoNotOptimize(driver.SendPaths(nullptr));
        driver.finder = nullptr;
    }
    SetDriverClock(previous);
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_SilhouetteBuilderAndCameoStream)->Unit(benchmark::kMillisecond);

void BM_GraphtecBuilderSameCurves(benchmark::State& state)
{
    for (auto _ : state) {
        CZR_NuboGraphtecCommandBuilder builder;
        Feed(builder);
        benchmark::DoNotOptimize(builder.GetCommandCount());
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_GraphtecBuilderSameCurves)->Unit(benchmark::kMillisecond);

} // namespace
