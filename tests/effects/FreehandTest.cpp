// Freehand strokes: the pencil's fitted curve, the brush and eraser stamps and their traced
// outline, and the lasso's polygon.

#include "core/GraphicsContext.h"
#include "document/NuboObjectShapeFreehand.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>

namespace unity_FreehandTest {

namespace {

constexpr double kInch = 96.0;

std::vector<double> StampCentresX(const std::vector<FreehandStamp>& stamps)
{
    std::vector<double> xs;
    for (const FreehandStamp& stamp : stamps)
        xs.push_back((stamp.minX + stamp.maxX) / 2.0);
    return xs;
}

// A brush of the size (document units) dragged through the points (document units), painted.
std::unique_ptr<CZR_NuboObjectShapeFreehandBrush> Stroke(double size, int32_t shape, std::vector<PointD> points)
{
    auto brush = std::make_unique<CZR_NuboObjectShapeFreehandBrush>();
    EXPECT_TRUE(brush->SetBrush(size / kInch, shape));
    CZR_NuboGraphicsContext screen;
    EXPECT_TRUE(screen.CreateSurface(16, 16, 1));
    for (const PointD& p : points) {
        brush->AddPoint(p.x / kInch, p.y / kInch);
        brush->PaintPendingStamps(screen);
    }
    return brush;
}

} // namespace

TEST(Freehand, StampsAreLaidEveryTwentiethOfTheTip)
{
    struct Case {
        double size;
        std::vector<double> centres;
    } cases[] = {
        // Size 20: a step of 1.0; the loop stops when exactly one step is left.
        {20, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
        // Size 4: the step is 0.5, not 0.2.
        {4, {0, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto brush = Stroke(c.size, 0, {{0, 0}, {10, 0}});
        const std::vector<double> xs = StampCentresX(brush->GetTrail().painted);
        ASSERT_EQ(c.centres.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(c.centres[i], xs[i], 1e-9) << i;
        EXPECT_TRUE(brush->GetTrail().pending.empty());
    }
}

TEST(Freehand, BrushShapes)
{
    // A click: the tip's outline centred on the point.
    auto click = Stroke(20, 1, {{100, 50}});
    std::unique_ptr<CZR_NuboObjectShape> square = click->BuildShape();
    ASSERT_NE(nullptr, square);
    EXPECT_NEAR(90, square->GetCurveBox().minX, 1e-9);
    EXPECT_NEAR(60, square->GetCurveBox().maxY, 1e-9);
    EXPECT_NEAR(400, AreaOf(*square), 1e-6);

    // A drag: the traced outline of the stamps, where they were painted.
    auto drag = Stroke(20, 0, {{100, 100}, {200, 100}});
    std::unique_ptr<CZR_NuboObjectShape> band = drag->BuildShape();
    ASSERT_NE(nullptr, band);
    const double expected = 100 * 20 + M_PI * 10 * 10;
    EXPECT_NEAR(expected, AreaOf(*band), expected * 0.02);
    EXPECT_NEAR(90, band->GetCurveBox().minX, 1.0);
    EXPECT_NEAR(210, band->GetCurveBox().maxX, 1.0);
    EXPECT_NEAR(90, band->GetCurveBox().minY, 1.0);
    EXPECT_NEAR(110, band->GetCurveBox().maxY, 1.0);

    // Nothing painted, nothing to trace; a trace surface past 2^27 pixels gives none.
    CZR_NuboObjectShapeFreehandBrush unpainted;
    unpainted.AddPoint(1, 1);
    EXPECT_EQ(nullptr, unpainted.BuildShape());
    auto huge = Stroke(20, 0, {{0, 0}, {12000, 12000}});
    EXPECT_EQ(nullptr, huge->BuildShape());
}

TEST(Freehand, TipChangesOnlyWhenAskedFor)
{
    CZR_NuboObjectShapeFreehandBrush brush;
    ASSERT_TRUE(brush.SetBrush(0.25, 0));
    const CZR_NuboSubPath* outline = brush.GetTrail().outline.get();
    EXPECT_TRUE(brush.SetBrush(0.25, 0));
    EXPECT_EQ(outline, brush.GetTrail().outline.get());
    EXPECT_FALSE(brush.SetBrush(0.0, 0));
    EXPECT_FALSE(brush.SetBrush(NAN, 1));
    EXPECT_NEAR(24.0, brush.GetTrail().size, 1e-12);

    // The eraser without its fill flag paints nothing, but its stamps are kept.
    CZR_NuboObjectShapeFreehandErase eraser;
    ASSERT_TRUE(eraser.SetEraser(10.0 / kInch, 0, false));
    CZR_NuboGraphicsContext screen;
    ASSERT_TRUE(screen.CreateSurface(64, 64, 1));
    screen.FillBackground(0xFFFFFF);
    eraser.AddPoint(32 / kInch, 32 / kInch);
    eraser.AddPoint(40 / kInch, 32 / kInch);
    cairo_set_source_rgb(screen.GetCairo(), 0, 0, 0);
    eraser.PaintPendingStamps(screen);
    cairo_new_path(screen.GetCairo());
    EXPECT_GT(eraser.GetTrail().painted.size(), 2u);
    cairo_surface_t* pixels = screen.GetSurface();
    cairo_surface_flush(pixels);
    const uint32_t centre = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pixels) +
                                                               32 * cairo_image_surface_get_stride(pixels) + 36 * 4);
    EXPECT_EQ(0xFFu, centre & 0xFF); // still white
    EXPECT_NEAR((40 - 15) / kInch, eraser.GetCursorBox().minX, 1e-12);
    EXPECT_NE(nullptr, eraser.BuildShape());
}

TEST(Freehand, PencilAndLasso)
{
    // With a smoothing error of 0 no run of three or more points is accepted: every two
    // neighbouring points of the simplified run get a cubic of their own.
    CZR_NuboObjectShapeFreehand pencil;
    pencil.smoothingError = 0.0;
    for (double x : {0.0, 10.0, 20.0, 30.0, 40.0})
        pencil.AddPoint(x / kInch, (std::fmod(x, 20.0) == 0.0 ? 0.0 : 10.0) / kInch);
    std::unique_ptr<CZR_NuboObjectShape> curve = pencil.BuildShape();
    ASSERT_NE(nullptr, curve);
    ASSERT_EQ(1u, curve->OwnPathList().Count());
    EXPECT_EQ(5u, AnchorsOf(*curve->OwnPathList().SubPathAt(0)).size());
    EXPECT_EQ(13u, curve->OwnPathList().CountNodes());

    // With the default error the same points fit fewer curves.
    CZR_NuboObjectShapeFreehand smooth;
    for (int i = 0; i <= 50; ++i)
        smooth.AddPoint(i / kInch, 20.0 * std::sin(i / 8.0) / kInch);
    std::unique_ptr<CZR_NuboObjectShape> fitted = smooth.BuildShape();
    ASSERT_NE(nullptr, fitted);
    EXPECT_LT(AnchorsOf(*fitted->OwnPathList().SubPathAt(0)).size(), 10u);

    CZR_NuboObjectShapeFreehandLasso lasso;
    lasso.AddPoint(0, 0);
    lasso.AddPoint(1, 0);
    lasso.AddPoint(0, 1);
    std::unique_ptr<CZR_NuboObjectShape> triangle = lasso.BuildShape();
    ASSERT_NE(nullptr, triangle);
    const CZR_NuboSubPath& ring = *triangle->OwnPathList().SubPathAt(0);
    EXPECT_TRUE(ring.closed);
    EXPECT_EQ(4u, AnchorsOf(ring).size());
    EXPECT_NEAR(96.0 * 96.0 / 2.0, AreaOf(*triangle), 1e-6);

    // Without points neither gives a shape.
    CZR_NuboObjectShapeFreehand none;
    EXPECT_EQ(nullptr, none.BuildShape());
    CZR_NuboObjectShapeFreehandLasso empty;
    EXPECT_EQ(nullptr, empty.BuildShape());
}

} // namespace unity_FreehandTest
