// The lattice preview at real size and inverse, the pen colour list scrolled by rows, and the
// stone grid: its columns, the cell under a click and the last stone of a large set reachable.

#include "tests/ui/UiTestSupport.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObjectShape.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/PenLibrary.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "ui/controls/NuboControlLatticePreview.h"
#include "ui/controls/NuboControlPenColors.h"
#include "ui/controls/NuboControlRhinestoneStones.h"
#include "ui/framework/ControlScrollView.h"

#include <memory>
#include <string>

namespace unity_PickListsTest {

using namespace uitest;

namespace {

// Attaches a lattice preview, a pen colour list and a stone grid to child windows in a headless
// setup, then checks them by reading pixels from their surfaces and by sending clicks. The fixture
// first makes the owner window. Attach creates a child with this id under it and binds the control
// to that id, and Click sends the mouse input and empties the message queue, so the checks after
// it see the result. The list and the grid also work with a scroll view that the test positions
// before it clicks.
constexpr int kItemId = 1357;

std::unique_ptr<CZR_NuboObjectShape> Square(double left, double top, double side)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // The arguments are scaled by 96, so Square(2, 3, 1) spans 192 to 288 across and 288 to 384
    // down. The bounds are updated once the path is filled, because they depend on it.
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, top * 96.0, (left + side) * 96.0, (top + side) * 96.0});
    shape->UpdateBounds();
    return shape;
}

COLORREF Pixel(const CZR_NuboGraphicsContext& surface, int x, int y)
{
    ImagePixels pixels;
    // The range check comes before the indexing below. CLR_INVALID equals no RGB value, so it
    // cannot pass for an expected colour.
    if (!surface.ToImage(pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return CLR_INVALID;
    // Four bytes a pixel, with no padding between rows: in a 200-wide image (60, 35) starts at
    // byte (35 * 200 + 60) * 4 = 28240.
    const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    return RGB(p[0], p[1], p[2]);
}

class PickListsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Pick", 50, 50, 400, 400);
    }

    template <class Control> void Attach(Control& control, const char16_t* windowClass, int width, int height)
    {
        // For a child window the menu argument carries the id, which AttachToDialogItem needs to
        // find it under the owner.
        window = CreateWindowExW(0, windowClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, owner,
                                 reinterpret_cast<HMENU>(intptr_t{kItemId}), nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(control.AttachToDialogItem(kItemId, &owner, 0));
    }

    void Click(POINT point)
    {
        // Moving the clock on first keeps successive clicks apart in time.
        headless->AdvanceClock(1000);
        headless->Click(window, point);
        MSG message;
        // PeekMessageW returns zero on an empty queue, so the loop ends where GetMessageW would
        // wait.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    HWND owner = nullptr;
    HWND window = nullptr;
};

} // namespace

TEST_F(PickListsTest, LatticeIsDrawnAtRealSizeCentredAndInverseOnDarkBlue)
{
    auto preview = std::make_unique<CZR_NuboControlLatticePreview>();
    Attach(*preview, u"WNDCLASS_NUBO_LATTICE_PREVIEW", 200, 150);
    auto square = Square(2, 3, 1);
    NuboObjectList list{square.get()};
    ASSERT_TRUE(preview->SetObjects(&list, true));
    // Top left of the square: 96 x 2 - 140 = 52 and 96 x 3 - 261 = 27.
    EXPECT_DOUBLE_EQ(preview->GetTranslationX(), -140.0);
    // The 96-unit square in a 200 by 150 view leaves (200 - 96) / 2 = 52 at the left and (150 -
    // 96) / 2 = 27 above.
    EXPECT_DOUBLE_EQ(preview->GetTranslationY(), -261.0);
    EXPECT_EQ(Pixel(preview->GetSurface(), 1, 1), RGB(0, 0, 136)) << "inverse: the background is dark blue";
    EXPECT_NE(Pixel(preview->GetSurface(), 60, 35), RGB(0, 0, 136)) << "the square is drawn in white";
    // The square covers x 52 to 148, so 60 lies inside it and 40 outside.
    EXPECT_EQ(Pixel(preview->GetSurface(), 40, 35), RGB(0, 0, 136)) << "left of the square";

    ASSERT_TRUE(preview->SetObjects(nullptr, false));
    EXPECT_EQ(Pixel(preview->GetSurface(), 100, 75), RGB(255, 255, 255)) << "no lattice: white alone";
}

TEST_F(PickListsTest, PenListScrolledToFiveChoosesPenSixAtY30)
{
    CZR_NuboPenSet set;
    for (int i = 0; i < 20; ++i) {
        auto pen = std::make_unique<CZR_NuboPen>();
        pen->color = RGB(10 * i, 0, 0);
        ASSERT_TRUE(set.AddPen(std::move(pen)));
    }
    CZR_ControlScrollView view;
    auto list = std::make_unique<CZR_NuboControlPenColors>();
    list->SetScrollView(&view);
    list->SetPenSet(&set);
    Attach(*list, u"WNDCLASS_CONTROLNUBOPENS", 200, 120);
    // The list scrolls by rows, not pixels: row 5 is now at the top and y 30 falls in the second
    // visible row, 5 + 1 = 6.
    view.SetScrollPosition(0, 5);
    Click(POINT{100, 30});
    ASSERT_NE(list->GetChosenPen(), nullptr);
    EXPECT_EQ(list->GetChosenPen(), set.pens[6].get());
    EXPECT_EQ(Pixel(list->GetSurface(), 100, 30), RGB(181, 213, 255)) << "the chosen row is highlighted";
    // One row further puts pen 6 at the top, so its highlight is now looked for at y 6, after a
    // fresh render.
    view.SetScrollPosition(0, 6);
    list->Render();
    EXPECT_EQ(Pixel(list->GetSurface(), 100, 6), RGB(181, 213, 255)) << "still highlighted after scrolling";
    Click(POINT{100, 119 + 500});
    EXPECT_EQ(list->GetChosenPen(), set.pens[6].get()) << "below the list changes nothing";

    // Many pens with long names: only the visible rows are drawn.
    CZR_NuboPenSet large;
    const std::u16string name(1000, u'\u00e9');
    for (int i = 0; i < 10000; ++i) {
        auto pen = std::make_unique<CZR_NuboPen>();
        pen->name.Assign(name.c_str());
        ASSERT_TRUE(large.AddPen(std::move(pen)));
    }
    list->SetPenSet(&large);
    view.SetScrollPosition(0, 9990);
    list->RedrawNow();
    int width = 0;
    int rows = 0;
    // The height comes back as a count of rows, one per pen, in the same unit as the scroll
    // position.
    list->GetContentSize(width, rows);
    EXPECT_EQ(rows, 10000);
}

TEST_F(PickListsTest, StoneGridColumnsClicksAndTheLastOfManyStones)
{
    CZR_NuboRhinestoneSet set;
    for (int i = 0; i < 100; ++i) {
        auto stone = std::make_unique<CZR_NuboRhinestoneStone>();
        stone->object = Square(0, 0, 0.1 + 0.01 * i);
        set.stones.push_back(std::move(stone));
    }
    // The entry itself stays in the vector, so the stones after it keep their indices.
    set.stones[3]->object.reset(); // a stone whose picture did not load
    CZR_ControlScrollView view;
    auto grid = std::make_unique<CZR_NuboControlRhinestoneStones>();
    grid->SetScrollView(&view);
    grid->SetStoneSet(&set);
    Attach(*grid, u"WNDCLASS_CONTROLNUBOSTONES", 130, 120);
    // Cells are 40 pixels wide: 130 holds 3 whole columns, and the 10 pixels left over belong to
    // no cell.
    EXPECT_EQ(grid->GetColumns(), 3);
    grid->SetCurrentStone(nullptr);
    EXPECT_EQ(grid->GetCurrentStone(), set.stones[0].get()) << "opened without a stone: the first";
    // Column 45 / 40 = 1 and row 85 / 40 = 2 give index 2 * 3 + 1 = 7.
    Click(POINT{45, 85});
    EXPECT_EQ(grid->GetCurrentStone(), set.stones[7].get());
    Click(POINT{5, 45});
    EXPECT_EQ(grid->GetCurrentStone(), set.stones[3].get()) << "a stone without a picture is still a cell";
    // Stone 7 is chosen again so that the click at x 125, past the 120 pixels of cells, can be
    // seen to change nothing.
    Click(POINT{45, 85});
    Click(POINT{125, 10});
    EXPECT_EQ(grid->GetCurrentStone(), set.stones[7].get()) << "right of the last column";

    int width = 0;
    int height = 0;
    grid->GetContentSize(width, height);
    // 100 stones in 3 columns make 33 full rows and one row with a single stone.
    EXPECT_EQ(height, 34 * 40) << "the content is the rows of stones";
    // The grid scrolls by pixels, unlike the pen list. At 1360 - 120 = 1240 the click at y 119
    // hits content pixel 1359, which is row 33, so the index is 33 * 3 + 0 = 99.
    view.SetScrollPosition(0, height - 120);
    grid->Render();
    Click(POINT{5, 119});
    EXPECT_EQ(grid->GetCurrentStone(), set.stones[99].get()) << "the last stone can be chosen";
}

} // namespace unity_PickListsTest
