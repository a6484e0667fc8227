#include "EffectsTestSupport.h"

#include "document/NuboSelection.h"
#include "operations/effects/NuboFxArch.h"

#include <cmath>
#include <limits>

namespace unity_ArchBulgeTest {

namespace {

FxBox Inches(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2};
}

// The mapper of the effect after an Update-like preparation for the box.
template <class Fx> void Prepare(Fx& fx, CZR_NuboTranslateCurve& mapper, const FxBox& box)
{
    mapper.box = box;
    mapper.ComputeCenter();
    (void)fx;
}

} // namespace

TEST(ArchEffect, WalksTheEllipseFromItsTopPoint)
{
    CZR_NuboFxArch fx;
    fx.BuildQuarters();
    // Box 2 x 1 inches at (1, 2): the centre is the middle of the bottom edge, (192, 288).
    Prepare(fx, fx.mapper, Inches(1, 2, 3, 3));
    EXPECT_NEAR(fx.mapper.centerX, 192.0, 1e-9);
    EXPECT_NEAR(fx.mapper.centerY, 288.0, 1e-9);
    double x = 0, y = 0;
    fx.mapper.MapPointSafe(192, 288, x, y);
    EXPECT_NEAR(x, 192.0, 1e-9);
    EXPECT_NEAR(y, 288.0 - 96.0, 1e-9); // straight up onto the top of the 3 x 2 inch ellipse

    // 10 units right on the bottom edge: about 10 units along the upper-right quarter.
    fx.mapper.MapPointSafe(202, 288, x, y);
    EXPECT_NEAR(std::hypot(x - 192, y - 192), 10.0, 0.1);
    EXPECT_GT(x, 192.0);
    // Mirrored to the left.
    double lx = 0, ly = 0;
    fx.mapper.MapPointSafe(182, 288, lx, ly);
    EXPECT_NEAR(lx, 384 - x, 1e-6);
    EXPECT_NEAR(ly, y, 1e-6);
    // A point above the bottom edge ends further from the ellipse's centre than its foot.
    double ux = 0, uy = 0;
    fx.mapper.MapPointSafe(202, 268, ux, uy);
    EXPECT_GT(std::hypot(ux - 192, uy - 288), std::hypot(x - 192, y - 288) + 10.0);
}

TEST(ArchEffect, LongWalksTakeAnotherPassAndTheExactPerimeterFails)
{
    CZR_NuboFxArch fx;
    fx.BuildQuarters();
    // The lengths the walk's failed lookups report.
    double perimeter = 0.0;
    for (CZR_CubicBezier& q : fx.quarters) {
        double t = 0.0;
        EXPECT_FALSE(q.ParameterAtLength(1e9, t, false));
        perimeter += q.length;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(fx.ArchPoint(37.0, 0.0, x1, y1));
    ASSERT_TRUE(fx.ArchPoint(37.0 + perimeter, 0.0, x2, y2));
    EXPECT_NEAR(x1, x2, 0.05);
    EXPECT_NEAR(y1, y2, 0.05);
    ASSERT_TRUE(fx.ArchPoint(37.0 + 1000 * perimeter, 0.0, x2, y2)); // many passes, one step
    EXPECT_NEAR(x1, x2, 0.5);
    double x = 5, y = 6;
    EXPECT_FALSE(fx.ArchPoint(perimeter, 0.0, x, y));
    EXPECT_FALSE(fx.ArchPoint(-perimeter, 0.0, x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST(ArchEffect, DegenerateEllipsesAndHostileDistancesFailWithoutHanging)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sizes[][2] = {{0, 0}, {0, 2}, {3, 0}};
    for (const auto& size : sizes) {
        CZR_NuboFxArch fx;
        fx.settings.width = size[0];
        fx.settings.height = size[1];
        fx.BuildQuarters();
        double x = 1, y = 1;
        fx.ArchPoint(50, 3, x, y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << size[0] << " " << size[1];
    }
    CZR_NuboFxArch fx;
    fx.BuildQuarters();
    double x = 1, y = 1;
    EXPECT_FALSE(fx.ArchPoint(nan, 0, x, y));
    EXPECT_TRUE(fx.ArchPoint(1e300, 0, x, y) || (x == 1 && y == 1));
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(ArchEffect, PreviewShowsTheGuideOnceAndApplyMakesOneCentredUnnamedGroup)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* a = AddTo(*layer, RectInches(1, 1, 2, 1.5));
    auto* b = AddTo(*layer, RectInches(2.5, 1, 3, 1.5));
    layer->Refresh(0);
    CZR_NuboSelection selection(f.page);
    selection.Select(a, false, true);
    selection.Select(b, false, true);
    CZR_NuboFxArch fx;
    fx.AddObjects(selection, kFxFlatten);
    ASSERT_TRUE(fx.Update());
    ASSERT_NE(fx.Guide(), nullptr);
    EXPECT_EQ(fx.Guide()->Count(), 1u);
    EXPECT_FALSE(fx.Guide()->SubPathAt(0)->closed);
    EXPECT_EQ(fx.MakeResultGroup()->GetChildCount(), 3u);
    EXPECT_EQ(fx.MakeResultGroup()->GetChildCount(), 2u);
    fx.RefitResults();
    const size_t layers = f.root.GetChildCount();
    ASSERT_TRUE(fx.ApplyToDocument(nullptr));
    // The group both came from is emptied and goes: left behind it would show and cut nothing.
    ASSERT_EQ(f.root.GetChildCount(), layers);
    for (const auto& child : f.root.GetChildren())
        EXPECT_NE(child.get(), static_cast<CZR_NuboObject*>(layer));
    CZR_NuboObject* applied = f.root.GetChild(static_cast<long>(layers) - 1);
    EXPECT_EQ(NameOf(*applied), "");
    EXPECT_EQ(applied->GetChildCount(), 2u);
    PathBox box = NodeBox(*applied);
    EXPECT_NEAR((box.minX + box.maxX) / 2, 2.0 * 96, 1.0);
    EXPECT_NEAR((box.minY + box.maxY) / 2, 1.25 * 96, 1.0);
}

TEST(BulgeEffect, SidesMoveByTheirAmountsAndMiddleLinesStay)
{
    struct Case {
        const char* name;
        double top, bottom, left, right;
        double x, y, ex, ey;
    };
    // Box 2 x 2 inches at (1, 1): X1 = 96, X2 = 288, middle (192, 192).
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, 130, 110, 130, 110},
        {"top middle moves up", 0.5, 0, 0, 0, 192, 96, 192, 48},
        {"top corner stays", 0.5, 0, 0, 0, 96, 96, 96, 96},
        {"top halfway stretches", 0.5, 0, 0, 0, 192, 144, 192, 120},
        {"middle line stays", 0.5, 0.5, 0.5, 0.5, 150, 192, 150 - 0.5 * 96 * (42.0 / 96.0), 192},
        {"mirrored bottom bends up", 0.25, -0.25, 0, 0, 192, 288, 192, 264},
        {"right side moves out", 0, 0, 0, 0.5, 288, 192, 336, 192},
    };
    for (const Case& c : cases) {
        CZR_NuboFxBulge fx;
        fx.settings.topAmount = c.top;
        fx.settings.bottomAmount = c.bottom;
        fx.settings.leftAmount = c.left;
        fx.settings.rightAmount = c.right;
        PageFixture f;
        auto* shape = f.Layer(RectInches(1, 1, 3, 3));
        CZR_NuboSelection selection(f.page);
        selection.Select(shape, false, true);
        fx.AddObjects(selection, kFxFlatten);
        fx.Update();
        double x = 0, y = 0;
        fx.mapper.MapPointSafe(c.x, c.y, x, y);
        EXPECT_NEAR(x, c.ex, 0.05) << c.name;
        EXPECT_NEAR(y, c.ey, 0.05) << c.name;
    }
}

TEST(BulgeEffect, SettingsClampAndLinkAndTheGuideHasFourOpenCurves)
{
    CZR_NuboFxBulgeSettings settings;
    const double cases[][2] = {{120, 100}, {-5, 0}, {40, 40}};
    for (const auto& c : cases) {
        EXPECT_TRUE(settings.SetLeftPercent(c[0]));
        EXPECT_EQ(settings.leftPosition, c[1]);
        EXPECT_EQ(settings.rightPosition, 0.0);
    }
    settings.leftRightLink = 1;
    settings.SetLeftPercent(30);
    EXPECT_EQ(settings.rightPosition, 30.0);

    PageFixture f;
    auto* shape = f.Layer(RectInches(0, 0, 0, 1)); // no width: x stays, no NaN
    CZR_NuboSelection selection(f.page);
    selection.Select(shape, false, true);
    CZR_NuboFxBulge fx;
    fx.settings.leftAmount = 1;
    fx.AddObjects(selection, kFxFlatten);
    fx.Update();
    ASSERT_NE(fx.Guide(), nullptr);
    EXPECT_EQ(fx.Guide()->Count(), 4u);
    for (const CZR_NuboSubPath* s : fx.Guide()->SubPaths())
        EXPECT_FALSE(s->closed);
    auto group = fx.MakeResultGroup();
    EXPECT_EQ(group->GetChildCount(), 2u);
    for (const auto& entry : fx.Sources())
        for (const CZR_NuboSubPath* s : entry.second->result->SubPaths())
            for (const auto& node : s->Nodes())
                EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
}

} // namespace unity_ArchBulgeTest
