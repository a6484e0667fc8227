// Pierce outlines: points at whole multiples of the spacing along each flattened sub-path.

#include "core/GraphicsContext.h"
#include "document/NuboObjectPierce.h"
#include "document/services/EffectSettings.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>

namespace unity_PierceTest {

// The distance is carried across segment joints instead of starting again at each node, and the
// start of the outline is a point of its own.
TEST(Pierce, PointsLieAtWholeMultiplesOfTheSpacing)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> source;
        double spacing; // inches
        std::vector<PointD> points;
    };
    // Spacings are in inches at 96 units each, so 0.05 gives 4.8 units. On the 9-unit line the
    // second point falls inside the middle segment and 9.6 is past the end, so two points remain.
    // The square's perimeter of 384 is exactly 8 x 48, so the walk ends on its start and (0, 0)
    // appears twice.
    Case cases[] = {
        {"a line of 10 at 4.8", MakePolyline({0, 0, 10, 0}, false), 0.05, {{0, 0}, {4.8, 0}, {9.6, 0}}},
        {"three 3-unit segments", MakePolyline({0, 0, 3, 0, 6, 0, 9, 0}, false), 0.05, {{0, 0}, {4.8, 0}}},
        {"a 96 square at 48",
         MakeRect(0, 0, 96, 96),
         0.5,
         {{0, 0}, {48, 0}, {96, 0}, {96, 48}, {96, 96}, {48, 96}, {0, 96}, {0, 48}, {0, 0}}},
    };
    // Taken by reference because the unique_ptr member makes a Case impossible to copy.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.source->Refresh(0);
        CZR_NuboPierceSettings settings;
        settings.value = c.spacing;
        std::unique_ptr<CZR_NuboObject> pierce = settings.BuildPierce(*c.source);
        ASSERT_NE(nullptr, pierce);
        EXPECT_EQ(kObjectKindPierce, pierce->GetKind());
        EXPECT_EQ(c.source.get(), pierce->GetOwner());
        ASSERT_EQ(1u, pierce->OwnPathList().Count());
        const CZR_NuboSubPath& points = *pierce->OwnPathList().SubPathAt(0);
        EXPECT_EQ(1, points.pierce);
        // The points stay an open sub-path even when the source is closed, as with the square.
        EXPECT_FALSE(points.closed);
        const std::vector<PointD> got = AnchorsOf(points);
        // The sizes must match before the loop, which indexes the expected points by the count
        // found.
        ASSERT_EQ(c.points.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(c.points[i].x, got[i].x, 1e-9) << i;
            EXPECT_NEAR(c.points[i].y, got[i].y, 1e-9) << i;
        }
    }
}

TEST(Pierce, SpacingsThatGiveNoPointsAreRefused)
{
    auto line = MakePolyline({0, 0, 100, 0}, false);
    // NaN fails every ordered comparison, so a plain "zero or below" test would not catch it.
    // 1e-12 is positive and finite, but would ask for about 1e12 points on this 100-unit line.
    for (double spacing : {0.0, -0.05, double(NAN), double(INFINITY), 1e-12}) {
        SCOPED_TRACE(spacing);
        CZR_NuboPierceSettings settings;
        settings.value = spacing;
        EXPECT_EQ(nullptr, settings.BuildPierce(*line));
        // Building directly reports the refusal as false and leaves the path list empty, where
        // BuildPierce returns null.
        CZR_NuboObjectPierce pierce;
        EXPECT_FALSE(pierce.Build(line.get(), &settings));
        EXPECT_EQ(0u, pierce.OwnPathList().Count());
    }
    CZR_NuboObjectPierce pierce;
    CZR_NuboPierceSettings settings;
    EXPECT_FALSE(pierce.Build(nullptr, &settings));
    EXPECT_FALSE(pierce.Build(line.get(), nullptr));
}

TEST(Pierce, UniformResizeTakesTheFactorFurtherFromOne)
{
    // The distance from 1 decides, not the larger factor: 0.5 is 0.5 away and 1.2 only 0.2, so
    // both sides shrink to 48 units.
    struct Case {
        double sx, sy, factor;
    } cases[] = {{2.0, 1.5, 2.0}, {0.5, 1.2, 0.5}, {1.0, 1.25, 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto square = MakeRect(0, 0, 96, 96);
        CZR_NuboPierceSettings settings;
        std::unique_ptr<CZR_NuboObject> built = settings.BuildPierce(*square);
        ASSERT_NE(nullptr, built);
        // UniformResize is called on the concrete type, while BuildPierce hands back a base
        // pointer; built keeps the ownership.
        auto& pierce = static_cast<CZR_NuboObjectPierce&>(*built);
        pierce.UniformResize(c.sx, c.sy);
        EXPECT_NEAR(96.0 * c.factor, pierce.GetCurveBox().maxX - pierce.GetCurveBox().minX, 1e-9);
        EXPECT_NEAR(96.0 * c.factor, pierce.GetCurveBox().maxY - pierce.GetCurveBox().minY, 1e-9);
    }
}

TEST(Pierce, CloneCarriesTheMatrixButNoPoints)
{
    auto square = MakeRect(0, 0, 96, 96);
    CZR_NuboPierceSettings settings;
    std::unique_ptr<CZR_NuboObject> pierce = settings.BuildPierce(*square);
    ASSERT_NE(nullptr, pierce);
    // One inch to the right shows up as 96 units in the matrix's translation, m[2][0].
    pierce->Move(1.0, 0.0, kMatrixCommit);
    pierce->SetFillColor(0x00AA00);
    std::unique_ptr<CZR_NuboObject> copy = pierce->Clone(kCloneGeometry, 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(kObjectKindPierce, copy->GetKind());
    EXPECT_EQ(0u, copy->OwnPathList().Count());
    EXPECT_DOUBLE_EQ(96.0, copy->GetMatrix().m[2][0]);
    COLORREF fill = 0;
    copy->GetFillColor(fill);
    EXPECT_EQ(0x00AA00u, fill);
    // The owner rebuilds the points.
    EXPECT_TRUE(square->SetPierceSettings(&settings, true));
    ASSERT_NE(nullptr, square->GetPierceObject());
    // Building again on top of the points already there still leaves a single displayed sub-path.
    EXPECT_TRUE(square->RebuildPierce());
    EXPECT_EQ(1u, square->GetPathList(kOutlineDisplayed)->Count());
}

TEST(Pierce, CrossesAreDrawnOnlyForOutlineFillOrCutView)
{
    auto line = MakePolyline({20, 20, 60, 20}, false);
    CZR_NuboPierceSettings settings;
    // This is 40 units, the length of the line, so the points fall on its two ends.
    settings.value = 40.0 / 96.0;
    std::unique_ptr<CZR_NuboObject> pierce = settings.BuildPierce(*line);
    ASSERT_NE(nullptr, pierce);
    struct Case {
        uint32_t flags;
        bool drawn;
    } cases[] = {{0x40, false}, {0x2000, true}, {0x1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A new surface for each case keeps a cross drawn earlier from being read as this one's.
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(80, 40, 1));
        context.FillBackground(0xFFFFFF);
        pierce->Draw(context, c.flags, 0x000000, 0x000000);
        EXPECT_EQ(0, context.GetSaveDepth());
        cairo_surface_t* surface = context.GetSurface();
        // Cairo needs pending drawing flushed before the pixel memory is read directly.
        cairo_surface_flush(surface);
        // The cross at (60, 20) passes through the pixel at (62, 22).
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(surface) + 22 * cairo_image_surface_get_stride(surface) + 62 * 4);
        // The low byte is 255 on the white background; the limit of 200 also accepts a pixel the
        // black stroke covers only partly.
        EXPECT_EQ(c.drawn, (pixel & 0xFF) < 200) << std::hex << pixel;
    }
}

} // namespace unity_PierceTest
