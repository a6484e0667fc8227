#include "cutjob/export/NuboImageExporter.h"

#include "core/GraphicsContext.h"
#include "document/NuboRenderResolution.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"
#include "tests/cutjob/CutJobTestSupport.h"
#include "tests/support/RunTool.h"

#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace unity_ImageExporterTest {

namespace {

FilePath PathOf(const std::string& text)
{
    return FilePath(std::u16string(text.begin(), text.end()));
}

class ImageExporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nubo-export-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A filled 2 x 1 inch rectangle at (1, 1) inches.
    void AddRectangle() { m_page.Layer(Filled(MakeRect(96, 96, 288, 192), 0x0000FF)); }

    std::string m_folder;
    PageFixture m_page;
};

} // namespace

TEST(ImageExporterBlur, BoxSizesApproximateTheGaussian)
{
    struct Case {
        double sigma;
        std::vector<int> boxes;
    } cases[] = {{5.0, {9, 9, 11}}, {1.0, {1, 1, 3}}, {0.0, {1, 1, 1}}, {-3.0, {1, 1, 1}}};
    for (const Case& c : cases)
        EXPECT_EQ(c.boxes, BlurBoxSizes(c.sigma)) << c.sigma;
}

TEST_F(ImageExporterTest, PictureSizesFollowTheMatTheCropAndTheShadow)
{
    AddRectangle();
    struct Case {
        bool crop, shadow;
        double resolution;
        int width, height;
        double offsetX, offsetY;
        int32_t orientation = kMatVertical;
    } cases[] = {
        {false, false, 96.0, 1152, 1152, 0.0, 0.0},
        {true, false, 100.0, 220, 120, -86.4, -86.4},
        {true, true, 100.0, 277, 137, -86.4, -86.4},
        // Turned mat: the picture is the mat as the user sees it lying.
        {true, false, 100.0, 120, 220, -86.4, (12.0 - 2.0 - 0.1) * 96.0, kMatHorizontal},
    };
    for (const Case& c : cases) {
        m_page.document.SetOrientation(c.orientation, false);
        CZR_NuboImageRenderOptions options;
        options.resolutionX = options.resolutionY = c.resolution;
        options.cropToObjects = c.crop;
        options.marginX = options.marginY = 0.1;
        options.shadow = c.shadow;
        CZR_NuboImageExporter exporter;
        ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
        EXPECT_EQ(c.resolution, GetRenderResolutionX());
        ASSERT_TRUE(exporter.Render());
        EXPECT_EQ(c.width, exporter.GetContext().GetWidth());
        EXPECT_EQ(c.height, exporter.GetContext().GetHeight());
        EXPECT_NEAR(c.offsetX, exporter.GetOffsetX(), 1e-9);
        EXPECT_NEAR(c.offsetY, exporter.GetOffsetY(), 1e-9);
        if (c.shadow) {
            EXPECT_EQ((std::vector<int>{9, 9, 11}), exporter.GetBoxes());
        }
    }
    EXPECT_EQ(96.0, GetRenderResolutionX());
}

TEST_F(ImageExporterTest, WithoutAPageOrWithAHugePictureNothingIsWritten)
{
    CZR_NuboImageExporter none;
    EXPECT_FALSE(none.Setup(&m_page.document, nullptr, {}));
    EXPECT_FALSE(none.Render());
    EXPECT_FALSE(none.SavePng(PathOf(m_folder + "/none.png")));
    EXPECT_FALSE(none.SaveJpg(PathOf(m_folder + "/none.jpg")));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/none.png"));

    for (double resolution : {1e6, 1e300, std::nan("")}) {
        CZR_NuboImageRenderOptions options;
        options.resolutionX = options.resolutionY = resolution;
        CZR_NuboImageExporter exporter;
        ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
        EXPECT_FALSE(exporter.Render()) << resolution;
    }
}

TEST_F(ImageExporterTest, SavedFilesHaveTheirSizesResolutionsAndDepths)
{
    if (!RunTool({"identify", "-version"}))
        GTEST_SKIP() << "ImageMagick is not installed";
    AddRectangle();
    CZR_NuboImageRenderOptions options;
    options.resolutionX = options.resolutionY = 100.0;
    options.cropToObjects = true;
    options.marginX = options.marginY = 0.1;
    CZR_NuboImageExporter exporter;
    ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
    struct Case {
        std::string name;
        bool (CZR_NuboImageExporter::*save)(const FilePath&);
        std::string expected;
    } cases[] = {
        {"out.png", &CZR_NuboImageExporter::SavePng, "220x120 8"},
        {"out.jpg", &CZR_NuboImageExporter::SaveJpg, "220x120 8 100x100"},
        {"out.bmp", &CZR_NuboImageExporter::SaveBmp, "220x120 8"},
        {"out.tif", &CZR_NuboImageExporter::SaveTiff, "220x120 8 100x100"},
    };
    FilePath temporaryFolder;
    ASSERT_TRUE(temporaryFolder.SetInTempFolder(u"", true));
    for (const Case& c : cases) {
        const std::string path = m_folder + "/" + c.name;
        ASSERT_TRUE((exporter.*c.save)(PathOf(path))) << c.name;
        std::string out;
        const std::string format = c.expected.size() > 10 ? "%wx%h %z %xx%y" : "%wx%h %z";
        ASSERT_TRUE(RunTool({"identify", "-units", "PixelsPerInch", "-format", format, path}, &out)) << c.name;
        EXPECT_EQ(c.expected, out) << c.name;
    }
    // The temporary pictures are gone.
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder.GetNativePath())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.rfind("jpg_", 0) == 0 || name.rfind("bmp_", 0) == 0) << name;
    }
    // The picture is blue where the rectangle is and white around it.
    CZR_ImagePng png;
    ASSERT_TRUE(png.LoadFile(PathOf(m_folder + "/out.png")));
    uint32_t inside = 0;
    uint32_t outside = 0;
    ASSERT_TRUE(png.GetPixel(110, 60, inside));
    ASSERT_TRUE(png.GetPixel(3, 3, outside));
    EXPECT_NE(inside, outside);
}

// Every file keeps the resolution chosen for it, each direction its own, where the format records one.
TEST_F(ImageExporterTest, SavedFilesKeepTheChosenResolution)
{
    if (!RunTool({"identify", "-version"}))
        GTEST_SKIP() << "ImageMagick is not installed";
    AddRectangle();
    CZR_NuboImageRenderOptions options;
    options.resolutionX = 150.0;
    options.resolutionY = 75.0;
    options.cropToObjects = true;
    CZR_NuboImageExporter exporter;
    ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
    struct Case {
        std::string name;
        bool (CZR_NuboImageExporter::*save)(const FilePath&);
    } cases[] = {
        {"r.png", &CZR_NuboImageExporter::SavePng},
        {"r.jpg", &CZR_NuboImageExporter::SaveJpg},
        {"r.bmp", &CZR_NuboImageExporter::SaveBmp},
        {"r.tif", &CZR_NuboImageExporter::SaveTiff},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder + "/" + c.name;
        ASSERT_TRUE((exporter.*c.save)(PathOf(path))) << c.name;
        std::string out;
        ASSERT_TRUE(RunTool({"identify", "-units", "PixelsPerInch", "-format", "%x %y", path}, &out)) << c.name;
        double x = 0.0, y = 0.0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &x, &y), 2) << c.name << ": " << out;
        // PNG and BMP keep whole pixels per metre: within 0.5 / 39.37 dots per inch.
        EXPECT_NEAR(x, 150.0, 0.02) << c.name;
        EXPECT_NEAR(y, 75.0, 0.02) << c.name;
    }
}

// An exported fill has its own colour, not the screen's translucent one over the background.
TEST_F(ImageExporterTest, FillsAreOpaque)
{
    AddRectangle();
    for (bool variant : {false, true}) {
        CZR_NuboImageRenderOptions options;
        options.resolutionX = options.resolutionY = 100.0;
        options.cropToObjects = true;
        options.marginX = options.marginY = 0.1;
        options.drawVariant = variant;
        CZR_NuboImageExporter exporter;
        ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
        const std::string path = m_folder + "/opaque.png";
        ASSERT_TRUE(exporter.SavePng(PathOf(path)));
        CZR_ImagePng png;
        ASSERT_TRUE(png.LoadFile(PathOf(path)));
        const int bytes = png.GetBitsPerPixel() / 8;
        ASSERT_GE(bytes, 3);
        const uint8_t* p = png.GetPixels() + (size_t(60) * png.GetWidth() + 110) * bytes;
        // The rectangle's colour is 0x0000FF: red 255, green 0, blue 0.
        EXPECT_EQ(int(p[0]), 255) << variant;
        EXPECT_EQ(int(p[1]), 0) << variant;
        EXPECT_EQ(int(p[2]), 0) << variant;
        if (bytes == 4) {
            EXPECT_EQ(int(p[3]), 255) << variant;
        }
    }
}

TEST(ImageExporterBlur, ShadowBlurAgreesWithImageMagick)
{
    if (!RunTool({"convert", "-version"}))
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string folder = (std::filesystem::temp_directory_path() / "nubo-blur-XXXXXX").string();
    std::string writable = folder;
    ASSERT_NE(mkdtemp(writable.data()), nullptr);
    const int size = 120;
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(size, size, 32));
    std::memset(picture.GetPixels(), 0, static_cast<size_t>(size) * size * 4);
    for (int y = 40; y < 80; ++y)
        for (int x = 30; x < 90; ++x)
            picture.GetPixels()[(y * size + x) * 4 + 3] = 255; // black, opaque
    const std::string in = writable + "/in.png";
    const std::string reference = writable + "/alpha.gray";
    ASSERT_TRUE(WritePngFile(size, size, 32, picture.GetPixels(), PathOf(in)));
    // The blurred alpha channel as raw grey bytes.
    ASSERT_TRUE(RunTool(
        {"convert", in, "-channel", "RGBA", "-blur", "0x5", "-alpha", "extract", "-depth", "8", "gray:" + reference}));
    std::ifstream file(reference, std::ios::binary);
    const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(size_t(size) * size, expected.size());

    BoxBlur32(picture.GetPixels(), size, size, size * 4, BlurBoxSizes(5.0));
    int worst = 0;
    for (int y = 15; y < size - 15; ++y)
        for (int x = 15; x < size - 15; ++x) {
            const int ours = picture.GetPixels()[(y * size + x) * 4 + 3];
            const int theirs = expected[y * size + x];
            worst = std::max(worst, std::abs(ours - theirs));
        }
    EXPECT_LE(worst, 6);
    std::error_code ignored;
    std::filesystem::remove_all(writable, ignored);
}

TEST_F(ImageExporterTest, BatchConverterSkipsOtherFilesAndNeedsItsFolder)
{
    for (const char* name : {"a.SVG", "b.svgz", "c.pdf"})
        std::ofstream(m_folder + "/" + name) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
    std::vector<FilePath> sources = {PathOf(m_folder + "/a.SVG"), PathOf(m_folder + "/b.svgz"),
                                     PathOf(m_folder + "/c.pdf")};
    struct Calls {
        size_t started = 0;
        std::vector<size_t> converting;
        int finished = 0;
    } calls;
    BatchFcmSettings settings;
    settings.user = &calls;
    settings.started = [](void* user, size_t count) { static_cast<Calls*>(user)->started = count; };
    settings.converting = [](void* user, size_t index, const FilePath&) {
        static_cast<Calls*>(user)->converting.push_back(index);
    };
    settings.finished = [](void* user) { ++static_cast<Calls*>(user)->finished; };
    CZR_NuboBatchFcmConverter converter;
    EXPECT_FALSE(converter.Convert(sources, FilePath(), settings));
    EXPECT_FALSE(converter.Convert(sources, PathOf(m_folder + "/missing"), settings));
    EXPECT_EQ(0u, calls.started);
    std::filesystem::create_directories(m_folder + "/out");
    EXPECT_TRUE(converter.Convert(sources, PathOf(m_folder + "/out"), settings));
    EXPECT_EQ(3u, calls.started);
    EXPECT_EQ((std::vector<size_t>{0, 1, 2}), calls.converting);
    EXPECT_EQ(1, calls.finished);
}

TEST_F(ImageExporterTest, ShadowsKeepTheirColourAndOpacity)
{
    m_page.Layer(Filled(MakeRect(96, 96, 288, 192), 0xFF0000)); // blue
    CZR_NuboImageRenderOptions options;
    options.resolutionX = options.resolutionY = 100.0;
    options.cropToObjects = true;
    options.marginX = options.marginY = 0.1;
    options.shadow = true;
    options.shadowColor = 0x0000FF; // red
    options.transparentBackground = true;
    for (bool perObject : {false, true}) {
        options.shadowPerObject = perObject;
        CZR_NuboImageExporter exporter;
        ASSERT_TRUE(exporter.Setup(&m_page.document, m_page.page, options));
        ASSERT_TRUE(exporter.Render());
        cairo_surface_t* surface = exporter.GetContext().GetSurface();
        const uint8_t* data = cairo_image_surface_get_data(surface);
        uint32_t pixel = 0;
        // Right of the object, inside its shadow (offset half an inch right, a tenth down).
        std::memcpy(&pixel, data + 60 * cairo_image_surface_get_stride(surface) + 4 * 240, 4);
        const uint32_t alpha = pixel >> 24;
        EXPECT_NEAR(127, alpha, 2) << perObject;
        EXPECT_EQ(alpha, (pixel >> 16) & 0xFF) << perObject; // red, premultiplied
        EXPECT_EQ(0u, pixel & 0xFFFF) << perObject;
    }
}

} // namespace unity_ImageExporterTest
