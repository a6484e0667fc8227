// The tiling editor, the cut dialog's tile preview and tile list, and the weed preview, driven by
// injected input through fake dialogs: edge drags within 5 units (also while merging), the guide's
// orientation, the capture let go, merging a tile, switching tiles, the list's press zones, drag
// threshold and drop gap, the size label, and weed lines picked up, placed and put back.

#include "tests/ui/UiTestSupport.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectWeedBox.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "ui/controls/NuboControlCutTiles.h"
#include "ui/controls/NuboControlTilePreview.h"
#include "ui/controls/NuboControlWeedPreview.h"

#include <memory>
#include <vector>

namespace unity_TileAndWeedPreviewsTest {

using namespace uitest;

namespace {

constexpr int kItemId = 1875;

// A design of 2 x 1 inches at the origin: in a 200 x 100 preview it is drawn at 80 / 96 pixels per
// unit from (20, 10), so a unit y lies at 10 + y * 80 / 96.
std::unique_ptr<CZR_NuboObjectShape> Design()
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // 96 units make an inch. Fitting 192 units into 160 pixels gives the scale 80 / 96 and leaves
    // 20 pixels at either side; the 96 units of height take 80 pixels and leave 10 above and
    // below.
    shape->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, 192.0, 96.0});
    // The bounds have to be refreshed after the path list was changed directly, as the previews
    // place the design by its size.
    shape->UpdateBounds();
    return shape;
}

// Owns the layout that both sides work on: the test sets up tiles in it directly and the preview
// changes the same object through GetTileLayout().
class FakeTilingDialog : public TilePreviewHost {
public:
    int GetToolMode() override { return mode; }
    CZR_NuboTileLayout* GetTileLayout() override { return &layout; }
    void UpdateTileChoices() override { ++updates; }

    int mode = 0;
    int updates = 0;
    CZR_NuboTileLayout layout;
};

class FakeWeedDialog : public WeedPreviewHost {
public:
    int GetLineMode() override { return mode; }
    int mode = 0;
};

// Points to a page that belongs to the test's document, and counts how often the list asks for the
// preview to be redrawn.
class FakeTilesPane : public CutTilesHost {
public:
    CZR_NuboPage* GetTilePage() override { return page; }
    void RedrawPreviewTiles() override { ++redraws; }
    CZR_NuboPage* page = nullptr;
    int redraws = 0;
};

// Sends mouse input through the message queue to the window that Item() created last. There is no
// TearDown() because the controls are locals of the test bodies and are gone before the base class
// cleans up.
class PreviewInputTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Preview", 50, 50, 400, 400);
    }

    HWND Item(const char16_t* windowClass, int width, int height)
    {
        window = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, owner,
                                 reinterpret_cast<HMENU>(intptr_t{kItemId}), nullptr, nullptr);
        return window;
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Takes client coordinates, converts them to the screen coordinates that MouseDown() expects,
    // and returns after the press has been handled.
    void Press(POINT point)
    {
        // Moves the clock on so far that two presses at the same place count as two single clicks.
        headless->AdvanceClock(1000); // never a double click
        POINT screen = point;
        ClientToScreen(window, &screen);
        headless->MouseDown(screen);
        Pump();
    }
    void Move(POINT point)
    {
        headless->MoveMouseTo(window, point);
        Pump();
    }
    void Release(POINT point)
    {
        POINT screen = point;
        ClientToScreen(window, &screen);
        headless->MouseUp(screen);
        Pump();
    }

    HWND owner = nullptr;
    HWND window = nullptr;
};

// Turns a height in design units into the preview's pixel row, rounded to the nearest: 48 units
// give 10 + 40 = 50, and 20 units give 26.67, so 27.
int UnitY(double units)
{
    return static_cast<int>(10 + units * 80.0 / 96.0 + 0.5);
}

} // namespace

TEST_F(PreviewInputTest, TilingEditorDragsEdgesSplitsAndMerges)
{
    FakeTilingDialog dialog;
    ASSERT_TRUE(dialog.layout.SetSingleTile(TileRect{0, 0, 192, 96}));
    // SplitAt() takes inches while the tile rectangle is in units: 0.5 inches is 48 units.
    ASSERT_TRUE(dialog.layout.SplitAt(1.0, 0.5, kSplitAllHorizontal)); // an edge at y 48
    auto preview = std::make_unique<CZR_NuboControlTilePreview>(&dialog);
    ASSERT_TRUE(Item(u"WNDCLASS_NUBO_TILE_PREVIEW", 200, 100));
    ASSERT_TRUE(preview->AttachToDialogItem(kItemId, &owner, 0));
    auto design = Design();
    NuboObjectList objects{design.get()};
    ASSERT_TRUE(preview->SetObjects(&objects, 0));

    struct Case {
        int mode;
        double units; // below the edge
        int state;
        bool horizontalGuide;
    };
    // 3.6 units is within the reach of 5 and takes the edge, 7.2 is beyond it and starts a split.
    // In pixels that is about 3 and 6 below the edge at row 50.
    const Case cases[] = {
        {0, 3.6, CZR_NuboControlTilePreview::kDraggingEdge, true},
        {4, 3.6, CZR_NuboControlTilePreview::kDraggingEdge, true}, // an edge wins over merging
        {0, 7.2, CZR_NuboControlTilePreview::kSplitting, true},
        {2, 7.2, CZR_NuboControlTilePreview::kSplitting, false},
    };
    for (const Case& c : cases) {
        dialog.mode = c.mode;
        const POINT at{60, static_cast<int>(10 + (48 + c.units) * 80.0 / 96.0)};
        Press(at);
        EXPECT_EQ(preview->GetState(), c.state) << "mode " << c.mode << ", " << c.units << " units";
        EXPECT_EQ(preview->GuideIsHorizontal(), c.horizontalGuide) << "mode " << c.mode;
        EXPECT_EQ(GetCapture(), window);
        // Let go where nothing changes: the split lands on the edge itself or the edge stays.
        Release(POINT{60, UnitY(48)});
        // Checked in each round because a capture left behind would direct the next press to this
        // window wherever it fell.
        EXPECT_EQ(GetCapture(), nullptr) << "the capture is let go";
        EXPECT_EQ(preview->GetState(), 0);
    }
    // Tool 4 away from the edges merges the tile under the press, told once.
    ASSERT_TRUE(dialog.layout.SetSingleTile(TileRect{0, 0, 192, 96}));
    // The layout is built afresh so that the merge starts from two known tiles, whatever the
    // rounds above did.
    ASSERT_TRUE(dialog.layout.SplitAt(1.0, 0.5, kSplitAllHorizontal));
    // The rounds above may have raised the count, so it starts again from 0.
    dialog.updates = 0;
    dialog.mode = 4;
    // 20 units down is 28 away from the edge at 48, well outside its reach, so mode 4 can act on
    // the tile.
    Press(POINT{60, UnitY(20)});
    EXPECT_EQ(dialog.layout.GetTileCount(), 1u);
    EXPECT_EQ(dialog.updates, 1);
    Release(POINT{60, UnitY(20)});
    // The merge happened on the press; letting go must not report it a second time.
    EXPECT_EQ(dialog.updates, 1);
}

TEST_F(PreviewInputTest, CutTilePreviewSwitchesTheTileAndTellsThePane)
{
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    ASSERT_TRUE(page);
    page->GetTileLayout().SetSingleTile(TileRect{0, 0, 192, 96});
    ASSERT_TRUE(page->GetTileLayout().SplitAt(1.0, 0.5, kSplitAllVertical)); // left and right
    auto preview = std::make_unique<CZR_NuboControlCutTilePreview>(&document);
    ASSERT_TRUE(Item(u"WNDCLASS_NUBO_CUT_TILE_PREVIEW", 200, 100));
    ASSERT_TRUE(preview->AttachToDialogItem(kItemId, &owner, 0));
    auto design = Design();
    NuboObjectList objects{design.get()};
    ASSERT_TRUE(preview->SetObjects(&objects, 0));
    std::vector<CZR_NuboTilingData_Tile*> fired;
    // The list is captured by reference and keeps the order of the events, null pointers included.
    preview->tileEvent.Subscribe([&](CZR_NuboTilingData_Tile* tile) { fired.push_back(tile); });

    // In inches again: 1.5 lies in the right tile, which runs from 1.0 to 2.0.
    CZR_NuboTilingData_Tile* right = page->GetTileLayout().FindTileAt(1.5, 0.5);
    ASSERT_TRUE(right);
    // x 150 is (150 - 20) * 96 / 80 = 156 units, right of the split at 96.
    Press(POINT{150, 50});
    Release(POINT{150, 50});
    EXPECT_EQ(right->active, 0);
    // x 5 is left of the design, which starts at pixel 20. The event is fired all the same, with a
    // null tile.
    Press(POINT{5, 95}); // outside every tile
    Release(POINT{5, 95});
    EXPECT_EQ(fired, (std::vector<CZR_NuboTilingData_Tile*>{right, nullptr}));
    preview->Enable(false);
    Press(POINT{150, 50});
    // The tile was already off, so a press that got through would have switched it back on.
    EXPECT_EQ(right->active, 0) << "input off swallows the press";
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PreviewInputTest, TileListZonesDragThresholdAndDropGap)
{
    CZR_NuboDocument document;
    FakeTilesPane pane;
    pane.page = document.AddPage(true);
    CZR_NuboTileLayout& layout = pane.page->GetTileLayout();
    layout.SetSingleTile(TileRect{0, 0, 1152, 576});
    // The whole is 12 x 6 inches. Cutting at 6 and then at 9 leaves three tiles, 6, 3 and 3 inches
    // wide.
    ASSERT_TRUE(layout.SplitAt(6.0, 3.0, kSplitAllVertical));
    ASSERT_TRUE(layout.SplitAt(9.0, 3.0, kSplitAllVertical));
    ASSERT_EQ(layout.GetTileCount(), 3u);
    // Remembers the tiles by pointer, so the checks after a drag can tell which tile moved even
    // where sizes are equal.
    std::vector<CZR_NuboTilingData_Tile*> original{layout.GetTile(0), layout.GetTile(1), layout.GetTile(2)};
    auto list = std::make_unique<CZR_NuboControlCutTiles>(&pane);
    ASSERT_TRUE(Item(u"WNDCLASS_CONTROL_CUT_TILES_LIST", 200, 300));
    ASSERT_TRUE(list->AttachToDialogItem(kItemId, &owner, 0));
    list->Render();

    // y 100 falls in the second row, which is tile 1. The x position decides between switching and
    // selecting, and 20 is the last column that switches.
    Press(POINT{20, 100});
    Release(POINT{20, 100});
    EXPECT_EQ(original[1]->active, 0) << "x 20 switches the tile";
    Press(POINT{21, 100});
    Release(POINT{21, 100});
    EXPECT_EQ(original[1]->active, 0) << "x 21 only selects";
    EXPECT_EQ(list->GetCurrentTile(), original[1]);
    // One redraw for each of the two presses.
    EXPECT_EQ(pane.redraws, 2);

    // The distance counts from the press at y 10, so 15 is 5 pixels away and 16 is 6.
    Press(POINT{100, 10});
    Move(POINT{100, 15});
    EXPECT_EQ(list->GetDragState(), 1) << "5 pixels stay a click";
    Move(POINT{100, 16});
    EXPECT_EQ(list->GetDragState(), 2) << "6 pixels drag";
    Move(POINT{100, 41});
    EXPECT_EQ(list->GetTargetGap(), 1) << "past half the first row: the gap after it";
    Release(POINT{100, 41});
    // Gaps are numbered from 0 before the first row, so the first row already lies between gaps 0
    // and 1 and a drop at gap 1 leaves the order as it was.
    EXPECT_EQ(layout.GetTile(0), original[0]) << "its own next gap moves nothing";
    Press(POINT{100, 10});
    // The first move goes past the drag threshold, the second takes the row below the others to
    // the last gap.
    Move(POINT{100, 30});
    Move(POINT{100, 230});
    Release(POINT{100, 230});
    EXPECT_EQ(layout.GetTile(2), original[0]) << "the first row dragged to the end";

    CZR_NuboTilingData_Tile tile;
    tile.right = 1152;
    tile.bottom = 576;
    // 1152 / 96 = 12 and 576 / 96 = 6, shown with two decimals.
    EXPECT_EQ(TileSizeLabel(tile), u"12.00 x 6.00 inch");
}

TEST_F(PreviewInputTest, WeedLinesArePickedPlacedAndNeverLost)
{
    auto design = Design();
    NuboObjectList objects{design.get()};
    CZR_NuboObjectWeedBox box;
    ASSERT_TRUE(box.Create(0.0, 0.0, objects));
    FakeWeedDialog dialog;
    // Declared after the dialog, the box and the design, so it is destroyed before the objects
    // whose addresses it was given.
    auto preview = std::make_unique<CZR_NuboControlWeedPreview>(&dialog);
    ASSERT_TRUE(Item(u"WNDCLASS_NUBO_WEED_PREVIEW", 200, 100));
    ASSERT_TRUE(preview->AttachToDialogItem(kItemId, &owner, 0));
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.0, 0.5)); // y 48 units
    ASSERT_TRUE(preview->SetObjects(&objects, &box));

    // 2 units away picks the line up (it goes at once); 3 units does not.
    const int near = static_cast<int>(10 + 50.4 * 80.0 / 96.0);
    // The line at 48 units is drawn at row 50; the two positions lie about 2 and 3 pixels below
    // it.
    const int far = static_cast<int>(10 + 51.6 * 80.0 / 96.0);
    Press(POINT{60, near});
    // While it is carried the line is missing from the box, so a release that forgot to put it
    // back would lose it.
    EXPECT_TRUE(box.HorizontalLines().empty());
    Release(POINT{60, near});
    ASSERT_EQ(box.HorizontalLines().size(), 1u) << "released in place, the line comes back there";
    // The line takes its place from the release, which is a whole pixel, so the value is read back
    // here instead of assuming 48.
    const double placed = box.HorizontalLines().front()->y;
    Press(POINT{60, far + 3});
    EXPECT_EQ(box.HorizontalLines().size(), 1u) << "too far to pick";
    Release(POINT{60, far + 3});
    // A press that picks nothing up starts a new line instead, and the release adds it as the
    // second one.
    EXPECT_EQ(box.HorizontalLines().size(), 2u);
    // Back to a single line at a known height, so the next check cannot be met by the line just
    // added.
    box.ClearLines(true);
    ASSERT_TRUE(box.AddHorizontalLine(0, 1.0, placed));

    // A line picked up and released below the box is put back where it was.
    Press(POINT{60, near});
    // Row 99 is below the design, which ends at 90, and no line can be placed there.
    Release(POINT{60, 99});
    ASSERT_EQ(box.HorizontalLines().size(), 1u);
    EXPECT_DOUBLE_EQ(box.HorizontalLines().front()->y, placed);

    // Mode 5 places a vertical line of style 1, with a vertical guide.
    dialog.mode = 5;
    // Row 30 is well away from the horizontal line near row 52, so the press places a new line
    // instead of picking that one up.
    Press(POINT{100, 30});
    EXPECT_EQ(preview->GetState(), CZR_NuboControlWeedPreview::kPlacing);
    Release(POINT{100, 30});
    ASSERT_EQ(box.VerticalLines().size(), 1u);
    EXPECT_EQ(box.VerticalLines().front()->Mode(), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace unity_TileAndWeedPreviewsTest
