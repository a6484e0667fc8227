// Drawing a path anchor by anchor with the Bezier pen: the sub-path ends with a rubber-band
// segment whose end anchor follows the mouse, and its edit anchor is the anchor being placed.
// The undo items of drawing take the last segment back and put it again.

#include "geometry/path/NuboPathList.h"

#include <cmath>

namespace {

// Both handles of a segment resting this close to their anchors make it a line when committed.
constexpr double kStraightenDistance = 1.0;
// The edit anchor closes the path when committed this close to its first node.
constexpr double kCloseDistance = 10.0;
// Closing needs more nodes than the start segment and one placed segment.
constexpr size_t kNodesBeforeClosing = 6;

std::unique_ptr<CZR_NuboPathNode> Anchor(double x, double y, int32_t type)
{
    return std::make_unique<CZR_NuboPathNode>(x, y, CZR_NuboPathNode::kAnchor, type);
}

std::unique_ptr<CZR_NuboPathNode> Control(double x, double y)
{
    return std::make_unique<CZR_NuboPathNode>(x, y, CZR_NuboPathNode::kControl);
}

// Index just past the node, or the node count when it is not in the sub-path.
size_t IndexAfter(const CZR_NuboSubPath& subPath, const CZR_NuboPathNode* node)
{
    const size_t at = subPath.FindNode(node);
    return at < subPath.NodeCount() ? at + 1 : subPath.NodeCount();
}

bool Within(const CZR_NuboPathNode& a, const CZR_NuboPathNode& b, double distance)
{
    return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < distance;
}

} // namespace

// ---- Sub-path ----------------------------------------------------------------------------------

void CZR_NuboSubPath::BeginDraw(double x, double y)
{
    if (!IsFinitePoint(x, y))
        return;
    AppendNode(Anchor(x, y, CZR_NuboPathNode::kSymmetric));
    AppendNode(Control(x, y));
    AppendNode(Control(x, y));
    AppendNode(Anchor(x, y, CZR_NuboPathNode::kSymmetric));
    editAnchor = LastNode();
    editAnchor->selected = 1;
    controlBox.Set(x, y);
    outlineBox = controlBox;
}

void CZR_NuboSubPath::AppendDrawSegment(double x1, double y1, double x2, double y2, double x, double y)
{
    // A segment needs an anchor to start from.
    const CZR_NuboPathNode* last = LastNode();
    if (!last || last->IsControl() || !IsFinitePoint(x1, y1) || !IsFinitePoint(x2, y2) || !IsFinitePoint(x, y))
        return;
    if (editAnchor)
        editAnchor->selected = 0;
    AppendNode(Control(x1, y1));
    AppendNode(Control(x2, y2));
    AppendNode(Anchor(x, y, CZR_NuboPathNode::kSymmetric));
}

void CZR_NuboSubPath::AddPointAfterCurrent(double x, double y, bool trim)
{
    if (!IsFinitePoint(x, y))
        return;
    if (editAnchor)
        editAnchor->selected = 0;
    if (trim && editAnchor) {
        EraseTail(IndexAfter(*this, editAnchor));
        editAnchor->SetTypeFlags(CZR_NuboPathNode::kCusp);
    }
    CZR_NuboPathNode* anchor = LastNode();
    if (!anchor || anchor->IsControl())
        return;
    editAnchor = anchor;
    anchor->selected = 1;
    // The new segment leaves a symmetric anchor along its incoming handle, mirrored.
    double firstX = x;
    double firstY = y;
    const CZR_NuboPathNode* handle = anchor->prev;
    if (anchor->nodeType == CZR_NuboPathNode::kSymmetric && handle && handle->IsControl()) {
        const double mx = 2.0 * anchor->x - handle->x;
        const double my = 2.0 * anchor->y - handle->y;
        if (IsFinitePoint(mx, my)) {
            firstX = mx;
            firstY = my;
        }
    }
    AppendNode(Control(firstX, firstY));
    AppendNode(Control(x, y));
    AppendNode(Anchor(x, y, CZR_NuboPathNode::kSymmetric));
}

void CZR_NuboSubPath::MoveEditNode(double dx, double dy)
{
    if (!editAnchor || !IsFinitePoint(dx, dy))
        return;
    auto move = [&](CZR_NuboPathNode* node) {
        const double x = node->baseX + dx;
        const double y = node->baseY + dy;
        if (IsFinitePoint(x, y))
            node->SetBoth(x, y);
    };
    move(editAnchor);
    if (editAnchor->next && editAnchor->next->IsControl())
        move(editAnchor->next);
    if (editAnchor->prev && editAnchor->prev->IsControl())
        move(editAnchor->prev);
    RecomputeBounds();
    if (ownerList)
        ownerList->UpdateBounds();
}

CZR_NuboPathNode* CZR_NuboSubPath::CommitEditNode(bool keepCurve, bool allowClosing)
{
    CZR_NuboPathNode* anchor = editAnchor;
    if (!anchor)
        return nullptr;
    controlBox.Widen(anchor->x, anchor->y);
    const size_t before = m_nodes.size();
    if (!keepCurve && before > 4) {
        // A segment whose handles rest on their anchors is a line.
        CZR_NuboPathNode* s = anchor->prev;
        CZR_NuboPathNode* t = s ? s->prev : nullptr;
        CZR_NuboPathNode* u = t ? t->prev : nullptr;
        if (s && t && u && s->IsControl() && t->IsControl() && Within(*t, *u, kStraightenDistance) &&
            Within(*s, *anchor, kStraightenDistance)) {
            const size_t at = FindNode(t);
            m_nodes.erase(m_nodes.begin() + static_cast<long>(at), m_nodes.begin() + static_cast<long>(at + 2));
            Relink();
        }
    }
    const CZR_NuboPathNode* first = FirstNode();
    if (before > kNodesBeforeClosing && allowClosing && first &&
        std::fabs(anchor->baseX - first->baseX) < kCloseDistance &&
        std::fabs(anchor->baseY - first->baseY) < kCloseDistance) {
        closed = 1;
        FinishDraw(true);
        return nullptr;
    }
    return anchor;
}

void CZR_NuboSubPath::FinishDraw(bool trim)
{
    if (trim && editAnchor) {
        editAnchor->selected = 0;
        EraseTail(IndexAfter(*this, editAnchor));
    }
    if (trim && closed) {
        CZR_NuboPathNode* first = FirstAnchor();
        CZR_NuboPathNode* last = LastAnchor();
        if (first && last && first != last) {
            last->x = first->x;
            last->y = first->y;
            last->baseX = first->baseX;
            last->baseY = first->baseY;
        }
    }
    RecomputeBounds();
    editAnchor = nullptr;
}

// ---- Handles ----------------------------------------------------------------------------------------

void CZR_NuboPathNode::MoveHandle(double x, double y, CZR_NuboPathNode* control)
{
    if (!control || !control->IsControl() || !IsFinitePoint(x, y))
        return;
    control->SetBoth(x, y);
    // The searches rely on the control box holding every node.
    auto widen = [](const CZR_NuboPathNode* node) {
        if (node->owner)
            node->owner->controlBox.Widen(node->x, node->y);
    };
    widen(control);
    CZR_NuboPathNode* anchor = nullptr;
    CZR_NuboPathNode* opposite = nullptr;
    if (control->prev && control->prev->IsAnchor()) {
        anchor = control->prev;
        opposite = anchor->prev;
    } else {
        anchor = control->next;
        opposite = anchor ? anchor->next : nullptr;
    }
    if (!anchor || anchor->IsControl() || !opposite || !opposite->IsControl())
        return;
    if (anchor->nodeType == kSymmetric) {
        const double mx = 2.0 * anchor->x - x;
        const double my = 2.0 * anchor->y - y;
        if (IsFinitePoint(mx, my))
            opposite->SetBoth(mx, my);
        widen(opposite);
    } else if (anchor->nodeType == kSmooth) {
        // A handle dragged onto its anchor gives no direction: the opposite one stays.
        const double length = std::hypot(anchor->x - x, anchor->y - y);
        if (!(length > 0.0))
            return;
        const double keep = std::hypot(opposite->x - anchor->x, opposite->y - anchor->y);
        const double ox = anchor->x + keep * (anchor->x - x) / length;
        const double oy = anchor->y + keep * (anchor->y - y) / length;
        if (IsFinitePoint(ox, oy))
            opposite->SetBoth(ox, oy);
        widen(opposite);
    }
}

// ---- Path list ------------------------------------------------------------------------------------
// The list's boxes stay those of all its sub-paths, not only of the one being drawn. Ending the
// current sub-path adds it when it was built point by point and is not in the list yet.

CZR_NuboSubPath* CZR_NuboPathList::BeginDraw(double x, double y)
{
    if (!IsFinitePoint(x, y))
        return nullptr;
    if (m_current) {
        m_current->FinishDraw(true);
        UpdateBounds();
        EndSubPath(0);
    }
    auto drawn = std::make_unique<CZR_NuboSubPath>();
    drawn->BeginDraw(x, y);
    if (!Append(drawn.get()))
        return nullptr;
    m_current = drawn.release();
    return m_current;
}

bool CZR_NuboPathList::IsEditNode(const CZR_NuboPathNode* node) const
{
    return m_current && node && m_current->editAnchor == node;
}

bool CZR_NuboPathList::CommitEditNode(bool keepCurve, bool allowClosing)
{
    if (!m_current || !m_current->editAnchor)
        return false;
    const CZR_NuboPathNode* anchor = m_current->CommitEditNode(keepCurve, allowClosing);
    UpdateBounds();
    if (anchor)
        return false;
    EndSubPath(0);
    return true;
}

void CZR_NuboPathList::EndDraw(int flags)
{
    if (!m_current)
        return;
    if (flags & 8) {
        m_current->RecomputeBounds();
        m_current->editAnchor = nullptr;
    } else {
        m_current->FinishDraw(true);
        if (flags & kEndClose)
            m_current->Close();
    }
    UpdateBounds();
    EndSubPath(0);
}

bool CZR_NuboPathList::SetEditNodeType(int32_t type)
{
    if (!m_current || !m_current->editAnchor)
        return false;
    return m_current->SetNodeType(m_current->editAnchor, type);
}

void CZR_NuboPathList::GetLastPoint(double& x, double& y) const
{
    const CZR_NuboPathNode* last = m_current ? m_current->LastNode() : nullptr;
    x = last ? last->x : 0.0;
    y = last ? last->y : 0.0;
}

bool CZR_NuboPathList::TakeLastSegment(PointD& firstControl, PointD& secondControl, PointD& end)
{
    CZR_NuboSubPath* subPath = m_subPaths.empty() ? nullptr : m_subPaths.front();
    CZR_NuboPathNode* last = subPath ? subPath->LastNode() : nullptr;
    CZR_NuboPathNode* c2 = last ? last->prev : nullptr;
    CZR_NuboPathNode* c1 = c2 ? c2->prev : nullptr;
    if (!last || last->IsControl() || !c2 || !c2->IsControl() || !c1 || !c1->IsControl() || !c1->prev ||
        !MakeDrawnCurrent(subPath))
        return false;
    firstControl = {c1->x, c1->y};
    secondControl = {c2->x, c2->y};
    end = {last->x, last->y};
    CZR_NuboPathNode* start = c1->prev;
    subPath->RemoveLastSegment();
    subPath->editAnchor = start;
    return true;
}

bool CZR_NuboPathList::AppendDrawSegment(const PointD& firstControl, const PointD& secondControl, const PointD& end)
{
    const CZR_NuboSubPath* first = m_subPaths.empty() ? nullptr : m_subPaths.front();
    const CZR_NuboPathNode* last = first ? first->LastNode() : nullptr;
    CZR_NuboSubPath* subPath = last ? last->owner : nullptr;
    if (!subPath || last->IsControl() || !MakeDrawnCurrent(subPath))
        return false;
    const size_t before = subPath->NodeCount();
    subPath->AppendDrawSegment(firstControl.x, firstControl.y, secondControl.x, secondControl.y, end.x, end.y);
    return subPath->NodeCount() > before;
}

bool CZR_NuboPathList::MakeDrawnCurrent(CZR_NuboSubPath* subPath)
{
    if (!subPath || !IsInVector(subPath))
        return false;
    // A sub-path still being built point by point is not in the list and would be lost.
    if (m_current && m_current != subPath && !IsInVector(m_current))
        return false;
    m_current = subPath;
    return true;
}
