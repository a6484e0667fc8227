#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboFont.h"

#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace unity_FontTest {

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Utf8(const WideStringBuffer& text)
{
    return text.ToUtf8String();
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(LiberationSans()))
            GTEST_SKIP() << "fonts-liberation2 is not installed";
        CZR_NuboFontCache::Clear();
    }
    void TearDown() override { CZR_NuboFontCache::Clear(); }
};

} // namespace

TEST_F(FontTest, FontFileGivesFaceNameAndDesignValues)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
    EXPECT_EQ(font.GetKind(), kFontKindFile);
    EXPECT_EQ(Utf8(font.GetFaceName()), "Liberation Sans Regular");
    EXPECT_EQ(font.GetUnitsPerEm(), 2048.0);
    EXPECT_FALSE(font.IsSingleLine());
    EXPECT_EQ(font.GetSize(), 96);

    FT_Face face = font.GetCachedFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(font.GetAscender(), face->ascender);
    EXPECT_EQ(font.GetDescender(), face->descender);
    EXPECT_EQ(font.GetLineHeight(), face->height);

    CZR_NuboFontMetrics metrics;
    ASSERT_TRUE(font.GetMetrics(metrics, nullptr));
    EXPECT_DOUBLE_EQ(metrics.ascent, face->ascender * 96.0 / 2048.0);
    EXPECT_DOUBLE_EQ(metrics.descent, face->descender * 96.0 / 2048.0);
    EXPECT_LT(metrics.descent, 0.0);
    EXPECT_EQ(font.GetCacheItem()->GetUserCount(), 2); // the cache's hold and this font
}

TEST_F(FontTest, SingleLineFilesAreKnownByTheirExtensionInAnyCase)
{
    const auto folder = TestFolder();
    for (const char* name : {"T.OPF", "u.opf", "X.TTF"}) {
        std::filesystem::copy_file(LiberationSans(), folder / name);
        CZR_NuboFont font;
        ASSERT_TRUE(font.CreateFromFile(PathOf(folder / name))) << name;
        EXPECT_EQ(font.IsSingleLine(), std::string(name) != "X.TTF") << name;
    }
}

TEST_F(FontTest, DamagedFontFilesFailTheirLoad)
{
    const auto folder = TestFolder();
    const std::string good = ReadBytes(LiberationSans());
    ASSERT_GT(good.size(), 4096u);
    std::string garbage(5000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131u + 7u) & 0xFF);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.ttf", ""},
        {"header.ttf", good.substr(0, 12)},
        {"tables.ttf", good.substr(0, 400)},
        {"garbage.ttf", garbage},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / c.name, c.bytes);
        CZR_NuboFont font;
        EXPECT_FALSE(font.CreateFromFile(PathOf(folder / c.name))) << c.name;
        EXPECT_EQ(font.GetCachedFace(), nullptr) << c.name;
    }
    CZR_NuboFont missing;
    EXPECT_FALSE(missing.CreateFromFile(PathOf(folder / "none.ttf")));
    EXPECT_FALSE(missing.CreateFromFile(FilePath()));
    EXPECT_EQ(CZR_NuboFontCache::Count(), 0u);
}

TEST_F(FontTest, MutatedFontFilesNeverCrash)
{
    const auto folder = TestFolder();
    const std::string good = ReadBytes(LiberationSans());
    uint32_t seed = 12345;
    for (int round = 0; round < 24; ++round) {
        std::string bytes = good;
        if (round % 3 == 0)
            bytes.resize(bytes.size() * (round + 1) / 26);
        for (int k = 0; k < 64; ++k) {
            seed = seed * 1103515245u + 12345u;
            bytes[(seed >> 8) % bytes.size()] = static_cast<char>(seed >> 24);
        }
        const auto path = folder / ("m" + std::to_string(round) + ".ttf");
        WriteBytes(path, bytes);
        CZR_NuboFont font;
        if (font.CreateFromFile(PathOf(path))) {
            CZR_NuboFontMetrics metrics;
            (void)font.GetMetrics(metrics, nullptr);
        }
    }
    SUCCEED();
}

TEST_F(FontTest, CacheKeepsTwentyFacesAndEvictsTheOldest)
{
    const auto folder = TestFolder();
    std::vector<std::unique_ptr<CZR_NuboFont>> fonts;
    for (int i = 0; i < 21; ++i) {
        const auto path = folder / ("f" + std::to_string(i) + ".ttf");
        std::filesystem::copy_file(LiberationSans(), path);
        fonts.push_back(std::make_unique<CZR_NuboFont>());
        ASSERT_TRUE(fonts.back()->CreateFromFile(PathOf(path)));
        ASSERT_NE(fonts.back()->GetCachedFace(), nullptr);
        EXPECT_EQ(CZR_NuboFontCache::Count(), std::min<size_t>(i + 1, 20));
    }
    // The first file's item went at the 21st: its font was detached, the rest still hold theirs.
    EXPECT_EQ(fonts[0]->GetCacheItem(), nullptr);
    for (int i = 1; i < 21; ++i)
        EXPECT_NE(fonts[i]->GetCacheItem(), nullptr) << i;
    EXPECT_EQ(CZR_NuboFontCache::Items().front(), fonts[20]->GetCacheItem());

    // Asking again loads the face anew at the front and pushes out the least recently used one.
    ASSERT_NE(fonts[0]->GetCachedFace(), nullptr);
    EXPECT_EQ(CZR_NuboFontCache::Items().front(), fonts[0]->GetCacheItem());
    EXPECT_EQ(fonts[1]->GetCacheItem(), nullptr);
    EXPECT_EQ(CZR_NuboFontCache::Count(), 20u);

    // A font that is gone leaves no dangling user behind.
    fonts.erase(fonts.begin() + 5);
    for (CZR_NuboFontCacheItem* item : CZR_NuboFontCache::Items())
        EXPECT_EQ(item->GetUserCount(), static_cast<int32_t>(item->GetUsers().size()) + 1);
}

TEST_F(FontTest, TheLastFontClosesEveryFaceBeforeTheLibraryGoes)
{
    {
        CZR_NuboFont font;
        ASSERT_TRUE(font.CreateFromFile(PathOf(LiberationSans())));
        ASSERT_EQ(CZR_NuboFontCache::Count(), 1u);
    }
    EXPECT_EQ(CZR_NuboFontCache::Count(), 0u);
    CZR_NuboFont again; // a new library serves the next font
    ASSERT_TRUE(again.CreateFromFile(PathOf(LiberationSans())));
    EXPECT_NE(again.GetCachedFace(), nullptr);
}

TEST_F(FontTest, SystemFontNamesResolveThroughFontconfig)
{
    const struct {
        const char16_t* name;
        const char* family;
    } cases[] = {
        {u"Arial", "Liberation Sans"},
        {u"Helvetica", "Liberation Sans"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Liberation Mono", "Liberation Mono"},
    };
    for (const auto& c : cases) {
        CZR_NuboFont font;
        ASSERT_TRUE(font.CreateByName(c.name));
        ASSERT_TRUE(font.ResetSize());
        EXPECT_EQ(font.GetKind(), kFontKindSystem);
        FT_Face face = font.GetCachedFace();
        ASSERT_NE(face, nullptr) << c.family;
        EXPECT_STREQ(face->family_name, c.family);
        CZR_NuboFontMetrics metrics;
        ASSERT_TRUE(font.GetMetrics(metrics, nullptr));
        EXPECT_GT(metrics.ascent, 0.0);
        EXPECT_GT(metrics.descent, 0.0); // positive, as GDI reports it
    }
}

TEST_F(FontTest, NamesAreCutToThirtyOneUnits)
{
    CZR_NuboFont font;
    const std::u16string longName(40, u'x');
    ASSERT_TRUE(font.CreateByName(longName.c_str()));
    EXPECT_EQ(font.GetFaceName().Length(), 31u);
}

TEST_F(FontTest, EqualityByKind)
{
    const auto folder = TestFolder();
    std::filesystem::copy_file(LiberationSans(), folder / "a.ttf");
    CZR_NuboFont file1, file2, arial1, arial2, times;
    ASSERT_TRUE(file1.CreateFromFile(PathOf(folder / "a.ttf")));
    ASSERT_TRUE(file2.CreateFromFile(PathOf(folder / "a.ttf")));
    arial1.CreateByName(u"Arial");
    arial2.CreateByName(u"ARIAL");
    times.CreateByName(u"Times New Roman");
    EXPECT_TRUE(file1 == file2);
    EXPECT_TRUE(arial1 == arial2);
    EXPECT_TRUE(arial1 != times);
    EXPECT_TRUE(file1 != arial1);
    CZR_NuboFont none1, none2;
    EXPECT_TRUE(none1 == none2);
}

TEST_F(FontTest, CopiesReadTheFileAgainAndSizeSystemFonts)
{
    CZR_NuboFont file;
    ASSERT_TRUE(file.CreateFromFile(PathOf(LiberationSans())));
    file.bold = 1;
    file.libraryValue = 77;
    CZR_NuboFont copy;
    copy = file;
    EXPECT_EQ(copy.GetKind(), kFontKindFile);
    EXPECT_EQ(Utf8(copy.GetFaceName()), "Liberation Sans Regular");
    EXPECT_EQ(copy.GetUnitsPerEm(), 2048.0);
    EXPECT_EQ(copy.bold, 1);
    EXPECT_EQ(copy.libraryValue, 77u);
    EXPECT_TRUE(copy == file);

    CZR_NuboFont arial;
    arial.CreateByName(u"Arial");
    arial.italic = 1;
    arial.ResetSize();
    const struct {
        int32_t size;
        int32_t expected;
    } sizes[] = {{1024, 1024}, {12, 12}, {0, 96}, {-5, 96}};
    for (const auto& s : sizes) {
        CZR_NuboFont sized;
        ASSERT_TRUE(sized.CopyWithSize(arial, s.size));
        EXPECT_EQ(sized.GetKind(), kFontKindSystem);
        EXPECT_EQ(sized.GetSize(), s.expected) << s.size;
        EXPECT_EQ(sized.GetLogFont().lfItalic, 1);
        EXPECT_EQ(sized.GetLogFont().lfWeight, 400);
    }
    CZR_NuboFont plain;
    plain = arial;
    EXPECT_EQ(plain.GetSize(), 96); // a plain copy resets the size
}

TEST_F(FontTest, DefaultSystemFontIsArial)
{
    CZR_NuboFont font;
    ASSERT_TRUE(font.SetDefaultSystemFont());
    EXPECT_EQ(font.GetKind(), kFontKindSystem);
    EXPECT_EQ(Utf8(font.GetFaceName()), "Arial");
    EXPECT_FALSE(font.SetDigiFont(FilePath()));
    EXPECT_EQ(font.GetKind(), kFontKindNone);
}

} // namespace unity_FontTest
