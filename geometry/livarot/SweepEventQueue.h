#pragma once
// The pending intersections of the sweep: a binary heap over a dense array of event slots, with
// back references both ways so that any event can be removed in logarithmic time.

#include <cstdint>
#include <vector>

#include "geometry/livarot/WorkMemory.h"

class Shape;
class SweepNode;

struct SweepCrossing {
    SweepNode* leftNode = nullptr;
    SweepNode* rightNode = nullptr;
    double x = 0.0;
    double y = 0.0;
    double leftParameter = 0.0;
    double rightParameter = 0.0;
    int32_t heapSlot = -1;
    // The points whose pending counts this event raised, so that removing it lowers exactly those.
    Shape* leftPendingShape = nullptr;
    int32_t leftPendingPoint = -1;
    Shape* rightPendingShape = nullptr;
    int32_t rightPendingPoint = -1;
};

class SweepEventQueue {
public:
    explicit SweepEventQueue(int capacity);
    ~SweepEventQueue();
    SweepEventQueue(const SweepEventQueue&) = delete;
    SweepEventQueue& operator=(const SweepEventQueue&) = delete;

    // Null when the queue is full or a node is missing.
    SweepCrossing* Push(SweepNode* left, SweepNode* right, double x, double y, double leftParameter,
                        double rightParameter);
    bool PeekFirst(SweepNode*& left, SweepNode*& right, double& x, double& y, double& leftParameter,
                   double& rightParameter) const;
    bool PopFirst(SweepNode*& left, SweepNode*& right, double& x, double& y, double& leftParameter,
                  double& rightParameter);
    void Discard(SweepCrossing* event);
    SweepCrossing* First();

    int Count() const { return count; }
    int Capacity() const { return capacity; }

private:
    bool Before(int slotA, int slotB) const;
    void PlaceAt(int heapPosition, int slot);
    bool SiftUp(int heapPosition);
    void SiftDown(int heapPosition);

    int capacity = 0;
    int count = 0;
    WorkVector<SweepCrossing> slots;
    WorkVector<int32_t> heap;
};
