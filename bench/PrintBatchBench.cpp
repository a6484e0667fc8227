// Printing's raster form: a 12 x 12 inch page of 400 filled shapes rendered at 600 dots per inch
// and placed as one image on a PDF page (what a print queue receives), next to rsvg-convert
// rendering the same shapes from SVG at 600 dots per inch in the same run (goal: within 1.5x;
// the rsvg-convert figure includes its start and PNG writing). And the batch FCM conversion of
// 200 SVG files (files per second).

#include "RunCommand.h"

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "cutjob/export/NuboImageExporter.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Must agree with the 20 columns of ShapePlace: 400 shapes make 20 full rows.
constexpr int kShapes = 400;
constexpr double kDpi = 600.0;

fs::path BenchFolder()
{
    // Made on first use and left in place afterwards. An existing folder is fine, and a failure to
    // create it throws. The benchmarks share it, so their file names must differ.
    const fs::path folder = fs::temp_directory_path() / "nubo-print-bench";
    fs::create_directories(folder);
    return folder;
}

// Shape i of the page, in 1/96 inch.
void ShapePlace(int i, double& x, double& y, double& size)
{
    // A grid of 20 columns with a 56 unit pitch, so 40 unit squares stand 16 apart. Shape 399 is
    // in column 19, row 19: it starts at 1074 and ends at 1114, inside the 1152 units of a 12 inch
    // page.
    x = (i % 20) * 56.0 + 10.0;
    y = (i / 20) * 56.0 + 10.0;
    size = 40.0;
}

void BM_PrintRasterForm(benchmark::State& state)
{
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    document.SetMatSize(12000, 12000);
    for (int i = 0; i < kShapes; ++i) {
        double x, y, size;
        ShapePlace(i, x, y, size);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + size, y + size});
        shape->UpdateBounds();
        shape->SetFillType(1);
        // The unsigned product wraps, which spreads neighbouring indices over unlike colours; the
        // mask keeps 24 bits. Shape 0 is black and shape 1 gets 0x3779B1. The SVG page uses the
        // same formula, so change both together.
        shape->SetFillColor(static_cast<COLORREF>(i * 2654435761u) & 0xFFFFFF);
        // AddObject takes a reference to a pointer of the base type, to which a pointer to the
        // derived shape cannot bind, so ownership moves to a base pointer first.
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        (void)page->AddObject(object, 0, nullptr);
    }
    CZR_NuboImageRenderOptions options;
    options.resolutionX = options.resolutionY = kDpi;
    options.opaqueSurface = true;
    const std::string pdf = (BenchFolder() / "page.pdf").string();
    for (auto _ : state) {
        // A new exporter per pass puts setup, rendering and the PDF writing below into the
        // measured time. It also outlives the cairo context that paints from its picture.
        CZR_NuboImageExporter exporter;
        if (!exporter.Setup(&document, page, options) || !exporter.Render()) {
            state.SkipWithError("render failed");
            return;
        }
        // A PDF surface is sized in points: 12 inches are 864.
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 12 * 72.0, 12 * 72.0);
        // Makes one user unit one pixel of the picture: 7200 pixels at 600 dots per inch times
        // 0.12 are the 864 points of the page. Without it the image would run far past the page
        // edge.
        cairo_surface_set_device_scale(surface, 72.0 / kDpi, 72.0 / kDpi);
        CZR_NuboGraphicsContext& picture = exporter.GetContext();
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_surface(cr, picture.GetSurface(), 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_destroy(cr);
        // Dropping the last reference finishes the PDF, so the file's completion falls within the
        // timed pass.
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_PrintRasterForm)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RsvgConvertSamePage(benchmark::State& state)
{
    const fs::path svg = BenchFolder() / "page.svg";
    {
        // The inner block closes the stream, so the whole file is on disk before rsvg-convert
        // reads it. The viewBox of 1152 units over 12 inches lets the ShapePlace numbers be
        // written unchanged.
        std::ofstream out(svg);
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12in\" height=\"12in\" viewBox=\"0 0 1152 1152\">"
               "<rect width=\"1152\" height=\"1152\" fill=\"#fff\"/>";
        for (int i = 0; i < kShapes; ++i) {
            double x, y, size;
            ShapePlace(i, x, y, size);
            const unsigned color = (i * 2654435761u) & 0xFFFFFF;
            char fill[8];
            // COLORREF holds red in the low byte, while SVG wants red first, so the bytes are
            // written from the lowest up: 0x3779B1 becomes b17937. Six digits and the ending null
            // fit the eight bytes.
            std::snprintf(fill, sizeof fill, "%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
            out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << size << "\" height=\"" << size
                << "\" fill=\"#" << fill << "\"/>";
        }
        out << "</svg>";
    }
    const std::string png = (BenchFolder() / "rsvg.png").string();
    for (auto _ : state)
        if (!RunCommand({"rsvg-convert", "-d", "600", "-p", "600", "-o", png, svg.string()})) {
            state.SkipWithError("rsvg-convert (librsvg2-bin) is not installed");
            return;
        }
}
BENCHMARK(BM_RsvgConvertSamePage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BatchFcmConversion(benchmark::State& state)
{
    const fs::path in = BenchFolder() / "batch-in";
    const fs::path out = BenchFolder() / "batch-out";
    fs::create_directories(in);
    fs::create_directories(out);
    std::vector<FilePath> files;
    for (int i = 0; i < 200; ++i) {
        const fs::path file = in / ("design" + std::to_string(i) + ".svg");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before any conversion. The radius runs from 5 to 24 and repeats after 20 files.
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                               "<path d=\"M10 10 C 30 0 60 0 90 10 L 90 90 Q 50 60 10 90 Z\"/>"
                               "<circle cx=\"50\" cy=\"50\" r=\""
                            << (5 + i % 20) << "\"/></svg>";
        files.emplace_back(Utf8ToUtf16(file.string()).c_str());
    }
    BatchFcmSettings settings;
    settings.sourceRoot = FilePath(Utf8ToUtf16(in.string()).c_str());
    const FilePath output(Utf8ToUtf16(out.string()).c_str());
    double converted = 0;
    for (auto _ : state) {
        CZR_NuboBatchFcmConverter converter;
        if (!converter.Convert(files, output, settings)) {
            state.SkipWithError("conversion failed");
            return;
        }
        // Summed over the passes and divided by the measured time when reported: three passes
        // count 600 files.
        converted += double(files.size());
    }
    state.counters["files/s"] = benchmark::Counter(converted, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchFcmConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
