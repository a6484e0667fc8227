// Node types and deleting nodes: converting an anchor rebuilds the handles around it, turning
// adjoining lines into curves where the type needs handles.

#include "geometry/math/PointHelpers.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>

namespace {

inline PointD At(const CZR_NuboPathNode* node)
{
    return {node->x, node->y};
}

// Writes both pairs; a point that is not finite (coordinates near the limits of a double) leaves
// the node where it is.
void Place(CZR_NuboPathNode* node, const PointD& p)
{
    if (node && IsFinitePoint(p.x, p.y))
        node->SetBoth(p.x, p.y);
}

// base + distance in the direction from `from` to `towards`; base when they coincide.
PointD Along(const PointD& base, const PointD& from, const PointD& towards, double distance)
{
    PointD out;
    PointAlongDirection(from, towards, base, out, distance);
    return out;
}

std::unique_ptr<CZR_NuboPathNode> NewControl(const PointD& p, const PointD& fallback)
{
    const PointD at = IsFinitePoint(p.x, p.y) ? p : fallback;
    return std::make_unique<CZR_NuboPathNode>(at.x, at.y, CZR_NuboPathNode::kControl);
}

} // namespace

void CZR_NuboPathNode::SetTypeFlags(int32_t type)
{
    nodeType = type;
    const uint8_t shownFlag = type == kCorner ? 0 : 1;
    if (prev && prev->IsControl())
        prev->shown = shownFlag;
    if (next && next->IsControl())
        next->shown = shownFlag;
}

bool CZR_NuboSubPath::SetNodeType(CZR_NuboPathNode* anchor, int32_t type)
{
    if (!anchor || anchor->IsControl() || m_nodes.size() < 3 || anchor->owner != this ||
        FindNode(anchor) == m_nodes.size() || type < CZR_NuboPathNode::kCusp || type > CZR_NuboPathNode::kSymmetric)
        return false;
    // B is where the incoming side ends and P4 where the outgoing side starts: the anchor itself,
    // or on a closed outline's first or last node, the last and the first node, which together
    // stand for the joint of the last and the first segment. An open outline's end has one side.
    CZR_NuboPathNode* b = anchor;
    CZR_NuboPathNode* p4 = anchor;
    if ((!anchor->prev || !anchor->next) && closed) {
        b = LastNode();
        p4 = FirstNode();
        if (b->IsControl() || p4->IsControl())
            return false;
    }
    CZR_NuboPathNode* c = b->prev;
    CZR_NuboPathNode* f = p4->next;
    const PointD bp = At(b);
    const PointD p4p = At(p4);

    // Inserting keeps the pointers valid; positions come from the node being inserted before.
    auto insertBefore = [&](CZR_NuboPathNode* before, const PointD& p, const PointD& fallback) {
        InsertNodeBefore(FindNode(before), NewControl(p, fallback));
    };

    switch (type) {
    case CZR_NuboPathNode::kCorner:
        if (f && f->IsControl())
            Place(f, p4p);
        if (c && c->IsControl())
            Place(c, bp);
        break;
    case CZR_NuboPathNode::kCusp:
        if (c && c->IsAnchor()) {
            const PointD cp = At(c);
            const double length = PointDistance(bp, cp);
            insertBefore(b, Along(bp, bp, cp, 0.75 * length), bp);
            insertBefore(b, Along(bp, bp, cp, 0.25 * length), bp);
        }
        if (f && f->IsAnchor()) {
            const PointD fp = At(f);
            const double length = PointDistance(p4p, fp);
            insertBefore(f, Along(p4p, p4p, fp, 0.25 * length), p4p);
            insertBefore(f, Along(p4p, p4p, fp, 0.75 * length), p4p);
        } else if (f) {
            Place(f, p4p);
        }
        break;
    default: {
        if (!c || !f)
            break; // the end of an open outline has nothing to line its handle up with
        const bool symmetric = type == CZR_NuboPathNode::kSymmetric;
        CZR_NuboPathNode* pa = b->PrevAnchor();
        CZR_NuboPathNode* na = p4->NextAnchor();
        PointD u{};
        double din = 0.0;
        double dout = 0.0;
        if (pa && na) {
            const double chord = PointDistance(At(pa), At(na));
            if (chord > 0.0)
                u = {(na->x - pa->x) / chord, (na->y - pa->y) / chord};
            din = PointDistance(At(pa), bp) / 3.0;
            dout = symmetric ? din : PointDistance(At(na), p4p) / 3.0;
        }
        const PointD inHandle{bp.x - din * u.x, bp.y - din * u.y};
        const PointD outHandle{p4p.x + dout * u.x, p4p.y + dout * u.y};
        const PointD cp = At(c);
        if (c->IsControl() && f->IsControl()) {
            if (!(cp == bp)) {
                if (symmetric) {
                    Place(f, {p4p.x + bp.x - cp.x, p4p.y + bp.y - cp.y});
                } else {
                    // The outgoing handle turns onto the line of the incoming one, keeping its length.
                    Place(f, Along(p4p, cp, bp, PointDistance(At(f), p4p)));
                }
            } else if (pa && na) {
                Place(c, inHandle);
                Place(f, outHandle);
            }
        } else if (c->IsControl()) {
            // Curve in, line out: the line becomes a curve whose first handle continues the incoming one.
            if (!(cp == bp)) {
                insertBefore(f, Along(p4p, cp, p4p, PointDistance(cp, bp)), p4p);
                insertBefore(f, At(na), p4p);
            } else if (pa && na) {
                Place(c, inHandle);
                insertBefore(f, outHandle, p4p);
                insertBefore(f, At(na), p4p);
            }
        } else if (f->IsControl()) {
            // Line in, curve out: the line becomes a curve whose last handle continues the outgoing one.
            if (pa) {
                insertBefore(b, At(pa), bp);
                insertBefore(b, Along(bp, At(f), bp, PointDistance(At(f), p4p)), bp);
            }
        } else if (pa && na) {
            insertBefore(b, At(pa), bp);
            insertBefore(b, inHandle, bp);
            insertBefore(f, outHandle, p4p);
            insertBefore(f, At(na), p4p);
        }
        break;
    }
    }

    b->SetTypeFlags(type);
    if (p4 != b)
        p4->SetTypeFlags(type);
    RecomputeBounds();
    if (ownerList)
        ownerList->UpdateBounds();
    return true;
}

bool CZR_NuboSubPath::DeleteNode(CZR_NuboPathNode* node)
{
    // Control points belong to their segment: they go with the anchors that use them.
    if (!node || node->IsControl() || node->owner != this)
        return false;
    const size_t index = FindNode(node);
    if (index == m_nodes.size() || (!node->prev && !node->next))
        return false;
    const size_t n = m_nodes.size();
    auto isControl = [&](size_t i) { return i < n && m_nodes[i]->IsControl(); };
    auto isAnchor = [&](size_t i) { return i < n && m_nodes[i]->IsAnchor(); };
    // The range [from, to) of nodes to delete; refused when the layout around the node is not
    // that of a well-formed outline.
    size_t from = index;
    size_t to = index + 1;
    enum { kInterior, kFirst, kLast } where = kInterior;
    if (index == 0) {
        where = kFirst;
        if (isControl(1)) {
            if (!isControl(2) || !isAnchor(3))
                return false;
            to = 3;
        }
    } else if (index == n - 1) {
        where = kLast;
        if (isControl(index - 1)) {
            if (index < 3 || !isControl(index - 2) || !isAnchor(index - 3))
                return false;
            from = index - 2;
        }
    } else {
        const bool curveIn = isControl(index - 1);
        const bool curveOut = isControl(index + 1);
        if (curveIn && (index < 3 || !isControl(index - 2) || !isAnchor(index - 3)))
            return false;
        if (curveOut && (!isControl(index + 2) || !isAnchor(index + 3)))
            return false;
        if (curveIn && curveOut) {
            from = index - 1; // the merged curve keeps the outer handles
            to = index + 2;
        } else if (curveOut) {
            to = index + 3;
        } else if (curveIn) {
            from = index - 2;
        }
    }
    for (size_t i = from; i < to; ++i)
        if (m_nodes[i].get() == editAnchor)
            editAnchor = nullptr;
    m_nodes.erase(m_nodes.begin() + static_cast<long>(from), m_nodes.begin() + static_cast<long>(to));
    Relink();
    if (closed && !m_nodes.empty()) {
        if (where == kFirst)
            Place(LastNode(), At(FirstNode()));
        else if (where == kLast)
            Place(FirstNode(), At(LastNode()));
    }
    return true;
}
