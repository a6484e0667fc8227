#include "document/NuboObject.h"

#include "core/GraphicsContext.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace unity_NuboObjectThumbnailTest {

namespace {

struct Pixel {
    int r = -1;
    int g = -1;
    int b = -1;
};

// Reads a PNG file back and returns the pixel at (x, y) without premultiplication (all opaque).
Pixel PixelOfPng(const std::filesystem::path& path, int x, int y, int* width = nullptr)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    Pixel pixel;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        if (width)
            *width = cairo_image_surface_get_width(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        pixel = {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
    }
    cairo_surface_destroy(surface);
    return pixel;
}

} // namespace

TEST(NuboObjectThumbnail, LayerThumbnailShowsTheLayerScaledIntoTheSquare)
{
    TestContainer root(kObjectKindPageRoot);
    auto* layer = AddTo(root, std::make_unique<TestContainer>());
    // A wide red shape on the left and a blue one on the right, filled, without outlines.
    auto red = MakeRectangle(0, 0, 2, 1);
    red->SetFillColor(0x0000FF);
    red->SetStrokeType(kStrokeNone);
    auto blue = MakeRectangle(2, 0, 4, 1);
    blue->SetFillColor(0xFF0000);
    blue->SetStrokeType(kStrokeNone);
    blue->SetVisible(false); // hidden leaves show in the thumbnail too
    AddTo(*layer, std::move(red));
    AddTo(*layer, std::move(blue));

    CZR_NuboGraphicsContext* thumbnail = layer->GetLayerThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FALSE(layer->IsThumbnailStale());
    EXPECT_EQ(layer->GetLayerThumbnail(), thumbnail); // current: the same picture
    const auto folder = DocumentTestFolder();
    const auto png = folder / "layer.png";
    ASSERT_TRUE(thumbnail->WritePng(PathOf(png)));

    int width = 0;
    const Pixel border = PixelOfPng(png, 0, 13, &width);
    EXPECT_EQ(width, 26);
    EXPECT_EQ(border.r, 0);
    EXPECT_EQ(border.g, 0);
    EXPECT_EQ(border.b, 0);
    // The 4 x 1 inch layer fills the 22 pixel wide area, centred: rows 10 to 15. Thumbnails fill
    // at 80 % over white, so a full channel stays 255 and an empty one becomes 51.
    const Pixel left = PixelOfPng(png, 6, 13);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.g, 51);
    EXPECT_EQ(left.b, 51);
    const Pixel right = PixelOfPng(png, 19, 13);
    EXPECT_EQ(right.r, 51);
    EXPECT_EQ(right.b, 255);
    const Pixel above = PixelOfPng(png, 6, 4);
    EXPECT_EQ(above.r, 255);
    EXPECT_EQ(above.g, 255);
    EXPECT_EQ(above.b, 255);

    // A change marks it stale; the next request draws it again.
    layer->GetChild(0)->SetFillColor(0x00FF00);
    EXPECT_TRUE(layer->IsThumbnailStale());
    ASSERT_TRUE(layer->GetLayerThumbnail()->WritePng(PathOf(png)));
    const Pixel green = PixelOfPng(png, 6, 13);
    EXPECT_EQ(green.r, 51);
    EXPECT_EQ(green.g, 255);
}

} // namespace unity_NuboObjectThumbnailTest
