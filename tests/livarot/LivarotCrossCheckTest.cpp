// Livarot against Clipper on the same polygons and curves, and a fuzz run over degenerate input.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LivarotTestSupport.h"
#include "tests/support/TestSandbox.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace unity_LivarotCrossCheckTest {

namespace {

// Our filled side is on screen the counter-clockwise one; Clipper's positive fill reads the
// opposite orientation in its y-up sense, so the paths are reversed for that rule.
ClipperLib::Paths ClipperNormalize(const std::vector<Polygon>& polygons, WindingRule rule)
{
    ClipperLib::Paths in = ToClipper(polygons);
    if (rule == WindingRule::Positive)
        for (ClipperLib::Path& p : in)
            ClipperLib::ReversePath(p);
    ClipperLib::Paths out;
    ClipperLib::SimplifyPolygons(in, out,
                                 rule == WindingRule::Positive ? ClipperLib::pftPositive : ClipperLib::pftEvenOdd);
    return out;
}

// Polygons that lose at most one grid step per unit of outline agree within this.
double GridTolerance(double perimeter)
{
    return 1.5 * perimeter / 32.0 + 0.01;
}

std::vector<Polygon> RandomPolygons(std::mt19937& rng, int maxPoints, double extent)
{
    std::uniform_int_distribution<int> contours(1, 3);
    std::uniform_int_distribution<int> sizes(3, maxPoints);
    std::uniform_real_distribution<double> coordinate(-extent, extent);
    std::vector<Polygon> polygons(contours(rng));
    const int mode = static_cast<int>(rng() % 4);
    for (Polygon& polygon : polygons) {
        const int n = sizes(rng);
        for (int i = 0; i < n; i++) {
            LivarotPoint p{coordinate(rng), coordinate(rng)};
            if (mode == 1)
                p = {std::round(p.x / 5) * 5, std::round(p.y / 5) * 5}; // shared points, collinear edges
            if (mode == 2 && i > 0 && rng() % 3 == 0)
                p = polygon[rng() % polygon.size()]; // duplicates
            polygon.push_back(p);
        }
    }
    return polygons;
}

const std::vector<std::vector<Polygon>> kHandMade = {
    {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
    {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, // figure eight
    {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, // hole
    {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}, // overlap
    {{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {20, 20}}}, // spike back to a corner
    {{{-7.3, 2.1}, {13.9, -4.4}, {6.2, 18.7}, {-1.1, -9.9}, {15.5, 8.8}}}, // star
    {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, // touching corners
    // A ring that doubles back along itself at (15, -15), and a long edge that passes that point
    // within 0.01 and crosses the doubled edge just before it.
    {{{46.391902473851019, 18.446827259701919},
      {-48.543327859896976, -9.7715829537685508},
      {43.884477248029754, -17.366167327390144}},
     {{30, -35}, {-15, 25}, {15, -15}, {-10, -15}, {-30, 25}}},
    // A ring a few grid steps across whose points come three times each: read as a hole (winding 0
    // inside, -1 outside, negative area) when the sweep took its windings from the edge it had
    // beside each part.
    {{{0.019542311245391922, 0.0030757937816104503},
      {0.019542311245391922, 0.0030757937816104503},
      {0.019542311245391922, 0.0030757937816104503},
      {-0.022383429643075044, 0.015634935245985665},
      {-0.022383429643075044, 0.015634935245985665},
      {-0.022383429643075044, 0.015634935245985665},
      {-0.036630634394900226, 0.0048912367739386425},
      {-0.036630634394900226, 0.0048912367739386425},
      {-0.036630634394900226, 0.0048912367739386425},
      {0.0040814897480012241, -0.038136682282718479},
      {0.03683698851798832, -0.0038218319631278183},
      {0.03683698851798832, -0.0038218319631278183},
      {0.03683698851798832, -0.0038218319631278183},
      {-0.019058967103608816, -0.030851019070287245},
      {-0.026827632094370637, 0.030659461649793357},
      {0.032835408392177842, -0.02373587298543034},
      {-0.018319926806424532, 0.041914044045570087},
      {-0.018319926806424532, 0.041914044045570087},
      {-0.018319926806424532, 0.041914044045570087}}},
    // Two edges that cross within one grid cell, left crossing after snapping.
    {{{0.0040814897480012241, -0.038136682282718479},
      {0.03683698851798832, -0.0038218319631278183},
      {-0.019058967103608816, -0.030851019070287245},
      {0.032835408392177842, -0.02373587298543034},
      {-0.018319926806424532, 0.041914044045570087}}},
    // On the grid already, one step apart, with a spike out and back along a diagonal.
    {{{-0.03125, 0},
      {0, -0.03125},
      {0.03125, 0},
      {-0.03125, -0.03125},
      {-0.03125, 0.03125},
      {0.03125, -0.03125},
      {-0.03125, 0.03125}}},
    // Diagonals that pass exactly through the corners of neighbouring grid cells.
    {{{0.03125, -0.03125}, {0, 0}, {-0.03125, -0.03125}}, {{0, -0.0625}, {0.03125, 0.03125}, {0.0625, 0.03125}}},
};

} // namespace

TEST(LivarotCrossCheck, NormalizeAgreesWithClipper)
{
    std::mt19937 rng(20240611);
    std::vector<std::vector<Polygon>> inputs = kHandMade;
    for (int i = 0; i < 150; i++)
        inputs.push_back(RandomPolygons(rng, 20, 50.0));
    for (size_t i = 0; i < inputs.size(); i++) {
        for (WindingRule rule : {WindingRule::EvenOdd, WindingRule::Positive}) {
            const int ruleValue = static_cast<int>(rule);
            Shape graph, result;
            Pour(inputs[i], graph);
            ASSERT_EQ(result.Normalize(&graph, rule), SWEEP_DONE);
            EXPECT_TRUE(IsValidPolygon(result)) << "input " << i << " rule " << ruleValue;
            // Equal areas could still be different regions: what lies in one but not the other
            // must be no more than the grid accounts for.
            const ClipperLib::Paths expected = ClipperNormalize(inputs[i], rule);
            const double tolerance = GridTolerance(Perimeter(inputs[i]));
            EXPECT_NEAR(FilledArea(result), ClipperArea(expected), tolerance) << "input " << i << " rule " << ruleValue;
            EXPECT_LT(XorArea(ToClipper(result), expected), tolerance) << "input " << i << " rule " << ruleValue;
        }
    }
}

// A ring run round several times in one contour, as repeated path data gives it: every edge
// comes again over itself, and the sweep's graph of this star, ten grid steps across with edges
// crossing within grid cells, needs mending. The copies count as often as they come, and the
// mending bends each alike: even-odd fills a ring run an even number of times nowhere and one
// run three times as one run five times, the positive rule fills it alike however often it runs,
// and a run the other way in between takes one run away again.
TEST(LivarotCrossCheck, RingsRunRoundSeveralTimesCountEveryRun)
{
    Polygon star;
    for (int i = 0; i < 40; i++) {
        const double a = 2.0 * M_PI * ((i * 17) % 40 + 0.3) / 40;
        const double r = i % 2 ? 0.17 : 0.3;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Polygon back(star.rbegin(), star.rend());
    auto run = [&](std::initializer_list<const Polygon*> runs) {
        Polygon repeated;
        for (const Polygon* ring : runs)
            repeated.insert(repeated.end(), ring->begin(), ring->end());
        return repeated;
    };
    auto area = [](const Polygon& ring, WindingRule rule) {
        Shape result;
        EXPECT_EQ(NormalizeFrom({ring}, rule, result), SWEEP_DONE);
        EXPECT_TRUE(IsValidPolygon(result));
        EXPECT_LT(XorArea(ToClipper(result), ClipperNormalize({ring}, rule)), GridTolerance(Perimeter({ring})));
        return FilledArea(result);
    };
    const Polygon* s = &star;
    EXPECT_EQ(area(run({s, s}), WindingRule::EvenOdd), 0.0);
    EXPECT_EQ(area(run({s, s, s, s}), WindingRule::EvenOdd), 0.0);
    const double odd = area(run({s, s, s}), WindingRule::EvenOdd);
    EXPECT_GT(odd, 0.05);
    EXPECT_EQ(area(run({s, s, s, s, s}), WindingRule::EvenOdd), odd);
    // The star runs clockwise on screen: its positive fill reads it the other way round.
    const Polygon* b = &back;
    const double positive = area(run({b, b}), WindingRule::Positive);
    EXPECT_GT(positive, 0.05);
    EXPECT_EQ(area(run({b, b, b}), WindingRule::Positive), positive);
    EXPECT_EQ(area(run({b, b, b, b}), WindingRule::Positive), positive);
    EXPECT_EQ(area(run({s, s, s}), WindingRule::Positive), 0.0);
    area(run({s, b, s}), WindingRule::EvenOdd);
}

TEST(LivarotCrossCheck, UnionAgreesWithClipper)
{
    std::mt19937 rng(77);
    for (int i = 0; i < 150; i++) {
        const std::vector<Polygon> first =
            i < static_cast<int>(kHandMade.size()) ? kHandMade[i] : RandomPolygons(rng, 20, 50.0);
        const std::vector<Polygon> second = RandomPolygons(rng, 20, 40.0);
        Shape graphA, graphB, a, b, united;
        Pour(first, graphA);
        Pour(second, graphB);
        ASSERT_EQ(a.Normalize(&graphA, WindingRule::EvenOdd), SWEEP_DONE);
        ASSERT_EQ(b.Normalize(&graphB, WindingRule::EvenOdd), SWEEP_DONE);
        ASSERT_EQ(united.BooleanOperation(&a, &b), SWEEP_DONE) << "case " << i;
        EXPECT_TRUE(IsValidPolygon(united)) << "case " << i;
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ClipperNormalize(first, WindingRule::EvenOdd), ClipperLib::ptSubject, true);
        clipper.AddPaths(ClipperNormalize(second, WindingRule::EvenOdd), ClipperLib::ptClip, true);
        ClipperLib::Paths expected;
        clipper.Execute(ClipperLib::ctUnion, expected, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        const double tolerance = GridTolerance(Perimeter(first) + Perimeter(second));
        EXPECT_NEAR(FilledArea(united), ClipperArea(expected), tolerance) << "case " << i;
        EXPECT_LT(XorArea(ToClipper(united), expected), tolerance) << "case " << i;
    }
}

// One sweep over two raw graphs, each read by its own rule, fills what Clipper's union of the two
// normalised inputs fills; degenerate input still gives a balanced polygon.
TEST(LivarotCrossCheck, NormalizeAndUniteAgreesWithClipper)
{
    std::mt19937 rng(4242);
    const WindingRule rules[] = {WindingRule::EvenOdd, WindingRule::Positive};
    for (int i = 0; i < 440; i++) {
        const std::vector<Polygon> first =
            i < static_cast<int>(kHandMade.size()) ? kHandMade[i] : RandomPolygons(rng, 20, i % 5 == 0 ? 0.3 : 50.0);
        const std::vector<Polygon> second = i % 9 == 0 ? first : RandomPolygons(rng, 20, 40.0);
        const WindingRule ruleA = rules[i % 2];
        const WindingRule ruleB = rules[(i / 2) % 2];
        Shape graphA, graphB, united;
        Pour(first, graphA);
        Pour(second, graphB);
        ASSERT_EQ(united.NormalizeAndUnite(&graphA, ruleA, &graphB, ruleB), SWEEP_DONE) << "case " << i;
        if (i % 5 == 0) {
            // A fraction of a grid step across: what is left after snapping is still a valid polygon.
            EXPECT_TRUE(IsValidPolygon(united)) << "case " << i;
            continue;
        }
        EXPECT_TRUE(IsValidPolygon(united)) << "case " << i;
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ClipperNormalize(first, ruleA), ClipperLib::ptSubject, true);
        clipper.AddPaths(ClipperNormalize(second, ruleB), ClipperLib::ptClip, true);
        ClipperLib::Paths expected;
        clipper.Execute(ClipperLib::ctUnion, expected, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        const double tolerance = GridTolerance(Perimeter(first) + Perimeter(second));
        EXPECT_NEAR(FilledArea(united), ClipperArea(expected), tolerance) << "case " << i;
        EXPECT_LT(XorArea(ToClipper(united), expected), tolerance) << "case " << i;
    }
}

TEST(LivarotCrossCheck, NormalizeAndUniteRefusesWhatNormalizeRefuses)
{
    Shape good, unbalanced, far, result;
    Pour({kSquare}, good);
    Pour({kSquare}, unbalanced);
    unbalanced.RemoveEdge(0);
    Pour({{{0, 0}, {0, 4e6}, {10, 0}}}, far);
    EXPECT_EQ(result.NormalizeAndUnite(&good, WindingRule::EvenOdd, &unbalanced, WindingRule::EvenOdd),
              SWEEP_BAD_INPUT);
    EXPECT_EQ(result.NormalizeAndUnite(&far, WindingRule::EvenOdd, &good, WindingRule::Positive), SWEEP_BAD_INPUT);
    EXPECT_EQ(result.NormalizeAndUnite(&good, WindingRule::EvenOdd, &good, WindingRule::EvenOdd), SWEEP_BAD_INPUT);
    EXPECT_EQ(result.NormalizeAndUnite(&good, WindingRule::EvenOdd, nullptr, WindingRule::EvenOdd), SWEEP_BAD_INPUT);
    EXPECT_EQ(result.NormalizeAndUnite(&result, WindingRule::EvenOdd, &good, WindingRule::EvenOdd), SWEEP_BAD_INPUT);
    // With nothing on one side the result is the other side normalised.
    Shape empty;
    ASSERT_EQ(result.NormalizeAndUnite(&empty, WindingRule::EvenOdd, &good, WindingRule::Positive), SWEEP_DONE);
    EXPECT_TRUE(IsValidPolygon(result));
    EXPECT_NEAR(FilledArea(result), 100.0, 1e-9);
}

TEST(LivarotCrossCheck, RoundOffsetAgreesWithClipper)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> distances(-4.0, 6.0);
    std::vector<std::vector<Polygon>> inputs(kHandMade.begin(), kHandMade.begin() + 4);
    for (int i = 0; i < 60; i++)
        inputs.push_back(RandomPolygons(rng, 12, 50.0));
    for (size_t i = 0; i < inputs.size(); i++) {
        double distance = distances(rng);
        if (std::fabs(distance) < 0.5)
            distance = 1.0; // thinner round corners are straight cuts
        Shape graph, polygon, raw, result;
        Pour(inputs[i], graph);
        ASSERT_EQ(polygon.Normalize(&graph, WindingRule::EvenOdd), SWEEP_DONE);
        if (polygon.EdgeCount() < 2)
            continue;
        ASSERT_EQ(raw.Offset(&polygon, JOIN_ROUND, distance, 160.0), SWEEP_DONE);
        ASSERT_EQ(result.Normalize(&raw, WindingRule::Positive), SWEEP_DONE);
        EXPECT_TRUE(IsValidPolygon(result)) << "input " << i << " distance " << distance;

        // Clipper with the same angular step on its arcs, so both approximate the same circles.
        const double w = std::fabs(distance);
        const double step = 10.0 / (w + 10.0) + 0.02;
        ClipperLib::ClipperOffset offset(2.0, w * (1.0 - std::cos(step / 2.0)) * kClipperScale);
        offset.AddPaths(ClipperNormalize(inputs[i], WindingRule::EvenOdd), ClipperLib::jtRound,
                        ClipperLib::etClosedPolygon);
        ClipperLib::Paths expected;
        offset.Execute(expected, distance * kClipperScale);
        // Arcs may differ by one partial step per corner.
        const double corners = static_cast<double>(polygon.PointCount());
        const double arcSlack = corners * w * w * (step - std::sin(step));
        const double outline = Perimeter(inputs[i]) + 2.0 * M_PI * w;
        const double tolerance = GridTolerance(outline) + arcSlack;
        EXPECT_NEAR(FilledArea(result), ClipperArea(expected), tolerance) << "input " << i << " distance " << distance;
        EXPECT_LT(XorArea(ToClipper(result), expected), tolerance) << "input " << i << " distance " << distance;
    }
}

namespace {

// An ellipse with its axes turned by angle (radians) about its centre.
struct Ellipse {
    LivarotPoint centre;
    double rx, ry, angle;
};

// Control points (start, two inner, end) of the four quarter arcs, counter-clockwise in y-up terms.
std::vector<std::array<LivarotPoint, 4>> QuarterArcs(const Ellipse& e)
{
    const double kappa = 4.0 / 3.0 * (std::sqrt(2.0) - 1.0);
    auto place = [&](LivarotPoint unit) {
        const LivarotPoint p{e.rx * unit.x, e.ry * unit.y};
        return e.centre + LivarotPoint{p.x * std::cos(e.angle) - p.y * std::sin(e.angle),
                                       p.x * std::sin(e.angle) + p.y * std::cos(e.angle)};
    };
    std::vector<std::array<LivarotPoint, 4>> arcs;
    for (int k = 0; k < 4; k++) {
        const double a0 = k * M_PI / 2, a1 = (k + 1) * M_PI / 2;
        const LivarotPoint p0{std::cos(a0), std::sin(a0)}, p3{std::cos(a1), std::sin(a1)};
        const LivarotPoint t0{-p0.y, p0.x}, t1{-p3.y, p3.x};
        arcs.push_back({place(p0), place(p0 + kappa * t0), place(p3 - kappa * t1), place(p3)});
    }
    return arcs;
}

// The reference outline: the same cubics evaluated directly, so finely that the polygon is the curve
// for any tolerance below.
Polygon FineOutline(const Ellipse& e)
{
    constexpr int kSteps = 1024;
    Polygon outline;
    for (const auto& c : QuarterArcs(e)) {
        for (int i = 0; i < kSteps; i++) {
            const double t = static_cast<double>(i) / kSteps, u = 1.0 - t;
            outline.push_back(u * u * u * c[0] + 3.0 * u * u * t * c[1] + 3.0 * u * t * t * c[2] + t * t * t * c[3]);
        }
    }
    return outline;
}

// The ellipse as livarot cubics, flattened with the threshold and normalised.
std::unique_ptr<Shape> FlattenedArea(const Ellipse& e, double flattening)
{
    Path path;
    const auto arcs = QuarterArcs(e);
    path.MoveTo(arcs[0][0]);
    for (const auto& c : arcs)
        path.CubicTo(c[3], 3.0 * (c[1] - c[0]), 3.0 * (c[3] - c[2]));
    path.Close();
    path.Flatten(flattening);
    Shape graph;
    path.AddToShape(&graph);
    auto area = std::make_unique<Shape>();
    EXPECT_EQ(area->Normalize(&graph, WindingRule::EvenOdd), SWEEP_DONE);
    return area;
}

// The polyline of a path (closed sub-paths) as polygons.
std::vector<Polygon> Polyline(const Path& path)
{
    std::vector<Polygon> polygons;
    for (const PolylinePoint& p : path.points) {
        if (p.kind == PolylinePoint::MOVE || polygons.empty())
            polygons.emplace_back();
        polygons.back().push_back({p.x, p.y});
    }
    return polygons;
}

struct CurvedUnion {
    const char* what;
    std::vector<Ellipse> ellipses;
};

const CurvedUnion kCurvedUnions[] = {
    {"two circles", {{{0, 0}, 30, 30, 0}, {{35, 10}, 25, 25, 0}}},
    {"circle and a turned ellipse", {{{0, 0}, 30, 30, 0}, {{20, -15}, 40, 12, 0.6}}},
    {"circle inside a circle", {{{0, 0}, 40, 40, 0}, {{8, -5}, 15, 15, 0}}},
    {"ellipses crossing twice each", {{{0, 0}, 45, 10, 0}, {{0, 0}, 10, 45, 0}, {{0, 0}, 40, 14, M_PI / 4}}},
    {"ring of ellipses around a hole",
     {{{30, 0}, 18, 8, M_PI / 2},
      {{15, 26}, 18, 8, M_PI / 2 + M_PI / 3},
      {{-15, 26}, 18, 8, M_PI / 2 + 2 * M_PI / 3},
      {{-30, 0}, 18, 8, M_PI / 2},
      {{-15, -26}, 18, 8, M_PI / 2 + M_PI / 3},
      {{15, -26}, 18, 8, M_PI / 2 + 2 * M_PI / 3}}},
};

// Inside (1) or outside (0) the union, or -1 too near its outline to say for a sampled polygon.
int ExpectedWinding(const CurvedUnion& c, LivarotPoint p)
{
    constexpr double kMargin = 0.05; // of the radii: far more than flattening and the grid move the outline
    bool nearOutline = false;
    for (const Ellipse& e : c.ellipses) {
        const LivarotPoint d = p - e.centre;
        const double u = (d.x * std::cos(e.angle) + d.y * std::sin(e.angle)) / e.rx;
        const double v = (-d.x * std::sin(e.angle) + d.y * std::cos(e.angle)) / e.ry;
        const double r = std::hypot(u, v);
        if (r < 1.0 - kMargin)
            return 1;
        nearOutline = nearOutline || r < 1.0 + kMargin;
    }
    return nearOutline ? -1 : 0;
}

// A curved union the way documents make one: every outline flattened and normalised, the areas
// united one after the other. Also makes the exact union, from the reference outlines.
std::unique_ptr<Shape> UniteCurves(const CurvedUnion& c, double flattening, ClipperLib::Paths& exact)
{
    std::unique_ptr<Shape> united = FlattenedArea(c.ellipses[0], flattening);
    exact = ToClipper({FineOutline(c.ellipses[0])});
    for (size_t i = 1; i < c.ellipses.size(); i++) {
        const std::unique_ptr<Shape> next = FlattenedArea(c.ellipses[i], flattening);
        auto result = std::make_unique<Shape>();
        EXPECT_EQ(result->BooleanOperation(united.get(), next.get()), SWEEP_DONE) << c.what;
        united = std::move(result);
        ClipperLib::Clipper clipper;
        clipper.AddPaths(exact, ClipperLib::ptSubject, true);
        clipper.AddPaths(ToClipper({FineOutline(c.ellipses[i])}), ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctUnion, exact, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
    return united;
}

// The united outline turned back into curves as a document does, then flattened finely again.
ClipperLib::Paths SimplifiedOutline(Shape& united, double tolerance)
{
    Path outline;
    united.ToPath(&outline);
    outline.FlattenEvenly(tolerance);
    outline.Simplify(tolerance);
    outline.Flatten(0.005);
    return ToClipper(Polyline(outline));
}

double ClipperPerimeter(const ClipperLib::Paths& paths)
{
    double length = 0.0;
    for (const ClipperLib::Path& p : paths)
        for (size_t i = 0; i < p.size(); i++)
            length += std::hypot(static_cast<double>(p[(i + 1) % p.size()].X - p[i].X),
                                 static_cast<double>(p[(i + 1) % p.size()].Y - p[i].Y));
    return length / kClipperScale;
}

// Flattening with threshold t leaves a curve at most t/4 from its chords, which loses at most
// (2/3)(t/4) of area per unit of outline; snapping to the grid moves the outline by less than half
// a grid step. Curve fitting adds about a tenth of its tolerance; a fifth is allowed.
constexpr double kFlattening = 0.25;
constexpr double kFitTolerance = 0.1;
double FlatteningBound(double flattening)
{
    return flattening / 6.0 + 0.5 / 32.0;
}
double FittingBound(double tolerance)
{
    return tolerance / 5.0;
}

} // namespace

TEST(LivarotCrossCheck, UnionOfCurvesAgreesWithTheExactUnion)
{
    for (const CurvedUnion& c : kCurvedUnions) {
        ClipperLib::Paths exact;
        std::unique_ptr<Shape> united = UniteCurves(c, kFlattening, exact);
        ASSERT_TRUE(IsValidPolygon(*united)) << c.what;
        const double perimeter = ClipperPerimeter(exact);
        const double bound = perimeter * FlatteningBound(kFlattening);
        const ClipperLib::Paths polygon = ToClipper(*united);
        EXPECT_NEAR(FilledArea(*united), ClipperArea(exact), bound) << c.what;
        EXPECT_LT(XorArea(polygon, exact), bound) << c.what;

        const ClipperLib::Paths fitted = SimplifiedOutline(*united, kFitTolerance);
        EXPECT_LT(XorArea(fitted, polygon), perimeter * FittingBound(kFitTolerance)) << c.what;
        EXPECT_LT(XorArea(fitted, exact), bound + perimeter * FittingBound(kFitTolerance)) << c.what;

        // Well inside or outside the curves, the united polygon says the same.
        int checked = 0;
        for (double x = -60; x <= 60; x += 1.7) {
            for (double y = -60; y <= 60; y += 1.3) {
                const int expected = ExpectedWinding(c, {x, y});
                if (expected >= 0) {
                    ASSERT_EQ(WindingAt(*united, {x, y}), expected) << c.what << " at " << x << ", " << y;
                    checked++;
                }
            }
        }
        EXPECT_GT(checked, 4000) << c.what;

        // The bounds are tight: the same union ten times too coarse is outside them, whether the
        // curves were flattened or fitted too coarsely.
        ClipperLib::Paths unused;
        std::unique_ptr<Shape> coarse = UniteCurves(c, 10 * kFlattening, unused);
        EXPECT_GT(std::fabs(FilledArea(*coarse) - ClipperArea(exact)), bound) << c.what;
        EXPECT_GT(XorArea(SimplifiedOutline(*united, 10 * kFitTolerance), polygon),
                  perimeter * FittingBound(kFitTolerance))
            << c.what;
    }
}

// Random, self-crossing, duplicated and degenerate input through the whole chain: no crash, no
// endless loop, no NaN, and every sweep result a valid polygon.
TEST(LivarotFuzz, WholeChainOnDegenerateInput)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> distances(-5.0, 5.0);
    std::uniform_real_distribution<double> tiny(0.0, 1.0);
    for (int c = 0; c < 2500; c++) {
        std::vector<Polygon> polygons = RandomPolygons(rng, 12, c % 5 == 0 ? 0.2 : 30.0);
        if (c % 7 == 0) { // points a hair apart and repeated
            for (Polygon& p : polygons)
                p.push_back({p[0].x + tiny(rng) * 1e-6, p[0].y});
        }
        Shape graph, polygon, other, united, raw, offset;
        Pour(polygons, graph);
        const WindingRule rule = c % 2 == 0 ? WindingRule::EvenOdd : WindingRule::Positive;
        ASSERT_EQ(polygon.Normalize(&graph, rule), SWEEP_DONE) << c;
        ASSERT_TRUE(IsValidPolygon(polygon)) << c;
        Shape graph2;
        Pour(RandomPolygons(rng, 8, 30.0), graph2);
        ASSERT_EQ(other.Normalize(&graph2, WindingRule::EvenOdd), SWEEP_DONE);
        const int unionCode = united.BooleanOperation(&polygon, &other);
        ASSERT_TRUE(unionCode == SWEEP_DONE || unionCode == SWEEP_NOT_BALANCED) << c;
        if (unionCode == SWEEP_DONE) {
            ASSERT_TRUE(IsValidPolygon(united)) << c;
        }
        const int offsetCode = raw.Offset(&polygon, static_cast<int>(c % 3), distances(rng), 160.0);
        if (offsetCode == SWEEP_DONE) {
            ASSERT_EQ(offset.Normalize(&raw, WindingRule::Positive), SWEEP_DONE) << c;
            ASSERT_TRUE(IsValidPolygon(offset)) << c;
        } else {
            ASSERT_EQ(offsetCode, SWEEP_BAD_INPUT);
            ASSERT_LE(polygon.EdgeCount(), 1);
        }
        Path back;
        offset.ToPath(&back);
        back.Flatten(0.05);
        back.Simplify(0.2);
        back.FlattenEvenly(0.3);
        for (const Shape* s : {&polygon, &united, &offset})
            for (const ShapePoint& p : s->points)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c;
        for (const PolylinePoint& p : back.points)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c;
    }
}

namespace {

// A small page of our own, letter-like: rings with holes, a C, thin strokes and slanted bars, in
// pixels (true is ink).
std::vector<bool> DrawArtwork(int width, int height)
{
    std::vector<bool> ink(static_cast<size_t>(width) * height, false);
    auto set = [&](int x, int y) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            ink[static_cast<size_t>(y) * width + x] = true;
    };
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            for (int k = 0; k < 5; k++) {
                const double cx = 30 + 52 * k, cy = 40;
                const double r = std::hypot(x - cx, y - cy);
                const bool ring = r < 22 && r > 12 - 2 * k;
                const bool gap = k == 3 && x > cx + 6 && std::fabs(y - cy) < 8; // a C
                if (ring && !gap)
                    set(x, y);
            }
            if ((y > 80 && y < 84 && x > 10 && x < 270) || (x > 140 && x < 143 && y > 70 && y < 110))
                set(x, y); // thin strokes, crossing
            if (y > 88 && y < 110 && std::fabs((x - 30) - 0.7 * (y - 88)) < 4 + (x % 40 == 0))
                set(x, y); // a slanted bar with a ragged edge
        }
    }
    return ink;
}

// The rings of potrace's GeoJSON output, in our units: "[x, y]" pairs in order; any other closing
// bracket ends the ring being read.
std::vector<Polygon> ReadTracedRings(const std::string& text, double scale)
{
    std::vector<Polygon> rings;
    Polygon ring;
    for (const char* s = text.c_str(); *s; ++s) {
        if (*s == '[' && (s[1] == '-' || std::isdigit(static_cast<unsigned char>(s[1])))) {
            char* end = nullptr;
            const double x = std::strtod(s + 1, &end);
            if (*end != ',')
                continue;
            const double y = std::strtod(end + 1, &end);
            ring.push_back({x * scale, y * scale});
            s = std::strchr(end, ']');
            if (s == nullptr)
                break;
        } else if (*s == ']' && !ring.empty()) {
            if (ring.size() > 1 && ring.front() == ring.back())
                ring.pop_back();
            if (ring.size() >= 3)
                rings.push_back(ring);
            ring.clear();
        }
    }
    return rings;
}

} // namespace

// Traced artwork (potrace's many small rings and long runs of nearly collinear edges) united with
// a copy of itself shifted by a few pixels agrees with Clipper's union of the same rings.
TEST(LivarotCrossCheck, TracedArtworkUnionAgreesWithClipper)
{
    constexpr int kWidth = 280, kHeight = 120;
    const std::vector<bool> ink = DrawArtwork(kWidth, kHeight);
    std::string pbm = "P1\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n";
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++)
            pbm += ink[static_cast<size_t>(y) * kWidth + x] ? "1 " : "0 ";
        pbm += '\n';
    }
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "art.pbm", pbm);
    const int traced =
        RunProgram({"potrace", "-b", "geojson", "-o", (folder / "art.json").string(), (folder / "art.pbm").string()});
    if (traced == -1)
        GTEST_SKIP() << "potrace is not installed";
    ASSERT_EQ(traced, 0);
    // 300 dpi pixels in document units, as a traced page arrives.
    const std::vector<Polygon> rings = ReadTracedRings(ReadFileText(folder / "art.json"), 96.0 / 300.0);
    ASSERT_GE(rings.size(), 10u);

    for (LivarotPoint shift : {LivarotPoint{0.96, 0.64}, LivarotPoint{0.3, -0.05}, LivarotPoint{0, 0}}) {
        std::vector<Polygon> moved = rings;
        for (Polygon& ring : moved)
            for (LivarotPoint& p : ring)
                p = p + shift;
        Shape graphA, graphB, a, b, united;
        Pour(rings, graphA);
        Pour(moved, graphB);
        ASSERT_EQ(a.Normalize(&graphA, WindingRule::EvenOdd), SWEEP_DONE);
        ASSERT_EQ(b.Normalize(&graphB, WindingRule::EvenOdd), SWEEP_DONE);
        ASSERT_EQ(united.BooleanOperation(&a, &b), SWEEP_DONE);
        EXPECT_TRUE(IsValidPolygon(united)) << shift.x;
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ToClipper(rings), ClipperLib::ptSubject, true);
        clipper.AddPaths(ToClipper(moved), ClipperLib::ptClip, true);
        ClipperLib::Paths expected;
        clipper.Execute(ClipperLib::ctUnion, expected, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        const double tolerance = GridTolerance(Perimeter(rings) + Perimeter(moved));
        EXPECT_GT(ClipperArea(expected), 200.0) << shift.x;
        EXPECT_NEAR(FilledArea(united), ClipperArea(expected), tolerance) << shift.x;
        EXPECT_LT(XorArea(ToClipper(united), expected), tolerance) << shift.x;
        // The same in one sweep over the raw rings.
        Shape rawA, rawB, oneSweep;
        Pour(rings, rawA);
        Pour(moved, rawB);
        ASSERT_EQ(oneSweep.NormalizeAndUnite(&rawA, WindingRule::EvenOdd, &rawB, WindingRule::EvenOdd), SWEEP_DONE);
        EXPECT_TRUE(IsValidPolygon(oneSweep)) << shift.x;
        EXPECT_NEAR(FilledArea(oneSweep), ClipperArea(expected), tolerance) << shift.x;
        EXPECT_LT(XorArea(ToClipper(oneSweep), expected), tolerance) << shift.x;
    }
}

namespace {

// Small random input of every degenerate kind: a fraction of a grid step to a few units across,
// points on a coarse lattice (shared points, collinear and overlapping edges), points repeated
// (once, or three times in a row), and runs of points along one line.
std::vector<Polygon> DegeneratePolygons(std::mt19937& rng)
{
    static constexpr double kExtents[] = {0.01, 0.05, 0.15, 1.0, 8.0, 30.0};
    const double extent = kExtents[rng() % std::size(kExtents)];
    std::uniform_real_distribution<double> coordinate(-extent, extent);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int mode = static_cast<int>(rng() % 5);
    const double lattice = extent / static_cast<double>(1 + rng() % 4);
    std::vector<Polygon> polygons(1 + rng() % 3);
    for (Polygon& polygon : polygons) {
        const int n = 3 + static_cast<int>(rng() % 7);
        const LivarotPoint from{coordinate(rng), coordinate(rng)}, to{coordinate(rng), coordinate(rng)};
        for (int i = 0; i < n; i++) {
            LivarotPoint p{coordinate(rng), coordinate(rng)};
            if (mode == 1)
                p = {std::round(p.x / lattice) * lattice, std::round(p.y / lattice) * lattice};
            else if (mode == 2 && i > 0 && rng() % 3 == 0)
                p = polygon[rng() % polygon.size()];
            else if (mode == 3 && rng() % 2 == 0)
                p = from + unit(rng) * (to - from);
            polygon.push_back(p);
            if (mode == 4 && rng() % 4 == 0) {
                polygon.push_back(p);
                polygon.push_back(p);
            }
        }
    }
    return polygons;
}

// The area that polygon sets fill together, each set read by its own rule, without Clipper (which
// misreads some inputs of overlapping collinear edges): between two successive heights where an
// edge ends or two edges meet, the edges are straight and keep their order, so what they fill
// there is a row of trapezoids.
double ExactFilledArea(const std::vector<std::pair<const std::vector<Polygon>*, WindingRule>>& sets)
{
    struct Edge {
        LivarotPoint top, bottom;
        int set, direction;
    };
    std::vector<Edge> edges;
    std::vector<double> heights;
    for (int k = 0; k < static_cast<int>(sets.size()); k++) {
        for (const Polygon& polygon : *sets[k].first) {
            for (size_t i = 0; i < polygon.size(); i++) {
                const LivarotPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
                heights.push_back(p.y);
                if (p.y != q.y)
                    edges.push_back(p.y < q.y ? Edge{p, q, k, 1} : Edge{q, p, k, -1});
            }
        }
    }
    for (size_t i = 0; i < edges.size(); i++) {
        for (size_t j = i + 1; j < edges.size(); j++) {
            const LivarotPoint d = edges[i].bottom - edges[i].top, e = edges[j].bottom - edges[j].top;
            const double denominator = Cross(d, e);
            if (denominator == 0.0)
                continue;
            const LivarotPoint w = edges[j].top - edges[i].top;
            const double t = Cross(w, e) / denominator, u = Cross(w, d) / denominator;
            if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
                heights.push_back(edges[i].top.y + t * d.y);
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    double area = 0.0;
    struct Crossing {
        double atTop, atMiddle, atBottom;
        int set, direction;
    };
    std::vector<Crossing> row;
    for (size_t h = 0; h + 1 < heights.size(); h++) {
        const double y0 = heights[h], y1 = heights[h + 1], middle = 0.5 * (y0 + y1);
        row.clear();
        for (const Edge& edge : edges) {
            if (edge.top.y > y0 || edge.bottom.y < y1)
                continue;
            auto x = [&](double y) {
                return edge.top.x + (edge.bottom.x - edge.top.x) * (y - edge.top.y) / (edge.bottom.y - edge.top.y);
            };
            row.push_back({x(y0), x(middle), x(y1), edge.set, edge.direction});
        }
        std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.atMiddle < b.atMiddle; });
        std::vector<int> windings(sets.size(), 0);
        for (size_t k = 0; k + 1 < row.size(); k++) {
            windings[row[k].set] += row[k].direction;
            bool filled = false;
            for (size_t s = 0; s < sets.size(); s++)
                filled = filled || (sets[s].second == WindingRule::EvenOdd ? windings[s] % 2 != 0 : windings[s] > 0);
            if (filled)
                area += 0.5 * ((row[k + 1].atTop - row[k].atTop) + (row[k + 1].atBottom - row[k].atBottom)) * (y1 - y0);
        }
    }
    return area;
}

std::string Describe(const std::vector<Polygon>& polygons)
{
    std::ostringstream out;
    out.precision(17);
    out << "{";
    for (const Polygon& polygon : polygons) {
        out << "{";
        for (LivarotPoint p : polygon)
            out << "{" << p.x << ", " << p.y << "}, ";
        out << "}, ";
    }
    out << "}";
    return out.str();
}

} // namespace

// Every result of the sweep, on every kind of degenerate input, is a valid polygon (no zero-length
// edge, no crossing, filled on the left of every edge and empty on its right) whose area is
// Clipper's within the grid's tolerance.
TEST(LivarotFuzz, EveryResultIsAValidPolygon)
{
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> distances(-3.0, 3.0);
    int failures = 0;
    int clipperMisses = 0;
    for (int c = 0; c < 20000 && failures < 20; c++) {
        const std::vector<Polygon> first = DegeneratePolygons(rng);
        const std::vector<Polygon> second = DegeneratePolygons(rng);
        const WindingRule ruleA = rng() % 2 == 0 ? WindingRule::EvenOdd : WindingRule::Positive;
        const WindingRule ruleB = rng() % 2 == 0 ? WindingRule::EvenOdd : WindingRule::Positive;
        const int operation = c % 4;
        Shape graphA, graphB, a, b, result;
        Pour(first, graphA);
        Pour(second, graphB);
        ClipperLib::Paths expected;
        double tolerance = GridTolerance(Perimeter(first));
        const char* what = "normalize";
        if (operation == 0) {
            ASSERT_EQ(result.Normalize(&graphA, ruleA), SWEEP_DONE);
            expected = ClipperNormalize(first, ruleA);
        } else if (operation == 1 || operation == 2) {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(ClipperNormalize(first, ruleA), ClipperLib::ptSubject, true);
            clipper.AddPaths(ClipperNormalize(second, ruleB), ClipperLib::ptClip, true);
            clipper.Execute(ClipperLib::ctUnion, expected, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            tolerance = GridTolerance(Perimeter(first) + Perimeter(second));
            if (operation == 1) {
                what = "union";
                ASSERT_EQ(a.Normalize(&graphA, ruleA), SWEEP_DONE);
                ASSERT_EQ(b.Normalize(&graphB, ruleB), SWEEP_DONE);
                EXPECT_TRUE(IsValidPolygon(a)) << Describe(first);
                EXPECT_TRUE(IsValidPolygon(b)) << Describe(second);
                ASSERT_EQ(result.BooleanOperation(&a, &b), SWEEP_DONE);
            } else {
                what = "normalize and unite";
                ASSERT_EQ(result.NormalizeAndUnite(&graphA, ruleA, &graphB, ruleB), SWEEP_DONE);
            }
        } else {
            what = "offset";
            ASSERT_EQ(a.Normalize(&graphA, ruleA), SWEEP_DONE);
            if (a.EdgeCount() < 2)
                continue;
            Shape raw;
            const double distance = distances(rng);
            ASSERT_EQ(raw.Offset(&a, static_cast<int>(rng() % 3), distance, 160.0), SWEEP_DONE);
            ASSERT_EQ(result.Normalize(&raw, WindingRule::Positive), SWEEP_DONE);
            expected.clear();
        }
        const testing::AssertionResult valid = IsValidPolygon(result);
        bool ok = valid;
        // Written out only for a failure: the input as code, ready to become a row of the table.
        auto label = [&] {
            return std::string(what) + " case " + std::to_string(c) + " rules " +
                   std::to_string(static_cast<int>(ruleA)) + std::to_string(static_cast<int>(ruleB)) + " " +
                   Describe(first) + " " + Describe(second);
        };
        if (!valid)
            ADD_FAILURE() << valid.message() << ": " << label();
        if (operation != 3) {
            const double area = FilledArea(result);
            const double clipperArea = ClipperArea(expected);
            if (std::fabs(area - clipperArea) > tolerance || !(XorArea(ToClipper(result), expected) < tolerance)) {
                // Either of the two is wrong: the exact area says which.
                std::vector<std::pair<const std::vector<Polygon>*, WindingRule>> sets{{&first, ruleA}};
                if (operation != 0)
                    sets.push_back({&second, ruleB});
                const double exact = ExactFilledArea(sets);
                const bool agrees = std::fabs(area - exact) <= tolerance && std::fabs(clipperArea - exact) > tolerance;
                if (!agrees)
                    ADD_FAILURE() << "area " << area << ", Clipper's " << clipperArea << ", exact " << exact << ": "
                                  << label();
                ok = ok && agrees;
                clipperMisses++;
            }
        }
        failures += ok ? 0 : 1;
    }
    // Clipper goes wrong on a few inputs only; more would leave too little compared.
    EXPECT_LT(clipperMisses, 20);
}

} // namespace unity_LivarotCrossCheckTest
