// Project files: opening a project of 1,000 pages should take at most three times what
// `xmllint --noout` takes to parse the same file; probing the root and reading the thumbnail of a
// 50 MB project should stay under 5 ms, since only the file's head is read; finding the edge group
// under the pointer in a layout of 100 x 100 tiles should stay under 1 ms. A project of 100,000
// shapes (one million nodes) should open within three times xmllint's time on the same file, and
// be written at least as fast as it is read (both in MB/s).

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboTileLayout.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "project/NuboZorpV4.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Times reading, writing, probing and previewing of generated projects, with xmllint on the same
// files as the yardstick, and the search for a tile edge in memory. The projects are
// function-local statics: the first benchmark that asks for one builds and saves it before its
// loop, later ones reuse the file, and it is deleted at exit. A size of 0 marks a project that
// could not be saved. The shapes document also stays in memory, because the write benchmark saves
// it again and again. This declaration gives the spawned xmllint the environment of the benchmark.
extern char** environ;

namespace {

// A project of pages, each with a grid of tiles, saved once per run with a thumbnail.
class GeneratedProject {
public:
    // Saves in full mode, since BM_ProjectReadPreview needs a thumbnail in the file. With
    // tilesAcross = 4 a page measures 384 x 384 and holds 16 tiles.
    GeneratedProject(const char* name, int pages, int tilesAcross)
    {
        NameFile(name);
        CZR_NuboDocument document;
        for (int i = 0; i < pages; ++i) {
            CZR_NuboPage* page = document.AddPage(i == 0);
            CZR_NuboTileLayout& tiles = page->GetTileLayout();
            tiles.SetSingleTile({0, 0, tilesAcross * 96, tilesAcross * 96});
            tiles.columnCount = tiles.rowCount = tilesAcross;
            // Comes after the size and the counts, so that the grid is built from their final
            // values.
            tiles.BuildTiles();
        }
        Write(document, kZorpSaveModeFull);
    }
    // A given document, saved without thumbnail or notes.
    GeneratedProject(const char* name, CZR_NuboDocument& document)
    {
        NameFile(name);
        Write(document, kZorpSaveModeBare);
    }
    ~GeneratedProject() { ::unlink(m_path.c_str()); }

    FilePath Path() const { return FilePath(Utf8ToUtf16(m_path)); }
    const std::string& NativePath() const { return m_path; }
    int64_t Size() const { return m_size; }

private:
    void NameFile(const char* name)
    {
        // TMPDIR counts only as an absolute path; otherwise the file goes to /tmp. The process id
        // keeps runs at the same time from sharing a file, and the name keeps the projects of one
        // run apart.
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/nubo-project-bench-" + std::to_string(getpid()) +
                 "-" + name + ".zorp4";
    }
    void Write(CZR_NuboDocument& document, uint32_t flags)
    {
        CZR_NuboZorpV4 writer;
        if (!writer.WriteFile(Path(), &document, flags))
            return;
        // The size is taken from the disk after the save and stays 0 if the save or the stat
        // fails.
        struct stat info {};
        if (::stat(m_path.c_str(), &info) == 0)
            m_size = static_cast<int64_t>(info.st_size);
    }

    std::string m_path;
    int64_t m_size = 0;
};

const GeneratedProject& ThousandPages()
{
    // 1,000 pages of 4 x 4 tiles, 16,000 tiles in all.
    static GeneratedProject project("pages", 1000, 4);
    return project;
}

const GeneratedProject& FiftyMegabytes()
{
    // 1,300 pages of 30 x 30 tiles, 1,170,000 in all; the bulk lies in the pages, which probe and
    // preview should not have to read.
    static GeneratedProject project("large", 1300, 30);
    return project;
}

void BM_ProjectReadFile(benchmark::State& state)
{
    const GeneratedProject& project = ThousandPages();
    if (project.Size() == 0) {
        state.SkipWithError("the project could not be written");
        return;
    }
    // Kept outside the loop so that the page count can be reported afterwards;
    // BM_ProjectReadShapes instead makes and destroys a document within each timed iteration.
    CZR_NuboDocument document;
    for (auto _ : state) {
        CZR_NuboZorpV4 reader;
        if (!reader.ReadFile(project.Path(), &document, 0)) {
            state.SkipWithError("the project could not be read");
            return;
        }
    }
    state.counters["pages"] = double(document.GetPageCount());
    state.counters["file_MB"] = double(project.Size()) / 1e6;
}
BENCHMARK(BM_ProjectReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file through `xmllint --noout`, started with an argument vector.
void TimeXmllint(benchmark::State& state, const std::string& path)
{
    std::string program = "xmllint";
    std::string option = "--noout";
    std::string file = path;
    // posix_spawnp takes pointers to non-const characters and a null at the end, hence the local
    // strings, which must live as long as the loop uses argv.
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's stderr to /dev/null, so that parser messages neither mix with the
    // benchmark's report nor cost terminal time.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        // Returns an error number directly, not -1 with errno, so anything but 0 means that no
        // child was started.
        if (posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("xmllint is not installed (package libxml2-utils)");
            break;
        }
        int status = 0;
        // Waiting brings the child's whole run into the measured time and reaps it before the next
        // one starts.
        waitpid(pid, &status, 0);
        // A failed exec may show up only here, as exit status 127, because posix_spawnp can
        // succeed before the program is loaded.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint refused the file or could not be run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_XmllintNoOut(benchmark::State& state)
{
    TimeXmllint(state, ThousandPages().NativePath());
}
// Real time is essential here: the parsing happens in a child process, whose processor time is not
// charged to this one.
BENCHMARK(BM_XmllintNoOut)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of 100,000 shapes of ten nodes each.
std::unique_ptr<CZR_NuboDocument> ManyShapes()
{
    auto document = std::make_unique<CZR_NuboDocument>();
    CZR_NuboPage* page = document->AddPage(true);
    for (int i = 0; i < 100000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        // 300 shapes to a row: i = 301 starts at x = 3.25, y = 3.5. A shape spans 2.8125 by 2.125,
        // so neighbours do not overlap.
        const double x = (i % 300) * 3.25;
        const double y = (i / 300) * 3.5;
        subPath->MoveTo(x, y);
        // Nine lines after the MoveTo make ten nodes; the height cycles through 0, 1.0625 and
        // 2.125 to give a zigzag.
        for (int n = 1; n < 10; ++n)
            subPath->LineTo(x + n * 0.3125, y + (n % 3) * 1.0625);
        // The list owns the sub-path only once it has accepted it; if it refuses, the unique_ptr
        // still frees it.
        if (shape->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
        shape->SetObjectId(i + 1);
        page->GetRoot()->AddChild(std::move(shape));
    }
    return document;
}

CZR_NuboDocument& ShapesDocument()
{
    static const std::unique_ptr<CZR_NuboDocument> document = ManyShapes();
    return *document;
}

const GeneratedProject& ShapesProject()
{
    static GeneratedProject project("shapes", ShapesDocument());
    return project;
}

void BM_ProjectWriteShapes(benchmark::State& state)
{
    const GeneratedProject& project = ShapesProject();
    // A separate output file, so that the project read by the other shape benchmarks is never
    // overwritten.
    const std::string path = project.NativePath() + ".out";
    for (auto _ : state) {
        CZR_NuboZorpV4 writer;
        if (!writer.WriteFile(FilePath(Utf8ToUtf16(path)), &ShapesDocument(), kZorpSaveModeBare)) {
            state.SkipWithError("the project could not be written");
            break;
        }
    }
    ::unlink(path.c_str());
    // The saved project stands in for the output size, as it comes from the same document with the
    // same flags. The same figure in the read and xmllint benchmarks makes their rates comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * project.Size());
}
BENCHMARK(BM_ProjectWriteShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectReadShapes(benchmark::State& state)
{
    const GeneratedProject& project = ShapesProject();
    for (auto _ : state) {
        CZR_NuboDocument document;
        CZR_NuboZorpV4 reader;
        if (!reader.ReadFile(project.Path(), &document, 0)) {
            state.SkipWithError("the project could not be read");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * project.Size());
}
BENCHMARK(BM_ProjectReadShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNoOutShapes(benchmark::State& state)
{
    const GeneratedProject& project = ShapesProject();
    TimeXmllint(state, project.NativePath());
    state.SetBytesProcessed(int64_t(state.iterations()) * project.Size());
}
BENCHMARK(BM_XmllintNoOutShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectProbeFile(benchmark::State& state)
{
    const GeneratedProject& project = FiftyMegabytes();
    for (auto _ : state) {
        // A new reader each time, so that no state from an earlier probe can shorten the next.
        CZR_NuboZorpV4 reader;
        if (!reader.ProbeFile(project.Path())) {
            state.SkipWithError("the probe failed");
            return;
        }
    }
    state.counters["file_MB"] = double(project.Size()) / 1e6;
}
BENCHMARK(BM_ProjectProbeFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProjectReadPreview(benchmark::State& state)
{
    const GeneratedProject& project = FiftyMegabytes();
    for (auto _ : state) {
        CZR_NuboZorpV4 reader;
        CZR_Image image;
        if (!reader.ReadPreview(project.Path(), image)) {
            state.SkipWithError("the thumbnail could not be read");
            return;
        }
    }
    state.counters["file_MB"] = double(project.Size()) / 1e6;
}
BENCHMARK(BM_ProjectReadPreview)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Hovering and pressing on an inner edge of a 100 x 100 grid, with each tool's flags.
void BM_TileHitTestEdge(benchmark::State& state)
{
    CZR_NuboTileLayout layout;
    layout.SetSingleTile({0, 0, 100 * 96, 100 * 96});
    layout.columnCount = layout.rowCount = 100;
    layout.BuildTiles();
    const uint32_t flags = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // The point is in tiles, not pixels: x = 50 is the boundary between two columns and y =
        // 50.5 lies halfway down a row. As pixels it would fall inside the first tile, which is 96
        // wide.
        auto group = layout.HitTestEdge(50.0, 50.5, flags);
        benchmark::DoNotOptimize(group);
        if (!group) {
            state.SkipWithError("no edge group");
            return;
        }
    }
}
// Each Arg becomes a run of its own and reaches the function as state.range(0).
BENCHMARK(BM_TileHitTestEdge)
    ->Arg(kEdgeVerticalLine)
    ->Arg(kEdgeVerticalExtended)
    ->Arg(kEdgeAnyTool)
    ->Unit(benchmark::kMicrosecond);

} // namespace
