// The open dialog's preview on a selection change: a 2 MB SVG and one PDF page read and measured
// by the pane, next to rsvg-convert -w 196 and pdftoppm -scale-to 196 on the same files in the
// same run (goal: within 1.5 times the commands; the SVG under 200 ms).

#include "dialogs/files/NuboOpenFileDialog.h"
#include "platform/window/FileChooser.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A private folder for the run's files, removed when the program ends.
struct BenchFolder {
    fs::path path;
    BenchFolder() : path(fs::temp_directory_path() / ("nubo-open-preview-" + std::to_string(getpid())))
    {
        fs::create_directories(path);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

fs::path Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// About 2 MB of paths: a grid of small curved cells.
const fs::path& LargeSvg()
{
    static const fs::path path = [] {
        fs::path file = Folder() / "large.svg";
        std::ofstream out(file);
        out << "<svg xmlns='http://www.w3.org/2000/svg' width='12in' height='12in' viewBox='0 0 1152 1152'>\n";
        size_t written = 0;
        for (int i = 0; written < (2u << 20); ++i) {
            const int x = (i % 190) * 6;
            const int y = (i / 190) % 190 * 6;
            char cell[160];
            const int n = std::snprintf(cell, sizeof cell,
                                        "<path d='M%d %d C%d %d %d %d %d %d L%d %d Z' fill='#%06x'/>\n", x, y, x + 2,
                                        y - 1, x + 4, y + 1, x + 5, y + 5, x, y + 5, (i * 2654435761u) & 0xFFFFFF);
            out.write(cell, n);
            written += static_cast<size_t>(n);
        }
        out << "</svg>\n";
        return file;
    }();
    return path;
}

// One page of many rectangles, written by Ghostscript; empty when it is missing.
const fs::path& PdfPage()
{
    static const fs::path path = [] {
        fs::path file = Folder() / "page.pdf";
        if (!RunCommand({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", file.string(), "-c",
                         "0 1 4000 { dup 60 mod 10 mul exch 60 idiv 10 mul 6 6 rectfill } for showpage"}) ||
            !fs::exists(file))
            return fs::path();
        return file;
    }();
    return path;
}

void Preview(benchmark::State& state, const fs::path& file)
{
    if (file.empty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    UseHeadlessBackend();
    CZR_NuboOpenFileDialog dialog;
    FileChooserRequest request;
    request.hook = &dialog;
    request.paneSize = SIZE{CZR_NuboOpenFileDialog::kPaneWidth, CZR_NuboOpenFileDialog::kPaneHeight};
    HWND pane = CreateFileChooserPane(request);
    const FilePath path(file.u16string());
    for (auto _ : state) {
        dialog.PreviewPath(path);
        benchmark::DoNotOptimize(dialog.GetPreviewedObject());
    }
    DestroyFileChooserPane(pane);
    ResetWindowSystemForTesting();
}

void BM_OpenPreviewSvg(benchmark::State& state)
{
    Preview(state, LargeSvg());
}
BENCHMARK(BM_OpenPreviewSvg)->Unit(benchmark::kMillisecond);

void BM_OpenPreviewSvgRsvgConvert(benchmark::State& state)
{
    const std::string out = (Folder() / "rsvg.png").string();
    for (auto _ : state)
        if (!RunCommand({"rsvg-convert", "-w", "196", "-o", out, LargeSvg().string()})) {
            state.SkipWithError("rsvg-convert is not installed");
            break;
        }
}
BENCHMARK(BM_OpenPreviewSvgRsvgConvert)->Unit(benchmark::kMillisecond);

void BM_OpenPreviewPdf(benchmark::State& state)
{
    Preview(state, PdfPage());
}
BENCHMARK(BM_OpenPreviewPdf)->Unit(benchmark::kMillisecond);

void BM_OpenPreviewPdfPdftoppm(benchmark::State& state)
{
    if (PdfPage().empty()) {
        state.SkipWithError("the file could not be made");
        return;
    }
    const std::string out = (Folder() / "pdftoppm").string();
    for (auto _ : state)
        if (!RunCommand({"pdftoppm", "-png", "-scale-to", "196", "-singlefile", PdfPage().string(), out})) {
            state.SkipWithError("pdftoppm is not installed");
            break;
        }
}
BENCHMARK(BM_OpenPreviewPdfPdftoppm)->Unit(benchmark::kMillisecond);

} // namespace
