// Cut preview redraw: 10,000 small outlines in 3 x 3 copies drawn at the fit zoom into an 800 x 600
// preview (goal: under 50 ms), next to rsvg-convert drawing the same 90,000 outlines as one SVG at
// the same size (goal: the preview no slower).

#include "cutjob/NuboCutJob.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "ui/controls/NuboControlCutPreview.h"
#include "ui/controls/NuboControlCutPreviewData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSide = 100; // 100 x 100 outlines
constexpr double kPitch = 0.12; // inches
constexpr double kSize = 0.08;
constexpr int kCopies = 3;
constexpr double kSpacing = 0.5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Scene {
    CZR_NuboDocument document;
    CZR_NuboCutJob job;
    CZR_NuboControlCutPreviewData data;
    std::vector<std::unique_ptr<CZR_NuboObject>> objects;
    std::unique_ptr<CZR_NuboControlCutPreview> preview;

    Scene()
    {
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                const double x = column * kPitch * 96.0, y = row * kPitch * 96.0;
                shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + kSize * 96.0, y + kSize * 96.0});
                shape->UpdateBounds();
                data.AddObject(shape.get());
                objects.push_back(std::move(shape));
            }
        job.copiesOn = 1;
        job.columns = job.rows = kCopies;
        job.spacingX = job.spacingY = kSpacing;
        job.matWidth = job.matHeight = kCopies * (kSide * kPitch + kSpacing);
        data.SetJob(&job);
        preview = std::make_unique<CZR_NuboControlCutPreview>(&document);
        preview->SetData(&data, false);
        preview->CreateSurface(kWidth, kHeight);
        double sideA = 0, sideB = 0;
        preview->GetSides(sideA, sideB);
        preview->ComputeMatRect(sideA, sideB, preview->contentRect);
        int x = 0, y = 0;
        preview->zoom = preview->ComputeZoom(0, x, y);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CutPreviewRedraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        scene.preview->Draw(2);
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kCopies * kCopies);
}
BENCHMARK(BM_CutPreviewRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same outlines, copies placed as the preview places them, as one SVG in document units.
std::string WriteSameOutlines()
{
    Scene& scene = TheScene();
    const double z = scene.preview->zoom;
    const double step = (kSide * kPitch - (kPitch - kSize) + kSpacing) * 96.0;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
                      std::to_string(kHeight) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#777\"/>" +
                      "<g transform=\"translate(20 20) scale(" + std::to_string(z) +
                      ")\" fill=\"#f00\" stroke=\"#f00\">";
    char rect[160];
    for (int copyY = 0; copyY < kCopies; ++copyY)
        for (int copyX = 0; copyX < kCopies; ++copyX)
            for (const auto& object : scene.objects) {
                std::snprintf(rect, sizeof rect, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/>",
                              object->GetLeft() * 96.0 + copyX * step, object->GetTop() * 96.0 + copyY * step,
                              kSize * 96.0, kSize * 96.0);
                svg += rect;
            }
    svg += "</g></svg>\n";
    const std::string path = (std::filesystem::temp_directory_path() / "nubo-cut-preview-bench.svg").string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(svg.data(), 1, svg.size(), file);
        std::fclose(file);
        return path;
    }
    return {};
}

void BM_RsvgConvertSameOutlines(benchmark::State& state)
{
    const std::string path = WriteSameOutlines();
    if (path.empty()) {
        state.SkipWithError("the SVG could not be written");
        return;
    }
    const std::string output = path + ".png";
    for (auto _ : state) {
        const char* argv[] = {"rsvg-convert", "-o", output.c_str(), path.c_str(), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rsvg-convert (librsvg2-bin) could not draw the file");
            return;
        }
    }
    std::remove(output.c_str());
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kCopies * kCopies);
}
BENCHMARK(BM_RsvgConvertSameOutlines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
