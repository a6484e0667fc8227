// The panes of "Cut Settings" and what they send: the General pane's material controls and
// connection choices, presets, the Extras pane's copies, the Tiles pane, the per-pass prompts and
// the connection test. The cuts go to real drivers on pseudo-terminals.

#include "core/AppFolders.h"
#include "cutui/NuboCutAddPreset4Dialog.h"
#include "cutui/NuboCutColorJobDialog.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboTestConnectionDialog.h"
#include "devices/finder/BluetoothDiscovery.h"
#include "document/NuboTileLayout.h"
#include "document/PenLibrary.h"
#include "platform/window/Window.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <cstdlib>
#include <vector>

namespace unity_CutSettingsPanesTest {

using namespace cuttest;

namespace {

using Pane = CZR_NuboCutSettings2Pane_General4;
using M = CZR_NuboCutSettingsMaterialControls4;

std::u16string TextOf(HWND window)
{
    char16_t buffer[512] = {};
    GetWindowTextW(window, buffer, 511);
    return buffer;
}

std::u16string ItemText(HWND dialog, int id)
{
    return TextOf(GetDlgItem(dialog, id));
}

// What a user's pick in a drop list sends.
void Pick(HWND dialog, int id, int entry)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// What a user's click on a check box does.
void Tick(HWND dialog, int id, bool on)
{
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    Click(dialog, id);
}

// A drag of a slider to a position.
void Slide(HWND dialog, int id, int position)
{
    HWND slider = GetDlgItem(dialog, id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
}

void Type(HWND dialog, int id, const char16_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, id), text);
}

CZR_NuboCutSettings2Dialog* CutDialogOf(HWND window)
{
    return dynamic_cast<CZR_NuboCutSettings2Dialog*>(CZR_Dialog::FromWindow(window));
}

std::vector<std::u16string> ListTexts(HWND list)
{
    std::vector<std::u16string> out;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        out.push_back(text);
    }
    return out;
}

class CutPanesTest : public CutFlowTest {
protected:
    void TearDown() override
    {
        for (CZR_NuboCutter* cutter : added)
            Users()->RemoveCutter(cutter);
        CutFlowTest::TearDown();
    }

    // A catalogue brand on a serial line.
    CZR_NuboCutter* OnLine(int brand, const std::string& port)
    {
        CZR_NuboCutter* cutter = Brand(brand);
        EXPECT_TRUE(cutter);
        if (!cutter)
            return nullptr;
        CZR_NuboCutterSettings* model = cutter->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
        model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
        model->tool.blade_offset = 0.0;
        model->tool.blade_overcut = 0.0;
        model->cutmode = CZR_NuboCutterSettings::CUTMODE_WYSIWYG;
        added.push_back(cutter);
        return MakeActive(cutter);
    }

    std::vector<CZR_NuboCutter*> added;
};

long Span(const std::vector<PenPoint>& moves, bool alongX)
{
    long low = LONG_MAX, high = LONG_MIN;
    for (const PenPoint& p : moves)
        if (p.down) {
            low = std::min(low, alongX ? p.x : p.y);
            high = std::max(high, alongX ? p.x : p.y);
        }
    return high - low;
}

} // namespace

// The whole General pane on an AnaGraph: software speed and pressure with the sliders moved,
// "2 times", and two copies side by side; the cutter receives the shown values, each outline
// twice, and the copy one design width plus the spacing over.
TEST_F(CutPanesTest, ChoicesReachAnAnaGraphCutter)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192)); // two inches by one
    std::u16string speedShown, pressureShown, firstTab;
    headless->ScriptDialog(612, [&](HWND window) {
        CZR_NuboCutSettings2Dialog* dialog = CutDialogOf(window);
        ASSERT_TRUE(dialog && dialog->GetGeneralPane() && dialog->GetExtrasPane());
        HWND general = dialog->GetGeneralPane()->GetWindow();
        HWND extras = dialog->GetExtrasPane()->GetWindow();
        Tick(general, 1384, true);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(general, M::kSpeedItem)));
        Slide(general, M::kSpeedItem, 7);
        Slide(general, M::kPressureItem, 33);
        Pick(general, M::kMultiCutItem, 1);
        speedShown = ItemText(general, M::kSpeedTextItem);
        pressureShown = ItemText(general, M::kPressureTextItem);
        Tick(extras, CZR_NuboCutSettings2Pane_Weed::kCutCopiesItem, true);
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kMaterialWidthItem, u"24");
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kMaterialLengthItem, u"12");
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kColumnsItem, u"2");
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kRowsItem, u"1");
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kColumnSpacingItem, u"0.5");
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kRowSpacingItem, u"0.5");
        Click(window, 1369);
    });
    EXPECT_TRUE(workspace->CutWith());
    const std::string bytes = cutter.WaitQuiet();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(workspace->reports.empty());
    CZR_NuboCutter* anagraph = Brand(3);
    const CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    EXPECT_TRUE(model->use_software_speedforce);
    EXPECT_EQ(model->tool.passes, 2);
    EXPECT_EQ(speedShown, u"7");
    EXPECT_EQ(pressureShown, u"33");
    const std::string start = "IN;PA;US7;VS7;!FS33;";
    ASSERT_NE(bytes.find(start), std::string::npos) << bytes.substr(0, 80);

    const std::vector<PenPoint> moves = DecodePenMoves(bytes.substr(bytes.find(start)));
    int downs = 0;
    for (const PenPoint& p : moves)
        downs += p.down ? 1 : 0;
    // Four sides, twice over, for each of the two copies.
    EXPECT_GE(downs, 16);
    // Two copies across: one design width (2 in) plus 0.5 in spacing apart, at 1016 steps an
    // inch, whichever axis the roll runs along.
    const long across = std::max(Span(moves, true), Span(moves, false));
    EXPECT_NEAR(across, 2032 + 2540, 2);

    const std::filesystem::path plot = home / "received.plt";
    WriteFileText(plot, bytes.substr(bytes.find(start)));
    const int status = RunProgram({"hp2xx", "-q", "-m", "svg", "-f", (home / "received.svg").string(), plot.string()});
    if (status >= 0) {
        EXPECT_EQ(status, 0);
    }
}

// With "Cut Copies" off no copies are cut, whatever grid an earlier dialog left in the job.
TEST_F(CutPanesTest, CopiesOffCutsOneDesign)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    workspace->GetCutUI()->GetCutJob().columns = 3;
    workspace->GetCutUI()->GetCutJob().rows = 2;
    PressCutInDialog();
    EXPECT_TRUE(workspace->CutWith());
    const std::vector<PenPoint> moves = DecodePenMoves(cutter.WaitQuiet());
    EXPECT_NEAR(std::max(Span(moves, true), Span(moves, false)), 2032, 2);
    EXPECT_NEAR(std::min(Span(moves, true), Span(moves, false)), 1016, 2);
}

// The Extras pane's sums and checks, and "Match workspace dimensions".
TEST_F(CutPanesTest, ExtrasPaneGridAndMaterial)
{
    ASSERT_TRUE(MakeActive(Brand(3)));
    AddShape(MakeRect(96, 96, 288, 192));
    workspace->GetDocument()->SetMatSize(12000, 24000);
    std::u16string copySize, matchedWidth, matchedLength;
    bool tooWideShown = false;
    headless->ScriptMessageBoxForString(635, IDOK);
    headless->ScriptDialog(612, [&](HWND window) {
        CZR_NuboCutSettings2Dialog* dialog = CutDialogOf(window);
        ASSERT_TRUE(dialog && dialog->GetExtrasPane());
        CZR_NuboCutSettings2Pane_Weed* pane = dialog->GetExtrasPane();
        HWND extras = pane->GetWindow();
        EXPECT_EQ(SendMessageW(GetDlgItem(extras, pane->kCutCopiesItem), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(extras, pane->kColumnsItem)));
        Tick(extras, pane->kCutCopiesItem, true);
        Type(extras, pane->kMaterialWidthItem, u"24");
        pane->OnValueChanged(GetDlgItem(extras, pane->kMaterialWidthItem));
        Type(extras, pane->kColumnSpacingItem, u"0.5");
        pane->OnValueChanged(GetDlgItem(extras, pane->kColumnSpacingItem));
        Type(extras, pane->kColumnsItem, u"3");
        pane->OnValueChanged(GetDlgItem(extras, pane->kColumnsItem));
        copySize = ItemText(extras, pane->kCopySizeItem);
        // A 6 inch material is narrower than the grid.
        Type(extras, pane->kMaterialWidthItem, u"6");
        const size_t boxes = headless->MessageBoxTexts().size();
        pane->OnValueChanged(GetDlgItem(extras, pane->kMaterialWidthItem));
        tooWideShown = headless->MessageBoxTexts().size() == boxes + 1;
        Tick(extras, pane->kMatchWorkspaceItem, true);
        matchedWidth = ItemText(extras, pane->kMaterialWidthItem);
        matchedLength = ItemText(extras, pane->kMaterialLengthItem);
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_EQ(copySize.substr(0, 4), u"7.50");
    EXPECT_TRUE(tooWideShown);
    EXPECT_EQ(matchedWidth.substr(0, 5), u"24.00");
    EXPECT_EQ(matchedLength.substr(0, 5), u"12.00");
}

// Refused values put the job's value back and say why; typed numbers that are no numbers, or
// absurd ones, never reach the job.
TEST_F(CutPanesTest, ExtrasPaneRefusesBadValues)
{
    ASSERT_TRUE(MakeActive(Brand(3)));
    AddShape(MakeRect(96, 96, 288, 192));
    const std::u16string junk(600, u'9');
    struct Case {
        int item;
        const char16_t* text;
        unsigned message;
    };
    const Case cases[] = {
        {CZR_NuboCutSettings2Pane_Weed::kMaterialWidthItem, u"0", 629},
        {CZR_NuboCutSettings2Pane_Weed::kMaterialLengthItem, u"1001", 630},
        {CZR_NuboCutSettings2Pane_Weed::kColumnSpacingItem, u"-1", 631},
        {CZR_NuboCutSettings2Pane_Weed::kRowSpacingItem, u"nan", 632},
        {CZR_NuboCutSettings2Pane_Weed::kColumnsItem, junk.c_str(), 633},
        {CZR_NuboCutSettings2Pane_Weed::kRowsItem, u"0", 634},
    };
    for (const Case& c : cases)
        headless->ScriptMessageBoxForString(c.message, IDOK);
    CZR_NuboCutJob& job = workspace->GetCutUI()->GetCutJob();
    headless->ScriptDialog(612, [&](HWND window) {
        CZR_NuboCutSettings2Pane_Weed* pane = CutDialogOf(window)->GetExtrasPane();
        HWND extras = pane->GetWindow();
        Tick(extras, pane->kCutCopiesItem, true);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            Type(extras, c.item, c.text);
            EXPECT_TRUE(pane->OnValueChanged(GetDlgItem(extras, c.item)));
        }
        // An exponent is no plain decimal number: at most its leading digits count (and a one
        // inch material is narrower than the design).
        headless->ScriptMessageBoxForString(635, IDOK);
        Type(extras, CZR_NuboCutSettings2Pane_Weed::kMaterialWidthItem, u"1e308");
        pane->OnValueChanged(GetDlgItem(extras, CZR_NuboCutSettings2Pane_Weed::kMaterialWidthItem));
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_GE(job.matHeight, 1.0);
    EXPECT_LE(job.matWidth, 1000.0);
    EXPECT_GE(job.spacingX, 0.0);
    EXPECT_TRUE(std::isfinite(job.spacingY));
    EXPECT_GE(job.columns, 1);
    EXPECT_GE(job.rows, 1);
}

// "Cut Tiles" is kept for the program run by the click itself, also when the dialog is
// cancelled; two tiles with one left out cut one.
TEST_F(CutPanesTest, TilesPaneKeepsItsChoiceAndCutsTheTicked)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    CZR_NuboCutSettings2Pane_Tiles::CutTiles() = false;
    AddShape(MakeRect(96, 96, 192, 192));
    AddShape(MakeRect(480, 96, 576, 192));
    bool hiddenFirst = false;
    headless->ScriptDialog(612, [&](HWND window) {
        HWND tiles = CutDialogOf(window)->GetTilesPane()->GetWindow();
        hiddenFirst = !IsWindowVisible(GetDlgItem(tiles, CZR_NuboCutSettings2Pane_Tiles::kEditTilesItem));
        Tick(tiles, CZR_NuboCutSettings2Pane_Tiles::kCutTilesItem, true);
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_TRUE(hiddenFirst);
    EXPECT_TRUE(CZR_NuboCutSettings2Pane_Tiles::CutTiles());

    // Two tiles side by side over the two squares; the second is left out.
    CZR_NuboTileLayout& layout = workspace->GetDocument()->GetCurrentPage()->GetTileLayout();
    bool checkedAgain = false;
    headless->ScriptDialog(612, [&](HWND window) {
        HWND tiles = CutDialogOf(window)->GetTilesPane()->GetWindow();
        checkedAgain =
            SendMessageW(GetDlgItem(tiles, CZR_NuboCutSettings2Pane_Tiles::kCutTilesItem), BM_GETCHECK, 0, 0) ==
            BST_CHECKED;
        layout.ClearTiles();
        layout.AddTile(TileRect{0, 0, 336, 400});
        layout.AddTile(TileRect{336, 0, 900, 400})->active = 0;
        Click(window, 1369);
    });
    workspace->CutWith();
    EXPECT_TRUE(checkedAgain);
    const std::vector<PenPoint> moves = DecodePenMoves(cutter.WaitQuiet());
    // One square of one inch: 1016 steps on each side, not the 4 inches both would span.
    EXPECT_NEAR(std::max(Span(moves, true), Span(moves, false)), 1016, 2);
    CZR_NuboCutSettings2Pane_Tiles::CutTiles() = false;
}

// What a surface shows now, to see whether a later drawing changed it.
std::vector<uint8_t> Snapshot(const CZR_NuboGraphicsContext& context)
{
    cairo_surface_t* surface = context.GetSurface();
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return {};
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const size_t size = size_t(cairo_image_surface_get_stride(surface)) * size_t(cairo_image_surface_get_height(surface));
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>{};
}

void PressAt(HWND window, int x, int y)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The tile list lists the page's tiles; a tile unticked in it is left out of the job and the tile
// preview shows it at once; a tile switched in the preview is switched in the list; the wheel over
// the list scrolls it a row at a time.
TEST_F(CutPanesTest, TileListAndPreviewChooseTheTilesCut)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    CZR_NuboCutSettings2Pane_Tiles::CutTiles() = true;
    AddShape(MakeRect(96, 96, 192, 192));  // one inch square
    AddShape(MakeRect(480, 96, 672, 192)); // two inches by one
    CZR_NuboTileLayout& layout = workspace->GetDocument()->GetCurrentPage()->GetTileLayout();
    bool listed = false, unticked = false, previewFollowed = false, listFollowed = false;
    int wheelDown = -1, wheelOverPreview = -1, wheelUp = -1;
    bool scrolledRow = false;
    headless->ScriptDialog(612, [&](HWND window) {
        CZR_NuboCutSettings2Pane_Tiles* pane = CutDialogOf(window)->GetTilesPane();
        ASSERT_TRUE(pane);
        ASSERT_EQ(layout.GetTileCount(), 1u) << "the tiles follow the design";
        ASSERT_TRUE(layout.SplitAt(3.5, 1.5, kSplitAllVertical)); // one tile over each shape
        pane->RedrawTiles();
        CZR_NuboControlCutTiles& list = pane->GetTileList();
        CZR_NuboControlCutTilePreview& preview = pane->GetTilePreview();
        int width = 0, rows = 0;
        list.GetContentSize(width, rows);
        listed = rows == 2 && list.TileAt(10) == layout.GetTile(0) &&
                 list.TileAt(CZR_NuboControlCutTiles::kRowHeight + 10) == layout.GetTile(1) &&
                 !list.TileAt(2 * CZR_NuboControlCutTiles::kRowHeight + 10);

        // The check column of the first row: the first tile is left out.
        const std::vector<uint8_t> previewBefore = Snapshot(preview.GetSurface());
        PressAt(list.GetWindow(), 10, 40);
        unticked = layout.GetTile(0)->active == 0 && layout.GetTile(1)->active == 1;
        previewFollowed = !previewBefore.empty() && Snapshot(preview.GetSurface()) != previewBefore;

        // A press on the second tile in the preview: the list shows it unticked too.
        const std::vector<uint8_t> listBefore = Snapshot(list.GetBackBuffer());
        RECT client{};
        GetClientRect(preview.GetWindow(), &client);
        PressAt(preview.GetWindow(), client.right * 3 / 4, client.bottom / 2);
        listFollowed = layout.GetTile(1)->active == 0 && Snapshot(list.GetBackBuffer()) != listBefore;
        PressAt(preview.GetWindow(), client.right * 3 / 4, client.bottom / 2);

        // A wheel turn over the list scrolls it by one row whatever its size; over the preview not.
        ShowWindow(pane->GetWindow(), SW_SHOW);
        const auto wheel = [](HWND over, int delta) {
            RECT r{};
            GetClientRect(over, &r);
            POINT at{r.right / 2, r.bottom / 2};
            ClientToScreen(over, &at);
            SendMessageW(over, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(at.x, at.y));
        };
        wheel(list.GetWindow(), -360);
        wheelDown = pane->scrollBar.GetPosition();
        scrolledRow = list.TileAt(10) == layout.GetTile(1);
        wheel(preview.GetWindow(), 120);
        wheelOverPreview = pane->scrollBar.GetPosition();
        wheel(list.GetWindow(), 120);
        wheelUp = pane->scrollBar.GetPosition();
        Click(window, 1369);
    });
    workspace->CutWith();
    EXPECT_TRUE(listed);
    EXPECT_TRUE(unticked);
    EXPECT_TRUE(previewFollowed);
    EXPECT_TRUE(listFollowed);
    EXPECT_EQ(wheelDown, 1);
    EXPECT_TRUE(scrolledRow) << "the list shows the second tile first";
    EXPECT_EQ(wheelOverPreview, 1);
    EXPECT_EQ(wheelUp, 0);
    // Only the second shape is cut: two inches by one.
    const std::vector<PenPoint> moves = DecodePenMoves(cutter.WaitQuiet());
    EXPECT_NEAR(std::max(Span(moves, true), Span(moves, false)), 2032, 2);
    EXPECT_NEAR(std::min(Span(moves, true), Span(moves, false)), 1016, 2);
    CZR_NuboCutSettings2Pane_Tiles::CutTiles() = false;
}

// The material controls as a table of the brand's capabilities.
TEST_F(CutPanesTest, MaterialControlsFollowTheBrand)
{
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutter* anagraph = Brand(30);
    std::filesystem::create_directories(home / "presets");
    anagraph->LoadPresets(PathOf(home / "presets"), false);
    CZR_NuboCutMaterialPresetManager* presets = anagraph->GetMaterialPresets();
    ASSERT_TRUE(presets && presets->GetStandardCount() > 0);
    CZR_NuboCutMaterialPreset* standard = presets->GetStandardAt(0);
    anagraph->GetCurrentSettings()->tool.SetMaterialPreset(standard);
    int32_t customIndex = -1;
    presets->GetCustom(&customIndex);
    CZR_NuboCutJob job;
    CZR_NuboDevice driver;
    driver.cutter = anagraph;
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        HWND general = pane->GetWindow();
        // One tool: no "Tool:" and the several-tools bit clear.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(general, M::kToolCaptionItem)));
        EXPECT_EQ(pane->firstMask & M::kSeveralTools, 0u);
        const int shownPreset = static_cast<int>(SendMessageW(GetDlgItem(general, M::kPresetItem), CB_GETCURSEL, 0, 0));
        EXPECT_EQ(shownPreset, presets->IndexOf(standard));
        // The slider at the preset's own value changes nothing; another value picks the custom.
        pane->changed = false;
        Slide(general, M::kSpeedItem, anagraph->SpeedValueToStep(standard->speed));
        EXPECT_FALSE(pane->changed);
        EXPECT_EQ(SendMessageW(GetDlgItem(general, M::kPresetItem), CB_GETCURSEL, 0, 0), shownPreset);
        const int other = anagraph->SpeedValueToStep(standard->speed) == 2 ? 3 : 2;
        Slide(general, M::kSpeedItem, other);
        EXPECT_TRUE(pane->changed);
        EXPECT_EQ(SendMessageW(GetDlgItem(general, M::kPresetItem), CB_GETCURSEL, 0, 0), customIndex);
        EXPECT_EQ(presets->GetCustom(nullptr)->speed, anagraph->SpeedStepToValue(other));
        // Applying the standard preset again only updates the shown values.
        Pick(general, M::kPresetItem, shownPreset);
        EXPECT_EQ(SendMessageW(GetDlgItem(general, M::kSpeedItem), TBM_GETPOS, 0, 0),
                  anagraph->SpeedValueToStep(standard->speed));
        Click(window, 2);
    });
    CZR_NuboCutKnkOrbit2Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
    dialog.RunModal(612, nullptr);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A pass attached: tool 1 edits the pass's second record, any other index its first.
TEST(CutMaterialControls, AttachedPassRecords)
{
    CZR_NuboCutPass pass(CZR_NuboCutPass::kKindCut);
    CZR_NuboCutSettingsMaterialControls4 controls(nullptr, nullptr, nullptr);
    EXPECT_EQ(controls.GetToolRecord(1), nullptr);
    controls.AttachCutPass(&pass);
    EXPECT_EQ(controls.GetToolRecord(1), &pass.secondTool);
    EXPECT_EQ(controls.GetToolRecord(0), &pass.tool);
    EXPECT_EQ(controls.GetToolRecord(2), &pass.tool);
    EXPECT_EQ(controls.SetUnits(1), 2);
    EXPECT_DOUBLE_EQ(controls.unitFactor, 25.4);
    EXPECT_EQ(controls.SetUnits(7), 1);
    EXPECT_DOUBLE_EQ(controls.unitFactor, 25.4);
}

// Blade offsets typed in millimetres are stored in device steps, rounded half away from zero
// for negative values too; a text that is no number leaves the stored offset.
TEST_F(CutPanesTest, TypedOffsetsReachTheTool)
{
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutJob job;
    CZR_NuboDevice driver;
    driver.cutter = Brand(3);
    CZR_NuboCutterSettings* model = Brand(3)->GetCurrentSettings();
    std::vector<double> stored;
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        HWND general = pane->GetWindow();
        HWND edit = GetDlgItem(general, M::kBladeOffsetItem);
        for (const char16_t* text : {u"0.25", u"-0.25", u"nan", u"1e308"}) {
            Type(general, M::kBladeOffsetItem, text);
            pane->OnEditValue(0, edit);
            stored.push_back(model->tool.blade_offset);
        }
        Click(window, 2);
    });
    CZR_NuboCutSettings2Dialog dialog(workspace.get(), workspace->GetDocument(), &job, &driver);
    dialog.RunModal(612, nullptr);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_DOUBLE_EQ(stored[0], 10.0);
    EXPECT_DOUBLE_EQ(stored[1], -10.0);
    EXPECT_DOUBLE_EQ(stored[2], -10.0);
    EXPECT_TRUE(std::isfinite(stored[3]));
}

// The connection choices: the kinds the model offers in their order, "IP:" for TCP/IP,
// "<Auto Detect>" storing no port, and the advance amount shown in millimetres.
TEST_F(CutPanesTest, GeneralPaneConnectionChoices)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutterSettings* model = Brand(3)->GetCurrentSettings();
    model->connection_kinds = CZR_NuboCutterSettings::kOffersUsb | CZR_NuboCutterSettings::kOffersSerial |
                              CZR_NuboCutterSettings::kOffersTcpIp | CZR_NuboCutterSettings::kOffersBluetooth;
    model->aftercut = CZR_NuboCutterSettings::kAfterCutAdvance;
    model->aftercut_advance = 1.5;
    workspace->GetDocument()->SetUnits(kDocumentUnitsMillimetres);
    std::vector<std::u16string> kinds;
    std::u16string savedPortShown, tcpCaption, advanceShown;
    bool addressShown = false, portHidden = false;
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        HWND general = pane->GetWindow();
        kinds = ListTexts(GetDlgItem(general, Pane::kConnectionItem));
        // The saved line stays a choice although the system does not list it.
        HWND ports = GetDlgItem(general, Pane::kPortItem);
        const LRESULT selected = SendMessageW(ports, CB_GETCURSEL, 0, 0);
        const std::vector<std::u16string> portTexts = ListTexts(ports);
        if (selected >= 0 && selected < static_cast<LRESULT>(portTexts.size()))
            savedPortShown = portTexts[static_cast<size_t>(selected)];
        advanceShown = ItemText(general, Pane::kAdvanceItem);
        Pick(general, Pane::kConnectionItem, 2); // TCP/IP
        tcpCaption = ItemText(general, Pane::kPortCaptionItem);
        addressShown = IsWindowVisible(GetDlgItem(general, Pane::kAddressItem));
        portHidden = !IsWindowVisible(ports);
        Pick(general, Pane::kConnectionItem, 1); // serial again
        Pick(general, Pane::kPortItem, 0); // "<Auto Detect>"
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_EQ(kinds, (std::vector<std::u16string>{u"Bluetooth", u"Serial (COM)", u"TCP/IP", u"USB"}));
    EXPECT_NE(savedPortShown.find(Utf8ToUtf16(pty.SlavePath())), std::u16string::npos) << Utf16ToUtf8(savedPortShown);
    EXPECT_EQ(tcpCaption, u"IP:");
    EXPECT_TRUE(addressShown);
    EXPECT_TRUE(portHidden);
    EXPECT_EQ(advanceShown.substr(0, 5), u"38.10");
    workspace->GetDocument()->SetUnits(kDocumentUnitsInches);
}

// "<Auto Detect>" chosen and saved keeps no port; the saved advance goes back in inches.
TEST_F(CutPanesTest, AutoDetectStoresNoPort)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutterSettings* model = Brand(3)->GetCurrentSettings();
    model->aftercut = CZR_NuboCutterSettings::kAfterCutAdvance;
    model->aftercut_advance = 1.5;
    workspace->GetDocument()->SetUnits(kDocumentUnitsMillimetres);
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        pane->StoreControlsToTool();
        EXPECT_NEAR(model->aftercut_advance, 1.5, 1e-9);
        Pick(pane->GetWindow(), Pane::kPortItem, 0);
        pane->StoreControlsToTool();
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_FALSE(model->ports[CZR_NuboCutterSettings::PORT_SERIAL].HasPort());
    workspace->GetDocument()->SetUnits(kDocumentUnitsInches);
}

// A report of Bluetooth discovery reaches the pane that asked and never a pane that is gone.
TEST_F(CutPanesTest, BluetoothReportsForAGonePaneAreDropped)
{
    ASSERT_TRUE(MakeActive(Brand(3)));
    AddShape(MakeRect(96, 96, 288, 192));
    Brand(3)->GetCurrentSettings()->connection_kinds |= CZR_NuboCutterSettings::kOffersBluetooth;
    const std::u16string longName(300, u'n');
    size_t entries = 0;
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        HWND general = pane->GetWindow();
        Pick(general, Pane::kConnectionItem, 0); // Bluetooth
        CZR_DevicePortInfo found(kConnectionBluetooth);
        found.number = 42;
        found.name.Assign(longName.c_str());
        EXPECT_TRUE(nubo::devices::BluetoothDiscovery::Get().Report(found));
        entries = ListTexts(GetDlgItem(general, Pane::kPortItem)).size();
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_GE(entries, 2u);
    CZR_DevicePortInfo late(kConnectionBluetooth);
    late.number = 43;
    EXPECT_FALSE(nubo::devices::BluetoothDiscovery::Get().Report(late));
}

// A device path typed into the port box (a line the system does not list) is stored with the
// cutter, is what the cut goes to, and is offered again when the dialog opens next time.
TEST_F(CutPanesTest, TypedPortPathIsStoredAndCutTo)
{
    PtyPair listed, typed;
    ASSERT_TRUE(listed.IsValid() && typed.IsValid());
    LineReader old(listed.Master()), cutter(typed.Master());
    ASSERT_TRUE(OnLine(3, listed.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    const std::u16string path = Utf8ToUtf16(typed.SlavePath());
    headless->ScriptDialog(612, [&](HWND window) {
        HWND general = CutDialogOf(window)->GetGeneralPane()->GetWindow();
        Type(general, Pane::kPortItem, (u"  " + path + u" ").c_str());
        Click(window, 1369);
    });
    EXPECT_TRUE(workspace->CutWith());
    const std::string bytes = cutter.WaitQuiet();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_NE(bytes.find("IN;"), std::string::npos) << bytes.substr(0, 80);
    EXPECT_EQ(old.Bytes(), "");
    const CZR_DevicePortInfo& stored = Brand(3)->GetCurrentSettings()->ports[CZR_NuboCutterSettings::PORT_SERIAL];
    EXPECT_EQ(stored.path.ToWString(), path);
    EXPECT_TRUE(stored.HasPort());

    std::u16string shown;
    headless->ScriptDialog(612, [&](HWND window) {
        shown = ItemText(CutDialogOf(window)->GetGeneralPane()->GetWindow(), Pane::kPortItem);
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_EQ(shown, path);
}

// Paths that are no serial device are refused with a message at Test Connection and at Cut;
// the cut dialog stays open and nothing is sent or waited for. A device that cannot be opened
// is named at Test Connection; a cut leaves it to the cutter-not-found window.
TEST_F(CutPanesTest, PortsThatAreNoSerialDeviceAreRefused)
{
    const std::filesystem::path file = home / "not-a-port.txt";
    WriteFileText(file, "plain text");
    struct Case {
        std::string path;
        const char16_t* says;
        bool refusedAtCut;
    };
    const Case cases[] = {
        {file.string(), u"is not a serial device", true},
        {"/dev/null", u"is not a serial device", true},
        {home.string(), u"is not a serial device", true},
        {(home / "missing-port").string(), u"could not be opened", false},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int testResult = -1;
        bool stayedOpen = false;
        headless->ScriptDialog(612, [&](HWND window) {
            Pane* pane = CutDialogOf(window)->GetGeneralPane();
            Type(pane->GetWindow(), Pane::kPortItem, Utf8ToUtf16(c.path).c_str());
            headless->ScriptDialog(kTestConnectionTemplate, [](HWND question) { Click(question, IDOK); });
            headless->ScriptMessageBox(IDOK, c.says);
            pane->TestConnection();
            testResult = pane->lastTestResult;
            if (c.refusedAtCut) {
                headless->ScriptMessageBox(IDOK, c.says);
                Click(window, 1369);
                stayedOpen = IsWindow(window) && IsWindowVisible(window);
            } else {
                stayedOpen = true;
            }
            Click(window, 2);
        });
        workspace->CutWith();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(testResult, kConnectionTestPortRefused);
        EXPECT_TRUE(stayedOpen);
    }
}

// The connection test: Escape runs nothing, a pty cutter gets pen-up moves only, and a cutter
// that never answers is given up after the time-out.
TEST_F(CutPanesTest, ConnectionTest)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(OnLine(3, pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    int firstRun = -1;
    headless->ScriptDialog(612, [&](HWND window) {
        Pane* pane = CutDialogOf(window)->GetGeneralPane();
        headless->ScriptDialog(kTestConnectionTemplate, [](HWND question) { Click(question, IDCANCEL); });
        pane->TestConnection();
        firstRun = pane->lastTestResult;
        headless->ScriptDialog(kTestConnectionTemplate, [](HWND question) { Click(question, IDOK); });
        // The user is told what was sent.
        headless->ScriptMessageBox(IDOK, u"A move of a quarter inch and back");
        pane->TestConnection();
        EXPECT_EQ(pane->lastTestResult, kConnectionTestDone);
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the test ended without a word";
        Click(window, 2);
    });
    workspace->CutWith();
    EXPECT_EQ(firstRun, 0);
    const std::string bytes = cutter.WaitQuiet();
    EXPECT_NE(bytes.find("IN;"), std::string::npos);
    EXPECT_EQ(bytes.find("PD"), std::string::npos) << bytes;
    const std::vector<PenPoint> moves = DecodePenMoves(bytes);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.back().x, 0);
    EXPECT_EQ(moves.back().y, 0);
}

namespace {

// A cutter that never answers: the test blocks until it is told to stop.
class MuteDriver : public CZR_NuboDevice {
public:
    bool TestConnection(CZR_NuboDocument*) override
    {
        started = true;
        while (!IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return false;
    }
    std::atomic<bool> started{false};
};

} // namespace

TEST_F(CutPanesTest, MuteCutterTimesOut)
{
    MuteDriver mute;
    HWND owner = TopLevel(u"owner");
    headless->SetAutoAdvanceClock(true);
    const int result = RunConnectionTest(owner, &mute, nullptr, 50);
    EXPECT_TRUE(mute.started);
    EXPECT_EQ(result, kConnectionTestTimedOut);
    EXPECT_EQ(mute.progress, nullptr);
}

// The per-pass prompts: the counter, "Draw" for a pen pass, "<Default>" for a pass without a
// name; Stop and Skip store nothing in the pass.
TEST_F(CutPanesTest, PassPrompts)
{
    CZR_NuboCutter* anagraph = MakeActive(Brand(3));
    auto driver = std::unique_ptr<CZR_NuboDevice>(anagraph->CreateDevice());
    ASSERT_TRUE(driver);
    driver->cutter = anagraph;
    CZR_NuboCutJob job;
    for (int i = 0; i < 5; ++i)
        job.AddPass(std::make_unique<CZR_NuboCutPass>(i == 2 ? CZR_NuboCutPass::kKindDraw : CZR_NuboCutPass::kKindCut));
    job.passes[2]->pen = std::make_unique<CZR_NuboPen>();
    job.passes[2]->pen->name.Assign(u"Fine");
    job.passes[2]->pen->setName.Assign(u"Set A");
    CZR_NuboCutterSettings* model = anagraph->GetCurrentSettings();
    std::u16string counter, button, label, penName;
    headless->ScriptDialog(kPenJobPromptTemplate, [&](HWND prompt) {
        counter = ItemText(prompt, CZR_NuboCutColorJobDialog::kCounterItem);
        button = ItemText(prompt, CZR_NuboCutColorJobDialog::kCutItem);
        label = ItemText(prompt, CZR_NuboCutColorJobDialog::kPassLabelItem);
        penName = ItemText(prompt, CZR_NuboCutColorJobDialog4::kPenNameItem);
        Click(prompt, CZR_NuboCutColorJobDialog::kStopItem);
    });
    CZR_NuboCutColorJobDialog4 third(workspace->GetDocument(), driver.get(), &job, 2, model);
    EXPECT_EQ(third.RunModal(kPenJobPromptTemplate, nullptr), CZR_NuboCutColorJobDialog::kStopItem);
    EXPECT_EQ(counter, u"Job (3 of 5):");
    EXPECT_EQ(button, u"Draw");
    EXPECT_EQ(label, u"<Default>");
    EXPECT_EQ(penName, u"Fine / Set A");

    // Skip after moving a slider: the pass's record keeps what it had.
    const int32_t before = job.passes[0]->tool.speed;
    headless->ScriptDialog(kPenJobPromptTemplate, [&](HWND prompt) {
        button = ItemText(prompt, CZR_NuboCutColorJobDialog::kCutItem);
        Click(prompt, CZR_NuboCutColorJobDialog::kSkipItem);
    });
    CZR_NuboCutColorJobDialog4 first(workspace->GetDocument(), driver.get(), &job, 0, model);
    EXPECT_EQ(first.RunModal(kPenJobPromptTemplate, nullptr), CZR_NuboCutColorJobDialog::kSkipItem);
    EXPECT_EQ(button, u"Cut");
    EXPECT_EQ(job.passes[0]->tool.speed, before);
    EXPECT_EQ(job.passes[0]->materialPreset, nullptr);
}

// "Add Preset": an empty name and a factory name are refused, a user name asks before it is
// replaced, an unticked Speed is not carried, and both written files are well-formed XML; a
// folder that cannot be written is reported while the preset stays for the run.
TEST_F(CutPanesTest, AddPresetDialog)
{
    CZR_NuboCutter* brand = MakeActive(Brand(30));
    added.push_back(brand);
    CZR_NuboCutterSettings* model = brand->GetCurrentSettings();
    std::filesystem::create_directories(home / "presets");
    brand->LoadPresets(PathOf(home / "presets"), false);
    CZR_NuboCutMaterialPresetManager* presets = model->GetMaterialPresets();
    ASSERT_TRUE(presets && presets->GetStandardCount() > 0);
    const std::filesystem::path folder = home / "presets";
    std::filesystem::create_directories(folder);
    CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Presets] = PathOf(folder);
    const auto fresh = [&](const char16_t* name) {
        auto preset = std::make_unique<CZR_NuboCutMaterialPreset>(name, 5, 20, CZR_NuboCutMaterialPreset::kTypeCut);
        preset->standard = false;
        preset->availableFlags = preset->flags;
        return preset;
    };
    const std::u16string factory = presets->GetStandardAt(0)->name.ToWString();

    headless->ScriptMessageBoxForString(382, IDOK);
    headless->ScriptMessageBoxForString(133, IDOK);
    headless->ScriptDialog(kAddPresetTemplate, [&](HWND dialog) {
        Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, u"");
        Click(dialog, IDOK);
        Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, factory.c_str());
        Click(dialog, IDOK);
        Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, u"Thin Vinyl");
        Tick(dialog, 1169, false); // "Speed" unticked
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunAddMaterialPresetDialog(nullptr, workspace->GetDocument(), model, fresh(u"Custom")), 1);
    CZR_NuboCutMaterialPreset* added = presets->FindByNameNoCase(u"Thin Vinyl", nullptr);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->flags & CZR_NuboCutMaterialPreset::kFlagSpeed, 0u);
    EXPECT_NE(added->flags & CZR_NuboCutMaterialPreset::kFlagPressure, 0u);

    // The same user name again: No keeps the dialog open, Yes replaces.
    headless->ScriptMessageBoxForString(881, IDNO);
    headless->ScriptMessageBoxForString(881, IDYES);
    headless->ScriptDialog(kAddPresetTemplate, [&](HWND dialog) {
        Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, u"thin vinyl");
        Click(dialog, IDOK);
        Click(dialog, IDOK);
    });
    auto second = fresh(u"x");
    second->pressure = 44;
    EXPECT_EQ(RunAddMaterialPresetDialog(nullptr, workspace->GetDocument(), model, std::move(second)), 1);
    EXPECT_EQ(presets->FindByNameNoCase(u"Thin Vinyl", nullptr)->pressure, 44);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(RunProgram({"xmllint", "--noout", entry.path().string()}) > 0, false) << entry.path();

    // A folder that cannot be written: the error shows, the preset stays.
    if (geteuid() != 0) {
        chmod(folder.c_str(), 0500);
        std::filesystem::remove_all(folder / "unused");
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            chmod(entry.path().c_str(), 0400);
        headless->ScriptMessageBoxForString(62400, IDOK);
        headless->ScriptDialog(kAddPresetTemplate, [&](HWND dialog) {
            Type(dialog, CZR_NuboCutAddPreset4Dialog::kNameItem, u"Kept Anyway");
            Click(dialog, IDOK);
        });
        EXPECT_EQ(RunAddMaterialPresetDialog(nullptr, workspace->GetDocument(), model, fresh(u"y")), 1);
        EXPECT_TRUE(presets->FindByNameNoCase(u"Kept Anyway", nullptr));
        EXPECT_EQ(headless->PendingScripts(), 0u);
        chmod(folder.c_str(), 0700);
    }
}

// The Zing Orbit pane in "Normal" hides diameter and motor; "Cylinder" shows them. On the
// Silhouette pane "Test Cut" keeps the dialog open; on the others it ends it with 1905.
TEST_F(CutPanesTest, BrandPanes)
{
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutJob job;
    CZR_NuboDevice orbitDriver;
    orbitDriver.cutter = Brand(30);
    bool hiddenInNormal = false, shownInCylinder = false;
    headless->ScriptDialog(612, [&](HWND window) {
        auto* pane = dynamic_cast<CZR_NuboCutSettings2Pane_General4_KnkOrbit*>(CutDialogOf(window)->GetGeneralPane());
        if (pane) {
            HWND general = pane->GetWindow();
            Pick(general, pane->kModeItem, 0);
            hiddenInNormal = !IsWindowVisible(GetDlgItem(general, pane->kDiameterItem)) &&
                             !IsWindowVisible(GetDlgItem(general, pane->kMotorItem));
            Pick(general, pane->kModeItem, 2);
            shownInCylinder = IsWindowVisible(GetDlgItem(general, pane->kDiameterItem));
        }
        Click(window, 2);
    });
    CZR_NuboCutKnkOrbit2Dialog orbit(workspace.get(), workspace->GetDocument(), &job, &orbitDriver);
    orbit.RunModal(612, nullptr);
    EXPECT_TRUE(hiddenInNormal);
    EXPECT_TRUE(shownInCylinder);

    int endCode = 0;
    CZR_NuboDevice plainDriver;
    plainDriver.cutter = Brand(3);
    CZR_NuboCutSettings2Dialog plain(workspace.get(), workspace->GetDocument(), &job, &plainDriver);
    plain.SetEndCodeTarget(&endCode);
    headless->ScriptDialog(612, [&](HWND window) { CutDialogOf(window)->GetGeneralPane()->OnTestCut(); });
    plain.RunModal(612, nullptr);
    EXPECT_EQ(endCode, 1905);

    endCode = 0;
    CZR_NuboCutSilhouette2Dialog silhouette(workspace.get(), workspace->GetDocument(), &job, &plainDriver);
    silhouette.SetEndCodeTarget(&endCode);
    bool stillOpen = false;
    // The plain driver cannot connect: the Silhouette's cutter-not-found dialog, and the cut dialog stays.
    bool notFound = false;
    headless->ScriptDialog(449, [&](HWND window) {
        notFound = true;
        Click(window, 1);
    });
    headless->ScriptDialog(612, [&](HWND window) {
        CutDialogOf(window)->GetGeneralPane()->OnTestCut();
        stillOpen = IsWindow(window) && endCode == 0;
        Click(window, 2);
    });
    silhouette.RunModal(612, nullptr);
    EXPECT_TRUE(notFound);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(endCode, 2);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

} // namespace unity_CutSettingsPanesTest
namespace unity_CutSettingsPanesTest {

// Plotter Generic HPGL on a serial line: the first byte is "IN;" (nothing before it, no NUL
// anywhere), and the outline lands where the page shows it, point for point as the Roland's:
// X along the page's x, Y up from the media edge, so a plot reader shows the page.
TEST_F(CutPanesTest, GenericHpglLandsAsThePageShows)
{
    std::map<int, std::vector<PenPoint>> drawn;
    AddShape(MakeRect(96, 96, 288, 192)); // x 1 to 3 in, y 1 to 2 in
    for (const int brand : {41, 48}) {
        SCOPED_TRACE(brand);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        LineReader cutter(pty.Master());
        ASSERT_TRUE(OnLine(brand, pty.SlavePath()));
        PressCutInDialog();
        EXPECT_TRUE(workspace->CutWith());
        const std::string bytes = cutter.WaitQuiet();
        ASSERT_FALSE(bytes.empty());
        if (brand == 41) {
            EXPECT_EQ(bytes.substr(0, 3), "IN;") << bytes.substr(0, 40);
            EXPECT_EQ(bytes.find('\0'), std::string::npos);
        }
        for (const PenPoint& p : DecodePenMoves(bytes.substr(bytes.find("PU"))))
            if (p.down)
                drawn[brand].push_back(p);
    }
    const std::vector<PenPoint>& generic = drawn[41];
    ASSERT_GE(generic.size(), 4u);
    long minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
    for (const PenPoint& p : generic) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Two inches along X from one inch in, one inch along Y.
    EXPECT_NEAR(minX, 1016, 1);
    EXPECT_NEAR(maxX, 3048, 1);
    EXPECT_NEAR(maxY - minY, 1016, 1);
    std::vector<std::pair<long, long>> a, b;
    for (const PenPoint& p : generic)
        a.emplace_back(p.x, p.y);
    for (const PenPoint& p : drawn[48])
        b.emplace_back(p.x, p.y);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    EXPECT_EQ(a, b);
}

} // namespace unity_CutSettingsPanesTest
