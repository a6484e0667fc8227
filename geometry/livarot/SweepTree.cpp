/*
 * Holds the edges that cross the sweep line in left-to-right order, as a height-balanced tree
 * whose nodes are also chained to their neighbours. An insertion finds the adjacent pair around
 * the new edge, by a search from the root or a walk from a reference node, discards the events
 * between that pair, then links the node and rebalances. Removal drops the node's events, unlinks
 * it and moves the pool's last node into the gap, so the nodes in use stay at 0 to count - 1. A
 * node's address can therefore change when another is removed; MoveTo repairs the tree links,
 * events and source data that refer to it.
 */
#include "geometry/livarot/SweepTree.h"

#include <algorithm>
#include <cmath>

#include "geometry/livarot/Shape.h"
#include "geometry/livarot/SweepEventQueue.h"

namespace {

// Once a node goes between left and right they are no longer neighbours, so a crossing queued for
// them no longer applies. A shared event is cleared from both nodes by the first Discard, and the
// second test then finds null.
void DiscardShared(SweepEventQueue& queue, SweepNode* left, SweepNode* right)
{
    if (left != nullptr && left->rightEvent != nullptr)
        queue.Discard(left->rightEvent);
    if (right != nullptr && right->leftEvent != nullptr)
        queue.Discard(right->leftEvent);
}

} // namespace

void SweepNode::Init(Shape* newShape, int newEdge, int newStartPoint)
{
    leftNeighbour = rightNeighbour = nullptr;
    leftChild = rightChild = parent = nullptr;
    balance = 0;
    leftEvent = rightEvent = nullptr;
    Retarget(newShape, newEdge, newStartPoint);
}

void SweepNode::Retarget(Shape* newShape, int newEdge, int newStartPoint)
{
    shape = newShape;
    edge = newEdge;
    startPoint = newStartPoint;
    // True when the edge runs from the lower point index to the higher, which is the direction of
    // the sweep. A negative edge gives false without a lookup.
    sense = shape != nullptr && edge >= 0 && shape->edges[edge].start < shape->edges[edge].end;
}

void SweepNode::SweepDirection(bool rounded, double& x, double& y) const
{
    const ShapeEdge& e = shape->edges[edge];
    if (rounded) {
        x = shape->edgeData[edge].roundedDx;
        y = shape->edgeData[edge].roundedDy;
    } else {
        x = e.dx;
        y = e.dy;
    }
    // Turned to run from the lower point index to the higher, so directions of different edges can
    // be compared whichever way each is stored. An edge from point 7 to point 3 with direction (2,
    // -5) yields (-2, 5).
    if (e.start > e.end) {
        x = -x;
        y = -y;
    }
}

SweepNode* SweepNode::Leftmost()
{
    SweepNode* node = this;
    while (node->leftChild != nullptr)
        node = node->leftChild;
    return node;
}

SweepNode* SweepNode::Rightmost()
{
    SweepNode* node = this;
    while (node->rightChild != nullptr)
        node = node->rightChild;
    return node;
}

// Walks down the tree by the side of each edge on which the point lies, until the child it needs
// is missing. The neighbour chain then supplies the other half of the pair, so left and right are
// adjacent on return, with null beyond either end.
int SweepNode::Locate(double px, double py, const SweepNode* newNode, bool senseFlag, SweepNode*& left,
                      SweepNode*& right) const
{
    const SweepNode* node = this;
    for (;;) {
        double bx, by;
        node->SweepDirection(true, bx, by);
        const ShapePointData& origin = node->shape->pointData[node->shape->edges[node->edge].start];
        // Negative means left of the edge, positive means right. For an edge from (0, 0) with
        // direction (0, 1), the point (3, 5) gives 3 * 1 - 5 * 0 = 3, so the search goes right.
        double s = (px - origin.roundedX) * by - (py - origin.roundedY) * bx;
        if (std::fabs(s) < 1e-6) {
            // On the edge's line: the new edge's direction decides which side it goes below the point.
            double nx, ny;
            newNode->SweepDirection(true, nx, ny);
            // With senseFlag set, the sign keeps the meaning used above: a new direction (1, 1)
            // against (0, 1) gives 1, to the right. Clearing the flag mirrors the choice.
            s = senseFlag ? nx * by - ny * bx : bx * ny - by * nx;
            if (s == 0.0) {
                // For parallel edges the dot product decides: the same direction goes right, the
                // opposite goes left. An exact match is reported only if this is zero too, as with
                // an edge of zero length.
                s = nx * bx + ny * by;
                if (s == 0.0) {
                    left = const_cast<SweepNode*>(node);
                    right = node->rightNeighbour;
                    return FOUND_EXACT;
                }
            }
        }
        if (s < 0.0) {
            if (node->leftChild != nullptr) {
                node = node->leftChild;
                continue;
            }
            // This node has no left child, so the gap is directly to its left and its left
            // neighbour closes the pair.
            right = const_cast<SweepNode*>(node);
            left = node->leftNeighbour;
            return left != nullptr ? FOUND_BETWEEN : FOUND_LEFT_END;
        }
        if (node->rightChild != nullptr) {
            node = node->rightChild;
            continue;
        }
        left = const_cast<SweepNode*>(node);
        right = node->rightNeighbour;
        return right != nullptr ? FOUND_BETWEEN : FOUND_RIGHT_END;
    }
}

int SweepNode::Insert(SweepTreeList& tree, SweepEventQueue& queue, Shape* result, int resultPoint)
{
    if (tree.root == nullptr)
        return tree.LinkNode(this, nullptr, nullptr, 0);
    const ShapePointData& point = result->pointData[resultPoint];
    SweepNode* left = nullptr;
    SweepNode* right = nullptr;
    const int where = tree.root->Locate(point.roundedX, point.roundedY, this, true, left, right);
    // At either end of the line the new edge separates no pair, so no event has to go.
    if (where == FOUND_EXACT || where == FOUND_BETWEEN)
        DiscardShared(queue, left, right);
    return tree.LinkNode(this, left, right, where);
}

// With a reference node, the place is found by walking the neighbour chain among edges through the
// same point, comparing unrounded directions. Without one it searches from the root as Insert
// does, but takes the point from this node's own shape.
int SweepNode::InsertNextTo(SweepTreeList& tree, SweepEventQueue& queue, SweepNode* reference, int sourcePoint)
{
    if (tree.root == nullptr)
        return tree.LinkNode(this, nullptr, nullptr, 0);
    const ShapePointData& source = shape->pointData[sourcePoint];
    if (reference == nullptr) {
        SweepNode* left = nullptr;
        SweepNode* right = nullptr;
        const int where = tree.root->Locate(source.roundedX, source.roundedY, this, true, left, right);
        if (where == FOUND_EXACT || where == FOUND_BETWEEN)
            DiscardShared(queue, left, right);
        return tree.LinkNode(this, left, right, where);
    }
    double dx, dy;
    SweepDirection(false, dx, dy);
    // Positive when the new edge leaves to the left of the node's edge, negative when to the
    // right. A node direction (0, 1) and a new direction (1, 1) give 0 * 1 - 1 * 1 = -1, to the
    // right.
    auto crossWith = [&](const SweepNode* node) {
        double rx, ry;
        node->SweepDirection(false, rx, ry);
        return rx * dy - ry * dx;
    };
    // Within one shape the point index settles it; between shapes indices are unrelated, so
    // rounded coordinates must match exactly. The walk stops at the first edge that fails this,
    // because direction alone gives no order for edges that do not meet at the point.
    auto passes = [&](const SweepNode* node) {
        const ShapeEdge& e = node->shape->edges[node->edge];
        if (node->shape == shape)
            return e.start == sourcePoint || e.end == sourcePoint;
        for (int end : {e.start, e.end}) {
            const ShapePointData& p = node->shape->pointData[end];
            if (p.roundedX == source.roundedX && p.roundedY == source.roundedY)
                return true;
        }
        return false;
    };
    SweepNode* left = reference;
    SweepNode* right = reference->rightNeighbour;
    const double c = crossWith(reference);
    // Moves left past edges that lie to the right of the new one. An edge with the same direction
    // gives zero and stops the walk, so the new edge ends up to its right.
    if (c > 0.0) {
        for (SweepNode* node = reference; node != nullptr && passes(node) && crossWith(node) > 0.0;
             node = node->leftNeighbour) {
            right = node;
            left = node->leftNeighbour;
        }
    } else if (c < 0.0) {
        // Here zero continues the walk, so edges with the same direction are passed and the new
        // edge again lands to their right. A zero against the reference itself skips both walks
        // and places the node directly after it.
        for (SweepNode* node = reference->rightNeighbour; node != nullptr && passes(node) && crossWith(node) <= 0.0;
             node = node->rightNeighbour) {
            left = node;
            right = node->rightNeighbour;
        }
    }
    int where = FOUND_BETWEEN;
    // Only the leftward walk can run off the left end, and then right is the first node; left and
    // right are never both null, since one is always an existing node.
    if (left == nullptr)
        where = FOUND_LEFT_END;
    else if (right == nullptr)
        where = FOUND_RIGHT_END;
    if (where == FOUND_BETWEEN)
        DiscardShared(queue, left, right);
    return tree.LinkNode(this, left, right, where);
}

void SweepNode::DiscardEvents(SweepEventQueue& queue)
{
    if (leftEvent != nullptr)
        queue.Discard(leftEvent);
    // Read after the first discard because that may have moved this event to another slot and
    // updated the pointer.
    if (rightEvent != nullptr)
        queue.Discard(rightEvent);
    leftEvent = rightEvent = nullptr;
}

// The node must belong to this tree's pool, as its index is taken from its address. Afterwards
// this address may hold what was the last node, so pointers to either need to be fetched again.
int SweepNode::Remove(SweepTreeList& tree, SweepEventQueue& queue)
{
    const int index = static_cast<int>(this - tree.pool.data());
    if (index < 0 || index >= tree.count)
        return SWEEP_REMOVAL_ERROR;
    // Done while the node still has its edge and address, since the events refer back to it.
    DiscardEvents(queue);
    if (shape != nullptr && shape->HasSweepSourceData() && shape->sweepSourceData[edge].treeNode == this)
        shape->sweepSourceData[edge].treeNode = nullptr;
    const int result = tree.UnlinkNode(this);
    SweepNode* last = &tree.pool[tree.count - 1];
    // Moved only after unlinking, when no neighbour, parent or child link of the last node can
    // still name the slot being overwritten. With 5 nodes in use, removing node 1 moves node 4
    // into its place and leaves 4 in use.
    if (last != this)
        last->MoveTo(tree, this);
    tree.count--;
    return result;
}

void SweepNode::MoveTo(SweepTreeList& tree, SweepNode* slot)
{
    if (slot == this)
        return;
    *slot = *this;
    if (slot->leftNeighbour != nullptr)
        slot->leftNeighbour->rightNeighbour = slot;
    if (slot->rightNeighbour != nullptr)
        slot->rightNeighbour->leftNeighbour = slot;
    // This object still holds its old address, so comparing with it shows which child link, or the
    // root, has to be redirected.
    if (slot->parent != nullptr) {
        if (slot->parent->leftChild == this)
            slot->parent->leftChild = slot;
        else if (slot->parent->rightChild == this)
            slot->parent->rightChild = slot;
    } else if (tree.root == this) {
        tree.root = slot;
    }
    if (slot->leftChild != nullptr)
        slot->leftChild->parent = slot;
    if (slot->rightChild != nullptr)
        slot->rightChild->parent = slot;
    // The event on a node's left has that node as its right member, and the other way round, so
    // the sides cross over here.
    if (slot->leftEvent != nullptr)
        slot->leftEvent->rightNode = slot;
    if (slot->rightEvent != nullptr)
        slot->rightEvent->leftNode = slot;
    if (shape != nullptr && shape->HasSweepSourceData() && shape->sweepSourceData[edge].treeNode == this)
        shape->sweepSourceData[edge].treeNode = slot;
}

// Exchanges the edges held by two adjacent nodes instead of moving the nodes, so tree links,
// neighbours and balances stay valid. Queued events stay with their nodes and are not exchanged.
void SweepNode::SwapWithRight()
{
    SweepNode* other = rightNeighbour;
    if (other == nullptr)
        return;
    std::swap(shape, other->shape);
    std::swap(edge, other->edge);
    std::swap(startPoint, other->startPoint);
    std::swap(sense, other->sense);
    // The swap is already done, so each node is recorded under the edge it now holds.
    if (shape != nullptr && shape->HasSweepSourceData())
        shape->sweepSourceData[edge].treeNode = this;
    if (other->shape != nullptr && other->shape->HasSweepSourceData())
        other->shape->sweepSourceData[other->edge].treeNode = other;
}

// The pool's storage is reserved whole, so nodes never move when it fills, but records are made only
// as the sweep first needs them: few edges cross the sweep line at once, and touching a record for
// every edge of a large input would cost more than the sweep itself.
SweepTreeList::SweepTreeList(int initialCapacity) : capacity(std::max(initialCapacity, 0))
{
    pool.reserve(capacity);
}

SweepTreeList::~SweepTreeList() = default;

SweepNode* SweepTreeList::NewNode()
{
    // Null when the pool is full. The node counts as in use from here on, before it is linked, so
    // IsConsistent reports false until then.
    if (count >= capacity)
        return nullptr;
    // A record is made only when count reaches a new high; otherwise one freed earlier is reset
    // and reused.
    if (count == static_cast<int>(pool.size()))
        pool.emplace_back();
    SweepNode* node = &pool[count++];
    *node = SweepNode{};
    return node;
}

// A null parent means oldChild was the root. If oldChild is not the left child it is taken to be
// the right one, so it must really be a child of parentNode. Its own links are left for the caller
// to change.
void SweepTreeList::ReplaceChild(SweepNode* parentNode, SweepNode* oldChild, SweepNode* newChild)
{
    if (parentNode == nullptr)
        root = newChild;
    else if (parentNode->leftChild == oldChild)
        parentNode->leftChild = newChild;
    else
        parentNode->rightChild = newChild;
    if (newChild != nullptr)
        newChild->parent = parentNode;
}

// Balances are height(left) - height(right); the updates hold for any balances before the turn.
SweepNode* SweepTreeList::RotateLeft(SweepNode* x)
{
    SweepNode* y = x->rightChild;
    if (y == nullptr)
        return x;
    x->rightChild = y->leftChild;
    if (y->leftChild != nullptr)
        y->leftChild->parent = x;
    ReplaceChild(x->parent, x, y);
    y->leftChild = x;
    x->parent = y;
    // The order matters, because y's update uses x's new balance. With x at -2 and y at -1, x
    // becomes -2 + 1 + 1 = 0 and y becomes -1 + 1 + 0 = 0; with y at 0 they end at -1 and 1.
    x->balance = x->balance + 1 - std::min(y->balance, 0);
    y->balance = y->balance + 1 + std::max(x->balance, 0);
    return y;
}

SweepNode* SweepTreeList::RotateRight(SweepNode* x)
{
    SweepNode* y = x->leftChild;
    if (y == nullptr)
        return x;
    x->leftChild = y->rightChild;
    if (y->rightChild != nullptr)
        y->rightChild->parent = x;
    ReplaceChild(x->parent, x, y);
    y->rightChild = x;
    x->parent = y;
    // Mirror of RotateLeft: x at 2 with y at 1 gives 0 and 0, and with y at 0 gives 1 and -1.
    x->balance = x->balance - 1 - std::max(y->balance, 0);
    y->balance = y->balance - 1 + std::min(x->balance, 0);
    return y;
}

// Returns the node now at the top of the subtree, which is x itself when no turn was needed.
// Callers that climb further must go on from the returned node.
SweepNode* SweepTreeList::RebalanceAt(SweepNode* x)
{
    if (x->balance > 1) {
        if (x->leftChild == nullptr)
            return x;
        // A child leaning inward is turned first, since a single turn would only shift the excess
        // height to the other side. With x at 2, the child at -1 and its right child at 0, the two
        // turns leave all three at 0.
        if (x->leftChild->balance < 0)
            RotateLeft(x->leftChild);
        return RotateRight(x);
    }
    if (x->balance < -1) {
        if (x->rightChild == nullptr)
            return x;
        if (x->rightChild->balance > 0)
            RotateRight(x->rightChild);
        return RotateLeft(x);
    }
    return x;
}

// Left and right must be adjacent in the chain, as Locate returns them. For an empty tree the node
// becomes the root and where is ignored.
int SweepTreeList::LinkNode(SweepNode* node, SweepNode* left, SweepNode* right, int where)
{
    node->leftChild = node->rightChild = node->parent = nullptr;
    node->balance = 0;
    if (root == nullptr) {
        root = node;
        node->leftNeighbour = node->rightNeighbour = nullptr;
        return SWEEP_DONE;
    }
    SweepNode* parentNode = nullptr;
    bool asLeft = false;
    switch (where) {
    case SweepNode::FOUND_BETWEEN:
        // Of two adjacent nodes, one has a free place facing the other: if right has a left child,
        // left is the rightmost node of that subtree and has no right child.
        if (right != nullptr && right->leftChild == nullptr) {
            parentNode = right;
            asLeft = true;
        } else if (left != nullptr && left->rightChild == nullptr) {
            parentNode = left;
        }
        break;
    case SweepNode::FOUND_LEFT_END:
        if (right != nullptr && right->leftChild == nullptr) {
            parentNode = right;
            asLeft = true;
        }
        break;
    case SweepNode::FOUND_RIGHT_END:
        if (left != nullptr && left->rightChild == nullptr)
            parentNode = left;
        break;
    case SweepNode::FOUND_EXACT:
        if (left == nullptr)
            break;
        // The new node goes directly after left. If left has a right subtree, the spot is below
        // that subtree's leftmost node, which is left's right neighbour.
        if (left->rightChild == nullptr) {
            parentNode = left;
        } else {
            SweepNode* m = left->rightChild->Leftmost();
            parentNode = m;
            asLeft = true;
        }
        break;
    default:
        break;
    }
    // Returns before any other node is changed, so the tree and the neighbour chain stay as they
    // were.
    if (parentNode == nullptr)
        return SWEEP_INSERTION_ERROR;
    if (asLeft)
        parentNode->leftChild = node;
    else
        parentNode->rightChild = node;
    node->parent = parentNode;
    node->leftNeighbour = left;
    node->rightNeighbour = right;
    if (left != nullptr)
        left->rightNeighbour = node;
    if (right != nullptr)
        right->leftNeighbour = node;

    SweepNode* child = node;
    // Climbs while the subtree has grown taller. A balance of 0 means the shorter side caught up
    // and the height is unchanged; 1 or -1 means it grew by one; beyond that, one rebalancing
    // restores the former height and the climb can end.
    for (SweepNode* p = parentNode; p != nullptr;) {
        p->balance += child == p->leftChild ? 1 : -1;
        if (p->balance == 0)
            break;
        if (p->balance == 1 || p->balance == -1) {
            child = p;
            p = p->parent;
            continue;
        }
        RebalanceAt(p);
        break;
    }
    return SWEEP_DONE;
}

// A node with two children is replaced by its in-order predecessor, by relinking rather than
// copying, so pointers to the remaining nodes stay valid. The climb then starts from the lowest
// node whose subtree lost height.
int SweepTreeList::UnlinkNode(SweepNode* z)
{
    SweepNode* retraceFrom = nullptr;
    bool fromLeft = false;
    if (z->leftChild != nullptr && z->rightChild != nullptr) {
        SweepNode* y = z->leftChild->Rightmost();
        // The predecessor is the left child itself: it keeps its left subtree and takes over z's
        // right one. With z's balance copied, its left side is now one level shorter, so the climb
        // starts at y from the left.
        if (y == z->leftChild) {
            y->rightChild = z->rightChild;
            z->rightChild->parent = y;
            ReplaceChild(z->parent, z, y);
            y->balance = z->balance;
            retraceFrom = y;
            fromLeft = true;
        } else {
            // Deeper down, the predecessor is the right child of yp and has no right child of its
            // own, so its left subtree can take its place. The height is lost on yp's right side.
            SweepNode* yp = y->parent;
            yp->rightChild = y->leftChild;
            if (y->leftChild != nullptr)
                y->leftChild->parent = yp;
            y->leftChild = z->leftChild;
            z->leftChild->parent = y;
            y->rightChild = z->rightChild;
            z->rightChild->parent = y;
            ReplaceChild(z->parent, z, y);
            y->balance = z->balance;
            retraceFrom = yp;
            fromLeft = false;
        }
    } else {
        SweepNode* child = z->leftChild != nullptr ? z->leftChild : z->rightChild;
        SweepNode* p = z->parent;
        // The side is read before ReplaceChild, after which z can no longer be found under p. A
        // node with no parent that is not the root is not in the tree.
        if (p != nullptr)
            fromLeft = p->leftChild == z;
        else if (root != z)
            return SWEEP_REMOVAL_ERROR;
        ReplaceChild(p, z, child);
        retraceFrom = p;
    }
    if (z->leftNeighbour != nullptr)
        z->leftNeighbour->rightNeighbour = z->rightNeighbour;
    if (z->rightNeighbour != nullptr)
        z->rightNeighbour->leftNeighbour = z->leftNeighbour;
    z->leftNeighbour = z->rightNeighbour = nullptr;
    z->leftChild = z->rightChild = z->parent = nullptr;
    z->balance = 0;

    // Opposite stopping rule to insertion: 1 or -1 means the node was even before and keeps its
    // height, so the climb ends, while 0 means the subtree became shorter and the parent must be
    // updated.
    for (SweepNode* p = retraceFrom; p != nullptr;) {
        p->balance += fromLeft ? -1 : 1;
        if (p->balance == 1 || p->balance == -1)
            break;
        SweepNode* subtree = p;
        if (p->balance > 1 || p->balance < -1) {
            SweepNode* heavy = p->balance > 1 ? p->leftChild : p->rightChild;
            if (heavy == nullptr)
                return SWEEP_BALANCE_ERROR;
            // Saved before the turn changes it. An even heavy child means the turned subtree keeps
            // its former height, so the climb stops; otherwise it is one level shorter and the
            // climb goes on.
            const int heavyBalance = heavy->balance;
            subtree = RebalanceAt(p);
            if (heavyBalance == 0)
                break;
        }
        SweepNode* up = subtree->parent;
        if (up == nullptr)
            break;
        // Uses the subtree's new top, since a turn may have replaced p as the child of up.
        fromLeft = up->leftChild == subtree;
        p = up;
    }
    return SWEEP_DONE;
}

// Recomputes heights from the leaves instead of relying on the stored balances, and clears ok on a
// mismatch, a balance outside -1 to 1 or a wrong parent link. It never sets ok, so the caller must
// start it at true.
int SweepTreeList::Height(const SweepNode* node, bool& ok) const
{
    if (node == nullptr)
        return 0;
    if (node->leftChild != nullptr && node->leftChild->parent != node)
        ok = false;
    if (node->rightChild != nullptr && node->rightChild->parent != node)
        ok = false;
    const int hl = Height(node->leftChild, ok);
    const int hr = Height(node->rightChild, ok);
    if (hl - hr != node->balance || node->balance < -1 || node->balance > 1)
        ok = false;
    return 1 + std::max(hl, hr);
}

// Visits the whole tree, so the cost grows with the number of nodes. An empty tree passes only
// when count is 0.
bool SweepTreeList::IsConsistent() const
{
    bool ok = true;
    if (root != nullptr && root->parent != nullptr)
        return false;
    Height(root, ok);
    if (!ok)
        return false;
    // In-order sequence must equal the neighbour chain.
    std::vector<const SweepNode*> inOrder;
    // An explicit stack holds the nodes whose left side is being visited; each is listed after its
    // left subtree and before its right one.
    std::vector<const SweepNode*> stack;
    const SweepNode* node = root;
    while (node != nullptr || !stack.empty()) {
        while (node != nullptr) {
            stack.push_back(node);
            node = node->leftChild;
        }
        node = stack.back();
        stack.pop_back();
        inOrder.push_back(node);
        node = node->rightChild;
    }
    if (static_cast<int>(inOrder.size()) != count)
        return false;
    // Both directions of the chain are checked, and the two end nodes must have null on their
    // outer side.
    for (size_t i = 0; i < inOrder.size(); i++) {
        const SweepNode* expectedLeft = i > 0 ? inOrder[i - 1] : nullptr;
        const SweepNode* expectedRight = i + 1 < inOrder.size() ? inOrder[i + 1] : nullptr;
        if (inOrder[i]->leftNeighbour != expectedLeft || inOrder[i]->rightNeighbour != expectedRight)
            return false;
    }
    return true;
}
