// The canvas's own pictures: every cursor kind's picture with its hot spot, the handle icon sets,
// and cursor pictures that are damaged.

#include "CanvasFixture.h"

#include "platform/window/WindowResources.h"

namespace unity_CanvasResourcesTest {

namespace {

using namespace canvastest;

TEST_F(CanvasTest, EveryCursorPictureAndHandleIconLoads)
{
    for (unsigned number : {106u, 290u, 291u, 292u, 330u, 331u, 332u, 333u, 334u, 335u, 336u, 337u,
                            338u, 339u, 378u, 496u, 826u, 827u, 828u, 829u, 830u, 831u, 832u, 833u}) {
        SCOPED_TRACE(number);
        std::string png;
        // Starts outside the picture, so a loader that reports success without setting the point
        // fails the range checks.
        POINT hot{-1, -1};
        ASSERT_TRUE(LoadCursorPicture(number, png, hot));
        EXPECT_GE(hot.x, 0);
        EXPECT_LT(hot.x, 32);
        EXPECT_GE(hot.y, 0);
        EXPECT_LT(hot.y, 32);
    }
    std::string png;
    POINT hot{};
    // One hot spot is checked exactly, since the range checks above would accept any constant from
    // 0 to 31.
    ASSERT_TRUE(LoadCursorPicture(106, png, hot));
    EXPECT_EQ(hot.x, 2);
    EXPECT_EQ(hot.y, 2);
    EXPECT_FALSE(LoadCursorPicture(107, png, hot));

    for (int set : {0, 1, 2}) {
        canvas->SetHandleIconSet(set);
        for (int position = 0; position < 8; ++position)
            EXPECT_NE(canvas->GetHandleIcon(position), nullptr) << "set " << set << " position " << position;
    }
    canvas->SetHandleIconSet(7);
    EXPECT_EQ(canvas->GetHandleSet(), 7);
    EXPECT_NE(canvas->GetHandleIcon(0), nullptr) << "an unknown set keeps the icons shown";
}

// A PNG chunk (the checksum is not read here).
std::string Chunk(const char* type, const std::string& data)
{
    // The length is written high byte first and counts the data alone, not the type or the
    // checksum: 13 bytes of data give 0, 0, 0, 13.
    const auto n = static_cast<uint32_t>(data.size());
    std::string chunk{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)};
    // Four filler bytes take the checksum's place, so a reader that steps by the length still
    // finds the next chunk.
    return chunk + type + data + "CRC!";
}

TEST(CursorPictureTest, DamagedHotSpotChunksAreRefused)
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The explicit length keeps the zero byte that separates keyword from text in a tEXt chunk.
    const std::string key("hotspot\0", 8);
    POINT hot{};
    ASSERT_TRUE(ReadPngHotSpot(signature + Chunk("IHDR", std::string(13, '\0')) + Chunk("tEXt", key + "3,4"), hot));
    EXPECT_EQ(hot.x, 3);
    EXPECT_EQ(hot.y, 4);
    // The last entry holds a well-formed hot spot, but after IEND, where a PNG ends, so it must
    // not be found. The length of 0xffffffff would wrap round if it were added to an offset in 32
    // bits.
    const std::string damaged[] = {
        "",
        "GIF89a",
        signature,
        signature + std::string("\xff\xff\xff\xfftEXt", 8), // a length past the end
        signature + Chunk("tEXt", key + "3,4x"),
        signature + Chunk("tEXt", key + "-3,4"),
        signature + Chunk("tEXt", key + "999,4"),
        signature + Chunk("tEXt", key + "34"),
        signature + Chunk("tEXt", key + "3,"),
        signature + Chunk("tEXt", "hotspo"),
        signature + Chunk("IEND", "") + Chunk("tEXt", key + "3,4"),
    };
    // The point still holds 3,4 from the good picture, so the return value is what is judged here.
    for (const std::string& bytes : damaged)
        EXPECT_FALSE(ReadPngHotSpot(bytes, hot)) << bytes.size();
}

} // namespace

} // namespace unity_CanvasResourcesTest
