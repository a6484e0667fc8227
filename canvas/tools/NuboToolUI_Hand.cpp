#include "canvas/tools/NuboToolUI_Hand.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "ui/framework/Control.h"

#include <cmath>

namespace {

constexpr int kHandDragMode = 11;
// The closed hand shown while the mat is held; the tool's own cursor kind stays the open hand.
constexpr unsigned kGrabbingCursor = 378;

} // namespace

bool CZR_NuboToolUI_Hand::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    drag.lastWindowX = x;
    drag.lastWindowY = y;
    m_canvas->BeginDrag(kHandDragMode, nullptr, px, py);
    CursorRecord grabbing;
    grabbing.resource = kGrabbingCursor;
    grabbing.Apply();
    return true;
}

bool CZR_NuboToolUI_Hand::OnPointerMove(int, int, int)
{
    if (m_canvas->GetDragMode() != kHandDragMode)
        return false;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        int sx = 0, sy = 0;
        host->GetScrollPosition(sx, sy);
        const double dx = std::trunc(x - drag.lastWindowX);
        const double dy = std::trunc(y - drag.lastWindowY);
        host->SetScrollPosition(sx - static_cast<int>(dx), sy - static_cast<int>(dy));
    }
    drag.lastWindowX = x;
    drag.lastWindowY = y;
    return false;
}

bool CZR_NuboToolUI_Hand::OnPointerUp(int, int, int)
{
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}

bool CZR_NuboToolUI_Hand::PushForModifiers(int flags)
{
    if (!(flags & kModifierControl))
        return false;
    const std::vector<int>& stack = m_canvas->GetToolStack();
    if (stack.size() <= 1)
        return m_canvas->PushArrowTool();
    const int base = stack.front();
    if (base == kToolArrow || base == kToolArrowNode)
        return m_canvas->PushZoomTool();
    return false;
}
