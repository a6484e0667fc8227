#include "document/ProjectPreview.h"

#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "tests/document/DocumentTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

namespace unity_ProjectPreviewTest {

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << c.r << "," << c.g << "," << c.b;
}

Rgb PixelAt(cairo_surface_t* surface, int x, int y)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
}

} // namespace

TEST(ProjectPreview, LayoutSizes)
{
    const struct {
        double scale;
        bool horizontal;
        double width, height;
        int pictureWidth, pictureHeight, matLeft;
    } cases[] = {
        {0.5, true, 12, 12, 664, 664, 44},
        {0.5, true, 24, 12, 24 * 48 + 88, 664, 44},
        {0.5, false, 24, 12, 664, 24 * 48 + 88, 44},
        {1.0, true, 12.9, 12.2, 12 * 96 + 176, 12 * 96 + 176, 88},
    };
    for (const auto& c : cases) {
        const ProjectPreviewLayout layout = ComputeProjectPreviewLayout(c.scale, c.horizontal, c.width, c.height);
        EXPECT_EQ(c.pictureWidth, layout.width);
        EXPECT_EQ(c.pictureHeight, layout.height);
        EXPECT_EQ(c.matLeft, layout.matLeft);
        EXPECT_EQ(c.matLeft, layout.matTop);
    }
}

TEST(ProjectPreview, PictureWrittenAsPng)
{
    CZR_NuboDocument document;
    double width = 0, height = 0;
    document.GetMatSize(width, height);
    CZR_NuboGraphicsContext context;
    context.SetScale(0.5);
    ASSERT_TRUE(RenderProjectPreview(context, document.GetOrientation() != kMatVertical, &document, width, height));
    const auto path = DocumentTestFolder() / "preview.png";
    ASSERT_TRUE(context.WritePng(PathOf(path)));

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png));
    EXPECT_EQ(664, cairo_image_surface_get_width(png));
    EXPECT_EQ(664, cairo_image_surface_get_height(png));
    const int left = 44; // 6 + 18 + 20
    const struct {
        const char* what;
        int x, y;
        Rgb colour;
    } pixels[] = {
        {"background", 2, 2, {255, 248, 219}},
        {"black frame", 18, 332, {0, 0, 0}},
        {"inside an inch of the mat", left + 48 + 24, left + 48 + 24, {255, 255, 255}},
        {"an inch line", left + 48, left + 48 + 24, {195, 218, 234}},
        {"the half-way line", left + 6 * 48, left + 48 + 24, {114, 162, 197}},
        {"the mat's left edge", left, left + 3 * 48 + 24, {114, 162, 197}},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(p.colour, PixelAt(png, p.x, p.y)) << p.what;
    cairo_surface_destroy(png);
}

TEST(ProjectPreview, UnusableSizesAndHugeMats)
{
    CZR_NuboGraphicsContext context;
    context.SetScale(0.5);
    EXPECT_FALSE(RenderProjectPreview(context, true, nullptr, std::nan(""), 12.0));
    EXPECT_FALSE(RenderProjectPreview(context, true, nullptr, 0.0, 12.0));
    context.SetScale(0.0);
    EXPECT_FALSE(RenderProjectPreview(context, true, nullptr, 12.0, 12.0));
    // A 1200-inch mat is drawn at a smaller scale instead of a picture of gigabytes.
    context.SetScale(0.5);
    ASSERT_TRUE(RenderProjectPreview(context, true, nullptr, 1200.0, 24.0));
    EXPECT_LE(context.GetWidth(), 4096);
    EXPECT_GT(context.GetWidth(), 1000);
}

} // namespace unity_ProjectPreviewTest
