/*
 * Maps document lines to window rectangles and repairs the composite surface under temporary
 * drawing. The object surface serves as the bare copy, so erasing feedback means copying from it;
 * HideSelectionFrame then flushes the same area to the drag DC. BeginLineDrag takes the pointer
 * into document units, starts the drag and clears the frame, while ViewScope brackets drawing in
 * document units.
 */
#include "canvas/tools/NuboToolFeedback.h"

#include "canvas/NuboControlMatUI.h"

#include <algorithm>
#include <cmath>

namespace nubotools {

namespace {

// Far enough outside any window that a rectangle still clips to nothing, near enough for LONG.
constexpr double kPixelBound = 1.0e6;

LONG ClampPixel(double v)
{
    // std::clamp passes a NaN through and converting it to LONG is undefined, so non-finite values
    // become 0.
    if (!std::isfinite(v))
        return 0;
    return static_cast<LONG>(std::clamp(v, -kPixelBound, kPixelBound));
}

} // namespace

RECT LineWindowRect(CZR_NuboControlMatUI& canvas, double x1, double y1, double x2, double y2, int grow)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    canvas.DocumentToWindow(x1, y1, ax, ay);
    canvas.DocumentToWindow(x2, y2, bx, by);
    // Rounds outwards: x from 10.2 to 20.4 with grow 2 gives 8 to 23.
    return RECT{ClampPixel(std::floor(std::min(ax, bx))) - grow, ClampPixel(std::floor(std::min(ay, by))) - grow,
                ClampPixel(std::ceil(std::max(ax, bx))) + grow, ClampPixel(std::ceil(std::max(ay, by))) + grow};
}

RECT GrowRect(const RECT& rect, int by)
{
    return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

RECT UnionRect(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void RestoreFromObjects(CZR_NuboControlMatUI& canvas, const RECT& area)
{
    // A null object surface, or an area without width or height, leaves the composite as it is.
    CZR_NuboGraphicsContext& objects = canvas.GetObjectSurface();
    if (!objects.GetSurface() || area.right <= area.left || area.bottom <= area.top)
        return;
    const POINT at{area.left, area.top};
    objects.CopyTo(&at, canvas.GetCompositeSurface(), &area);
}

void RepaintComposite(CZR_NuboControlMatUI& canvas)
{
    CZR_NuboGraphicsContext& objects = canvas.GetObjectSurface();
    if (objects.GetSurface())
        objects.PaintOnto(canvas.GetCompositeSurface(), 0, 0);
}

double BoundedToolWidth(double inches)
{
    constexpr double kWidestTool = 10.0;
    return inches > kWidestTool ? kWidestTool : inches;
}

double TipWidth(double inches)
{
    constexpr double kStartingTip = 0.25;
    // 12 inches gives 10, 0.1 stays 0.1, and 0, NaN or infinity gives 0.25.
    return std::isfinite(inches) && inches > 0.0 ? BoundedToolWidth(inches) : kStartingTip;
}

void HideSelectionFrame(CZR_NuboControlMatUI& canvas)
{
    RECT frame{};
    if (!canvas.GetSelectionWindowRect(frame))
        return;
    const RECT area = GrowRect(frame, 8);
    RestoreFromObjects(canvas, area);
    canvas.FlushToDragDC(&area);
}

void BeginLineDrag(CZR_NuboControlMatUI& canvas, int mode)
{
    int x = 0, y = 0;
    canvas.GetCursorPosition(x, y);
    double px = 0, py = 0;
    canvas.WindowToDocument(x, y, px, py);
    canvas.GetDragState().moved = false;
    canvas.BeginDrag(mode, nullptr, px, py);
    HideSelectionFrame(canvas);
}

ViewScope::ViewScope(CZR_NuboControlMatUI& canvas, CZR_NuboGraphicsContext& surface)
    : m_surface(surface), m_depth(surface.GetSaveDepth())
{
    m_surface.Save();
    canvas.ApplyViewTransform(m_surface);
}

ViewScope::~ViewScope()
{
    // Unwinds to the recorded depth, so extra Save calls made inside the scope are undone too.
    while (m_surface.GetSaveDepth() > m_depth)
        m_surface.Restore();
}

} // namespace nubotools
