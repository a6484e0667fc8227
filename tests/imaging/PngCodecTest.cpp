#include "ImagingTestSupport.h"

#include "core/EmbeddedResources.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace unity_PngCodecTest {

using namespace imaging_test;

namespace {

// Two picture resources of our own, registered before anything looks resources up: a PNG and a
// "GFXX" entry whose bytes are not PNG.
const std::vector<uint8_t>& ResourcePng()
{
    static const std::vector<uint8_t> bytes = [] {
        PngSpec spec;
        spec.samples = {11, 22, 33};
        return MakePng(spec);
    }();
    return bytes;
}

const uint8_t kNotPng[] = "not a picture";

[[maybe_unused]] const bool kResourcesRegistered = [] {
    static EmbeddedResource table[2] = {
        {"GFXX/4242.png", ResourcePng().data(), ResourcePng().data() + ResourcePng().size()},
        {"GFXX/4243.png", kNotPng, kNotPng + sizeof kNotPng},
    };
    return RegisterEmbeddedResources(table, 2);
}();

CZR_ImagePng Decode(const std::vector<uint8_t>& bytes)
{
    CZR_ImagePng image;
    EXPECT_TRUE(image.DecodeMemory(bytes.data(), bytes.size()));
    return image;
}

PngSpec Rgba(int width, int height, std::vector<uint16_t> samples)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = 6;
    spec.samples = std::move(samples);
    return spec;
}

} // namespace

TEST(CZR_ImagePng, GreyBecomesRgbWithEqualChannels)
{
    PngSpec spec;
    spec.width = 3;
    spec.colorType = 0;
    spec.samples = {0, 77, 255};
    CZR_ImagePng image = Decode(MakePng(spec));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(PixelAt(image, 1, 0), (std::vector<uint8_t>{77, 77, 77}));
    EXPECT_EQ(image.GetAlphaAt(1, 0), 0); // no alpha in a 24-bit picture
    EXPECT_FALSE(image.HasAlphaPlane());
}

TEST(CZR_ImagePng, PaletteTransparencyIsPremultiplied)
{
    PngSpec spec;
    spec.width = 3;
    spec.colorType = 3;
    spec.bitDepth = 4;
    spec.palette = {255, 0, 0, 0, 255, 0, 10, 20, 30};
    spec.paletteAlpha = {128, 0}; // the third colour stays opaque
    spec.samples = {0, 1, 2};
    CZR_ImagePng image = Decode(MakePng(spec));
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    EXPECT_EQ(PixelAt(image, 0, 0), (std::vector<uint8_t>{128, 0, 0, 128}));
    EXPECT_EQ(PixelAt(image, 1, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 2, 0), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(image.GetAlphaAt(0, 0), 128);
    EXPECT_EQ(image.GetAlphaAt(3, 0), 0);
    EXPECT_TRUE(image.HasAlphaPlane());
}

TEST(CZR_ImagePng, BackgroundChunkFlattensAlpha)
{
    PngSpec spec = Rgba(2, 1, {255, 0, 0, 128, 9, 9, 9, 0});
    spec.hasBackground = true;
    spec.background[0] = 0;
    spec.background[1] = 0;
    spec.background[2] = 255;
    CZR_ImagePng image = Decode(MakePng(spec));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_FALSE(image.HasAlphaPlane());
    const std::vector<uint8_t> half = PixelAt(image, 0, 0);
    EXPECT_NEAR(half[0], 128, 1);
    EXPECT_EQ(half[1], 0);
    EXPECT_NEAR(half[2], 127, 1);
    EXPECT_EQ(PixelAt(image, 1, 0), (std::vector<uint8_t>{0, 0, 255}));
    ASSERT_NE(image.GetBackgroundColour(), nullptr);
    EXPECT_EQ(image.GetBackgroundColour()[2], 255);

    // A 1-bit grey background of value 1 is white, not the 8-bit value 1.
    PngSpec bilevel;
    bilevel.width = 2;
    bilevel.colorType = 0;
    bilevel.bitDepth = 1;
    bilevel.samples = {0, 1};
    bilevel.hasTransparentColour = true; // black is transparent
    bilevel.hasBackground = true;
    bilevel.background[0] = 1;
    CZR_ImagePng flat = Decode(MakePng(bilevel));
    EXPECT_EQ(PixelAt(flat, 0, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(flat.GetBackgroundColour()[0], 255);
}

TEST(CZR_ImagePng, ResolutionFromPhys)
{
    struct Case {
        uint32_t x, y;
        int unit;
        int dpiX, dpiY;
    };
    // 2835 x 0.0254 + 0.5 = 72.509; a unit-less pHYs is an aspect ratio, not a resolution.
    for (const Case& c : {Case{2835, 2835, 1, 72, 72}, Case{11811, 3937, 1, 300, 100}, Case{1, 1, 0, 72, 72},
                          Case{0, 5906, 1, 72, 150}}) {
        PngSpec spec;
        spec.samples = {1, 2, 3};
        spec.hasPhys = true;
        spec.physX = c.x;
        spec.physY = c.y;
        spec.physUnit = c.unit;
        CZR_ImagePng image = Decode(MakePng(spec));
        EXPECT_EQ(image.GetDpiX(), c.dpiX);
        EXPECT_EQ(image.GetDpiY(), c.dpiY);
    }
}

TEST(CZR_ImagePng, SixteenBitSamplesKeepTheHighByte)
{
    PngSpec spec;
    spec.bitDepth = 16;
    spec.samples = {0x1234, 0xFF01, 0x00FF};
    CZR_ImagePng image = Decode(MakePng(spec));
    EXPECT_EQ(PixelAt(image, 0, 0), (std::vector<uint8_t>{0x12, 0xFF, 0x00}));
}

TEST(CZR_ImagePng, InterlacedDecodesLikeItsPlainTwin)
{
    PngSpec spec;
    spec.width = 13;
    spec.height = 11;
    for (int i = 0; i < 13 * 11 * 3; ++i)
        spec.samples.push_back(uint16_t((i * 37) & 255));
    CZR_ImagePng plain = Decode(MakePng(spec));
    spec.interlace = true;
    CZR_ImagePng interlaced = Decode(MakePng(spec));
    EXPECT_EQ(interlaced.GetInterlaceMethod(), 1);
    ASSERT_EQ(plain.GetSize(), interlaced.GetSize());
    EXPECT_EQ(0, std::memcmp(plain.GetPixels(), interlaced.GetPixels(), size_t(plain.GetSize())));
}

TEST(CZR_ImagePng, OutputDepth32GivesOpaqueAlphaToRgb)
{
    PngSpec spec;
    spec.samples = {1, 2, 3};
    const std::vector<uint8_t> bytes = MakePng(spec);
    CZR_ImagePng image;
    image.SetOutputDepth(32);
    ASSERT_TRUE(image.DecodeMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(PixelAt(image, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST(CZR_ImagePng, RefusesWhatIsNotPng)
{
    CZR_ImagePng image;
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'X', 1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(image.DecodeMemory(junk.data(), junk.size()));
    EXPECT_FALSE(image.DecodeMemory(nullptr, 0));
    EXPECT_FALSE(image.LoadFile(TempPath("no-such-file.png")));
    // A picture resource that does not exist leaves the image as it was.
    PngSpec spec;
    spec.samples = {5, 6, 7};
    const std::vector<uint8_t> bytes = MakePng(spec);
    ASSERT_TRUE(image.DecodeMemory(bytes.data(), bytes.size()));
    EXPECT_FALSE(image.LoadResource(987654));
    EXPECT_EQ(PixelAt(image, 0, 0), (std::vector<uint8_t>{5, 6, 7}));
}

TEST(CZR_ImagePng, PictureResources)
{
    CZR_ImagePng image;
    ASSERT_TRUE(image.LoadResource(4242));
    EXPECT_EQ(PixelAt(image, 0, 0), (std::vector<uint8_t>{11, 22, 33}));
    // Found but not decodable: a failure, not a success with no picture.
    EXPECT_FALSE(image.LoadResource(4243));
}

TEST(PngEncoders, MemoryEncodingCarriesResolutionAndPixels)
{
    CZR_Image source;
    ASSERT_TRUE(source.Create(2, 1, 32));
    const uint8_t rgba[8] = {10, 20, 30, 0, 40, 50, 60, 200};
    std::memcpy(source.GetPixels(), rgba, 8);
    source.SetDpi(300, 300);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngToMemory(source, png));
    // pHYs follows IHDR: 11811 pixels per metre, unit 1.
    const uint8_t phys[] = {'p', 'H', 'Y', 's', 0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23, 1};
    EXPECT_NE(std::search(png.begin(), png.end(), std::begin(phys), std::end(phys)), png.end());
    CZR_MediaImporterPng importer; // straight alpha, as stored
    ASSERT_TRUE(WriteBytes(NativeTempPath("encoded.png"), png));
    ASSERT_TRUE(importer.Open(TempPath("encoded.png")));
    CZR_Image back;
    ASSERT_EQ(importer.ReadFrame(0, back, nullptr, 32), 1);
    EXPECT_EQ(PixelAt(back, 1, 0), (std::vector<uint8_t>{40, 50, 60, 200}));
    EXPECT_EQ(back.GetDpiX(), 300);

    CZR_Image empty;
    EXPECT_FALSE(EncodePngToMemory(empty, png));
    EXPECT_TRUE(png.empty());
}

TEST(PngEncoders, FileWriterWidensGreyAndReportsFailure)
{
    const uint8_t grey[3] = {0, 128, 255};
    ASSERT_TRUE(WritePngFile(3, 1, 8, grey, TempPath("grey.png")));
    const std::vector<uint8_t> bytes = ReadBytes(NativeTempPath("grey.png"));
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 2); // IHDR colour type RGB
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("pHYs"), std::end("pHYs") - 1), bytes.end());
    CZR_ImagePng image = Decode(bytes);
    EXPECT_EQ(PixelAt(image, 1, 0), (std::vector<uint8_t>{128, 128, 128}));

    EXPECT_FALSE(WritePngFile(3, 1, 8, grey, TempPath("missing-folder/grey.png")));
    // A refused picture leaves the file that was there untouched.
    ASSERT_TRUE(WriteBytes(NativeTempPath("keep.png"), {1, 2, 3}));
    EXPECT_FALSE(WritePngFile(0, 1, 24, grey, TempPath("keep.png")));
    EXPECT_EQ(ReadBytes(NativeTempPath("keep.png")), (std::vector<uint8_t>{1, 2, 3}));

    CZR_Image image2;
    ASSERT_TRUE(image2.Create(1, 1, 24, grey));
    EXPECT_TRUE(SavePng(image2, TempPath("keep.png")));
    EXPECT_EQ(PixelAt(Decode(ReadBytes(NativeTempPath("keep.png"))), 0, 0), (std::vector<uint8_t>{0, 128, 255}));
}

TEST(CZR_MediaImporterPng, StraightAlphaWhiteWhereClearAndBackgroundAsTransparent)
{
    ASSERT_TRUE(WriteBytes(NativeTempPath("clear.png"), MakePng(Rgba(2, 1, {9, 9, 9, 0, 200, 100, 0, 128}))));
    CZR_MediaImporterPng importer;
    ASSERT_TRUE(importer.Open(TempPath("clear.png")));
    CZR_Image frame;
    ASSERT_EQ(importer.ReadFrame(0, frame, nullptr, 32), 1);
    EXPECT_TRUE(frame.HasAlpha());
    EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(PixelAt(frame, 1, 0), (std::vector<uint8_t>{200, 100, 0, 128}));
    ASSERT_EQ(importer.ReadFrame(0, frame, nullptr, 24), 1);
    EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<uint8_t>{255, 255, 255}));

    // Three channels and a bKGD colour: that colour becomes transparent.
    PngSpec keyed;
    keyed.width = 2;
    keyed.samples = {1, 2, 3, 4, 5, 6};
    keyed.hasBackground = true;
    keyed.background[0] = 4;
    keyed.background[1] = 5;
    keyed.background[2] = 6;
    ASSERT_TRUE(WriteBytes(NativeTempPath("keyed.png"), MakePng(keyed)));
    ASSERT_TRUE(importer.Open(TempPath("keyed.png")));
    ASSERT_EQ(importer.ReadFrame(0, frame, nullptr, 32), 1);
    EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(PixelAt(frame, 1, 0), (std::vector<uint8_t>{4, 5, 6, 0}));
    int x = 0, y = 0;
    EXPECT_TRUE(importer.GetDpi(x, y));
    EXPECT_EQ(x, 72);
}

} // namespace unity_PngCodecTest
