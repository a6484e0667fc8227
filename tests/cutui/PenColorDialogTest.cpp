// The pen colour dialog driven without a window: safe set files inside the pens folder, refused
// names, locked sets, and OK as one "Stroke pen" step; hostile ".pens" files read without harm.

#include "cutui/controllers/NuboPenColorDialog.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/PenLibrary.h"
#include "document/services/UndoRecorder.h"
#include "tests/document/PageTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"
#include "tests/ui/UiTestSupport.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace unity_PenColorDialogTest {

namespace {

// Stands in for the editor behind the dialog and records its calls, so a test can tell how many
// undo steps came out and under which labels. The page may be null, as in the tests that edit only
// sets and pens and apply nothing.
class PenHost : public CZR_NuboPenColorDialogHost {
public:
    explicit PenHost(CZR_NuboPage* page) : page(page) {}
    CZR_NuboPage* GetPenPage() override { return page; }
    // The label is noted when the action is created, not when it is pushed, so labels and pushed
    // are checked separately. The action handed out is a RecordingUndo, which is what lets a test
    // cast a pushed entry back and read its types.
    std::unique_ptr<NuboUndoRecorder> NewPenUndoAction(unsigned labelId) override
    {
        labels.push_back(labelId);
        return std::make_unique<RecordingUndo>();
    }
    void PushPenUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void PenApplied() override { ++applied; }

    CZR_NuboPage* page;
    std::vector<unsigned> labels;
    // Takes ownership, so the steps can still be inspected after ApplyPen has returned.
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
    int applied = 0;
};

// A library whose folder is "pens" inside the test's folder, with one set of two pens.
struct Library {
    // The set is built in memory and never saved here, so the pens folder starts with no files
    // although the library has one set.
    Library()
    {
        std::filesystem::create_directories(pens);
        library.folder = PathOf(pens);
        auto set = std::make_unique<CZR_NuboPenSet>();
        set->name.Assign(u"Standard");
        for (const char16_t* name : {u"Black", u"Blue"}) {
            auto pen = std::make_unique<CZR_NuboPen>();
            pen->name.Assign(name);
            set->AddPen(std::move(pen));
        }
        // Taken before the move: the library owns the set afterwards, and this pointer holds only
        // as long as the set stays in library.sets.
        standard = set.get();
        library.sets.push_back(std::move(set));
    }
    // Counts regular files directly in the pens folder, so a test can prove that a refused action
    // wrote nothing.
    size_t Files() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pens))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    std::filesystem::path root = TestFolder(); // asked once: asking again empties it
    // Initialised from root, so it must stay declared after it.
    std::filesystem::path pens = root / "pens";
    CZR_NuboPenLibrary library;
    CZR_NuboPenSet* standard = nullptr;
};

} // namespace

TEST(PenColorDialog, SetFileNamesStayInsideThePensFolder)
{
    // Dots, slashes, backslashes and colons each become an underscore, so "../x" gives three of
    // them and then x. An empty name falls back to "Pens", ".." gets that word in front of its two
    // underscores, and a long name is cut to 64 characters before the extension is added.
    const struct {
        std::u16string name;
        std::u16string file;
    } cases[] = {{u"Basic", u"Basic.pens"},
                 {u"../x", u"___x.pens"},
                 {u"a/b\\c:d", u"a_b_c_d.pens"},
                 {u"", u"Pens.pens"},
                 {u"..", u"Pens__.pens"},
                 {std::u16string(100000, u'n'), std::u16string(64, u'n') + u".pens"}};
    for (const auto& c : cases)
        EXPECT_EQ(PenSetFileName(c.name), c.file);
}

TEST(PenColorDialog, SetsAreAddedRenamedAndRemovedByTheirOwnFilesOnly)
{
    Library l;
    PenHost host(nullptr);
    CZR_NuboPenColorDialog dialog(&l.library, nullptr, host, nullptr);
    // With no pen passed in, the dialog starts on the library's first set.
    EXPECT_EQ(dialog.GetSelectedSet(), l.standard);
    EXPECT_FALSE(dialog.AddPenSet(u"  "));
    EXPECT_EQ(dialog.GetLastError(), 423u);
    // Differs from the existing "Standard" only in case, and that already counts as a duplicate,
    // with its own error number apart from the one for a blank name.
    EXPECT_FALSE(dialog.AddPenSet(u"standard"));
    EXPECT_EQ(dialog.GetLastError(), 65865u);
    ASSERT_TRUE(dialog.AddPenSet(u"../x"));
    EXPECT_FALSE(std::filesystem::exists(l.root / "x.pens"));
    EXPECT_TRUE(std::filesystem::exists(l.pens / "___x.pens"));
    // Only the file name is altered; the set keeps the name as typed.
    EXPECT_EQ(dialog.GetSelectedSet()->name.ToWString(), u"../x");
    ASSERT_TRUE(dialog.AddColor(RGB(255, 0, 0), u"Red & \"hot\" <1>"));
    // Pen names within a set are compared without regard to case too.
    EXPECT_FALSE(dialog.AddColor(RGB(0, 255, 0), u"red & \"HOT\" <1>"));
    EXPECT_EQ(dialog.GetLastError(), 65862u);
    // An independent parser checks that the quotes, ampersand and angle brackets in the pen name
    // were escaped. The test needs xmllint installed, since a missing command also returns a
    // nonzero status.
    const std::string lint = "xmllint --noout '" + (l.pens / "___x.pens").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()), 0);
    CZR_NuboPenSet reread;
    // Reading the file into a fresh set shows that AddColor had already saved it, without OK being
    // pressed.
    ASSERT_TRUE(reread.Load(PathOf(l.pens / "___x.pens")));
    ASSERT_EQ(reread.pens.size(), 1u);
    EXPECT_EQ(reread.pens[0]->name.ToWString(), u"Red & \"hot\" <1>");

    ASSERT_TRUE(dialog.RenamePenSet(u"Signs"));
    EXPECT_TRUE(std::filesystem::exists(l.pens / "Signs.pens"));
    EXPECT_FALSE(std::filesystem::exists(l.pens / "___x.pens"));
    ASSERT_TRUE(dialog.AddPenSet(u"Other"));
    ASSERT_EQ(l.Files(), 2u);
    // Removes the selected set, which is "Other" because adding a set selects it. "Standard" and
    // "Signs" remain, hence two sets but just one file, as "Standard" was never written.
    ASSERT_TRUE(dialog.RemovePenSet());
    EXPECT_FALSE(std::filesystem::exists(l.pens / "Other.pens"));
    EXPECT_TRUE(std::filesystem::exists(l.pens / "Signs.pens"));
    EXPECT_EQ(l.library.sets.size(), 2u);
}

TEST(PenColorDialog, ALockedSetAllowsChoosingOnly)
{
    Library l;
    l.standard->lock = true;
    PenHost host(nullptr);
    // Passing a pen in makes it the chosen one from the start.
    CZR_NuboPenColorDialog dialog(&l.library, l.standard->pens[1].get(), host, nullptr);
    EXPECT_EQ(dialog.GetChosenPen(), l.standard->pens[1].get());
    for (unsigned command : {CZR_NuboPenColorDialog::kRenameSet, CZR_NuboPenColorDialog::kRemoveSet,
                             CZR_NuboPenColorDialog::kAddColor, CZR_NuboPenColorDialog::kRenameColor,
                             CZR_NuboPenColorDialog::kRemoveColor})
        EXPECT_FALSE(dialog.IsCommandEnabled(command)) << command;
    // Adding a set leaves the locked one untouched, so it stays enabled.
    EXPECT_TRUE(dialog.IsCommandEnabled(CZR_NuboPenColorDialog::kAddSet));
    // The methods are called directly as well, because a disabled command alone would not show
    // that they refuse by themselves.
    EXPECT_FALSE(dialog.AddColor(RGB(1, 2, 3), u"New"));
    EXPECT_FALSE(dialog.RenameColor(u"Other"));
    EXPECT_FALSE(dialog.RemoveColor());
    EXPECT_FALSE(dialog.RemovePenSet());
    EXPECT_EQ(l.standard->pens.size(), 2u);
    dialog.ChoosePen(l.standard->pens[0].get());
    EXPECT_EQ(dialog.GetChosenPen(), l.standard->pens[0].get());
    EXPECT_EQ(l.Files(), 0u);
}

TEST(PenColorDialog, OkGivesThePenAsOneStepAndOnNothingStillMakesItCurrent)
{
    Library l;
    PageFixture f;
    // This host has a page but nothing is selected on it yet, so OK has no object to change.
    PenHost empty(f.page);
    {
        CZR_NuboPenColorDialog dialog(&l.library, nullptr, empty, nullptr);
        EXPECT_FALSE(dialog.ApplyPen()); // nothing chosen: stays open
        dialog.ChoosePen(l.standard->pens[1].get());
        ASSERT_TRUE(dialog.ApplyPen());
        EXPECT_EQ(dialog.GetResult(), 1);
        // Without a selection no undo step is pushed, yet the dialog still ends with 1 and the pen
        // becomes the default.
        EXPECT_TRUE(empty.pushed.empty());
        ASSERT_NE(CZR_NuboDefaultStyle::Get().pen, nullptr);
        EXPECT_EQ(CZR_NuboDefaultStyle::Get().pen->name.ToWString(), u"Blue");
    }
    CZR_NuboObject* shape = f.Layer(MakeRect(0, 0, 10, 10));
    // The dialog works on the page's selection, so the shape must be selected before ApplyPen.
    f.selection.Select(shape, false, false);
    PenHost host(f.page);
    CZR_NuboPenColorDialog dialog(&l.library, nullptr, host, nullptr);
    dialog.ChoosePen(l.standard->pens[0].get());
    ASSERT_TRUE(dialog.ApplyPen());
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65857});
    EXPECT_EQ(static_cast<RecordingUndo*>(host.pushed[0].get())->Types(), std::vector<int>{9});
    CZR_NuboPen* common = nullptr;
    // The pen is read back from the selection, which shows that the shape itself changed and not
    // just the dialog's choice.
    ASSERT_EQ(f.selection.GetCommonPen(&common), kResultOne);
    EXPECT_EQ(common->name.ToWString(), u"Black");
    EXPECT_EQ(host.applied, 1);
    // The default style is shared by the whole process, so it is cleared before this test's
    // library goes away and later tests run.
    CZR_NuboDefaultStyle::Get().SetPen(nullptr);
}

class PenColorWindowTest : public uitest::UiTest {};

TEST_F(PenColorWindowTest, TheWindowListsTheSetsAndOkAppliesTheCurrentPen)
{
    Library l;
    PageFixture f;
    CZR_NuboObject* shape = f.Layer(MakeRect(0, 0, 10, 10));
    f.selection.Select(shape, false, false);
    PenHost host(f.page);
    HWND main = TopLevel(u"Main", 0, 0, 600, 500);
    CZR_NuboPenColorDialog dialog(&l.library, l.standard->pens[1].get(), host, nullptr);
    // The script must be set before RunModal, which runs it once the window exists. OK is sent as
    // a command message, so the route from the window to ApplyPen is covered as well.
    headless->ScriptDialog(kPenColorDialogTemplate, [&](HWND window) {
        HWND sets = GetDlgItem(window, CZR_NuboPenColorDialog::kSetListItem);
        EXPECT_EQ(SendMessageW(sets, CB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendMessageW(sets, CB_GETCURSEL, 0, 0), 0);
        EXPECT_NE(GetDlgItem(window, CZR_NuboPenColorDialog::kScrollItem), nullptr);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(kPenColorDialogTemplate, main), IDOK);
    CZR_NuboPen* common = nullptr;
    ASSERT_EQ(f.selection.GetCommonPen(&common), kResultOne);
    EXPECT_EQ(common->name.ToWString(), u"Blue");
    EXPECT_EQ(host.pushed.size(), 1u);
    CZR_NuboDefaultStyle::Get().SetPen(nullptr);

    // Uses the same host again: the count of pushed steps staying at 1 shows that closing the
    // window added none.
    CZR_NuboPenColorDialog closed(&l.library, nullptr, host, nullptr);
    headless->ScriptDialog(kPenColorDialogTemplate, [](HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); });
    EXPECT_EQ(closed.RunModal(kPenColorDialogTemplate, main), IDCANCEL);
    EXPECT_EQ(host.pushed.size(), 1u);
}

TEST(PenColorDialog, ScrollRangeByRowsThatFitWhole)
{
    // At 96 the result is 4 below the second argument, at 100 it is 3 below, and at 0 nothing is
    // taken off. It stops at zero: 3 - 4 at 96 gives 0, not -1.
    EXPECT_EQ(CZR_NuboPenColorDialog::ScrollMaximum(96, 10), 6);
    EXPECT_EQ(CZR_NuboPenColorDialog::ScrollMaximum(100, 10), 7);
    EXPECT_EQ(CZR_NuboPenColorDialog::ScrollMaximum(96, 3), 0);
    EXPECT_EQ(CZR_NuboPenColorDialog::ScrollMaximum(0, 2), 2);
}

TEST(PenSetFile, HostileFilesLoadWithoutHarm)
{
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path file = folder / "hostile.pens";
    // Each entity repeats the one before ten times, so the set's name would expand from 10
    // characters in a to 10,000 in d. The single pen has colour values that are out of range or
    // not numbers, and a name shaped like a path.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                             "<r><pen_set name=\"&d;\" lock=\"true\"><pen r=\"999\" g=\"nan\" b=\"-1\" name=\"../x\"/>"
                             "</pen_set></r>";
    std::string many = "<r><pen_set name=\"" + std::string(100000, 'n') + "\">";
    // A million six-character pens plus the long name come to about 6.1 million characters, so the
    // string grows without reallocating.
    many.reserve(10000000);
    for (int i = 0; i < 1000000; ++i)
        many += "<pen/>";
    many += "</pen_set></r>";
    const struct {
        const char* name;
        std::string text;
        size_t most;
    } cases[] = {{"entity bomb", bomb, 1}, {"a million pens", many, 10000}, {"not XML", "<r><pen_set", 0}};
    // The result of Load is ignored on purpose: a file may be refused or partly read, and what
    // counts is that the number of pens stays within the limit.
    for (const auto& c : cases) {
        WriteFileText(file, c.text);
        CZR_NuboPenSet set;
        (void)set.Load(PathOf(file));
        EXPECT_LE(set.pens.size(), c.most) << c.name;
        // A colour uses the low 24 bits. A blue of -1 shifted into place unclamped would set the
        // top byte and be caught here.
        for (const auto& pen : set.pens)
            EXPECT_EQ(pen->color & ~0xFFFFFFu, 0u) << c.name;
    }
    // The pen name "../x", if used as a path from this folder, would land here.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "x"));
}

} // namespace unity_PenColorDialogTest
