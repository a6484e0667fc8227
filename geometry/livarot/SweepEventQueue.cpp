/*
 * Keeps the sweep's crossings ordered by y, then by x, so that the smallest comes out first.
 * Events sit in slots 0 to count - 1 and the heap holds slot numbers, so sifting moves integers
 * while the records stay put. A queued event is linked from its left node's rightEvent and its
 * right node's leftEvent, and raises a pending count at the later end of both edges; Push sets
 * this up and Discard undoes it. Discard may move the last record into the freed slot, so an event
 * pointer kept across a removal may name a different event.
 */
#include "geometry/livarot/SweepEventQueue.h"

#include <algorithm>

#include "geometry/livarot/Shape.h"
#include "geometry/livarot/SweepTree.h"

namespace {

// The end of an edge that the sweep reaches later: the one with the larger index.
int LaterEnd(const Shape* shape, int edge)
{
    const ShapeEdge& e = shape->edges[edge];
    return std::max(e.start, e.end);
}

// A null shape, a negative point or an index beyond the point data is skipped, so Push and Discard
// can call this without checks of their own.
void ChangePending(Shape* shape, int point, int delta)
{
    if (shape == nullptr || point < 0 || !shape->HasPointData() || point >= static_cast<int>(shape->pointData.size()))
        return;
    shape->pointData[point].pending += delta;
}

} // namespace

SweepEventQueue::SweepEventQueue(int initialCapacity) : capacity(std::max(initialCapacity, 0))
{
    // Reserved whole so that events never move; records are made as the queue first grows to them.
    slots.reserve(capacity);
    heap.reserve(capacity);
}

SweepEventQueue::~SweepEventQueue() = default;

// The order is strict: equal points compare false both ways, so sifting stops at a tie. An event
// at x 5, y 2 precedes one at x 1, y 3, because x counts only when y is equal.
bool SweepEventQueue::Before(int slotA, int slotB) const
{
    const SweepCrossing& a = slots[slotA];
    const SweepCrossing& b = slots[slotB];
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Writes both directions together: heap[p] == s must go with slots[s].heapSlot == p, because
// Discard finds the heap position through heapSlot instead of searching.
void SweepEventQueue::PlaceAt(int heapPosition, int slot)
{
    heap[heapPosition] = slot;
    slots[slot].heapSlot = heapPosition;
}

// The result tells Discard whether the entry rose; if it did, no downward pass is needed.
bool SweepEventQueue::SiftUp(int position)
{
    bool moved = false;
    while (position > 0) {
        const int parent = (position - 1) / 2;
        if (!Before(heap[position], heap[parent]))
            break;
        const int slot = heap[position];
        PlaceAt(position, heap[parent]);
        PlaceAt(parent, slot);
        position = parent;
        moved = true;
    }
    return moved;
}

// Swaps with the earlier child, because the one that rises becomes the other's parent. The last
// parent may have one child: with count 4, position 1 has child 3 but no child 4.
void SweepEventQueue::SiftDown(int position)
{
    for (;;) {
        const int first = 2 * position + 1;
        const int second = first + 1;
        if (first >= count)
            return;
        const int slot = heap[position];
        int target = -1;
        if (second < count) {
            if (Before(heap[first], slot))
                target = Before(heap[first], heap[second]) ? first : second;
            else if (Before(heap[second], slot))
                target = second;
        } else if (Before(heap[first], slot)) {
            target = first;
        }
        if (target < 0)
            return;
        PlaceAt(position, heap[target]);
        PlaceAt(target, slot);
        position = target;
    }
}

SweepCrossing* SweepEventQueue::Push(SweepNode* left, SweepNode* right, double x, double y, double leftParameter,
                                     double rightParameter)
{
    // Tested before the older events are discarded, so a refused push leaves the queue unchanged.
    if (count >= capacity || left == nullptr || right == nullptr)
        return nullptr;
    // One event per neighbour pair: whatever either side still holds is stale.
    if (left->rightEvent != nullptr)
        Discard(left->rightEvent);
    // Read only after the first discard, which clears this link if both nodes shared one event and
    // redirects it if the event was moved to another slot.
    if (right->leftEvent != nullptr)
        Discard(right->leftEvent);
    const int slot = count;
    // Records beyond count, left by earlier discards, are reused. Slots and heap grow together,
    // only when count reaches a new high.
    if (slot == static_cast<int>(slots.size())) {
        slots.emplace_back();
        heap.push_back(-1);
    }
    SweepCrossing& event = slots[slot];
    event = SweepCrossing{};
    event.leftNode = left;
    event.rightNode = right;
    event.x = x;
    event.y = y;
    event.leftParameter = leftParameter;
    event.rightParameter = rightParameter;
    // The node may be given another edge while the event waits, as in SwapWithRight, so the point
    // is stored rather than worked out again at removal. For an edge from point 7 to point 3 it is
    // point 7.
    event.leftPendingShape = left->shape;
    event.leftPendingPoint = LaterEnd(left->shape, left->edge);
    event.rightPendingShape = right->shape;
    event.rightPendingPoint = LaterEnd(right->shape, right->edge);
    left->rightEvent = &event;
    right->leftEvent = &event;
    ChangePending(event.leftPendingShape, event.leftPendingPoint, 1);
    ChangePending(event.rightPendingShape, event.rightPendingPoint, 1);
    PlaceAt(count, slot);
    count++;
    SiftUp(count - 1);
    return &event;
}

SweepCrossing* SweepEventQueue::First()
{
    return count > 0 ? &slots[heap[0]] : nullptr;
}

bool SweepEventQueue::PeekFirst(SweepNode*& left, SweepNode*& right, double& x, double& y, double& leftParameter,
                                double& rightParameter) const
{
    if (count <= 0)
        return false;
    const SweepCrossing& event = slots[heap[0]];
    left = event.leftNode;
    right = event.rightNode;
    x = event.x;
    y = event.y;
    leftParameter = event.leftParameter;
    rightParameter = event.rightParameter;
    return true;
}

bool SweepEventQueue::PopFirst(SweepNode*& left, SweepNode*& right, double& x, double& y, double& leftParameter,
                               double& rightParameter)
{
    // The values are copied out first because Discard may overwrite this slot with the last
    // record.
    if (!PeekFirst(left, right, x, y, leftParameter, rightParameter))
        return false;
    Discard(&slots[heap[0]]);
    return true;
}

void SweepEventQueue::Discard(SweepCrossing* event)
{
    if (event == nullptr || count <= 0)
        return;
    // The slot number comes from the address, so event must point into slots. A record at or
    // beyond count is no longer queued and is ignored.
    const int slot = static_cast<int>(event - slots.data());
    if (slot < 0 || slot >= count)
        return;
    if (event->leftNode != nullptr && event->leftNode->rightEvent == event)
        event->leftNode->rightEvent = nullptr;
    if (event->rightNode != nullptr && event->rightNode->leftEvent == event)
        event->rightNode->leftEvent = nullptr;
    ChangePending(event->leftPendingShape, event->leftPendingPoint, -1);
    ChangePending(event->rightPendingShape, event->rightPendingPoint, -1);

    // The heap is repaired before the record is copied, so that the copy carries its final
    // heapSlot. With heap [1, 3, 0, 2], discarding slot 1 first gives [2, 3, 0]; then record 3
    // moves to slot 1 and the heap becomes [2, 1, 0].
    const int position = event->heapSlot;
    const int last = count - 1;
    // The last heap entry fills the freed heap position...
    if (position != last)
        PlaceAt(position, heap[last]);
    // ...and the last slot fills the freed slot, so slots stay dense.
    if (slot != last) {
        slots[slot] = slots[last];
        SweepCrossing& moved = slots[slot];
        heap[moved.heapSlot] = slot;
        if (moved.leftNode != nullptr && moved.leftNode->rightEvent == &slots[last])
            moved.leftNode->rightEvent = &moved;
        if (moved.rightNode != nullptr && moved.rightNode->leftEvent == &slots[last])
            moved.rightNode->leftEvent = &moved;
    }
    count--;
    // The entry that filled the gap may come from another branch, so it can belong above its new
    // parent or below its children. If the removed event was last in the heap, position equals
    // count and nothing needs sifting.
    if (position < count && !SiftUp(position))
        SiftDown(position);
}
