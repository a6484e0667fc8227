// Scan-and-cut's rectifier: the upright picture's size, a picture that is already upright, a skewed
// mat drawn with cairo against python3-opencv making the same calls, and the requests it refuses.

#include "core/FilePath.h"
#include "devices/camera/NuboScanCutAnalyzer.h"
#include "imaging/Image.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

namespace unity_ScanRectifyTest {

namespace fs = std::filesystem;

namespace {

// Builds an axis-aligned request from two opposite corners, (x0, y0) top left and (x1, y1) bottom
// right. Resolution and output path keep their defaults; the tests below rely on that default
// being 72, since 8.5 by 11 has to come out as 612 by 792.
ScanCutRectifyRequest Request(double x0, double y0, double x1, double y1, double width, double height)
{
    ScanCutRectifyRequest request;
    request.topLeft = {x0, y0};
    request.topRight = {x1, y0};
    request.bottomLeft = {x0, y1};
    request.bottomRight = {x1, y1};
    request.width = width;
    request.height = height;
    return request;
}

// A picture of 24 bits from a cairo surface (premultiplied, here opaque).
CZR_Image FromSurface(cairo_surface_t* surface)
{
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    // Rows are stepped by the stride, which cairo chooses and which may be larger than width * 4;
    // the output rows are packed without padding.
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 3]);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            // Cairo stores each pixel as one 32-bit value in the machine's byte order. Copying it
            // whole and shifting gives the right channels on either byte order: 0x00E6331A becomes
            // 230, 51, 26.
            std::memcpy(&pixel, data + size_t(y) * stride + size_t(x) * 4, 4);
            uint8_t* out = pixels.get() + (size_t(y) * width + x) * 3;
            out[0] = uint8_t(pixel >> 16);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel);
        }
    }
    CZR_Image image;
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns an image.
    EXPECT_TRUE(image.Create(width, height, 24, std::move(pixels)));
    return image;
}

} // namespace

// Each side is the mat's size times the resolution: 8.5 * 72 = 612, 12 * 300 = 3600. The refused
// rows cover a zero resolution, a negative or NaN width, sides of 720000 pixels, and a width of
// 0.072 pixel that leaves no whole pixel.
TEST(ScanRectify, TargetSizes)
{
    struct Case {
        double width, height, resolution;
        bool ok;
        int w, h;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {8.5, 11.0, 72.0, true, 612, 792},   {12.0, 12.0, 300.0, true, 3600, 3600}, {8.5, 11.0, 0.0, false, 0, 0},
        {-8.5, 11.0, 72.0, false, 0, 0},     {nan, 11.0, 72.0, false, 0, 0},       {10000.0, 10000.0, 72.0, false, 0, 0},
        {0.001, 11.0, 72.0, false, 0, 0},
    };
    for (const Case& c : cases) {
        ScanCutRectifyRequest request = Request(0, 0, 10, 10, c.width, c.height);
        request.resolution = c.resolution;
        int w = 0, h = 0;
        // The sizes are compared only on success; what a refusal leaves in w and h is not pinned
        // down.
        EXPECT_EQ(ScanCutTargetSize(request, w, h), c.ok) << c.width << " x " << c.height << " at " << c.resolution;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

// Corners that are already the target's corners leave the picture as it was.
TEST(ScanRectify, UprightPictureStaysAsItWas)
{
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(612) * 792 * 3]);
    // Neighbouring pixels and neighbouring rows get different values (steps of 21 and 51 modulo
    // 251), so a picture shifted by one pixel or with swapped channels cannot pass the byte
    // comparison.
    for (size_t i = 0; i < size_t(612) * 792 * 3; ++i)
        pixels[i] = uint8_t((i * 7) % 251);
    CZR_Image scan;
    ASSERT_TRUE(scan.Create(612, 792, 24, std::move(pixels)));
    CZR_Image out;
    // The far corner is (612, 792), not (611, 791): corners name the picture's outer bounds, so
    // the mapping is the identity and the bytes must match exactly.
    ASSERT_TRUE(RectifyScan(scan, Request(0, 0, 612, 792, 8.5, 11.0), out));
    ASSERT_EQ(out.GetWidth(), 612);
    ASSERT_EQ(out.GetHeight(), 792);
    EXPECT_EQ(std::memcmp(out.GetPixels(), scan.GetPixels(), size_t(612) * 792 * 3), 0);
}

// Requests refused before anything is made: corners not finite or on one line, a mat too large,
// no output path; a picture of another depth.
TEST(ScanRectify, RefusedRequests)
{
    CZR_Image scan;
    ASSERT_TRUE(scan.Create(64, 64, 24));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ScanCutRectifyRequest notFinite = Request(0, 0, 60, 60, 1, 1);
    notFinite.topRight = {nan, 0};
    ScanCutRectifyRequest oneLine = Request(0, 0, 60, 60, 1, 1);
    // With both bottom corners moved to y = 0, all four lie on one line and enclose no area to map
    // from.
    oneLine.bottomLeft = {20, 0};
    oneLine.bottomRight = {40, 0};
    ScanCutRectifyRequest oneSpot = Request(5, 5, 5, 5, 1, 1);
    ScanCutRectifyRequest huge = Request(0, 0, 60, 60, 10000, 10000);
    for (const ScanCutRectifyRequest* request : {&notFinite, &oneLine, &oneSpot, &huge}) {
        CZR_Image out;
        EXPECT_FALSE(RectifyScan(scan, *request, out));
        EXPECT_EQ(out.GetWidth(), 0);
    }
    // These corners and sizes are ordinary, so the output path that Request leaves unset is the
    // reason for the refusal.
    EXPECT_FALSE(CZR_NuboScanCutAnalyzer(scan, Request(0, 0, 60, 60, 1, 1)));
    CZR_Image grey;
    ASSERT_TRUE(grey.Create(64, 64, 8));
    CZR_Image out;
    EXPECT_FALSE(RectifyScan(grey, Request(0, 0, 60, 60, 1, 1), out));
}

// A mat drawn skewed with cairo, rectified and written as PNG, matches python3-opencv's
// getPerspectiveTransform and warpPerspective of the same picture within one level.
TEST(ScanRectify, SkewedMatMatchesPythonOpenCv)
{
    if (std::system("/usr/bin/python3 -c 'import cv2, numpy' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-opencv is not installed";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 360);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The order runs round the outline so that the filled shape does not cross itself. The script
    // below repeats these numbers in src, so the two must change together.
    const double corners[4][2] = {{30, 20}, {262, 34}, {250, 330}, {22, 318}}; // tl, tr, br, bl
    cairo_pattern_t* shade = cairo_pattern_create_linear(20, 20, 260, 330);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.9, 0.2, 0.1);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.1, 0.3, 0.8);
    cairo_move_to(cr, corners[0][0], corners[0][1]);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, corners[i][0], corners[i][1]);
    cairo_close_path(cr);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // The thin black diagonal adds hard edges, where a wrong interpolation or a small offset shows
    // far more than in the smooth gradient.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 60, 60);
    cairo_line_to(cr, 220, 290);
    cairo_stroke(cr);
    cairo_destroy(cr);
    const fs::path folder = TestFolder();
    const fs::path scanFile = folder / "scan.png";
    ASSERT_EQ(cairo_surface_write_to_png(surface, scanFile.c_str()), CAIRO_STATUS_SUCCESS);
    // The rectifier gets the same pixels as the PNG that Python reads, since PNG is lossless. The
    // copy must be made before the surface is destroyed.
    const CZR_Image scan = FromSurface(surface);
    cairo_surface_destroy(surface);

    ScanCutRectifyRequest request;
    request.topLeft = {corners[0][0], corners[0][1]};
    request.topRight = {corners[1][0], corners[1][1]};
    request.bottomRight = {corners[2][0], corners[2][1]};
    request.bottomLeft = {corners[3][0], corners[3][1]};
    // At the default resolution, 3 by 4 gives 216 by 288, the size written out in the script's dst
    // and warpPerspective call.
    request.width = 3.0;
    request.height = 4.0;
    request.outputPath = std::make_unique<FilePath>(PathOf(folder / "mat.png"));
    ASSERT_TRUE(CZR_NuboScanCutAnalyzer(scan, request));

    // The script widens to int before subtracting, as unsigned bytes would wrap (3 - 5 would read
    // 254). A missing or differently sized picture trips its assert, so Python exits with a
    // non-zero status and the check on the command fails.
    const std::string script =
        "import cv2, numpy as np, sys\n"
        "scan = cv2.imread(sys.argv[1])\n"
        "src = np.float32([[30,20],[262,34],[250,330],[22,318]])\n"
        "dst = np.float32([[0,0],[216,0],[216,288],[0,288]])\n"
        "m = cv2.getPerspectiveTransform(src, dst)\n"
        "ref = cv2.warpPerspective(scan, m, (216, 288), None, cv2.INTER_LINEAR, cv2.BORDER_CONSTANT, 0)\n"
        "ours = cv2.imread(sys.argv[2])\n"
        "assert ours is not None and ours.shape == ref.shape, 'shape'\n"
        "print(int(np.abs(ours.astype(int) - ref.astype(int)).max()))\n";
    WriteFileText(folder / "compare.py", script);
    const std::string answer = (folder / "answer.txt").string();
    ASSERT_EQ(std::system(("/usr/bin/python3 " + (folder / "compare.py").string() + " " + scanFile.string() + " " +
                           (folder / "mat.png").string() + " > " + answer)
                              .c_str()),
              0);
    int difference = 999;
    ASSERT_TRUE(std::ifstream(answer) >> difference);
    // The script prints the largest difference over every pixel and channel, so a single sample
    // two levels off fails the test.
    EXPECT_LE(difference, 1);
}

} // namespace unity_ScanRectifyTest
