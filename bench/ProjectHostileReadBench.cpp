// Project files that once took minutes to open: 40,000 gradient stops (under a megabyte),
// 65,536 selected groups (about 5 MB), and a shadowed curve and a folder member with a line fill
// 860,000 units across (their effects left out) should each open in under 0.5 s; a project of 10,000
// closed shapes at fractional positions should open within what `xmllint --noout` takes on the
// same file.

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorpV4.h"

#include "RunCommand.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Times the reading of projects whose content is costly for its size: shuffled gradient stops,
// long selections, effects on a huge curve and many fractional outlines. Some files are put
// together as text through Frame, and one is saved from a document, but BenchFile wraps both
// kinds. Each lives in a function-local static, so it is made on first use, outside the timed
// loops, and removed at exit. ReadProject then runs the common loop on it. Paths carry the process
// id and a name for each file, which must differ within a run.
std::string BenchPath(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/nubo-hostile-bench-" + std::to_string(getpid()) +
           "-" + name + ".zorp4";
}

// A file written once per run and removed at exit.
class BenchFile {
public:
    BenchFile(const char* name, const std::string& text) : m_path(BenchPath(name))
    {
        // The temporary stream is closed at the end of this statement, so the text is flushed
        // before a benchmark opens the file.
        std::ofstream(m_path, std::ios::binary) << text;
        m_size = static_cast<int64_t>(text.size());
    }
    // The size stays 0 when the writer fails, which ReadProject reports instead of timing a read.
    BenchFile(const char* name, CZR_NuboDocument& document) : m_path(BenchPath(name))
    {
        CZR_NuboZorpV4 writer;
        if (writer.WriteFile(Path(), &document, kZorpSaveModeBare)) {
            std::error_code error;
            m_size = static_cast<int64_t>(std::filesystem::file_size(m_path, error));
        }
    }
    ~BenchFile() { std::remove(m_path.c_str()); }
    FilePath Path() const { return FilePath(Utf8ToUtf16(m_path)); }
    const std::string& NativePath() const { return m_path; }
    int64_t Size() const { return m_size; }

private:
    std::string m_path;
    int64_t m_size = 0;
};

// Wraps the inside of one page in the surrounding elements. The outermost one is an ordinary
// element named xml, not a declaration with question marks, and so needs its closing tag at the
// end.
std::string Frame(const std::string& page)
{
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n<nubovant version_major=\"4\" version_minor=\"57\" "
           "product=\"vinkorapro\">\n<nubo4_data><pages><page id=\"1\">" +
           page + "</page></pages></nubo4_data>\n</nubovant>\n\n</xml>\n";
}

const BenchFile& GradientStops()
{
    // The lambda is called on the spot, so the text is built only when the static is first
    // initialised.
    static const BenchFile file("stops", [] {
        std::vector<int> order(40000);
        for (int i = 0; i < 40000; ++i)
            order[i] = i;
        // Shuffled so that the stops do not arrive sorted by offset; the fixed seed gives the same
        // order in each run.
        std::shuffle(order.begin(), order.end(), std::mt19937(40000));
        std::string stops;
        char buffer[96];
        for (int i : order) {
            // Offsets are the middles of 40,000 equal steps, from 0.0000125 for i = 0 to 0.999988
            // for i = 39999. Six significant digits still keep neighbours, 0.000025 apart,
            // distinct. A stop takes fewer than 40 characters, well within the buffer.
            std::snprintf(buffer, sizeof buffer, "<stop o=\"%.6g\" c=\"%d\" a=\"1\"/>", (i + 0.5) / 40000.0, i);
            stops += buffer;
        }
        return Frame("<objects><shape id=\"1\" fill_type=\"gradient\"><path_list><path i=\"1\" "
                     "pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/></path_list><gradient_fill type=\"l\">" +
                     stops + "</gradient_fill></shape></objects>");
    }());
    return file;
}

const BenchFile& SelectedGroups()
{
    static const BenchFile file("selected", [] {
        std::string objects = "<objects>";
        std::string selection = "<selection>";
        for (int i = 0; i < 65536; ++i) {
            // Groups take the odd ids and their shapes the even ones: i = 0 gives 1 and 2, i =
            // 65535 gives 131071 and 131072, so no id occurs twice.
            const std::string group = std::to_string(2 * i + 1);
            objects += "<group id=\"" + group + "\"><objects><shape id=\"" + std::to_string(2 * i + 2) +
                       "\"><path_list><path i=\"1\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/></path_list></shape>"
                       "</objects></group>";
            selection += "<select id=\"" + group + "\"/>";
        }
        // The selection stands before the objects, so the reader meets each id before the group
        // that carries it.
        return Frame(selection + "</selection>" + objects + "</objects>");
    }());
    return file;
}

// 10,000 closed shapes of lines and curves at fractional positions.
const BenchFile& TenThousandShapes()
{
    static CZR_NuboDocument document;
    // The explicit reference return type matters: without it the lambda would return the document
    // by value.
    static const BenchFile file("shapes", [&]() -> CZR_NuboDocument& {
        CZR_NuboPage* page = document.AddPage(true);
        // A fixed seed, so that the outlines and thus the file stay the same from run to run.
        std::mt19937 random(10000);
        std::uniform_real_distribution<double> step(-40.0, 40.0);
        for (int i = 0; i < 10000; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            // Cells of 97.3 by 91.7 in rows of 100, shifted off whole numbers: i = 101 starts at x
            // = 97.423, y = 92.156.
            double x = (i % 100) * 97.3 + 0.123;
            double y = (i / 100) * 91.7 + 0.456;
            subPath->MoveTo(x, y);
            for (int n = 0; n < 6; ++n) {
                x += step(random);
                y += step(random);
                // Odd n draw curves and even n lines, three of each, starting with a line.
                if (n % 2)
                    subPath->CubicTo(x - 3.3, y + 1.7, x + 2.1, y - 4.9, x, y);
                else
                    subPath->LineTo(x, y);
            }
            subPath->Close();
            // Ownership passes to the list only on success; until the release the unique_ptr would
            // free the sub-path.
            if (shape->OwnPathList().AddSubPath(subPath.get()))
                subPath.release();
            shape->SetObjectId(i + 1);
            page->GetRoot()->AddChild(std::move(shape));
        }
        return document;
    }());
    return file;
}

// One shape whose outline is a single curve 860,000 units across, with a shadow or, inside a
// group folder, a line fill.
const BenchFile& HugeEffect(bool lineFill)
{
    // The ends of the curve lie 860,000 apart in y. Its control points pull it out to three
    // quarters of their x, 645,000.
    const std::string outline =
        "<path_list><path i=\"1\" pts=\"Mp:0,0 Cp:860000,0 860000,860000 0,860000 Z;\"/></path_list>";
    // Both files are made on the first call, whichever one is asked for.
    static const BenchFile shadow("shadow", Frame("<objects><shape id=\"1\" style=\"shadow\" shadow_type=\"rounded\" "
                                                  "shadow_size=\"0.1\">" +
                                                  outline + "</shape></objects>"));
    static const BenchFile fill("linefill",
                                Frame("<objects><group_folder id=\"1\"><objects><shape id=\"2\">" + outline +
                                      "<linefill s=\"0.3\" a=\"30\" h=\"0\" k=\"0\" d=\"0\" /></shape>"
                                      "</objects></group_folder></objects>"));
    return lineFill ? fill : shadow;
}

void ReadProject(benchmark::State& state, const BenchFile& file)
{
    if (file.Size() == 0) {
        state.SkipWithError("the project could not be written");
        return;
    }
    for (auto _ : state) {
        // Document and reader are new in each iteration, so the time includes building the
        // document and tearing it down again.
        CZR_NuboDocument document;
        CZR_NuboZorpV4 reader;
        if (!reader.ReadFile(file.Path(), &document, 0)) {
            state.SkipWithError("the project could not be read");
            return;
        }
    }
    state.counters["file_MB"] = double(file.Size()) / 1e6;
}

void BM_ProjectReadFortyThousandStops(benchmark::State& state)
{
    ReadProject(state, GradientStops());
}
BENCHMARK(BM_ProjectReadFortyThousandStops)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectReadSelectedGroups(benchmark::State& state)
{
    ReadProject(state, SelectedGroups());
}
BENCHMARK(BM_ProjectReadSelectedGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectReadHugeShadow(benchmark::State& state)
{
    ReadProject(state, HugeEffect(false));
}
BENCHMARK(BM_ProjectReadHugeShadow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectReadHugeLineFill(benchmark::State& state)
{
    ReadProject(state, HugeEffect(true));
}
BENCHMARK(BM_ProjectReadHugeLineFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectReadTenThousandShapes(benchmark::State& state)
{
    ReadProject(state, TenThousandShapes());
}
BENCHMARK(BM_ProjectReadTenThousandShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintTenThousandShapes(benchmark::State& state)
{
    // Fetched before the loop, so that generating and saving the shapes is not timed as parsing.
    const BenchFile& file = TenThousandShapes();
    for (auto _ : state) {
        if (!RunCommand({"xmllint", "--noout", file.NativePath()})) {
            state.SkipWithError("xmllint is not installed (package libxml2-utils)");
            break;
        }
    }
    state.counters["file_MB"] = double(file.Size()) / 1e6;
}
BENCHMARK(BM_XmllintTenThousandShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
