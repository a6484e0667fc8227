// The properties panel's split bars and the reference-point picker, driven headless by messages.

#include "UiTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlPropertiesPosition.h"
#include "ui/controls/NuboControlPropertiesSplitBar.h"

#include <vector>

namespace unity_PropertiesPanelControlsTest {

using namespace uitest;

namespace {

// Child() puts this id on the control's window and AttachToDialogItem() looks the window up by it,
// so both sides must use the same number.
constexpr int kItemId = 1922;

// Packs client coordinates into a mouse message's LPARAM. The WORD casts keep negative values as
// 16-bit two's complement, so -27 travels as 0xFFE5 instead of spilling into the y half; the drags
// to the left and upwards below depend on that.
LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

struct FakeSection : PropertiesPositionHost {
    void ShowPosition() override { ++shown; }
    int shown = 0;
};

// Records the requested changes in order, signs included, and moves nothing itself. A test can
// therefore check the single steps of a drag as well as where the bar ended up.
struct FakePanel : PropertiesPanelHost {
    HWND GetPanelHostWindow() override { return window; }
    void WidenPropertiesPanel(int pixels) override { widened.push_back(pixels); }
    HWND window = nullptr;
    std::vector<int> widened;
};

// Stands in for a group whose height the bar reads and writes back. The starting 120 is the base
// of the sums in the group bar test, and since Relayout() just counts, the bar window stays where
// it was created during the drag.
struct FakeGroup : PropertiesGroupHost {
    int GetGroupHeight() override { return height; }
    void SetGroupHeight(int value) override { height = value; }
    void Relayout() override { ++relayouts; }
    int height = 120;
    int relayouts = 0;
};

} // namespace

class PropertiesPanelControlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Panel", 50, 50, 800, 400);
        // The chosen point is a global, not a member of the picker, so it would carry over from
        // one test to the next without this reset.
        CurrentReferencePoint = 0;
    }
    // Creates the bare window that a control object later attaches to. For a child window the menu
    // argument carries the control id, which is why the id is cast to HMENU.
    HWND Child(const char16_t* className, int x, int y, int width, int height)
    {
        return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, owner,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(kItemId)), nullptr, nullptr);
    }
    HWND owner = nullptr;
};

TEST_F(PropertiesPanelControlsTest, PickerClicksChooseOneOfNinePoints)
{
    FakeSection section;
    CZR_NuboControlPropertiesPosition picker(&section);
    ASSERT_TRUE(Child(u"WNDCLASS_CONTROL_PROPPOSREF", 10, 10, 48, 48));
    ASSERT_TRUE(picker.AttachToDialogItem(kItemId, &owner, 0));
    struct Case {
        int x, y, point;
    };
    // The 48-pixel picker splits into three cells of 16 pixels each way, and the point is row * 3
    // + column. (16, 16) is the first pixel of the middle cell, 1 * 3 + 1 = 4; (15, 47) is the
    // last column of the left cells in the bottom row, 2 * 3 + 0 = 6; (40, 20) gives 1 * 3 + 2 =
    // 5.
    for (const Case& c : {Case{47, 47, 8}, Case{16, 16, 4}, Case{15, 47, 6}, Case{0, 0, 0}, Case{32, 0, 2},
                          Case{40, 20, 5}}) {
        SendMessageW(picker.GetWindow(), WM_LBUTTONDOWN, 0, At(c.x, c.y));
        EXPECT_EQ(CurrentReferencePoint, c.point) << c.x << ", " << c.y;
    }
    // Six clicks, six notifications: the host is told once per click.
    EXPECT_EQ(section.shown, 6);
    // The loop ended on point 5. This click moves the choice back to 8, which both the painted
    // marker and the switched-off check at the end rely on.
    SendMessageW(picker.GetWindow(), WM_LBUTTONDOWN, 0, At(47, 47));

    // The red marker of point 8 in the bottom right corner; the dots black, the rest white.
    HDC dc = GetDC(picker.GetWindow());
    picker.Paint(dc);
    ReleaseDC(picker.GetWindow(), dc);
    COLORREF pixel = CLR_INVALID;
    ASSERT_TRUE(GetWindowPixel(picker.GetWindow(), 46, 44, &pixel));
    // A COLORREF keeps red in its lowest byte, so pure red reads 0x0000FF here.
    EXPECT_EQ(pixel & 0xFFFFFF, 0x0000FFu);
    // (3, 3) lies in the dot of point 0, while (12, 12) is in the same 16-pixel cell but beside
    // the dot and shows the background.
    ASSERT_TRUE(GetWindowPixel(picker.GetWindow(), 3, 3, &pixel));
    EXPECT_EQ(pixel & 0xFFFFFF, 0u);
    ASSERT_TRUE(GetWindowPixel(picker.GetWindow(), 12, 12, &pixel));
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);

    // Switched off, the picker swallows clicks; the window itself stays enabled.
    picker.Enable(false);
    EXPECT_TRUE(IsWindowEnabled(picker.GetWindow()));
    // The result 1 marks the message as handled. A click at (1, 1) would have chosen point 0, so
    // the 8 still standing shows that nothing was chosen.
    EXPECT_EQ(SendMessageW(picker.GetWindow(), WM_LBUTTONDOWN, 0, At(1, 1)), 1);
    EXPECT_EQ(CurrentReferencePoint, 8);
}

TEST_F(PropertiesPanelControlsTest, PickerSmallerThanThreePixelsIgnoresClicks)
{
    FakeSection section;
    CZR_NuboControlPropertiesPosition picker(&section);
    // A third of 2 pixels is 0 in whole numbers, so there is no cell width to divide the click
    // position by.
    ASSERT_TRUE(Child(u"WNDCLASS_CONTROL_PROPPOSREF", 10, 10, 2, 40));
    ASSERT_TRUE(picker.AttachToDialogItem(kItemId, &owner, 0));
    // Starts from 4 instead of the fixture's 0, so that a click wrongly resolved to point 0 would
    // show.
    CurrentReferencePoint = 4;
    SendMessageW(picker.GetWindow(), WM_LBUTTONDOWN, 0, At(1, 30));
    EXPECT_EQ(CurrentReferencePoint, 4);
    EXPECT_EQ(section.shown, 0);
}

TEST_F(PropertiesPanelControlsTest, PanelBarAsksForWhatItMovedWithinItsLimits)
{
    FakePanel panel;
    panel.window = owner;
    CZR_NuboControlPropertiesSplitBar bar(&panel);
    ASSERT_TRUE(bar.Create(CZR_Rect{500, 0, 508, 300}, owner));
    // Both limits are in the parent's coordinates, like the rectangle given to Create(): the left
    // one holds the bar's left edge, the right one its right edge.
    bar.leftLimit = 300;
    bar.rightLimit = 700;
    // The press takes hold of the bar 3 pixels from its left edge. The moves below are written as
    // 3 plus a shift so that the shift alone is the distance dragged.
    SendMessageW(bar.GetWindow(), WM_LBUTTONDOWN, 0, At(3, 10));
    // 30 pixels left: the panel asks for 30 more.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(3 - 30, 10));
    CZR_Rect rect;
    bar.GetRectInParent(rect);
    EXPECT_EQ(rect.left, 470);
    EXPECT_EQ(rect.Width(), 8);
    // 200 further left stops at the limit: only 170 more.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(3 - 200, 10));
    // Mouse positions are relative to the bar's window, which has already moved to 470. 470 - 200
    // would be 270, so the bar is held at 300 and has moved 170.
    bar.GetRectInParent(rect);
    EXPECT_EQ(rect.left, 300);
    // Far right stops with the bar's right edge on the right limit.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(3 + 1000, 10));
    // 300 + 1000 is far past the limit; with a width of 8 the bar ends at 692 to 700.
    bar.GetRectInParent(rect);
    EXPECT_EQ(rect.right, 700);
    SendMessageW(bar.GetWindow(), WM_LBUTTONUP, 0, At(0, 0));
    // Moves to the left count as positive, so going from 300 to 692 is -392. The three steps add
    // up to -192, the whole way from 500 to 692, and the release at (0, 0) adds no step of its
    // own.
    EXPECT_EQ(panel.widened, (std::vector<int>{30, 170, -392}));
}

TEST_F(PropertiesPanelControlsTest, GroupBarChangesTheGroupsHeightByTheDrag)
{
    FakeGroup group;
    CZR_NuboControlPropertiesGroupSplitBar bar(&group);
    ASSERT_TRUE(bar.Create(CZR_Rect{0, 200, 300, 206}, owner));
    EXPECT_EQ(bar.orientation, 0);
    SendMessageW(bar.GetWindow(), WM_LBUTTONDOWN, 0, At(10, 2));
    // 27 - 2 is 25 pixels down, so the height becomes 120 + 25 = 145.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(10, 27));
    EXPECT_EQ(group.height, 145);
    // The drag is measured from the press and from the height at that time, not from the previous
    // move: 120 + (-8 - 2) = 110. Adding the same distance to the current 145 would have given
    // 135.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(10, -8));
    EXPECT_EQ(group.height, 110);
    EXPECT_EQ(group.relayouts, 2);
    SendMessageW(bar.GetWindow(), WM_LBUTTONUP, 0, At(10, -8));
    // With the button up the drag is over, so this move must leave the height alone.
    SendMessageW(bar.GetWindow(), WM_MOUSEMOVE, 0, At(10, 50));
    EXPECT_EQ(group.height, 110);
}

} // namespace unity_PropertiesPanelControlsTest
