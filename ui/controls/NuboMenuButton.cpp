#include "ui/controls/NuboMenuButton.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

namespace {

constexpr COLORREF kUpperHalf = RGB(150, 150, 150);
constexpr COLORREF kLowerHalf = RGB(135, 135, 135);
constexpr COLORREF kFrame = RGB(100, 100, 100);
constexpr int kIconSize = 16;
// The frame starts this far left of the button, so its left edge never shows.
constexpr int kHiddenFrameEdge = 2;

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

CZR_NuboMenuButton::~CZR_NuboMenuButton()
{
    for (IconHandle& record : m_icons) {
        if (record.icon)
            DestroyIcon(record.icon);
        record.icon = nullptr;
    }
    pressedEvent.ClearHandlers();
    commandEvent.ClearHandlers();
}

bool CZR_NuboMenuButton::OnAttached()
{
    BindObject();
    ReplaceWindowProc(Procedure);
    const unsigned ids[2] = {kSymbolIcon, kHoverIcon};
    for (int i = 0; i < 2; ++i)
        m_icons[i].icon = static_cast<HICON>(
            LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(ids[i]), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    return true;
}

void CZR_NuboMenuButton::ShowMenu()
{
    if (m_callback && m_callback(this, m_callbackValue))
        return;
    if (menu) {
        RECT rect{};
        ::GetWindowRect(m_window, &rect);
        HMENU shown = firstSubmenu ? GetSubMenu(menu, 0) : menu;
        const auto command = static_cast<unsigned long>(
            shown ? TrackPopupMenu(shown, TPM_RETURNCMD, rect.left, rect.bottom, 0, m_window, nullptr) : 0);
        commandEvent.Fire(command);
        return;
    }
    pressedEvent.Fire(this);
}

void CZR_NuboMenuButton::Paint(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || !m_window)
        return;
    HDC dc = item->hDC;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int w = client.right;
    const int h = client.bottom;
    FillSolid(dc, RECT{0, 0, w, h / 2}, kUpperHalf);
    FillSolid(dc, RECT{0, h / 2, w, h}, kLowerHalf);
    HBRUSH frame = CreateSolidBrush(kFrame);
    RECT framed{client.left - kHiddenFrameEdge, client.top, client.right, client.bottom};
    FrameRect(dc, &framed, frame);
    DeleteObject(frame);
    const int x = w / 2 - kIconSize / 2;
    const int y = h / 2 - kIconSize / 2;
    if (m_icons[0].icon)
        DrawIconEx(dc, x, y, m_icons[0].icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    if (m_hovering && m_icons[1].icon)
        DrawIconEx(dc, x, y, m_icons[1].icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

LRESULT CZR_NuboMenuButton::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboMenuButton*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        button->ShowMenu();
        return 0;
    case WM_MOUSEMOVE:
        if (!button->m_hovering) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = hwnd;
            if (TrackMouseEvent(&track)) {
                button->m_hovering = true;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        break;
    case WM_MOUSELEAVE:
        button->m_hovering = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    default:
        break;
    }
    return button->CallPreviousProc(hwnd, message, wParam, lParam);
}
