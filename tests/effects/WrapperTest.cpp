/*
 * Checks the effect that bends a flat design so that it fits round a tapered cup. ComputeCone
 * turns two diameters and a side length into the ring sector of the unrolled wall, BuildOutline
 * draws that sector, and the mapper bends points onto it. Update does these steps for a selection;
 * tests that use the mapper directly must call ComputeCone, set the box and call ComputeCenter
 * first. Output has the cone's tip at the origin and y growing downwards, so the sector lies at
 * negative y.
 */
#include "EffectsTestSupport.h"

#include "document/NuboSelection.h"
#include "operations/effects/NuboFxWrapper.h"

#include <cmath>

namespace unity_WrapperTest {

namespace {

// Distances of an outline's anchors from the origin (the cone's tip).
std::vector<double> Radii(const CZR_NuboPathList& list)
{
    // Just the anchors are measured, since control nodes of an arc do not lie on its radius.
    std::vector<double> radii;
    for (const CZR_NuboSubPath* s : list.SubPaths())
        for (const PointD& p : AnchorsOf(*s))
            radii.push_back(std::hypot(p.x, p.y));
    return radii;
}

} // namespace

TEST(WrapperEffect, ConeOfTheDefaultCup)
{
    CZR_NuboFxWrapperSettings s;
    ASSERT_TRUE(s.ComputeCone());
    // The expected values fit diameters of 2.25 and 1.5 and a side of 2.25 inches. The radii
    // differ by 0.375, so the height is sqrt(2.25² - 0.375²) = 2.2185, and the outer radius is
    // 2.25 * 1.125 / 0.375 = 6.75.
    EXPECT_NEAR(s.frustumHeight, 2.2185, 1e-4);
    EXPECT_NEAR(s.sectorAngle, 60.0, 1e-3);
    EXPECT_NEAR(s.outerRadius, 6.75, 1e-3);
    EXPECT_NEAR(s.innerRadius, 4.5, 1e-3);
    EXPECT_NEAR(s.tipHeight, s.frustumHeight * 0.75 / 0.375, 1e-9);

    // The side must be at least as long as the difference of the radii. Diameters 3 and 1 differ
    // by 1 in radius, so 0.5 fails while 1.0 is just accepted as a flat ring of height 0. Equal
    // diameters are valid and NaN is refused.
    struct Case {
        double top, bottom, side;
        bool ok;
    } cases[] = {{2, 2, 3, true}, {3, 1, 0.5, false}, {3, 1, 1.0, true}, {NAN, 1, 1, false}};
    for (const Case& c : cases) {
        CZR_NuboFxWrapperSettings t;
        t.topDiameter = c.top;
        t.bottomDiameter = c.bottom;
        t.sideLength = c.side;
        EXPECT_EQ(t.ComputeCone(), c.ok) << c.top << " " << c.bottom << " " << c.side;
    }
}

TEST(WrapperEffect, OutlineArcsLieOnTheTwoRadiiAndTheDesignBendsOntoTheSector)
{
    PageFixture f;
    auto* shape = f.Layer(RectInches(1, 1, 3, 2));
    CZR_NuboSelection selection(f.page);
    selection.Select(shape, false, true);
    CZR_NuboFxWrapper fx;
    fx.AddObjects(selection, kFxFlatten);
    ASSERT_TRUE(fx.Update());
    ASSERT_NE(fx.Outline(), nullptr);
    ASSERT_EQ(fx.Outline()->Count(), 1u);
    EXPECT_FALSE(fx.Outline()->SubPathAt(0)->closed);
    // The radii in units: 6.75 * 96 = 648 and 4.5 * 96 = 432.
    for (double r : Radii(*fx.Outline()))
        EXPECT_TRUE(std::fabs(r - 648.0) < 0.2 || std::fabs(r - 432.0) < 0.2) << r; // cubic arcs
    // The outline's corners lie on the edge rays, 30 degrees either side of straight up.
    PathBox box = AnchorBox(*fx.Outline()->SubPathAt(0));
    EXPECT_NEAR(box.maxX, 648.0 * std::sin(30.0 * M_PI / 180.0), 0.2);
    EXPECT_NEAR(box.minY, -648.0, 0.01);

    // The middle of the design's bottom edge: (0, -(r·96 + margin)), margin = (2.25 - 1)/2 inch.
    double x = 0, y = 0;
    fx.mapper.MapPointSafe(192, 192, x, y);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, -(432.0 + 0.625 * 96), 1e-9);
    // On the band's middle line (radius (S/2 + r)·96) the arc length equals the distance moved.
    const double middle = (2.25 * 0.5 + 4.5) * 96;
    double ax = 0, ay = 0;
    // The middle radius is 540, so y is 192 - 48 = 144, half the design's height. Moving 50 units
    // sideways there turns the point by 50 / 540 radians.
    fx.mapper.MapPointSafe(192 + 50, 192 - (middle - 432 - 0.625 * 96), ax, ay);
    EXPECT_NEAR(std::hypot(ax, ay), middle, 1e-6);
    // The angle is measured from straight up, hence x first and y negated in atan2.
    EXPECT_NEAR(std::atan2(ax, -ay) * middle, 50.0, 1e-6);
    for (const auto& entry : fx.Sources())
        for (double r : Radii(*entry.second->result)) {
            // The design is 96 units high and starts 60 above the inner arc, so its results fill
            // the radii from 492 to 588.
            EXPECT_GE(r, 432.0 + 0.625 * 96 - 0.01);
            EXPECT_LE(r, 432.0 + 0.625 * 96 + 96 + 0.01);
        }

    // The preview is centred on the outline, not the design.
    auto group = fx.MakeResultGroup();
    ASSERT_EQ(group->GetChildCount(), 2u);
    PathBox outlineBox = NodeBox(*group->GetChild(1));
    // The outline's middle lands on the design's old centre, (192, 144), so the preview appears
    // where the user is looking.
    EXPECT_NEAR((outlineBox.minX + outlineBox.maxX) / 2, 192, 1.0);
    EXPECT_NEAR((outlineBox.minY + outlineBox.maxY) / 2, 144, 1.0);
}

TEST(WrapperEffect, EqualDiametersGiveARectangleAndSwappedOnesMirror)
{
    CZR_NuboFxWrapper cylinder;
    cylinder.settings.topDiameter = cylinder.settings.bottomDiameter = 2.0;
    cylinder.settings.xScale = 2.0;
    ASSERT_TRUE(cylinder.settings.ComputeCone());
    cylinder.BuildOutline();
    PathBox box = AnchorBox(*cylinder.Outline()->SubPathAt(0));
    // The unrolled wall is as wide as the circumference. The xScale of 2 leaves the outline alone
    // and stretches just the design: 10 units right of the centre become 20 below.
    EXPECT_NEAR(box.maxX - box.minX, M_PI * 2.0 * 96, 1e-6);
    EXPECT_NEAR(box.maxY - box.minY, 2.25 * 96, 1e-6);
    cylinder.mapper.box = {1, 1, 2, 2};
    cylinder.mapper.ComputeCenter();
    double x = 0, y = 0;
    cylinder.mapper.MapPointSafe(154, 134, x, y);
    EXPECT_NEAR(x, 20.0, 1e-9); // only scaled and moved
    EXPECT_NEAR(y, -10.0, 1e-9);

    CZR_NuboFxWrapper cup, swapped;
    swapped.settings.topDiameter = cup.settings.bottomDiameter;
    swapped.settings.bottomDiameter = cup.settings.topDiameter;
    for (CZR_NuboFxWrapper* fx : {&cup, &swapped}) {
        ASSERT_TRUE(fx->settings.ComputeCone());
        fx->mapper.box = {1, 1, 3, 2};
        fx->mapper.ComputeCenter();
    }
    const double points[][2] = {{150, 100}, {250, 180}, {192, 192}};
    for (const auto& p : points) {
        double ux = 0, uy = 0, sx = 0, sy = 0;
        // Swapping the diameters flips the sector upside down, so the cup gets the point mirrored
        // about the design's mid-height: y = 100 becomes 188.
        cup.mapper.MapPointSafe(p[0], 96 + 192 - p[1], ux, uy);
        swapped.mapper.MapPointSafe(p[0], p[1], sx, sy);
        EXPECT_NEAR(sx, ux, 1e-9);
        EXPECT_NEAR(sy, -uy, 1e-9);
    }
    cup.BuildOutline();
    swapped.BuildOutline();
    PathBox a = AnchorBox(*cup.Outline()->SubPathAt(0));
    PathBox b = AnchorBox(*swapped.Outline()->SubPathAt(0));
    // Negating y also swaps the two ends of the range, so one outline's top is compared with the
    // other's bottom.
    EXPECT_NEAR(a.minY, -b.maxY, 1e-9);
    EXPECT_NEAR(a.maxY, -b.minY, 1e-9);
}

TEST(WrapperEffect, ApplyMakesOneNamedGroupWithTheOutlineWhenAskedAndShortSidesGiveNothing)
{
    for (bool include : {true, false}) {
        PageFixture f;
        auto* shape = f.Layer(RectInches(1, 1, 3, 2));
        CZR_NuboSelection selection(f.page);
        selection.Select(shape, false, true);
        const size_t layers = f.root.GetChildCount();
        CZR_NuboFxWrapper fx;
        fx.settings.includeOutline = include;
        fx.AddObjects(selection, kFxFlatten);
        fx.Update();
        fx.RefitResults();
        ASSERT_TRUE(fx.ApplyToDocument(nullptr));
        // The emptied layer entry goes and one group comes, so the count is unchanged.
        ASSERT_EQ(f.root.GetChildCount(), layers);
        CZR_NuboObject* applied = f.root.GetChild(static_cast<long>(layers) - 1);
        EXPECT_EQ(NameOf(*applied), "<wrapper>");
        EXPECT_EQ(applied->GetChildCount(), include ? 2u : 1u);
    }
    PageFixture f;
    auto* shape = f.Layer(RectInches(1, 1, 3, 2));
    CZR_NuboSelection selection(f.page);
    selection.Select(shape, false, true);
    CZR_NuboFxWrapper fx;
    // Shorter than the 0.375 between the cup's radii, so no cone exists. Update still reports
    // success, but outline and results stay null and callers must check them.
    fx.settings.sideLength = 0.1;
    fx.AddObjects(selection, kFxFlatten);
    EXPECT_TRUE(fx.Update());
    EXPECT_EQ(fx.Outline(), nullptr);
    for (const auto& entry : fx.Sources())
        EXPECT_EQ(entry.second->result, nullptr);
}

} // namespace unity_WrapperTest
