/*
 * Pins down the conventions of the small geometry helpers: the 3x3 and 4x4 matrices, angles and
 * line fits, lists of points, polyline simplification and the closing of a convex hull. Most tests
 * are tables whose rows are small enough to work out by hand, with the row's name in the trace.
 * The matrix tests share the Apply and ExpectPoint helpers; the list and simplification tests
 * build their inputs with Points. Many rows fix behaviour at the edges, such as empty lists, equal
 * points, a value exactly at a limit, or an output that is also an input.
 */
#include "geometry/math/ConvexHull.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/math/PointHelpers.h"
#include "geometry/math/PointRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace unity_MatrixAndPointTest {

namespace {

PointD Apply(const CZR_Matrix2D& m, double x, double y)
{
    PointD p;
    m.Apply(x, y, p.x, p.y);
    return p;
}

void ExpectPoint(const PointD& actual, double x, double y, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

// Points are row vectors and elementary matrices go on the right, so the earlier call acts first.
TEST(Matrix2DTest, ElementaryTransformsApplyInCallOrder)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*build)(CZR_Matrix2D&);
        PointD in;
        PointD out;
    } cases[] = {
        {"translate", [](CZR_Matrix2D& m) { m.Translate(10, -5); }, {1, 1}, {11, -4}},
        {"scale", [](CZR_Matrix2D& m) { m.Scale(2, 3); }, {1, 1}, {2, 3}},
        {"rotate 90 maps x to -y", [](CZR_Matrix2D& m) { m.Rotate(90); }, {1, 0}, {0, -1}},
        {"rotate 90 maps y to x", [](CZR_Matrix2D& m) { m.Rotate(90); }, {0, 1}, {1, 0}},
        {"translate then scale",
         [](CZR_Matrix2D& m) {
             // (1,1) moves to (11,1) and is then doubled to (22,2). The next row swaps the calls:
             // doubled to (2,2), then moved to (12,2).
             m.Translate(10, 0);
             m.Scale(2, 2);
         },
         {1, 1},
         {22, 2}},
        {"scale then translate",
         [](CZR_Matrix2D& m) {
             m.Scale(2, 2);
             m.Translate(10, 0);
         },
         {1, 1},
         {12, 2}},
        {"translate then rotate",
         [](CZR_Matrix2D& m) {
             // The origin first moves to (1,0), which the rotation then takes to (0,-1); rotating
             // first would leave it at the origin and end at (1,0).
             m.Translate(1, 0);
             m.Rotate(90);
         },
         {0, 0},
         {0, -1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_Matrix2D m;
        c.build(m);
        ExpectPoint(Apply(m, c.in.x, c.in.y), c.out.x, c.out.y);
        // The third column stays affine.
        EXPECT_EQ(m.m[0][2], 0.0);
        EXPECT_EQ(m.m[1][2], 0.0);
        EXPECT_EQ(m.m[2][2], 1.0);
    }
}

TEST(Matrix2DTest, MultiplyUsesAllNineEntries)
{
    CZR_Matrix2D a;
    CZR_Matrix2D b;
    // The counter runs on from a into b, so a holds 1 to 9 and b holds 10 to 18. With no zeros or
    // ones in the third column, a product that assumes an affine matrix gives wrong sums.
    double v = 1;
    for (auto& row : a.m)
        for (double& x : row)
            x = v++;
    for (auto& row : b.m)
        for (double& x : row)
            x = v++;
    CZR_Matrix2D out;
    CZR_Matrix2D::Multiply(a, b, out);
    // Row 0 of A (1 2 3) times the columns of B (10 13 16), (11 14 17), (12 15 18).
    EXPECT_EQ(out.m[0][0], 84);
    EXPECT_EQ(out.m[0][1], 90);
    EXPECT_EQ(out.m[0][2], 96);
    EXPECT_EQ(out.m[2][2], 7 * 12 + 8 * 15 + 9 * 18);
    // The output is also the first factor here, so the product has to be complete before any entry
    // is overwritten.
    CZR_Matrix2D::Multiply(a, b, a); // in place
    EXPECT_EQ(a.m[0][0], 84);
}

// Inversion is refused for small determinants and not just for zero: 0.05 * 0.05 = 0.0025 is too
// small, while 0.2 * 0.2 = 0.04 is accepted. Callers have to check the result, since a scale that
// is merely small can fail.
TEST(Matrix2DTest, Invert)
{
    struct Case {
        const char* name;
        CZR_Matrix2D matrix;
        bool inverted;
    } cases[] = {
        {"scale 0.05: determinant 0.0025 is refused", {0.05, 0, 0, 0.05, 3, 4}, false},
        {"scale 0.2: determinant 0.04 inverts", {0.2, 0, 0, 0.2, 3, 4}, true},
        {"rotation and translation", {0.6, 0.8, -0.8, 0.6, 10, 20}, true},
        {"singular", {1, 2, 2, 4, 0, 0}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_Matrix2D m = c.matrix;
        ASSERT_EQ(m.Invert(), c.inverted);
        if (!c.inverted) {
            // A refused matrix must keep its entries exactly as they were.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(m.m[i][j], c.matrix.m[i][j]);
            continue;
        }
        // Sends a point through the original matrix and its image through the inverse, which must
        // lead back to the start; this covers the translation as well.
        const PointD p = Apply(c.matrix, 7, -3);
        ExpectPoint(Apply(m, p.x, p.y), 7, -3, 1e-9);
    }
    CZR_Matrix2D scale(0.2, 0, 0, 0.2, 0, 0);
    ASSERT_TRUE(scale.Invert());
    EXPECT_NEAR(scale.A(), 5.0, 1e-12);
}

TEST(Matrix4Test, RotationOrderIsXThenYThenZ)
{
    auto apply = [](const Matrix4& m, double x, double y, double z) {
        std::array<double, 4> out{};
        const double v[4] = {x, y, z, 1};
        // Row vector times matrix with entry (k, j) at index k * 4 + j, so a translation sits in
        // elements 12 to 14.
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                out[j] += v[k] * m[k * 4 + j];
        return out;
    };
    Matrix4 m = IdentityMatrix4();
    RotateMatrix4(m, 0, 0, 0);
    EXPECT_EQ(m, IdentityMatrix4());

    m = IdentityMatrix4();
    // About z, 90 degrees takes x to y. This is the opposite sense to CZR_Matrix2D::Rotate, where
    // the same angle takes x to -y.
    RotateMatrix4(m, 0, 0, 90);
    auto p = apply(m, 1, 0, 0);
    EXPECT_NEAR(p[0], 0, 1e-12);
    EXPECT_NEAR(p[1], 1, 1e-12);
    EXPECT_NEAR(p[2], 0, 1e-12);
    EXPECT_NEAR(p[3], 1, 1e-12);

    // (0, 1, 0) about x by 90 gives (0, 0, 1), then about y by 90 gives (1, 0, 0); the other order
    // would give (0, 0, 1).
    m = IdentityMatrix4();
    RotateMatrix4(m, 90, 90, 0);
    p = apply(m, 0, 1, 0);
    EXPECT_NEAR(p[0], 1, 1e-12);
    EXPECT_NEAR(p[1], 0, 1e-12);
    EXPECT_NEAR(p[2], 0, 1e-12);

    // M ← M × R: an earlier translation acts before the rotation.
    Matrix4 t = IdentityMatrix4();
    t[12] = 5;
    RotateMatrix4(t, 0, 0, 90);
    // The origin first moves to (5,0,0), and the rotation then takes it to (0,5,0); in the other
    // order it would stay at (5,0,0).
    p = apply(t, 0, 0, 0);
    EXPECT_NEAR(p[0], 0, 1e-12);
    EXPECT_NEAR(p[1], 5, 1e-12);
}

// The result is the plain difference of the two directions: from 170 to -170 degrees it is -340,
// not the equivalent 20. A caller that needs the smaller turn has to reduce it.
TEST(PointHelpersTest, DirectionChangeIsNotReduced)
{
    const double a = 170 * std::numbers::pi / 180;
    const double b = -170 * std::numbers::pi / 180;
    EXPECT_NEAR(DirectionChangeDegrees(0, 0, std::cos(a), std::sin(a), 0, 0, std::cos(b), std::sin(b)), -340, 1e-9);
    EXPECT_NEAR(DirectionChangeDegrees(0, 0, 1, 0, 5, 5, 5, 6), 90, 1e-12);
    EXPECT_NEAR(DirectionChangeDegrees(0, 0, 1, 0, 0, 0, 2, 0), 0, 1e-12);
}

TEST(PointHelpersTest, PointAlongDirection)
{
    PointD out;
    // The first two points give the direction, the third the start and the last argument the
    // distance: (3,4) has length 5, so 10 units along it are (6,8), and (10,10) becomes (16,18).
    PointAlongDirection({0, 0}, {3, 4}, {10, 10}, out, 10);
    ExpectPoint(out, 16, 18);
    // Two equal points give no direction, and the start comes back unchanged instead of a division
    // by zero.
    PointAlongDirection({1, 1}, {1, 1}, {10, 10}, out, 10);
    ExpectPoint(out, 10, 10);
}

TEST(PointHelpersTest, LeastSquaresLineFit)
{
    std::vector<double> out;
    // The y values come first and the x values second. The output holds the fitted y at each x,
    // not the coefficients: the line is y = 2x + 1, which gives 1, 3, 5.
    LeastSquaresLineFit({1, 3, 5}, {0, 1, 2}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0], 1, 1e-12);
    EXPECT_NEAR(out[1], 3, 1e-12);
    EXPECT_NEAR(out[2], 5, 1e-12);

    out.clear();
    LeastSquaresLineFit({0, 2, 0, 2}, {0, 0, 1, 1}, out); // y = 1 everywhere
    for (double v : out)
        EXPECT_NEAR(v, 1, 1e-12);

    // The 99 shows that the output is replaced and not appended to. With all x equal the slope has
    // no value, and the y values come back as they are.
    out = {99};
    LeastSquaresLineFit({4, 7, 9}, {2, 2, 2}, out); // all x equal
    EXPECT_EQ(out, (std::vector<double>{4, 7, 9}));
    out = {99};
    LeastSquaresLineFit({}, {}, out);
    EXPECT_TRUE(out.empty());
}

PointList Points(std::initializer_list<PointD> list)
{
    PointList points;
    for (const PointD& p : list)
        PointVectorAppend(points, p.x, p.y);
    return points;
}

// The sign of the turns alone does not settle the answer: the pentagram turns the same way at each
// corner, yet it goes round twice and is not convex. A repeated closing point must not disturb the
// result, and points on one line count as convex as long as they do not double back.
TEST(PointHelpersTest, ClassifyPolygonConvexity)
{
    struct Case {
        const char* name;
        PointList points;
        int code;
    } cases[] = {
        {"empty", Points({}), kConvexityEmpty},
        {"two points", Points({{0, 0}, {1, 1}}), kConvexDegenerate},
        {"all equal", Points({{2, 2}, {2, 2}, {2, 2}}), kConvexDegenerate},
        {"square, positive turns", Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), kConvexCounterClockwise},
        {"square, negative turns", Points({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), kConvexClockwise},
        {"square closed with a repeat", Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), kConvexCounterClockwise},
        {"bow tie", Points({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), kNotConvex},
        {"concave arrow", Points({{0, 0}, {2, 1}, {0, 2}, {1, 1}}), kNotConvex},
        {"collinear there and back", Points({{0, 0}, {2, 0}, {1, 0}, {3, 0}}), kNotConvexDegenerate},
        {"collinear once", Points({{0, 0}, {1, 0}, {2, 0}}), kConvexDegenerate},
        {"pentagram", Points({{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}), kNotConvex},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyPolygonConvexity(c.points), c.code);
    }
}

TEST(PointHelpersTest, PointVectors)
{
    PointList a = Points({{1, 1}, {2, 2}});
    // Positions outside the list are moved to its nearest end, so -3 inserts at the front and 99
    // at the back. Position 2 then puts (5,5) between (1,1) and (2,2).
    PointVectorInsertAt(a, -3, 0, 0);
    PointVectorInsertAt(a, 99, 9, 9);
    PointVectorInsertAt(a, 2, 5, 5);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(*a[0], (PointD{0, 0}));
    EXPECT_EQ(*a[2], (PointD{5, 5}));
    EXPECT_EQ(*a[4], (PointD{9, 9}));
    PointList b;
    PointVectorCopyFrom(b, a);
    // Copying appends, so a list copied from itself doubles from 5 to 10; the source grows while
    // it is being read, which the function has to cope with.
    PointVectorCopyFrom(b, b);
    EXPECT_EQ(b.size(), 10u);
    // The points are duplicated and not shared, so changing or deleting one list leaves the other
    // intact.
    EXPECT_NE(b[0].get(), a[0].get());
    PointVectorAssign(b, a);
    EXPECT_EQ(b.size(), 5u);
    DeletePointerVector(b);
    EXPECT_TRUE(b.empty());
}

// The simplifier returns pointers; copying the points out lets a test compare coordinates instead
// of addresses.
std::vector<PointD> Kept(const PointList& run, double tolerance)
{
    std::vector<PointD> kept;
    for (const PointD* p : DouglasPeuckerRecursive(run, tolerance))
        kept.push_back(*p);
    return kept;
}

// A point stays when its distance from the chord exceeds the tolerance. In the row with equal
// distances, both inner points are 3 from the chord and the split falls on (2,3); (4,3) is then
// 1.2 from the chord to (6,0), under 1.5, and is dropped. When both ends share the same x, the
// distance is the difference in x, so (1,10) counts as 1 away and is dropped.
TEST(PointRunTest, DouglasPeucker)
{
    struct Case {
        const char* name;
        PointList run;
        double tolerance;
        std::vector<PointD> kept;
    } cases[] = {
        {"one point", Points({{1, 2}}), 1.0, {{1, 2}}},
        {"two points", Points({{1, 2}, {3, 4}}), 1.0, {{1, 2}, {3, 4}}},
        {"collinear", Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), 1.0, {{0, 0}, {3, 3}}},
        {"corner kept", Points({{0, 0}, {5, 0.1}, {10, 0}, {10, 10}}), 1.0, {{0, 0}, {10, 0}, {10, 10}}},
        {"exactly at the tolerance is dropped", Points({{0, 0}, {5, 1}, {10, 0}}), 1.0, {{0, 0}, {10, 0}}},
        {"just above is kept", Points({{0, 0}, {5, 1.0001}, {10, 0}}), 1.0, {{0, 0}, {5, 1.0001}, {10, 0}}},
        // Splitting at (4, 3) instead would keep (4, 3) and drop (2, 3).
        {"first equal distance wins", Points({{0, 0}, {2, 3}, {4, 3}, {6, 0}}), 1.5, {{0, 0}, {2, 3}, {6, 0}}},
        // Same x at both ends: the distances are horizontal.
        {"closed run", Points({{0, 0}, {10, 5}, {6, 3.5}, {0, 0}}), 4.0, {{0, 0}, {10, 5}, {0, 0}}},
        {"closed run measures horizontally", Points({{0, 0}, {1, 10}, {0, 0}}), 4.0, {{0, 0}, {0, 0}}},
        {"vertical chord", Points({{0, 0}, {0.5, 5}, {0, 10}}), 1.0, {{0, 0}, {0, 10}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(c.run, c.tolerance), c.kept);
    }
}

// Each inner point is 10 above or below the middle of its two neighbours, far over the tolerance
// of 1, because the slow rise adds the same amount per step and cancels out. All 5000 points must
// survive, which takes thousands of splits.
TEST(PointRunTest, KeepsEveryCornerOfAZigZag)
{
    PointList run;
    for (int i = 0; i < 5000; ++i)
        PointVectorAppend(run, i, (i % 2) * 10.0 + i * 1e-3);
    PointList out;
    EXPECT_TRUE(SimplifyPointRun(run, out, 1.0));
    EXPECT_EQ(out.size(), run.size());
}

TEST(PointRunTest, SimplifyPointRun)
{
    PointList run = Points({{0, 0}, {1, 0.2}, {2, 0}, {2, NAN}, {3, 5}});
    PointList out;
    PointVectorAppend(out, -1, -1); // appended to, not replaced
    // The point that is not a number is left out first, and (1, 0.2) is then within the tolerance.
    // Three points join the one already in the output, giving 4.
    EXPECT_TRUE(SimplifyPointRun(run, out, 1.0));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(*out[1], (PointD{0, 0}));
    EXPECT_EQ(*out[2], (PointD{2, 0}));
    EXPECT_EQ(*out[3], (PointD{3, 5}));

    // A tolerance that makes no sense simplifies nothing and keeps every finite point.
    for (double tolerance : {-1.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        SCOPED_TRACE(tolerance);
        PointList kept;
        // False means that nothing was simplified, not that the output is empty: the four finite
        // points of the run are still delivered.
        EXPECT_FALSE(SimplifyPointRun(run, kept, tolerance));
        EXPECT_EQ(kept.size(), 4u);
    }
}

TEST(ConvexHullTest, JoinChainsClosesThePolygon)
{
    CZR_ConvexHull hull;
    hull.points = {{1, 1}};
    hull.first = {3, 3};
    hull.Reset();
    EXPECT_TRUE(hull.points.empty());
    EXPECT_EQ(hull.first, (PointI{0, 0}));
    hull.lowerChain = {{0, 0}, {2, -1}, {4, 0}};
    hull.upperChain = {{0, 0}, {2, 1}, {4, 0}};
    // The hull is the lower chain followed by the upper chain backwards. The end point (4,0),
    // which both chains share, appears once, and the start (0,0) is repeated at the end to close
    // the polygon.
    ASSERT_TRUE(hull.JoinChains());
    EXPECT_EQ(hull.hull, (std::vector<PointI>{{0, 0}, {2, -1}, {4, 0}, {2, 1}, {0, 0}}));

    CZR_ConvexHull empty;
    empty.lowerChain = {{0, 0}};
    // A single lower point with no upper chain encloses nothing, so joining fails and the hull
    // stays empty.
    EXPECT_FALSE(empty.JoinChains());
    EXPECT_TRUE(empty.hull.empty());
}

} // namespace

} // namespace unity_MatrixAndPointTest
