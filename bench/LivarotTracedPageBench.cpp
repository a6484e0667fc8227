// Livarot on real artwork: a text page of a manual that a Debian package ships, rendered at 300 dpi
// by Ghostscript and traced by the potrace command-line tool (its GeoJSON output holds the rings,
// curves already flattened). The page is united with a copy of itself shifted by a few pixels:
// livarot normalises both and unites them (in two steps, and in one sweep that reads each graph by
// its own rule), Clipper unites the same rings in the same run. A quarter of the page (its first
// quarter of outlines) next to the whole page shows the growth with size.
// Goal: livarot's normalise + union within 1.5 times Clipper's union.

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <fcntl.h>
#include <glob.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/livarot/LivarotPoint.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

using Ring = std::vector<LivarotPoint>;

constexpr double kUnitsPerPixel = 96.0 / 300.0; // document units (1/96 inch) per 300 dpi pixel
constexpr double kShiftX = 3.0 * kUnitsPerPixel;
constexpr double kShiftY = 2.0 * kUnitsPerPixel;
// Clipper gets the sweep's own 1/32 grid, so both work at the same precision.
constexpr double kClipperScale = 32.0;

// Manuals shipped by packages the build installs anyway, with a page of running text each.
struct Manual {
    const char* pattern;
    int page;
};
constexpr Manual kManuals[] = {
    {"/usr/share/doc/liblcms2-dev/LittleCMS*tutorial.pdf.gz", 4},
    {"/usr/share/doc/fontconfig/fontconfig-user.pdf.gz", 3},
    {"/usr/share/doc/liblcms2-dev/LittleCMS*API.pdf.gz", 5},
};

// Runs a program with an argument vector (no shell), stdout to outFile when given.
bool Run(const std::vector<std::string>& args, const std::string& outFile = {})
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (!outFile.empty()) {
            const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(127);
        }
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FirstMatch(const char* pattern)
{
    glob_t found{};
    std::string path;
    if (glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// The rings of potrace's GeoJSON output: "[x, y]" pairs in order; any other closing bracket ends
// the ring being read.
std::vector<Ring> ReadRings(const std::string& text)
{
    std::vector<Ring> rings;
    Ring ring;
    const char* s = text.c_str();
    while (*s) {
        if (*s == '[' && (s[1] == '-' || (s[1] >= '0' && s[1] <= '9'))) {
            char* end = nullptr;
            const double x = std::strtod(s + 1, &end);
            if (end && *end == ',') {
                const double y = std::strtod(end + 1, &end);
                ring.push_back({x * kUnitsPerPixel, y * kUnitsPerPixel});
                s = end;
                while (*s && *s != ']')
                    ++s;
                if (*s)
                    ++s;
                continue;
            }
        } else if (*s == ']' && !ring.empty()) {
            if (ring.size() > 1 && ring.front() == ring.back())
                ring.pop_back();
            if (ring.size() >= 3)
                rings.push_back(std::move(ring));
            ring.clear();
        }
        ++s;
    }
    return rings;
}

struct TracedPage {
    std::vector<Ring> rings;
    std::string error;

    TracedPage()
    {
        char folder[] = "/tmp/nubo-traced-XXXXXX";
        if (!mkdtemp(folder)) {
            error = "no temporary folder";
            return;
        }
        const std::string dir = folder;
        const std::string pdf = dir + "/manual.pdf";
        const std::string pbm = dir + "/page.pbm";
        const std::string json = dir + "/page.json";
        for (const Manual& manual : kManuals) {
            const std::string source = FirstMatch(manual.pattern);
            if (source.empty() || !Run({"gzip", "-dc", source}, pdf))
                continue;
            const std::string page = std::to_string(manual.page);
            if (!Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r300", "-dFirstPage=" + page,
                      "-dLastPage=" + page, "-sOutputFile=" + pbm, pdf}))
                continue;
            if (!Run({"potrace", "-b", "geojson", "-o", json, pbm}))
                continue;
            std::ifstream in(json);
            std::stringstream text;
            text << in.rdbuf();
            rings = ReadRings(text.str());
            if (!rings.empty())
                break;
        }
        for (const std::string& file : {pdf, pbm, json})
            std::remove(file.c_str());
        rmdir(folder);
        if (rings.empty())
            error = "no manual page could be rendered and traced (gzip, gs, potrace)";
    }
};

const TracedPage& Page()
{
    static const TracedPage page;
    return page;
}

// The first quarter (or all) of the page's rings, optionally shifted.
std::vector<Ring> Part(int quarters, double dx, double dy)
{
    const std::vector<Ring>& all = Page().rings;
    const size_t count = all.size() * static_cast<size_t>(quarters) / 4;
    std::vector<Ring> part(all.begin(), all.begin() + static_cast<long>(count));
    for (Ring& ring : part)
        for (LivarotPoint& p : ring)
            p = p + LivarotPoint{dx, dy};
    return part;
}

void ToGraph(const std::vector<Ring>& rings, Shape& graph)
{
    Path path;
    for (const Ring& ring : rings) {
        path.MoveTo(ring[0]);
        for (size_t i = 1; i < ring.size(); i++)
            path.LineTo(ring[i]);
        path.Close();
    }
    path.Flatten(0.1);
    path.AddToShape(&graph);
}

ClipperLib::Paths ToClipper(const std::vector<Ring>& rings)
{
    ClipperLib::Paths paths;
    for (const Ring& ring : rings) {
        ClipperLib::Path path;
        for (LivarotPoint p : ring)
            path.push_back({std::llround(p.x * kClipperScale), std::llround(p.y * kClipperScale)});
        paths.push_back(std::move(path));
    }
    return paths;
}

bool Ready(benchmark::State& state)
{
    if (!Page().error.empty()) {
        state.SkipWithError(Page().error.c_str());
        return false;
    }
    return true;
}

void Count(benchmark::State& state, const Shape& a, const Shape& b)
{
    state.counters["edges"] = a.EdgeCount() + b.EdgeCount();
    state.SetComplexityN(a.EdgeCount() + b.EdgeCount());
}

void LivarotTracedNormalizeUnion(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int quarters = static_cast<int>(state.range(0));
    const std::vector<Ring> ringsA = Part(quarters, 0, 0);
    const std::vector<Ring> ringsB = Part(quarters, kShiftX, kShiftY);
    auto graphA = std::make_unique<Shape>();
    auto graphB = std::make_unique<Shape>();
    for (auto _ : state) {
        // Normalising sorts its source's points in place: every run gets fresh graphs in path
        // order, as a weld does, or the runs after the first would skip that sort.
        state.PauseTiming();
        graphA = std::make_unique<Shape>();
        graphB = std::make_unique<Shape>();
        ToGraph(ringsA, *graphA);
        ToGraph(ringsB, *graphB);
        state.ResumeTiming();
        Shape a, b, result;
        if (a.Normalize(graphA.get(), WindingRule::EvenOdd) != SWEEP_DONE ||
            b.Normalize(graphB.get(), WindingRule::EvenOdd) != SWEEP_DONE ||
            result.BooleanOperation(&a, &b) != SWEEP_DONE) {
            state.SkipWithError("the sweep failed");
            return;
        }
        benchmark::DoNotOptimize(result.EdgeCount());
    }
    Count(state, *graphA, *graphB);
}

// The same work as one sweep: both graphs read by their own rule and united at once.
void LivarotTracedNormalizeAndUnite(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int quarters = static_cast<int>(state.range(0));
    const std::vector<Ring> ringsA = Part(quarters, 0, 0);
    const std::vector<Ring> ringsB = Part(quarters, kShiftX, kShiftY);
    auto graphA = std::make_unique<Shape>();
    auto graphB = std::make_unique<Shape>();
    for (auto _ : state) {
        state.PauseTiming();
        graphA = std::make_unique<Shape>();
        graphB = std::make_unique<Shape>();
        ToGraph(ringsA, *graphA);
        ToGraph(ringsB, *graphB);
        state.ResumeTiming();
        Shape result;
        if (result.NormalizeAndUnite(graphA.get(), WindingRule::EvenOdd, graphB.get(), WindingRule::EvenOdd) !=
            SWEEP_DONE) {
            state.SkipWithError("the sweep failed");
            return;
        }
        benchmark::DoNotOptimize(result.EdgeCount());
    }
    Count(state, *graphA, *graphB);
}

void LivarotTracedUnion(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int quarters = static_cast<int>(state.range(0));
    Shape graphA, graphB, a, b;
    ToGraph(Part(quarters, 0, 0), graphA);
    ToGraph(Part(quarters, kShiftX, kShiftY), graphB);
    if (a.Normalize(&graphA, WindingRule::EvenOdd) != SWEEP_DONE ||
        b.Normalize(&graphB, WindingRule::EvenOdd) != SWEEP_DONE) {
        state.SkipWithError("the inputs do not normalise");
        return;
    }
    for (auto _ : state) {
        Shape result;
        if (result.BooleanOperation(&a, &b) != SWEEP_DONE) {
            state.SkipWithError("the union failed");
            return;
        }
        benchmark::DoNotOptimize(result.EdgeCount());
    }
    Count(state, graphA, graphB);
}

void ClipperTracedUnion(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const int quarters = static_cast<int>(state.range(0));
    const ClipperLib::Paths a = ToClipper(Part(quarters, 0, 0));
    const ClipperLib::Paths b = ToClipper(Part(quarters, kShiftX, kShiftY));
    size_t edges = 0;
    for (const ClipperLib::Paths* paths : {&a, &b})
        for (const ClipperLib::Path& path : *paths)
            edges += path.size();
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(a, ClipperLib::ptSubject, true);
        clipper.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["edges"] = static_cast<double>(edges);
    state.SetComplexityN(static_cast<int64_t>(edges));
}

} // namespace

// Arguments: quarters of the page (a quarter, half and the whole page show the growth with size).
BENCHMARK(LivarotTracedNormalizeUnion)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(LivarotTracedNormalizeAndUnite)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(LivarotTracedUnion)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(ClipperTracedUnion)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
