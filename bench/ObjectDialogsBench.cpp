// The object dialogs' hot paths: OK of a 100 x 100 "Duplicate" grid of a 50-node shape with its
// undo step (goal: under 500 ms), and one path offset preview of 1,000 shapes beside Clipper's own
// ClipperOffset on the same polygons in the same run (goal: within 2x of it); Path Offset of 0.1 in
// of 1,000 and 10,000 circles, the dialog opened and OK pressed (preview, final offset, refit and
// the outlines replaced), beside ClipperOffset of each circle's polygon (goal: within 5x of it).
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboDuplicateDialog.h"
#include "dialogs/objects/NuboPathOffsetDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "project/undo/NuboUndo.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A closed ring of the given number of nodes, radius r around (cx, cy), document units.
std::vector<std::pair<double, double>> Ring(double cx, double cy, double r, int nodes)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < nodes; ++i)
        points.emplace_back(cx + r * std::cos(2 * M_PI * i / nodes), cy + r * std::sin(2 * M_PI * i / nodes));
    return points;
}

std::unique_ptr<CZR_NuboObject> RingShape(const std::vector<std::pair<double, double>>& points)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto ring = std::make_unique<CZR_NuboSubPath>();
    ring->MoveTo(points.front().first, points.front().second);
    for (size_t i = 1; i < points.size(); ++i)
        ring->LineTo(points[i].first, points[i].second);
    ring->Close();
    if (shape->OwnPathList().AddSubPath(ring.get()))
        (void)ring.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

// A document with a file-backed undo history, standing in for the main window.
class BenchHost : public CZR_NuboObjectsHost {
public:
    BenchHost()
    {
        char pattern[] = "/tmp/nubo-object-dialogs-bench-XXXXXX";
        if (mkdtemp(pattern))
            m_folder = pattern;
        document.AddPage(true);
        manager = std::make_unique<CZR_UndoManager_Nubo>(&document, FilePath(Utf8ToUtf16(m_folder + "/1")));
    }
    ~BenchHost() override
    {
        manager.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    HWND GetWindow() override { return nullptr; }
    CZR_NuboPage* GetCurrentPage() override { return document.GetPage(0); }
    int GetDocumentUnit() override { return 0; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned, int flags) override
    {
        return std::make_unique<CZR_UndoAction_Nubo>(&document, WideStringBuffer(u"Duplicate"), manager->GetFolder(),
                                                     flags);
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed = std::move(action); }
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override {}
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }

    void AddSelected(std::unique_ptr<CZR_NuboObject> object)
    {
        CZR_NuboObject* raw = object.get();
        if (GetCurrentPage()->AddObject(object, 0, nullptr))
            GetCurrentPage()->GetSelection().Select(raw, false, true);
    }

    CZR_NuboDocument document;
    std::unique_ptr<CZR_UndoManager_Nubo> manager;
    std::unique_ptr<NuboUndoRecorder> pushed;

private:
    std::string m_folder;
};

void BM_DuplicateGrid100x100(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<BenchHost>();
        host->AddSelected(RingShape(Ring(48, 48, 40, 50)));
        auto dialog = std::make_unique<CZR_NuboDuplicateDialog>(*host);
        dialog->SetEntry(1282, u"100");
        dialog->SetEntry(1283, u"100");
        state.ResumeTiming();
        benchmark::DoNotOptimize(dialog->Apply());
        state.PauseTiming();
        dialog.reset();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateGrid100x100)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kOffsetShapes = 1000;

std::vector<std::pair<double, double>> OffsetRing(int i)
{
    return Ring((i % 40) * 30.0 + 15.0, (i / 40) * 30.0 + 15.0, 12.0, 24);
}

void BM_PathOffsetPreview1000(benchmark::State& state)
{
    BenchHost host;
    for (int i = 0; i < kOffsetShapes; ++i)
        host.AddSelected(RingShape(OffsetRing(i)));
    CZR_NuboPathOffsetDialog dialog(host);
    int position = 10;
    for (auto _ : state) {
        // Each slider step is one preview: every shape offset again.
        dialog.SetSliderPosition(position);
        position = position == 10 ? 11 : 10;
    }
}
BENCHMARK(BM_PathOffsetPreview1000)->Unit(benchmark::kMillisecond);

void BM_ClipperOffset1000(benchmark::State& state)
{
    std::vector<ClipperLib::Paths> polygons;
    constexpr double kScale = 1000.0;
    for (int i = 0; i < kOffsetShapes; ++i) {
        ClipperLib::Path path;
        for (const auto& [x, y] : OffsetRing(i))
            path.emplace_back(static_cast<ClipperLib::cInt>(x * kScale), static_cast<ClipperLib::cInt>(y * kScale));
        polygons.push_back({path});
    }
    double distance = 10.0;
    for (auto _ : state) {
        for (const ClipperLib::Paths& polygon : polygons) {
            ClipperLib::ClipperOffset offset(2.0, 0.1 * kScale);
            offset.AddPaths(polygon, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            ClipperLib::Paths out;
            offset.Execute(out, distance * kScale);
            benchmark::DoNotOptimize(out);
        }
        distance = distance == 10.0 ? 11.0 : 10.0;
    }
}
BENCHMARK(BM_ClipperOffset1000)->Unit(benchmark::kMillisecond);

// Circles of 0.25 in across on a grid, as drawn with the ellipse tool.
std::unique_ptr<CZR_NuboObject> Circle(int i)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    const double x = (i % 100) * 30.0;
    const double y = (i / 100) * 30.0;
    shape->OwnPathList().AddCircle(ShapeRect{x, y, x + 24.0, y + 24.0});
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

void BM_PathOffsetCircles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<BenchHost>();
        for (int i = 0; i < count; ++i)
            host->AddSelected(Circle(i));
        state.ResumeTiming();
        {
            CZR_NuboPathOffsetDialog dialog(*host);
            if (dialog.OnOK())
                dialog.Finish(1);
        }
        state.PauseTiming();
        if (!host->pushed)
            state.SkipWithError("no offset was made");
        host.reset();
        state.ResumeTiming();
    }
    state.counters["per_object_us"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PathOffsetCircles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// ClipperOffset per object on the polygons of the same circles, flattened as the offset flattens
// them (0.1 document units), round joins.
void BM_ClipperOffsetCircles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    constexpr double kScale = 1000.0;
    std::vector<ClipperLib::Paths> polygons;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 30.0 + 12.0;
        const double y = (i / 100) * 30.0 + 12.0;
        // As many segments as a flattening to 0.1 units gives a circle of radius 12.
        const int segments = static_cast<int>(std::ceil(M_PI / std::acos(1.0 - 0.1 / 12.0)));
        ClipperLib::Path path;
        for (const auto& [px, py] : Ring(x, y, 12.0, segments))
            path.emplace_back(static_cast<ClipperLib::cInt>(px * kScale), static_cast<ClipperLib::cInt>(py * kScale));
        polygons.push_back({path});
    }
    for (auto _ : state) {
        for (const ClipperLib::Paths& polygon : polygons) {
            ClipperLib::ClipperOffset offset(2.0, 0.1 * kScale);
            offset.AddPaths(polygon, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
            ClipperLib::Paths out;
            offset.Execute(out, 9.6 * kScale);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_ClipperOffsetCircles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
