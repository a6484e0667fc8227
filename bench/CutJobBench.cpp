// Cut job preparation of a 10,000-object page (100,000 segments), stage by stage: preparing the
// output without weld, grouping by colour, building the passes, and sorting one pass into a
// builder that only counts. Goals: preparation under 100 ms; the sorter's 10,000 entries under 1 s.

#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboSubPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kObjects = 10000;
constexpr int kSides = 10;

class CountingBuilder : public CZR_NuboCommandBuilderBase {
public:
    void Move(double x, double y) override { sum += x + y; }
    void CutLine(double, double, double x2, double y2) override
    {
        ++count;
        sum += x2 + y2;
    }
    int32_t GetCommandCount() const override { return static_cast<int32_t>(count); }
    long count = 0;
    double sum = 0.0;
};

class BenchCutter : public CZR_NuboCutter {
public:
    BenchCutter() : model(this, u"Bench") {}
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }
    void MapCutPoint(double x, double y, double& outX, double& outY) override
    {
        outX = x * 1016.0 / 96.0;
        outY = y * 1016.0 / 96.0;
    }
    CZR_NuboCutterSettings model;
};

// A page of 100 x 100 ten-sided outlines in four colours, all inside the 12-inch output area.
struct BenchPage {
    BenchPage()
    {
        page = document.AddPage(true);
        const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000};
        for (int i = 0; i < kObjects; ++i) {
            const double cx = 5.0 + 11.0 * (i % 100);
            const double cy = 5.0 + 11.0 * (i / 100);
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            for (int k = 0; k < kSides; ++k) {
                const double a = 2.0 * std::numbers::pi * k / kSides;
                if (k == 0)
                    subPath->MoveTo(cx + 4.0 * std::cos(a), cy + 4.0 * std::sin(a));
                else
                    subPath->LineTo(cx + 4.0 * std::cos(a), cy + 4.0 * std::sin(a));
            }
            subPath->Close();
            if (shape->OwnPathList().AddSubPath(subPath.get()))
                subPath.release();
            shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
            shape->SetFillType(kFillColor);
            shape->SetFillColor(colours[i % 4]);
            std::unique_ptr<CZR_NuboObject> base = std::move(shape);
            if (!page->AddObject(base, 0, nullptr))
                return;
        }
    }
    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
};

BenchPage& Page()
{
    static BenchPage page;
    return page;
}

CZR_NuboOutputOptions NoWeld()
{
    CZR_NuboOutputOptions options;
    options.weld = 0;
    return options;
}

void BM_CutJobPrepare(benchmark::State& state)
{
    BenchPage& page = Page();
    for (auto _ : state) {
        CZR_NuboOutputObjects output;
        output.AddSourceObjects(page.page);
        benchmark::DoNotOptimize(output.Prepare(NoWeld()));
        benchmark::DoNotOptimize(output.OutputObjects().size());
    }
}
BENCHMARK(BM_CutJobPrepare)->Unit(benchmark::kMillisecond);

void BM_CutJobGroupAndBuild(benchmark::State& state)
{
    BenchPage& page = Page();
    CZR_NuboCutJob job;
    job.output.AddSourceObjects(page.page);
    job.output.Prepare(NoWeld());
    NuboObjectList list;
    job.output.GetObjects(list, kOutputSkipImages | kOutputSkipPrintCutPrint);
    for (auto _ : state) {
        job.colourGroups.Clear();
        job.colourGroups.Rebuild(list);
        benchmark::DoNotOptimize(job.BuildPassesFromColourGroups(CutColourMode{1}));
    }
}
BENCHMARK(BM_CutJobGroupAndBuild)->Unit(benchmark::kMillisecond);

void BM_CutJobSort(benchmark::State& state)
{
    BenchPage& page = Page();
    CZR_NuboCutJob job;
    job.CollectPageObjects(&page.document, page.page, NoWeld());
    job.BuildPassesFromColourGroups(CutColourMode{0});
    BenchCutter cutter;
    NuboObjectList objects;
    job.passes.front()->CollectObjects(objects);
    for (auto _ : state) {
        CZR_NuboCutObjectSorter sorter(&page.document, &cutter);
        sorter.input = objects;
        sorter.Sort(2, 3);
        CountingBuilder builder;
        sorter.SendAll(&builder);
        benchmark::DoNotOptimize(builder.count);
    }
}
BENCHMARK(BM_CutJobSort)->Unit(benchmark::kMillisecond);

} // namespace
