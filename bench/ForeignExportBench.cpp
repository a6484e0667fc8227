// The foreign-format exporters on a 12 x 12 inch page of 10,000 shapes and a million nodes: SVG
// next to cairo's SVG surface writing the same paths in the same run (goal: not slower than
// cairo), and the HP-GL plot and FCM files (goal: under a second each).

#include "core/FilePath.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "cutjob/export/NuboObjectExporterPlt.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "formats/svg/NuboObjectExporterSvg.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"

#include <benchmark/benchmark.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kShapes = 10000;
constexpr int kNodesPerShape = 100;

struct BigPage {
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);

    BigPage()
    {
        (void)document.SetMatSize(12000, 12000);
        for (int i = 0; i < kShapes; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto* subPath = new CZR_NuboSubPath;
            const double cx = (i % 100) * 11.0 + 8.0;
            const double cy = (i / 100) * 11.0 + 8.0;
            for (int k = 0; k < kNodesPerShape; ++k) {
                const double a = k * 2.0 * M_PI / kNodesPerShape;
                const double r = 4.0 + (k % 2);
                if (k == 0)
                    subPath->MoveTo(cx + r * std::cos(a), cy + r * std::sin(a));
                else
                    subPath->LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
            }
            subPath->closed = 1;
            shape->OwnPathList().AddSubPath(subPath);
            shape->CopyBoundsFromPath();
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            (void)page->AddObject(object, 0, nullptr);
        }
    }
};

BigPage& Page()
{
    static BigPage page;
    return page;
}

FilePath Target(const char* name)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    return FilePath(path.u16string());
}

void BM_ExportSvg(benchmark::State& state)
{
    BigPage& page = Page();
    CZR_NuboExportOptions options;
    for (auto _ : state) {
        CZR_NuboObjectExporterSvg exporter;
        if (!exporter.Export(&page.document, page.page, Target("nubo_bench_export.svg"), options))
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kNodesPerShape);
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);

void BM_CairoSvgSurface(benchmark::State& state)
{
    BigPage& page = Page();
    const std::string path = (std::filesystem::temp_directory_path() / "nubo_bench_cairo.svg").string();
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 864, 864);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 72.0 / 96.0, 72.0 / 96.0);
        for (const auto& layer : page.page->GetRoot()->GetChildren()) {
            const CZR_NuboObject* object = layer.get();
            while (object->GetChildCount() > 0)
                object = object->GetChildren().front().get();
            for (const CZR_NuboSubPath* subPath : object->OwnPathList().SubPaths()) {
                bool first = true;
                for (const auto& node : subPath->Nodes()) {
                    if (first)
                        cairo_move_to(cr, node->x, node->y);
                    else
                        cairo_line_to(cr, node->x, node->y);
                    first = false;
                }
                cairo_close_path(cr);
            }
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kNodesPerShape);
}
BENCHMARK(BM_CairoSvgSurface)->Unit(benchmark::kMillisecond);

void BM_ExportPlt(benchmark::State& state)
{
    BigPage& page = Page();
    CZR_NuboExportOptions options;
    for (auto _ : state) {
        CZR_NuboObjectExporterPlt exporter;
        if (!exporter.Export(&page.document, page.page, Target("nubo_bench_export.plt"), options))
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kNodesPerShape);
}
BENCHMARK(BM_ExportPlt)->Unit(benchmark::kMillisecond);

void BM_ExportFcm(benchmark::State& state)
{
    BigPage& page = Page();
    CZR_NuboExportOptions options;
    for (auto _ : state) {
        CZR_NuboObjectExporterFcm exporter;
        if (!exporter.Export(&page.document, page.page, Target("nubo_bench_export.fcm"), options))
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kNodesPerShape);
}
BENCHMARK(BM_ExportFcm)->Unit(benchmark::kMillisecond);

} // namespace
