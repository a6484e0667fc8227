#include "ImagingTestSupport.h"

#include "imaging/codecs/RasterImporters.h"
#include "imaging/codecs/RasterWriters.h"

#include <gtest/gtest.h>

#include <tiffio.h>

namespace unity_MediaImporterTest {

using namespace imaging_test;

namespace {

// A registry for one test, freed afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeMediaImporterRegistries();
        registry = CreateMediaImporterRegistry();
        ASSERT_NE(registry, nullptr);
        RegisterRasterImporters(*registry);
    }
    void TearDown() override { FreeMediaImporterRegistries(); }

    CZR_MediaImporterRegistry* registry = nullptr;
};

std::vector<uint8_t> SmallPng()
{
    PngSpec spec;
    spec.width = 2;
    spec.samples = {1, 2, 3, 4, 5, 6};
    return MakePng(spec);
}

} // namespace

TEST_F(RegistryTest, OneRegistryAtATime)
{
    EXPECT_EQ(CreateMediaImporterRegistry(), nullptr);
    EXPECT_EQ(GetMediaImporterRegistry(), registry);
    EXPECT_EQ(registry->Count(), 5u);
    FreeMediaImporterRegistries();
    EXPECT_EQ(GetMediaImporterRegistry(), nullptr);
}

TEST_F(RegistryTest, ByExtensionThenByProbing)
{
    ASSERT_TRUE(WriteBytes(NativeTempPath("upper.PNG"), SmallPng()));
    ASSERT_TRUE(WriteBytes(NativeTempPath("png-inside.dat"), SmallPng()));
    TiffSpec tiff;
    tiff.pixels = {9, 8, 7};
    ASSERT_TRUE(MakeTiff(NativeTempPath("short-name.tif"), tiff));
    ASSERT_TRUE(WriteBytes(NativeTempPath("nothing.dat"), {'h', 'e', 'l', 'l', 'o'}));

    struct Case {
        const char* name;
        int kind; // 0: no importer
    };
    for (const Case& c : {Case{"upper.PNG", kMediaKindPng}, Case{"png-inside.dat", kMediaKindPng},
                          Case{"short-name.tif", kMediaKindTiff}, Case{"never-written.JPEG", kMediaKindJpeg},
                          Case{"nothing.dat", 0}, Case{"never-written.dat", 0}}) {
        std::unique_ptr<CZR_MediaImporter> importer = registry->CreateImporterFor(TempPath(c.name));
        EXPECT_EQ(importer ? importer->GetKind() : 0, c.kind) << c.name;
    }
    std::unique_ptr<CZR_MediaImporter> png = registry->CreateImporterFor(TempPath("png-inside.dat"));
    ASSERT_TRUE(png->Open(TempPath("png-inside.dat")));
    int width = 0, height = 0;
    png->GetSize(width, height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
}

TEST(CZR_MediaImporter, ReadFrameCropsAndChangesDepth)
{
    PngSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colorType = 6;
    spec.samples = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 11, 12, 13, 40, 14, 15, 16, 50, 17, 18, 19, 60};
    ASSERT_TRUE(WriteBytes(NativeTempPath("frame.png"), MakePng(spec)));
    CZR_MediaImporterPng importer;
    CZR_Image image;
    EXPECT_EQ(importer.ReadFrame(0, image, nullptr, 24), 0); // nothing decoded yet
    MediaFormatInfo info;
    EXPECT_FALSE(importer.GetFormatInfo(info));
    ASSERT_TRUE(importer.Open(TempPath("frame.png")));

    const PixelRect right{1, 0, 3, 2};
    ASSERT_EQ(importer.ReadFrame(0, image, &right, 24), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(AllBytes(image), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19}));
    ASSERT_EQ(importer.ReadFrame(0, image, &right, 32), 1);
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 4), (std::vector<uint8_t>{4, 5, 6, 20}));

    std::vector<uint8_t> buffer(2 * 2 * 3, 0xEE);
    EXPECT_EQ(importer.CopyPixels(0, buffer.data(), &right, 24), 1);
    EXPECT_EQ(buffer[0], 4);
    for (const PixelRect& bad : {PixelRect{-1, 0, 1, 1}, PixelRect{0, 0, 4, 1}, PixelRect{2, 0, 2, 1}})
        EXPECT_EQ(importer.ReadFrame(0, image, &bad, 24), 0);
    EXPECT_EQ(importer.ReadFrame(0, image, nullptr, 16), 0);
    ASSERT_TRUE(importer.GetFormatInfo(info));
    EXPECT_EQ(info.name, u"PNG");
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(importer.GetDuration(), 0u);
    EXPECT_EQ(importer.FrameAtTime(5000), 0);

    // 24-bit pictures widen with opaque alpha.
    CZR_MediaImporterPng rgb;
    ASSERT_TRUE(WriteBytes(NativeTempPath("rgb.png"), SmallPng()));
    ASSERT_TRUE(rgb.Open(TempPath("rgb.png")));
    ASSERT_EQ(rgb.ReadFrame(0, image, nullptr, 32), 1);
    EXPECT_EQ(AllBytes(image), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_FALSE(image.HasAlpha());
}

TEST(CZR_MediaImporterBmp, OpensWhatItProbes)
{
    const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(WriteBmp24(2, 1, 24, pixels, TempPath("two.bmp")));
    CZR_MediaImporterBmp importer;
    EXPECT_TRUE(importer.Probe(TempPath("two.bmp")));
    ASSERT_TRUE(importer.Open(TempPath("two.bmp")));
    CZR_Image image;
    image.SetHasAlpha(true);
    ASSERT_EQ(importer.ReadFrame(0, image, nullptr, 24), 1);
    EXPECT_EQ(AllBytes(image), std::vector<uint8_t>(pixels, pixels + 6));
    EXPECT_FALSE(image.HasAlpha());
    ASSERT_TRUE(WriteBytes(NativeTempPath("png-as.bmp"), SmallPng()));
    EXPECT_FALSE(importer.Probe(TempPath("png-as.bmp")));
    EXPECT_FALSE(importer.Open(TempPath("png-as.bmp")));
    EXPECT_EQ(importer.ReadFrame(0, image, nullptr, 24), 0); // a failed Open leaves nothing decoded
}

TEST(CZR_MediaImporterTiff, ResolutionOnlyInInches)
{
    struct Case {
        int unit;
        float x, y;
        bool ok;
        int dpiX, dpiY;
    };
    for (const Case& c : {Case{2, 300.7f, 150.f, true, 300, 150}, Case{3, 118.f, 118.f, false, -1, -1},
                          Case{0, 0, 0, false, -1, -1}, Case{2, 0, 0, false, -1, -1}}) {
        TiffSpec spec;
        spec.pixels = {1, 2, 3};
        spec.resolutionUnit = c.unit;
        spec.xResolution = c.x;
        spec.yResolution = c.y;
        ASSERT_TRUE(MakeTiff(NativeTempPath("res.tiff"), spec));
        CZR_MediaImporterTiff importer;
        ASSERT_TRUE(importer.Open(TempPath("res.tiff")));
        int x = -1, y = -1;
        EXPECT_EQ(importer.GetDpi(x, y), c.ok) << "unit " << c.unit;
        EXPECT_EQ(x, c.dpiX);
        EXPECT_EQ(y, c.dpiY);
    }
}

TEST(CZR_MediaImporterTiff, AlphaComesOutStraight)
{
    for (int kind : {EXTRASAMPLE_ASSOCALPHA, EXTRASAMPLE_UNASSALPHA}) {
        TiffSpec spec;
        spec.width = 3;
        spec.samples = 4;
        spec.extraSampleKind = kind;
        // Straight (200, 100, 50) at alpha 128; associated files store it multiplied.
        const bool associated = kind == EXTRASAMPLE_ASSOCALPHA;
        spec.pixels = {10,
                       20,
                       30,
                       255,
                       0,
                       0,
                       0,
                       0,
                       uint8_t(associated ? 100 : 200),
                       uint8_t(associated ? 50 : 100),
                       uint8_t(associated ? 25 : 50),
                       128};
        ASSERT_TRUE(MakeTiff(NativeTempPath("alpha.tiff"), spec));
        CZR_MediaImporterTiff importer;
        ASSERT_TRUE(importer.Open(TempPath("alpha.tiff")));
        CZR_Image image;
        ASSERT_EQ(importer.ReadFrame(0, image, nullptr, 32), 1);
        EXPECT_FALSE(image.HasAlpha());
        const uint8_t* p = image.GetPixels();
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
        EXPECT_EQ(p[7], 0);
        EXPECT_NEAR(p[8], 200, 2);
        EXPECT_NEAR(p[9], 100, 2);
        EXPECT_NEAR(p[10], 50, 2);
        EXPECT_EQ(p[11], 128);
    }
}

TEST(TiffWriter, RoundTripAndTags)
{
    const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_TRUE(WriteTiffFile(2, 1, 32, 300, rgba, TempPath("out.tiff")));
    TIFF* tiff = TIFFOpen(NativeTempPath("out.tiff").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint16_t fillOrder = 0, samples = 0, unit = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    float resolution = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution);
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    EXPECT_EQ(fillOrder, FILLORDER_MSB2LSB);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_EQ(resolution, 300.f);
    ASSERT_EQ(extraCount, 1);
    EXPECT_EQ(extra[0], EXTRASAMPLE_UNASSALPHA);
    EXPECT_FALSE(TIFFReadDirectory(tiff)); // one picture, no empty second directory
    TIFFClose(tiff);

    CZR_MediaImporterTiff importer;
    ASSERT_TRUE(importer.Open(TempPath("out.tiff")));
    CZR_Image image;
    ASSERT_EQ(importer.ReadFrame(0, image, nullptr, 32), 1);
    EXPECT_EQ(AllBytes(image), std::vector<uint8_t>(rgba, rgba + 8));

    const uint8_t grey[2] = {7, 250};
    ASSERT_TRUE(WriteTiffFile(2, 1, 8, 72, grey, TempPath("grey.tiff")));
    ASSERT_TRUE(importer.Open(TempPath("grey.tiff")));
    ASSERT_EQ(importer.ReadFrame(0, image, nullptr, 24), 1);
    EXPECT_EQ(AllBytes(image), (std::vector<uint8_t>{7, 7, 7, 250, 250, 250}));
    EXPECT_FALSE(WriteTiffFile(2, 1, 8, 72, grey, TempPath("no-folder/grey.tiff")));
}

} // namespace unity_MediaImporterTest
