// The printer device of print-and-cut: the page's transform (a quarter turn by the mat height, the
// scale to printer dots, the unprintable margin) and the drawing of a page's leaf objects.

#include "core/GraphicsContext.h"
#include "devices/printer/NuboDevicePrinter.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace unity_PrinterDeviceTest {

namespace {

struct Mapped {
    double x, y;
};

Mapped Map(CZR_NuboGraphicsContext& context, double x, double y)
{
    cairo_user_to_device(context.GetCairo(), &x, &y);
    return {x, y};
}

} // namespace

// A 12-inch mat on a 600-dot printer: translated by 7200 dots and turned a quarter turn before the
// scale of 6.25; a turned page is not turned, and document x 0 lands offsetX before the printable
// area, on the paper's edge.
TEST(PrinterDevice, PageTransform)
{
    CZR_NuboDocument document;
    ASSERT_TRUE(document.SetMatSize(12000, 12000));
    NuboPrinterOptions options;
    options.dpiX = options.dpiY = 600;
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(16, 16, kSurfaceArgb32));

    document.SetOrientation(kMatHorizontal, false);
    context.Save();
    CZR_NuboDevicePrinter::SetPageTransform(document, options, context);
    const Mapped origin = Map(context, 0, 0), alongX = Map(context, 96, 0), alongY = Map(context, 0, 96);
    context.Restore();
    EXPECT_NEAR(origin.x, 7200, 1e-9);
    EXPECT_NEAR(origin.y, 0, 1e-9);
    EXPECT_NEAR(alongX.x, 7200, 1e-9);
    EXPECT_NEAR(alongX.y, 600, 1e-9);
    EXPECT_NEAR(alongY.x, 6600, 1e-9);
    EXPECT_NEAR(alongY.y, 0, 1e-9);

    document.SetOrientation(kMatVertical, false);
    options.offsetX = 100;
    options.offsetY = 50;
    context.Save();
    CZR_NuboDevicePrinter::SetPageTransform(document, options, context);
    const Mapped upright = Map(context, 0, 0), inch = Map(context, 96, 96);
    context.Restore();
    EXPECT_NEAR(upright.x, -100, 1e-9);
    EXPECT_NEAR(upright.y, -50, 1e-9);
    EXPECT_NEAR(inch.x, 500, 1e-9);
    EXPECT_NEAR(inch.y, 550, 1e-9);
}

// A square one inch from the corner of an upright page at 72 dots per inch is drawn there; a page
// without objects draws nothing; no page, nothing printed.
TEST(PrinterDevice, DrawsThePageObjects)
{
    CZR_NuboDocument document;
    ASSERT_TRUE(document.SetMatSize(12000, 12000));
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    ASSERT_NE(page, nullptr);
    std::unique_ptr<CZR_NuboObject> square = MakeRect(96, 96, 192, 192);
    ASSERT_TRUE(page->AddObject(square, 0, nullptr));
    NuboPrinterOptions options;
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(300, 300, kSurfaceArgb32));
    CZR_NuboDevicePrinter printer;
    ASSERT_TRUE(printer.DrawPage(&document, page, options, context));
    ImagePixels pixels;
    ASSERT_TRUE(context.CopyToImage(pixels));
    auto alpha = [&](int x, int y) { return pixels.pixels[(size_t(y) * pixels.width + x) * 4 + 3]; };
    // The outline runs along x = 72 and y = 72 dots.
    EXPECT_GT(alpha(72, 100), 0);
    EXPECT_GT(alpha(100, 72), 0);
    EXPECT_EQ(alpha(30, 30), 0);
    EXPECT_EQ(alpha(200, 200), 0);
    EXPECT_EQ(context.GetSaveDepth(), 0);
    EXPECT_FALSE(printer.DrawPage(&document, nullptr, options, context));
    EXPECT_FALSE(printer.PrintPage(&document, nullptr, options, nullptr));
}

} // namespace unity_PrinterDeviceTest
