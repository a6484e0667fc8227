// The weeding, rhinestone and tiling dialogs, driven mostly without a window: what they keep, what
// they refuse, and that Cancel leaves the page as it was.

#include "dialogs/objects/NuboRhinestoneDialog.h"
#include "dialogs/objects/NuboTilingDialog.h"
#include "dialogs/objects/NuboWeedDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectWeedBox.h"
#include "document/NuboPage.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "platform/window/MessageLoop.h"
#include "project/NuboZorpV5.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/dialogs/PreferencesTestSupport.h"
#include "tests/document/PageTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace unity_ProductionDialogsTest {

namespace {

// Stands in for the main window towards the dialogs. It answers their questions from public
// members that a test sets, ignores redraw requests, and records undo labels and actions so that a
// test can see whether a dialog made a step.
class ProductionHost : public CZR_NuboObjectsHost {
public:
    explicit ProductionHost(CZR_NuboPage* page) : page(page) {}
    HWND GetWindow() override { return window; }
    CZR_NuboPage* GetCurrentPage() override { return page; }
    int GetDocumentUnit() override { return unit; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int) override
    {
        labels.push_back(labelId);
        // Each action is a RecordingUndo, which lets a test cast a pushed action back and ask for
        // its entries.
        return std::make_unique<RecordingUndo>();
    }
    // The host keeps ownership, so the actions can still be examined after the dialog is gone.
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override {}
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }

    CZR_NuboPage* page;
    // Stays null for tests that call the dialog's methods directly. Tests that run the dialog
    // modally set it to a real top-level window.
    HWND window = nullptr;
    // 0 means inches and 1 millimetres, as the border test shows.
    int unit = 0;
    std::vector<unsigned> labels;
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
};

// A design from (1, 1) to (3, 2) inches, selected.
CZR_NuboObjectShape* AddDesign(PageFixture& f)
{
    // Document units are 96 to the inch: 96 is 1 inch, 192 is 2 and 288 is 3. The dialogs' own
    // values are in inches.
    CZR_NuboObjectShape* shape = f.Layer(MakeRect(96, 96, 288, 192));
    f.selection.Select(shape, false, false);
    return shape;
}

void ExpectBox(const PathBox& box, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(box.minX, left, 1e-9);
    EXPECT_NEAR(box.minY, top, 1e-9);
    EXPECT_NEAR(box.maxX, right, 1e-9);
    EXPECT_NEAR(box.maxY, bottom, 1e-9);
}

// Everything a tile layout keeps, to compare two states of it.
std::vector<double> LayoutPrint(const CZR_NuboTileLayout& layout)
{
    // The order matters to the tiling test, which replaces element 7, the column overlap, by its
    // index. A new field belongs after it, or that index has to change too.
    std::vector<double> print{layout.margin, double(layout.columnMode), double(layout.rowMode),
                              double(layout.columnCount), double(layout.rowCount), layout.columnSize,
                              layout.rowSize, layout.columnOverlap, layout.rowOverlap,
                              double(layout.columnOverlapOn), double(layout.rowOverlapOn)};
    // The tiles follow the eleven settings with five numbers each, so layouts with different tile
    // counts differ already in length.
    for (const auto& tile : layout.GetTiles())
        for (double v : {double(tile->left), double(tile->top), double(tile->right), double(tile->bottom),
                         double(tile->active)})
            print.push_back(v);
    return print;
}

std::u16string ComboText(HWND dialog, int item)
{
    // CB_GETLBTEXT is told no buffer size, so the entry must fit into 63 characters and the
    // terminator.
    char16_t text[64] = {};
    HWND combo = GetDlgItem(dialog, item);
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

std::u16string ItemText(HWND dialog, int item)
{
    char16_t text[64] = {};
    GetWindowTextW(GetDlgItem(dialog, item), text, 64);
    std::u16string shown = text;
    // Trailing blanks are dropped, so a field filled with spaces compares equal to an empty one.
    while (!shown.empty() && shown.back() == u' ')
        shown.pop_back();
    return shown;
}

class ProductionDialogsTest : public uitest::UiTest {};

// The rhinestone library is shared by the whole process. This empties it, adds one user set with a
// single square stone, and empties it again at the end. It has to be declared before the dialogs
// that use the stone, so that it is destroyed after them.
struct StoneSet {
    StoneSet()
    {
        CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
        CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
        auto stone = std::make_unique<CZR_NuboRhinestoneStone>();
        stone->object = MakeRect(0, 0, 10, 10);
        // Taken before the move, which leaves the local pointer empty. The stone itself stays at
        // its address, so this remains valid until the library is freed.
        first = stone.get();
        set->stones.push_back(std::move(stone));
    }
    ~StoneSet() { CZR_NuboRhinestoneLibrary::FreeRhinestoneSets(); }
    const CZR_NuboRhinestoneStone* first = nullptr;
};

} // namespace

// ---- Weeding ------------------------------------------------------------------------------------------------------------

class WeedingPreferencesTest : public preftest::PreferencesTest {};

// Uses the preferences fixture because the border offset is saved and loaded here and must go to
// the test's own store. The dialog works directly on the preference it is given, so an accepted
// entry shows in weed_bo at once.
TEST_F(WeedingPreferencesTest, BorderOffsetGrowsTheBoxAndOutlivesTheProgram)
{
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.weed_bo = 0.2;
    {
        CZR_NuboWeedDialog dialog(host, prefs.weed_bo, FilePath());
        ASSERT_NE(dialog.GetWeedBox(), nullptr);
        // The design from (1, 1) to (3, 2) grows by 0.2 on each side: 1 - 0.2 is 0.8, 3 + 0.2 is
        // 3.2 and 2 + 0.2 is 2.2.
        ExpectBox(dialog.GetWeedBox()->GetBox(), 0.8, 0.8, 3.2, 2.2);
        // Empty, not a number, negative, nan and too large for a double: each is refused and the
        // last good offset stays.
        for (const char16_t* bad : {u"", u"abc", u"-1", u"nan", u"1e400"}) {
            EXPECT_FALSE(dialog.SetBorderText(bad));
            EXPECT_DOUBLE_EQ(prefs.weed_bo, 0.2);
        }
        ASSERT_TRUE(dialog.SetBorderText(u"0.25"));
        ExpectBox(dialog.GetWeedBox()->GetBox(), 0.75, 0.75, 3.25, 2.25);
        // Cancel gives up the shape but not the offset: the 0.25 typed before it is what gets
        // saved below.
        dialog.OnCommand(IDCANCEL, DialogMessage());
        EXPECT_EQ(dialog.TakeResult(), nullptr); // Cancel adds nothing
    }
    ASSERT_TRUE(prefs.SaveToRegistry());
    // Set to another value first, so the 0.25 after the load can only have come from the store.
    prefs.weed_bo = 0.2;
    ASSERT_TRUE(prefs.LoadFromRegistry());
    EXPECT_DOUBLE_EQ(prefs.weed_bo, 0.25);
    // In millimetres the box takes millimetres.
    host.unit = 1;
    // The unit is changed before this dialog is made. It affects only what is typed and shown:
    // 12.7 mm divided by 25.4 is stored as 0.5 inches.
    CZR_NuboWeedDialog dialog(host, prefs.weed_bo, FilePath());
    EXPECT_DOUBLE_EQ(dialog.GetUnitFactor(), 25.4);
    ASSERT_TRUE(dialog.SetBorderText(u"12.7"));
    EXPECT_DOUBLE_EQ(prefs.weed_bo, 0.5);
}

// Drives the real window with mouse messages: a horizontal line is picked up, dropped elsewhere in
// another mode, and must be found as a vertical line in the finished box.
TEST_F(ProductionDialogsTest, WeedingLinePickedUpInModeSixBecomesVerticalOfKindThree)
{
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    host.window = TopLevel(u"Main", 0, 0, 900, 700);
    double offset = 0.25;
    CZR_NuboWeedDialog dialog(host, offset, FilePath());
    // Placed at x 2.0, y 1.5, the middle of the design, where the script later presses the mouse
    // button.
    ASSERT_TRUE(dialog.GetWeedBox()->AddHorizontalLine(0, 2.0, 1.5));
    // The script is only registered here. It runs once RunModal opens the dialog, so everything it
    // captures must live until then.
    headless->ScriptDialog(CZR_NuboWeedDialog::kTemplate, [&](HWND window) {
        EXPECT_EQ(ItemText(window, CZR_NuboWeedDialog::kBorderItem).substr(0, 5), u"0.250");
        SendMessageW(window, WM_COMMAND, 1081, 0);
        EXPECT_EQ(dialog.GetLineMode(), 6);
        // Client points of inches from the preview's own mapping (linear).
        CZR_NuboControlWeedPreview& preview = dialog.GetPreview();
        // Two known client points give the offset and scale of the preview on each axis. The
        // lambda below inverts them: x0 maps to 0 and x1 to 100, so a point halfway between maps
        // to 50. The test so depends on no fixed preview size.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        preview.ClientToInches(0, 0, x0, y0);
        preview.ClientToInches(100, 100, x1, y1);
        auto client = [&](double x, double y) {
            return MAKELPARAM(int(std::lround((x - x0) * 100.0 / (x1 - x0))),
                              int(std::lround((y - y0) * 100.0 / (y1 - y0))));
        };
        HWND previewWindow = GetDlgItem(window, CZR_NuboWeedDialog::kPreviewItem);
        // The press picks up the line where it lies, and the release at x 2.5 decides where it
        // goes. For a vertical line the release's y of 1.2 doesn't enter the checked position.
        SendMessageW(previewWindow, WM_LBUTTONDOWN, MK_LBUTTON, client(2.0, 1.5));
        SendMessageW(previewWindow, WM_LBUTTONUP, 0, client(2.5, 1.2));
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboWeedDialog::kTemplate, host.window, 2913), IDOK);
    CZR_NuboObjectWeedBox* box = dialog.GetWeedBox();
    ASSERT_NE(box, nullptr);
    // The line was moved and not copied: no horizontal line remains beside the vertical one.
    EXPECT_TRUE(box->HorizontalLines().empty());
    ASSERT_EQ(box->VerticalLines().size(), 1u);
    EXPECT_EQ(box->VerticalLines()[0]->Mode(), 3);
    // The mouse works in whole pixels, so the position can be off by a fraction of one; 0.05 inch
    // allows for that.
    EXPECT_NEAR(box->VerticalLines()[0]->x, 2.5, 0.05);
    std::unique_ptr<CZR_NuboObject> shape = dialog.TakeResult();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetName().ToWString(), u"<Weeding>");
    EXPECT_EQ(dialog.TakeResult(), nullptr); // handed over once
}

// The page has an object, but it is not selected. The dialog then has no box, and even OK must end
// without a shape.
TEST(WeedingDialog, NothingSelectedMakesNoShape)
{
    PageFixture f;
    f.Layer(MakeRect(0, 0, 10, 10));
    ProductionHost host(f.page);
    double offset = 0.2;
    CZR_NuboWeedDialog dialog(host, offset, FilePath());
    EXPECT_EQ(dialog.GetWeedBox(), nullptr);
    dialog.OnCommand(IDOK, DialogMessage());
    EXPECT_EQ(dialog.TakeResult(), nullptr);
}

// The outlines of a shape as JSON arrays of [x, y] points (document units).
std::string OutlinesJson(const CZR_NuboObject& shape)
{
    std::ostringstream out;
    // 17 significant digits are enough for a double to be read back from text exactly, so the
    // reference script works with the same numbers as the dialog.
    out.precision(17);
    out << "[";
    const CZR_NuboPathList* paths = shape.GetPathList(0);
    bool firstPath = true;
    // A shape without a path list is treated as one with no outlines and gives "[]".
    for (const CZR_NuboSubPath* sub : paths ? paths->SubPaths() : std::vector<CZR_NuboSubPath*>{}) {
        out << (firstPath ? "" : ",") << "[";
        firstPath = false;
        bool firstNode = true;
        for (const auto& node : sub->Nodes()) {
            out << (firstNode ? "" : ",") << "[" << node->x << "," << node->y << "]";
            firstNode = false;
        }
        out << "]";
    }
    out << "]";
    return out.str();
}

// Has the result checked by an independent geometry library: the design and the dialog's outlines
// are written to a file, and a Python script judges them and reports through its exit status.
TEST(WeedingReference, ShapelyFindsTheGrownBoxAndInsidePiecesWithinTheDesign)
{
    // An L of two rectangles; inside-only lines placed (clicked) inside both arms.
    PageFixture f;
    // In inches the upright arm covers x 1 to 1.5 and y 1 to 3, the foot x 1 to 3 and y 2.5 to 3.
    // They overlap in the corner, so a line there must be cut by the joined shape and not by each
    // rectangle.
    CZR_NuboObject* upright = f.Layer(MakeRect(96, 96, 144, 288));
    CZR_NuboObject* foot = f.Layer(MakeRect(96, 240, 288, 288));
    f.selection.Select(upright, false, false);
    f.selection.Select(foot, false, false);
    ProductionHost host(f.page);
    double offset = 0.3;
    CZR_NuboWeedDialog dialog(host, offset, FilePath());
    CZR_NuboObjectWeedBox* box = dialog.GetWeedBox();
    ASSERT_NE(box, nullptr);
    // At y 2.0 only the upright is met, giving a piece from x 1 to 1.5. At y 2.75 the foot gives
    // one from x 1 to 3, and at x 2.5 the vertical line gives one from y 2.5 to 3. That makes the
    // three pieces stated in the case file.
    ASSERT_TRUE(box->AddHorizontalLine(CZR_NuboControlWeedPreview::StyleOfMode(3), 1.2, 2.0));
    ASSERT_TRUE(box->AddHorizontalLine(CZR_NuboControlWeedPreview::StyleOfMode(3), 1.2, 2.75));
    ASSERT_TRUE(box->AddVerticalLine(CZR_NuboControlWeedPreview::StyleOfMode(7), 2.5, 2.75));
    dialog.OnCommand(IDOK, DialogMessage());
    std::unique_ptr<CZR_NuboObject> shape = dialog.TakeResult();
    ASSERT_NE(shape, nullptr);
    // The offset is in inches, while the corners are in document units and repeat the two
    // rectangles above. A change to either rectangle has to be made here as well.
    const std::string cases = "[{\"name\":\"L\",\"offset\":0.3,\"pieces\":3,\"design\":["
                              "[[96,96],[144,96],[144,288],[96,288]],[[96,240],[288,240],[288,288],[96,288]]],"
                              "\"outlines\":" + OutlinesJson(*shape) + "}]";
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "weeding-cases.json", cases);
    const int status = RunProgram({"/usr/bin/python3", std::string(NUBO_TEST_DATA_DIR) + "/../dialogs/weeding_reference.py",
                                   (folder / "weeding-cases.json").string(), (folder / "report.txt").string()});
    // A status of 2 or a program that couldn't be run means the tools are absent, which skips the
    // test; any other status than 0 is a real difference.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely (python3-shapely) is not installed";
    EXPECT_EQ(status, 0) << ReadFileText(folder / "report.txt") << "\n" << cases;
}

// ---- Rhinestones --------------------------------------------------------------------------------------------------------

TEST(RhinestoneDialog, DefaultsAndTheSizeTable)
{
    // Starts from a design without rhinestones, so the dialog shows its own defaults, and then
    // checks how sizes are matched to rows of the table.
    StoneSet stones;
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    CZR_NuboRhinestoneDialog dialog(host);
    EXPECT_DOUBLE_EQ(dialog.GetSize(), 1.5);
    EXPECT_DOUBLE_EQ(dialog.GetSpacing(), 2.0);
    EXPECT_FALSE(dialog.GetFill());
    const auto& table = CZR_NuboRhinestoneDialog::SizeTable();
    ASSERT_EQ(table.size(), 71u);
    const RhinestoneSizeRow& shown = table[size_t(dialog.GetSelectedSizeRow())];
    EXPECT_EQ(std::u16string(shown.stoneSize) + u"/" + shown.pearlPlate, u"SS 3/PP 8");
    const struct {
        double size;
        const char16_t* stoneSize;
        const char16_t* pearlPlate;
    } cases[] = {{2.45, u"SS 8", u"PP 18"}, {20.0, u"SS 000", u"PP 1"}, {0.1, u"SS 000", u"PP 1"},
                 {4.8, u"SS 20", u""}, {18.22, u"SS 75", u""}};
    // A size need not be in the table to find a row: 2.45 finds SS 8. Sizes beyond either end, 0.1
    // and 20.0, both give the row SS 000. Larger stones such as SS 20 have no PP name, so that
    // text is empty.
    for (const auto& c : cases) {
        const RhinestoneSizeRow& row = table[size_t(CZR_NuboRhinestoneDialog::FindSizeRow(c.size))];
        EXPECT_EQ(std::u16string(row.stoneSize), c.stoneSize) << c.size;
        EXPECT_EQ(std::u16string(row.pearlPlate), c.pearlPlate) << c.size;
    }
    // Clicking "SS 20" puts its size into the box.
    dialog.SelectSizeRow(CZR_NuboRhinestoneDialog::FindSizeRow(4.8));
    // Selecting a row alone doesn't set the size; the click handler takes it from the row selected
    // just before.
    dialog.OnSizeRowClicked();
    EXPECT_DOUBLE_EQ(dialog.GetSize(), 4.8);
    for (const char16_t* bad : {u"0", u"-1", u"abc", u"", u"nan"})
        EXPECT_FALSE(dialog.SetEntry(CZR_NuboRhinestoneDialog::kSizeItem, bad));
    EXPECT_DOUBLE_EQ(dialog.GetSize(), 4.8);
}

// One selected object has no rhinestones and the other is a group whose child has them. Cancel
// must bring back both states, and OK must change both objects as a single undo step.
TEST(RhinestoneDialog, PreviewsThenCancelLeaveEveryObjectAsItWasAndOkIsOneStep)
{
    StoneSet stones;
    PageFixture f;
    CZR_NuboObjectShape* design = AddDesign(f);
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->AddChild(MakeRect(400, 0, 600, 100));
    CZR_NuboObjectGroup* grouped = f.Layer(std::move(group));
    f.selection.Select(grouped, false, false);
    // The group is owned by the page by now, so this plain pointer stays valid for the whole test.
    CZR_NuboObject* child = grouped->GetChildren()[0].get();
    CZR_NuboRhinestoneSettings before;
    before.stoneSize = 3.0;
    before.stone = stones.first;
    // Gives the child rhinestones of size 3.0 before any dialog exists; this is the state that
    // Cancel has to restore.
    ASSERT_TRUE(child->SetRhinestoneSettings(&before, true));
    ProductionHost host(f.page);
    {
        CZR_NuboRhinestoneDialog dialog(host);
        EXPECT_DOUBLE_EQ(dialog.GetSize(), 3.0); // found in the group's child
        ASSERT_TRUE(dialog.SetEntry(CZR_NuboRhinestoneDialog::kSizeItem, u"1.2"));
        ASSERT_TRUE(dialog.Preview());
        EXPECT_GT(dialog.GetStoneCount(), 0);
        // A second preview is made on purpose: Cancel must go back to the state before the first
        // one, not to the stones of size 1.2.
        ASSERT_TRUE(dialog.SetEntry(CZR_NuboRhinestoneDialog::kSizeItem, u"2.0"));
        ASSERT_TRUE(dialog.Preview());
        EXPECT_NE(design->GetRhinestoneSettings(), nullptr);
        dialog.OnCommand(IDCANCEL, DialogMessage());
    }
    // The design had neither settings nor stones, so both must be gone, not merely reset to
    // defaults.
    EXPECT_EQ(design->GetRhinestoneSettings(), nullptr);
    EXPECT_EQ(design->GetRhinestoneObject(), nullptr);
    ASSERT_NE(child->GetRhinestoneSettings(), nullptr);
    EXPECT_DOUBLE_EQ(child->GetRhinestoneSettings()->stoneSize, 3.0);
    EXPECT_NE(child->GetRhinestoneObject(), nullptr);
    EXPECT_TRUE(host.pushed.empty());

    // A new dialog again finds 3.0 in the child, which also proves that the previewed sizes 1.2
    // and 2.0 left nothing behind.
    CZR_NuboRhinestoneDialog dialog(host);
    ASSERT_TRUE(dialog.Apply());
    EXPECT_EQ(dialog.GetResult(), IDOK);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels.back(), 65850u);
    // The cast holds because the host creates no other kind of action. One action contains two
    // entries of the same type, so a single undo covers the whole change.
    EXPECT_EQ(static_cast<RecordingUndo*>(host.pushed[0].get())->Types(), (std::vector<int>{9, 9}));
    ASSERT_NE(design->GetRhinestoneSettings(), nullptr);
    // The design takes the size that the dialog found in the group's child, not the default of
    // 1.5.
    EXPECT_DOUBLE_EQ(design->GetRhinestoneSettings()->stoneSize, 3.0);
}

// Checks the same behaviour through the controls: the list's rows and selection, the shown texts,
// the preview button, a refused OK and the close box.
TEST_F(ProductionDialogsTest, RhinestoneWindowShowsTheTableAndCountsOnPreview)
{
    StoneSet stones;
    PageFixture f;
    CZR_NuboObjectShape* design = AddDesign(f);
    ProductionHost host(f.page);
    host.window = TopLevel(u"Main", 0, 0, 900, 700);
    CZR_NuboRhinestoneDialog dialog(host);
    headless->ScriptDialog(CZR_NuboRhinestoneDialog::kTemplate, [&](HWND window) {
        HWND list = GetDlgItem(window, CZR_NuboRhinestoneDialog::kListItem);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 71);
        // A start of -1 searches from the first row. The selected row 7, counted from 0, is the
        // one for the default size of 1.50.
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 7);
        EXPECT_EQ(ItemText(window, CZR_NuboRhinestoneDialog::kSizeItem).substr(0, 4), u"1.50");
        EXPECT_EQ(ItemText(window, CZR_NuboRhinestoneDialog::kSpacingItem).substr(0, 4), u"2.00");
        // The count stays empty until a preview has made stones to count.
        EXPECT_EQ(ItemText(window, CZR_NuboRhinestoneDialog::kCountItem), u"");
        SendMessageW(window, WM_COMMAND, CZR_NuboRhinestoneDialog::kPreviewItem, 0);
        EXPECT_NE(ItemText(window, CZR_NuboRhinestoneDialog::kCountItem), u"");
        EXPECT_NE(design->GetRhinestoneObject(), nullptr);
        // A size that is no positive number keeps OK from closing.
        SetWindowTextW(GetDlgItem(window, CZR_NuboRhinestoneDialog::kSizeItem), u"0");
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        // A result of 0 means that the dialog is still open, which is why the close message below
        // can still reach it.
        EXPECT_EQ(dialog.GetResult(), 0);
        SendMessageW(window, WM_CLOSE, 0, 0); // the close box is Cancel
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboRhinestoneDialog::kTemplate, host.window, 2137), IDCANCEL);
    // The preview made stones and settings during the script; closing has to remove both and push
    // no undo action.
    EXPECT_EQ(design->GetRhinestoneObject(), nullptr);
    EXPECT_EQ(design->GetRhinestoneSettings(), nullptr);
    EXPECT_TRUE(host.pushed.empty());
}

TEST(RhinestoneDialog, NoStoneShapeRefusesOk)
{
    // No StoneSet is made here, and sets left by other tests are freed, so there is no stone shape
    // to lay out. Both preview and OK are then refused and the dialog keeps its result of 0.
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    CZR_NuboRhinestoneDialog dialog(host);
    EXPECT_FALSE(dialog.Preview());
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(dialog.GetResult(), 0);
}

// ---- Tiling --------------------------------------------------------------------------------------------------------------

TEST_F(ProductionDialogsTest, TilingOpensEvenlySpacedAndASplitTurnsRowsCustom)
{
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    host.window = TopLevel(u"Main", 0, 0, 900, 700);
    // The dialog edits its own copy of the page's layout, and the page receives that copy on OK.
    // No export function is given because the test doesn't export.
    CZR_NuboTilingDialog dialog(host, f.page->GetTileLayout(), nullptr, FilePath());
    EXPECT_EQ(dialog.GetWorkingLayout().GetTileCount(), 1u);
    headless->ScriptDialog(CZR_NuboTilingDialog::kTemplate, [&](HWND window) {
        EXPECT_EQ(ComboText(window, CZR_NuboTilingDialog::kColumnModeItem), u"Evenly spaced");
        EXPECT_EQ(ComboText(window, CZR_NuboTilingDialog::kRowModeItem), u"Evenly spaced");
        EXPECT_EQ(ItemText(window, CZR_NuboTilingDialog::kColumnValueItem), u"1");
        // The overlap fields are hidden at the start, while rows and columns are evenly spaced.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, CZR_NuboTilingDialog::kColumnOverlapItem)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, CZR_NuboTilingDialog::kRowOverlapItem)));
        EXPECT_EQ(dialog.GetToolMode(), 0);
        // A split of one tile (as the preview makes in mode 1).
        SendMessageW(window, WM_COMMAND, 1485, 0);
        EXPECT_EQ(dialog.GetToolMode(), 1);
        // The split is made on the layout directly, without mouse messages. The dialog doesn't
        // learn of it by itself, so the choices have to be updated before the boxes are read.
        ASSERT_TRUE(dialog.GetTileLayout()->SplitAt(2.0, 1.5, kSplitOneHorizontal));
        dialog.UpdateTileChoices();
        EXPECT_EQ(ComboText(window, CZR_NuboTilingDialog::kRowModeItem), u"Custom");
        // Rows cut by hand have no common count or size, so the field for it disappears.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, CZR_NuboTilingDialog::kRowValueItem)));
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    // Read before the dialog runs, though the script above it stands earlier in the text: the
    // script's commands are carried out only inside RunModal.
    const uint32_t changes = GetObjectChangeCounter();
    EXPECT_EQ(dialog.RunModal(CZR_NuboTilingDialog::kTemplate, host.window, 2960), IDOK);
    EXPECT_EQ(f.page->GetTileLayout().GetTileCount(), 2u);
    EXPECT_EQ(f.page->GetTileLayout().rowMode, kTileModeCustom);
    EXPECT_GT(GetObjectChangeCounter(), changes); // OK counts as an edit
}

TEST(TilingDialog, CountsAndSizesAreHeldAndOverlapsMoveNoEdge)
{
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    CZR_NuboTilingDialog dialog(host, f.page->GetTileLayout(), nullptr, FilePath());
    // A reference to the dialog's working layout, so each check below sees the latest entry
    // without asking again.
    const CZR_NuboTileLayout& work = dialog.GetWorkingLayout();
    const struct {
        const char16_t* typed;
        int32_t held;
    } counts[] = {{u"0", 1}, {u"600", 500}, {u"", 1}, {u"1e12", 500}, {u"3", 3}};
    // Counts are held between 1 and 500, and an empty field counts as 1. The 1e12 is too large for
    // a 32-bit number and must be limited before it is converted.
    for (const auto& c : counts) {
        EXPECT_TRUE(dialog.SetEntry(CZR_NuboTilingDialog::kColumnValueItem, c.typed));
        EXPECT_EQ(work.columnCount, c.held);
    }
    // The last accepted entry gives three columns, and with one row that makes three tiles.
    EXPECT_EQ(work.GetTileCount(), 3u);
    // Text that is no number is refused, unlike a number out of range, which is accepted and held
    // at the limit.
    EXPECT_FALSE(dialog.SetEntry(CZR_NuboTilingDialog::kColumnValueItem, u"many"));
    EXPECT_EQ(work.columnCount, 3);
    // The row field now takes a size in inches and no longer a count, so the entries below set
    // rowSize.
    dialog.SetRowMode(kTileModeFixed);
    for (const char16_t* tiny : {u"0", u"0.001"}) {
        EXPECT_TRUE(dialog.SetEntry(CZR_NuboTilingDialog::kRowValueItem, tiny));
        // The smallest tile is one document unit, 1/96 or about 0.0104 inch. Both 0 and 0.001 are
        // raised to it, so the page can't be divided into tiles without height.
        EXPECT_DOUBLE_EQ(work.rowSize, 1.0 / 96.0);
    }
    EXPECT_FALSE(dialog.SetEntry(CZR_NuboTilingDialog::kRowValueItem, u"nan"));
    EXPECT_TRUE(dialog.SetEntry(CZR_NuboTilingDialog::kRowValueItem, u"0.5"));
    const std::vector<double> before = LayoutPrint(work);
    EXPECT_TRUE(dialog.SetEntry(CZR_NuboTilingDialog::kColumnOverlapItem, u"0.3"));
    // The column overlap is switched on and off again, so its switch ends as it began. If either
    // change had shifted the tiles, their edges in the comparison would differ.
    dialog.SetOverlapOn(true, true);
    dialog.SetOverlapOn(true, false);
    std::vector<double> after = LayoutPrint(work);
    after[7] = before[7]; // only the overlap value itself changed
    EXPECT_EQ(after, before);
    EXPECT_DOUBLE_EQ(work.columnOverlap, 0.3);
}

std::string BoxText(PageFixture& f)
{
    // Writes the box of each direct child of the root with six decimals, which makes a moved or
    // resized object visible in a plain text comparison.
    std::string text;
    for (const auto& child : f.root.GetChildren()) {
        const InchBox box = BoxOf(*child);
        for (double v : {box.left, box.top, box.right, box.bottom})
            text += " " + std::to_string(v);
    }
    return text;
}

// Compares whole saved projects and not single members, so a change made by a cancelled dialog
// anywhere in the file would be found. The last part shows the opposite for an export, which does
// change the page.
TEST(TilingDialog, CancelAndResetThenCancelLeaveTheSavedProjectAndExportKeepsTheTiles)
{
    PageFixture f;
    AddDesign(f);
    ProductionHost host(f.page);
    CZR_NuboTileLayout& layout = f.page->GetTileLayout();
    // Gives the page three columns before the first save, so Cancel has to preserve a layout that
    // differs from the default one.
    layout.FollowDesignBounds(f.page);
    layout.columnCount = 3;
    layout.BuildTiles();
    const std::filesystem::path folder = TestFolder();
    // Saves the page and returns a text to compare: the file without its path data, the number of
    // objects and their boxes. The boxes stand in for the path data that is taken out.
    auto saved = [&](const char* name) {
        const std::filesystem::path path = folder / name;
        EXPECT_TRUE(CZR_NuboZorpV5().WriteFile(PathOf(path), &f.document, kZorpSaveModeNoThumbnail));
        // The writer scrambles each path with a fresh key: the paths are compared as the file
        // reads back, everything else byte for byte.
        std::string text = ReadFileText(path);
        // The text is erased up to the closing tag, which stays. The search goes on one character
        // later and can't match that tag, because of the slash after its bracket. A list without
        // an end stops the loop.
        for (size_t at = text.find("<path_list"); at != std::string::npos; at = text.find("<path_list", at + 1)) {
            const size_t end = text.find("</path_list>", at);
            if (end == std::string::npos)
                break;
            text.erase(at, end - at);
        }
        return text + std::to_string(f.root.GetChildCount()) + BoxText(f);
    };
    const std::string before = saved("before.vkq4");
    ASSERT_NE(before.find("3"), std::string::npos);
    // The first round cancels after changes, the second after a reset as well. Both compare with
    // the same first save, so damage left by one round would show in the next.
    for (const bool reset : {false, true}) {
        CZR_NuboTilingDialog dialog(host, layout, nullptr, FilePath());
        dialog.SetEntry(CZR_NuboTilingDialog::kColumnValueItem, u"4");
        // Changes the mode as well as the count, so two different settings of the working copy
        // have to be kept from the page.
        dialog.SetColumnMode(kTileModeCustom);
        if (reset)
            dialog.OnReset();
        dialog.OnCommand(IDCANCEL, DialogMessage());
        EXPECT_EQ(saved("after.vkq4"), before) << reset;
    }
    int exports = 0;
    // The function is called during OnExport and reads the page's layout, not the dialog's copy.
    // The 2 must already be there, since an export of the page would otherwise use the old three
    // columns.
    CZR_NuboTilingDialog dialog(host, layout, [&] {
        ++exports;
        EXPECT_EQ(layout.columnCount, 2); // the page has the tiles first
        return true;
    }, FilePath());
    dialog.SetEntry(CZR_NuboTilingDialog::kColumnValueItem, u"2");
    dialog.OnExport();
    EXPECT_EQ(exports, 1);
    // The export function returned true, and the dialog ends as with OK.
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_EQ(layout.GetTileCount(), 2u);
    // Also shows that the compared text does react to a change of tiles, so the equal results
    // after Cancel mean something.
    EXPECT_NE(saved("exported.vkq4"), before);
}

} // namespace unity_ProductionDialogsTest
