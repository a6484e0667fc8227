/*
 * Warps the selected artwork through a four-cornered envelope held in inches. A selection gives
 * the envelope its starting rectangle, and the first drag of a corner or of the artwork opens an
 * edit that turns objects other than pictures into paths. Drag steps then move the corners, build
 * a projective mapping from the starting rectangle to them and apply it to the selection. The edit
 * stays open over several drags and becomes one undo entry when CommitPending closes it, so it has
 * to be committed before the selection or the envelope is replaced.
 */
#include "canvas/tools/NuboToolUI_Distort.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolFeedback.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/math/Matrix2D.h"
#include "operations/hittest/NuboObjectHit.h"
#include "operations/tree/NuboObjectUtilsPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

constexpr int kBandMode = 1;
constexpr int kMoveMode = 24;
constexpr int8_t kHitFlags = 100;
// How far the edges that bound a corner are continued beyond their corner (inches).
constexpr double kEdgeReach = 9000.0;
// Corners closer than this (inches) count as one.
constexpr double kSameCorner = 1e-6;

int CornerMode(int corner)
{
    return 2 * corner; // P0..P3 drag as modes 2, 4, 6, 8
}

// Gives 1 to 4 for the corner modes and 0 for any other, so the result also serves as the test for
// a corner drag. Mode 6, for example, is corner 3, while kMoveMode yields 0.
int ModeCorner(int mode)
{
    return (mode == 2 || mode == 4 || mode == 6 || mode == 8) ? mode / 2 : 0;
}

bool Finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Where segments a-b and c-d cross, both parameters within [0, 1]; false when parallel.
bool SegmentCrossing(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                     double& outX, double& outY)
{
    // Each segment is its start plus a parameter times its direction: t places the crossing on
    // a-b, u on c-d, and the ends count as hits. A segment of no length has a zero direction,
    // which makes the denominator 0 and the answer false.
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0 || !std::isfinite(denominator))
        return false;
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
    const double u = ((cx - ax) * ry - (cy - ay) * rx) / denominator;
    if (!(t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0))
        return false;
    outX = ax + t * rx;
    outY = ay + t * ry;
    return Finite(outX, outY);
}

RECT BandRect(CZR_NuboControlMatUI& canvas, const CZR_NuboMatDragState& drag)
{
    return nubotools::LineWindowRect(canvas, drag.startX, drag.startY, drag.currentX, drag.currentY, 2);
}

} // namespace

CZR_NuboToolUI_Distort::~CZR_NuboToolUI_Distort() = default;

// ---- Envelope and mapping -----------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Distort::InitEnvelope(CZR_NuboSelection& selection)
{
    // While an edit is open, the corners and the starting rectangle describe artwork that is
    // already being mapped, and a reset would lose the distortion reached so far. CommitPending
    // has to run first for a fresh envelope.
    if (m_editing)
        return;
    activeCorner = 0;
    std::fill(std::begin(corners), std::end(corners), 0.0);
    m_hasEnvelope = false;
    if (selection.IsEmpty())
        return;
    NuboSelectionRect bounds;
    selection.GetBounds(bounds, 0);
    const double x0 = bounds.x0 / kUnitsPerInch, y0 = bounds.y0 / kUnitsPerInch;
    const double x1 = bounds.x1 / kUnitsPerInch, y1 = bounds.y1 / kUnitsPerInch;
    // Artwork of no width or no height cannot be mapped from its rectangle: it gets no envelope.
    if (!Finite(x0, y0) || !Finite(x1, y1) || !(x1 > x0) || !(y1 > y0))
        return;
    // The corners go round the rectangle as x, y pairs: top left, top right, bottom right, bottom
    // left. BuildMapping, IsConvex and the bounds in MoveCorner depend on this order.
    const double at[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    std::copy(std::begin(at), std::end(at), corners);
    // The starting rectangle is stored apart from the corners, because the corners move and the
    // mapping needs both its start and its end.
    m_origin[0] = x0;
    m_origin[1] = y0;
    m_size[0] = x1 - x0;
    m_size[1] = y1 - y0;
    m_hasEnvelope = true;
}

// Heckbert's square-to-quadrilateral mapping after the rectangle-to-square one.
bool CZR_NuboToolUI_Distort::BuildMapping(CZR_Matrix2D& out) const
{
    if (!m_hasEnvelope)
        return false;
    const double x0 = corners[0] * kUnitsPerInch, y0 = corners[1] * kUnitsPerInch;
    const double x1 = corners[2] * kUnitsPerInch, y1 = corners[3] * kUnitsPerInch;
    const double x2 = corners[4] * kUnitsPerInch, y2 = corners[5] * kUnitsPerInch;
    const double x3 = corners[6] * kUnitsPerInch, y3 = corners[7] * kUnitsPerInch;
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    double g = 0.0, h = 0.0;
    // Both sums are 0 for a parallelogram, where g and h stay 0 and the mapping is affine. With
    // corners (0, 0), (2, 0), (1, 1), (0, 1) in document units, sx = -1, sy = 0 and det = -1, so g
    // = 0 and h = 1. The square's corner (1, 1) then comes out as (2, 2) with weight 2, which is
    // P2.
    if (sx != 0.0 || sy != 0.0) {
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double det = dx1 * dy2 - dx2 * dy1;
        // This is the case where P1, P2 and P3 lie on one line. No mapping exists then, and
        // ApplyEnvelope leaves the objects as they are.
        if (det == 0.0)
            return false;
        g = (sx * dy2 - dx2 * sy) / det;
        h = (dx1 * sy - sx * dy1) / det;
    }
    CZR_Matrix2D square;
    // Points are row vectors: the last row holds the offset and the last column gives the weight
    // that x and y are divided by. The square's (1, 0) becomes (x1 + g * x1) / (1 + g) = x1, as it
    // should.
    square.m[0][0] = x1 - x0 + g * x1;
    square.m[1][0] = x3 - x0 + h * x3;
    square.m[2][0] = x0;
    square.m[0][1] = y1 - y0 + g * y1;
    square.m[1][1] = y3 - y0 + h * y3;
    square.m[2][1] = y0;
    square.m[0][2] = g;
    square.m[1][2] = h;
    square.m[2][2] = 1.0;
    const double width = m_size[0] * kUnitsPerInch, height = m_size[1] * kUnitsPerInch;
    // Origin and size are both in inches, so their quotient needs no conversion, while the scale
    // is per document unit. InitEnvelope refuses a width or height of 0, which keeps these
    // divisions defined.
    CZR_Matrix2D toSquare(1.0 / width, 0.0, 0.0, 1.0 / height, -m_origin[0] / m_size[0], -m_origin[1] / m_size[1]);
    CZR_Matrix2D::Multiply(toSquare, square, out);
    for (const auto& row : out.m)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// The mapping covers the whole way from the starting rectangle to the present corners, not just
// the step since the last call. If there is none, the objects are left alone but the repaint still
// happens. Flag 1 is for drag steps and draws the selection over the composite; flag 2 is for the
// end of a drag and renders the object layer again.
void CZR_NuboToolUI_Distort::ApplyEnvelope(CZR_NuboSelection& selection, int flags)
{
    CZR_Matrix2D mapping;
    if (BuildMapping(mapping)) {
        for (CZR_NuboObject* object : selection.GetObjects())
            if (object)
                object->ApplyPerspective(mapping, 0);
        CountObjectChange();
    }
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (flags & 1) {
        nubotools::RepaintComposite(*m_canvas);
        {
            nubotools::ViewScope view(*m_canvas, composite);
            selection.Draw(composite, 0x605);
        }
        m_canvas->DrawDistortOverlay(composite);
        m_canvas->FlushToDragDC(nullptr);
    } else if (flags & 2) {
        m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 255);
        nubotools::RepaintComposite(*m_canvas);
        m_canvas->DrawDistortOverlay(composite);
        m_canvas->DrawRulerOverlay(false);
        m_canvas->Flush();
    }
}

bool CZR_NuboToolUI_Distort::IsConvex(const double c[8])
{
    int sign = 0;
    // The cross product of each pair of neighbouring edges gives the sense of the turn, and the
    // senses must agree. In a unit square with P2 pulled in to (0.4, 0.4), the turn at P1 is 0.4
    // but the one at P2 is -0.2, so it is refused. A cross product of 0, from corners in line or
    // on top of each other, is refused too.
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4, k = (i + 2) % 4;
        const double ax = c[2 * j] - c[2 * i], ay = c[2 * j + 1] - c[2 * i + 1];
        const double bx = c[2 * k] - c[2 * j], by = c[2 * k + 1] - c[2 * j + 1];
        const double cross = ax * by - ay * bx;
        if (!std::isfinite(cross) || cross == 0.0)
            return false;
        const int s = cross > 0.0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    // Four turns of one sense: a quadrilateral cannot wind twice, so it is convex.
    return true;
}

bool CZR_NuboToolUI_Distort::MoveCorner(int corner, double x, double y)
{
    if (corner < 1 || corner > 4 || !Finite(x, y))
        return false;
    const int k = corner - 1;
    const double ox = corners[2 * k], oy = corners[2 * k + 1];
    // Written in first so that IsConvex judges the whole outline. The table below never names the
    // corner being moved, so the bounds are built from the three corners at rest.
    corners[2 * k] = x;
    corners[2 * k + 1] = y;
    if (IsConvex(corners))
        return true;
    // The boundary a corner stops on: the diagonal between its neighbours, then the two far edges
    // continued beyond their ends. {start, base, from, to}: the segment runs from P[start] to
    // P[base] + reach × u(P[from] → P[to]); from < 0 ends it at P[base] itself.
    struct Bound {
        int start, base, from, to;
    };
    static const Bound kBounds[4][3] = {
        {{3, 1, -1, -1}, {1, 1, 2, 1}, {2, 3, 2, 3}},
        {{0, 2, -1, -1}, {0, 0, 3, 0}, {2, 2, 3, 2}},
        {{3, 1, -1, -1}, {0, 3, 0, 3}, {1, 1, 0, 1}},
        {{0, 2, -1, -1}, {1, 2, 1, 2}, {0, 0, 1, 0}},
    };
    auto px = [&](int i) { return corners[2 * i]; };
    auto py = [&](int i) { return corners[2 * i + 1]; };
    // The bounds are tried in table order and the first one the corner's path crosses wins. In a
    // unit square, P2 dragged from (1, 1) to (0.4, 0.4) meets the diagonal from P3 to P1 at (0.5,
    // 0.5) and stops there.
    for (const Bound& b : kBounds[k]) {
        double ex = px(b.base), ey = py(b.base);
        if (b.from >= 0) {
            const double ux = px(b.to) - px(b.from), uy = py(b.to) - py(b.from);
            const double length = std::hypot(ux, uy);
            if (!(length > 0.0))
                continue;
            ex += kEdgeReach * ux / length;
            ey += kEdgeReach * uy / length;
        }
        double cx = 0, cy = 0;
        if (SegmentCrossing(ox, oy, x, y, px(b.start), py(b.start), ex, ey, cx, cy)) {
            // A corner stopped on another corner would fold the envelope to a triangle that
            // no mapping can reach: it stays where it was.
            bool onCorner = false;
            for (int i = 0; i < 4; ++i)
                onCorner =
                    onCorner || (i != k && std::fabs(px(i) - cx) < kSameCorner && std::fabs(py(i) - cy) < kSameCorner);
            if (onCorner)
                break;
            corners[2 * k] = cx;
            corners[2 * k + 1] = cy;
            return true;
        }
    }
    // No bound gave a usable place, so the corner goes back, and the false result tells
    // OnPointerMove that there is nothing to apply.
    corners[2 * k] = ox;
    corners[2 * k + 1] = oy;
    return false;
}

int CZR_NuboToolUI_Distort::CornerAt(double x, double y) const
{
    const double zoom = m_canvas->GetZoom();
    if (!m_hasEnvelope || !(zoom > 0.0))
        return 0;
    // The handle size is in pixels, with 8 used when none is set. Dividing by the zoom keeps the
    // target the same on screen: 8 pixels at zoom 2 reach 2 units to each side of the corner.
    const double half = (m_handleSize > 0 ? m_handleSize : 8) / zoom / 2.0; // document units
    const double px = x * kUnitsPerInch, py = y * kUnitsPerInch;
    for (int i = 0; i < 4; ++i) {
        const double cx = corners[2 * i] * kUnitsPerInch, cy = corners[2 * i + 1] * kUnitsPerInch;
        if (px >= cx - half && px <= cx + half && py >= cy - half && py <= cy + half)
            return i + 1;
    }
    return 0;
}

// ---- The edit ----------------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Distort::BeginEdit()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    // Later drags of the same edit return here, so the paths are converted once and a single undo
    // recorder spans them all.
    if (m_editing || !page)
        return;
    NuboCanvasHost* host = m_canvas->GetHost();
    m_editAction = host ? host->NewUndoAction(kUndoDistort, 0) : nullptr;
    // Recording begins before the bake and the conversion, so that undoing the distortion takes
    // these back as well.
    if (m_editAction)
        m_editAction->BeginAction(1);
    CZR_NuboSelection& selection = page->GetSelection();
    selection.BakeLayerTransforms(2);
    CZR_NuboObjectUtilsPath converter;
    NuboObjectList kept;
    for (CZR_NuboObject* object : selection.GetObjects()) {
        converter.AddObject(object, 0);
        // Pictures stay as they are and stay selected.
        if (object && object->GetKind() == kObjectKindImage)
            kept.push_back(object);
    }
    // By now the converter and the kept list hold what they need. The selection is emptied here
    // and filled again from the resulting paths and the pictures.
    selection.DeselectAll();
    converter.ConvertToPaths();
    const NuboObjectList& results = converter.Results();
    const std::unordered_set<const CZR_NuboObject*> made(results.begin(), results.end());
    // If the results hold both an object and one of its ancestors, only the ancestor is selected,
    // so the inner object does not enter the selection a second time.
    auto inMade = [&](const CZR_NuboObject* object) {
        for (const CZR_NuboObject* p = object ? object->GetParent() : nullptr; p; p = p->GetParent())
            if (made.count(p))
                return true;
        return false;
    };
    for (CZR_NuboObject* object : results)
        if (object && !inMade(object) && object->IsVisible() && !object->IsLocked() && !selection.Contains(object))
            selection.Select(object, false, false);
    for (CZR_NuboObject* object : kept)
        if (!selection.Contains(object))
            selection.Select(object, false, false);
    // The new paths are where the artwork was: their nodes are the mapping's base from now on.
    selection.BakeLayerTransforms(2);
    m_editing = true;
}

// Closes the edit that BeginEdit opened. The bake comes before EndAction so that it still falls
// within the recorded change. With no edit open, only the active corner is cleared.
void CZR_NuboToolUI_Distort::CommitPending()
{
    if (m_editing) {
        if (CZR_NuboPage* page = m_canvas->GetCurrentPage())
            page->GetSelection().BakeLayerTransforms(2);
        NuboCanvasHost* host = m_canvas->GetHost();
        if (m_editAction && host) {
            m_editAction->EndAction(1);
            host->PushUndoAction(std::move(m_editAction));
        }
        // Drops the recorder when there is no host to take it. After a push it is already empty.
        m_editAction.reset();
    }
    m_editing = false;
    activeCorner = 0;
}

// ---- Pointer -------------------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Distort::ShowEnvelope()
{
    nubotools::RepaintComposite(*m_canvas);
    m_canvas->DrawDistortOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
}

void CZR_NuboToolUI_Distort::StartCornerDrag(int corner, double x, double y)
{
    CZR_NuboSelection& selection = m_canvas->GetCurrentPage()->GetSelection();
    nubotools::RepaintComposite(*m_canvas);
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    BeginEdit();
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const int k = corner - 1;
    // BeginEdit may have put new paths in place of the selected objects, so the transforms are
    // saved only after it. OnEscapeKey goes back to these.
    selection.SaveTransforms();
    m_canvas->BeginDrag(CornerMode(corner), nullptr, x, y);
    drag.grabOffsetX = x - corners[2 * k];
    drag.grabOffsetY = y - corners[2 * k + 1];
}

bool CZR_NuboToolUI_Distort::OnPointerDown(int, int, int keys)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return true;
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(wx, wy, px, py);
    if (!Finite(px, py))
        return true;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (selection.CountObjects(nullptr) > 0) {
        // Corners are tried before objects, because a handle lies partly over the artwork and
        // would otherwise be hidden by it.
        if (const int corner = CornerAt(px, py)) {
            StartCornerDrag(corner, px, py);
            return false;
        }
    }
    if (CZR_NuboObject* hit = FindObjectAtPoint(*page, kHitFlags, px, py)) {
        if (selection.Contains(hit)) {
            // Artwork without an envelope, such as a level line with no height, has nothing to map
            // from, so the press ends here without a drag.
            if (!m_hasEnvelope)
                return false;
            BeginEdit();
            selection.SaveTransforms();
            m_canvas->BeginDrag(kMoveMode, nullptr, px, py);
            m_canvas->GetDragState().grabOffsetX = px - corners[0];
            m_canvas->GetDragState().grabOffsetY = py - corners[1];
            return false;
        }
        // The commit has to come first for two reasons: it bakes the objects that are still
        // selected, and InitEnvelope does nothing while an edit is open.
        CommitPending();
        if (!(keys & 4))
            selection.DeselectAll();
        selection.Select(hit, false);
        InitEnvelope(selection);
        if (host)
            host->OnSelectionChanged(&selection, 1);
        ShowEnvelope();
        return false;
    }
    if (!selection.IsEmpty()) {
        CommitPending();
        selection.DeselectAll();
        if (host)
            host->OnSelectionChanged(&selection, 1);
    }
    nubotools::RepaintComposite(*m_canvas);
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    m_canvas->BeginDrag(kBandMode, nullptr, px, py);
    return true;
}

bool CZR_NuboToolUI_Distort::OnPointerMove(int, int, int)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return false;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    const int mode = m_canvas->GetDragMode();
    if (mode == kBandMode) {
        DragRubberBand(x, y);
        return false;
    }
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (!Finite(px, py))
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    if (const int corner = ModeCorner(mode)) {
        // Taking off the grab offset keeps the corner at its first distance from the pointer. If
        // the corner could not move, the mapping is unchanged and the repaint is saved.
        if (MoveCorner(corner, px - drag.grabOffsetX, py - drag.grabOffsetY))
            ApplyEnvelope(selection, 1);
        drag.currentX = px;
        drag.currentY = py;
        return true;
    }
    if (mode == kMoveMode) {
        // The distance since the last step is added to all four corners, while m_origin and m_size
        // stay put. The mapping therefore carries the move itself: corners shifted by 0.5 inch in
        // x yield artwork shifted by 0.5 inch.
        const double dx = px - drag.currentX, dy = py - drag.currentY;
        for (int i = 0; i < 4; ++i) {
            corners[2 * i] += dx;
            corners[2 * i + 1] += dy;
        }
        ApplyEnvelope(selection, 1);
        drag.currentX = px;
        drag.currentY = py;
        return true;
    }
    // Hover: the corner under the pointer, else the object.
    const int previousCorner = activeCorner;
    // The object test runs only when no corner is hit. Staying on the same object returns early,
    // so the canvas is not repainted for every small movement.
    activeCorner = selection.CountObjects(nullptr) > 0 ? CornerAt(px, py) : 0;
    if (!activeCorner) {
        CZR_NuboObject* hit = FindObjectAtPoint(*page, kHitFlags, px, py);
        m_canvas->SetCursorKind(hit ? 14 : 1, false);
        if (hit) {
            if (hit == m_canvas->hoverObject)
                return false;
            m_canvas->hoverObject = hit;
            nubotools::RepaintComposite(*m_canvas);
            CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
            nubotools::ViewScope view(*m_canvas, composite);
            hit->Draw(composite, 0x4015, 0, hit->GetLayerColor());
        } else if (m_canvas->hoverObject) {
            m_canvas->hoverObject = nullptr;
            nubotools::RepaintComposite(*m_canvas);
        } else if (!previousCorner) {
            // Nothing was under the pointer before and nothing is now. Had a corner just been
            // left, the overlay below would be drawn again to show the change.
            return false;
        }
    }
    m_canvas->DrawDistortOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    return false;
}

void CZR_NuboToolUI_Distort::DragRubberBand(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    // Measured before the current point changes, since it must cover the band drawn by the
    // previous step.
    const RECT old = BandRect(*m_canvas, drag);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (!Finite(px, py))
        return;
    nubotools::RestoreFromObjects(*m_canvas, old);
    drag.currentX = px;
    drag.currentY = py;
    const RECT band = nubotools::LineWindowRect(*m_canvas, drag.startX, drag.startY, px, py, 0);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (cairo_t* cr = composite.GetCairo()) {
        composite.Save();
        static const double kDash[] = {2.0, 2.0};
        cairo_new_path(cr);
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        // The band is drawn in window pixels. The half pixel puts its thin lines on pixel centres,
        // where cairo draws them sharp instead of spread over two pixels.
        cairo_rectangle(cr, band.left + 0.5, band.top + 0.5, band.right - band.left, band.bottom - band.top);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        composite.Restore();
    }
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        const double factor = m_canvas->GetUnitFactor();
        host->ShowCursorPosition(px * factor, py * factor);
    }
    const RECT copy = nubotools::UnionRect(old, nubotools::GrowRect(band, 2));
    m_canvas->FlushToDragDC(&copy);
}

void CZR_NuboToolUI_Distort::FinishRubberBand()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const RECT erase = BandRect(*m_canvas, drag);
    nubotools::RestoreFromObjects(*m_canvas, erase);
    m_canvas->FlushToDragDC(&erase);
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    selection.DeselectAll();
    // The band may be dragged in any direction, so its corner and size are sorted out here: a drag
    // from (3, 1) to (1, 2) gives left 1, top 1, width 2, height 1.
    const double left = std::min(drag.startX, drag.currentX), top = std::min(drag.startY, drag.currentY);
    const double width = std::fabs(drag.currentX - drag.startX), height = std::fabs(drag.currentY - drag.startY);
    if (page->GetRoot())
        CZR_NuboObject::HitTestRectChildren(page->GetRoot(), left, top, width, height,
                                            m_canvas->IsShiftDown() ? 0x100u : 0u, &selection);
    nubotools::RepaintComposite(*m_canvas);
    // Comes after the hit test so that the envelope fits the new selection, and before the overlay
    // that displays it.
    InitEnvelope(selection);
    m_canvas->DrawDistortOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->OnSelectionChanged(&selection, 0);
}

void CZR_NuboToolUI_Distort::CommitDrag()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return;
    // Flag 2 brings the object layer up to date after the lighter drawing of the drag steps. No
    // undo entry is pushed here, because the edit stays open for further drags.
    ApplyEnvelope(page->GetSelection(), 2);
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->RefreshLayersPanel(false);
}

bool CZR_NuboToolUI_Distort::OnPointerUp(int, int, int)
{
    const int mode = m_canvas->GetDragMode();
    // The finishing steps run before EndDrag, because the band's selection is computed from the
    // points in the drag state.
    if (mode == kBandMode)
        FinishRubberBand();
    else if (ModeCorner(mode) || mode == kMoveMode)
        CommitDrag();
    m_canvas->GetDragState().EndDrag();
    if (mode != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    m_canvas->DrawRulerOverlay(true);
    return true;
}

void CZR_NuboToolUI_Distort::OnEscapeKey()
{
    const int mode = m_canvas->GetDragMode();
    if (mode == kBandMode) {
        // Escape during a band drag selects what the band covers, just as a release does.
        FinishRubberBand();
    } else if ((ModeCorner(mode) || mode == kMoveMode)) {
        // The corner keeps what it reached: the mapping follows the corners.
        if (CZR_NuboPage* page = m_canvas->GetCurrentPage())
            page->GetSelection().RestoreSavedTransforms();
        if (NuboCanvasHost* host = m_canvas->GetHost())
            host->UpdatePosSizeSection();
        // The saved transforms have just been put back, so this applies the mapping for the
        // present corners to them and repaints.
        CommitDrag();
    }
    if (mode != 0) {
        m_canvas->GetDragState().EndDrag();
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
}

void CZR_NuboToolUI_Distort::OnDeleteKey()
{
    // Pushes the distortion as its own undo entry before the arrow tool deletes anything. It also
    // closes the edit, without which InitEnvelope below would keep the envelope of the deleted
    // objects.
    CommitPending();
    if (CZR_NuboToolUI* selectionTool = m_canvas->GetToolObject(kToolArrow))
        selectionTool->OnDeleteKey();
    if (CZR_NuboPage* page = m_canvas->GetCurrentPage())
        InitEnvelope(page->GetSelection());
}

void CZR_NuboToolUI_Distort::Nudge(int direction)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return;
    const double distance = GetNuboPreferences().arrow_key_increment;
    if (!std::isfinite(distance))
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    selection.FlattenLayerMatrices();
    // Set to zero before the nudge so that a count other than 0 afterwards means something really
    // moved.
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoDistort, 0) : nullptr;
    if (action)
        action->BeginAction(0);
    // Saved before the nudge, so that the positions from before the move are still known when the
    // undo step is recorded.
    selection.SaveTransforms();
    switch (direction) {
    case 0:
        selection.NudgeLeft(distance);
        break;
    case 1:
        selection.NudgeRight(distance);
        break;
    case 2:
        selection.NudgeUp(distance);
        break;
    default:
        selection.NudgeDown(distance);
        break;
    }
    // A nudge that changed nothing leaves no undo entry. A recorder exists only if there is a
    // host, so testing the action is enough before using the host.
    if (GetObjectChangeCounter() != 0 && action) {
        selection.RecordTransformUndo(action.get());
        action->EndAction(0);
        host->PushUndoAction(std::move(action));
        host->RedrawCanvas(0);
    }
}
