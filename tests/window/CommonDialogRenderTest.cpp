// A dialog template holding one of each common control, filled at WM_INITDIALOG the way the
// program's dialogs fill theirs, written as a PNG and checked by size and a few pixels.

#include "CommonControlsTestSupport.h"

#include <filesystem>
#include <unistd.h>

namespace unity_CommonDialogRenderTest {

using namespace wintest;

namespace {

// Creates a modeless dialog from the template, fills its controls while WM_INITDIALOG is handled,
// then shows it, lets it paint and saves the window as a PNG that is loaded back for pixel checks.
// FillControls and the test depend on each other's numbers: the positions, colours and selected
// row set there are what the test looks for in the image. InImage turns a control's client point
// into an image point and PngPixel reads the colour there. The image list lives in a global, since
// the dialog procedure creates it and the fixture's TearDown releases it.
constexpr unsigned kDialogId = 901;
// These ids must match the ones in the template; the test looks them all up before it uses the
// controls.
constexpr int kToolBarId = 1100, kTrackBarId = 1101, kEditId = 1102, kUpDownId = 1103, kProgressId = 1104,
              kTabId = 1105, kTreeId = 1106, kListId = 1107, kStatusId = 1108;
// Compared for exact equality with a pixel of the bar, so it must differ from the colour of the
// unfilled part.
constexpr COLORREF kProgressColor = RGB(200, 30, 40);
constexpr COLORREF kToolImage = RGB(40, 90, 210);

// Owned by this test: a tool bar does not destroy the image list it is given, so it must outlive
// the dialog's use of it.
HIMAGELIST g_images = nullptr;

void FillControls(HWND dialog)
{
    HWND toolbar = GetDlgItem(dialog, kToolBarId);
    g_images = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    // One 32x16 strip becomes two 16x16 images, index 0 and 1. ImageList_Add copies the pixels,
    // which is why the bitmap can be deleted right after.
    HBITMAP bitmap = SolidBitmap(32, 16, kToolImage);
    ImageList_Add(g_images, bitmap, nullptr);
    DeleteObject(bitmap);
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(g_images));
    TBBUTTON buttons[3];
    buttons[0].idCommand = 57600;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].fsStyle = BTNS_SEP;
    buttons[2].iBitmap = 1;
    buttons[2].idCommand = 57601;
    buttons[2].fsState = TBSTATE_ENABLED;
    SendMessageW(toolbar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);

    // MAKELPARAM packs the minimum in the low word and the maximum in the high word. The range
    // goes in before the position, because a position is held within the current range.
    SendDlgItemMessageW(dialog, kTrackBarId, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessageW(dialog, kTrackBarId, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageW(dialog, kTrackBarId, TBM_SETPOS, TRUE, 30);
    SendDlgItemMessageW(dialog, kUpDownId, UDM_SETRANGE32, 0, 100);
    // Setting the position also makes the up-down write its number into its buddy edit, which the
    // test reads back as "12".
    SendDlgItemMessageW(dialog, kUpDownId, UDM_SETPOS32, 0, 12);
    SendDlgItemMessageW(dialog, kProgressId, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(kProgressColor));
    // No range is sent, so the bar keeps its default of 0 to 100 and 60 means 60 %.
    SendDlgItemMessageW(dialog, kProgressId, PBM_SETPOS, 60, 0);

    const char16_t* tabs[] = {u"General", u"Edit", u"Colors"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW tab;
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<LPWSTR>(tabs[i]);
        SendDlgItemMessageW(dialog, kTabId, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    }

    HWND tree = GetDlgItem(dialog, kTreeId);
    // Returns the new item's handle so that later calls can hang children under it; TVI_LAST keeps
    // siblings in the order of the calls.
    auto insert = [&](HTREEITEM parent, const char16_t* text) {
        TVINSERTSTRUCTW in;
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPWSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    };
    HTREEITEM designs = insert(TVI_ROOT, u"My Designs");
    insert(designs, u"Hearts");
    HTREEITEM stars = insert(designs, u"Stars");
    insert(TVI_ROOT, u"Fonts");
    // Expanding comes after the children are inserted, as an item without children has nothing to
    // expand.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(designs));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(stars));

    HWND list = GetDlgItem(dialog, kListId);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    const char16_t* titles[] = {u"Name", u"Kind", u"Status"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col;
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<LPWSTR>(titles[c]);
        // Three columns of 85 put the third at 170 to 255. No row gets a text there, so the test
        // can sample x = 200 without hitting letters.
        col.cx = 85;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    const char16_t* names[] = {u"Rose", u"Tulip", u"Daisy"};
    for (int i = 0; i < 3; ++i) {
        LVITEMW item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(names[i]);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // The same record is reused: iItem still names the row just inserted, and only the
        // sub-item and text change. LVM_INSERTITEMW creates rows only, so the second column needs
        // LVM_SETITEMW.
        item.iSubItem = 1;
        item.pszText = const_cast<LPWSTR>(u"Cut");
        SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMW state;
    // stateMask names the bits to change and state gives their values; the 1 in wParam below is
    // the row, "Tulip".
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));

    // Right edges of the parts: the first ends at 150, and -1 stretches the second to the end of
    // the bar. Only part 1 gets a text here, leaving part 0 with the template's.
    int parts[] = {150, -1};
    SendDlgItemMessageW(dialog, kStatusId, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendDlgItemMessageW(dialog, kStatusId, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u" 1.00, 2.50"));
}

INT_PTR CALLBACK_DialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        FillControls(dialog);
        // TRUE lets the dialog manager choose the initial focus; the test moves it to the list
        // later.
        return TRUE;
    }
    return FALSE;
}

// Cairo keeps a pixel as a native-endian word with red in bits 16 to 23, while COLORREF has red
// lowest, so the channels are repacked: 0xC81E28 becomes RGB(200, 30, 40). It reads four bytes per
// pixel, and p must lie inside the image.
COLORREF PngPixel(cairo_surface_t* s, POINT p)
{
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + p.y * cairo_image_surface_get_stride(s) + p.x * 4);
    return RGB(static_cast<BYTE>((v >> 16) & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF), static_cast<BYTE>(v & 0xFF));
}

class CommonDialogRender : public CommonControlTest {
protected:
    void TearDown() override
    {
        // Still null if the test stopped before the dialog was filled. Clearing it afterwards
        // keeps a later TearDown from destroying the same list twice.
        if (g_images)
            ImageList_Destroy(g_images);
        g_images = nullptr;
        std::error_code ignored;
        // The folder name is empty until the test has chosen one. The error_code overload keeps a
        // failed removal from throwing out of TearDown.
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
        CommonControlTest::TearDown();
    }

    // A point of a control (its client coordinates) in the dialog's window image.
    POINT InImage(HWND dialog, int id, POINT client)
    {
        // The image starts at the window's corner, frame included, not at the client area. With
        // the window at (100, 50), a point at screen (110, 80) is image pixel (10, 30).
        ClientToScreen(GetDlgItem(dialog, id), &client);
        RECT window;
        GetWindowRect(dialog, &window);
        return POINT{client.x - window.left, client.y - window.top};
    }

    std::filesystem::path folder;
};

TEST_F(CommonDialogRender, ADialogOfEveryCommonControlRendersToPng)
{
    // WM_INITDIALOG is handled inside this call, so the controls are already filled when it
    // returns.
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kDialogId), nullptr, CALLBACK_DialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    for (int id : {kToolBarId, kTrackBarId, kEditId, kUpDownId, kProgressId, kTabId, kTreeId, kListId, kStatusId})
        EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
    ShowWindow(dialog, SW_SHOW);
    // The focus is set before the pump so that the painting caught in the PNG shows the list's
    // selection in its focused colour.
    SetFocus(GetDlgItem(dialog, kListId));
    PumpMessagesUntilIdle();
    EXPECT_EQ(GetWindowTextString(GetDlgItem(dialog, kEditId)), u"12") << "the up-down found and wrote its buddy";

    // The process id keeps test processes running at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("nubo-common-controls-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "common-controls.png").string();
    ASSERT_TRUE(WriteWindowPng(dialog, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the surface's status, not through a null pointer.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    RECT window;
    GetWindowRect(dialog, &window);
    EXPECT_EQ(cairo_image_surface_get_width(png), window.right - window.left);
    EXPECT_EQ(cairo_image_surface_get_height(png), window.bottom - window.top);

    // The progress bar is filled to 60 %.
    RECT bar;
    GetClientRect(GetDlgItem(dialog, kProgressId), &bar);
    // A quarter of the width lies inside the 60 % fill and nine tenths lies beyond it: for a bar
    // 200 wide the fill ends at 120 and the samples are at 50 and 180.
    EXPECT_EQ(PngPixel(png, InImage(dialog, kProgressId, POINT{bar.right / 4, bar.bottom / 2})), kProgressColor);
    EXPECT_NE(PngPixel(png, InImage(dialog, kProgressId, POINT{bar.right * 9 / 10, bar.bottom / 2})), kProgressColor);
    // The focused list shows its selected row highlighted across the row.
    RECT row{};
    // LVM_GETITEMRECT reads the wanted portion from left on entry and then overwrites the whole
    // rectangle.
    row.left = LVIR_BOUNDS;
    SendDlgItemMessageW(dialog, kListId, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(PngPixel(png, InImage(dialog, kListId, POINT{200, (row.top + row.bottom) / 2})),
              GetSysColor(COLOR_HIGHLIGHT));
    RECT other{};
    other.left = LVIR_BOUNDS;
    SendDlgItemMessageW(dialog, kListId, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(PngPixel(png, InImage(dialog, kListId, POINT{200, (other.top + other.bottom) / 2})),
              GetSysColor(COLOR_WINDOW));
    // The tool bar's first button shows its image; the tab pane is the window colour.
    RECT button;
    SendDlgItemMessageW(dialog, kToolBarId, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(PngPixel(png, InImage(dialog, kToolBarId, Centre(button))), kToolImage);
    RECT tabs;
    GetClientRect(GetDlgItem(dialog, kTabId), &tabs);
    EXPECT_EQ(PngPixel(png, InImage(dialog, kTabId, POINT{tabs.right / 2, tabs.bottom - 10})),
              GetSysColor(COLOR_WINDOW));
    // The trackbar's thumb stands out from the dialog face at 30 %.
    RECT thumb;
    SendDlgItemMessageW(dialog, kTrackBarId, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_NE(PngPixel(png, InImage(dialog, kTrackBarId, Centre(thumb))), GetSysColor(COLOR_BTNFACE));
    // The status bar runs along the bottom of the client area.
    RECT status;
    GetWindowRect(GetDlgItem(dialog, kStatusId), &status);
    RECT client;
    GetClientRect(dialog, &client);
    // Both bottoms are compared in screen coordinates, since GetWindowRect gives those and
    // GetClientRect does not.
    POINT clientBottom{0, client.bottom};
    ClientToScreen(dialog, &clientBottom);
    EXPECT_EQ(status.bottom, clientBottom.y);
    // SB_GETTEXTW is given no buffer length, so the array must be large enough for the text and
    // its terminator.
    WCHAR text[16] = {};
    SendDlgItemMessageW(dialog, kStatusId, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"Ready") << "the template's text is the first part's";
    cairo_surface_destroy(png);
    DestroyWindow(dialog);
}

} // namespace

} // namespace unity_CommonDialogRenderTest
