#pragma once
// The edges that cross the sweep line, ordered left to right: an AVL tree whose nodes also form a
// doubly linked neighbour list, with all nodes in one fixed pool that stays dense.

#include <cstdint>
#include <vector>

#include "geometry/livarot/WorkMemory.h"

class Shape;
class SweepEventQueue;
struct SweepCrossing;
class SweepTreeList;

class SweepNode {
public:
    // Where Locate puts a new node.
    enum LOCATE { FOUND_EXACT = 1, FOUND_LEFT_END = 2, FOUND_RIGHT_END = 3, FOUND_BETWEEN = 4 };

    void Init(Shape* shape, int edge, int startPoint);
    void Retarget(Shape* shape, int edge, int startPoint);
    // Descends from this node (the root) to where newNode belongs relative to the point.
    int Locate(double px, double py, const SweepNode* newNode, bool senseFlag, SweepNode*& left,
               SweepNode*& right) const;
    int Insert(SweepTreeList& tree, SweepEventQueue& queue, Shape* result, int resultPoint);
    int InsertNextTo(SweepTreeList& tree, SweepEventQueue& queue, SweepNode* reference, int sourcePoint);
    int Remove(SweepTreeList& tree, SweepEventQueue& queue);
    void DiscardEvents(SweepEventQueue& queue);
    void MoveTo(SweepTreeList& tree, SweepNode* slot);
    void SwapWithRight();

    SweepNode* Leftmost();
    SweepNode* Rightmost();

    // The edge's direction from the end the sweep reaches first to the one it reaches later.
    void SweepDirection(bool rounded, double& x, double& y) const;

    SweepNode* leftNeighbour = nullptr;
    SweepNode* rightNeighbour = nullptr;
    SweepNode* leftChild = nullptr;
    SweepNode* rightChild = nullptr;
    SweepNode* parent = nullptr;
    int32_t balance = 0;
    SweepCrossing* leftEvent = nullptr;
    SweepCrossing* rightEvent = nullptr;
    Shape* shape = nullptr;
    int32_t edge = -1;
    bool sense = true;
    int32_t startPoint = -1;
};

class SweepTreeList {
public:
    explicit SweepTreeList(int capacity);
    ~SweepTreeList();
    SweepTreeList(const SweepTreeList&) = delete;
    SweepTreeList& operator=(const SweepTreeList&) = delete;

    // The next free node of the pool, or null when the pool is exhausted.
    SweepNode* NewNode();
    // Checks the AVL and neighbour invariants; for tests.
    bool IsConsistent() const;

    int capacity = 0;
    int count = 0;
    WorkVector<SweepNode> pool;
    SweepNode* root = nullptr;

    // Links a node as a leaf next to its future neighbours and rebalances; a SweepResult code.
    int LinkNode(SweepNode* node, SweepNode* left, SweepNode* right, int where);
    int UnlinkNode(SweepNode* node);

private:
    void ReplaceChild(SweepNode* parentNode, SweepNode* oldChild, SweepNode* newChild);
    SweepNode* RotateLeft(SweepNode* x);
    SweepNode* RotateRight(SweepNode* x);
    SweepNode* RebalanceAt(SweepNode* x);
    int Height(const SweepNode* node, bool& ok) const;
};
