// The line style dialog driven without a window, and the user's "custom_strokes.xml" it writes:
// read back by xmllint, and hostile files read without harm.

#include "dialogs/objects/NuboEditLineStyleDialog.h"
#include "document/LineStyle.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace unity_LineStyleDialogTest {

namespace {

// Fixture for the dialog tests: the default styles plus one custom 6, 3 style, in a group whose
// folder is a test folder. The members are initialised before the constructor body runs, although
// two of them are declared below it.
struct Group {
    std::filesystem::path folder = TestFolder(); // asked once: asking again empties it
    Group()
    {
        group.ResetToDefaults();
        group.folder = PathOf(folder);
        auto custom = std::make_unique<CZR_NuboLineStyle>();
        custom->lengths[0] = 6;
        custom->lengths[1] = 3;
        custom->custom = true;
        custom->Normalize();
        // The pointer is taken before the move on the next line empties the unique_ptr. The group
        // then owns the style, so this pointer is valid only while the style stays in the group.
        this->custom = custom.get();
        group.AddStyle(std::move(custom));
    }
    std::filesystem::path File() const { return folder / "custom_strokes.xml"; }
    CZR_NuboLineStyleGroup group;
    CZR_NuboLineStyle* custom = nullptr;
};

} // namespace

TEST(LineStyleDialog, ReplaceEditsACustomStyleAndSavesButNeverABuiltIn)
{
    Group g;
    CZR_NuboLineStyle* builtIn = g.group.styles[1].get(); // 6, 6
    CZR_NuboEditLineStyleDialog refused(&g.group, builtIn);
    EXPECT_FALSE(refused.CanReplace());
    EXPECT_FALSE(refused.Replace());
    EXPECT_DOUBLE_EQ(builtIn->lengths[1], 6.0);

    CZR_NuboEditLineStyleDialog dialog(&g.group, g.custom);
    EXPECT_TRUE(dialog.CanReplace());
    // Only the first length is edited, so 6, 3 must become 8, 3 with the count still 2. The same
    // object is changed in place, which is why g.custom can be read afterwards.
    dialog.SetLength(0, u"8");
    ASSERT_TRUE(dialog.Replace());
    EXPECT_EQ(dialog.GetReportedStyle(), g.custom);
    EXPECT_DOUBLE_EQ(g.custom->lengths[0], 8.0);
    EXPECT_DOUBLE_EQ(g.custom->lengths[1], 3.0);
    EXPECT_EQ(g.custom->count, 2);
    ASSERT_TRUE(dialog.WasSaved());
    // The file reads back as the custom style alone, and is XML by an outside reader's standard.
    CZR_NuboLineStyleGroup reread;
    // This group never gets the defaults, so its size counts only what LoadCustom took from the
    // file.
    reread.folder = g.group.folder;
    ASSERT_TRUE(reread.LoadCustom());
    ASSERT_EQ(reread.styles.size(), 1u);
    EXPECT_DOUBLE_EQ(reread.styles[0]->lengths[0], 8.0);
    // The quotes keep a folder name with spaces as one argument. The shell also returns non-zero
    // when xmllint is not installed, and with stderr discarded the failure shows only the file's
    // text.
    const std::string lint = "xmllint --noout '" + g.File().string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()), 0) << ReadFileText(g.File());
}

TEST(LineStyleDialog, OneLengthPreviewsAPairAndAddStoresWhatTheBoxesHold)
{
    Group g;
    const size_t before = g.group.styles.size();
    CZR_NuboEditLineStyleDialog dialog(&g.group, nullptr);
    EXPECT_FALSE(dialog.CanReplace());
    // A lone 5 previews as 5, 5, but Add below stores 5, 0 with a count of 2. The mirrored gap
    // belongs to GetPattern and must not leak into the stored style.
    dialog.SetLength(0, u"5");
    EXPECT_DOUBLE_EQ(dialog.GetPattern().lengths[0], 5.0);
    EXPECT_DOUBLE_EQ(dialog.GetPattern().lengths[1], 5.0);
    EXPECT_EQ(dialog.GetPattern().count, 2);
    // Text, a negative and a fraction must each leave the length at 0; 2.5 is neither kept nor cut
    // to 2.
    for (const char16_t* ignored : {u"x", u"-3", u"2.5"}) {
        dialog.SetLength(2, ignored);
        EXPECT_DOUBLE_EQ(dialog.GetPattern().lengths[2], 0.0);
    }
    ASSERT_TRUE(dialog.Add());
    ASSERT_EQ(g.group.styles.size(), before + 1);
    const CZR_NuboLineStyle* added = dialog.GetReportedStyle();
    // The reported pointer must be the group's own last element, not a copy held by the dialog.
    ASSERT_EQ(added, g.group.styles.back().get());
    EXPECT_TRUE(added->custom);
    EXPECT_DOUBLE_EQ(added->lengths[0], 5.0);
    EXPECT_DOUBLE_EQ(added->lengths[1], 0.0);
    EXPECT_EQ(added->count, 2);
    EXPECT_TRUE(dialog.WasSaved());
}

class LineStyleWindowTest : public uitest::UiTest {};

TEST_F(LineStyleWindowTest, TheBoxesShowTheStyleAndReplaceOnlyACustomOne)
{
    Group g;
    HWND main = TopLevel(u"Main", 0, 0, 600, 400);
    // The styles are 6, 3 and 6, 6, so the same text checks serve both and only the state of the
    // Replace button differs.
    for (CZR_NuboLineStyle* style : {g.custom, g.group.styles[1].get()}) {
        CZR_NuboEditLineStyleDialog dialog(&g.group, style);
        // The script is registered before RunModal, which does not return until the dialog closes;
        // the callback's WM_CLOSE ends it, and that must count as a cancel.
        headless->ScriptDialog(CZR_NuboEditLineStyleDialog::kTemplate, [&](HWND window) {
            char16_t text[16] = {};
            GetWindowTextW(GetDlgItem(window, 1191), text, 16);
            EXPECT_EQ(std::u16string(text), u"6");
            GetWindowTextW(GetDlgItem(window, 1193), text, 16);
            EXPECT_EQ(std::u16string(text), u"0");
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(window, CZR_NuboEditLineStyleDialog::kReplaceItem)) != FALSE,
                      style->custom);
            SendMessageW(window, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboEditLineStyleDialog::kTemplate, main), IDCANCEL);
    }
}

TEST(LineStyleFile, HostileFilesLoadWithoutHarm)
{
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path file = folder / "custom_strokes.xml";
    // Each entity repeats the one before ten times: a is 10 characters, b 100, c 1,000, d 10,000
    // and e 100,000, all aimed at one length attribute.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                             "<r><custom_stroke sz=\"2\" p0=\"&e;\" p1=\"nan\" p2=\"inf\" p3=\"-4\"/></r>";
    std::string many = "<r>";
    // A million 16-character entries and the root tags come to 16,000,007 characters, so the
    // string never reallocates while it grows.
    many.reserve(18000000);
    for (int i = 0; i < 1000000; ++i)
        many += "<custom_stroke/>";
    many += "</r>";
    const struct {
        const char* name;
        std::string text;
        // An upper limit, not an exact count: loading fewer styles, or none, also passes.
        size_t most;
    } cases[] = {{"entity bomb and lengths that are no numbers", bomb, 1},
                 {"a million entries", many, 1000},
                 {"not XML", "<r><custom_stroke", 0}};
    for (const auto& c : cases) {
        WriteFileText(file, c.text);
        CZR_NuboLineStyleGroup group;
        group.folder = PathOf(folder);
        (void)group.LoadCustom();
        // The result of LoadCustom is ignored because a file may be refused or partly read. What
        // matters is that the count stays bounded and that each length kept is finite and not
        // negative, so nan, inf and -4 must not get through.
        EXPECT_LE(group.styles.size(), c.most) << c.name;
        for (const auto& style : group.styles)
            for (double length : style->lengths)
                EXPECT_TRUE(std::isfinite(length) && length >= 0.0) << c.name;
    }
}

} // namespace unity_LineStyleDialogTest
