#include "imaging/filters/ImageFilterGrayscale.h"
#include "imaging/filters/ImageFilterHalftone.h"

#include <gtest/gtest.h>

#include <vector>

namespace unity_GreyAndHalftoneFilterTest {

namespace {

CZR_Image Picture(int width, int height, int bitsPerPixel, const std::vector<uint8_t>& bytes)
{
    CZR_Image image;
    EXPECT_TRUE(image.Create(width, height, bitsPerPixel, bytes.data()));
    return image;
}

CZR_Image Blank(int width, int height, int bitsPerPixel, uint8_t value = 9)
{
    return Picture(width, height, bitsPerPixel, std::vector<uint8_t>(size_t(width) * height * bitsPerPixel / 8, value));
}

std::vector<uint8_t> Bytes(const CZR_Image& image)
{
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetSize());
}

TEST(GrayscaleFilter, LevelTables)
{
    struct Case {
        int levels;
        int stored;
        std::vector<std::pair<int, int>> samples; // input, output
    } cases[] = {
        {255, 255, {{0, 0}, {77, 77}, {255, 255}}},
        {2, 2, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {3, 3, {{63, 0}, {64, 127}, {190, 127}, {191, 254}, {255, 254}}},
        {4, 4, {{0, 0}, {60, 85}, {128, 170}, {255, 255}}},
        {1, 2, {{127, 0}, {128, 255}}},
        {0, 2, {{128, 255}}},
        {1000, 255, {{200, 200}}},
    };
    for (const Case& c : cases) {
        CZR_ImageFilterGrayscale filter;
        filter.grayLevelCount = c.levels;
        filter.BuildLevelTable();
        EXPECT_EQ(filter.grayLevelCount, c.stored);
        for (const auto& [in, out] : c.samples)
            EXPECT_EQ(filter.levelTable[size_t(in)], out) << c.levels << " levels, input " << in;
    }
}

TEST(GrayscaleFilter, MethodsAndDepths)
{
    struct Case {
        int method;
        uint8_t expected;
    } cases[] = {{kGrayAverage, 85}, {kGrayMax, 255}, {kGrayMin, 0},   {kGrayDesaturation, 127},
                 {kGrayLuma, 76},    {kGrayRed, 255}, {kGrayGreen, 0}, {kGrayBlue, 0}};
    for (const Case& c : cases) {
        CZR_ImageFilterGrayscale filter;
        filter.grayMethod = c.method;
        CZR_Image red = Picture(1, 1, 24, {255, 0, 0});
        CZR_Image grey = Blank(1, 1, 8);
        ASSERT_TRUE(filter.ApplyTo(red, grey, nullptr));
        EXPECT_EQ(grey.GetPixels()[0], c.expected) << c.method;
        CZR_Image rgba = Blank(1, 1, 32);
        ASSERT_TRUE(filter.ApplyTo(red, rgba, nullptr));
        // The average method opens alpha; the others write a fourth byte of 0.
        EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{c.expected, c.expected, c.expected,
                                                     uint8_t(c.method == kGrayAverage ? 255 : 0)}));
    }
    CZR_ImageFilterGrayscale bad;
    bad.grayMethod = 8;
    CZR_Image red = Picture(1, 1, 24, {255, 0, 0});
    CZR_Image grey = Blank(1, 1, 8);
    EXPECT_FALSE(bad.ApplyTo(red, grey, nullptr));
    EXPECT_EQ(grey.GetPixels()[0], 9);

    CZR_ImageFilterGrayscale inPlace;
    CZR_Image two = Picture(2, 1, 24, {255, 0, 0, 0, 255, 0});
    EXPECT_TRUE(inPlace.Apply(two));
    EXPECT_EQ(Bytes(two), (std::vector<uint8_t>{85, 85, 85, 113, 113, 113}));
}

TEST(GrayscaleFilter, DitheredAverage)
{
    // Floyd-Steinberg into two levels: a mid grey becomes a pattern of black and white.
    CZR_ImageFilterGrayscale filter;
    filter.grayLevelCount = 2;
    filter.method = kDitherFloydSteinberg;
    CZR_Image source = Blank(8, 8, 8, 128);
    CZR_Image target = Blank(8, 8, 8);
    ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
    int white = 0;
    for (uint8_t b : Bytes(target)) {
        EXPECT_TRUE(b == 0 || b == 255);
        white += b == 255;
    }
    EXPECT_NEAR(white, 32, 3);
}

TEST(HalftoneFilter, ModesAndThreshold)
{
    CZR_ImageFilterHalftone filter;
    CZR_Image source = Picture(2, 1, 32, {100, 100, 100, 7, 101, 101, 101, 7});
    CZR_Image target = Blank(2, 1, 32);
    EXPECT_TRUE(filter.ApplyTo(source, target, nullptr)); // mode 0 writes nothing
    EXPECT_EQ(Bytes(target), std::vector<uint8_t>(8, 9));
    filter.mode = 2;
    EXPECT_FALSE(filter.ApplyTo(source, target, nullptr));
    EXPECT_EQ(Bytes(target), std::vector<uint8_t>(8, 9));
    filter.mode = 1;
    EXPECT_TRUE(filter.ApplyTo(source, target, nullptr));
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));

    // An 8-bit source writes nothing.
    CZR_Image grey = Blank(2, 1, 8, 200);
    CZR_Image untouched = Blank(2, 1, 8);
    EXPECT_TRUE(filter.ApplyTo(grey, untouched, nullptr));
    EXPECT_EQ(Bytes(untouched), std::vector<uint8_t>(2, 9));
}

TEST(HalftoneFilter, ColourDiffusion)
{
    // Every colour of a picture is in its own set: the copy is exact and the source unchanged.
    const std::vector<uint8_t> colours = {10, 20, 30, 200, 0, 0, 0, 200, 0, 5, 5, 5, 255, 255, 255, 90, 90, 0};
    for (int kernel : {0, 1, 2, 7}) {
        CZR_ImageFilterHalftone filter;
        filter.mode = 1;
        filter.kernel = kernel;
        CZR_Image source = Picture(3, 2, 24, colours);
        CZR_Image target = Blank(3, 2, 24);
        ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
        EXPECT_EQ(Bytes(target), colours) << kernel;
        EXPECT_EQ(Bytes(source), colours) << kernel;
    }

    // A colour outside the set: the signed error moves the neighbours both ways, clamped.
    CZR_ImageFilterHalftone filter;
    filter.mode = 1;
    filter.colourSet = {0, 255};
    EXPECT_EQ(filter.NearestColor(200, 0, 0), 255u);
    EXPECT_EQ(filter.NearestColor(100, 0, 0), 0u);
    CZR_ImageFilterHalftone empty;
    EXPECT_EQ(empty.NearestColor(1, 2, 3), 0u);
}

TEST(HalftoneFilter, SignedErrorIsClamped)
{
    // A colour never differs from its own set within one run, so the error comes from the cache a
    // filter keeps: 200 was mapped to 255 before. Its error -55 gives the right neighbour a share
    // of trunc(7/16 x -55) = -24, which lowers 10 to 0 instead of being dropped or wrapping.
    CZR_ImageFilterHalftone filter;
    filter.mode = 1;
    filter.colourSet = {0, 255};
    ASSERT_EQ(filter.NearestColor(200, 0, 0), 255u);
    CZR_Image source = Picture(3, 1, 24, {200, 0, 0, 10, 0, 0, 0, 0, 0});
    CZR_Image target = Blank(3, 1, 24);
    ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
    EXPECT_EQ(target.GetPixels()[0], 255);
    EXPECT_EQ(source.GetPixels()[3], 0);
    EXPECT_EQ(target.GetPixels()[3], 0);
}

} // namespace

} // namespace unity_GreyAndHalftoneFilterTest
