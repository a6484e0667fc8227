// The pen tool. The path list draws (its sub-path under construction ends with the rubber band
// whose end follows the pointer); this tool decides what each press, drag and key means, records
// each click as one "Draw path" step and keeps the path's reference honest.

#include "canvas/tools/NuboToolUI_Draw.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolUI_Shape.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathHit.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>
#include <numbers>

namespace {

// Tested on x and y separately in DragHandle: a pointer 0.015 inches off on both axes still counts
// as a click, although it has travelled about 0.021 inches.
constexpr double kDragThreshold = 0.02; // inches before a press pulls handles
constexpr double kNodeRadiusAtSmallZoom = 4.0; // document units, at zoom 1 or less
constexpr double kNodeSearchHalfSide = 7.0; // document units
constexpr double kObjectTolerance = 3.0;
// A COLORREF holds its bytes as 0x00BBGGRR, so the high byte here is blue and not red.
constexpr COLORREF kPenPathColor = 0xFF0000; // blue
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kUndoStateRedoPreparing = 2;

// For text set on a path the pen works on the path half, so hover and press both send their hits
// through here. An object without both parts comes back as it is, and null stays null.
CZR_NuboObject* PathPartOf(CZR_NuboObject* object)
{
    if (!object)
        return nullptr;
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* other = nullptr;
    object->GetTextOnPathParts(text, other);
    return text && other ? other : object;
}

} // namespace

CZR_NuboToolUI_Draw::CZR_NuboToolUI_Draw(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

CZR_NuboToolUI_Draw::~CZR_NuboToolUI_Draw() = default;

// ---- The path's reference ---------------------------------------------------------------------------------------

void CZR_NuboToolUI_Draw::SetPenPath(CZR_NuboObject* path)
{
    // The reference lives in three places: the pointer, the object's id and the document's tool
    // data. They have to change together, because GetPenPath drops the path as soon as the two
    // pointers differ.
    m_path = path;
    m_pathId = path ? path->GetObjectId() : 0;
    if (CZR_NuboDocument* document = m_canvas->GetDocument()) {
        document->GetToolData().penPath = path;
        // A flag raised for a path gone earlier says nothing about this one.
        if (path)
            document->GetToolData().penPathGone = 0;
    }
}

void CZR_NuboToolUI_Draw::ForgetPath()
{
    // Nothing here dereferences the old path, so this may run after the object has been deleted.
    // The hover nodes go as well, since they point into that path's node list.
    m_path = nullptr;
    m_pathId = 0;
    m_hoverNode = nullptr;
    m_startNode = false;
    if (CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr) {
        document->GetToolData().penPath = nullptr;
        document->GetToolData().clickCount = 0;
    }
    if (m_canvas) {
        m_canvas->penHoverNode = nullptr;
        m_canvas->nodeHoverNode = nullptr;
        m_canvas->nodeHoverSegment = false;
    }
}

// Getter with a side effect: a path that fails the check is forgotten on the spot, which also
// clears the hover nodes and the click count. Callers should fetch the path here each time and not
// keep the pointer across calls that could delete the object.
CZR_NuboObject* CZR_NuboToolUI_Draw::GetPenPath()
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (!document)
        return nullptr;
    // Both pointers null is the plain idle state and returns early, without the clean-up of
    // ForgetPath. One null and one set counts as a mismatch below.
    CZR_NuboToolData& data = document->GetToolData();
    if (!data.penPath && !m_path)
        return nullptr;
    // Undo, the layers panel or a cut may have taken the path away: it is never touched again.
    if (data.penPath != m_path || !IsObjectOnPage(document->GetCurrentPage(), m_path, m_pathId)) {
        ForgetPath();
        return nullptr;
    }
    return m_path;
}

// Also answers while a temporary tool lies over the pen: if the live reference is gone, the object
// noted by Suspend is used, provided it is still on the page and no penPathGone flag has been
// raised.
CZR_NuboObject* CZR_NuboToolUI_Draw::GetHeldPath()
{
    if (CZR_NuboObject* path = GetPenPath())
        return path;
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (!m_suspension || !document || document->GetToolData().penPathGone)
        return nullptr;
    return IsObjectOnPage(document->GetCurrentPage(), m_suspension->path, m_suspension->id) ? m_suspension->path
                                                                                            : nullptr;
}

// The result is null both when there is no pen path and when the path exists but no outline of it
// is being drawn.
CZR_NuboSubPath* CZR_NuboToolUI_Draw::DrawnSubPath()
{
    CZR_NuboObject* path = GetPenPath();
    return path ? path->OwnPathList().CurrentSubPath() : nullptr;
}

// ---- Helpers ------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Draw::ToDocument(int x, int y, PointD& p) const
{
    // The point comes out in inches. Path nodes are stored in document units, hence the factor
    // kUnitsPerInch wherever the two meet. A false result means the point must not reach the path.
    m_canvas->WindowToDocument(x, y, p.x, p.y);
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// With Shift down, turns the point about the edit anchor to the nearest multiple of 45 degrees and
// keeps its distance. Without an edit anchor the page origin is the pivot.
void CZR_NuboToolUI_Draw::SnapAngle(PointD& p)
{
    if (!m_canvas->IsShiftDown())
        return;
    PointD r{0, 0};
    if (CZR_NuboSubPath* sub = DrawnSubPath())
        if (sub->editAnchor)
            r = {sub->editAnchor->x / kUnitsPerInch, sub->editAnchor->y / kUnitsPerInch};
    const double a = std::atan2(p.y - r.y, p.x - r.x) * 180.0 / std::numbers::pi;
    // Adding half a step away from zero and truncating rounds to the nearest step on both sides:
    // 30 degrees gives 52.5 / 45, cut to 1, so 45; 20 degrees gives 42.5 / 45, cut to 0; -30 gives
    // -45.
    const double snapped = (a > 0 ? std::trunc((a + 22.5) / 45.0) : std::trunc((a - 22.5) / 45.0)) * 45.0;
    const double length = std::hypot(p.x - r.x, p.y - r.y);
    p = {r.x + length * std::cos(snapped * std::numbers::pi / 180.0), r.y + length * std::sin(snapped * std::numbers::pi / 180.0)};
}

CZR_NuboPathNode* CZR_NuboToolUI_Draw::HitPenNode(CZR_NuboObject& path, const PointD& p)
{
    const double zoom = m_canvas->GetZoom();
    // Up to zoom 1 the radius is fixed; above it the user's preference applies.
    const double radius = zoom <= 1.0 ? kNodeRadiusAtSmallZoom : GetNuboPreferences().penNodeHitRadius;
    double distance = 0;
    // The last node is the end of the rubber band and sits under the pointer, so without the skip
    // flag it would win nearly every search. Control nodes are left out too: only anchors can be
    // hit.
    CZR_NuboPathNode* node = path.OwnPathList().NearestNodeInSquare(kPickAnchorsOnly | kPickSkipLastNode, &distance,
                                                                    p.x, p.y, kNodeSearchHalfSide / kUnitsPerInch);
    return node && distance < radius ? node : nullptr;
}

// An outline may begin with a control node ahead of its first anchor, so a node whose sole
// predecessor is a control node counts as first too. Null gives false.
bool CZR_NuboToolUI_Draw::IsFirstAnchor(const CZR_NuboPathNode* node) const
{
    return node && (!node->prev || (node->prev->IsControl() && !node->prev->prev));
}

// Takes document units, unlike the pointer positions, which are in inches. With two nodes or fewer
// there is no band to move, and a non-finite position is ignored so that it cannot get into the
// outline.
void CZR_NuboToolUI_Draw::SetBandEnd(double x, double y)
{
    CZR_NuboSubPath* sub = DrawnSubPath();
    if (!sub || sub->NodeCount() <= 2 || !std::isfinite(x) || !std::isfinite(y))
        return;
    // The band's end anchor and the control node before it move together, so the curve arrives at
    // the pointer without a handle of its own. The control box is only widened here, so it may
    // stay larger than the outline.
    sub->LastNode()->SetBoth(x, y);
    sub->NodeAt(sub->NodeCount() - 2)->SetBoth(x, y);
    sub->controlBox.Widen(x, y);
}

// Copies the saved object picture over the composite and draws the pen path on top. That wipes the
// previous band and highlight without repainting the page, but a change to other objects does not
// show until DrawObjectLayer has run.
void CZR_NuboToolUI_Draw::RedrawPenLayer()
{
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (!objects.GetSurface() || !composite.GetSurface())
        return;
    objects.PaintOnto(composite, 0, 0);
    if (CZR_NuboObject* path = GetPenPath()) {
        // The depth is noted before Save and the loop below restores down to it, so states left on
        // the stack by the drawing calls are removed too.
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        path->Draw(composite, 0xC1, kPenPathColor, kPenPathColor);
        if (m_hoverNode)
            path->DrawNode(m_hoverNode, composite, kWhite, 0x80);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    }
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
}

// Has to be called before the path is changed, since the recorder is given the path as it stands.
// Without a host the result is null; the callers then make their change all the same, and
// CommitAction ignores the null.
std::unique_ptr<NuboUndoRecorder> CZR_NuboToolUI_Draw::NewDrawAction(CZR_NuboObject& path)
{
    NuboCanvasHost* host = m_canvas->GetHost();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoDrawPath, 0) : nullptr;
    if (action) {
        action->BeginAction(0);
        action->RecordDrawBezierPath(path);
    }
    return action;
}

void CZR_NuboToolUI_Draw::CommitAction(std::unique_ptr<NuboUndoRecorder> action, uint32_t flags)
{
    if (!action)
        return;
    // The action is ended before it is handed to the history. If there is no host it is destroyed
    // on return.
    action->EndAction(flags);
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->PushUndoAction(std::move(action));
}

// ---- Hover --------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Draw::OnPointerMove(int x, int y, int)
{
    if (!m_canvas || !m_canvas->GetCurrentPage())
        return false;
    // StartHandleDrag starts this drag mode, so while it lasts moves pull the handle and the hover
    // logic rests. The drag uses the position passed in, whereas hovering asks the canvas for the
    // cursor.
    if (m_canvas->GetDragMode() == 13) {
        DragHandle(x, y);
        return false;
    }
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    PointD p;
    if (ToDocument(wx, wy, p))
        Hover(p);
    return false;
}

// Picks the cursor from what a press would do at this spot and decides whether the band follows
// the pointer. The tests match those in PressOnPenPath; change both together or the cursor will
// promise the wrong action.
void CZR_NuboToolUI_Draw::Hover(const PointD& pointer)
{
    CZR_NuboObject* path = GetPenPath();
    if (!path) {
        HoverOtherPaths(pointer);
        return;
    }
    PointD p = pointer;
    // Snapping comes before the hit tests, so with Shift down the snapped point, not the pointer
    // itself, decides which node or segment is hit. PressOnPenPath does the same.
    SnapAngle(p);
    CZR_NuboSubPath* sub = path->OwnPathList().CurrentSubPath();
    bool follow = true;
    CZR_NuboPathNode* node = HitPenNode(*path, p);
    if (node) {
        if (IsFirstAnchor(node)) {
            m_canvas->SetCursorKind(10, false);
            m_startNode = true;
        } else {
            m_canvas->SetCursorKind(path->OwnPathList().IsEditNode(node) ? 10 : 8, false);
            // Over a middle node or a segment a press edits the outline instead of extending it,
            // so the band is folded back onto the edit anchor below.
            follow = false;
        }
    } else {
        m_startNode = false;
        const bool onSegment =
            path->OwnPathList().HitTest(nullptr, kHitIgnoreLastSegment, p.x * kUnitsPerInch, p.y * kUnitsPerInch,
                                        GetNuboPreferences().penSegmentHitTolerance);
        m_canvas->SetCursorKind(onSegment ? 7 : 6, false);
        follow = !onSegment;
    }
    if (follow)
        SetBandEnd(p.x * kUnitsPerInch, p.y * kUnitsPerInch);
    else if (sub && sub->editAnchor)
        SetBandEnd(sub->editAnchor->x, sub->editAnchor->y);
    m_hoverNode = node;
    m_canvas->penHoverNode = node;
    RedrawPenLayer();
}

// Used while no path is being drawn. It shows whether a press would continue an open end, delete a
// middle node, add a node on a segment or begin a new path, and highlights the outline concerned.
void CZR_NuboToolUI_Draw::HoverOtherPaths(const PointD& p)
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    CZR_NuboObject* hit = PathPartOf(CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), p.x, p.y, kObjectTolerance,
                                                                            kObjectTolerance, 1, nullptr));
    CZR_NuboPathNode* node = nullptr;
    bool onSegment = false;
    if (hit) {
        node = hit->FindNodeAt(p.x, p.y, kNodeRadiusAtSmallZoom);
        if (!node)
            onSegment = hit->FindSegmentAt(p.x, p.y, GetNuboPreferences().penSegmentHitTolerance, 0, nullptr);
    }
    if (node) {
        // An end is an anchor of an open outline that lacks a neighbour on one side.
        // PressWithoutPath applies the same test before it continues a path.
        const bool end = node->owner && !node->owner->closed && (!node->NextAnchor() || !node->PrevAnchor());
        m_canvas->SetCursorKind(end ? 9 : 8, false);
    } else {
        m_canvas->SetCursorKind(onSegment ? 7 : 11, false);
    }
    CZR_NuboGraphicsContext& objects = m_canvas->GetObjectSurface();
    CZR_NuboGraphicsContext& composite = m_canvas->GetCompositeSurface();
    if (!objects.GetSurface() || !composite.GetSurface())
        return;
    if (hit && (node || onSegment)) {
        objects.PaintOnto(composite, 0, 0);
        m_canvas->penHoverObject = hit;
        m_canvas->penHoverNode = node;
        const int depth = composite.GetSaveDepth();
        composite.Save();
        m_canvas->ApplyViewTransform(composite);
        hit->Draw(composite, 0xC0, kWhite, kWhite);
        if (node)
            hit->DrawNode(node, composite, kPenPathColor, 0);
        while (composite.GetSaveDepth() > depth)
            composite.Restore();
    } else if (m_canvas->penHoverObject) {
        // Runs once when the pointer leaves a highlighted outline: clearing penHoverObject keeps
        // later moves over empty space from copying the picture again.
        objects.PaintOnto(composite, 0, 0);
        m_canvas->penHoverObject = nullptr;
        m_canvas->penHoverNode = nullptr;
    }
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
}

// ---- Press --------------------------------------------------------------------------------------------------------

bool CZR_NuboToolUI_Draw::OnPointerDown(int, int, int)
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    m_offsetX = m_offsetY = 0;
    m_canvas->penHoverObject = nullptr;
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    PointD p;
    if (!ToDocument(wx, wy, p))
        return true;
    // A press left pending by a lost release is not recorded twice.
    m_pending.reset();
    if (CZR_NuboObject* path = GetPenPath())
        return PressOnPenPath(*path, p);
    return PressWithoutPath(p, *page);
}

// The order of the cases matters: the first anchor is tested before the edit node, so an anchor
// that is both starts a drag from the start node. After that come the edit node, any other node, a
// segment and finally empty space, which adds a point.
bool CZR_NuboToolUI_Draw::PressOnPenPath(CZR_NuboObject& path, PointD p)
{
    m_startNode = false;
    SnapAngle(p);
    if (CZR_NuboPathNode* node = HitPenNode(path, p)) {
        if (!IsFirstAnchor(node)) {
            if (path.OwnPathList().IsEditNode(node)) {
                m_canvas->SetCursorKind(10, false);
                std::unique_ptr<NuboUndoRecorder> action = NewDrawAction(path);
                // A press on the anchor last set makes it a cusp and adds no point. This is a step
                // of its own, ended here without a drag.
                path.OwnPathList().SetEditNodeType(CZR_NuboPathNode::kCusp);
                CommitAction(std::move(action), 0);
                RedrawPenLayer();
                return true;
            }
            m_canvas->SetCursorKind(8, false);
            CZR_NuboSubPath* owner = node->owner;
            if (!owner)
                return true;
            std::unique_ptr<NuboUndoRecorder> action = NewDrawAction(path);
            // Both hover pointers may name the node about to be deleted, and RedrawPenLayer would
            // draw through m_hoverNode, so they are cleared first.
            m_hoverNode = nullptr;
            m_canvas->penHoverNode = nullptr;
            if (owner->DeleteNode(node))
                RefreshOutlineBounds(path);
            CommitAction(std::move(action), 0);
            RedrawPenLayer();
            return true;
        }
        m_startNode = true;
    } else {
        CZR_NuboPathHit hit;
        if (path.OwnPathList().HitTest(&hit, kHitIgnoreLastSegment, p.x * kUnitsPerInch, p.y * kUnitsPerInch,
                                       GetNuboPreferences().penSegmentHitTolerance)) {
            m_canvas->SetCursorKind(7, false);
            std::unique_ptr<NuboUndoRecorder> action = NewDrawAction(path);
            // HitTest above takes document units, while InsertNodeAt gets the point in inches.
            path.InsertNodeAt(hit.startAnchor, p.x, p.y, hit.endAnchor);
            RefreshOutlineBounds(path);
            CommitAction(std::move(action), 0);
            RedrawPenLayer();
            return true;
        }
        m_canvas->SetCursorKind(6, false);
    }
    StartHandleDrag(false);
    return true;
}

// Decides what a press means when nothing is being drawn: delete a middle node, add a node to a
// segment, continue an open end, or begin a new path. The first two finish here; the others go on
// to StartHandleDrag.
bool CZR_NuboToolUI_Draw::PressWithoutPath(const PointD& p, CZR_NuboPage& page)
{
    CZR_NuboDocument* document = m_canvas->GetDocument();
    NuboCanvasHost* host = m_canvas->GetHost();
    m_startNode = false;
    // A count of zero makes FinishClick drop the first segment of a fresh outline. ContinuePath
    // raises it to 1, because its outline already has real segments.
    document->GetToolData().clickCount = 0;
    CZR_NuboSelection& selection = page.GetSelection();
    CZR_NuboObject* hit = page.GetRoot() ? PathPartOf(CZR_NuboObject::HitTestVisibleChildren(
                                               page.GetRoot(), p.x, p.y, kObjectTolerance, kObjectTolerance, 1, nullptr))
                                         : nullptr;
    bool continued = false;
    if (hit) {
        CZR_NuboPathNode* node = hit->FindNodeAt(p.x, p.y, kNodeRadiusAtSmallZoom);
        CZR_NuboPathHit segment;
        if (node && node->owner) {
            // A closed outline has no end to continue from: each of its nodes is a middle node.
            const bool end = !node->owner->closed && (!node->NextAnchor() || !node->PrevAnchor());
            if (!end) {
                // DeleteSelectedNodes works on the node selection, so the pressed node is made its
                // only entry first.
                selection.GetNodeSelection().Clear();
                selection.GetNodeSelection().Select(hit, node, node->owner, 0);
                m_canvas->DeleteSelectedNodes();
                return true;
            }
            // When ContinuePath refuses, for instance on a locked object, the press falls through
            // and begins a new path at this point.
            continued = ContinuePath(*hit, node);
        } else if (hit->FindSegmentAt(p.x, p.y, GetNuboPreferences().penSegmentHitTolerance, 0, &segment)) {
            ResetObjectChangeCounter();
            std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoAddNode, 0) : nullptr;
            if (action)
                action->BeginAction(1);
            // The action has already begun, so the baking belongs to the same undo step as the new
            // node.
            hit->Bake(kMatrixFreeze);
            hit->InsertNodeAt(segment.startAnchor, p.x, p.y, segment.endAnchor);
            RefreshOutlineBounds(*hit);
            CommitAction(std::move(action), 1);
            m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 255);
            m_canvas->GetObjectSurface().PaintOnto(m_canvas->GetCompositeSurface(), 0, 0);
            m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
            m_canvas->DrawRulerOverlay(false);
            m_canvas->Flush();
            return true;
        }
    }
    if (!continued)
        selection.DeselectAll();

    bool pathIsNew = false;
    CZR_NuboObject* path = GetPenPath();
    if (!path) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->SetName(WideStringBuffer(u"<path>"));
        // The raw pointer is taken before ownership moves into the unique_ptr passed to AddObject;
        // from then on the tool only refers to the object.
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        if (!page.AddObject(object, kAddWithLayerColor, nullptr))
            return true;
        if (!raw->OwnPathList().BeginDraw(p.x * kUnitsPerInch, p.y * kUnitsPerInch)) {
            // The object is already on the page, so a path that cannot begin has to be taken off
            // again. SetPenPath has not run yet, so no reference is left behind.
            page.DeleteObject(raw, nullptr, nullptr);
            return true;
        }
        RefreshOutlineBounds(*raw);
        SetPenPath(raw);
        path = raw;
        pathIsNew = true;
    }
    // A continued path may be selected already, or lie inside a selected group; then the selection
    // stays as it is.
    if (!path->IsLocked() && path->IsVisible() && !path->IsSelected() && !selection.Contains(path)) {
        selection.Select(path, false, false);
        selection.DeselectDescendants(path);
    }
    StartHandleDrag(pathIsNew);
    return true;
}

// Makes an open outline of an existing object the one being drawn, with the pressed node as its
// last. False means it could not be set up, and the caller starts a new path.
bool CZR_NuboToolUI_Draw::ContinuePath(CZR_NuboObject& object, CZR_NuboPathNode* node)
{
    CZR_NuboSubPath* sub = node->owner;
    CZR_NuboPathList& list = object.OwnPathList();
    // An outline still under construction in this list blocks the continuation.
    if (!sub || list.CurrentSubPath() || object.IsLocked())
        return false;
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    page->GetSelection().GetNodeSelection().Clear();
    // The path list draws on its first outline: the ones before it move behind it.
    while (list.SubPathAt(0) && list.SubPathAt(0) != sub) {
        CZR_NuboSubPath* front = list.SubPathAt(0);
        std::unique_ptr<CZR_NuboSubPath> copy = front->Copy(0);
        if (!copy || !list.RemoveSubPath(front))
            return false;
        // The unique_ptr gives up the copy only once the list has accepted it.
        if (list.AddSubPath(copy.get()))
            copy.release();
    }
    if (list.SubPathAt(0) != sub)
        return false;
    object.Bake(kMatrixFreeze);
    // Drawing adds at the end of an outline. If the pressed node is its first anchor the direction
    // is turned round, so that LastNode below is the pressed end.
    if (!node->PrevAnchor())
        sub->Reverse();
    CZR_NuboPathNode* end = sub->LastNode();
    if (!end || end->IsControl())
        return false;
    // Adding and taking back one empty segment makes the outline the one being drawn.
    if (!list.AppendDrawSegment({end->x, end->y}, {end->x, end->y}, {end->x, end->y}))
        return false;
    sub->RemoveLastSegment();
    sub->editAnchor = sub->LastNode();
    sub->editAnchor->selected = 1;
    SetPenPath(&object);
    m_canvas->GetDocument()->GetToolData().clickCount = 1;
    return true;
}

// Opens the undo step for this click and begins the drag; FinishClick completes both on release.
// pathIsNew adds the creation of the object to the step, so undoing the first click also takes the
// object away.
void CZR_NuboToolUI_Draw::StartHandleDrag(bool pathIsNew)
{
    CZR_NuboObject* path = GetPenPath();
    if (!path)
        return;
    int wx = 0, wy = 0;
    m_canvas->GetCursorPosition(wx, wy);
    PointD p;
    if (!ToDocument(wx, wy, p))
        return;
    m_canvas->GetDragState().penHandleMoved = false;
    PointD start = p;
    m_offsetX = m_offsetY = 0;
    if (m_startNode) {
        CZR_NuboSubPath* first = path->OwnPathList().SubPathAt(0);
        CZR_NuboPathNode* f = first ? first->FirstNode() : nullptr;
        if (f) {
            const double zoom = m_canvas->GetZoom();
            // Window pixels from the pointer to the first node, which DragHandle adds to each
            // position so that the drag acts as if the node had been grabbed at its centre. A node
            // 3.7 units to the right at zoom 1.5 gives 3, then 4.5, cut to 4.
            m_offsetX = static_cast<int>(std::trunc(std::trunc((f->x / kUnitsPerInch - p.x) * kUnitsPerInch) * zoom));
            m_offsetY = static_cast<int>(std::trunc(std::trunc((f->y / kUnitsPerInch - p.y) * kUnitsPerInch) * zoom));
            SetBandEnd(f->x, f->y);
            start = {f->x / kUnitsPerInch, f->y / kUnitsPerInch};
        }
    }
    NuboCanvasHost* host = m_canvas->GetHost();
    std::unique_ptr<NuboUndoRecorder> action = host ? host->NewUndoAction(kUndoDrawPath, 0) : nullptr;
    if (action) {
        action->BeginAction(0);
        if (pathIsNew)
            action->RecordAddLayer(*path, m_canvas->GetCurrentPage()->PlaceOf(*path));
        action->RecordDrawBezierPath(*path);
    }
    m_canvas->BeginDrag(13, nullptr, start.x, start.y);
    // The step stays open until release. OnPointerUp discards it if FinishClick has not taken it.
    m_pending = std::move(action);
}

// ---- Handle drag and release ------------------------------------------------------------------------------------

void CZR_NuboToolUI_Draw::DragHandle(int x, int y)
{
    CZR_NuboSubPath* sub = DrawnSubPath();
    if (!sub)
        return;
    PointD p;
    if (!ToDocument(x + m_offsetX, y + m_offsetY, p))
        return;
    CZR_NuboMatDragState& drag = m_canvas->GetDragState();
    const double px = p.x * kUnitsPerInch, py = p.y * kUnitsPerInch;
    if (!drag.penHandleMoved &&
        (std::fabs(p.x - drag.currentX) > kDragThreshold || std::fabs(p.y - drag.currentY) > kDragThreshold)) {
        drag.penHandleMoved = true;
        // Runs once per press, as penHandleMoved is set just before it. A press that never gets
        // this far has its point added by FinishClick, so every completed click adds one point.
        sub->AddPointAfterCurrent(px, py, false);
    }
    if (drag.penHandleMoved) {
        if (sub->NodeCount() > 2) {
            SetBandEnd(px, py);
            // The last three nodes are the band's two controls and its end. In an outline of 7
            // nodes SetBandEnd moves nodes 5 and 6, and node 4, the outgoing handle, is pulled
            // here.
            CZR_NuboPathNode::MoveHandle(px, py, sub->NodeAt(sub->NodeCount() - 3));
        }
        drag.currentX = p.x;
        drag.currentY = p.y;
    }
    RedrawPenLayer();
}

bool CZR_NuboToolUI_Draw::OnPointerUp(int, int, int)
{
    if (!m_canvas)
        return false;
    if (m_canvas->GetDragMode() == 13)
        FinishClick();
    // FinishClick empties m_pending when it commits, so this only discards a step that was not
    // completed.
    m_pending.reset();
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return false;
}

void CZR_NuboToolUI_Draw::FinishClick()
{
    CZR_NuboObject* path = GetPenPath();
    CZR_NuboSubPath* sub = path ? path->OwnPathList().CurrentSubPath() : nullptr;
    if (!sub)
        return;
    CZR_NuboDocument* document = m_canvas->GetDocument();
    CZR_NuboToolData& data = document->GetToolData();
    const bool moved = m_canvas->GetDragState().penHandleMoved;
    if (!moved)
        if (CZR_NuboPathNode* last = sub->LastNode())
            sub->AddPointAfterCurrent(last->x, last->y, false);
    if (data.clickCount == 0)
        sub->DropFirstSegment();
    const bool closed = path->OwnPathList().CommitEditNode(moved, m_startNode);
    RefreshOutlineBounds(*path);
    // Taken out before Reset, which clears m_pending. In the closing case Reset also applies the
    // default stroke and fill, and it runs before CommitAction ends the step, so the style belongs
    // to the closing click.
    std::unique_ptr<NuboUndoRecorder> action = std::move(m_pending);
    if (closed) {
        m_canvas->SetCursorKind(11, false);
        Reset();
        CommitAction(std::move(action), 0);
    } else {
        CommitAction(std::move(action), 0);
        ++data.clickCount;
        RedrawPenLayer();
    }
}

// A tap has no hover before it, so a move is played first to set the band and the cursor, then a
// complete press and release at the same place.
bool CZR_NuboToolUI_Draw::OnTap(int x, int y, int keys)
{
    OnPointerMove(x, y, keys);
    OnPointerDown(x, y, keys);
    OnPointerMove(x, y, keys);
    OnPointerUp(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_Draw::OnPress(int x, int y, int keys)
{
    OnPointerMove(x, y, keys);
    OnPointerDown(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_Draw::OnDrag(int x, int y, int keys)
{
    OnPointerMove(x, y, keys);
    return true;
}

bool CZR_NuboToolUI_Draw::OnRelease(int x, int y, int keys)
{
    OnPointerUp(x, y, keys);
    return true;
}

// ---- Finishing ----------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Draw::Finish(bool close)
{
    if (!m_canvas)
        return;
    CZR_NuboObject* path = GetPenPath();
    if (path) {
        CZR_NuboPathList& list = path->OwnPathList();
        if (m_suspension)
            list.EndDraw(8);
        else if (list.CurrentSubPath())
            list.EndDraw(close ? CZR_NuboPathList::kEndClose : 0);
        RefreshOutlineBounds(*path);
        // One anchor makes no visible line, so such a path is taken off the page.
        if (list.CountAnchors() <= 1) {
            CZR_NuboDocument* document = m_canvas->GetDocument();
            CZR_NuboPage* page = m_canvas->GetCurrentPage();
            page->GetSelection().DeselectAll();
            const NuboUndoHistory* history = document->GetUndoHistory();
            const bool redoing = history && history->GetUndoState() == kUndoStateRedoPreparing;
            // While the history is preparing a redo the object is left in place; Reset then styles
            // it and lets go of it like a finished path.
            if (!redoing) {
                // The selection lets go of the object before it is deleted, and ForgetPath follows
                // at once, so that Reset finds no path and does not style a deleted object.
                page->GetSelection().Forget(path);
                page->DeleteObject(path, nullptr, nullptr);
                ForgetPath();
            }
            m_canvas->penHoverNode = nullptr;
            m_canvas->nodeHoverNode = nullptr;
            m_canvas->nodeHoverSegment = false;
        }
    }
    Reset();
}

// Returns the tool to its idle state. It uses m_canvas unchecked, so callers must have tested it.
void CZR_NuboToolUI_Draw::Reset()
{
    // Styling has to come before ForgetPath, and the object layer is redrawn after both, so the
    // finished path appears in the saved picture with its final stroke and fill.
    if (CZR_NuboObject* path = GetPenPath()) {
        CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
        style.ApplyStroke(*path);
        style.ApplyFill(*path);
    }
    ForgetPath();
    m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 255);
    if (m_canvas->GetObjectSurface().GetSurface() && m_canvas->GetCompositeSurface().GetSurface())
        m_canvas->GetObjectSurface().PaintOnto(m_canvas->GetCompositeSurface(), 0, 0);
    m_canvas->DrawSelectionOverlay(m_canvas->GetCompositeSurface());
    m_canvas->DrawRulerOverlay(false);
    m_canvas->Flush();
    m_canvas->GetDragState().EndDrag();
    m_pending.reset();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
}

void CZR_NuboToolUI_Draw::CommitPending()
{
    Finish(false);
}

void CZR_NuboToolUI_Draw::OnExecuteKey()
{
    Finish(m_canvas && m_canvas->IsShiftDown());
}

void CZR_NuboToolUI_Draw::OnEnterKey()
{
    Finish(m_canvas && m_canvas->IsShiftDown());
}

void CZR_NuboToolUI_Draw::OnEscapeKey()
{
    Finish(false);
}

// Delete ends the path just as Escape does: what has been drawn stays, unless it has one anchor or
// none.
void CZR_NuboToolUI_Draw::OnDeleteKey()
{
    Finish(false);
}

// ---- Keys ---------------------------------------------------------------------------------------------------------

void CZR_NuboToolUI_Draw::MoveCurrentNode(double dx, double dy)
{
    CZR_NuboSubPath* sub = DrawnSubPath();
    if (!sub)
        return;
    const double step = m_canvas->IsShiftDown() ? 10.0 : 1.0;
    sub->MoveEditNode(dx * step, dy * step);
    if (CZR_NuboObject* path = GetPenPath())
        RefreshOutlineBounds(*path);
    RedrawPenLayer();
}

void CZR_NuboToolUI_Draw::OnArrowLeft()
{
    MoveCurrentNode(-1, 0);
}

void CZR_NuboToolUI_Draw::OnArrowRight()
{
    MoveCurrentNode(1, 0);
}

void CZR_NuboToolUI_Draw::OnArrowUp()
{
    MoveCurrentNode(0, -1);
}

void CZR_NuboToolUI_Draw::OnArrowDown()
{
    MoveCurrentNode(0, 1);
}

void CZR_NuboToolUI_Draw::OnModifierKeys(int flags)
{
    // Control lays the node tool over the pen. The stack test keeps repeated key events from
    // pushing a second one.
    if (m_canvas && (flags & kModifierControl) && m_canvas->GetToolStack().size() <= 1)
        m_canvas->PushNodeTool();
}

// ---- Temporary tools over the pen -------------------------------------------------------------------------------

void CZR_NuboToolUI_Draw::Suspend()
{
    Retain();
    m_suspension = std::make_unique<Suspension>();
    CZR_NuboObject* path = GetPenPath();
    m_suspension->path = path;
    m_suspension->id = path ? path->GetObjectId() : 0;
    CZR_NuboSubPath* first = path ? path->OwnPathList().SubPathAt(0) : nullptr;
    if (first && first->NodeCount() > 3)
        for (size_t i = 0; i < 3; ++i) {
            // Saves the last segment's two controls and its end: with 7 nodes these are nodes 4, 5
            // and 6, stored as x, y pairs in last[0] to last[5].
            const CZR_NuboPathNode* node = first->NodeAt(first->NodeCount() - 3 + i);
            m_suspension->last[2 * i] = node->x;
            m_suspension->last[2 * i + 1] = node->y;
        }
}

void CZR_NuboToolUI_Draw::Resume()
{
    if (!m_suspension)
        return;
    // Moving the record out first ends the suspended state, so GetHeldPath and Finish called from
    // here on treat the tool as active.
    std::unique_ptr<Suspension> record = std::move(m_suspension);
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    if (document) {
        CZR_NuboToolData& data = document->GetToolData();
        // The flag overrides the saved pointer. It is cleared here because SetPenPath leaves it
        // alone when given null.
        if (data.penPathGone) {
            record->path = nullptr;
            data.penPathGone = 0;
        }
        CZR_NuboObject* path =
            IsObjectOnPage(document->GetCurrentPage(), record->path, record->id) ? record->path : nullptr;
        SetPenPath(path);
        if (path && path->OwnPathList().SubPathAt(0)) {
            CZR_NuboPathList& list = path->OwnPathList();
            PointD c1, c2, end;
            // The segment is taken off, the object layer drawn without it, and then put back with
            // the same points. AppendDrawSegment also makes the outline the one being drawn again.
            if (list.TakeLastSegment(c1, c2, end)) {
                // The saved page image must not show the rubber band.
                m_canvas->DrawObjectLayer(m_canvas->GetObjectSurface(), 255);
                list.AppendDrawSegment(c1, c2, end);
                if (CZR_NuboSubPath* sub = list.CurrentSubPath())
                    if (sub->editAnchor)
                        sub->editAnchor->selected = 1;
                // Keeps the count above zero, so the next release does not drop the first segment
                // of an outline already begun.
                ++data.clickCount;
            }
        }
    }
    // Last on purpose: this may give up the final reference, so no member may be used after it.
    Release();
}

void CZR_NuboToolUI_Draw::Deactivate()
{
    m_suspension.reset();
}
