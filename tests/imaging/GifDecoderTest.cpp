/*
 * Builds small GIF byte streams in memory, writes them to a temporary file and decodes that file
 * with CZR_GifDecoder or the GIF importer. The expected pixels come from looking the frame's
 * indexes up in the map the stream was built with, so a wrong index, row order or map shows as a
 * byte difference. Broken inputs are made by patching or cutting a valid stream at fixed offsets.
 * Those tests also check the error code, since a false result alone does not say which check
 * refused the file.
 */
#include "ImagingTestSupport.h"

#include "imaging/codecs/GifDecoder.h"
#include "imaging/codecs/RasterImporters.h"

#include <gtest/gtest.h>

namespace unity_GifDecoderTest {

using namespace imaging_test;

namespace {

// Red, green, blue and white as RGB triples, so colour i starts at byte 3 * i. Its 12 bytes also
// fix where the first frame descriptor lies in DamagedStreams.
const std::vector<uint8_t> kFourColours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

// Turns {0, 2} into 255,0,0, 0,0,255. Indexes are not range-checked, so each must be below
// map.size() / 3.
std::vector<uint8_t> Colours(const std::vector<int>& indexes, const std::vector<uint8_t>& map)
{
    std::vector<uint8_t> out;
    for (int i : indexes)
        out.insert(out.end(), map.begin() + i * 3, map.begin() + i * 3 + 3);
    return out;
}

// False means that either the write or the decode failed. Each call overwrites the same test.gif,
// so only the latest stream is on disk.
bool Decode(const std::vector<uint8_t>& gif, CZR_Image& image, CZR_GifDecoder& decoder, int bits = 24)
{
    if (!WriteBytes(NativeTempPath("test.gif"), gif))
        return false;
    return decoder.DecodeFile(TempPath("test.gif"), image, bits);
}

// The interlace flag and the local map keep their defaults; tests that need them set them on the
// returned frame.
GifFrame Frame(int left, int top, int width, int height, std::vector<uint8_t> indexes)
{
    GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indexes = std::move(indexes);
    return frame;
}

} // namespace

TEST(CZR_GifDecoder, SmallImageOnBackgroundScreen)
{
    GifSpec spec;
    spec.screenWidth = 3;
    spec.screenHeight = 2;
    spec.backgroundIndex = 3;
    spec.globalMap = kFourColours;
    spec.withComment = true; // extensions are skipped
    spec.frames = {Frame(1, 1, 2, 1, {0, 2})};
    CZR_Image image;
    CZR_GifDecoder decoder;
    ASSERT_TRUE(Decode(MakeGif(spec), image, decoder));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    // Row 0 lies outside the frame and is all background index 3. Row 1 has background at x 0,
    // then the frame's 0 and 2 at x 1 and 2.
    EXPECT_EQ(AllBytes(image), Colours({3, 3, 3, 3, 0, 2}, kFourColours));
    EXPECT_EQ(decoder.GetErrorCode(), 0);

    ASSERT_TRUE(Decode(MakeGif(spec), image, decoder, 32));
    EXPECT_EQ(image.GetBitsPerPixel(), 32);
    // Byte 16 is row 1, x 1: 12 bytes of row 0 plus one 4-byte pixel. It is index 0, red, with
    // alpha opened to 255.
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels() + 16, image.GetPixels() + 20),
              (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(CZR_GifDecoder, InterlacedMatchesItsPlainTwin)
{
    GifSpec spec;
    spec.screenWidth = 3;
    spec.screenHeight = 11;
    spec.globalMap = kFourColours;
    std::vector<uint8_t> indexes;
    // Row r starts with index 7r mod 4, so neighbouring rows differ and rows left in their
    // interlaced order would not match. Eleven rows are enough to put rows in all four GIF
    // interlace passes.
    for (int i = 0; i < 33; ++i)
        indexes.push_back(uint8_t((i * 7 / 3) % 4));
    spec.frames = {Frame(0, 0, 3, 11, indexes)};
    CZR_Image plain, interlaced;
    CZR_GifDecoder decoder;
    ASSERT_TRUE(Decode(MakeGif(spec), plain, decoder));
    spec.frames[0].interlace = true;
    ASSERT_TRUE(Decode(MakeGif(spec), interlaced, decoder));
    EXPECT_EQ(AllBytes(interlaced), AllBytes(plain));
    EXPECT_EQ(AllBytes(plain), Colours(std::vector<int>(indexes.begin(), indexes.end()), kFourColours));
}

TEST(CZR_GifDecoder, AnimationEndsOnTheLastFrameAndItsOwnMap)
{
    GifSpec spec;
    spec.screenWidth = 2;
    spec.screenHeight = 1;
    spec.globalMap = kFourColours;
    GifFrame second = Frame(0, 0, 2, 1, {1, 0});
    second.localMap = {10, 10, 10, 20, 20, 20};
    spec.frames = {Frame(0, 0, 2, 1, {2, 3}), second};
    CZR_Image image;
    CZR_GifDecoder decoder;
    ASSERT_TRUE(Decode(MakeGif(spec), image, decoder));
    // Indexes {1, 0} through the local map give 20 then 10. The global map would give green and
    // red, and the first frame blue and white.
    EXPECT_EQ(AllBytes(image), (std::vector<uint8_t>{20, 20, 20, 10, 10, 10}));
}

TEST(CZR_GifDecoder, DamagedStreams)
{
    CZR_Image image;
    CZR_GifDecoder decoder;
    EXPECT_FALSE(Decode({'G', 'I', 'F', '8'}, image, decoder));
    EXPECT_EQ(decoder.GetErrorCode(), CZR_GifDecoder::kErrorRead);
    // All 13 header bytes are present here, so the signature is what fails, not the read.
    EXPECT_FALSE(Decode({'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, image, decoder));
    EXPECT_EQ(decoder.GetErrorCode(), CZR_GifDecoder::kErrorNotGif);
    EXPECT_FALSE(decoder.DecodeFile(TempPath("absent.gif"), image, 24));
    EXPECT_EQ(decoder.GetErrorCode(), CZR_GifDecoder::kErrorOpen);

    GifSpec spec;
    spec.screenWidth = 4;
    spec.screenHeight = 4;
    spec.globalMap = kFourColours;
    spec.frames = {Frame(0, 0, 4, 4, std::vector<uint8_t>(16, 1))};
    const std::vector<uint8_t> good = MakeGif(spec);
    // 6 signature bytes, 7 screen bytes and 12 map bytes put the descriptor at 25. The assert
    // below guards the patches that rely on this.
    const size_t descriptor = 13 + kFourColours.size();
    ASSERT_EQ(good[descriptor], ',');

    std::vector<uint8_t> past = good;
    past[descriptor + 1] = 1; // left 1 + width 4 reaches past the 4-pixel screen
    EXPECT_FALSE(Decode(past, image, decoder));

    std::vector<uint8_t> oddRecord = good;
    oddRecord[descriptor] = 'x';
    EXPECT_FALSE(Decode(oddRecord, image, decoder));
    EXPECT_EQ(decoder.GetErrorCode(), CZR_GifDecoder::kErrorNotGif);

    // The cuts fall inside the screen header, inside the frame descriptor and twice near the end;
    // the last one drops a single byte.
    for (size_t cut : {size_t(10), descriptor + 4, good.size() - 6, good.size() - 1}) {
        EXPECT_FALSE(Decode(std::vector<uint8_t>(good.begin(), good.begin() + cut), image, decoder)) << cut;
        EXPECT_NE(decoder.GetErrorCode(), 0);
    }
    // Not one decode into this image has succeeded, so it must still hold no pixels.
    EXPECT_EQ(image.GetPixels(), nullptr);

    std::vector<uint8_t> huge = good;
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF; // a 65535 x 65535 screen is refused, not allocated
    EXPECT_FALSE(Decode(huge, image, decoder));
    EXPECT_EQ(decoder.GetErrorCode(), CZR_GifDecoder::kErrorMemory);
}

TEST(CZR_GifDecoder, IndexesBeyondTheColourMapAreClamped)
{
    GifSpec spec;
    spec.screenWidth = 4;
    spec.screenHeight = 2;
    spec.backgroundIndex = 200;
    spec.globalMap = kFourColours;
    spec.frames = {Frame(0, 0, 4, 1, {0, 1, 2, 3})};
    std::vector<uint8_t> gif = MakeGif(spec);
    // Cut the global map to two colours; the picture still uses indexes 2 and 3.
    gif[10] = uint8_t(gif[10] & ~0x07);
    // Clearing the low three bits of byte 10 declares two colours. Bytes 19 to 24 are colours 2
    // and 3, which must go too or they would be read as the next record.
    gif.erase(gif.begin() + 19, gif.begin() + 25);
    CZR_Image image;
    CZR_GifDecoder decoder;
    ASSERT_TRUE(Decode(gif, image, decoder));
    const std::vector<uint8_t> red = {255, 0, 0}, green = {0, 255, 0};
    std::vector<uint8_t> expected;
    // Row 0 is 0, 1, then 2 and 3 clamped to 1. Row 1 is background 200, clamped to 1 as well,
    // hence seven greens.
    for (const auto* c : {&red, &green, &green, &green, &green, &green, &green, &green})
        expected.insert(expected.end(), c->begin(), c->end());
    EXPECT_EQ(AllBytes(image), expected);
}

TEST(CZR_MediaImporterGif, OpensProbesAndLeavesFrameProperties)
{
    GifSpec spec;
    spec.screenWidth = 2;
    spec.screenHeight = 2;
    spec.globalMap = kFourColours;
    spec.frames = {Frame(0, 0, 2, 2, {0, 1, 2, 3})};
    ASSERT_TRUE(WriteBytes(NativeTempPath("picture.gif"), MakeGif(spec)));
    CZR_MediaImporterGif importer;
    EXPECT_TRUE(importer.Probe(TempPath("picture.gif")));
    ASSERT_TRUE(importer.Open(TempPath("picture.gif")));
    CZR_Image frame;
    // Alpha and DPI are set beforehand to show that ReadFrame replaces the pixels but keeps these
    // properties.
    frame.SetHasAlpha(true);
    frame.SetDpi(10, 20);
    // Right and bottom are exclusive, so this is the single pixel at (1, 1): index 3, white.
    const PixelRect lower{1, 1, 2, 2};
    ASSERT_EQ(importer.ReadFrame(0, frame, &lower, 32), 1);
    EXPECT_EQ(AllBytes(frame), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_TRUE(frame.HasAlpha());
    EXPECT_EQ(frame.GetDpiX(), 10);
    int x = 0, y = 0;
    EXPECT_TRUE(importer.GetDpi(x, y));
    EXPECT_EQ(x, 72);
    MediaFormatInfo info;
    ASSERT_TRUE(importer.GetFormatInfo(info));
    EXPECT_EQ(info.name, u"GIF");
    EXPECT_EQ(info.bitsPerPixel, 24);
    EXPECT_FALSE(importer.Probe(TempPath("absent.gif")));
}

} // namespace unity_GifDecoderTest
