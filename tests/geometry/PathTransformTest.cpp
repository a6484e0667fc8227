/*
 * Tests moving a whole path list by matrix, translation or flip, and then closing, flattening and
 * refitting it. Nodes hold a current pair (x, y) and a base pair (baseX, baseY): Transform
 * computes the first from the second, while Translate and MoveBaseAndFlip change both. Several
 * tests build a known list with Fill and check coordinates worked out by hand; the refusal test
 * compares a Snapshot taken before the calls with one taken after. RecordingOwner counts the
 * bounds notices, and its counter is reset after setup so that building the list stays out of the
 * count.
 */
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "tests/geometry/TestOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_PathTransformTest {

namespace {

// A list with an arch (curve) and a square, current pairs equal to base pairs.
void Fill(CZR_NuboPathList& list)
{
    auto* arch = new CZR_NuboSubPath();
    arch->MoveTo(0, 0);
    // The curve peaks at t = 0.5, where y = 0.375·100 + 0.375·100 = 75, while its handles reach
    // 100. That gap lets the tests tell an exact outline box from a control box.
    arch->CubicTo(0, 100, 100, 100, 100, 0);
    list.AddSubPath(arch);
    auto* square = new CZR_NuboSubPath();
    // Three corners and the anchor that Close appends give 4 nodes; with the arch's 4 the list
    // holds the 8 that the flatten test counts.
    square->MoveTo(200, 0);
    square->LineTo(250, 0);
    square->LineTo(250, 50);
    square->Close();
    list.AddSubPath(square);
}

// Lays out both pairs of the nodes and the boxes as one row of numbers, so two states of a list
// compare with a single ==, exactly and without tolerance. The list from Fill gives 8 nodes × 4, 2
// sub-paths × 8 and 8 for the list's own boxes, 56 values. Flags, colours and node kinds are not
// part of it. A NaN among the values makes a snapshot unequal even to itself.
struct Snapshot {
    std::vector<double> values;
    explicit Snapshot(const CZR_NuboPathList& list)
    {
        for (const CZR_NuboSubPath* sp : list.SubPaths()) {
            for (const auto& n : sp->Nodes())
                values.insert(values.end(), {n->x, n->y, n->baseX, n->baseY});
            for (const PathBox* b : {&sp->controlBox, &sp->outlineBox})
                values.insert(values.end(), {b->minX, b->minY, b->maxX, b->maxY});
        }
        for (const PathBox* b : {&list.ControlBox(), &list.OutlineBox()})
            values.insert(values.end(), {b->minX, b->minY, b->maxX, b->maxY});
    }
    bool operator==(const Snapshot&) const = default;
};

// Goes through Snapshot so that the boxes are checked along with the nodes. Equal snapshots alone
// would not rule out an infinity that was there both before and after.
bool AllFinite(const CZR_NuboPathList& list)
{
    for (double v : Snapshot(list).values)
        if (!std::isfinite(v))
            return false;
    return true;
}

TEST(PathTransformTest, IdentityCopiesBaseAndMakesOutlineExact)
{
    CZR_NuboPathList list;
    Fill(list);
    CZR_NuboSubPath* arch = list.SubPathAt(0);
    // Spoils the current pair only; baseX stays 100. Since the transform reads the base, the 999
    // is overwritten and not carried along.
    arch->NodeAt(3)->x = 999;
    ASSERT_TRUE(list.Transform(CZR_Matrix2D()));
    EXPECT_EQ(arch->NodeAt(3)->x, 100);
    EXPECT_EQ(arch->outlineBox.maxY, 75);
    EXPECT_EQ(arch->controlBox.maxY, 100);
    EXPECT_EQ(list.OutlineBox().maxY, 75);
    EXPECT_EQ(list.OutlineBox().maxX, 250);
}

TEST(PathTransformTest, AffineMovesOnlyCurrentPairs)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    Fill(list);
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    CZR_Matrix2D m;
    // The arch's end (100, 0) goes to 2·100 + 10 = 210 and 0 + 5 = 5; moving first would give
    // 2·(100 + 10) = 220. The arch's top lands on 75 + 5 = 80 and the list's right edge on 2·250 +
    // 10 = 510.
    m.Scale(2, 1);
    m.Translate(10, 5); // scaled first, then moved
    ASSERT_TRUE(list.Transform(m));
    const CZR_NuboPathNode* end = list.SubPathAt(0)->NodeAt(3);
    EXPECT_EQ(end->x, 210);
    EXPECT_EQ(end->y, 5);
    EXPECT_EQ(end->baseX, 100);
    EXPECT_EQ(list.SubPathAt(0)->outlineBox.maxY, 80);
    EXPECT_EQ(list.ControlBox().maxX, 510);
    EXPECT_EQ(owner.boundsCalls, 0); // the object model takes the boxes itself
}

TEST(PathTransformTest, TranslateMovesBothPairsAndBoxes)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    Fill(list);
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    // The base moves too, so a later Transform starts from the shifted path. The owner hears of it
    // once for the whole list, not once per sub-path.
    ASSERT_TRUE(list.Translate(5, -7));
    const CZR_NuboPathNode* end = list.SubPathAt(0)->NodeAt(3);
    EXPECT_EQ(end->x, 105);
    EXPECT_EQ(end->baseX, 105);
    EXPECT_EQ(end->baseY, -7);
    EXPECT_EQ(list.SubPathAt(1)->controlBox.minX, 205);
    EXPECT_EQ(list.ControlBox().minY, -7);
    EXPECT_EQ(owner.boundsCalls, 1);
}

TEST(PathTransformTest, MoveBaseAndFlip)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    auto* line = new CZR_NuboSubPath();
    line->MoveTo(10, 0);
    line->LineTo(20, 80);
    list.AddSubPath(line);
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    // With zero offsets the flip maps y to 80 − y, so the line's ends swap heights: 0 becomes 80
    // and 80 becomes 0.
    ASSERT_TRUE(list.MoveBaseAndFlip(true, 0, 0, 80));
    EXPECT_EQ(line->NodeAt(0)->baseY, 80);
    EXPECT_EQ(line->NodeAt(1)->baseY, 0);
    EXPECT_EQ(line->NodeAt(1)->y, 0);
    // Offsets are subtracted: x = 10 − 10 = 0 and y = 80 − (−5) = 85. The 80 comes from the call
    // before, so the two calls depend on their order.
    ASSERT_TRUE(list.MoveBaseAndFlip(false, 10, -5, 0));
    EXPECT_EQ(line->NodeAt(0)->x, 0);
    EXPECT_EQ(line->NodeAt(0)->y, 85);
    EXPECT_EQ(list.ControlBox().maxY, 85);
    EXPECT_EQ(owner.boundsCalls, 2);

    CZR_NuboPathList empty(&owner);
    EXPECT_TRUE(empty.MoveBaseAndFlip(true, 1, 1, 1));
    EXPECT_EQ(owner.boundsCalls, 2); // nothing at all for an empty list
}

TEST(PathTransformTest, ProjectiveWithAffineColumnEqualsAffine)
{
    CZR_Matrix2D m(0.5, 0.25, -0.75, 1.5, 12, -3);
    CZR_NuboPathList affine;
    CZR_NuboPathList projective;
    Fill(affine);
    Fill(projective);
    ASSERT_TRUE(affine.Transform(m));
    ASSERT_TRUE(projective.TransformProjective(m));
    const Snapshot a(affine), b(projective);
    // The loop indexes both rows with one counter, so equal sizes must be settled first. The
    // tolerance leaves room for the two calls to round differently.
    ASSERT_EQ(a.values.size(), b.values.size());
    for (size_t i = 0; i < a.values.size(); ++i)
        EXPECT_NEAR(a.values[i], b.values[i], 1e-12) << i;
}

TEST(PathTransformTest, ProjectiveDivides)
{
    CZR_NuboPathList list;
    auto* line = new CZR_NuboSubPath();
    line->MoveTo(10, 20);
    line->LineTo(30, 40);
    list.AddSubPath(line);
    CZR_Matrix2D m;
    m.m[0][2] = 0.1; // w = 0.1·x + 1
    // At x = 10, w is 2 and (10, 20) becomes (5, 10). At x = 30, w is 4 and (30, 40) becomes (7.5,
    // 10).
    ASSERT_TRUE(list.TransformProjective(m));
    EXPECT_DOUBLE_EQ(line->NodeAt(0)->x, 5);
    EXPECT_DOUBLE_EQ(line->NodeAt(0)->y, 10);
    EXPECT_DOUBLE_EQ(line->NodeAt(1)->x, 7.5);
    EXPECT_DOUBLE_EQ(line->NodeAt(1)->y, 10);
}

// Transforms that would put a value that is not finite into the list fail and keep it whole.
TEST(PathTransformTest, RefusedTransformsKeepThePath)
{
    const double inf = std::numeric_limits<double>::infinity();
    CZR_Matrix2D horizon; // w = 0 on the line x = 100, where the arch ends
    horizon.m[0][2] = -0.01;
    CZR_Matrix2D nearHorizon; // w tiny but not 0: the quotient overflows
    nearHorizon.m[0][2] = -0.01;
    nearHorizon.m[2][2] = 1.0 + 1e-300;
    CZR_Matrix2D huge;
    // The arch still fits, 100·1e306 = 1e308, but the second sub-path overflows at 250·1e306 =
    // 2.5e308. The refusal must therefore leave the first sub-path untouched although its own
    // result was finite.
    huge.Scale(1e306, 1e306);
    CZR_Matrix2D notANumber;
    // NaN times 0 is still NaN, so the entry spoils points with y = 0 as well.
    notANumber.m[1][0] = std::nan("");
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which lets one table
        // drive both kinds of transform.
        bool (*run)(CZR_NuboPathList&, const CZR_Matrix2D&);
        const CZR_Matrix2D* matrix;
    } cases[] = {
        {"projective with w = 0", [](CZR_NuboPathList& l, const CZR_Matrix2D& m) { return l.TransformProjective(m); },
         &horizon},
        {"projective near w = 0", [](CZR_NuboPathList& l, const CZR_Matrix2D& m) { return l.TransformProjective(m); },
         &nearHorizon},
        {"affine overflow", [](CZR_NuboPathList& l, const CZR_Matrix2D& m) { return l.Transform(m); }, &huge},
        {"affine with a NaN entry", [](CZR_NuboPathList& l, const CZR_Matrix2D& m) { return l.Transform(m); },
         &notANumber},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList list;
        Fill(list);
        const Snapshot before(list);
        EXPECT_FALSE(c.run(list, *c.matrix));
        EXPECT_TRUE(Snapshot(list) == before);
        EXPECT_TRUE(AllFinite(list));
    }
    CZR_NuboPathList list;
    Fill(list);
    CZR_NuboSubPath* arch = list.SubPathAt(0);
    const Snapshot before(list);
    // One snapshot serves the next three calls, so none of them may leave a trace, including the
    // one made on a single sub-path and not through the list.
    EXPECT_FALSE(arch->TransformProjective(horizon));
    EXPECT_FALSE(list.Translate(inf, 0));
    EXPECT_FALSE(list.MoveBaseAndFlip(true, 0, std::nan(""), 0));
    EXPECT_TRUE(Snapshot(list) == before);

    // The largest double is about 1.798e308, so the first move fits and a second would reach
    // 3.4e308. MoveBaseAndFlip subtracts its offset, which is why −1.7e308 overflows in the same
    // direction.
    ASSERT_TRUE(list.Translate(1.7e308, 0));
    const Snapshot far(list);
    EXPECT_FALSE(list.Translate(1.7e308, 0)); // would overflow
    EXPECT_FALSE(list.MoveBaseAndFlip(false, -1.7e308, 0, 0));
    EXPECT_TRUE(Snapshot(list) == far);
    EXPECT_TRUE(AllFinite(list));
}

TEST(PathTransformTest, CloseAllIfEndsMeet)
{
    CZR_NuboPathList list;
    auto* open = new CZR_NuboSubPath();
    open->MoveTo(0, 0);
    open->LineTo(100, 0);
    auto* returning = new CZR_NuboSubPath();
    returning->MoveTo(0, 0);
    returning->LineTo(50, 0);
    returning->LineTo(50, 50);
    // An end 0.3 from the start on each axis counts as meeting it, while the other sub-path ends
    // 100 away. The call returns how many sub-paths it closed.
    returning->LineTo(0.3, 0.3);
    list.AddSubPath(open);
    list.AddSubPath(returning);
    EXPECT_EQ(list.CloseAllIfEndsMeet(), 1);
    EXPECT_FALSE(open->closed);
    EXPECT_TRUE(returning->closed);
}

TEST(PathTransformTest, FlattenEveryListSubPath)
{
    RecordingOwner owner;
    CZR_NuboPathList list(&owner);
    Fill(list);
    owner.boundsCalls = 0; // each add above told the owner; what follows is counted alone
    const PathBox listBox = list.ControlBox();
    EXPECT_FALSE(list.Flatten(0, 1, false));
    EXPECT_FALSE(list.Flatten(-2, 1, false));
    EXPECT_EQ(list.CountNodes(), 8u);
    // The arch is about 199.97 long, which gives 19 samples at step 10 and 20 nodes with the
    // start. Straight sides are not divided here, so the other sub-path keeps its 4. With the
    // handles gone, the arch's control box shrinks from 100 to about 75.
    ASSERT_TRUE(list.Flatten(10, 1, false));
    EXPECT_EQ(list.SubPathAt(0)->NodeCount(), 20u);
    EXPECT_EQ(list.SubPathAt(1)->NodeCount(), 4u);
    EXPECT_LT(list.SubPathAt(0)->controlBox.maxY, 76);
    EXPECT_EQ(list.ControlBox(), listBox); // the list's boxes are not touched
    EXPECT_EQ(owner.boundsCalls, 0);
}

TEST(PathTransformTest, RefitCurvesFollowsTheBaseOutline)
{
    CZR_NuboPathList list;
    list.AddCircle({0, 0, 200, 200});
    auto* square = new CZR_NuboSubPath();
    square->MoveTo(300, 0);
    square->LineTo(400, 0);
    square->LineTo(400, 100);
    square->LineTo(300, 100);
    square->Close();
    list.AddSubPath(square);
    CZR_NuboSubPath* circle = list.SubPathAt(0);
    circle->colour = 0x00FF00;
    circle->role = 2;
    const PathBox box = circle->outlineBox;
    // The refit works inside the existing sub-paths, so pointers taken before it stay usable and
    // the closed flag, role and colour survive.
    ASSERT_TRUE(list.RefitCurves());
    EXPECT_TRUE(circle->closed);
    EXPECT_EQ(circle->role, 2);
    EXPECT_EQ(circle->colour, 0x00FF00u);
    EXPECT_EQ(circle->outlineBox, box);
    // Every fitted point stays on the circle.
    for (const auto& node : circle->Nodes()) {
        EXPECT_EQ(node->owner, circle);
        if (node->IsAnchor()) {
            // The circle has its centre at (100, 100) and radius 100. Control points are left out
            // because handles of an arc lie off the circle.
            EXPECT_NEAR(std::hypot(node->x - 100, node->y - 100), 100, 0.3);
        }
    }
    EXPECT_LT(circle->NodeCount(), 60u);
    // Straight sides stay lines through the corners.
    for (const auto& node : square->Nodes())
        EXPECT_TRUE(node->IsAnchor());
    EXPECT_EQ(square->FirstNode()->x, 300);
}

// A closed outline comes out of the fit ending on its start, also where the even samples stop
// short of it: a reader of the outline would otherwise close it with a line of its own.
TEST(PathTransformTest, RefitCurvesEndsAClosedOutlineOnItsStart)
{
    struct Case {
        const char* name;
        void (*build)(CZR_NuboSubPath&);
    } cases[] = {
        {"a closing side shorter than the sample spacing",
         [](CZR_NuboSubPath& s) {
             s.MoveTo(0, 0);
             s.LineTo(100, 0);
             s.LineTo(100, 100);
             s.LineTo(0, 100);
             s.LineTo(0, 0.02);
             // Close adds the side from (0, 0.02) to (0, 0), which is only 0.02 long.
             s.Close();
         }},
        {"a closing curve whose last samples fall short of its end",
         [](CZR_NuboSubPath& s) {
             s.MoveTo(10, 0);
             s.LineTo(15, 0);
             // The curve ends exactly on the start (10, 0), so no closing line follows it and the
             // fitted curve itself has to reach that point.
             s.CubicTo(17, 2.5, 13, 6, 10, 0);
             s.Close();
         }},
        {"a closing line longer than the sample gap",
         [](CZR_NuboSubPath& s) {
             s.MoveTo(0, 0);
             s.CubicTo(30, 60, 70, 60, 100, 0);
             s.LineTo(50, -0.5);
             // Setting the flag directly, without Close, adds no anchor: the outline ends at (50,
             // -0.5), about 50 units from its start, and the refit has to bridge that gap.
             s.closed = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList list;
        auto* outline = new CZR_NuboSubPath();
        c.build(*outline);
        list.AddSubPath(outline);
        ASSERT_TRUE(list.RefitCurves());
        ASSERT_TRUE(outline->closed);
        const CZR_NuboPathNode* first = outline->FirstAnchor();
        const CZR_NuboPathNode* last = outline->LastAnchor();
        // With a single anchor the comparisons below would hold a node against itself and prove
        // nothing.
        ASSERT_TRUE(first && last && first != last);
        EXPECT_EQ(last->x, first->x);
        EXPECT_EQ(last->y, first->y);
        EXPECT_EQ(last->baseX, first->baseX);
        EXPECT_EQ(last->baseY, first->baseY);
    }
}

} // namespace

} // namespace unity_PathTransformTest
