// Editing selected nodes: selecting, deleting, moving with their handles and retyping.

#include "document/services/NodeSelection.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace unity_NodeSelectionEditTest {

namespace {

// An open outline of two curves meeting at the anchor (30, 10), whose handles (20, 10) and
// (40, 10) mirror each other about it.
struct TwoCurves {
    TwoCurves()
    {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(0, 0);
        subPath->CubicTo(10, 0, 20, 10, 30, 10);
        subPath->CubicTo(40, 10, 50, 0, 60, 0);
        path = subPath.get();
        EXPECT_TRUE(shape->OwnPathList().AddSubPath(subPath.release()));
        before = path->NodeAt(2);
        anchor = path->NodeAt(3);
        after = path->NodeAt(4);
    }
    std::unique_ptr<CZR_NuboObjectShape> shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboSubPath* path = nullptr;
    CZR_NuboPathNode* before = nullptr;
    CZR_NuboPathNode* anchor = nullptr;
    CZR_NuboPathNode* after = nullptr;
};

} // namespace

TEST(NodeSelectionEdit, MovedHandleTurnsTheOppositeOneByNodeType)
{
    struct Case {
        const char* name;
        int32_t type;
        double dx, dy;
        PointD opposite; // where the handle before the anchor ends up
    } cases[] = {
        {"symmetric mirrors", CZR_NuboPathNode::kSymmetric, 1, 0, {19, 10}},
        {"corner leaves it", CZR_NuboPathNode::kCorner, 1, 0, {20, 10}},
        {"cusp leaves it", CZR_NuboPathNode::kCusp, 1, 0, {20, 10}},
        // Smooth: it turns to stay in line and keeps its distance (10) from the anchor.
        {"smooth turns",
         CZR_NuboPathNode::kSmooth,
         0,
         5,
         {30 - 10 * 10 / std::hypot(10.0, 5.0), 10 - 5 * 10 / std::hypot(10.0, 5.0)}},
        // A handle moved onto its anchor gives no direction: the opposite one stays.
        {"onto the anchor", CZR_NuboPathNode::kSymmetric, -10, 0, {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoCurves t;
        t.anchor->nodeType = c.type;
        MoveNodeBy(t.after, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(40 + c.dx, t.after->x);
        EXPECT_DOUBLE_EQ(10 + c.dy, t.after->baseY);
        EXPECT_NEAR(c.opposite.x, t.before->x, 1e-12);
        EXPECT_NEAR(c.opposite.y, t.before->y, 1e-12);
        EXPECT_EQ(t.before->x, t.before->baseX);
        EXPECT_TRUE(std::isfinite(t.before->x) && std::isfinite(t.before->y));
    }
    // An anchor that ends curves takes both its handles along.
    TwoCurves t;
    MoveNodeBy(t.anchor, 2, 3);
    EXPECT_DOUBLE_EQ(22, t.before->x);
    EXPECT_DOUBLE_EQ(13, t.before->y);
    EXPECT_DOUBLE_EQ(42, t.after->x);
    EXPECT_DOUBLE_EQ(13, t.anchor->baseY);
}

TEST(NodeSelectionEdit, SelectTogglesAndMovesInInches)
{
    TwoCurves t;
    CZR_NuboNodeSelection nodes;
    CZR_NuboNodeSelectionEntry* entry = nodes.Select(t.shape.get(), t.anchor, t.path, 0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, nodes.Select(t.shape.get(), t.anchor, t.path, 0));
    EXPECT_EQ(1u, nodes.Count());
    EXPECT_EQ(nullptr, nodes.Select(nullptr, t.anchor, t.path, 0));
    EXPECT_EQ(nullptr, nodes.Select(t.shape.get(), t.after, t.path, CZR_NuboNodeSelection::kRefuseControls));
    // A picked control point selects the anchor after it and is what moves.
    nodes.Clear();
    ASSERT_NE(nullptr, nodes.Select(t.shape.get(), t.before, t.path, 0));
    EXPECT_EQ(1, t.anchor->selected);
    nodes.MoveSelectedNodes(0.5, 0);
    EXPECT_DOUBLE_EQ(68, t.before->x);
    EXPECT_DOUBLE_EQ(30, t.anchor->x);
    EXPECT_EQ(nullptr, nodes.Select(t.shape.get(), t.anchor, t.path, CZR_NuboNodeSelection::kToggle));
    EXPECT_EQ(0u, nodes.Count());
    EXPECT_EQ(0, t.anchor->selected);

    // The first anchor of a closed outline takes the last one (its twin) along.
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboSubPath* ring = square->OwnPathList().SubPathAt(0);
    ASSERT_TRUE(ring->closed);
    nodes.Select(square.get(), ring->FirstNode(), ring, 0);
    nodes.MoveSelectedNodes(0.25, 0.5);
    EXPECT_DOUBLE_EQ(24, ring->FirstNode()->x);
    EXPECT_DOUBLE_EQ(48, ring->LastNode()->y);
    EXPECT_DOUBLE_EQ(ring->FirstNode()->baseX, ring->LastNode()->baseX);
}

TEST(NodeSelectionEdit, DeletingKeepsSubPathsWithTwoAnchors)
{
    struct Case {
        const char* name;
        std::initializer_list<double> points;
        size_t deleted; // index of the anchor deleted
        bool subPathStays;
    } cases[] = {
        {"middle of three", {0, 0, 50, 0, 100, 0}, 1, true},
        {"one of two", {0, 0, 50, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = MakePolyline(c.points, false);
        CZR_NuboSubPath* subPath = line->OwnPathList().SubPathAt(0);
        CZR_NuboNodeSelection nodes;
        nodes.Select(line.get(), subPath->NodeAt(c.deleted), subPath, 0);
        std::vector<CZR_NuboObject*> emptied;
        std::map<CZR_NuboSubPath*, CZR_NuboObject*> owners;
        nodes.DeleteSelectedNodes(emptied, &owners);
        EXPECT_EQ(0u, nodes.Count());
        EXPECT_EQ(c.subPathStays ? 1u : 0u, line->OwnPathList().Count());
        EXPECT_EQ(c.subPathStays ? 1u : 0u, owners.size());
        EXPECT_EQ(c.subPathStays ? 0u : 1u, emptied.size());
        if (c.subPathStays)
            EXPECT_EQ(2u, line->OwnPathList().CountAnchors());
        else
            EXPECT_EQ(line.get(), emptied.front());
    }
}

TEST(NodeSelectionEdit, RetypingCountsTheAnchorsChanged)
{
    TwoCurves t;
    t.anchor->nodeType = CZR_NuboPathNode::kSmooth;
    CZR_NuboNodeSelection nodes;
    nodes.Select(t.shape.get(), t.anchor, t.path, 0);
    EXPECT_EQ(1, nodes.ConvertToCusps());
    EXPECT_EQ(CZR_NuboPathNode::kCusp, t.anchor->nodeType);
    EXPECT_EQ(1, nodes.ApplyNodeType(CZR_NuboPathNode::kSymmetric));
    EXPECT_EQ(CZR_NuboPathNode::kSymmetric, t.anchor->nodeType);
    // An open end is made a cusp together with the other end.
    nodes.Clear();
    nodes.Select(t.shape.get(), t.path->FirstNode(), t.path, 0);
    t.path->FirstNode()->nodeType = CZR_NuboPathNode::kSmooth;
    t.path->LastNode()->nodeType = CZR_NuboPathNode::kSmooth;
    EXPECT_EQ(1, nodes.ConvertToCusps());
    EXPECT_EQ(CZR_NuboPathNode::kCusp, t.path->FirstNode()->nodeType);
    EXPECT_EQ(CZR_NuboPathNode::kCusp, t.path->LastNode()->nodeType);
    // A shadow-style owner gets its shown outline as its own.
    auto square = RectInches(0, 0, 1, 1);
    square->SetStyle(kStyleShadow, true);
    ASSERT_NE(nullptr, square->GetShadowObject());
    const double shown = AreaOf(*square->GetShadowObject());
    CZR_NuboSubPath* ring = square->GetStylePathList()->SubPathAt(0);
    nodes.Clear();
    nodes.Select(square.get(), ring->FirstAnchor(), ring, 0);
    nodes.RefreshOwners();
    int32_t style = -1;
    square->GetStyle(style);
    EXPECT_EQ(kStyleNormal, style);
    EXPECT_GT(shown, 96.0 * 96.0);
    CZR_NuboObjectShape own;
    own.OwnPathList().AppendCopies(&square->OwnPathList(), 0);
    EXPECT_NEAR(shown, AreaOf(own), 1.0);
}

} // namespace unity_NodeSelectionEditTest
