// One million pen commands through the HPGL driver base into a transport that takes everything
// at once, pacing off, against writing the same bytes to it straight. Goal: under a second for the
// million, within three times the straight write.

#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "devices/finder/NuboUsbBase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCommands = 1000000;

class NullTransport : public CZR_NuboDevice_GenericBase {
public:
    NullTransport() : CZR_NuboDevice_GenericBase(nullptr) {}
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

class NullFinder : public CZR_NuboUsb_Base {
public:
    NullTransport* transport;
    NullFinder()
    {
        auto made = std::make_unique<NullTransport>();
        transport = made.get();
        Store(SlotSerial, std::move(made));
    }
};

class NoPause : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>*) override { return true; }
};

// The base pen writers with the retrying flush, every command its own write.
class BenchDriver : public CZR_NuboDeviceHpgl {
public:
    void Flush() override { FlushA(true); }
};

void BM_PenCommandsThroughHpglBase(benchmark::State& state)
{
    NoPause clock;
    CZR_DriverClock* previous = SetDriverClock(&clock);
    NullFinder finder;
    BenchDriver driver;
    driver.finder = &finder;
    driver.pacingMs = 0;
    driver.chunkSize = 64;
    for (auto _ : state) {
        for (int i = 0; i < kCommands; ++i) {
            const int x = (i * 7) % 20000, y = (i * 13) % 20000;
            if (i % 8 == 0)
                driver.PenUp(x, y);
            else
                driver.PenDown(x, y);
        }
    }
    benchmark::DoNotOptimize(finder.transport->bytes);
    state.SetItemsProcessed(state.iterations() * kCommands);
    driver.finder = nullptr;
    SetDriverClock(previous);
}
BENCHMARK(BM_PenCommandsThroughHpglBase)->Unit(benchmark::kMillisecond);

void BM_SameBytesStraight(benchmark::State& state)
{
    std::vector<std::string> commands;
    commands.reserve(kCommands);
    char text[32];
    for (int i = 0; i < kCommands; ++i) {
        const int x = (i * 7) % 20000, y = (i * 13) % 20000;
        std::snprintf(text, sizeof text, i % 8 == 0 ? "U%d,%d " : "D%d,%d ", x, y);
        commands.emplace_back(text);
    }
    NullTransport transport;
    for (auto _ : state) {
        for (const std::string& command : commands) {
            int written = 0;
            (void)transport.Write(reinterpret_cast<const uint8_t*>(command.data()), static_cast<int>(command.size()),
                                  &written);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_SameBytesStraight)->Unit(benchmark::kMillisecond);

} // namespace
