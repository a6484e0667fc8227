// The dialog of tests/data/window/controls_basic.xml, filled and rendered: written as a PNG file
// of the dialog's size, with a few pixels of each control checked.

#include "ControlsBasicTestSupport.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

namespace unity_ControlsBasicRenderTest {

using namespace wintest;

namespace {

// Creates the dialog from its XML template, puts its controls into known states and checks what
// was drawn. FillingDialogProc fills the controls while the dialog is being created; the test then
// shows the window and pumps messages, so that painting is finished before anything is read. The
// result is examined in two ways: as a PNG file read back through cairo, and pixel by pixel in
// each control's client coordinates. The fixture supplies the template and a temporary folder that
// lives as long as one test.
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(0, 120, 215);
constexpr COLORREF kInactiveSelection = RGB(217, 217, 217);
constexpr COLORREF kComboFace = RGB(225, 225, 225);
constexpr COLORREF kScrollThumb = RGB(205, 205, 205);
constexpr COLORREF kShadow = RGB(160, 160, 160);

// Runs inside CreateDialogParamW, so the states are set before the window is first shown. The
// values chosen here are the ones the test looks for later: a change to a selection, a check state
// or a scroll page must be matched there.
INT_PTR FillingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    for (const char16_t* t : {u"Red", u"Green", u"Blue", u"Cyan", u"Magenta", u"Yellow", u"Black", u"White"})
        SendDlgItemMessageW(dialog, 1107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendDlgItemMessageW(dialog, 1107, LB_SETCURSEL, 1, 0);
    for (const char16_t* t : {u"Inches", u"Millimetres", u"Points"})
        SendDlgItemMessageW(dialog, 1108, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendDlgItemMessageW(dialog, 1108, CB_SETCURSEL, 1, 0);
    for (const char16_t* t : {u"10", u"12.5", u"25"})
        SendDlgItemMessageW(dialog, 1109, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SetDlgItemTextW(dialog, 1109, u"12.5");
    CheckDlgButton(dialog, 1103, BST_CHECKED);
    CheckDlgButton(dialog, 1104, BST_INDETERMINATE);
    CheckRadioButton(dialog, 1105, 1106, 1105);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 100;
    si.nPage = 20;
    si.nPos = 40;
    SetScrollInfo(GetDlgItem(dialog, 1110), SB_CTL, &si, FALSE);
    // The mask set above still applies, so the page of 0 is stored as well as the new range end
    // and position; this bar has no proportional thumb.
    si.nMax = 10;
    si.nPage = 0;
    si.nPos = 5;
    SetScrollInfo(GetDlgItem(dialog, 1111), SB_CTL, &si, FALSE);
    SetDlgItemTextW(dialog, 1114, u"First line\r\nSecond line\r\nThird\r\nFourth\r\nFifth");
    return TRUE;
}

// A pixel that cannot be read is reported with its coordinates but does not end the test.
// CLR_INVALID equals no RGB value, so the caller's comparison then fails too.
COLORREF Pixel(HWND hwnd, int x, int y)
{
    COLORREF c = CLR_INVALID;
    EXPECT_TRUE(GetWindowPixel(hwnd, x, y, &c)) << x << "," << y;
    return c;
}

// The right and bottom of the rectangle are exclusive, as in Win32. A pixel that cannot be read
// counts as no match.
int Count(HWND hwnd, RECT r, bool (*match)(COLORREF))
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = 0;
            if (GetWindowPixel(hwnd, x, y, &c) && match(c))
                ++n;
        }
    return n;
}

bool IsDark(COLORREF c)
{
    // Under 300 in sum means under 100 a channel on average. The grey of kShadow adds up to 480,
    // so shaded borders are not taken for marks.
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
}

bool IsThumb(COLORREF c)
{
    return c == kScrollThumb;
}

bool IsBlue(COLORREF c)
{
    return GetBValue(c) > 150 && GetRValue(c) < 100;
}

class ControlsBasicRender : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The provider ignores the name and id it is asked for and hands out the same XML each
        // time, so template 300 must be defined in it.
        SetResourceProvider([](const char*, unsigned, std::string& bytes) {
            bytes = ControlsBasicXml();
            return true;
        });
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps test processes running side by side out of each other's folder. An
        // empty TMPDIR is treated like an unset one.
        folder = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("controls-render-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        std::error_code ignored;
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown, and the base class still gets its turn.
        std::filesystem::remove_all(folder, ignored);
        ControlsTest::TearDown();
    }

    std::filesystem::path folder;
};

TEST_F(ControlsBasicRender, TheDialogIsDrawnWithEveryControl)
{
    HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), nullptr, FillingDialogProc, 0);
    ASSERT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    PumpMessagesUntilIdle();

    std::string png = (folder / "controls_basic.png").string();
    ASSERT_TRUE(WriteWindowPng(d, png));
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    RECT wr;
    GetWindowRect(d, &wr);
    EXPECT_EQ(cairo_image_surface_get_width(image), wr.right - wr.left);
    EXPECT_EQ(cairo_image_surface_get_height(image), wr.bottom - wr.top);
    // The sunken edge of the edit box is closed on all four sides against the dialog's face: its
    // lower and right edges must not be the face's near-white.
    {
        RECT frame{};
        GetWindowRect(GetDlgItem(d, 1101), &frame);
        // The image starts at the window's top left corner, so screen coordinates become image
        // coordinates by subtracting the window's origin.
        OffsetRect(&frame, -wr.left, -wr.top);
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        auto dark = [&](int x, int y) {
            // The stride counts bytes, so the offset is built on the byte pointer with 4 bytes a
            // pixel. Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Each channel
            // must be below 160: a pixel of exactly kShadow does not pass.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            return ((p >> 16) & 0xFF) < 160 && ((p >> 8) & 0xFF) < 160 && (p & 0xFF) < 160;
        };
        const int midX = (frame.left + frame.right) / 2, midY = (frame.top + frame.bottom) / 2;
        EXPECT_TRUE(dark(frame.left, midY)) << "left edge";
        EXPECT_TRUE(dark(frame.right - 1, midY)) << "right edge";
        EXPECT_TRUE(dark(midX, frame.top)) << "top edge";
        EXPECT_TRUE(dark(midX, frame.bottom - 1)) << "bottom edge";
    }
    cairo_surface_destroy(image);

    EXPECT_EQ(Pixel(d, 3, 3), kFace) << "the dialog's own background";

    HWND name = GetDlgItem(d, 1101);
    RECT r;
    GetClientRect(name, &r);
    EXPECT_EQ(Pixel(name, r.right - 3, r.bottom - 3), kWhite) << "the edit box";

    HWND grid = GetDlgItem(d, 1103), snap = GetDlgItem(d, 1104), inches = GetDlgItem(d, 1105),
         millimetres = GetDlgItem(d, 1106);
    GetClientRect(grid, &r);
    // The box is 13 pixels high and centred. In a client area 17 high, top is 2 and the rectangle
    // covers columns 2 to 10 and rows 4 to 12, which leaves out the box's border. The rectangle is
    // measured on one control and used for four, so they must be equally high.
    int top = (r.bottom - 13) / 2;
    RECT box{2, top + 2, 11, top + 11};
    EXPECT_GT(Count(grid, box, IsDark), 8) << "the check mark";
    EXPECT_GT(Count(snap, box, IsDark), 20) << "the indeterminate square";
    EXPECT_GT(Count(inches, box, IsDark), 8) << "the radio dot";
    // The radio button left unchecked shows that the counts above come from the marks and not from
    // the frames.
    EXPECT_EQ(Count(millimetres, box, IsDark), 0);

    HWND list = GetDlgItem(d, 1107);
    RECT row;
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(Pixel(list, row.left + 1, (row.top + row.bottom) / 2), kInactiveSelection)
        << "the selected item of a list without the focus";
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) << "eight items need the scroll bar";

    HWND units = GetDlgItem(d, 1108);
    GetClientRect(units, &r);
    EXPECT_EQ(Pixel(units, r.right - 17 - 4, r.bottom / 2), kComboFace) << "the drop-down list's field";
    EXPECT_EQ(GetWindowTextString(units), u"Millimetres");
    EXPECT_EQ(GetWindowTextString(GetDlgItem(d, 1109)), u"12.5");

    HWND across = GetDlgItem(d, 1110);
    GetClientRect(across, &r);
    // The rectangle is one pixel high, so the count is the length of the thumb in pixels.
    RECT middleRow{0, r.bottom / 2, r.right, r.bottom / 2 + 1};
    EXPECT_GT(Count(across, middleRow, IsThumb), 15) << "the thumb of a scroll bar with a page";

    HWND line = GetDlgItem(d, 1112);
    EXPECT_EQ(Pixel(line, 5, 0), kShadow);
    EXPECT_EQ(Pixel(line, 5, 1), kWhite);
    EXPECT_EQ(Pixel(GetDlgItem(d, 1115), 0, 0), kShadow) << "a sunken static";

    HWND icon = GetDlgItem(d, 1113);
    GetClientRect(icon, &r);
    EXPECT_GT(Count(icon, r, IsBlue), 100) << "the information icon named by the template";

    HWND ok = GetDlgItem(d, IDOK);
    EXPECT_EQ(Pixel(ok, 0, 5), kHighlight) << "the default button's border";

    // The drop-down list opens over everything, its selection highlighted.
    SendMessageW(units, CB_SHOWDROPDOWN, TRUE, 0);
    PumpMessagesUntilIdle();
    HWND popup = nullptr;
    // The dropped list is a top-level window and no child of the dialog. The dialog has two combo
    // boxes, so the test for visibility picks the list that is open.
    for (HWND w : GetThreadTopLevelWindows(GetCurrentThreadId()))
        if (IsWindowVisible(w) && GetClassNameString(w) == u"ComboLBox")
            popup = w;
    ASSERT_NE(popup, nullptr);
    int itemHeight = static_cast<int>(SendMessageW(units, CB_GETITEMHEIGHT, 0, 0));
    RECT popupClient;
    GetClientRect(popup, &popupClient);
    // One and a half item heights down is the middle of row 1, the selected one: y is 24 for rows
    // of 16. The point lies near the right edge to miss the text.
    EXPECT_EQ(Pixel(popup, popupClient.right - 4, itemHeight + itemHeight / 2), kHighlight);
    EXPECT_TRUE(WriteWindowPng(popup, (folder / "controls_basic_dropped.png").string()));
    SendMessageW(units, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(d);
}

} // namespace

} // namespace unity_ControlsBasicRenderTest
