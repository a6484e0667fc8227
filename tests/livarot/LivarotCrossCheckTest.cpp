// Livarot against Clipper on the same polygons, and a fuzz run over degenerate input.

#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

using Polygon = std::vector<LivarotPoint>;
constexpr double kClipperScale = 1024.0;

double FilledArea(const Shape& s)
{
    double a = 0.0;
    for (const ShapeEdge& e : s.edges) {
        const ShapePoint& p = s.points[e.start];
        const ShapePoint& q = s.points[e.end];
        a += p.x * q.y - q.x * p.y;
    }
    return -0.5 * a;
}

double Perimeter(const std::vector<Polygon>& polygons)
{
    double length = 0.0;
    for (const Polygon& p : polygons)
        for (size_t i = 0; i < p.size(); i++)
            length += Length(p[(i + 1) % p.size()] - p[i]);
    return length;
}

void Pour(const std::vector<Polygon>& polygons, Shape& shape)
{
    Path path;
    for (const Polygon& polygon : polygons) {
        path.MoveTo(polygon[0]);
        for (size_t i = 1; i < polygon.size(); i++)
            path.LineTo(polygon[i]);
        path.Close();
    }
    path.Flatten(0.1);
    path.AddToShape(&shape);
}

ClipperLib::Paths ToClipper(const std::vector<Polygon>& polygons)
{
    ClipperLib::Paths out;
    for (const Polygon& polygon : polygons) {
        ClipperLib::Path path;
        for (LivarotPoint p : polygon)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
        out.push_back(path);
    }
    return out;
}

double ClipperArea(const ClipperLib::Paths& paths)
{
    double area = 0.0;
    for (const ClipperLib::Path& p : paths)
        area += ClipperLib::Area(p);
    return std::fabs(area) / (kClipperScale * kClipperScale);
}

// Our filled side is on screen the counter-clockwise one; Clipper's positive fill reads the
// opposite orientation in its y-up sense, so the paths are reversed for that rule.
ClipperLib::Paths ClipperNormalize(const std::vector<Polygon>& polygons, int rule)
{
    ClipperLib::Paths in = ToClipper(polygons);
    if (rule == WINDING_POSITIVE)
        for (ClipperLib::Path& p : in)
            ClipperLib::ReversePath(p);
    ClipperLib::Paths out;
    ClipperLib::SimplifyPolygons(in, out, rule == WINDING_POSITIVE ? ClipperLib::pftPositive : ClipperLib::pftEvenOdd);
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
};

} // namespace

TEST(LivarotCrossCheck, NormalizeAgreesWithClipper)
{
    std::mt19937 rng(20240611);
    std::vector<std::vector<Polygon>> inputs = kHandMade;
    for (int i = 0; i < 150; i++)
        inputs.push_back(RandomPolygons(rng, 20, 50.0));
    for (size_t i = 0; i < inputs.size(); i++) {
        for (int rule : {WINDING_EVEN_ODD, WINDING_POSITIVE}) {
            Shape graph, result;
            Pour(inputs[i], graph);
            ASSERT_EQ(result.Normalize(&graph, rule), SWEEP_DONE);
            EXPECT_TRUE(result.IsBalanced()) << "input " << i;
            EXPECT_NEAR(FilledArea(result), ClipperArea(ClipperNormalize(inputs[i], rule)),
                        GridTolerance(Perimeter(inputs[i])))
                << "input " << i << " rule " << rule;
        }
    }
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
        ASSERT_EQ(a.Normalize(&graphA, WINDING_EVEN_ODD), SWEEP_DONE);
        ASSERT_EQ(b.Normalize(&graphB, WINDING_EVEN_ODD), SWEEP_DONE);
        ASSERT_EQ(united.BooleanOperation(&a, &b), SWEEP_DONE) << "case " << i;
        EXPECT_TRUE(united.IsBalanced());
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ClipperNormalize(first, WINDING_EVEN_ODD), ClipperLib::ptSubject, true);
        clipper.AddPaths(ClipperNormalize(second, WINDING_EVEN_ODD), ClipperLib::ptClip, true);
        ClipperLib::Paths expected;
        clipper.Execute(ClipperLib::ctUnion, expected, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        EXPECT_NEAR(FilledArea(united), ClipperArea(expected), GridTolerance(Perimeter(first) + Perimeter(second)))
            << "case " << i;
    }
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
        ASSERT_EQ(polygon.Normalize(&graph, WINDING_EVEN_ODD), SWEEP_DONE);
        if (polygon.EdgeCount() < 2)
            continue;
        ASSERT_EQ(raw.Offset(&polygon, JOIN_ROUND, distance, 160.0), SWEEP_DONE);
        ASSERT_EQ(result.Normalize(&raw, WINDING_POSITIVE), SWEEP_DONE);
        EXPECT_TRUE(result.IsBalanced());

        // Clipper with the same angular step on its arcs, so both approximate the same circles.
        const double w = std::fabs(distance);
        const double step = 10.0 / (w + 10.0) + 0.02;
        ClipperLib::ClipperOffset offset(2.0, w * (1.0 - std::cos(step / 2.0)) * kClipperScale);
        offset.AddPaths(ClipperNormalize(inputs[i], WINDING_EVEN_ODD), ClipperLib::jtRound,
                        ClipperLib::etClosedPolygon);
        ClipperLib::Paths expected;
        offset.Execute(expected, distance * kClipperScale);
        // Arcs may differ by one partial step per corner.
        const double corners = static_cast<double>(polygon.PointCount());
        const double arcSlack = corners * w * w * (step - std::sin(step));
        const double outline = Perimeter(inputs[i]) + 2.0 * M_PI * w;
        EXPECT_NEAR(FilledArea(result), ClipperArea(expected), GridTolerance(outline) + arcSlack)
            << "input " << i << " distance " << distance;
    }
}

// Random, self-crossing, duplicated and degenerate input through the whole chain: no crash, no
// endless loop, no NaN, and every sweep result a balanced polygon.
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
        const int rule = c % 2 == 0 ? WINDING_EVEN_ODD : WINDING_POSITIVE;
        ASSERT_EQ(polygon.Normalize(&graph, rule), SWEEP_DONE) << c;
        ASSERT_TRUE(polygon.IsBalanced()) << c;
        Shape graph2;
        Pour(RandomPolygons(rng, 8, 30.0), graph2);
        ASSERT_EQ(other.Normalize(&graph2, WINDING_EVEN_ODD), SWEEP_DONE);
        const int unionCode = united.BooleanOperation(&polygon, &other);
        ASSERT_TRUE(unionCode == SWEEP_DONE || unionCode == SWEEP_NOT_BALANCED) << c;
        const int offsetCode = raw.Offset(&polygon, static_cast<int>(c % 3), distances(rng), 160.0);
        if (offsetCode == SWEEP_DONE) {
            ASSERT_EQ(offset.Normalize(&raw, WINDING_POSITIVE), SWEEP_DONE) << c;
            ASSERT_TRUE(offset.IsBalanced()) << c;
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
