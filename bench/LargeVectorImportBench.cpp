// Imports of files that are large in one direction only: a PDF page whose one path holds 600,000
// sub-paths (about 12 MB of content) and an EPS of 1,000,000 separate strokes (about 40 MB).
// Goal: a few seconds per 10 MB at most; the time must grow with the file, not with its square.
// Also a page that places one small form many times (each placement clipped to the form's box,
// which cuts nothing and is dissolved), and the same path filled nonzero: each within a few
// seconds, growing with the count.

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds PDF and EPS input in code and times the importers on it at growing counts, to show how
// the time scales. The PDF builders return a complete file as a string, which is imported straight
// from memory; the EPS goes through a temporary file that is deleted at the end. Input is built
// before the timing loop, and a new importer is made for every pass. The counters report what the
// last import produced, so a fast time with a wrong count stands out.
std::string PdfOfOnePage(const std::string& content)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] /Resources << >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its number. The first
        // is 9, the length of the header line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The table has one entry more than there are objects, because entry 0 heads the free list: 4
    // objects give a size of 5.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t offset : offsets) {
        // A cross-reference entry must be exactly 20 bytes. The space before the newline makes up
        // the two-byte line end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void BM_PdfImportOnePathOfManySubPaths(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string content;
    // The longest line, such as "999 599 m 999.5 599.5 l" with its newline, has 24 bytes, so the
    // string does not grow while it is filled.
    content.reserve(static_cast<size_t>(count) * 24);
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i % 1000);
        const std::string y = std::to_string(i / 1000 % 1000);
        // Index 123456 gives "456 123 m 456.5 123.5 l": a new sub-path with one short diagonal.
        content += x + " " + y + " m " + x + ".5 " + y + ".5 l\n";
    }
    // The single stroke operator comes after the last sub-path; one inside the loop would make
    // many paths instead of one.
    content += "S\n";
    const std::string pdf = PdfOfOnePage(content);
    size_t subPaths = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
        // Anything but a group with exactly one child counts as 0, so a path that was split up
        // shows in the counter.
        subPaths = group && group->GetChildCount() == 1 ? group->GetChild(0)->OwnPathList().Count() : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["subpaths"] = static_cast<double>(subPaths);
    state.counters["MB"] = static_cast<double>(pdf.size()) / 1e6;
}
// The second count is four times the first: linear work takes about four times as long, quadratic
// work about sixteen.
BENCHMARK(BM_PdfImportOnePathOfManySubPaths)->Arg(150000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A page of count placements of one form that draws a small square well inside its box.
std::string PdfOfFormPlacements(int count)
{
    std::string content;
    content.reserve(static_cast<size_t>(count) * 40);
    // Placement 401 is moved to 2, 2. The q and Q pair restores the matrix, without which the
    // translations would add up. Even 125,000 placements fill only 313 of the 400 rows, so none
    // coincide.
    for (int i = 0; i < count; ++i)
        content += "q 1 0 0 1 " + std::to_string(i % 400 * 2) + " " + std::to_string(i / 400 % 400 * 2) + " cm /F Do Q\n";
    const std::string form = "0 0 m 1 0 l 1 1 l 0 1 l h f";
    // An object's number is its index plus one, and the references are written out as text. The
    // form must stay fifth for "/F 5 0 R" to find it.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] /Resources << /XObject << /F 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Form /BBox [-1 -1 2 2] /Length " + std::to_string(form.size()) + " >>\nstream\n" + form +
            "\nendstream",
    };
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t offset : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void BM_PdfImportFormPlacements(benchmark::State& state)
{
    const std::string pdf = PdfOfFormPlacements(static_cast<int>(state.range(0)));
    size_t children = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPdf importer;
        std::unique_ptr<CZR_NuboObject> group = importer.ImportPageOfMemory(pdf.data(), pdf.size(), 0);
        children = group ? group->GetChildCount() : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["children"] = static_cast<double>(children);
}
BENCHMARK(BM_PdfImportFormPlacements)->Arg(5000)->Arg(19000)->Arg(125000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EpsImportManyStrokes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FilePath path;
    if (!path.SetInTempFolder(u"large-vector-import-bench.eps", false)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    FILE* file = std::fopen(path.GetNativePath().c_str(), "wb");
    if (!file) {
        state.SkipWithError("the EPS cannot be written");
        return;
    }
    // Percent signs are doubled for printf: four in the format give the two that start a structure
    // comment.
    std::fprintf(file, "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 1000 1000\n%%%%EndComments\n");
    // Stroke 1234 runs from 234, 1 to 235, 2. A million strokes start at a million different
    // points.
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "%d %d moveto %d %d lineto stroke\n", i % 1000, i / 1000 % 1000, i % 1000 + 1,
                     i / 1000 % 1000 + 1);
    std::fprintf(file, "%%%%EOF\n");
    // Closing writes out the buffered rest, which must be on disk before the import reads the
    // file.
    std::fclose(file);
    size_t shapes = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterPs importer;
        std::unique_ptr<CZR_NuboObject> group = importer.Import(path, 0);
        shapes = group ? group->GetChildCount() : 0;
        benchmark::DoNotOptimize(group.get());
    }
    state.counters["shapes"] = static_cast<double>(shapes);
    (void)path.DeleteFile();
}
BENCHMARK(BM_EpsImportManyStrokes)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
