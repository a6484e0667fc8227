/*
 * Checks a cairo-backed drawing context by drawing into it and then reading back raw surface
 * bytes, cairo settings or written files. Most tests create a surface first, draw, and pass the
 * surface to PixelAt, while SetPixel plants exact bytes where the arithmetic of a conversion
 * matters. Sizes, positions and colours are chosen so that a swapped channel, a shifted row or a
 * blended pixel gives a different number. Two hooks, the printing surface maker and the thumbnail
 * sharpener, are installed globally, so the tests that set them put null back before they end.
 * Pictures and PDF output go below the folder returned by TestFolder.
 */
#include "core/GraphicsContext.h"

#include "core/FilePath.h"
#include "platform/window/GdiFont.h"
#include "core/Gradient.h"
#include "platform/window/IconHandle.h"
#include "core/TextConversion.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace unity_GraphicsContextTest {

namespace {

// One pixel in the byte order that 32-bit cairo surfaces have in little-endian memory. The
// channels are int rather than uint8_t, so gtest prints failed values as numbers instead of
// characters.
struct Bgra {
    int b, g, r, a;
};

// Reads four bytes at the pixel, so it suits ARGB32 and RGB24 surfaces but not the one-byte A8
// format. Colours come back premultiplied, as cairo stores them. Coordinates are not checked;
// callers must stay inside the surface, and on a scaled context they are surface pixels rather
// than drawing units.
Bgra PixelAt(cairo_surface_t* surface, int x, int y)
{
    // Drawing may still be pending inside cairo; the flush makes the memory current before it is
    // read directly.
    cairo_surface_flush(surface);
    // Rows are found by the stride, in bytes, because cairo may pad a row beyond width × 4.
    const uint8_t* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    return Bgra{p[0], p[1], p[2], p[3]};
}

// Stores the four bytes as given, without premultiplying, so a test can plant any combination,
// even one cairo itself would not produce.
void SetPixel(cairo_surface_t* surface, int x, int y, Bgra value)
{
    cairo_surface_flush(surface);
    uint8_t* p = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    p[0] = uint8_t(value.b);
    p[1] = uint8_t(value.g);
    p[2] = uint8_t(value.r);
    p[3] = uint8_t(value.a);
    // Cairo has to be told that the memory changed behind its back, or it may go on using what it
    // cached from the old pixels.
    cairo_surface_mark_dirty(surface);
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// On a missing or broken file cairo returns an error surface instead of null, so callers check
// cairo_surface_status before they look at pixels. The deleter may be run on such an error surface
// as well.
SurfacePtr ReadPng(const std::filesystem::path& path)
{
    return SurfacePtr(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
}

// The box of the pixels that are more than faintly covered.
RECT InkBox(cairo_surface_t* surface)
{
    // The box starts inside out, so the first inked pixel replaces all four sides. With no ink at
    // all, right and bottom stay -1, which callers can test for. Unlike the usual RECT, right and
    // bottom are the last inked column and row, not one past them.
    RECT box{INT32_MAX, INT32_MAX, -1, -1};
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            if (PixelAt(surface, x, y).a > 64) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

} // namespace

// Pins the defaults before any CreateSurface call: no surface, no cairo context, kind 0, 96 dpi
// both ways and scale 1. Calls that draw must return quietly, and calls that deliver a picture
// must report failure.
TEST(GraphicsContext, NewContextHasNoSurface)
{
    CZR_NuboGraphicsContext gc;
    EXPECT_EQ(gc.GetSurface(), nullptr);
    EXPECT_EQ(gc.GetCairo(), nullptr);
    EXPECT_EQ(gc.GetKind(), 0);
    EXPECT_EQ(gc.GetSaveDepth(), 0);
    EXPECT_EQ(gc.GetResolutionX(), 96.0);
    EXPECT_EQ(gc.GetResolutionY(), 96.0);
    EXPECT_EQ(gc.GetScale(), 1.0);
    // Drawing and copying on an empty context are harmless.
    gc.FillRect(RECT{0, 0, 5, 5}, 0xFF);
    gc.DrawText(u"x", RECT{0, 0, 5, 5}, 0);
    gc.Restore();
    ImagePixels pixels;
    EXPECT_FALSE(gc.ToImage(pixels));
    EXPECT_FALSE(gc.WritePng(PathOf(TestFolder() / "none.png")));
}

// Covers how CreateSurface decides between keeping, replacing and dropping the surface. The steps
// build on one another through the single context, so their order matters.
TEST(GraphicsContext, SurfaceSizeAndKindRules)
{
    CZR_NuboGraphicsContext gc;
    // Sizes below 1 are raised to 1, so 0 by -5 becomes a 1 × 1 surface instead of a failure.
    ASSERT_TRUE(gc.CreateSurface(0, -5, kSurfaceArgb32));
    EXPECT_EQ(cairo_image_surface_get_width(gc.GetSurface()), 1);
    EXPECT_EQ(cairo_image_surface_get_height(gc.GetSurface()), 1);
    EXPECT_EQ(cairo_image_surface_get_format(gc.GetSurface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(gc.GetBitsPerPixel(), 32);
    EXPECT_EQ(cairo_get_fill_rule(gc.GetCairo()), CAIRO_FILL_RULE_EVEN_ODD);

    // Same size: the surface and its settings stay whatever kind is asked; only the kind field follows.
    ASSERT_TRUE(gc.CreateSurface(40, 30, kSurfaceArgb32));
    cairo_surface_t* surface = gc.GetSurface();
    // The width 7 serves as a mark on the cairo context. A context made anew would have cairo's
    // default of 2, so finding 7 later proves that the old one was kept.
    cairo_set_line_width(gc.GetCairo(), 7.0);
    ASSERT_TRUE(gc.CreateSurface(40, 30, kSurfaceAlpha8));
    EXPECT_EQ(gc.GetSurface(), surface);
    EXPECT_EQ(cairo_image_surface_get_format(gc.GetSurface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(gc.GetBitsPerPixel(), 32);
    EXPECT_EQ(gc.GetKind(), kSurfaceAlpha8);
    EXPECT_EQ(cairo_get_line_width(gc.GetCairo()), 7.0);

    // A new size makes a fresh surface and context of the kind asked.
    const struct {
        int32_t kind;
        cairo_format_t format;
        int32_t bits;
    } kinds[] = {
        {kSurfaceWindow, CAIRO_FORMAT_RGB24, 24},
        {kSurfaceAlpha8, CAIRO_FORMAT_A8, 8},
        {kSurfaceWindowOther, CAIRO_FORMAT_RGB24, 24},
        {kSurfaceArgb32, CAIRO_FORMAT_ARGB32, 32},
    };
    // Raised before each use, giving widths 51 to 54. Each pass thus asks for a size unlike the
    // last; with a repeated size the old surface would be kept and its format would not follow the
    // kind.
    int width = 50;
    for (const auto& k : kinds) {
        ASSERT_TRUE(gc.CreateSurface(++width, 20, k.kind)) << k.kind;
        EXPECT_EQ(cairo_image_surface_get_format(gc.GetSurface()), k.format) << k.kind;
        EXPECT_EQ(gc.GetBitsPerPixel(), k.bits) << k.kind;
        EXPECT_EQ(cairo_get_line_width(gc.GetCairo()), 2.0) << "a new context has cairo's defaults";
        EXPECT_EQ(gc.GetBounds().right, width);
        EXPECT_EQ(gc.GetBounds().bottom, 20);
    }

    // An unknown kind leaves nothing behind.
    EXPECT_FALSE(gc.CreateSurface(10, 10, 7));
    EXPECT_EQ(gc.GetSurface(), nullptr);
    EXPECT_EQ(gc.GetCairo(), nullptr);
    EXPECT_FALSE(gc.CreateSurface(10, 10, 0));

    // A surface cairo cannot make is a failure, not an unusable context.
    EXPECT_FALSE(gc.CreateSurface(100000, 10, kSurfaceArgb32));
    EXPECT_EQ(gc.GetCairo(), nullptr);
}

// With kSurfaceNone, creation succeeds and there is a cairo context to call, but GetSurface is
// null. Drawing has to be accepted without effect, while writing a thumbnail fails because there
// are no pixels to write.
TEST(GraphicsContext, ContextWithoutSurfaceDrawsNothing)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(10, 10, kSurfaceNone));
    EXPECT_EQ(gc.GetSurface(), nullptr);
    ASSERT_NE(gc.GetCairo(), nullptr);
    EXPECT_EQ(gc.GetBitsPerPixel(), 24);
    gc.FillBackground(0xFF);
    gc.DrawText(u"abc", RECT{0, 0, 10, 10}, 1);
    EXPECT_FALSE(gc.WriteThumbnail(PathOf(TestFolder() / "t.png")));
}

namespace {

// The surface maker is a plain function that receives only a device context and a size, so the
// output path reaches it through this variable. It must be set before a printer surface is
// created.
std::filesystem::path g_printFile;

// Stands in for a print layer by making a PDF surface. The device context is ignored, and cairo
// takes the width and height as points.
cairo_surface_t* MakeTestPrintSurface(HDC, int width, int height)
{
    return cairo_pdf_surface_create(g_printFile.c_str(), width, height);
}

} // namespace

TEST(GraphicsContext, PrintingSurfaceComesFromThePrintLayer)
{
    CZR_NuboGraphicsContext gc;
    EXPECT_FALSE(gc.CreateSurface(200, 100, kSurfacePrinter)) << "no print layer installed";
    EXPECT_EQ(gc.GetCairo(), nullptr);

    g_printFile = TestFolder() / "job.pdf";
    // The maker is global state shared by all contexts, which is why it is taken out again before
    // the test ends.
    SetPrintingSurfaceMaker(&MakeTestPrintSurface);
    {
        // The inner block matters: cairo completes a PDF only when its surface is finished or
        // destroyed, so the printer context has to be gone before the file is read.
        CZR_NuboGraphicsContext printer;
        ASSERT_TRUE(printer.CreateSurface(200, 100, kSurfacePrinter));
        EXPECT_EQ(printer.GetBitsPerPixel(), 24);
        printer.FillRect(RECT{10, 10, 50, 50}, 0x0000FF);
    }
    SetPrintingSurfaceMaker(nullptr);
    EXPECT_EQ(ReadFileText(g_printFile).substr(0, 5), "%PDF-");
}

// A COLORREF keeps red in its lowest byte, whereas the surface stores blue first. The test follows
// colours through that reordering and then checks replacing and clearing.
TEST(GraphicsContext, ColoursFromColorref)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(20, 20, kSurfaceArgb32));
    gc.FillBackground(RGB(255, 0, 0));
    const Bgra red = PixelAt(gc.GetSurface(), 5, 5);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(red.a, 255);

    // All three channels differ here, so swapping any two of them would be noticed.
    gc.FillRect(RECT{0, 0, 10, 20}, RGB(0, 0x80, 0xFF));
    const Bgra filled = PixelAt(gc.GetSurface(), 5, 5);
    EXPECT_EQ(filled.r, 0);
    EXPECT_EQ(filled.g, 0x80);
    EXPECT_EQ(filled.b, 0xFF);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 15, 5).r, 255) << "only the rectangle is filled";

    // FillRectAlpha replaces the pixels instead of blending over the red.
    gc.FillRectAlpha(RECT{10, 0, 20, 10}, RGB(0, 0, 255), 0.5);
    // Half-opaque blue is stored premultiplied: 255 × 0.5 is about 128 for both blue and alpha.
    // Blending over the opaque red would have left alpha at 255 and red near 128.
    const Bgra replaced = PixelAt(gc.GetSurface(), 15, 5);
    EXPECT_EQ(replaced.r, 0);
    EXPECT_NEAR(replaced.b, 128, 1);
    EXPECT_NEAR(replaced.a, 128, 1);
    EXPECT_EQ(gc.GetSaveDepth(), 0);

    gc.Clear();
    EXPECT_EQ(PixelAt(gc.GetSurface(), 5, 5).a, 0);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 15, 15).a, 0);
}

// Clip saves the cairo state before it narrows the drawing area, so each Clip needs a matching
// Restore. The flag says whether the current path survives the clipping.
TEST(GraphicsContext, SaveDepthFollowsSavesAndRestores)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(20, 20, kSurfaceArgb32));
    gc.AddRect(RECT{0, 0, 10, 10});
    gc.Clip(false);
    EXPECT_EQ(gc.GetSaveDepth(), 1);
    EXPECT_FALSE(cairo_has_current_point(gc.GetCairo())) << "the path is cleared";
    gc.FillBackground(RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(gc.GetSurface(), 5, 5).g, 255);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 15, 15).a, 0) << "clipped";
    gc.Restore();
    EXPECT_EQ(gc.GetSaveDepth(), 0);

    gc.AddRect(RECT{0, 0, 10, 10});
    gc.Clip(true);
    EXPECT_TRUE(cairo_has_current_point(gc.GetCairo())) << "the path is kept";
    gc.Restore();

    // A restore without a save would put cairo into an error state for good; it does nothing.
    gc.Restore();
    // The depth must stay at 0 rather than go to -1, or a later save would be counted wrongly.
    EXPECT_EQ(gc.GetSaveDepth(), 0);
    EXPECT_EQ(cairo_status(gc.GetCairo()), CAIRO_STATUS_SUCCESS);
}

// Probes single pixels on the edges and corners of a rounded rectangle and a sunken frame, since
// exact antialiased values would be too brittle to compare.
TEST(GraphicsContext, RoundRectCornersAndSunkenFrame)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(60, 60, kSurfaceArgb32));
    gc.FillRoundRect(RECT{10, 10, 50, 50}, RGB(0, 0, 0), 10.0);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 30, 30).a, 255);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 30, 10).a, 255) << "straight top edge";
    // With radius 10 the corner's arc is centred at (40, 40). The centre of pixel (49, 49) lies
    // about 13.4 away, outside the arc, so it is hardly covered.
    EXPECT_LT(PixelAt(gc.GetSurface(), 49, 49).a, 64) << "rounded bottom-right corner";
    EXPECT_LT(PixelAt(gc.GetSurface(), 10, 10).a, 64) << "the top-left wedge stays open";

    gc.Clear();
    gc.DrawSunkenFrame(RECT{10, 10, 50, 50});
    EXPECT_EQ(cairo_get_line_width(gc.GetCairo()), 1.0);
    // The frame's lines reach just outside the rectangle: row 9 is above its top at 10, and row 50
    // is the first row past its bottom. The line width of 1 stays set on the context afterwards.
    EXPECT_GT(PixelAt(gc.GetSurface(), 30, 9).a, 0) << "grey top line";
    EXPECT_GT(PixelAt(gc.GetSurface(), 30, 50).a, 0) << "white bottom line";
    EXPECT_EQ(PixelAt(gc.GetSurface(), 30, 30).a, 0);
}

// Traces the conversions between cairo's premultiplied blue-first bytes and the picture's straight
// red-first bytes, with numbers that reveal the rounding. The four pixels cover partial alpha,
// full alpha, zero alpha and a colour larger than its alpha.
TEST(GraphicsContext, UnpremultiplyAndPremultiplyArithmetic)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(4, 1, kSurfaceArgb32));
    // Surface bytes blue, green, red, alpha (premultiplied).
    SetPixel(gc.GetSurface(), 0, 0, Bgra{64, 32, 16, 128});
    SetPixel(gc.GetSurface(), 1, 0, Bgra{10, 20, 30, 255});
    SetPixel(gc.GetSurface(), 2, 0, Bgra{10, 20, 30, 0});
    SetPixel(gc.GetSurface(), 3, 0, Bgra{200, 0, 0, 100}); // not valid premultiplied data

    ImagePixels image;
    ASSERT_TRUE(gc.ToImage(image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 1);
    ASSERT_EQ(image.bitsPerPixel, 32);
    // Unpremultiplying is channel × 255 / alpha, cut down to a whole number: 16, 32 and 64 at
    // alpha 128 give 31, 63 and 127. At alpha 0 there is nothing to divide by, and the colours
    // pass unchanged. The last pixel would give 200 × 255 / 100 = 510 and is capped at 255.
    const uint8_t expected[16] = {31, 63, 127, 128, 30, 20, 10, 255, 30, 20, 10, 0, 0, 0, 255, 100};
    EXPECT_EQ(std::memcmp(image.pixels.get(), expected, 16), 0);

    ImagePixels raw;
    ASSERT_TRUE(gc.CopyToImage(raw));
    // CopyToImage only reorders the channels: the first pixel keeps its premultiplied 16, 32 and
    // 64.
    const uint8_t rawExpected[4] = {16, 32, 64, 128};
    EXPECT_EQ(std::memcmp(raw.pixels.get(), rawExpected, 4), 0);

    // 32-bit pictures are premultiplied with truncation; 24- and 8-bit ones are opaque.
    const uint8_t rgba[8] = {200, 100, 50, 128, 1, 2, 3, 0};
    ASSERT_TRUE(gc.DrawImage(ImagePixelsView{2, 1, 32, rgba}, 0, 0, false));
    const Bgra drawn = PixelAt(gc.GetSurface(), 0, 0);
    EXPECT_EQ(drawn.b, 25);
    EXPECT_EQ(drawn.g, 50);
    EXPECT_EQ(drawn.r, 100);
    EXPECT_EQ(drawn.a, 128);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 1, 0).a, 0);

    const uint8_t rgb[3] = {7, 8, 9};
    ASSERT_TRUE(gc.DrawImage(ImagePixelsView{1, 1, 24, rgb}, 2, 0, false));
    const Bgra opaque = PixelAt(gc.GetSurface(), 2, 0);
    EXPECT_EQ(opaque.r, 7);
    EXPECT_EQ(opaque.g, 8);
    EXPECT_EQ(opaque.b, 9);
    EXPECT_EQ(opaque.a, 255);

    const uint8_t grey[1] = {77};
    ASSERT_TRUE(gc.DrawImage(ImagePixelsView{1, 1, 8, grey}, 3, 0, false));
    const Bgra g = PixelAt(gc.GetSurface(), 3, 0);
    EXPECT_EQ(g.r, 77);
    EXPECT_EQ(g.g, 77);
    EXPECT_EQ(g.b, 77);
    EXPECT_EQ(g.a, 255);

    // A depth of 16 and a null pixel pointer are both refused with false.
    EXPECT_FALSE(gc.DrawImage(ImagePixelsView{1, 1, 16, grey}, 0, 0, false));
    EXPECT_FALSE(gc.DrawImage(ImagePixelsView{1, 1, 8, nullptr}, 0, 0, false));
}

// Places one picture partly or wholly outside the surface. Column and row can be read from each
// grey value, so a wrong offset shows up as a wrong number.
TEST(GraphicsContext, DrawImageClipsToTheSurface)
{
    // A 30 x 4 grey ramp: column c has the value c + 1, row r adds 50 × r.
    uint8_t picture[30 * 4];
    // The largest value is 30 + 150 = 180, so nothing wraps in a byte, and 0 never occurs as a
    // picture value.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 30; ++c)
            picture[r * 30 + c] = uint8_t(c + 1 + 50 * r);
    const ImagePixelsView view{30, 4, 8, picture};

    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(40, 6, kSurfaceArgb32));
    ASSERT_TRUE(gc.DrawImage(view, 30, 0, false)); // surface width − 10
    EXPECT_EQ(PixelAt(gc.GetSurface(), 30, 0).r, 1);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 39, 0).r, 10) << "ten columns copied";
    EXPECT_EQ(PixelAt(gc.GetSurface(), 29, 0).a, 0);

    // Positions left of and above the surface copy only the part that lands on it.
    gc.Clear();
    ASSERT_TRUE(gc.DrawImage(view, -25, -2, false));
    // With the picture at (-25, -2), surface pixel (0, 0) shows column 25 of row 2, which is 26 +
    // 100. Pixel (4, 1) shows the last column of the last row, and column 5 is already past the
    // picture.
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 0).r, 26 + 100);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 4, 1).r, 30 + 150);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 5, 0).a, 0);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 2).a, 0);

    // Bottom-up takes the picture's last row first.
    gc.Clear();
    ASSERT_TRUE(gc.DrawImage(view, 0, 0, true));
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 0).r, 1 + 150);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 3).r, 1);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 4).a, 0);

    // Bottom-up at a negative position still pairs each surface row with its picture row.
    gc.Clear();
    ASSERT_TRUE(gc.DrawImage(view, 0, -1, true));
    // Bottom-up at -1 hides the picture's last row, so surface row 0 shows picture row 2 (1 + 100)
    // and surface row 2 shows picture row 0.
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 0).r, 1 + 100);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 0, 2).r, 1);

    // Far outside: nothing is copied and nothing breaks.
    EXPECT_TRUE(gc.DrawImage(view, 1000, -1000, false));
    // These are the ends of the 32-bit range. INT32_MAX plus the picture's height does not fit in
    // 32 bits, so a clip worked out in plain int would overflow.
    EXPECT_TRUE(gc.DrawImage(view, INT32_MIN, INT32_MAX, false));
}

namespace {

// The picture class's shape, as the template conveniences expect it.
class FakeImage {
public:
    // Takes over the pixel buffer; a buffer held before is freed by the move. The size is trusted
    // to match the data, and the call cannot fail.
    bool Create(int w, int h, int bits, std::unique_ptr<uint8_t[]> data)
    {
        width = w;
        height = h;
        bitsPerPixel = bits;
        pixels = std::move(data);
        return true;
    }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerPixel() const { return bitsPerPixel; }
    const uint8_t* GetPixels() const { return pixels.get(); }

    int width = 0, height = 0, bitsPerPixel = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

} // namespace

TEST(GraphicsContext, ImageClassConveniences)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(3, 2, kSurfaceArgb32));
    SetPixel(gc.GetSurface(), 2, 1, Bgra{64, 32, 16, 128});
    std::unique_ptr<FakeImage> image = gc.ToImage<FakeImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 32);
    // The index is the blue byte of pixel (2, 1) in a row of three: (1 × 3 + 2) × 4 + 2 = 22. The
    // stored 64 at alpha 128 reads as 127 here, and as 64 in the raw copy below.
    EXPECT_EQ(image->pixels[(1 * 3 + 2) * 4 + 2], 127);

    FakeImage copy;
    ASSERT_TRUE(gc.CopyToImage(copy));
    EXPECT_EQ(copy.pixels[(1 * 3 + 2) * 4 + 2], 64);

    CZR_NuboGraphicsContext other;
    ASSERT_TRUE(other.CreateSurface(3, 2, kSurfaceArgb32));
    ASSERT_TRUE(other.DrawImage(*image, 0, 0, false));
    // Truncation in both directions costs one step: 64 was read out as 127, and 127 × 128 / 255
    // gives 63 on the way back. Alpha is not changed by the trip.
    EXPECT_EQ(PixelAt(other.GetSurface(), 2, 1).b, 63);
    EXPECT_EQ(PixelAt(other.GetSurface(), 2, 1).a, 128);
}

// The fourth byte of an RGB24 pixel is unused and holds no meaning, so ToImage has to supply 255
// as alpha itself. Alpha-only surfaces refuse both reading and drawing of pictures.
TEST(GraphicsContext, WindowSurfacesReadAsOpaque)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(2, 1, kSurfaceWindow));
    gc.FillBackground(RGB(10, 20, 30));
    ImagePixels image;
    ASSERT_TRUE(gc.ToImage(image));
    const uint8_t expected[4] = {10, 20, 30, 255};
    EXPECT_EQ(std::memcmp(image.pixels.get(), expected, 4), 0);

    CZR_NuboGraphicsContext mask;
    ASSERT_TRUE(mask.CreateSurface(2, 1, kSurfaceAlpha8));
    EXPECT_FALSE(mask.ToImage(image)) << "an alpha surface has no colours to give";
    const uint8_t grey[1] = {9};
    EXPECT_FALSE(mask.DrawImage(ImagePixelsView{1, 1, 8, grey}, 0, 0, false));
}

// The source is blue in columns 0 to 4 and red in 5 to 9, so the colour found in the target tells
// which source column landed there.
TEST(GraphicsContext, PaintOntoAndCopyTo)
{
    CZR_NuboGraphicsContext source;
    ASSERT_TRUE(source.CreateSurface(10, 10, kSurfaceArgb32));
    source.FillBackground(RGB(255, 0, 0));
    source.FillRect(RECT{0, 0, 5, 10}, RGB(0, 0, 255));

    CZR_NuboGraphicsContext target;
    ASSERT_TRUE(target.CreateSurface(20, 20, kSurfaceArgb32));
    source.PaintOnto(target, 5, 5);
    // Painted at (5, 5), target pixel (6, 6) comes from source (1, 1), which is blue, and (12, 12)
    // comes from (7, 7), which is red.
    EXPECT_EQ(PixelAt(target.GetSurface(), 6, 6).b, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 12, 12).r, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 2, 2).a, 0);

    // The source point (5, 0) lands on the rectangle's corner (0, 0): only the red half is copied.
    target.Clear();
    const POINT point{5, 0};
    const RECT rect{0, 0, 5, 5};
    source.CopyTo(&point, target, &rect);
    EXPECT_EQ(PixelAt(target.GetSurface(), 0, 0).r, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 4, 4).r, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 6, 6).a, 0);

    // Without point and rectangle: the whole destination from the source's corner.
    target.Clear();
    source.CopyTo(nullptr, target, nullptr);
    EXPECT_EQ(PixelAt(target.GetSurface(), 0, 0).b, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 9, 9).r, 255);
    // The target is 20 wide but the source only 10, so whatever lies beyond the source stays
    // transparent.
    EXPECT_EQ(PixelAt(target.GetSurface(), 15, 15).a, 0);
}

// Separates units, in which callers draw and place things, from surface pixels, which PixelAt and
// cairo's image size calls use. At scale 2, unit x covers pixels 2x and 2x + 1.
TEST(GraphicsContext, ADeviceScaleMakesMorePixelsAndKeepsDrawingInUnits)
{
    // The scale is kept within 1 to 4.
    CZR_NuboGraphicsContext clamped;
    for (auto [asked, kept] : {std::pair{0, 1}, {-3, 1}, {3, 3}, {9, 4}}) {
        clamped.SetDeviceScale(asked);
        EXPECT_EQ(clamped.GetDeviceScale(), kept) << asked;
    }

    // Every image kind holds scale x scale pixels a unit; bounds and drawing stay in units.
    for (int32_t kind : {kSurfaceArgb32, kSurfaceWindow, kSurfaceWindowOther, kSurfaceAlpha8}) {
        CZR_NuboGraphicsContext gc;
        gc.SetDeviceScale(2);
        ASSERT_TRUE(gc.CreateSurface(10, 5, kind)) << kind;
        EXPECT_EQ(gc.GetWidth(), 10);
        EXPECT_EQ(gc.GetHeight(), 5);
        EXPECT_EQ(cairo_image_surface_get_width(gc.GetSurface()), 20) << kind;
        EXPECT_EQ(cairo_image_surface_get_height(gc.GetSurface()), 10) << kind;
    }

    // A unit-wide line on a half unit covers two whole pixels, with nothing partly covered.
    CZR_NuboGraphicsContext source;
    source.SetDeviceScale(2);
    ASSERT_TRUE(source.CreateSurface(10, 10, kSurfaceArgb32));
    cairo_t* cr = source.GetCairo();
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_set_line_width(cr, 1);
    // One unit wide about 4.5, the line spans units 4 to 5, which are pixels 8 and 9 at scale 2.
    cairo_move_to(cr, 4.5, 0);
    cairo_line_to(cr, 4.5, 10);
    cairo_stroke(cr);
    for (int x = 6; x < 12; ++x)
        EXPECT_EQ(PixelAt(source.GetSurface(), x, 7).a, x == 8 || x == 9 ? 255 : 0) << x;

    // Copies between contexts of one scale are pixel for pixel, placed in units.
    CZR_NuboGraphicsContext target;
    target.SetDeviceScale(2);
    ASSERT_TRUE(target.CreateSurface(20, 20, kSurfaceArgb32));
    source.PaintOnto(target, 3, 0);
    // The offset of 3 units is 6 pixels, so the line's pixels 8 and 9 arrive at 14 and 15. Any
    // resampling would leave partly covered neighbours.
    for (int x = 12; x < 18; ++x)
        EXPECT_EQ(PixelAt(target.GetSurface(), x, 7).a, x == 14 || x == 15 ? 255 : 0) << x;
    target.Clear();
    const POINT from{4, 0};
    const RECT into{0, 0, 2, 2};
    source.CopyTo(&from, target, &into);
    // Source unit 4, pixel 8, lands on target pixel 0, so the line fills pixels 0 and 1. Pixel 2
    // is inside the rectangle but the source is empty there, and pixel 4 lies outside the 2-unit
    // rectangle.
    EXPECT_EQ(PixelAt(target.GetSurface(), 1, 1).b, 255);
    EXPECT_EQ(PixelAt(target.GetSurface(), 2, 1).a, 0);
    EXPECT_EQ(PixelAt(target.GetSurface(), 4, 1).a, 0);

    // The same size at another scale is a new surface; the same size and scale keeps the old one.
    cairo_surface_t* before = target.GetSurface();
    ASSERT_TRUE(target.CreateSurface(20, 20, kSurfaceArgb32));
    EXPECT_EQ(target.GetSurface(), before);
    // A changed scale takes effect at the next CreateSurface, which compares it along with the
    // size.
    target.SetDeviceScale(1);
    ASSERT_TRUE(target.CreateSurface(20, 20, kSurfaceArgb32));
    // The width tells the new surface from the old one, which had 40 pixels. The address would
    // prove nothing, as an allocator may hand out the same one again.
    EXPECT_EQ(cairo_image_surface_get_width(target.GetSurface()), 20);
    ImagePixels pixels;
    ASSERT_TRUE(source.ToImage(pixels));
    EXPECT_EQ(pixels.width, 20) << "pictures read back hold the surface's own pixels";

    // A context on no surface is not scaled.
    CZR_NuboGraphicsContext none;
    none.SetDeviceScale(2);
    EXPECT_TRUE(none.CreateSurface(10, 10, kSurfaceNone));
    EXPECT_EQ(none.GetSurface(), nullptr);
}

// Null windows and device contexts must give false, not a crash. The default IconHandle already
// reports 16 × 16, so its size alone does not show that it holds an icon.
TEST(GraphicsContext, DeviceContextCopiesNeedAWindowOrContext)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(10, 10, kSurfaceWindow));
    EXPECT_FALSE(gc.BlitToWindow(nullptr));
    EXPECT_FALSE(gc.BlitToDC(0, 0, nullptr, 0, 0, 10, 10));
    EXPECT_FALSE(gc.StretchBlitToDC(RECT{0, 0, 10, 10}, nullptr, RECT{0, 0, 10, 10}));
    IconHandle icon;
    EXPECT_EQ(icon.width, 16);
    EXPECT_EQ(icon.height, 16);
    EXPECT_FALSE(gc.DrawIcon(icon, 0, 0, 16, 16)) << "no icon";
    CZR_NuboGraphicsContext empty;
    EXPECT_EQ(empty.ToDibSection(nullptr), nullptr) << "no surface";
}

// A negative lfHeight in GDI means the character height without internal leading, so -12 has to
// become a cairo font size of 12.
TEST(GraphicsContext, FontSizeFromGdiFont)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(10, 10, kSurfaceArgb32));
    GdiFont font;
    EXPECT_EQ(font.GetLogFont().lfHeight, -12);
    EXPECT_EQ(std::u16string(font.GetLogFont().lfFaceName), u"Arial");
    gc.SetFont(font);
    cairo_matrix_t matrix;
    cairo_get_font_matrix(gc.GetCairo(), &matrix);
    EXPECT_EQ(matrix.yy, 12.0);
    EXPECT_STREQ(cairo_toy_font_face_get_family(cairo_get_font_face(gc.GetCairo())), "Arial");

    ASSERT_TRUE(font.SetSize(10));
    // The font has to be set again, because the context's font matrix is only read after SetFont
    // has passed on the new size.
    gc.SetFont(font);
    cairo_get_font_matrix(gc.GetCairo(), &matrix);
    EXPECT_EQ(matrix.yy, 10.0);
    EXPECT_FALSE(font.SetSize(0));
}

// Alignments 0, 1 and 2 put the text at the left, centre and right of the rectangle, and they
// double as indexes into the boxes. "HIH" reads the same from both sides and has upright stems at
// its ends, so the middle of its ink is the middle of the text.
TEST(GraphicsContext, TextSitsOnTheBottomAndFollowsTheAlignment)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(130, 30, kSurfaceArgb32));
    GdiFont font;
    font.SetSize(16);
    gc.SetFont(font);
    const RECT rect{10, 0, 110, 20};
    const int alignments[] = {0, 1, 2};
    RECT boxes[3];
    for (int alignment : alignments) {
        gc.Clear();
        gc.SetSourceColor(0);
        gc.DrawText(u"HIH", rect, alignment);
        EXPECT_EQ(gc.GetSaveDepth(), 0);
        boxes[alignment] = InkBox(gc.GetSurface());
        // Without ink, right is still -1; stopping here keeps the later comparisons from working
        // on an inside-out box.
        ASSERT_GE(boxes[alignment].right, 0) << "text drawn with alignment " << alignment;
        // Capitals stand on the baseline, the rectangle's bottom.
        EXPECT_NEAR(boxes[alignment].bottom, 19, 1) << alignment;
    }
    // The rectangle runs from 10 to 110, so the last column inside it is 109 and the middle is 60.
    // Two pixels of slack cover the blank margins beside the letters.
    EXPECT_NEAR(boxes[0].left, 10, 2);
    EXPECT_NEAR(boxes[2].right, 109, 2);
    EXPECT_NEAR((boxes[1].left + boxes[1].right) / 2.0, 60, 2);
    EXPECT_EQ(boxes[0].right - boxes[0].left, boxes[2].right - boxes[2].left);
}

// Relies on the default gradient running from black to white, so the red channel shows how far
// along the gradient a pixel lies.
TEST(GraphicsContext, GradientFill)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(101, 10, kSurfaceArgb32));
    CZR_NuboGradient gradient;
    gradient.SetLinear(0, 0, 100, 0);
    gc.AddRect(RECT{0, 0, 101, 10});
    // The first flag keeps the path after filling, and the number scales the opacity.
    gc.FillGradient(gradient, true, 1.0);
    EXPECT_TRUE(cairo_has_current_point(gc.GetCairo())) << "preserved path";
    EXPECT_EQ(gc.GetSaveDepth(), 0);
    EXPECT_LT(PixelAt(gc.GetSurface(), 0, 5).r, 3);
    // The pixel's centre is at 50.5, and 50.5 / 100 × 255 is about 129, inside the tolerance of 3.
    EXPECT_NEAR(PixelAt(gc.GetSurface(), 50, 5).r, 128, 3);
    EXPECT_GT(PixelAt(gc.GetSurface(), 100, 5).r, 252);
    EXPECT_EQ(PixelAt(gc.GetSurface(), 50, 5).a, 255);

    // The alpha scales every stop's opacity.
    cairo_new_path(gc.GetCairo());
    gc.Clear();
    gc.AddRect(RECT{0, 0, 101, 10});
    gc.FillGradient(gradient, false, 0.5);
    EXPECT_FALSE(cairo_has_current_point(gc.GetCairo()));
    EXPECT_NEAR(PixelAt(gc.GetSurface(), 50, 5).a, 128, 1);

    // Radial: from the centre (inner radius 0) out to the second radius point.
    CZR_NuboGradient radial;
    radial.type = kGradientRadial;
    radial.SetRadial(50, 5, 0, 50, 5, 50);
    gc.Clear();
    gc.AddRect(RECT{0, 0, 101, 10});
    gc.FillGradient(radial, false, 1.0);
    EXPECT_LT(PixelAt(gc.GetSurface(), 50, 5).r, 8);
    // Pixel 75 has its centre 25.5 from the middle, about half of the radius 50, hence roughly
    // half of 255.
    EXPECT_NEAR(PixelAt(gc.GetSurface(), 75, 5).r, 128, 6);

    // A transform that squashes the gradient squashes its circles into ellipses, and one that
    // slants it slants a linear gradient's bands; a flattening matrix still paints.
    struct Stretch {
        GradientMatrix matrix;
        int32_t type;
        int x, y, red;
    };
    // The matrix maps y to 0.25 × y + 37.5, which leaves 50 in place and turns the radius of 40
    // into 10 vertically.
    GradientMatrix squash; // a quarter as tall about (50, 50)
    squash.m[1][1] = 0.25;
    squash.m[2][1] = 37.5;
    GradientMatrix slant; // x grows by y
    slant.m[1][0] = 1.0;
    // Maps every y to 0. Such a matrix has no inverse, so the painting cannot depend on inverting
    // it.
    GradientMatrix flat;
    flat.m[1][1] = 0.0;
    // Under the squash, pixel (50, 55) is 5.5 below the centre, which counts as 22 of 40 and gives
    // 140; at (50, 60) it is 42, past the edge, so 255. Under the slant, the position along the
    // gradient is x - y: (40, 40) gives 0 and (60, 20) gives 40 of 100, or 102.
    const Stretch stretches[] = {
        {squash, kGradientRadial, 60, 50, 64}, {squash, kGradientRadial, 50, 60, 255},
        {squash, kGradientRadial, 50, 55, 140}, {slant, kGradientLinear, 40, 40, 0},
        {slant, kGradientLinear, 60, 20, 102}, {flat, kGradientRadial, 70, 0, 128},
    };
    for (const Stretch& s : stretches) {
        CZR_NuboGradient stretched;
        stretched.type = s.type;
        if (s.type == kGradientRadial)
            stretched.SetRadial(50, 50, 0, 50, 50, 40);
        else
            stretched.SetLinear(0, 0, 100, 0);
        stretched.Transform(s.matrix, kGradientTransformCommit);
        ASSERT_TRUE(gc.CreateSurface(101, 101, kSurfaceArgb32));
        // From the second pass on the size is unchanged and the surface is kept, so the previous
        // case's pixels have to be cleared.
        gc.Clear();
        gc.AddRect(RECT{0, 0, 101, 101});
        gc.FillGradient(stretched, false, 1.0);
        EXPECT_NEAR(PixelAt(gc.GetSurface(), s.x, s.y).r, s.red, 6) << s.x << "," << s.y;
    }
}

// Covers a round trip through a file, then two targets that cannot be written: an empty path and a
// path taken by a folder.
TEST(GraphicsContext, WritePngReadsBackTheSamePixels)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(8, 6, kSurfaceArgb32));
    gc.FillBackground(RGB(0, 0, 255));
    gc.FillRectAlpha(RECT{0, 0, 4, 3}, RGB(255, 0, 0), 0.5);

    // The file's folder is made when missing.
    const std::filesystem::path root = TestFolder();
    const std::filesystem::path file = root / "made" / "picture.png";
    ASSERT_TRUE(gc.WritePng(PathOf(file)));
    SurfacePtr back = ReadPng(file);
    ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(back.get()), 8);
    ASSERT_EQ(cairo_image_surface_get_height(back.get()), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const Bgra a = PixelAt(gc.GetSurface(), x, y);
            const Bgra b = PixelAt(back.get(), x, y);
            // PNG stores straight colours while the surface is premultiplied, so the
            // half-transparent part may come back one step off. Alpha is not converted and must
            // match exactly.
            EXPECT_NEAR(a.r, b.r, 1);
            EXPECT_NEAR(a.b, b.b, 1);
            EXPECT_EQ(a.a, b.a);
        }

    EXPECT_FALSE(gc.WritePng(FilePath()));
    // A folder in the file's place: the write fails and the folder stays.
    const std::filesystem::path folder = root / "taken.png";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(gc.WritePng(PathOf(folder)));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

namespace {

int g_sharpenCalls = 0;

// Checks that sharpening gets the picture after scaling: the source below is 480 wide, but the
// width seen here must already be 240.
void CountingSharpener(ImagePixels& picture)
{
    ++g_sharpenCalls;
    EXPECT_EQ(picture.bitsPerPixel, 32);
    EXPECT_EQ(picture.width, 240);
}

} // namespace

// The height is scaled by 240 / width: 300 × 240 / 480 = 150 and 50 × 240 / 100 = 120. For 1000 ×
// 1 the result is 0.24, which is raised to 1 so that the picture still has a row.
TEST(GraphicsContext, ThumbnailsAre240PixelsWideWithTheAspectRatio)
{
    const struct {
        int width, height;
        int thumbWidth, thumbHeight;
    } cases[] = {
        {480, 300, 240, 150}, {240, 600, 240, 600}, // already 240 wide: unchanged
        {100, 50, 240, 120}, // narrow pictures keep their proportions too
        {50, 100, 240, 480},  {1000, 1, 240, 1}, // never below one row
    };
    const std::filesystem::path folder = TestFolder();
    for (const auto& c : cases) {
        CZR_NuboGraphicsContext gc;
        ASSERT_TRUE(gc.CreateSurface(c.width, c.height, kSurfaceArgb32));
        gc.FillBackground(RGB(0, 200, 0));
        // The widths in the table all differ, so each case gets a file of its own.
        const std::filesystem::path file = folder / ("thumb" + std::to_string(c.width) + ".png");
        ASSERT_TRUE(gc.WriteThumbnail(PathOf(file))) << c.width;
        SurfacePtr thumb = ReadPng(file);
        ASSERT_EQ(cairo_surface_status(thumb.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(thumb.get()), c.thumbWidth) << c.width << 'x' << c.height;
        EXPECT_EQ(cairo_image_surface_get_height(thumb.get()), c.thumbHeight) << c.width << 'x' << c.height;
        const Bgra middle = PixelAt(thumb.get(), c.thumbWidth / 2, c.thumbHeight / 2);
        // Scaling a single flat colour must return exactly that colour; a drift would point to
        // filter weights that do not add up to one.
        EXPECT_EQ(middle.g, 200);
        EXPECT_EQ(middle.a, 255);
        const Bgra corner = PixelAt(thumb.get(), c.thumbWidth - 1, c.thumbHeight - 1);
        EXPECT_EQ(corner.a, 255) << "edges are not faded by the scaling";
    }

    // An installed sharpener runs three times on a scaled thumbnail, never on an unchanged one.
    SetThumbnailSharpener(&CountingSharpener);
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(480, 300, kSurfaceArgb32));
    EXPECT_TRUE(gc.WriteThumbnail(PathOf(folder / "sharp.png")));
    EXPECT_EQ(g_sharpenCalls, 3);
    // At 240 wide the picture is written without scaling, so the count has to stay at 3.
    ASSERT_TRUE(gc.CreateSurface(240, 300, kSurfaceArgb32));
    EXPECT_TRUE(gc.WriteThumbnail(PathOf(folder / "plain.png")));
    EXPECT_EQ(g_sharpenCalls, 3);
    SetThumbnailSharpener(nullptr);

    EXPECT_FALSE(gc.WriteThumbnail(FilePath()));
}

} // namespace unity_GraphicsContextTest
