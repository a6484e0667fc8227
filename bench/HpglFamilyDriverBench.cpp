// One job of 100,000 points through the pen writer and flush body of each HPGL/DMPL family driver
// into a transport that takes everything, pacing off, against the HPGL base on the same job in the
// same run. Goal: no body slower than 1.5 times the base.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/DriverClock.h"
#include "devices/base/GenericBase.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "devices/drivers/NuboDeviceAmCoZa.h"
#include "devices/drivers/NuboDeviceAnaGraph.h"
#include "devices/drivers/NuboDeviceBlackCatHpgl.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/drivers/NuboDeviceCalortrans.h"
#include "devices/drivers/NuboDeviceCutOk.h"
#include "devices/drivers/NuboDeviceGoldcut.h"
#include "devices/drivers/NuboDeviceIoline.h"
#include "devices/drivers/NuboDeviceJanome.h"
#include "devices/drivers/NuboDeviceLiyu.h"
#include "devices/drivers/NuboDeviceMorlin.h"
#include "devices/drivers/NuboDeviceRabbit.h"
#include "devices/drivers/NuboDeviceSecabo.h"
#include "devices/drivers/NuboDeviceSilverBullet.h"
#include "devices/drivers/NuboDeviceTavix.h"
#include "devices/drivers/NuboDeviceZintra.h"
#include "devices/finder/NuboUsbBase.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPoints = 100000;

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
    SinkTransport* transport;
    SinkFinder()
    {
        auto made = std::make_unique<SinkTransport>();
        transport = made.get();
        Store(SlotSerial, std::move(made));
    }
    bool Close() override { return true; }
};

class NoWait : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>*) override { return true; }
};

// A brand of one HP-GL model, so the drivers that choose their language by model write HP-GL.
class OneModelBrand : public CZR_NuboCutter {
public:
    OneModelBrand() { model.command_lang = CZR_NuboCutterSettings::kLanguageHpgl; }
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    CZR_NuboCutterSettings model{this, u"Bench"};
};

// The HPGL base's pen writers with its retrying flush.
class BaseDriver : public CZR_NuboDeviceHpgl {
public:
    void Flush() override { FlushA(true); }
};

template <class Driver> void BM_FamilyJob(benchmark::State& state)
{
    NoWait clock;
    CZR_DriverClock* previous = SetDriverClock(&clock);
    SinkFinder finder;
    OneModelBrand brand;
    {
        Driver driver;
        driver.cutter = &brand;
        driver.finder = &finder;
        driver.pacingMs = 0;
        for (auto _ : state) {
            for (int i = 0; i < kPoints; ++i) {
                const int x = (i * 7) % 20000, y = (i * 13) % 20000;
                if (i % 8 == 0)
                    driver.PenUp(x, y);
                else
                    driver.PenDown(x, y);
            }
            driver.Flush();
        }
        benchmark::DoNotOptimize(finder.transport->bytes);
        state.SetItemsProcessed(state.iterations() * kPoints);
        driver.finder = nullptr;
    }
    SetDriverClock(previous);
}

BENCHMARK_TEMPLATE(BM_FamilyJob, BaseDriver)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceAmCoZa)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceAnaGraph)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceAsc365)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceBlackCatHpgl)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceBrother)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceCalortrans)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceCutOk)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceGoldcut)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDevicePazzlesMighty)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceKatana)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceZintra)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceTavix)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceTavixIVorn)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceJanome)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceKovari)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceLiyu)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceMasterDodizOdater)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceMutoh)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceMorlin)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceFocusBinding)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceGerCutter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDevicePowerCut)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceRheinstern)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceSecabo)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceVinylExpress)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FamilyJob, CZR_NuboDeviceSilverBullet)->Unit(benchmark::kMillisecond);

} // namespace
