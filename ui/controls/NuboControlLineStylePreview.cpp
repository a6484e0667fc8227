/*
 * Passes colour-kind selections on to combo boxes and paints a dash pattern, or a plain line, into
 * a small window. An explicit redraw and WM_PAINT both end in DrawInto, which reads lineStyle
 * afresh, so a new style shows at the next draw. The style is not owned here and must stay valid
 * while the window can be painted.
 */
#include "ui/controls/NuboControlLineStylePreview.h"

#include "document/LineStyle.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlLists.h"

namespace {

constexpr int kLineInset = 4;

ControlWindowClass g_previewClass;

} // namespace

void CZR_NuboControlColorPickerFill::SetSelection(int index)
{
    if (comboBox)
        (void)comboBox->SetSelection(index);
}

void CZR_NuboControlColorPickerStroke::SetSelection(int index)
{
    if (comboBox)
        (void)comboBox->SetSelection(index);
}

CZR_NuboControlLineStylePreview::CZR_NuboControlLineStylePreview(CZR_Dialog* dialog) : owner(dialog)
{
    g_previewClass.name = u"WNDCLASS_CONTROLLINESTYLE";
    g_previewClass.procedure = Procedure;
    (void)RegisterControlWindowClass(g_previewClass);
}

CZR_NuboControlLineStylePreview::~CZR_NuboControlLineStylePreview()
{
    UnbindObject();
}

bool CZR_NuboControlLineStylePreview::OnAttached()
{
    BindObject();
    // CS_DBLCLKS belongs to the window class, so setting it through one window lets all windows of
    // that class receive double-click messages.
    if (m_window)
        SetClassLongPtrW(m_window, GCL_STYLE, GetClassLongPtrW(m_window, GCL_STYLE) | CS_DBLCLKS);
    return true;
}

// Paints at once through a window DC instead of queuing WM_PAINT, so the change does not wait for
// the message loop.
void CZR_NuboControlLineStylePreview::Invalidate()
{
    Draw();
}

void CZR_NuboControlLineStylePreview::DrawInto(HDC dc)
{
    RECT client{};
    ::GetClientRect(m_window, &client);
    if (lineStyle) {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        (void)lineStyle->DrawPreview(dc, client);
        return;
    }
    // A client 100 wide and 20 high gets a line from x 4 up to x 96 at y 10.
    const int middle = client.top + (client.bottom - client.top) / 2;
    MoveToEx(dc, client.left + kLineInset, middle, nullptr);
    LineTo(dc, client.right - kLineInset, middle);
}

void CZR_NuboControlLineStylePreview::Draw()
{
    if (!m_window)
        return;
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    DrawInto(dc);
    ReleaseDC(m_window, dc);
}

LRESULT CZR_NuboControlLineStylePreview::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* preview = dynamic_cast<CZR_NuboControlLineStylePreview*>(CZR_Control::FromWindow(hwnd));
    if (preview && message == WM_PAINT) {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(hwnd, &paint)) {
            preview->DrawInto(dc);
            EndPaint(hwnd, &paint);
        }
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
