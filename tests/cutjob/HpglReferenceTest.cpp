// The command builders against outside references: hp2xx reads the HPGL text of a finished job
// back, point for point and pixel for pixel against cairo's drawing of the source paths; shapely
// checks where the blade-offset points lie; numpy checks that the eCraft arcs follow their cubics.

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"

#include "tests/cutjob/HpglText.h"
#include "tests/support/TestSandbox.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace unity_HpglReferenceTest {

namespace {

// One piece of a fixture path: a line to the end point, or a cubic through two control points.
struct Piece {
    bool curve;
    PointD c1, c2, end;
};
struct FixturePath {
    PointD start;
    std::vector<Piece> pieces;
    bool closed;
};

Piece Line(double x, double y)
{
    return {false, {}, {}, {x, y}};
}

Piece Cubic(double x1, double y1, double x2, double y2, double x, double y)
{
    return {true, {x1, y1}, {x2, y2}, {x, y}};
}

// Device units: a square, a circle of four cubics, an open zigzag with one short step, a triangle
// and an open S-curve.
std::vector<FixturePath> FixtureJob()
{
    const double k = 0.5522847498 * 600;
    return {
        {{1000, 1000}, {Line(1000, 2000), Line(2000, 2000), Line(2000, 1000), Line(1000, 1000)}, true},
        {{4100, 1500},
         {Cubic(4100, 1500 + k, 3500 + k, 2100, 3500, 2100), Cubic(3500 - k, 2100, 2900, 1500 + k, 2900, 1500),
          Cubic(2900, 1500 - k, 3500 - k, 900, 3500, 900), Cubic(3500 + k, 900, 4100, 1500 - k, 4100, 1500)},
         true},
        {{500, 3000},
         {Line(1200, 3600), Line(1900, 3000), Line(2600, 3600), Line(3300, 3000), Line(3305, 2996), Line(3700, 2700)},
         false},
        {{3000, 3500}, {Line(4200, 3500), Line(3600, 4300), Line(3000, 3500)}, true},
        {{600, 4500}, {Cubic(1500, 5500, 2500, 3800, 3500, 4800)}, false},
    };
}

void Build(CZR_NuboHpglCommandBuilder& builder, const HpglCompensationParameters& parameters)
{
    builder.Begin();
    builder.SetCompensationParameters(parameters);
    builder.CutActionCut();
    builder.SetToolIndex(0);
    for (const FixturePath& path : FixtureJob()) {
        builder.Move(path.start.x, path.start.y);
        PointD at = path.start;
        for (const Piece& piece : path.pieces) {
            if (piece.curve)
                builder.CutCurve(at.x, at.y, piece.c1.x, piece.c1.y, piece.c2.x, piece.c2.y, piece.end.x, piece.end.y);
            else
                builder.CutLine(at.x, at.y, piece.end.x, piece.end.y);
            at = piece.end;
        }
        builder.EndPath(path.closed);
    }
}

HpglCompensationParameters Compensation(bool on)
{
    HpglCompensationParameters parameters;
    parameters.tools[0] = {28.0, 56.0, on, on};
    return parameters;
}

std::vector<const CZR_NuboHpglCommandCutPath*> CutPaths(const CZR_NuboHpglCommandBuilder& builder)
{
    std::vector<const CZR_NuboHpglCommandCutPath*> paths;
    for (const auto& command : builder.CommandList().commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            paths.push_back(static_cast<const CZR_NuboHpglCommandCutPath*>(command.get()));
    return paths;
}

bool Hp2xxMissing()
{
    return RunProgram({"hp2xx", "-h"}) < 0;
}

// Pen-up and pen-down positions of hp2xx's gnuplot output, in device units (it writes mm).
struct PenPoint {
    bool down;
    long long x, y;
};
std::vector<PenPoint> ReadGnuplot(const std::string& text)
{
    std::vector<PenPoint> points;
    std::istringstream in(text);
    std::string line;
    bool down = false;
    bool pending = false;
    while (std::getline(in, line)) {
        if (line == "#PU" || line == "#PD") {
            down = line == "#PD";
            pending = true;
        } else if (pending && !line.empty() && line[0] != '#') {
            double x = 0, y = 0;
            std::istringstream(line) >> x >> y;
            points.push_back({down, std::llround(x * 40.0), std::llround(y * 40.0)});
            pending = false;
        }
    }
    return points;
}

// Ink of a picture: pixels darker than mid grey, as a mask with its bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint8_t> mask;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && mask[y * width + x]; }
};

Ink InkOf(cairo_surface_t* surface)
{
    Ink ink;
    cairo_surface_flush(surface);
    ink.width = cairo_image_surface_get_width(surface);
    ink.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    ink.mask.assign(static_cast<size_t>(ink.width) * ink.height, 0);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            int level = 255;
            if (format == CAIRO_FORMAT_A8) {
                level = 255 - data[y * stride + x];
            } else {
                uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                const int alpha = pixel >> 24;
                const int green = (pixel >> 8) & 0xFF;
                level = format == CAIRO_FORMAT_RGB24 ? green : 255 - alpha + green;
            }
            if (level < 128) {
                ink.mask[y * ink.width + x] = 1;
                ink.minX = std::min(ink.minX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxX = std::max(ink.maxX, x);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    return ink;
}

// Ink pixels of a with no ink of b within two pixels, the two aligned at their top-left ink corners.
int StrayPixels(const Ink& a, const Ink& b)
{
    int stray = 0;
    for (int y = a.minY; y <= a.maxY; ++y)
        for (int x = a.minX; x <= a.maxX; ++x) {
            if (!a.At(x, y))
                continue;
            const int bx = x - a.minX + b.minX;
            const int by = y - a.minY + b.minY;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = dx * dx + dy * dy <= 4 && b.At(bx + dx, by + dy);
            stray += near ? 0 : 1;
        }
    return stray;
}

std::string Json(const std::vector<CutPathPoint>& points)
{
    std::ostringstream out;
    out.precision(17);
    out << '[';
    for (size_t i = 0; i < points.size(); ++i)
        out << (i ? "," : "") << '[' << points[i].x << ',' << points[i].y << ']';
    out << ']';
    return out.str();
}

} // namespace

// The text's rounding skips the library call below 2^52: halves, the largest double below one
// half, values next to 2^52 and beyond it, both signs, must round as std::llround does.
TEST(HpglText, RoundsAsLlround)
{
    const double below = std::nextafter(0.5, 0.0);
    const double big = 4503599627370496.0; // 2^52
    std::vector<double> values = {0.0, -0.0,  0.5,         -0.5,         1.5,           -1.5,
                                  2.5, below, -below,      1e15 + 0.5,   -1e15 - 0.5,   std::nextafter(big, 0.0),
                                  big, -big,  big * 4 + 2, 123456.49999, -98765.5000001};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        const double value = spread(random);
        values.push_back(value);
        values.push_back(std::trunc(value) + 0.5);
    }
    for (double value : values)
        EXPECT_EQ(RoundHalfAwayFromZero(value), std::llround(value)) << value;
}

TEST(HpglReference, Hp2xxReadsBackTheFinishedPoints)
{
    if (Hp2xxMissing())
        GTEST_SKIP() << "hp2xx is not installed";
    CZR_NuboHpglCommandBuilder builder;
    Build(builder, Compensation(true));
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "job.hpgl", HpglText(builder.CommandList()));
    ASSERT_EQ(0, RunProgram({"hp2xx", "-q", "-t", "-m", "gpt", "-f", (folder / "job.gpt").string(),
                             (folder / "job.hpgl").string()}));
    const std::vector<PenPoint> read = ReadGnuplot(ReadFileText(folder / "job.gpt"));

    // hp2xx leaves out pen-down moves that go nowhere, so the expected run does too; it breaks long
    // runs with a pen-up to where the pen already stands, which continues the run.
    std::vector<PenPoint> expected;
    for (const CZR_NuboHpglCommandCutPath* path : CutPaths(builder))
        for (size_t i = 0; i < path->finishedPoints.size(); ++i) {
            const PenPoint point{i > 0, std::llround(path->finishedPoints[i].x),
                                 std::llround(path->finishedPoints[i].y)};
            if (point.down && !expected.empty() && expected.back().x == point.x && expected.back().y == point.y)
                continue;
            expected.push_back(point);
        }
    std::vector<PenPoint> runs;
    for (const PenPoint& point : read)
        if (point.down || runs.empty() || runs.back().x != point.x || runs.back().y != point.y)
            runs.push_back(point);
    ASSERT_EQ(runs.size(), expected.size());
    // hp2xx puts its origin at the picture's lower left corner.
    const long long dx = expected[0].x - runs[0].x;
    const long long dy = expected[0].y - runs[0].y;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(runs[i].down, expected[i].down) << i;
        EXPECT_EQ(runs[i].x + dx, expected[i].x) << i;
        EXPECT_EQ(runs[i].y + dy, expected[i].y) << i;
    }
}

TEST(HpglReference, Hp2xxDrawingMatchesCairosDrawingOfTheSource)
{
    if (Hp2xxMissing())
        GTEST_SKIP() << "hp2xx is not installed";
    CZR_NuboHpglCommandBuilder builder;
    Build(builder, Compensation(false));
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "job.hpgl", HpglText(builder.CommandList()));
    constexpr int kDpi = 100;
    ASSERT_EQ(0, RunProgram({"hp2xx", "-q", "-t", "-m", "png", "-d", std::to_string(kDpi), "-f",
                             (folder / "job.png").string(), (folder / "job.hpgl").string()}));
    cairo_surface_t* theirs = cairo_image_surface_create_from_png((folder / "job.png").c_str());
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);

    // The source paths at the same scale, y up, one pixel wide.
    const double scale = kDpi / 1016.0;
    cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 700);
    cairo_t* cr = cairo_create(ours);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 20, 680);
    cairo_scale(cr, scale, -scale);
    for (const FixturePath& path : FixtureJob()) {
        cairo_move_to(cr, path.start.x, path.start.y);
        for (const Piece& piece : path.pieces) {
            if (piece.curve)
                cairo_curve_to(cr, piece.c1.x, piece.c1.y, piece.c2.x, piece.c2.y, piece.end.x, piece.end.y);
            else
                cairo_line_to(cr, piece.end.x, piece.end.y);
        }
    }
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);

    const Ink a = InkOf(theirs);
    const Ink b = InkOf(ours);
    cairo_surface_destroy(theirs);
    cairo_surface_destroy(ours);
    ASSERT_GE(a.maxX, 0);
    ASSERT_GE(b.maxX, 0);
    EXPECT_NEAR(a.maxX - a.minX, b.maxX - b.minX, 2);
    EXPECT_NEAR(a.maxY - a.minY, b.maxY - b.minY, 2);
    EXPECT_EQ(StrayPixels(a, b), 0);
    EXPECT_EQ(StrayPixels(b, a), 0);
}

TEST(HpglReference, OffsetPointsLieWhereShapelyExpectsThem)
{
    CZR_NuboHpglCommandBuilder builder;
    Build(builder, Compensation(true));
    std::ostringstream json;
    json << "{\"offset\": 28, \"paths\": [";
    const auto paths = CutPaths(builder);
    for (size_t i = 0; i < paths.size(); ++i)
        json << (i ? "," : "") << "{\"raw\": " << Json(paths[i]->rawPoints)
             << ", \"finished\": " << Json(paths[i]->finishedPoints) << '}';
    json << "]}";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "paths.json", json.str());
    const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/hpgl_offset_points.py",
                                   (folder / "paths.json").string(), (folder / "report.txt").string()});
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely is not installed (python3-shapely)";
    EXPECT_EQ(0, status) << ReadFileText(folder / "report.txt");
}

TEST(EcraftReference, ArcsStayWithinOneUnitOfTheirCubic)
{
    // Smooth cubics of the kind a design holds, a few hundred units long: within the fitter's four
    // halvings each piece can meet the limit.
    std::mt19937 random(361);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    std::uniform_real_distribution<double> reach(-250.0, 250.0);
    std::ostringstream json;
    json.precision(17);
    json << '[';
    int fitted = 0;
    for (int i = 0; i < 40; ++i) {
        double p[8];
        p[0] = coordinate(random);
        p[1] = coordinate(random);
        for (int j = 2; j < 8; ++j)
            p[j] = p[j - 2] + reach(random);
        CZR_NuboEcraftCommandBuilder builder;
        builder.Begin();
        builder.Move(p[0], p[1]);
        builder.CutCurve(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        const auto& commands = builder.Commands();
        if (commands[1]->GetKind() == CZR_NuboEcraftCommand::kCutCurve)
            continue; // the fitter gave up on this one: flattened instead
        json << (fitted++ ? "," : "") << "{\"cubic\": [" << p[0];
        for (int j = 1; j < 8; ++j)
            json << ',' << p[j];
        json << "], \"pieces\": [";
        for (size_t j = 1; j < commands.size(); ++j) {
            json << (j > 1 ? "," : "");
            if (commands[j]->GetKind() == CZR_NuboEcraftCommand::kCutArc) {
                const auto& arc = static_cast<const CZR_NuboEcraftCommandCutArc&>(*commands[j]);
                json << "[\"arc\"," << arc.end.x << ',' << arc.end.y << ',' << arc.centre.x << ',' << arc.centre.y
                     << ',' << arc.start.x << ',' << arc.start.y << ',' << (arc.clockwise ? 1 : 0) << ']';
            } else {
                const auto& line = static_cast<const CZR_NuboEcraftCommandCutLine&>(*commands[j]);
                json << "[\"line\"," << line.x << ',' << line.y << ']';
            }
        }
        json << "]}";
    }
    json << ']';
    EXPECT_GE(fitted, 30);
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "arcs.json", json.str());
    const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/ecraft_arc_deviation.py",
                                   (folder / "arcs.json").string(), (folder / "report.txt").string()});
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with numpy and scipy is not installed (python3-numpy, python3-scipy)";
    EXPECT_EQ(0, status) << ReadFileText(folder / "report.txt");
}

} // namespace unity_HpglReferenceTest
