/*
 * Paints the layer list's column heads into an off-screen bitmap and copies it to the window.
 * Attaching loads the two icons and makes the bitmap with its font; each paint message then runs
 * Render and copies the client area across. Render makes the bitmap again when the window's device
 * scale has changed. The window class record and its background brush are shared by all headers.
 */
#include "ui/controls/NuboControlLayerHeader.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/GdiFont.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowResources.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

namespace {

constexpr unsigned kEyeIconResource = 252;
constexpr unsigned kLockIconResource = 253;
constexpr unsigned kLayerNameText = 803;
constexpr int kIconSize = 16;
// The bitmap keeps this size whatever the window's size is; Render draws at the client size in its
// top left corner, so resizing the window needs no new bitmap.
constexpr int kBitmapWidth = 2000;
constexpr int kBitmapHeight = 100;
constexpr int kFontSize = 11;
constexpr COLORREF kClassBackground = 0x97D5B3; // RGB(179, 213, 151)
constexpr COLORREF kTop = 0x969696;
constexpr COLORREF kBottom = 0x878787;
constexpr COLORREF kFrame = 0x646464;

ControlWindowClass g_headerClass;

void LoadHeaderIcon(IconHandle& handle, unsigned resource)
{
    // A handle that already has its icon is left alone, so attaching again does not load a second
    // one.
    if (handle.icon)
        return;
    handle.width = kIconSize;
    handle.height = kIconSize;
    // Zero sizes without LR_DEFAULTSIZE load the icon at the resource's own size; DrawIconEx
    // brings it to 16 by 16. A failed load leaves null, which DrawHeaderIcon skips.
    handle.icon = static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

void DrawHeaderIcon(HDC dc, const IconHandle& handle, int x, int y)
{
    if (handle.icon)
        DrawIconEx(dc, x, y, handle.icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL | DI_COMPAT);
}

} // namespace

CZR_NuboControlLayerHeader::CZR_NuboControlLayerHeader(LayerListHost* workspace) : m_workspace(workspace)
{
    g_headerClass.name = u"WNDCLASS_CONTROLLAYERHEADER";
    g_headerClass.procedure = Procedure;
    if (!g_headerClass.background)
        g_headerClass.background = CreateSolidBrush(kClassBackground);
    (void)RegisterControlWindowClass(g_headerClass);
}

namespace {

// The header's picture holds the screen's pixels (four a unit on a HiDPI screen), so its text and
// icons are as sharp as the window system's own drawing.
void MakeHeaderBitmap(GdiBitmap& back, int scale)
{
    if (!back.Create(kBitmapWidth, kBitmapHeight, 32, scale) ||
        !back.GetRecord())
        return;
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    // The font is selected into whichever surface is current, so the bitmap is made current for
    // the call and the previous one put back. A remade bitmap needs this again.
    GdiDeviceRecord* previous = SetCurrentGdiSurface(back.GetRecord());
    SelectGdiFont(font);
    SetCurrentGdiSurface(previous);
}

} // namespace

CZR_NuboControlLayerHeader::~CZR_NuboControlLayerHeader()
{
    UnbindObject();
    m_back.Release();
}

bool CZR_NuboControlLayerHeader::OnAttached()
{
    BindObject();
    LoadHeaderIcon(m_eyeIcon, kEyeIconResource);
    LoadHeaderIcon(m_lockIcon, kLockIconResource);
    MakeHeaderBitmap(m_back, WindowDeviceScale(m_window));
    RECT client{};
    if (m_window)
        ::GetClientRect(m_window, &client);
    m_clientHeight = client.bottom;
    return true;
}

void CZR_NuboControlLayerHeader::Render()
{
    // Moved to a screen of another scale: the picture is made again at the new one.
    if (const int scale = WindowDeviceScale(m_window); m_back.GetDC() && m_back.GetDeviceScale() != scale)
        MakeHeaderBitmap(m_back, scale);
    HDC dc = m_back.GetDC();
    if (!dc || !m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int w = client.right;
    const int h = client.bottom;
    m_back.FillRect(RECT{0, 0, w, h / 2}, kTop);
    // The lower band takes the odd pixel: a height of 25 gives 12 rows above and 13 below.
    m_back.FillRect(RECT{0, h / 2, w, h}, kBottom);
    DrawHeaderIcon(dc, m_eyeIcon, 0, h / 2 - 8);
    DrawHeaderIcon(dc, m_lockIcon, 16, h / 2 - 8);
    std::u16string text;
    if (!LoadStringResource(kLayerNameText, text))
        text = u"Layer Name";
    // The default opaque mode would paint a box behind the letters, over the two bands.
    SetBkMode(dc, TRANSPARENT);
    RECT textRect{72, client.top + 4, 272, client.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, 0);
    // The right edge falls outside the window: the header runs on into the panel's edge.
    HBRUSH frame = CreateSolidBrush(kFrame);
    RECT frameRect{client.left, client.top, client.right + 8, client.bottom};
    FrameRect(dc, &frameRect, frame);
    // FrameRect does not take over the brush; kept, it would cost one GDI handle for each paint.
    DeleteObject(frame);
}

LRESULT CZR_NuboControlLayerHeader::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* header = dynamic_cast<CZR_NuboControlLayerHeader*>(CZR_Control::FromWindow(hwnd));
    if (!header || header->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        header->Render();
        RECT client{};
        ::GetClientRect(hwnd, &client);
        // The whole client area is copied, but the paint context clips it to the part that needs
        // painting.
        if (dc && header->m_back.GetDC())
            BitBlt(dc, 0, 0, client.right, client.bottom, header->m_back.GetDC(), 0, 0, SRCCOPY);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
