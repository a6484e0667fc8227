#include "core/Resources.h"

#include "core/EmbeddedResources.h"
#include "core/FilePath.h"
#include "core/MemoryDC.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include "tests/support/TestPaths.h"

namespace unity_ResourcesTest {

namespace fs = std::filesystem;

namespace {

const std::string kLanguageFolder = std::string(NUBO_TEST_DATA_DIR) + "/lang";

FilePath Bundle(const std::string& code)
{
    return FilePath(Utf8ToUtf16(kLanguageFolder + "/" + code));
}

std::string Entry(unsigned int id)
{
    std::u16string text;
    return FindStringTableEntry(id, text) ? Utf16ToUtf8(text) : std::string("<missing>");
}

bool IsPng(const uint8_t* data, size_t size)
{
    return size > 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { FreeResourceLibrary(); }
    void TearDown() override { FreeResourceLibrary(); }
};

} // namespace

TEST_F(ResourcesTest, ProgramResourcesAreBuiltIn)
{
    EXPECT_EQ(Entry(1092), "About Nubovant...");
    EXPECT_EQ(Entry(995), "< Custom Preset >");
    EXPECT_EQ(Entry(4000000000u), "<missing>");
    WideStringBuffer text(157u);
    EXPECT_EQ(text.ToUtf8String(), "Initializing...");

    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(LoadRawResource("gfxx", 498, data, &size)); // type names ignore case
    EXPECT_TRUE(IsPng(data, size));
    const uint8_t* again = nullptr;
    ASSERT_TRUE(LoadRawResource("GFXX", 498, again, nullptr));
    EXPECT_EQ(again, data);
    EXPECT_FALSE(LoadRawResource("GFXX", 497, data, &size));
    EXPECT_FALSE(LoadRawResource(nullptr, 498, data, &size));

    ResourceData svgz;
    ASSERT_TRUE(LoadSvgzResource(588, svgz));
    ASSERT_GT(svgz.size, 2u);
    EXPECT_EQ(svgz.data[0], 0x1f); // gzip
    EXPECT_EQ(svgz.data[1], 0x8b);
    EXPECT_FALSE(LoadSvgzResource(498, svgz));

    ResourceData byPath;
    ASSERT_TRUE(LoadResourceByPath("strings.xml", byPath));
    EXPECT_FALSE(LoadResourceByPath("lang", byPath));
}

TEST_F(ResourcesTest, EveryResourceFileIsEmbeddedByteForByte)
{
    const fs::path source = (fs::path(NUBO_TEST_DATA_DIR) / ".." / ".." / "resources").lexically_normal();
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = entry.path().lexically_relative(source).generic_string();
        const bool excluded = relative == "CMakeLists.txt" || relative.rfind("lang/", 0) == 0 ||
                              relative.rfind("data/", 0) == 0 || relative[0] == '.' ||
                              relative.find("/.") != std::string::npos;
        const EmbeddedResource* embedded = FindEmbeddedResource(relative);
        if (excluded) {
            EXPECT_EQ(embedded, nullptr) << relative;
            continue;
        }
        ++files;
        ASSERT_NE(embedded, nullptr) << relative;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(embedded->Size(), bytes.size()) << relative;
        EXPECT_EQ(std::memcmp(embedded->begin, bytes.data(), bytes.size()), 0) << relative;
    }
    EXPECT_EQ(files, EmbeddedResourceCount());
}

TEST_F(ResourcesTest, LanguageBundleComesFirst)
{
    const uint8_t* programPicture = nullptr;
    size_t programSize = 0;
    ASSERT_TRUE(LoadRawResource("GFXX", 498, programPicture, &programSize));

    ASSERT_TRUE(LoadResourceLibrary(Bundle("xx")));
    EXPECT_TRUE(IsResourceLibraryLoaded());
    EXPECT_EQ(Entry(1092), "\xc3\x9c"
                           "ber Vinkora Pro\xe2\x80\xa6");
    EXPECT_EQ(Entry(157), "Initializing..."); // not in the bundle: the program's own
    EXPECT_EQ(Entry(60003), "a <b> & c");
    // The external entity is neither loaded nor expanded.
    EXPECT_EQ(Entry(60002), "beforeafter");

    // Entries are cut at 255 units on the way into a text.
    std::u16string full;
    ASSERT_TRUE(FindStringTableEntry(60001, full));
    EXPECT_EQ(full.size(), 300u);
    WideStringBuffer cut;
    ASSERT_TRUE(cut.LoadResourceString(60001));
    EXPECT_EQ(cut.Length(), 255u);
    EXPECT_EQ(cut.ToWString(), full.substr(0, 255));

    const uint8_t* picture = nullptr;
    size_t size = 0;
    ASSERT_TRUE(LoadRawResource("GFXX", 498, picture, &size));
    EXPECT_TRUE(IsPng(picture, size));
    EXPECT_NE(size, programSize);
    ResourceData svgz;
    ASSERT_TRUE(LoadSvgzResource(588, svgz)); // the bundle has none: the program's
    ResourceData byPath;
    ASSERT_TRUE(LoadResourceByPath("GFXX/498.png", byPath));
    EXPECT_EQ(byPath.data, picture);

    // Data handed out stays readable after the bundle is gone.
    ASSERT_TRUE(FreeResourceLibrary());
    EXPECT_FALSE(IsResourceLibraryLoaded());
    EXPECT_TRUE(IsPng(picture, size));
    EXPECT_EQ(Entry(1092), "About Nubovant...");
}

TEST_F(ResourcesTest, FailedLoadKeepsTheEarlierBundle)
{
    ASSERT_TRUE(LoadResourceLibrary(Bundle("xx")));
    const std::string translated = Entry(1092);

    const fs::path noStrings = fs::temp_directory_path() / "nubo-bundle-without-strings";
    fs::create_directories(noStrings / "GFXX");
    std::ofstream(noStrings / "GFXX" / "498.png") << "x";
    const FilePath failures[] = {Bundle("broken"), Bundle("missing"), FilePath(),
                                 FilePath(Utf8ToUtf16(noStrings.string())), Bundle("xx/strings.xml")};
    for (const FilePath& failure : failures) {
        EXPECT_FALSE(LoadResourceLibrary(failure)) << Utf16ToUtf8(failure.GetString());
        EXPECT_TRUE(IsResourceLibraryLoaded());
        EXPECT_EQ(Entry(1092), translated);
    }
    fs::remove_all(noStrings);

    // Nothing loaded and a failure: still only the program's own.
    FreeResourceLibrary();
    EXPECT_FALSE(LoadResourceLibrary(Bundle("broken")));
    EXPECT_EQ(Entry(1092), "About Nubovant...");
}

TEST(MemoryDCTest, CreatesTheRequestedSurface)
{
    std::unique_ptr<MemoryDC> dc;
    EXPECT_TRUE(MemoryDC::Destroy(dc)); // nothing there

    ASSERT_TRUE(MemoryDC::Create(dc, 17, 5, 1));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(dc->bitmap), CAIRO_FORMAT_A1);
    EXPECT_EQ(cairo_image_surface_get_width(dc->bitmap), 17);
    EXPECT_EQ(cairo_image_surface_get_height(dc->bitmap), 5);

    ASSERT_TRUE(MemoryDC::Create(dc, 4, 3, 32));
    EXPECT_EQ(cairo_image_surface_get_format(dc->bitmap), CAIRO_FORMAT_ARGB32);
    // Rows run top-down: a pixel drawn at the top is the first row of the data.
    cairo_set_source_rgb(dc->context, 1, 0, 0);
    cairo_rectangle(dc->context, 0, 0, 1, 1);
    cairo_fill(dc->context);
    cairo_surface_flush(dc->bitmap);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(dc->bitmap));
    EXPECT_EQ(pixels[0], 0xffff0000u);
    EXPECT_TRUE(MemoryDC::Destroy(dc));
    EXPECT_EQ(dc, nullptr);

    for (auto [width, height] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{100000, 100000}}) {
        EXPECT_FALSE(MemoryDC::Create(dc, width, height, 32));
        ASSERT_NE(dc, nullptr); // the record stays, empty
        EXPECT_EQ(dc->context, nullptr);
        EXPECT_EQ(dc->bitmap, nullptr);
        EXPECT_TRUE(MemoryDC::Destroy(dc));
    }
}

} // namespace unity_ResourcesTest
