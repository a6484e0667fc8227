#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "platform/fonts/FontMatch.h"

#include <fstream>

namespace unity_FontManagerTest {

namespace {

std::unique_ptr<CZR_NuboFont> Named(const char16_t* name)
{
    auto font = std::make_unique<CZR_NuboFont>();
    font->CreateByName(name);
    return font;
}

std::vector<std::string> Names(const NuboFontList& fonts)
{
    std::vector<std::string> out;
    for (const auto& f : fonts)
        out.push_back(f->GetFaceName().ToUtf8String());
    return out;
}

std::vector<std::string>* LoggedLines = nullptr;
void Collect(const char* line)
{
    if (LoggedLines)
        LoggedLines->push_back(line);
}

class FontManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetFontLogHook(nullptr);
        CZR_NuboFontCache::Clear();
    }
};

} // namespace

TEST_F(FontManagerTest, RecentFontsKeepTwentyOneNewestFirst)
{
    CZR_NuboFontManager manager;
    for (int i = 0; i < 21; ++i) {
        const std::u16string name = u"Face " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        EXPECT_EQ(manager.AddRecentFont(Named(name.c_str()).get()), i);
    }
    EXPECT_EQ(manager.recentFonts.size(), 21u);
    EXPECT_EQ(manager.AddRecentFont(Named(u"Face C").get()), -1) << "present already";
    EXPECT_EQ(manager.AddRecentFont(Named(u"Face V").get()), 20);
    ASSERT_EQ(manager.recentFonts.size(), 21u);
    EXPECT_EQ(manager.GetFont(0, 3)->GetFaceName().ToUtf8String(), "Face V");
    EXPECT_EQ(manager.IndexOfName(u"Face A", 3), -1) << "the oldest went";
    EXPECT_EQ(manager.AddRecentFont(nullptr), -1);
}

TEST_F(FontManagerTest, ProjectFontsCountTheirUses)
{
    CZR_NuboFontManager manager;
    auto arial = Named(u"Arial");
    auto times = Named(u"Times New Roman");
    const struct {
        bool add;
        const CZR_NuboFont* font;
        int result;
        int32_t count;
        size_t listed;
    } steps[] = {
        {true, arial.get(), 0, 1, 1},  {true, arial.get(), -1, 2, 1},  {true, arial.get(), -1, 3, 1},
        {true, times.get(), 1, 3, 2},  {false, arial.get(), 0, 2, 2},  {false, arial.get(), 0, 1, 2},
        {false, arial.get(), 0, 0, 1}, {false, arial.get(), -1, 0, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        const int result = s.add ? manager.AddProjectFont(s.font) : manager.RemoveProjectFont(s.font);
        EXPECT_EQ(result, s.result) << i;
        EXPECT_EQ(manager.GetNameCount(u"Arial"), s.count) << i;
        EXPECT_EQ(manager.projectFonts.size(), s.listed) << i;
    }
    manager.changed = 0;
    manager.ClearProjectFonts();
    EXPECT_EQ(manager.changed, 1);
    EXPECT_TRUE(manager.projectFonts.empty());
    EXPECT_EQ(manager.AddProjectFont(nullptr), -1);
}

TEST_F(FontManagerTest, ListNumbersAndFavourites)
{
    CZR_NuboFontManager manager;
    manager.availableFonts.push_back(Named(u"Zeta"));
    const struct {
        int list;
        bool availableList;
    } lists[] = {{0, true}, {7, true}, {-1, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& l : lists)
        EXPECT_EQ(manager.GetFont(0, l.list) != nullptr, l.availableList) << l.list;
    EXPECT_EQ(manager.GetFont(1, 0), nullptr);
    EXPECT_EQ(manager.GetFont(-1, 0), nullptr);

    EXPECT_EQ(manager.AddFont(Named(u"beta").get()), 0);
    EXPECT_EQ(manager.AddFont(Named(u"Alpha").get()), 0);
    EXPECT_EQ(manager.AddFont(Named(u"Gamma").get()), 2);
    EXPECT_EQ(manager.AddFont(Named(u"Alpha").get()), -1);
    EXPECT_EQ(Names(manager.favouriteFonts), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(manager.RemoveFont(Named(u"beta").get()), 1);
    EXPECT_EQ(manager.RemoveFont(Named(u"beta").get()), -1);
    EXPECT_EQ(manager.IndexOfFont(Named(u"GAMMA").get(), 1), 1) << "system fonts compare names ignoring case";
}

TEST_F(FontManagerTest, DuplicatesGoByExactNameAfterACaseBlindSort)
{
    CZR_NuboFontManager manager;
    NuboFontList fonts;
    for (const char16_t* name : {u"Sans", u"Mono", u"sans", u"Sans", u"Mono", u"Sans"})
        fonts.push_back(Named(name));
    std::vector<std::string> lines;
    LoggedLines = &lines;
    SetFontLogHook(Collect);
    EXPECT_TRUE(manager.RemoveDuplicateFonts(fonts));
    LoggedLines = nullptr;
    EXPECT_EQ(Names(fonts), (std::vector<std::string>{"Mono", "Sans", "sans", "Sans"}))
        << "the sort keeps sans between two Sans, so the later Sans survives beside it";
    EXPECT_EQ(lines.front(), "start sort");
    EXPECT_EQ(lines.back(), "done");
}

TEST_F(FontManagerTest, FolderGivesFontFilesAndSkipsTheRest)
{
    if (!std::filesystem::exists(LiberationSans()))
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    const auto folder = TestFolder();
    std::filesystem::copy_file(LiberationSans(), folder / "X.TTF");
    std::filesystem::copy_file(LiberationFont("LiberationSans-Regular.ttf"), folder / "copy.ttf");
    std::filesystem::copy_file(LiberationFont("LiberationMono-Regular.ttf"), folder / "T.OPF");
    std::filesystem::copy_file(LiberationFont("LiberationSerif-Regular.ttf"), folder / ".hidden.ttf");
    std::ofstream(folder / "damaged.ttf") << "not a font";
    std::ofstream(folder / "library.nubofont") << "no library reader yet";
    std::ofstream(folder / "notes.txt") << "text";
    CZR_NuboFontManager manager;
    NuboFontList fonts;
    EXPECT_TRUE(manager.LoadDigiFonts(PathOf(folder), nullptr, fonts));
    EXPECT_EQ(Names(fonts), (std::vector<std::string>{"Liberation Mono Regular", "Liberation Sans Regular"}));
    EXPECT_TRUE(fonts[0]->IsSingleLine());
    EXPECT_FALSE(fonts[1]->IsSingleLine());
    NuboFontList none;
    EXPECT_TRUE(manager.LoadDigiFonts(PathOf(folder / "missing"), nullptr, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FontManagerTest, InstalledFontsComeFromFontconfig)
{
    if (!std::filesystem::exists(LiberationSans()))
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    // A private configuration: only the fixture folder's fonts are installed.
    const auto folder = TestFolder();
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::copy_file(LiberationSans(), folder / "fonts" / "X.TTF");
    std::filesystem::copy_file(LiberationFont("LiberationSans-Bold.ttf"), folder / "fonts" / "b.ttf");
    std::filesystem::copy_file(LiberationFont("LiberationMono-Regular.ttf"), folder / "fonts" / "T.OPF");
    std::ofstream(folder / "fonts" / "damaged.ttf") << "garbage";
    std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (folder / "fonts").string()
                                         << "</dir><cachedir>" << (folder / "cache").string()
                                         << "</cachedir></fontconfig>\n";
    std::vector<std::string> names;
    FilePath arialFile;
    {
        ScopedEnvironment config("FONTCONFIG_FILE", (folder / "fonts.conf").c_str());
        ASSERT_TRUE(ReloadInstalledFonts());
        CZR_NuboFontManager manager;
        NuboFontList fonts;
        ASSERT_TRUE(manager.EnumerateInstalledFonts(fonts));
        EXPECT_TRUE(manager.RemoveDuplicateFonts(fonts));
        names = Names(fonts);
        for (const auto& font : fonts)
            EXPECT_EQ(font->GetKind(), kFontKindSystem);
        CZR_NuboFont arial;
        arial.CreateByName(u"Arial");
        arialFile = arial.GetFacePath();
    }
    ASSERT_TRUE(ReloadInstalledFonts());
    EXPECT_EQ(names, (std::vector<std::string>{"Liberation Mono", "Liberation Sans"}));
    EXPECT_EQ(arialFile.GetFileName(false), u"X.TTF");
}

} // namespace unity_FontManagerTest
