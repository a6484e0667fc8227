// RunFileDialog: what the chooser is asked for, and what comes back in the result for each mode.

#include "UiTestSupport.h"

#include "platform/window/FileChooser.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace unity_FileDialogTest {

using namespace uitest;

namespace {

// Stands for the desktop's chooser: remembers what it was asked and answers as told.
class RecordingPresenter : public FileChooserPresenter {
public:
    // The request is copied so that the test can look at it after the dialog has returned. The
    // owner's state has to be sampled here, since it is enabled again by then. An empty answer
    // stands for a cancel and leaves the result untouched.
    bool Present(const FileChooserRequest& request, FileChooserResult& result) override
    {
        asked = request;
        ownerEnabledDuring = request.owner && IsWindowEnabled(request.owner);
        if (answer.empty())
            return false;
        result.paths = answer;
        return true;
    }
    FileChooserRequest asked;
    std::vector<std::u16string> answer;
    // Starts as true, so a check that the owner was disabled fails if Present was never called.
    bool ownerEnabledDuring = true;
};

// Puts the first path and the further ones back into a single list, in the order they were chosen,
// so that one comparison covers both the contents and the number.
std::vector<std::u16string> Paths(const CZR_FileDialogResult& result)
{
    std::vector<std::u16string> paths{result.path.GetString()};
    for (size_t i = 0; i < result.furtherPaths.Count(); ++i)
        paths.push_back(result.furtherPaths.Get(i)->GetString());
    return paths;
}

} // namespace

class FileDialogTest : public UiTest {
protected:
    void TearDown() override
    {
        // The presenter is set globally and would outlive the test, so it is taken out before the
        // base class cleans up.
        SetFileChooserPresenter(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(FileDialogTest, SeveralFilesComeBackAsPathFurtherPathsAndCount)
{
    FileDialogRequest request;
    request.flags = kFileDialogMultipleFiles;
    CZR_FileDialogResult result;
    // A path from an earlier run must be gone afterwards, or the comparison below would find four
    // entries.
    result.furtherPaths.Add(FilePath(u"/left/over/from/before"));
    headless->ScriptChooser(u"open", {u"/D/a.svg", u"/D/b.svg", u"/D/c.svg"});
    ASSERT_TRUE(RunFileDialog(kFileDialogOpen, request, result, nullptr));
    EXPECT_TRUE(result.chosen);
    // The count includes the first path: one in path and two in furtherPaths.
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(Paths(result), (std::vector<std::u16string>{u"/D/a.svg", u"/D/b.svg", u"/D/c.svg"}));

    // One file of a multiple choice: count 1, no further paths.
    headless->ScriptChooser(u"open", {u"/D/only.svg"});
    ASSERT_TRUE(RunFileDialog(kFileDialogOpen, request, result, nullptr));
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(Paths(result), std::vector<std::u16string>{u"/D/only.svg"});
}

TEST_F(FileDialogTest, ASingleChoiceKeepsTheCountAndCancelKeepsEverything)
{
    FileDialogRequest request;
    CZR_FileDialogResult result;
    // Without the flag for multiple files the dialog does not write the count, so this arbitrary 7
    // must survive.
    result.count = 7;
    headless->ScriptChooser(u"open", {u"/D/one.png"});
    ASSERT_TRUE(RunFileDialog(kFileDialogOpen, request, result, nullptr));
    EXPECT_EQ(result.count, 7);
    EXPECT_EQ(result.path.GetString(), u"/D/one.png");

    headless->ScriptChooser(u"open", {}); // the user cancels
    EXPECT_FALSE(RunFileDialog(kFileDialogOpen, request, result, nullptr));
    // A cancel clears only the chosen mark; the path of the earlier choice stays, so callers must
    // look at the mark or the return value and not at the path.
    EXPECT_FALSE(result.chosen);
    EXPECT_EQ(result.path.GetString(), u"/D/one.png");
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndFoldersComeBack)
{
    FileDialogRequest request;
    request.flags = kFileDialogDefaultExtension;
    // Given without a dot, which the dialog puts in itself: /D/drawing becomes /D/drawing.svg.
    request.defaultExtension.Assign(u"svg");
    CZR_FileDialogResult result;
    headless->ScriptChooser(u"save", {u"/D/drawing"});
    ASSERT_TRUE(RunFileDialog(kFileDialogSave, request, result, nullptr));
    EXPECT_EQ(result.path.GetString(), u"/D/drawing.svg");

    headless->ScriptChooser(u"folder", {u"/D/sub"});
    ASSERT_TRUE(RunFileDialog(kFileDialogFolder, request, result, nullptr));
    // The request still carries the default extension, yet a folder's path comes back without it.
    EXPECT_EQ(result.path.GetString(), u"/D/sub");
}

TEST_F(FileDialogTest, ModesOtherThanSaveOpenAndFolderShowNothing)
{
    FileDialogRequest request;
    CZR_FileDialogResult result;
    // One answer waits for each kind of chooser. If any of the modes below opened one, it would
    // use up its answer and the count at the end would drop below 3.
    headless->ScriptChooser(u"open", {u"/D/x"});
    headless->ScriptChooser(u"save", {u"/D/x"});
    headless->ScriptChooser(u"folder", {u"/D/x"});
    for (int mode : {2, 4, -1}) {
        EXPECT_FALSE(RunFileDialog(mode, request, result, nullptr));
        EXPECT_FALSE(result.chosen);
    }
    EXPECT_EQ(headless->PendingScripts(), 3u) << "no chooser came up";
}

TEST_F(FileDialogTest, TheRequestBecomesTheChoosersQuestion)
{
    auto presenter = std::make_unique<RecordingPresenter>();
    // Ownership moves to the presenter slot on the next line, so this plain pointer is the test's
    // only access. It stays valid until TearDown resets the slot.
    RecordingPresenter* chooser = presenter.get();
    SetFileChooserPresenter(std::move(presenter));
    HWND main = TopLevel(u"Main");
    // Already disabled before the dialog runs, to show that closing the dialog enables only the
    // windows it disabled itself.
    HWND disabledBefore = TopLevel(u"Disabled", 500, 100);
    EnableWindow(disabledBefore, FALSE);

    FileDialogRequest request;
    // The flags decide which fields of the request count. Both initial folders are switched on
    // here to see which one is taken.
    request.flags = kFileDialogUseFilters | kFileDialogInitialFolderText | kFileDialogInitialFolderPath |
                    kFileDialogDefaultFileName | kFileDialogTitle | kFileDialogMultipleFiles;
    request.filters.AddPattern(u"*.jpg");
    request.filters.AddAllFiles();
    request.filterIndex = 2;
    request.initialFolderText.Assign(u"/from/text");
    request.initialFolder.Set(u"/from/path");
    request.defaultFileName.Assign(u"picture.jpg");
    request.title.Assign(u"Only for folders");
    CZR_FileDialogResult result;
    // Must not be empty, or the presenter would report a cancel and RunFileDialog would return
    // false.
    chooser->answer = {u"/from/path/picture.jpg"};
    ASSERT_TRUE(RunFileDialog(kFileDialogOpen, request, result, main));

    // A reference to the presenter's copy, which the next dialog overwrites, so these checks have
    // to come before the second run.
    const FileChooserRequest& asked = chooser->asked;
    EXPECT_EQ(asked.mode, FileChooserMode::Open);
    EXPECT_EQ(asked.owner, main);
    EXPECT_EQ(asked.initialFolder, u"/from/path") << "the path wins over the text";
    EXPECT_EQ(asked.fileName, u"picture.jpg");
    // The title flag is set, but an open dialog does not pass the title on; the folder dialog at
    // the end does.
    EXPECT_TRUE(asked.title.empty());
    EXPECT_TRUE(asked.multipleFiles);
    EXPECT_EQ(asked.filterIndex, 2);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].description, u"JPEG (*.jpg)");
    // The chooser gets the widened patterns as separate entries, not as one text joined by
    // semicolons.
    EXPECT_EQ(asked.filters[0].patterns, (std::vector<std::u16string>{u"*.jpg", u"*.jpeg"}));
    EXPECT_EQ(asked.filters[1].patterns, std::vector<std::u16string>{u"*.*"});
    // The owner was disabled while the chooser was up and is enabled again after the return.
    EXPECT_FALSE(chooser->ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore));

    // Without the flags: every file, the text folder, no name; the folder chooser shows the title.
    request.flags = kFileDialogInitialFolderText | kFileDialogTitle;
    ASSERT_TRUE(RunFileDialog(kFileDialogSave, request, result, nullptr));
    EXPECT_EQ(chooser->asked.initialFolder, u"/from/text");
    ASSERT_EQ(chooser->asked.filters.size(), 1u);
    // With the filter flag off, the groups still in the request are ignored and a single entry
    // takes their place. Its text has no space before the bracket, unlike the one AddAllFiles
    // makes.
    EXPECT_EQ(chooser->asked.filters[0].description, u"All Files(*.*)");
    EXPECT_TRUE(chooser->asked.fileName.empty());
    EXPECT_TRUE(chooser->asked.confirmOverwrite);
    ASSERT_TRUE(RunFileDialog(kFileDialogFolder, request, result, nullptr));
    EXPECT_EQ(chooser->asked.mode, FileChooserMode::Folder);
    EXPECT_EQ(chooser->asked.title, u"Only for folders");
}

} // namespace unity_FileDialogTest
