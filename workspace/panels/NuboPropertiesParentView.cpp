#include "workspace/panels/NuboPropertiesParentView.h"

#include "core/Resources.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiFont.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/LiveObjects.h"
#include "platform/window/WindowConstants.h"
#include "workspace/panels/NuboPropContainerList.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include <string>

namespace {

constexpr int kTitleFontSize = 11;
// Section titles by entry type 2 to 8.
constexpr unsigned kTitleStrings[7] = {805, 804, 828, 829, 808, 830, 831};

ControlWindowClass g_viewClass;

GdiFont& TitleFont()
{
    static GdiFont s_font;
    static bool s_made = false;
    if (!s_made) {
        s_made = true;
        s_font.SetSize(kTitleFontSize);
        s_font.SetBold(true);
    }
    return s_font;
}

} // namespace

CZR_NuboPropertiesParentView::CZR_NuboPropertiesParentView(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace)
{
    g_viewClass.name = u"WNDCLASS_CONTROLNUBOPROPVIEW";
    g_viewClass.procedure = WindowProc;
    (void)RegisterControlWindowClass(g_viewClass);
}

CZR_NuboPropertiesParentView::~CZR_NuboPropertiesParentView()
{
    UnbindObject();
    if (m_top)
        DeleteObject(m_top);
    if (m_bottom)
        DeleteObject(m_bottom);
}

bool CZR_NuboPropertiesParentView::CreateIn(HWND parent, int id, const CZR_Rect& rect)
{
    if (m_window)
        return false;
    m_window = CreateWindowExW(0, g_viewClass.name, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                               rect.Width(), rect.Height(), parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                               nullptr, nullptr);
    if (!m_window)
        return false;
    m_controlId = id;
    m_ownsWindow = true;
    m_parentWindow = parent;
    return OnAttached();
}

bool CZR_NuboPropertiesParentView::OnAttached()
{
    BindObject();
    if (!m_top)
        m_top = CreateSolidBrush(kHeaderTop);
    if (!m_bottom)
        m_bottom = CreateSolidBrush(kHeaderBottom);
    if (m_window)
        SetWindowLongPtrW(m_window, GWL_STYLE, GetWindowLongPtrW(m_window, GWL_STYLE) | WS_CLIPCHILDREN);
    return true;
}

void CZR_NuboPropertiesParentView::SetRect(const CZR_Rect& rect)
{
    CZR_Control::SetRect(rect);
    if (m_list)
        m_list->LayoutWidth();
}

void CZR_NuboPropertiesParentView::Paint(HDC dc)
{
    if (!dc || !m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    if (!m_list)
        return;
    HGDIOBJ previousFont = SelectObject(dc, TitleFont().GetFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (auto& container : m_list->containers) {
        const int half = CZR_NuboPropContainerView::kHeaderHeight / 2;
        RECT upper{0, container->top, client.right, container->top + half};
        RECT lower{0, container->top + half, client.right, container->top + 2 * half};
        FillRect(dc, &upper, m_top);
        FillRect(dc, &lower, m_bottom);
        const CZR_NuboPropSideBarUI_Entry* active = container->active;
        if (!active || active->type < 2 || active->type > 8)
            continue;
        std::u16string title;
        if (!FindStringTableEntry(kTitleStrings[active->type - 2], title))
            continue;
        // The title is drawn with prefix processing: its doubled ampersand ("POSITION && SIZE")
        // shows as one. Undoubling it first would make the lone '&' underline the space after it.
        RECT band{8, container->top, client.right, container->top + 2 * half};
        DrawTextW(dc, title.c_str(), -1, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    SelectObject(dc, previousFont);
}

LRESULT CZR_NuboPropertiesParentView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before the view is attached (while the dialog makes the control) the window is the system's.
    auto* view = dynamic_cast<CZR_NuboPropertiesParentView*>(CZR_Control::FromWindow(hwnd));
    if (!view || view->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        view->Paint(dc);
        EndPaint(hwnd, &paint);
        break;
    }
    case WM_ERASEBKGND:
        // The paint covers the whole client area.
        return 1;
    case WM_VSCROLL: {
        // A section's scroll bar asks its own control object to scroll; a request of a bar that
        // is not its object's window is answered and does nothing.
        const auto bar = reinterpret_cast<HWND>(lParam);
        const LONG_PTR word = bar && IsWindow(bar) ? GetWindowLongPtrW(bar, GWLP_USERDATA) : 0;
        const void* object = reinterpret_cast<const void*>(word);
        if (!object || !uiframework::IsLiveControl(object))
            break;
        auto* control = reinterpret_cast<CZR_Control*>(word);
        if (control->GetWindow() == bar) {
            if (auto* scroll = dynamic_cast<CZR_ControlScrollBar*>(control))
                (void)scroll->HandleScroll(LOWORD(static_cast<uintptr_t>(wParam)));
        }
        return 1;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
