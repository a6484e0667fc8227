/*
 * Checks that BMP files and pictures in memory become the right one-bit potrace bitmap, and that
 * damaged files give the expected error code. Put and Bmp assemble files byte by byte, so a test
 * can alter single header fields or cut the end off. Read passes such bytes through TraceBmpReader
 * and hands back the bitmap as text, which lets a whole picture be compared with one short string.
 * Further tests compare ReadPicture with a file written from the same pixels, and run
 * CZR_TraceBitmap on a picture that has nothing to trace.
 */
#include "imaging/trace/TraceBmpReader.h"

#include "imaging/Image.h"
#include "imaging/codecs/RasterWriters.h"
#include "imaging/trace/PotraceBitmap.h"
#include "operations/trace/TraceBitmap.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>
#include <potracelib.h>

#include <random>
#include <string>
#include <vector>

namespace unity_TraceBmpReaderTest {

namespace {

// Writes the low bytes of value, least significant first, as BMP fields are stored: 0x1234 in 2
// bytes becomes 34 12.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A bottom-up BMP with a 40-byte info header. rows: each row's bytes before padding, stored order.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint32_t>& table,
                         const std::vector<std::vector<uint8_t>>& rows, uint32_t compression = 0)
{
    // Uncompressed rows are padded with zeros to a multiple of 4 bytes, so two 24-bit pixels take
    // 6 + 2 bytes. Testing the total size is enough because all earlier rows are padded already.
    // Compressed data goes in as given.
    std::vector<uint8_t> pixels;
    for (const auto& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        while (compression == 0 && pixels.size() % 4)
            pixels.push_back(0);
    }
    // Pixels start after both headers and the table of 4-byte entries: at 54 without a table, at
    // 62 with two colours. Tests that patch a file rely on this layout: header size at byte 14,
    // width at 18, height at 22, number of colours at 46.
    const uint32_t offset = 14 + 40 + uint32_t(table.size()) * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    Put(out, offset + uint32_t(pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, uint32_t(width), 4);
    Put(out, uint32_t(height), 4);
    Put(out, 1, 2);
    Put(out, uint32_t(bits), 2);
    Put(out, compression, 4);
    Put(out, uint32_t(pixels.size()), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, uint32_t(table.size()), 4);
    Put(out, 0, 4);
    for (uint32_t entry : table)
        Put(out, entry, 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// potrace reads whole words: the bits past the last column must stay clear.
void ExpectExcessBitsClear(const PotraceBitmap& bitmap)
{
    const potrace_bitmap_t* raw = bitmap.Bitmap();
    // An empty bitmap has no last word to look at, so it must leave before the index below is
    // formed.
    if (!raw || raw->w == 0)
        return;
    // A width that fills its words exactly gives excess 0 and a mask of 0, which any word passes.
    const int excess = raw->dy * int(sizeof(potrace_word)) * 8 - raw->w;
    for (int y = 0; y < raw->h; ++y)
        EXPECT_EQ(raw->map[size_t(y) * raw->dy + raw->dy - 1] & ((potrace_word(1) << excess) - 1), 0u)
            << raw->w << " wide, row " << y;
}

// The bitmap as rows of '#' and '.', row 0 first.
std::string Text(const PotraceBitmap& bitmap)
{
    // Each row ends in a slash, so a 2 x 2 diagonal reads "#./.#/" and a bitmap without rows gives
    // an empty string.
    std::string text;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            text += bitmap.Get(x, y) ? '#' : '.';
        text += '/';
    }
    return text;
}

// The bitmap read from bytes, first stored row first.
std::string Read(const std::vector<uint8_t>& bytes, int& code, double threshold = 0.5)
{
    // The text is returned whatever the code says, so tests can see which pixels were stored
    // before a read failed. The excess bits are checked on failed reads too.
    PotraceBitmap bitmap;
    TraceBmpReader reader;
    code = reader.ReadBytes(bytes.data(), bytes.size(), bitmap, threshold);
    ExpectExcessBitsClear(bitmap);
    return Text(bitmap);
}

// The threshold applies to the sum of the three colour bytes: at 0.5 the cut is 382.5 out of 765.
TEST(TraceBmpReader, GreyThresholdAndLayouts)
{
    int code = 0;
    // 24 bits: 127, 127, 127 (sum 381) is foreground at 0.5, 128, 128, 128 (384) background.
    EXPECT_EQ(Read(Bmp(2, 1, 24, {}, {{127, 127, 127, 128, 128, 128}}), code), "#./");
    EXPECT_EQ(code, 0);
    // 32 bits, two rows kept in stored order.
    EXPECT_EQ(Read(Bmp(1, 2, 32, {}, {{0, 0, 0, 0}, {255, 255, 255, 0}}), code), "#/./");
    EXPECT_EQ(code, 0);
    // A two-colour table listing white first or black first: black is foreground either way.
    EXPECT_EQ(Read(Bmp(3, 1, 1, {0xFFFFFF, 0x000000}, {{0b01000000}}), code), ".#./");
    // The highest bit is the leftmost pixel, so 0x40 holds the indices 0, 1, 0, which this table
    // turns into black, white, black.
    EXPECT_EQ(Read(Bmp(3, 1, 1, {0x000000, 0xFFFFFF}, {{0b01000000}}), code), "#.#/");
    // 4 and 8 bits go through the table.
    EXPECT_EQ(Read(Bmp(3, 1, 4, {0xFFFFFF, 0x000000, 0x404040}, {{0x01, 0x20}}), code), ".##/");
    EXPECT_EQ(Read(Bmp(2, 1, 8, {0xFFFFFF, 0x000000}, {{1, 0}}), code), "#./");
    EXPECT_EQ(code, 0);
    // RLE8: a run of three black, end of line, one white, end of bitmap.
    EXPECT_EQ(Read(Bmp(3, 2, 8, {0xFFFFFF, 0x000000}, {{3, 1, 0, 0, 1, 0, 0, 1}}, 1), code), "###/.../");
    // The second row got just one pixel before the end mark. Its other two stay background, and
    // this still counts as success.
    EXPECT_EQ(code, 0);

    // Blank lines and a comment before the signature are skipped.
    std::vector<uint8_t> prefixed = {'\n', ' ', '#', 'x', '\n'};
    const std::vector<uint8_t> plain = Bmp(1, 1, 24, {}, {{0, 0, 0}});
    prefixed.insert(prefixed.end(), plain.begin(), plain.end());
    EXPECT_EQ(Read(prefixed, code), "#/");
    EXPECT_EQ(code, 0);
}

// The codes tell failures apart: -3 for no data, -4 for a PBM signature, -2 for a header or pixels
// the reader refuses, and 1 for pixel data that stops too soon.
TEST(TraceBmpReader, HostileFiles)
{
    int code = 0;
    Read({}, code);
    EXPECT_EQ(code, -3);
    Read({'P', '4', '\n', '1', ' ', '1', '\n', 0}, code);
    EXPECT_EQ(code, -4);

    std::vector<uint8_t> header108 = Bmp(1, 1, 24, {}, {{0, 0, 0}});
    // The low byte of the header size goes from 40 to 108.
    header108[14] = 108;
    Read(header108, code);
    EXPECT_EQ(code, -2);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    std::vector<Case> cases;
    cases.push_back({"a colour index past the table", Bmp(2, 1, 8, {0xFFFFFF, 0x000000}, {{1, 7}}), -2});
    cases.push_back({"an RLE index past the table", Bmp(2, 1, 8, {0xFFFFFF}, {{2, 9, 0, 1}}, 1), -2});
    cases.push_back({"16-bit pixels", Bmp(1, 1, 16, {}, {{0, 0}}), -2});
    cases.push_back({"3-bit pixels", Bmp(2, 1, 3, {0, 0, 0, 0, 0, 0, 0, 0}, {{0}}), -2});
    cases.push_back({"a bit-field compression", Bmp(1, 1, 32, {}, {{0, 0, 0, 0}}, 3), -2});
    std::vector<uint8_t> huge = Bmp(1, 1, 24, {}, {{0, 0, 0}});
    huge[18] = huge[19] = huge[20] = 0xFF; // width 16 777 215
    // Width and height are now both 16777215, so their product is far beyond 32 bits.
    huge[22] = huge[23] = huge[24] = 0xFF;
    cases.push_back({"a huge size", huge, -2});
    std::vector<uint8_t> topDown = Bmp(1, 1, 24, {}, {{0, 0, 0}});
    topDown[22] = topDown[23] = topDown[24] = topDown[25] = 0xFF; // height -1
    cases.push_back({"a top-down picture", topDown, -2});
    std::vector<uint8_t> tooManyColours = Bmp(1, 1, 8, {0, 0}, {{0}});
    // Stored low byte first, 01 01 is 257, one more than an 8-bit index can address.
    tooManyColours[46] = 0x01; // 257 colours
    tooManyColours[47] = 0x01;
    cases.push_back({"257 colours", tooManyColours, -2});
    std::vector<uint8_t> cut = Bmp(4, 4, 24, {}, {{0}, {0}, {0}, {0}});
    cut.resize(cut.size() - 20);
    cases.push_back({"rows the file cannot hold", cut, -2});
    std::vector<uint8_t> truncatedHeader = Bmp(1, 1, 24, {}, {{0, 0, 0}});
    // 30 bytes end right after the bit count, before the compression field.
    truncatedHeader.resize(30);
    cases.push_back({"a cut header", truncatedHeader, -2});
    // The single run fills the first of eight rows, and no end mark follows.
    std::vector<uint8_t> rleCut = Bmp(8, 8, 8, {0xFFFFFF, 0}, {{8, 1}}, 1);
    cases.push_back({"RLE data ending early", rleCut, 1});
    for (const Case& c : cases) {
        Read(c.bytes, code);
        EXPECT_EQ(code, c.expected) << c.what;
    }
}

// Both routes must give the same bitmap, row order included. The thresholds include 0, 1 and NaN,
// where the two also have to agree.
TEST(TraceBmpReader, PictureInMemoryMatchesItsBmpFile)
{
    // Widths on both sides of a byte and of a word of bits, and thresholds on a sum's edge.
    struct Case {
        int bits;
        int width;
        int height;
        double threshold;
    };
    const Case cases[] = {{8, 1, 1, 0.5},   {8, 9, 3, 0.5},          {24, 7, 4, 0.5},   {24, 64, 2, 0.25},
                          {24, 65, 3, 1.0}, {32, 63, 2, 0.5},        {32, 130, 5, 0.0}, {24, 17, 6, 128.0 / 255},
                          {8, 70, 4, 0.9},  {32, 3, 3, std::nan("")}};
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(11);
    const std::filesystem::path bmp = TestFolder() / "picture.bmp";
    for (const Case& c : cases) {
        // Rows lie back to back without padding, so the size is simply width times height times
        // bytes per pixel.
        std::vector<uint8_t> pixels(size_t(c.width) * c.height * (c.bits / 8));
        for (uint8_t& byte : pixels)
            byte = uint8_t(random() % 256);
        PotraceBitmap fromMemory;
        TraceBmpReader reader;
        ASSERT_EQ(reader.ReadPicture(pixels.data(), c.width, c.height, c.bits, fromMemory, c.threshold), 0);
        // One file path serves all the cases, so each writes its picture before reading it back.
        ASSERT_TRUE(WriteBmp24(c.width, c.height, c.bits, pixels.data(), PathOf(bmp)));
        PotraceBitmap fromFile;
        ASSERT_EQ(reader.Read(PathOf(bmp), fromFile, c.threshold), 0);
        EXPECT_EQ(Text(fromMemory), Text(fromFile)) << c.bits << " bits, " << c.width << " x " << c.height;
        ExpectExcessBitsClear(fromMemory);
    }

    PotraceBitmap bitmap;
    TraceBmpReader reader;
    const uint8_t pixel[3] = {0, 0, 0};
    // A null pointer has its own code, -1. A zero width or an unsupported bit count gives -2.
    EXPECT_EQ(reader.ReadPicture(nullptr, 1, 1, 24, bitmap, 0.5), -1);
    EXPECT_EQ(reader.ReadPicture(pixel, 0, 1, 24, bitmap, 0.5), -2);
    EXPECT_EQ(reader.ReadPicture(pixel, 1, 1, 16, bitmap, 0.5), -2);
}

TEST(TraceBmpReader, RowsEndingEarlyKeepTheirPixels)
{
    // Three rows stored, the data cut inside the last: the pixels read before the end stay, and
    // the end inside the pixel data is reported as such; a cut in a row's padding is a damaged file.
    struct Case {
        int bits;
        int width;
        std::vector<uint32_t> table;
        std::vector<std::vector<uint8_t>> rows;
        // Bytes taken off the end of the file, counting the padding of the last row.
        size_t cut;
        const char* expected;
        int code;
    };
    // The last stored row is black throughout, so a lost pixel shows as a dot. In the 24-bit case
    // it takes 6 + 2 bytes, and cutting 5 leaves 3, one pixel: "#.". In the 4-bit case one byte of
    // 4 remains, 0x11, which holds two pixels: "##.". In the 1-bit case the only data byte
    // survives and just padding is missing, hence -2 with both pixels present.
    const Case cases[] = {
        {24, 2, {}, {{0, 0, 0, 255, 255, 255}, {255, 255, 255, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}, 5, "#./.#/#./", 1},
        {32,
         2,
         {},
         {{0, 0, 0, 0, 255, 255, 255, 0}, {255, 255, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
         4,
         "#./.#/#./",
         1},
        {4, 3, {0xFFFFFF, 0}, {{0x10, 0x00}, {0x01, 0x00}, {0x11, 0x10}}, 3, "#../.#./##./", 1},
        {1, 2, {0xFFFFFF, 0}, {{0x80}, {0x40}, {0xC0}}, 3, "#./.#/##/", -2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Bmp(c.width, 3, c.bits, c.table, c.rows);
        bytes.resize(bytes.size() - c.cut);
        int code = 0;
        EXPECT_EQ(Read(bytes, code), c.expected) << c.bits << " bits";
        EXPECT_EQ(code, c.code) << c.bits << " bits";
    }
}

TEST(TraceBmpReader, OlderTracerCleansUp)
{
    // A 1 x 1 white picture traces to nothing: an empty path element, and no picture left behind.
    CZR_Image white;
    const uint8_t pixel[3] = {255, 255, 255};
    ASSERT_TRUE(white.Create(1, 1, 24, pixel));
    const std::filesystem::path svg = TestFolder() / "white.svg";
    CZR_TraceBitmap tracer;
    CZR_TraceParams params;
    ASSERT_EQ(tracer.Trace(white, PathOf(svg), params), 0);
    // Finding nothing to trace is a success that still writes the SVG.
    EXPECT_NE(ReadFileText(svg).find("<path d=\"\"/>"), std::string::npos);
    FilePath folder;
    ASSERT_TRUE(folder.SetInTempFolder(u"", true));
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetNativePath()))
        EXPECT_NE(entry.path().extension(), ".bmp") << entry.path();

    CZR_Image empty;
    // An image without pixels is an error with code 1, unlike the white picture above, which
    // returned 0.
    EXPECT_EQ(tracer.Trace(empty, PathOf(svg), params), 1);
}

} // namespace

} // namespace unity_TraceBmpReaderTest
