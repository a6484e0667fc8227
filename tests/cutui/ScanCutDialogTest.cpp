// Reru2Ziv through the main window's factory, headless: the corners a new picture starts with, the
// sheet sizes in the document's unit, the straightened picture placed at its real size with the
// sheet's corners as the page's marks, the marks page and its way back, and a scanned frame kept
// as "scan.jpg" in the private temporary folder.

#include "cutui/controllers/NuboScanCutDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectImage.h"
#include "document/NuboPage.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace unity_ScanCutDialogTest {

using namespace cuttest;
namespace fs = std::filesystem;

namespace {

// The zeroed buffer means a failed read comes back as an empty string. Text over 255 characters
// would be cut, far more than the size boxes checked here hold.
std::u16string ItemText(HWND dialog, int id)
{
    char16_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// A photo of a chequered sheet, as a JPEG file.
fs::path MakePicture(const fs::path& folder, const std::string& name, int width, int height)
{
    CZR_Image picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    // EXPECT_TRUE records a failure but lets the function go on, so a picture without a buffer
    // must be stopped here before the loop writes through the pointer.
    if (!picture.GetPixels())
        return {};
    uint8_t* pixels = picture.GetPixels();
    const int stride = picture.GetRowBytes();
    // x counts bytes, so x / 3 is the pixel column, and the three bytes of a pixel get the same
    // grey. In row 0, byte 149 is pixel 49 and gives 40, while byte 150 is pixel 50, starts the
    // next square and gives 220. Rows are addressed through the stride because it may exceed width
    // * 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            pixels[y * stride + x] = ((x / 3 / 50 + y / 50) % 2) ? 220 : 40;
    const fs::path path = folder / name;
    JpegWriteSettings settings;
    EXPECT_TRUE(WriteJpegFile(settings, width, height, 24, pixels, PathOf(path)));
    return path;
}

class ScanCutDialogTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        // As the main window does when it starts.
        workspace->RegisterMediaImporters();
    }
    CZR_NuboDocument* Document() { return workspace->GetDocument(); }
    CZR_NuboPage* Page() { return Document()->GetCurrentPage(); }
    // The factory hands out the base type, while the tests need the scan dialog's own methods. A
    // null result means the factory made nothing or another kind of dialog, so callers check it
    // before use.
    std::unique_ptr<CZR_NuboScanCutDialog> NewDialog()
    {
        std::unique_ptr<CZR_Dialog> made = workspace->NewScanCutDialog();
        auto* dialog = dynamic_cast<CZR_NuboScanCutDialog*>(made.get());
        // Ownership is given up only once the cast has succeeded. A dialog of another type stays
        // with "made" and is destroyed on return, and a matching one ends up with exactly one
        // owner.
        if (dialog)
            (void)made.release();
        return std::unique_ptr<CZR_NuboScanCutDialog>(dialog);
    }
    // Selects a sheet size the way a user would, with entry as a zero-based list index.
    static void SelectSize(HWND dialog, int entry)
    {
        HWND list = GetDlgItem(dialog, CZR_NuboScanCutDialog::kSizeListItem);
        SendMessageW(list, CB_SETCURSEL, entry, 0);
        // CB_SETCURSEL does not notify the parent window, so the change message is sent by hand.
        // Without it the dialog would not learn of the new size and the boxes would keep their old
        // text.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CZR_NuboScanCutDialog::kSizeListItem, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    static void SetCustomMarks(HWND dialog, bool on)
    {
        CheckDlgButton(dialog, CZR_NuboScanCutDialog::kCustomMarksItem, on ? BST_CHECKED : BST_UNCHECKED);
        Click(dialog, CZR_NuboScanCutDialog::kCustomMarksItem);
    }
};

// Walks the whole subtree, the given object included, so images nested in groups count too. A null
// object counts as 0.
size_t ImageCount(CZR_NuboObject* object)
{
    if (!object)
        return 0;
    size_t count = dynamic_cast<CZR_NuboObjectImage*>(object) ? 1 : 0;
    for (const auto& child : object->GetChildren())
        count += ImageCount(child.get());
    return count;
}

} // namespace

// A 1000 x 600 picture starts with its corners a quarter of 600 in; "A4" in millimetres shows
// 210.000 and 297.000.
TEST_F(ScanCutDialogTest, CornersAndSheetSizes)
{
    const fs::path picture = MakePicture(TestFolder(), "wide.jpg", 1000, 600);
    // This unit is what the " mm" texts expected below depend on.
    Document()->SetUnits(1);
    auto dialog = NewDialog();
    ASSERT_TRUE(dialog);
    // The results are copied into locals because the controls can be read only while the script
    // runs. The checks come after RunModal has returned.
    std::u16string width, height;
    bool loaded = false;
    ScanCutPoint corners[4];
    std::u16string hint;
    bool hintShown = false;
    // This only queues the script, which runs when RunModal opens the template. It must therefore
    // come before RunModal, or nothing would press the buttons.
    headless->ScriptDialog(CZR_NuboScanCutDialog::kTemplateId, [&](HWND d) {
        // The group at the left shows what to do first.
        if (CZR_WtlWebBrowserControl* host = dialog->GetHintPane().GetHost()) {
            hint = host->GetCurrentUrl();
            hintShown = host->GetHostWindow() && IsWindowVisible(host->GetHostWindow());
        }
        // The file chooser's answer is queued before "Load" is clicked, because that click opens
        // the chooser.
        headless->ScriptChooser(u"open", {PathOf(picture).GetText()});
        Click(d, CZR_NuboScanCutDialog::kLoadItem);
        // OK becomes available with a usable picture, so its state tells whether loading worked.
        loaded = IsWindowEnabled(GetDlgItem(d, CZR_NuboScanCutDialog::kOkItem));
        std::copy(dialog->GetCorners(), dialog->GetCorners() + 4, corners);
        // Entry 4 is A4. Both tests that pick a sheet rely on this position in the list.
        SelectSize(d, 4);
        width = ItemText(d, CZR_NuboScanCutDialog::kWidthItem);
        height = ItemText(d, CZR_NuboScanCutDialog::kHeightItem);
        Click(d, CZR_NuboScanCutDialog::kCancelItem);
    });
    EXPECT_EQ(dialog->RunModal(CZR_NuboScanCutDialog::kTemplateId, nullptr), 2);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(hintShown);
    EXPECT_NE(hint.find(u"ScanCut/intro.html"), std::u16string::npos) << std::string(hint.begin(), hint.end());
    // The order is top left, top right, bottom left, bottom right. With an inset of 600 / 4 = 150,
    // the right edge is 1000 - 150 = 850 and the bottom edge 600 - 150 = 450.
    const double expected[4][2] = {{150, 150}, {850, 150}, {150, 450}, {850, 450}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(corners[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(width, u"210.000 mm");
    EXPECT_EQ(height, u"297.000 mm");
}

// Without custom marks OK straightens the picture to A4 at 72 dpi (595 x 842), places it and makes
// the sheet's corners the page's marks. With them the first OK moves to the marks page, Previous
// goes back with the corners reset, and the second OK stores the marks in inches.
TEST_F(ScanCutDialogTest, PlacesTheStraightenedPicture)
{
    const fs::path folder = TestFolder();
    const fs::path picture = MakePicture(folder, "photo.jpg", 800, 1000);
    Document()->SetUnits(0);
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom);
        // Both rounds share one page. Clearing the mode keeps the marks left by the first round
        // from satisfying the check in the second.
        Page()->SetRegistrationMode(0);
        // The picture placed in the first round is still on the page in the second, so the test
        // compares against a count taken now instead of a fixed number.
        const size_t imagesBefore = ImageCount(Page()->GetRoot());
        auto dialog = NewDialog();
        ASSERT_TRUE(dialog);
        int pageAfterFirstOk = -1;
        bool cornersReset = false;
        headless->ScriptDialog(CZR_NuboScanCutDialog::kTemplateId, [&](HWND d) {
            headless->ScriptChooser(u"open", {PathOf(picture).GetText()});
            Click(d, CZR_NuboScanCutDialog::kLoadItem);
            SelectSize(d, 4);
            SetCustomMarks(d, custom);
            // These are pixels of the 800 x 1000 photo, in the order top left, top right, bottom
            // left, bottom right. The reference script below repeats the same corners, so both
            // must change together.
            const ScanCutPoint sheet[4] = {{40, 60}, {760, 50}, {30, 950}, {770, 940}};
            dialog->SetHandlePoints(0, sheet);
            Click(d, CZR_NuboScanCutDialog::kOkItem);
            pageAfterFirstOk = dialog->GetPage();
            // Without custom marks that OK has already ended the dialog, so there is nothing left
            // to press.
            if (!custom)
                return;
            Click(d, CZR_NuboScanCutDialog::kPreviousItem);
            // The shorter side is 800, so a reset corner lies at 800 / 4 = 200 and not at the 40
            // set above.
            cornersReset = dialog->GetPage() == 0 && dialog->GetCorners()[0].x == 200.0;
            // Going back dropped the sheet's corners, so they are set again before the next OK
            // straightens the picture.
            dialog->SetHandlePoints(0, sheet);
            Click(d, CZR_NuboScanCutDialog::kOkItem);
            // Handle set 1 belongs to the marks page and is measured on the straightened picture
            // at 72 pixels to the inch. The second point, 504 and 72, therefore becomes 7 and 1
            // inches.
            const ScanCutPoint marks[4] = {{72, 144}, {504, 72}, {72, 720}, {540, 792}};
            dialog->SetHandlePoints(1, marks);
            Click(d, CZR_NuboScanCutDialog::kOkItem);
        });
        EXPECT_EQ(dialog->RunModal(CZR_NuboScanCutDialog::kTemplateId, nullptr), 1);
        CZR_ImageJpg straightened;
        ASSERT_TRUE(straightened.LoadFile(dialog->GetStraightenedPath()));
        // A4 is 8.2677 x 11.6929 inches. Times 72 that is 595.28 x 841.89, which rounds to the
        // nearest pixel as 595 x 842; cutting off the fraction would give a height of 841.
        EXPECT_EQ(straightened.GetWidth(), 595);
        EXPECT_EQ(straightened.GetHeight(), 842);
        EXPECT_EQ(ImageCount(Page()->GetRoot()), imagesBefore + 1);
        EXPECT_EQ(Page()->GetRegistrationMode(), kRegistrationCorners);
        const double* at = Page()->GetRegistrationCorners();
        const double* bounds = Page()->GetRegistrationRect();
        if (!custom) {
            EXPECT_EQ(pageAfterFirstOk, 0) << "the first OK ends the dialog";
            // The size as the boxes show it, to three decimals.
            const double w = 8.26771653543307, h = 11.69291338582677;
            // The page keeps its marks as x, y pairs running clockwise, so the bottom right comes
            // before the bottom left, unlike in the dialog's handles.
            const double sheet[8] = {0, 0, w, 0, w, h, 0, h};
            // The tolerance is half a unit of the third decimal. The width 8.26772 is shown as
            // 8.268, which is off by about 0.0003.
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR(at[i], sheet[i], 5e-4) << i;
            EXPECT_NEAR(bounds[1], w, 5e-4);
            EXPECT_NEAR(bounds[3], h, 5e-4);
            // Outside references: ImageMagick's size, and scikit-image's projective warp of the
            // same corners within JPEG tolerance.
            const std::string out = (folder / "identify.txt").string();
            // The comparison is made only if the command succeeds, so a machine without
            // ImageMagick passes over it.
            if (RunProgram({"sh", "-c", "identify -format '%w x %h' '" + dialog->GetStraightenedPath().GetNativePath() +
                                            "' > '" + out + "'"}) == 0) {
                EXPECT_EQ(ReadFileText(out), "595 x 842");
            }
            // The warp needs a map from output to photo positions, which is why the script
            // estimates from dst to src. It writes the mean difference, on a scale of 0 to 255,
            // before it exits, so the failure message can quote it; a mean below 6 passes.
            const fs::path script = folder / "warp_reference.py";
            WriteFileText(script, "import sys\n"
                                  "import numpy as np\n"
                                  "from skimage import io, transform\n"
                                  "photo = io.imread(sys.argv[1]).astype(float)\n"
                                  "out = io.imread(sys.argv[2]).astype(float)\n"
                                  "h, w = out.shape[:2]\n"
                                  "src = np.array([[40, 60], [760, 50], [770, 940], [30, 950]], float)\n"
                                  "dst = np.array([[0, 0], [w, 0], [w, h], [0, h]], float)\n"
                                  "t = transform.ProjectiveTransform()\n"
                                  "t.estimate(dst, src)\n"
                                  "ref = transform.warp(photo / 255.0, t, output_shape=(h, w), order=1) * 255\n"
                                  "diff = np.abs(ref - out).mean()\n"
                                  "open(sys.argv[3], 'w').write(str(diff))\n"
                                  "sys.exit(0 if diff < 6 else 1)\n");
            // Trying the import first keeps a missing Python package from counting as a wrong
            // picture.
            if (RunProgram({"/usr/bin/python3", "-c", "import skimage"}) == 0) {
                EXPECT_EQ(RunProgram({"/usr/bin/python3", script.string(), picture.string(),
                                      dialog->GetStraightenedPath().GetNativePath(), (folder / "diff.txt").string()}),
                          0)
                    << "mean difference " << ReadFileText(folder / "diff.txt");
            }
        } else {
            EXPECT_EQ(pageAfterFirstOk, 1);
            EXPECT_TRUE(cornersReset);
            // Top left, top right, bottom right, bottom left; bounds left, right, top, bottom.
            const double marks[8] = {1, 2, 7, 1, 7.5, 11, 1, 10};
            for (int i = 0; i < 8; ++i)
                EXPECT_DOUBLE_EQ(at[i], marks[i]) << i;
            // The box spans the extremes of the four marks. The top is 1 from the top right mark,
            // although the top left one lies at 2, and the right is 7.5 from the bottom right
            // mark.
            const double box[4] = {1, 7.5, 1, 11};
            for (int i = 0; i < 4; ++i)
                EXPECT_DOUBLE_EQ(bounds[i], box[i]) << i;
        }
    }
}

// Hostile pictures: an empty file and a cut-off JPEG leave the preview black and OK off; a 1 x 1
// picture loads with all four corners on it.
TEST_F(ScanCutDialogTest, HostilePictures)
{
    const fs::path folder = TestFolder();
    const fs::path whole = MakePicture(folder, "whole.jpg", 300, 200);
    const std::string bytes = ReadFileText(whole);
    WriteFileText(folder / "empty.jpg", "");
    // The first third keeps the start of a real JPEG, so the file is recognisable but its image
    // data breaks off.
    WriteFileText(folder / "cut.jpg", bytes.substr(0, bytes.size() / 3));
    const fs::path tiny = MakePicture(folder, "tiny.jpg", 1, 1);
    struct Case {
        fs::path path;
        bool loads;
    };
    const Case cases[] = {{folder / "empty.jpg", false}, {folder / "cut.jpg", false}, {tiny, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        auto dialog = NewDialog();
        ASSERT_TRUE(dialog);
        // Starting from the wrong answer makes the test fail if the script never gets to read the
        // button.
        bool okEnabled = !c.loads;
        ScanCutPoint corners[4];
        headless->ScriptDialog(CZR_NuboScanCutDialog::kTemplateId, [&](HWND d) {
            headless->ScriptChooser(u"open", {PathOf(c.path).GetText()});
            Click(d, CZR_NuboScanCutDialog::kLoadItem);
            okEnabled = IsWindowEnabled(GetDlgItem(d, CZR_NuboScanCutDialog::kOkItem));
            std::copy(dialog->GetCorners(), dialog->GetCorners() + 4, corners);
            Click(d, CZR_NuboScanCutDialog::kCancelItem);
        });
        EXPECT_EQ(dialog->RunModal(CZR_NuboScanCutDialog::kTemplateId, nullptr), 2);
        EXPECT_EQ(okEnabled, c.loads);
        EXPECT_EQ(dialog->GetPreview().HasPicture(), c.loads);
        if (c.loads) {
            // A quarter of 1 pixel would be 0.25, but the expected corners have no inset at all
            // and span the picture from 0 to 1.
            EXPECT_EQ(corners[0].x, 0.0);
            EXPECT_EQ(corners[3].x, 1.0);
            EXPECT_EQ(corners[3].y, 1.0);
        }
    }
}

// A scanned frame becomes "scan.jpg" of the private temporary folder and the dialog's picture;
// a frame without pixels is refused.
TEST_F(ScanCutDialogTest, ScannedFrameIsKeptAsScanJpg)
{
    auto dialog = NewDialog();
    ASSERT_TRUE(dialog);
    bool taken = false, refused = true;
    headless->ScriptDialog(CZR_NuboScanCutDialog::kTemplateId, [&](HWND d) {
        auto frame = std::make_unique<CZR_Image>();
        ASSERT_TRUE(frame->Create(120, 80, 24));
        // The empty frame is offered first, so the accepted one also shows that a refusal leaves
        // the dialog able to take a picture.
        refused = !dialog->TakeScannedImage(std::make_unique<CZR_Image>());
        taken = dialog->TakeScannedImage(std::move(frame));
        Click(d, CZR_NuboScanCutDialog::kCancelItem);
    });
    dialog->RunModal(CZR_NuboScanCutDialog::kTemplateId, nullptr);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(taken);
    FilePath expected;
    ASSERT_TRUE(expected.SetInTempFolder(u"scan.jpg", true));
    // Differs returning false means both paths name the same file.
    EXPECT_FALSE(expected.Differs(dialog->GetPicturePath()));
    CZR_ImageJpg saved;
    ASSERT_TRUE(saved.LoadFile(expected));
    EXPECT_EQ(saved.GetWidth(), 120);
    EXPECT_EQ(saved.GetHeight(), 80);
}

// "Scan..." with SANE's test scanner: the frame comes back to the dialog and is kept as "scan.jpg".
TEST_F(ScanCutDialogTest, SaneTestScannerGivesScanJpg)
{
    if (!fs::exists(kSaneTestBackend))
        GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, which matters where threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scan runs in the child process, whose failed expectations would not reach the parent. It
    // reports by exit code instead: 1 for no dialog, 2 for a wrong or empty picture path, 3 for a
    // file that is unreadable or under 100 pixels on a side, 0 for success.
    auto scan = [this]() {
        PrivateSaneConfig("test\n");
        auto dialog = NewDialog();
        if (!dialog)
            return 1;
        headless->ScriptDialog(CZR_NuboScanCutDialog::kTemplateId, [&](HWND d) {
            Click(d, CZR_NuboScanCutDialog::kScanItem);
            // The script occupies the user-interface thread, so it has to pump messages itself
            // while the scan is under way. It sleeps for at most 400 x 25 ms, or 10 seconds in
            // all; after that the path is still empty, Cancel is pressed and the result is 2.
            for (int wait = 0; wait < 400 && dialog->GetPicturePath().IsEmpty(); ++wait) {
                PumpMessagesUntilIdle();
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            Click(d, CZR_NuboScanCutDialog::kCancelItem);
        });
        dialog->RunModal(CZR_NuboScanCutDialog::kTemplateId, nullptr);
        FilePath expected;
        if (!expected.SetInTempFolder(u"scan.jpg", true) || expected.Differs(dialog->GetPicturePath()))
            return 2;
        CZR_ImageJpg saved;
        if (!saved.LoadFile(expected) || saved.GetWidth() < 100 || saved.GetHeight() < 100)
            return 3;
        return 0;
    };
    // _Exit ends the child without running destructors or exit handlers, so nothing during
    // shutdown can replace the scan's code. The empty pattern accepts any error output.
    EXPECT_EXIT(std::_Exit(scan()), ::testing::ExitedWithCode(0), "");
}

} // namespace unity_ScanCutDialogTest
