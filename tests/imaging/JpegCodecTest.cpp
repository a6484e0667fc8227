/*
 * Checks JPEG decoding, ICC profile assembly and conversion, EXIF resolution lookup, the JPEG
 * importer and the JPEG encoders against small files with known content. Most inputs start in
 * Flat, which fills a picture with one colour so that lossy coding hardly changes it, and go
 * through MakeJpeg to DecodeJpeg or to a file in the run's temporary folder. For embedded
 * profiles, IccPiece cuts the bytes into numbered APP2 payloads and lcms2, called directly,
 * supplies the expected colour. The encoder tests go the other way: they write a JPEG and read its
 * pixels or density fields back.
 */
#include "ImagingTestSupport.h"

#include "imaging/codecs/ExifReader.h"
#include "imaging/codecs/IccProfile.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/RasterImporters.h"

#include <gtest/gtest.h>

#include <cstring>

#include <lcms2.h>

namespace unity_JpegCodecTest {

using namespace imaging_test;

namespace {

// Marker codes as libjpeg takes them, without the leading 0xFF: APP1 carries EXIF, APP2 carries
// ICC pieces and COM is a comment.
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kCom = 0xFE;

// The sample must have as many entries as there are components, or the pixels drift out of step.
// In a flat picture each block comes down to its average, so decoded values stay within rounding
// of the input.
JpegSpec Flat(int width, int height, int components, std::vector<uint8_t> sample)
{
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.components = components;
    for (int i = 0; i < width * height; ++i)
        spec.samples.insert(spec.samples.end(), sample.begin(), sample.end());
    return spec;
}

// Uses EXPECT because GoogleTest's ASSERT macros cannot leave a function that returns a value.
// After a failed decode the caller still gets an image and its own checks go on.
CZR_ImageJpg DecodeJpeg(const std::vector<uint8_t>& bytes)
{
    CZR_ImageJpg image;
    EXPECT_TRUE(image.DecodeMemory(bytes.data(), bytes.size()));
    return image;
}

// The JFIF density fields of a file whose APP0 follows SOI: unit, X, Y.
std::vector<int> Density(const std::vector<uint8_t>& jpeg)
{
    // The last density byte is at offset 17, hence the minimum of 18. Any other layout gives an
    // empty vector, which matches none of the expected densities.
    if (jpeg.size() < 18 || jpeg[2] != 0xFF || jpeg[3] != 0xE0)
        return {};
    // SOI 2, marker 2, length 2, the JFIF name with its zero 5 and version 2 put the unit at 13.
    // The densities are stored high byte first: 0x01, 0x2C is 256 + 44 = 300.
    return {jpeg[13], jpeg[14] << 8 | jpeg[15], jpeg[16] << 8 | jpeg[17]};
}

// After the 12-byte signature come the piece number, counted from 1, and the total, one byte each.
// Neither is checked here, which lets the tests pass numbers that do not fit together.
std::vector<uint8_t> IccPiece(int sequence, int count, const std::vector<uint8_t>& data)
{
    const char* head = "ICC_PROFILE";
    std::vector<uint8_t> piece(head, head + 12); // with its terminating zero
    piece.push_back(uint8_t(sequence));
    piece.push_back(uint8_t(count));
    for (uint8_t byte : data)
        piece.push_back(byte);
    return piece;
}

// A small CMYK input profile of our own: lightness from the black ink, a red-green axis from cyan.
int SampleCmykToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    const double c = in[0] / 65535.0, k = in[3] / 65535.0;
    // Magenta darkens as well: with no black, full magenta leaves a lightness of 70. Yellow,
    // in[2], has no influence.
    const double lightness = 100.0 * (1.0 - k) * (1.0 - 0.3 * in[1] / 65535.0);
    out[0] = cmsUInt16Number(lightness / 100.0 * 65535.0);
    // Full cyan takes 60 * 257 = 15420 from 32896 and leaves 17476, so the value cannot drop below
    // zero.
    out[1] = cmsUInt16Number(0x8080 - c * 60 * 257);
    out[2] = 0x8080;
    // lcms2 stops sampling when the callback returns zero.
    return 1;
}

std::vector<uint8_t> MakeCmykProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1); // a bare CLUT is a valid lut16 in version 2
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    // Three grid points for each of four inks make 81 nodes with three outputs each. The null
    // table leaves them to be filled by the sampling call that follows.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 3, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, SampleCmykToLab, nullptr, 0);
    // The pipeline takes over the stage, so freeing the pipeline later frees both. cmsWriteTag
    // stores its own copy, which is why that can happen before the profile is saved.
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(lut);
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 only reports the size needed; the second call fills the vector.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::vector<uint8_t> ReferenceTransform(const std::vector<uint8_t>& profileBytes, const uint8_t cmyk[4])
{
    cmsHPROFILE in = cmsOpenProfileFromMem(profileBytes.data(), cmsUInt32Number(profileBytes.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // TYPE_CMYK_8 reads 0 as no ink, the same sense as samples in a file without the Adobe marker,
    // so a test can pass identical ink values to both.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_CMYK_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::vector<uint8_t> rgb(3);
    cmsDoTransform(t, cmyk, rgb.data(), 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return rgb;
}

} // namespace

TEST(CZR_ImageJpg, GreyAndRgbDecodeTo24Bits)
{
    CZR_ImageJpg grey = DecodeJpeg(MakeJpeg(Flat(8, 8, 1, {90})));
    EXPECT_EQ(grey.GetBitsPerPixel(), 24);
    EXPECT_EQ(grey.GetSize(), 8 * 8 * 3);
    EXPECT_EQ(PixelAt(grey, 3, 3), (std::vector<uint8_t>{90, 90, 90}));
    CZR_ImageJpg rgb = DecodeJpeg(MakeJpeg(Flat(16, 8, 3, {200, 40, 10})));
    const std::vector<uint8_t> p = PixelAt(rgb, 9, 2);
    // RGB is stored as YCbCr, and rounding on the way there and back can shift a channel slightly.
    // Grey needs no such conversion and is compared exactly.
    EXPECT_NEAR(p[0], 200, 2);
    EXPECT_NEAR(p[1], 40, 2);
    EXPECT_NEAR(p[2], 10, 2);
    EXPECT_EQ(rgb.GetLastError(), 0);
}

TEST(CZR_ImageJpg, CmykWithoutProfileUsesThePlainFormula)
{
    struct Case {
        std::vector<uint8_t> stored;
        bool adobe;
        std::vector<uint8_t> rgba;
    };
    // The expected colours follow 255 - K - ink, held at zero. In the last row the marker inverts
    // the stored bytes to inks (200, 100, 0, 100), so 155 - 200 becomes 0, 155 - 100 is 55 and 155
    // - 0 is 155.
    const Case cases[] = {
        {{255, 255, 255, 255}, true, {255, 255, 255, 255}}, // Adobe stores inverted ink: none at all
        {{0, 0, 0, 0}, false, {255, 255, 255, 255}},
        {{0, 0, 0, 255}, false, {0, 0, 0, 255}},
        {{255, 0, 0, 0}, false, {0, 255, 255, 255}},
        {{55, 155, 255, 155}, true, {0, 55, 155, 255}}, // ink (200, 100, 0, 100): k = 155
    };
    for (const Case& c : cases) {
        JpegSpec spec = Flat(8, 8, 4, c.stored);
        spec.adobeMarker = c.adobe;
        CZR_ImageJpg image = DecodeJpeg(MakeJpeg(spec));
        EXPECT_EQ(image.GetBitsPerPixel(), 32);
        // An exact match is possible because CMYK is stored without a colour conversion and a flat
        // block survives quality 100 unchanged.
        EXPECT_EQ(PixelAt(image, 4, 4), c.rgba);
    }
}

TEST(CZR_ImageJpg, CmykThroughEmbeddedProfileSplitOutOfOrder)
{
    const std::vector<uint8_t> profile = MakeCmykProfile();
    // Stops early if lcms2 could not save the profile, since the pieces cut below would then be
    // empty.
    ASSERT_GT(profile.size(), 300u);
    // The last piece takes the remainder: 1000 bytes would split into 333, 333 and 334.
    const size_t third = profile.size() / 3;
    const std::vector<uint8_t> a(profile.begin(), profile.begin() + third),
        b(profile.begin() + third, profile.begin() + 2 * third), c(profile.begin() + 2 * third, profile.end());
    const uint8_t ink[4] = {120, 30, 0, 60};
    JpegSpec spec = Flat(8, 8, 4, {ink[0], ink[1], ink[2], ink[3]});
    spec.adobeMarker = false;
    // The pieces go into the file as 3, 1, 2, so joining them in file order would give a damaged
    // profile.
    spec.markers = {{kApp2, IccPiece(3, 3, c)}, {kApp2, IccPiece(1, 3, a)}, {kApp2, IccPiece(2, 3, b)}};
    CZR_ImageJpg image = DecodeJpeg(MakeJpeg(spec));
    const std::vector<uint8_t> expected = ReferenceTransform(profile, ink);
    const std::vector<uint8_t> got = PixelAt(image, 1, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 1) << "channel " << i;
    uint8_t plain[3];
    CmykToRgbPlain(ink, plain);
    // Shows that the profile was really used: if its result lay close to the plain formula, the
    // comparison above could pass with the profile ignored.
    EXPECT_GT(std::abs(int(got[0]) - int(plain[0])) + std::abs(int(got[1]) - int(plain[1])), 10);

    // Pieces that disagree on their count make no profile: the plain formula is used.
    spec.markers = {{kApp2, IccPiece(1, 2, a)}, {kApp2, IccPiece(2, 3, b)}};
    CZR_ImageJpg fallback = DecodeJpeg(MakeJpeg(spec));
    // With K at 60 each channel starts from 195, less the inks 120, 30 and 0.
    EXPECT_EQ(PixelAt(fallback, 0, 0), (std::vector<uint8_t>{75, 165, 195, 255}));
}

TEST(IccProfile, AssemblyRules)
{
    const std::vector<uint8_t> a = {1, 2}, b = {3}, c = {4, 5, 6};
    std::vector<uint8_t> profile;
    // Mixes the order and adds an APP1 entry, which must be passed over without spoiling the
    // count.
    EXPECT_TRUE(AssembleIccProfile(
        {{kApp2, IccPiece(2, 3, b)}, {kApp1, {9, 9}}, {kApp2, IccPiece(3, 3, c)}, {kApp2, IccPiece(1, 3, a)}},
        profile));
    EXPECT_EQ(profile, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(AssembleIccProfile({{kApp2, IccPiece(1, 2, a)}, {kApp2, IccPiece(2, 3, b)}}, profile));
    EXPECT_FALSE(AssembleIccProfile({{kApp2, IccPiece(1, 2, a)}}, profile)); // missing
    EXPECT_FALSE(AssembleIccProfile({{kApp2, IccPiece(1, 2, a)}, {kApp2, IccPiece(1, 2, a)}}, profile)); // twice
    // Piece numbers start at 1, so 0 is out of range even when the total is 1.
    EXPECT_FALSE(AssembleIccProfile({{kApp2, IccPiece(0, 1, a)}}, profile));
    EXPECT_FALSE(AssembleIccProfile({}, profile));
    EXPECT_FALSE(AssembleIccProfile({{kApp2, IccPiece(1, 1, {})}}, profile)); // nothing in it
}

TEST(IccProfile, TransformsAndFallback)
{
    uint8_t rgb[3];
    const uint8_t white[4] = {0, 0, 0, 0}, black[4] = {0, 0, 0, 255}, cyan[4] = {255, 0, 0, 0};
    CmykToRgbPlain(white, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{255, 255, 255}));
    CmykToRgbPlain(black, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 0, 0}));
    CmykToRgbPlain(cyan, rgb);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 255, 255}));

    CZR_IccProfile none;
    // Without an input profile there is a fallback for CMYK but none for grey, so the first
    // request fails and the second succeeds.
    EXPECT_FALSE(none.CreateTransform(kIccColourGrey));
    EXPECT_TRUE(none.CreateTransform(kIccColourCmyk));
    // Two pixels of four inks, black and then cyan, become six RGB bytes.
    const uint8_t two[8] = {0, 0, 0, 255, 255, 0, 0, 0};
    uint8_t out[6] = {};
    EXPECT_FALSE(none.Transform(two, out, 2)); // the fallback converted, and says so
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255}));

    CZR_IccProfile broken;
    // An ICC header alone takes 128 bytes, so 16 bytes cannot be a profile whatever they hold.
    const uint8_t junk[16] = {1, 2, 3};
    EXPECT_FALSE(broken.OpenInputProfile(junk, sizeof junk));
    CZR_IccProfile srgbAsCmyk;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(srgb, bytes.data(), &size);
    cmsCloseProfile(srgb);
    ASSERT_TRUE(srgbAsCmyk.OpenInputProfile(bytes.data(), bytes.size()));
    EXPECT_TRUE(srgbAsCmyk.CreateTransform(kIccColourCmyk)); // an RGB profile cannot read CMYK: fallback
    // CreateTransform also returns true when it settles for the fallback; HasTransform is what
    // tells whether the profile is in use.
    EXPECT_FALSE(srgbAsCmyk.HasTransform());
    EXPECT_TRUE(srgbAsCmyk.CreateTransform(kIccColourRgb));
    EXPECT_TRUE(srgbAsCmyk.HasTransform());
}

TEST(CZR_ImageJpg, MemoryDecodeRefusesNothingAndDamage)
{
    CZR_ImageJpg image;
    const std::vector<uint8_t> good = MakeJpeg(Flat(8, 8, 3, {1, 2, 3}));
    // Covers a valid pointer with no bytes and a null pointer with a length; neither may leave
    // pixels behind.
    EXPECT_FALSE(image.DecodeMemory(good.data(), 0));
    EXPECT_FALSE(image.DecodeMemory(nullptr, 10));
    EXPECT_EQ(image.GetPixels(), nullptr);

    // Loads a good picture first, so that the failing decode below has something it could destroy.
    ASSERT_TRUE(image.DecodeMemory(good.data(), good.size()));
    // Begins with a proper SOI marker, so a check of the first two bytes would not be enough to
    // reject it.
    const std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x01, 0x02};
    EXPECT_FALSE(image.DecodeMemory(junk.data(), junk.size()));
    EXPECT_NE(image.GetLastError(), 0);
    EXPECT_EQ(image.GetWidth(), 8); // a failed decode leaves the picture it had
}

TEST(ExifReader, ResolutionRationals)
{
    struct Case {
        uint32_t xNum, xDen, yNum, yDen;
        bool withY;
        bool ok;
        double x, y;
    };
    const Case cases[] = {
        {300, 1, 300, 1, true, true, 300, 300},
        {720, 7, 600, 2, true, true, 102, 300}, // integer division
        {300, 1, 0, 0, false, false, 0, 0}, // X only
        {300, 0, 300, 1, true, false, 0, 0}, // a zero denominator counts as absent
    };
    for (const Case& c : cases) {
        JpegSpec spec = Flat(8, 8, 1, {128});
        spec.markers = {{kApp1, MakeExifResolution(c.xNum, c.xDen, c.yNum, c.yDen, c.withY)}};
        ASSERT_TRUE(WriteBytes(NativeTempPath("exif.jpg"), MakeJpeg(spec)));
        CZR_ExifReader reader;
        // Load must succeed in the rows without a usable resolution too; it is GetResolution that
        // reports the difference.
        ASSERT_TRUE(reader.Load(TempPath("exif.jpg")));
        double x = 0, y = 0;
        EXPECT_EQ(reader.GetResolution(x, y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
        EXPECT_TRUE(reader.Unload());
    }
    CZR_ExifReader missing;
    EXPECT_FALSE(missing.Load(TempPath("no-such.jpg")));
    // A reader whose Load failed must still answer GetResolution, with false.
    double x = 0, y = 0;
    EXPECT_FALSE(missing.GetResolution(x, y));
}

TEST(ExifReader, OnlyTheStartOfTheFileIsSearched)
{
    JpegSpec spec = Flat(8, 8, 1, {128});
    spec.densityUnit = 0;
    // Two comments are used because one marker holds at most 65533 bytes. Each takes 65004 with
    // its marker and length, which puts the EXIF block more than 130000 bytes into the file.
    const std::vector<uint8_t> filler(65000, 'x');
    spec.markers = {{kCom, filler}, {kCom, filler}, {kApp1, MakeExifResolution(300, 1, 300, 1, true)}};
    ASSERT_TRUE(WriteBytes(NativeTempPath("late-exif.jpg"), MakeJpeg(spec)));
    CZR_ExifReader reader;
    // The resolution lies past the bytes that are read; GetResolution is what tells.
    (void)reader.Load(TempPath("late-exif.jpg"));
    double x = 0, y = 0;
    EXPECT_FALSE(reader.GetResolution(x, y));
}

TEST(CZR_MediaImporterJpg, ResolutionRules)
{
    struct Case {
        int width;
        int unit, xDensity, yDensity;
        bool exif;
        bool ok;
        int dpiX, dpiY;
    };
    // 118 * 2.54 = 299.72 gives 300 and 40 * 2.54 = 101.6 gives 102, so this conversion rounds to
    // the nearest. The last two rows show that the width rule applies at 2400 pixels and not yet
    // at 2000, leaving the exact limit open.
    const Case cases[] = {
        {16, 1, 96, 120, false, true, 96, 120},
        {16, 2, 118, 40, false, true, 300, 102}, // dots per centimetre become dots per inch
        {16, 0, 1, 1, true, true, 300, 300}, // no unit: EXIF
        {16, 0, 1, 1, false, false, 72, 72},
        {2400, 1, 72, 72, false, true, 300, 300}, // wide pictures come in at 300 dpi
        {2000, 1, 72, 72, false, true, 72, 72},
    };
    for (const Case& c : cases) {
        JpegSpec spec = Flat(c.width, 8, 1, {77});
        spec.densityUnit = c.unit;
        spec.xDensity = c.xDensity;
        spec.yDensity = c.yDensity;
        if (c.exif)
            spec.markers = {{kApp1, MakeExifResolution(300, 1, 300, 1, true)}};
        ASSERT_TRUE(WriteBytes(NativeTempPath("density.jpg"), MakeJpeg(spec)));
        CZR_MediaImporterJpg importer;
        ASSERT_TRUE(importer.Open(TempPath("density.jpg")));
        int x = 0, y = 0;
        EXPECT_EQ(importer.GetDpi(x, y), c.ok) << "width " << c.width << " unit " << c.unit;
        // The values are compared even when GetDpi returns false, because it must then still
        // supply 72 by 72.
        EXPECT_EQ(x, c.dpiX);
        EXPECT_EQ(y, c.dpiY);
        CZR_Image frame;
        // Set beforehand to show that ReadFrame clears it; a new image might have no alpha flag
        // anyway.
        frame.SetHasAlpha(true);
        ASSERT_EQ(importer.ReadFrame(0, frame, nullptr, 32), 1);
        EXPECT_FALSE(frame.HasAlpha());
        EXPECT_EQ(frame.GetDpiX(), c.dpiX);
        // The frame is read at 32 bits, so a fourth byte exists and must be 255 although HasAlpha
        // is false.
        EXPECT_EQ(PixelAt(frame, 0, 0), (std::vector<uint8_t>{77, 77, 77, 255}));
    }
}

TEST(CZR_MediaImporterJpg, DetachHandsOverTheBuffer)
{
    ASSERT_TRUE(WriteBytes(NativeTempPath("detach.jpg"), MakeJpeg(Flat(8, 8, 3, {10, 200, 10}))));
    CZR_MediaImporterJpg importer;
    CZR_Image image;
    EXPECT_FALSE(importer.DetachPixels(image));
    ASSERT_TRUE(importer.Open(TempPath("detach.jpg")));
    // Remembers the address before detaching; finding the same one in the image afterwards proves
    // that the buffer was handed over and not copied.
    const uint8_t* buffer = importer.GetDecodedPixels();
    ASSERT_TRUE(importer.DetachPixels(image));
    EXPECT_EQ(image.GetPixels(), buffer);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(importer.GetDecodedPixels(), nullptr);
    // Once the buffer is gone there is no frame to deliver, so the result is 0 where a good read
    // gives 1.
    EXPECT_EQ(importer.ReadFrame(0, image, nullptr, 24), 0);
}

TEST(JpegEncoders, DensityOnlyWhenNot72)
{
    struct Case {
        int dpiX, dpiY;
        std::vector<int> density;
    };
    const uint8_t pixels[2 * 2 * 3] = {};
    // At 72 by 72 the fields keep libjpeg's defaults, unit 0 and 1 by 1. One axis that differs is
    // enough for both to be written in dots per inch, as 72 by 96 shows.
    for (const Case& c : {Case{72, 72, {0, 1, 1}}, Case{300, 300, {1, 300, 300}}, Case{72, 96, {1, 72, 96}}}) {
        JpegWriteSettings settings;
        settings.quality = 90;
        settings.dpiX = c.dpiX;
        settings.dpiY = c.dpiY;
        ASSERT_TRUE(WriteJpegFile(settings, 2, 2, 24, pixels, TempPath("density-out.jpg")));
        EXPECT_EQ(Density(ReadBytes(NativeTempPath("density-out.jpg"))), c.density);
    }
    // The buffer is large enough for 8 bits per pixel, so it is the depth that gets refused. The
    // next call fails because the writer does not create the folder.
    EXPECT_FALSE(WriteJpegFile(JpegWriteSettings{}, 2, 2, 8, pixels, TempPath("grey-out.jpg")));
    EXPECT_FALSE(WriteJpegFile(JpegWriteSettings{}, 2, 2, 24, pixels, TempPath("no-folder/out.jpg")));
}

TEST(JpegEncoders, ThirtyTwoBitRowsAreAllWritten)
{
    CZR_Image image;
    ASSERT_TRUE(image.Create(8, 16, 32));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Red above and blue below make lost, repeated or shifted rows visible. The fourth
            // byte, 17, has no place in a JPEG and must not leak into the colours.
            uint8_t* p = image.GetPixels() + (y * 8 + x) * 4;
            p[0] = y < 8 ? 250 : 0;
            p[1] = 0;
            p[2] = y < 8 ? 0 : 250;
            p[3] = 17;
        }
    ASSERT_TRUE(WriteJpegFile(JpegWriteSettings{95, 72, 72}, 8, 16, 32, image.GetPixels(), TempPath("rows.jpg")));
    CZR_ImageJpg back;
    ASSERT_TRUE(back.LoadFile(TempPath("rows.jpg")));
    // Rows 2 and 13 keep clear of the colour edge at row 8, where JPEG loss is strongest; the wide
    // limits allow for what remains.
    EXPECT_GT(PixelAt(back, 4, 2)[0], 200);
    EXPECT_GT(PixelAt(back, 4, 13)[2], 200);
    EXPECT_LT(PixelAt(back, 4, 13)[0], 50);

    std::vector<uint8_t> memory;
    ASSERT_TRUE(EncodeJpegToMemory(image, memory));
    CZR_ImageJpg fromMemory = DecodeJpeg(memory);
    EXPECT_GT(PixelAt(fromMemory, 4, 13)[2], 200);
    // An image that was never created has no pixels to encode, and the encoder must say so.
    CZR_Image empty;
    EXPECT_FALSE(EncodeJpegToMemory(empty, memory));
}

TEST(JpegEncoders, DibToJpeg)
{
    // A bottom-up 24-bit DIB, 16 x 16: the bottom half (first in memory) blue, the top half red.
    const int side = 16, rowLength = side * 3;
    // A 40-byte header followed by the rows. DIB rows are padded to a multiple of 4 bytes, and 16
    // * 3 = 48 already is one.
    std::vector<uint8_t> dib(40 + size_t(rowLength) * side, 0);
    auto put32 = [&dib](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, side);
    put32(8, side);
    // Planes and bits per pixel are 16-bit fields stored low byte first; their high bytes stay
    // zero from the fill.
    dib[12] = 1;
    dib[14] = 24;
    // The header gives pixels per metre: 11811 * 0.0254 = 299.9994, which must arrive in the JPEG
    // as 300 dots per inch.
    put32(24, 11811);
    put32(28, 11811);
    for (int row = 0; row < side; ++row)
        for (int x = 0; x < side; ++x)
            dib[40 + size_t(row) * rowLength + x * 3 + (row < side / 2 ? 0 : 2)] = 255; // blue, green, red
    ASSERT_TRUE(SaveDibAsJpeg(dib.data(), dib.size(), TempPath("dib.jpg")));
    const std::vector<uint8_t> jpeg = ReadBytes(NativeTempPath("dib.jpg"));
    EXPECT_EQ(Density(jpeg), (std::vector<int>{1, 300, 300}));
    CZR_ImageJpg back = DecodeJpeg(jpeg);
    EXPECT_GT(PixelAt(back, 3, 2)[0], 200); // top: red
    EXPECT_GT(PixelAt(back, 3, 13)[2], 200); // bottom: blue
    EXPECT_LT(PixelAt(back, 3, 13)[0], 50);

    dib[14] = 8; // a palette DIB: its bytes are not three per pixel, so it is refused
    EXPECT_FALSE(SaveDibAsJpeg(dib.data(), dib.size(), TempPath("dib8.jpg")));
    dib[14] = 24;
    // 50 bytes hold the header and 10 bytes of pixels, while the picture needs 16 * 48 = 768. The
    // length passed in has to be checked against the size the header claims.
    EXPECT_FALSE(SaveDibAsJpeg(dib.data(), 50, TempPath("short.jpg"))); // rows missing
}

} // namespace unity_JpegCodecTest
