/*
 * Checks the in-memory picture class: allocation, copying, pixel access, filling, resizing,
 * drawing and blending, alpha masks, DIB building and the palette. The tests mostly build tiny
 * pictures from literal bytes, run an operation and compare the result with numbers worked out by
 * hand; the quick resize is instead measured against the exact one on noise. Pictures hold red,
 * green, blue and alpha in that order with no row padding, while device bitmaps and DIBs hold blue
 * first, so the expected bytes swap there. The tests share no state and do not depend on their
 * order.
 */
#include "ImagingTestSupport.h"

#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace unity_ImageTest {

using imaging_test::AllBytes;

namespace {

// The vector must hold width * height * bits / 8 bytes, since Create gets a bare pointer and no
// length. It is destroyed on return, so the tests rely on the picture having its own bytes by
// then.
CZR_Image MakeImage(int width, int height, int bits, std::vector<uint8_t> pixels)
{
    CZR_Image image;
    EXPECT_TRUE(image.Create(width, height, bits, pixels.data()));
    return image;
}

} // namespace

TEST(CZR_Image, NewImageIsEmptyAt72Dpi)
{
    CZR_Image image;
    EXPECT_EQ(image.GetDpiX(), 72);
    EXPECT_EQ(image.GetDpiY(), 72);
    EXPECT_EQ(image.GetSize(), 0);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_FALSE(image.HasAlpha());
}

TEST(CZR_Image, CreateRefusesSizesThatCannotBeAllocated)
{
    CZR_Image image;
    EXPECT_FALSE(image.Create(0, 10, 24));
    EXPECT_FALSE(image.Create(10, -1, 24));
    EXPECT_FALSE(image.Create(10, 10, 16));
    EXPECT_FALSE(image.Create(65536, 65536, 32)); // 2^32 pixels: the size would wrap in 32 bits
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    // 46341 squared is 2147488281, just past the largest signed 32-bit number 2147483647, and the
    // answer is -1 instead of a wrapped size. The next line shows that rows are not padded: 3 * 2
    // * 3 = 18.
    EXPECT_EQ(ImageByteSize(46341, 46341, 32), -1);
    EXPECT_EQ(ImageByteSize(3, 2, 24), 18);
}

TEST(CZR_Image, CopyFromTakesPixelsAndDpiButNotAlphaFlag)
{
    CZR_Image source = MakeImage(2, 1, 24, {1, 2, 3, 4, 5, 6});
    source.SetDpi(300, 150);
    // The flag can be set on a 24-bit picture, so it is separate from the depth, and a copy starts
    // with it off.
    source.SetHasAlpha(true);
    CZR_Image copy;
    EXPECT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(AllBytes(copy), AllBytes(source));
    EXPECT_EQ(copy.GetDpiX(), 300);
    EXPECT_EQ(copy.GetDpiY(), 150);
    EXPECT_FALSE(copy.HasAlpha());
    EXPECT_NE(copy.GetPixels(), source.GetPixels());
}

TEST(CZR_Image, GetPixelInsideOnly)
{
    CZR_Image image = MakeImage(2, 1, 32, {10, 20, 30, 40, 50, 60, 70, 80});
    uint32_t colour = 0;
    // Pixel 1 is (50, 60, 70, 80), in hex 32, 3C, 46 and 50. The alpha is left out, so the top
    // byte of the result is 0.
    EXPECT_TRUE(image.GetPixel(1, 0, colour));
    EXPECT_EQ(colour, 0x00463C32u); // COLORREF: red in the low byte
    EXPECT_FALSE(image.GetPixel(-1, 0, colour));
    // The first column past the edge, x equal to the width, already counts as outside.
    EXPECT_FALSE(image.GetPixel(2, 0, colour));
    EXPECT_FALSE(image.GetPixel(0, 1, colour));
}

TEST(CZR_Image, FillSetsColourAndOpaqueAlpha)
{
    CZR_Image image = MakeImage(2, 1, 32, {0, 0, 0, 0, 0, 0, 0, 0});
    image.Fill(0x00332211);
    EXPECT_EQ(AllBytes(image), (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0x11, 0x22, 0x33, 255}));
    // Fill leaves an 8-bit picture as it was.
    CZR_Image grey = MakeImage(2, 1, 8, {7, 7});
    grey.Fill(0xFFFFFF);
    EXPECT_EQ(AllBytes(grey), (std::vector<uint8_t>{7, 7}));
}

TEST(CZR_Image, ResizeKeepsAspectInsideTheBox)
{
    struct Case {
        int width, height, boxW, boxH, expectW, expectH;
    };
    // The smaller scale wins: 400 x 200 in a box of 100 x 100 could shrink by 1/4 or 1/2, and 1/4
    // gives 100 x 50. The second case is the same one turned.
    for (const Case& c : {Case{400, 200, 100, 100, 100, 50}, Case{200, 400, 100, 100, 50, 100}}) {
        CZR_Image image;
        ASSERT_TRUE(image.Create(c.width, c.height, 24));
        std::memset(image.GetPixels(), 90, size_t(image.GetSize()));
        EXPECT_TRUE(image.Resize(c.boxW, c.boxH, true));
        EXPECT_EQ(image.GetWidth(), c.expectW);
        EXPECT_EQ(image.GetHeight(), c.expectH);
        EXPECT_EQ(image.GetSize(), c.expectW * c.expectH * 3);
        EXPECT_EQ(image.GetPixels()[image.GetSize() / 2], 90); // a flat picture stays flat
    }
    CZR_Image same = MakeImage(1, 1, 24, {1, 2, 3});
    const uint8_t* before = same.GetPixels();
    // False also means that there was nothing to do: the size is already right and the buffer
    // stays the same. Callers cannot take it for a failure alone.
    EXPECT_FALSE(same.Resize(1, 1, false));
    EXPECT_EQ(same.GetPixels(), before);
    CZR_Image empty;
    EXPECT_FALSE(empty.Resize(5, 5, false));
}

TEST(CZR_Image, ResamplerTentExamples)
{
    // Shrinking (0, 0, 255, 255) to two samples: weights 2/3, 1/3, 0 and 0, 1/4, 1/2, 1/4.
    CZR_Image row = MakeImage(4, 1, 8, {0, 0, 255, 255});
    EXPECT_TRUE(row.Resize(2, 1, false));
    // The tent of the first sample is cut off at the left edge, so its weights 1/2 and 1/4 are
    // scaled up to 2/3 and 1/3 to add up to 1. The second sample is 255 * 3/4 = 191.25, stored as
    // 191.
    EXPECT_EQ(AllBytes(row), (std::vector<uint8_t>{0, 191}));

    // One sample enlarged to four copies of itself, alpha filtered like any channel.
    CZR_Image dot = MakeImage(1, 1, 32, {10, 200, 30, 128});
    EXPECT_TRUE(dot.Resize(4, 1, false));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::vector<uint8_t>(dot.GetPixels() + i * 4, dot.GetPixels() + i * 4 + 4),
                  (std::vector<uint8_t>{10, 200, 30, 128}));

    // The vertical pass is the horizontal one turned: a column gives the same numbers.
    CZR_Image column = MakeImage(1, 4, 8, {0, 0, 255, 255});
    EXPECT_TRUE(column.Resize(1, 2, false));
    EXPECT_EQ(AllBytes(column), (std::vector<uint8_t>{0, 191}));

    CZR_Image tall = MakeImage(2, 1, 24, {0, 0, 0, 100, 100, 100});
    // The height doubles from 1 to 2, and the width follows from 2 to 4.
    tall.ResizeToHeight(2);
    EXPECT_EQ(tall.GetWidth(), 4);
    EXPECT_EQ(tall.GetHeight(), 2);
}

TEST(CZR_Image, QuickResizeStaysWithinTwoLevelsOfTheExactOne)
{
    // Noise is the hardest case for the fixed-point weights: every sample of the result is compared.
    struct Case {
        int width, height, bits, toWidth, toHeight;
    } cases[] = {
        {1000, 700, 32, 720, 504}, {333, 517, 24, 100, 155}, {61, 47, 8, 7, 5}, {40, 30, 32, 97, 73}, {3, 200, 24, 3, 41},
    };
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.bits));
        CZR_Image exact;
        ASSERT_TRUE(exact.Create(c.width, c.height, c.bits));
        for (int64_t i = 0; i < exact.GetSize(); ++i)
            exact.GetPixels()[i] = static_cast<uint8_t>(random() % 256);
        CZR_Image quick;
        // The copy must be taken before the next line, because Resize replaces the pixels in
        // place.
        ASSERT_TRUE(quick.CopyFrom(exact));
        ASSERT_TRUE(exact.Resize(c.toWidth, c.toHeight, false));
        ASSERT_TRUE(quick.Resize(c.toWidth, c.toHeight, false, true));
        ASSERT_EQ(quick.GetWidth(), c.toWidth);
        ASSERT_EQ(quick.GetHeight(), c.toHeight);
        ASSERT_EQ(quick.GetSize(), exact.GetSize());
        // Each pass rounds to a level: at most two apart, and nearly every sample the same.
        int worst = 0;
        int64_t differing = 0;
        for (int64_t i = 0; i < exact.GetSize(); ++i) {
            const int difference = std::abs(int(quick.GetPixels()[i]) - int(exact.GetPixels()[i]));
            worst = std::max(worst, difference);
            differing += difference > 0 ? 1 : 0;
        }
        EXPECT_LE(worst, 2);
        // About one sample in twenty may differ. The added 1 leaves room in tiny results: 7 * 5 =
        // 35 samples allow 35 / 20 + 1 = 2.
        EXPECT_LE(differing, exact.GetSize() / 20 + 1) << differing << " samples differ";
    }
    // The tent examples come out the same.
    CZR_Image row = MakeImage(4, 1, 8, {0, 0, 255, 255});
    EXPECT_TRUE(row.Resize(2, 1, false, true));
    EXPECT_EQ(AllBytes(row), (std::vector<uint8_t>{0, 191}));
}

TEST(CZR_Image, DrawToDcBlendsByStraightAlpha)
{
    std::vector<uint8_t> bits(2 * 2 * 4, 0);
    for (size_t i = 0; i < bits.size(); i += 4) {
        bits[i] = 100; // blue
        bits[i + 1] = 100; // green
        bits[i + 2] = 100; // red
        bits[i + 3] = 7;
    }
    const std::vector<uint8_t> original = bits;
    DibSectionBits target{2, 2, 8, bits.data()};

    CZR_Image clear = MakeImage(2, 2, 32, std::vector<uint8_t>(16, 0));
    clear.DrawToDC(target, 0, 0);
    // Clear pixels write nothing, so even the fourth byte keeps its 7.
    EXPECT_EQ(bits, original);

    CZR_Image mixed = MakeImage(2, 1, 32, {200, 50, 0, 255, 200, 50, 0, 128});
    mixed.DrawToDC(target, 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 8, bits.begin() + 12), (std::vector<uint8_t>{0, 50, 200, 255}));
    // (100 * 127 + source * 128) / 255, truncating
    EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 12, bits.end()), (std::vector<uint8_t>{49, 74, 150, 255}));
    EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + 8),
              std::vector<uint8_t>(original.begin(), original.begin() + 8));

    // Drawn partly outside the bitmap: clipped, nothing written beyond it.
    std::vector<uint8_t> guarded(2 * 2 * 4 + 16, 0xEE);
    DibSectionBits small{2, 2, 8, guarded.data()};
    CZR_Image big = MakeImage(3, 3, 24, std::vector<uint8_t>(27, 9));
    // Placed at (1, 1), the 3 x 3 picture covers one pixel of the 2 x 2 bitmap, which starts at
    // byte 12.
    big.CopyToDC(small, 1, 1);
    EXPECT_EQ(guarded[12], 9);
    EXPECT_EQ(guarded[15], 0xEE); // the fourth byte is left alone when copying
    EXPECT_EQ(std::vector<uint8_t>(guarded.begin() + 16, guarded.end()), std::vector<uint8_t>(16, 0xEE));
    // Three columns starting at x = -5 end before column 0, so nothing overlaps.
    big.DrawToDC(small, -5, 0);
}

TEST(CZR_Image, CompositeBlendsScaledSourceByOpacity)
{
    CZR_Image target = MakeImage(2, 1, 24, {0, 0, 0, 0, 0, 0});
    CZR_Image opaque = MakeImage(1, 1, 24, {255, 255, 255});
    // The right and bottom edges are exclusive, so this rectangle is one pixel and the second
    // stays black.
    target.Composite(opaque, PixelRect{0, 0, 1, 1}, 0.5);
    EXPECT_EQ(AllBytes(target), (std::vector<uint8_t>{127, 127, 127, 0, 0, 0})); // a = 127

    // A source of another size is scaled to the rectangle first.
    CZR_Image wide = MakeImage(2, 1, 32, {0, 0, 0, 0, 0, 0, 0, 0});
    CZR_Image tiny = MakeImage(1, 1, 32, {200, 100, 50, 255});
    wide.Composite(tiny, PixelRect{0, 0, 2, 1}, 1.0);
    // The colours are replaced, but the target keeps its own alpha of 0.
    EXPECT_EQ(AllBytes(wide), (std::vector<uint8_t>{200, 100, 50, 0, 200, 100, 50, 0}));

    CZR_Image untouched = MakeImage(1, 1, 24, {1, 2, 3});
    untouched.Composite(opaque, PixelRect{5, 5, 6, 6}, 1.0); // wholly outside
    EXPECT_EQ(AllBytes(untouched), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(CZR_Image, AlphaMaskThresholds)
{
    CZR_Image image = MakeImage(4, 1, 32, {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 100});
    CZR_Image mask;
    EXPECT_TRUE(image.MakeAlphaMask(8, mask, nullptr, 128));
    // The mask is inverted alpha, 255 - 200 = 55, and alpha below the threshold counts as fully
    // clear: 100 is under 128 and gives 255.
    EXPECT_EQ(AllBytes(mask), (std::vector<uint8_t>{0, 255, 55, 255}));
    EXPECT_TRUE(image.MakeAlphaMask(24, mask, nullptr, 128));
    EXPECT_EQ(mask.GetSize(), 12);
    EXPECT_EQ(mask.GetPixels()[6], 55);
    const PixelRect part{2, 0, 3, 1};
    EXPECT_TRUE(image.MakeAlphaMask(8, mask, &part, 128));
    EXPECT_EQ(AllBytes(mask), (std::vector<uint8_t>{55}));
    // A rectangle reaching past the picture is refused, not clipped.
    const PixelRect outside{2, 0, 9, 1};
    EXPECT_FALSE(image.MakeAlphaMask(8, mask, &outside, 128));

    CZR_Image opaque = MakeImage(1, 1, 24, {9, 9, 9});
    // A picture without an alpha channel counts as opaque, so its mask is 0.
    EXPECT_TRUE(opaque.MakeAlphaMask(8, mask, nullptr, 0));
    EXPECT_EQ(AllBytes(mask), (std::vector<uint8_t>{0}));
}

TEST(CZR_Image, CenteredDibHeaderPaddingAndPlacement)
{
    CZR_Image image;
    ASSERT_TRUE(image.Create(10, 2, 24));
    for (int i = 0; i < image.GetSize(); i += 3) {
        image.GetPixels()[i] = 1; // red
        image.GetPixels()[i + 1] = 2; // green
        image.GetPixels()[i + 2] = 3; // blue
    }
    // A row of 21 * 3 = 63 bytes is padded to 64. The picture starts at column (21 - 10) / 2 = 5
    // and, as (3 - 2) / 2 truncates to 0, in the top row.
    const std::vector<uint8_t> dib = image.CreateCenteredDib(21, 3);
    ASSERT_EQ(dib.size(), 40u + 64u * 3);
    EXPECT_EQ(dib[0], 40);
    EXPECT_EQ(int32_t(dib[8] | dib[9] << 8 | dib[10] << 16 | dib[11] << 24), -3); // top-down
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(dib[20] | dib[21] << 8, 64 * 3);
    const uint8_t* row0 = dib.data() + 40;
    EXPECT_EQ(row0[14], 255); // column 4 stays white
    EXPECT_EQ(row0[15], 3); // column 5: blue, green, red
    EXPECT_EQ(row0[16], 2);
    EXPECT_EQ(row0[17], 1);
    EXPECT_EQ(row0[45], 255); // column 15 is white again
    EXPECT_EQ(dib[40 + 64 * 2 + 15], 255); // the third row has no picture
}

TEST(CZR_Image, PaletteEntriesTakeThreeColours)
{
    CZR_Image image;
    const PaletteEntry entries[2] = {{1, 2, 3, 9}, {4, 5, 6, 9}};
    image.SetPalette(entries, 2);
    ASSERT_EQ(image.GetPalette().size(), 2u);
    EXPECT_EQ(image.GetPalette()[1].blue, 6);
    // The fourth value, 9 in the input, is stored as 0.
    EXPECT_EQ(image.GetPalette()[1].reserved, 0);
    // Free drops the palette along with the picture.
    image.Free();
    EXPECT_TRUE(image.GetPalette().empty());
}

} // namespace unity_ImageTest
