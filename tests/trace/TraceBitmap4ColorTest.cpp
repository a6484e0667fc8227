#include "operations/trace/TraceBitmap4Color.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/Image.h"
#include "tests/support/TestSandbox.h"
#include "tests/trace/TraceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace unity_TraceBitmap4ColorTest {

using namespace trace_test;

namespace {

const PaletteEntry kBlack{0, 0, 0, 0};
const PaletteEntry kWhite{255, 255, 255, 0};
const PaletteEntry kRed{255, 0, 0, 0};

// A 40 x 40 white picture with a black square and (when asked) a red bar, palette as given.
CZR_Image PalettePicture(const std::vector<PaletteEntry>& palette, bool redBar = true)
{
    CZR_Image image;
    std::vector<uint8_t> pixels(40 * 40 * 3, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = &pixels[size_t(y * 40 + x) * 3];
            if (x >= 5 && x < 20 && y >= 5 && y < 20)
                p[0] = p[1] = p[2] = 0;
            else if (redBar && x >= 25 && x < 35 && y >= 10 && y < 30)
                p[1] = p[2] = 0;
        }
    EXPECT_TRUE(image.Create(40, 40, 24, pixels.data()));
    image.SetPalette(palette.data(), int(palette.size()));
    return image;
}

struct Layer {
    std::u16string name;
    COLORREF colour;
    double area;
};

std::vector<Layer> Layers(const CZR_NuboObject& group)
{
    std::vector<Layer> out;
    for (const auto& child : group.GetChildren()) {
        COLORREF colour = 0;
        child->GetFillColor(colour);
        double area = 0.0;
        for (const CZR_NuboSubPath* subPath : child->OwnPathList().SubPaths())
            area += SignedArea(*subPath);
        out.push_back({child->GetName().GetText(), colour, std::fabs(area)});
    }
    return out;
}

int Trace(const CZR_Image& image, CZR_TraceParams params, std::unique_ptr<CZR_NuboObject>& result,
          const FilePath& svg = FilePath())
{
    params.right = image.GetWidth();
    params.bottom = image.GetHeight();
    CZR_TraceBitmap4Color tracer;
    const int code = tracer.Trace(image, svg, params);
    result = std::move(tracer.result);
    return code;
}

TEST(ColourTrace, StackedLayersAndTheDroppedBackground)
{
    const CZR_Image image = PalettePicture({kBlack, kWhite}, false);
    std::unique_ptr<CZR_NuboObject> group;
    ASSERT_EQ(Trace(image, CZR_TraceParams(), group), 0);
    ASSERT_NE(dynamic_cast<CZR_NuboObjectGroup*>(group.get()), nullptr);
    std::vector<Layer> layers = Layers(*group);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].name, u"1");
    EXPECT_EQ(layers[0].colour, 0u);
    EXPECT_NEAR(layers[0].area, 225.0, 1.0);

    CZR_TraceParams keep;
    keep.dropLastLayer = 0;
    ASSERT_EQ(Trace(image, keep, group), 0);
    layers = Layers(*group);
    ASSERT_EQ(layers.size(), 2u);
    // The last layer comes first: the whole area in the second colour, then the black square.
    EXPECT_EQ(layers[0].name, u"1");
    EXPECT_EQ(layers[0].colour, 0xFFFFFFu);
    EXPECT_NEAR(layers[0].area, 1600.0, 1.0);
    EXPECT_EQ(layers[1].name, u"2");
    EXPECT_EQ(layers[1].colour, 0u);
}

TEST(ColourTrace, UnstackedAndDisabledColours)
{
    const CZR_Image image = PalettePicture({kBlack, kRed, kWhite});
    CZR_TraceParams params;
    params.stackLayers = 0;
    params.dropLastLayer = 0;
    std::unique_ptr<CZR_NuboObject> group;
    ASSERT_EQ(Trace(image, params, group), 0);
    std::vector<Layer> layers = Layers(*group);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].colour, 0xFFFFFFu);
    EXPECT_NEAR(layers[0].area, 1600.0 - 225.0 - 200.0, 2.0); // white alone, with two holes
    EXPECT_EQ(layers[1].colour, 0x0000FFu);
    EXPECT_NEAR(layers[1].area, 200.0, 1.0);
    EXPECT_NEAR(layers[2].area, 225.0, 1.0);

    params.colourEnabled[1] = 0;
    ASSERT_EQ(Trace(image, params, group), 0);
    layers = Layers(*group);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].name, u"1");
    EXPECT_EQ(layers[0].colour, 0xFFFFFFu);
    EXPECT_EQ(layers[1].name, u"2");
    EXPECT_EQ(layers[1].colour, 0u);
}

TEST(ColourTrace, RefusedPictures)
{
    CZR_TraceBitmap4Color tracer;
    CZR_TraceParams params;
    CZR_Image noPalette = PalettePicture({});
    EXPECT_EQ(tracer.Trace(noPalette, FilePath(), params), 3);
    EXPECT_EQ(tracer.result, nullptr);

    std::vector<PaletteEntry> many(300, kWhite);
    CZR_Image tooMany = PalettePicture(many);
    EXPECT_EQ(tracer.Trace(tooMany, FilePath(), params), 3);

    CZR_Image rgba;
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(rgba.Create(4, 4, 32, pixels.data()));
    rgba.SetPalette(&kBlack, 1);
    EXPECT_EQ(tracer.Trace(rgba, FilePath(), params), 3);
    EXPECT_EQ(tracer.result, nullptr);

    // Areas outside the picture are clipped to it.
    const CZR_Image image = PalettePicture({kBlack, kWhite});
    params.left = -100;
    params.top = 30;
    params.right = 1000;
    params.bottom = 20;
    EXPECT_EQ(tracer.Trace(image, FilePath(), params), 0);
}

TEST(ColourTrace, SvgFileOfTheLayers)
{
    const CZR_Image image = PalettePicture({kBlack, kRed, kWhite});
    CZR_TraceParams params;
    params.writeSvg = 1;
    const std::filesystem::path file = TestFolder() / "layers.svg";
    std::unique_ptr<CZR_NuboObject> group;
    ASSERT_EQ(Trace(image, params, group, PathOf(file)), 0);
    const std::string text = ReadFileText(file);
    EXPECT_NE(text.find(" width=\"40px\" height=\"40px\" viewBox=\"0 0 40 40\""), std::string::npos) << text;
    EXPECT_NE(text.find("fill:#FF0000;stroke:#FF0000;"), std::string::npos);
    EXPECT_NE(text.find("fill:#000000;stroke:#000000;"), std::string::npos);
    EXPECT_EQ(text.find("fill:#FFFFFF"), std::string::npos) << "the background layer is dropped";
    const int status = RunProgram({"xmllint", "--noout", "--nonet", file.string()});
    if (status != -1) {
        EXPECT_EQ(status, 0);
    }

    EXPECT_EQ(Trace(image, params, group, PathOf(TestFolder() / "none" / "x.svg")), 1);
    EXPECT_EQ(group, nullptr);
}

// A palette picture of soft rings and waves in eight colours (one listed twice), traced in every
// layer mode and over a part of it: a fingerprint of every layer's name, colour and node, so a
// faster layer build shows it still hands potrace the same pixels.
uint64_t LayerFingerprint(const CZR_NuboObject& group)
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint64_t value) {
        for (int i = 0; i < 8; ++i, value >>= 8)
            hash = (hash ^ (value & 255)) * 1099511628211ull;
    };
    for (const auto& child : group.GetChildren()) {
        COLORREF colour = 0;
        child->GetFillColor(colour);
        mix(colour);
        for (char16_t c : std::u16string(child->GetName().GetText()))
            mix(c);
        for (const CZR_NuboSubPath* subPath : child->OwnPathList().SubPaths()) {
            mix(subPath->NodeCount() << 1 | (subPath->closed ? 1 : 0));
            for (size_t i = 0; i < subPath->NodeCount(); ++i) {
                const CZR_NuboPathNode* node = subPath->NodeAt(i);
                mix(uint64_t(node->kind));
                mix(uint64_t(std::llround(node->x * 1000.0)));
                mix(uint64_t(std::llround(node->y * 1000.0)));
            }
        }
    }
    return hash;
}

TEST(ColourTrace, LayersKeepTheirFingerprint)
{
    const std::vector<PaletteEntry> palette = {{20, 30, 40, 0},   {200, 30, 40, 0},  {20, 180, 40, 0},
                                               {20, 30, 190, 0},  {200, 30, 40, 0},  {150, 150, 20, 0},
                                               {90, 200, 220, 0}, {250, 250, 250, 0}};
    const int width = 150, height = 110;
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double r = std::hypot(x % 50 - 25, y % 46 - 23);
            const double wave = 0.5 + 0.5 * std::sin(x / 13.0) * std::cos(y / 9.0);
            const int index = (int(r / 6.0) + int(wave * 4.0)) % 8;
            std::memcpy(&pixels[(size_t(y) * width + x) * 3], &palette[size_t(index)], 3);
        }
    CZR_Image image;
    ASSERT_TRUE(image.Create(width, height, 24, pixels.data()));
    image.SetPalette(palette.data(), int(palette.size()));

    struct Case {
        int stack, drop, disabled, left, top, right, bottom;
        uint64_t fingerprint;
    };
    const Case cases[] = {
        {1, 1, -1, 0, 0, width, height, 0xf5339efb3151f7d4ull},
        {1, 0, -1, 0, 0, width, height, 0x693eabdbb5d27ec4ull},
        {0, 0, -1, 0, 0, width, height, 0xfecb32fbd08a9618ull},
        {0, 1, 2, 0, 0, width, height, 0x5505cc559a6a7d99ull},
        {1, 0, 5, 17, 9, 133, 101, 0x21f4266a32cf1292ull},
        {0, 0, 7, 3, 40, 71, 108, 0xbb836585eeadfa60ull},
    };
    for (const Case& c : cases) {
        CZR_TraceParams params;
        params.stackLayers = c.stack;
        params.dropLastLayer = c.drop;
        if (c.disabled >= 0)
            params.colourEnabled[size_t(c.disabled)] = 0;
        params.left = c.left;
        params.top = c.top;
        params.right = c.right;
        params.bottom = c.bottom;
        CZR_TraceBitmap4Color tracer;
        ASSERT_EQ(tracer.Trace(image, FilePath(), params), 0);
        ASSERT_NE(tracer.result, nullptr);
        EXPECT_EQ(LayerFingerprint(*tracer.result), c.fingerprint) << "case " << (&c - cases);
    }
}

} // namespace

} // namespace unity_TraceBitmap4ColorTest
