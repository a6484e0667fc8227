// PDF page import speed: potrace's PDF of a 4000 x 4000 bitmap of text drawn by ImageMagick,
// imported as document objects next to pdftocairo writing the same page as SVG in the same run
// (goal: no slower than pdftocairo).

#include "RunCommand.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/pdf/PdfParser.h"
#include "tests/formats/PdfTestDocuments.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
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

// The pre-check PoDoFo's load waits for, over a large ordinary file Debian ships (no object
// streams: the scan alone) and over one of many compressed object streams, which it inflates.
void BM_PdfPrecheckShippedManual(benchmark::State& state)
{
    std::ifstream in("/usr/share/doc/ghostscript/GS9_Color_Management.pdf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("the Ghostscript manual (ghostscript-doc) is not installed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CZR_PDFParser::PrecheckBytes(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PdfPrecheckShippedManual)->Unit(benchmark::kMillisecond);

void BM_PdfPrecheckObjectStreams(benchmark::State& state)
{
    // 500 object streams of 100 small dictionaries each, deflated as writers do.
    std::string bytes = "%PDF-1.5\n";
    for (int stream = 0; stream < 500; ++stream) {
        std::string header;
        std::string objects;
        for (int i = 0; i < 100; ++i) {
            header += std::to_string(1000 + stream * 100 + i) + " " + std::to_string(objects.size()) + " ";
            objects += "<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(i) +
                       " 10 200 30] /Border [0 0 0] /A << /S /URI /URI (http://example.org/" + std::to_string(i) +
                       ") >> >>\n";
        }
        const std::string plain = header + objects;
        uLongf size = compressBound(uLong(plain.size()));
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                  uLong(plain.size()), 6);
        packed.resize(size);
        bytes += std::to_string(stream + 1) + " 0 obj\n<< /Type /ObjStm /N 100 /First " +
                 std::to_string(header.size()) + " /Filter /FlateDecode /Length " + std::to_string(packed.size()) +
                 " >>\nstream\n" + packed + "\nendstream\nendobj\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CZR_PDFParser::PrecheckBytes(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PdfPrecheckObjectStreams)->Unit(benchmark::kMillisecond);

// One picture form placed 1,039 times on a page, as a pattern of logos or stamps is written: the
// picture is decoded and stored once, each placement copies it.
void BM_PdfImportOnePicturePlacedManyTimes(benchmark::State& state)
{
    std::string pixels;
    for (int i = 0; i < 64 * 64; ++i)
        pixels += std::string{char(i % 256), char((i / 64) * 4), char(128)};
    uLongf size = compressBound(uLong(pixels.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(pixels.data()),
              uLong(pixels.size()), 6);
    packed.resize(size);
    std::string content;
    for (int i = 0; i < 1039; ++i)
        content += "q 1 0 0 1 " + std::to_string((i % 40) * 5) + " " + std::to_string((i / 40) * 4) + " cm /Logo Do Q\n";
    const std::string pdf = pdftest::PagePdf(
        content, "<< /XObject << /Logo 5 0 R >> >>",
        {pdftest::Stream("/Type /XObject /Subtype /Form /BBox [0 0 4 4] /Resources << /XObject << /Picture 6 0 R >> >>",
                         "4 0 0 4 0 0 cm /Picture Do"),
         pdftest::Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8 /Filter /FlateDecode",
                         packed)});
    auto pictures = [](const CZR_NuboObject& object, auto& self) -> size_t {
        size_t count = object.GetKind() == kObjectKindImage ? 1 : 0;
        for (const auto& child : object.GetChildren())
            count += self(*child, self);
        return count;
    };
    size_t placed = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
        placed = group ? pictures(*group, pictures) : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["pictures"] = static_cast<double>(placed);
}
BENCHMARK(BM_PdfImportOnePicturePlacedManyTimes)->Unit(benchmark::kMillisecond);

// A tiling pattern of 200 cells, each painting a shading, filled within a clip of a circle whose
// curves reach far past the page (a clip drawn once around a whole sheet): every cell paints under
// the same clips, whose area is made once and cut to the page, where each cell used to intersect
// the vast curve again, flattened into 100,000 points and strictly simplified.
void BM_PdfImportCellShadingsUnderAVastClip(benchmark::State& state)
{
    // A circle of radius 20,000 pt around the page, in four curves.
    const double r = 20000.0, k = 0.5523 * r, cx = 100.0, cy = -19950.0;
    auto point = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y) + " "; };
    const std::string circle = point(cx + r, cy) + "m " + point(cx + r, cy + k) + point(cx + k, cy + r) +
                               point(cx, cy + r) + "c " + point(cx - k, cy + r) + point(cx - r, cy + k) +
                               point(cx - r, cy) + "c " + point(cx - r, cy - k) + point(cx - k, cy - r) +
                               point(cx, cy - r) + "c " + point(cx + k, cy - r) + point(cx + r, cy - k) +
                               point(cx + r, cy) + "c h W n\n";
    const std::string pdf = pdftest::PagePdf(
        "q " + circle + "/Pattern cs /P scn 0 0 200 100 re f Q", "<< /Pattern << /P 5 0 R >> >>",
        {pdftest::Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                         "/Resources << /Shading << /Sh 6 0 R >> >>",
                         "/Sh sh"),
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 10 0] /Function 7 0 R >>",
         "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"});
    auto shapes = [](const CZR_NuboObject& object, auto& self) -> size_t {
        size_t count = object.GetKind() == kObjectKindShape ? 1 : 0;
        for (const auto& child : object.GetChildren())
            count += self(*child, self);
        return count;
    };
    size_t shaded = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
        shaded = group ? shapes(*group, shapes) : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["shapes"] = static_cast<double>(shaded);
}
BENCHMARK(BM_PdfImportCellShadingsUnderAVastClip)->Unit(benchmark::kMillisecond);

} // namespace
