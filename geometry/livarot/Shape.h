#pragma once
// The livarot polygon graph: points and directed edges in index-addressed arrays, each point
// threading its incident edges in a doubly linked list. The sweep line (Normalize and
// BooleanOperation) turns any graph of closed contours into a clean polygon on a 1/32 grid;
// Offset moves a polygon's edges sideways; ToPath walks the contours back into a Path.

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/livarot/WorkMemory.h"

class Path;
class Shape;
class SweepNode;
class SweepTreeList;
class SweepEventQueue;

// Snaps a coordinate to the grid of 1/32 unit (multiply, add one half, truncate toward zero).
double RoundToGrid(double value);
// The rounding the sweep applies: the same grid, but rounding half up (floor) on both sides of
// zero. Truncation toward zero errs by up to a whole grid step below zero, which breaks the
// half-step tolerance that the sweep's snapping relies on, and it is not idempotent there.
double SnapToSweepGrid(double value);

// Largest coordinate magnitude the sweep and the offset accept: beyond it the grid arithmetic would
// no longer be exact (and the grid integer would overflow).
constexpr double kLivarotMaxCoordinate = 1048576.0;

enum ShapeKind { SHAPE_GRAPH = 0, SHAPE_POLYGON = 1 };

// Which side of an edge the sweep keeps as filled, read from the winding numbers on its two sides:
// an odd winding, any winding but zero, or a winding above zero.
enum class WindingRule { EvenOdd = 0, NonZero = 1, Positive = 2 };

// Edge weights and windings of a sweep result. A sweep that unites two graphs, each read by its own
// rule, counts both graphs' windings in one number: the second graph's edges weigh 2^32, so the
// low 32 bits hold the first graph's winding and the rest the second's. Sums and differences of
// such numbers stay exact, which is all the winding walk does with them.
using SweepWinding = int64_t;
constexpr SweepWinding kSecondGraphWeight = SweepWinding{1} << 32;

enum SweepResult {
    SWEEP_DONE = 0,
    SWEEP_BALANCE_ERROR = 1,
    SWEEP_REMOVAL_ERROR = 2,
    SWEEP_INSERTION_ERROR = 3,
    SWEEP_NOT_BALANCED = 4,
    SWEEP_BAD_INPUT = 5,
};

enum JoinStyle { JOIN_STRAIGHT = 0, JOIN_ROUND = 1, JOIN_POINTED = 2 };

struct ShapePoint {
    double x = 0.0;
    double y = 0.0;
    int32_t inDegree = 0;
    int32_t outDegree = 0;
    int32_t firstEdge = -1;
    int32_t lastEdge = -1;

    int TotalDegree() const { return inDegree + outDegree; }
};

struct ShapeEdge {
    double dx = 0.0;
    double dy = 0.0;
    int32_t start = -1;
    int32_t end = -1;
    int32_t nextAtStart = -1;
    int32_t prevAtStart = -1;
    int32_t nextAtEnd = -1;
    int32_t prevAtEnd = -1;
};

struct ShapePointData {
    int32_t sourceIndex = 0;
    int32_t newIndex = 0;
    int32_t pending = 0; // queued crossings ending here; merge target while a row merges
    int32_t nextLinkedPoint = -1;
    Shape* windingShape = nullptr;
    int32_t windingEdge = -1; // edge just left of the point, whose winding the point reads
    double roundedX = 0.0;
    double roundedY = 0.0;
};

// One cache line per edge (the work arrays are allocated on line boundaries): the sweep reads the
// records of edges all over the array, and a record across two lines would cost two fetches. The
// sine of the edge's angle, which only the crossing computation needs, is worked out there.
struct alignas(64) ShapeEdgeData {
    SweepWinding weight = 1;
    double roundedDx = 0.0;
    double roundedDy = 0.0;
    double squaredLength = 0.0;
    double inverseSquaredLength = 0.0;
    double inverseLength = 0.0;
    // The rounded start point, kept beside the direction: the sweep's tests then read one record
    // of an edge instead of following its start to the point data.
    double originX = 0.0;
    double originY = 0.0;
};

struct SweepSourceData {
    SweepNode* treeNode = nullptr;
    Shape* nextShape = nullptr;
    int32_t firstLinkedPoint = -1;
    int32_t startPointInResult = -1;
    int32_t endPointInResult = -1;
    int32_t leftmostRoundedPoint = -1;
    int32_t rightmostRoundedPoint = -1;
    int32_t nextEdge = -1;
    int32_t currentPoint = -1;
    int32_t doneTo = -1;
};

struct SweepDestData {
    int32_t visited = 0;
    int32_t nextInWalk = -1;
    int32_t previousInWalk = -1;
    SweepWinding leftWinding = 0;
    SweepWinding rightWinding = 0;
    int32_t walkIndex = 0;
};

struct ShapeBackData {
    int32_t pathId = -1;
    int32_t pieceId = -1;
    double startParameter = 0.0;
    double endParameter = 0.0;
};

struct SweepChange {
    enum KIND { EDGE_INSERTED = 0, EDGE_REMOVED = 1, CROSSING = 2 };
    int32_t kind = EDGE_INSERTED;
    int32_t point = -1;
    Shape* shape = nullptr;
    int32_t edge = -1;
    Shape* otherShape = nullptr;
    int32_t otherEdge = -1;
    Shape* leftShape = nullptr;
    int32_t leftEdge = -1;
    Shape* rightShape = nullptr;
    int32_t rightEdge = -1;
};

// Orders two directions around a point clockwise on screen (y down) from straight up; equal
// directions put an incoming edge before an outgoing one.
bool CompareEdgeDirections(double ux, double uy, bool uIncoming, double vx, double vy, bool vIncoming);
int DirectionOctant(double x, double y);

class Shape {
public:
    Shape();
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Graph building and editing.
    void Clear(int pointCapacity, int edgeCapacity);
    int AppendPoint(double x, double y);
    int AppendEdge(int start, int end);
    void RemoveEdge(int e);
    void AttachEdgeStart(int p, int e);
    void AttachEdgeEnd(int p, int e);
    void DetachEdgeStart(int e);
    void DetachEdgeEnd(int e);
    void ReverseEdge(int e);
    void ExchangeEdges(int a, int b);
    void ExchangePoints(int a, int b);
    int NextEdgeAround(int p, int e) const;
    int PrevEdgeAround(int p, int e) const;
    int EdgeCount() const { return static_cast<int>(edges.size()); }
    int PointCount() const { return static_cast<int>(points.size()); }
    // With roundAgain, the point data is made anew from the sorted points (as InitRoundedPoints
    // does) instead of moved along: for data that InitRoundedPoints made just before.
    void SortPointsByRoundedPosition(bool roundAgain = false);
    void SortPointRange(int first, int last);
    void OrderEdgesAroundPoints();
    bool IsBalanced() const;

    // Work arrays.
    void EnablePointData(bool on);
    void EnableEdgeData(bool on);
    void EnableSweepSourceData(bool on);
    void EnableSweepDestData(bool on);
    void SetBackData(bool on);
    void EnsureWorkData();
    void InitRoundedPoints();
    void InitEdgeGeometry();
    bool HasPointData() const { return hasPointData; }
    bool HasEdgeData() const { return hasEdgeData; }
    bool HasSweepSourceData() const { return hasSweepSourceData; }
    bool HasSweepDestData() const { return hasSweepDestData; }
    bool HasBackData() const { return hasBackData; }

    // True when every coordinate is finite and within kLivarotMaxCoordinate.
    bool CoordinatesUsable() const;

    // The sweep: results are SweepResult codes.
    [[nodiscard]] int Normalize(Shape* source, WindingRule rule, bool unused = false);
    [[nodiscard]] int BooleanOperation(Shape* a, Shape* b, int operation = 0, int cutId = 0);
    // Normalize of each graph by its own rule and their union, in one sweep: the region filled by
    // either graph. The same area as the two steps, up to where the grid snaps crossings; the
    // sources are prepared and sorted as Normalize does.
    [[nodiscard]] int NormalizeAndUnite(Shape* a, WindingRule ruleA, Shape* b, WindingRule ruleB);
    [[nodiscard]] int Offset(Shape* source, int joinStyle, double distance, double miterLimit);
    void ToPath(Path* destination);

    // Steps of the sweep, public so their rules can be checked on their own.
    void TestNeighbourCrossing(SweepNode* node, int side, bool sameShapeFlag);
    bool IntersectEdges(SweepNode* left, SweepNode* right, double& x, double& y, double& leftParameter,
                        double& rightParameter, bool sameShapeFlag) const;
    void RecordSweepChange(int point, int rowStart, Shape*& chainShape, int& chainEdge, int kind, Shape* shape,
                           int edge, Shape* otherShape, int otherEdge);
    bool PointTouchesEdge(Shape* shape, int edge, int point) const;
    void SnapPointsToEdges(int end, int rowStart);
    void EmitPendingEdges(int end, int rowStart);
    void AdvanceEdge(int end, int rowStart, Shape* shape, int edge);
    void EmitEdgeTo(Shape* shape, int edge, int target, bool forward);
    int MergeCoincidentPoints(int first, int end);
    void MergeDuplicateEdges();
    void ComputeWindings();

    WorkVector<ShapePoint> points;
    WorkVector<ShapeEdge> edges;
    int pointCapacity = 0;
    int edgeCapacity = 0;
    ShapeKind kind = SHAPE_POLYGON;
    WorkVector<ShapePointData> pointData;
    WorkVector<ShapeEdgeData> edgeData;
    WorkVector<SweepSourceData> sweepSourceData;
    WorkVector<SweepDestData> sweepDestData;
    WorkVector<ShapeBackData> backData;
    std::vector<SweepChange> changes;
    std::unique_ptr<SweepTreeList> sweepTree;
    std::unique_ptr<SweepEventQueue> eventQueue;

    bool pointsNeedSorting = false;
    bool edgesNeedSorting = false;
    bool hasPointData = false;
    bool pointDataInitialised = false;
    bool hasEdgeData = false;
    bool hasSweepSourceData = false;
    bool hasSweepDestData = false;
    bool hasBackData = false;

private:
    // Takes an edge out of the ring of edges at point p, given its neighbours there.
    void UnlinkAtPoint(int p, int prev, int next);
    // Puts edge e last in the ring of edges at point p (its own links at p are set by the caller).
    void LinkAtPoint(int p, int e);
    // With ruleB given, a and b are graphs read by their own rules (NormalizeAndUnite); without,
    // b is null (Normalize) or both are polygons united by their summed windings.
    [[nodiscard]] int RunSweep(Shape* a, Shape* b, WindingRule rule, const WindingRule* ruleB = nullptr);
    // True when two points with edges share a grid position, an edge has no length, or two edges
    // cross, overlap or touch anywhere but at shared ends.
    bool HasGridConflicts() const;
    // Whether as much weight arrives at every point as leaves it, as the sweep's edges must.
    bool SweepWeightsBalanced();
    // Replaces the sweep's weighted edges by the snap rounding of the sources' edges (same weights):
    // edges that neither cross nor touch but at shared ends, with the sources' windings.
    void RebuildFromSources(Shape* a, Shape* b);
    // The first point of each connected part of the graph (by rounded y, then x), in that order,
    // and the winding outside the part there.
    void ScanOuterWindings(WorkVector<SweepWinding>& outer, WorkVector<int>& starts);
    int CompleteRow(int rowEnd, int rowStart, Shape*& chainShape, int& chainEdge);
    void ProcessSourcePoint(Shape* source, int n, int resultPoint, int rowStart, Shape*& chainShape, int& chainEdge,
                            bool sameShapeFlag);
    void ProcessCrossing(SweepNode* left, SweepNode* right, int resultPoint, int rowStart, Shape*& chainShape,
                         int& chainEdge, bool sameShapeFlag);
    void FilterByWindings(WindingRule rule, const WindingRule* ruleB);
    // A sweep source's point data, rounded; then (once its points and edges are in sweep order)
    // its edge geometry and fresh sweep records.
    void PrepareSweepPoints();
    void PrepareSweepEdges();
    static constexpr int kPrefetchDistance = 8;
    // Points are visited in index order but their edges lie all over the edge array: asking for
    // the edges of a point a few steps ahead hides most of the wait for memory.
    void PrefetchIncidentEdges(int p) const
    {
        if (p >= PointCount())
            return;
        const ShapePoint& point = points[p];
        if (point.firstEdge >= 0)
            __builtin_prefetch(&edges[point.firstEdge]);
        if (point.lastEdge >= 0)
            __builtin_prefetch(&edges[point.lastEdge]);
    }
    // The last edge of point p's list, given its first edge: most points have two edges, and the
    // second is found through the first, whose record is already at hand, without reading the
    // point's own record.
    int LastEdgeAround(int p, int first) const
    {
        const ShapeEdge& head = edges[first];
        const int second = head.start == p ? head.nextAtStart : head.nextAtEnd;
        if (second < 0)
            return first;
        const ShapeEdge& next = edges[second];
        if ((next.start == p ? next.nextAtStart : next.nextAtEnd) < 0)
            return second;
        return points[p].lastEdge;
    }
    // The caller's numbering of a sweep source's edges, kept while the sweep numbers them its own
    // way: the records as they were, taken out whole, and each point's first and last edge.
    struct EdgeNumbering {
        bool renumbered = false;
        WorkVector<int> newIndex; // by old index
        WorkVector<ShapeEdge> edges;
        WorkVector<ShapeBackData> backData;
        WorkVector<SweepDestData> sweepDestData;
        WorkVector<int32_t> pointEnds; // first and last edge of each point
    };
    // Renumbers the edges by their end that the sweep reaches first (points already in sweep
    // order), keeping the order of each point's list; nothing changes when they are in that order
    // already. Edge data and sweep source records are not carried: the sweep makes them anew.
    void SortEdgesBySweepOrder(EdgeNumbering& saved);
    // Puts back the numbering SortEdgesBySweepOrder saved, with the records as they were.
    void RestoreEdgeNumbering(EdgeNumbering& saved);
    void MergeEdges(bool afterSweep);
    void RemoveUnbalancedTrails();
    void ApplyPointPermutation(int first, const WorkVector<int>& order, bool movePointData = true);
    bool SortGridKeys(WorkVector<int>& order) const;
    void RenumberEdgeEnds(int first, int count, const WorkVector<int>& newIndex);
    void ResizePointWork(int capacity);
    void ResizeEdgeWork(int capacity);
    void ExtendSnap(Shape* shape, int edge, int rowStart, int end);
    // The columns where an edge may meet a row's points, tested before the full test.
    struct EdgeColumns;
    bool WidenByTouch(Shape* shape, int edge, int point, int rowStart, const EdgeColumns& columns);
    void CopyGeometryFrom(const Shape* other);

    // A point already on the sweep grid: its rounded coordinates are its coordinates.
    int AppendRoundedPoint(double x, double y);
    int AppendPointWithRounding(double x, double y, bool onGrid);

    // The last (edge, point) pairs found not touching while a row is snapped.
    struct TouchMiss {
        Shape* shape = nullptr;
        int edge = -1;
        int point = -1;
    };
    static constexpr int kTouchMisses = 4;
    TouchMiss touchMisses[kTouchMisses];
    int touchMissNext = 0;
    // While this shape is the result of a sweep, the only sweep source field its own edges use is
    // the head of their linked points; it is kept here instead of in whole source records.
    WorkVector<int32_t> sweepLinkHeads;
    // Likewise the weight is the only edge data field the result's own edges use.
    bool weightsInSweep = false;
    WorkVector<SweepWinding> sweepWeights;
    // The source whose edges weigh kSecondGraphWeight in the result, while a sweep runs.
    const Shape* secondGraph = nullptr;
    bool HasWeights() const { return hasEdgeData || weightsInSweep; }
    SweepWinding& WeightOf(int e) { return weightsInSweep ? sweepWeights[e] : edgeData[e].weight; }
    // Scratch buffers reused across the rows of one sweep, so that a row allocates nothing.
    WorkVector<int> scratchOrder;
    WorkVector<int> scratchIndex;
    WorkVector<int> scratchIncident;
    WorkVector<ShapePoint> scratchPoints;
    WorkVector<ShapePointData> scratchPointData;
    void ReleaseScratch();
};
