// The perspective correction of the Torrin 3 models with a filled mark store: a million points one
// at a time through the brand, beside OpenCV transforming the same points as one array, and beside
// solving the map afresh for every point.

#include "cutters/brands/CutterBrands.h"
#include "geometry/path/CutCorrection.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {

// A million points per pass for the first two benchmarks; the per-point solve takes 10,000, so
// compare the three by items per second and not by time.
constexpr size_t kPoints = 1000000;

// Both arrays are in inches and pair up by index, row by row: (1, 1), (11, 1), then (1, 9), (11,
// 9). Changing the order in one of them pairs the wrong corners.
const PointD kExpected[4] = {{1, 1}, {11, 1}, {1, 9}, {11, 9}};
const PointD kMeasured[4] = {{1.1, 0.9}, {11.3, 1.2}, {0.8, 9.1}, {10.9, 8.7}};

void FillStore()
{
    // The marks go into a store outside the cutter object, so they stay set until
    // ResetCutCorrection.
    SetRegistrationPoints(kExpected[0], kExpected[1], kExpected[2], kExpected[3], kMeasured[0], kMeasured[1],
                          kMeasured[2], kMeasured[3]);
}

std::vector<PointD> DocumentPoints(size_t count)
{
    // The fixed seed gives the same points on each call, so the brand and OpenCV transform equal
    // input, and a shorter list is the start of a longer one. Coordinates are in 1/96 inch over 12
    // inches, 0 to 1152.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> inside(0.0, 12.0 * 96.0);
    std::vector<PointD> points(count);
    for (PointD& point : points)
        point = {inside(random), inside(random)};
    return points;
}

void Quad(const PointD set[4], cv::Point2f out[4])
{
    // Visits the corners around the outline instead of row by row. Source and destination go
    // through the same walk, so corner i of one still matches corner i of the other. Inches become
    // 1016 units: x = 11 gives 11176.
    const int walk[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        out[i] = cv::Point2f(static_cast<float>(set[walk[i]].x * 1016.0), static_cast<float>(set[walk[i]].y * 1016.0));
}

void BM_CorrectPointPerspective(benchmark::State& state)
{
    CZR_NuboCutter_Orvane orvane;
    orvane.SetCurrentModelIndex(12);
    FillStore();
    const std::vector<PointD> points = DocumentPoints(kPoints);
    std::vector<PointD> out(points.size());
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i)
            orvane.CorrectPoint(points[i].x, points[i].y, &out[i].x, &out[i].y);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
    ResetCutCorrection();
}
BENCHMARK(BM_CorrectPointPerspective)->Unit(benchmark::kMillisecond);

void BM_OpenCvPerspectiveTransformArray(benchmark::State& state)
{
    cv::Point2f source[4], destination[4];
    Quad(kExpected, source);
    Quad(kMeasured, destination);
    const cv::Mat map = cv::getPerspectiveTransform(source, destination);
    const std::vector<PointD> points = DocumentPoints(kPoints);
    std::vector<cv::Point2f> in(points.size());
    // Scaling and narrowing to float happen before the timed loop, so the loop times the transform
    // alone. 96 document units are one inch, hence 1016.
    for (size_t i = 0; i < points.size(); ++i)
        in[i] = cv::Point2f(static_cast<float>(points[i].x / 96.0 * 1016.0),
                            static_cast<float>(points[i].y / 96.0 * 1016.0));
    std::vector<cv::Point2f> out(points.size());
    for (auto _ : state) {
        cv::perspectiveTransform(in, out, map);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
}
BENCHMARK(BM_OpenCvPerspectiveTransformArray)->Unit(benchmark::kMillisecond);

// Solving the 8 x 8 system for every point, as the correction would without keeping its map.
void BM_PerPointSolve(benchmark::State& state)
{
    cv::Point2f source[4], destination[4];
    Quad(kExpected, source);
    Quad(kMeasured, destination);
    const std::vector<PointD> points = DocumentPoints(10000);
    std::vector<cv::Point2f> one(1), result(1);
    for (auto _ : state) {
        for (const PointD& point : points) {
            // The map comes out the same for each point; solving it here is the cost being
            // measured.
            const cv::Mat map = cv::getPerspectiveTransform(source, destination);
            one[0] =
                cv::Point2f(static_cast<float>(point.x / 96.0 * 1016.0), static_cast<float>(point.y / 96.0 * 1016.0));
            cv::perspectiveTransform(one, result, map);
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
}
BENCHMARK(BM_PerPointSolve)->Unit(benchmark::kMillisecond);

} // namespace
