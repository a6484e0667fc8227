// On a HiDPI screen (GDK_SCALE=2) windows are drawn at the screen's own resolution: text has the
// smooth edges of its real size instead of blocks of four equal pixels, and a click still reaches
// the point under the pointer. The desktop's logical resolution (GDK_DPI_SCALE) sets text sizes.
// The canvas composes its picture at the screen's pixels too: a shape's one-unit outline is two
// screen pixels of full ink, its selection frame and a rubber band as sharp.

#include "GtkTestSupport.h"
#include "tests/gtk/xcursor/ScreenCursor.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolsUI.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/framework/GdiBitmap.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

namespace unity_HiDpiDesktopTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;
constexpr int kScale = 2;
constexpr char16_t kText[] = u"Hamburgefonstiv 0123456789";

POINT g_clicked{-1, -1};

LRESULT TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TextOutW(dc, 10, 10, kText, static_cast<int>(std::char_traits<char16_t>::length(kText)));
        SelectObject(dc, old);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_clicked = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

CZR_NuboObject* AddRect(CZR_NuboPage& page, double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
    shape->UpdateBounds();
    CZR_NuboObject* raw = shape.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    return page.AddObject(object, 0, nullptr) ? raw : nullptr;
}

// The canvas's window unit of a document inch at zoom 1 and no scroll.
int Win(double inches)
{
    return 88 + static_cast<int>(inches * 96);
}

// Screen pixels of the canvas (its first width x height units) that differ from its composed
// picture, compared at the screen's pixels; -1 when the picture is not kScale times the units.
int DevicePixelsDifferingFromScreen(CZR_NuboControlMatUI& canvas, POINT origin, int width, int height)
{
    ImagePixels composite;
    ScreenImage shot;
    if (!canvas.GetCompositeSurface().ToImage(composite) || !CaptureScreen(shot) ||
        composite.width != canvas.GetClientWidth() * kScale || composite.height < height * kScale ||
        shot.width < (origin.x + width) * kScale || shot.height < (origin.y + height) * kScale)
        return -1;
    int differing = 0;
    for (int y = 0; y < height * kScale; ++y)
        for (int x = 0; x < width * kScale; ++x) {
            const size_t i = (static_cast<size_t>(y) * composite.width + x) * 4;
            const uint32_t pixel = (uint32_t(composite.pixels[i]) << 16) | (uint32_t(composite.pixels[i + 1]) << 8) |
                                   composite.pixels[i + 2];
            differing += shot.At(origin.x * kScale + x, origin.y * kScale + y) != pixel;
        }
    return differing;
}

// Across a line at device pixels from..to (one row or one column): how many pixels have the ink
// exactly and how many lie between the ink and the background (the grey of a picture scaled up).
struct Crossing {
    int inked = 0;
    int between = 0;
};

Crossing Cross(const ScreenImage& shot, int fromX, int fromY, int stepX, int stepY, int count, uint32_t ink,
               uint32_t background)
{
    Crossing c;
    for (int n = 0; n < count; ++n) {
        const uint32_t pixel = shot.At(fromX + n * stepX, fromY + n * stepY);
        if (pixel == ink)
            ++c.inked;
        else if (pixel != background)
            ++c.between;
    }
    return c;
}

// A window's picture of its own (an image surface of kScale pixels a unit) against the screen:
// the device pixels of its client area that differ; -1 when the picture has not the screen's pixels.
int ScreenPixelsDifferingFromPicture(HWND hwnd, cairo_surface_t* picture, const ScreenImage& shot)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (!picture || cairo_image_surface_get_width(picture) < client.right * kScale ||
        cairo_image_surface_get_height(picture) < client.bottom * kScale ||
        shot.width < (origin.x + client.right) * kScale || shot.height < (origin.y + client.bottom) * kScale)
        return -1;
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    int differing = 0;
    for (int y = 0; y < client.bottom * kScale; ++y)
        for (int x = 0; x < client.right * kScale; ++x) {
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            differing += shot.At(origin.x * kScale + x, origin.y * kScale + y) != (pixel & 0xFFFFFF);
        }
    return differing;
}

// Over a part of a window on the screen (client units), the blocks of 2x2 device pixels a unit:
// those on an edge (not four pixels of the colour of the blocks right of and below them), and how
// many of those are not four equal pixels. A picture of units doubled by repeating each pixel has
// none of the second kind; one drawn at the screen's pixels has edges that fall inside blocks.
Crossing EdgeBlocks(const ScreenImage& shot, HWND hwnd, const RECT& part)
{
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    Crossing c;
    for (int y = part.top; y + 1 < part.bottom; ++y)
        for (int x = part.left; x + 1 < part.right; ++x) {
            const int dx = (origin.x + x) * kScale, dy = (origin.y + y) * kScale;
            const uint32_t a = shot.At(dx, dy), b = shot.At(dx + 1, dy), e = shot.At(dx, dy + 1),
                           d = shot.At(dx + 1, dy + 1);
            const bool even = a == b && a == e && a == d;
            if (even && a == shot.At(dx + kScale, dy) && a == shot.At(dx, dy + kScale))
                continue;
            ++c.inked;
            c.between += !even;
        }
    return c;
}

} // namespace

TEST(HiDpiDesktop, TextIsDrawnAtTheScreensResolutionAndClicksLandWhereThePointerIs)
{
    // GTK reads the scale once, when it opens the display: this needs a test process of its own.
    if (!XDisplayName().empty())
        GTEST_SKIP() << "the desktop of this test process already runs (run the test on its own, as ctest does)";
    ScopedEnvironment scale("GDK_SCALE", "2");
    ScopedEnvironment dpi("GDK_DPI_SCALE", "1.25");
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"HiDpiText", TextProc));
    HWND window = CreateTestWindow(u"HiDpiText", WS_OVERLAPPEDWINDOW, 30, 40, 300, 120);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    ASSERT_EQ(GtkWindowScale(window), kScale);

    // 96 dpi times GDK_DPI_SCALE, as GTK sizes its own text; the dialog font follows.
    HDC screenDc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), 120);
    ReleaseDC(nullptr, screenDc);
    LOGFONTW gui{};
    ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui), 0);
    EXPECT_EQ(gui.lfHeight, -MulDiv(8, 120, 72));

    // The screen of the server has twice the window system's pixels each way.
    const SIZE logical{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ScreenImage shot;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    auto device = [&](int x, int y) { return shot.At((origin.x + x) * kScale, (origin.y + y) * kScale); };
    ASSERT_TRUE(PumpUntil(
        [&] {
            return CaptureScreen(shot) && shot.width == logical.cx * kScale && device(290, 110) == 0xFFFFFF &&
                   device(12, 20) != 0xFFFFFF;
        },
        kWaitMs))
        << "the window is not on the screen at twice its size (" << shot.width << " wide for " << logical.cx << ")";

    // Over the text: blocks of 2x2 device pixels that touch ink. A picture drawn at the window's
    // pixels and doubled has all four equal in every one; drawn at the screen's, the edges differ.
    int inked = 0, uneven = 0;
    for (int y = 4; y < 40; ++y)
        for (int x = 4; x < 290; ++x) {
            const int dx = (origin.x + x) * kScale, dy = (origin.y + y) * kScale;
            const uint32_t a = shot.At(dx, dy), b = shot.At(dx + 1, dy), c = shot.At(dx, dy + 1),
                           d = shot.At(dx + 1, dy + 1);
            if (a == 0xFFFFFF && b == 0xFFFFFF && c == 0xFFFFFF && d == 0xFFFFFF)
                continue;
            ++inked;
            uneven += !(a == b && a == c && a == d);
        }
    ASSERT_GT(inked, 200) << "no text on the screen";
    EXPECT_GT(uneven, inked / 4) << "the text is made of 2x2 blocks (" << uneven << " of " << inked << " uneven)";

    // A click at a device pixel reaches the window at the window system's point under it.
    for (POINT at : {POINT{150, 60}, POINT{7, 95}}) {
        g_clicked = POINT{-1, -1};
        const std::string x = std::to_string((origin.x + at.x) * kScale + 1);
        const std::string y = std::to_string((origin.y + at.y) * kScale + 1);
        ASSERT_EQ(RunChild({"xdotool", "mousemove", x, y, "click", "1"}, kWaitMs, nullptr, {}, true), 0);
        EXPECT_TRUE(PumpUntil([&] { return g_clicked.x >= 0; }, kWaitMs));
        EXPECT_EQ(g_clicked.x, at.x);
        EXPECT_EQ(g_clicked.y, at.y);
    }
    DestroyWindow(window);
}

TEST(HiDpiDesktop, TheCanvasDrawsShapesFramesAndBandsAtTheScreensPixels)
{
    if (!XDisplayName().empty())
        GTEST_SKIP() << "the desktop of this test process already runs (run the test on its own, as ctest does)";
    std::string reason;
    // Room for the main window at its usual size in the screen's halved units.
    if (!UseScreenGeometry("2560x1600x24", reason))
        GTEST_SKIP() << reason;
    ScopedEnvironment scale("GDK_SCALE", "2");
    NUBO_REQUIRE_DESKTOP();
    const std::filesystem::path home = TestFolder();
    std::filesystem::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    preferences.snap_obj = preferences.snap_grid = preferences.snap_guide = false;
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        w.SetMatSize(24000, 24000);
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        CZR_NuboObject* shape = AddRect(*page, 1.5, 1.25, 3.5, 1.75);
        ASSERT_TRUE(shape);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        ASSERT_EQ(GtkWindowScale(w.GetWindow()), kScale);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        auto moveTo = [&](double inchX, double inchY) {
            const std::string x = std::to_string((origin.x + Win(inchX)) * kScale);
            const std::string y = std::to_string((origin.y + Win(inchY)) * kScale);
            ASSERT_EQ(RunChild({"xdotool", "mousemove", x, y}, kWaitMs), 0);
            PumpFor(150);
        };
        moveTo(5, 3);
        canvas->Redraw(1);
        PumpFor(800);

        // The picture has the screen's pixels and the screen shows them one for one.
        EXPECT_EQ(canvas->GetCompositeSurface().GetDeviceScale(), kScale);
        EXPECT_EQ(DevicePixelsDifferingFromScreen(*canvas, origin, 400, 260), 0);

        ScreenImage shot;
        ASSERT_TRUE(CaptureScreen(shot));
        auto device = [&](int unitX, int unitY) {
            return POINT{(origin.x + unitX) * kScale, (origin.y + unitY) * kScale};
        };
        // Across the mat's one-unit grid line at an inch: whole screen pixels of ink with nothing
        // between it and the mat; a picture of window units scaled up has a grey ramp there.
        const POINT mat = device(Win(0.5), Win(1.5));
        const uint32_t background = shot.At(mat.x, mat.y);
        const POINT beforeLine = device(Win(1) - 4, Win(1.5));
        const uint32_t line = shot.At(device(Win(1), 0).x, beforeLine.y);
        ASSERT_NE(line, background) << "no grid line at an inch";
        const Crossing grid = Cross(shot, beforeLine.x, beforeLine.y, 1, 0, 8 * kScale, line, background);
        EXPECT_EQ(grid.inked, kScale);
        EXPECT_EQ(grid.between, 0) << "grey beside the grid line: the picture was scaled up";
        // Across the shape's left edge, at a whole unit: from the mat straight to the shape's ink.
        const POINT beforeEdge = device(Win(1.5) - 4, Win(1.5));
        const uint32_t ink = shot.At(device(Win(1.5) + 4, 0).x, beforeEdge.y);
        ASSERT_NE(ink, background) << "no shape";
        const Crossing edge = Cross(shot, beforeEdge.x, beforeEdge.y, 1, 0, 8 * kScale, ink, background);
        EXPECT_EQ(edge.between, 0) << "grey at the shape's edge: the picture was scaled up";
        EXPECT_GE(edge.inked, 3 * kScale);

        // The ruler's figures have the detail of the screen's pixels: over their ink, 2x2 blocks
        // that are not four equal pixels.
        int inked = 0, uneven = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 90; x < 400; ++x) {
                const POINT d = device(x, y);
                const uint32_t a = shot.At(d.x, d.y), b = shot.At(d.x + 1, d.y), c = shot.At(d.x, d.y + 1),
                               e = shot.At(d.x + 1, d.y + 1);
                if (a == b && a == c && a == e && a == shot.At(device(x, 1).x, device(x, 1).y))
                    continue;
                ++inked;
                uneven += !(a == b && a == c && a == e);
            }
        ASSERT_GT(inked, 20) << "no figures on the ruler";
        EXPECT_GT(uneven, inked / 4) << "the ruler's figures are made of 2x2 blocks";

        // A click frames the shape; the frame on the screen is the picture's, as sharp.
        moveTo(2.5, 1.5);
        ASSERT_EQ(RunChild({"xdotool", "click", "1"}, kWaitMs), 0);
        ASSERT_TRUE(PumpUntil([&] { return page->GetSelection().Contains(shape); }, kWaitMs));
        moveTo(5, 3);
        PumpFor(500);
        EXPECT_EQ(DevicePixelsDifferingFromScreen(*canvas, origin, 400, 260), 0);
        ASSERT_TRUE(CaptureScreen(shot));
        int frame = 0;
        for (int y = Win(1.3); y < Win(1.7); ++y) {
            const POINT d = device(Win(1.5), y);
            frame += shot.At(d.x, d.y) == 0x888888 && shot.At(d.x, d.y + 1) == 0x888888;
        }
        EXPECT_GT(frame, 10) << "no dashed frame of whole screen pixels on the left edge";

        // A rubber band from an empty place: while the button is down the screen shows the band
        // the canvas composed, at the screen's pixels.
        moveTo(4.5, 2.6);
        PumpFor(900);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs), 0);
        PumpFor(150);
        moveTo(4.0, 2.3);
        moveTo(3.5, 0.8);
        PumpFor(400);
        EXPECT_NE(canvas->GetDragMode(), 0);
        EXPECT_EQ(DevicePixelsDifferingFromScreen(*canvas, origin, 400, 260), 0);
        ASSERT_TRUE(CaptureScreen(shot));
        // Along the band's top edge, between the grid lines: dots of pure blue on the white mat, the
        // line two screen rows thick in the rows of one unit, with no grey at its sides.
        const uint32_t white = 0xFFFFFF, blue = 0x0000FF;
        int bandInk = 0, bandBetween = 0, bandSplit = 0;
        for (int y = Win(0.8) - 3; y < Win(0.8) + 3; ++y)
            for (int x = Win(3.6); x < Win(3.9); ++x) {
                const POINT d = device(x, y);
                const uint32_t block[] = {shot.At(d.x, d.y), shot.At(d.x + 1, d.y), shot.At(d.x, d.y + 1),
                                          shot.At(d.x + 1, d.y + 1)};
                for (uint32_t pixel : block) {
                    bandInk += pixel == blue;
                    bandBetween += pixel != blue && pixel != white;
                }
                // The line is one unit thick: both screen rows of a unit alike in each column.
                bandSplit += (block[0] != block[2]) + (block[1] != block[3]);
            }
        EXPECT_GT(bandInk, 8 * kScale * kScale) << "no band at its top edge";
        EXPECT_EQ(bandBetween, 0) << "grey at the band: the picture was scaled up";
        EXPECT_EQ(bandSplit, 0);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs), 0);
        EXPECT_TRUE(PumpUntil([&] { return canvas->GetDragMode() == 0; }, kWaitMs));
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

TEST(HiDpiDesktop, TheLayersListPageBarAndToolColumnDrawAtTheScreensPixels)
{
    if (!XDisplayName().empty())
        GTEST_SKIP() << "the desktop of this test process already runs (run the test on its own, as ctest does)";
    std::string reason;
    if (!UseScreenGeometry("2560x1600x24", reason))
        GTEST_SKIP() << reason;
    ScopedEnvironment scale("GDK_SCALE", "2");
    NUBO_REQUIRE_DESKTOP();
    const std::filesystem::path home = TestFolder();
    std::filesystem::create_directories(home / "config");
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        w.GetPropertiesPanel()->GetSideBar()->ActivateEntry(CZR_NuboPropSideBarUI::kLayers);
        CZR_NuboPage* page = w.GetDocument() ? w.GetDocument()->GetCurrentPage() : nullptr;
        ASSERT_TRUE(page);
        CZR_NuboObject* shape = AddRect(*page, 1, 1, 3, 2);
        ASSERT_TRUE(shape);
        shape->SetName(WideStringBuffer(u"Hamburgefonstiv"));
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs), 0);
        ASSERT_EQ(GtkWindowScale(w.GetWindow()), kScale);
        CZR_NuboPropertiesSectionUI4Layers* layers = w.GetLayersSection();
        ASSERT_TRUE(layers && layers->GetListControl() && layers->GetListControl()->GetWindow());
        CZR_NuboControlLayers& list = *layers->GetListControl();
        CZR_NuboControlPageBar& bar = w.GetPageBar();
        ASSERT_TRUE(bar.GetWindow() && w.GetToolBar() && w.GetToolBar()->GetWindow());
        w.RefreshLayersPanel(true);
        list.MarkRowsDirty();
        list.Refresh();
        bar.RedrawNow();
        PumpFor(800);
        ScreenImage shot;
        ASSERT_TRUE(CaptureScreen(shot));

        // The list and the bar are shown from pictures of the screen's pixels, one for one.
        EXPECT_EQ(list.GetBackBuffer().GetSurfaceDeviceScale(), kScale);
        EXPECT_EQ(ScreenPixelsDifferingFromPicture(list.GetWindow(), list.GetBackBuffer().GetSurface(), shot), 0);
        EXPECT_EQ(bar.GetBackBitmap().GetDeviceScale(), kScale);
        EXPECT_EQ(
            ScreenPixelsDifferingFromPicture(bar.GetWindow(), GetBitmapSurface(bar.GetBackBitmap().GetRecord()->bitmap), shot),
            0);

        // Their text, the list's icons and thumbnail and the tool column's pictures have the
        // detail of the screen's pixels, not 2x2 blocks.
        RECT listClient{}, barClient{}, toolsClient{};
        GetClientRect(list.GetWindow(), &listClient);
        GetClientRect(bar.GetWindow(), &barClient);
        GetClientRect(w.GetToolBar()->GetWindow(), &toolsClient);
        const struct {
            const char* what;
            HWND hwnd;
            RECT part;
        } parts[] = {
            {"the Layers list's row", list.GetWindow(), RECT{0, 0, listClient.right, 32}},
            {"the page bar", bar.GetWindow(), RECT{0, 0, std::min<LONG>(barClient.right, 300), barClient.bottom}},
            {"the tool column", w.GetToolBar()->GetWindow(), RECT{2, 2, toolsClient.right - 2, std::min<LONG>(toolsClient.bottom, 400)}},
        };
        for (const auto& part : parts) {
            const Crossing blocks = EdgeBlocks(shot, part.hwnd, part.part);
            EXPECT_GT(blocks.inked, 100) << part.what << ": nothing drawn";
            EXPECT_GT(blocks.between, blocks.inked / 4)
                << part.what << " is made of 2x2 blocks (" << blocks.between << " of " << blocks.inked << " uneven)";
        }
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
    StopCutterCatalogue();
}

TEST(HiDpiDesktop, TheProgramsCursorsKeepTheirSizeAndAreSmooth)
{
    if (!XDisplayName().empty())
        GTEST_SKIP() << "the desktop of this test process already runs (run the test on its own, as ctest does)";
    ScopedEnvironment scale("GDK_SCALE", "2");
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    // The pointer over a window whose class cursor is one of the program's (32 pixels, hot spot
    // 2, 2): the screen shows it at twice its pixels, as large as at scale 1, with its hot spot
    // where it was, and its edges smooth rather than 2x2 steps. (GDK scales the cursor's picture
    // up to the screen's scale itself; a picture of twice the pixels without its device scale
    // would come out twice as large.)
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(106));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"HiDpiCursor";
    ASSERT_NE(wc.hCursor, nullptr);
    ASSERT_TRUE(RegisterClassExW(&wc));
    HWND window = CreateWindowExW(0, u"HiDpiCursor", u"HiDpiCursor", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    ASSERT_EQ(GtkWindowScale(window), kScale);
    POINT middle{150, 100};
    ClientToScreen(window, &middle);
    ScreenCursor image;
    for (int attempt = 0; attempt < 3 && !(ReadScreenCursor(image) && image.width == 2 * 32); ++attempt) {
        ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(middle.x * kScale + attempt),
                            std::to_string(middle.y * kScale)},
                           kWaitMs),
                  0);
        PumpFor(300);
    }
    ASSERT_TRUE(ReadScreenCursor(image)) << "no cursor image from the server";
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
    EXPECT_EQ(image.xhot, 4);
    EXPECT_EQ(image.yhot, 4);
    int inked = 0, uneven = 0;
    for (int py = 0; py + 1 < image.height; py += 2)
        for (int px = 0; px + 1 < image.width; px += 2) {
            const auto at = [&](int ix, int iy) { return image.pixels[static_cast<size_t>(iy) * image.width + ix]; };
            const uint32_t a = at(px, py);
            const bool even = a == at(px + 1, py) && a == at(px, py + 1) && a == at(px + 1, py + 1);
            if (even && a == 0)
                continue;
            ++inked;
            uneven += !even;
        }
    EXPECT_GT(inked, 20) << "an empty cursor";
    EXPECT_GT(uneven, inked / 10) << "the cursor is made of 2x2 blocks (" << uneven << " of " << inked << ")";
    DestroyWindow(window);
}

} // namespace unity_HiDpiDesktopTest
