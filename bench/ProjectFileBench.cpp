// Project files: opening a project of 1,000 pages should take at most three times what
// `xmllint --noout` takes to parse the same file; probing the root and reading the thumbnail of a
// 50 MB project should stay under 5 ms, since only the file's head is read; finding the edge group
// under the pointer in a layout of 100 x 100 tiles should stay under 1 ms.

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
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

extern char** environ;

namespace {

// A project of pages, each with a grid of tiles, saved once per run with a thumbnail.
class GeneratedProject {
public:
    GeneratedProject(const char* name, int pages, int tilesAcross)
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/nubo-project-bench-" + std::to_string(getpid()) +
                 "-" + name + ".zorp4";
        CZR_NuboDocument document;
        for (int i = 0; i < pages; ++i) {
            CZR_NuboPage* page = document.AddPage(i == 0);
            CZR_NuboTileLayout& tiles = page->GetTileLayout();
            tiles.SetSingleTile({0, 0, tilesAcross * 96, tilesAcross * 96});
            tiles.columnCount = tiles.rowCount = tilesAcross;
            tiles.BuildTiles();
        }
        CZR_NuboZorpV4 writer;
        if (!writer.WriteFile(Path(), &document, kZorpSaveModeFull))
            return;
        struct stat info {};
        if (::stat(m_path.c_str(), &info) == 0)
            m_size = static_cast<int64_t>(info.st_size);
    }
    ~GeneratedProject() { ::unlink(m_path.c_str()); }

    FilePath Path() const { return FilePath(Utf8ToUtf16(m_path)); }
    const std::string& NativePath() const { return m_path; }
    int64_t Size() const { return m_size; }

private:
    std::string m_path;
    int64_t m_size = 0;
};

const GeneratedProject& ThousandPages()
{
    static GeneratedProject project("pages", 1000, 4);
    return project;
}

const GeneratedProject& FiftyMegabytes()
{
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

// The same file through `xmllint --noout`, started with an argument vector.
void BM_XmllintNoOut(benchmark::State& state)
{
    const GeneratedProject& project = ThousandPages();
    std::string program = "xmllint";
    std::string option = "--noout";
    std::string file = project.NativePath();
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("xmllint is not installed (package libxml2-utils)");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint refused the file or could not be run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_XmllintNoOut)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProjectProbeFile(benchmark::State& state)
{
    const GeneratedProject& project = FiftyMegabytes();
    for (auto _ : state) {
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
        auto group = layout.HitTestEdge(50.0, 50.5, flags);
        benchmark::DoNotOptimize(group);
        if (!group) {
            state.SkipWithError("no edge group");
            return;
        }
    }
}
BENCHMARK(BM_TileHitTestEdge)
    ->Arg(kEdgeVerticalLine)
    ->Arg(kEdgeVerticalExtended)
    ->Arg(kEdgeAnyTool)
    ->Unit(benchmark::kMicrosecond);

} // namespace
