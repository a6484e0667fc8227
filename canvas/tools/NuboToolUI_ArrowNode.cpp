// The node tool. The hit tests, the node selection and the node geometry belong to the model; this
// tool decides what a press, a drag, a release and a key mean, and makes each edit one undo step.

#include "canvas/tools/NuboToolUI_ArrowNode.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolUI_Draw.h"
#include "canvas/tools/NuboToolUI_Shape.h"
#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/hittest/NuboObjectHit.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A node reaches twice as far as a segment, and both reaches shrink alike once the zoom passes 1.
constexpr double kNodeToleranceAtSmallZoom = 4.0;
constexpr double kSegmentToleranceAtSmallZoom = 2.0;
// A band smaller than this (inches) both ways is a click that picks one object.
constexpr double kSmallestBand = 0.01;
constexpr double kClickTolerance = 3.0;
constexpr uint32_t kNodeMarks = 68;
constexpr uint32_t kNodeMarksDrag = 0x445;
// COLORREF keeps blue in its high byte and red in its low one, so 0xFF0000 is pure blue.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGrey = 0x888888;

// Every selected object's boxes after its nodes moved in place.
void RefreshSelectedBounds(CZR_NuboSelection& selection)
{
    for (CZR_NuboObject* object : selection.GetObjects()) {
        if (!object)
            continue;
        if (object->GetChildCount() == 0)
            RefreshOutlineBounds(*object);
        else
            object->UpdateBounds();
    }
}

// The corners may come in any order: (50, 20) and (10, 80) give left 10, top 20, right 50, bottom
// 80, so a band can be dragged in any direction.
RECT Normalised(double x0, double y0, double x1, double y1)
{
    // Converting a double that does not fit an int is undefined in C++, so values are held to ten
    // million either way and a NaN or infinity becomes 0. The limit also leaves room for Grown to
    // add its margin without overflow.
    auto clampInt = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e7, 1.0e7)) : 0; };
    return RECT{clampInt(std::min(x0, x1)), clampInt(std::min(y0, y1)), clampInt(std::max(x0, x1)),
                clampInt(std::max(y0, y1))};
}

RECT Grown(const RECT& r, int by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The smallest rectangle over both. An empty one is not skipped: a zero rectangle still pulls the
// result out to the origin.
RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

CZR_NuboToolUI_ArrowNode::CZR_NuboToolUI_ArrowNode(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

CZR_NuboToolUI_ArrowNode::~CZR_NuboToolUI_ArrowNode() = default;

double CZR_NuboToolUI_ArrowNode::NodeTolerance(double zoom)
{
    // Zoom 4 gives 4 / 4 = 1 and zoom 0.5 keeps 4. The finite test matters because an infinite
    // zoom would give a reach of 0, and a NaN would make each later comparison fail.
    return zoom <= 1.0 || !std::isfinite(zoom) ? kNodeToleranceAtSmallZoom : kNodeToleranceAtSmallZoom / zoom;
}

double CZR_NuboToolUI_ArrowNode::SegmentTolerance(double zoom)
{
    // Same rule as for nodes at half the reach: zoom 8 gives 2 / 8 = 0.25.
    return zoom <= 1.0 || !std::isfinite(zoom) ? kSegmentToleranceAtSmallZoom : kSegmentToleranceAtSmallZoom / zoom;
}

// ---- Helpers ------------------------------------------------------------------------------------------------------

CZR_NuboObject* CZR_NuboToolUI_ArrowNode::PenPathUnderTool()
{
    // The pen counts as lying under this tool when it is the first entry of the stack and at least
    // one more entry follows it.
    const std::vector<int>& stack = m_canvas->GetToolStack();
    if (stack.size() < 2 || stack.front() != kToolDraw)
        return nullptr;
    auto* pen = dynamic_cast<CZR_NuboToolUI_Draw*>(m_canvas->GetToolObject(kToolDraw));
    return pen ? pen->GetHeldPath() : nullptr;
}

// Success means that some object was found, not that the pointer is close enough to it: callers
// still compare hit.distance with NodeTolerance or SegmentTolerance. While the pen holds a path,
// that path alone is tested, so other objects on the page cannot be hit.
bool CZR_NuboToolUI_ArrowNode::FindHit(CZR_NuboPage& page, double x, double y, CZR_NuboObjectHit& hit)
{
    const double zoom = m_canvas->GetZoom();
    bool found = false;
    if (CZR_NuboObject* path = PenPathUnderTool())
        found = HitTestPath(path, hit, PointD{x, y});
    else
        found = FindPathHit(page, hit, x, y);
    if (!found || !hit.object)
        return false;
    // A node out of reach still leaves the segment under the pointer to drag.
    if (hit.node && !(hit.distance < NodeTolerance(zoom))) {
        // This search uses a fixed reach of 2 * 2 = 4, not scaled by the zoom, and leaves the
        // strict test to the caller. If it finds nothing, the hit keeps its node together with the
        // too large distance, and the caller's node test fails.
        CZR_NuboPathHit segment;
        double distance = 0;
        if (hit.object->FindNearestPoint(x, y, kSegmentToleranceAtSmallZoom * 2, 0, segment, &distance)) {
            hit.node = nullptr;
            hit.segmentHit = segment;
            // The pointer leads into the hit itself, so it is good only while the hit lives. That
            // is why a press copies the segment by value into m_segment before its local hit goes
            // away.
            hit.segment = &hit.segmentHit;
            hit.distance = distance;
        }
    }
    return true;
}

// Starts the undo step before any point moves. m_pathUnderEdit has to be settled by then, because
// it decides between recording the pen's path and recording the page, and EditActionEndFlags must
// see the same value to match. Without a host the result is null and the edit goes on with no undo
// step.
std::unique_ptr<NuboUndoRecorder> CZR_NuboToolUI_ArrowNode::BeginEditAction(unsigned name)
{
    NuboCanvasHost* host = m_canvas->GetHost();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(name, 0) : nullptr;
    ResetObjectChangeCounter();
    if (action) {
        if (m_pathUnderEdit) {
            action->BeginAction(0);
            action->RecordDrawBezierPathEdit(*m_pathUnderEdit);
        } else {
            action->BeginAction(1);
        }
    }
    return action;
}

uint32_t CZR_NuboToolUI_ArrowNode::EditActionEndFlags() const
{
    // A page step ends with the page as the edit left it, which its redo puts back.
    return m_pathUnderEdit ? 0u : 1u;
}

// Copies the finished object layer over the composite, which wipes the marks of the last paint,
// then draws the selection on top. The object layer is not redrawn here, so this suits a change of
// selection or hover; after an edit of the geometry RedrawWithNodes brings that layer up to date.
void CZR_NuboToolUI_ArrowNode::PaintToolSurfaceWithNodes(uint32_t flags)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (!page || !objects.GetSurface() || !composite.GetSurface())
        return;
    objects.PaintOnto(composite, 0, 0);
    // The depth is noted before the Save and restored to in a loop, so even if drawing leaves
    // extra saved states behind, the view transform does not leak into the next paint.
    const int depth = composite.GetSaveDepth();
    composite.Save();
    m_canvas->ApplyViewTransform(composite);
    page->GetSelection().Draw(composite, flags);
    while (composite.GetSaveDepth() > depth)
        composite.Restore();
}

void CZR_NuboToolUI_ArrowNode::RedrawWithNodes()
{
    // The object layer comes first because the composite is built from it; overlays go on top, and
    // the flush comes last so that the window gets the complete picture.
    m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 0xff);
    PaintToolSurfaceWithNodes(kNodeMarks);
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
}

// ---- Press --------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ArrowNode::OnPointerDown(int, int, int keys)
{
    if (!m_canvas)
        return false;
    // The keys are remembered only while this tool lies over another one. A zero here keeps
    // OnPointerUp from popping the tool when it is the sole entry.
    m_pressKeys = m_canvas->GetToolStack().size() >= 2 ? keys : 0;
    CZR_NuboDocument* document = m_canvas->GetDocument();
    // The document's pointer and m_pathUnderEdit are kept in step. Both are dropped at the start
    // of a press and set again only if the press lands on the pen's path, so an edit elsewhere is
    // not recorded as a path edit.
    if (document)
        document->GetToolData().pathUnderEdit = nullptr;
    m_pathUnderEdit = nullptr;
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page)
        return false;
    int wx = 0, wy = 0;
    // The arguments are ignored in favour of the canvas's own cursor position, as in
    // OnPointerMove, so press and drag measure from the same source.
    m_canvas->GetCursorPosition(wx, wy);
    double x = 0, y = 0;
    m_canvas->WindowToDocument(wx, wy, x, y);
    if (!std::isfinite(x) || !std::isfinite(y))
        return true;
    CZR_NuboObject* penPath = PenPathUnderTool();
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    const double zoom = m_canvas->GetZoom();

    CZR_NuboObjectHit hit;
    if (FindHit(*page, x, y, hit)) {
        CZR_NuboObject* object = hit.object;
        // A hidden or locked object is not newly selected, and one that is already selected is
        // left alone, which keeps the rest of the selection. Descendants are deselected so that an
        // object is not selected together with its own parts.
        if (object->IsVisible() && !object->IsLocked() && !selection.Contains(object)) {
            selection.Select(object, false, false);
            selection.DeselectDescendants(object);
        }
        if (host)
            host->OnSelectionChanged(&selection, 1);
        if (penPath && object == penPath) {
            // This has to happen before BeginNodeDrag or BeginEditAction below, since both choose
            // the kind of undo step by this pointer.
            m_pathUnderEdit = penPath;
            if (document)
                document->GetToolData().pathUnderEdit = penPath;
        }
        // Nodes are tried before segments: close to an anchor both may be within reach, and the
        // anchor wins.
        if (hit.node && hit.distance < NodeTolerance(zoom)) {
            CZR_NuboNodeSelection& nodes = selection.GetNodeSelection();
            const bool shift = m_canvas->IsShiftDown();
            // Pressing an unselected node without Shift replaces the node selection. Pressing one
            // that is already selected keeps the others, so that a group of nodes can be dragged
            // by any of its members. With Shift the node is toggled and nothing is cleared.
            if (!shift && !hit.node->selected)
                nodes.Clear();
            nodes.Select(object, hit.node, hit.node->owner, shift ? CZR_NuboNodeSelection::kToggle : 0);
            selection.SaveTransforms();
            BeginNodeDrag(x, y);
            object->Refresh(0);
            return false;
        }
        // The start anchor is dereferenced below and so must exist; the end anchor may be null and
        // is then simply not selected.
        if (hit.segment && hit.distance < SegmentTolerance(zoom) && hit.segment->startAnchor) {
            std::unique_ptr<NuboUndoRecorder> action = BeginEditAction(kUndoMoveSegment);
            m_canvas->BeginDrag(15, nullptr, x, y);
            m_canvas->GetDragState().SetPendingAction(std::move(action), EditActionEndFlags());
            CZR_NuboNodeSelection& nodes = selection.GetNodeSelection();
            nodes.Clear();
            CZR_NuboPathNode* start = hit.segment->startAnchor;
            CZR_NuboPathNode* end = hit.segment->endAnchor;
            nodes.Select(object, start, start->owner, 0);
            if (end)
                nodes.Select(object, end, end->owner, 0);
            m_segment = *hit.segment;
            m_segment.BeginCurveDrag(x, y);
            m_moved = false;
            object->Refresh(0);
            return false;
        }
    }

    // Nothing within reach: a band starts, even on an object.
    if (host)
        host->OnSelectionChanged(&selection, 1);
    // An object that was hit but had no node or segment in reach was selected above and loses that
    // again here. The selection is therefore empty when the band starts, and FinishNodeBand fills
    // it afresh.
    selection.DeselectAll();
    m_pathUnderEdit = nullptr;
    if (document)
        document->GetToolData().pathUnderEdit = nullptr;
    PaintToolSurfaceWithNodes(kNodeMarks);
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    m_canvas->BeginDrag(16, nullptr, x, y);
    return true;
}

void CZR_NuboToolUI_ArrowNode::BeginNodeDrag(double x, double y)
{
    std::unique_ptr<NuboUndoRecorder> action = BeginEditAction(kUndoMoveNodes);
    m_canvas->BeginDrag(14, nullptr, x, y);
    m_canvas->GetDragState().SetPendingAction(std::move(action), EditActionEndFlags());
    // Alt is sampled at the press, so pressing or releasing it later does not change the running
    // drag.
    m_altAtPress = m_canvas->IsAltDown() ? kModifierAlt : 0;
    m_moved = false;
}

// ---- Drags --------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ArrowNode::OnPointerMove(int x, int y, int)
{
    if (!m_canvas || !m_canvas->GetCurrentPage())
        return false;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    // The modes are the ones the press sets: 14 drags nodes, 15 a segment, 16 a band. With any
    // other mode the move is treated as hovering.
    switch (m_canvas->GetDragMode()) {
    case 14:
        DragNodes(px, py);
        break;
    case 15:
        DragSegment(px, py);
        break;
    case 16:
        DragNodeBand(px, py);
        break;
    default:
        Hover(px, py);
        break;
    }
    return false;
}

void CZR_NuboToolUI_ArrowNode::DragNodes(double x, double y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    // A move event at an unchanged position does nothing, so a mere click neither bakes transforms
    // nor counts as a change.
    if (x == drag.currentX && y == drag.currentY)
        return;
    CZR_NuboSelection& selection = m_canvas->GetCurrentPage()->GetSelection();
    if (!m_moved) {
        // Baking happens once per drag, at the first real movement and before any point is
        // shifted.
        selection.BakeLayerTransforms(6);
        m_moved = true;
        // Alt-dragging a smooth node breaks its handles apart first.
        if (m_altAtPress & 0x1004)
            selection.GetNodeSelection().ConvertToCusps();
    }
    CountObjectChange();
    // Nodes move by the step since the last event, not by the distance from the start: positions
    // 10.0, 10.5 and 10.7 give moves of 0.5 and 0.2. The current position must be stored after
    // each move, or the same distance would be applied again.
    m_canvas->MoveSelectedNodes(x - drag.currentX, y - drag.currentY);
    drag.currentX = x;
    drag.currentY = y;
}

void CZR_NuboToolUI_ArrowNode::DragSegment(double x, double y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    if (x == drag.currentX && y == drag.currentY)
        return;
    CZR_NuboSelection& selection = m_canvas->GetCurrentPage()->GetSelection();
    if (!m_moved) {
        selection.BakeLayerTransforms(6);
        m_moved = true;
        // The bake moved the points into place: the grabbed curve is taken again from there.
        m_segment.BeginCurveDrag(drag.startX, drag.startY);
    }
    CountObjectChange();
    // Unlike DragNodes, this passes the absolute pointer position; m_segment keeps what it needs
    // from BeginCurveDrag.
    m_segment.DragTo(x, y);
    RefreshSelectedBounds(selection);
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->UpdatePosSizeSection();
    PaintToolSurfaceWithNodes(kNodeMarksDrag);
    m_canvas->DrawRulerOverlay(false);
    m_canvas->FlushToDragDC(nullptr);
    drag.currentX = x;
    drag.currentY = y;
}

void CZR_NuboToolUI_ArrowNode::DragNodeBand(double x, double y)
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double ax = 0, ay = 0, bx = 0, by = 0;
    // The old band is worked out from the stored position before that is overwritten, because its
    // area must be erased. The margin of 2 pixels covers the outline, which reaches past the
    // rectangle's own bounds.
    m_canvas->DocumentToWindow(drag.startX, drag.startY, ax, ay);
    m_canvas->DocumentToWindow(drag.currentX, drag.currentY, bx, by);
    const RECT old = Grown(Normalised(ax, ay, bx, by), 2);
    drag.currentX = x;
    drag.currentY = y;
    if (NuboCanvasHost* host = m_canvas->GetHost()) {
        const double factor = m_canvas->GetUnitFactor();
        host->ShowCursorPosition(x * factor, y * factor);
    }
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface() && composite.GetSurface()) {
        // Source point and target corner are the same, so the object layer is put back exactly
        // where the old band was drawn.
        const POINT at{old.left, old.top};
        objects.CopyTo(&at, composite, &old);
    }
    m_canvas->DocumentToWindow(x, y, bx, by);
    const RECT band = Normalised(ax, ay, bx, by);
    if (cairo_t* cr = composite.GetCairo()) {
        composite.Save();
        static const double kDash[] = {2.0, 2.0};
        cairo_set_dash(cr, kDash, 2, 0.0);
        cairo_set_source_rgb(cr, 0, 0, 1.0);
        cairo_set_line_width(cr, 1.0);
        // Cairo centres a stroke on its path, so the half-pixel shift makes the 1-pixel line fill
        // whole pixels and not smear over two.
        cairo_rectangle(cr, band.left + 0.5, band.top + 0.5, band.right - band.left, band.bottom - band.top);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0.0);
        composite.Restore();
    }
    // Old and new area are flushed together. If the band shrinks from a right edge of 50 to 30,
    // flushing the new area alone would leave the old edge on the screen.
    const RECT copy = Union(old, Grown(band, 2));
    m_canvas->FlushToDragDC(&copy);
}

// ---- Release ------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ArrowNode::OnPointerUp(int, int, int keys)
{
    if (!m_canvas)
        return true;
    m_altAtPress = 0;
    const int mode = m_canvas->GetDragMode();
    if (m_canvas->GetCurrentPage()) {
        if (mode == 14 || mode == 15)
            FinishNodeDrag();
        else if (mode == 16)
            FinishNodeBand();
    }
    // The drag ends after the finishers have run, since they still read its start, its current
    // position and its pending action.
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    // A temporary entry ends when the keys held at the press are let go.
    const int kept = m_pressKeys & (kModifierShift | kModifierControl);
    // The tool is popped once none of the Shift or Ctrl keys held at the press is down any more.
    // With both held at the press, letting go of one is not enough. Clearing m_pressKeys first
    // keeps a later release from popping again.
    if (kept && !(keys & kept)) {
        m_pressKeys = 0;
        m_canvas->PopTemporaryTool();
    }
    return true;
}

// Shared by the release and by Escape. The caller must have checked that there is a current page,
// as it is used here without a test.
void CZR_NuboToolUI_ArrowNode::FinishNodeDrag()
{
    CZR_NuboSelection& selection = m_canvas->GetCurrentPage()->GetSelection();
    selection.GetNodeSelection().RefreshOwners();
    RefreshSelectedBounds(selection);
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    if (m_pathUnderEdit) {
        // An edit of the pen's path is always a step of its own.
        std::unique_ptr<NuboUndoRecorder> action = std::move(drag.pendingAction);
        ResetObjectChangeCounter();
        if (action) {
            action->EndAction(0);
            if (NuboCanvasHost* host = m_canvas->GetHost())
                host->PushUndoAction(std::move(action));
        }
    } else {
        drag.CommitDrag();
    }
    RedrawWithNodes();
}

void CZR_NuboToolUI_ArrowNode::FinishNodeBand()
{
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    double ax = 0, ay = 0, bx = 0, by = 0;
    m_canvas->DocumentToWindow(drag.startX, drag.startY, ax, ay);
    m_canvas->DocumentToWindow(drag.currentX, drag.currentY, bx, by);
    const RECT erase = Grown(Normalised(ax, ay, bx, by), 2);
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    if (objects.GetSurface() && m_canvas->GetCompositeSurface().GetSurface()) {
        const POINT at{erase.left, erase.top};
        objects.CopyTo(&at, m_canvas->GetCompositeSurface(), &erase);
        m_canvas->FlushToDragDC(&erase);
    }
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    CZR_NuboSelection& selection = page->GetSelection();
    const double width = drag.currentX - drag.startX, height = drag.currentY - drag.startY;
    // Both sides must be tiny for a click: 0.005 by 0.005 picks one object, while 0.005 by 0.5 is
    // still a band.
    if (std::fabs(width) < kSmallestBand && std::fabs(height) < kSmallestBand) {
        CZR_NuboObject* hit = CZR_NuboObject::HitTestChildren(page->GetRoot(), drag.startX, drag.startY,
                                                              kClickTolerance, kClickTolerance, 1, nullptr);
        selection.DeselectAll();
        if (hit)
            selection.Select(hit, false, false);
    } else {
        // IsInRect gets a top-left corner and positive sizes. A drag from (3, 4) to (1, 2) gives
        // left 1, top 2, width 2 and height 2.
        const double left = std::min(drag.startX, drag.currentX), top = std::min(drag.startY, drag.currentY);
        if (CZR_NuboObject* root = page->GetRoot()) {
            // Only objects with nodes take part; layer folders are entered.
            auto take = [&](CZR_NuboObject* object) {
                if (object && object->IsVisible() && !object->IsLocked() && object->CountAnchors(true) > 0 &&
                    object->IsInRect(left, top, std::fabs(width), std::fabs(height), false))
                    selection.Select(object, false, false);
            };
            for (const auto& layer : root->GetChildren()) {
                // Objects directly under the root are tested themselves. For a layer folder its
                // direct children are tested instead, and a hidden or locked folder is passed over
                // with all it holds.
                if (layer->GetKind() != kObjectKindLayerFolder) {
                    take(layer.get());
                    continue;
                }
                if (!layer->IsVisible() || layer->IsLocked())
                    continue;
                for (const auto& child : layer->GetChildren())
                    take(child.get());
            }
        }
        // Nodes are picked in a second pass over the objects taken above. This call gets the
        // signed sizes with the start point, so the same drag passes -2 and -2 from (3, 4).
        if (!selection.IsEmpty())
            selection.SelectNodesInRect(width, height, drag.startX, drag.startY);
    }
    PaintToolSurfaceWithNodes(kNodeMarks);
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->OnSelectionChanged(&selection, 0);
}

// ---- Hover --------------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_ArrowNode::Hover(double x, double y)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    const double zoom = m_canvas->GetZoom();
    CZR_NuboObjectHit hit;
    const bool found = FindHit(*page, x, y, hit);
    // A node in reach rules out the segment, the same preference as in OnPointerDown, so the
    // cursor announces what a press would take.
    CZR_NuboPathNode* node = found && hit.node && hit.distance < NodeTolerance(zoom) ? hit.node : nullptr;
    const bool segment = found && !node && hit.segment && hit.distance < SegmentTolerance(zoom);
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    const bool surfaces = composite.GetSurface() && m_canvas->GetObjectSurface().GetSurface();
    if (node && surfaces) {
        PaintToolSurfaceWithNodes(kNodeMarks);
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        // The hovered node is drawn over the ordinary marks, blue if it is selected and grey if
        // not.
        hit.object->DrawNode(node, composite, node->selected ? kBlue : kGrey, 0x80);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
        m_canvas->DrawSelectionOverlay(composite);
        m_canvas->DrawRulerOverlay(false);
        m_canvas->Flush();
    }
    // Cursor 4 stands for a node, 3 for a segment and 2 for neither.
    m_canvas->SetCursorKind(node ? 4 : segment ? 3 : 2, false);
    m_canvas->nodeHoverSegment = segment;
    // nodeHoverNode still describes the previous move here, so the highlight is wiped once, on the
    // move that leaves the node. It must therefore be updated after this test, not before.
    if (!node && m_canvas->nodeHoverNode && surfaces) {
        PaintToolSurfaceWithNodes(kNodeMarks);
        m_canvas->DrawRulerOverlay(false);
        m_canvas->DrawSelectionOverlay(composite);
        m_canvas->Flush();
        m_canvas->nodeHoverSegment = false;
    }
    m_canvas->nodeHoverNode = node;
}

// ---- Clicks and keys ----------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_ArrowNode::OnTap(int x, int y, int keys)
{
    // A tap plays through hover, press, move and release. On an empty spot with a still cursor it
    // ends as a band of no size, which FinishNodeBand treats as a click.
    OnPointerMove(x, y, keys);
    OnPointerDown(x, y, keys);
    OnPointerMove(x, y, keys);
    OnPointerUp(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_ArrowNode::OnPress(int x, int y, int keys)
{
    OnPointerMove(x, y, keys);
    OnPointerDown(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_ArrowNode::OnDrag(int x, int y, int keys)
{
    OnPointerMove(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_ArrowNode::OnRelease(int x, int y, int keys)
{
    OnPointerUp(x, y, keys);
    return true;
}

// Runs a whole drag in one call: it begins an action, moves the nodes, commits and ends. It goes
// through the canvas's drag state like a pointer drag, and without a host the nodes still move but
// no action is made.
void CZR_NuboToolUI_ArrowNode::NudgeNodes(double dx, double dy)
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZR_NuboSelection& selection = page->GetSelection();
    NuboCanvasHost* host = m_canvas->GetHost();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoMoveNodes, 0) : nullptr;
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    drag.SetPendingAction(nullptr);
    ResetObjectChangeCounter();
    if (action)
        action->BeginAction(1);
    drag.SetPendingAction(std::move(action), 1);
    // There is no pointer behind this move, so the positions of an earlier drag are cleared.
    drag.startX = drag.startY = drag.currentX = drag.currentY = 0;
    // Counted before the move, so each key press is one step even with no node selected.
    CountObjectChange();
    // Transforms are baked before the points move, the same order as in DragNodes.
    selection.BakeLayerTransforms(6);
    m_canvas->MoveSelectedNodes(dx, dy);
    selection.GetNodeSelection().RefreshOwners();
    RefreshSelectedBounds(selection);
    drag.CommitDrag();
    drag.EndDrag();
    RedrawWithNodes();
}

void CZR_NuboToolUI_ArrowNode::OnArrowLeft()
{
    // Shift makes the step a tenth of an inch; without it the step is one document unit, expressed
    // in inches. With no canvas the test falls to the plain step and NudgeNodes returns at once.
    NudgeNodes(m_canvas && m_canvas->IsShiftDown() ? -0.1 : -1.0 / kUnitsPerInch, 0);
}

void CZR_NuboToolUI_ArrowNode::OnArrowRight()
{
    NudgeNodes(m_canvas && m_canvas->IsShiftDown() ? 0.1 : 1.0 / kUnitsPerInch, 0);
}

void CZR_NuboToolUI_ArrowNode::OnArrowUp()
{
    // Page coordinates grow downwards, so up is negative.
    NudgeNodes(0, m_canvas && m_canvas->IsShiftDown() ? -0.1 : -1.0 / kUnitsPerInch);
}

void CZR_NuboToolUI_ArrowNode::OnArrowDown()
{
    NudgeNodes(0, m_canvas && m_canvas->IsShiftDown() ? 0.1 : 1.0 / kUnitsPerInch);
}

void CZR_NuboToolUI_ArrowNode::OnDeleteKey()
{
    if (m_canvas)
        m_canvas->DeleteSelectedNodes();
}

void CZR_NuboToolUI_ArrowNode::OnEscapeKey()
{
    if (!m_canvas)
        return;
    const int mode = m_canvas->GetDragMode();
    // Escape acts on node and segment drags only; a rubber band runs on until the button is
    // released.
    if (mode != 14 && mode != 15)
        return;
    if (m_canvas->GetCurrentPage()) {
        // What the drag changed so far stays, and is recorded.
        FinishNodeDrag();
    } else {
        // With no page there is nothing to finish, so the step is discarded.
        m_canvas->GetDragState().SetPendingAction(nullptr);
    }
    // Once the mode is back to 0, the button release that follows finds no drag and does not
    // finish it a second time.
    m_canvas->GetDragState().EndDrag();
    m_canvas->SetDragMode(0);
    m_canvas->ReleaseMouse();
}

void CZR_NuboToolUI_ArrowNode::SelectAll()
{
    CZR_NuboPage* page = m_canvas ? m_canvas->GetCurrentPage() : nullptr;
    if (!page)
        return;
    page->SelectAll(true);
    CZR_NuboSelection& selection = page->GetSelection();
    // The arguments are width, height and start point, as in FinishNodeBand: from -5.0e8 a width
    // of 1.0e9 reaches to 5.0e8, a box around the origin far larger than the coordinates of a
    // page.
    selection.SelectNodesInRect(1.0e9, 1.0e9, -5.0e8, -5.0e8);
    PaintToolSurfaceWithNodes(kNodeMarks);
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->OnSelectionChanged(&selection, 0);
}

void CZR_NuboToolUI_ArrowNode::LeaveTemporary()
{
    CZR_NuboToolUI::LeaveTemporary();
    // Both pointers are dropped when the tool gives way, so that no later edit is recorded against
    // a path the pen may have let go of.
    m_pathUnderEdit = nullptr;
    if (CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr)
        document->GetToolData().pathUnderEdit = nullptr;
}
