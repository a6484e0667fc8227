/*
 * Draws a small icon button and follows the pointer over it. OnAttached puts Procedure in front of
 * the control's own window procedure and loads the icons. Procedure keeps the hover and pressed
 * flags, and Paint, run for the owner, reads the hover flag. Messages other than WM_MOUSELEAVE go
 * on to the previous procedure, so normal button behaviour is kept.
 */
#include "workspace/panels/NuboLayersButton.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/WindowResourceBridge.h"

CZR_NuboLayersButton::~CZR_NuboLayersButton()
{
    // The icons are loaded without LR_SHARED, so they belong to this object and have to be
    // destroyed here.
    for (IconHandle& record : m_icons) {
        if (record.icon)
            DestroyIcon(record.icon);
        record.icon = nullptr;
    }
}

unsigned CZR_NuboLayersButton::KindIcon(int kind)
{
    switch (kind) {
    case 1: return 304;
    case 2: return 278;
    default: return 276;
    }
}

bool CZR_NuboLayersButton::OnAttached()
{
    // Procedure is static and finds its object through the window, so the binding comes before the
    // procedure is replaced.
    BindObject();
    ReplaceWindowProc(Procedure);
    const unsigned ids[3] = {KindIcon(m_kind), kHoverIcon, kPressedIcon};
    for (int i = 0; i < 3; ++i) {
        m_icons[i].width = kIconSize;
        m_icons[i].height = kIconSize;
        // Zero sizes without LR_DEFAULTSIZE load the icon at its own size; DrawIconEx scales it to
        // kIconSize when painting.
        m_icons[i].icon = static_cast<HICON>(
            LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(ids[i]), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    }
    return true;
}

void CZR_NuboLayersButton::Paint(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC)
        return;
    if (m_hovering && m_icons[1].icon)
        DrawIconEx(item->hDC, 0, 0, m_icons[1].icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    if (m_icons[0].icon)
        DrawIconEx(item->hDC, 0, 0, m_icons[0].icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

LRESULT CZR_NuboLayersButton::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboLayersButton*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        button->m_pressed = true;
        break;
    case WM_LBUTTONUP:
        button->m_pressed = false;
        break;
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
        // Leaving drops the pressed flag too, so a press does not outlast the pointer's stay.
        button->m_pressed = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    default:
        break;
    }
    return button->CallPreviousProc(hwnd, message, wParam, lParam);
}
