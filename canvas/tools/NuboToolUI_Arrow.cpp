// The selection tool. It decides what a press, a drag and a release mean; the canvas's transform
// drags change and draw the selection, the document model hit-tests and selects.

#include "canvas/tools/NuboToolUI_Arrow.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboClipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/SnapGuides.h"
#include "operations/hittest/NuboObjectHit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Selection bounds come in 96ths of an inch, while drag state and pointer positions are in inches;
// BeginHandleDrag divides by this to combine them.
constexpr double kUnitsPerInch = 96.0;
constexpr double kDegreesPerRadian = 57.29577951308232;
// FindObjectAtPoint: the objects' own fine hit test, not limited to text.
constexpr int8_t kHitFlags = 100;

int GripStyle()
{
    return GetNuboPreferences().grip_mode == 1 ? 1 : 0;
}

RECT Normalised(double x0, double y0, double x1, double y1)
{
    // Converting a double outside the int range is undefined, so the limit comes before the cast
    // and leaves room for the pixels Grown adds. The cast drops the fraction: 10.9 becomes 10.
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)); };
    return RECT{clampInt(std::min(x0, x1)), clampInt(std::min(y0, y1)), clampInt(std::max(x0, x1)),
                clampInt(std::max(y0, y1))};
}

RECT Grown(const RECT& r, int by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

// ---- Handles -------------------------------------------------------------------------------------------------------

NuboHandleMetrics CZR_NuboToolUI_Arrow::GetHandleMetrics(int style)
{
    // In style 1 the offset is minus half the size, so a handle straddles the frame line; the
    // other style puts a 32-pixel handle wholly outside the frame.
    if (style == 1)
        return {6, -3, 2};
    return {32, 0, 0};
}

// Positions run clockwise from the top-left corner (0) through top (1), top-right (2), right (3),
// bottom-right (4), bottom (5) and bottom-left (6) to left (7). The rest of the class relies on
// this order: the drag mode is position + 2, and the cursor, undo and rotation tables are indexed
// by position.
RECT CZR_NuboToolUI_Arrow::GetHandleSpan(const RECT& r, const NuboHandleMetrics& m, int position)
{
    const int s = m.size, o = m.offset, half = m.size / 2;
    const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    // For a frame from 100 to 200 across in style 1, the left handle spans 97 to 103, the middle
    // 147 to 153 and the right 197 to 203. In the other style the left handle spans 68 to 100.
    const int leftSpan[2] = {r.left - s - o, r.left - o};
    const int rightSpan[2] = {r.right + o, r.right + o + s};
    const int topSpan[2] = {r.top - s - o, r.top - o};
    const int bottomSpan[2] = {r.bottom + o, r.bottom + o + s};
    const int midX[2] = {cx - half, cx + half};
    const int midY[2] = {cy - half, cy + half};
    const int* xs[8] = {leftSpan, midX, rightSpan, rightSpan, rightSpan, midX, leftSpan, leftSpan};
    const int* ys[8] = {topSpan, topSpan, topSpan, midY, bottomSpan, bottomSpan, bottomSpan, midY};
    if (position < 0 || position > 7)
        return RECT{};
    return RECT{xs[position][0], ys[position][0], xs[position][1], ys[position][1]};
}

// Returns the first position whose handle or ring holds the point, or -1; ring tells which of the
// two it was. On a small frame where handles overlap, the ring of an earlier position wins over
// the box of a later one.
int CZR_NuboToolUI_Arrow::HitTestHandles(const RECT& selection, int style, int x, int y, bool& ring)
{
    ring = false;
    const NuboHandleMetrics m = GetHandleMetrics(style);
    const int width = m.size + m.ringMargin;
    auto inside = [&](const RECT& r) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    for (int position = 0; position < 8; ++position) {
        const RECT span = GetHandleSpan(selection, m, position);
        if (inside(span))
            return position;
        if (style != 1)
            continue;
        // The ring lies on the handle's outer sides: beyond a corner in both directions, beyond an
        // edge handle outwards only.
        const bool left = position == 0 || position == 6 || position == 7;
        const bool right = position >= 2 && position <= 4;
        const bool top = position <= 2;
        const bool bottom = position >= 4 && position <= 6;
        // With size 6 and margin 2 the ring reaches 8 pixels out: a top-left box starting at 97
        // extends to 89. The box itself was tested above, so a hit here lies in the ring alone.
        const RECT grown{span.left - (left ? width : 0), span.top - (top ? width : 0), span.right + (right ? width : 0),
                         span.bottom + (bottom ? width : 0)};
        if (inside(grown)) {
            ring = true;
            return position;
        }
    }
    return -1;
}

// ---- Helpers -------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Arrow::PagePoint(int x, int y, double& px, double& py) const
{
    // False means px and py must not be used: there is no page, or the view gives a point that is
    // not finite. Callers then drop the event before it changes the drag state or the selection.
    if (!m_canvas || !m_canvas->GetCurrentPage())
        return false;
    m_canvas->WindowToDocument(x, y, px, py);
    return std::isfinite(px) && std::isfinite(py);
}

void CZR_NuboToolUI_Arrow::RepaintComposite()
{
    // Covers the composite with the object surface, which erases the selection frame, hover
    // highlight and rubber band. Callers redraw the overlays they still want and then call Flush.
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface())
        objects.PaintOnto(m_canvas->GetCompositeSurface(), 0, 0);
}

// ---- Press ---------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Arrow::OnPointerDown(int, int, int keys)
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return true;
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    double px = 0, py = 0;
    if (!PagePoint(wx, wy, px, py))
        return true;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();

    // Handles are tested before objects, so a handle lying over another object takes the press.
    if (!selection.IsEmpty()) {
        RECT frame{};
        if (m_canvas->GetSelectionWindowRect(frame)) {
            bool ring = false;
            const int style = GripStyle();
            const int position = HitTestHandles(frame, style, wx, wy, ring);
            if (position >= 0) {
                // A flat selection has no side handle across its missing extent.
                if ((position == 3 && frame.right == frame.left) || (position == 5 && frame.bottom == frame.top))
                    return false;
                if (ring)
                    m_canvas->SetHandleIconSet(2);
                m_clickMove = false;
                BeginHandleDrag(position, px, py);
                return false;
            }
        }
    }

    CZR_NuboObject* hit = FindObjectAtPoint(*page, kHitFlags, px, py);
    if (hit) {
        // An object that is already selected leaves the selection alone, so dragging one of
        // several selected objects moves them all. Otherwise the old selection is dropped first,
        // unless bit 4 of keys is set, which adds the hit to it.
        if (!selection.Contains(hit)) {
            if (!(keys & 4))
                selection.DeselectAll();
            selection.Select(hit, false);
            if (host)
                host->OnSelectionChanged(&selection, 1);
        }
        // A drag on the object's body borrows position 0, the top-left handle. m_clickMove makes
        // DragTo and FinishTransform treat it as a plain move, where handle set 1 would scale and
        // set 2 would rotate.
        m_clickMove = true;
        BeginHandleDrag(0, px, py);
        return false;
    }

    if (!selection.IsEmpty()) {
        selection.DeselectAll();
        if (host)
            host->OnSelectionChanged(&selection, 1);
    }
    // Nothing was hit, so the press starts a rubber band, which is drag mode 1. The old frame is
    // wiped first.
    RepaintComposite();
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    m_canvas->BeginDrag(1, nullptr, px, py);
    return true;
}

// Prepares what DragTo reads and starts the drag under mode position + 2, so modes 2 to 9 are
// transforms. The selection must be final by now, because its bounds, offsets and saved transforms
// are taken once, here.
void CZR_NuboToolUI_Arrow::BeginHandleDrag(int position, double px, double py)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    CZR_NuboSelection& selection = page->GetSelection();
    if (position == 4 && selection.IsEmpty())
        return;
    const int mode = position + 2;
    const int set = m_canvas->GetHandleSet();
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    NuboSelectionRect b;
    selection.GetBounds(b, 0);
    const double left = b.x0 / kUnitsPerInch, top = b.y0 / kUnitsPerInch;
    const double width = (b.x1 - b.x0) / kUnitsPerInch, height = (b.y1 - b.y0) / kUnitsPerInch;
    const bool corner = position == 2 || position == 6;
    if (set == 2 || (corner && set == 0)) {
        const double cx = left + width / 2, cy = top + height / 2;
        for (CZR_NuboObject* object : selection.GetObjects())
            if (object)
                object->SetRotateCenter(cx, cy);
        double wcx = 0, wcy = 0, wpx = 0, wpy = 0;
        m_canvas->DocumentToWindow(cx, cy, wcx, wcy);
        m_canvas->DocumentToWindow(px, py, wpx, wpy);
        // Kept in window pixels because DragTo measures the pointer from the centre in window
        // pixels. A press 50 pixels right of the centre and 50 below it gives a start angle of 45
        // degrees.
        drag.rotationCentreX = wcx;
        drag.rotationCentreY = wcy;
        drag.rotateDistance = wpy - wcy;
        drag.startAngle = std::atan2(wpy - wcy, wpx - wcx) * kDegreesPerRadian;
    }
    RepaintComposite();
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    drag.rotateType = selection.GetCommonRotateType();
    drag.selectionWidth = width;
    drag.selectionHeight = height;
    // Offset from the pointer to the selection's top-left corner, in inches. With left at 2.0 and
    // a press at 2.5 it is -0.5, so a pointer at 3.5 asks MoveDragTo for 3.0 and the selection
    // does not jump to the pointer.
    drag.grabOffsetX = left - px;
    drag.grabOffsetY = top - py;
    drag.moved = false;
    drag.spaceMoveCount = 0;
    // The state before the drag; Escape and an Alt drop both return to it through
    // RestoreSavedTransforms.
    selection.SaveTransforms();
    if (GetNuboPreferences().snap_obj) {
        if (CZR_NuboSnapGuides* guides = page->GetSnapGuides()) {
            guides->Clear();
            guides->AddChildrenOf(page->GetRoot());
        }
    }
    static const unsigned kNames[8] = {kUndoMoveObject,  kUndoMoveObject,  kUndoRotateObject, kUndoScaleObject,
                                       kUndoScaleObject, kUndoScaleObject, kUndoRotateObject, kUndoMoveObject};
    NuboCanvasHost* host = m_canvas->GetHost();
    // The undo action, null without a host, travels with the drag: FinishTransform fetches it as
    // the pending action and OnEscapeKey clears it.
    m_canvas->BeginDrag(mode, host ? host->NewUndoAction(kNames[position], 0) : nullptr, px, py);
}

// ---- Moves ---------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Arrow::OnPointerMove(int x, int y, int)
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    m_canvas->GetCursorPosition(x, y);
    const int mode = m_canvas->GetDragMode();
    if (mode == 1) {
        DragRubberBand(x, y);
        return true;
    }
    double px = 0, py = 0;
    if (mode >= 2 && mode <= 9) {
        if (!PagePoint(x, y, px, py))
            return true;
        CZR_NuboMatDragState& drag = m_canvas->GetDragState();
        // A move event at the start point does not count as a drag, so a plain click leaves moved
        // false. Once moved is set the test no longer applies, and the pointer can bring the
        // selection back to its start.
        if (!drag.moved && px == drag.startX && py == drag.startY)
            return true;
        drag.moved = true;
        drag.currentX = px;
        drag.currentY = py;
        DragTo(px, py);
        return true;
    }

    // Hover: the handle cursors of the Advanced style, else the object under the pointer.
    int hx = 0, hy = 0;
    m_canvas->GetHotSpotOffset(hx, hy);
    if (!PagePoint(x + hx, y + hy, px, py))
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    if (GripStyle() == 1 && !selection.IsEmpty()) {
        RECT frame{};
        bool ring = false;
        const int position = m_canvas->GetSelectionWindowRect(frame) ? HitTestHandles(frame, 1, x, y, ring) : -1;
        if (position >= 0) {
            static const int kHandleCursors[8] = {17, 15, 18, 16, 17, 15, 18, 16};
            const bool flat =
                (position == 3 && frame.right == frame.left) || (position == 5 && frame.bottom == frame.top);
            if (!flat)
                m_canvas->SetCursorKind(ring ? 28 + position : kHandleCursors[position], false);
            return true;
        }
    }
    CZR_NuboObject* hit = FindObjectAtPoint(*page, kHitFlags, px, py);
    m_canvas->SetCursorKind(hit ? 14 : 1, false);
    // Repainting waits until the pointer enters a different object or leaves one, so moves within
    // one object cost no drawing.
    if (hit == m_canvas->hoverObject)
        return true;
    m_canvas->hoverObject = hit;
    RepaintComposite();
    if (hit) {
        CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        hit->Draw(composite, 0x5015, 0, hit->GetLayerColor());
        // Returns to the depth before Save, whatever Draw left on the stack, so the view transform
        // does not carry over into the overlay drawn next.
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    }
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    return true;
}

// Turns the pointer position into one canvas call. Handle set 2 rotates at every position and set
// 1 scales at every position; set 0 moves at the top-left, top and left, rotates at the other two
// side corners (top-right and bottom-left) and scales at the right, bottom-right and bottom.
// Distances are taken from the drag's start rather than the previous event, so rounding does not
// build up.
void CZR_NuboToolUI_Arrow::DragTo(double px, double py)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const int mode = m_canvas->GetDragMode();
    const int set = m_clickMove ? 0 : m_canvas->GetHandleSet();
    const double ox = drag.grabOffsetX, oy = drag.grabOffsetY;
    const double sx = drag.startX, sy = drag.startY;
    double wx = 0, wy = 0;
    m_canvas->DocumentToWindow(px, py, wx, wy);
    const double vx = wx - drag.rotationCentreX, vy = wy - drag.rotationCentreY;
    // The bit names the handle, counted row by row: 1, 2, 4 along the top, 8 and 16 at left and
    // right, 32, 64, 128 along the bottom. dx and dy are positive when the pointer moves outwards:
    // going from x 2.0 to 1.5, a left handle passes 0.5 and a right handle -0.5.
    auto scale = [&](int bit, double dx, double dy) { m_canvas->ScaleDragBy(0, 0, dx, dy, false, bit); };
    auto rotate = [&](int code) { m_canvas->RotateDragTo(vx, vy, code); };
    const int position = m_clickMove ? 0 : mode - 2;
    if (set == 2) {
        static const int kCodes[8] = {1, 2, 1, 4, 1, 2, 1, 4};
        rotate(kCodes[position]);
        return;
    }
    switch (position) {
    // When moving, the top handle passes 2 and the left handle 1, and the corner passes both as 3.
    // Shift and Alt add their bits here, read afresh on each event.
    case 0:
        if (set == 1)
            scale(1, sx - px, sy - py);
        else
            m_canvas->MoveDragTo(ox + px, oy + py,
                                 3 | (m_canvas->IsShiftDown() ? 1024 : 0) | (m_canvas->IsAltDown() ? 2048 : 0));
        break;
    case 1:
        if (set == 1)
            scale(2, 0, sy - py);
        else
            m_canvas->MoveDragTo(ox + px, oy + py, 2);
        break;
    case 2:
        if (set == 1)
            scale(4, px - sx, sy - py);
        else
            rotate(1);
        break;
    case 3:
        scale(16, px - sx, 0);
        break;
    case 4:
        scale(128, px - sx, py - sy);
        break;
    case 5:
        scale(64, 0, py - sy);
        break;
    case 6:
        if (set == 1)
            scale(32, sx - px, py - sy);
        else
            rotate(1);
        break;
    case 7:
        if (set == 1)
            scale(8, sx - px, 0);
        else
            m_canvas->MoveDragTo(ox + px, oy + py, 1);
        break;
    default:
        break;
    }
}

// ---- Rubber band ---------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Arrow::DragRubberBand(int x, int y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const bool space = m_canvas->IsSpaceDown();
    double ax = 0, ay = 0, bx = 0, by = 0;
    m_canvas->DocumentToWindow(drag.startX, drag.startY, ax, ay);
    m_canvas->DocumentToWindow(drag.currentX, drag.currentY, bx, by);
    // The old band must be worked out before the drag state changes, since it is what gets erased.
    // The 2 extra pixels cover its outline, drawn half a pixel off the rectangle's edge.
    const RECT old = Grown(Normalised(ax, ay, bx, by), 2);
    double px = 0, py = 0;
    if (!PagePoint(x, y, px, py))
        return;
    if (space) {
        // With Space held the start follows the pointer, so the band moves without changing size.
        // Start (1, 1), current (3, 2) and a pointer at (4, 2.5) give start (2, 1.5), still 2 by 1
        // inches.
        drag.startX += px - drag.currentX;
        drag.startY += py - drag.currentY;
        ++drag.spaceMoveCount;
        drag.moved = true;
    }
    drag.currentX = px;
    drag.currentY = py;
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        const double factor = m_canvas->GetUnitFactor();
        host->ShowCursorPosition(px * factor, py * factor);
    }
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface()) {
        const POINT at{old.left, old.top};
        objects.CopyTo(&at, composite, &old);
    }
    m_canvas->DocumentToWindow(drag.startX, drag.startY, ax, ay);
    m_canvas->DocumentToWindow(px, py, bx, by);
    const RECT band = Normalised(ax, ay, bx, by);
    if (cairo_t* cr = composite.GetCairo()) {
        composite.Save();
        static const double kDash[] = {2.0, 2.0};
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        cairo_rectangle(cr, band.left + 0.5, band.top + 0.5, band.right - band.left, band.bottom - band.top);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        composite.Restore();
    }
    // One copy covers both the erased band and the new one, so no trace of the old one stays
    // behind.
    const RECT copy = Union(old, Grown(band, 2));
    m_canvas->FlushToDragDC(&copy);
}

void CZR_NuboToolUI_Arrow::FinishRubberBand()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    double ax = 0, ay = 0, bx = 0, by = 0;
    m_canvas->DocumentToWindow(drag.startX, drag.startY, ax, ay);
    m_canvas->DocumentToWindow(drag.currentX, drag.currentY, bx, by);
    const RECT erase = Grown(Normalised(ax, ay, bx, by), 2);
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface()) {
        const POINT at{erase.left, erase.top};
        objects.CopyTo(&at, m_canvas->GetCompositeSurface(), &erase);
    }
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    // Shift counts when the band ends, not at the press; it reverses the last argument handed to
    // IsInRect.
    const bool touching = m_canvas->IsShiftDown();
    selection.DeselectAll();
    const double left = std::min(drag.startX, drag.currentX), top = std::min(drag.startY, drag.currentY);
    const double width = std::fabs(drag.currentX - drag.startX), height = std::fabs(drag.currentY - drag.startY);
    if (CZR_NuboObject* root = page->GetRoot()) {
        // Layer folders are entered, their topmost children first; anything else is taken whole.
        auto take = [&](CZR_NuboObject* object) {
            if (object && object->IsVisible() && !object->IsLocked() &&
                object->IsInRect(left, top, width, height, !touching))
                selection.Select(object, false);
        };
        const auto& layers = root->GetChildren();
        // Testing before decrementing keeps the unsigned index in range: three layers are visited
        // as 2, 1, 0 and an empty list is never indexed.
        for (size_t i = layers.size(); i-- > 0;) {
            CZR_NuboObject* layer = layers[i].get();
            if (!layer || layer->GetKind() != kObjectKindLayerFolder) {
                take(layer);
                continue;
            }
            // A hidden or locked layer shuts out its children even when they are visible and
            // unlocked themselves.
            if (!layer->IsVisible() || layer->IsLocked())
                continue;
            const auto& children = layer->GetChildren();
            for (size_t j = children.size(); j-- > 0;)
                take(children[j].get());
        }
    }
    RepaintComposite();
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->OnSelectionChanged(&selection, 0);
}

// ---- Release -------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Arrow::OnPointerUp(int, int, int)
{
    if (!m_canvas)
        return true;
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    if (drag.spaceMoveCount > 0)
        drag.bandFlagB = true;
    const int mode = m_canvas->GetDragMode();
    if (mode == 1)
        FinishRubberBand();
    else if (mode >= 2 && mode <= 9)
        FinishTransform();
    if (CZR_NuboPage* page = m_canvas->GetCurrentPage())
        page->GetSelection().SetEditState(0);
    drag.EndDrag();
    // FinishTransform may already have set the mode to 0 and released the mouse, so both happen
    // here only while a mode is still set.
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    // Cleared after FinishTransform, which reads it to tell a move from a handle drag.
    m_clickMove = false;
    return true;
}

void CZR_NuboToolUI_Arrow::FinishTransform()
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    NuboCanvasHost* host = m_canvas->GetHost();
    // Mode 2 is the top-left position, which moves in handle set 0 or in a drag on the body. In
    // sets 1 and 2 that handle scales or rotates, and Alt then makes no copies.
    const bool move = m_canvas->GetHandleSet() == 0 || m_clickMove;
    if (m_canvas->GetDragMode() == 2 && move && drag.moved && m_canvas->IsAltDown() && !selection.IsEmpty()) {
        // Alt at the drop: copies land where the objects were dragged, the originals go back.
        CZR_NuboClipboard copies;
        // Copying comes before the restore, while the objects still stand at the drop position;
        // the other way round, the copies would be taken at the starting place. If copying fails,
        // the originals still go back and nothing is pasted.
        const bool copied = copies.Copy(&selection);
        selection.RestoreSavedTransforms();
        if (copied) {
            ResetObjectChangeCounter();
            std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoPaste, 0) : nullptr;
            if (action)
                action->BeginAction(0);
            copies.Paste(page, false, action.get(), nullptr);
            if (action) {
                action->EndAction(0);
                host->PushUndoAction(std::move(action));
            }
        }
        drag.EndDrag();
        if (m_canvas->GetDragMode() != 0) {
            m_canvas->SetDragMode(0);
            m_canvas->ReleaseMouse();
        }
    } else {
        for (CZR_NuboObject* object : selection.GetObjects())
            if (object)
                object->UpdateBounds();
        selection.SetEditState(0);
        // The pending action is part of the drag state, so the transforms are recorded into it
        // before the drag is committed.
        if (NuboUndoRecorder* action = drag.GetPendingAction())
            selection.RecordTransformUndo(action);
        drag.CommitDrag();
    }
    // The object surface is redrawn first because RepaintComposite copies from it; the frame then
    // goes on top and Flush comes last.
    m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 0xff);
    RepaintComposite();
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->Flush();
    if (GripStyle() == 1)
        m_canvas->SetHandleIconSet(1);
}

// Unlike a press, a tap uses the coordinates passed in. A hit also ends any running drag and
// leaves the temporary tool; a miss clears the selection whatever the keys.
bool CZR_NuboToolUI_Arrow::OnTap(int x, int y, int keys)
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return true;
    double px = 0, py = 0;
    if (!PagePoint(x, y, px, py))
        return true;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    CZR_NuboObject* hit = FindObjectAtPoint(*page, kHitFlags, px, py);
    if (hit) {
        if (!(keys & 4))
            selection.DeselectAll();
        selection.Select(hit, true);
        if (host)
            host->OnSelectionChanged(&selection, 1);
        FinishTransform();
        m_canvas->GetDragState().EndDrag();
        if (m_canvas->GetDragMode() != 0) {
            m_canvas->SetDragMode(0);
            m_canvas->ReleaseMouse();
        }
        m_canvas->PopTemporaryTool();
        return true;
    }
    selection.DeselectAll();
    if (host)
        host->OnSelectionChanged(&selection, 1);
    RepaintComposite();
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    return true;
}

// ---- Keys and gestures ---------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Arrow::OnEscapeKey()
{
    if (!m_canvas)
        return;
    const int mode = m_canvas->GetDragMode();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (mode == 1) {
        FinishRubberBand();
    } else if (mode >= 2 && mode <= 9 && page) {
        // The action is cleared before FinishTransform runs, so its recording step finds none. The
        // saved transforms go back first too, so that the redraw there shows the objects at their
        // old place.
        m_canvas->GetDragState().SetPendingAction(nullptr);
        page->GetSelection().RestoreSavedTransforms();
        FinishTransform();
    }
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    if (page)
        page->GetSelection().SetEditState(0);
    m_clickMove = false;
}

void CZR_NuboToolUI_Arrow::OnDeleteKey()
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    NuboCanvasHost* host = m_canvas ? m_canvas->GetHost() : nullptr;
    if (!page || !host)
        return;
    host->DeleteSelection();
    host->OnSelectionChanged(&page->GetSelection(), 0);
    m_canvas->Redraw(0);
}

// Directions 0, 1 and 2 are left, right and up; any other value is down.
void CZR_NuboToolUI_Arrow::Nudge(int direction)
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    const double distance = GetNuboPreferences().arrow_key_increment;
    if (!std::isfinite(distance))
        return;
    // The counter tells whether the nudge changed an object: it is reset here and read after the
    // move, so a nudge that changes nothing pushes no undo action.
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoMoveObject, 0) : nullptr;
    if (action)
        action->BeginAction(0);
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
    if (GetObjectChangeCounter() != 0 && action) {
        selection.RecordTransformUndo(action.get());
        action->EndAction(0);
        host->PushUndoAction(std::move(action));
    }
    m_canvas->Redraw(0);
}

void CZR_NuboToolUI_Arrow::OnArrowLeft()
{
    Nudge(0);
}

void CZR_NuboToolUI_Arrow::OnArrowRight()
{
    Nudge(1);
}

void CZR_NuboToolUI_Arrow::OnArrowUp()
{
    Nudge(2);
}

void CZR_NuboToolUI_Arrow::OnArrowDown()
{
    Nudge(3);
}

bool CZR_NuboToolUI_Arrow::OnMagnifyGesture(int, int, double value, int)
{
    if (m_canvas && std::isfinite(value))
        m_canvas->ScaleByFactor(value, value, false, 1152);
    return true;
}

// Finishes as a pointer release does, so the drag mode at this moment decides what is committed;
// the final magnify value is ignored.
bool CZR_NuboToolUI_Arrow::OnMagnifyGestureEnd(int x, int y, double, int keys)
{
    return OnPointerUp(x, y, keys);
}
