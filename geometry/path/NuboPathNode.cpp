#include "geometry/path/NuboPathNode.h"

#include "core/SlotPool.h"

#include <cmath>
#include <new>

// Paths hold nodes by the million: every byte here is megabytes there.
static_assert(sizeof(CZR_NuboPathNode) == 64);

void* CZR_NuboPathNode::operator new(std::size_t size)
{
    // A larger derived record is not the pool's size.
    if (size != sizeof(CZR_NuboPathNode))
        return ::operator new(size);
    return nubo::TakeSlot(nubo::SlotPoolId::PathNodes, size);
}

void CZR_NuboPathNode::operator delete(void* pointer, std::size_t size) noexcept
{
    if (size != sizeof(CZR_NuboPathNode))
        ::operator delete(pointer);
    else
        nubo::GiveSlot(nubo::SlotPoolId::PathNodes, size, pointer);
}

bool CZR_NuboPathNode::IsFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(baseX) && std::isfinite(baseY);
}

CZR_NuboPathNode* FindAnchorBackward(CZR_NuboPathNode* node)
{
    while (node && node->IsControl())
        node = node->prev;
    return node;
}

CZR_NuboPathNode* FindAnchorForward(CZR_NuboPathNode* node)
{
    while (node && node->IsControl())
        node = node->next;
    return node;
}

CZR_NuboPathNode* CZR_NuboPathNode::PrevAnchor() const
{
    if (!prev || prev->IsAnchor())
        return prev;
    return FindAnchorBackward(prev);
}

CZR_NuboPathNode* CZR_NuboPathNode::NextAnchor() const
{
    if (!next || next->IsAnchor())
        return next;
    return FindAnchorForward(next);
}

bool CZR_NuboPathNode::TouchesCurve() const
{
    if (IsControl())
        return false;
    if (prev && prev->IsControl() && prev->prev && prev->prev->IsControl())
        return true;
    if (next && next->IsControl() && next->next && next->next->IsControl())
        return true;
    return prev && next && prev->IsControl() && next->IsControl();
}
