#pragma once
// One outline of a path list: its first anchor followed by segments, a line stored as its end
// anchor and a cubic as control point, control point, end anchor. A closed sub-path repeats its
// first anchor's position as its last anchor.
//
// Every operation keeps coordinates finite: a building step, transform or flattening whose input
// or result is not finite (or whose step is not positive) is refused and changes nothing.

#include "geometry/math/Point.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/PathBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_Matrix2D;
class CZR_NuboPathCommand;
class CZR_NuboPathHit;
class CZR_NuboPathList;
class CutCommandSink;
class CutPointMapping;
struct ShapeRect;

using NodeVector = std::vector<std::unique_ptr<CZR_NuboPathNode>>;

// Deletes every node of a bare node vector.
void DeleteNodeVector(NodeVector& nodes);

class CZR_NuboSubPath {
public:
    enum Role : int32_t { kRoleOuter = 0, kRoleOnly = 1, kRoleHole = 2 };
    enum CopyFlags : int { kCopySkipHole = 1, kCopyBaseFromCurrent = 2 };
    // One flattening makes at most this many curve samples and line pieces; a step or a path that
    // needs more makes it fail, leaving everything as it was.
    static constexpr long kMaxFlattenPoints = 1L << 22;

    CZR_NuboSubPath() = default;
    ~CZR_NuboSubPath();
    CZR_NuboSubPath(const CZR_NuboSubPath&) = delete;
    CZR_NuboSubPath& operator=(const CZR_NuboSubPath&) = delete;

    // Imported artwork brings sub-paths by the hundred thousand: they come from a pool of
    // fixed-size slots (safe on any thread), as their nodes do.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    uint32_t colour = 0xFFFFFF; // stamped with the owner's stroke colour when collected for cutting
    int32_t role = kRoleOuter;
    int32_t reserved = 0;
    uint8_t closed = 0;
    uint8_t pierce = 0;
    double scale = 1.0;
    PathBox controlBox; // every node, control points included
    PathBox outlineBox; // anchors plus the exact extent of each curve (after RecomputeBounds)
    CZR_NuboPathList* ownerList = nullptr; // not owning
    CZR_NuboPathList* referencingList = nullptr; // last refers-only list it was added to
    CZR_NuboPathNode* editAnchor = nullptr; // anchor being placed by the Bezier tool

    // Nodes ------------------------------------------------------------------------------------
    const NodeVector& Nodes() const { return m_nodes; }
    size_t NodeCount() const { return m_nodes.size(); }
    bool IsEmpty() const { return m_nodes.empty(); }
    CZR_NuboPathNode* NodeAt(size_t index) const { return index < m_nodes.size() ? m_nodes[index].get() : nullptr; }
    CZR_NuboPathNode* FirstNode() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }
    CZR_NuboPathNode* LastNode() const { return m_nodes.empty() ? nullptr : m_nodes.back().get(); }
    CZR_NuboPathNode* FirstAnchor() const;
    CZR_NuboPathNode* LastAnchor() const;
    // Position of node in the vector, or NodeCount() when it is not there.
    size_t FindNode(const CZR_NuboPathNode* node) const;

    // Building: each writes current and base pairs alike and returns false when it appended
    // nothing. Nodes passed in are taken over even when refused (then deleted).
    bool MoveTo(double x, double y);
    bool LineTo(double x, double y);
    bool CubicTo(double x1, double y1, double x2, double y2, double x, double y);
    bool CubicToPoints(std::unique_ptr<CZR_NuboPathNode> control1, std::unique_ptr<CZR_NuboPathNode> control2,
                       std::unique_ptr<CZR_NuboPathNode> end);
    bool QuadTo(double controlX, double controlY, double endX, double endY);
    bool AppendNode(std::unique_ptr<CZR_NuboPathNode> node);
    // Makes room for count nodes in all, for a builder that knows how many are coming.
    void ReserveNodes(size_t count) { m_nodes.reserve(count); }
    bool AppendLineNode(std::unique_ptr<CZR_NuboPathNode> node);
    // Inserts before the node at position; returns the new node's position, or -1 when position
    // names no node or the node is not finite.
    long InsertNodeBefore(size_t position, std::unique_ptr<CZR_NuboPathNode> node);
    // Appends the start point and four arcs of the circle of radius half the rectangle's width
    // centred on its centre; neither closes nor adds the sub-path.
    bool AddCircle(const ShapeRect& rect);

    // Removal.
    std::unique_ptr<CZR_NuboPathNode> PopLastNode();
    bool RemoveLastSegment();
    void DropFirstSegment();
    void DropLeadingControls();
    void DeleteNodes();
    void ClearNodes();
    // Replaces the nodes by the given ones (linked and owned from now on); the boxes are kept.
    void ReplaceNodes(NodeVector nodes);
    // Hands the nodes to the caller, unlinked from this sub-path, which is left empty.
    NodeVector ReleaseNodes();

    // Shape and copies.
    CZR_NuboPathNode* Close();
    // Close for geometry read back from a store that keeps a limited precision: when the last
    // anchor lies within tolerance of the first in both axes it already is the return to the
    // start, so the sub-path is closed as it stands (nothing appended, nothing moved, so that a
    // second store writes the same numbers); otherwise as Close. The appended node or none.
    CZR_NuboPathNode* CloseWithin(double tolerance);
    bool CloseIfEndsMeet();
    void Reverse();
    std::unique_ptr<CZR_NuboSubPath> Copy(int flags) const;
    std::unique_ptr<CZR_NuboSubPath> CopyFromBase() const;

    // Bounds and measures.
    void RecomputeBounds();
    void GetOutlineBounds(PathBox& box) const;
    void UpdateBounds();
    double GetLength() const;
    // Nesting: whether this closed sub-path encloses inner (flattened at step 5); sets inner's
    // role to hole when it does.
    bool Encloses(CZR_NuboSubPath& inner) const;

    // Flattening. FlattenToNodes returns the outline length, or -1 with nothing appended when
    // step is not positive, step or scale is not finite, or the step would need more than
    // kMaxFlattenPoints points; the others return none or false then.
    double FlattenToNodes(NodeVector& out, bool subdivideLines, double scale, double step) const;
    bool FlattenBaseToNodes(NodeVector& out, double scale, double step) const;
    // The points FlattenToNodes (lines not subdivided) or, with base, FlattenBaseToNodes would
    // make, as bare points; false, nothing appended, where those fail.
    bool FlattenToPoints(std::vector<PointD>& out, bool base, double scale, double step) const;
    std::unique_ptr<CZR_NuboSubPath> FlattenCopy(double step, double scale) const;
    std::unique_ptr<CZR_NuboSubPath> FlattenBaseEvenly(double step, double scale) const;
    bool Flatten(double step, double scale, bool subdivideLines);

    // Transforms from the base pairs into the current pairs; false, nothing changed, when a
    // result would not be finite (for the projective map also when w is 0 at a node).
    bool Transform(const CZR_Matrix2D& matrix);
    bool TransformProjective(const CZR_Matrix2D& matrix);
    bool MoveBaseAndFlip(bool flip, double dx, double dy, double height);

    // Hit tests (document units). NearestSegment fills the record with the segment nearest to
    // (x, y) and stops at the first one closer than stopDistance; HitTest says whether a segment
    // lies within the tolerance (flags of PathHitFlags), writing only the anchors of the record.
    bool NearestSegment(CZR_NuboPathHit* hit, double* distance, double x, double y, double stopDistance) const;
    bool HitTest(CZR_NuboPathHit* hit, int flags, double x, double y, double tolerance) const;
    // Even-odd test against the outline taken as closed (curves followed exactly).
    bool ContainsPoint(double x, double y) const;
    // Whether the two outlines, flattened at step 5, cross or touch.
    bool Intersects(const CZR_NuboSubPath& other) const;

    // Node editing. SetNodeType rebuilds the handles around an anchor for its new type (a value
    // of CZR_NuboPathNode::NodeType) and updates the bounds; DeleteNode removes an anchor with
    // the control points only it uses, leaving the bounds to its caller. False when refused.
    bool SetNodeType(CZR_NuboPathNode* anchor, int32_t type);
    bool DeleteNode(CZR_NuboPathNode* node);

    // Drawing with the Bezier pen: the nodes end with a rubber-band segment whose end anchor
    // follows the mouse; editAnchor is the anchor being placed.
    void BeginDraw(double x, double y);
    void AppendDrawSegment(double x1, double y1, double x2, double y2, double x, double y);
    void AddPointAfterCurrent(double x, double y, bool trim);
    void MoveEditNode(double dx, double dy);
    // The edit anchor, or none when it closed the path (or there is none).
    CZR_NuboPathNode* CommitEditNode(bool keepCurve, bool allowClosing);
    void FinishDraw(bool trim);

private:
    friend class CZR_NuboPathList;

    void Link(std::unique_ptr<CZR_NuboPathNode> node);
    void LinkAt(size_t position, std::unique_ptr<CZR_NuboPathNode> node);
    void Relink();
    void EraseTail(size_t newSize);
    void RebuildControlBox();

    // Two-phase transforms, so that a whole list can refuse before any sub-path changes.
    bool CanTransform(const CZR_Matrix2D& matrix) const;
    void ApplyTransform(const CZR_Matrix2D& matrix);
    bool CanTransformProjective(const CZR_Matrix2D& matrix) const;
    void ApplyTransformProjective(const CZR_Matrix2D& matrix);
    bool CanMoveBase(bool flip, double dx, double dy, double height) const;
    void ApplyMoveBase(bool flip, double dx, double dy, double height);
    bool CanTranslate(double dx, double dy) const;
    void ApplyTranslate(double dx, double dy);

    NodeVector m_nodes;

public:
    // Output outside the path model -------------------------------------------------------------
    // Appends a move to the first anchor and one line or cubic record per segment (current pairs).
    void ToPathCommands(std::vector<std::unique_ptr<CZR_NuboPathCommand>>& out) const;
    // Sends the sub-path into a cutter command sink, every point mapped to the cutter, once per
    // pass. False, and nothing sent, without a cutter or a sink, without a pass count for the
    // sink's tool, or when a point maps to a coordinate that is not finite; true and nothing sent
    // for a sub-path without nodes.
    bool EmitCutCommands(CutPointMapping* cutter, CutCommandSink* sink) const;
};
