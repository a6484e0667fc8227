// The livarot polygon graph, the sweep structures and the sweep's results on hand-made figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "LivarotTestSupport.h"
#include "geometry/livarot/OffsetJoins.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/livarot/SweepEventQueue.h"
#include "geometry/livarot/SweepTree.h"

namespace unity_LivarotShapeTest {

namespace {

// The edges of a shape as (start, end) coordinates, in no particular order.
std::multiset<std::pair<std::pair<double, double>, std::pair<double, double>>> EdgeSet(const Shape& s)
{
    std::multiset<std::pair<std::pair<double, double>, std::pair<double, double>>> set;
    for (const ShapeEdge& e : s.edges)
        set.insert({{s.points[e.start].x, s.points[e.start].y}, {s.points[e.end].x, s.points[e.end].y}});
    return set;
}

// The ring of edges around point p, from its first edge on.
std::vector<int> Ring(const Shape& s, int p)
{
    std::vector<int> ring;
    for (int e = s.points[p].firstEdge; e >= 0 && ring.size() <= s.edges.size(); e = s.NextEdgeAround(p, e)) {
        if (!ring.empty() && e == ring.front())
            break;
        ring.push_back(e);
    }
    return ring;
}

// The points met walking the edges from point first until point last.
std::vector<LivarotPoint> Walk(const Shape& s, int first, int last)
{
    std::vector<LivarotPoint> walked{{s.points[first].x, s.points[first].y}};
    for (int p = first; p != last && walked.size() <= s.points.size();) {
        int next = -1;
        for (const ShapeEdge& e : s.edges)
            if (e.start == p)
                next = e.end;
        if (next < 0)
            break;
        p = next;
        walked.push_back({s.points[p].x, s.points[p].y});
    }
    return walked;
}

} // namespace

TEST(LivarotShape, RoundToGridTruncatesTowardZero)
{
    const struct {
        double in;
        double out;
    } cases[] = {
        {0.01, 0.0},          {0.02, 1.0 / 32},  {-0.04, 0.0},     {-0.05, -1.0 / 32}, {1.49 / 32, 1.0 / 32},
        {1.5 / 32, 2.0 / 32}, {-1.49 / 32, 0.0}, {0.49 / 32, 0.0}, {10.0, 10.0},       {3.0 / 32, 3.0 / 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToGrid(c.in), c.out) << c.in;
    // Beyond the grid's integer range the value is left alone rather than overflowing.
    EXPECT_EQ(RoundToGrid(1e12), 1e12);
    EXPECT_TRUE(std::isnan(RoundToGrid(std::nan(""))));
}

TEST(LivarotShape, BuildingAndEditingTheGraph)
{
    Shape shape;
    EXPECT_EQ(shape.kind, SHAPE_POLYGON);
    int p[4];
    for (int i = 0; i < 4; i++)
        p[i] = shape.AppendPoint(i, i * i);
    EXPECT_EQ(shape.AppendEdge(p[3], p[3]), -1);
    EXPECT_EQ(shape.AppendEdge(-1, p[2]), -1);
    EXPECT_EQ(shape.kind, SHAPE_POLYGON); // a refused edge changes nothing
    EXPECT_EQ(shape.EdgeCount(), 0);
    const int e01 = shape.AppendEdge(p[0], p[1]);
    EXPECT_EQ(shape.kind, SHAPE_GRAPH);
    const int e12 = shape.AppendEdge(p[1], p[2]);
    const int e20 = shape.AppendEdge(p[2], p[0]);
    ASSERT_TRUE(e01 >= 0 && e12 >= 0 && e20 >= 0);
    EXPECT_EQ(shape.EdgeCount(), 3);
    EXPECT_TRUE(shape.IsBalanced());
    EXPECT_EQ(shape.NextEdgeAround(p[1], e01), e12);
    EXPECT_EQ(shape.NextEdgeAround(p[1], e12), e01); // wraps
    EXPECT_EQ(shape.PrevEdgeAround(p[0], e01), e20);
    EXPECT_EQ(shape.NextEdgeAround(p[3], e01), -1); // not incident
    EXPECT_TRUE(Ring(shape, p[3]).empty());

    // Removing an edge leaves the others as they were, each point's ring holding just its edges.
    shape.RemoveEdge(e01);
    shape.RemoveEdge(7); // ignored
    ASSERT_EQ(shape.EdgeCount(), 2);
    using Edges = decltype(EdgeSet(shape));
    EXPECT_EQ(EdgeSet(shape), (Edges{{{1, 1}, {2, 4}}, {{2, 4}, {0, 0}}}));
    const int expectedDegrees[] = {1, 1, 2, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(shape.points[p[i]].TotalDegree(), expectedDegrees[i]) << i;
        const std::vector<int> ring = Ring(shape, p[i]);
        EXPECT_EQ(static_cast<int>(ring.size()), expectedDegrees[i]) << i;
        for (int e : ring)
            EXPECT_TRUE(shape.edges[e].start == p[i] || shape.edges[e].end == p[i]) << i;
    }
    EXPECT_FALSE(shape.IsBalanced());

    shape.Clear(0, 0);
    EXPECT_EQ(shape.kind, SHAPE_POLYGON);
    EXPECT_EQ(shape.PointCount(), 0);
    EXPECT_TRUE(shape.IsBalanced());
}

// Whatever edits a graph goes through, each point's ring lists exactly its incident edges, ends
// included: so two edges at a point whose links there name nothing but each other are the only
// two edges of that point, which the winding walk relies on instead of reading the point.
TEST(LivarotShape, RingsHoldExactlyTheIncidentEdgesUnderRandomEdits)
{
    std::mt19937 random(7);
    for (int run = 0; run < 40; run++) {
        Shape shape;
        const int pointCount = 3 + run % 5;
        for (int i = 0; i < pointCount; i++)
            shape.AppendPoint(static_cast<double>(random() % 4), static_cast<double>(random() % 4));
        auto any = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 120; step++) {
            const int edgeCount = shape.EdgeCount();
            const int op = edgeCount < 2 ? 0 : any(8);
            const int e = edgeCount > 0 ? any(edgeCount) : -1;
            const int p = any(pointCount);
            switch (op) {
            case 0:
            case 1:
                shape.AppendEdge(p, any(pointCount));
                break;
            case 2:
                shape.RemoveEdge(e);
                break;
            case 3:
                shape.ReverseEdge(e);
                break;
            case 4:
                shape.ExchangeEdges(e, any(edgeCount));
                break;
            case 5:
                shape.ExchangePoints(p, any(pointCount));
                break;
            case 6:
                if (p != shape.edges[e].end) {
                    shape.DetachEdgeStart(e);
                    shape.AttachEdgeStart(p, e);
                }
                break;
            default:
                if (any(2) == 0)
                    shape.OrderEdgesAroundPoints();
                else
                    shape.MergeDuplicateEdges();
                break;
            }
            for (int q = 0; q < pointCount; q++) {
                const ShapePoint& point = shape.points[q];
                std::vector<int> ring;
                int previous = -1;
                for (int k = point.firstEdge; k >= 0 && static_cast<int>(ring.size()) <= shape.EdgeCount();) {
                    const ShapeEdge& edge = shape.edges[k];
                    ASSERT_TRUE(edge.start == q || edge.end == q) << "run " << run << " step " << step;
                    ASSERT_EQ(edge.start == q ? edge.prevAtStart : edge.prevAtEnd, previous);
                    ring.push_back(k);
                    previous = k;
                    k = edge.start == q ? edge.nextAtStart : edge.nextAtEnd;
                }
                ASSERT_EQ(static_cast<int>(ring.size()), point.TotalDegree()) << "run " << run << " step " << step;
                ASSERT_EQ(point.lastEdge, ring.empty() ? -1 : ring.back());
                auto linksName = [&](int k, int other) {
                    const ShapeEdge& edge = shape.edges[k];
                    for (int link : {edge.start == q ? edge.prevAtStart : edge.prevAtEnd,
                                     edge.start == q ? edge.nextAtStart : edge.nextAtEnd})
                        if (link >= 0 && link != other)
                            return false;
                    return true;
                };
                for (size_t i = 0; i < ring.size(); i++)
                    for (size_t j = i + 1; j < ring.size(); j++)
                        EXPECT_EQ(linksName(ring[i], ring[j]) && linksName(ring[j], ring[i]),
                                  point.TotalDegree() == 2);
            }
        }
    }
}

// The sweep's point order: rows, then columns on the grid, points that round alike keeping their
// order (seen in their raw coordinates), every edge still on its points; on both sides of zero,
// at the coordinate limit, and with off-grid rounded values that need the comparison sort.
TEST(LivarotShape, SortingPointsByRoundedPosition)
{
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> cell(-40, 40);
    std::uniform_int_distribution<int> jitter(-15, 15);
    for (const double spread : {1.0 / 32, 1.0, 30000.0, kLivarotMaxCoordinate / 40}) {
        for (const bool offGrid : {false, true}) {
            Shape shape;
            const int n = 3000;
            for (int i = 0; i < n; i++) {
                // Several raw points per grid cell, as far apart as still rounds to the cell.
                const double x = cell(rng) * spread + jitter(rng) / 1024.0;
                const double y = cell(rng) * spread + jitter(rng) / 1024.0;
                shape.AppendPoint(i == 0 ? -0.0 : x, i == 1 ? kLivarotMaxCoordinate : y);
            }
            for (int i = 0; i + 1 < n; i += 2)
                shape.AppendEdge(i, i + 1);
            shape.EnablePointData(true);
            shape.InitRoundedPoints();
            if (offGrid)
                shape.pointData[5].roundedX += 1e-3;
            std::vector<std::pair<LivarotPoint, LivarotPoint>> ends;
            for (const ShapeEdge& e : shape.edges)
                ends.push_back({{shape.points[e.start].x, shape.points[e.start].y},
                                {shape.points[e.end].x, shape.points[e.end].y}});
            // What the order must be: a stable sort on the rounded coordinates.
            std::vector<int> expected(n);
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const ShapePointData& pa = shape.pointData[a];
                const ShapePointData& pb = shape.pointData[b];
                return pa.roundedY != pb.roundedY ? pa.roundedY < pb.roundedY : pa.roundedX < pb.roundedX;
            });
            std::vector<LivarotPoint> expectedPoints;
            for (int i : expected)
                expectedPoints.push_back({shape.points[i].x, shape.points[i].y});

            shape.SortPointsByRoundedPosition();
            for (int i = 0; i < n; i++) {
                ASSERT_EQ(shape.points[i].x, expectedPoints[i].x) << i << " spread " << spread << " " << offGrid;
                ASSERT_EQ(shape.points[i].y, expectedPoints[i].y) << i;
            }
            for (size_t e = 0; e < ends.size(); e++) {
                const ShapeEdge& edge = shape.edges[e];
                EXPECT_EQ(shape.points[edge.start].x, ends[e].first.x);
                EXPECT_EQ(shape.points[edge.end].y, ends[e].second.y);
            }
        }
    }
}

// Large work arrays given back by one sweep serve the next from the same thread.
TEST(LivarotShape, WorkMemoryIsReused)
{
    const size_t before = KeptWorkBytes();
    const int* first = nullptr;
    {
        WorkVector<int> big(1 << 20);
        first = big.data();
    }
    EXPECT_GE(KeptWorkBytes(), before + (4u << 20));
    WorkVector<int> again(1 << 20);
    EXPECT_EQ(again.data(), first);
    // A small array is not worth keeping.
    const size_t kept = KeptWorkBytes();
    {
        WorkVector<int> small(16);
    }
    EXPECT_EQ(KeptWorkBytes(), kept);
    // Edge records are a cache line each and start on one, in small arrays and in kept blocks.
    static_assert(sizeof(ShapeEdgeData) == 64);
    for (size_t count : {size_t{1}, size_t{3}, size_t{5000}, size_t{5000}}) {
        WorkVector<ShapeEdgeData> records(count);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(records.data()) % 64, 0u) << count;
    }
}

TEST(LivarotShape, ReverseTwiceRestoresTheEdge)
{
    Shape shape;
    shape.EnableEdgeData(true);
    shape.EnableSweepDestData(true);
    shape.SetBackData(true);
    shape.AppendPoint(0, 0);
    shape.AppendPoint(3, 4);
    const int e = shape.AppendEdge(0, 1);
    shape.edgeData[e].weight = 2;
    shape.sweepDestData[e].leftWinding = 1;
    shape.sweepDestData[e].rightWinding = -1;
    shape.backData[e] = {4, 5, 0.25, 0.75};
    shape.ReverseEdge(e);
    EXPECT_EQ(shape.edges[e].start, 1);
    EXPECT_EQ(shape.edges[e].dx, -3.0);
    EXPECT_EQ(shape.edgeData[e].weight, -2);
    EXPECT_EQ(shape.sweepDestData[e].leftWinding, -1);
    EXPECT_EQ(shape.backData[e].startParameter, 0.75);
    EXPECT_EQ(shape.points[1].outDegree, 1);
    shape.ReverseEdge(e);
    EXPECT_EQ(shape.edges[e].start, 0);
    EXPECT_EQ(shape.edges[e].dx, 3.0);
    EXPECT_EQ(shape.edgeData[e].weight, 2);
    EXPECT_EQ(shape.sweepDestData[e].rightWinding, -1);
    EXPECT_EQ(shape.backData[e].endParameter, 0.75);
}

TEST(LivarotShape, EdgeOrderAroundAPoint)
{
    // Directions collected at the point (incoming edges negated) and their octant codes.
    const struct {
        double x, y;
        int code;
    } octants[] = {{0, 0, -1}, {0, -1, 0}, {1, -1, 1}, {1, 0, 2},  {1, 1, 3},
                   {0, 1, 4},  {-1, 1, 5}, {-1, 0, 6}, {-1, -1, 7}};
    for (const auto& o : octants)
        EXPECT_EQ(DirectionOctant(o.x, o.y), o.code);

    Shape shape;
    const int centre = shape.AppendPoint(0, 0);
    const int upRight = shape.AppendPoint(1, -1);
    const int downRight = shape.AppendPoint(1, 1);
    const int left = shape.AppendPoint(-1, 0);
    const int arriving = shape.AppendEdge(left, centre); // direction (1, 0), collected as (-1, 0)
    const int toDownRight = shape.AppendEdge(centre, downRight);
    const int toUpRight = shape.AppendEdge(centre, upRight);
    shape.OrderEdgesAroundPoints();
    std::vector<int> order;
    int e = shape.points[centre].firstEdge;
    for (int i = 0; i < 3; i++, e = shape.NextEdgeAround(centre, e))
        order.push_back(e);
    EXPECT_EQ(order, (std::vector<int>{toUpRight, toDownRight, arriving}));

    // A point with two edges, appended out of order: the point's ends and the edges' links both
    // come out in order.
    Shape pair;
    const int middle = pair.AppendPoint(0, 0);
    const int down = pair.AppendEdge(middle, pair.AppendPoint(1, 1)); // code 3
    const int up = pair.AppendEdge(middle, pair.AppendPoint(1, -1)); // code 1
    pair.OrderEdgesAroundPoints();
    EXPECT_EQ(pair.points[middle].firstEdge, up);
    EXPECT_EQ(pair.points[middle].lastEdge, down);
    EXPECT_EQ(pair.NextEdgeAround(middle, up), down);
    EXPECT_EQ(pair.PrevEdgeAround(middle, down), up);
    EXPECT_EQ(pair.NextEdgeAround(middle, down), up);

    // Two edges along the same direction as seen
    // from the point: the incoming one is first.
    EXPECT_TRUE(CompareEdgeDirections(1, 0, true, 1, 0, false));
    EXPECT_FALSE(CompareEdgeDirections(1, 0, false, 1, 0, true));
}

TEST(LivarotSweep, EventQueueOrder)
{
    Shape shape;
    shape.EnablePointData(true);
    for (int i = 0; i < 8; i++)
        shape.AppendPoint(i, i);
    for (int i = 0; i < 4; i++)
        shape.AppendEdge(2 * i, 2 * i + 1);
    SweepTreeList tree(4);
    SweepNode* nodes[4];
    for (int i = 0; i < 4; i++) {
        nodes[i] = tree.NewNode();
        nodes[i]->Init(&shape, i, -1);
    }
    SweepEventQueue queue(3);
    SweepCrossing* a = queue.Push(nodes[0], nodes[1], 5, 2, 0.5, 0.5);
    SweepCrossing* b = queue.Push(nodes[1], nodes[2], 1, 2, 0.5, 0.5);
    SweepCrossing* c = queue.Push(nodes[2], nodes[3], 0, 1, 0.5, 0.5);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(queue.Push(nodes[0], nodes[3], 0, 0, 0, 0), nullptr); // full
    EXPECT_EQ(shape.pointData[shape.edges[1].end].pending, 2); // edge 1's later end, from two events

    SweepNode *left, *right;
    double x, y, tl, tr;
    ASSERT_TRUE(queue.PeekFirst(left, right, x, y, tl, tr));
    EXPECT_EQ(y, 1.0);
    queue.Discard(queue.First()); // the smallest goes: the next smallest is first
    ASSERT_TRUE(queue.PopFirst(left, right, x, y, tl, tr));
    EXPECT_EQ(x, 1.0); // same y: smaller x first
    EXPECT_EQ(left, nodes[1]);
    EXPECT_EQ(nodes[1]->rightEvent, nullptr);
    ASSERT_TRUE(queue.PopFirst(left, right, x, y, tl, tr));
    EXPECT_EQ(x, 5.0);
    EXPECT_FALSE(queue.PopFirst(left, right, x, y, tl, tr));
    for (const ShapePointData& d : shape.pointData)
        EXPECT_EQ(d.pending, 0);
}

TEST(LivarotSweep, EventQueueKeepsHeapOrderUnderRandomDiscards)
{
    Shape shape;
    shape.EnablePointData(true);
    shape.AppendPoint(0, 0);
    shape.AppendPoint(0, 1);
    const int count = 200;
    for (int i = 0; i < count + 1; i++)
        shape.AppendEdge(0, 1);
    SweepTreeList tree(count + 1);
    std::vector<SweepNode*> nodes;
    for (int i = 0; i <= count; i++) {
        nodes.push_back(tree.NewNode());
        nodes.back()->Init(&shape, i, -1);
    }
    SweepEventQueue queue(count);
    unsigned seed = 7;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    for (int i = 0; i < count; i++)
        queue.Push(nodes[i], nodes[i + 1], next(), next() % 10, 0, 0);
    for (int i = 0; i < count; i += 3) {
        if (nodes[i]->rightEvent != nullptr)
            queue.Discard(nodes[i]->rightEvent);
    }
    double lastY = -1, lastX = -1;
    SweepNode *left, *right;
    double x, y, tl, tr;
    while (queue.PopFirst(left, right, x, y, tl, tr)) {
        EXPECT_TRUE(y > lastY || (y == lastY && x >= lastX));
        EXPECT_EQ(left->rightNeighbour, nullptr); // nodes are not linked into a tree here
        lastY = y;
        lastX = x;
    }
    EXPECT_EQ(shape.pointData[1].pending, 0);
}

TEST(LivarotSweep, TreeInsertLocateAndRemove)
{
    // Vertical edges at x = 3, 1, 2 going down from y = 0 to y = 10.
    Shape shape;
    shape.EnablePointData(true);
    shape.EnableEdgeData(true);
    shape.EnableSweepSourceData(true);
    const double xs[] = {3, 1, 2};
    for (double x : xs) {
        const int a = shape.AppendPoint(x, 0);
        const int b = shape.AppendPoint(x, 10);
        shape.AppendEdge(a, b);
    }
    shape.pointDataInitialised = false;
    shape.InitRoundedPoints();
    shape.InitEdgeGeometry();
    Shape result;
    result.EnablePointData(true);
    SweepTreeList tree(4);
    SweepEventQueue queue(4);
    for (int i = 0; i < 3; i++) {
        SweepNode* node = tree.NewNode();
        node->Init(&shape, i, -1);
        shape.sweepSourceData[i].treeNode = node;
        const int p = result.AppendPoint(xs[i], 0);
        EXPECT_EQ(node->Insert(tree, queue, &result, p), SWEEP_DONE);
        if (i == 0) {
            EXPECT_EQ(tree.root, node);
            EXPECT_EQ(node->leftNeighbour, nullptr);
            EXPECT_EQ(node->rightNeighbour, nullptr);
        }
        EXPECT_TRUE(tree.IsConsistent());
    }
    std::vector<double> order;
    for (SweepNode* n = tree.root->Leftmost(); n != nullptr; n = n->rightNeighbour)
        order.push_back(shape.points[shape.edges[n->edge].start].x);
    EXPECT_EQ(order, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(shape.points[shape.edges[tree.root->edge].start].x, 2.0); // rebalanced

    // A new parallel edge on a node's line: right of it when pointing the same way.
    const int a = shape.AppendPoint(2, 5);
    const int b = shape.AppendPoint(2, 8);
    const int e = shape.AppendEdge(a, b);
    shape.pointDataInitialised = false;
    shape.InitRoundedPoints();
    shape.InitEdgeGeometry();
    for (SweepNode* n = tree.root->Leftmost(); n != nullptr; n = n->rightNeighbour)
        shape.sweepSourceData[n->edge].treeNode = n;
    SweepNode probe;
    probe.Init(&shape, e, -1);
    SweepNode *left = nullptr, *right = nullptr;
    const int where = tree.root->Locate(2, 5, &probe, true, left, right);
    EXPECT_EQ(where, SweepNode::FOUND_BETWEEN);
    EXPECT_EQ(shape.points[shape.edges[left->edge].start].x, 2.0);
    EXPECT_EQ(shape.points[shape.edges[right->edge].start].x, 3.0);

    // Removals keep the tree, the left-to-right order of the edges left, and every edge's link to
    // its node (nodes may move inside the tree's storage when another is removed).
    std::vector<double> left3 = {1, 2, 3};
    for (double x : {2.0, 3.0, 1.0}) {
        int edge = -1;
        for (int i = 0; i < 3; i++)
            if (xs[i] == x)
                edge = i;
        ASSERT_EQ(shape.sweepSourceData[edge].treeNode->Remove(tree, queue), SWEEP_DONE) << x;
        shape.sweepSourceData[edge].treeNode = nullptr;
        left3.erase(std::find(left3.begin(), left3.end(), x));
        EXPECT_TRUE(tree.IsConsistent()) << x;
        std::vector<double> remaining;
        for (SweepNode* n = tree.root ? tree.root->Leftmost() : nullptr; n != nullptr; n = n->rightNeighbour) {
            remaining.push_back(shape.points[shape.edges[n->edge].start].x);
            EXPECT_EQ(shape.sweepSourceData[n->edge].treeNode, n) << x;
        }
        EXPECT_EQ(remaining, left3) << "after removing " << x;
    }
    EXPECT_EQ(tree.root, nullptr);
}

TEST(LivarotSweep, TreeStaysBalancedUnderManyInsertsAndRemovals)
{
    const int n = 300;
    Shape shape;
    shape.EnablePointData(true);
    shape.EnableEdgeData(true);
    shape.EnableSweepSourceData(true);
    for (int i = 0; i < n; i++) {
        const double x = (i * 37) % n;
        // In sweep order: the upper end first (as arguments, their order would be unspecified).
        const int top = shape.AppendPoint(x, 0);
        const int bottom = shape.AppendPoint(x, 10);
        shape.AppendEdge(top, bottom);
    }
    shape.pointDataInitialised = false;
    shape.InitRoundedPoints();
    shape.InitEdgeGeometry();
    Shape result;
    result.EnablePointData(true);
    SweepTreeList tree(n);
    SweepEventQueue queue(n);
    for (int i = 0; i < n; i++) {
        SweepNode* node = tree.NewNode();
        node->Init(&shape, i, -1);
        shape.sweepSourceData[i].treeNode = node;
        node->Insert(tree, queue, &result, result.AppendPoint((i * 37) % n, 0));
    }
    EXPECT_TRUE(tree.IsConsistent());
    for (int i = 0; i < n; i += 2) {
        shape.sweepSourceData[i].treeNode->Remove(tree, queue);
        shape.sweepSourceData[i].treeNode = nullptr;
    }
    EXPECT_TRUE(tree.IsConsistent());
    EXPECT_EQ(tree.count, n / 2);
    // The odd edges are left, in x order, each still linked to its own node.
    std::vector<double> remaining;
    for (SweepNode* node = tree.root->Leftmost(); node != nullptr; node = node->rightNeighbour) {
        EXPECT_EQ(node->edge % 2, 1);
        EXPECT_EQ(shape.sweepSourceData[node->edge].treeNode, node);
        remaining.push_back(shape.points[shape.edges[node->edge].start].x);
    }
    EXPECT_EQ(static_cast<int>(remaining.size()), n / 2);
    EXPECT_TRUE(std::is_sorted(remaining.begin(), remaining.end()));
    EXPECT_EQ(tree.NewNode() != nullptr, true);
}

TEST(LivarotWindings, TriangleWindings)
{
    // The triangle (0,0), (0,10), (10,0): counter-clockwise on screen gives 1 on the left and 0
    // on the right of every edge; the other way round 0 and -1.
    const struct {
        bool reversed;
        int left, right;
        int positiveEdges, evenOddEdges;
    } cases[] = {{false, 1, 0, 3, 3}, {true, 0, -1, 0, 3}};
    for (const auto& c : cases) {
        Shape shape;
        shape.EnablePointData(true);
        shape.EnableEdgeData(true);
        shape.EnableSweepSourceData(true);
        shape.EnableSweepDestData(true);
        const int a = shape.AppendPoint(0, 0);
        const int b = shape.AppendPoint(10, 0);
        const int d = shape.AppendPoint(0, 10);
        if (!c.reversed) {
            shape.AppendEdge(a, d);
            shape.AppendEdge(d, b);
            shape.AppendEdge(b, a);
        } else {
            shape.AppendEdge(a, b);
            shape.AppendEdge(b, d);
            shape.AppendEdge(d, a);
        }
        shape.ComputeWindings();
        for (int e = 0; e < 3; e++) {
            EXPECT_EQ(shape.sweepDestData[e].leftWinding, c.left) << "reversed " << c.reversed;
            EXPECT_EQ(shape.sweepDestData[e].rightWinding, c.right);
        }
        Shape positive, evenOdd;
        const Polygon triangle = c.reversed ? Polygon{{0, 0}, {10, 0}, {0, 10}} : Polygon{{0, 0}, {0, 10}, {10, 0}};
        EXPECT_EQ(NormalizeFrom({triangle}, WindingRule::Positive, positive), SWEEP_DONE);
        EXPECT_EQ(NormalizeFrom({triangle}, WindingRule::EvenOdd, evenOdd), SWEEP_DONE);
        EXPECT_EQ(positive.EdgeCount(), c.positiveEdges);
        EXPECT_EQ(evenOdd.EdgeCount(), c.evenOddEdges);
        EXPECT_DOUBLE_EQ(FilledArea(evenOdd), 50.0);
    }
}

TEST(LivarotWindings, NestedTrianglesAndMerges)
{
    // A counter-clockwise triangle inside another: windings 2 and 1 on the inner edges, so the
    // positive rule keeps only the outer one and the even-odd rule makes a ring.
    const Polygon outer{{0, 0}, {0, 30}, {30, 0}};
    const Polygon inner{{5, 5}, {5, 15}, {15, 5}};
    Shape positive, evenOdd;
    ASSERT_EQ(NormalizeFrom({outer, inner}, WindingRule::Positive, positive), SWEEP_DONE);
    ASSERT_EQ(NormalizeFrom({outer, inner}, WindingRule::EvenOdd, evenOdd), SWEEP_DONE);
    EXPECT_TRUE(IsValidPolygon(positive));
    EXPECT_TRUE(IsValidPolygon(evenOdd));
    EXPECT_EQ(positive.EdgeCount(), 3);
    EXPECT_DOUBLE_EQ(FilledArea(positive), 450.0);
    EXPECT_EQ(evenOdd.EdgeCount(), 6);
    EXPECT_DOUBLE_EQ(FilledArea(evenOdd), 400.0);
    const struct {
        LivarotPoint at;
        int positive, evenOdd;
    } samples[] = {{{2, 2}, 1, 1}, {{7, 7}, 1, 0}, {{20, 5}, 1, 1}, {{20, 20}, 0, 0}, {{-1, 5}, 0, 0}};
    for (const auto& sample : samples) {
        EXPECT_EQ(WindingAt(positive, sample.at), sample.positive) << sample.at.x << ", " << sample.at.y;
        EXPECT_EQ(WindingAt(evenOdd, sample.at), sample.evenOdd) << sample.at.x << ", " << sample.at.y;
    }

    // Coincident points of one row merge into one.
    const LivarotPoint rowPoints[] = {{2, 1}, {1, 1}, {2, 1}, {2, 1}};
    Shape row;
    row.EnablePointData(true);
    for (LivarotPoint q : rowPoints)
        row.AppendPoint(q.x, q.y);
    const int merged = row.MergeCoincidentPoints(0, 4);
    EXPECT_EQ(merged, 2);
    // Every point now names a merged point at its place, and the merged points are distinct.
    for (int i = 0; i < 4; i++) {
        const int to = row.pointData[i].newIndex;
        ASSERT_TRUE(to >= 0 && to < merged) << i;
        EXPECT_EQ((LivarotPoint{row.points[to].x, row.points[to].y}), rowPoints[i]) << i;
    }
    EXPECT_FALSE(row.points[0].x == row.points[1].x && row.points[0].y == row.points[1].y);

    // Duplicate edges: same direction adds weights, opposite directions cancel.
    const struct {
        bool opposite;
        int weight;
    } duplicates[] = {{false, 2}, {true, 0}};
    for (const auto& c : duplicates) {
        Shape shape;
        shape.EnablePointData(true);
        shape.EnableEdgeData(true);
        shape.EnableSweepSourceData(true);
        const int a = shape.AppendPoint(0, 0);
        const int b = shape.AppendPoint(5, 5);
        shape.AppendEdge(a, b);
        if (c.opposite)
            shape.AppendEdge(b, a);
        else
            shape.AppendEdge(a, b);
        shape.MergeDuplicateEdges();
        ASSERT_EQ(shape.EdgeCount(), 1);
        EXPECT_EQ(shape.edgeData[0].weight, c.weight);
        EXPECT_EQ(shape.points[a].TotalDegree(), 1);
    }
}

// Many separate outlines nested three and four deep across a wide page, inside a frame and a long
// sliver whose slanted edges run the whole width: the winding outside each outline is counted
// from all the edges left of it, however far away they start.
TEST(LivarotWindings, NestedOutlinesAcrossAWidePage)
{
    auto square = [](double x, double y, double size) {
        return Polygon{{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
    };
    auto area = [](const Polygon& polygon) {
        double a = 0.0;
        for (size_t i = 0; i < polygon.size(); i++) {
            const LivarotPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            a += p.x * q.y - q.x * p.y;
        }
        return -0.5 * a;
    };
    const Polygon frame{{-20, -100}, {-10, 300}, {4020, 280}, {4010, -80}};
    const Polygon sliver{{0, 150}, {0, 250}, {3990, 200}};
    std::vector<Polygon> polygons{frame, sliver};
    constexpr int kTargets = 40;
    constexpr int kDots = 36;
    for (int i = 0; i < kTargets; i++)
        for (int depth = 0; depth < 3; depth++)
            polygons.push_back(square(100.0 * i + 10 * depth, 10.0 * depth, 60.0 - 20 * depth));
    for (int i = 0; i < kDots; i++)
        polygons.push_back(square(100.0 * i + 40, 196, 4));

    Shape positive, evenOdd;
    ASSERT_EQ(NormalizeFrom(polygons, WindingRule::Positive, positive), SWEEP_DONE);
    ASSERT_EQ(NormalizeFrom(polygons, WindingRule::EvenOdd, evenOdd), SWEEP_DONE);
    EXPECT_TRUE(IsValidPolygon(positive));
    EXPECT_TRUE(IsValidPolygon(evenOdd));
    EXPECT_DOUBLE_EQ(FilledArea(positive), area(frame));
    EXPECT_DOUBLE_EQ(FilledArea(evenOdd),
                     area(frame) - area(sliver) + kTargets * (-3600.0 + 1600.0 - 400.0) + kDots * 16.0);
    for (int i = 0; i < kTargets; i++) {
        const double x = 100.0 * i;
        const struct {
            LivarotPoint at;
            int evenOdd;
        } samples[] = {{{x + 5, 30}, 0}, {{x + 15, 30}, 1}, {{x + 30, 30}, 0}, {{x + 80, 30}, 1}};
        for (const auto& sample : samples) {
            EXPECT_EQ(WindingAt(evenOdd, sample.at), sample.evenOdd) << sample.at.x << ", " << sample.at.y;
            EXPECT_EQ(WindingAt(positive, sample.at), 1) << sample.at.x << ", " << sample.at.y;
        }
    }
    for (int i = 0; i < kDots; i++) {
        EXPECT_EQ(WindingAt(evenOdd, {100.0 * i + 42, 198}), 1) << i;
        EXPECT_EQ(WindingAt(evenOdd, {100.0 * i + 80, 200}), 0) << i;
    }
}

TEST(LivarotNormalize, Examples)
{
    // A square drawn twice the same way: one square.
    Shape twice;
    ASSERT_EQ(NormalizeFrom({kSquare, kSquare}, WindingRule::Positive, twice), SWEEP_DONE);
    EXPECT_EQ(twice.EdgeCount(), 4);
    EXPECT_DOUBLE_EQ(std::fabs(FilledArea(twice)), 100.0);
    EXPECT_TRUE(IsValidPolygon(twice));

    // Drawn once one way and twice the other: the merged edges run against their first copy and
    // are turned round; the net outline is the reversed square, kept by even-odd, dropped by the
    // positive rule.
    const Polygon reversed(kSquare.rbegin(), kSquare.rend());
    Shape againstOdd, againstPositive;
    ASSERT_EQ(NormalizeFrom({kSquare, reversed, reversed}, WindingRule::EvenOdd, againstOdd), SWEEP_DONE);
    EXPECT_EQ(againstOdd.EdgeCount(), 4);
    EXPECT_DOUBLE_EQ(FilledArea(againstOdd), 100.0);
    EXPECT_TRUE(IsValidPolygon(againstOdd));
    ASSERT_EQ(NormalizeFrom({kSquare, reversed, reversed}, WindingRule::Positive, againstPositive), SWEEP_DONE);
    EXPECT_EQ(againstPositive.EdgeCount(), 0);

    // A figure eight with the even-odd rule: the crossing becomes a point, two triangles.
    Shape eight;
    ASSERT_EQ(NormalizeFrom({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, WindingRule::EvenOdd, eight), SWEEP_DONE);
    EXPECT_EQ(eight.EdgeCount(), 6);
    EXPECT_DOUBLE_EQ(FilledArea(eight), 50.0);
    EXPECT_TRUE(IsValidPolygon(eight));
    EXPECT_EQ(WindingAt(eight, {2, 5}), 1);
    EXPECT_EQ(WindingAt(eight, {8, 5}), 1);
    EXPECT_EQ(WindingAt(eight, {5, 2}), 0);

    // A point within 3/32 of an edge whose rounding square straddles it splits the edge.
    Shape split;
    ASSERT_EQ(NormalizeFrom({{{0, 0}, {20, 0}, {10, 10}}, {{10, 0.01}, {12, 5}, {8, 5}}}, WindingRule::EvenOdd, split),
              SWEEP_DONE);
    bool hasPointOnBase = false;
    for (const ShapePoint& p : split.points)
        if (p.y == 0.0 && p.x == 10.0 && p.TotalDegree() > 0)
            hasPointOnBase = true;
    EXPECT_TRUE(hasPointOnBase);
    EXPECT_TRUE(IsValidPolygon(split));

    // Too small an input: done, empty; an unbalanced one: bad input.
    Shape oneEdge;
    oneEdge.AppendPoint(0, 0);
    oneEdge.AppendPoint(1, 1);
    oneEdge.AppendEdge(0, 1);
    Shape result;
    EXPECT_EQ(result.Normalize(&oneEdge, WindingRule::Positive), SWEEP_DONE);
    EXPECT_EQ(result.PointCount(), 0);
    oneEdge.AppendPoint(2, 0);
    oneEdge.AppendEdge(1, 2);
    EXPECT_EQ(result.Normalize(&oneEdge, WindingRule::Positive), SWEEP_BAD_INPUT);
    EXPECT_EQ(result.Normalize(nullptr, WindingRule::Positive), SWEEP_BAD_INPUT);
    EXPECT_EQ(result.Normalize(&result, WindingRule::Positive), SWEEP_BAD_INPUT);
}

TEST(LivarotNormalize, BadCoordinatesAreRefused)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e15,
                          -1e9};
    for (double v : bad) {
        Shape graph;
        graph.AppendPoint(0, 0);
        graph.AppendPoint(v, 1);
        graph.AppendPoint(1, v);
        graph.AppendEdge(0, 1);
        graph.AppendEdge(1, 2);
        graph.AppendEdge(2, 0);
        Shape result;
        EXPECT_EQ(result.Normalize(&graph, WindingRule::EvenOdd), SWEEP_BAD_INPUT) << v;
        Shape polygon;
        ASSERT_EQ(NormalizeFrom({kSquare}, WindingRule::EvenOdd, polygon), SWEEP_DONE);
        polygon.points[0].x = v;
        EXPECT_EQ(result.Offset(&polygon, JOIN_ROUND, 1.0, 160.0), SWEEP_BAD_INPUT) << v;
        Shape other;
        ASSERT_EQ(NormalizeFrom({kSquare}, WindingRule::EvenOdd, other), SWEEP_DONE);
        EXPECT_EQ(result.BooleanOperation(&polygon, &other), SWEEP_BAD_INPUT) << v;
    }
    // Coincident points and zero-length edges are fine.
    Shape graph;
    for (int i = 0; i < 6; i++)
        graph.AppendPoint(i % 2 ? 5 : 0, i < 3 ? 0 : 5);
    graph.AppendPoint(0, 0);
    graph.AppendEdge(0, 6);
    graph.AppendEdge(6, 1);
    graph.AppendEdge(1, 4);
    graph.AppendEdge(4, 3);
    graph.AppendEdge(3, 0);
    Shape result;
    EXPECT_EQ(result.Normalize(&graph, WindingRule::EvenOdd), SWEEP_DONE);
    EXPECT_TRUE(IsValidPolygon(result));
}

TEST(LivarotUnion, ResultCodes)
{
    Shape a, b, graph;
    ASSERT_EQ(NormalizeFrom({kSquare}, WindingRule::EvenOdd, a), SWEEP_DONE);
    ASSERT_EQ(NormalizeFrom({{{5, 5}, {15, 5}, {15, 15}, {5, 15}}}, WindingRule::EvenOdd, b), SWEEP_DONE);
    Pour({kSquare}, graph);
    Shape empty;
    Shape result;
    result.AppendPoint(1, 1);
    const struct {
        const char* what;
        Shape* a;
        Shape* b;
        int code;
        int edges;
        double area;
    } cases[] = {
        {"overlapping squares", &a, &b, SWEEP_DONE, 8, 175.0},
        {"same shape", &a, &a, SWEEP_BAD_INPUT, -1, 0.0},
        {"missing shape", &a, nullptr, SWEEP_BAD_INPUT, -1, 0.0},
        {"graph input", &a, &graph, SWEEP_BAD_INPUT, 0, 0.0},
        {"with nothing", &a, &empty, SWEEP_DONE, 4, 100.0},
        {"nothing with", &empty, &b, SWEEP_DONE, 4, 100.0},
        {"result as input", &result, &a, SWEEP_BAD_INPUT, -1, 0.0},
    };
    for (const auto& c : cases) {
        Shape out;
        out.AppendPoint(9, 9);
        Shape* target = c.a == &result ? &result : &out;
        EXPECT_EQ(target->BooleanOperation(c.a, c.b), c.code) << c.what;
        if (c.code == SWEEP_DONE) {
            EXPECT_TRUE(IsValidPolygon(*target)) << c.what;
        }
        if (c.edges >= 0) {
            EXPECT_EQ(target->EdgeCount(), c.edges) << c.what;
            EXPECT_DOUBLE_EQ(std::fabs(FilledArea(*target)), c.area) << c.what;
        } else if (target == &out) {
            EXPECT_EQ(out.PointCount(), 1) << c.what; // untouched
        }
    }
    Shape united;
    ASSERT_EQ(united.BooleanOperation(&a, &b), SWEEP_DONE);
    EXPECT_TRUE(IsValidPolygon(united));
    EXPECT_EQ(WindingAt(united, {2, 2}), 1);
    EXPECT_EQ(WindingAt(united, {12, 12}), 1);
    EXPECT_EQ(WindingAt(united, {12, 2}), 0);
    EXPECT_EQ(a.PointCount(), 4); // inputs keep their geometry
}

// The sweep may renumber its sources' points, but each edge keeps its index, its ends, its back
// reference and its place in the rings of its points, whichever way the contours were drawn.
TEST(LivarotSweep, SourcesKeepTheirEdges)
{
    // Drawn from the bottom up, so the edges are not in the order the sweep meets them.
    const std::vector<Polygon> drawnA = {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{3, 7}, {3, 3}, {7, 3}, {7, 7}}};
    const std::vector<Polygon> drawnB = {{{5, 15}, {15, 15}, {15, 5}, {5, 5}}};
    struct EdgeRecord {
        LivarotPoint start, end;
        int pathId;
        std::vector<int> startRing, endRing;
    };
    auto records = [](const Shape& s) {
        std::vector<EdgeRecord> r;
        for (int e = 0; e < s.EdgeCount(); e++) {
            const ShapeEdge& edge = s.edges[e];
            r.push_back({{s.points[edge.start].x, s.points[edge.start].y},
                         {s.points[edge.end].x, s.points[edge.end].y},
                         s.backData[e].pathId,
                         Ring(s, edge.start),
                         Ring(s, edge.end)});
        }
        return r;
    };
    auto pour = [](const std::vector<Polygon>& polygons, Shape& shape, int firstId) {
        Pour(polygons, shape);
        shape.SetBackData(true);
        for (int e = 0; e < shape.EdgeCount(); e++)
            shape.backData[e].pathId = firstId + e;
    };
    for (const bool unite : {false, true}) {
        Shape a, b, result;
        pour(drawnA, a, 0);
        pour(drawnB, b, 100);
        const std::vector<EdgeRecord> beforeA = records(a), beforeB = records(b);
        auto same = [&records](const Shape& s, const std::vector<EdgeRecord>& before) {
            const std::vector<EdgeRecord> after = records(s);
            if (after.size() != before.size())
                return testing::AssertionFailure() << "edge count " << after.size();
            for (size_t e = 0; e < after.size(); e++) {
                const EdgeRecord& x = before[e];
                const EdgeRecord& y = after[e];
                if (!(x.start == y.start) || !(x.end == y.end) || x.pathId != y.pathId || x.startRing != y.startRing ||
                    x.endRing != y.endRing)
                    return testing::AssertionFailure() << "edge " << e << " changed";
            }
            return testing::AssertionSuccess();
        };
        if (unite) {
            ASSERT_EQ(result.NormalizeAndUnite(&a, WindingRule::EvenOdd, &b, WindingRule::EvenOdd), SWEEP_DONE);
            EXPECT_DOUBLE_EQ(FilledArea(result), 100.0 - 16.0 + 100.0 - 25.0 + 4.0);
            EXPECT_TRUE(same(b, beforeB));
        } else {
            ASSERT_EQ(result.Normalize(&a, WindingRule::EvenOdd), SWEEP_DONE);
            EXPECT_DOUBLE_EQ(FilledArea(result), 100.0 - 16.0);
        }
        EXPECT_TRUE(same(a, beforeA)) << (unite ? "united" : "normalised");
        EXPECT_TRUE(IsValidPolygon(result));
    }
}

TEST(LivarotJoins, CornerCases)
{
    const double r2 = std::sqrt(0.5);
    const struct {
        const char* what;
        int style;
        double width;
        LivarotPoint u, v;
        double miter;
        bool outset;
        int points;
        int edges;
        bool sameIndex;
    } cases[] = {
        {"straight on", JOIN_POINTED, 1, {1, 0}, {1, 0}, 160, true, 1, 0, true},
        {"turning back", JOIN_STRAIGHT, 1, {1, 0}, {-1, 0}, 160, true, 2, 1, false},
        {"inner corner", JOIN_ROUND, 1, {0, 1}, {-1, 0}, 160, true, 3, 2, false},
        {"inner corner of an inset", JOIN_ROUND, 1, {0, 1}, {1, 0}, 160, false, 3, 2, false},
        {"pointed", JOIN_POINTED, 1, {0, 1}, {1, 0}, 160, true, 3, 2, false},
        {"pointed cut", JOIN_POINTED, 1, {0, 1}, {1, 0}, 1, true, 4, 3, false},
        {"straight", JOIN_STRAIGHT, 1, {0, 1}, {1, 0}, 160, true, 2, 1, false},
        {"round", JOIN_ROUND, 10, {0, 1}, {1, 0}, 160, true, 5, 4, false},
        {"round but thin", JOIN_ROUND, 0.4, {0, 1}, {1, 0}, 160, true, 2, 1, false},
        {"diagonal", JOIN_STRAIGHT, 1, {r2, r2}, {1, 0}, 160, true, 2, 1, false},
    };
    for (const auto& c : cases) {
        Shape shape;
        JoinInput in;
        in.width = c.width;
        in.position = {0, 0};
        in.u = c.u;
        in.v = c.v;
        in.miterLimit = c.miter;
        if (c.outset)
            JoinCornerForOutset(in, &shape, c.style);
        else
            JoinCornerForInset(in, &shape, c.style);
        EXPECT_EQ(shape.PointCount(), c.points) << c.what;
        EXPECT_EQ(shape.EdgeCount(), c.edges) << c.what;
        EXPECT_EQ(in.firstIndex == in.secondIndex, c.sameIndex) << c.what;
    }

    // The pointed right angle reaches sqrt(2) from the corner; cut at limit 1, the two cut points
    // lie at distance 1 along the bisector, each on its own offset line.
    Shape tip;
    JoinInput in;
    in.width = 1;
    in.u = {0, 1};
    in.v = {1, 0};
    in.miterLimit = 160;
    JoinCornerForOutset(in, &tip, JOIN_POINTED);
    const std::vector<LivarotPoint> tipWalk = Walk(tip, in.firstIndex, in.secondIndex);
    ASSERT_EQ(tipWalk.size(), 3u);
    EXPECT_NEAR(Length(tipWalk[1]), std::sqrt(2.0), 1e-12);
    Shape cut;
    in.miterLimit = 1;
    JoinCornerForOutset(in, &cut, JOIN_POINTED);
    const std::vector<LivarotPoint> cutWalk = Walk(cut, in.firstIndex, in.secondIndex);
    ASSERT_EQ(cutWalk.size(), 4u);
    const LivarotPoint c1 = cutWalk[1];
    const LivarotPoint c2 = cutWalk[2];
    const LivarotPoint bisector{-r2, r2};
    EXPECT_NEAR(Dot(c1, bisector), 1.0, 1e-12);
    EXPECT_NEAR(Dot(c2, bisector), 1.0, 1e-12);
    EXPECT_NEAR(c1.x, -1.0, 1e-12); // on the first edge's offset line, visited first
    EXPECT_NEAR(c2.y, 1.0, 1e-12); // on the second edge's offset line
}

TEST(LivarotOffset, Examples)
{
    Shape square;
    ASSERT_EQ(NormalizeFrom({kSquare}, WindingRule::EvenOdd, square), SWEEP_DONE);
    const struct {
        int style;
        double distance;
        double area;
    } cases[] = {
        {JOIN_POINTED, 1.0, 144.0}, // the square grown by 1
        {JOIN_STRAIGHT, 1.0, 142.0}, // corners cut
        {JOIN_POINTED, -2.0, 36.0}, // shrunk by 2
        {JOIN_ROUND, -6.0, 0.0}, // more than half the side: nothing left
        {JOIN_ROUND, 2.0, 144.0 + 4 * 2.0}, // between straight and pointed... see below
    };
    for (const auto& c : cases) {
        Shape raw, result;
        ASSERT_EQ(raw.Offset(&square, c.style, c.distance, 160.0), SWEEP_DONE);
        EXPECT_EQ(raw.kind, SHAPE_GRAPH);
        ASSERT_EQ(result.Normalize(&raw, WindingRule::Positive), SWEEP_DONE);
        EXPECT_TRUE(IsValidPolygon(result)) << c.style << " " << c.distance;
        const double area = FilledArea(result);
        if (c.style == JOIN_ROUND && c.distance > 0) {
            // Round corners lie between the cut and the pointed outline.
            EXPECT_GT(area, 100 + 4 * 10 * c.distance + 2 * c.distance * c.distance);
            EXPECT_LT(area, 100 + 4 * 10 * c.distance + M_PI * c.distance * c.distance);
        } else {
            EXPECT_NEAR(area, c.area, 1e-9) << c.style << " " << c.distance;
        }
    }

    Shape copy;
    EXPECT_EQ(copy.Offset(&square, JOIN_ROUND, 0.0, 160.0), SWEEP_DONE);
    EXPECT_EQ(copy.PointCount(), square.PointCount());
    EXPECT_EQ(copy.EdgeCount(), square.EdgeCount());
    Shape graph;
    Pour({kSquare}, graph);
    EXPECT_EQ(copy.Offset(&graph, JOIN_ROUND, 1.0, 160.0), SWEEP_BAD_INPUT);
    EXPECT_EQ(copy.PointCount(), 0);
    EXPECT_EQ(copy.Offset(&square, JOIN_ROUND, std::nan(""), 160.0), SWEEP_BAD_INPUT);

    // With back data, every moved edge carries its source edge's back reference.
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 10});
    path.LineTo({0, 10});
    path.Close();
    path.FlattenWithSources(0.1);
    Shape withSources, polygon, moved;
    path.AddToShape(&withSources);
    ASSERT_EQ(polygon.Normalize(&withSources, WindingRule::EvenOdd), SWEEP_DONE);
    ASSERT_TRUE(polygon.HasBackData());
    ASSERT_EQ(moved.Offset(&polygon, JOIN_STRAIGHT, 1.0, 160.0), SWEEP_DONE);
    ASSERT_TRUE(moved.HasBackData());
    int carried = 0;
    for (int e = 0; e < moved.EdgeCount(); e++) {
        if (moved.backData[e].pieceId >= 1)
            carried++;
    }
    EXPECT_GE(carried, 4);
}

TEST(LivarotToPath, Walk)
{
    Shape square;
    ASSERT_EQ(NormalizeFrom({kSquare}, WindingRule::EvenOdd, square), SWEEP_DONE);
    Path path;
    square.ToPath(&path);
    ASSERT_EQ(path.commands.size(), 5u);
    EXPECT_EQ(path.commands[0]->Kind(), PathDescr::MOVETO);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(path.commands[i]->Kind(), PathDescr::LINETO);
    EXPECT_EQ(path.commands[4]->Kind(), PathDescr::CLOSE);
    // The walk goes round the square the way its edges run: poured back, it is the same polygon.
    Shape again;
    path.Flatten(0.1);
    path.AddToShape(&again);
    EXPECT_EQ(EdgeSet(again), EdgeSet(square));

    // Two separate squares: two sub-paths, in the order of their lowest points.
    Shape two;
    ASSERT_EQ(NormalizeFrom({{{20, 20}, {30, 20}, {30, 30}, {20, 30}}, kSquare}, WindingRule::EvenOdd, two),
              SWEEP_DONE);
    Path twoPath;
    two.ToPath(&twoPath);
    ASSERT_EQ(twoPath.commands.size(), 10u);
    EXPECT_EQ(twoPath.commands[5]->Kind(), PathDescr::MOVETO);
    EXPECT_LE(static_cast<const PathDescrMoveTo&>(*twoPath.commands[0]).p.y, 10.0);
    EXPECT_GE(static_cast<const PathDescrMoveTo&>(*twoPath.commands[5]).p.y, 20.0);

    // Two squares touching at a corner: the walk backs up and starts a new sub-path there.
    Shape touching;
    ASSERT_EQ(NormalizeFrom({kSquare, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}}, WindingRule::Positive, touching),
              SWEEP_DONE);
    Path touchingPath;
    touching.ToPath(&touchingPath);
    int moves = 0, closes = 0, lines = 0;
    for (const auto& c : touchingPath.commands) {
        moves += c->Kind() == PathDescr::MOVETO;
        closes += c->Kind() == PathDescr::CLOSE;
        lines += c->Kind() == PathDescr::LINETO;
    }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(lines, 7); // the second contour after a back-up repeats its start before closing

    // A shape with one edge leaves the path alone.
    Shape oneEdge;
    oneEdge.AppendPoint(0, 0);
    oneEdge.AppendPoint(1, 0);
    oneEdge.AppendEdge(0, 1);
    Path untouched;
    untouched.MoveTo({5, 5});
    oneEdge.ToPath(&untouched);
    EXPECT_EQ(untouched.commands.size(), 1u);
}

} // namespace unity_LivarotShapeTest
