#include "imaging/filters/ImageFilterQuantize2.h"
#include "imaging/filters/PaletteQuantizer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace unity_QuantizeFilterTest {

namespace {

CZR_Image Picture(int width, int height, const std::vector<uint32_t>& colours)
{
    std::vector<uint8_t> bytes;
    for (uint32_t c : colours) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
        bytes.push_back(uint8_t(c >> 16));
    }
    CZR_Image image;
    EXPECT_TRUE(image.Create(width, height, 24, bytes.data()));
    return image;
}

std::set<uint32_t> ColoursOf(const CZR_Image& image)
{
    std::set<uint32_t> colours;
    const uint8_t* p = image.GetPixels();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        colours.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
    return colours;
}

TEST(QuantizeFilter, OneAndThreeColours)
{
    CZR_ImageFilterQuantize2 filter;
    EXPECT_EQ(filter.name, u"Quantize");
    EXPECT_EQ(filter.paletteSize, 5);

    CZR_Image uniform = Picture(9, 7, std::vector<uint32_t>(63, 0x204060));
    CZR_Image out;
    ASSERT_TRUE(filter.ApplyTo(uniform, out, nullptr));
    ASSERT_EQ(out.GetPalette().size(), 1u);
    EXPECT_EQ(out.GetPalette()[0].red, 0x60);
    EXPECT_EQ(out.GetPalette()[0].blue, 0x20);
    EXPECT_EQ(ColoursOf(out), std::set<uint32_t>{0x204060});
    EXPECT_EQ(out.GetBitsPerPixel(), 24);

    // 4 x 4: every cell is within 2 of an edge, so the blur keeps the three colours exact.
    std::vector<uint32_t> three(16, 0xFFFFFF);
    for (int i = 0; i < 5; ++i)
        three[size_t(i)] = 0x0000C0;
    for (int i = 5; i < 8; ++i)
        three[size_t(i)] = 0x101010;
    CZR_PaletteQuantizer quantizer;
    CZR_Image picture = Picture(4, 4, three);
    std::unique_ptr<QuantizeResult> result = quantizer.Quantize(picture, nullptr, 5);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->paletteCount, 3);
    // Dark to light by channel sum; the entries past the count are black.
    EXPECT_EQ(result->palette[0].red, 0x10);
    EXPECT_EQ(result->palette[1].red, 0xC0);
    EXPECT_EQ(result->palette[2].red, 0xFF);
    EXPECT_EQ(result->palette[3].red + result->palette[4].green + result->palette[4].blue, 0);
    EXPECT_EQ(result->indices[0], 1);
    EXPECT_EQ(result->indices[5], 0);
    EXPECT_EQ(result->indices[15], 2);
    ASSERT_TRUE(filter.ApplyTo(picture, out, nullptr));
    EXPECT_EQ(ColoursOf(out), (std::set<uint32_t>{0x0000C0, 0x101010, 0xFFFFFF}));
}

TEST(QuantizeFilter, ReducesAndClampsThePaletteSize)
{
    // A smooth picture of many colours.
    std::vector<uint32_t> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colours.push_back(uint32_t(x * 8) | uint32_t(y * 8) << 8 | uint32_t((x + y) * 4) << 16);
    const CZR_Image picture = Picture(32, 32, colours);
    for (int size : {-3, 0, 1, 2, 5, 16, 256, 1000}) {
        CZR_ImageFilterQuantize2 filter;
        filter.paletteSize = size;
        CZR_Image out;
        ASSERT_TRUE(filter.ApplyTo(picture, out, nullptr)) << size;
        const int limit = std::clamp(size, 1, 256);
        EXPECT_GE(out.GetPalette().size(), 1u);
        EXPECT_LE(int(out.GetPalette().size()), limit) << size;
        EXPECT_LE(int(ColoursOf(out).size()), limit) << size;
        int previous = -1;
        for (const PaletteEntry& entry : out.GetPalette()) {
            const int sum = entry.red + entry.green + entry.blue;
            EXPECT_GE(sum, previous);
            previous = sum;
        }
    }
}

// Pruning can leave fewer colours than asked for; every pixel then takes one of the colours found,
// never the zeroed black of an entry past them (a dark pixel is nearer that black than its own
// colour's mean).
TEST(QuantizeFilter, PixelsTakeOnlyTheColoursFound)
{
    const struct {
        int size;
        std::vector<uint32_t> colours;
    } cases[] = {
        {2, {0xDB98DC, 0x1C0608, 0x1C0608, 0x1C0608, 0x994911, 0xFEB293, 0xC81314, 0xDB98DC, 0xC81314, 0xDB98DC,
             0x994911, 0xC81314, 0x1C0608, 0xDB98DC, 0xDB98DC, 0x1C0608}},
        {3, {0xF18FFB, 0xF18FFB, 0xDDC51F, 0xD358CB, 0xD358CB, 0xF18FFB, 0x330588, 0x84B195, 0x84B195, 0x5690E7,
             0xDDC51F, 0x5690E7, 0xD358CB, 0x84B195, 0x330588, 0x84B195}},
        {3, {0x405AF2, 0x405AF2, 0x405AF2, 0x30A975, 0x2D0BD5, 0x30A975, 0x2D0BD5, 0x43464B, 0xC09E0D, 0xC09E0D,
             0x405AF2, 0xC09E0D, 0x405AF2, 0x43464B, 0x2D0BD5, 0xC09E0D}},
    };
    for (const auto& c : cases) {
        const CZR_Image picture = Picture(4, 4, c.colours);
        CZR_PaletteQuantizer quantizer;
        std::unique_ptr<QuantizeResult> result = quantizer.Quantize(picture, nullptr, c.size);
        ASSERT_NE(result, nullptr);
        ASSERT_LT(result->paletteCount, c.size); // the case is one that ends below the size
        for (uint8_t index : result->indices)
            EXPECT_LT(int(index), result->paletteCount) << c.size;

        CZR_ImageFilterQuantize2 filter;
        filter.paletteSize = c.size;
        CZR_Image out;
        ASSERT_TRUE(filter.ApplyTo(picture, out, nullptr));
        std::set<uint32_t> palette;
        for (const PaletteEntry& entry : out.GetPalette())
            palette.insert(uint32_t(entry.red) | uint32_t(entry.green) << 8 | uint32_t(entry.blue) << 16);
        for (uint32_t colour : ColoursOf(out))
            EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
    }
}

TEST(QuantizeFilter, RectanglesAndRefusals)
{
    std::vector<uint32_t> colours(6 * 5, 0xFFFFFF);
    colours[2 * 6 + 3] = 0x0000FF;
    const CZR_Image picture = Picture(6, 5, colours);
    CZR_ImageFilterQuantize2 filter;
    CZR_Image out;
    PixelRect rect{3, 2, 5, 4};
    ASSERT_TRUE(filter.ApplyTo(picture, out, &rect));
    EXPECT_EQ(out.GetWidth(), 2);
    EXPECT_EQ(out.GetHeight(), 2);
    EXPECT_EQ(out.GetPixels()[0], 0xFF);
    EXPECT_EQ(out.GetPixels()[1], 0);

    CZR_Image kept;
    ASSERT_TRUE(kept.Create(1, 1, 8));
    for (const PixelRect& bad :
         {PixelRect{0, 0, 0, 5}, PixelRect{-1, 0, 3, 3}, PixelRect{0, 0, 7, 5}, PixelRect{4, 4, 2, 2}}) {
        EXPECT_FALSE(filter.ApplyTo(picture, kept, &bad));
        EXPECT_EQ(kept.GetBitsPerPixel(), 8);
    }
    CZR_Image grey;
    ASSERT_TRUE(grey.Create(3, 3, 8));
    EXPECT_FALSE(filter.ApplyTo(grey, kept, nullptr));
}

TEST(QuantizeFilter, BlurKeepsTheBorder)
{
    ColorGrid grid;
    grid.width = 5;
    grid.height = 5;
    grid.cells.assign(25, 0);
    grid.cells[12] = 159; // the centre, red only
    const ColorGrid blurred = CZR_PaletteQuantizer::Blur(grid);
    EXPECT_EQ(blurred.cells[12], 15u); // 15 x 159 / 159
    EXPECT_EQ(blurred.cells[0], 0u);
    EXPECT_EQ(blurred.cells, [&] {
        std::vector<uint32_t> expected = grid.cells;
        expected[12] = 15;
        return expected;
    }());
}

} // namespace

} // namespace unity_QuantizeFilterTest
