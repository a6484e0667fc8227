// Shape effects over a 10 x 10 inch design of 50,000 points, the refit of the results, and the
// extrusion of a 4 x 4 inch letter: whole, and its walk, render, trace and import apart, with the
// potrace command on the same picture next to our trace (from the PNG file, and from the decoded
// picture as the command gets it).

#include "core/FilePath.h"
#include "document/NuboObjectShape.h"
#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/ExtrudeSvgReader.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "geometry/path/NuboPathList.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxExtrude.h"
#include "operations/effects/NuboFxSimple.h"
#include "operations/effects/NuboFxWrapper.h"
#include "operations/trace/TraceBitmap.h"
#include "operations/trace/TraceParams.h"
#include "imaging/codecs/ImagePng.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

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

// An "L" of 4 x 4 inches.
std::unique_ptr<CZR_NuboObjectShape> Letter()
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto& list = shape->OwnPathList();
    list.BeginSubPath(96, 96, 0);
    for (const auto& p : {std::pair{192.0, 96.0}, {192.0, 384.0}, {480.0, 384.0}, {480.0, 480.0}, {96.0, 480.0}})
        list.LineTo(p.first, p.second);
    list.EndSubPath(CZR_NuboPathList::kEndClose);
    return shape;
}

CZR_NuboExtrudeParams LetterParams()
{
    CZR_NuboExtrudeParams params;
    params.x = 1;
    params.y = 0.5;
    params.depth = 0.5;
    return params;
}

// The mapper set up as the extrusion sets it for the letter's sweep.
void SetUpMapper(CZR_NuboTranslateCurve_Extrude& mapper)
{
    const CZR_NuboExtrudeParams params = LetterParams();
    mapper.targetX = params.x * 96.0;
    mapper.targetY = params.y * 96.0;
    mapper.depth = params.depth * 96.0;
}

// A work file of this run in the temporary folder.
std::string WorkFile(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/nubo_bench_extrude_" + std::to_string(getpid()) + "_" +
           name;
}

FilePath PathOf(const std::string& path)
{
    return FilePath(std::u16string(path.begin(), path.end()));
}

// The letter's rendered sweep, written once per benchmark; empty when it cannot be made.
std::string LetterPng()
{
    auto letter = Letter();
    CZR_NuboTranslateCurve_Extrude mapper;
    SetUpMapper(mapper);
    const std::string png = WorkFile("letter.png");
    if (!mapper.Prepare(letter.get()) || !mapper.RenderToPng(PathOf(png)))
        return {};
    return png;
}

// The letter's rendered sweep decoded, its file removed again; false when it cannot be made.
bool LetterPicture(CZR_ImagePng& image)
{
    const std::string png = LetterPng();
    const bool loaded = !png.empty() && image.LoadFile(PathOf(png));
    std::remove(png.c_str());
    return loaded;
}

// Our trace of a picture into the SVG file with the extrusion's corner threshold.
bool TracePicture(const CZR_ImagePng& image, const std::string& svg)
{
    CZR_TraceParams params;
    params.alphaMax = 0.7998;
    CZR_TraceBitmap tracer;
    return tracer.Trace(image, PathOf(svg), params) == 0;
}

// Our trace of the picture into the SVG file, as the extrusion does it: read the PNG, then trace.
bool TracePng(const std::string& png, const std::string& svg)
{
    CZR_ImagePng image;
    return !png.empty() && image.LoadFile(PathOf(png)) && TracePicture(image, svg);
}

void BM_ExtrudeLetter(benchmark::State& state)
{
    InstallExtrudeSvgReader();
    auto shape = Letter();
    const CZR_NuboExtrudeParams params = LetterParams();
    CZR_NuboFxExtrudeMaker maker;
    for (auto _ : state) {
        auto result = maker.Make({shape.get()}, params);
        benchmark::DoNotOptimize(result.get());
    }
}

void BM_ExtrudeWalk(benchmark::State& state)
{
    auto letter = Letter();
    long faces = 0;
    for (auto _ : state) {
        CZR_NuboTranslateCurve_Extrude mapper;
        SetUpMapper(mapper);
        benchmark::DoNotOptimize(mapper.Prepare(letter.get()));
        faces = long(mapper.Faces()->Count());
    }
    state.counters["faces"] = double(faces);
}

void BM_ExtrudeRender(benchmark::State& state)
{
    auto letter = Letter();
    CZR_NuboTranslateCurve_Extrude mapper;
    SetUpMapper(mapper);
    if (!mapper.Prepare(letter.get())) {
        state.SkipWithError("the letter cannot be walked");
        return;
    }
    const std::string png = WorkFile("render.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(mapper.RenderToPng(PathOf(png)));
    std::remove(png.c_str());
}

// Our trace of the rendered picture: reading the PNG, tracing, writing the SVG file.
void BM_ExtrudeTrace(benchmark::State& state)
{
    const std::string png = LetterPng();
    const std::string svg = WorkFile("ours.svg");
    for (auto _ : state) {
        if (!TracePng(png, svg)) {
            state.SkipWithError("the letter's picture cannot be traced");
            break;
        }
    }
    std::remove(png.c_str());
    std::remove(svg.c_str());
}

// Our trace of the same picture already decoded, as the potrace command below gets it: the
// grey rule, potrace and the SVG file without the PNG decoding.
void BM_ExtrudeTraceDecoded(benchmark::State& state)
{
    CZR_ImagePng image;
    if (!LetterPicture(image)) {
        state.SkipWithError("the letter's picture cannot be made");
        return;
    }
    const std::string svg = WorkFile("decoded.svg");
    for (auto _ : state) {
        if (!TracePicture(image, svg)) {
            state.SkipWithError("the letter's picture cannot be traced");
            break;
        }
    }
    std::remove(svg.c_str());
}

// The potrace command on the same picture (as a bitmap with the same rule: white above half the
// channel sum), with the same corner threshold, writing its SVG file; started without a shell.
void BM_ExtrudeTracePotraceCommand(benchmark::State& state)
{
    CZR_ImagePng image;
    if (!LetterPicture(image)) {
        state.SkipWithError("the letter's picture cannot be made");
        return;
    }
    const std::string pbm = WorkFile("letter.pbm");
    const std::string svg = WorkFile("potrace.svg");
    if (std::FILE* file = std::fopen(pbm.c_str(), "wb")) {
        const int width = image.GetWidth();
        const int height = image.GetHeight();
        const int bytes = image.GetBytesPerPixel();
        std::fprintf(file, "P4\n%d %d\n", width, height);
        std::vector<uint8_t> row(size_t(width + 7) / 8);
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uint8_t* pixel = image.GetPixels() + size_t(y) * image.GetRowBytes();
            for (int x = 0; x < width; ++x, pixel += bytes)
                if (!(pixel[0] + pixel[1] + pixel[2] > 0.5 * 3 * 255))
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), file);
        }
        std::fclose(file);
    }
    for (auto _ : state) {
        if (!RunCommand({"potrace", "-b", "svg", "-a", "0.7998", "-o", svg, pbm})) {
            state.SkipWithError("the potrace command is not installed");
            break;
        }
    }
    std::remove(pbm.c_str());
    std::remove(svg.c_str());
}

// Reading the traced SVG file back as the extrusion does.
void BM_ExtrudeImport(benchmark::State& state)
{
    const std::string png = LetterPng();
    const std::string svg = WorkFile("import.svg");
    const bool traced = TracePng(png, svg);
    std::remove(png.c_str());
    if (!traced) {
        state.SkipWithError("the letter's picture cannot be traced");
        return;
    }
    for (auto _ : state) {
        CZR_NuboObjectImporterSvg importer;
        auto traced = importer.Import(PathOf(svg), kImportUserUnits96 | kImportKeepPosition);
        if (!traced) {
            state.SkipWithError("the traced file cannot be read");
            break;
        }
    }
    std::remove(svg.c_str());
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
BENCHMARK(BM_ExtrudeWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeTrace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeTraceDecoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeTracePotraceCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeImport)->Unit(benchmark::kMillisecond);
