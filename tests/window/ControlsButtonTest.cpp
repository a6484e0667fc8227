// "BUTTON" and "STATIC": check states and BN_CLICKED from mouse, keyboard and BM_CLICK, radio
// groups, images, and the static notifications.

#include "ControlsBasicTestSupport.h"

namespace unity_ControlsButtonTest {

using namespace wintest;

namespace {

// Drives buttons and statics with simulated input and with messages, and compares three kinds of
// result: the state the control reports, the notifications its parent logged, and the pixels
// drawn. The log grows through a test unless it is cleared, so an expected list holds everything
// since the control was made. Clicks go through ClickAt, which moves the clock on first; where a
// test presses the mouse itself, it must do the same or two presses may merge into a double click.
constexpr COLORREF kRed = RGB(230, 10, 20);

// The caller owns the bitmap and must delete it, after destroying the control that shows it.
HBITMAP SolidBitmap(int w, int h, COLORREF color)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<uint32_t*>(bits);
    // COLORREF keeps red in the low byte, a 32-bit DIB pixel keeps blue there, so the channels are
    // put together anew: kRed is 0x140AE6 as a COLORREF and 0xE60A14 in the bitmap. Rows of 32-bit
    // pixels have no padding, so one index runs through them all.
    for (int i = 0; i < w * h; ++i)
        p[i] = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    return b;
}

// How many pixels of the rectangle are darker than mid grey.
int DarkPixels(HWND hwnd, RECT r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = 0;
            if (GetWindowPixel(hwnd, x, y, &c) && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100)
                ++n;
        }
    return n;
}

class Buttons : public ControlsTest {};

TEST_F(Buttons, CheckBoxesToggleFromMouseSpaceAndBmClick)
{
    HWND box = Make(u"BUTTON", 10, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 100, 16, u"&Grid");
    // This click also gives the box the focus, which the space key below depends on.
    ClickAt(box, POINT{5, 8});
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetFocus(), box);
    Press(VK_SPACE);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Notes(10), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));

    // Released away from the button: no click.
    POINT inside{5, 8}, outside{300, 200};
    // The mouse calls below take screen points, unlike ClickAt, which takes client coordinates.
    ClientToScreen(box, &inside);
    ClientToScreen(box, &outside);
    headless->AdvanceClock(1000);
    headless->MouseDown(inside);
    headless->MoveMouse(outside);
    headless->MouseUp(outside);
    PumpMessagesUntilIdle();
    // Still the three clicks from above, since the log was not cleared; the check state has not
    // moved either.
    EXPECT_EQ(Notes(10).size(), 3u);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Buttons, CheckStatesFollowTheButtonKind)
{
    HWND three = Make(u"BUTTON", 11, BS_AUTO3STATE, 10, 10, 100, 16, u"Snap");
    std::vector<LRESULT> seen;
    for (int i = 0; i < 3; ++i) {
        // Each click goes one step round the cycle: unchecked, checked, indeterminate and back to
        // unchecked.
        SendMessageW(three, BM_CLICK, 0, 0);
        seen.push_back(SendMessageW(three, BM_GETCHECK, 0, 0));
    }
    EXPECT_EQ(seen, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));

    // A plain check box is left to its owner: it reports the click and keeps its state.
    HWND manual = Make(u"BUTTON", 12, BS_CHECKBOX, 10, 30, 100, 16, u"Manual");
    SendMessageW(manual, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(manual, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Notes(12), (std::vector<WORD>{BN_CLICKED}));
    // Two-state buttons cannot be indeterminate.
    SendMessageW(manual, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageW(manual, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(Buttons, AutomaticRadioButtonsKeepOneCheckedPerGroup)
{
    // WS_GROUP starts a group that runs until the next control with that style, in order of
    // creation. A, B and C are one group, and the fourth button begins another.
    HWND a = Make(u"BUTTON", 21, BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 80, 16, u"A");
    HWND b = Make(u"BUTTON", 22, BS_AUTORADIOBUTTON, 10, 30, 80, 16, u"B");
    HWND c = Make(u"BUTTON", 23, BS_AUTORADIOBUTTON | WS_DISABLED, 10, 50, 80, 16, u"C");
    HWND other = Make(u"BUTTON", 24, BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 80, 16, u"Other group");
    // BM_SETCHECK changes just the button it is sent to, so A and C are both checked at this
    // point. The click on B therefore has two members to clear, one of them disabled.
    SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP) << "the checked radio button is the tab stop";

    ClickAt(b, POINT{5, 8});
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "disabled members are unchecked too";
    EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "the next group is left alone";
    // The tab stop moves along with the check, so that Tab enters the group at the chosen button.
    EXPECT_FALSE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongPtrW(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(Notes(22), (std::vector<WORD>{BN_CLICKED}));
}

TEST_F(Buttons, OwnerCheckedRadioButtonsReportClicksAndDoubleClicks)
{
    HWND r = Make(u"BUTTON", 31, BS_RADIOBUTTON, 10, 10, 80, 16, u"Mine");
    ClickAt(r, POINT{5, 8});
    EXPECT_EQ(SendMessageW(r, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the owner checks it";
    headless->AdvanceClock(1000);
    // The first press of the double click is reported as BN_CLICKED and the second as
    // BN_DOUBLECLICKED. With the single click before it that makes three notes. The clock is moved
    // on first so that the earlier click does not pair with this one.
    headless->DoubleClick(r, POINT{5, 8});
    PumpMessagesUntilIdle();
    EXPECT_EQ(Notes(31), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(Buttons, CheckMarkAndImagesAreDrawn)
{
    HWND unchecked = Make(u"BUTTON", 41, BS_AUTOCHECKBOX, 10, 10, 100, 16, u"");
    HWND checked = Make(u"BUTTON", 42, BS_AUTOCHECKBOX, 10, 30, 100, 16, u"");
    SendMessageW(checked, BM_SETCHECK, BST_CHECKED, 0);
    HWND bitmapButton = Make(u"BUTTON", 43, BS_PUSHBUTTON | BS_BITMAP, 10, 50, 60, 30);
    HBITMAP red = SolidBitmap(20, 12, kRed);
    // BM_SETIMAGE returns the image that was there before, which is none on a new button.
    EXPECT_EQ(SendMessageW(bitmapButton, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
    EXPECT_EQ(SendMessageW(bitmapButton, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(red));
    EXPECT_EQ(SendMessageW(bitmapButton, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    HWND iconButton = Make(u"BUTTON", 44, BS_PUSHBUTTON | BS_ICON, 80, 50, 40, 40);
    SendMessageW(iconButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_ERROR)));
    PumpMessagesUntilIdle();

    // In a control 16 high the 13 pixel box starts at row 1, so columns 1 to 11 and rows 2 to 12
    // are its inside. An empty box must have no dark pixel there.
    RECT box{1, 2, 12, 13};
    EXPECT_EQ(DarkPixels(unchecked, box), 0);
    EXPECT_GT(DarkPixels(checked, box), 8) << "the check mark";
    COLORREF c = 0;
    // The middle of the 60 by 30 button. A centred bitmap of 20 by 12 covers columns 20 to 39 and
    // rows 9 to 20, so the point is well inside it.
    ASSERT_TRUE(GetWindowPixel(bitmapButton, 30, 15, &c));
    EXPECT_EQ(c, kRed);
    // The stock error icon is a red disc; look beside its white cross.
    ASSERT_TRUE(GetWindowPixel(iconButton, 20, 9, &c));
    EXPECT_GT(GetRValue(c), 150);
    EXPECT_LT(GetGValue(c), 100);
    // The button still refers to the bitmap until it is destroyed, so the window goes first.
    DestroyWindow(bitmapButton);
    DeleteObject(red);
}

TEST_F(Buttons, GroupBoxesLetClicksThrough)
{
    HWND group = Make(u"BUTTON", 51, BS_GROUPBOX, 10, 10, 200, 100, u"Options");
    ClickAt(group, POINT{100, 50});
    // The press passes to the window beneath: the group box reports nothing and the parent logs
    // the button message itself.
    EXPECT_TRUE(Notes(51).empty());
    EXPECT_EQ(Messages(parent, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

class Statics : public ControlsTest {};

TEST_F(Statics, NotifyingStaticsReportClicksAndEnabling)
{
    HWND quiet = Make(u"STATIC", 61, SS_LEFT, 10, 10, 100, 16, u"Quiet");
    HWND loud = Make(u"STATIC", 62, SS_LEFT | SS_NOTIFY, 10, 40, 100, 16, u"Loud");
    ClickAt(quiet, POINT{5, 5});
    EXPECT_TRUE(Notes(61).empty());
    EXPECT_EQ(Messages(parent, WM_LBUTTONDOWN).size(), 1u) << "a plain static lets the click through";
    ClickAt(loud, POINT{5, 5});
    // Disabling comes after the click, because a disabled window gets no mouse input. Each change
    // of state is reported once, in the order made.
    EnableWindow(loud, FALSE);
    EnableWindow(loud, TRUE);
    EXPECT_EQ(Notes(62), (std::vector<WORD>{STN_CLICKED, STN_DISABLE, STN_ENABLE}));
}

TEST_F(Statics, ImagesAreSwappedAndDrawn)
{
    HWND icon = Make(u"STATIC", 71, SS_ICON, 10, 10, 32, 32);
    HICON info = LoadIconW(nullptr, IDI_INFORMATION);
    EXPECT_EQ(SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(info), 0), 0);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(info));
    // STM_SETICON and the general image messages work on the same handle, so what one stores the
    // other returns.
    EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(info));

    HWND picture = Make(u"STATIC", 72, SS_BITMAP | SS_CENTERIMAGE, 60, 10, 40, 40);
    HBITMAP red = SolidBitmap(10, 10, kRed);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(red)), 0);
    PumpMessagesUntilIdle();
    COLORREF c = 0;
    // A bitmap of 10 by 10 centred in 40 by 40 covers 15 to 24 both ways. The point 20,20 is
    // inside it, and 2,2 would be red only if the image were stretched or placed in the corner.
    ASSERT_TRUE(GetWindowPixel(picture, 20, 20, &c));
    EXPECT_EQ(c, kRed) << "centred";
    ASSERT_TRUE(GetWindowPixel(picture, 2, 2, &c));
    EXPECT_NE(c, kRed);
    ASSERT_TRUE(GetWindowPixel(icon, 6, 16, &c));
    EXPECT_GT(GetBValue(c), 150) << "the information icon's blue disc";
    DestroyWindow(picture);
    DeleteObject(red);
}

} // namespace

} // namespace unity_ControlsButtonTest
