#include "ui/controls/NuboControlPropertiesPosition.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

int CurrentReferencePoint = 0;

namespace {

constexpr COLORREF kMarkerColour = 0x0000FF;
constexpr int kMarkerWidth = 2;
constexpr int kDot = 4;
constexpr int kArm = 8;

ControlWindowClass g_pickerClass;

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Corner(HDC dc, POINT a, POINT b, POINT c)
{
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    LineTo(dc, c.x, c.y);
}

} // namespace

CZR_NuboControlPropertiesPosition::CZR_NuboControlPropertiesPosition(PropertiesPositionHost* section)
    : owner(section), m_markerPen(CreatePen(PS_SOLID, kMarkerWidth, kMarkerColour))
{
    g_pickerClass.name = u"WNDCLASS_CONTROL_PROPPOSREF";
    g_pickerClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_pickerClass);
}

CZR_NuboControlPropertiesPosition::~CZR_NuboControlPropertiesPosition()
{
    UnbindObject();
    if (m_markerPen)
        DeleteObject(m_markerPen);
}

bool CZR_NuboControlPropertiesPosition::OnAttached()
{
    BindObject();
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    return true;
}

bool CZR_NuboControlPropertiesPosition::Enable(bool enable)
{
    m_inputEnabled = enable;
    return true;
}

bool CZR_NuboControlPropertiesPosition::OnLButtonDown(int x, int y)
{
    RECT client{};
    if (m_window)
        ::GetClientRect(m_window, &client);
    const int cellWidth = client.right / 3;
    const int cellHeight = client.bottom / 3;
    if (cellWidth <= 0 || cellHeight <= 0)
        return false;
    const int column = std::clamp(x / cellWidth, 0, 2);
    const int row = std::clamp(y / cellHeight, 0, 2);
    CurrentReferencePoint = 3 * row + column;
    if (owner)
        owner->ShowPosition();
    InvalidateRect(m_window, nullptr, TRUE);
    return false;
}

void CZR_NuboControlPropertiesPosition::Paint(HDC dc)
{
    if (!dc || !m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int w = client.right;
    const int h = client.bottom;
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int xs[3] = {2, static_cast<int>(w * 0.5 - 2), w - 6};
    const int ys[3] = {2, static_cast<int>(h * 0.5 - 2), h - 6};
    for (int top : ys)
        for (int left : xs) {
            const RECT dot{left, top, left + kDot, top + kDot};
            FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    const int cx = static_cast<int>(w * 0.5);
    const int cy = static_cast<int>(h * 0.5);
    HGDIOBJ previous = SelectObject(dc, m_markerPen);
    switch (CurrentReferencePoint) {
    case 0: Corner(dc, {2, 10}, {2, 2}, {10, 2}); break;
    case 1: Line(dc, cx - kArm, 2, cx + kArm, 2); Line(dc, cx, 2, cx, 10); break;
    case 2: Corner(dc, {w - 10, 2}, {w - 2, 2}, {w - 2, 10}); break;
    case 3: Line(dc, 2, cy - kArm, 2, cy + kArm); Line(dc, 2, cy, 10, cy); break;
    case 4: Line(dc, cx, cy - kArm, cx, cy + kArm); Line(dc, cx - kArm, cy, cx + kArm, cy); break;
    case 5: Line(dc, w - 2, cy - kArm, w - 2, cy + kArm); Line(dc, w - 2, cy, w - 10, cy); break;
    case 6: Corner(dc, {2, h - 10}, {2, h - 2}, {10, h - 2}); break;
    case 7: Line(dc, cx, h - 10, cx, h - 2); Line(dc, cx - kArm, h - 2, cx + kArm, h - 2); break;
    case 8: Corner(dc, {w - 2, h - 10}, {w - 2, h - 2}, {w - 10, h - 2}); break;
    default: break;
    }
    SelectObject(dc, previous);
}

LRESULT CZR_NuboControlPropertiesPosition::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* picker = dynamic_cast<CZR_NuboControlPropertiesPosition*>(CZR_Control::FromWindow(hwnd));
    if (!picker || picker->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        picker->Paint(dc);
        EndPaint(hwnd, &paint);
        return 1;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (!picker->IsInputEnabled())
            return 1;
        picker->OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
