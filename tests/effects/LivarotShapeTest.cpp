// Livarot shapes: normalising, simplifying, offsetting and reading outlines into command paths.

#include "document/NuboObjectLivarot.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "operations/simplify/NuboShapeSet.h"
#include "operations/simplify/NuboSimplifiedCopy.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_LivarotShapeTest {

namespace {

// A letter "O": an outer circle of radius 100 and a hole of radius 50 (as the nesting finds it).
std::unique_ptr<CZR_NuboObjectShape> LetterO()
{
    auto o = MakeCircle(200, 200, 100);
    o->OwnPathList().AddEllipse(ShapeRect{150, 150, 250, 250});
    o->OwnPathList().ClassifyNesting();
    o->Refresh(0);
    return o;
}

std::vector<PointD> AllAnchors(const CZR_NuboObject& object)
{
    std::vector<PointD> all;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        for (const PointD& p : AnchorsOf(*subPath))
            all.push_back(p);
    return all;
}

} // namespace

TEST(LivarotShape, SimplifyKeepsEachSubPathAndLeavesHolesOutForBlackout)
{
    auto o = LetterO();
    struct Case {
        int32_t style;
        size_t subPaths;
    } cases[] = {{kStyleNormal, 2}, {kStyleBlackout, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        o->SetStyle(c.style, false);
        CZR_NuboObjectLivarot simplified;
        EXPECT_TRUE(simplified.Simplify(0.1, o.get()));
        ASSERT_EQ(c.subPaths, simplified.OwnPathList().Count());
        // The outer contour comes back as curves within the tolerance of the circle.
        const CZR_NuboSubPath& outer = *simplified.OwnPathList().SubPathAt(0);
        EXPECT_TRUE(outer.closed);
        EXPECT_TRUE(HasCurves(simplified));
        EXPECT_NEAR(100.0, (outer.outlineBox.maxX - outer.outlineBox.minX) / 2.0, 1.0);
    }
    // A tolerance of 0 or below counts as 0.01.
    o->SetStyle(kStyleNormal, false);
    CZR_NuboObjectLivarot atMinimum;
    atMinimum.Simplify(0.01, o.get());
    for (double tolerance : {0.0, -1.0}) {
        SCOPED_TRACE(tolerance);
        CZR_NuboObjectLivarot same;
        same.Simplify(tolerance, o.get());
        const std::vector<PointD> a = AllAnchors(atMinimum);
        const std::vector<PointD> b = AllAnchors(same);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].x, b[i].x);
    }
}

TEST(LivarotShape, FlatCubicsComeBackAsLines)
{
    struct Case {
        double offset; // of the control points from the chord
        bool curve;
    } cases[] = {{0.01, false}, {0.02, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Path path;
        path.MoveTo({0, 0});
        // Control points (30, offset) and (70, offset) in tangent form.
        path.CubicTo({100, 0}, {90, 3 * c.offset}, {90, -3 * c.offset});
        std::unique_ptr<CZR_NuboSubPath> subPath = CZR_NuboObjectLivarot::PathToSubPath(path);
        ASSERT_NE(nullptr, subPath);
        bool hasControl = false;
        for (const auto& node : subPath->Nodes())
            hasControl |= node->IsControl();
        EXPECT_EQ(c.curve, hasControl);
    }
}

TEST(LivarotShape, ZeroLengthClosingCurveIsDroppedOnlyFromBasePoints)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0, 0);
    subPath->LineTo(100, 0);
    subPath->LineTo(100, 100);
    subPath->LineTo(0, 0.05);
    subPath->CubicTo(0.02, 0.04, 0.01, 0.02, 0, 0);
    subPath->closed = 1;
    ASSERT_TRUE(shape->OwnPathList().AddSubPath(subPath.get()));
    subPath.release();
    for (bool base : {true, false}) {
        SCOPED_TRACE(base);
        CZR_NuboObjectLivarot fresh;
        fresh.SetUseBaseCoordinates(base);
        ASSERT_TRUE(fresh.AppendSubPath(*shape->OwnPathList().SubPathAt(0)));
        ASSERT_NE(nullptr, fresh.GetWorkingPath());
        int cubics = 0;
        for (const auto& command : fresh.GetWorkingPath()->commands)
            cubics += command->Kind() == PathDescr::CUBICTO;
        EXPECT_EQ(base ? 0 : 1, cubics);
    }
}

TEST(LivarotShape, NormalisesAndOffsetsAnOutline)
{
    // A bow tie crossing itself becomes two triangles.
    auto bowTie = MakePolyline({0, 0, 100, 100, 100, 0, 0, 100}, true);
    CZR_NuboObjectLivarot normalised;
    ASSERT_TRUE(normalised.SetFromObject(bowTie.get(), 0));
    EXPECT_EQ(2u, normalised.OwnPathList().Count());
    EXPECT_NEAR(5000.0, AreaOf(normalised), 50.0);
    EXPECT_FALSE(normalised.SetFromObject(nullptr, 0));

    // Offsetting a square by 5 with mitred corners; any join style past 2 acts as 0.
    auto square = MakeRect(0, 0, 100, 100);
    struct Case {
        int32_t join;
        double area;
    } cases[] = {{2, 110.0 * 110.0}, {0, 100 * 100 + 4 * 500 + 200 * (std::sqrt(2.0) - 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.join);
        CZR_NuboObjectLivarot grower;
        ASSERT_TRUE(grower.SetFromObject(square.get(), 0));
        std::unique_ptr<Shape> grown = grower.Offset(5.0, c.join);
        ASSERT_NE(nullptr, grown);
        Path outline;
        grown->ToPath(&outline);
        CZR_NuboObjectLivarot result;
        result.SetFromPath(outline);
        EXPECT_NEAR(c.area, AreaOf(result), c.area * 0.01);
    }
    CZR_NuboObjectLivarot a;
    CZR_NuboObjectLivarot b;
    ASSERT_TRUE(a.SetFromObject(square.get(), 0));
    ASSERT_TRUE(b.SetFromObject(square.get(), 0));
    std::unique_ptr<Shape> join0 = a.Offset(5.0, 0);
    std::unique_ptr<Shape> join7 = b.Offset(5.0, 7);
    ASSERT_EQ(join0->PointCount(), join7->PointCount());
    for (int i = 0; i < join0->PointCount(); ++i) {
        EXPECT_EQ(join0->points[i].x, join7->points[i].x);
        EXPECT_EQ(join0->points[i].y, join7->points[i].y);
    }
    // Without a working path there is nothing to offset: an empty shape.
    CZR_NuboObjectLivarot empty;
    EXPECT_EQ(0, empty.Offset(5.0, 1)->PointCount());
}

TEST(LivarotShape, ShapeSetRefitsLeavesAsCurves)
{
    // A circle flattened to many line nodes comes back as a few curves around the same area.
    auto polygon = std::make_unique<CZR_NuboObjectShape>();
    auto ring = std::make_unique<CZR_NuboSubPath>();
    for (int i = 0; i <= 360; ++i) {
        const double a = i * M_PI / 180.0;
        const double x = 200 + 100 * std::cos(a);
        const double y = 200 + 100 * std::sin(a);
        if (i == 0)
            ring->MoveTo(x, y);
        else
            ring->LineTo(x, y);
    }
    ring->closed = 1;
    ASSERT_TRUE(polygon->OwnPathList().AddSubPath(ring.get()));
    ring.release();
    polygon->Refresh(0);
    const double area = AreaOf(*polygon);
    CZR_NuboShapeSet set;
    EXPECT_EQ(0, set.Build({polygon.get()}, nullptr, 0.1));
    ASSERT_EQ(1u, set.Leaves().size());
    ASSERT_EQ(1u, set.Copies().size());
    EXPECT_TRUE(HasCurves(*polygon));
    EXPECT_LT(polygon->OwnPathList().CountNodes(), 100u);
    EXPECT_NEAR(area, AreaOf(*polygon), area * 0.002);
    set.Clear();
    EXPECT_TRUE(set.Copies().empty());

    // The simplified copy reads the base points and carries the fonts.
    auto square = MakeRect(0, 0, 100, 100);
    square->AddFonts({3, 9});
    std::unique_ptr<CZR_NuboObjectLivarot> copy = MakeSimplifiedCopy(square.get(), 0.1);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->UsesBaseCoordinates());
    EXPECT_EQ((std::vector<uint32_t>{3, 9}), copy->GetFonts());
    EXPECT_NEAR(10000.0, AreaOf(*copy), 1.0);
}

TEST(LivarotShape, SteppedShadowGrowsFiveUnitsAStep)
{
    // A shadow size of 1 inch gives a limit of 10.24: two steps of 5 units.
    auto square = MakeRect(0, 0, 96, 96);
    square->Refresh(0);
    ASSERT_TRUE(square->SetShadowSize(1.0));
    square->BuildSteppedShadow();
    CZR_NuboObject* shadow = square->GetShadowObject();
    ASSERT_NE(nullptr, shadow);
    const PathBox& box = shadow->OwnPathList().OutlineBox();
    EXPECT_NEAR(-10.0, box.minX, 0.5);
    EXPECT_NEAR(106.0, box.maxY, 0.5);
    EXPECT_EQ(shadow->OwnPathList().Count(), ClosedCount(*shadow));
    // With a shadow in place nothing is built again.
    square->BuildSteppedShadow();
    EXPECT_EQ(shadow, square->GetShadowObject());
}

} // namespace unity_LivarotShapeTest
