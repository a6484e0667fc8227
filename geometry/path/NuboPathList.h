#pragma once
// The geometry of one document object: owned sub-paths with the two boxes of the whole list, a
// sub-path under construction for callers that build point by point, the classification of closed
// sub-paths into outer contours and holes, and the owner object that is told about changes.
// CZR_NuboPathListReference is the same list used as a view of sub-paths owned elsewhere.

#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_Matrix2D;
class CZR_NuboPathHit;
class CZR_NuboPathListReference;
class PathListOwner;

// A rectangle argument of the shape builders: left x, top y, right x, bottom y (y down).
struct ShapeRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class CZR_NuboPathList {
public:
    enum EndFlags : int { kEndClose = 1, kEndCloseIfEndsMeet = 2, kEndDetach = 4 };
    enum CopyFlags : int { kSkipHoles = 1, kBaseFromCurrent = 2 };
    // The arc handle factor of the shape builders (ten digits, as the shapes were always drawn).
    static constexpr double kArcConstant = 0.5522847498;

    explicit CZR_NuboPathList(PathListOwner* owner = nullptr);
    virtual ~CZR_NuboPathList();
    CZR_NuboPathList(const CZR_NuboPathList&) = delete;
    CZR_NuboPathList& operator=(const CZR_NuboPathList&) = delete;

    // Content ------------------------------------------------------------------------------------
    virtual void Clear();
    virtual bool RemoveSubPathAt(long index);
    virtual bool RemoveSubPath(CZR_NuboSubPath* subPath);
    // Removes (an owning list deletes) every sub-path whose index marked holds a nonzero entry
    // for, in one pass, with the boxes rebuilt and the owner told once; false when none was.
    bool RemoveMarkedSubPaths(const std::vector<char>& marked);
    virtual void ClassifyNesting();
    virtual void RemoveHoles();

    // Measures the sub-path, appends it, merges its boxes and tells the owner; an owning list
    // takes it over. Returns 0 and leaves it with the caller when it is none, already in this
    // list, or holds a coordinate that is not finite.
    int AddSubPath(CZR_NuboSubPath* subPath);

    const std::vector<CZR_NuboSubPath*>& SubPaths() const { return m_subPaths; }
    size_t Count() const { return m_subPaths.size(); }
    CZR_NuboSubPath* SubPathAt(size_t index) const { return index < m_subPaths.size() ? m_subPaths[index] : nullptr; }
    const PathBox& ControlBox() const { return m_controlBox; }
    const PathBox& OutlineBox() const { return m_outlineBox; }
    bool IsNestingStale() const { return m_nestingStale != 0; }
    bool RefersOnly() const { return m_refersOnly != 0; }
    PathListOwner* Owner() const { return m_owner; }
    void SetOwner(PathListOwner* owner) { m_owner = owner; }

    // Copying and collecting ------------------------------------------------------------------------
    int AppendCopies(const CZR_NuboPathList* source, int flags);
    bool AppendCopyOf(const CZR_NuboPathList* source, long index, int flags);
    // What AppendCopies(&source, flags) appends, made of source's own sub-paths instead of copies:
    // source is left empty. A list that only refers to its sub-paths (either one) gets copies.
    int TakeSubPathsOf(CZR_NuboPathList& source, int flags);
    // Stamps the owner's stroke colour into the sub-paths and lets target refer to them.
    void CollectSubPaths(CZR_NuboPathListReference& target, int flags);

    // Counting and node state ------------------------------------------------------------------------
    size_t CountNodes() const;
    size_t CountAnchors() const;
    void StoreBasePoints();
    void ClearHandleMarks();

    // Bounds ------------------------------------------------------------------------------------------
    void UpdateBounds();
    CZR_NuboSubPath* RecomputeAllBounds();

    // Building through the current sub-path -------------------------------------------------------
    CZR_NuboSubPath* CurrentSubPath() const { return m_current; }
    // expectedNodes, when known, sizes the new sub-path's node list once.
    CZR_NuboSubPath* BeginSubPath(double x, double y, int flags, size_t expectedNodes = 0);
    bool LineTo(double x, double y);
    bool AddPoint(std::unique_ptr<CZR_NuboPathNode> node);
    CZR_NuboSubPath* BeginSubPathAtNode(std::unique_ptr<CZR_NuboPathNode> node, int flags);
    // The finished sub-path, or none without a current one. With kEndDetach alone the sub-path is
    // not added and the caller owns it.
    CZR_NuboSubPath* EndSubPath(int flags);

    // Transforms and list-wide reshaping ----------------------------------------------------------
    // Each returns false and changes nothing when a result would not be finite.
    bool Transform(const CZR_Matrix2D& matrix);
    bool TransformProjective(const CZR_Matrix2D& matrix);
    bool Translate(double dx, double dy);
    bool MoveBaseAndFlip(bool flip, double dx, double dy, double height);
    // False, nothing changed, when step is not positive or step or scale is not finite.
    bool Flatten(double step, double scale, bool subdivideLines);
    bool RefitCurves();
    int CloseAllIfEndsMeet();

    // Shape builders: one closed sub-path each, added and announced to the owner. False, nothing
    // changed, for coordinates that are not finite.
    bool AddRectangle(const ShapeRect& rect);
    bool AddRoundedRectangle(double radius, const ShapeRect& rect);
    bool AddCircle(const ShapeRect& rect);
    bool AddEllipse(const ShapeRect& rect);

    // Hit tests and node picking (NuboPathHitTest.cpp) -----------------------------------------
    // They pass over a sub-path by its control box, which must hold every node of it. Segment
    // queries take document units; flag kHitSkipHoles leaves holes out.
    bool NearestSegment(CZR_NuboPathHit& hit, int flags, double* distance, double x, double y, double tolerance);
    bool HitTest(CZR_NuboPathHit* hit, int flags, double x, double y, double tolerance);
    bool Contains(int flags, double x, double y);
    // Node queries take inches and NodePickFlags. A closed sub-path's first node is never
    // returned: its last anchor stands for it.
    CZR_NuboPathNode* NodeAtPoint(double x, double y, int flags);
    // Appends the nodes in the rectangle; the size of out afterwards.
    long CollectNodesInRect(std::vector<CZR_NuboPathNode*>& out, int flags, double x, double y, double width,
                            double height);
    CZR_NuboPathNode* NearestNode(int flags, double* distance, double x, double y);
    // The node nearest to (x, y) among those in the square of half side halfSide, all in inches.
    CZR_NuboPathNode* NearestNodeInSquare(int flags, double* distance, double x, double y, double halfSide);
    // Points a tool keeps beside the geometry (not owned); the searches also offer the node of
    // the first entry when it is a control point and there are at least two entries.
    struct AuxiliaryPoint {
        CZR_NuboPathNode* node = nullptr;
    };
    void SetAuxiliaryPoints(std::vector<AuxiliaryPoint>* points) { m_auxiliaryPoints = points; }
    std::vector<AuxiliaryPoint>* AuxiliaryPoints() const { return m_auxiliaryPoints; }

    // Drawing with the Bezier pen on the current sub-path (NuboPathDraw.cpp) ---------------------
    CZR_NuboSubPath* BeginDraw(double x, double y);
    bool IsEditNode(const CZR_NuboPathNode* node) const;
    // True when committing closed the path (which then is no longer current).
    bool CommitEditNode(bool keepCurve, bool allowClosing);
    // Flag 1 closes the path; flag 8 keeps the rubber band and only ends the editing.
    void EndDraw(int flags);
    bool SetEditNodeType(int32_t type);
    void GetLastPoint(double& x, double& y) const;
    // Undo and redo of the last drawn segment of the first sub-path.
    bool TakeLastSegment(PointD& firstControl, PointD& secondControl, PointD& end);
    bool AppendDrawSegment(const PointD& firstControl, const PointD& secondControl, const PointD& end);

protected:
    CZR_NuboPathList(PathListOwner* owner, bool refersOnly);

    void NotifyOwner();
    // AddSubPath's appending and merging, for the list's own steps that keep the boxes of what
    // they add and tell the owner once themselves.
    int Append(CZR_NuboSubPath* subPath);
    void RebuildBoxesFromSubPaths();
    void RemoveAt(size_t index);
    bool IsInVector(const CZR_NuboSubPath* subPath) const;
    // Whether the sub-path under construction is in the vector already (drawn in place).
    bool IsCurrentInVector() const;
    void DeleteCurrent();
    void EndBeforeBegin(int flags);
    // Finishes a current sub-path before a shape is built: closes, adds, notifies, forgets.
    void FinishCurrentForShape(bool close);
    void AddShape(std::unique_ptr<CZR_NuboSubPath> shape);
    // Makes a sub-path of the list current for the undo steps of drawing; false when it is not in
    // the list or another sub-path is still being built point by point.
    bool MakeDrawnCurrent(CZR_NuboSubPath* subPath);

    std::vector<CZR_NuboSubPath*> m_subPaths;
    PathBox m_controlBox;
    PathBox m_outlineBox;
    uint8_t m_nestingStale = 1;
    uint8_t m_refersOnly = 0;
    // Owned by the list until it is added (a path being drawn may already be in the vector).
    CZR_NuboSubPath* m_current = nullptr;
    PathListOwner* m_owner = nullptr;
    std::vector<AuxiliaryPoint>* m_auxiliaryPoints = nullptr; // not owned
};

class CZR_NuboPathListReference : public CZR_NuboPathList {
public:
    explicit CZR_NuboPathListReference(PathListOwner* owner = nullptr);
    ~CZR_NuboPathListReference() override = default;

    // Empties the vector only.
    void Clear() override;
    // Removes without deleting and without notifying.
    bool RemoveSubPath(CZR_NuboSubPath* subPath) override;
    // Always classifies, and removes the holes without deleting them.
    void RemoveHoles() override;
};
