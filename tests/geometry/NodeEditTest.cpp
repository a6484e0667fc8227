// Node types and deleting nodes.

#include "geometry/math/CubicBezier.h"
#include "tests/geometry/PathTestSupport.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace unity_NodeEditTest {

namespace {

using Type = CZR_NuboPathNode::NodeType;

void ExpectAt(const CZR_NuboPathNode* node, double x, double y)
{
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->x, x, 1e-9);
    EXPECT_NEAR(node->y, y, 1e-9);
}

// Segment i of the sub-path as a cubic (a line becomes a cubic with handles on its ends).
std::vector<CZR_CubicBezier> Segments(const CZR_NuboSubPath& sp)
{
    std::vector<CZR_CubicBezier> out;
    const NodeVector& n = sp.Nodes();
    for (size_t i = 1; i < n.size();) {
        if (n[i]->IsControl()) {
            out.emplace_back(Pos(n[i - 1].get()), Pos(n[i].get()), Pos(n[i + 1].get()), Pos(n[i + 2].get()));
            i += 3;
        } else {
            out.emplace_back(Pos(n[i - 1].get()), Pos(n[i - 1].get()), Pos(n[i].get()), Pos(n[i].get()));
            ++i;
        }
    }
    return out;
}

// Two curves meeting at (100, 0): in from (0, 0) with its last handle at (80, -20), out to
// (200, 0) with its first handle at (130, 0).
std::unique_ptr<CZR_NuboSubPath> TwoCurves()
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(0, 0);
    sp->CubicTo(20, -40, 80, -20, 100, 0);
    sp->CubicTo(130, 0, 180, 40, 200, 0);
    return sp;
}

TEST(NodeEditTest, ConversionIsRefusedForControlsAndShortPaths)
{
    auto curves = TwoCurves();
    EXPECT_FALSE(curves->SetNodeType(curves->NodeAt(1), Type::kSmooth));
    EXPECT_FALSE(curves->SetNodeType(nullptr, Type::kSmooth));
    EXPECT_FALSE(curves->SetNodeType(curves->NodeAt(3), 7));
    auto other = PolylinePath({{0, 0}, {1, 1}, {2, 0}});
    EXPECT_FALSE(curves->SetNodeType(other->NodeAt(1), Type::kSmooth));
    auto two = PolylinePath({{0, 0}, {100, 0}});
    EXPECT_FALSE(two->SetNodeType(two->NodeAt(1), Type::kCusp));
    EXPECT_EQ(Layout(*two), "AA");
    EXPECT_EQ(two->NodeAt(1)->nodeType, Type::kCusp);
}

// Cusp turns adjoining lines into curves with handles at their quarter points: the outline stays.
TEST(NodeEditTest, CuspBetweenLinesKeepsTheOutline)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    ASSERT_EQ(list.AddSubPath(PolylinePath({{0, 0}, {100, 0}, {100, 100}}).release()), 1);
    CZR_NuboSubPath& sp = *list.SubPathAt(0);
    CZR_NuboPathNode* corner = sp.NodeAt(1);
    const int calls = owner.boundsCalls;
    ASSERT_TRUE(sp.SetNodeType(corner, Type::kCusp));
    EXPECT_EQ(Layout(sp), "AccAccA");
    ExpectAt(sp.NodeAt(1), 25, 0);
    ExpectAt(sp.NodeAt(2), 75, 0);
    ExpectAt(sp.NodeAt(4), 100, 25);
    ExpectAt(sp.NodeAt(5), 100, 75);
    EXPECT_EQ(sp.NodeAt(3), corner);
    EXPECT_EQ(corner->nodeType, Type::kCusp);
    for (CZR_CubicBezier& curve : Segments(sp))
        for (double t : {0.2, 0.5, 0.8}) {
            const PointD p = curve.PointAt(t);
            EXPECT_TRUE(std::fabs(p.y) < 1e-9 || std::fabs(p.x - 100) < 1e-9) << p.x << ", " << p.y;
        }
    EXPECT_GT(owner.boundsCalls, calls);
    EXPECT_WELL_FORMED(sp);
}

TEST(NodeEditTest, CuspPullsTheOutgoingHandleOntoItsAnchor)
{
    auto sp = TwoCurves();
    ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(3), Type::kCusp));
    EXPECT_EQ(Layout(*sp), "AccAccA");
    ExpectAt(sp->NodeAt(2), 80, -20); // the incoming curve is left as it is
    ExpectAt(sp->NodeAt(4), 100, 0);
}

TEST(NodeEditTest, CornerPullsAndHidesBothHandles)
{
    auto sp = TwoCurves();
    ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(3), Type::kCorner));
    ExpectAt(sp->NodeAt(2), 100, 0);
    ExpectAt(sp->NodeAt(4), 100, 0);
    EXPECT_EQ(sp->NodeAt(2)->shown, 0);
    EXPECT_EQ(sp->NodeAt(4)->shown, 0);
    EXPECT_EQ(sp->NodeAt(1)->shown, 1);
    // Any other type shows them again.
    ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(3), Type::kCusp));
    EXPECT_EQ(sp->NodeAt(2)->shown, 1);
    EXPECT_EQ(sp->NodeAt(4)->shown, 1);
    EXPECT_WELL_FORMED(*sp);
}

TEST(NodeEditTest, SymmetricMirrorsTheIncomingHandle)
{
    auto sp = TwoCurves();
    ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(3), Type::kSymmetric));
    ExpectAt(sp->NodeAt(2), 80, -20);
    ExpectAt(sp->NodeAt(4), 120, 20);
    EXPECT_EQ(sp->NodeAt(3)->nodeType, Type::kSymmetric);
}

// Smooth turns the outgoing handle onto the line of the incoming one and keeps its length.
TEST(NodeEditTest, SmoothAlignsTheOutgoingHandle)
{
    auto sp = TwoCurves();
    ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(3), Type::kSmooth));
    const double keep = 30.0; // (130, 0) was 30 from the anchor
    ExpectAt(sp->NodeAt(4), 100 + keep / std::sqrt(2.0), keep / std::sqrt(2.0));
    ExpectAt(sp->NodeAt(2), 80, -20);
}

// Between lines both handles lie along the chord from the previous to the next anchor.
TEST(NodeEditTest, SmoothAndSymmetricBetweenLines)
{
    // Previous anchor (0, 0), this one (90, 0), next (90, 120): chord direction (0.6, 0.8).
    const struct {
        int type;
        double inLength;
        double outLength;
    } cases[] = {{Type::kSmooth, 30.0, 40.0}, {Type::kSymmetric, 30.0, 30.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto sp = PolylinePath({{0, 0}, {90, 0}, {90, 120}});
        ASSERT_TRUE(sp->SetNodeType(sp->NodeAt(1), c.type));
        ASSERT_EQ(Layout(*sp), "AccAccA");
        ExpectAt(sp->NodeAt(1), 0, 0); // far handles on the far anchors
        ExpectAt(sp->NodeAt(2), 90 - 0.6 * c.inLength, -0.8 * c.inLength);
        ExpectAt(sp->NodeAt(4), 90 + 0.6 * c.outLength, 0.8 * c.outLength);
        ExpectAt(sp->NodeAt(5), 90, 120);
        EXPECT_WELL_FORMED(*sp);
    }
}

TEST(NodeEditTest, SmoothWithALineOnOneSide)
{
    // Curve in (handle away from the anchor), line out: the line leaves along the mirrored handle.
    auto in = std::make_unique<CZR_NuboSubPath>();
    in->MoveTo(0, 0);
    in->CubicTo(0, 50, 70, 0, 100, 0);
    in->LineTo(100, 100);
    ASSERT_TRUE(in->SetNodeType(in->NodeAt(3), Type::kSymmetric));
    ASSERT_EQ(Layout(*in), "AccAccA");
    ExpectAt(in->NodeAt(4), 130, 0);
    ExpectAt(in->NodeAt(5), 100, 100);
    // Line in, curve out: the line arrives along the mirrored outgoing handle.
    auto out = std::make_unique<CZR_NuboSubPath>();
    out->MoveTo(0, 0);
    out->LineTo(100, 0);
    out->CubicTo(100, 40, 150, 100, 200, 100);
    ASSERT_TRUE(out->SetNodeType(out->NodeAt(1), Type::kSmooth));
    ASSERT_EQ(Layout(*out), "AccAccA");
    ExpectAt(out->NodeAt(1), 0, 0);
    ExpectAt(out->NodeAt(2), 100, -40);
    // Curve in whose handle rests on the anchor: the chord gives the direction.
    auto resting = std::make_unique<CZR_NuboSubPath>();
    resting->MoveTo(0, 0);
    resting->CubicTo(30, 0, 90, 0, 90, 0);
    resting->LineTo(90, 120);
    ASSERT_TRUE(resting->SetNodeType(resting->NodeAt(3), Type::kSmooth));
    ASSERT_EQ(Layout(*resting), "AccAccA");
    ExpectAt(resting->NodeAt(2), 90 - 18, -24);
    ExpectAt(resting->NodeAt(4), 90 + 24, 32);
    ExpectAt(resting->NodeAt(5), 90, 120);
}

// On a closed outline the first node is the joint of the last and the first segment.
TEST(NodeEditTest, ClosedOutlineFirstNodeJoinsLastAndFirstSegment)
{
    auto sp = SquarePath(0, 0, 90); // (0,0) (90,0) (90,90) (0,90) (0,0)
    ASSERT_TRUE(sp->SetNodeType(sp->FirstNode(), Type::kSymmetric));
    ASSERT_EQ(Layout(*sp), "AccAAAccA");
    // Chord from the previous anchor (0, 90) to the next (90, 0); handles a third of 90 long.
    const double h = 30.0 / std::sqrt(2.0);
    ExpectAt(sp->NodeAt(1), h, -h);
    ExpectAt(sp->NodeAt(2), 90, 0);
    ExpectAt(sp->NodeAt(6), 0, 90);
    ExpectAt(sp->NodeAt(7), -h, h);
    EXPECT_EQ(sp->FirstNode()->nodeType, Type::kSymmetric);
    EXPECT_EQ(sp->LastNode()->nodeType, Type::kSymmetric);
    EXPECT_WELL_FORMED(*sp);
}

// The end of an open outline has one side only: nothing to line up, and the far end stays.
TEST(NodeEditTest, OpenOutlineEndsHaveOneSide)
{
    auto sp = PolylinePath({{0, 0}, {100, 0}, {100, 100}});
    ASSERT_TRUE(sp->SetNodeType(sp->FirstNode(), Type::kSmooth));
    EXPECT_EQ(Layout(*sp), "AAA");
    EXPECT_EQ(sp->FirstNode()->nodeType, Type::kSmooth);
    ASSERT_TRUE(sp->SetNodeType(sp->FirstNode(), Type::kCusp));
    EXPECT_EQ(Layout(*sp), "AccAA");
    ExpectAt(sp->NodeAt(1), 25, 0);
    ASSERT_TRUE(sp->SetNodeType(sp->LastNode(), Type::kCusp));
    EXPECT_EQ(Layout(*sp), "AccAccA");
    ExpectAt(sp->NodeAt(5), 100, 75);
}

TEST(NodeEditTest, DeleteNodeReconnectsTheOutline)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<CZR_NuboSubPath>()> make;
        size_t node;
        std::string layout;
        std::vector<PointD> positions;
    } cases[] = {
        {"curves on both sides merge, keeping the outer handles",
         TwoCurves,
         3,
         "AccA",
         {{0, 0}, {20, -40}, {180, 40}, {200, 0}}},
        {"line in, curve out",
         [] {
             auto sp = PolylinePath({{0, 0}, {100, 0}});
             sp->CubicTo(120, 0, 180, 50, 200, 0);
             return sp;
         },
         1,
         "AA",
         {{0, 0}, {200, 0}}},
        {"curve in, line out",
         [] {
             auto sp = std::make_unique<CZR_NuboSubPath>();
             sp->MoveTo(0, 0);
             sp->CubicTo(20, 20, 80, 20, 100, 0);
             sp->LineTo(200, 0);
             return sp;
         },
         3,
         "AA",
         {{0, 0}, {200, 0}}},
        {"lines on both sides",
         [] {
             return PolylinePath({{0, 0}, {50, 0}, {100, 0}});
         },
         1,
         "AA",
         {{0, 0}, {100, 0}}},
        {"first node before a line",
         [] {
             return PolylinePath({{0, 0}, {50, 0}, {100, 0}});
         },
         0,
         "AA",
         {{50, 0}, {100, 0}}},
        {"first node before a curve", TwoCurves, 0, "AccA", {{100, 0}, {130, 0}, {180, 40}, {200, 0}}},
        {"last node after a curve", TwoCurves, 6, "AccA", {{0, 0}, {20, -40}, {80, -20}, {100, 0}}},
        {"last node after a line",
         [] {
             return PolylinePath({{0, 0}, {50, 0}, {100, 0}});
         },
         2,
         "AA",
         {{0, 0}, {50, 0}}},
        {"first node of a closed outline",
         [] { return SquarePath(0, 0, 10); },
         0,
         "AAAA",
         {{10, 0}, {10, 10}, {0, 10}, {10, 0}}},
        {"last node of a closed outline",
         [] { return SquarePath(0, 0, 10); },
         4,
         "AAAA",
         {{0, 10}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sp = c.make();
        ASSERT_TRUE(sp->DeleteNode(sp->NodeAt(c.node)));
        EXPECT_EQ(Layout(*sp), c.layout);
        for (size_t i = 0; i < c.positions.size() && i < sp->NodeCount(); ++i)
            ExpectAt(sp->NodeAt(i), c.positions[i].x, c.positions[i].y);
        EXPECT_WELL_FORMED(*sp);
    }
}

TEST(NodeEditTest, DeleteNodeRefusals)
{
    auto sp = TwoCurves();
    EXPECT_FALSE(sp->DeleteNode(nullptr));
    EXPECT_FALSE(sp->DeleteNode(sp->NodeAt(1))); // a control point goes with its segment
    auto other = PolylinePath({{0, 0}, {1, 0}});
    EXPECT_FALSE(sp->DeleteNode(other->NodeAt(0)));
    auto single = PolylinePath({{5, 5}});
    EXPECT_FALSE(single->DeleteNode(single->NodeAt(0)));
    EXPECT_EQ(Layout(*sp), "AccAccA");
    // Deleting the anchor being drawn forgets it.
    sp->editAnchor = sp->NodeAt(3);
    ASSERT_TRUE(sp->DeleteNode(sp->NodeAt(3)));
    EXPECT_EQ(sp->editAnchor, nullptr);
}

} // namespace

} // namespace unity_NodeEditTest
