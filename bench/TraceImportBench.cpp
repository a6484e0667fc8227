// File > Import of a PNG picture traced into a shape, at 1, 4 and 16 megapixels: the picture object
// loaded from the file (decoded, its copy and thumbnail kept), made grey and traced, as the import
// command does, next to the potrace command on the same picture as a PBM file in the same
// run. Goals: within 2 times potrace, growing linearly (log-log slope at most 1.15).

#include "core/AppFolders.h"
#include "document/NuboObjectImage.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "operations/trace/TraceBitmap4.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <string>

namespace {

// Times the import of a PNG, from loading through greying to tracing, beside the potrace command
// on the same drawing. Picture draws each size once, writes it as PNG and PBM, and remembers the
// file names, so both benchmarks share the files. Its first call also runs BenchFolder, which sets
// the assets folder and registers the raster importers; loading through the picture object comes
// after that. The PNG then passes from LoadFromFileKeeping to Grey to the tracer, while potrace
// reads the PBM directly.
struct PictureFiles {
    std::string png;
    std::string pbm;
    int side = 0;
};

std::string BenchFolder()
{
    // The static initialiser runs the setup once, on the first call. An unset or empty TMPDIR
    // falls back to /tmp, and the process id keeps runs at the same time in separate folders.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/nubo_trace_import_" + std::to_string(getpid());
        (void)RunCommand({"mkdir", "-p", path});
        // The picture object keeps its copies in the assets folder: one of the benchmark's own.
        const std::string assets = path + "/Assets";
        (void)RunCommand({"mkdir", "-p", assets});
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets] = FilePath(std::u16string(assets.begin(), assets.end()));
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
        return path;
    }();
    return folder;
}

// A picture of dark rings and discs on white, megapixels million pixels, as PNG and as PBM.
const PictureFiles& Picture(int megapixels)
{
    // References into a std::map stay valid when other sizes are added, so callers may hold the
    // returned one. A filled-in png name marks an entry as already made.
    static std::map<int, PictureFiles> made;
    PictureFiles& files = made[megapixels];
    if (!files.png.empty())
        return files;
    // 1, 4 and 16 megapixels give sides of 1000, 2000 and 4000.
    const int side = static_cast<int>(std::lround(1000.0 * std::sqrt(static_cast<double>(megapixels))));
    files.side = side;
    files.png = BenchFolder() + "/picture_" + std::to_string(megapixels) + ".png";
    files.pbm = BenchFolder() + "/picture_" + std::to_string(megapixels) + ".pbm";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    // The fixed seed repeats the same sequence of numbers on each run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0.0, side);
    std::uniform_real_distribution<double> radius(4.0, 24.0);
    // The number of marks grows with the area, 1400 for each megapixel, so the density stays the
    // same and the sizes can be compared for linear growth.
    for (int i = 0; i < 1400 * megapixels; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, place(random), place(random), radius(random), 0, 2 * std::numbers::pi);
        if (i % 3) {
            cairo_set_line_width(cr, 3.0);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    // Cairo must finish pending drawing before the pixels are read directly through the data
    // pointer.
    cairo_surface_flush(surface);
    cairo_surface_write_to_png(surface, files.png.c_str());
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    if (std::FILE* file = std::fopen(files.pbm.c_str(), "wb")) {
        std::fprintf(file, "P4\n%d %d\n", side, side);
        std::vector<uint8_t> row(static_cast<size_t>(side + 7) / 8);
        for (int y = 0; y < side; ++y) {
            // Bits are only ever ORed into the row, so the previous line's ink has to be cleared
            // first.
            std::fill(row.begin(), row.end(), 0);
            const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            // Tests the green byte: white (255) stays 0, and the dark ink (about 26) sets a bit,
            // since 1 is black in PBM. The leftmost pixel is the high bit, so x = 10 sets 0x80 >>
            // 2 = 0x20 in byte 1.
            for (int x = 0; x < side; ++x)
                if (((pixels[x] >> 8) & 0xFF) <= 127)
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), file);
        }
        std::fclose(file);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return files;
}

// As the import command makes its grey picture.
bool Grey(const CZR_Image& source, CZR_Image& grey)
{
    const int bytes = source.GetBytesPerPixel();
    // The target is created last, after the source has proved to have pixels of 3 or 4 bytes.
    if (!source.GetPixels() || (bytes != 3 && bytes != 4) || !grey.Create(source.GetWidth(), source.GetHeight(), 8))
        return false;
    const uint8_t* in = source.GetPixels();
    uint8_t* out = grey.GetPixels();
    // The input pointer runs on from one row to the next, so rows must follow each other without
    // padding.
    for (int64_t i = 0; i < static_cast<int64_t>(source.GetWidth()) * source.GetHeight(); ++i, in += bytes) {
        // The weights add up to 9, so white stays 255; (90, 180, 45) gives (270 + 720 + 90) / 9 =
        // 120.
        const int level = (3 * in[0] + 4 * in[1] + 2 * in[2]) / 9;
        const int alpha = bytes == 4 ? in[3] : 255;
        // Blends over white by alpha: level 120 at alpha 51 gives (6120 + 52020) / 255 = 228, and
        // a fully transparent pixel becomes 255.
        out[i] = static_cast<uint8_t>((level * alpha + 255 * (255 - alpha)) / 255);
    }
    return true;
}

void BM_TraceImportPng(benchmark::State& state)
{
    const PictureFiles& files = Picture(static_cast<int>(state.range(0)));
    long paths = 0;
    for (auto _ : state) {
        auto image = std::make_unique<CZR_NuboObjectImage>();
        CZR_Image picture, grey;
        CZR_TraceBitmap4 tracer;
        if (!image->LoadFromFileKeeping(FilePath(std::u16string(files.png.begin(), files.png.end())), picture)) {
            state.SkipWithError("the picture did not load");
            break;
        }
        // The object's own copy is read back when the load left a picture that is not 3 or 4 bytes
        // per pixel, the formats Grey accepts.
        if ((picture.GetBytesPerPixel() != 3 && picture.GetBytesPerPixel() != 4 && !image->ReadImage(picture)) ||
            !Grey(picture, grey)) {
            state.SkipWithError("the picture's copy did not read back");
            break;
        }
        CZR_TraceParams params;
        // Defaults come first; the four edges set afterwards then widen the area to the whole
        // picture.
        params.SetDefaults();
        params.left = 0;
        params.top = 0;
        params.right = grey.GetWidth();
        params.bottom = grey.GetHeight();
        if (tracer.Trace(grey, FilePath(), params) != 0 || !tracer.result) {
            state.SkipWithError("the trace failed");
            break;
        }
        paths = static_cast<long>(tracer.result->OwnPathList().Count());
    }
    state.counters["paths"] = static_cast<double>(paths);
}
// Each size has four times the pixels of the one before, so a slope of 1.15 allows about 4.9 times
// the time per step (4 to the power 1.15).
BENCHMARK(BM_TraceImportPng)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TraceImportPng_PotraceCommand(benchmark::State& state)
{
    const PictureFiles& files = Picture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!RunCommand({"potrace", "-b", "svg", "-o", "/dev/null", files.pbm})) {
            state.SkipWithError("the potrace command is not installed");
            break;
        }
}
// Potrace works in its own process, so compare the real time; this thread's CPU time does not
// include that work.
BENCHMARK(BM_TraceImportPng_PotraceCommand)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
