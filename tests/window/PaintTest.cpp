// Painting: update regions, erase and paint, clipping of children, drawing outside painting, the
// caret, and windows written as PNG files whose pixels the tests check.

#include "WindowTestSupport.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

namespace unity_PaintTest {

using namespace wintest;

namespace {

// Draws with GDI calls and reads single pixels back, from a window, a memory DC or a PNG loaded
// through cairo. PaintingProc answers WM_PAINT with a fixed picture and counts its runs in
// g_paints, so tests know both the colour expected at a point and how often painting happened. The
// Paint fixture registers that procedure as class PAINTER, adds GREEN, whose background fill is
// its whole picture, and resets the count. Invalid areas are painted when messages are pumped, so
// tests pump before reading pixels, whereas drawing through GetDC shows at once.
constexpr COLORREF kRed = RGB(220, 20, 30);
constexpr COLORREF kBlue = RGB(10, 40, 200);
constexpr COLORREF kGreen = RGB(20, 180, 60);

int g_paints = 0;

// Paints a red square at (10,10)-(30,30) and a blue 1-pixel line along y = 40 from x = 0 to 49.
LRESULT PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        // Erases the background where needed and marks the update region as painted. Without it
        // the area would stay invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        // Right and bottom are exclusive, so pixels 10 to 29 are filled in both directions.
        RECT square{10, 10, 30, 30};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(dc, &square, red);
        DeleteObject(red);
        HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
        HGDIOBJ old = SelectObject(dc, blue);
        MoveToEx(dc, 0, 40, nullptr);
        LineTo(dc, 50, 40);
        // The pen has to leave the DC before it can be deleted; the brush above was only passed to
        // FillRect and never selected.
        SelectObject(dc, old);
        DeleteObject(blue);
        SetBkMode(dc, TRANSPARENT);
        TextOutW(dc, 60, 10, u"Nubo", 4);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Paint : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        g_paints = 0;
        WNDCLASSEXW wc;
        wc.lpfnWndProc = PaintingProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = u"PAINTER";
        RegisterClassExW(&wc);
        WNDCLASSEXW green;
        green.lpfnWndProc = DefWindowProcW;
        // The brush goes to the window class, which uses it for each erase, so it is not deleted
        // here.
        green.hbrBackground = CreateSolidBrush(kGreen);
        green.lpszClassName = u"GREEN";
        RegisterClassExW(&green);
        // The process id keeps test processes running side by side out of each other's files.
        tempDir = std::filesystem::temp_directory_path() / ("nubo-window-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(tempDir);
    }

    void TearDown() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed cleanup cannot stop the base
        // class from tearing down.
        std::filesystem::remove_all(tempDir, ignored);
        WindowTest::TearDown();
    }

    // On failure it reports the coordinates and returns CLR_INVALID, which matches none of the
    // expected colours, so the caller's comparison fails too.
    COLORREF Pixel(HWND hwnd, int x, int y)
    {
        COLORREF c = CLR_INVALID;
        EXPECT_TRUE(GetWindowPixel(hwnd, x, y, &c)) << x << "," << y;
        return c;
    }

    std::filesystem::path tempDir;
};

// Cairo keeps each pixel as a 32-bit word with red in bits 16 to 23, while a COLORREF has red in
// its lowest byte, so the channels are taken apart and rebuilt. Rows are found by the surface's
// stride and not its width: at 480 bytes a row, pixel (10,10) starts at 10 * 480 + 10 * 4 = 4840.
COLORREF PngPixel(cairo_surface_t* s, int x, int y)
{
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
    return RGB(static_cast<BYTE>((v >> 16) & 0xFF), static_cast<BYTE>((v >> 8) & 0xFF), static_cast<BYTE>(v & 0xFF));
}

TEST_F(Paint, APaintedWindowIsWrittenAsPngWithTheExpectedPixels)
{
    HWND w = CreateWindowExW(0, u"PAINTER", u"paint", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80, nullptr, nullptr, nullptr,
                             nullptr);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_paints, 1);
    std::string path = (tempDir / "painted.png").string();
    ASSERT_TRUE(WriteWindowPng(w, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the surface's status and not a null pointer, so this
    // must pass before the pixels are read.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 120);
    EXPECT_EQ(cairo_image_surface_get_height(png), 80);
    EXPECT_EQ(PngPixel(png, 10, 10), kRed);
    EXPECT_EQ(PngPixel(png, 29, 29), kRed);
    EXPECT_EQ(PngPixel(png, 30, 30), RGB(255, 255, 255)) << "the right and bottom edges are exclusive";
    EXPECT_EQ(PngPixel(png, 9, 10), RGB(255, 255, 255));
    EXPECT_EQ(PngPixel(png, 0, 40), kBlue);
    EXPECT_EQ(PngPixel(png, 49, 40), kBlue);
    EXPECT_EQ(PngPixel(png, 50, 40), RGB(255, 255, 255)) << "a line leaves out its last point";
    EXPECT_EQ(PngPixel(png, 0, 41), RGB(255, 255, 255)) << "a one-pixel pen stays one pixel wide";
    // The text left some dark pixels in its box.
    int dark = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 60; x < 110; ++x)
            if (GetRValue(PngPixel(png, x, y)) < 128)
                ++dark;
    // A low threshold rather than exact pixels, because the glyph shapes depend on the font in
    // use.
    EXPECT_GT(dark, 10);
    cairo_surface_destroy(png);
    EXPECT_FALSE(WriteWindowPng(w, (tempDir / "no-such-dir" / "x.png").string()));
}

TEST_F(Paint, OnlyInvalidatedWindowsRepaintAndChildrenAreNeverPaintedOver)
{
    HWND w = CreateWindowExW(0, u"PAINTER", u"paint", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr,
                             nullptr);
    HWND child = CreateWindowExW(0, u"GREEN", u"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, w, nullptr, nullptr, nullptr);
    PumpMessagesUntilIdle();
    // The child covers 5 to 24, so (10,10) lies in both it and the red square, while (27,27) lies
    // in the square alone.
    EXPECT_EQ(Pixel(w, 10, 10), kGreen) << "the child covers part of the red square";
    EXPECT_EQ(Pixel(w, 27, 27), kRed);
    int before = g_paints;
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_paints, before) << "nothing invalid, nothing painted";
    InvalidateRect(w, nullptr, TRUE);
    PumpMessagesUntilIdle();
    EXPECT_EQ(g_paints, before + 1);
    // Child coordinates: (5,5) here is the parent's (10,10), where the red square would show if
    // the parent painted over it.
    EXPECT_EQ(Pixel(child, 5, 5), kGreen) << "the parent's repaint is clipped around the child";
    // Hiding the child uncovers the parent, which repaints that part.
    ShowWindow(child, SW_HIDE);
    PumpMessagesUntilIdle();
    EXPECT_EQ(Pixel(w, 10, 10), kRed);
    // Validated areas do not come back; an unhandled paint does not loop.
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    // Zero messages handled shows that validating cancelled the pending paint.
    EXPECT_EQ(PumpMessagesUntilIdle(), 0);
}

TEST_F(Paint, DrawingOutsidePaintShowsAtOnceAndTheCaretInverts)
{
    HWND w = CreateWindowExW(0, u"PAINTER", u"paint", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, nullptr,
                             nullptr);
    PumpMessagesUntilIdle();
    // A DC held across a drag: each stroke is in the backing store as soon as it is drawn.
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    // R2_NOT inverts what is already there and ignores the pen's colour, so drawing the same
    // stroke twice restores the surface. The stroke lies on white, away from the painted picture.
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, 80, 60, nullptr);
    LineTo(dc, 100, 60);
    EXPECT_EQ(Pixel(w, 85, 60), RGB(0, 0, 0)) << "inverted white";
    MoveToEx(dc, 80, 60, nullptr);
    LineTo(dc, 100, 60);
    EXPECT_EQ(Pixel(w, 85, 60), RGB(255, 255, 255)) << "inverting twice restores";
    ReleaseDC(w, dc);
    // The caret inverts its rectangle and hides around painting.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    // The caret covers x 12 to 13 and y 12 to 21, inside the red square.
    SetCaretPos(12, 12);
    ShowCaret(w);
    // Each channel is inverted: red (220,20,30) turns into (35,235,225).
    EXPECT_EQ(Pixel(w, 12, 12), RGB(255 - GetRValue(kRed), 255 - GetGValue(kRed), 255 - GetBValue(kRed)));
    InvalidateRect(w, nullptr, TRUE);
    PumpMessagesUntilIdle();
    // The repaint puts plain red back, so the caret must be inverted in again afterwards.
    EXPECT_NE(Pixel(w, 12, 12), kRed) << "still shown after a repaint";
    headless->AdvanceClock(GetCaretBlinkTime());
    PumpMessagesUntilIdle();
    EXPECT_EQ(Pixel(w, 12, 12), kRed) << "blinked off on the virtual clock";
    HideCaret(w);
    DestroyCaret();
    // The caret was already blinked off, so hiding it must not invert the pixel once more.
    EXPECT_EQ(Pixel(w, 12, 12), kRed);
}

TEST_F(Paint, MemoryBitmapsAndDibsBlitIntoWindows)
{
    HWND w = CreateWindowExW(0, u"GREEN", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, nullptr, nullptr);
    PumpMessagesUntilIdle();
    // A bottom-up 24-bit DIB: row 0 in memory is the bottom row of the picture.
    BITMAPINFO info;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 24;
    // Bytes run blue, green, red, so 0, 0, 255 is red. Two pixels take 6 bytes and each row is
    // padded to a multiple of 4, here 8.
    const uint8_t bits[] = {0,   0, 255, 0,   0,   0,   0, 0, // bottom: red, black (+2 padding)
                            255, 0, 0,   255, 255, 255, 0, 0}; // top: blue, white
    HDC dc = GetDC(w);
    // Each source pixel is stretched to a 10 by 10 block, so (2,2) falls in the top-left one and
    // (2,15) in the bottom-left one.
    StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(Pixel(w, 2, 2), RGB(0, 0, 255)) << "top-left is blue";
    EXPECT_EQ(Pixel(w, 2, 15), RGB(255, 0, 0)) << "bottom-left is red";
    // A memory DC with a compatible bitmap, blitted across.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 10, 10};
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(mem, &all, brush);
    EXPECT_FALSE(DeleteObject(bmp)) << "selected bitmaps are not deleted";
    // Comes after the refused delete, so it also shows that the bitmap is still usable.
    BitBlt(dc, 40, 40, 10, 10, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Pixel(w, 45, 45), kBlue);
    EXPECT_EQ(GetPixel(mem, 3, 3), kBlue);
    // Putting the old bitmap back releases this one, and only then does deleting it succeed.
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteObject(brush);
    DeleteDC(mem);
    ReleaseDC(w, dc);
    // Clip rectangles narrow what later drawing touches.
    dc = GetDC(w);
    IntersectClipRect(dc, 0, 0, 30, 60);
    // The first call keeps x 0 to 29 and this one takes away 0 to 9, which leaves 10 to 29.
    ExcludeClipRect(dc, 0, 0, 10, 60);
    RECT wide{0, 50, 60, 55};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &wide, white);
    EXPECT_EQ(Pixel(w, 5, 52), kGreen) << "excluded";
    EXPECT_EQ(Pixel(w, 15, 52), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(w, 35, 52), kGreen) << "outside the intersection";
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 30);
    ReleaseDC(w, dc);
    // A damaged DIB header is refused, not read past its end.
    BITMAPINFO bad = info;
    // No DIB has 13 bits per pixel, so the call must copy nothing and return 0 scan lines.
    bad.bmiHeader.biBitCount = 13;
    dc = GetDC(w);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &bad, DIB_RGB_COLORS, SRCCOPY), 0);
    ReleaseDC(w, dc);
}

TEST_F(Paint, TextMeasuresAndDrawTextCalculates)
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE one, two;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"W", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"WW", 2, &two));
    EXPECT_GT(one.cx, 0);
    // The widths are compared with each other and not with fixed numbers, so the test holds for
    // whatever font is found.
    EXPECT_GT(two.cx, one.cx);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_GT(tm.tmHeight, 8);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    RECT r{0, 0, 60, 0};
    // DT_CALCRECT measures without drawing: the width of 60 is the wrapping limit, and the height
    // needed is both returned and stored in r.bottom.
    int h = DrawTextW(dc, u"several words that need wrapping", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(h, tm.tmHeight) << "wrapped onto more than one line";
    EXPECT_EQ(r.bottom, h);
    RECT single{0, 0, 0, 0};
    DrawTextW(dc, u"&File", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    RECT plain{0, 0, 0, 0};
    DrawTextW(dc, u"File", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.right, plain.right) << "the mnemonic marker takes no room";
    ReleaseDC(nullptr, dc);
}

} // namespace

TEST_F(Paint, AnisotropicMappingScalesAndMovesWhatIsDrawn)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 40, 40);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 40, 40};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    EXPECT_EQ(GetMapMode(mem), MM_TEXT);
    EXPECT_TRUE(SetWindowExtEx(mem, 5, 5, nullptr)) << "ignored, not refused, in MM_TEXT";
    SIZE extent{};
    GetWindowExtEx(mem, &extent);
    // MM_TEXT is fixed at one unit per pixel, so the extent set above leaves no trace.
    EXPECT_EQ(extent.cx, 1);
    EXPECT_EQ(SetMapMode(mem, 99), 0);

    // Saved before any mapping changes, so that RestoreDC brings back MM_TEXT and the probes below
    // address device pixels.
    const int saved = SaveDC(mem);
    EXPECT_EQ(SetMapMode(mem, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_TRUE(SetWindowExtEx(mem, 120, 120, nullptr)); // 120 logical units are 96 pixels
    EXPECT_TRUE(SetViewportExtEx(mem, 96, 96, nullptr));
    // A zero extent would give no usable scale. It is refused and the 96 set before stays, as the
    // converted points show.
    EXPECT_FALSE(SetViewportExtEx(mem, 0, 96, nullptr));
    SetWindowOrgEx(mem, 10, 0, nullptr);
    SetViewportOrgEx(mem, 2, 0, nullptr);

    POINT points[] = {{10, 0}, {60, 25}, {35, 25}};
    // Device x is (logical x - 10) * 96 / 120 + 2: 60 gives 50 * 0.8 + 2 = 42, and 35 gives 22. In
    // y there is no offset, so 25 gives 20.
    ASSERT_TRUE(LPtoDP(mem, points, 3));
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[1].x, 42);
    EXPECT_EQ(points[1].y, 20);
    EXPECT_EQ(points[2].x, 22);
    // The way back: x 42 gives (42 - 2) * 120 / 96 + 10 = 60.
    ASSERT_TRUE(DPtoLP(mem, points, 3));
    EXPECT_EQ(points[1].x, 60);
    EXPECT_EQ(points[1].y, 25);

    // Logical (10,0)-(35,25) is device (2,0)-(22,20).
    RECT logical{10, 0, 35, 25};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(mem, &logical, blue);
    SetPixel(mem, 35, 25, kRed); // device (22,20)
    EXPECT_EQ(GetPixel(mem, 35, 25), kRed);
    RECT box{};
    GetClipBox(mem, &box);
    EXPECT_EQ(box.left, 10 - 3) << "device 0 is logical 7.5";
    // Device 40 is logical 38 * 1.25 + 10 = 57.5. The left edge is rounded down and the right edge
    // up, so the box never comes out smaller than the real area.
    EXPECT_EQ(box.right, 58);

    RestoreDC(mem, saved);
    EXPECT_EQ(GetMapMode(mem), MM_TEXT);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // The probes sit on the edges of the fill: (2,0) and (21,19) are its first and last pixels,
    // three others lie just outside, and (22,20) is the pixel set by itself.
    for (const Probe& p : {Probe{2, 0, kBlue}, Probe{21, 19, kBlue}, Probe{22, 10, RGB(255, 255, 255)},
                           Probe{1, 10, RGB(255, 255, 255)}, Probe{10, 20, RGB(255, 255, 255)}, Probe{22, 20, kRed}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(GetPixel(mem, p.x, p.y), p.colour);
    }

    // A blit reads its source rectangle through the source's mapping.
    HDC copy = CreateCompatibleDC(nullptr);
    HBITMAP copyBitmap = CreateCompatibleBitmap(copy, 10, 10);
    HGDIOBJ copyOld = SelectObject(copy, copyBitmap);
    SetMapMode(mem, MM_ANISOTROPIC);
    SetWindowExtEx(mem, 2, 2, nullptr); // logical units of half a pixel
    // The source is halved: 40 and 36 become device 20 and 18, and 10 units become 5 pixels.
    // Spread over 10 target pixels, each source pixel fills a 2 by 2 block.
    BitBlt(copy, 0, 0, 10, 10, mem, 40, 36, SRCCOPY); // device (20,18)-(25,23)
    EXPECT_EQ(GetPixel(copy, 0, 0), kBlue);
    // (3,3) comes from device (21,19), the last blue pixel of the fill.
    EXPECT_EQ(GetPixel(copy, 3, 3), kBlue);
    EXPECT_EQ(GetPixel(copy, 4, 4), kRed) << "device (22,20) lands at (4,4), drawn twice the size";
    EXPECT_EQ(GetPixel(copy, 5, 5), kRed);
    EXPECT_EQ(GetPixel(copy, 9, 9), RGB(255, 255, 255));

    // Each bitmap is taken out of its DC before it is deleted, since deleting a selected bitmap is
    // refused.
    SelectObject(copy, copyOld);
    DeleteObject(copyBitmap);
    DeleteDC(copy);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteObject(blue);
    DeleteDC(mem);
}

} // namespace unity_PaintTest
