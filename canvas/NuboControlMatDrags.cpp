// The transform drags: the selection moved, scaled, rotated or skewed live while a handle is
// dragged. Each step starts again from the transforms saved when the drag began, so the result
// depends only on where the pointer is, never on the path it took. Move and scale steps repaint
// only what changed; rotations repaint the whole composite.

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/SnapGuides.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Applies moves, scales, rotations and node edits to the current page's selection and repaints
// after each. The object transforms share one pattern: put the saved matrices back, apply the
// whole transform, tell the host, draw the selection into the composite surface and flush it.
// Positions and sizes are in inches here, while selection bounds and snap coordinates count 96 to
// the inch. The object surface supplies the picture that erases the last step, and m_dragDirty
// carries the area to erase from one RedrawDragStep to the next. Node edits build their picture on
// the tool surface first, and deletion also records an undo action.
constexpr double kUnitsPerInch = 96.0;
// No side of a scaled selection gets smaller than this (inches).
constexpr double kSmallestSide = 0.005;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The undo action name of a node deletion (string table).
constexpr unsigned kUndoDeleteNodesName = 61702;

// A corner and a size in inches. All zero is also the answer for bounds that are not finite.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

bool Finite(const NuboSelectionRect& r)
{
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The selection's bounds in inches.
Box BoundsOf(const CZR_NuboSelection& selection)
{
    // Non-finite bounds become an empty box, whose zero width and height switch scaling off
    // further down. Otherwise x0 = 96 and x1 = 288 give left 1 and width 2.
    NuboSelectionRect r;
    selection.GetBounds(r, 0);
    if (!Finite(r))
        return {};
    return {r.x0 / kUnitsPerInch, r.y0 / kUnitsPerInch, (r.x1 - r.x0) / kUnitsPerInch, (r.y1 - r.y0) / kUnitsPerInch};
}

// After this the bounds are those of the drag's start, so callers that repaint by region must take
// SelectionDirtyRect before it.
void RestoreStart(CZR_NuboSelection& selection)
{
    for (CZR_NuboObject* object : selection.GetObjects())
        if (object)
            object->RestoreMatrix();
}

// An empty rectangle counts as nothing. Otherwise the RECT{} that SelectionDirtyRect may return
// would stretch {100, 100, 200, 200} to the corner at 0, 0.
RECT Union(const RECT& a, const RECT& b)
{
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    if (b.right <= b.left || b.bottom <= b.top)
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Widens byte by byte, which is right for plain ASCII alone, such as the formatted numbers here.
std::u16string Ascii(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<char16_t>(*c));
    return out;
}

} // namespace

// The selection's bounds in client pixels, empty when there is nothing usable to repaint. With
// zoom 2, origin 20 and scroll 50, an edge at 96 lands on 96 * 2 + 20 - 50 = 162.
RECT CZR_NuboControlMatUI::SelectionDirtyRect()
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || page->GetSelection().IsEmpty())
        return RECT{};
    NuboSelectionRect r;
    page->GetSelection().GetBounds(r, 0);
    const double x0 = r.x0 * m_zoom + m_originX - m_scrollX, x1 = r.x1 * m_zoom + m_originX - m_scrollX;
    const double y0 = r.y0 * m_zoom + m_originY - m_scrollY, y1 = r.y1 * m_zoom + m_originY - m_scrollY;
    // Converting a double outside int's range is undefined, so far-off or non-finite edges give an
    // empty rectangle before the casts below.
    constexpr double kLimit = 1.0e7;
    for (double v : {x0, x1, y0, y1})
        if (!std::isfinite(v) || std::fabs(v) > kLimit)
            return RECT{};
    // Rounded outwards, then widened by 8 pixels for drawing that reaches a little past the
    // bounds.
    return RECT{static_cast<int>(std::floor(x0)) - 8, static_cast<int>(std::floor(y0)) - 8,
                static_cast<int>(std::ceil(x1)) + 8, static_cast<int>(std::ceil(y1)) + 8};
}

// Repaints one step of a drag. before is the selection's area ahead of the transform, and
// snapLines the area of any guide lines, or null. The transform must already be applied, because
// the new area is read from the selection itself.
void CZR_NuboControlMatUI::RedrawDragStep(uint32_t drawFlags, const RECT& before, const RECT* snapLines)
{
    CZR_NuboPage* page = GetCurrentPage();
    cairo_t* cr = m_compositeSurface.GetCairo();
    if (!page || !cr)
        return;
    const RECT previous = m_dragDirty;
    // Erases what the last step drew by copying that area back from the object surface; an empty
    // m_dragDirty erases nothing.
    if (previous.right > previous.left && m_objectSurface.GetSurface()) {
        const POINT at{previous.left, previous.top};
        m_objectSurface.CopyTo(&at, m_compositeSurface, &previous);
    }
    // Unwinding to the remembered depth, rather than restoring once, also closes saves the drawing
    // left open, so the view transform cannot leak into later drawing.
    const int depth = m_compositeSurface.GetSaveDepth();
    m_compositeSurface.Save();
    ApplyViewTransform(m_compositeSurface);
    page->GetSelection().Draw(m_compositeSurface, drawFlags);
    while (m_compositeSurface.GetSaveDepth() > depth)
        m_compositeSurface.Restore();
    RECT dirty = Union(before, SelectionDirtyRect());
    if (snapLines)
        dirty = Union(dirty, *snapLines);
    DrawRulerOverlay(false);
    // The erased area has to reach the screen as well as the new one, or the old image would stay
    // visible where the selection has left.
    const RECT copy = Union(previous, dirty);
    FlushToDragDC(&copy);
    // The ruler strips can lie outside the copied rectangle, so they are flushed whole.
    if (m_rulersVisible) {
        const RECT top{0, 0, m_clientWidth, m_rulerThickness}, left{0, 0, m_rulerThickness, m_clientHeight};
        FlushToDragDC(&top);
        FlushToDragDC(&left);
    }
    // Stored last: the next step needs this area, guide lines included, to erase it.
    m_dragDirty = dirty;
}

void CZR_NuboControlMatUI::ShowDragReadout()
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !m_host)
        return;
    const Box box = BoundsOf(page->GetSelection());
    // Turns inches into the display unit: with a factor of 25.4 a left edge at 2 inches reads
    // 50.80.
    const double factor = GetUnitFactor();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f", box.left * factor, box.top * factor);
    m_host->SetStatusTextAt(0, Ascii(text).c_str());
}

// x and y are the wanted top left corner of the selection in inches. Flag 1 lets it move
// horizontally, 2 vertically, and 1024 holds the direction to multiples of 45 degrees. The order
// is snap, restore, clamp, constrain, move, and each stage works on the corner the one before it
// left.
void CZR_NuboControlMatUI::MoveDragTo(double x, double y, int flags)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !std::isfinite(x) || !std::isfinite(y))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.IsEmpty())
        return;
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    selection.SetEditState(1);
    const RECT before = SelectionDirtyRect();
    // Measured before the restore, which is fine for a move because it leaves the size alone.
    const Box now = BoundsOf(selection);
    const double w = now.width, h = now.height;

    RECT snapRect{};
    bool snapped = false;
    CZR_NuboSnapGuides* guides = page->GetSnapGuides();
    if (guides && (preferences.snap_obj || preferences.snap_grid || preferences.snap_guide)) {
        // The box where the pointer would put it, not where the selection is now.
        const NuboSnapRect candidate{x * kUnitsPerInch, y * kUnitsPerInch, (x + w) * kUnitsPerInch,
                                     (y + h) * kUnitsPerInch};
        CZR_NuboSnapResult result;
        if (guides->Snap(candidate, kSnapLeft | kSnapTop | kSnapRight | kSnapBottom, result) > 0) {
            // The left edge wins over the right, and the right over the centre. Each case works
            // back to the left edge: with width 2 and a guide at 480, a right match gives 480 / 96
            // - 2 = 3 and a centre match 4.
            if (result.left)
                x = result.left->coordinate / kUnitsPerInch;
            else if (result.right)
                x = result.right->coordinate / kUnitsPerInch - w;
            else if (result.centreX)
                x = result.centreX->coordinate / kUnitsPerInch - w / 2;
            // Decided apart from x, so the two axes can catch different guides.
            if (result.top)
                y = result.top->coordinate / kUnitsPerInch;
            else if (result.bottom)
                y = result.bottom->coordinate / kUnitsPerInch - h;
            else if (result.centreY)
                y = result.centreY->coordinate / kUnitsPerInch - h / 2;
            snapped = true;
        }
    }

    RestoreStart(selection);
    // Comes after snapping, so a guide cannot pull the box past these limits. The lower limit of
    // minus the size lets the box go out until its far edge touches 0: width 2 on a whole width of
    // 12 allows -2 to 12.
    if (preferences.keep_drag_objects_on_mat) {
        x = std::clamp(x, -w, static_cast<double>(m_wholeWidth));
        y = std::clamp(y, -h, static_cast<double>(m_wholeHeight));
    }
    if (flags & 1024) {
        const Box start = BoundsOf(selection);
        // The direction is measured from centre to centre, from the start to the wanted place; the
        // distance is kept and only the direction is rounded.
        const double cx0 = start.left + start.width / 2, cy0 = start.top + start.height / 2;
        const double vx = x + w / 2 - cx0, vy = y + h / 2 - cy0;
        const double length = std::hypot(vx, vy);
        const double angle = std::atan2(vy, vx) * kDegreesPerRadian;
        // Both the division and the remainder cut towards zero, so negative angles mirror positive
        // ones. 70 gives k = 1 and r = 25, which rounds up to 90; 60 gives r = 15 and stays at 45;
        // -170 gives k = -3 and r = -35, hence -180.
        const int k = static_cast<int>(angle / 45.0);
        const int r = static_cast<int>(angle) % 45;
        double snappedAngle = 45.0 * k;
        if (r > 22)
            snappedAngle += 45.0;
        else if (r < -22)
            snappedAngle -= 45.0;
        const double cx = cx0 + length * std::cos(snappedAngle / kDegreesPerRadian);
        const double cy = cy0 + length * std::sin(snappedAngle / kDegreesPerRadian);
        x = cx - w / 2;
        y = cy - h / 2;
    }
    const Box start = BoundsOf(selection);
    const bool horizontal = (flags & 1) != 0, vertical = (flags & 2) != 0;
    // An axis without its flag keeps its start position. With neither flag the selection stays
    // where the restore put it.
    if (horizontal || vertical)
        selection.MoveTo(horizontal ? x : start.left, vertical ? y : start.top);

    if (snapped && guides) {
        // Asks again with the box where it landed, since clamping, the 45 degree step or a locked
        // axis may have taken it off the guide found earlier.
        const Box moved = BoundsOf(selection);
        const NuboSnapRect placed{moved.left * kUnitsPerInch, moved.top * kUnitsPerInch,
                                  (moved.left + moved.width) * kUnitsPerInch,
                                  (moved.top + moved.height) * kUnitsPerInch};
        CZR_NuboSnapResult touching;
        if (guides->Snap(placed, kSnapExact | kSnapLeft | kSnapTop | kSnapRight | kSnapBottom, touching) > 0) {
            NuboSnapRect extent = placed;
            const int depth = m_compositeSurface.GetSaveDepth();
            m_compositeSurface.Save();
            ApplyViewTransform(m_compositeSurface);
            if (cairo_t* cr = m_compositeSurface.GetCairo())
                cairo_set_source_rgb(cr, 0, 0, 1);
            guides->DrawSnapLines(placed, touching, m_compositeSurface, extent);
            while (m_compositeSurface.GetSaveDepth() > depth)
                m_compositeSurface.Restore();
            // The same mapping to client pixels and the same margin as in SelectionDirtyRect, so
            // the lines are flushed now and erased by the next step.
            snapRect = RECT{static_cast<int>(extent.left * m_zoom + m_originX - m_scrollX) - 8,
                            static_cast<int>(extent.top * m_zoom + m_originY - m_scrollY) - 8,
                            static_cast<int>(extent.right * m_zoom + m_originX - m_scrollX) + 8,
                            static_cast<int>(extent.bottom * m_zoom + m_originY - m_scrollY) + 8};
        }
    }
    if (m_host)
        m_host->UpdatePosSizeSection();
    RedrawDragStep(0x605, before, snapRect.right > snapRect.left ? &snapRect : nullptr);
    ShowDragReadout();
}

// The four amounts are how far each side moves outwards, in inches from the start size. bits names
// the handle: 1, 2 and 4 run along the top from left to right, 8 and 16 are the left and right
// sides, and 32, 64 and 128 run along the bottom. 1024 scales about the centre.
void CZR_NuboControlMatUI::ScaleDragBy(double gl, double gt, double gr, double gb, bool keep, int bits)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !std::isfinite(gl) || !std::isfinite(gt) || !std::isfinite(gr) || !std::isfinite(gb))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.IsEmpty())
        return;
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    selection.SetEditState(2);
    const bool centred = (bits & 1024) != 0;
    // The right and bottom amounts then count for both sides, so 0.5 on the right widens the box
    // by 1.
    if (centred) {
        gl = gr;
        gt = gb;
    }
    const RECT before = SelectionDirtyRect();
    RestoreStart(selection);
    const Box start = BoundsOf(selection);
    const double w0 = start.width, h0 = start.height;
    const bool proportions = keep || (preferences.keep_proportions_free_transform && selection.GetCommonKeepAspect());
    // An axis of zero size, such as the height of a horizontal line, takes no part: it cannot be
    // scaled, and the ratios below would divide by it.
    const bool widthTakesPart = (bits & (1 | 4 | 8 | 16 | 32 | 128)) != 0 && w0 != 0.0;
    const bool heightTakesPart = (bits & (1 | 2 | 4 | 32 | 64 | 128)) != 0 && h0 != 0.0;
    double w = widthTakesPart ? w0 + gl + gr : w0;
    double h = heightTakesPart ? h0 + gt + gb : h0;
    // The dragged axis leads and the other follows. At a corner the width leads unless it is
    // unchanged: 4 by 2 drawn out to width 6 becomes 6 by 3.
    if (proportions && w0 > 0.0 && h0 > 0.0) {
        if (widthTakesPart && !heightTakesPart) {
            if (w != w0)
                h = w * h0 / w0;
        } else if (heightTakesPart && !widthTakesPart) {
            if (h != h0)
                w = h * w0 / h0;
        } else if (widthTakesPart && heightTakesPart) {
            if (w != w0)
                h = w * h0 / w0;
            else
                w = h * w0 / h0;
        }
    }
    // A side dragged past its opposite edge comes out negative and is held here at the smallest
    // size, so the selection does not flip over.
    if (w0 != 0.0)
        w = std::max(w, kSmallestSide);
    if (h0 != 0.0)
        h = std::max(h, kSmallestSide);

    // Finds the top left corner that keeps the side opposite the handle still. Dragging the left
    // side of a box at 1 from width 4 to 6 gives 1 + 4 - 6 = -1, and the right edge stays at 5. It
    // runs again after snapping, which changes the size.
    auto place = [&](double width, double height, double& left, double& top) {
        if (centred) {
            left = start.left + (w0 - width) / 2;
            top = start.top + (h0 - height) / 2;
            return;
        }
        left = (bits & (1 | 8 | 32)) ? start.left + w0 - width : start.left;
        top = (bits & (1 | 2 | 4)) ? start.top + h0 - height : start.top;
    };
    double left = 0, top = 0;
    place(w, h, left, top);

    CZR_NuboSnapGuides* guides = page->GetSnapGuides();
    if (guides && preferences.snap_obj) {
        // Pairs each handle with the edges it moves, so a still edge cannot catch a guide. The
        // first matching bit decides; with none the mask stays 0 and snapping is skipped.
        static const struct {
            int bit;
            uint32_t mask;
        } kMasks[] = {{1, 3}, {2, 2}, {4, 6}, {8, 1}, {16, 4}, {32, 9}, {64, 8}, {128, 12}};
        uint32_t mask = 0;
        for (const auto& m : kMasks)
            if (bits & m.bit) {
                mask = m.mask;
                break;
            }
        const NuboSnapRect candidate{left * kUnitsPerInch, top * kUnitsPerInch, (left + w) * kUnitsPerInch,
                                     (top + h) * kUnitsPerInch};
        CZR_NuboSnapResult result;
        if (mask && guides->Snap(candidate, mask, result) > 0) {
            // A matched edge takes the guide; about the centre the opposite edge moves the other way.
            const double twice = centred ? 2.0 : 1.0;
            const double right = left + w, bottom = top + h;
            bool matchedX = false;
            if ((mask & kSnapLeft) && result.left && w0 != 0.0) {
                // With the left edge at 1 and a guide at 0.75 the width grows by 0.25, or by 0.5
                // about the centre.
                w = std::max(kSmallestSide, w - twice * (result.left->coordinate / kUnitsPerInch - left));
                matchedX = true;
            } else if ((mask & kSnapRight) && result.right && w0 != 0.0) {
                w = std::max(kSmallestSide, w + twice * (result.right->coordinate / kUnitsPerInch - right));
                matchedX = true;
            }
            bool matchedY = false;
            if ((mask & kSnapTop) && result.top && h0 != 0.0) {
                h = std::max(kSmallestSide, h - twice * (result.top->coordinate / kUnitsPerInch - top));
                matchedY = true;
            } else if ((mask & kSnapBottom) && result.bottom && h0 != 0.0) {
                h = std::max(kSmallestSide, h + twice * (result.bottom->coordinate / kUnitsPerInch - bottom));
                matchedY = true;
            }
            // The axis that caught a guide now leads. When both did, the width wins and the height
            // may leave its guide.
            if (proportions && w0 > 0.0 && h0 > 0.0) {
                if (matchedX)
                    h = w * h0 / w0;
                else if (matchedY)
                    w = h * w0 / h0;
            }
            place(w, h, left, top);
        }
    }
    // Size first, then position: MoveTo settles the corner whatever point the resize worked from.
    selection.SetSize(w, h, false);
    selection.MoveTo(left, top);
    if (m_host)
        m_host->UpdatePosSizeSection();
    RedrawDragStep(0x605, before, nullptr);
    ShowDragReadout();
}

// The factors apply to the restored start size, so 1.5 given twice from the same saved matrices
// yields 1.5 times, not 2.25. The top left corner stays put unless bit 1024 asks for the centre.
void CZR_NuboControlMatUI::ScaleByFactor(double fx, double fy, bool keep, int bits)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !std::isfinite(fx) || !std::isfinite(fy))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.IsEmpty())
        return;
    const CZR_NuboPreferences& preferences = GetNuboPreferences();
    const RECT before = SelectionDirtyRect();
    RestoreStart(selection);
    const Box start = BoundsOf(selection);
    const double w0 = start.width, h0 = start.height;
    const bool proportions = keep || (preferences.keep_proportions_free_transform && selection.GetCommonKeepAspect());
    const bool widthTakesPart = (bits & (1 | 8 | 16 | 128)) != 0 && w0 != 0.0;
    const bool heightTakesPart = (bits & (1 | 2 | 64 | 128)) != 0 && h0 != 0.0;
    double w = widthTakesPart ? w0 * fx : w0;
    double h = heightTakesPart ? h0 * fy : h0;
    // An unchanged width means the height leads. If neither changed, this gives back the start
    // size.
    if (proportions && w0 > 0.0 && h0 > 0.0) {
        if (w != w0)
            h = w * h0 / w0;
        else
            w = h * w0 / h0;
    }
    // Rounded to the grid spacing when snapping to the grid; a spacing that is no step leaves the
    // size alone rather than rounding everything to zero.
    if (preferences.snap_grid) {
        const double step = preferences.user_grid_hdistance;
        if (step > 0.0 && std::isfinite(step)) {
            // Rounds to the nearest step: with a step of 0.25, a width of 1.15 becomes trunc(4.6 +
            // 0.5) * 0.25 = 1.25.
            if (w0 != 0.0)
                w = std::trunc(w / step + 0.5) * step;
            if (h0 != 0.0)
                h = std::trunc(h / step + 0.5) * step;
        }
    }
    // Has to follow the grid rounding, which turns a size below half a step into 0.
    if (w0 != 0.0)
        w = std::max(w, kSmallestSide);
    if (h0 != 0.0)
        h = std::max(h, kSmallestSide);
    selection.SetSize(w, h, proportions);
    if (bits & 1024)
        selection.MoveTo(start.left - (w - w0) / 2, start.top - (h - h0) / 2);
    else
        selection.MoveTo(start.left, start.top);
    if (m_host)
        m_host->UpdatePosSizeSection();
    // Erases the area held before this call. m_dragDirty is neither read nor updated on this path,
    // which ends by flushing without a rectangle.
    if (before.right > before.left && m_objectSurface.GetSurface()) {
        const POINT at{before.left, before.top};
        m_objectSurface.CopyTo(&at, m_compositeSurface, &before);
    }
    const int depth = m_compositeSurface.GetSaveDepth();
    m_compositeSurface.Save();
    ApplyViewTransform(m_compositeSurface);
    selection.Draw(m_compositeSurface, 0x605);
    while (m_compositeSurface.GetSaveDepth() > depth)
        m_compositeSurface.Restore();
    DrawRulerOverlay(false);
    FlushToDragDC(nullptr);
    ShowDragReadout();
}

// With Shift held, cuts the angle to a multiple of the preferred step; otherwise returns it
// unchanged. The 1.0e9 limit keeps the casts to long in range.
double CZR_NuboControlMatUI::ConstrainAngle(double angle)
{
    const double constrain = GetNuboPreferences().angle_constrain;
    // Below one degree the step would divide by zero: no snapping then.
    if (!IsShiftDown() || !(constrain >= 1.0) || !std::isfinite(angle) || std::fabs(angle) > 1.0e9)
        return angle;
    const long step = static_cast<long>(constrain);
    // Integer division cuts towards zero rather than to the nearest step: with a step of 15, 44
    // becomes 30 and -44 becomes -30.
    return static_cast<double>(static_cast<long>(angle) / step) * constrain;
}

// The vector's direction sets the angle, and its length plays no part. Code 2 skews by the first
// argument, 4 by the second, and other codes rotate. With a start angle of 0 the vector (0, 1)
// gives -90.
void CZR_NuboControlMatUI::RotateDragTo(double vx, double vy, int code)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !std::isfinite(vx) || !std::isfinite(vy))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    if (selection.IsEmpty())
        return;
    double angle = m_dragState.startAngle - std::atan2(vy, vx) * kDegreesPerRadian;
    angle = ConstrainAngle(angle);
    selection.SetEditState(3);
    RestoreStart(selection);
    if (code == 2)
        selection.Skew(angle, 0);
    else if (code == 4)
        selection.Skew(0, angle);
    else
        selection.Rotate(angle);
    // The whole angle since the drag began, after any Shift step, not the change from the last
    // call.
    m_lastRotation = angle;
    if (m_host)
        m_host->UpdatePosSizeSection();
    if (m_objectSurface.GetSurface())
        m_objectSurface.PaintOnto(m_compositeSurface, 0, 0);
    const int depth = m_compositeSurface.GetSaveDepth();
    m_compositeSurface.Save();
    ApplyViewTransform(m_compositeSurface);
    selection.Draw(m_compositeSurface, 0x1605);
    while (m_compositeSurface.GetSaveDepth() > depth)
        m_compositeSurface.Restore();
    DrawRulerOverlay(false);
    FlushToDragDC(nullptr);
    // Brings the readout into 0 up to 360: -90 gives 450 and shows 90. Adding 360 between the two
    // fmod calls covers negative values, so 400 gives -40 and shows 320.
    double shown = 360.0 - angle;
    if (std::isfinite(shown))
        shown = std::fmod(std::fmod(shown, 360.0) + 360.0, 360.0);
    char text[64];
    std::snprintf(text, sizeof text, "Rotate (%.2f)", shown);
    if (m_host)
        m_host->SetStatusTextAt(1, Ascii(text).c_str());
    ShowDragReadout();
}

// Goes through a vector, so whole turns drop out: 270 comes back from atan2 as -90. Holding Shift
// constrains this angle as it does a drag.
void CZR_NuboControlMatUI::RotateByAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // The drag's vector at that angle gives start angle - degrees, the same step a drag takes.
    RotateDragTo(std::cos(degrees / kDegreesPerRadian), std::sin(degrees / kDegreesPerRadian), 1);
}

void CZR_NuboControlMatUI::MoveSelectedNodes(double dx, double dy)
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    // No saved matrix is put back here; dx and dy go straight to the node selection.
    selection.GetNodeSelection().MoveSelectedNodes(dx, dy);
    if (m_host)
        m_host->UpdatePosSizeSection();
    // The picture is built on the tool surface, objects first and the selection over them, and
    // then painted onto the composite as a whole.
    if (m_objectSurface.GetSurface())
        m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
    const int depth = m_toolSurface.GetSaveDepth();
    m_toolSurface.Save();
    ApplyViewTransform(m_toolSurface);
    selection.Draw(m_toolSurface, 0x445);
    while (m_toolSurface.GetSaveDepth() > depth)
        m_toolSurface.Restore();
    m_toolSurface.PaintOnto(m_compositeSurface, 0, 0);
    DrawRulerOverlay(false);
    FlushToDragDC(nullptr);
}

// Deletes the selected nodes and any objects that are emptied by it as one undo action, then
// selects again among the nodes that remain and redraws everything.
void CZR_NuboControlMatUI::DeleteSelectedNodes()
{
    CZR_NuboPage* page = GetCurrentPage();
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    ResetObjectChangeCounter();
    // Without a host, or when it returns no action, the nodes are still deleted but nothing is
    // recorded.
    std::unique_ptr<NuboUndoRecorder> action = m_host ? m_host->NewUndoAction(kUndoDeleteNodesName, 0) : nullptr;
    if (action)
        action->BeginAction(1);
    std::vector<CZR_NuboObject*> emptied;
    std::map<CZR_NuboSubPath*, CZR_NuboObject*> owners;
    selection.GetNodeSelection().DeleteSelectedNodes(emptied, &owners);
    if (!emptied.empty()) {
        selection.DeselectAll();
        // Each emptied object's subpaths leave owners before the object is deleted, or
        // SelectFlaggedNodes would be handed pointers to them. erase returns the next entry, so
        // the loop advances itself.
        for (CZR_NuboObject* object : emptied) {
            // A text laid on the emptied path goes with it; so does a container left empty.
            for (auto it = owners.begin(); it != owners.end();)
                it = it->second == object ? owners.erase(it) : std::next(it);
            // The selection must drop its pointer before the page deletes the object.
            selection.Forget(object);
            page->DeleteObject(object, nullptr, nullptr);
        }
        if (m_host)
            m_host->OnSelectionChanged(&selection, 0);
    }
    std::vector<std::pair<CZR_NuboSubPath*, CZR_NuboObject*>> remaining(owners.begin(), owners.end());
    selection.SelectFlaggedNodes(remaining);
    if (action) {
        // The action is ended before it goes to the host, which takes ownership. m_host needs no
        // check here, since an action can only have come from it.
        action->EndAction(1);
        m_host->PushUndoAction(std::move(action));
    }
    // The objects themselves changed, so their layer is drawn anew before it serves as the
    // background below.
    DrawObjectLayer(m_objectSurface, 255);
    if (m_objectSurface.GetSurface() && m_toolSurface.GetSurface()) {
        m_objectSurface.PaintOnto(m_toolSurface, 0, 0);
        const int depth = m_toolSurface.GetSaveDepth();
        m_toolSurface.Save();
        ApplyViewTransform(m_toolSurface);
        selection.Draw(m_toolSurface, 0x44);
        while (m_toolSurface.GetSaveDepth() > depth)
            m_toolSurface.Restore();
        m_toolSurface.PaintOnto(m_compositeSurface, 0, 0);
    }
    DrawSelectionOverlay(m_compositeSurface);
    DrawRulerOverlay(false);
    Flush();
}
