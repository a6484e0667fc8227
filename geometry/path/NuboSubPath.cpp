#include "geometry/path/NuboSubPath.h"

#include "core/SlotPool.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/SegmentWalk.h"

#include <algorithm>
#include <cmath>

namespace {

inline PointD Current(const CZR_NuboPathNode& node)
{
    return {node.x, node.y};
}

void WidenByCubic(PathBox& box, const CZR_NuboPathNode& p0, const CZR_NuboPathNode& p1, const CZR_NuboPathNode& p2,
                  const CZR_NuboPathNode& p3)
{
    double bounds[4];
    CZR_CubicBezier(Current(p0), Current(p1), Current(p2), Current(p3)).GetBoundingBox(bounds);
    box.Widen(bounds[0], bounds[1]);
    box.Widen(bounds[2], bounds[3]);
}

} // namespace

void DeleteNodeVector(NodeVector& nodes)
{
    NodeVector().swap(nodes);
}

void* CZR_NuboSubPath::operator new(std::size_t size)
{
    return nubo::TakeSlot(nubo::SlotPoolId::SubPaths, size);
}

void CZR_NuboSubPath::operator delete(void* pointer, std::size_t size) noexcept
{
    nubo::GiveSlot(nubo::SlotPoolId::SubPaths, size, pointer);
}

CZR_NuboSubPath::~CZR_NuboSubPath()
{
    DeleteNodes();
}

// Access -------------------------------------------------------------------------------------------

CZR_NuboPathNode* CZR_NuboSubPath::FirstAnchor() const
{
    for (const auto& node : m_nodes)
        if (node->IsAnchor())
            return node.get();
    return nullptr;
}

CZR_NuboPathNode* CZR_NuboSubPath::LastAnchor() const
{
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        if ((*it)->IsAnchor())
            return it->get();
    return nullptr;
}

size_t CZR_NuboSubPath::FindNode(const CZR_NuboPathNode* node) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].get() == node)
            return i;
    return m_nodes.size();
}

// Linking ------------------------------------------------------------------------------------------

void CZR_NuboSubPath::Link(std::unique_ptr<CZR_NuboPathNode> node)
{
    CZR_NuboPathNode* last = LastNode();
    node->prev = last;
    node->next = nullptr;
    node->owner = this;
    if (last)
        last->next = node.get();
    // A sub-path is rarely shorter: start at four slots rather than growing through one and two.
    if (m_nodes.capacity() == 0)
        m_nodes.reserve(4);
    m_nodes.push_back(std::move(node));
}

void CZR_NuboSubPath::LinkAt(size_t position, std::unique_ptr<CZR_NuboPathNode> node)
{
    if (position >= m_nodes.size()) {
        Link(std::move(node));
        return;
    }
    CZR_NuboPathNode* after = m_nodes[position].get();
    CZR_NuboPathNode* before = after->prev;
    node->prev = before;
    node->next = after;
    node->owner = this;
    after->prev = node.get();
    if (before)
        before->next = node.get();
    m_nodes.insert(m_nodes.begin() + static_cast<long>(position), std::move(node));
}

void CZR_NuboSubPath::Relink()
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i]->owner = this;
        m_nodes[i]->prev = i > 0 ? m_nodes[i - 1].get() : nullptr;
        m_nodes[i]->next = i + 1 < m_nodes.size() ? m_nodes[i + 1].get() : nullptr;
    }
}

void CZR_NuboSubPath::EraseTail(size_t newSize)
{
    for (size_t i = newSize; i < m_nodes.size(); ++i)
        if (m_nodes[i].get() == editAnchor)
            editAnchor = nullptr;
    m_nodes.resize(newSize);
    if (!m_nodes.empty())
        m_nodes.back()->next = nullptr;
}

void CZR_NuboSubPath::RebuildControlBox()
{
    if (m_nodes.empty()) {
        controlBox = {};
        return;
    }
    controlBox.Set(m_nodes.front()->x, m_nodes.front()->y);
    for (const auto& node : m_nodes)
        controlBox.Widen(node->x, node->y);
}

// Building -----------------------------------------------------------------------------------------

bool CZR_NuboSubPath::MoveTo(double x, double y)
{
    if (!IsFinitePoint(x, y))
        return false;
    Link(std::make_unique<CZR_NuboPathNode>(x, y));
    controlBox.Set(x, y);
    outlineBox = controlBox;
    return true;
}

bool CZR_NuboSubPath::LineTo(double x, double y)
{
    return AppendLineNode(std::make_unique<CZR_NuboPathNode>(x, y));
}

bool CZR_NuboSubPath::AppendLineNode(std::unique_ptr<CZR_NuboPathNode> node)
{
    if (!node || !node->IsFinite())
        return false;
    CZR_NuboPathNode* previous = LastNode();
    const double x = node->x;
    const double y = node->y;
    Link(std::move(node));
    if (!previous) {
        controlBox.Set(x, y);
    } else {
        controlBox.Widen(previous->x, previous->y);
        controlBox.Widen(x, y);
    }
    outlineBox = controlBox;
    return true;
}

bool CZR_NuboSubPath::AppendNode(std::unique_ptr<CZR_NuboPathNode> node)
{
    if (!node || !node->IsFinite())
        return false;
    const bool first = m_nodes.empty();
    const double x = node->x;
    const double y = node->y;
    Link(std::move(node));
    if (first)
        controlBox.Set(x, y);
    else
        controlBox.Widen(x, y);
    return true;
}

bool CZR_NuboSubPath::CubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    return CubicToPoints(std::make_unique<CZR_NuboPathNode>(x1, y1, CZR_NuboPathNode::kControl),
                         std::make_unique<CZR_NuboPathNode>(x2, y2, CZR_NuboPathNode::kControl),
                         std::make_unique<CZR_NuboPathNode>(x, y));
}

bool CZR_NuboSubPath::CubicToPoints(std::unique_ptr<CZR_NuboPathNode> control1,
                                    std::unique_ptr<CZR_NuboPathNode> control2, std::unique_ptr<CZR_NuboPathNode> end)
{
    if (m_nodes.empty() || !control1 || !control2 || !end || !control1->IsFinite() || !control2->IsFinite() ||
        !end->IsFinite())
        return false;
    control1->kind = CZR_NuboPathNode::kControl;
    control2->kind = CZR_NuboPathNode::kControl;
    if (end->IsControl())
        end->kind = CZR_NuboPathNode::kAnchor;
    // The nodes were checked above. The curve lies within its control points, so their box holds
    // it until the bounds are recomputed.
    for (std::unique_ptr<CZR_NuboPathNode>* node : {&control1, &control2, &end}) {
        controlBox.Widen((*node)->x, (*node)->y);
        Link(std::move(*node));
    }
    outlineBox = controlBox;
    return true;
}

bool CZR_NuboSubPath::QuadTo(double controlX, double controlY, double endX, double endY)
{
    const CZR_NuboPathNode* last = LastNode();
    if (!last || !IsFinitePoint(controlX, controlY) || !IsFinitePoint(endX, endY))
        return false;
    constexpr double kTwoThirds = 2.0 / 3.0;
    const double px = last->x;
    const double py = last->y;
    return CubicToPoints(
        std::make_unique<CZR_NuboPathNode>(px + (controlX - px) * kTwoThirds, py + (controlY - py) * kTwoThirds,
                                           CZR_NuboPathNode::kControl),
        std::make_unique<CZR_NuboPathNode>(endX + (controlX - endX) * kTwoThirds, endY + (controlY - endY) * kTwoThirds,
                                           CZR_NuboPathNode::kControl),
        std::make_unique<CZR_NuboPathNode>(endX, endY));
}

long CZR_NuboSubPath::InsertNodeBefore(size_t position, std::unique_ptr<CZR_NuboPathNode> node)
{
    if (!node || !node->IsFinite() || position >= m_nodes.size())
        return -1;
    const double x = node->x;
    const double y = node->y;
    LinkAt(position, std::move(node));
    if (m_nodes.size() == 1)
        controlBox.Set(x, y);
    else
        controlBox.Widen(x, y);
    return static_cast<long>(position);
}

// Removal ------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboPathNode> CZR_NuboSubPath::PopLastNode()
{
    if (m_nodes.empty())
        return nullptr;
    std::unique_ptr<CZR_NuboPathNode> node = std::move(m_nodes.back());
    m_nodes.pop_back();
    if (node->prev)
        node->prev->next = nullptr;
    node->prev = nullptr;
    node->owner = nullptr;
    if (node.get() == editAnchor)
        editAnchor = nullptr;
    return node;
}

bool CZR_NuboSubPath::RemoveLastSegment()
{
    if (m_nodes.size() < 2)
        return false;
    const CZR_NuboPathNode* before = m_nodes.back()->prev;
    if (!before)
        return false;
    if (before->IsAnchor()) {
        EraseTail(m_nodes.size() - 1);
        return true;
    }
    if (!before->prev || !before->prev->IsControl())
        return false; // a lone control point before the last node
    EraseTail(m_nodes.size() - 3);
    return true;
}

void CZR_NuboSubPath::DropFirstSegment()
{
    if (m_nodes.size() < 4)
        return;
    for (size_t i = 0; i < 3; ++i)
        if (m_nodes[i].get() == editAnchor)
            editAnchor = nullptr;
    m_nodes.erase(m_nodes.begin(), m_nodes.begin() + 3);
    m_nodes.front()->prev = nullptr;
}

void CZR_NuboSubPath::DropLeadingControls()
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == 0)
        return;
    for (size_t i = 0; i < first; ++i)
        if (m_nodes[i].get() == editAnchor)
            editAnchor = nullptr;
    m_nodes.erase(m_nodes.begin(), m_nodes.begin() + static_cast<long>(first));
    if (!m_nodes.empty())
        m_nodes.front()->prev = nullptr;
}

void CZR_NuboSubPath::DeleteNodes()
{
    editAnchor = nullptr;
    NodeVector().swap(m_nodes);
}

void CZR_NuboSubPath::ClearNodes()
{
    editAnchor = nullptr;
    m_nodes.clear();
}

void CZR_NuboSubPath::ReplaceNodes(NodeVector nodes)
{
    editAnchor = nullptr;
    m_nodes = std::move(nodes);
    Relink();
}

NodeVector CZR_NuboSubPath::ReleaseNodes()
{
    editAnchor = nullptr;
    NodeVector nodes = std::move(m_nodes);
    m_nodes.clear();
    for (auto& node : nodes) {
        node->prev = node->next = nullptr;
        node->owner = nullptr;
    }
    return nodes;
}

// Shape and copies ---------------------------------------------------------------------------------

CZR_NuboPathNode* CZR_NuboSubPath::Close()
{
    if (closed)
        return nullptr;
    CZR_NuboPathNode* first = FirstAnchor();
    CZR_NuboPathNode* last = LastAnchor();
    if (!first || !last || first == last)
        return nullptr;
    CZR_NuboPathNode* appended = nullptr;
    if (first->x != last->x || first->y != last->y) {
        auto node = std::make_unique<CZR_NuboPathNode>(first->x, first->y);
        node->baseX = first->baseX;
        node->baseY = first->baseY;
        appended = node.get();
        LinkAt(FindNode(last) + 1, std::move(node));
    } else {
        last->x = first->x;
        last->y = first->y;
        last->baseX = first->baseX;
        last->baseY = first->baseY;
    }
    closed = 1;
    return appended;
}

CZR_NuboPathNode* CZR_NuboSubPath::CloseWithin(double tolerance)
{
    if (closed)
        return nullptr;
    const CZR_NuboPathNode* first = FirstAnchor();
    const CZR_NuboPathNode* last = LastAnchor();
    if (first && last && first != last && std::isfinite(tolerance) && tolerance > 0.0 &&
        std::fabs(first->x - last->x) <= tolerance && std::fabs(first->y - last->y) <= tolerance) {
        closed = 1;
        return nullptr;
    }
    return Close();
}

bool CZR_NuboSubPath::CloseIfEndsMeet()
{
    closed = 0;
    if (m_nodes.empty())
        return false;
    const CZR_NuboPathNode* first = m_nodes.front().get();
    const CZR_NuboPathNode* last = m_nodes.back().get();
    if (!(std::fabs(first->baseX - last->baseX) < 0.5 && std::fabs(first->baseY - last->baseY) < 0.5))
        return false;
    closed = 1;
    // Drop a tail that does not move away from the end: anchors within 0.1 of the original end,
    // or a final curve whose second handle sits on its start.
    const double endX = last->baseX;
    const double endY = last->baseY;
    while (m_nodes.size() >= 2) {
        const CZR_NuboPathNode* before = m_nodes[m_nodes.size() - 2].get();
        if (before->IsAnchor()) {
            if (std::fabs(before->baseX - endX) < 0.1 && std::fabs(before->baseY - endY) < 0.1) {
                EraseTail(m_nodes.size() - 1);
                continue;
            }
            break;
        }
        if (m_nodes.size() >= 4) {
            const CZR_NuboPathNode* c1 = m_nodes[m_nodes.size() - 3].get();
            const CZR_NuboPathNode* s = m_nodes[m_nodes.size() - 4].get();
            if (c1->IsControl() && s->IsAnchor() && std::fabs(before->baseX - s->x) < 0.1 &&
                std::fabs(before->baseY - s->y) < 0.1)
                EraseTail(m_nodes.size() - 3);
        }
        break;
    }
    return true;
}

void CZR_NuboSubPath::Reverse()
{
    std::reverse(m_nodes.begin(), m_nodes.end());
    Relink();
}

std::unique_ptr<CZR_NuboSubPath> CZR_NuboSubPath::Copy(int flags) const
{
    if ((flags & kCopySkipHole) && role == kRoleHole)
        return nullptr;
    auto copy = std::make_unique<CZR_NuboSubPath>();
    copy->m_nodes.reserve(m_nodes.size());
    const bool baseFromCurrent = (flags & kCopyBaseFromCurrent) != 0;
    for (const auto& node : m_nodes) {
        auto clone = std::make_unique<CZR_NuboPathNode>(node->x, node->y, int32_t(node->kind), int32_t(node->nodeType));
        clone->baseX = baseFromCurrent ? node->x : node->baseX;
        clone->baseY = baseFromCurrent ? node->y : node->baseY;
        copy->Link(std::move(clone));
    }
    copy->role = role;
    copy->closed = closed;
    copy->pierce = pierce;
    copy->controlBox = controlBox;
    copy->outlineBox = outlineBox;
    return copy;
}

std::unique_ptr<CZR_NuboSubPath> CZR_NuboSubPath::CopyFromBase() const
{
    auto copy = std::make_unique<CZR_NuboSubPath>();
    copy->m_nodes.reserve(m_nodes.size());
    for (const auto& node : m_nodes)
        copy->Link(
            std::make_unique<CZR_NuboPathNode>(node->baseX, node->baseY, int32_t(node->kind), int32_t(node->nodeType)));
    copy->RebuildControlBox();
    copy->colour = colour;
    copy->closed = closed;
    copy->pierce = pierce;
    copy->role = kRoleOuter;
    return copy;
}

// Bounds and measures ------------------------------------------------------------------------------

void CZR_NuboSubPath::RecomputeBounds()
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == m_nodes.size()) {
        controlBox = {};
        outlineBox = {};
        return;
    }
    controlBox.Set(m_nodes[first]->x, m_nodes[first]->y);
    outlineBox = controlBox;
    WalkSegments(
        m_nodes, first,
        [&](size_t i) {
            controlBox.Widen(m_nodes[i]->x, m_nodes[i]->y);
            outlineBox.Widen(m_nodes[i]->x, m_nodes[i]->y);
        },
        [&](size_t i) {
            for (size_t k = i; k < i + 3; ++k)
                controlBox.Widen(m_nodes[k]->x, m_nodes[k]->y);
            WidenByCubic(outlineBox, *m_nodes[i - 1], *m_nodes[i], *m_nodes[i + 1], *m_nodes[i + 2]);
        });
}

void CZR_NuboSubPath::GetOutlineBounds(PathBox& box) const
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == m_nodes.size()) {
        box = {};
        return;
    }
    box.Set(m_nodes[first]->x, m_nodes[first]->y);
    WalkSegments(
        m_nodes, first, [&](size_t i) { box.Widen(m_nodes[i]->x, m_nodes[i]->y); },
        [&](size_t i) { WidenByCubic(box, *m_nodes[i - 1], *m_nodes[i], *m_nodes[i + 1], *m_nodes[i + 2]); });
}

void CZR_NuboSubPath::UpdateBounds()
{
    RecomputeBounds();
    if (ownerList)
        ownerList->UpdateBounds();
}

double CZR_NuboSubPath::GetLength() const
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first == m_nodes.size())
        return 0.0;
    double total = 0.0;
    WalkSegments(
        m_nodes, first, [&](size_t i) { total += PointDistance(Current(*m_nodes[i - 1]), Current(*m_nodes[i])); },
        [&](size_t i) {
            CZR_CubicBezier curve(Current(*m_nodes[i - 1]), Current(*m_nodes[i]), Current(*m_nodes[i + 1]),
                                  Current(*m_nodes[i + 2]));
            total += curve.Length();
        });
    return total;
}

bool CZR_NuboSubPath::Encloses(CZR_NuboSubPath& inner) const
{
    if (!closed)
        return false;
    const PathBox& o = outlineBox;
    const PathBox& i = inner.outlineBox;
    const bool inside = !(o.minX > i.minX || i.maxX > o.maxX || o.minY > i.minY || i.maxY > o.maxY);
    const bool close = std::fabs(o.minX - i.minX) <= 20.0 && std::fabs(o.maxX - i.maxX) <= 20.0 &&
                       std::fabs(o.minY - i.minY) <= 20.0 && std::fabs(o.maxY - i.maxY) <= 20.0;
    if (!inside && !close)
        return false;
    NodeVector outerPolygon;
    NodeVector innerPolygon;
    FlattenToNodes(outerPolygon, false, 1.0, 5.0);
    inner.FlattenToNodes(innerPolygon, false, 1.0, 5.0);
    if (innerPolygon.empty()) {
        inner.role = kRoleHole;
        return true;
    }
    const size_t n = outerPolygon.size();
    for (const auto& point : innerPolygon) {
        const double x = point->x;
        const double y = point->y;
        bool in = false;
        for (size_t k = 0; k < n; ++k) {
            const CZR_NuboPathNode& p = *outerPolygon[k == 0 ? n - 1 : k - 1];
            const CZR_NuboPathNode& q = *outerPolygon[k];
            if (((y >= p.y && y < q.y) || (y >= q.y && y < p.y)) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x)
                in = !in;
        }
        if (!in)
            return false;
    }
    inner.role = kRoleHole;
    return true;
}
