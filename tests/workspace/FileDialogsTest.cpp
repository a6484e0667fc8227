// The file dialogs headless on the real main window: the export save dialog's renaming and
// formats, the three options dialogs (values refused and taken, stored preferences, the files
// written), the open dialog's preview pane, the PDF page chooser, the missing-image question and
// the project information's inventories.

#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/files/NuboExportImageOptionsDialog.h"
#include "dialogs/files/NuboExportImageOptionsDialog4.h"
#include "dialogs/files/NuboExportPltOptionsDialog.h"
#include "dialogs/files/NuboExportSaveDialog.h"
#include "dialogs/files/NuboImageMissingDialog.h"
#include "dialogs/files/NuboImportPdfDialog.h"
#include "dialogs/files/NuboOpenFileDialog.h"
#include "dialogs/files/NuboProjectInfoDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "formats/pdf/PdfParser.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathList.h"
#include "imaging/MediaImporter.h"
#include "platform/window/Dialog.h"
#include "platform/window/FileChooser.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/formats/PdfTestDocuments.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/framework/Dialog.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/FileDialog.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace unity_FileDialogsTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Paths here hold narrow bytes, which are taken as UTF-8. The chooser scripts and control texts
// are compared in UTF-16, so expected paths go through this conversion first.
std::u16string U16(const fs::path& path)
{
    return Utf8ToUtf16(path.string());
}

// Reads the whole file in binary mode so that sizes and offsets match the disk. A file that cannot
// be opened gives an empty string rather than an error, so callers that care check for existence
// or size themselves.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The buffer starts zeroed, so a control that is absent or empty reads as an empty string. Texts
// longer than 255 characters come back cut.
std::u16string ItemText(HWND window, int id)
{
    char16_t text[256] = {};
    GetDlgItemTextW(window, id, text, 256);
    return text;
}

// Builds a 40 by 40 square with its corner at (left, 0) and hands ownership to the caller. The
// colour is a COLORREF, which keeps red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
std::unique_ptr<CZR_NuboObject> FilledRectangle(double left, COLORREF colour, int32_t fill = kFillColor)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, 0, left + 40, 40});
    shape->SetFillType(fill);
    shape->SetFillColor(colour);
    return shape;
}

// Where a preview drew ink (any channel darker than the light grid): the bounding box of those
// pixels and how many there are; none when the preview is blank.
struct Ink {
    // The count tells whether there was ink at all. The box means something only when it is above
    // zero; right and bottom start at -1 so that a first pixel at column or row 0 still raises
    // them.
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    int width = 0, height = 0;
};

// Scans the surface once and grows the box around the dark pixels. A surface that cannot be read
// returns width 0, which is why tests check the width before they rely on the box or on a count of
// zero.
Ink InkOf(const CZR_NuboGraphicsContext& surface)
{
    Ink ink;
    ImagePixels pixels;
    if (!surface.ToImage(pixels))
        return ink;
    ink.width = pixels.width;
    ink.height = pixels.height;
    // Left and top start past the last column and row, so the first ink pixel lowers them. On a
    // blank surface they stay there, with right and bottom still at -1.
    ink.left = pixels.width;
    ink.top = pixels.height;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
            // A pixel is background only when its first three channels all reach 200. Pure red
            // (255, 0, 0) therefore counts as ink although one channel is at full strength; the
            // fourth byte is ignored.
            if (p[0] >= 200 && p[1] >= 200 && p[2] >= 200)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// Uses the same threshold as InkOf for a single pixel. A point outside the surface, or a surface
// that cannot be read, also answers false, so an expected false needs a separate check that the
// surface has a size.
bool IsInk(const CZR_NuboGraphicsContext& surface, int x, int y)
{
    ImagePixels pixels;
    if (!surface.ToImage(pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return false;
    const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    return p[0] < 200 || p[1] < 200 || p[2] < 200;
}

// The view box has 96 units to the inch in both directions (192 / 2 and 96 / 1), so the red
// rectangle fills the drawing exactly. The size text "2.0 x 1.0 in." in the preview tests follows
// from it.
constexpr char kSvg[] = "<svg xmlns='http://www.w3.org/2000/svg' width='2in' height='1in' viewBox='0 0 192 96'>"
                        "<rect width='192' height='96' fill='red'/></svg>";

// Runs each test against a real workspace window, with a configuration folder of its own and
// default preferences. The helpers queue scripts for dialogs that come up later and imitate what a
// user does to their controls.
class FileDialogsTest : public UiTest {
protected:
    // The order matters: the configuration folder is redirected before the preferences are reset
    // and the window is created, so that what they look up under XDG_CONFIG_HOME lands in the
    // test's folder.
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        // The override is kept in a member rather than a local, because it has to last beyond
        // SetUp through the whole test.
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        GetNuboPreferences().ResetToDefaults();
        // The catalogue is started only if its group cannot be found yet. TearDown stops it, so
        // the next test in the same process comes through here again.
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        // A failed assertion in SetUp makes the framework skip the test body, so the tests can use
        // the window without checking it. TearDown still runs.
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        window->RegisterMediaImporters();
    }

    // Takes things down in the reverse order of SetUp: the window goes while the catalogue is
    // still running, and the base class comes last.
    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        MSG message;
        // Takes a quit message left in the queue by closing the main window. If it stayed, the
        // message loop of the next test in this process would end at once.
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    CZR_NuboPage* Page() { return window->GetDocument()->GetCurrentPage(); }

    // Runs script inside the dialog of the template when it comes up; a dialog the script leaves
    // open is cancelled.
    template <typename DialogType>
    void OnDialog(unsigned templateId, std::function<void(HWND, DialogType&)> script)
    {
        // The handler keeps its own copy of the script, but the scripts mostly capture locals of
        // the test by reference, so the dialog has to run before those locals go out of scope.
        // Scripts queued for the same template serve successive dialogs in order.
        headless->ScriptDialog(templateId, [script](HWND hwnd) {
            auto* dialog = dynamic_cast<DialogType*>(CZR_Dialog::FromWindow(hwnd));
            ASSERT_NE(dialog, nullptr);
            script(hwnd, *dialog);
            // The script may have closed the dialog, so the pointer is used only after the handle
            // proves to be a live window that still maps to the same object. Changing the order of
            // these three checks could touch a destroyed dialog.
            if (IsWindow(hwnd) && CZR_Dialog::FromWindow(hwnd) == dialog && !dialog->HasEnded())
                SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        });
    }

    // Sets the text and then sends the dialog the control notification with the box's handle,
    // which makes it read and check the value. Tests that want the value read at OK set the text
    // without this message.
    static void Type(HWND dialog, int id, const char16_t* text)
    {
        HWND box = GetDlgItem(dialog, id);
        SetWindowTextW(box, text);
        SendMessageW(dialog, kControlNotifyMessage, 0, reinterpret_cast<LPARAM>(box));
    }

    // CheckDlgButton changes the box but notifies nobody, so the click message is sent by hand.
    // The state is set to the one asked for, not toggled, and must be in place before the dialog
    // handles the click.
    static void Click(HWND dialog, int id, bool check)
    {
        CheckDlgButton(dialog, id, check ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    fs::path home;
    // Holds the environment overrides for the life of the fixture.
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

// Covers the save dialog twice: first its handler for a changed type, called directly without a
// window, then whole runs through a scripted chooser.
TEST_F(FileDialogsTest, TheSaveDialogRenamesByTypeAndTheFormatFollowsTheType)
{
    CZR_NuboExportSaveDialog dialog;
    std::vector<std::u16string> descriptions;
    for (const FileChooserFilter& filter : dialog.BuildFilters())
        descriptions.push_back(filter.description);
    // The order is part of the check, since the type indexes below count through this list from 1:
    // 4 is PNG and 7 is the plotter format.
    EXPECT_EQ(descriptions, (std::vector<std::u16string>{u"SVG (*.svg)", u"Bitmap (*.bmp)", u"JPEG (*.jpg)",
                                                         u"PNG (*.png)", u"ScanNCut (*.fcm)", u"TIFF (*.tiff)",
                                                         u"HPGL Plotter (*.plt)"}));
    struct Row {
        int filter;
        const char16_t* before;
        const char16_t* after;
    };
    // Only the text from the last dot on is replaced, so page.tar.svg keeps its .tar, and a name
    // without a dot gets the extension appended.
    const Row rows[] = {
        {4, u"Untitled.svg", u"Untitled.png"},
        {4, u"Untitled", u"Untitled.png"},
        // The only dot lies in a folder name: everything from it is replaced.
        {6, u"/home/my.designs/plan", u"/home/my.tiff"},
        {7, u"page.tar.svg", u"page.tar.plt"},
    };
    for (const Row& row : rows) {
        std::u16string name = row.before;
        // The name is passed by reference and changed in place. The same call makes the type the
        // selected one, which the format check below reads back.
        dialog.TypeChanged(nullptr, row.filter, name);
        EXPECT_EQ(name, row.after);
        // List position and format number differ for two entries: the fifth, ScanNCut, is format 5
        // and the sixth, TIFF, is format 4. The others are their position less one, so filter 4
        // gives format 3.
        static constexpr int kFormats[] = {0, 1, 2, 3, 5, 4, 6};
        EXPECT_EQ(dialog.FormatOfEntry(dialog.GetSelectedIndex()), kFormats[row.filter - 1]);
    }

    const fs::path folder = TestFolder();
    struct Answer {
        fs::path path;
        int format;
        const char* written;
    };
    // The extension decides the format of a typed name. The last name has none and becomes c.svg
    // with format 0, although the run before it chose TIFF and the loop above ended on the plotter
    // type.
    const Answer answers[] = {{folder / "a.fcm", 5, "a.fcm"}, {folder / "b.tiff", 4, "b.tiff"}, {folder / "c", 0, "c.svg"}};
    for (const Answer& answer : answers) {
        headless->ScriptChooser(u"save", {U16(answer.path)});
        CZR_NuboExportRequest request;
        ASSERT_TRUE(dialog.Show(request, window->GetWindow()));
        EXPECT_TRUE(request.chosen);
        EXPECT_EQ(request.format, answer.format);
        EXPECT_EQ(request.path.GetNativePath(), (folder / answer.written).string());
    }
    // An empty path in the script stands for a cancelled chooser. Show then answers false and the
    // request stays unchosen.
    headless->ScriptChooser(u"save", {u""});
    CZR_NuboExportRequest cancelled;
    EXPECT_FALSE(dialog.Show(cancelled, window->GetWindow()));
    EXPECT_FALSE(cancelled.chosen);
}

// Exports the page as PNG and as SVG through the full path of chooser, options dialog and writer.
// Programs from outside check the files where they are installed.
TEST_F(FileDialogsTest, ExportPicksFileAndTypeThenWritesWithTheChosenOptions)
{
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(0, 0x0000FF), 0, 0, 0));
    const fs::path folder = TestFolder();
    GetNuboPreferences().export_dpi = 300;
    GetNuboPreferences().export_bg_transparent = true;
    // The expectations in the script run only if the dialog appears, so this flag proves that it
    // did.
    bool shown = false;
    // Queued before the export starts, because ShowExportDialog returns only when both the chooser
    // and the options dialog are done.
    OnDialog<CZR_NuboExportImageOptionsDialog4>(kExportPictureOptionsTemplate, [&](HWND hwnd, auto& dialog) {
        shown = true;
        EXPECT_EQ(dialog.GetOptions().flags, kExportOptionsPng);
        EXPECT_EQ(ItemText(hwnd, CZR_NuboExportImageOptionsDialog4::kResolutionItem), u"300 DPI");
        EXPECT_EQ(ItemText(hwnd, CZR_NuboExportImageOptionsDialog4::kBackgroundItem), u"Transparent");
        EXPECT_GT(dialog.GetPreviewCount(), 0) << "auto preview renders as the dialog opens";
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    });
    headless->ScriptChooser(u"save", {U16(folder / "page.png")});
    EXPECT_TRUE(window->ShowExportDialog(0));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(fs::exists(folder / "page.png"));
    // An outside reader agrees: the mat at 300 dots per inch, said in the file, with an alpha channel.
    if (RunProgram({"sh", "-c", "command -v identify >/dev/null"}) == 0) {
        const fs::path report = folder / "identify.txt";
        // The two paths are passed as $0 and $1 rather than pasted into the command, so spaces or
        // quotes in the folder name cannot break it.
        ASSERT_EQ(RunProgram({"sh", "-c", "identify -units PixelsPerInch -format '%w %x %[channels]' \"$0\" > \"$1\"",
                              (folder / "page.png").string(), report.string()}),
                  0);
        const std::string text = Bytes(report);
        // The mat width is in thousandths of an inch: a width of 12000 would be 12 inches, or 3600
        // pixels at 300 dots per inch.
        const long width = std::lround(window->GetDocument()->GetMatWidth() / 1000.0 * 300);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // report begins with the width and the resolution.
        EXPECT_EQ(text.rfind(std::to_string(width) + " 300", 0), 0u) << text;
        // The letter is looked for in the channel list, where an alpha channel shows up as in
        // srgba.
        EXPECT_NE(text.find("a"), std::string::npos) << text;
    }

    // SVG: Design Space locks the resolution at 72, which OK stores; the file is well-formed XML.
    GetNuboPreferences().export_dpi = 200;
    // The stored 200 is no choice the SVG dialog shows, so its list opens on the first entry.
    OnDialog<CZR_NuboExportImageOptionsDialog>(kExportSvgOptionsTemplate, [&](HWND hwnd, auto&) {
        HWND list = GetDlgItem(hwnd, CZR_NuboExportImageOptionsDialog::kResolutionItem);
        EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0) << "a stored 200 shows 72 DPI";
        // Moves the list away from the first entry. Without this the next check would hold even if
        // ticking Design Space did nothing to the selection.
        SendMessageW(list, CB_SETCURSEL, 5, 0);
        Click(hwnd, CZR_NuboExportImageOptionsDialog::kDesignSpaceItem, true);
        EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
        EXPECT_FALSE(IsWindowEnabled(list));
        Click(hwnd, CZR_NuboExportImageOptionsDialog::kDesignSpaceItem, false);
        EXPECT_TRUE(IsWindowEnabled(list));
        // Ticked again so that OK stores both the lock and its 72 DPI, which the checks after the
        // export read from the preferences.
        Click(hwnd, CZR_NuboExportImageOptionsDialog::kDesignSpaceItem, true);
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    });
    headless->ScriptChooser(u"save", {U16(folder / "page.svg")});
    EXPECT_TRUE(window->ShowExportDialog(0));
    EXPECT_EQ(GetNuboPreferences().export_dpi, 72);
    EXPECT_TRUE(GetNuboPreferences().export_svg_ds);
    ASSERT_TRUE(fs::exists(folder / "page.svg"));
    if (RunProgram({"sh", "-c", "command -v xmllint >/dev/null"}) == 0) {
        // With --noout the program only parses the file, and 0 means that it is well-formed XML.
        EXPECT_EQ(RunProgram({"xmllint", "--noout", (folder / "page.svg").string()}), 0);
    }
}

// Typed lengths are in the document's millimetres while the options and preferences hold inches,
// so each value is checked after conversion.
TEST_F(FileDialogsTest, PictureOptionsRefuseBadNumbersAndKeepWhatAPreviewRead)
{
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(0, 0x0000FF), 0, 0, 0));
    window->GetDocument()->SetUnits(kDocumentUnitsMillimetres);
    GetNuboPreferences().export_drop_shadow = true;
    // The chooser's answer is filled in by hand, so the export starts directly at the options
    // dialog.
    CZR_FileDialogResult chosen;
    chosen.chosen = true;
    chosen.path = PathOf(TestFolder() / "page.jpg");
    using D = CZR_NuboExportImageOptionsDialog4;
    OnDialog<D>(kExportPictureOptionsTemplate, [&](HWND hwnd, D& dialog) {
        EXPECT_EQ(SendMessageW(GetDlgItem(hwnd, D::kBackgroundItem), CB_GETCOUNT, 0, 0), 1)
            << "no transparency for JPEG";
        // 2.54 mm divided by 25.4 is 0.1 inch. The box is rewritten with three decimals and the
        // unit, which shows that the value was accepted.
        Type(hwnd, D::kBorderXItem, u"2.54");
        EXPECT_DOUBLE_EQ(dialog.GetOptions().borderX, 0.1);
        EXPECT_EQ(ItemText(hwnd, D::kBorderXItem), u"2.540 mm");
        // Opacity is typed in percent and held as a fraction. 150 is refused, so the option stays
        // at 0.5 and the box goes back to 50.0.
        Type(hwnd, D::kOpacityItem, u"150");
        EXPECT_DOUBLE_EQ(dialog.GetOptions().shadowOpacity, 0.5);
        EXPECT_EQ(ItemText(hwnd, D::kOpacityItem), u"50.0");
        Type(hwnd, D::kBlurItem, u"-1");
        EXPECT_DOUBLE_EQ(dialog.GetOptions().shadowBlur, 5.0);
        // A negative offset is valid, unlike the negative blur before it: -3 mm is kept as -3 /
        // 25.4 inches.
        Type(hwnd, D::kOffsetXItem, u"-3");
        EXPECT_DOUBLE_EQ(dialog.GetOptions().shadowOffsetX, -3 / 25.4);
        Type(hwnd, D::kBorderYItem, u"abc");
        EXPECT_DOUBLE_EQ(dialog.GetOptions().borderY, 0.0);
        // The count is taken just before the button is pressed, so only the preview asked for here
        // can satisfy the comparison. That preview is also what stores the values checked at the
        // end.
        const int before = dialog.GetPreviewCount();
        SendMessageW(hwnd, WM_COMMAND, D::kPreviewButtonItem, 0);
        EXPECT_GT(dialog.GetPreviewCount(), before);
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    // A cancelled options dialog still counts as success; the absent file shows that nothing was
    // exported.
    EXPECT_TRUE(window->ExportChosenFile(chosen, kExportFormatJpeg));
    EXPECT_FALSE(fs::exists(TestFolder() / "page.jpg"));
    // A preview read the controls: the cancelled dialog's values are the stored ones.
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    EXPECT_DOUBLE_EQ(prefs.export_crop_bx, 0.1);
    EXPECT_DOUBLE_EQ(prefs.export_drop_shadow_x, -3 / 25.4);
    EXPECT_DOUBLE_EQ(prefs.export_drop_shadow_opacity, 0.5);
    EXPECT_DOUBLE_EQ(prefs.export_drop_shadow_blur, 5.0);
}

// Opens the options twice for the same file. The first dialog is cancelled after an edit, and the
// second meets refused values before it writes the plot.
TEST_F(FileDialogsTest, PlotOptionsKeepTheirDefaultsOnCancelAndRefuseUnsoundValues)
{
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(0, 0x0000FF), 0, 0, 0));
    const fs::path plot = TestFolder() / "page.plt";
    using D = CZR_NuboExportPltOptionsDialog;
    OnDialog<D>(kExportPltOptionsTemplate, [&](HWND hwnd, D&) {
        EXPECT_EQ(ItemText(hwnd, D::kUnitsItem), u"1016");
        EXPECT_EQ(ItemText(hwnd, D::kCurveItem), u"Normal");
        EXPECT_EQ(ItemText(hwnd, D::kPenWidthItem), u"0.350");
        EXPECT_EQ(ItemText(hwnd, D::kVelocityItem), u"32");
        // This edit must be lost with the cancel. The second dialog falls back to 1016 and not to
        // 2000, which shows that it was.
        SetDlgItemTextW(hwnd, D::kUnitsItem, u"2000");
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(window->ExportPlt(PathOf(plot))) << "a cancel is no failure";
    EXPECT_FALSE(fs::exists(plot));

    OnDialog<D>(kExportPltOptionsTemplate, [&](HWND hwnd, D& dialog) {
        // Zero and an empty box are refused alike: OK leaves the dialog open and puts the accepted
        // number back in the box.
        for (const char16_t* units : {u"0", u""}) {
            SetDlgItemTextW(hwnd, D::kUnitsItem, units);
            SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
            EXPECT_FALSE(dialog.HasEnded());
            EXPECT_EQ(ItemText(hwnd, D::kUnitsItem), u"1016");
        }
        // A velocity of 0 is refused in the same way. The second OK comes without an edit and
        // succeeds, so the refusal must have restored a valid value; VS32 in the file shows that
        // it was 32.
        SetDlgItemTextW(hwnd, D::kVelocityItem, u"0");
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(dialog.HasEnded());
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    EXPECT_TRUE(window->ExportPlt(PathOf(plot)));
    const std::string text = Bytes(plot);
    // The file must begin with the values from the dialog: velocity 32 and pen width 0.350.
    EXPECT_EQ(text.rfind("IN;VS32,1;PW0.350,1;P0;", 0), 0u) << text.substr(0, 40);
    // Guards the subtraction below. With fewer than ten characters, size() - 10 would wrap round
    // and substr would throw.
    ASSERT_GE(text.size(), 10u);
    EXPECT_EQ(text.substr(text.size() - 10), "PU0,0;!PG;");
}

// Works through a cancel, a choice of several files and a run without the preview pane.
TEST_F(FileDialogsTest, TheOpenDialogAnswersThePathsInTheChoosersOrder)
{
    CZR_NuboOpenFileDialog dialog;
    FilePathList paths;
    headless->ScriptChooser(u"open", {u""});
    EXPECT_FALSE(dialog.Show(window->GetWindow(), 0));
    dialog.GetPaths(paths);
    EXPECT_EQ(paths.Count(), 0u);

    const fs::path folder = TestFolder();
    // The names are deliberately out of alphabetical order, so a dialog that sorted them would
    // fail the comparison. They are only names at this point; no file has been written.
    const std::vector<std::u16string> chosen = {U16(folder / "c.svg"), U16(folder / "a.svg"), U16(folder / "b.svg")};
    headless->ScriptChooser(u"open", chosen);
    ASSERT_TRUE(dialog.Show(window->GetWindow(), kOpenDialogMultiple | kOpenDialogSvg | kOpenDialogFonts));
    dialog.GetPaths(paths);
    ASSERT_EQ(paths.Count(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(paths.Get(i)->GetString(), chosen[i]);
    // With both the SVG and the font flag set, the first filter holds the SVG patterns alone.
    EXPECT_EQ(CZR_NuboOpenFileDialog::FiltersFor(kOpenDialogSvg | kOpenDialogFonts).front().patterns,
              (std::vector<std::u16string>{u"*.svg", u"*.svgz"}))
        << "the first filter bit wins";
    EXPECT_EQ(CZR_NuboOpenFileDialog::FiltersFor(0).size(), 13u);

    // Without the pane nothing is previewed, and the choice is the same.
    GetNuboPreferences().disable_open_preview = true;
    WriteFileText(folder / "a.svg", kSvg);
    headless->ScriptChooser(u"open", {U16(folder / "a.svg")});
    // A new dialog starts its count of files read at zero, and it is shown after the preference
    // that removes the pane was set.
    CZR_NuboOpenFileDialog plain;
    ASSERT_TRUE(plain.Show(window->GetWindow(), 0));
    EXPECT_EQ(plain.GetFilesRead(), 0);
    EXPECT_EQ(plain.GetFirstPath().GetString(), U16(folder / "a.svg"));
}

// Creates the pane without a chooser and calls the selection hook by hand, one file after another.
// What the pane keeps from the previous file is part of each check, so the order of the selections
// matters.
TEST_F(FileDialogsTest, ThePanePreviewsArtworkAndProjectsAndSurvivesHostileFiles)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "Plan", kSvg);
    // Produces Plan.SVGZ beside the plain file, which -k keeps. The preview has to unpack the
    // drawing and accept the extension in capitals.
    ASSERT_EQ(RunProgram({"gzip", "-k", "-S", ".SVGZ", (folder / "Plan").string()}), 0);
    WriteFileText(folder / "photo.png", "not even a picture");
    // This loop has no exit, so the preview returns only if the interpreter stops it by some
    // limit.
    WriteFileText(folder / "endless.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n{ 1 pop } loop\n");
    // The first loop leaves each of its counters on the stack, 100,000,001 numbers in all, so this
    // file presses on memory where the one above presses on time.
    WriteFileText(folder / "greedy.eps", "%!PS\n0 1 100000000 { } for 1 1 1000000 { pop (abcdefgh) } for\n");
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(0, 0x0000FF), 0, 0, 0));
    headless->ScriptChooser(u"save", {U16(folder / "project.vkq4")});
    ASSERT_TRUE(window->SaveProjectAs());
    fs::copy_file(folder / "project.vkq4", folder / "Plan.Zorp5");
    // The rectangle is 144 by 72 points, which is 2 by 1 inches like the SVG, so the same size
    // text is expected from either. Without gs the files made here are missing, and the checks for
    // them are passed over.
    if (RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", (folder / "one.pdf").string(), "-c",
                    "72 72 144 72 rectfill showpage"}) == 0) {
        const std::string pdf = Bytes(folder / "one.pdf");
        // The first half of the bytes loses the cross-reference table and the trailer, which stand
        // at the end of a PDF.
        WriteFileText(folder / "cut.pdf", pdf.substr(0, pdf.size() / 2));
        // A newer Illustrator file is PDF, which the PostScript interpreter refuses.
        fs::copy_file(folder / "one.pdf", folder / "art.ai");
    }

    CZR_NuboOpenFileDialog dialog;
    FileChooserRequest request;
    // The pane calls back into the dialog through this hook, so the dialog has to outlive it. The
    // pane is destroyed below while the dialog still exists.
    request.hook = &dialog;
    request.paneSize = SIZE{CZR_NuboOpenFileDialog::kPaneWidth, CZR_NuboOpenFileDialog::kPaneHeight};
    HWND pane = CreateFileChooserPane(request);
    ASSERT_TRUE(pane);
    EXPECT_EQ(IsDlgButtonChecked(pane, CZR_NuboOpenFileDialog::kPreviewBoxItem), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(pane, CZR_NuboOpenFileDialog::kOutlinesBoxItem), BST_CHECKED);

    EXPECT_EQ(InkOf(dialog.GetObjectView().GetSurface()).count, 0) << "nothing previewed yet";

    dialog.SelectionChanged(pane, U16(folder / "Plan.SVGZ"));
    EXPECT_EQ(dialog.GetSizeText(), u"2.0 x 1.0 in.");
    EXPECT_FALSE(dialog.IsImageViewShown());
    // Remembered so that later selections can be told apart: the same pointer means that the
    // drawing was kept, another that it was replaced.
    const CZR_NuboObject* artwork = dialog.GetPreviewedObject();
    ASSERT_NE(artwork, nullptr);
    // The 2 x 1 rectangle is drawn outlined across the fit width, half as high, centred.
    const CZR_NuboGraphicsContext& drawn = dialog.GetObjectView().GetSurface();
    const Ink outline = InkOf(drawn);
    // Shows that the surface was really read, since a failed read gives width 0 and the
    // comparisons below would mean nothing.
    ASSERT_GT(outline.width, 150);
    // The expected place is computed from the size of the surface itself, so the test holds for
    // any size of the view. The small tolerances leave room for the thickness and rounding of the
    // drawn line.
    const RECT fit = ObjectPreviewFitRect(outline.width, outline.height);
    EXPECT_GT(outline.count, 0);
    EXPECT_NEAR(outline.left, fit.left, 2);
    EXPECT_NEAR(outline.right, fit.right, 2);
    EXPECT_NEAR(outline.bottom - outline.top, (fit.right - fit.left) / 2, 3);
    EXPECT_NEAR((outline.top + outline.bottom) / 2, outline.height / 2, 2);
    // A point five pixels off the centre lies well inside the rectangle, so it is dark when the
    // shape is filled and light when only its outline is drawn.
    const int insideX = outline.width / 2 + 5;
    const int insideY = outline.height / 2 + 5;
    EXPECT_FALSE(IsInk(drawn, insideX, insideY)) << "outlines leave the inside blank";
    // Show Outlines unticked: the same artwork filled, at once.
    CheckDlgButton(pane, CZR_NuboOpenFileDialog::kOutlinesBoxItem, BST_UNCHECKED);
    // CheckDlgButton sends no notification, so the click is sent by hand. The surface is held by
    // reference, and the next check therefore sees the repainted view.
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboOpenFileDialog::kOutlinesBoxItem, BN_CLICKED), 0);
    EXPECT_FALSE(GetNuboPreferences().show_svg_preview_outlines);
    EXPECT_TRUE(IsInk(drawn, insideX, insideY));
    CheckDlgButton(pane, CZR_NuboOpenFileDialog::kOutlinesBoxItem, BST_CHECKED);
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboOpenFileDialog::kOutlinesBoxItem, BN_CLICKED), 0);
    EXPECT_FALSE(IsInk(drawn, insideX, insideY));
    // Pictures and fonts are no artwork: the pane keeps the drawing.
    dialog.SelectionChanged(pane, U16(folder / "photo.png"));
    EXPECT_EQ(dialog.GetPreviewedObject(), artwork);
    EXPECT_EQ(dialog.GetSizeText(), u"2.0 x 1.0 in.");
    // Hostile or broken files preview nothing, quickly; the drawing stays.
    WriteFileText(folder / "hollow.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\ntrailer << >>\n%%EOF\n");
    for (const char* name : {"endless.eps", "greedy.eps", "hollow.pdf"}) {
        SCOPED_TRACE(name);
        if (!fs::exists(folder / name))
            continue;
        // A file that yields no artwork clears the size text but leaves the earlier object in
        // place. A picture such as photo.png leaves even the text alone.
        dialog.SelectionChanged(pane, U16(folder / name));
        EXPECT_EQ(dialog.GetPreviewedObject(), artwork);
        EXPECT_EQ(dialog.GetSizeText(), u"");
    }
    // A PDF cut off half way is rebuilt from the objects it still holds, as viewers do.
    if (fs::exists(folder / "cut.pdf")) {
        dialog.SelectionChanged(pane, U16(folder / "cut.pdf"));
        EXPECT_NE(dialog.GetPreviewedObject(), artwork);
        EXPECT_EQ(dialog.GetSizeText(), u"2.0 x 1.0 in.");
        // The new drawing becomes the one to compare with, because the next file must replace this
        // one and not the first.
        artwork = dialog.GetPreviewedObject();
    }
    if (fs::exists(folder / "art.ai")) {
        dialog.SelectionChanged(pane, U16(folder / "art.ai"));
        EXPECT_NE(dialog.GetPreviewedObject(), artwork);
        EXPECT_EQ(dialog.GetSizeText(), u"2.0 x 1.0 in.");
        artwork = dialog.GetPreviewedObject();
    }
    // A project shows its stored picture, whatever version its extension names.
    dialog.SelectionChanged(pane, U16(folder / "Plan.Zorp5"));
    EXPECT_TRUE(dialog.IsImageViewShown());
    EXPECT_EQ(dialog.GetSizeText(), u"");

    // Unticked, nothing is read, but the views still switch; the box state is a preference.
    const int read = dialog.GetFilesRead();
    // The number of files read has just been noted. From here on selections may switch the views
    // but must not raise it.
    CheckDlgButton(pane, CZR_NuboOpenFileDialog::kPreviewBoxItem, BST_UNCHECKED);
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(CZR_NuboOpenFileDialog::kPreviewBoxItem, BN_CLICKED), 0);
    EXPECT_FALSE(GetNuboPreferences().show_svg_preview);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(pane, CZR_NuboOpenFileDialog::kOutlinesBoxItem)));
    const Ink cleared = InkOf(dialog.GetObjectView().GetSurface());
    EXPECT_EQ(cleared.count, 0) << "unticking Preview clears the drawing";
    EXPECT_NE(dialog.GetPreviewedObject(), nullptr) << "but the artwork stays held";
    // The extension alone picks the view while nothing is read: a drawing brings back the object
    // view and a project the picture view.
    dialog.SelectionChanged(pane, U16(folder / "Plan.SVGZ"));
    EXPECT_FALSE(dialog.IsImageViewShown());
    dialog.SelectionChanged(pane, U16(folder / "Plan.Zorp5"));
    EXPECT_TRUE(dialog.IsImageViewShown());
    EXPECT_EQ(dialog.GetFilesRead(), read);
    DestroyFileChooserPane(pane);

    // A second dialog finds the Preview box unticked, so the state comes from the preferences and
    // not from the first dialog.
    CZR_NuboOpenFileDialog again;
    request.hook = &again;
    pane = CreateFileChooserPane(request);
    ASSERT_TRUE(pane);
    EXPECT_EQ(IsDlgButtonChecked(pane, CZR_NuboOpenFileDialog::kPreviewBoxItem), BST_UNCHECKED);
    DestroyFileChooserPane(pane);
}

TEST_F(FileDialogsTest, ThePdfChooserReadsEachPageOnceAndImportsTheChosenOne)
{
    const fs::path pdf = TestFolder() / "ten.pdf";
    // Each page holds one square of 100 points at x = 72, raised by 20 points per page: page 3 has
    // it at y = 60.
    if (RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", pdf.string(), "-c",
                    "1 1 10 { 20 mul 72 exch 100 100 rectfill showpage } for"}) != 0)
        GTEST_SKIP() << "gs is missing";
    using D = CZR_NuboImportPdfDialog;
    OnDialog<D>(kImportPdfTemplate, [&](HWND hwnd, D& dialog) {
        EXPECT_EQ(ItemText(hwnd, D::kCountItem), u"of 10");
        EXPECT_EQ(dialog.GetCurrentPage(), 1);
        EXPECT_NE(dialog.GetShownObject(), nullptr);
        // Each page holds one square: the preview outlines it, fitted and centred.
        const Ink square = InkOf(dialog.GetPreviewView().GetSurface());
        // Rules out a surface that could not be read before its measurements are compared.
        ASSERT_GT(square.width, 100);
        const RECT fit = ObjectPreviewFitRect(square.width, square.height);
        // A square is limited by the height of the fit area, so its top and bottom touch the
        // area's edges, while its width is compared with its own height.
        EXPECT_NEAR(square.top, fit.top, 2);
        EXPECT_NEAR(square.bottom, fit.bottom, 2);
        EXPECT_NEAR(square.right - square.left, square.bottom - square.top, 3);
        EXPECT_FALSE(IsInk(dialog.GetPreviewView().GetSurface(), square.width / 2 + 5, square.height / 2 + 5))
            << "drawn as an outline";
        SendMessageW(hwnd, WM_COMMAND, D::kLastItem, 0);
        // Next on the last page stays there. Previous on page 1 is checked in the same way further
        // down.
        SendMessageW(hwnd, WM_COMMAND, D::kNextItem, 0);
        EXPECT_EQ(dialog.GetCurrentPage(), 10);
        EXPECT_EQ(ItemText(hwnd, D::kPageItem), u"10");
        // A number out of range is moved to the nearest page and written back: 25 becomes 10 and 0
        // becomes 1.
        Type(hwnd, D::kPageItem, u"25");
        EXPECT_EQ(ItemText(hwnd, D::kPageItem), u"10");
        Type(hwnd, D::kPageItem, u"0");
        EXPECT_EQ(ItemText(hwnd, D::kPageItem), u"1");
        EXPECT_EQ(dialog.GetCurrentPage(), 1);
        SendMessageW(hwnd, WM_COMMAND, D::kPreviousItem, 0);
        EXPECT_EQ(dialog.GetCurrentPage(), 1);
        // Pages 1 and 10 were shown, and page 1 twice, yet the count is 2.
        EXPECT_EQ(dialog.GetPagesRead(), 2) << "pages seen before are not read again";
        SendMessageW(hwnd, WM_COMMAND, D::kNextItem, 0);
        SendMessageW(hwnd, WM_COMMAND, D::kNextItem, 0);
        EXPECT_EQ(dialog.GetCurrentPage(), 3);
        SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    EXPECT_TRUE(window->ImportPdfFile(PathOf(pdf)));
    // Sums the objects one level below the root's own children, which is where the imported
    // artwork is counted.
    size_t objects = 0;
    for (size_t i = 0; i < Page()->GetRoot()->GetChildCount(); ++i)
        objects += Page()->GetRoot()->GetChild(static_cast<long>(i))->GetChildCount();
    EXPECT_EQ(objects, 1u) << "OK imports the page once";

    // Cancel places nothing.
    OnDialog<D>(kImportPdfTemplate, [](HWND hwnd, D&) { SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0); });
    // A cancel is reported as success, and the count of objects must still be the one from the
    // first import.
    EXPECT_TRUE(window->ImportPdfFile(PathOf(pdf)));
    size_t after = 0;
    for (size_t i = 0; i < Page()->GetRoot()->GetChildCount(); ++i)
        after += Page()->GetRoot()->GetChild(static_cast<long>(i))->GetChildCount();
    EXPECT_EQ(after, 1u);
}

// A page the importer refuses for one of its limits would leave the preview empty as a page without
// artwork does; the chooser says the importer's words instead, each time the page is shown or
// chosen, and never spends the refused page's work twice.
TEST_F(FileDialogsTest, ThePdfChooserSaysWhyAPageWasRefusedAndReadsItOnce)
{
    // Pages 2 and 4 hold one operator past the importer's limit; page 3 cuts 400 shadings to a
    // clip of 20,000 points, more fill work than one import does.
    std::string operators;
    // Each operator takes two bytes and there is one more than the limit, so the full length is
    // reserved up front and the long loop need not grow the string again and again.
    operators.reserve(2 * (CZR_PDFParser::kMaxOperators + 1));
    for (uint64_t i = 0; i <= CZR_PDFParser::kMaxOperators; ++i)
        operators += "n\n";
    std::string shaded;
    constexpr int kPoints = 20000;
    // The points run round a circle of radius 9000 about (10000, 10000), which spans 1000 to 19000
    // and so lies within the 20000 wide page. The first point starts the path and the others draw
    // lines.
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2.0 * M_PI * i / kPoints;
        char point[64];
        std::snprintf(point, sizeof point, "%.2f %.2f %s\n", 10000.0 + 9000.0 * std::cos(angle),
                      10000.0 + 9000.0 * std::sin(angle), i == 0 ? "m" : "l");
        shaded += point;
    }
    // Closes the path, makes it the clip and ends it without painting. Each shading that follows
    // is then filled through all 20,000 points.
    shaded += "h W n\n";
    for (int i = 0; i < 400; ++i)
        shaded += "/A sh\n";
    // The shared start of the page objects, ending just before the number of the content stream,
    // which is added for each page.
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20000 20000] "
                             "/Resources << /Shading << /A 9 0 R >> >> /Contents ";
    const fs::path pdf = TestFolder() / "refused.pdf";
    {
        std::ofstream out(pdf, std::ios::binary);
        // The objects are numbered from 1 in list order, and the references rely on it: pages 3, 4
        // and 5 use streams 6, 7 and 8, and page object 11 uses stream 7 again. Inserting an entry
        // means renumbering the references.
        out << pdftest::MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 11 0 R] /Count 4 >>",
            page + "6 0 R >>",
            page + "7 0 R >>",
            page + "8 0 R >>",
            pdftest::Stream("", "1000 1000 5000 5000 re f"),
            pdftest::Stream("", operators),
            pdftest::Stream("", shaded),
            "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [2000 0 18000 0] /Function 10 0 R >>",
            "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>",
            page + "7 0 R >>",
        });
    }
    const std::u16string tooManyOperators =
        u"The page holds more than 5,000,000 drawing operators, more than one import reads; nothing was imported.";
    const std::u16string tooMuchWork =
        u"The page's fills, clips and masks need more work than one import does; nothing was imported.";
    using D = CZR_NuboImportPdfDialog;
    const size_t before = headless->MessageBoxTexts().size();
    std::vector<std::u16string> said;
    OnDialog<D>(kImportPdfTemplate, [&](HWND hwnd, D& dialog) {
        ASSERT_NE(dialog.GetShownObject(), nullptr);
        EXPECT_EQ(headless->MessageBoxTexts().size(), before) << "a page that imports says nothing";
        // Runs one command with an answer ready for a message box and records what was said, or a
        // marker when no box came. A box that never appears also leaves its script waiting, which
        // the check for pending scripts after the import catches.
        auto go = [&](int command) {
            const size_t boxes = headless->MessageBoxTexts().size();
            headless->ScriptMessageBox(IDOK, u"nothing was imported");
            SendMessageW(hwnd, WM_COMMAND, command, 0);
            said.push_back(headless->MessageBoxTexts().size() > boxes ? headless->MessageBoxTexts().back()
                                                                       : u"(nothing said)");
        };
        // The steps go to page 2, to page 3, back to page 2, and then press OK there. Every one of
        // them must give a message, though only pages 1, 2 and 3 are read.
        go(D::kNextItem);
        EXPECT_EQ(dialog.GetShownObject(), nullptr);
        go(D::kNextItem);
        go(D::kPreviousItem);
        go(IDOK);
        EXPECT_FALSE(dialog.HasEnded()) << "a refused page is not imported";
        EXPECT_EQ(dialog.GetPagesRead(), 3) << "a refused page is not read again";
        // With Preview unticked, OK reads a page never shown itself and says the same.
        CheckDlgButton(hwnd, D::kPreviewBoxItem, BST_UNCHECKED);
        SendMessageW(hwnd, WM_COMMAND, D::kPreviewBoxItem, 0);
        // Sent without the helper, because moving to page 4 with Preview unticked must show no
        // box. Only the two presses of OK after it do.
        SendMessageW(hwnd, WM_COMMAND, D::kLastItem, 0);
        go(IDOK);
        go(IDOK);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(dialog.GetPagesRead(), 3);
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(window->ImportPdfFile(PathOf(pdf)));
    // One text for each recorded step, in order: page 2, page 3, page 2 again, OK on page 2, and
    // OK twice on page 4.
    EXPECT_EQ(said, (std::vector<std::u16string>{tooManyOperators, tooMuchWork, tooManyOperators, tooManyOperators,
                                                 tooManyOperators, tooManyOperators}));
    EXPECT_EQ(headless->PendingScripts(), 0u);
    size_t objects = 0;
    for (size_t i = 0; i < Page()->GetRoot()->GetChildCount(); ++i)
        objects += Page()->GetRoot()->GetChild(static_cast<long>(i))->GetChildCount();
    EXPECT_EQ(objects, 0u) << "nothing was placed";
}

// Three pictures lack their files. The first is found again after a cancelled attempt, the second
// is skipped and the third is found at once.
TEST_F(FileDialogsTest, MissingPicturesAreAskedForOneByOne)
{
    const fs::path folder = TestFolder();
    ASSERT_EQ(RunProgram({"convert", "-size", "8x8", "xc:red", (folder / "found.png").string()}), 0);
    std::vector<CZR_NuboObjectImage*> pictures;
    for (const char* name : {"first.jpg", "second.jpg", "third.jpg"}) {
        auto picture = std::make_unique<CZR_NuboObjectImage>();
        picture->SetSourceFile(PathOf(folder / "gone" / name));
        // The folder named here is never created, so neither the picture nor its thumbnail exists.
        picture->SetStoredFiles(PathOf(folder / "gone" / "thumb.png"), PathOf(folder / "gone" / name));
        // The plain pointer is taken before the object is moved to the page. It is used after the
        // dialogs to look at the picture again.
        pictures.push_back(picture.get());
        ASSERT_TRUE(window->AddObjectToPage(std::move(picture), 0, 0, 0));
    }
    using D = CZR_NuboImageMissingDialog;
    std::vector<std::u16string> asked;
    OnDialog<D>(kImageMissingTemplate, [&](HWND hwnd, D& dialog) {
        asked.push_back(ItemText(hwnd, D::kMissingPathItem));
        // Cancelling the open dialog comes back here, unchanged.
        headless->ScriptChooser(u"open", {u""});
        // The open dialog that comes up here is answered with a cancel, so the question must
        // remain with the same path and can be answered again.
        SendMessageW(hwnd, WM_COMMAND, D::kRelocateItem, 0);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(ItemText(hwnd, D::kMissingPathItem), asked.back());
        headless->ScriptChooser(u"open", {U16(folder / "found.png")});
        SendMessageW(hwnd, WM_COMMAND, D::kRelocateItem, 0);
        EXPECT_TRUE(dialog.HasEnded());
    });
    // Cancelling skips this one picture and does not end the round, since the third must still be
    // asked for.
    OnDialog<D>(kImageMissingTemplate, [&](HWND hwnd, D&) {
        asked.push_back(ItemText(hwnd, D::kMissingPathItem));
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    OnDialog<D>(kImageMissingTemplate, [&](HWND hwnd, D&) {
        asked.push_back(ItemText(hwnd, D::kMissingPathItem));
        headless->ScriptChooser(u"open", {U16(folder / "found.png")});
        SendMessageW(hwnd, WM_COMMAND, D::kRelocateItem, 0);
    });
    window->ResolveMissingFiles();
    // All scripts were used, so three questions came up and each open dialog was really shown.
    EXPECT_EQ(headless->PendingScripts(), 0u);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], U16(folder / "gone" / "first.jpg"));
    EXPECT_EQ(asked[2], U16(folder / "gone" / "third.jpg"));
    // A PNG for a missing JPEG is taken; the skipped one is left as it was.
    EXPECT_TRUE(IsRegularFile(pictures[0]->GetImageFile()));
    EXPECT_FALSE(IsRegularFile(pictures[1]->GetImageFile()));
    EXPECT_TRUE(IsRegularFile(pictures[2]->GetImageFile()));
}

// Fills two pages with known numbers of shapes, then compares the lists for one page and for all
// pages with them.
TEST_F(FileDialogsTest, ProjectInfoCountsColoursFontsAndStonesPerPageAndForAllPages)
{
    CZR_NuboDocument& document = *window->GetDocument();
    CZR_NuboPage* first = document.GetCurrentPage();
    constexpr COLORREF kRed = 0x0000FF;
    constexpr COLORREF kBlue = 0xFF0000;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(i * 50, kRed), 0, 0, 0));
    // The gradient shape is blue, so it would appear as an additional row if gradients were
    // counted.
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(200, kBlue, kFillGradient), 0, 0, 0));
    // The larger stone is added first, so the list, which shows 2.80 mm before 3.00 mm, cannot
    // simply follow the order of creation.
    for (double size : {3.0, 2.8}) {
        auto line = std::make_unique<CZR_NuboObjectShape>();
        line->OwnPathList().AddRectangle(ShapeRect{0, 100, 300, 101});
        // Without a fill these shapes add nothing to the colour list, but their blue still names
        // the colour of the stones.
        line->SetFillType(kFillNone);
        line->SetFillColor(kBlue);
        CZR_NuboRhinestoneSettings settings;
        settings.stoneSize = size;
        ASSERT_TRUE(line->SetRhinestoneSettings(&settings, true));
        ASSERT_TRUE(window->AddObjectToPage(std::move(line), 0, 0, 0));
    }
    // The new page becomes the current one, so the shapes added next go there. The first page is
    // made current again afterwards, because the dialog opens on the current page.
    CZR_NuboPage* second = document.AddPage(true);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(i * 50, kRed), 0, 0, 0));
    ASSERT_TRUE(window->AddObjectToPage(FilledRectangle(200, kBlue), 0, 0, 0));
    document.SetCurrentPage(first);

    using D = CZR_NuboProjectInfoDialog;
    using Rows = std::vector<std::vector<std::u16string>>;
    OnDialog<D>(kProjectInfoTemplate, [&](HWND, D& dialog) {
        auto& colours = dialog.GetColors();
        EXPECT_EQ(colours.GetRows(), (Rows{{u"FF 00 00", u"2"}})) << "gradients are not counted";
        EXPECT_EQ(colours.GetCountText(), u"1");
        // Choice 2 is the second page and choice 0 all pages together. The totals are the sums: 2
        // + 3 red shapes make 5, and the only solid blue one is on the second page.
        colours.ShowChoice(2);
        EXPECT_EQ(colours.GetRows(), (Rows{{u"FF 00 00", u"3"}, {u"00 00 FF", u"1"}}));
        colours.ShowChoice(0);
        EXPECT_EQ(colours.GetRows(), (Rows{{u"FF 00 00", u"5"}, {u"00 00 FF", u"1"}}));
        EXPECT_EQ(colours.GetPagesCounted(), 2) << "each page is counted once";
        auto& stones = dialog.GetRhinestones();
        const Rows rows = stones.GetRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0], u"00 00 FF");
        EXPECT_EQ(rows[0][1], u"2.80 mm");
        EXPECT_EQ(rows[1][1], u"3.00 mm");
        // The number of stones on each line is left open. The test only asks that there are some
        // and that the count text equals the sum of the rows.
        const long total = std::stol(Utf16ToUtf8(rows[0][2])) + std::stol(Utf16ToUtf8(rows[1][2]));
        EXPECT_GT(total, 0);
        EXPECT_EQ(stones.GetCountText(), Utf8ToUtf16(std::to_string(total))) << "the count text is the total";
        EXPECT_TRUE(dialog.GetFonts().GetRows().empty());
        // The title is typed straight into the notes pane. OK carries it into the document, where
        // it is read after the dialog has closed.
        SetDlgItemTextW(dialog.GetNotes().GetWindow(), CZR_NuboProjectInfoPane_Notes::kTitleItem, u"Garden sign");
        SendMessageW(dialog.GetWindow(), WM_COMMAND, IDOK, 0);
    });
    window->ShowProjectInfo();
    EXPECT_EQ(document.GetProjectInfo().title.ToWString(), u"Garden sign");
    EXPECT_TRUE(document.GetProjectInfo().HasNotes());
}

} // namespace unity_FileDialogsTest
