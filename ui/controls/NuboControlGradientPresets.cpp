/*
 * Draws a scrollable list of saved gradients into an off-screen surface and copies that surface to
 * the window. Scrolling and presses change state first and then call RedrawNow, which renders
 * again and blits at once, while WM_PAINT only blits what was last rendered. The scroll position
 * is the index of the first visible row, and Render and OnPress both take it from FirstRow, so a
 * press lands on the row drawn there. The picked preset is a borrowed pointer into the list, so it
 * must be cleared before its entry is destroyed.
 */
#include "ui/controls/NuboControlGradientPresets.h"

#include "core/Gradient.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiFont.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

namespace {

constexpr int kSwatchInset = 4;
constexpr int kSwatchSize = 24;
constexpr int kTextX = 40;
constexpr int kBaseline = 21;
constexpr int kFontSize = 10;
constexpr COLORREF kSelectedRow = RGB(181, 213, 255);
constexpr COLORREF kRowFrame = RGB(204, 204, 204);

ControlWindowClass g_presetsClass;

} // namespace

CZR_NuboControlGradientPresets::CZR_NuboControlGradientPresets(GradientPresetsOwner* dialog) : m_dialog(dialog)
{
    g_presetsClass.name = u"WNDCLASS_CONTROLNUBOGRADIENTPRESETS";
    g_presetsClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_presetsClass);
}

CZR_NuboControlGradientPresets::~CZR_NuboControlGradientPresets()
{
    UnbindObject();
}

bool CZR_NuboControlGradientPresets::OnAttached()
{
    BindObject();
    if (!m_window)
        return true;
    // The style belongs to the window class, so this affects every window of it. With CS_DBLCLKS
    // the second press of a double click arrives as WM_LBUTTONDBLCLK, which does not reach
    // OnPress.
    SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    if (m_view)
        m_view->verticalStep = kRowHeight;
    RECT client{};
    ::GetClientRect(m_window, &client);
    (void)m_surface.CreateSurface(client.right, client.bottom, kSurfaceWindow);
    Render();
    if (m_view)
        m_view->UpdateScrollBars(0, 0);
    return true;
}

void CZR_NuboControlGradientPresets::GetContentSize(int& width, int& height)
{
    GradientPresetList* list = FindGradientPresetList();
    width = m_contentWidth;
    height = list ? static_cast<int>(list->gradients.size()) : 0;
}

void CZR_NuboControlGradientPresets::ScrollTo(int x, int y)
{
    if (m_view)
        m_view->UpdateScrollBars(x, y);
    RedrawNow();
}

void CZR_NuboControlGradientPresets::OnScrolled(bool redraw)
{
    if (redraw)
        RedrawNow();
}

// A height with a remainder counts one row fewer than its whole rows: 100 pixels hold 3 whole rows
// with 4 left over, so 2 count as visible and 10 presets give 8. At 96 pixels 3 count and the
// result is 7.
int CZR_NuboControlGradientPresets::GetOverflowRows(int visibleHeight)
{
    GradientPresetList* list = FindGradientPresetList();
    const int count = list ? static_cast<int>(list->gradients.size()) : 0;
    int visible = visibleHeight / kRowHeight;
    if (visibleHeight % kRowHeight != 0)
        --visible;
    return std::max(0, count - visible);
}

int CZR_NuboControlGradientPresets::FirstRow()
{
    int x = 0;
    int y = 0;
    GetScrollPosition(x, y);
    // Clamped because Render converts the result to an unsigned index, where a negative row would
    // become huge and skip the whole list.
    return std::max(0, y);
}

void CZR_NuboControlGradientPresets::Render()
{
    if (!m_surface.GetSurface())
        return;
    m_surface.FillBackground(RGB(255, 255, 255));
    GradientPresetList* list = FindGradientPresetList();
    if (!list || !m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    m_contentWidth = std::max<int>(1, client.right);
    m_pageSize = (client.bottom + kRowHeight - 1) / kRowHeight * kRowHeight;
    GdiFont font;
    font.SetFaceName(u"Arial");
    font.SetSize(kFontSize);
    m_surface.SetFont(font);
    const int first = FirstRow();
    for (size_t index = static_cast<size_t>(first); index < list->gradients.size(); ++index) {
        CZR_NuboGradient& preset = *list->gradients[index];
        const int y0 = kRowHeight * (static_cast<int>(index) - first);
        const RECT row{0, y0, client.right, y0 + kRowHeight};
        // Compared by id, but m_selected is still dereferenced, so it must point to a live preset.
        if (m_selected && m_selected->id == preset.id)
            m_surface.FillRect(row, kSelectedRow);
        m_surface.StrokeRect(row, kRowFrame);
        const RECT swatch{kSwatchInset, y0 + kSwatchInset, kSwatchInset + kSwatchSize, y0 + kSwatchInset + kSwatchSize};
        if (preset.GetStopCount() > 0)
            preset.FillRect(m_surface, swatch);
        m_surface.StrokeRect(swatch, RGB(0, 0, 0));
        m_surface.SetSourceColor(RGB(0, 0, 0));
        const char16_t* name = preset.name.GetText();
        m_surface.DrawText(name ? name : u"", RECT{kTextX, y0, client.right, y0 + kBaseline}, 0);
        // Tested after drawing, so a row cut off by the bottom edge is still painted and the loop
        // ends there.
        if (row.bottom > client.bottom)
            break;
    }
}

void CZR_NuboControlGradientPresets::RedrawNow()
{
    Render();
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    if (HDC dc = GetDC(m_window)) {
        m_surface.StretchBlitToDC(client, dc, client);
        ReleaseDC(m_window, dc);
    }
}

void CZR_NuboControlGradientPresets::OnPress(int y)
{
    GradientPresetList* list = FindGradientPresetList();
    // A negative y has to stop here: division truncates toward zero, so -5 / 32 would be 0 and
    // pick the first visible row.
    if (!list || y < 0)
        return;
    // With row 3 on top, a press at y 70 gives 3 + 70 / 32 = 5.
    const long index = static_cast<long>(FirstRow()) + y / kRowHeight;
    if (index < 0 || index >= static_cast<long>(list->gradients.size()))
        return;
    m_selected = list->gradients[static_cast<size_t>(index)].get();
    RedrawNow();
    if (m_dialog)
        m_dialog->ApplyPreset(m_selected);
}

LRESULT CZR_NuboControlGradientPresets::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* presets = dynamic_cast<CZR_NuboControlGradientPresets*>(CZR_Control::FromWindow(hwnd));
    if (!presets || presets->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        presets->m_surface.BlitToWindow(hwnd);
        EndPaint(hwnd, &paint);
        return 1;
    }
    // Reports the background as erased, so nothing is cleared before the surface is copied over it
    // and the list does not flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        presets->OnPress(GET_Y_LPARAM(lParam));
        break;
    case WM_RBUTTONUP:
        SetFocus(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
