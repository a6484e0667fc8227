/*
 * Runs the raster filters on tiny pictures whose results can be worked out by hand. The settings
 * tests come first: defaults, cloning, XML attributes and change events. The filter tests then
 * call Apply, which works in place, or ApplyTo, which writes into a target prepared by the caller,
 * and compare whole pixel buffers. Targets are mostly filled with an odd value such as 9, so bytes
 * a filter did not write can be told apart. The last test goes through a graphics context instead
 * and depends on a process-wide thumbnail sharpener, which its helper clears before and after use.
 */
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterBrightness.h"
#include "imaging/filters/ImageFilterClosestColor.h"
#include "imaging/filters/ImageFilterSharpen.h"

#include "core/GraphicsContext.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "imaging/codecs/ImagePng.h"
#include "tests/imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unity_ImageFilterTest {

namespace {

// At 32 bits the value fills the alpha byte too. The depth must be a multiple of 8, since
// bitsPerPixel / 8 drops any remainder.
CZR_Image Uniform(int width, int height, int bitsPerPixel, uint8_t value)
{
    CZR_Image image;
    std::vector<uint8_t> bytes(size_t(width) * height * (bitsPerPixel / 8), value);
    EXPECT_TRUE(image.Create(width, height, bitsPerPixel, bytes.data()));
    return image;
}

// Create receives only a pointer, so bytes must hold at least width * height * bitsPerPixel / 8
// values.
CZR_Image FromBytes(int width, int height, int bitsPerPixel, const std::vector<uint8_t>& bytes)
{
    CZR_Image image;
    EXPECT_TRUE(image.Create(width, height, bitsPerPixel, bytes.data()));
    return image;
}

std::vector<uint8_t> Bytes(const CZR_Image& image)
{
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetSize());
}

// Calls WriteAttributes without an enclosing element. The text therefore starts with the quote
// that would close an earlier value and leaves its own last quote open, as in " threshold="127.
std::string Written(CZR_ImageFilter& filter)
{
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    EXPECT_TRUE(writer.Open(options));
    EXPECT_TRUE(filter.WriteAttributes(writer));
    EXPECT_TRUE(writer.Close());
    std::string text(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
    // The memory writer's trailer is one line end; the rest is the filter's own.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Reads the attributes of the root element of text into filter.
void ReadFrom(CZR_ImageFilter& filter, const std::string& text)
{
    CZR_XmlReader reader;
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to check a
    // filter that read nothing.
    ASSERT_TRUE(reader.OpenMemory(text.data(), text.size()));
    XmlValue root;
    ASSERT_TRUE(reader.GetRoot(root));
    EXPECT_TRUE(filter.ReadAttributes(nullptr, XmlElement(root)));
}

TEST(ImageFilterSettings, DefaultsNamesAndClones)
{
    CZR_ImageFilterBlackWhite blackWhite;
    EXPECT_EQ(blackWhite.name, u"Black & White");
    EXPECT_EQ(blackWhite.threshold, 127);
    EXPECT_EQ(blackWhite.method, kDitherNone);
    EXPECT_EQ(blackWhite.pattern, kPatternBayer);
    EXPECT_EQ(blackWhite.matrixSize, 8);
    CZR_ImageFilterClosestColor closest;
    EXPECT_EQ(closest.name, u"Closest Color");
    EXPECT_EQ(closest.threshold, 100);
    CZR_ImageFilterBrightness brightness;
    EXPECT_EQ(brightness.name, u"Brightness/Contrast");
    EXPECT_EQ(brightness.pivot, 127);
    EXPECT_EQ(CZR_ImageFilterSharpen().name, u"Sharpen");

    blackWhite.threshold = 200;
    blackWhite.method = kDitherFloydSteinberg;
    // The clone takes the threshold but not the dither method, which is back at its default of
    // none. The brightness pivot and the target colour below behave the same way, so a caller that
    // needs them must copy them itself.
    auto copy = blackWhite.Clone();
    // The cast shows that the clone has the concrete filter type and not just the base.
    auto* bw = dynamic_cast<CZR_ImageFilterBlackWhite*>(copy.get());
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(bw->threshold, 200);
    EXPECT_EQ(bw->method, kDitherNone);

    brightness.brightness = 10;
    brightness.contrast = -5;
    brightness.pivot = 255;
    auto brightCopy = brightness.Clone();
    auto* bc = dynamic_cast<CZR_ImageFilterBrightness*>(brightCopy.get());
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->brightness, 10);
    EXPECT_EQ(bc->contrast, -5);
    EXPECT_EQ(bc->pivot, 127);

    closest.threshold = 7;
    closest.targetRed = 9;
    auto closestCopy = closest.Clone();
    auto* cc = dynamic_cast<CZR_ImageFilterClosestColor*>(closestCopy.get());
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->threshold, 7);
    EXPECT_EQ(cc->targetRed, 0);
}

TEST(ImageFilterSettings, AttributesReadAndWritten)
{
    CZR_ImageFilterBlackWhite blackWhite;
    // Only the threshold is written; the dither method, pattern and matrix size are not stored in
    // the attributes.
    EXPECT_EQ(Written(blackWhite), "\" threshold=\"127");
    CZR_ImageFilterBrightness brightness;
    brightness.brightness = 10;
    brightness.contrast = -5;
    EXPECT_EQ(Written(brightness), "\" brightness=\"10\" contrast=\"-5");
    CZR_ImageFilterSharpen sharpen;
    EXPECT_EQ(Written(sharpen), "");

    // A missing attribute keeps the default 127, text that is not a number reads as 0, and 300 is
    // taken as it stands without clamping to 255.
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {{"<f/>", 127}, {"<f threshold=\"abc\"/>", 0}, {"<f threshold=\"300\"/>", 300}};
    for (const Case& c : cases) {
        CZR_ImageFilterBlackWhite filter;
        // Reading attributes sets the fields without raising Changed, so subscribers are not told
        // about loaded values.
        int fired = 0;
        filter.Changed.Subscribe([&](CZR_ImageFilter*) { ++fired; });
        ReadFrom(filter, c.text);
        EXPECT_EQ(filter.threshold, c.expected) << c.text;
        EXPECT_EQ(fired, 0);
    }
    CZR_ImageFilterBrightness read;
    ReadFrom(read, "<f brightness=\"-20\" contrast=\"33\"/>");
    EXPECT_EQ(read.brightness, -20);
    EXPECT_EQ(read.contrast, 33);
}

TEST(ImageFilterSettings, ChangedFiresOncePerRealChange)
{
    CZR_ImageFilterBlackWhite blackWhite;
    std::vector<CZR_ImageFilter*> fired;
    blackWhite.Changed.Subscribe([&](CZR_ImageFilter* f) { fired.push_back(f); });
    // 127 is already the default, so nothing changes and nothing fires.
    blackWhite.SetThreshold(127);
    EXPECT_TRUE(fired.empty());
    blackWhite.SetThreshold(300);
    EXPECT_EQ(blackWhite.threshold, 300);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], &blackWhite);
    blackWhite.threshold = 5; // a direct write fires nothing
    EXPECT_EQ(fired.size(), 1u);

    CZR_ImageFilterBrightness brightness;
    int count = 0;
    brightness.Changed.Subscribe([&](CZR_ImageFilter*) { ++count; });
    brightness.SetBrightness(0);
    brightness.SetContrast(0);
    EXPECT_EQ(count, 0);
    // Two real changes follow; the repeated SetContrast(-4) adds nothing, which leaves the count
    // at 2.
    brightness.SetBrightness(4);
    brightness.SetContrast(-4);
    brightness.SetContrast(-4);
    EXPECT_EQ(count, 2);

    // The panel operations answer as the base does: there are no controls in the raster library.
    EXPECT_TRUE(blackWhite.CreatePanel(nullptr, {}));
    EXPECT_FALSE(blackWhite.OnCommand(1000, 0));
    EXPECT_FALSE(blackWhite.OnHScroll(0, nullptr));
    EXPECT_TRUE(blackWhite.DestroyPanel());
}

TEST(BlackWhiteFilter, ThresholdAndDepths)
{
    // A pixel turns white only when it is above the threshold: 127 stays black at 127 and 128 does
    // not. At 255 even white turns black, and at -1 even 0 turns white.
    struct Case {
        int threshold;
        uint8_t grey;
        uint8_t expected;
    } cases[] = {{127, 127, 0}, {127, 128, 255}, {255, 255, 0}, {-1, 0, 255}};
    for (const Case& c : cases) {
        CZR_ImageFilterBlackWhite filter;
        filter.threshold = c.threshold;
        CZR_Image source = Uniform(2, 1, 8, c.grey);
        CZR_Image target = Uniform(2, 1, 8, 9);
        EXPECT_TRUE(filter.ApplyTo(source, target, nullptr));
        EXPECT_EQ(Bytes(target), std::vector<uint8_t>(2, c.expected)) << c.threshold << " " << int(c.grey);
    }
    // Red has the integer average 85: black at 127; into 32 bits alpha becomes 255.
    CZR_ImageFilterBlackWhite filter;
    CZR_Image red = FromBytes(1, 1, 24, {255, 0, 0});
    CZR_Image target32 = Uniform(1, 1, 32, 7);
    EXPECT_TRUE(filter.ApplyTo(red, target32, nullptr));
    EXPECT_EQ(Bytes(target32), (std::vector<uint8_t>{0, 0, 0, 255}));

    // A rectangle: the output is its size and starts at its corner.
    CZR_Image source = FromBytes(3, 2, 8, {255, 255, 255, 255, 0, 255});
    CZR_Image part = Uniform(2, 1, 8, 9);
    // Right and bottom are exclusive, so this covers x 1 and 2 of row 1, the source bytes 0 and
    // 255.
    PixelRect rect{1, 1, 3, 2};
    EXPECT_TRUE(filter.ApplyTo(source, part, &rect));
    EXPECT_EQ(Bytes(part), (std::vector<uint8_t>{0, 255}));
    // A rectangle outside the source, or a destination of another size, is refused.
    PixelRect outside{2, 1, 5, 2};
    EXPECT_FALSE(filter.ApplyTo(source, part, &outside));
    CZR_Image wrongSize = Uniform(3, 3, 8, 9);
    EXPECT_FALSE(filter.ApplyTo(source, wrongSize, &rect));

    // The averages are 20 and 200, on either side of the default threshold 127.
    CZR_Image inPlace = FromBytes(2, 1, 24, {10, 20, 30, 200, 200, 200});
    EXPECT_TRUE(filter.Apply(inPlace));
    EXPECT_EQ(Bytes(inPlace), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST(DitherEngine, OrderedBayerTwoByTwo)
{
    CZR_ImageFilterBlackWhite filter;
    filter.method = kDitherOrdered;
    filter.pattern = kPatternBayer;
    filter.matrixSize = 2;
    CZR_Image source = Uniform(4, 4, 8, 128);
    CZR_Image target = Uniform(4, 4, 8, 9);
    ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
    // A mid grey lights the two cells of the 2 x 2 matrix where x and y have the same parity. The
    // 4 x 4 picture shows the matrix repeating in both directions.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetPixels()[y * 4 + x], (x % 2) == (y % 2) ? 255 : 0) << x << "," << y;

    // Value 0 is all black and 255 all white for every pattern and size there is.
    struct Pattern {
        int pattern;
        int size;
    };
    // Three patterns with sizes 2 to 8 and a fourth with 4, 6, 8 and 10 make 25 tables, each run
    // with black and with white.
    std::vector<Pattern> patterns;
    for (int n = 2; n <= 8; ++n)
        for (int p : {0, 1, 2})
            patterns.push_back({p, n});
    for (int n : {4, 6, 8, 10})
        patterns.push_back({3, n});
    for (const Pattern& p : patterns)
        for (uint8_t value : {uint8_t(0), uint8_t(255)}) {
            CZR_ImageFilterBlackWhite ordered;
            ordered.method = kDitherOrdered;
            ordered.pattern = p.pattern;
            ordered.matrixSize = p.size;
            // Ten pixels a side match the largest matrix, so each cell of every table is used at
            // least once.
            CZR_Image in = Uniform(10, 10, 8, value);
            CZR_Image out = Uniform(10, 10, 8, 9);
            ASSERT_TRUE(ordered.ApplyTo(in, out, nullptr));
            EXPECT_EQ(Bytes(out), std::vector<uint8_t>(100, value)) << p.pattern << "/" << p.size;
        }
}

TEST(DitherEngine, PatternWithoutTableDoesNotDither)
{
    CZR_ImageFilterBlackWhite filter;
    filter.method = kDitherOrdered;
    filter.pattern = kPatternBayer;
    filter.matrixSize = 2;
    CZR_Image source = Uniform(2, 2, 8, 128);
    CZR_Image target = Uniform(2, 2, 8, 9);
    // The first run makes the filter set up its Bayer table, which the second run could wrongly
    // reuse.
    ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
    // 45 degree has no 2 x 2 table: the earlier Bayer table is not used again.
    filter.pattern = kPattern45Degree;
    ASSERT_TRUE(filter.ApplyTo(source, target, nullptr));
    // Without a table the plain threshold applies, and 128 is above 127, so all four pixels are
    // white. The old Bayer table would have left two of them black.
    EXPECT_EQ(Bytes(target), std::vector<uint8_t>(4, 255));
}

TEST(DitherEngine, FloydSteinbergEdges)
{
    // A one-pixel column: each pixel's error goes only straight down.
    CZR_ImageFilterBlackWhite column;
    column.method = kDitherFloydSteinberg;
    CZR_Image source = Uniform(1, 4, 8, 100);
    CZR_Image target = Uniform(1, 4, 8, 9);
    ASSERT_TRUE(column.ApplyTo(source, target, nullptr));
    // 100 -> 0 (error 100, 5/16 down: 131.25) -> 255 (error -124, down: 61.25) -> 0 (down: 119.06) -> 0
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0, 255, 0, 0}));
    CZR_Image bright = Uniform(1, 3, 8, 120);
    // The target is replaced inside the call because the picture is now three rows high and a
    // destination of another size is refused.
    ASSERT_TRUE(column.ApplyTo(bright, target = Uniform(1, 3, 8, 9), nullptr));
    // 120 -> 0 (error 120, down 37.5: 157) -> 255 (error -98, down -30.6: 89) -> 0
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0, 255, 0}));

    // One row: the error goes only to the right (7/16).
    CZR_Image row = Uniform(3, 1, 8, 120);
    CZR_Image rowOut = Uniform(3, 1, 8, 9);
    ASSERT_TRUE(column.ApplyTo(row, rowOut, nullptr));
    // 120 -> 0 (error 120, right 52.5: 172) -> 255 (error -83, right -36.3: 83) -> 0
    EXPECT_EQ(Bytes(rowOut), (std::vector<uint8_t>{0, 255, 0}));
}

TEST(ClosestColorFilter, DistanceAndDepths)
{
    CZR_ImageFilterClosestColor filter;
    // The target colour is black by default and the threshold 100. Pixels within that distance
    // become 0 and the rest 255.
    CZR_Image source = FromBytes(3, 1, 24, {0, 0, 0, 255, 255, 255, 60, 0, 0});
    CZR_Image grey = Uniform(3, 1, 8, 9);
    ASSERT_TRUE(filter.ApplyTo(source, grey, nullptr));
    // White is far (about 29 064 > 10 000); red 60 is 17.94 away.
    EXPECT_EQ(Bytes(grey), (std::vector<uint8_t>{0, 255, 0}));

    // The target becomes (60, 0, 0). The third pixel is at distance 0, which still counts as close
    // at threshold 0, so the comparison includes the limit.
    filter.threshold = 0;
    filter.targetRed = 60;
    CZR_Image rgba = Uniform(3, 1, 32, 9);
    ASSERT_TRUE(filter.ApplyTo(source, rgba, nullptr));
    // All three alpha bytes are written as 0, for close and distant pixels alike.
    EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0}));

    // An 8-bit source writes nothing.
    CZR_Image eight = Uniform(3, 1, 8, 0);
    CZR_Image untouched = Uniform(3, 1, 8, 9);
    EXPECT_TRUE(filter.ApplyTo(eight, untouched, nullptr));
    EXPECT_EQ(Bytes(untouched), std::vector<uint8_t>(3, 9));
}

TEST(BrightnessFilter, ChannelTable)
{
    // At pivot 127, brightness 50 adds 63.5: 10 gives 73 with the fraction dropped, and 200 is
    // clamped to 255. Contrast 100 doubles the distance to the pivot, so 100 becomes 127 - 2 * 27
    // = 73. Contrast -100 removes that distance, so 3 becomes 127. With pivot 255 the inputs 167
    // and 168 lie on the two sides of the point where the result leaves 0.
    struct Case {
        int brightness;
        int contrast;
        int pivot;
        uint8_t in;
        uint8_t out;
    } cases[] = {
        {0, 0, 127, 77, 77},      {50, 0, 127, 200, 255},  {50, 0, 127, 10, 73},
        {0, 100, 127, 100, 73},   {0, 100, 127, 200, 255}, {0, -100, 127, 3, 127},
        {-90, -20, 255, 255, 71}, {-90, -20, 255, 167, 0}, {-90, -20, 255, 168, 1},
    };
    for (const Case& c : cases) {
        CZR_ImageFilterBrightness filter;
        filter.brightness = c.brightness;
        filter.contrast = c.contrast;
        filter.pivot = c.pivot;
        // The fourth byte is 42 so that a change to alpha would show.
        CZR_Image image = FromBytes(1, 1, 32, {c.in, c.in, c.in, 42});
        EXPECT_TRUE(filter.Apply(image));
        EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{c.out, c.out, c.out, 42}))
            << c.brightness << " " << c.contrast << " " << int(c.in);
        // The copying path at 24 bits has to give the same value as the in-place run at 32 bits.
        CZR_Image source = FromBytes(1, 1, 24, {c.in, c.in, c.in});
        CZR_Image target = Uniform(1, 1, 24, 0);
        EXPECT_TRUE(filter.ApplyTo(source, target, nullptr));
        EXPECT_EQ(target.GetPixels()[0], c.out);
    }
}

TEST(SharpenFilter, SpikeUniformAndNarrowPictures)
{
    // A single bright pixel stays 255 (clamped) and its direct neighbours go to 0.
    CZR_Image spike = Uniform(9, 9, 24, 0);
    // The first colour byte of the centre pixel: row 4, column 4, three bytes per pixel.
    spike.GetPixels()[(4 * 9 + 4) * 3] = 255;
    EXPECT_TRUE(CZR_ImageFilterSharpen().Apply(spike));
    EXPECT_EQ(spike.GetPixels()[(4 * 9 + 4) * 3], 255);
    EXPECT_EQ(spike.GetPixels()[(4 * 9 + 3) * 3], 0);

    // A uniform picture stays uniform, up to its borders (edge cells repeat the edge pixel).
    CZR_Image uniform = Uniform(7, 6, 24, 90);
    EXPECT_TRUE(CZR_ImageFilterSharpen().Apply(uniform));
    EXPECT_EQ(Bytes(uniform), std::vector<uint8_t>(7 * 6 * 3, 90));

    // Four pixels wide: the kernel side becomes 4, which is even, so nothing changes.
    CZR_Image narrow = FromBytes(4, 5, 24, std::vector<uint8_t>(60, 0));
    // A row is 4 * 3 = 12 bytes, so this is the first colour byte of pixel 1 in row 2. Without a
    // bright spot an all-black picture would stay the same even if it were sharpened.
    narrow.GetPixels()[2 * 12 + 3] = 200;
    const std::vector<uint8_t> before = Bytes(narrow);
    EXPECT_TRUE(CZR_ImageFilterSharpen().Apply(narrow));
    EXPECT_EQ(Bytes(narrow), before);

    // Three pixels wide uses the 3 x 3 kernel: centre 1.501602, direct neighbours -0.091675.
    CZR_Image three = Uniform(3, 3, 24, 0);
    three.GetPixels()[(1 * 3 + 1) * 3] = 100;
    EXPECT_TRUE(CZR_ImageFilterSharpen().Apply(three));
    // 100 * 1.501602 is 150.16, stored as 150. The black neighbours add nothing.
    EXPECT_EQ(three.GetPixels()[(1 * 3 + 1) * 3], 150);

    // 32-bit pictures: colour bytes sharpened, alpha kept.
    CZR_Image rgba = Uniform(9, 9, 32, 0);
    for (int i = 0; i < 81; ++i)
        rgba.GetPixels()[i * 4 + 3] = 77;
    rgba.GetPixels()[(4 * 9 + 4) * 4] = 255;
    EXPECT_TRUE(CZR_ImageFilterSharpen().Apply(rgba));
    EXPECT_EQ(rgba.GetPixels()[(4 * 9 + 4) * 4], 255);
    EXPECT_EQ(rgba.GetPixels()[(4 * 9 + 4) * 4 + 3], 77);
    // The left neighbour's colours lie within reach of the kernel, but its alpha must stay 77.
    EXPECT_EQ(rgba.GetPixels()[(4 * 9 + 3) * 4 + 3], 77);

    // Called directly, the convolution reports failure for an even side, while Apply on the narrow
    // picture above still returned true.
    const double even[4] = {1, 1, 1, 1};
    EXPECT_FALSE(ConvolveImage(spike, 2, even));
}

} // namespace


namespace {

// The thumbnail of a picture with a hard black-and-white edge, written with or without the sharpener.
CZR_ImagePng EdgeThumbnail(const char* name, bool sharpened)
{
    // The sharpener is shared by the whole process, so one installed earlier is removed first. It
    // is removed again after the thumbnail is written, so later tests do not inherit it.
    SetThumbnailSharpener(nullptr);
    if (sharpened)
        InstallThumbnailSharpener();
    CZR_NuboGraphicsContext gc;
    EXPECT_TRUE(gc.CreateSurface(480, 300, kSurfaceArgb32));
    gc.FillBackground(RGB(160, 160, 160));
    // Covers columns 0 to 239 of 480. The thumbnail is 240 wide, so the edge falls exactly between
    // its columns 119 and 120 and leaves no blended column.
    gc.FillRect(RECT{0, 0, 240, 300}, RGB(100, 100, 100));
    const FilePath path = imaging_test::TempPath(name);
    EXPECT_TRUE(gc.WriteThumbnail(path));
    SetThumbnailSharpener(nullptr);
    CZR_ImagePng png;
    EXPECT_TRUE(png.LoadFile(path));
    return png;
}

TEST(SharpenFilter, ThumbnailsComeOutSharpened)
{
    CZR_ImagePng plain = EdgeThumbnail("plain.png", false);
    CZR_ImagePng sharp = EdgeThumbnail("sharp.png", true);
    ASSERT_EQ(plain.GetWidth(), 240);
    ASSERT_EQ(sharp.GetWidth(), 240);
    ASSERT_EQ(sharp.GetBitsPerPixel(), plain.GetBitsPerPixel());
    // Stops here if the sharpener had no effect, before single pixels are compared.
    ASSERT_NE(Bytes(plain), Bytes(sharp));
    const int bytes = sharp.GetBytesPerPixel();
    // Row 75 is away from the top edge, and the picture changes only from left to right. The
    // offset uses the row size in bytes, which need not equal width times pixel size.
    const uint8_t* row = sharp.GetPixels() + size_t(75) * sharp.GetRowBytes();
    const uint8_t* plainRow = plain.GetPixels() + size_t(75) * plain.GetRowBytes();
    // The step overshoots on both sides; far from it nothing moves; alpha, when there is one, stays.
    EXPECT_EQ(plainRow[119 * bytes], 100);
    EXPECT_EQ(plainRow[120 * bytes], 160);
    // Sharpening pushes the dark side below 100 and the bright side above 160. Columns 10 and 230
    // see only flat colour and keep their values.
    EXPECT_LT(row[119 * bytes], 100);
    EXPECT_GT(row[120 * bytes], 160);
    EXPECT_EQ(row[10 * bytes], 100);
    EXPECT_EQ(row[230 * bytes], 160);
    // The thumbnail may have three or four bytes per pixel; only with four is there an alpha byte
    // to check.
    if (bytes == 4) {
        for (int x = 0; x < 240; ++x)
            EXPECT_EQ(row[x * bytes + 3], 255);
    }
}

} // namespace

} // namespace unity_ImageFilterTest
