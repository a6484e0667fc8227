// Drawing through device contexts: the drawing context's copies onto windows and DCs, its DIB
// section and icons, the line-style preview, and the cutter settings' drop-list access.

#include "UiTestSupport.h"

#include "core/GraphicsContext.h"
#include "core/MemoryDC.h"
#include "cutters/CutterDropList.h"
#include "document/LineStyle.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/IconHandle.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/controls/NuboControlLineStylePreview.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include "platform/window/GdiFont.h"
#include "ui/framework/GdiBitmap.h"

#include <cairo.h>

namespace unity_GdiUtilitiesTest {

using namespace uitest;

namespace {

// A drawing context: red left half, blue right half, 20 x 10.
void PaintHalves(CZR_NuboGraphicsContext& gc)
{
    ASSERT_TRUE(gc.CreateSurface(20, 10, kSurfaceWindow));
    cairo_t* cr = gc.GetCairo();
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 10, 0, 10, 10);
    cairo_fill(cr);
    cairo_surface_flush(gc.GetSurface());
}

// Pixel (x, y) of an image surface, as 0xAARRGGBB.
uint32_t PixelOf(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface))[x];
}

// How many 2x2 blocks of a picture's pixels are not four equal pixels: none in a picture doubled
// by repeating each pixel.
int UnevenBlocks(cairo_surface_t* surface)
{
    int uneven = 0;
    for (int y = 0; y + 1 < cairo_image_surface_get_height(surface); y += 2)
        for (int x = 0; x + 1 < cairo_image_surface_get_width(surface); x += 2) {
            const uint32_t a = PixelOf(surface, x, y);
            uneven += a != PixelOf(surface, x + 1, y) || a != PixelOf(surface, x, y + 1) ||
                      a != PixelOf(surface, x + 1, y + 1);
        }
    return uneven;
}

} // namespace

class GdiUtilitiesTest : public UiTest {};

TEST_F(GdiUtilitiesTest, DrawingContextsCopyOntoWindowsAndDeviceContexts)
{
    CZR_NuboGraphicsContext gc;
    PaintHalves(gc);
    HWND window = TopLevel(u"Blit", 10, 10, 120, 80);
    PumpMessagesUntilIdle();
    ASSERT_TRUE(gc.BlitToWindow(window));
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(window, 2, 2, &c));
    EXPECT_EQ(c, RGB(255, 0, 0));
    ASSERT_TRUE(GetWindowPixel(window, 15, 5, &c));
    EXPECT_EQ(c, RGB(0, 0, 255));

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 60, 30};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The right half only, at (30, 5).
    ASSERT_TRUE(gc.BlitToDC(10, 0, memory, 30, 5, 10, 10));
    EXPECT_EQ(GetPixel(memory, 31, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 29, 6), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 40, 6), RGB(255, 255, 255));
    // Stretched to twice the size.
    ASSERT_TRUE(gc.StretchBlitToDC(RECT{0, 0, 20, 10}, memory, RECT{0, 10, 40, 30}));
    EXPECT_EQ(GetPixel(memory, 5, 20), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 35, 20), RGB(0, 0, 255));
    EXPECT_FALSE(gc.StretchBlitToDC(RECT{0, 0, 0, 10}, memory, RECT{0, 10, 40, 30})) << "an empty source";

    // The DIB section holds the same pixels, top-down.
    HBITMAP dib = gc.ToDibSection(memory);
    ASSERT_NE(dib, nullptr);
    HDC reader = CreateCompatibleDC(screen);
    HGDIOBJ before = SelectObject(reader, dib);
    EXPECT_EQ(GetPixel(reader, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(reader, 15, 9), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(reader, 20, 0), CLR_INVALID) << "the section is the surface's size";
    SelectObject(reader, before);
    DeleteDC(reader);
    DeleteObject(dib);

    // Icons with pixels, scaled into the rectangle.
    IconHandle icon;
    icon.icon = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(325), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(icon.icon, nullptr);
    CZR_NuboGraphicsContext target;
    ASSERT_TRUE(target.CreateSurface(40, 40, kSurfaceArgb32));
    ASSERT_TRUE(target.DrawIcon(icon, 4, 4, 32, 32));
    cairo_surface_flush(target.GetSurface());
    const unsigned char* pixels = cairo_image_surface_get_data(target.GetSurface());
    const int stride = cairo_image_surface_get_stride(target.GetSurface());
    EXPECT_EQ(pixels[2 * stride + 2 * 4 + 3], 0) << "outside the icon";
    EXPECT_GT(pixels[14 * stride + 14 * 4 + 3], 200) << "inside the union";
    DestroyIcon(icon.icon);
    icon.icon = nullptr;

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiUtilitiesTest, LineStylePreviewDrawsItsDashesOrAPlainLine)
{
    HWND parent = TopLevel(u"Preview", 10, 10, 200, 80);
    CZR_NuboControlLineStylePreview preview;
    HWND window = CreateWindowExW(0, u"WNDCLASS_CONTROLLINESTYLE", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent,
                                  reinterpret_cast<HMENU>(5), ProgramResourceModule(), nullptr);
    ASSERT_NE(window, nullptr);
    HWND dialogWindow = parent;
    ASSERT_TRUE(preview.AttachToDialogItem(5, &dialogWindow, 0));
    EXPECT_TRUE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS);
    PumpMessagesUntilIdle();

    preview.Invalidate();
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(window, 50, 10, &c));
    EXPECT_EQ(c, RGB(0, 0, 0)) << "the plain line along the middle";
    ASSERT_TRUE(GetWindowPixel(window, 2, 10, &c));
    EXPECT_EQ(c, RGB(179, 213, 151)) << "4 pixels short of each side, over the class background";
    ASSERT_TRUE(GetWindowPixel(window, 50, 3, &c));
    EXPECT_EQ(c, RGB(179, 213, 151));

    CZR_NuboLineStyle dashed;
    dashed.lengths[0] = 6;
    dashed.lengths[1] = 6;
    dashed.Normalize();
    preview.lineStyle = &dashed;
    preview.Invalidate();
    const RECT rect{0, 0, 100, 20};
    const auto dashes = dashed.GetPreviewDashes(rect);
    ASSERT_GE(dashes.size(), 2u);
    ASSERT_TRUE(GetWindowPixel(window, dashes[0].x1 + 1, dashes[0].y, &c));
    EXPECT_EQ(c, RGB(0, 0, 0)) << "a dash";
    ASSERT_TRUE(GetWindowPixel(window, dashes[0].x2 + 2, dashes[0].y, &c));
    EXPECT_EQ(c, RGB(128, 128, 128)) << "a gap shows the grey";
    ASSERT_TRUE(GetWindowPixel(window, 2, 3, &c));
    EXPECT_EQ(c, RGB(128, 128, 128));
    EXPECT_FALSE(dashed.DrawPreview(nullptr, rect));
}

TEST_F(GdiUtilitiesTest, CutterSettingsFillDropListsThroughTheInstalledAccess)
{
    ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
    CZR_Dialog dialog;
    ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    CZR_ControlDropList list;
    EXPECT_EQ(GetCutterDropListAccess().AddString(&list, u"x"), kDropListError) << "nothing installed yet";
    InstallControlDropListAccess();
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                                 dialog.GetWindow(), reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(GetCutterDropListAccess().AddString(&list, u"x"), kDropListError) << "a list without a window";
    ASSERT_TRUE(list.AttachToDialogItem(77, dialog.GetWindowPtr(), 0));
    CutterDropListAccess& access = GetCutterDropListAccess();
    EXPECT_EQ(access.AddString(&list, u"Blade"), 0);
    EXPECT_EQ(access.AddString(&list, u"Pen"), 1);
    EXPECT_EQ(access.GetSelection(&list), kDropListError);
    EXPECT_EQ(access.SetSelection(&list, 1), 1);
    EXPECT_EQ(access.GetSelection(&list), 1);
    EXPECT_EQ(list.GetSelection(nullptr), 1);
    EXPECT_NE(access.ResetContent(&list), kDropListError);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(access.AddString(nullptr, u"x"), kDropListError);

    CZR_NuboControlColorPickerFill fill;
    fill.SetSelection(1); // no combo box yet: nothing
    fill.comboBox = &list;
    access.AddString(&list, u"Solid");
    access.AddString(&list, u"Gradient");
    fill.SetSelection(1);
    EXPECT_EQ(list.GetSelection(nullptr), 1);
    InstallCutterDropListAccess(nullptr);
}

// ---- GDI fonts, colours and bitmaps --------------------------------------------------------------


TEST_F(GdiUtilitiesTest, FontHeightsFollowTheDevicesResolution)
{
    {
        GdiFont font;
        EXPECT_EQ(font.GetLogFont().lfHeight, -12);
        EXPECT_NE(font.GetDC(), nullptr);
        EXPECT_NE(font.GetFont(), nullptr);
        EXPECT_EQ(std::u16string(font.GetLogFont().lfFaceName), u"Arial");
        EXPECT_FALSE(font.SetSize(0));
        EXPECT_EQ(font.GetLogFont().lfHeight, -12);
        font.SetBold(true);
        EXPECT_EQ(font.GetLogFont().lfWeight, 700);
        ASSERT_TRUE(font.SetFaceName(u"Liberation Serif"));
        GdiFont copy;
        copy.CopyFrom(font);
        EXPECT_EQ(std::u16string(copy.GetLogFont().lfFaceName), u"Liberation Serif");
    }
    SetScreenDpi(120);
    GdiFont large;
    EXPECT_DOUBLE_EQ(large.GetScaleY(), 0.8);
    EXPECT_EQ(GetMapMode(large.GetDC()), MM_ANISOTROPIC);
    POINT inch{120, 240};
    ASSERT_TRUE(LPtoDP(large.GetDC(), &inch, 1));
    EXPECT_EQ(inch.x, 96);
    EXPECT_EQ(inch.y, 192);
    ASSERT_TRUE(large.SetSize(12));
    EXPECT_EQ(large.GetLogFont().lfHeight, -15);

    // The surface's font height: -12 at 96 dpi gives 12, -13 at 120 dpi gives 10.
    SetScreenDpi(96);
    GdiFont normal;
    LOGFONTW description = large.GetLogFont();
    description.lfHeight = -13;
    ASSERT_TRUE(large.SetLogFont(description));
    GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(40, 20, 32));
    GdiDeviceRecord* previous = SetCurrentGdiSurface(bitmap.GetRecord());
    SelectGdiFont(normal);
    EXPECT_EQ(bitmap.GetRecord()->fontHeight, 12);
    SelectGdiFont(large);
    EXPECT_EQ(bitmap.GetRecord()->fontHeight, 10);
    SetCurrentGdiSurface(previous);
}

TEST_F(GdiUtilitiesTest, ColoursAndBitmapsDrawThroughTheCurrentSurface)
{
    GdiBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(0, -1, 32));
    EXPECT_EQ(bitmap.GetBounds().right, 1);
    EXPECT_EQ(bitmap.GetBounds().bottom, 1);
    ASSERT_TRUE(bitmap.Create(30, 20, 32));

    GdiColor red(RGB(255, 0, 0));
    red.Select(); // no surface: nothing
    GdiDeviceRecord* record = bitmap.GetRecord();
    GdiDeviceRecord* previous = SetCurrentGdiSurface(record);
    red.Select();
    HBRUSH brush = record->brush;
    HPEN pen = record->pen;
    ASSERT_NE(brush, nullptr);
    SetTextColor(record->dc, RGB(1, 2, 3));
    red.Select();
    EXPECT_EQ(record->brush, brush) << "the same colour twice makes nothing";
    EXPECT_EQ(record->pen, pen);
    EXPECT_EQ(GetTextColor(record->dc), RGB(1, 2, 3)) << "and leaves the text colour alone";
    GdiSetPenWidth(3);
    EXPECT_NE(record->pen, pen);
    SetCurrentGdiSurface(previous);

    bitmap.FillBounds(RGB(0, 0, 255));
    bitmap.FrameRect(RECT{0, 0, 30, 20}, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(bitmap.GetDC(), 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(bitmap.GetDC(), 0, 5), RGB(0, 255, 0));
    EXPECT_EQ(record->colour, RGB(255, 0, 0)) << "the surface's colour comes back";
    EXPECT_EQ(GetCurrentGdiSurface(), previous) << "the surface comes back after each operation";

    HWND window = TopLevel(u"Copy", 10, 10, 100, 60);
    PumpMessagesUntilIdle();
    ASSERT_TRUE(bitmap.CopyToWindow(nullptr, window, nullptr));
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(window, 5, 5, &c));
    EXPECT_EQ(c, RGB(0, 0, 255));
    ASSERT_TRUE(GetWindowPixel(window, 0, 0, &c));
    EXPECT_EQ(c, RGB(0, 255, 0));
}

TEST_F(GdiUtilitiesTest, MemoryDCsDrawTheSamePixelsWithGdiAndCairo)
{
    std::unique_ptr<MemoryDC> memory;
    ASSERT_TRUE(MemoryDC::Create(memory, 20, 10, 32));
    ASSERT_NE(memory->dc, nullptr);
    cairo_set_source_rgb(memory->context, 1, 0, 0);
    cairo_rectangle(memory->context, 0, 0, 10, 10);
    cairo_fill(memory->context);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT right{10, 0, 20, 10};
    FillRect(memory->dc, &right, blue);
    DeleteObject(blue);
    SetPixel(memory->dc, 19, 9, RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(memory->dc, 3, 3), RGB(255, 0, 0)) << "cairo's pixel read through GDI";
    cairo_surface_flush(memory->bitmap);
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(memory->bitmap));
    const int stride = cairo_image_surface_get_stride(memory->bitmap) / 4;
    EXPECT_EQ(pixels[5 * stride + 15], 0xff0000ffu) << "GDI's pixel in the surface";
    EXPECT_EQ(pixels[9 * stride + 19], 0xff00ff00u);
    HBITMAP other = CreateCompatibleBitmap(memory->dc, 4, 4);
    EXPECT_EQ(SelectObject(memory->dc, other), nullptr) << "the surface stays the DC's";
    DeleteObject(other);

    // A window shows what both drew.
    HWND window = TopLevel(u"Memory", 10, 10, 60, 40);
    PumpMessagesUntilIdle();
    HDC dc = GetDC(window);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 20, 10, memory->dc, 0, 0, SRCCOPY));
    ReleaseDC(window, dc);
    COLORREF c = 0;
    ASSERT_TRUE(GetWindowPixel(window, 2, 2, &c));
    EXPECT_EQ(c, RGB(255, 0, 0));
    ASSERT_TRUE(GetWindowPixel(window, 12, 2, &c));
    EXPECT_EQ(c, RGB(0, 0, 255));

    // A one-bit surface takes GDI drawing but has no colour pixels to read.
    ASSERT_TRUE(MemoryDC::Create(memory, 8, 8, 1));
    ASSERT_NE(memory->dc, nullptr);
    EXPECT_EQ(GetPixel(memory->dc, 1, 1), CLR_INVALID);
    EXPECT_TRUE(MemoryDC::Destroy(memory));
}

TEST_F(GdiUtilitiesTest, OnASurfaceOfTheScreensPixelsIconsAndBitmapsAreDrawnAtThem)
{
    constexpr int kScale = 2;
    // A 16 pixel icon: its picture at scale 2 is 32 pixels of 16 units, made once, and smooth
    // rather than each pixel repeated; at scale 1 it is the icon's own.
    HICON small = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(325), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(GetIconSurfaceAtScale(small, 1), GetIconSurface(small));
    cairo_surface_t* doubled = GetIconSurfaceAtScale(small, kScale);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(GetIconSurfaceAtScale(small, kScale), doubled) << "made again";
    ASSERT_EQ(cairo_image_surface_get_width(doubled), 32);
    double sx = 0, sy = 0;
    cairo_surface_get_device_scale(doubled, &sx, &sy);
    EXPECT_EQ(sy, kScale);
    EXPECT_GT(UnevenBlocks(doubled), 20) << "the icon's pixels repeated";

    // A 32 pixel resource asked for at 16: at scale 2 its own 32 pixels, not the reduced copy.
    HICON natural = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(128), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    HICON reduced = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(128), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_TRUE(natural && reduced);
    cairo_surface_t* full = GetIconSurface(natural);
    cairo_surface_t* sharp = GetIconSurfaceAtScale(reduced, kScale);
    ASSERT_EQ(cairo_image_surface_get_width(full), 32);
    ASSERT_EQ(cairo_image_surface_get_width(sharp), 32);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += PixelOf(full, x, y) != PixelOf(sharp, x, y);
    EXPECT_EQ(differing, 0);

    // A bitmap of the screen's pixels: drawn on, read and copied in units. An icon drawn on it
    // at its size is its picture at that scale, pixel for pixel, in the drawing context and with
    // DrawIconEx alike.
    HBITMAP bitmap = CreateScaledBitmap(20, 20, kScale);
    ASSERT_NE(bitmap, nullptr);
    cairo_surface_t* pixels = GetBitmapSurface(bitmap);
    ASSERT_EQ(cairo_image_surface_get_width(pixels), 40);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAP info{};
    ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 20);
    RECT all{0, 0, 20, 20};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(memory, 19, 19, RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory, 19, 19), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(pixels, 39, 39) & 0xFFFFFF, 0x0000FFu) << "a unit is four pixels";
    ASSERT_TRUE(DrawIconEx(memory, 2, 2, reduced, 16, 16, 0, nullptr, DI_NORMAL));
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
    cairo_t* cr = cairo_create(expected);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, full, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += (PixelOf(pixels, 4 + x, 4 + y) & 0xFFFFFF) != (PixelOf(expected, x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "DrawIconEx";
    CZR_NuboGraphicsContext context;
    context.SetDeviceScale(kScale);
    ASSERT_TRUE(context.CreateSurface(20, 20, kSurfaceWindow));
    context.FillBackground(RGB(255, 255, 255));
    IconHandle handle;
    handle.icon = reduced;
    ASSERT_TRUE(context.DrawIcon(handle, 2, 2, 16, 16));
    handle.icon = nullptr;
    differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += (PixelOf(context.GetSurface(), 4 + x, 4 + y) & 0xFFFFFF) !=
                         (PixelOf(expected, x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "the drawing context";
    cairo_surface_destroy(expected);

    // Shown on a window of the same scale one for one.
    headless->SetSurfaceScale(kScale);
    struct Back {
        HeadlessBackend* backend;
        ~Back() { backend->SetSurfaceScale(1); }
    } back{headless};
    HWND window = TopLevel(u"Scaled", 10, 10, 100, 60);
    PumpMessagesUntilIdle();
    HDC dc = GetDC(window);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 20, 20, memory, 0, 0, SRCCOPY));
    ReleaseDC(window, dc);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    RECT frame{};
    GetWindowRect(window, &frame);
    cairo_surface_t* shown = TopLevelSurface(window);
    ASSERT_NE(shown, nullptr);
    const int ox = (client.x - frame.left) * kScale, oy = (client.y - frame.top) * kScale;
    differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            differing += (PixelOf(shown, ox + x, oy + y) & 0xFFFFFF) != (PixelOf(pixels, x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    for (HICON icon : {small, natural, reduced})
        DestroyIcon(icon);
}

} // namespace unity_GdiUtilitiesTest
