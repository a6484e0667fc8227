// "Trace Image" headless on the real main window: the settings shown and refused, a picture from a
// file placed at its resolution as one step, the area and the colour layers, print and cut from a
// selected picture, the preview's fit, handles and veil, the palette's grid, and the remembered mode.

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/trace/NuboAutotrace4Dialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "imaging/MediaImporter.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestPaths.h"
#include "platform/window/Painting.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace unity_TraceDialogTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Each test gets a real main window and a folder of its own. The trace dialog is opened through
// that window's command and driven from a script, so a test reads settings and placed objects from
// the window once the dialog has closed.
class TraceDialogTest : public UiTest {
protected:
    // The configuration folder is redirected before the preferences are reset and the window is
    // created, so what a test stores lands under its own folder. The window comes last because it
    // needs the preferences and the cutter catalogue in place.
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The redirection lasts as long as this object. The vector belongs to the fixture and is
        // not cleared in TearDown, so closing the window still writes to the test's folder.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // The catalogue is started just when its group is not registered yet, so a catalogue left
        // running by earlier code is used as it is.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        // A fatal assertion here ends SetUp, and the test body is then not run, so the tests can
        // use the window without checking it for null.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        window->RegisterMediaImporters();
    }

    // The window goes before the catalogue it was created on top of, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        MSG message;
        // A WM_QUIT still queued after the window is gone would end the next message loop on this
        // thread as soon as it started, in a later test. The filter takes out that message alone
        // and leaves others for the base class.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // A picture made by ImageMagick; empty when convert is missing.
    std::string Picture(const std::string& name, const std::vector<std::string>& arguments)
    {
        // The output path goes last on the command line, where convert expects it, and its
        // extension picks the file format. Any exit code but 0 gives an empty string, which the
        // callers turn into a skipped test.
        const fs::path path = home / name;
        std::vector<std::string> argv{"convert"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.push_back(path.string());
        return RunProgram(argv) == 0 ? path.string() : std::string();
    }

    // Runs the dialog from the main window's command with the script inside it.
    void RunDialog(const std::function<void(HWND, CZR_NuboAutotrace4Dialog&)>& script)
    {
        // The script is queued first because ShowTraceDialog does not return until the dialog has
        // ended. The lambda may capture by reference for the same reason: it runs while this
        // function is still on the stack.
        headless->ScriptDialog(kTraceDialogTemplate, [&](HWND hwnd) {
            auto* dialog = dynamic_cast<CZR_NuboAutotrace4Dialog*>(CZR_Dialog::FromWindow(hwnd));
            ASSERT_NE(dialog, nullptr);
            script(hwnd, *dialog);
            // A script that did not end the dialog, or that left early on a failed assertion,
            // would keep the modal loop running for good. Cancel closes it then, while a dialog
            // already ended by OK is left alone.
            if (IsWindow(hwnd) && !dialog->HasEnded())
                SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        });
        // The result is false after OK as well as after Cancel, so tests judge the outcome by the
        // selection and the document.
        EXPECT_FALSE(window->ShowTraceDialog()) << "the command answers false";
    }

    void Choose(HWND hwnd, const std::string& path)
    {
        // The answer must be queued before the command is sent: SendMessageW handles the command
        // at once, and the file chooser opens inside that call.
        headless->ScriptChooser(u"open", {Utf8ToUtf16(path)});
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kChooseImageItem, 0);
    }

    static std::u16string Text(HWND dialog, int id)
    {
        // Text beyond 255 characters is cut off. The buffer starts zeroed, so a control that does
        // not exist reads as an empty string.
        char16_t text[256] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 256);
        return text;
    }
    static void SetText(HWND dialog, int id, const char16_t* text) { SetWindowTextW(GetDlgItem(dialog, id), text); }

    CZR_NuboPage* Page() { return window->GetDocument() ? window->GetDocument()->GetCurrentPage() : nullptr; }
    // Gives null unless exactly one object is selected, so a test that expects one placed result
    // also fails when there are none or several.
    CZR_NuboObject* Selected()
    {
        CZR_NuboPage* page = Page();
        return page && page->GetSelection().Count() == 1 ? page->GetSelection().GetObjects()[0] : nullptr;
    }
    // The bounds are brought up to date before they are read. They are in inches, which is why the
    // tests multiply by 96 to compare them with pixels at 96 dpi.
    static PathBox BoundsOf(CZR_NuboObject* object)
    {
        PathBox box;
        object->UpdateBounds();
        CZR_NuboObject::GetObjectsBounds({object}, box);
        return box;
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

TEST_F(TraceDialogTest, DefaultsAreShownAndOutOfRangeValuesAreRefusedWithWhatWasStoredKept)
{
    // This refers to the window's own settings, which the dialog writes into, so each check below
    // sees what a save really stored.
    CZR_TraceParams& params = window->traceParams;
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, 1260), CB_GETCURSEL, 0, 0), 0) << "Monochrome";
        EXPECT_EQ(Text(hwnd, 1146), u"127");
        // The field shows 127 while the level held by the dialog is 128, one higher, so the two
        // must not be compared directly.
        EXPECT_EQ(dialog.initialLevel, 128);
        EXPECT_EQ(Text(hwnd, 1147), u"75");
        EXPECT_EQ(Text(hwnd, 1148), u"98");
        EXPECT_EQ(Text(hwnd, 1993), u"0");
        EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, 1994), TBM_GETPOS, 0, 0), 50);
        EXPECT_EQ(Text(hwnd, 1144), u"Choose an image");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK))) << "nothing to trace yet";

        // One attempt to save: the two texts typed, the message expected for a refusal, and the
        // values that must be stored afterwards, whether the save was accepted or not.
        struct Case {
            const char16_t* smooth;
            const char16_t* detail;
            const char16_t* message; // null: accepted
            double alphaMax;
            int turdSize;
        };
        // The order of the rows matters, as each starts from what the one before stored. Softness
        // 40 gives 0.4 * 1.333 and is kept although detail 101 is then refused, so the last two
        // rows still expect it. Detail is stored as its distance from 100: 98 gives 2 and 100
        // gives 0, and that 0 stays through the three refusals, even with a valid 50 typed.
        const Case cases[] = {
            {u"100", u"98", nullptr, 1.333, 2},
            {u"0", u"100", nullptr, 0.0, 0},
            {u"40", u"101", u"The Detail value must be between 0-100.", 0.4 * 1.333, 0},
            {u"101", u"50", u"The Softness must be between 0-100.", 0.4 * 1.333, 0},
            {u"x", u"50", u"The Softness must be between 0-100.", 0.4 * 1.333, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(Utf16ToUtf8(c.smooth) + "/" + Utf16ToUtf8(c.detail));
            SetText(hwnd, 1147, c.smooth);
            SetText(hwnd, 1148, c.detail);
            // A message box is scripted for refusals alone. The count of pending scripts at the
            // end of the test shows that each of them really appeared.
            if (c.message)
                headless->ScriptMessageBox(IDOK, c.message);
            EXPECT_EQ(dialog.SaveSettings(), c.message == nullptr);
            EXPECT_NEAR(params.alphaMax, c.alphaMax, 1e-9) << "an earlier field of a refused save is kept";
            EXPECT_EQ(params.turdSize, c.turdSize);
        }
        // Color layers counts colours from 2 to 255.
        SendMessageW(GetDlgItem(hwnd, 1260), CB_SETCURSEL, 1, 0);
        // The last row left "x" in the softness field, which would be refused before the colour
        // count was looked at. Valid values are put back so that the count alone decides.
        SetText(hwnd, 1147, u"75");
        SetText(hwnd, 1148, u"98");
        for (const auto& [text, accepted] : std::vector<std::pair<const char16_t*, bool>>{
                 {u"1", false}, {u"2", true}, {u"255", true}, {u"256", false}}) {
            SetText(hwnd, 1146, text);
            if (!accepted)
                headless->ScriptMessageBox(IDOK, u"Please enter a value between 1 and 255");
            EXPECT_EQ(dialog.SaveSettings(), accepted) << Utf16ToUtf8(text);
            if (accepted) {
                // A count is compared after an accepted save alone. The values just outside the
                // range, 1 and 256, are covered by the refusal itself.
                EXPECT_EQ(params.maxColours, std::stoi(Utf16ToUtf8(text)));
            }
        }
        EXPECT_EQ(params.mode, 1);
    });
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(window->initialParams.turdSize, 2) << "the copy taken when the settings were loaded";
}

// The input thumbnail shows a black star on white as a black star on white (not on the control's
// black), and the level's label names the range its value is in.
TEST_F(TraceDialogTest, TheThumbnailShowsThePictureOnWhiteAndTheLevelLabelNamesItsRange)
{
    const std::string star = Picture("star.png", {"-size", "120x120", "xc:white", "-fill", "black", "-draw",
                                                  "polygon 60,5 75,45 115,45 82,70 95,112 60,88 25,112 38,70 5,45 45,45"});
    if (star.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, star);
        HWND thumbnail = dialog.GetThumbnail().GetWindow();
        ASSERT_NE(thumbnail, nullptr);
        // Forces the pending paint through now, so the pixels read below are those of the chosen
        // picture and not of an earlier state.
        UpdateWindow(thumbnail);
        RECT client{};
        GetClientRect(thumbnail, &client);
        int white = 0;
        int dark = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                // A pixel that cannot be read is skipped and counts as neither white nor dark,
                // though it is still part of the total the shares are taken from.
                COLORREF c = CLR_INVALID;
                if (!GetWindowPixel(thumbnail, x, y, &c))
                    continue;
                // The mean of the three channels serves as brightness. The limits 230 and 40 leave
                // out the grey pixels that scaling puts along the star's edges.
                const int level = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
                white += level > 230 ? 1 : 0;
                dark += level < 40 ? 1 : 0;
            }
        const int all = client.right * client.bottom;
        EXPECT_GT(white, all / 4) << "the white of the picture shows white";
        EXPECT_GT(dark, all / 20) << "the star shows black";
        // The upper limit on dark pixels catches a star drawn on a black ground, which would pass
        // the lower limit easily.
        EXPECT_LT(dark, all / 2);
        // Monochrome: a threshold of 0 to 255.
        EXPECT_EQ(Text(hwnd, 1146), u"127");
        EXPECT_EQ(Text(hwnd, 1261), u"Contrast (0-255):");
        EXPECT_EQ(Text(hwnd, 1144), u"star.png");
    });
}

TEST_F(TraceDialogTest, AStoredPointCloudModeSelectsNothingAndShowsTheMonochromeControls)
{
    // The mode is set before the dialog opens, because the dialog fills its controls from the
    // stored settings at the start.
    window->traceParams.mode = 3;
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog&) {
        // -1 is the combo box's answer for no selection. Mode 3 has no entry in the list, and the
        // controls checked below must still be in the state they have for Monochrome.
        EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, 1260), CB_GETCURSEL, 0, 0), -1);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, 1996))) << "Use Alpha Channel";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, 2001))) << "the palette";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, 1999))) << "the colour button";
    });
}

TEST_F(TraceDialogTest, ResizingGrowsThePreviewAndTheOutputAndNeverShrinksBelowTheStart)
{
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog&) {
        // The rectangles are in screen coordinates, so the checks compare sizes and distances
        // between controls, which stay valid wherever the dialog stands.
        auto rectOf = [&](int id) {
            RECT r{};
            GetWindowRect(GetDlgItem(hwnd, id), &r);
            return r;
        };
        RECT dialogRect{};
        GetWindowRect(hwnd, &dialogRect);
        const int width = dialogRect.right - dialogRect.left;
        const int height = dialogRect.bottom - dialogRect.top;
        const RECT preview = rectOf(1153);
        const RECT ok = rectOf(IDOK);
        const RECT chooser = rectOf(1143);
        // The size change is handled inside this call, so the controls can be measured straight
        // after it. The growth differs by axis, 100 across and 50 down, so that a mix-up of the
        // two would show.
        SetWindowPos(hwnd, nullptr, 0, 0, width + 100, height + 50, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(rectOf(1153).right - rectOf(1153).left, preview.right - preview.left + 100);
        EXPECT_EQ(rectOf(1153).bottom - rectOf(1153).top, preview.bottom - preview.top + 50);
        // The position is measured from the chooser button, which stays put, so the distance grows
        // by just the 100 added to the width.
        EXPECT_EQ(rectOf(IDOK).left - rectOf(1143).left, ok.left - chooser.left + 100) << "OK follows the corner";
        // This asks for 60 by 40 less than the first size, coming from the enlarged one, so the
        // layout has to return to its starting sizes and stop there.
        SetWindowPos(hwnd, nullptr, 0, 0, width - 60, height - 40, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(rectOf(1153).right - rectOf(1153).left, preview.right - preview.left);
        EXPECT_EQ(rectOf(IDOK).left - rectOf(1143).left, ok.left - chooser.left) << "nothing moves below the start";
    });
}

TEST_F(TraceDialogTest, APictureFromAFileIsPlacedAtItsResolutionAsOneStepAndABadFileKeepsIt)
{
    const std::string png = Picture("dark.png", {"-size", "100x50", "xc:black", "-units", "PixelsPerInch",
                                                 "-density", "300"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const fs::path truncated = home / "truncated.png";
    {
        // Half of the bytes keep the signature and header intact, so the file is recognised as a
        // PNG and fails later, when its pixel data runs out.
        const std::string bytes = ReadFileText(png);
        WriteFileText(truncated, bytes.substr(0, bytes.size() / 2));
    }
    WriteFileText(home / "fake.png", "not a picture at all");
    // A PNG whose header claims 100000 x 100000 pixels (the header's checksum made right), and a
    // FIFO in a picture's place, which must not block the dialog.
    {
        std::string bytes = ReadFileText(png);
        // Writes a 32-bit number with its highest byte first, the order PNG uses. 100000 is
        // 0x000186A0 and becomes the bytes 00 01 86 A0.
        const auto put = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
        };
        // The 8-byte signature and the 4-byte length and type of the first chunk come before its
        // data, so the width lies at byte 16 and the height at byte 20.
        put(16, 100000);
        put(20, 100000);
        uint32_t crc = 0xFFFFFFFFu;
        // The checksum covers the chunk's type and its 13 bytes of data, bytes 12 to 28. It must
        // be computed after both sizes are written, or the file would be refused for its checksum
        // and the size would go untested.
        for (size_t i = 12; i < 29; ++i) {
            crc ^= static_cast<uint8_t>(bytes[i]);
            // One bit is handled per round. Subtracting the lowest bit from 0 gives a mask of all
            // ones or all zeros, so the polynomial is applied just when that bit was set.
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc);
        WriteFileText(home / "huge.png", bytes);
    }
    // Opening a FIFO for reading waits until something opens it for writing, and here nothing
    // does. Where mkfifo fails, this case is left out of the list.
    const bool fifo = RunProgram({"mkfifo", (home / "pipe.png").string()}) == 0;
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        // A good picture comes first, so that each refused file has something to leave in place.
        Choose(hwnd, png);
        EXPECT_EQ(dialog.sourceWidth, 100);
        EXPECT_EQ(dialog.sourceDpiX, 300);
        EXPECT_EQ(Text(hwnd, 1144), u"dark.png");
        EXPECT_EQ(Text(hwnd, 1992), u"(100 x 50)");
        EXPECT_NE(dialog.GetPreview().GetTraceResult(), nullptr) << "Monochrome previews at once";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
        // missing.png is not created anywhere, so it stands for a path that does not exist.
        std::vector<fs::path> badFiles{truncated, home / "fake.png", home / "missing.png", home / "huge.png"};
        if (fifo)
            badFiles.push_back(home / "pipe.png");
        for (const fs::path& bad : badFiles) {
            SCOPED_TRACE(bad.string());
            // Each refusal uses up one scripted answer, so one is queued per file.
            headless->ScriptMessageBox(IDOK, u"The image type is not supported.");
            Choose(hwnd, bad.string());
            EXPECT_EQ(dialog.sourceWidth, 100) << "the previous picture stays";
            EXPECT_EQ(dialog.imagePath.GetFileName(false), u"dark.png");
        }
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    CZR_NuboObject* traced = Selected();
    ASSERT_NE(traced, nullptr) << "the trace is placed and selected";
    const PathBox box = BoundsOf(traced);
    // 100 pixels at 300 dpi are a third of an inch, or 32 units of 1/96 inch; the 50 rows give 16.
    // A trace placed at 96 dpi would come out 100 wide.
    EXPECT_NEAR((box.maxX - box.minX) * 96, 32, 0.5) << "100 pixels at 300 dpi";
    EXPECT_NEAR((box.maxY - box.minY) * 96, 16, 0.5);
    EXPECT_EQ(traced->GetName().GetText(), std::u16string(u"dark.png"));
    EXPECT_TRUE(window->IsDocumentModified());
    EXPECT_TRUE(window->Undo());
    EXPECT_EQ(Page()->GetSelection().Count(), 0u);
    // The document is unmodified after a single undo, so placing, naming and selecting the trace
    // must share one step in the history.
    EXPECT_FALSE(window->IsDocumentModified()) << "one step took the trace away";
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(TraceDialogTest, TheAreaTracesItsOwnRasterAndColourLayersRequantiseAfterAToggle)
{
    // convert includes both corners of a rectangle, so the red covers columns 0 to 49 and the
    // white starts at column 50.
    const std::string png = Picture("halves.png", {"-size", "100x50", "xc:white", "-fill", "rgb(200,0,0)", "-draw",
                                                   "rectangle 0,0 49,49"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, png);
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kSelectItem, 0);
        ASSERT_TRUE(dialog.selectionActive);
        // The edges are left, top, right and bottom, with right and bottom not included, which
        // gives a raster of 50 by 30. Setting the field tells the dialog nothing, so the preview
        // is updated by hand.
        dialog.selection = PixelRect{10, 10, 60, 40};
        dialog.UpdatePreview();
        EXPECT_EQ(dialog.traceImage.GetWidth(), 50);
        EXPECT_EQ(dialog.traceImage.GetHeight(), 30);
        CZR_NuboObject* result = dialog.GetPreview().GetTraceResult();
        ASSERT_NE(result, nullptr);
        PathBox box = BoundsOf(result);
        EXPECT_NEAR(box.minX * 96, 10, 0.5) << "moved by the area's corner";
        EXPECT_NEAR(box.minY * 96, 10, 0.5);
        // In the cut-out raster the red runs from 0 to 40; moved by the area's left edge of 10 it
        // runs from 10 to 50. Without the move it would end at 40.
        EXPECT_NEAR(box.maxX * 96, 50, 0.5) << "the red half ends at column 50";

        // Two colours in Color layers: the background layer is dropped, one shape stays.
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kSelectItem, 0);
        // The same command that switched the area on switches it off. The raster still holds the
        // cut-out at this point, so the flag marks that the colours must be worked out again.
        EXPECT_FALSE(dialog.selectionActive);
        EXPECT_TRUE(dialog.requantise);
        SendMessageW(GetDlgItem(hwnd, 1260), CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no notification to the dialog, so the one a user's choice would cause
        // is sent by hand. Without it the dialog would not learn of the new mode here.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(1260, CBN_SELCHANGE), 0);
        SetText(hwnd, 1146, u"2");
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kUpdateItem, 0);
        EXPECT_EQ(dialog.traceImage.GetWidth(), 100) << "quantised again over the whole picture";
        EXPECT_FALSE(dialog.requantise);
        // The result is fetched again, since the pointer held so far came from the trace of the
        // area.
        result = dialog.GetPreview().GetTraceResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetChildCount(), 1u);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, 2001))) << "the palette shows in Color layers";
    });
}

TEST_F(TraceDialogTest, PrintAndCutFromTheSelectedPictureGroupsThePictureUnderAnUnfilledCut)
{
    const std::string png = Picture("mark.png", {"-size", "40x40", "xc:white", "-fill", "black", "-draw",
                                                 "circle 20,20 20,5"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // Placing the file leaves the picture selected, and the dialog takes a selected picture as its
    // source without a file being chosen.
    ASSERT_TRUE(window->PlaceImageFile(PathOf(png)));
    CZR_NuboObject* picture = Selected();
    ASSERT_NE(picture, nullptr);
    picture->SetName(WideStringBuffer(u"Logo"));
    // The picture is moved away from where it was placed, so an outline that ignored the object's
    // position would miss it in the bounds checks below.
    picture->Move(2, 1, kMatrixCommit);
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        EXPECT_EQ(dialog.sourceKind, 2);
        EXPECT_EQ(dialog.sourceWidth, 40);
        EXPECT_EQ(Text(hwnd, 1144), u"(selection)");
        // This sets the check mark without sending a click, so the option takes effect when OK
        // reads the box.
        CheckDlgButton(hwnd, 1171, BST_CHECKED);
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    CZR_NuboObject* group = Selected();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName().GetText(), std::u16string(u"Logo"));
    ASSERT_EQ(group->GetChildCount(), 2u);
    // Children are listed from the bottom up: the picture comes first and the cut lies over it.
    CZR_NuboObject* print = group->GetChildren()[0].get();
    CZR_NuboObject* cut = group->GetChildren()[1].get();
    EXPECT_EQ(print->GetKind(), kObjectKindImage);
    EXPECT_EQ(print->GetName().GetText(), std::u16string(u"Print"));
    EXPECT_EQ(cut->GetName().GetText(), std::u16string(u"Cut"));
    // The starting value is one that neither getter is expected to give, so a getter that left it
    // untouched would fail the check.
    int32_t value = -1;
    cut->GetFillType(value);
    EXPECT_EQ(value, 0);
    cut->GetCutDrawType(value);
    EXPECT_EQ(value, 3);
    // The outline lies over the picture it was traced from.
    const PathBox pictureBox = BoundsOf(print);
    const PathBox cutBox = BoundsOf(cut);
    EXPECT_GE(cutBox.minX, pictureBox.minX - 1e-6);
    EXPECT_LE(cutBox.maxX, pictureBox.maxX + 1e-6);
    EXPECT_GE(cutBox.minY, pictureBox.minY - 1e-6);
    EXPECT_LE(cutBox.maxY, pictureBox.maxY + 1e-6);
    // The circle is about 30 of the picture's 40 pixels wide. This check is needed because an
    // empty or tiny outline would also lie inside the picture.
    EXPECT_GT(cutBox.maxX - cutBox.minX, (pictureBox.maxX - pictureBox.minX) / 2);
}

TEST_F(TraceDialogTest, ThePreviewFitsDragsItsHandlesKeepsAMovedAreaAndVeilsThePicture)
{
    const std::string png = Picture("wide.png", {"-size", "200x100", "xc:black"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, png);
        CZR_NuboControlAutotrace4Preview& preview = dialog.GetPreview();
        HWND view = preview.GetWindow();
        RECT outer{};
        RECT client{};
        GetWindowRect(view, &outer);
        GetClientRect(view, &client);
        // The borders, the outer size less the client size, are added so that the client area
        // comes out at exactly 420 by 220, the numbers used for the zoom below.
        SetWindowPos(view, nullptr, 0, 0, 420 + (outer.right - outer.left - client.right),
                     220 + (outer.bottom - outer.top - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
        preview.Refresh(4);
        // The picture is fitted with 20 pixels added to each dimension, and 0.02 is taken off the
        // zoom. 420 / 220 is about 1.909 and 220 / 120 about 1.833, so the height decides and the
        // zoom is about 1.813.
        EXPECT_NEAR(preview.GetZoom(), std::min(420.0 / 220, 220.0 / 120) - 0.02, 1e-9);

        // Veil: at 0 the picture is white, at 100 black as it is.
        preview.SetTraceResult(nullptr);
        // The trace result was cleared above because it would be drawn over the point sampled here
        // and hide the veil's effect.
        for (const auto& [opacity, expected] : {std::pair{0.0, 255}, std::pair{1.0, 0}}) {
            preview.SetSourceOpacity(opacity);
            preview.Render();
            ImagePixels pixels;
            ASSERT_TRUE(preview.GetView().ToImage(pixels));
            // The offset of 50 is in view pixels. At this zoom the picture covers about 363 by 181
            // of them, so the point is well inside it.
            const int x = preview.GetOriginX() + 50;
            const int y = preview.GetOriginY() + 50;
            EXPECT_EQ(pixels.pixels[(size_t(y) * pixels.width + x) * 4], expected) << opacity;
        }

        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kSelectItem, 0);
        dialog.selection = PixelRect{20, 20, 80, 60};
        preview.Render();
        const double zoom = preview.GetZoom();
        // Turns a picture coordinate into a view coordinate, rounded to the nearest pixel, so that
        // the presses below can be given in picture pixels.
        auto windowX = [&](double px) { return static_cast<int>(preview.GetOriginX() + px * zoom + 0.5); };
        auto windowY = [&](double py) { return static_cast<int>(preview.GetOriginY() + py * zoom + 0.5); };
        // A press near a handle without a move changes nothing.
        preview.OnLButtonDown(windowX(20) + 3, windowY(40));
        preview.OnLButtonUp(windowX(20) + 3, windowY(40));
        // Three view pixels are about 1.7 picture pixels at this zoom. A handle that jumped to the
        // pointer on the press would have moved the edge off 20.
        EXPECT_EQ(dialog.selection.left, 20);
        // The left handle dragged past the right edge: released, the edges swap.
        preview.OnLButtonDown(windowX(20), windowY(40));
        // Mode 10 is a drag of the left handle, and mode 11 below is a move of the whole area.
        EXPECT_EQ(preview.GetDragMode(), 10);
        preview.OnMouseMove(windowX(150), windowY(40));
        preview.OnLButtonUp(windowX(150), windowY(40));
        EXPECT_LT(dialog.selection.left, dialog.selection.right);
        // The right edge, which was not dragged, becomes the left one at exactly 80. The dragged
        // edge may be off by one, as its position went through rounding to view pixels and back.
        EXPECT_EQ(dialog.selection.left, 80);
        EXPECT_NEAR(dialog.selection.right, 150, 1);
        // Moved against the picture's edge, the area keeps its size.
        dialog.selection = PixelRect{20, 20, 80, 60};
        // The press is at the middle of the area, away from its edges, so it takes hold of the
        // area and not of a handle.
        preview.OnLButtonDown(windowX(50), windowY(40));
        EXPECT_EQ(preview.GetDragMode(), 11);
        // 300 view pixels are about 165 picture pixels, far more than there is room for in either
        // direction. The area must stop at the left and bottom edges, at 0 to 60 across and 60 to
        // 100 down, and not be clipped there.
        preview.OnMouseMove(windowX(50) - 300, windowY(40) + 300);
        preview.OnLButtonUp(windowX(50) - 300, windowY(40) + 300);
        EXPECT_EQ(dialog.selection.left, 0);
        EXPECT_EQ(dialog.selection.bottom, 100);
        EXPECT_EQ(dialog.selection.right - dialog.selection.left, 60);
        EXPECT_EQ(dialog.selection.bottom - dialog.selection.top, 40);
    });
}

TEST_F(TraceDialogTest, ThePaletteLaysOutRowsAndAScrolledClickSwitchesTheRightColour)
{
    RunDialog([&](HWND, CZR_NuboAutotrace4Dialog& dialog) {
        // The palette is filled by hand and no picture is loaded, so the number of swatches is
        // known: 20 entries.
        std::vector<PaletteEntry> entries(20);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].red = static_cast<uint8_t>(i * 10);
        dialog.traceImage.SetPalette(entries.data(), static_cast<int>(entries.size()));
        CZR_NuboControlAutotrace4Palette& palette = dialog.GetPalette();
        SetWindowPos(palette.GetWindow(), nullptr, 0, 0, 300, 64, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The layout is worked out here directly, so the rows and columns are those for the new
        // size and the 20 entries.
        palette.OnSize();
        RECT client{};
        GetClientRect(palette.GetWindow(), &client);
        // Swatches are 32 pixels wide and partial columns are dropped. The columns are taken from
        // the client width, as borders and a scroll bar may use part of the 300.
        ASSERT_EQ(client.right / 32, palette.GetColumns());
        const int columns = palette.GetColumns();
        // Division rounded up, so a partly filled last row counts. With 9 columns, (20 + 8) / 9
        // gives 3 rows.
        EXPECT_EQ(palette.GetRows(), (20 + columns - 1) / columns);
        uint8_t* enabled = dialog.Params().colourEnabled;
        // All 256 flags are switched on, more than the 20 entries need, so that a click which
        // reached past the palette's end would show up in the count below.
        std::fill(enabled, enabled + 256, uint8_t(1));
        // Scrolls down by one row. The click at the top left must then add that row to its own,
        // which makes the index equal to the number of columns.
        palette.GetScrollView()->UpdateScrollBars(0, 1);
        palette.OnLButtonDown(2, 2);
        EXPECT_EQ(enabled[columns], 0) << "the first swatch shown is the second row's";
        palette.OnLButtonDown(2, 2);
        EXPECT_EQ(enabled[columns], 1) << "a second click restores it";
        // This point is in the last column, far below the rows. With 9 columns it would work out
        // as index 71, which is inside the array of flags but beyond the 20 entries, so the click
        // has to be dropped.
        palette.OnLButtonDown(columns * 32 - 2, 200);
        EXPECT_EQ(std::count(enabled, enabled + 256, uint8_t(0)), 0) << "beyond the last swatch";
    });
}

TEST_F(TraceDialogTest, SaveAsSvgWritesAValidFileAndSaysWhenNothingCouldBeWritten)
{
    const std::string png = Picture("ring.png", {"-size", "80x60", "xc:white", "-fill", "black", "-draw",
                                                 "circle 40,30 40,8", "-fill", "white", "-draw", "circle 40,30 40,20"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const fs::path svg = home / "ring.svg";
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, png);
        headless->ScriptChooser(u"save", {Utf8ToUtf16(svg.string())});
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kSaveSvgItem, 0);
        EXPECT_TRUE(fs::exists(svg));
        // xmllint parses the file without printing it and without using the network. An exit code
        // of 0 means that the XML is well formed.
        EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", svg.string()}), 0);
        // Drawn by librsvg on white at the picture's size, the trace covers the picture's own black
        // pixels but for a few along the curves.
        const fs::path drawn = home / "ring-drawn.png";
        const fs::path counted = home / "ring-differing.txt";
        // The drawn comparison is made when rsvg-convert is there and succeeds; otherwise the
        // checks before it stand alone.
        if (RunProgram({"rsvg-convert", "-b", "white", "-w", "80", "-h", "60", "-o", drawn.string(), svg.string()}) == 0) {
            // compare writes its count to the error stream and exits with an error when pictures
            // differ, so the stream goes to a file and the trailing true hides the exit code. The
            // paths are passed as arguments, which keeps the shell from interpreting them.
            ASSERT_EQ(RunProgram({"sh", "-c", "compare -metric AE -fuzz 50% \"$1\" \"$2\" null: 2>\"$3\"; true", "sh",
                                  png, drawn.string(), counted.string()}),
                      0);
            const std::string differing = ReadFileText(counted);
            ASSERT_FALSE(differing.empty()) << "compare said nothing";
            // 2 per cent of 80 by 60 pixels is 96. The fuzz of 50 per cent already ignores pixels
            // along the curves that are off by less than half the range.
            EXPECT_LT(std::stod(differing), 80 * 60 * 0.02) << differing;
        }
        // A folder in the file's place cannot be written: the user is told.
        fs::create_directories(home / "taken.svg");
        headless->ScriptChooser(u"save", {Utf8ToUtf16((home / "taken.svg").string())});
        headless->ScriptMessageBox(IDOK, u"An error occurred while trying to autotrace the image.");
        SendMessageW(hwnd, WM_COMMAND, CZR_NuboAutotrace4Dialog::kSaveSvgItem, 0);
        // The point-cloud mode writes nothing, which is said too.
        dialog.Params().mode = 3;
        // Called directly with a path, so no chooser answer is needed and the return value can be
        // checked itself.
        EXPECT_FALSE(dialog.SaveSvg(PathOf(home / "cloud.svg")));
        EXPECT_FALSE(fs::exists(home / "cloud.svg"));
    });
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(TraceDialogTest, OkTracesAsThePotraceCommandDoesOnThePreparedRaster)
{
    // A ring, a frame, a dot and a speck below the detail setting, at 96 dpi.
    const std::string png = Picture(
        "shapes.png", {"-size", "160x120", "xc:white", "-fill", "black", "-draw", "circle 50,50 50,15", "-fill", "white",
                       "-draw", "circle 50,50 50,30", "-fill", "black", "-draw", "rectangle 100,20 150,100", "-fill",
                       "white", "-draw", "rectangle 115,40 135,80", "-fill", "black", "-draw", "circle 30,100 30,96",
                       "-draw", "point 5,5", "-units", "PixelsPerInch", "-density", "96"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const fs::path pbm = home / "prepared.pbm";
    // A copy that outlives the dialog, so that the potrace command can be given the same settings
    // after the dialog has gone.
    CZR_TraceParams used;
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, png);
        // The raster OK traces, as the potrace command reads it: 1 for black.
        const CZR_Image& raster = dialog.traceImage;
        // The loop below reads one byte per pixel, which is right for an 8-bit raster alone.
        ASSERT_EQ(raster.GetBitsPerPixel(), 8);
        std::ofstream out(pbm, std::ios::binary);
        // P1 is the plain text form of PBM, with the width and height ahead of the digits.
        out << "P1\n" << raster.GetWidth() << ' ' << raster.GetHeight() << '\n';
        for (int y = 0; y < raster.GetHeight(); ++y) {
            // Brightness up to and including 127 counts as black. This must agree with the
            // threshold the dialog starts with, or the two programs would trace different shapes.
            for (int x = 0; x < raster.GetWidth(); ++x)
                out << (raster.GetPixels()[size_t(y) * raster.GetWidth() + x] <= 127 ? '1' : '0');
            out << '\n';
        }
        // Closing writes out what is still buffered, so the file is complete when potrace reads
        // it.
        out.close();
        used = dialog.Params();
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    CZR_NuboObject* traced = Selected();
    ASSERT_NE(traced, nullptr);
    const CZR_NuboPathList* list = traced->GetPathList(kOutlineDisplayed);
    ASSERT_NE(list, nullptr);
    // Our outline as path data, in page units.
    std::ostringstream data;
    // A curve is stored as two control nodes followed by its end point, so one "C" takes three
    // nodes. With the nodes start, control, control, end, the curve is written at index 1 and the
    // loop goes on at 4. A control node without two more after it is written as a line, which
    // keeps the reads inside the list.
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        const size_t count = subPath->NodeCount();
        for (size_t i = 0; i < count; ++i) {
            const CZR_NuboPathNode* node = subPath->NodeAt(i);
            if (i == 0)
                data << "M" << node->x << ',' << node->y << ' ';
            else if (node->IsControl() && i + 2 < count) {
                const CZR_NuboPathNode* second = subPath->NodeAt(i + 1);
                const CZR_NuboPathNode* end = subPath->NodeAt(i + 2);
                data << "C" << node->x << ',' << node->y << ' ' << second->x << ',' << second->y << ' ' << end->x << ','
                     << end->y << ' ';
                i += 2;
            } else
                data << "L" << node->x << ',' << node->y << ' ';
        }
        if (subPath->closed)
            data << "Z ";
    }
    WriteFileText(home / "ours.txt", data.str());

    const std::string script = std::string(NUBO_TEST_DATA_DIR) + "/../workspace/trace_reference.py";
    // The report's path becomes $0 for the shell and the script with its arguments becomes "$@",
    // so the output can be redirected without quoting any path. A failed run gives an empty
    // string, which skips the test further down.
    const auto measure = [&](std::vector<std::string> arguments, const fs::path& report) {
        arguments.insert(arguments.begin(), {"sh", "-c", "/usr/bin/python3 \"$@\" > \"$0\"", report.string(), script});
        return RunProgram(arguments) == 0 ? ReadFileText(report) : std::string();
    };
    char alpha[32], tolerance[32];
    std::snprintf(alpha, sizeof alpha, "%g", used.alphaMax);
    std::snprintf(tolerance, sizeof tolerance, "%g", used.optTolerance);
    const fs::path theirSvg = home / "potrace.svg";
    // potrace gets the same raster, speck size, corner setting and curve tolerance as the dialog
    // used, so a difference in the result comes from the tracing or the placing.
    if (RunProgram({"potrace", "-b", "svg", "-t", std::to_string(used.turdSize), "-a", alpha, "-O", tolerance, "-o",
                    theirSvg.string(), pbm.string()}) != 0)
        GTEST_SKIP() << "the potrace command is not installed";
    const std::string theirs = measure({theirSvg.string()}, home / "theirs.txt");
    // 160 x 120 pixels at 96 dpi: as many page units.
    const std::string ours = measure({(home / "ours.txt").string(), "160", "120"}, home / "ours-measured.txt");
    if (theirs.empty() || ours.empty())
        GTEST_SKIP() << "python3 with svgelements and shapely (python3-svgelements, python3-shapely) is not installed";
    size_t theirCount = 0, ourCount = 0;
    double theirShare = 0, ourShare = 0;
    // Each report starts with a count and a share, separated by white space.
    std::istringstream(theirs) >> theirCount >> theirShare;
    std::istringstream(ours) >> ourCount >> ourShare;
    EXPECT_EQ(ourCount, theirCount) << ours << " / " << theirs;
    // Compares the measured count with the path list itself, so an outline lost in writing the
    // path data would be noticed.
    EXPECT_EQ(ourCount, list->Count());
    // The tolerance is relative, half a per cent of potrace's share, and allows for the rounding
    // of coordinates in both texts.
    EXPECT_NEAR(ourShare, theirShare, theirShare * 0.005) << ours << " / " << theirs;
    // If both shares were 0 the comparison above would pass, so this makes sure that something was
    // really measured.
    EXPECT_GT(theirShare, 0.25);
}

// The value goes round in full: from the preference into the window at the start, and back into
// the preference and its storage when the window closes.
TEST_F(TraceDialogTest, TheModeIsTakenFromThePreferencesAtStartAndStoredAtClose)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.trace_m = 2;
    window->ApplyPreferences(true);
    EXPECT_EQ(window->traceParams.mode, 2);
    window->traceParams.mode = 1;
    window->CloseMainWindow(false);
    EXPECT_EQ(prefs.trace_m, 1);
    // The value in memory is overwritten first, so the 1 read back can have come from storage
    // alone.
    prefs.trace_m = 0;
    prefs.LoadFromRegistry();
    EXPECT_EQ(prefs.trace_m, 1) << "stored over a restart";
}

TEST_F(TraceDialogTest, BreakApartOutlinesGivesOneShapePerOutlineInAFolder)
{
    // Two black squares apart on white: one compound trace, or two shapes when broken apart.
    const std::string png = Picture("two.png", {"-size", "100x50", "xc:white", "-fill", "black", "-draw",
                                                "rectangle 10,10 40,40", "-draw", "rectangle 60,10 90,40"});
    if (png.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    RunDialog([&](HWND hwnd, CZR_NuboAutotrace4Dialog& dialog) {
        Choose(hwnd, png);
        CheckDlgButton(hwnd, CZR_NuboAutotrace4Dialog::kBreakApartItem, BST_CHECKED);
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    CZR_NuboObject* traced = Selected();
    ASSERT_NE(traced, nullptr);
    ASSERT_EQ(traced->GetChildCount(), 2u) << "one shape per square";
    // The count of children alone would not show how the outlines are shared out, so each shape is
    // checked to hold exactly one.
    for (size_t i = 0; i < 2; ++i) {
        const CZR_NuboPathList* list = traced->GetChild(static_cast<long>(i))->GetPathList(kOutlineDisplayed);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 1u) << i;
    }
    EXPECT_TRUE(window->Undo());
    EXPECT_EQ(Page()->GetSelection().Count(), 0u) << "one step took the pieces away";
}

} // namespace unity_TraceDialogTest
