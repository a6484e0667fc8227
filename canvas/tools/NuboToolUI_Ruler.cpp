#include "canvas/tools/NuboToolUI_Ruler.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterActionSections.h"
#include "canvas/options/NuboFooterUI.h"
#include "canvas/tools/NuboToolFeedback.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRulerDragMode = 21;
constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

using nubotools::LineWindowRect;
using nubotools::RestoreFromObjects;

void CZR_NuboToolUI_Ruler::SnapToEighths(double startX, double startY, double& endX, double& endY)
{
    const double dx = endX - startX, dy = endY - startY;
    // atan2 may land a hair short of a whole degree (-22.9999999 for -23): such a hair is not
    // allowed to move the angle below the whole degree it stands for.
    const double angle = std::round(std::atan2(dy, dx) * kDegreesPerRadian * 1e9) / 1e9;
    const double base = std::trunc(angle / 45.0) * 45.0;
    const int rest = static_cast<int>(std::trunc(angle)) % 45;
    double snapped = base;
    if (rest > 22)
        snapped = base + 45.0;
    else if (rest < -22)
        snapped = base - 45.0;
    const double length = std::hypot(dx, dy);
    const double radians = snapped / kDegreesPerRadian;
    endX = startX + length * std::cos(radians);
    endY = startY + length * std::sin(radians);
}

bool CZR_NuboToolUI_Ruler::OnPointerDown(int, int, int)
{
    nubotools::BeginLineDrag(*m_canvas, kRulerDragMode);
    return true;
}

bool CZR_NuboToolUI_Ruler::OnPointerMove(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    if (m_canvas->GetDragMode() != kRulerDragMode)
        return true;
    TrackDrag(x, y);
    return false;
}

void CZR_NuboToolUI_Ruler::TrackDrag(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (m_canvas->IsShiftDown())
        SnapToEighths(drag.startX, drag.startY, px, py);
    const RECT before = LineWindowRect(*m_canvas, drag.startX, drag.startY, drag.currentX, drag.currentY, 10);
    RestoreFromObjects(*m_canvas, before);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        static const double kDash[] = {2.0, 2.0};
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, drag.startX * 96, drag.startY * 96);
        cairo_line_to(cr, px * 96, py * 96);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    }
    drag.currentX = px;
    drag.currentY = py;
    if (NuboCanvasHost* host = m_canvas->GetHost())
        if (CZR_NuboFooterUI* bar = host->GetOptionsBar())
            if (CZR_NuboFooterSectionUI_ToolRuler* ruler = bar->GetRulerSection())
                ruler->ShowMeasurement(drag.startX, drag.startY, px, py);
    const RECT after = LineWindowRect(*m_canvas, drag.startX, drag.startY, px, py, 10);
    const RECT copy{std::min(before.left, after.left), std::min(before.top, after.top),
                    std::max(before.right, after.right), std::max(before.bottom, after.bottom)};
    m_canvas->FlushToDragDC(&copy);
}

void CZR_NuboToolUI_Ruler::FinishDrag()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    RestoreFromObjects(*m_canvas,
                       LineWindowRect(*m_canvas, drag.startX, drag.startY, drag.currentX, drag.currentY, 10));
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
}

bool CZR_NuboToolUI_Ruler::OnPointerUp(int, int, int)
{
    if (m_canvas->GetDragMode() != kRulerDragMode)
        return true;
    FinishDrag();
    m_canvas->GetDragState().EndDrag();
    m_canvas->SetDragMode(0);
    m_canvas->ReleaseMouse();
    return true;
}

void CZR_NuboToolUI_Ruler::OnEscapeKey()
{
    OnPointerUp(0, 0, 0);
}
