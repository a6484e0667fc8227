#include "ui/controls/NuboControlWeedPreview.h"

#include "core/DocumentUnits.h"
#include "document/NuboObjectWeedBox.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlObjectPreview.h"

#include <cairo.h>
#include <cmath>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint32_t kWeedDrawFlags = 0x4015;

ControlWindowClass g_weedPreviewClass{u"WNDCLASS_NUBO_WEED_PREVIEW", nullptr, 0, false};

bool IsOpenedKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindPageRoot ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

} // namespace

CZR_NuboControlWeedPreview::CZR_NuboControlWeedPreview(WeedPreviewHost* host) : m_host(host)
{
    g_weedPreviewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_weedPreviewClass);
}

CZR_NuboControlWeedPreview::~CZR_NuboControlWeedPreview()
{
    UnbindObject();
}

int32_t CZR_NuboControlWeedPreview::StyleOfMode(int mode)
{
    static constexpr int32_t kStyles[] = {0, 1, 3, 2};
    return kStyles[(mode < 0 ? 0 : mode) % 4];
}

bool CZR_NuboControlWeedPreview::OnAttached()
{
    BindObject();
    m_cursorNS.handle = LoadCursorW(nullptr, IDC_SIZENS);
    m_cursorWE.handle = LoadCursorW(nullptr, IDC_SIZEWE);
    GetSize(m_width, m_height);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    (void)m_surface.CreateSurface(m_width, m_height, kSurfaceWindow);
    m_surface.FillBackground(kWhite);
    m_viewport = RECT{0, 0, m_width, m_height};
    return true;
}

void CZR_NuboControlWeedPreview::Layout()
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    m_surface.SetDeviceScale(WindowDeviceScale(m_window));
    if (width > m_width || height > m_height || !m_surface.GetCairo())
        (void)m_surface.CreateSurface(width, height, kSurfaceWindow);
    m_width = width;
    m_height = height;
    m_viewport = RECT{0, 0, width, height};
}

void CZR_NuboControlWeedPreview::DrawAll()
{
    cairo_t* cr = m_surface.GetCairo();
    if (!cr)
        return;
    m_surface.FillBackground(kWhite);
    cairo_set_line_width(cr, 1.0);
    DrawGrid();
    DrawObjects();
    Blit();
}

bool CZR_NuboControlWeedPreview::SetObjects(const NuboObjectList* objects, CZR_NuboObjectWeedBox* weedBox, int)
{
    m_weedBox = weedBox;
    Layout();
    m_renderer.objects.clear();
    if (objects) {
        m_renderer.CollectDrawableObjects(*objects, false);
        if (weedBox && weedBox->IsVisible()) {
            if (IsOpenedKind(weedBox->GetKind()))
                for (const auto& child : weedBox->GetChildren())
                    m_renderer.objects.push_back(child.get());
            else
                m_renderer.objects.push_back(weedBox);
        }
    }
    m_objects = objects;
    DrawAll();
    return true;
}

void CZR_NuboControlWeedPreview::Refresh()
{
    Layout();
    DrawAll();
}

void CZR_NuboControlWeedPreview::DrawGrid()
{
    DrawObjectPreviewGrid(m_surface, m_width, m_height);
}

void CZR_NuboControlWeedPreview::DrawObjects()
{
    if (!m_objects)
        return;
    (void)m_renderer.DrawObjects(m_surface, ObjectPreviewFitRect(m_width, m_height), kWeedDrawFlags);
}

void CZR_NuboControlWeedPreview::GetObjectsSize(double& width, double& height)
{
    GetObjectListSize(m_objects, width, height);
}

void CZR_NuboControlWeedPreview::ClientToInches(int x, int y, double& outX, double& outY) const
{
    const double s = m_renderer.scale;
    if (!(s > 0.0) || !std::isfinite(s)) {
        outX = 0.0;
        outY = 0.0;
        return;
    }
    outX = (x / s - m_renderer.offsetX) / kUnitsPerInch;
    outY = (y / s - m_renderer.offsetY) / kUnitsPerInch;
}

void CZR_NuboControlWeedPreview::Blit()
{
    if (!m_window || !m_surface.GetSurface())
        return;
    const RECT rect{0, 0, m_width, m_height};
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    m_surface.StretchBlitToDC(rect, dc, rect);
    if (m_state == kPlacing) {
        const int mode = m_host ? m_host->GetLineMode() : 0;
        if (mode < 4) {
            MoveToEx(dc, 0, m_pressY, nullptr);
            LineTo(dc, m_width, m_pressY);
        } else {
            MoveToEx(dc, m_pressX, 0, nullptr);
            LineTo(dc, m_pressX, m_height);
        }
    }
    ReleaseDC(m_window, dc);
}

bool CZR_NuboControlWeedPreview::OnLButtonDown(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    m_picked = false;
    if (m_weedBox) {
        double px = 0.0;
        double py = 0.0;
        ClientToInches(x, y, px, py);
        if (CZR_NuboWeedLine* line = m_weedBox->FindLine(px, py)) {
            m_picked = true;
            m_pickedHorizontal = line->IsHorizontal();
            m_pickedStyle = line->Mode();
            m_pickedX = line->x;
            m_pickedY = line->y;
            (void)m_weedBox->RemoveLine(line);
        }
    }
    m_state = kPlacing;
    Refresh();
    SetCapture();
    return true;
}

bool CZR_NuboControlWeedPreview::OnMouseMove(int x, int y)
{
    if (m_state == kPlacing) {
        m_pressX = x;
        m_pressY = y;
        Blit();
        return false;
    }
    if (m_weedBox) {
        double px = 0.0;
        double py = 0.0;
        ClientToInches(x, y, px, py);
        if (const CZR_NuboWeedLine* line = m_weedBox->FindLine(px, py)) {
            m_state = line->IsHorizontal() ? kOverHorizontal : kOverVertical;
            (m_state == kOverHorizontal ? m_cursorNS : m_cursorWE).Apply();
            return true;
        }
    }
    if (m_state != kIdle)
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return false;
}

bool CZR_NuboControlWeedPreview::OnLButtonUp(int x, int y)
{
    if (m_state == kPlacing) {
        ReleaseCapture();
        double px = 0.0;
        double py = 0.0;
        ClientToInches(x, y, px, py);
        const int mode = m_host ? m_host->GetLineMode() : 0;
        if (m_weedBox) {
            const int32_t style = StyleOfMode(mode);
            const bool added = mode < 4 ? m_weedBox->AddHorizontalLine(style, px, py)
                                        : m_weedBox->AddVerticalLine(style, px, py);
            // A line picked up must not be lost by a release where the box takes none.
            if (!added && m_picked)
                (void)(m_pickedHorizontal ? m_weedBox->AddHorizontalLine(m_pickedStyle, m_pickedX, m_pickedY)
                                          : m_weedBox->AddVerticalLine(m_pickedStyle, m_pickedX, m_pickedY));
        }
        m_picked = false;
        m_state = kIdle;
        Refresh();
    }
    m_state = kIdle;
    return false;
}

LRESULT CZR_NuboControlWeedPreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlWeedPreview*>(CZR_Control::FromWindow(hwnd));
    if (!preview || preview->GetWindow() != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        preview->Blit();
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
        if (preview->OnMouseMove(x, y))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (preview->OnLButtonDown(x, y))
            return 0;
        break;
    case WM_LBUTTONUP:
        SetFocus(hwnd);
        if (preview->OnLButtonUp(x, y))
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
