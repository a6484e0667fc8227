// The livarot path: building commands, flattening into the polyline, filling shapes and fitting
// curves back.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "LivarotTestSupport.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace unity_LivarotPathTest {

namespace {

void AddPolygon(Path& path, std::initializer_list<LivarotPoint> points)
{
    bool first = true;
    for (LivarotPoint p : points) {
        if (first)
            path.MoveTo(p);
        else
            path.LineTo(p);
        first = false;
    }
    path.Close();
}

std::vector<int> Kinds(const Path& path)
{
    std::vector<int> kinds;
    for (const auto& command : path.commands)
        kinds.push_back(command->Kind());
    return kinds;
}

} // namespace

TEST(LivarotPath, BuildingCommands)
{
    Path path;
    EXPECT_EQ(path.Close(), -1);
    EXPECT_TRUE(path.commands.empty());
    EXPECT_EQ(path.LineTo({1, 2}), 0); // no open sub-path: becomes a move
    EXPECT_EQ(path.commands[0]->Kind(), PathDescr::MOVETO);
    EXPECT_EQ(path.moveIndex, 0);
    EXPECT_EQ(path.CubicTo({3, 4}, {1, 0}, {0, 1}), 1);
    EXPECT_EQ(path.Close(), 2);
    EXPECT_EQ(path.Close(), -1); // only one close
    EXPECT_EQ(path.CubicTo({5, 5}, {1, 1}, {1, 1}), 3);
    EXPECT_EQ(path.commands[3]->Kind(), PathDescr::MOVETO); // tangents dropped
    EXPECT_EQ(path.MoveTo({7, 7}), 4); // the open sub-path stays unclosed
    EXPECT_EQ(Kinds(path), (std::vector<int>{0, 2, 5, 0, 0}));
    for (const auto& command : path.commands) {
        EXPECT_EQ(command->associated, -1);
        EXPECT_EQ(command->startParameter, 0.0);
        EXPECT_EQ(command->endParameter, 1.0);
    }
}

TEST(LivarotPath, ConversionEndsTheOpenSubpathAndClearKeepsThePolyline)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({1, 0});
    path.FlattenWithSources(0.1);
    EXPECT_FALSE(path.subpathOpen);
    EXPECT_EQ(path.LineTo({2, 0}), 2);
    EXPECT_EQ(path.commands[2]->Kind(), PathDescr::MOVETO);
    path.Clear();
    EXPECT_TRUE(path.commands.empty());
    EXPECT_EQ(path.points.size(), 2u);
    EXPECT_TRUE(path.hasSources);
}

TEST(LivarotPath, TransformAndDump)
{
    PathDescrCubicTo cubic({1, 2}, {3, 4}, {5, 6});
    std::ostringstream out;
    cubic.Dump(out);
    EXPECT_EQ(out.str(), "  c 1 2 3 4 5 6 ");
    std::ostringstream closeOut;
    PathDescrClose().Dump(closeOut);
    EXPECT_EQ(closeOut.str(), "");
    std::ostringstream moveOut;
    PathDescrMoveTo({1.5, -2}).Dump(moveOut);
    EXPECT_EQ(moveOut.str(), "  m 1.5 -2");

    LivarotMatrix translate;
    translate.e = 10;
    translate.f = 20;
    cubic.Transform(translate);
    EXPECT_EQ(cubic.p, (LivarotPoint{11, 22}));
    EXPECT_EQ(cubic.startTangent, (LivarotPoint{3, 4}));
    EXPECT_EQ(cubic.endTangent, (LivarotPoint{5, 6}));
    LivarotMatrix scale;
    scale.a = 2;
    scale.d = 3;
    cubic.Transform(scale);
    EXPECT_EQ(cubic.startTangent, (LivarotPoint{6, 12}));
    auto copy = cubic.Clone();
    EXPECT_EQ(copy->Kind(), PathDescr::CUBICTO);
    EXPECT_EQ(static_cast<PathDescrCubicTo&>(*copy).p, cubic.p);
}

TEST(LivarotPath, FlattenTriangleAndFillShape)
{
    Path path;
    AddPolygon(path, {{0, 0}, {10, 0}, {0, 10}});
    path.Flatten(0.1);
    ASSERT_EQ(path.points.size(), 4u);
    EXPECT_EQ(path.points[0].kind, PolylinePoint::MOVE);
    EXPECT_EQ(path.points[3].x, 0.0);
    EXPECT_EQ(path.points[3].y, 0.0);
    EXPECT_EQ(path.points[3].sourceCommand, -1);
    EXPECT_EQ(path.commands[3]->associated, 3);

    Shape shape;
    path.AddToShape(&shape);
    EXPECT_EQ(shape.PointCount(), 4);
    EXPECT_EQ(shape.EdgeCount(), 3);
    EXPECT_EQ(shape.kind, SHAPE_GRAPH);
    EXPECT_TRUE(shape.IsBalanced());
    // The contour closes on its first point rather than on the repeated closing point.
    EXPECT_EQ(Contours(shape), (std::vector<Polygon>{{{0, 0}, {10, 0}, {0, 10}}}));
}

TEST(LivarotPath, FlattenEdgeCases)
{
    Path empty;
    empty.Flatten(0.1);
    EXPECT_TRUE(empty.points.empty());
    Shape shape;
    shape.AppendPoint(1, 1);
    empty.AddToShape(&shape);
    EXPECT_EQ(shape.PointCount(), 0);

    // An open sub-path gets a closing edge back to its first point.
    Path open;
    open.MoveTo({0, 0});
    open.LineTo({5, 0});
    open.LineTo({5, 5});
    open.Flatten(0.1);
    open.AddToShape(&shape);
    EXPECT_EQ(Contours(shape), (std::vector<Polygon>{{{0, 0}, {5, 0}, {5, 5}}}));

    // Two commands ending at the same point add one polyline point.
    Path twice;
    twice.MoveTo({0, 0});
    twice.LineTo({1, 0});
    twice.LineTo({1, 0});
    twice.Flatten(0.1);
    EXPECT_EQ(twice.points.size(), 2u);
    EXPECT_EQ(twice.commands[2]->associated, twice.commands[1]->associated);
}

TEST(LivarotPath, EvenFlattening)
{
    struct Case {
        double length;
        double threshold;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {3.5, 1.0, {0, 1, 2, 3, 3.5}},
        {1.0, 1.0, {0, 1}},
        {2.0, 0.0, {0, 2}}, // no even points, and no endless loop
        {2.0, -1.0, {0, 2}},
    };
    for (const Case& c : cases) {
        Path path;
        path.MoveTo({0, 0});
        path.LineTo({c.length, 0});
        path.FlattenEvenly(c.threshold);
        std::vector<double> xs;
        for (const PolylinePoint& p : path.points)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs) << "length " << c.length << " threshold " << c.threshold;
    }
    // A huge segment gets a bounded number of points.
    Path huge;
    huge.MoveTo({0, 0});
    huge.LineTo({1e9, 0});
    huge.FlattenEvenly(1e-3);
    EXPECT_LE(huge.points.size(), (1u << 20) + 2);
}

TEST(LivarotPath, CubicHalving)
{
    // Zero tangents and a short chord: no inner point.
    Path tiny;
    tiny.MoveTo({0, 0});
    tiny.CubicTo({0.005, 0}, {0, 0}, {0, 0});
    tiny.Flatten(0.1);
    EXPECT_EQ(tiny.points.size(), 2u);

    // A straight cubic: nothing with plain flattening, halving with even flattening.
    Path straight;
    straight.MoveTo({0, 0});
    straight.CubicTo({10, 0}, {10, 0}, {10, 0});
    straight.Flatten(0.1);
    EXPECT_EQ(straight.points.size(), 2u);
    straight.FlattenEvenly(0.5);
    EXPECT_EQ(straight.points.size(), 9u); // pieces of 1.25 <= 2
    for (size_t i = 1; i < straight.points.size(); i++)
        EXPECT_LE(straight.points[i].x - straight.points[i - 1].x, 2.0 + 1e-9);

    // Threshold zero halves to depth 8: 255 inner points.
    Path curve;
    curve.MoveTo({0, 0});
    curve.CubicTo({10, 0}, {0, 30}, {0, -30});
    curve.Flatten(0.0);
    EXPECT_EQ(curve.points.size(), 257u);

    // With sources: multiples of 1/256 strictly inside (0, 1), increasing.
    curve.FlattenWithSources(0.05);
    ASSERT_GT(curve.points.size(), 3u);
    double previous = 0.0;
    for (size_t i = 1; i + 1 < curve.points.size(); i++) {
        const double t = curve.points[i].sourceParameter;
        EXPECT_EQ(curve.points[i].sourceCommand, 1);
        EXPECT_GT(t, previous);
        EXPECT_LT(t, 1.0);
        EXPECT_EQ(std::fmod(t * 256.0, 1.0), 0.0);
        previous = t;
    }
    EXPECT_EQ(curve.points.back().sourceParameter, 1.0);
}

// Every point the halving adds lies on the cubic itself, at the parameter it stands for.
TEST(LivarotPath, HalvingPointsLieOnTheCubic)
{
    const LivarotPoint p0{0, 0}, c1{4, 12}, c2{14, -6}, p3{20, 3};
    auto bezier = [&](double t) {
        const double u = 1.0 - t;
        return u * u * u * p0 + 3.0 * u * u * t * c1 + 3.0 * u * t * t * c2 + t * t * t * p3;
    };
    Path path;
    path.MoveTo(p0);
    path.CubicTo(p3, 3.0 * (c1 - p0), 3.0 * (p3 - c2));

    path.Flatten(0.0); // never flat: every 1/256 of the parameter
    ASSERT_EQ(path.points.size(), 257u);
    for (size_t i = 0; i < path.points.size(); i++) {
        const LivarotPoint expected = bezier(i / 256.0);
        EXPECT_NEAR(path.points[i].x, expected.x, 1e-9) << i;
        EXPECT_NEAR(path.points[i].y, expected.y, 1e-9) << i;
    }

    path.FlattenWithSources(0.05);
    ASSERT_GT(path.points.size(), 8u);
    for (const PolylinePoint& p : path.points) {
        const LivarotPoint expected = bezier(p.sourceParameter);
        EXPECT_NEAR(p.x, expected.x, 1e-9) << p.sourceParameter;
        EXPECT_NEAR(p.y, expected.y, 1e-9) << p.sourceParameter;
    }
}

TEST(LivarotPath, AddToShapeWithSourcesCarriesBackData)
{
    Path path;
    path.MoveTo({0, 0});
    path.CubicTo({10, 0}, {0, 10}, {0, -10});
    path.LineTo({10, 10});
    path.Close();
    path.FlattenWithSources(0.1);
    Shape shape;
    path.AddToShape(&shape);
    ASSERT_TRUE(shape.HasBackData());
    for (int e = 0; e < shape.EdgeCount(); e++) {
        EXPECT_EQ(shape.backData[e].pathId, 0);
        EXPECT_GE(shape.backData[e].pieceId, 1);
        EXPECT_LE(shape.backData[e].startParameter, shape.backData[e].endParameter);
    }
}

TEST(LivarotPath, SimplifyRules)
{
    Path one;
    one.MoveTo({0, 0});
    one.Flatten(0.1);
    EXPECT_EQ(one.Simplify(0.1), 1);
    EXPECT_EQ(one.commands.size(), 1u); // untouched

    Path two;
    two.MoveTo({0, 0});
    two.LineTo({3, 4});
    two.Flatten(0.1);
    two.Simplify(0.1);
    EXPECT_EQ(Kinds(two), (std::vector<int>{0, 1}));

    Path square;
    AddPolygon(square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    square.Flatten(0.1);
    square.Simplify(0.01);
    const auto kinds = Kinds(square);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), PathDescr::MOVETO);
    EXPECT_EQ(kinds.back(), PathDescr::CLOSE);
    const auto& last = *square.commands[square.commands.size() - 2];
    const LivarotPoint end = last.Kind() == PathDescr::LINETO ? static_cast<const PathDescrLineTo&>(last).p
                                                              : static_cast<const PathDescrCubicTo&>(last).p;
    EXPECT_EQ(end, (LivarotPoint{0, 0}));

    // Three polyline points: one cubic with the chord tangents, whatever the threshold.
    Path three;
    three.MoveTo({0, 0});
    three.LineTo({1, 1});
    three.LineTo({2, 0});
    three.Flatten(0.1);
    three.Simplify(1e-9);
    ASSERT_EQ(Kinds(three), (std::vector<int>{0, 2}));
    const auto& cubic = static_cast<const PathDescrCubicTo&>(*three.commands[1]);
    EXPECT_EQ(cubic.startTangent, (LivarotPoint{1, 1}));
    EXPECT_EQ(cubic.endTangent, (LivarotPoint{1, -1}));

    // A straight run becomes a single cubic whose control points lie on the line.
    Path line;
    line.MoveTo({0, 0});
    for (int i = 1; i <= 10; i++)
        line.LineTo({static_cast<double>(i), 0.5 * i});
    line.Flatten(0.1);
    line.Simplify(0.1);
    ASSERT_EQ(Kinds(line), (std::vector<int>{0, 2}));
    const auto& fit = static_cast<const PathDescrCubicTo&>(*line.commands[1]);
    EXPECT_NEAR(Cross(fit.startTangent, {2, 1}), 0.0, 1e-9);
    EXPECT_NEAR(Cross(fit.endTangent, {2, 1}), 0.0, 1e-9);

    // A run of three in a longer polyline: the three-point trial is singular, two lines.
    Path runs;
    runs.MoveTo({0, 0});
    runs.LineTo({1, 1});
    runs.LineTo({2, 0});
    runs.MoveTo({5, 5});
    runs.LineTo({6, 5});
    runs.Flatten(0.1);
    runs.Simplify(0.1);
    EXPECT_EQ(Kinds(runs), (std::vector<int>{0, 1, 1, 0, 1}));

    // A run within 1e-4 of total length: a straight cubic with zero tangents.
    Path small;
    small.MoveTo({0, 0});
    small.LineTo({1e-5, 0});
    small.LineTo({2e-5, 0});
    small.LineTo({3e-5, 0});
    small.Flatten(0.1);
    small.Simplify(0.1);
    ASSERT_EQ(Kinds(small), (std::vector<int>{0, 2}));
    EXPECT_EQ(static_cast<const PathDescrCubicTo&>(*small.commands[1]).startTangent, (LivarotPoint{0, 0}));
}

TEST(LivarotPath, SimplifyFollowsACircle)
{
    Path circle;
    const double r = 20.0;
    circle.MoveTo({r, 0});
    for (int i = 1; i < 200; i++) {
        const double a = 2.0 * M_PI * i / 200.0;
        circle.LineTo({r * std::cos(a), r * std::sin(a)});
    }
    circle.Close();
    circle.Flatten(0.1);
    circle.Simplify(0.05);
    EXPECT_LT(circle.commands.size(), 40u);
    // Flatten the fit again: every point stays near the circle (the error is a mean, not a maximum).
    circle.Flatten(0.01);
    for (const PolylinePoint& p : circle.points)
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 0.25);
}

TEST(LivarotPath, SimplifySpanCapsEachFittedPiece)
{
    // A straight run of 1,001 even points fits one cubic; capped, no piece spans more than the cap,
    // the pieces still join end to end, and the run ends where it did.
    struct Case {
        int maxSpan;
        size_t pieces;
    } cases[] = {{0, 1}, {2000, 1}, {100, 11}, {64, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxSpan);
        Path line;
        line.MoveTo({0, 0});
        line.LineTo({1000, 500});
        line.FlattenEvenly(Length({1000, 500}) / 1000.0 * 1.0000001);
        ASSERT_EQ(line.points.size(), 1001u);
        line.Simplify(0.1, c.maxSpan);
        ASSERT_EQ(line.commands.size(), c.pieces + 1);
        LivarotPoint end{0, 0};
        for (size_t i = 1; i < line.commands.size(); i++) {
            ASSERT_EQ(line.commands[i]->Kind(), PathDescr::CUBICTO);
            const LivarotPoint p = static_cast<const PathDescrCubicTo&>(*line.commands[i]).p;
            EXPECT_NEAR(Cross(p, {2, 1}), 0.0, 1e-6);
            EXPECT_GT(p.x, end.x);
            end = p;
        }
        EXPECT_NEAR(end.x, 1000.0, 1e-9);
        EXPECT_NEAR(end.y, 500.0, 1e-9);
    }
}

TEST(LivarotPath, FitErrorMeasureSwitchesAt21Points)
{
    // The same wiggle measured as 20 and as 21 points: the length-weighted mean stays small, the
    // plain sum grows with the point count, so a threshold between them accepts 20 and refuses 21.
    auto fits = [](int count, double threshold) {
        Path path;
        path.MoveTo({0, 0});
        for (int i = 1; i < count; i++)
            path.LineTo({static_cast<double>(i), (i % 2) ? 0.05 : 0.0});
        path.Flatten(0.001);
        PathFitCache cache;
        PathDescrCubicTo cubic({0, 0}, {0, 0}, {0, 0});
        return path.TryFit(0, count, cache, cubic, threshold);
    };
    EXPECT_TRUE(fits(20, 0.04));
    EXPECT_FALSE(fits(21, 0.04));
}

} // namespace unity_LivarotPathTest
