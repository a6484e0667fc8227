// DXF import speed: an ezdxf drawing of 100,000 LINEs (25,000 squares) and 10,000 ARCs, imported
// and joined into 35,000 objects, next to ezdxf.readfile on the same file in the same run (goals:
// the import, joining included, within 0.5 s and 5x faster than ezdxf's read alone; its cost
// grows in step with the drawing). Drawings with nothing to cut or too much: a million POINTs
// (about 20 MB) read within 0.5 s; blocks nested forty deep that would make 2^39 copies are
// refused within 10 ms.

#include "RunCommand.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/dxf/NuboObjectImporterDxf.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kWriteDrawing = R"PY(
import sys, ezdxf
doc = ezdxf.new('R2010')
msp = doc.modelspace()
for i in range(25000):
    x, y = (i % 250) * 20.0, (i // 250) * 20.0
    msp.add_line((x, y), (x + 10, y))
    msp.add_line((x + 10, y), (x + 10, y + 10))
    msp.add_line((x + 10, y + 10), (x, y + 10))
    msp.add_line((x, y + 10), (x, y))
for i in range(10000):
    msp.add_arc(((i % 100) * 30.0, 3000 + (i // 100) * 30.0), 10, 10, 200)
doc.saveas(sys.argv[1])
)PY";

const char* const kReadDrawing = "import sys, ezdxf\nezdxf.readfile(sys.argv[1])\n";

struct BenchDxf {
    FilePath path;
    std::string native; // empty when python3-ezdxf is missing
};

// The drawing, written once in the temporary folder.
const BenchDxf& Drawing()
{
    static const BenchDxf made = [] {
        BenchDxf result;
        FilePath path;
        if (!path.SetInTempFolder(u"dxf-import-bench.dxf", false))
            return result;
        (void)path.DeleteFile();
        if (!RunCommand({"/usr/bin/python3", "-c", kWriteDrawing, path.GetNativePath()}) || !path.Exists())
            return result;
        result.path = path;
        result.native = path.GetNativePath();
        return result;
    }();
    return made;
}

void BM_DxfImportSquaresAndArcs(benchmark::State& state)
{
    if (Drawing().native.empty()) {
        state.SkipWithError("python3-ezdxf is not installed");
        return;
    }
    const FilePath& path = Drawing().path;
    size_t objects = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> drawing = importer.Import(path, 0);
        objects = drawing ? drawing->GetChildCount() : 0;
        benchmark::DoNotOptimize(drawing.get());
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_DxfImportSquaresAndArcs)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EzdxfReadSquaresAndArcs(benchmark::State& state)
{
    if (Drawing().native.empty()) {
        state.SkipWithError("python3-ezdxf is not installed");
        return;
    }
    for (auto _ : state)
        RunCommand({"/usr/bin/python3", "-c", kReadDrawing, Drawing().native});
}
BENCHMARK(BM_EzdxfReadSquaresAndArcs)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

namespace {

void ImportText(benchmark::State& state, const std::string& text)
{
    double outlines = 0;
    for (auto _ : state) {
        CZR_NuboObjectImporterDxf importer;
        std::unique_ptr<CZR_NuboObject> drawing =
            importer.ImportBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), u"bench.dxf");
        outlines = importer.GetRefusedOutlines();
        benchmark::DoNotOptimize(drawing.get());
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["refused_outlines"] = outlines;
}

void BM_DxfImportMillionPoints(benchmark::State& state)
{
    static const std::string text = [] {
        std::string out = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < 1000000; ++i)
            out += "0\nPOINT\n10\n1.5\n20\n2\n";
        return out + "0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDSEC\n0\nEOF\n";
    }();
    ImportText(state, text);
}
BENCHMARK(BM_DxfImportMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfRefuseNestedBlocks(benchmark::State& state)
{
    static const std::string text = [] {
        std::string out =
            "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n10\n0\n20\n0\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDBLK\n";
        for (int k = 1; k < 40; ++k) {
            out += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n10\n0\n20\n0\n";
            for (int c = 0; c < 2; ++c)
                out += "0\nINSERT\n2\nB" + std::to_string(k - 1) + "\n10\n" + std::to_string(3 * c) + "\n20\n0\n";
            out += "0\nENDBLK\n";
        }
        return out + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB39\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    }();
    ImportText(state, text);
}
BENCHMARK(BM_DxfRefuseNestedBlocks)->Unit(benchmark::kMillisecond);

} // namespace
