#include "document/LineStyle.h"

#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace unity_LineStyleTest {

namespace {

std::unique_ptr<CZR_NuboLineStyle> MakeStyle(std::vector<double> lengths, bool custom)
{
    auto style = std::make_unique<CZR_NuboLineStyle>();
    for (size_t i = 0; i < lengths.size(); ++i)
        style->lengths[i] = lengths[i];
    style->custom = custom;
    style->Normalize();
    return style;
}

void ExpectPattern(const CZR_NuboLineStyle& style, std::vector<double> expected, bool custom, const char* note = "")
{
    EXPECT_EQ(style.custom, custom) << note;
    ASSERT_EQ(style.count, int32_t(expected.size())) << note;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(style.lengths[i], expected[i]) << note << ' ' << i;
}

} // namespace

TEST(LineStyle, NormalizeMakesDashGapPairs)
{
    const struct {
        std::vector<double> lengths;
        std::vector<double> pattern;
    } cases[] = {
        {{5, 2, 3, 0, 7}, {5, 2, 3, 3}}, // the 7 after the 0 is ignored
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}},
        {{0, 4, 4}, {}},
        {{}, {}},
        {{5}, {5, 5}},
        {{6, 6}, {6, 6}},
    };
    for (const auto& c : cases) {
        auto style = MakeStyle(c.lengths, false);
        ExpectPattern(*style, c.pattern, false);
    }
    // Lengths beyond the tenth never count.
    CZR_NuboLineStyle style;
    for (int i = 0; i < kLineStyleSlots; ++i)
        style.lengths[i] = 1.0;
    style.Normalize();
    EXPECT_EQ(style.count, 10);

    CZR_NuboLineStyle copy;
    copy.Copy(*MakeStyle({4, 1, 2}, true));
    ExpectPattern(copy, {4, 1, 2, 2}, true);
}

TEST(LineStyle, BuiltInPatternsAndFindEqual)
{
    CZR_NuboLineStyleGroup group;
    EXPECT_EQ(group.kind, 0);
    EXPECT_TRUE(group.folder.IsEmpty());
    group.AddStyle(MakeStyle({1, 1}, true));
    ASSERT_TRUE(group.ResetToDefaults());
    ASSERT_EQ(group.styles.size(), 6u);
    const std::vector<double> patterns[] = {{}, {6, 6}, {6, 3}, {5, 2}, {4, 4}, {2, 2}};
    for (size_t i = 0; i < 6; ++i)
        ExpectPattern(*group.styles[i], patterns[i], false);

    EXPECT_EQ(group.FindEqual(*MakeStyle({6, 3}, false)), group.styles[2].get());
    EXPECT_EQ(group.FindEqual(*MakeStyle({}, false)), group.styles[0].get());
    EXPECT_EQ(group.FindEqual(*MakeStyle({6, 6}, true)), nullptr) << "custom never matches built-in";
    EXPECT_EQ(group.FindEqual(*MakeStyle({6, 6, 1, 1}, false)), nullptr);
    ASSERT_TRUE(group.AddStyle(MakeStyle({6, 6}, true)));
    EXPECT_EQ(group.FindEqual(*MakeStyle({6, 6}, true)), group.styles[6].get());
    EXPECT_FALSE(group.AddStyle(nullptr));
}

TEST(LineStyle, PreviewDashes)
{
    const RECT rect{10, 0, 110, 21};
    auto dashed = MakeStyle({6, 6}, false);
    const auto dashes = dashed->GetPreviewDashes(rect);
    ASSERT_FALSE(dashes.empty());
    for (size_t i = 0; i < dashes.size(); ++i) {
        EXPECT_EQ(dashes[i].x1, 14 + 12 * int(i));
        EXPECT_EQ(dashes[i].x2, dashes[i].x1 + 6);
        EXPECT_EQ(dashes[i].y, 10);
    }
    EXPECT_LT(dashes.back().x1, 106);
    EXPECT_GE(dashes.back().x1 + 12, 106) << "dashes run to right − 4";

    auto solid = MakeStyle({}, false);
    const auto line = solid->GetPreviewDashes(rect);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].x1, 14);
    EXPECT_EQ(line[0].x2, 106);

    // The last dash may reach beyond the end; lengths under a pixel still get there.
    auto wide = MakeStyle({50, 1}, false);
    EXPECT_EQ(wide->GetPreviewDashes(rect).back().x2, 14 + 51 + 50);
    auto tiny = MakeStyle({0.25, 0.5}, false);
    const auto tinyDashes = tiny->GetPreviewDashes(rect);
    EXPECT_EQ(tinyDashes.size(), 46u);
    auto odd = MakeStyle({3, 1}, false);
    odd->lengths[1] = -7; // set behind Normalize's back: still terminates
    EXPECT_FALSE(odd->GetPreviewDashes(rect).empty());

    EXPECT_FALSE(dashed->DrawPreview(nullptr, rect)) << "no device contexts yet";
}

TEST(LineStyle, SaveCustomWritesTheExactFile)
{
    const auto folder = DocumentTestFolder();
    CZR_NuboLineStyleGroup group;
    group.ResetToDefaults();
    group.AddStyle(MakeStyle({6, 3}, true));
    group.AddStyle(MakeStyle({0.5, 1.25, 1e-5}, true));
    group.folder = PathOf(folder);
    ASSERT_TRUE(group.SaveCustom());
    const std::string expected = "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                 "<custom_stroke sz=\"2\" p0=\"6\" p1=\"3\" p2=\"0\" p3=\"0\" p4=\"0\" p5=\"0\" "
                                 "p6=\"0\" p7=\"0\" p8=\"0\" p9=\"0\" />\n"
                                 "<custom_stroke sz=\"4\" p0=\"0.5\" p1=\"1.25\" p2=\"1e-05\" p3=\"1e-05\" p4=\"0\" "
                                 "p5=\"0\" p6=\"0\" p7=\"0\" p8=\"0\" p9=\"0\" />\n"
                                 "\n</xml>\n";
    EXPECT_EQ(ReadFileText(folder / "custom_strokes.xml"), expected);
    if (RunXmllint(folder / "custom_strokes.xml") >= 0) {
        EXPECT_EQ(RunXmllint(folder / "custom_strokes.xml"), 0);
    }

    CZR_NuboLineStyleGroup back;
    back.ResetToDefaults();
    back.folder = PathOf(folder);
    ASSERT_TRUE(back.LoadCustom());
    ASSERT_EQ(back.styles.size(), 8u);
    ExpectPattern(*back.styles[6], {6, 3}, true);
    ExpectPattern(*back.styles[7], {0.5, 1.25, 1e-5, 1e-5}, true);
    EXPECT_EQ(back.FindEqual(*group.styles[7]), back.styles[7].get());

    // No custom patterns: only the header and trailer.
    CZR_NuboLineStyleGroup builtIn;
    builtIn.ResetToDefaults();
    builtIn.folder = PathOf(folder);
    ASSERT_TRUE(builtIn.SaveCustom());
    EXPECT_EQ(ReadFileText(folder / "custom_strokes.xml"), "<xml version=\"1.0\" encoding=\"UTF-8\">\n\n</xml>\n");
}

TEST(LineStyle, LoadCustomReadsTheFileRules)
{
    CZR_NuboLineStyleGroup group;
    group.ResetToDefaults();
    group.folder = PathOf(FixtureFolder("strokes"));
    ASSERT_TRUE(group.LoadCustom());
    ASSERT_EQ(group.styles.size(), 12u);
    ExpectPattern(*group.styles[6], {6, 3}, true);
    ExpectPattern(*group.styles[7], {5, 2, 3, 3}, true, "sz is not trusted");
    ExpectPattern(*group.styles[8], {}, true, "no attributes: a solid custom pattern");
    ExpectPattern(*group.styles[9], {4, 4}, true, "a negative length ends the pattern");
    ExpectPattern(*group.styles[10], {1.5, 1.5}, true, "so does one that is no number");
    ExpectPattern(*group.styles[11], {0.25, 0.25}, true, "and an empty one");
    for (const auto& style : group.styles)
        for (int i = kLineStyleLengths; i < kLineStyleSlots; ++i)
            EXPECT_EQ(style->lengths[i], 0.0);
}

TEST(LineStyle, BadOrMissingFilesFailAndKeepTheBuiltIns)
{
    const auto folder = DocumentTestFolder();
    const std::filesystem::path folders[] = {FixtureFolder("strokes-broken"), folder, folder / "missing"};
    for (const auto& f : folders) {
        CZR_NuboLineStyleGroup group;
        group.ResetToDefaults();
        group.folder = PathOf(f);
        EXPECT_FALSE(group.LoadCustom()) << f;
        EXPECT_EQ(group.styles.size(), 6u);
    }
    WriteFileText(folder / "custom_strokes.xml", "");
    CZR_NuboLineStyleGroup empty;
    empty.folder = PathOf(folder);
    EXPECT_FALSE(empty.LoadCustom());

    // Without a folder there is no file to read or write.
    CZR_NuboLineStyleGroup nowhere;
    nowhere.ResetToDefaults();
    EXPECT_FALSE(nowhere.LoadCustom());
    EXPECT_FALSE(nowhere.SaveCustom());
    // A folder in the file's place.
    std::filesystem::create_directories(folder / "taken" / "custom_strokes.xml");
    nowhere.folder = PathOf(folder / "taken");
    EXPECT_FALSE(nowhere.SaveCustom());
}

TEST(LineStyle, OneUserGroup)
{
    ClearLineStyleGroups();
    EXPECT_EQ(GetUserLineStyleGroup(), nullptr);
    CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(CreateUserLineStyleGroup(), nullptr);
    EXPECT_EQ(GetUserLineStyleGroup(), group);
    ClearLineStyleGroups();
    EXPECT_EQ(GetUserLineStyleGroup(), nullptr);
}

} // namespace unity_LineStyleTest
