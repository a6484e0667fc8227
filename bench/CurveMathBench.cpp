// Curve mathematics for tracing and importing: the concave hull of 10,000 traced pixel points
// (goal: under 200 ms) and of 10,000 scattered points, each beside qhull's qconvex run on the same
// points as a process (its convex hull only, process start included), and the conversion of a
// 10,000-point B-spline into Bezier segments.

#include "geometry/math/BSpline.h"
#include "geometry/math/ConcaveHull.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kHullPoints = 10000;

// The pixels of a thick C-shaped band, as a tracer hands them over: 10,000 points one unit apart.
std::vector<PointD> PixelPoints()
{
    std::vector<PointD> points;
    for (int y = -90; y <= 90 && points.size() < kHullPoints; ++y) {
        for (int x = -90; x <= 90 && points.size() < kHullPoints; ++x) {
            const double r = std::hypot(x, y);
            if (r >= 40 && r <= 78 && std::fabs(std::atan2(y, x)) > 0.5)
                points.push_back({1000.0 + x, 1000.0 + y});
        }
    }
    return points;
}

// 10,000 points scattered thinly along a wavy band: nearly every point ends on the ring, the
// hardest case for the digging.
std::vector<PointD> ScatteredPoints()
{
    std::vector<PointD> points;
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    while (points.size() < kHullPoints) {
        const double a = 2.0 * std::numbers::pi * next();
        const double r = 1500.0 + 600.0 * std::sin(3.0 * a) + 40.0 * next();
        points.push_back({std::round(3000 + r * std::cos(a)), std::round(3000 + r * std::sin(a))});
    }
    return points;
}

std::vector<PointD> HullPoints(int64_t kind)
{
    return kind == 0 ? PixelPoints() : ScatteredPoints();
}

void BM_ConcaveHull(benchmark::State& state)
{
    const std::vector<PointD> points = HullPoints(state.range(0));
    size_t ringSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PointList input;
        for (const PointD& p : points)
            PointVectorAppend(input, p.x, p.y);
        PointList ring;
        state.ResumeTiming();
        CZR_ConcaveHull hull;
        hull.Compute(input, ring);
        ringSize = ring.size();
    }
    state.counters["ring_points"] = double(ringSize);
}

// qhull's convex hull of the same points, run as qconvex would be from a shell; skipped when
// qhull-bin is not installed.
void BM_QConvexProcess(benchmark::State& state)
{
    char name[] = "/tmp/nubo-hull-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string text;
    const std::vector<PointD> points = HullPoints(state.range(0));
    text = "2\n" + std::to_string(points.size()) + "\n";
    for (const PointD& p : points)
        text += std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
        state.SkipWithError("cannot write the points");
    close(fd);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, name, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "qconvex";
        char option[] = "Fx";
        char* argv[] = {program, option, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("qconvex (qhull-bin) did not run");
            break;
        }
    }
    unlink(name);
}

void BM_BSplineToBeziers(benchmark::State& state)
{
    constexpr uint32_t kCount = 10000;
    CZR_NuboBSpline spline;
    if (CZR_NuboBSpline::New(3, 2, kCount, spline) != 0) {
        state.SkipWithError("no spline");
        return;
    }
    for (uint32_t i = 0; i < kCount; ++i) {
        spline.controlPoints[2 * i] = float(i);
        spline.controlPoints[2 * i + 1] = float(50.0 * std::sin(i * 0.1));
    }
    for (uint32_t i = 0; i < spline.knotCount; ++i)
        spline.knots[i] = float(std::clamp<int64_t>(int64_t(i) - 3, 0, kCount - 3));
    size_t points = 0;
    for (auto _ : state) {
        CZR_NuboBSpline beziers;
        if (CZR_NuboBSpline::ToBeziers(spline, beziers) != 0) {
            state.SkipWithError("conversion failed");
            break;
        }
        points = beziers.controlPointCount;
    }
    state.counters["bezier_points"] = double(points);
}

} // namespace

// Argument 0: the pixels of a region (the goal's case); 1: the scattered points.
BENCHMARK(BM_ConcaveHull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QConvexProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BSplineToBeziers)->Unit(benchmark::kMillisecond);
