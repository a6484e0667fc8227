// PDF page import speed: potrace's PDF of a 4000 x 4000 bitmap of text drawn by ImageMagick,
// imported as document objects next to pdftocairo writing the same page as SVG in the same run
// (goal: no slower than pdftocairo).

#include "RunCommand.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct BenchPdf {
    FilePath path;
    std::string pdf;
    std::string svg;
};

// The bitmap of text and its potrace PDF, made once in the temporary folder; empty when
// ImageMagick or potrace is missing.
const BenchPdf& TracedTextPdf()
{
    static const BenchPdf made = [] {
        BenchPdf result;
        FilePath bitmap;
        FilePath pdf;
        if (!bitmap.SetInTempFolder(u"pdf-import-bench.pbm", false) ||
            !pdf.SetInTempFolder(u"pdf-import-bench.pdf", false))
            return result;
        std::string text;
        for (int line = 0; line < 36; ++line)
            text += "The quick brown fox jumps over the lazy dog " + std::to_string(line) + "\n";
        (void)pdf.DeleteFile();
        if (!RunCommand({"convert", "-size", "4000x4000", "xc:white", "-fill", "black", "-pointsize", "96",
                         "-annotate", "+40+110", text, bitmap.GetNativePath()}) ||
            !RunCommand({"potrace", "-b", "pdf", bitmap.GetNativePath(), "-o", pdf.GetNativePath()}) || !pdf.Exists())
            return result;
        result.path = pdf;
        result.pdf = pdf.GetNativePath();
        result.svg = result.pdf + ".svg";
        return result;
    }();
    return made;
}

void BM_PdfImportTracedText(benchmark::State& state)
{
    const BenchPdf& bench = TracedTextPdf();
    if (bench.pdf.empty()) {
        state.SkipWithError("convert (ImageMagick) or potrace is not installed");
        return;
    }
    const FilePath& path = bench.path;
    size_t objects = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(path, 0, 0);
        objects = group ? group->GetChildCount() : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_PdfImportTracedText)->Unit(benchmark::kMillisecond);

void BM_PdftocairoSvgTracedText(benchmark::State& state)
{
    const BenchPdf& bench = TracedTextPdf();
    if (bench.pdf.empty()) {
        state.SkipWithError("convert (ImageMagick) or potrace is not installed");
        return;
    }
    const std::string& svg = bench.svg;
    for (auto _ : state) {
        if (!RunCommand({"pdftocairo", "-svg", bench.pdf, svg})) {
            state.SkipWithError("pdftocairo (poppler-utils) is not installed");
            return;
        }
    }
}
BENCHMARK(BM_PdftocairoSvgTracedText)->Unit(benchmark::kMillisecond);

} // namespace
