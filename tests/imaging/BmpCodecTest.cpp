/*
 * Builds BMP files byte by byte in memory and checks the decoder, the readers and the writers
 * against known pixels. MakeBmpFile turns a BmpSpec into a complete file, which is either decoded
 * from memory through DecodeFile or written to a temporary path for CZR_BmpReader and CZR_ImageBmp
 * to load. Writer output is compared with literal bytes or loaded again. The expected values rest
 * on one difference: the files store blue first, usually bottom row first and padded to four
 * bytes, while pictures in memory are RGB, top row first and unpadded.
 */
#include "ImagingTestSupport.h"

#include "imaging/codecs/BmpDecoder.h"
#include "imaging/codecs/ImageBmp.h"
#include "imaging/codecs/RasterImporters.h"
#include "imaging/codecs/RasterWriters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace unity_BmpCodecTest {

using namespace imaging_test;

namespace {

// Low byte first, the order BMP files use whatever machine the test runs on; bits above the
// sixteenth are dropped. 24 gives the bytes 24, 0.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// The tests often fill this by position, as in BmpSpec{1, 1, 24, 0, {}, {}, {1, 2, 3, 0}}, so the
// order of the fields matters, and colorsUsed, being last, can be left out.
struct BmpSpec {
    int width = 1;
    int height = 1; // negative: top-down
    int bits = 24;
    uint32_t compression = 0;
    std::vector<uint8_t> palette; // blue, green, red, 0 quads
    std::vector<uint32_t> masks; // after a 40-byte header
    std::vector<uint8_t> pixels; // stored rows, padded as the file has them
    int colorsUsed = -1; // -1: palette entries
};

std::vector<uint8_t> MakeBmpFile(const BmpSpec& spec)
{
    std::vector<uint8_t> out = {'B', 'M'};
    // 14 bytes of file header and 40 of info header, then masks and palette: 54 + 16 = 70 with the
    // four-colour palette, 54 + 12 = 66 with three masks.
    const uint32_t offset = 54 + uint32_t(spec.masks.size() * 4 + spec.palette.size());
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(spec.width));
    // A negative height keeps its two's complement bits: -2 is stored as FE FF FF FF, which marks
    // a top-down file.
    Put32(out, uint32_t(spec.height));
    Put16(out, 1);
    Put16(out, uint32_t(spec.bits));
    Put32(out, spec.compression);
    Put32(out, uint32_t(spec.pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, spec.colorsUsed >= 0 ? uint32_t(spec.colorsUsed) : uint32_t(spec.palette.size() / 4));
    Put32(out, 0);
    for (uint32_t mask : spec.masks)
        Put32(out, mask);
    out.insert(out.end(), spec.palette.begin(), spec.palette.end());
    out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
    return out;
}

// Returns the picture as tightly packed RGB, 18 bytes for 3 by 2. On failure the result is empty
// and width and height keep the caller's values, so a comparison with the expected picture fails.
std::vector<uint8_t> DecodeFile(const std::vector<uint8_t>& bytes, int& width, int& height)
{
    BmpPicture picture;
    if (!DecodeBmp(bytes.data(), bytes.size(), picture))
        return {};
    width = picture.width;
    height = picture.height;
    return std::vector<uint8_t>(picture.pixels.get(), picture.pixels.get() + size_t(width) * height * 3);
}

// Four colours used by the palette cases: red, green, blue, white.
const std::vector<uint8_t> kQuadPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
// The colours of kQuadPalette again, but red first and without the fourth byte; the two tables
// must be changed together. FromIndexes does not check its input, so indexes have to stay within 0
// to 3.
const uint8_t kQuadRgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// The expected RGB picture of palette indexes, top row first.
std::vector<uint8_t> FromIndexes(const std::vector<int>& indexes)
{
    std::vector<uint8_t> rgb;
    for (int i : indexes)
        rgb.insert(rgb.end(), kQuadRgb[i], kQuadRgb[i] + 3);
    return rgb;
}

} // namespace

TEST(BmpWriters, Bmp24HeaderBytesAndRowPadding)
{
    const uint8_t pixels[2 * 3] = {1, 2, 3, 4, 5, 6}; // one column, top (1,2,3), bottom (4,5,6)
    ASSERT_TRUE(WriteBmp24(1, 2, 24, pixels, TempPath("one.bmp")));
    const std::vector<uint8_t> file = ReadBytes(NativeTempPath("one.bmp"));
    std::vector<uint8_t> header = {'B', 'M'};
    for (uint32_t v : {62u, 0u, 54u, 40u, 1u, 2u}) // file size, reserved, pixel offset, info size, size
        Put32(header, v);
    Put16(header, 1);
    Put16(header, 24);
    Put32(header, 0); // no compression
    Put32(header, 8); // image size: two rows of four bytes
    // Two resolution fields, colours used and important colours, all zero; they complete the 54
    // header bytes.
    for (int i = 0; i < 4; ++i)
        Put32(header, 0);
    ASSERT_EQ(file.size(), 54u + 2 * 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 54), header);
    // Bottom row first, blue-green-red, one filler byte.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()), (std::vector<uint8_t>{6, 5, 4, 0, 3, 2, 1, 0}));

    const uint8_t grey[2] = {9, 200};
    ASSERT_TRUE(WriteBmp24(2, 1, 8, grey, TempPath("grey.bmp")));
    const std::vector<uint8_t> greyFile = ReadBytes(NativeTempPath("grey.bmp"));
    EXPECT_EQ(std::vector<uint8_t>(greyFile.begin() + 54, greyFile.end()),
              (std::vector<uint8_t>{9, 9, 9, 200, 200, 200, 0, 0}));
    EXPECT_FALSE(WriteBmp24(1, 2, 24, pixels, TempPath("no-folder/one.bmp")));
    EXPECT_FALSE(WriteBmp24(1, 2, 24, nullptr, TempPath("null.bmp")));
}

TEST(BmpWriters, MonochromeThresholdAndPacking)
{
    std::vector<uint8_t> pixels(10 * 3, 0);
    // One channel at 180 makes a pixel white while three at 179 leave it black, so the rule is not
    // an average, which would be 60 for the light pixel.
    const uint8_t dark[3] = {179, 179, 179}, light[3] = {0, 0, 180};
    std::memcpy(&pixels[0], light, 3); // pixel 0 white
    std::memcpy(&pixels[3], dark, 3); // pixel 1 black
    std::memcpy(&pixels[27], light, 3); // pixel 9 white
    ASSERT_TRUE(WriteMonochromeBmp(10, 1, 24, pixels.data(), TempPath("mono.bmp")));
    const std::vector<uint8_t> file = ReadBytes(NativeTempPath("mono.bmp"));
    ASSERT_EQ(file.size(), 62u + 4);
    EXPECT_EQ(file[10], 62);
    EXPECT_EQ(file[28], 1); // bits per pixel
    EXPECT_EQ(file[46], 2); // colours used
    EXPECT_EQ(file[50], 2); // important colours
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 62),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
    // The leftmost pixel is the highest bit: pixel 0 sets 0x80 in the first byte, pixel 9 the
    // second bit, 0x40, in the next. The two zeros pad the row to four bytes.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 62, file.end()), (std::vector<uint8_t>{0x80, 0x40, 0, 0}));

    const uint8_t grey[2] = {180, 179};
    ASSERT_TRUE(WriteMonochromeBmp(2, 1, 8, grey, TempPath("mono8.bmp")));
    EXPECT_EQ(ReadBytes(NativeTempPath("mono8.bmp"))[62], 0x80);
}

TEST(CZR_BmpReader, PaddingDepthsAndTables)
{
    // 3 pixels wide: 9 bytes and 3 padding bytes per row; 4 wide: none.
    for (int width : {3, 4}) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < width * 2; ++i)
            pixels.insert(pixels.end(), {uint8_t(i * 10), uint8_t(i * 10 + 1), uint8_t(i * 10 + 2)});
        ASSERT_TRUE(WriteBmp24(width, 2, 24, pixels.data(), TempPath("pad.bmp")));
        CZR_ImageBmp image;
        ASSERT_TRUE(image.LoadFile(TempPath("pad.bmp")));
        ASSERT_EQ(image.GetSize(), width * 2 * 3);
        EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetSize()), pixels);
    }

    // 8 bits without a colour table: grey; with one: colour.
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bits = 8;
    spec.pixels = {3, 200, 0, 0};
    std::string path = NativeTempPath("grey8.bmp");
    ASSERT_TRUE(WriteBytes(path, MakeBmpFile(spec)));
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> r, g, b;
    // ReadFile returns true for failure, the opposite of LoadFile, so EXPECT_FALSE here means the
    // file was read.
    EXPECT_FALSE(CZR_BmpReader::ReadFile(path.c_str(), width, height, bits, r, g, b));
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(r, (std::vector<uint8_t>{3, 200}));
    EXPECT_EQ(b, (std::vector<uint8_t>{3, 200}));

    spec.palette = kQuadPalette;
    ASSERT_TRUE(WriteBytes(path, MakeBmpFile(spec)));
    EXPECT_FALSE(CZR_BmpReader::ReadFile(path.c_str(), width, height, bits, r, g, b));
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(r, (std::vector<uint8_t>{255, 255})); // index 200 takes the last colour (white)
    EXPECT_EQ(g, (std::vector<uint8_t>{255, 255}));
    EXPECT_EQ(b, (std::vector<uint8_t>{255, 255}));

    // A top-down file keeps its rows in order.
    spec = BmpSpec{};
    spec.width = 1;
    spec.height = -2;
    spec.pixels = {0, 0, 255, 0, 255, 0, 0, 0}; // red, then blue
    ASSERT_TRUE(WriteBytes(path, MakeBmpFile(spec)));
    CZR_ImageBmp topDown;
    ASSERT_TRUE(topDown.LoadFile(TempPath("grey8.bmp")));
    EXPECT_EQ(std::vector<uint8_t>(topDown.GetPixels(), topDown.GetPixels() + 6),
              (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST(CZR_BmpReader, FailuresAreReportedAndLeaveTheImage)
{
    std::vector<uint8_t> file = MakeBmpFile(BmpSpec{1, 1, 24, 0, {}, {}, {1, 2, 3, 0}});
    file[0] = 'M';
    file[1] = 'B';
    const std::string path = NativeTempPath("mb.bmp");
    ASSERT_TRUE(WriteBytes(path, file));
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> r, g, b;
    // The reader reports its errors on standard output. A capture has to be collected before the
    // next one begins, since googletest holds one at a time.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CZR_BmpReader::ReadFile(path.c_str(), width, height, bits, r, g, b));
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("The file's internal magic number is not \"BM\"."), std::string::npos);
    // The two bytes are read low first: 'M' is 4D and 'B' is 42, so MB gives 0x424D = 16973.
    EXPECT_NE(lines.find("with the numeric value 16973"), std::string::npos);
    EXPECT_NE(lines.find("Instead, it is \"MB\"."), std::string::npos);

    CZR_ImageBmp image;
    const uint8_t pixel[3] = {7, 8, 9};
    // A known pixel goes in first; after four failed loads the last check finds it still there.
    ASSERT_TRUE(image.Create(1, 1, 24, pixel));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.LoadFile(TempPath("mb.bmp")));
    EXPECT_FALSE(image.LoadFile(TempPath("missing.bmp")));
    // DecodeBmp accepts this depth in EveryDepthAndCompression but LoadFile does not, so the two
    // cannot stand in for each other.
    BmpSpec sixteen{1, 1, 16, 0, {}, {}, {1, 2, 0, 0}};
    ASSERT_TRUE(WriteBytes(path, MakeBmpFile(sixteen)));
    EXPECT_FALSE(image.LoadFile(TempPath("mb.bmp")));
    // A run of two pixels of index 1, then the end mark. The four bytes are exactly as long as a
    // padded row of two 8-bit pixels, so the length alone would not give the compression away.
    BmpSpec rle{2, 1, 8, 1, kQuadPalette, {}, {2, 1, 0, 1}};
    ASSERT_TRUE(WriteBytes(path, MakeBmpFile(rle)));
    EXPECT_FALSE(image.LoadFile(TempPath("mb.bmp"))); // compressed bytes are not pixels
    const std::string more = testing::internal::GetCapturedStdout();
    EXPECT_NE(more.find("Could not open the input file."), std::string::npos);
    EXPECT_NE(more.find("Unrecognized value of BITSPERPIXEL = 16"), std::string::npos);
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 3), (std::vector<uint8_t>{7, 8, 9}));
}

TEST(CZR_ImageBmp, CopyToDcIsBottomUp)
{
    CZR_ImageBmp image;
    const uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(image.Create(1, 2, 24, rows));
    std::vector<uint8_t> bits(8, 0);
    image.CopyToDC(DibSectionBits{1, 2, 4, bits.data()}, 0, 0);
    EXPECT_EQ(bits, (std::vector<uint8_t>{6, 5, 4, 0, 3, 2, 1, 0}));
}

TEST(BmpDecoder, EveryDepthAndCompression)
{
    // A 3 x 2 picture of palette indexes, top row first: red green blue / white blue red. Files hold
    // the bottom row first unless they are top-down.
    const std::vector<int> picture = {0, 1, 2, 3, 2, 0};
    const std::vector<uint8_t> expected = FromIndexes(picture);
    struct Case {
        const char* name;
        BmpSpec spec;
    };
    // Multi-byte pixels are low byte first: in the 565 case 00 F8 is 0xF800, red. The 32-bit masks
    // put red in the lowest byte, so that case stores red first, unlike the plain 32-bit one. In
    // the RLE4 case 2, 0x32 gives 3 then 2, and 1, 0x00 gives one 0; 0, 0 ends the row; 0, 3
    // announces three literal pixels, packed in 0x01 0x20; 0, 1 ends the picture.
    const Case cases[] = {
        // bottom row first: white blue red / red green blue
        {"1-bit", {3, 2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {}, {0xA0, 0, 0, 0, 0x00, 0, 0, 0}}},
        {"4-bit", {3, 2, 4, 0, kQuadPalette, {}, {0x32, 0x00, 0, 0, 0x01, 0x20, 0, 0}}},
        {"8-bit top-down", {3, -2, 8, 0, kQuadPalette, {}, {0, 1, 2, 0, 3, 2, 0, 0}}},
        {"24-bit", {3, 2, 24, 0, {}, {}, {255, 255, 255, 255, 0,   0, 0,   0, 255, 0, 0, 0,
                                          0,   0,   255, 0,   255, 0, 255, 0, 0,   0, 0, 0}}},
        {"32-bit", {3, 2, 32, 0, {}, {}, {255, 255, 255, 0, 255, 0,   0, 0, 0,   0, 255, 0,
                                          0,   0,   255, 0, 0,   255, 0, 0, 255, 0, 0,   0}}},
        {"16-bit 555",
         {3, 2, 16, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}}},
        {"16-bit 565 bit fields",
         {3,
          2,
          16,
          3,
          {},
          {0xF800, 0x07E0, 0x001F},
          {0xFF, 0xFF, 0x1F, 0x00, 0x00, 0xF8, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}}},
        {"32-bit bit fields",
         {3, 2, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {255, 255, 255, 0, 0, 0,   255, 0, 255, 0, 0,   0,
                                                                  255, 0,   0,   0, 0, 255, 0,   0, 0,   0, 255, 0}}},
        // RLE8: bottom row as a run of 3 and 0; top row in absolute mode (3 literals, padded); end.
        {"RLE8", {3, 2, 8, 1, kQuadPalette, {}, {1, 3, 1, 2, 1, 0, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}}},
        // RLE4: bottom row a run of alternating 3,2 then one 0; top row literals 0 1 2; end.
        {"RLE4", {3, 2, 4, 2, kQuadPalette, {}, {2, 0x32, 1, 0x00, 0, 0, 0, 3, 0x01, 0x20, 0, 1}}},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        std::vector<uint8_t> file = MakeBmpFile(c.spec);
        std::vector<uint8_t> rgb = DecodeFile(file, width, height);
        // Its two-entry palette cannot give the shared picture, so the result is spelled out: 0xA0
        // starts with the bits 101, the white, black, white bottom row. The size and ProbeBmp
        // checks are skipped for it.
        if (std::string(c.name) == "1-bit") {
            // Two colours only: black (index 0) and white (index 1).
            EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255}))
                << c.name;
            continue;
        }
        EXPECT_EQ(width, 3) << c.name;
        EXPECT_EQ(height, 2) << c.name;
        EXPECT_EQ(rgb, expected) << c.name;
        EXPECT_TRUE(ProbeBmp(file.data(), file.size(), file.size())) << c.name;
    }
}

TEST(BmpWriters, DibsAndDeviceBitmapsBecome24BitFiles)
{
    // A packed 4-bit DIB (info header, table, bits) saved as a 24-bit file.
    std::vector<uint8_t> file =
        MakeBmpFile(BmpSpec{3, 2, 4, 0, kQuadPalette, {}, {0x32, 0x00, 0, 0, 0x01, 0x20, 0, 0}});
    // Dropping the 14-byte file header also drops the pixel offset, so SaveDibToBmp has to work
    // out where the bits start: 40 header bytes + 16 table bytes = 56.
    const std::vector<uint8_t> dib(file.begin() + 14, file.end());
    ASSERT_TRUE(SaveDibToBmp(dib.data(), dib.size(), TempPath("dib.bmp")));
    CZR_ImageBmp image;
    ASSERT_TRUE(image.LoadFile(TempPath("dib.bmp")));
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetSize()),
              FromIndexes({0, 1, 2, 3, 2, 0}));
    // 20 bytes do not even cover the 40-byte info header.
    EXPECT_FALSE(SaveDibToBmp(dib.data(), 20, TempPath("short.bmp")));

    // A top-down 32-bit section: its last row in memory is the picture's bottom.
    std::vector<uint8_t> bits = {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 7, 7, 7, 7};
    ASSERT_TRUE(WriteDcBitmapAsBmp(DibSectionBits{1, 3, 4, bits.data()}, TempPath("section.bmp")));
    ASSERT_TRUE(image.LoadFile(TempPath("section.bmp")));
    // The fourth byte of each pixel is dropped, and the final four 7s lie past the third row and
    // must not show up.
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + 9),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

} // namespace unity_BmpCodecTest
