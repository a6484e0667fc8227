// The cut dialog's buttons by the brand's capabilities and its refusal of an empty job; the
// save-to-file dialog's folder and name checks, the removable drive it finds, and a job saved to
// a file through the whole flow.

#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboCutterSaveCutDialog.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CutDialogsTest {

using namespace cuttest;
namespace fs = std::filesystem;

namespace {

// Takes the brand number from its caller and has a single model; a test sets the capability words
// on the object afterwards, before a dialog is built on it.
class PlainBrand : public ModelListBrand {
public:
    explicit PlainBrand(int number) : ModelListBrand(1) { kind = number; }
};

// An item that does not exist counts as hidden. IsWindowVisible also needs visible parents, so
// this gives a useful answer only while the dialog is up, inside its script.
bool Shown(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowVisible(item);
}

void TypeName(HWND dialog, const std::u16string& name)
{
    SetWindowTextW(GetDlgItem(dialog, CZR_NuboCutterSaveCutDialog::kNameItem), name.c_str());
}

} // namespace

// Adds only a suite name of its own; the home folder, the headless driver and the workspace come
// from the base fixture.
class CutDialogsTest : public CutFlowTest {};

TEST_F(CutDialogsTest, ButtonsFollowTheBrandsCapabilities)
{
    struct Case {
        const char* name;
        uint32_t caps;
        uint32_t caps2;
        bool cut, printAndCut, saveToFile, setOrigin;
    };
    // Each row sets at most one capability bit, so a button that appears can be tied to that bit.
    // "Cut" works the other way round: it shows by default and 0x80 in the second word hides it.
    const Case cases[] = {
        {"none", 0, 0, true, false, false, false},
        {"print and cut", 0x2000, 0, true, true, false, false},
        {"save to file", 0x200000, 0, true, false, true, false},
        {"set origin", 0x20000000, 0, true, false, false, true},
        {"no cut", 0, 0x80, false, false, false, false},
    };
    AddShape(MakeRect(96, 96, 288, 192));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new brand, device, job and dialog for each row keep the bits of one case from reaching
        // the next; only the shape is shared.
        PlainBrand brand(2);
        brand.capabilities = c.caps;
        brand.capabilities2 = c.caps2;
        CZR_NuboDevice driver;
        driver.cutter = &brand;
        CZR_NuboCutJob job;
        CZR_NuboCutSettings2Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
        // Visibility is copied out here because the windows can be asked only while the dialog
        // runs; the expectations follow once RunModal has returned.
        bool cut = false, printAndCut = false, saveToFile = false, setOrigin = false;
        int zoomIcons = 0;
        // The script must be queued before RunModal, which blocks until the script's last click
        // ends the dialog. Item 2 is that click, and RunModal returns the same 2.
        headless->ScriptDialog(kCutSettingsTemplate, [&](HWND d) {
            cut = Shown(d, 1369);
            printAndCut = Shown(d, 1462);
            saveToFile = Shown(d, 1923);
            setOrigin = Shown(d, 2110);
            // The four zoom buttons carry their pictures.
            for (int item : {1372, 1373, 1374, 1375})
                zoomIcons += SendMessageW(GetDlgItem(d, item), BM_GETIMAGE, IMAGE_ICON, 0) != 0;
            Click(d, 2);
        });
        EXPECT_EQ(dialog.RunModal(kCutSettingsTemplate, nullptr), 2);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(printAndCut, c.printAndCut);
        EXPECT_EQ(saveToFile, c.saveToFile);
        EXPECT_EQ(setOrigin, c.setOrigin);
        EXPECT_EQ(zoomIcons, 4);
    }
}

// With every colour group unchecked "Cut" says there is nothing to cut and the dialog stays; the
// separate-jobs choice outlives the dialog.
TEST_F(CutDialogsTest, NothingToCutKeepsTheDialogOpen)
{
    PlainBrand brand(2);
    CZR_NuboDevice driver;
    driver.cutter = &brand;
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutJob job;
    CZR_NuboOutputOptions options;
    job.CollectPageObjects(workspace->GetDocument(), workspace->GetDocument()->GetCurrentPage(), options);
    // Without at least one group the refusal below would come from an empty job and prove nothing
    // about unchecking.
    ASSERT_GT(job.colourGroups.GroupCount(), 0u);
    CZR_NuboCutSettings2Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
    int endCode = 0;
    // The dialog writes its end code through this pointer, so a value still at 0 inside the script
    // means it has not ended yet.
    dialog.SetEndCodeTarget(&endCode);
    bool stayed = false;
    // Queued ahead of the dialog because the click on "Cut" raises this message while the dialog's
    // own script is still running.
    headless->ScriptMessageBox(IDOK, u"There are no shapes to Cut");
    headless->ScriptDialog(kCutSettingsTemplate, [&](HWND d) {
        HWND pane = dialog.GetCutByColorPane().GetWindow();
        ASSERT_TRUE(pane);
        HWND all = GetDlgItem(pane, CZR_NuboCutSettings2Pane_CutByColor::kCheckAllItem);
        // BM_SETCHECK changes the box without notifying its parent, so the BN_CLICKED command is
        // sent by hand; without it the pane would not learn of the change.
        SendMessageW(all, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboCutSettings2Pane_CutByColor::kCheckAllItem, BN_CLICKED),
                     reinterpret_cast<LPARAM>(all));
        Click(d, 1369);
        stayed = IsWindow(d) && endCode == 0;
        HWND jobs = GetDlgItem(pane, CZR_NuboCutSettings2Pane_CutByColor::kJobsItem);
        // CB_SETCURSEL is just as silent, hence the CBN_SELCHANGE after it. Choosing index 0 is
        // what makes SeparateJobs() read 1 at the end.
        SendMessageW(jobs, CB_SETCURSEL, 0, 0);
        SendMessageW(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboCutSettings2Pane_CutByColor::kJobsItem, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(jobs));
        Click(d, 2);
    });
    dialog.RunModal(kCutSettingsTemplate, nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(endCode, 2);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(CZR_NuboCutSettings2Pane_CutByColor::SeparateJobs(), 1);
    // SeparateJobs() returns a reference to state that outlives the dialog, so it is put back to 0
    // for the tests that run later.
    CZR_NuboCutSettings2Pane_CutByColor::SeparateJobs() = 0;
}

// The Cut By Color pane's colour list: a press in the check column unticks a group and the mat
// preview loses its objects; the first row dragged below the last moves its group to the end.
TEST_F(CutDialogsTest, ColourListTicksAndReordersTheGroups)
{
    PlainBrand brand(2);
    CZR_NuboDevice driver;
    driver.cutter = &brand;
    // Three different fills give three groups of one shape each; the counts and the final order
    // below depend on that.
    AddShape(MakeRect(96, 96, 288, 192))->SetFillColor(0x0000FF);
    AddShape(MakeRect(96, 300, 288, 400))->SetFillColor(0x00FF00);
    AddShape(MakeRect(300, 96, 400, 192))->SetFillColor(0xFF0000);
    CZR_NuboCutJob job;
    CZR_NuboOutputOptions options;
    job.CollectPageObjects(workspace->GetDocument(), workspace->GetDocument()->GetCurrentPage(), options);
    ASSERT_EQ(job.colourGroups.GroupCount(), 3u);
    // Keeps the group pointers in their first order. The later comparison is by pointer, so it
    // holds only if reordering moves the same groups instead of rebuilding them.
    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> before;
    job.colourGroups.CopyGroups(before);
    CZR_NuboCutSettings2Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
    size_t shownBefore = 0;
    size_t shownAfter = 0;
    bool attached = false;
    headless->ScriptDialog(kCutSettingsTemplate, [&](HWND d) {
        HWND list = GetDlgItem(dialog.GetCutByColorPane().GetWindow(), CZR_NuboCutSettings2Pane_CutByColor::kColorsItem);
        // Confirms that the list window is driven by the pane's own list object, the one meant to
        // handle the mouse messages below.
        attached = CZR_Control::FromWindow(list) == &dialog.GetCutByColorPane().GetColorList();
        // The preview is filled first, so that the count before the press covers all the groups.
        dialog.RefreshPreview(1);
        shownBefore = dialog.GetPreviewData().GetObjects().size();
        // x = 10 lies in the check column and y = 16 in the first row, so this press and release
        // toggles the first group.
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 16));
        SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, 16));
        shownAfter = dialog.GetPreviewData().GetObjects().size();
        // x = 100 is outside the check column, so the press starts a drag of the first row. The
        // moves through y = 50 to y = 90 carry it below the last row before the release drops it.
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
        SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 50));
        SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 90));
        SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(100, 90));
        Click(d, 2);
    });
    dialog.RunModal(kCutSettingsTemplate, nullptr);
    EXPECT_TRUE(attached);
    EXPECT_EQ(before[0]->checked, 0);
    // One group holding one shape was unticked, so exactly one object is gone.
    EXPECT_EQ(shownAfter + 1, shownBefore) << "the unticked group leaves the preview";
    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> after;
    job.colourGroups.CopyGroups(after);
    // Dropping row 0 past the end turns the order 0, 1, 2 into 1, 2, 0.
    EXPECT_EQ(after, (std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*>{before[1], before[2], before[0]}));
}

// Names that would leave the chosen folder, or that no file system takes, are refused; the device
// gets no output file from a refused name.
TEST_F(CutDialogsTest, SaveCutNameStaysInsideTheFolder)
{
    const fs::path folder = home / "stick";
    fs::create_directories(folder);
    // The remembered folder is shared between dialogs and is set before each one is built, so
    // every case starts in this folder; the end of the test clears it again.
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = PathOf(folder);
    struct Case {
        std::u16string name;
        bool accepted;
    };
    // Two dots are refused as a whole name but accepted inside one, as in "a..b". Blanks and
    // control characters pass, while both kinds of slash fail. The 600 characters exceed the 255
    // that common file systems allow for one name.
    const Case cases[] = {
        {u"job", true},           {u"  ", true},    {u"a..b", true}, {u"", false},  {u"../x", false},
        {u"a/b", false},          {u"a\\b", false}, {u"..", false},  {u".", false}, {std::u16string(600, u'n'), false},
        {u"bell\a\x1b[2J", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name.substr(0, 20)));
        PlainBrand brand(2);
        CZR_NuboDevice driver;
        driver.cutter = &brand;
        CZR_NuboCutterSaveCutDialog dialog(workspace.get(), &driver);
        headless->ScriptDialog(kSaveCutTemplate, [&](HWND d) {
            TypeName(d, c.name);
            if (!c.accepted)
                headless->ScriptMessageBox(IDOK, u"Please enter a valid name");
            Click(d, 1);
            // An accepted name has already closed the dialog. A refused one leaves it open, and
            // without this cancel RunModal would not return; that is why the results are 1 and 2.
            if (IsWindow(d))
                Click(d, 2);
        });
        const int result = dialog.RunModal(kSaveCutTemplate, nullptr);
        // For a refused name this proves that the message really came up, since its script would
        // otherwise still be waiting.
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(result, c.accepted ? 1 : 2);
        if (c.accepted) {
            ASSERT_TRUE(driver.GetOutputFile());
            const fs::path chosen = driver.GetOutputFile()->GetNativePath();
            EXPECT_EQ(chosen.parent_path(), folder);
        } else {
            EXPECT_EQ(driver.GetOutputFile(), nullptr);
        }
    }
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = FilePath();
}

// Without a folder the dialog asks for one; a remembered folder that went away is replaced by the
// removable drive in the mount table.
TEST_F(CutDialogsTest, SaveCutFolderAndRemovableDrives)
{
    // A made-up device tree and mount table stand in for the system's own, so these lookups do not
    // depend on the machine: sda is marked fixed, sdb removable.
    const fs::path sys = home / "sys";
    fs::create_directories(sys / "sda");
    fs::create_directories(sys / "sdb");
    WriteFileText(sys / "sda" / "removable", "0\n");
    WriteFileText(sys / "sdb" / "removable", "1\n");
    const fs::path stick = home / "media" / "my stick";
    fs::create_directories(stick);
    // Mount tables write a space as the octal escape \040. The lookup has to turn "my\040stick"
    // back into "my stick" to match the real folder.
    const std::string escaped = (home / "media").string() + "/my\\040stick";
    WriteFileText(home / "mounts",
                  "/dev/sda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n/dev/sdb1 " + escaped + " vfat rw 0 0\n");
    // The partition sdb1 has to be traced to its disk sdb, whose flag is 1; sda1 leads to a 0 and
    // the proc line names no device.
    EXPECT_EQ(FindRemovableDriveRoot(sys.string(), (home / "mounts").string()), stick.string());
    WriteFileText(home / "fixed", "/dev/sda1 / ext4 rw 0 0\n");
    EXPECT_EQ(FindRemovableDriveRoot(sys.string(), (home / "fixed").string()), "");
    EXPECT_EQ(FindRemovableDriveRoot(sys.string(), (home / "no-such-table").string()), "");
    // Garbage in the table is skipped.
    WriteFileText(home / "garbage", std::string("/dev/\n/dev/../../x y\n\\\\\\ \x01\x02\n/dev/sdb9"));
    EXPECT_EQ(FindRemovableDriveRoot(sys.string(), (home / "garbage").string()), "");

    // This folder is never created, so the dialog meets a remembered path that does not exist.
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = PathOf(home / "gone");
    PlainBrand brand(2);
    CZR_NuboDevice driver;
    driver.cutter = &brand;
    CZR_NuboCutterSaveCutDialog dialog(workspace.get(), &driver);
    headless->ScriptDialog(kSaveCutTemplate, [&](HWND d) {
        TypeName(d, u"job");
        // The machine running the test has no removable drive in its own mount table, or the
        // dialog found it; either way "Save" needs an existing folder.
        if (dialog.GetFolder().IsEmpty())
            headless->ScriptMessageBox(IDOK, u"Please select a folder");
        Click(d, 1);
        if (IsWindow(d))
            Click(d, 2);
    });
    dialog.RunModal(kSaveCutTemplate, nullptr);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = FilePath();
}

// "Save to file" through the whole flow: the job goes into the file, the cutter gets nothing, and
// the user hears that the file was saved.
TEST_F(CutDialogsTest, SaveToFileWritesTheJob)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader line(pty.Master());
    CZR_NuboCutter* roland = RolandOn(pty.SlavePath());
    const uint32_t caps = roland->capabilities;
    // Switches on the save-to-file button for this brand. The old word is restored after the cut
    // because the brand object is not the test's own.
    roland->capabilities |= 0x200000;
    AddShape(MakeRect(96, 96, 288, 192));
    const fs::path folder = home / "stick";
    fs::create_directories(folder);
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = PathOf(folder);
    // The three scripts are queued in the order the flow opens its windows: cut settings, save
    // dialog, then the closing message.
    headless->ScriptDialog(kCutSettingsTemplate, [](HWND d) { Click(d, 1923); });
    headless->ScriptDialog(kSaveCutTemplate, [](HWND d) {
        TypeName(d, u"job");
        Click(d, 1);
    });
    headless->ScriptMessageBox(IDOK, u"File has been saved");
    workspace->CutWith();
    roland->capabilities = caps;
    CZR_NuboCutterSaveCutDialog::RememberedFolder() = FilePath();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(workspace->reports.empty());
    std::string written;
    // Reads whatever the folder holds, so the test does not depend on the extension given to
    // "job".
    for (const auto& entry : fs::directory_iterator(folder))
        written += ReadFileText(entry.path());
    const std::vector<PenPoint> moves = DecodePenMoves(written);
    // A rectangle has four sides, so its outline needs at least four moves with the pen down.
    EXPECT_GE(std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; }), 4);
    EXPECT_EQ(line.WaitQuiet(200).find("PD"), std::string::npos) << "nothing goes to the cutter";
}

} // namespace unity_CutDialogsTest
