// Shape effects over a 10 x 10 inch design of 50,000 points, the refit of the results, and the
// extrusion of a 4 x 4 inch outline (walk, render, trace and import together).

#include "document/NuboObjectShape.h"
#include "formats/svg/ExtrudeSvgReader.h"
#include "geometry/path/NuboPathList.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxExtrude.h"
#include "operations/effects/NuboFxSimple.h"
#include "operations/effects/NuboFxWrapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// 50 closed rings of 1,000 points each, spread over 10 x 10 inches (points under 2 units apart).
std::unique_ptr<CZR_NuboPathList> Design()
{
    auto list = std::make_unique<CZR_NuboPathList>();
    for (int ring = 0; ring < 50; ++ring) {
        const double cx = 96.0 + (ring % 10) * 86.0;
        const double cy = 96.0 + (ring / 10) * 170.0;
        for (int i = 0; i < 1000; ++i) {
            const double a = i * 2.0 * M_PI / 1000.0;
            const double x = cx + 40.0 * std::cos(a);
            const double y = cy + 40.0 * std::sin(a);
            if (i == 0)
                list->BeginSubPath(x, y, 0);
            else
                list->LineTo(x, y);
        }
        list->EndSubPath(CZR_NuboPathList::kEndClose);
    }
    return list;
}

void MapDesign(benchmark::State& state, CZR_NuboTranslateCurve& mapper)
{
    auto design = Design();
    const FxBox box{0, 0, 10, 10};
    for (auto _ : state) {
        auto out = mapper.MapPathList(design.get(), box);
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_Effect3dRotate(benchmark::State& state)
{
    CZR_NuboTranslateCurve_3dRotate m;
    m.angleX = 20;
    m.angleY = 30;
    m.perspective = 50;
    MapDesign(state, m);
}
void BM_EffectPerspective(benchmark::State& state)
{
    CZR_NuboTranslateCurve_Perspective m;
    m.a = 20;
    MapDesign(state, m);
}
void BM_EffectBarrel(benchmark::State& state)
{
    CZR_NuboFxBarrelDistortionSettings s;
    CZR_NuboTranslateCurve_BarrelDistortion m(&s);
    MapDesign(state, m);
}
void BM_EffectSpherical(benchmark::State& state)
{
    CZR_NuboFxSphericalMapSettings s;
    CZR_NuboTranslateCurve_SphericalMap m(&s);
    MapDesign(state, m);
}
void BM_EffectRandomEdge(benchmark::State& state)
{
    CZR_NuboTranslateCurve_Random m;
    MapDesign(state, m);
}
void BM_EffectTitleCrawl(benchmark::State& state)
{
    CZR_NuboTranslateCurve_StarWars m;
    MapDesign(state, m);
}
void BM_EffectTunaCan(benchmark::State& state)
{
    CZR_NuboFxTunaCanSettings s;
    CZR_NuboTranslateCurve_TunaCan m(&s);
    MapDesign(state, m);
}
void BM_EffectWave(benchmark::State& state)
{
    CZR_NuboTranslateCurve_Wave m;
    MapDesign(state, m);
}
void BM_EffectArch(benchmark::State& state)
{
    CZR_NuboFxArch fx;
    fx.settings.width = 12;
    fx.settings.height = 8;
    fx.BuildQuarters();
    MapDesign(state, fx.mapper);
}
void BM_EffectBulge(benchmark::State& state)
{
    CZR_NuboFxBulge fx;
    fx.settings.topAmount = 1;
    fx.X2 = fx.Y2 = 960;
    fx.halfWidth = fx.halfHeight = fx.middleX = fx.middleY = 480;
    fx.leftLimit = fx.rightLimit = 0;
    fx.topLimit = -96;
    fx.bottomLimit = 960;
    fx.rightLimit = 960;
    fx.BuildFrame();
    MapDesign(state, fx.mapper);
}
void BM_EffectWrapper(benchmark::State& state)
{
    CZR_NuboFxWrapper fx;
    fx.settings.ComputeCone();
    MapDesign(state, fx.mapper);
}

void BM_EffectRefitResults(benchmark::State& state)
{
    CZR_NuboTranslateCurve_Wave m;
    auto design = Design();
    for (auto _ : state) {
        state.PauseTiming();
        auto out = m.MapPathList(design.get(), FxBox{0, 0, 10, 10});
        state.ResumeTiming();
        out->RefitCurves();
        benchmark::DoNotOptimize(out.get());
    }
}

void BM_ExtrudeLetter(benchmark::State& state)
{
    InstallExtrudeSvgReader();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // An "L" of 4 x 4 inches.
    auto& list = shape->OwnPathList();
    list.BeginSubPath(96, 96, 0);
    for (const auto& p : {std::pair{192.0, 96.0}, {192.0, 384.0}, {480.0, 384.0}, {480.0, 480.0}, {96.0, 480.0}})
        list.LineTo(p.first, p.second);
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    CZR_NuboExtrudeParams params;
    params.x = 1;
    params.y = 0.5;
    params.depth = 0.5;
    CZR_NuboFxExtrudeMaker maker;
    for (auto _ : state) {
        auto result = maker.Make({shape.get()}, params);
        benchmark::DoNotOptimize(result.get());
    }
}

} // namespace

BENCHMARK(BM_Effect3dRotate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectPerspective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBarrel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSpherical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectRandomEdge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectTitleCrawl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectTunaCan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectArch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBulge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectWrapper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectRefitResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeLetter)->Unit(benchmark::kMillisecond);
