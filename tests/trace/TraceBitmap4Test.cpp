/*
 * Checks bitmap tracing on small rasters built in memory, where the expected outlines can be
 * worked out by hand. A test paints rectangles into a Raster, sets the trace area and rules in
 * CZR_TraceParams, and runs the tracer either through the TraceShape and TraceCount helpers or by
 * calling TracePixels itself. The result is a shape whose path list is judged by its number of
 * subpaths, their signed areas or their outline box. One test stops earlier, at FillBitmap, and
 * compares the packed bits with the source bytes. Return code 0 also covers input that yields no
 * outline, so the tests look at the result as well as the code.
 */
#include "operations/trace/TraceBitmap4.h"

#include "document/NuboObjectShape.h"
#include "imaging/Image.h"
#include "imaging/trace/PotraceBitmap.h"
#include "tests/support/TestSandbox.h"
#include "tests/trace/TraceTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <potracelib.h>

namespace unity_TraceBitmap4Test {

using namespace trace_test;

namespace {

// SetThreshold takes a grey level and stores it as a fraction. Levels 256 and -1 are refused with
// false, and a refused call leaves the earlier value in place.
TEST(TraceParams, DefaultsAndThreshold)
{
    CZR_TraceParams params;
    EXPECT_EQ(params.mode, 0);
    EXPECT_EQ(params.turnPolicy, 4);
    EXPECT_EQ(params.turdSize, 2);
    EXPECT_DOUBLE_EQ(params.alphaMax, 1.0);
    EXPECT_DOUBLE_EQ(params.optTolerance, 0.2);
    EXPECT_EQ(params.optiCurve, 1);
    EXPECT_DOUBLE_EQ(params.resolution, 72.0);
    EXPECT_DOUBLE_EQ(params.threshold, 0.5);
    EXPECT_DOUBLE_EQ(params.colourTolerance, 5.0);
    EXPECT_EQ(params.maxColours, 5);
    EXPECT_EQ(params.stackLayers, 1);
    EXPECT_EQ(params.dropLastLayer, 1);
    // The default area has no extent, so a contour trace with untouched parameters selects no
    // pixels. Callers set at least right and bottom, as Whole does.
    EXPECT_EQ(params.left + params.top + params.right + params.bottom, 0);
    EXPECT_EQ(params.colourEnabled[0] + params.colourEnabled[255], 2);

    params.right = 9;
    params.SetDefaults();
    EXPECT_EQ(params.right, 9); // the area is not a default
    EXPECT_FALSE(params.SetThreshold(256));
    EXPECT_DOUBLE_EQ(params.threshold, 0.5);
    EXPECT_TRUE(params.SetThreshold(0));
    EXPECT_DOUBLE_EQ(params.threshold, 0.0);
    EXPECT_FALSE(params.SetThreshold(-1));
}

// The default threshold of 0.5 puts the cut at 127.5 on the 0 to 255 scale, between the two grey
// levels tried here.
TEST(TraceBitmap4, EmptyAndThresholdRule)
{
    Raster white(20, 20);
    EXPECT_EQ(TraceCount(white), 0);

    // 127 is foreground, 128 background.
    Raster edge(20, 20);
    edge.FillRect(5, 5, 15, 15, 128);
    EXPECT_EQ(TraceCount(edge), 0);
    // Repainting the same square means the pixel value is the only thing that differs between the
    // two traces.
    edge.FillRect(5, 5, 15, 15, 127);
    EXPECT_EQ(TraceCount(edge), 1);

    // Null pixels: 0 and no result.
    CZR_TraceBitmap4 tracer;
    CZR_TraceParams params;
    EXPECT_EQ(tracer.TracePixels(nullptr, 10, 10, 8, 10, FilePath(), params), 0);
    EXPECT_EQ(tracer.result, nullptr);
}

// Subpaths come in nesting order: the outline, then its hole, then the island inside the hole. The
// filled ring spans 30 x 30 = 900 square units and the hole 16 x 16 = 256.
TEST(TraceBitmap4, RingHoleAndIsland)
{
    Raster ring(40, 40);
    ring.FillRect(5, 5, 35, 35, 0);
    ring.FillRect(12, 12, 28, 28, 255);
    std::unique_ptr<CZR_NuboObject> shape = TraceShape(ring, Whole(ring));
    ASSERT_NE(shape, nullptr);
    // This has to stop the test on a mismatch, because the next lines dereference subpaths 0 and
    // 1.
    ASSERT_EQ(shape->OwnPathList().Count(), 2u);
    const double outer = SignedArea(*shape->OwnPathList().SubPathAt(0));
    const double hole = SignedArea(*shape->OwnPathList().SubPathAt(1));
    EXPECT_NEAR(std::fabs(outer), 900.0, 1.0); // outline first
    EXPECT_NEAR(std::fabs(hole), 256.0, 1.0);
    EXPECT_LT(outer * hole, 0.0) << "a hole winds against its outline";

    // The island covers 4 x 4 = 16 pixels, and the wider tolerance below allows for the area lost
    // at its corners.
    ring.FillRect(18, 18, 22, 22, 0);
    shape = TraceShape(ring, Whole(ring));
    ASSERT_EQ(shape->OwnPathList().Count(), 3u);
    // potrace rounds the corners of so small a square.
    EXPECT_NEAR(std::fabs(SignedArea(*shape->OwnPathList().SubPathAt(2))), 14.0, 2.0);
    for (CZR_NuboSubPath* subPath : shape->OwnPathList().SubPaths())
        EXPECT_TRUE(subPath->closed);
}

// Each case draws a run one pixel high, so its area equals its pixel count. A speck is dropped
// when its area is at most turdSize: 2 pixels vanish at size 2, 3 pixels survive it, and size 0
// keeps even a single pixel.
TEST(TraceBitmap4, SpeckleSize)
{
    struct Case {
        int pixels;
        int turdSize;
        int expected;
    } cases[] = {{1, 2, 0}, {2, 2, 0}, {3, 2, 1}, {3, 3, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        Raster raster(10, 10);
        raster.FillRect(4, 4, 4 + c.pixels, 5, 0);
        CZR_TraceParams params = Whole(raster);
        params.turdSize = c.turdSize;
        EXPECT_EQ(TraceCount(raster, params), c.expected) << c.pixels << " pixels, turdsize " << c.turdSize;
    }
}

// At a resolution of 72 one pixel is one unit of the shape, and coordinates grow in proportion to
// the resolution.
TEST(TraceBitmap4, ResolutionAndArea)
{
    Raster raster(60, 60);
    raster.FillRect(10, 20, 30, 40, 0);
    CZR_TraceParams params = Whole(raster);
    std::unique_ptr<CZR_NuboObject> plain = TraceShape(raster, params);
    ASSERT_EQ(plain->OwnPathList().Count(), 1u);
    const PathBox box72 = plain->OwnPathList().OutlineBox();
    EXPECT_NEAR(box72.minX, 10.0, 1e-9);
    EXPECT_NEAR(box72.minY, 20.0, 1e-9);
    EXPECT_NEAR(box72.maxX, 30.0, 1e-9);
    EXPECT_NEAR(box72.maxY, 40.0, 1e-9);

    params.resolution = 144.0;
    // 144 / 72 = 2, so the left edge at 10 moves to 20 and the bottom edge at 40 to 80. The shape
    // is a temporary that dies with this statement, which is why the box is kept by value.
    const PathBox box144 = TraceShape(raster, params)->OwnPathList().OutlineBox();
    EXPECT_NEAR(box144.minX, 20.0, 1e-9);
    EXPECT_NEAR(box144.maxY, 80.0, 1e-9);

    // The area (10, 20, 30, 40) is 20 x 20 pixels starting at its own corner.
    params.resolution = 72.0;
    params.left = 10;
    params.top = 20;
    params.right = 30;
    params.bottom = 40;
    const PathBox boxArea = TraceShape(raster, params)->OwnPathList().OutlineBox();
    EXPECT_NEAR(boxArea.minX, 0.0, 1e-9);
    EXPECT_NEAR(boxArea.minY, 0.0, 1e-9);
    EXPECT_NEAR(boxArea.maxX, 20.0, 1e-9);
    EXPECT_NEAR(boxArea.maxY, 20.0, 1e-9);

    // An area left at 0, 0, 0, 0 selects nothing: an empty shape, no error.
    params.left = params.top = params.right = params.bottom = 0;
    std::unique_ptr<CZR_NuboObject> none = TraceShape(raster, params);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->OwnPathList().Count(), 0u);
}

// In mask mode the threshold plays no part: a pixel counts as foreground when it differs from the
// background byte, 0 for 8 bits and 255 for 24. So 254 is foreground at 24 bits although it is
// nearly white.
TEST(TraceBitmap4, MaskMode)
{
    struct Case {
        int bitsPerPixel;
        uint8_t value;
        int expected;
    } cases[] = {{8, 0, 0}, {8, 1, 1}, {8, 255, 1}, {24, 255, 0}, {24, 0, 1}, {24, 254, 1}};
    for (const Case& c : cases) {
        // The background byte fills the raster; the square holds the value tested.
        Raster raster(20, 20, c.bitsPerPixel == 8 ? 0 : 255);
        raster.FillRect(5, 5, 15, 15, c.value);
        CZR_TraceParams params = Whole(raster);
        params.maskMode = 1;
        CZR_TraceBitmap4 tracer;
        // The buffer holds one byte per pixel in the 24-bit cases too, so the stride stays
        // raster.width. The bit count only selects the background value here.
        ASSERT_EQ(tracer.TracePixels(raster.bytes.data(), raster.width, raster.height, c.bitsPerPixel, raster.width,
                                     FilePath(), params),
                  0);
        ASSERT_NE(tracer.result, nullptr);
        EXPECT_EQ(int(tracer.result->OwnPathList().Count()), c.expected) << c.bitsPerPixel << " " << int(c.value);
    }
}

// Every byte value at every place in a row, against the rule written out per pixel: rows wider
// than a potrace word, and areas that start and end inside a packed byte.
TEST(TraceBitmap4, FillBitmapMarksEveryByteByItsRule)
{
    // 203 columns make 25 full bytes and 3 bits, and the area 3..190 has 187 columns starting
    // inside a byte. 64 columns leave no bits over, and 7 do not fill even one byte.
    struct Case {
        int bitsPerPixel;
        uint8_t maskMode;
        int width;
        int left, right;
    } cases[] = {{8, 0, 203, 0, 203}, {8, 1, 203, 0, 203}, {24, 1, 203, 0, 203}, {8, 0, 203, 3, 190},
                 {8, 1, 131, 5, 131}, {24, 1, 70, 1, 66},   {8, 0, 7, 0, 7},       {8, 0, 64, 0, 64}};
    for (const Case& c : cases) {
        Raster raster(c.width, 9);
        // Neighbouring bytes in row y differ by 37 + y modulo 256, so values on both sides of the
        // threshold are spread over all bit positions.
        for (int y = 0; y < raster.height; ++y)
            for (int x = 0; x < raster.width; ++x)
                raster.bytes[size_t(y) * size_t(raster.width) + size_t(x)] = uint8_t(x * 37 + y * 101 + x * y);
        CZR_TraceParams params = Whole(raster);
        params.maskMode = c.maskMode;
        params.left = c.left;
        params.right = c.right;
        // Skipping two rows makes a mix-up of raster rows and bitmap rows visible. Seven of the
        // nine rows remain.
        params.top = 2;
        const uint8_t background = c.bitsPerPixel == 8 ? 0 : 255;
        CZR_TraceBitmap4 tracer;
        PotraceBitmap bitmap;
        ASSERT_TRUE(tracer.FillBitmap(bitmap, raster.bytes.data(), raster.width, raster.height, c.bitsPerPixel,
                                      raster.width, params));
        ASSERT_EQ(bitmap.Width(), c.right - c.left);
        ASSERT_EQ(bitmap.Height(), raster.height - 2);
        int wrong = 0;
        for (int y = 2; y < raster.height; ++y)
            for (int x = c.left; x < c.right; ++x) {
                const uint8_t value = raster.bytes[size_t(y) * size_t(raster.width) + size_t(x)];
                const bool expected = c.maskMode ? value != background : value <= 127;
                // The bitmap counts from the corner of the area, so raster pixel (left, 2) is bit
                // (0, 0). At most three mismatches per case are printed, while the counter goes on
                // for the total checked below.
                if (bitmap.Get(x - c.left, y - 2) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "byte " << int(value) << " at " << x << "," << y << ", " << c.bitsPerPixel
                                  << " bits, mask " << int(c.maskMode) << ", columns " << c.left << ".." << c.right;
            }
        EXPECT_EQ(wrong, 0);
        // potrace reads whole words: the bits past the last column stay clear.
        const potrace_bitmap_t* raw = bitmap.Bitmap();
        // The leftmost pixel sits in the highest bit of a word, so unused bits are the lowest ones
        // of the last word in a row. With 64-bit words, 7 columns leave 57 such bits.
        const int excess = raw->dy * int(sizeof(potrace_word)) * 8 - raw->w;
        for (int y = 0; excess > 0 && y < raw->h; ++y)
            EXPECT_EQ(raw->map[size_t(y) * raw->dy + raw->dy - 1] & ((potrace_word(1) << excess) - 1), 0u)
                << raw->w << " wide, row " << y;
    }
}

// Areas partly or wholly outside the raster, reversed ones and bad sizes all have to return 0. In
// the case with the extreme left and right values the width would be 4294967294, more than an int
// can hold.
TEST(TraceBitmap4, HostileAreasAndSizes)
{
    Raster raster(30, 30);
    raster.FillRect(0, 0, 30, 30, 0);
    struct Case {
        int left, top, right, bottom;
    } cases[] = {
        {-50, -50, 10, 10}, {20, 20, 90, 90}, {100, 100, 200, 200}, {10, 10, 5, 5}, {-2147483647, 0, 2147483647, 1},
        {0, 0, 30, 100000}};
    for (const Case& c : cases) {
        CZR_TraceParams params;
        params.left = c.left;
        params.top = c.top;
        params.right = c.right;
        params.bottom = c.bottom;
        CZR_TraceBitmap4 tracer;
        const int code =
            tracer.TracePixels(raster.bytes.data(), raster.width, raster.height, 8, raster.width, FilePath(), params);
        EXPECT_EQ(code, 0) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
    // The area is clipped to the raster: (20, 20, 90, 90) traces the 10 x 10 corner.
    CZR_TraceParams clipped;
    clipped.left = 20;
    clipped.top = 20;
    clipped.right = 90;
    clipped.bottom = 90;
    std::unique_ptr<CZR_NuboObject> corner = TraceShape(raster, clipped);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->OwnPathList().OutlineBox().maxX, 10.0, 1e-9);
    EXPECT_NEAR(corner->OwnPathList().OutlineBox().maxY, 10.0, 1e-9);

    // Zero and negative sizes, and a stride shorter than a row.
    for (const auto& size : std::vector<std::pair<int, int>>{{0, 0}, {0, 30}, {-5, 30}, {30, -1}}) {
        CZR_TraceParams params;
        CZR_TraceBitmap4 tracer;
        EXPECT_EQ(tracer.TracePixels(raster.bytes.data(), size.first, size.second, 8, 30, FilePath(), params), 0);
    }
    CZR_TraceParams params;
    CZR_TraceBitmap4 tracer;
    // Rows of 30 one-byte pixels cannot lie 7 bytes apart, yet this too returns 0.
    EXPECT_EQ(tracer.TracePixels(raster.bytes.data(), 30, 30, 8, 7, FilePath(), params), 0);
}

// The point cloud outline runs through pixel positions, not pixel edges: columns 5 to 24 are
// filled, so the box ends at 24 where a contour trace would end at 25.
TEST(TraceBitmap4, PointCloudOutline)
{
    Raster raster(30, 30);
    raster.FillRect(5, 5, 25, 25, 0);
    // In contour mode the same parameters would select nothing, so a non-empty shape shows that
    // this mode takes the whole raster.
    CZR_TraceParams params; // the area is not used
    params.mode = kTracePointCloud;
    std::unique_ptr<CZR_NuboObject> shape = TraceShape(raster, params);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->OwnPathList().Count(), 1u);
    EXPECT_NEAR(shape->OwnPathList().OutlineBox().minX, 5.0, 1e-9);
    EXPECT_NEAR(shape->OwnPathList().OutlineBox().maxX, 24.0, 1e-9);

    Raster white(10, 10);
    shape = TraceShape(white, params);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->OwnPathList().Count(), 0u);
}

} // namespace

} // namespace unity_TraceBitmap4Test
