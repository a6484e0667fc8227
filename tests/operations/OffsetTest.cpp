/*
 * Checks outward and inward offsets of shapes, from the whole operation on document objects down
 * to the polygon step and the refit to curves beneath it. Tests of the operation add objects,
 * offset them, read the entries and then apply them to the document, where areas worked out by
 * hand tell whether sources were reused or read afresh. Tests of the lower steps turn a shape into
 * Clipper polygons, offset these and compare two ways of doing the same step on the same input.
 * Two helpers, one flattening curves and one measuring the gap between polylines, serve the refit
 * comparison. The last tests cover the merged outline for shadows and the shadow a shape derives
 * from its style.
 */
#include "operations/offset/NuboObjectUtilsOffset.h"

#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace unity_OffsetTest {

namespace {

// Join 0 bevels the corners, 1 rounds them and 2 mitres them. The distance is in document units,
// and a negative one shrinks. The miter limit of 8 is high enough for square corners to stay
// sharp, which is why the tests below can expect exact rectangle areas.
CZR_NuboOffsetParams Params(int32_t join, double distance)
{
    CZR_NuboOffsetParams params;
    params.join = join;
    params.distance = distance;
    params.miterLimit = 8.0;
    return params;
}

struct Point {
    double x, y;
};

// A sub-path as a fine polyline: its lines, and each cubic at 64 points.
std::vector<Point> Trace(const CZR_NuboSubPath& subPath)
{
    std::vector<Point> points;
    const auto& nodes = subPath.Nodes();
    // The loop steps i itself, because an anchor uses up one node and a curve three: two control
    // points and the end point.
    for (size_t i = 0; i < nodes.size();) {
        const CZR_NuboPathNode& node = *nodes[i];
        // The first node is taken as a point whatever its kind, so that points.back() below has a
        // start for the curve.
        if (node.IsAnchor() || points.empty()) {
            points.push_back({node.x, node.y});
            ++i;
            continue;
        }
        // A curve needs three nodes from i on. If fewer remain, the trace ends here instead of
        // reading past the list.
        if (i + 2 >= nodes.size())
            break;
        const Point p0 = points.back();
        const Point c1{nodes[i]->x, nodes[i]->y}, c2{nodes[i + 1]->x, nodes[i + 1]->y}, p3{nodes[i + 2]->x, nodes[i + 2]->y};
        // k starts at 1 because the curve's start is already the last point in the list. At k =
        // 64, t is exactly 1 and the end node itself is added, so the next piece starts from it
        // without a gap.
        for (int k = 1; k <= 64; ++k) {
            const double t = k / 64.0, u = 1.0 - t;
            points.push_back({u * u * u * p0.x + 3 * t * u * u * c1.x + 3 * t * t * u * c2.x + t * t * t * p3.x,
                              u * u * u * p0.y + 3 * t * u * u * c1.y + 3 * t * t * u * c2.y + t * t * t * p3.y});
        }
        i += 3;
    }
    // Repeating the first point gives the closing edge a segment of its own, since Farthest only
    // looks at pairs of neighbouring points.
    if (subPath.closed && !points.empty())
        points.push_back(points.front());
    return points;
}

// The farthest any point of a (every 0.02 units along it) lies from the polyline b, up to 1: b's
// segments are looked up in a grid of unit cells around each point.
double Farthest(const std::vector<Point>& a, const std::vector<Point>& b)
{
    std::map<std::pair<long, long>, std::vector<size_t>> cells;
    // A segment is entered in all cells its bounding box touches, so whichever of its points is
    // nearest, the cell of that point lists it. One from (0.5, 0.5) to (2.5, 0.5) goes into cells
    // 0, 1 and 2 of row 0. Taking the floor keeps cells one unit wide below zero too, where a
    // plain cast would fold -0.5 into cell 0.
    for (size_t j = 0; j + 1 < b.size(); ++j) {
        const long x0 = std::lround(std::floor(std::min(b[j].x, b[j + 1].x))), x1 = std::lround(std::floor(std::max(b[j].x, b[j + 1].x)));
        const long y0 = std::lround(std::floor(std::min(b[j].y, b[j + 1].y))), y1 = std::lround(std::floor(std::max(b[j].y, b[j + 1].y)));
        for (long x = x0; x <= x1; ++x)
            for (long y = y0; y <= y1; ++y)
                cells[{x, y}].push_back(j);
    }
    double farthest = 0.0;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const double length = std::hypot(a[i + 1].x - a[i].x, a[i + 1].y - a[i].y);
        // At least one step, so that a very short segment still has both ends measured and the
        // division below never meets zero.
        const int steps = std::max(1, static_cast<int>(length / 0.02));
        for (int k = 0; k <= steps; ++k) {
            const double f = static_cast<double>(k) / steps;
            const Point p{a[i].x + f * (a[i + 1].x - a[i].x), a[i].y + f * (a[i + 1].y - a[i].y)};
            // The search starts at the cap of 1, and a point with nothing nearby keeps it. That is
            // what makes the nine cells around the point enough: anything closer than 1 unit lies
            // in one of them. Raising the cap would need a wider search.
            double nearest = 1.0;
            const long cx = std::lround(std::floor(p.x)), cy = std::lround(std::floor(p.y));
            for (long x = cx - 1; x <= cx + 1; ++x)
                for (long y = cy - 1; y <= cy + 1; ++y) {
                    const auto cell = cells.find({x, y});
                    if (cell == cells.end())
                        continue;
                    for (size_t j : cell->second) {
                        const double dx = b[j + 1].x - b[j].x, dy = b[j + 1].y - b[j].y;
                        const double length2 = dx * dx + dy * dy;
                        // The projection onto the segment is clamped to its ends. A segment of no
                        // length, as repeated points give, counts as its start point instead of
                        // dividing by zero.
                        const double t = length2 > 0
                                             ? std::clamp(((p.x - b[j].x) * dx + (p.y - b[j].y) * dy) / length2, 0.0, 1.0)
                                             : 0.0;
                        nearest = std::min(nearest, std::hypot(p.x - b[j].x - t * dx, p.y - b[j].y - t * dy));
                    }
                }
            farthest = std::max(farthest, nearest);
        }
    }
    return farthest;
}

} // namespace

// Each object gets an entry of its own, in the order added. The sizes are chosen so that a shrink
// by 5 leaves the square, consumes the 8-unit one and has no area to work on in the line.
TEST(Offset, EachObjectByItselfAndAppliedInPlace)
{
    PageFixture f;
    CZR_NuboObject* square = f.Layer(MakeRect(0, 0, 100, 100));
    CZR_NuboObject* small = f.Layer(MakeRect(200, 0, 208, 8));
    CZR_NuboObject* line = f.Layer(MakePolyline({300, 0, 400, 0}, false));
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObjects({square, small, line}, 0);
    ASSERT_TRUE(offset.OffsetEach(Params(2, 5)));
    ASSERT_EQ(3u, offset.Entries().size());
    EXPECT_NEAR(110 * 110, AreaOf(*offset.Entries()[0]->result), 1e-6);
    // The line is 100 long and the band 5 wide on either side, 100 * 10 = 1000. The ends are cut
    // flush: extending them by the distance would give 1100.
    EXPECT_NEAR(1000, AreaOf(*offset.Entries()[2]->result), 1e-6); // the line became a band
    int32_t fillType = -1;
    offset.Entries()[0]->result->GetFillType(fillType);
    EXPECT_EQ(kFillNone, fillType);

    // Only the parameters changed: the extracted sources are reused, so a change to an object in
    // between goes unseen until the operation is filled again.
    square->OwnPathList().Clear();
    // The list just emptied would give no area at all, so 90 * 90 can come only from the outline
    // extracted by the first call.
    ASSERT_TRUE(offset.OffsetEach(Params(2, -5)));
    EXPECT_NEAR(90 * 90, AreaOf(*offset.Entries()[0]->result), 1e-6);
    EXPECT_EQ(0u, SubPathCount(*offset.Entries()[1]->result)); // shrunk away
    EXPECT_EQ(0u, SubPathCount(*offset.Entries()[2]->result)); // a line shrinks to nothing
    offset.ApplyResults();
    EXPECT_NEAR(90 * 90, AreaOf(*square), 1e-6);
    // An object whose result is empty is emptied in place, not removed from its parent, as the
    // child count below confirms.
    EXPECT_EQ(0u, small->OwnPathList().Count());
    EXPECT_EQ(3u, f.root.GetChildCount()); // the objects keep their identity

    // After Reset the square is read again. It now holds the applied 90 by 90 outline, so growing
    // it by 5 gives 100 by 100, where the old source would have given 110 by 110.
    offset.Reset();
    offset.AddObject(square, 0);
    offset.OffsetEach(Params(2, 5));
    EXPECT_EQ(1u, offset.Entries().size());
    EXPECT_NEAR(100 * 100, AreaOf(*offset.Entries()[0]->result), 1e-6);
}

// The polygons of one offset serve the next of the same join, distance and miter limit (the final
// refit after the preview): each result is what a fresh operation gives for its settings, however
// they follow each other.
TEST(Offset, AnOffsetOfTheSameSettingsTakesTheLastPolygonsAndAChangedOneMakesThemAnew)
{
    PageFixture f;
    CZR_NuboObject* circle = f.Layer(MakeCircle(50, 50, 20));
    CZR_NuboObject* square = f.Layer(MakeRect(200, 0, 260, 60));
    // Flattens a shape to the position and kind of its nodes in order. The numbers are compared
    // for exact equality, so a result made from kept polygons must match a fresh one to the last
    // bit, not just closely.
    auto nodesOf = [](const CZR_NuboObject& shape) {
        std::vector<double> numbers;
        for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths())
            for (const auto& node : subPath->Nodes())
                numbers.insert(numbers.end(), {node->x, node->y, static_cast<double>(node->kind)});
        return numbers;
    };
    // Consecutive steps differ in one setting at most, so a failure points at what was kept by
    // mistake: the refit is switched on, then nothing changes, then distance, join and miter limit
    // change in turn, and at last the refit is switched off.
    const struct {
        int32_t join;
        double distance, miterLimit;
        uint8_t refit;
    } steps[] = {{1, 4, 8, 0}, {1, 4, 8, 1}, {1, 4, 8, 1}, {1, 6, 8, 1}, {2, 6, 8, 1}, {2, 6, 2, 1}, {2, 6, 2, 0}};
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObjects({circle, square}, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.join << " " << step.distance << " " << step.miterLimit << " "
                                        << int(step.refit));
        CZR_NuboOffsetParams params = Params(step.join, step.distance);
        params.miterLimit = step.miterLimit;
        params.refit = step.refit;
        ASSERT_TRUE(offset.OffsetEach(params));
        // A new operation has nothing kept from earlier steps, which makes its result the
        // reference for the long-lived one.
        CZR_NuboObjectUtilsOffset fresh;
        fresh.AddObjects({circle, square}, 0);
        ASSERT_TRUE(fresh.OffsetEach(params));
        ASSERT_EQ(offset.Entries().size(), fresh.Entries().size());
        for (size_t i = 0; i < fresh.Entries().size(); ++i) {
            ASSERT_TRUE(offset.Entries()[i]->result && fresh.Entries()[i]->result);
            EXPECT_EQ(nodesOf(*offset.Entries()[i]->result), nodesOf(*fresh.Entries()[i]->result)) << "entry " << i;
        }
    }
}

// The offset's refit fits the polygons' own vertices; its outline keeps within the refit's
// tolerance (0.1) of the refit from points laid every 0.1 units, both ways, with as many outlines,
// where the vertex fit could go wrong: sharp corners, round joins meeting straight edges, a circle
// smaller than the distance, outlines shrunk, and shapes that merge.
TEST(Offset, TheVertexRefitKeepsWithinTheToleranceOfTheEvenRefit)
{
    // Ten corners 36 degrees apart, alternating between the outer and inner radius and starting
    // straight above the centre. The inner ones are notches, so growing the star also covers
    // corners that turn the other way.
    auto star = [](double cx, double cy, double outer, double inner) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto ring = std::make_unique<CZR_NuboSubPath>();
        for (int i = 0; i < 10; ++i) {
            const double a = M_PI * i / 5 - M_PI / 2, r = i % 2 ? inner : outer;
            if (i == 0)
                ring->MoveTo(cx + r * std::cos(a), cy + r * std::sin(a));
            else
                ring->LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        ring->Close();
        // The shape owns the ring once AddSubPath has accepted it. Releasing it only then avoids a
        // double delete on success and a leak on refusal.
        if (shape->OwnPathList().AddSubPath(ring.get()))
            (void)ring.release();
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        return shape;
    };
    // Takes numbers in threes, centre x, centre y and radius, and passes on the bounding box of
    // each circle.
    auto circles = [](std::initializer_list<double> cxcyr) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        const std::vector<double> v(cxcyr);
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            shape->OwnPathList().AddCircle(ShapeRect{v[i] - v[i + 2], v[i + 1] - v[i + 2], v[i] + v[i + 2], v[i + 1] + v[i + 2]});
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        return shape;
    };
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> shape;
        int32_t join;
        double distance;
    };
    // The merging cases start apart and meet through the offset: two circles of radius 10 with
    // centres 22 apart leave a gap of 2, which growing both by 9.6 closes. The three circles,
    // grown to radius 14, also cover the middle between them, which lies about 12.4 from each
    // centre, so no hole is left.
    Case cases[] = {
        {"circle as the ellipse tool draws it", circles({12, 12, 12}), 2, 9.6},
        {"star, mitred", star(0, 0, 40, 15), 2, 9.6},
        {"star, round", star(0, 0, 40, 15), 1, 9.6},
        {"star, bevelled", star(0, 0, 40, 15), 0, 9.6},
        {"star shrunk", star(0, 0, 40, 15), 2, -3},
        {"tiny circle, mitred", circles({0, 0, 1}), 2, 9.6},
        {"tiny circle, round", circles({0, 0, 1}), 1, 9.6},
        {"small circle", circles({0, 0, 2}), 2, 9.6},
        {"large circle shrunk", circles({0, 0, 100}), 2, -28.8},
        {"rectangle, round", MakeRect(0, 0, 50, 30), 1, 96},
        {"two circles merging", circles({0, 0, 10, 22, 0, 10}), 2, 9.6},
        {"three circles merging round", circles({0, 0, 10, 22, 0, 10, 11, 18, 10}), 1, 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipperPathOptions options;
        options.pathListFlags = kOutlineShadow;
        ClipperPaths closed, open;
        ASSERT_TRUE(ObjectToClipperPaths(c.shape.get(), closed, open, options));
        options.joinKind = c.join;
        options.offsetDistance = c.distance;
        options.miterLimit = 8.0;
        // The polygons are made once and both refits start from them, so a difference between the
        // two shapes can come only from the refit. The distance is scaled here because the
        // polygons are in Clipper's integer coordinates.
        ClipperPaths offset;
        ASSERT_TRUE(ClipperOffsetPaths(closed, open, options, c.distance * kClipperScale, true, offset));
        options.refitFromVertices = 0;
        const std::unique_ptr<CZR_NuboObjectShape> even = ClosedClipperPathsToShape(offset, options);
        options.refitFromVertices = 1;
        const std::unique_ptr<CZR_NuboObjectShape> vertices = ClosedClipperPathsToShape(offset, options);
        const auto& a = even->OwnPathList().SubPaths();
        const auto& b = vertices->OwnPathList().SubPaths();
        // Outlines are paired by index below, so both refits must give the same number in the same
        // order. The check for an empty list keeps a case from passing with nothing compared.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(b[i]->closed) << i;
            const std::vector<Point> p = Trace(*a[i]), q = Trace(*b[i]);
            // Measured both ways, because one direction can miss an error: a spike on q leaves all
            // points of p close to q, and shows only when walking along q.
            EXPECT_LE(Farthest(p, q), 0.1) << i;
            EXPECT_LE(Farthest(q, p), 0.1) << i;
        }
    }
}

// A single convex polygon grown outward is offset without Clipper's union: the same vertices as
// Clipper's result in the same cyclic order, for every join, drawn either way round, with points in
// line and repeats; anything else (a star, an inset, two polygons, lines) is Clipper's result as
// it is.
TEST(Offset, AConvexPolygonGrowsToTheVerticesOfClippersOffset)
{
    // Gives the closed polygons of a shape and drops the open ones. The check inside is an EXPECT
    // because GoogleTest's ASSERT macros return without a value, which a lambda returning polygons
    // can't do.
    auto polygonOf = [](std::unique_ptr<CZR_NuboObjectShape> shape) {
        ClipperPathOptions options;
        options.pathListFlags = kOutlineShadow;
        ClipperPaths closed, open;
        EXPECT_TRUE(ObjectToClipperPaths(shape.get(), closed, open, options));
        return closed;
    };
    auto circle = [](double cx, double cy, double r) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddCircle(ShapeRect{cx - r, cy - r, cx + r, cy + r});
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        return shape;
    };
    // Builds one polygon from x, y pairs that are already in Clipper's integer coordinates, unlike
    // the distances in the table, which are scaled in the loop.
    auto points = [](std::initializer_list<ClipperLib::cInt> xy) {
        ClipperPath path;
        const std::vector<ClipperLib::cInt> v(xy);
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            path.emplace_back(v[i], v[i + 1]);
        return ClipperPaths{path};
    };
    ClipperPaths reversedCircle = polygonOf(circle(0, 0, 12));
    std::reverse(reversedCircle[0].begin(), reversedCircle[0].end());
    const ClipperPaths star = points({0, -4000, 900, -1200, 3800, -1200, 1500, 500, 2400, 3200, 0, 1600, -2400, 3200,
                                      -1500, 500, -3800, -1200, -900, -1200});
    // The flag direct tells how strictly a row is compared: when true, the starting vertex may
    // differ, and when false, the two results must be identical, starting points and order
    // included.
    struct Case {
        const char* name;
        ClipperPaths closed, open;
        int32_t join;
        double distance, miterLimit;
        bool direct; // grown without the union
    };
    // The pentagram turns by 144 degrees at each of its five points, 720 in all, where a convex
    // polygon turns by 360. Looking only for a change in the direction of turn would take it for
    // convex.
    const Case cases[] = {
        {"circle, mitred as the dialog starts", polygonOf(circle(12, 12, 12)), {}, 2, 9.6, 1, true},
        {"circle, round", polygonOf(circle(12, 12, 12)), {}, 1, 9.6, 1, true},
        {"circle, bevelled", polygonOf(circle(12, 12, 12)), {}, 0, 9.6, 1, true},
        {"circle drawn the other way", reversedCircle, {}, 2, 9.6, 8, true},
        {"tiny circle, long mitres", polygonOf(circle(0, 0, 1)), {}, 2, 9.6, 8, true},
        {"circle, round, a large distance", polygonOf(circle(500, 500, 12)), {}, 1, 96, 1, true},
        {"a circle so large that rounding dents it", polygonOf(circle(500, 500, 50)), {}, 2, 9.6, 1, false},
        {"circle, a distance below a unit's hundredth", polygonOf(circle(0, 0, 30)), {}, 2, 0.004, 1, true},
        {"rectangle, mitred", polygonOf(MakeRect(0, 0, 50, 30)), {}, 2, 9.6, 8, true},
        {"rectangle, bevelled", polygonOf(MakeRect(0, 0, 50, 30)), {}, 0, 9.6, 8, true},
        {"thin triangle, mitres cut square", points({0, 0, 10000, 0, 5000, 300}), {}, 2, 500, 2, true},
        {"points in line and repeats", points({0, 0, 500, 0, 500, 0, 1000, 0, 1000, 1000, 0, 1000, 0, 0}), {}, 2, 100, 2, true},
        {"star", star, {}, 2, 9.6, 8, false},
        {"pentagram: turning left at every point, twice round",
         points({0, -3000, 1763, 2427, -2853, -927, 2853, -927, -1763, 2427}), {}, 2, 9.6, 8, false},
        {"circle shrunk", polygonOf(circle(12, 12, 12)), {}, 2, -4.8, 1, false},
        {"two circles", polygonOf(circle(0, 0, 10)), {}, 2, 9.6, 1, false},
        {"circle with a line", polygonOf(circle(0, 0, 10)), points({0, 0, 3000, 0}), 2, 9.6, 1, false},
    };
    // The row named "two circles" holds just one, and the loop puts this pair in its place. The
    // row is found by its name, so renaming it would quietly test a single circle.
    ClipperPaths twoCircles = polygonOf(circle(0, 0, 10));
    twoCircles.push_back(polygonOf(circle(40, 0, 10))[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping the name in std::string compares the text and not the pointers.
        const ClipperPaths& closed = std::string(c.name) == "two circles" ? twoCircles : c.closed;
        ClipperPathOptions options;
        options.joinKind = c.join;
        options.miterLimit = c.miterLimit;
        const double delta = c.distance * kClipperScale;
        ClipperPaths clipper, direct;
        ASSERT_TRUE(ClipperOffsetPaths(closed, c.open, options, delta, true, clipper));
        // Everything but this switch stays as in the first call, so the two results differ only
        // through the shortcut.
        options.convexWithoutUnion = 1;
        ASSERT_TRUE(ClipperOffsetPaths(closed, c.open, options, delta, true, direct));
        ASSERT_EQ(clipper.size(), direct.size());
        if (!c.direct) {
            EXPECT_EQ(clipper, direct);
            continue;
        }
        ASSERT_EQ(1u, clipper.size());
        const ClipperPath& a = clipper[0];
        const ClipperPath& b = direct[0];
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GE(a.size(), 3u);
        // The shortcut may start its polygon at another vertex. Finding the first vertex of a in b
        // and rotating b to begin there leaves order and direction to compare: b = (3, 4, 1, 2)
        // becomes (1, 2, 3, 4), while a polygon running the other way still fails.
        const auto start = std::find(b.begin(), b.end(), a[0]);
        ASSERT_NE(b.end(), start);
        ClipperPath rotated(start, b.end());
        rotated.insert(rotated.end(), b.begin(), start);
        EXPECT_EQ(a, rotated);
    }
}

// A text yields one entry per glyph, and applying puts a group with the text's name where the text
// stood. The glyphs differ in height and colour, so a swapped pair would show in the area as well
// as in the fill.
TEST(Offset, TextBecomesAGroupOfShapesInLetterOrder)
{
    PageFixture f;
    auto* text = f.Layer(std::make_unique<TestText>());
    text->SetName(WideStringBuffer(u"word"));
    // Glyphs made in an order their addresses need not follow.
    std::vector<CZR_NuboObject*> glyphs;
    for (int i = 0; i < 6; ++i) {
        auto glyph = std::make_unique<TestGlyph>();
        glyph->OwnPathList().AddRectangle(ShapeRect{i * 20.0, 0, i * 20.0 + 10, 10 + i});
        glyph->SetFillColor(0x010101 * static_cast<COLORREF>(i + 1));
        glyphs.push_back(AddTo(*text, std::move(glyph)));
    }
    // Two separate operations must both list the glyphs as they stand in the text; sorting by
    // address could pass by chance.
    for (int run = 0; run < 2; ++run) {
        CZR_NuboObjectUtilsOffset offset;
        offset.AddObject(text, 0);
        offset.OffsetEach(Params(2, 1));
        ASSERT_EQ(6u, offset.Entries().size());
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(glyphs[i], offset.Entries()[i]->object);
    }
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObject(text, 0);
    offset.OffsetEach(Params(2, 1));
    offset.ApplyResults();
    ASSERT_EQ(1u, f.root.GetChildCount());
    // The group is fetched from the root again, since applying has put it in the text's place.
    CZR_NuboObject* group = f.root.GetChild(0);
    EXPECT_EQ(kObjectKindGroup, group->GetKind());
    EXPECT_EQ("word", NameOf(*group));
    ASSERT_EQ(6u, group->GetChildCount());
    for (long i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CZR_NuboObject* shape = group->GetChild(i);
        // Glyph i is 10 wide and 10 + i high, and a distance of 1 adds 2 both ways: 12 * 12 = 144
        // for the first letter and 12 * 17 = 204 for the last.
        EXPECT_NEAR(12.0 * (12 + i), AreaOf(*shape), 1e-6);
        COLORREF fill = 0;
        shape->GetFillColor(fill);
        EXPECT_EQ(0x010101u * static_cast<COLORREF>(i + 1), fill);
    }
}

// Each text's glyphs go to that text's own group, whichever text they were collected after, and
// only the plain object's entry is left to apply again.
TEST(Offset, TextsBesideAShapeEachBecomeTheirOwnGroup)
{
    PageFixture f;
    // Adds a text whose letters stand in a row at the given height. Letter i has the same size in
    // all texts made here, so the height is what tells the texts apart.
    auto makeText = [&](const char16_t* name, int letters, double top) {
        auto* text = f.Layer(std::make_unique<TestText>());
        text->SetName(WideStringBuffer(name));
        for (int i = 0; i < letters; ++i) {
            auto glyph = std::make_unique<TestGlyph>();
            glyph->OwnPathList().AddRectangle(ShapeRect{i * 20.0, top, i * 20.0 + 10, top + 10 + i});
            AddTo(*text, std::move(glyph));
        }
        return text;
    };
    CZR_NuboObject* first = makeText(u"first", 3, 0);
    CZR_NuboObject* square = f.Layer(MakeRect(0, 100, 40, 140));
    CZR_NuboObject* second = makeText(u"second", 4, 200);
    CZR_NuboObjectUtilsOffset offset;
    offset.AddObjects({first, square, second}, 0);
    ASSERT_TRUE(offset.OffsetEach(Params(2, 1)));
    // Three letters, the square and four letters make 3 + 1 + 4 = 8 entries.
    ASSERT_EQ(8u, offset.Entries().size());
    offset.ApplyResults();

    // The groups take over the positions of their texts, so the square is still the middle child
    // and the stacking order is kept.
    ASSERT_EQ(3u, f.root.GetChildCount());
    EXPECT_EQ(square, f.root.GetChild(1));
    EXPECT_NEAR(42.0 * 42.0, AreaOf(*square), 1e-6);
    const struct {
        long child;
        const char* name;
        size_t letters;
        double top;
    } cases[] = {{0, "first", 3, 0}, {2, "second", 4, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboObject* group = f.root.GetChild(c.child);
        EXPECT_EQ(kObjectKindGroup, group->GetKind());
        EXPECT_EQ(c.name, NameOf(*group));
        ASSERT_EQ(c.letters, group->GetChildCount());
        for (size_t i = 0; i < c.letters; ++i) {
            const CZR_NuboObject* shape = group->GetChild(static_cast<long>(i));
            EXPECT_NEAR(12.0 * (12.0 + static_cast<double>(i)), AreaOf(*shape), 1e-6);
            // The areas of the first three letters are the same in both texts, so only the top
            // edge, one unit above where the glyph stood, shows that a shape went to the right
            // group.
            EXPECT_NEAR(c.top - 1, shape->OwnPathList().ControlBox().minY, 1e-6);
        }
    }
    ASSERT_EQ(1u, offset.Entries().size());
    EXPECT_EQ(square, offset.Entries()[0]->object);
    // The results went into the document: applying again changes nothing.
    offset.ApplyResults();
    EXPECT_NEAR(42.0 * 42.0, AreaOf(*square), 1e-6);
}

// Covers the two calls that return a shape to the caller instead of filling entries: one outline
// round all added objects together, and one round a single object passed in directly.
TEST(Offset, UnionForShadowLayersAndSingleObjects)
{
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(50, 0, 150, 100);
    auto hidden = MakeRect(500, 0, 600, 100);
    hidden->SetVisible(false);
    CZR_NuboObjectUtilsOffset shadow;
    shadow.AddObjects({a.get(), b.get(), hidden.get()}, 0);
    CZR_NuboOffsetParams params = Params(2, 5);
    params.skipHidden = 1;
    std::unique_ptr<CZR_NuboObjectShape> layer = shadow.OffsetUnion(params);
    ASSERT_NE(nullptr, layer);
    // The hidden square lies far from the others and would have been a second sub-path. The
    // visible two overlap to 150 by 100, which a distance of 5 grows to 160 by 110.
    EXPECT_EQ(1u, layer->OwnPathList().Count());
    EXPECT_NEAR(160 * 110, AreaOf(*layer), 1e-6);
    COLORREF fill = 0;
    layer->GetFillColor(fill);
    EXPECT_EQ(0x888888u, fill);
    // The union is made once per filling: a second layer from the same operation reuses it.
    params.distance = 10;
    std::unique_ptr<CZR_NuboObjectShape> wider = shadow.OffsetUnion(params);
    EXPECT_NEAR(170 * 120, AreaOf(*wider), 1e-6);

    CZR_NuboObjectUtilsOffset nothing;
    // With no objects added the caller still gets a shape, one without sub-paths, whereas
    // OffsetSingle below answers a null object with null.
    std::unique_ptr<CZR_NuboObjectShape> empty = nothing.OffsetUnion(params);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, SubPathCount(*empty));

    // A single object offsets its untransformed outline, round corners.
    CZR_NuboObjectUtilsOffset single;
    std::unique_ptr<CZR_NuboObjectShape> round = single.OffsetSingle(a.get(), Params(1, 5));
    ASSERT_NE(nullptr, round);
    // The square itself, a strip 5 wide along its 400 units of edge, and four quarter circles of
    // radius 5 at the corners: about 12078.5. The tolerance is wider than elsewhere because the
    // arcs are approximated.
    EXPECT_NEAR(10000 + 2000 + 25 * M_PI, AreaOf(*round), 0.2);
    EXPECT_EQ(nullptr, single.OffsetSingle(nullptr, Params(1, 5)));
}

// The pointed type, set last, is the one in force. It keeps the corners sharp, so the outline is a
// full square with sides of 96 + 2 * 9.6 = 115.2; round corners would take about 79 off its area.
TEST(Offset, AShadowStyleGetsItsOutline)
{
    auto shape = MakeRect(0, 0, 96, 96);
    shape->SetShadowType(kShadowStraight, false);
    shape->SetShadowSize(0.1); // 9.6 units
    shape->SetShadowType(kShadowPointed, false);
    shape->SetStyle(kStyleShadow, true);
    CZR_NuboObject* outline = shape->GetShadowObject();
    ASSERT_NE(nullptr, outline);
    EXPECT_NEAR((96 + 19.2) * (96 + 19.2), AreaOf(*outline), 1e-6);
    // Compares addresses: the path list given out for the shadow is the outline object's own, not
    // a copy, so it is valid only as long as that object.
    EXPECT_EQ(&outline->OwnPathList(), shape->GetPathList(kOutlineShadow));
}

} // namespace unity_OffsetTest
