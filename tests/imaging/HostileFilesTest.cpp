// Damaged and hostile files: every one must give a failure (or, for mutated files, at least no crash
// and no memory fault; these tests are also run under AddressSanitizer).

#include "ImagingTestSupport.h"

#include "imaging/codecs/BmpDecoder.h"
#include "imaging/codecs/ImageBmp.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"
#include "imaging/codecs/RasterWriters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace unity_HostileFilesTest {

using namespace imaging_test;

namespace {

// CRC-32 worked out bit by bit without a table. The term 0u - (crc & 1) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in only for a set bit.
uint32_t Crc32(const uint8_t* data, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its numbers with the high byte first. The caller must provide four writable bytes at
// p.
void PutBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The PNG with its IHDR size replaced (and the chunk's CRC made right again).
std::vector<uint8_t> WithPngSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    // After the 8-byte signature come the chunk's length at 8, its type at 12, the width at 16 and
    // the height at 20.
    PutBe32(&png[16], width);
    PutBe32(&png[20], height);
    // The CRC covers the 4 type bytes and the 13 data bytes, 17 from offset 12, and is stored at
    // 29. Left stale, it could get the file refused for its checksum and the size check would go
    // untested.
    PutBe32(&png[29], Crc32(&png[12], 17));
    return png;
}

// Colour type 6 gets four samples per pixel; any other type is filled as three, so pass only 2 or
// 6.
std::vector<uint8_t> GradientPng(int width, int height, int colorType)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    const int channels = colorType == 6 ? 4 : 3;
    for (int i = 0; i < width * height * channels; ++i)
        spec.samples.push_back(uint16_t((i * 31) & 255));
    return MakePng(spec);
}

// The samples vary from byte to byte, so the compressed data is long enough to be cut at many
// places.
std::vector<uint8_t> GradientJpeg(int width, int height, int components)
{
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.components = components;
    for (int i = 0; i < width * height * components; ++i)
        spec.samples.push_back(uint8_t((i * 13) & 255));
    spec.quality = 80;
    return MakeJpeg(spec);
}

// Opens the bytes under a name that picks the importer, through the registry's rules.
bool OpenAs(const std::vector<uint8_t>& bytes, const std::string& name, CZR_MediaImporter& importer)
{
    // The file stays on disk after the call, and several tests go on to Probe or load it by name.
    if (!WriteBytes(NativeTempPath(name), bytes))
        return false;
    if (!importer.Open(TempPath(name)))
        return false;
    // Opening alone is not enough: the pixels must also come out as exactly one frame, because
    // some damage shows only when the data is decoded.
    CZR_Image image;
    return importer.ReadFrame(0, image, nullptr, 32) == 1;
}

// Measures elapsed time on a clock that cannot step backwards. The expectations inside body run as
// part of the measured call.
template <typename Body> double Seconds(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(HostilePng, TruncatedAtEveryLength)
{
    // Each shorter prefix must fail, down to the empty one and up to the one lacking a single
    // byte. The same image object then has to decode the whole file, so earlier failures must not
    // stick to it.
    const std::vector<uint8_t> png = GradientPng(17, 9, 6);
    CZR_ImagePng image;
    for (size_t length = 0; length < png.size(); ++length)
        EXPECT_FALSE(image.DecodeMemory(png.data(), length)) << length;
    EXPECT_TRUE(image.DecodeMemory(png.data(), png.size()));
}

TEST(HostilePng, SizesItsDataCannotHold)
{
    const std::vector<uint8_t> png = GradientPng(4, 4, 2);
    CZR_ImagePng image;
    CZR_MediaImporterPng importer;
    // 65536 x 65536 is 2^32 pixels, which becomes 0 in 32-bit arithmetic. 1000000 x 1 is one very
    // long row, 20000 x 20000 is 400 million pixels, and 0x7FFFFFFF is the largest side PNG
    // allows.
    for (auto [width, height] : {std::pair{65536u, 65536u}, std::pair{1000000u, 1u}, std::pair{20000u, 20000u},
                                 std::pair{0x7FFFFFFFu, 0x7FFFFFFFu}}) {
        const std::vector<uint8_t> hostile = WithPngSize(png, width, height);
        // Refused from the header, before anything of that size is allocated.
        EXPECT_LT(Seconds([&] { EXPECT_FALSE(image.DecodeMemory(hostile.data(), hostile.size())); }), 1.0);
        EXPECT_FALSE(OpenAs(hostile, "huge.png", importer));
    }
    std::vector<uint8_t> badCrc = png;
    // Byte 29 is the first byte of the header chunk's CRC; the size stays valid, so only the
    // checksum is wrong.
    badCrc[29] ^= 0xFF;
    EXPECT_FALSE(image.DecodeMemory(badCrc.data(), badCrc.size()));
}

TEST(HostileJpeg, TruncatedFromMemoryAndFile)
{
    for (int components : {1, 3, 4}) {
        const std::vector<uint8_t> jpeg = GradientJpeg(40, 24, components);
        CZR_ImageJpg image;
        CZR_MediaImporterJpg importer;
        // Starts at 1 and moves in steps of 7 to keep the run short. It stops at least 4 bytes
        // before the end, because the last two bytes are the end marker and losing just those is
        // allowed.
        for (size_t length = 1; length + 3 < jpeg.size(); length += 7) {
            EXPECT_FALSE(image.DecodeMemory(jpeg.data(), length)) << length;
            EXPECT_FALSE(OpenAs(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + length), "cut.jpg", importer))
                << length;
        }
        // The end marker alone may go missing: the picture is whole without it.
        EXPECT_TRUE(image.DecodeMemory(jpeg.data(), jpeg.size() - 2));
        EXPECT_TRUE(image.DecodeMemory(jpeg.data(), jpeg.size()));
    }
}

TEST(HostileJpeg, HugeDimensionsAndJunk)
{
    std::vector<uint8_t> jpeg = GradientJpeg(16, 16, 3);
    // The baseline frame header: FF C0, length, precision, height, width.
    size_t sof = 2;
    // Looks for the byte pair directly instead of walking the segments, starting after the two
    // bytes of the start marker.
    while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0))
        ++sof;
    // Bytes up to sof + 8 are patched next, so the header must lie well inside the file. This also
    // fails when no baseline header was found.
    ASSERT_LT(sof + 9, jpeg.size());
    // Height is at sof + 5 and width at sof + 7, two bytes each, so both become 65535.
    jpeg[sof + 5] = jpeg[sof + 6] = jpeg[sof + 7] = jpeg[sof + 8] = 0xFF;
    CZR_ImageJpg image;
    EXPECT_LT(Seconds([&] { EXPECT_FALSE(image.DecodeMemory(jpeg.data(), jpeg.size())); }), 1.0);
    // A start marker, a quantization table segment whose length of 2 covers only the length field
    // itself, an end marker and one stray byte. There is no frame in it.
    const std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02, 0xFF, 0xD9, 0x00};
    EXPECT_FALSE(image.DecodeMemory(junk.data(), junk.size()));
    CZR_MediaImporterJpg importer;
    EXPECT_FALSE(OpenAs(junk, "junk.jpg", importer));
    // Probe reads the junk.jpg that OpenAs has just written, so the order of these two checks
    // matters.
    EXPECT_FALSE(importer.Probe(TempPath("junk.jpg")));
}

TEST(HostileBmp, HeadersThatCannotBePictures)
{
    // Builds a 14-byte file header and a 40-byte info header, with the pixel offset fixed at 54,
    // then adds extra filler bytes. The file size field stays 0.
    auto header = [](int32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours, size_t extra) {
        std::vector<uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
        auto put32 = [&out](uint32_t v) {
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        };
        // The cast keeps the bit pattern of a negative number: -4 is written as FC FF FF FF.
        put32(uint32_t(width));
        put32(uint32_t(height));
        out.insert(out.end(), {1, 0, uint8_t(bits), 0});
        put32(compression);
        // These three fields are the image size and the two resolutions, all left at 0.
        for (int i = 0; i < 3; ++i)
            put32(0);
        put32(colours);
        put32(0);
        out.resize(out.size() + extra, 0x11);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Each entry breaks one rule. For example, 100 x 100 at 24 bits needs 300 bytes a row, 30000
    // in all, but only 64 follow the header. INT32_MIN has no positive counterpart in 32 bits, so
    // a top-down height cannot simply be negated. A palette of 0xFFFFFFFF entries of 4 bytes
    // overflows a 32-bit size.
    const Case cases[] = {
        {"huge", header(1000000, 1000000, 24, 0, 0, 64)},
        {"wider than its data", header(100, 100, 24, 0, 0, 64)},
        {"negative width", header(-4, 4, 24, 0, 0, 64)},
        {"most negative height", header(4, INT32_MIN, 24, 0, 0, 64)},
        {"zero height", header(4, 0, 24, 0, 0, 64)},
        {"RLE at 24 bits", header(4, 4, 24, 1, 0, 64)},
        {"JPEG inside", header(4, 4, 24, 4, 0, 64)},
        {"odd depth", header(4, 4, 7, 0, 0, 64)},
        {"palette and nothing else", header(4, 4, 8, 0, 0xFFFFFFFF, 0)},
        {"RLE that stops early", header(8, 8, 8, 1, 2, 8 + 4)},
        {"huge RLE picture", header(60000, 60000, 8, 1, 2, 8 + 2)},
        {"two bytes", {'B', 'M'}},
    };
    CZR_MediaImporterBmp importer;
    CZR_ImageBmp image;
    for (const Case& c : cases) {
        BmpPicture picture;
        EXPECT_LT(Seconds([&] { EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), picture)) << c.what; }), 1.0);
        // This call also writes hostile.bmp, which LoadFile reads below, so it has to come first.
        EXPECT_FALSE(OpenAs(c.file, "hostile.bmp", importer)) << c.what;
        // Whatever LoadFile prints is caught and dropped. googletest allows one stdout capture at
        // a time, so each must be ended before the next case begins one.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image.LoadFile(TempPath("hostile.bmp"))) << c.what;
        testing::internal::GetCapturedStdout();
    }
}

TEST(HostileBmp, RleDeltasAndRunsStayInside)
{
    // 2 x 2 RLE8: a delta far past the picture, runs longer than a row, then nothing more.
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1,
                                 0,   8,   0, 1, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), {0, 0, 0, 0, 255, 255, 255, 0}); // black, white
    // In order: a run of 255 pixels of index 1, end of row, five literals 1 1 1 0 0 with a padding
    // byte, a delta of 200 right and 200 up, end of picture. The second row keeps the first two
    // literals, both white; the later black ones fall outside it.
    file.insert(file.end(), {255, 1, 0, 0, 0, 5, 1, 1, 1, 0, 0, 0, 0, 2, 200, 200, 0, 1});
    BmpPicture picture;
    // 54 header bytes, 8 palette bytes and 18 bytes of pixel data; this catches a slip in the
    // hand-written bytes.
    ASSERT_EQ(file.size(), 80u);
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), picture));
    // Both rows white: the long run stopped at the row's end, the literals past it were dropped.
    EXPECT_EQ(std::vector<uint8_t>(picture.pixels.get(), picture.pixels.get() + 12), std::vector<uint8_t>(12, 255));
}

namespace {

// An RLE8 BMP of one colour whose pixel data is only the end-of-picture mark: a few bytes for
// any size.
std::vector<uint8_t> BlankRleBmp(int32_t width, int32_t height)
{
    // The file size field is 60 and the pixel data starts at 58: 54 header bytes plus one 4-byte
    // palette entry.
    std::vector<uint8_t> out = {'B', 'M', 60, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0};
    auto put32 = [&out](uint32_t v) {
        out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    put32(uint32_t(width));
    put32(uint32_t(height));
    out.insert(out.end(), {1, 0, 8, 0});
    put32(1); // RLE8
    for (int i = 0; i < 3; ++i)
        put32(0);
    put32(1); // one colour
    put32(0);
    // One palette entry, stored blue, green, red, reserved, and then 0, 1, the RLE end-of-picture
    // mark.
    out.insert(out.end(), {10, 20, 30, 0, 0, 1});
    return out;
}

// A GIF of a logical screen and a two-colour table and no image: the screen is all background.
std::vector<uint8_t> BlankGif(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    // Sizes are low byte first. 0x80 says a global table follows, and its zero size bits mean two
    // colours. With 6 table bytes and the 0x3B trailer the file comes to 20 bytes.
    out.insert(out.end(), {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 0x80, 0, 0});
    out.insert(out.end(), {0, 0, 0, 255, 255, 255, 0x3B});
    return out;
}

} // namespace

TEST(HostileFiles, PicturesOutOfProportionWithTheirFileAreRefused)
{
    // A few bytes declaring tens of millions of pixels are refused before any is made; a picture
    // as small as a screen opens whatever its file holds.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* name;
        bool opens;
        int width, height;
    };
    // 2050 x 25600 is about 52 million pixels and 39212 x 3074 about 120 million. The two that
    // open have about 4 million each, although their files are no larger.
    const Case cases[] = {
        {"RLE8 BMP of 2050 x 25600 in 60 bytes", BlankRleBmp(2050, 25600), "tall.bmp", false, 0, 0},
        {"RLE8 BMP of 2048 x 2048 in 60 bytes", BlankRleBmp(2048, 2048), "square.bmp", true, 2048, 2048},
        {"GIF screen of 39212 x 3074 in 20 bytes", BlankGif(39212, 3074), "wide.gif", false, 0, 0},
        {"GIF screen of 2000 x 2000 in 20 bytes", BlankGif(2000, 2000), "screen.gif", true, 2000, 2000},
    };
    // The case names and the proportion being tested depend on these exact file sizes.
    ASSERT_EQ(cases[0].file.size(), 60u);
    ASSERT_EQ(cases[2].file.size(), 20u);
    CZR_MediaImporterRegistry registry;
    RegisterRasterImporters(registry);
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(NativeTempPath(c.name), c.file)) << c.what;
        std::unique_ptr<CZR_MediaImporter> importer = registry.CreateImporterFor(TempPath(c.name));
        ASSERT_TRUE(importer) << c.what;
        const bool opened = importer->Open(TempPath(c.name));
        EXPECT_EQ(opened, c.opens) << c.what;
        CZR_Image image;
        // Reading after a refused Open must fail as well and leave the image at 0 x 0, as the
        // width and height checks confirm.
        EXPECT_EQ(importer->ReadFrame(0, image, nullptr, 32) == 1, c.opens) << c.what;
        EXPECT_EQ(image.GetWidth(), c.width) << c.what;
        EXPECT_EQ(image.GetHeight(), c.height) << c.what;
    }
    // The limit is inclusive: a file of exactly pixels / kMaxPixelsPerFileByte bytes, rounded
    // down, passes, and one byte less is refused.
    EXPECT_TRUE(PictureSizeFitsFile(39212, 3074, 39212 * 3074 / kMaxPixelsPerFileByte));
    EXPECT_FALSE(PictureSizeFitsFile(39212, 3074, 39212 * 3074 / kMaxPixelsPerFileByte - 1));
}

TEST(HostileTiff, TruncatedAndHugeFiles)
{
    TiffSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.pixels.assign(16 * 16 * 3, 90);
    ASSERT_TRUE(MakeTiff(NativeTempPath("whole.tiff"), spec));
    const std::vector<uint8_t> whole = ReadBytes(NativeTempPath("whole.tiff"));
    CZR_MediaImporterTiff importer;
    // Four bytes end before the directory offset, which occupies bytes 4 to 7, and sixteen end
    // shortly after it. The other two cut into the body and the tail of the file.
    for (size_t length : {size_t(4), size_t(16), whole.size() / 2, whole.size() - 8})
        EXPECT_FALSE(OpenAs(std::vector<uint8_t>(whole.begin(), whole.begin() + length), "cut.tiff", importer))
            << length;
    // The uncut bytes open through the same path, so the failures above come from the cutting.
    EXPECT_TRUE(OpenAs(whole, "whole-copy.tiff", importer));

    // ImageWidth and ImageLength pushed to 2^31 - 1 in the first directory.
    std::vector<uint8_t> huge = whole;
    // Reads the directory offset low byte first, so this patch fits only a little-endian TIFF.
    const uint32_t ifd = huge[4] | huge[5] << 8 | huge[6] << 16 | uint32_t(huge[7]) << 24;
    const int entries = huge[ifd] | huge[ifd + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries: tag, type, count and then the
        // value at byte 8.
        uint8_t* e = &huge[ifd + 2 + i * 12];
        const int tag = e[0] | e[1] << 8;
        if (tag == 256 || tag == 257) {
            // The type is forced to LONG because a 16-bit SHORT could not hold the new value,
            // which is stored in the entry itself.
            e[2] = 4; // LONG
            e[4] = 1;
            e[8] = e[9] = e[10] = 0xFF;
            e[11] = 0x7F;
        }
    }
    EXPECT_LT(Seconds([&] { EXPECT_FALSE(OpenAs(huge, "huge.tiff", importer)); }), 1.0);
}

// Valid files with random bytes changed: whatever each decoder answers, it must not crash, hang or touch
// memory it does not own.
TEST(HostileFiles, MutatedFilesNeverCrash)
{
    GifSpec gif;
    gif.screenWidth = 9;
    gif.screenHeight = 7;
    gif.globalMap = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    GifFrame frame;
    frame.width = 9;
    frame.height = 7;
    frame.interlace = true;
    for (int i = 0; i < 63; ++i)
        frame.indexes.push_back(uint8_t(i % 4));
    gif.frames = {frame};
    // An all-black picture is enough here: the BMP and TIFF seeds only need to be valid files
    // before they are changed.
    const uint8_t pixels[9 * 7 * 3] = {};
    ASSERT_TRUE(WriteBmp24(9, 7, 24, pixels, TempPath("seed.bmp")));
    ASSERT_TRUE(WriteTiffFile(9, 7, 24, 72, pixels, TempPath("seed.tiff")));

    // Each seed owns one importer that serves all its rounds, so whatever a damaged file leaves
    // behind in it meets the next file.
    struct Seed {
        std::string name;
        std::vector<uint8_t> bytes;
        std::unique_ptr<CZR_MediaImporter> importer;
    };
    std::vector<Seed> seeds;
    seeds.push_back({"m.png", GradientPng(9, 7, 6), std::make_unique<CZR_MediaImporterPng>()});
    seeds.push_back({"m.jpg", GradientJpeg(24, 16, 3), std::make_unique<CZR_MediaImporterJpg>()});
    seeds.push_back({"m.gif", MakeGif(gif), std::make_unique<CZR_MediaImporterGif>()});
    seeds.push_back({"m.bmp", ReadBytes(NativeTempPath("seed.bmp")), std::make_unique<CZR_MediaImporterBmp>()});
    seeds.push_back({"m.tiff", ReadBytes(NativeTempPath("seed.tiff")), std::make_unique<CZR_MediaImporterTiff>()});

    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round comes back on the next run.
    std::mt19937 random(20240611);
    for (Seed& seed : seeds) {
        ASSERT_FALSE(seed.bytes.empty()) << seed.name;
        for (int round = 0; round < 150; ++round) {
            // Starts again from the untouched bytes, so damage does not build up over the rounds.
            std::vector<uint8_t> mutated = seed.bytes;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                mutated[random() % mutated.size()] = uint8_t(random());
            // About one file in five is also cut, to anything from 0 bytes to one less than its
            // full length.
            if (random() % 5 == 0)
                mutated.resize(random() % mutated.size());
            // The result is ignored on purpose. The call also writes the file that Probe and the
            // BMP loader below read.
            OpenAs(mutated, seed.name, *seed.importer);
            seed.importer->Probe(TempPath(seed.name));
            // Damaged input may load or not; only that it never crashes or hangs is checked.
            if (seed.name == "m.png") {
                CZR_ImagePng png;
                (void)png.DecodeMemory(mutated.data(), mutated.size());
            } else if (seed.name == "m.jpg") {
                CZR_ImageJpg jpg;
                (void)jpg.DecodeMemory(mutated.data(), mutated.size());
            } else if (seed.name == "m.bmp") {
                CZR_ImageBmp bmp;
                testing::internal::CaptureStdout();
                (void)bmp.LoadFile(TempPath(seed.name));
                testing::internal::GetCapturedStdout();
            }
        }
    }
}

} // namespace unity_HostileFilesTest
