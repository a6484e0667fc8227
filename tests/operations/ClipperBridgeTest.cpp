#include "operations/clipper/ClipperBridge.h"

#include "document/NuboFillRule.h"

#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace unity_ClipperBridgeTest {

namespace {

ClipperPath PathOf(std::initializer_list<ClipperLib::cInt> xy)
{
    ClipperPath path;
    const std::vector<ClipperLib::cInt> v(xy);
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        path.push_back({v[i], v[i + 1]});
    return path;
}

// A closed sub-path through the points, with the closing node written out.
std::unique_ptr<CZR_NuboSubPath> Closed(std::initializer_list<double> xy)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    const std::vector<double> v(xy);
    subPath->MoveTo(v[0], v[1]);
    for (size_t i = 2; i + 1 < v.size(); i += 2)
        subPath->LineTo(v[i], v[i + 1]);
    subPath->Close();
    return subPath;
}

} // namespace

TEST(ClipperBridge, ConvertsSubPathsToIntegerPaths)
{
    ClipperPathOptions options;
    // Repeated points appear once, the closing repeat is stripped, coordinates scale by 100 and
    // round half away from zero.
    auto square = Closed({0, 0, 0, 0, 10.004, 0, 10.005, 10, -0.005, 10});
    ClipperPath path;
    ASSERT_TRUE(SubPathToClipperPath(*square, path, options));
    EXPECT_EQ(PathOf({0, 0, 1000, 0, 1001, 1000, -1, 1000}), path);

    // With split closed off, the closing point stays.
    options.splitClosed = 0;
    ASSERT_TRUE(SubPathToClipperPath(*square, path, options));
    EXPECT_EQ(PathOf({0, 0, 1000, 0, 1001, 1000, -1, 1000, 0, 0}), path);

    // A closed sub-path lands in the closed set with split closed on, in the open set without.
    auto ring = MakeRect(0, 0, 100, 100);
    ring->OwnPathList().AddRectangle(ShapeRect{25, 25, 75, 75});
    struct Case {
        uint8_t splitClosed, skipHoles;
        size_t closed, open;
    } cases[] = {{1, 0, 2, 0}, {0, 0, 0, 2}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.splitClosed) << int(c.skipHoles));
        ClipperPathOptions o;
        o.splitClosed = c.splitClosed;
        o.skipHoles = c.skipHoles;
        ClipperPaths closed, open;
        ASSERT_TRUE(ObjectToClipperPaths(ring.get(), closed, open, o));
        EXPECT_EQ(c.closed, closed.size());
        EXPECT_EQ(c.open, open.size());
    }
    ClipperPaths closed, open;
    EXPECT_FALSE(ObjectToClipperPaths(nullptr, closed, open, options));
}

TEST(ClipperBridge, EveryOperationCodeOnHalfOverlappingSquares)
{
    // A spans x 0..100, B x 50..150: B overlaps A's right half.
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(50, 0, 150, 100);
    auto line = MakePolyline({-50, 50, 200, 50}, false);
    struct Case {
        int32_t code;
        double area;
        size_t open;
        double insideX; // a point the result holds
    } cases[] = {
        {kClipUnion, 15000, 0, 125},    {kClipIntersection, 5000, 0, 75}, {kClipBMinusA, 5000, 0, 125},
        {kClipAMinusB, 5000, 0, 25},    {kClipXor, 10000, 0, 25},         {kClipBLinesMinusA, 0, 1, -1},
        {kClipAMinusBToo, 5000, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<CZR_NuboObjectShape> result = BooleanOpToShape(a.get(), b.get(), c.code, false);
        ASSERT_NE(nullptr, result);
        EXPECT_NEAR(c.area, AreaOf(*result), 1e-6);
        EXPECT_EQ(c.open, SubPathCount(*result) - ClosedCount(*result));
        if (c.insideX >= 0) {
            EXPECT_TRUE(Inside(*result, c.insideX, 50));
        }
    }
    // Code 5 keeps B's outline outside A as lines: the top, the right side and the bottom.
    std::unique_ptr<CZR_NuboObjectShape> lines = BooleanOpToShape(a.get(), b.get(), kClipBLinesMinusA, false);
    EXPECT_EQ(0u, ClosedCount(*lines));
    const PathBox box = NodeBox(*lines);
    EXPECT_DOUBLE_EQ(100, box.minX);
    EXPECT_DOUBLE_EQ(150, box.maxX);

    // Codes 1 and 4 swap roles when A has no closed polygon: A's line is cut by B's area (the
    // intersection keeps the part inside, the exclusive or B's area and the parts outside).
    struct Swap {
        int32_t code;
        size_t closed, open;
        double minX;
    } swaps[] = {{kClipIntersection, 0, 1, 50}, {kClipXor, 1, 2, -50}};
    for (const Swap& c : swaps) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<CZR_NuboObjectShape> cut = BooleanOpToShape(line.get(), b.get(), c.code, false);
        ASSERT_NE(nullptr, cut);
        EXPECT_EQ(c.closed, ClosedCount(*cut));
        EXPECT_EQ(c.open, SubPathCount(*cut) - ClosedCount(*cut));
        EXPECT_DOUBLE_EQ(c.minX, NodeBox(*cut).minX);
    }
    // An unknown code gives an empty shape; disjoint squares intersect into an empty one.
    EXPECT_EQ(0u, SubPathCount(*BooleanOpToShape(a.get(), b.get(), 9, false)));
    auto far = MakeRect(500, 500, 600, 600);
    std::unique_ptr<CZR_NuboObjectShape> none = BooleanOpToShape(a.get(), far.get(), kClipIntersection, false);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, SubPathCount(*none));
    EXPECT_EQ(nullptr, BooleanOpToShape(nullptr, b.get(), kClipUnion, false));
    CZR_NuboObjectShape empty;
    EXPECT_EQ(nullptr, BooleanOpToShape(&empty, &empty, kClipUnion, false));
}

// An importer's boolean reads the area without the strict pass: the same area as the editing
// boolean, even of outlines that cross or touch themselves, and the points it takes into and out of
// Clipper paid from the work given, so a page of hostile outlines runs out instead of for minutes.
TEST(ClipperBridge, AnImportersAreaBooleanGivesTheSameAreaAndPaysItsPoints)
{
    auto square = MakeRect(0, 0, 100, 100);
    auto shifted = MakeRect(50, 0, 150, 100);
    // A bow tie crossing itself at (50, 50), and two squares touching at a corner in one outline.
    auto bowTie = MakePolyline({0, 0, 100, 100, 100, 0, 0, 100}, true);
    auto touching = MakePolyline({0, 0, 50, 0, 50, 50, 100, 50, 100, 100, 50, 100, 50, 50, 0, 50}, true);
    const std::pair<CZR_NuboObject*, CZR_NuboObject*> pairs[] = {
        {square.get(), shifted.get()}, {bowTie.get(), shifted.get()}, {touching.get(), square.get()}};
    for (const auto& [a, b] : pairs) {
        for (int32_t code : {kClipUnion, kClipIntersection, kClipAMinusB, kClipXor}) {
            SCOPED_TRACE(code);
            std::unique_ptr<CZR_NuboObjectShape> strict = BooleanOpToShape(a, b, code, false);
            std::unique_ptr<CZR_NuboObjectShape> area = AreaBooleanToShape(a, b, code, nullptr);
            ASSERT_TRUE(strict && area);
            EXPECT_NEAR(AreaOf(*strict), AreaOf(*area), 1e-6);
        }
    }

    // Four corners of each square in, four of their intersection out.
    FillRuleWork plenty;
    ASSERT_TRUE(AreaBooleanToShape(square.get(), shifted.get(), kClipIntersection, &plenty));
    EXPECT_EQ(FillRuleWork::kDefaultSteps - plenty.Left(), 12 * kClipperStepsPerPoint);
    // Too little for the result: none, and the work is spent; spent work converts nothing more.
    FillRuleWork scarce(11 * kClipperStepsPerPoint);
    EXPECT_EQ(AreaBooleanToShape(square.get(), shifted.get(), kClipIntersection, &scarce), nullptr);
    EXPECT_TRUE(scarce.Exhausted());
    EXPECT_EQ(AreaBooleanToShape(square.get(), shifted.get(), kClipUnion, &scarce), nullptr);
}

TEST(ClipperBridge, OffsetsSquaresByEachModeAndJoin)
{
    auto square = MakeRect(0, 0, 100, 100);
    struct Case {
        int32_t mode;
        double distance;
        std::vector<double> areas; // of the sub-paths, in order
    } cases[] = {
        {0, 5, {110 * 110}},
        {0, -5, {90 * 90}},
        {1, 5, {110 * 110, 100 * 100}},
        {2, 5, {110 * 110, 90 * 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.distance);
        ClipperPathOptions options;
        options.offsetMode = c.mode;
        options.offsetDistance = c.distance;
        options.refitCurves = 0;
        std::unique_ptr<CZR_NuboObjectShape> result = OffsetObject(square.get(), options);
        ASSERT_NE(nullptr, result);
        const auto& subPaths = result->OwnPathList().SubPaths();
        ASSERT_EQ(c.areas.size(), subPaths.size());
        for (size_t i = 0; i < subPaths.size(); ++i) {
            CZR_NuboObjectShape one;
            one.OwnPathList().AppendCopies(&result->OwnPathList(), 0);
            while (one.OwnPathList().Count() > 1)
                one.OwnPathList().RemoveSubPathAt(i == 0 ? 1 : 0);
            EXPECT_NEAR(c.areas[i], AreaOf(one), 1e-6);
        }
    }
    // The corner kinds: mitred keeps the corners, square cuts them, round rounds them.
    struct Join {
        int32_t kind;
        double area;
    } joins[] = {
        {2, 110 * 110}, {0, 100 * 100 + 4 * 500 + 200 * (std::sqrt(2.0) - 1)}, {1, 100 * 100 + 4 * 500 + 25 * M_PI}};
    for (const Join& j : joins) {
        SCOPED_TRACE(j.kind);
        ClipperPathOptions options;
        options.joinKind = j.kind;
        options.offsetDistance = 5;
        options.refitCurves = 0;
        std::unique_ptr<CZR_NuboObjectShape> result = OffsetObject(square.get(), options);
        ASSERT_NE(nullptr, result);
        EXPECT_NEAR(j.area, AreaOf(*result), 0.2);
        // Refitting as curves moves the outline by at most its tolerance (0.1) along the rounded
        // corners: far less than a unit of area here.
        options.refitCurves = 1;
        std::unique_ptr<CZR_NuboObjectShape> refitted = OffsetObject(square.get(), options);
        ASSERT_NE(nullptr, refitted);
        EXPECT_NEAR(j.area, AreaOf(*refitted), 1.0);
    }
    // An open line grows into a closed band with butt ends.
    auto line = MakePolyline({0, 0, 100, 0}, false);
    ClipperPathOptions band;
    band.offsetDistance = 5;
    std::unique_ptr<CZR_NuboObjectShape> ring = OffsetObject(line.get(), band);
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(1u, ClosedCount(*ring));
    EXPECT_NEAR(1000, AreaOf(*ring), 1e-6);
}

TEST(ClipperBridge, UnitesObjectsOneAtATime)
{
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(50, 50, 150, 150);
    auto c = MakeRect(300, 0, 400, 100);
    a->AddFonts({7, 3});
    c->AddFonts({3, 5});
    a->SetFillColor(0x123456);
    ClipperPathOptions options;
    std::unique_ptr<CZR_NuboObjectShape> union3 = UnionObjects({a.get(), b.get(), c.get()}, options);
    ASSERT_NE(nullptr, union3);
    EXPECT_EQ(2u, union3->OwnPathList().Count());
    EXPECT_NEAR(27500, AreaOf(*union3), 1e-6);
    EXPECT_EQ((std::vector<uint32_t>{3, 5, 7}), union3->GetFonts());
    COLORREF fill = 0;
    union3->GetFillColor(fill);
    EXPECT_EQ(0x123456u, fill);
    EXPECT_EQ(nullptr, UnionObjects({a.get()}, options));
    // Objects that are only points to begin with unite to nothing, and the objects after them
    // still make the union.
    auto dot = MakePolyline({5, 5, 5, 5}, true);
    auto otherDot = MakePolyline({9, 9, 9, 9}, true);
    std::unique_ptr<CZR_NuboObjectShape> afterDots =
        UnionObjects({dot.get(), otherDot.get(), a.get(), b.get()}, options);
    ASSERT_NE(nullptr, afterDots);
    EXPECT_EQ(1u, afterDots->OwnPathList().Count());
    EXPECT_NEAR(17500, AreaOf(*afterDots), 1e-6);
    ClipperPaths pointClosed{PathOf({5, 5})}, pointOpen;
    EXPECT_TRUE(ClipperUnionStep(pointClosed, pointOpen, {ClipperPath{}}, {}));
    EXPECT_TRUE(pointClosed.empty());

    // The same fold as integer paths: closed simplified and cleaned, fonts appended as they come.
    ClipperPaths closed{PathOf({1, 1, 2, 2})}, open{PathOf({5, 5, 6, 6})};
    std::vector<uint32_t> fonts{42};
    ClipperPathOptions marker;
    EXPECT_FALSE(UnionObjectsToClipperPaths({}, marker, closed, open, fonts));
    EXPECT_EQ(1u, marker.unionMarker);
    EXPECT_EQ(1u, closed.size()); // untouched
    EXPECT_EQ((std::vector<uint32_t>{42}), fonts);
    ASSERT_TRUE(UnionObjectsToClipperPaths({a.get(), b.get(), c.get()}, marker, closed, open, fonts));
    EXPECT_EQ(2u, closed.size());
    EXPECT_TRUE(open.empty());
    EXPECT_EQ((std::vector<uint32_t>{42, 3, 7, 3, 5}), fonts);
}

namespace {

// The union fold done plainly: every object converted and simplified by Clipper, then one new
// Clipper and tree per step; a step that finds nothing at all to unite leaves nothing.
void PlainFold(const std::vector<CZR_NuboObject*>& objects, ClipperPaths& closed, ClipperPaths& open)
{
    ClipperPathOptions options;
    for (size_t i = 0; i < objects.size(); ++i) {
        ClipperPaths objectClosed, objectOpen, simplified;
        EXPECT_TRUE(ObjectToClipperPaths(objects[i], objectClosed, objectOpen, options));
        ClipperLib::SimplifyPolygons(objectClosed, simplified, ClipperLib::pftEvenOdd);
        if (i == 0) {
            closed = simplified;
            open = objectOpen;
            continue;
        }
        ClipperLib::Clipper clipper;
        clipper.AddPaths(closed, ClipperLib::ptSubject, true);
        clipper.AddPaths(open, ClipperLib::ptSubject, false);
        clipper.AddPaths(objectOpen, ClipperLib::ptSubject, false);
        clipper.AddPaths(simplified, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        closed.clear();
        open.clear();
        if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            continue;
        ClipperLib::ClosedPathsFromPolyTree(tree, closed);
        ClipperLib::OpenPathsFromPolyTree(tree, open);
    }
}

// The shape's sub-paths back as integer paths, in order.
ClipperPaths PathsOf(const CZR_NuboObjectShape& shape)
{
    ClipperPaths paths;
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths()) {
        ClipperPath path;
        for (const auto& node : subPath->Nodes())
            path.push_back({std::llround(node->x * kClipperScale), std::llround(node->y * kClipperScale)});
        if (subPath->closed)
            while (path.size() > 1 && path.back() == path.front())
                path.pop_back();
        paths.push_back(path);
    }
    return paths;
}


// The distance from a point to a path's edges (closed paths include the closing edge).
double DistanceToPath(const ClipperLib::IntPoint& p, const ClipperPath& path, bool closed)
{
    double best = 1e300;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        if (!closed && i + 1 == n && n > 1)
            break;
        const ClipperLib::IntPoint& a = path[i];
        const ClipperLib::IntPoint& b = path[(i + 1) % n];
        const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy)));
    }
    return best;
}

// Whether two sets of outlines are the same outlines up to tolerance (integer units): as many of
// them, each of one lying along one of the other, node by node, both ways.
::testing::AssertionResult SameOutlines(const ClipperPaths& expected, const ClipperPaths& actual, bool closed,
                                        double tolerance)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " outlines expected, " << actual.size() << " made";
    auto along = [&](const ClipperPath& a, const ClipperPath& b) {
        for (const auto& p : a)
            if (DistanceToPath(p, b, closed) > tolerance)
                return false;
        return true;
    };
    std::vector<bool> taken(actual.size(), false);
    for (size_t i = 0; i < expected.size(); ++i) {
        bool found = false;
        for (size_t j = 0; j < actual.size() && !found; ++j)
            if (!taken[j] && along(expected[i], actual[j]) && along(actual[j], expected[i]))
                taken[j] = found = true;
        if (!found)
            return ::testing::AssertionFailure() << "outline " << i << " of " << expected[i].size()
                                                 << " nodes has no match";
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(ClipperBridge, UnionGivesThePlainFoldsOutlinesWithinTheRefitTolerance)
{
    // Convex outlines (squares, turned rectangles, polygons, triangles, circles) drawn either way
    // round and from any corner, beside outlines that need Clipper's simplification (a bow tie, a
    // square written twice, a ring, a concave L, a point, a star) and open lines.
    // One union of all objects rounds its crossings once, the fold at every step: the outlines agree
    // within the refit's tolerance (0.1 units), not to the integer.
    constexpr double kTolerance = 0.1 * kClipperScale;
    auto ClipperArea = [](const ClipperPaths& paths) {
        double area = 0.0;
        for (const ClipperPath& path : paths)
            area += ClipperLib::Area(path);
        return area;
    };
    auto ClipperLength = [](const ClipperPaths& paths) {
        double length = 0.0;
        for (const ClipperPath& path : paths)
            for (size_t i = 0; i < path.size(); ++i) {
                const auto& a = path[i];
                const auto& b = path[(i + 1) % path.size()];
                length += std::hypot(double(b.X - a.X), double(b.Y - a.Y));
            }
        return length;
    };
    std::mt19937 random(1234);
    auto uniform = [&random](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto make = [&](int kind, double x, double y) -> std::unique_ptr<CZR_NuboObjectShape> {
        const double w = uniform(3, 30), h = uniform(3, 30), turn = uniform(0, 6.3);
        std::vector<double> xy;
        switch (kind) {
        case 0:
            return MakeRect(x, y, x + w, y + h);
        case 1:
            return MakeCircle(x, y, w / 2);
        case 2:
        case 3: {
            const int corners = kind == 2 ? 4 : 3 + static_cast<int>(random() % 40);
            for (int k = 0; k < corners; ++k) {
                const double a = turn + (kind == 2 ? k * 1.5707963 : 6.2831853 * k / corners);
                xy.insert(xy.end(), {x + w * std::cos(a), y + (kind == 2 ? w : h) * std::sin(a)});
            }
            break;
        }
        case 4:
            xy = {x, y, x + w, y + h, x + w, y, x, y + h};
            break;
        case 5: {
            auto ring = MakeRect(x, y, x + w, y + w);
            ring->OwnPathList().AddRectangle(ShapeRect{x + w / 4, y + w / 4, x + w / 2, y + w / 2});
            return ring;
        }
        case 6: {
            auto twice = MakeRect(x, y, x + w, y + h);
            twice->OwnPathList().AddRectangle(ShapeRect{x, y, x + w, y + h});
            return twice;
        }
        case 7:
            xy = {x, y, x + w, y, x + w, y + h / 3, x + w / 3, y + h / 3, x + w / 3, y + h, x, y + h};
            break;
        case 8:
            xy = {x, y, x, y, x, y};
            break;
        case 9: // a five-pointed star in one stroke: every corner turns the same way, twice round
            for (int k = 0; k < 5; ++k)
                xy.insert(xy.end(), {x + w * std::cos(turn + k * 2.5132741), y + w * std::sin(turn + k * 2.5132741)});
            break;
        default: {
            auto line = std::make_unique<CZR_NuboObjectShape>();
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(x, y);
            subPath->LineTo(x + w, y + h);
            line->OwnPathList().AddSubPath(subPath.release());
            line->UpdateBounds();
            return line;
        }
        }
        if (random() % 2)
            for (size_t i = 0, j = xy.size() - 2; i < j; i += 2, j -= 2)
                std::swap(xy[i], xy[j]), std::swap(xy[i + 1], xy[j + 1]);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(xy[0], xy[1]);
        for (size_t i = 2; i + 1 < xy.size(); i += 2)
            subPath->LineTo(xy[i], xy[i + 1]);
        subPath->Close();
        shape->OwnPathList().AddSubPath(subPath.release());
        shape->UpdateBounds();
        return shape;
    };
    struct Case {
        const char* name;
        int kinds; // kinds drawn from 0 .. kinds - 1
        bool grid;
        int objects, sets;
    } cases[] = {
        {"grid of squares", 1, true, 60, 1},      {"convex outlines on a grid", 4, true, 40, 8},
        {"convex outlines anywhere", 4, false, 30, 12}, {"every kind on a grid", 11, true, 40, 8},
        {"every kind anywhere", 11, false, 30, 12}, {"every kind on a long grid", 11, true, 300, 1},
    };
    for (const Case& c : cases)
        for (int set = 0; set < c.sets; ++set) {
            std::vector<std::unique_ptr<CZR_NuboObjectShape>> owned;
            std::vector<CZR_NuboObject*> objects;
            for (int i = 0; i < c.objects; ++i) {
                const double x = c.grid ? (i % 8) * 10.0 : uniform(0, 150);
                const double y = c.grid ? (i / 8) * 10.0 : uniform(0, 150);
                owned.push_back(make(static_cast<int>(random() % c.kinds), x, y));
                objects.push_back(owned.back().get());
            }
            ClipperPaths closed, open;
            PlainFold(objects, closed, open);
            ClipperPathOptions options;
            options.refitCurves = 0;
            std::unique_ptr<CZR_NuboObjectShape> united = UnionObjects(objects, options);
            ASSERT_NE(nullptr, united) << c.name;
            // Closed outlines first, then the lines.
            const ClipperPaths made = PathsOf(*united);
            ASSERT_GE(made.size(), closed.size()) << c.name << ", set " << set;
            const ClipperPaths madeClosed(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(closed.size()));
            const ClipperPaths madeOpen(made.begin() + static_cast<std::ptrdiff_t>(closed.size()), made.end());
            EXPECT_TRUE(SameOutlines(closed, madeClosed, true, kTolerance)) << c.name << ", set " << set;
            EXPECT_TRUE(SameOutlines(open, madeOpen, false, kTolerance)) << c.name << ", set " << set;
            // Crossings rounded to the integer apart: the areas differ by less than the outline's
            // length times one unit.
            EXPECT_NEAR(ClipperArea(closed), ClipperArea(madeClosed), ClipperLength(closed) + 1)
                << c.name << ", set " << set;

            // United a few polygons at a time, the halves' results united again: the same outlines
            // and lines, whatever outlines come near the other half or pass it by.
            for (size_t sweep : {2, 3, 7}) {
                ClipperPathOptions grouped;
                grouped.refitCurves = 0;
                grouped.unionSweepPolygons = sweep;
                std::unique_ptr<CZR_NuboObjectShape> inGroups = UnionObjects(objects, grouped);
                ASSERT_NE(nullptr, inGroups) << c.name;
                const ClipperPaths paths = PathsOf(*inGroups);
                ClipperPaths groupedClosed, groupedOpen;
                for (size_t i = 0; i < paths.size(); ++i)
                    (inGroups->OwnPathList().SubPaths()[i]->closed ? groupedClosed : groupedOpen).push_back(paths[i]);
                EXPECT_TRUE(SameOutlines(closed, groupedClosed, true, kTolerance))
                    << c.name << ", set " << set << ", " << sweep << " a sweep";
                EXPECT_TRUE(SameOutlines(open, groupedOpen, false, kTolerance))
                    << c.name << ", set " << set << ", " << sweep << " a sweep";
                EXPECT_NEAR(ClipperArea(closed), ClipperArea(groupedClosed), ClipperLength(closed) + 1)
                    << c.name << ", set " << set << ", " << sweep << " a sweep";
            }

            // The offset's fold: the same polygons, simplified and cleaned.
            ClipperPaths simplified, cleaned, foldClosed, foldOpen;
            ClipperLib::SimplifyPolygons(closed, simplified, ClipperLib::pftEvenOdd);
            ClipperLib::CleanPolygons(simplified, cleaned, 1.415);
            std::vector<uint32_t> fonts;
            ASSERT_TRUE(UnionObjectsToClipperPaths(objects, options, foldClosed, foldOpen, fonts)) << c.name;
            EXPECT_TRUE(SameOutlines(cleaned, foldClosed, true, kTolerance)) << c.name << ", set " << set;
            EXPECT_TRUE(SameOutlines(open, foldOpen, false, kTolerance)) << c.name << ", set " << set;
        }
}

TEST(ClipperBridge, SimplifiesAnObjectInPlace)
{
    // A bow tie crossing itself becomes two triangles.
    auto bow = MakePolyline({0, 0, 100, 100, 100, 0, 0, 100}, true);
    ClipperPathOptions options;
    ASSERT_TRUE(SimplifyObjectPaths(bow.get(), options));
    EXPECT_EQ(2u, bow->OwnPathList().Count());
    EXPECT_NEAR(5000, AreaOf(*bow), 1e-6);
    EXPECT_FALSE(SimplifyObjectPaths(nullptr, options));
}

TEST(ClipperBridge, HostileCoordinatesAreComputedOrRefused)
{
    // Past 2^31 / 100 the integer coordinates still come out exact.
    const double big = 30000000.0;
    auto a = MakeRect(big, big, big + 100, big + 100);
    auto b = MakeRect(big + 50, big, big + 150, big + 100);
    std::unique_ptr<CZR_NuboObjectShape> united = BooleanOpToShape(a.get(), b.get(), kClipUnion, false);
    ASSERT_NE(nullptr, united);
    EXPECT_NEAR(15000, AreaOf(*united), 1e-3);
    EXPECT_DOUBLE_EQ(big + 150, NodeBox(*united).maxX);

    // Beyond Clipper's range, or not a number: the operation gives null.
    auto huge = MakeRect(0, 0, 1e17, 100);
    EXPECT_EQ(nullptr, BooleanOpToShape(huge.get(), b.get(), kClipUnion, false));
    // The path model refuses such a point; one written into a node afterwards still fails cleanly.
    auto nan = MakeRect(0, 0, 10, 10);
    nan->OwnPathList().SubPathAt(0)->NodeAt(1)->x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nullptr, BooleanOpToShape(nan.get(), b.get(), kClipUnion, false));
    ClipperPathOptions plain;
    EXPECT_EQ(nullptr, OffsetObject(nan.get(), plain));

    // Offsets too far for the range or for memory are refused too.
    ClipperPathOptions far;
    far.offsetDistance = 1e17;
    EXPECT_EQ(nullptr, OffsetObject(a.get(), far));
    far.offsetDistance = std::numeric_limits<double>::infinity();
    EXPECT_EQ(nullptr, OffsetObject(a.get(), far));
    ClipperPathOptions round;
    round.joinKind = 1;
    round.offsetDistance = 1e12;
    EXPECT_EQ(nullptr, OffsetObject(a.get(), round));

    // Zero-area and self-crossing polygons.
    auto flat = MakePolyline({0, 0, 100, 0, 200, 0}, true);
    auto bow = MakePolyline({0, 0, 100, 100, 100, 0, 0, 100}, true);
    for (int32_t code = 0; code <= 6; ++code) {
        SCOPED_TRACE(code);
        std::unique_ptr<CZR_NuboObjectShape> r1 = BooleanOpToShape(flat.get(), bow.get(), code, false);
        std::unique_ptr<CZR_NuboObjectShape> r2 = BooleanOpToShape(bow.get(), flat.get(), code, false);
        if (r1) {
            EXPECT_LE(AreaOf(*r1), 10000.0);
        }
        if (r2) {
            EXPECT_LE(AreaOf(*r2), 10000.0);
        }
    }
}

TEST(ClipperBridge, RandomPolygonPairsNeverBreakIt)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> coordinate(-200.0, 200.0);
    std::uniform_int_distribution<int> count(0, 12);
    const double specials[] = {0.0, 1e-9, -1e-9, 2e7, -2e7, 1e18, std::numeric_limits<double>::infinity()};
    auto polygon = [&](bool hostile) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            double x = coordinate(random), y = coordinate(random);
            if (hostile && i == 1)
                x = specials[random() % std::size(specials)];
            if (i == 0)
                subPath->MoveTo(x, y);
            else
                subPath->LineTo(x, y);
        }
        if (random() % 2)
            subPath->Close();
        if (shape->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        return shape;
    };
    size_t made = 0;
    for (int i = 0; i < 3000; ++i) {
        auto a = polygon(i % 7 == 0);
        auto b = polygon(false);
        const int32_t code = i % 7;
        std::unique_ptr<CZR_NuboObjectShape> result = BooleanOpToShape(a.get(), b.get(), code, false);
        made += result ? 1 : 0;
        if (result) {
            EXPECT_TRUE(std::isfinite(AreaOf(*result)));
        }
        ClipperPathOptions options;
        options.joinKind = i % 3;
        options.offsetDistance = coordinate(random) / 10.0;
        std::unique_ptr<CZR_NuboObjectShape> grown = OffsetObject(a.get(), options);
        if (grown) {
            EXPECT_TRUE(std::isfinite(AreaOf(*grown)));
        }
    }
    EXPECT_GT(made, 1000u);
}

} // namespace unity_ClipperBridgeTest
