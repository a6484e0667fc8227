#include "operations/trace/TraceBitmap4Color.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "imaging/Image.h"
#include "tests/support/TestSandbox.h"
#include "tests/trace/TraceTestSupport.h"

#include <gtest/gtest.h>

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
    if (status != -1)
        EXPECT_EQ(status, 0);

    EXPECT_EQ(Trace(image, params, group, PathOf(TestFolder() / "none" / "x.svg")), 1);
    EXPECT_EQ(group, nullptr);
}

} // namespace

} // namespace unity_TraceBitmap4ColorTest
