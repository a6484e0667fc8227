/*
 * Checks how file patterns become the filter lists, filter strings and extensions a file dialog
 * needs. A pattern can enter a FileFilterList as a group of its own, as part of a named group, or
 * through a pending group that collects patterns until it is closed. Descriptions come from a
 * table that compares case, while the widening to variants such as jpg and jpeg ignores it. The
 * last test covers FileExtensionList, which compares extensions without regard to case and can be
 * refilled from a path.
 */
#include "ui/framework/FileDialogRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace unity_FileDialogRequestTest {

namespace {

std::u16string Text(const WideStringBuffer& b)
{
    return b.ToWString();
}

// Flattens the two levels of a group, patterns and the aliases of each, into one text. The
// separator goes in front of each alias but the first, so *.jpg reads *.jpg;*.jpeg.
std::u16string Joined(const FileFilterGroup& group)
{
    std::u16string out;
    for (const auto& pattern : group.patterns)
        for (const auto& alias : pattern->GetAliases())
            out += (out.empty() ? u"" : u";") + alias;
    return out;
}

// A literal with embedded zeros, whole.
template <size_t N> std::u16string Zeros(const char16_t (&text)[N])
{
    // N counts the terminator the compiler adds, so N - 1 drops that one and keeps the zeros
    // written in the literal. Building the string from the pointer alone would stop at the first
    // zero.
    return std::u16string(text, N - 1);
}

} // namespace

TEST(FileFilterList, SinglePatternsTakeTableDescriptionAndWidenToVariants)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* description;
        const char16_t* patterns;
    };
    // Variants come in a fixed order, whichever was asked for: *.tiff lists *.tif first. A pattern
    // unknown to the table keeps its own text and gets an empty description.
    const Case cases[] = {
        {u"*.jpg", u"JPEG (*.jpg)", u"*.jpg;*.jpeg"},
        {u"*.JPG", u"", u"*.jpg;*.jpeg"}, // the table compares case, the aliases do not
        {u"*.tiff", u"TIFF (*.tiff)", u"*.tif;*.tiff"},
        {u"*.svg", u"SVG (*.svg)", u"*.svg"},
        {u"*.pct", u"PICT (*.pict)", u"*.pct;*.pict"},
        {u"*.zorp3", u"Nubovant 3 (*.zorp3)", u"*.zorp3"},
        {u"*.unknown", u"", u"*.unknown"},
    };
    for (const Case& c : cases) {
        FileFilterList list;
        list.AddPattern(c.pattern);
        ASSERT_EQ(list.GetGroupCount(), 1u);
        // Narrows the first four characters for the failure message, so a pattern in the table
        // above must have at least four.
        EXPECT_EQ(list.GetGroup(0)->description, c.description) << "pattern " << std::string(c.pattern, c.pattern + 4);
        EXPECT_EQ(Joined(*list.GetGroup(0)), c.patterns);
    }
}

TEST(FileFilterList, AliasesStarredAndPlain)
{
    struct Case {
        const char16_t* pattern;
        bool starred;
        const char16_t* expected;
    };
    // The star and dot in front are optional on input, and the flag alone decides whether the
    // output has them. The result is in lower case.
    const Case cases[] = {
        {u"*.svg", false, u"svg"},
        {u".svg", true, u"*.svg"},
        {u"*.*", true, u"*.*"},
        {u"*.HTML", false, u"htm;html"},
        {u"*.mpg", true, u"*.mpg;*.mpeg;*.mp3"},
        {u"svg", true, u"*.svg"},
    };
    for (const Case& c : cases) {
        WideStringBuffer out;
        EXPECT_TRUE(GetFileExtensionAliases(c.pattern, out, c.starred));
        EXPECT_EQ(Text(out), c.expected);
    }
}

TEST(FileFilterList, DescriptionLookupIsExact)
{
    WideStringBuffer out(u"unchanged");
    EXPECT_FALSE(GetFileTypeDescription(u"*.Bmp", out));
    // A failed lookup must leave the caller's buffer as it was.
    EXPECT_EQ(Text(out), u"unchanged");
    EXPECT_TRUE(GetFileTypeDescription(u"*.bmp", out));
    EXPECT_EQ(Text(out), u"Bitmap (*.bmp)");
    EXPECT_TRUE(GetFileTypeDescription(u"*.*", out));
    EXPECT_EQ(Text(out), u"All Files (*.*)");
}

TEST(FileFilterList, FilterStringIsDoubleZeroTerminated)
{
    FileFilterList list;
    const char16_t* images[] = {u"*.bmp", u"*.jpg"};
    list.AddGroup(u"All Images", 2, images);
    EXPECT_TRUE(list.AddAllFiles());
    std::u16string out;
    list.BuildFilterString(out);
    // Each group is its description, a zero, its patterns joined by semicolons and a zero; one
    // more zero ends the list.
    const std::u16string expected = Zeros(u"All Images\0*.bmp;*.jpg;*.jpeg\0All Files (*.*)\0*.*\0\0");
    EXPECT_EQ(out, expected);
    list.Clear();
    list.BuildFilterString(out);
    // With no groups only the closing zero is left.
    EXPECT_EQ(out, std::u16string(1, u'\0'));
}

TEST(FileFilterList, PendingGroupAsTheFontDialogBuildsIt)
{
    FileDialogRequest request;
    FileFilterList& list = request.filters;
    // The heading is written straight into the list and becomes the description of the group when
    // it is closed.
    list.GetPendingDescription().Assign(u"Font Files (*.ttf, *.otf, *.opf)");
    for (const char16_t* p : {u"*.ttf", u"*.otf", u"*.opf"})
        EXPECT_TRUE(list.AddPending(p));
    WideStringBuffer pendingFilter;
    // Before closing, each pending pattern is an entry of its own with its description from the
    // table; the shared heading does not appear.
    list.BuildPendingFilterString(pendingFilter);
    const std::u16string expectedPending =
        Zeros(u"True Type Font (*.ttf)\0*.ttf\0Open Type Font (*.otf)\0*.otf\0Single Line Font (*.opf)\0*.opf\0\0");
    // The text contains zeros, so it is compared by length and not up to the first one.
    EXPECT_EQ(std::u16string(pendingFilter.GetText(), expectedPending.size()), expectedPending);

    WideStringBuffer extension;
    EXPECT_TRUE(list.GetPendingExtension(1, extension));
    EXPECT_EQ(Text(extension), u"otf");
    // Indexes run from 0 to 2 for the three pending patterns; one on either side is refused.
    EXPECT_FALSE(list.GetPendingExtension(3, extension));
    EXPECT_FALSE(list.GetPendingExtension(-1, extension));

    EXPECT_TRUE(list.AddPending(nullptr)); // closes the group
    EXPECT_EQ(list.GetPendingCount(), 0);
    for (const char16_t* p : {u"*.ttf", u"*.otf", u"*.opf"})
        list.AddPattern(p);
    list.AddAllFiles();
    request.flags |= kFileDialogUseFilters;
    // One closed group, three single patterns and the entry for all files.
    ASSERT_EQ(list.GetGroupCount(), 5u);
    EXPECT_EQ(list.GetGroup(0)->description, u"Font Files (*.ttf, *.otf, *.opf)");
    EXPECT_EQ(Joined(*list.GetGroup(0)), u"*.ttf;*.otf;*.opf");
    EXPECT_EQ(list.GetGroup(3)->description, u"Single Line Font (*.opf)");
    EXPECT_EQ(list.GetGroup(4)->description, u"All Files (*.*)");
}

TEST(FileFilterList, PendingExtensionAfterFirstDot)
{
    FileFilterList list;
    list.AddPending(u"*.tar.gz");
    list.AddPending(u"README");
    WideStringBuffer out;
    EXPECT_TRUE(list.GetPendingExtension(0, out));
    // The extension starts after the first dot, so both parts of tar.gz stay. A name without a dot
    // succeeds with an empty text.
    EXPECT_EQ(Text(out), u"tar.gz");
    EXPECT_TRUE(list.GetPendingExtension(1, out));
    EXPECT_EQ(Text(out), u"");
}

// The fixed buffers of old (512 patterns, 512 characters) are gone: long lists come out whole.
TEST(FileFilterList, ListsGrowBeyondOldLimits)
{
    FileFilterList list;
    for (int i = 0; i < 600; ++i) {
        // Each pattern is 13 characters long, and the letter repeats after 26 rounds. The count of
        // 600 therefore also shows that duplicates are kept.
        const std::u16string pattern = u"*.x" + std::u16string(1, char16_t(u'a' + i % 26)) + u"123456789";
        list.AddPending(pattern.c_str());
    }
    EXPECT_EQ(list.GetPendingCount(), 600);
    list.AddPendingGroup();
    std::u16string out;
    list.BuildFilterString(out);
    // 600 patterns of 13 characters make 7800 even without separators, well over the 7200 asked
    // for here.
    EXPECT_GT(out.size(), 600u * 12);
    EXPECT_EQ(out.substr(out.size() - 2), std::u16string(2, u'\0'));
}

TEST(FileExtensionList, MatchesWithoutRegardToCase)
{
    FileExtensionList upper, jpegs, png;
    upper.Add(u"JPG");
    jpegs.Add(u"jpeg");
    jpegs.Add(u"jpg");
    png.Add(u"png");
    png.Add(u""); // empty texts are not added
    EXPECT_TRUE(upper.MatchesAny(jpegs));
    EXPECT_TRUE(jpegs.MatchesAny(upper));
    EXPECT_FALSE(png.MatchesAny(jpegs));
    EXPECT_EQ(png.Count(), 1u);
    FileExtensionList copy(jpegs);
    EXPECT_EQ(copy.Count(), 2u);
    // Replaces the two old entries with what follows the last dot, in the case it was written.
    // This differs from the pending extension above, which starts at the first dot.
    copy.SetFromPath(FilePath(u"/tmp/Photo.Tar.JPEG"));
    ASSERT_EQ(copy.Count(), 1u);
    EXPECT_EQ(copy.Get(0), u"JPEG");
    copy.SetFromPath(FilePath(u"/tmp/README"));
    // A path without an extension empties the list.
    EXPECT_EQ(copy.Count(), 0u);
}

} // namespace unity_FileDialogRequestTest
