#pragma once
// The knife: objects split along a straight segment the user draws. Every sub-path the segment
// crosses is cut at the crossings (exactly on curves); the pieces on each side of the knife are
// gathered into two shapes that take the object's place in a new layer folder. Nothing is closed
// along the cut: a closed outline crossed by the knife becomes open pieces, as a blade leaves it.

#include "operations/NuboObjectUtilsBase.h"

#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;
class CZR_NuboSubPath;

// One node of a sub-path copy with the knife's crossings marked in it.
struct KnifeNode {
    static constexpr int32_t kAnchor = 0;
    static constexpr int32_t kControl = 2;
    static constexpr int32_t kCrossing = 15; // an anchor where the knife crosses

    PointD point;
    int32_t kind = kAnchor;
};

struct KnifeMarkedPath {
    std::vector<KnifeNode> nodes;
    bool closed = false;
};

// The sub-path's nodes (from its first anchor) with a crossing node inserted wherever the segment
// a-b (document units) crosses it. A crossing exactly at an anchor is marked once, at the end of
// the segment that arrives there.
KnifeMarkedPath MarkKnifeCrossings(const CZR_NuboSubPath& subPath, const PointD& a, const PointD& b);

class CZR_NuboObjectUtilsKnife : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsKnife() override;

    // The knife from start to end, in inches. The number of crossed sub-paths over all inputs;
    // 0 when nothing changed (a knife of no length cuts nothing).
    long Cut(double startX, double startY, double endX, double endY);
    // The crossed sub-paths of the object and its descendants; with test set, 1 as soon as one is
    // crossed, and nothing changes. Hidden and locked objects are never cut.
    long CutObject(CZR_NuboObject* object, const PointD& start, const PointD& end, bool test);
    // Sorts the pieces of a marked sub-path into the side shapes; true when it held a crossing.
    bool SplitSides(const KnifeMarkedPath& marked);

private:
    bool InsideSideB(const PointD& point) const;
    void DropSides();

    std::vector<PointD> m_sideA; // the region on the first side of the knife, within the widened bounds
    std::vector<PointD> m_sideB; // the region on the other side
    std::unique_ptr<CZR_NuboObjectShape> m_shapeA;
    std::unique_ptr<CZR_NuboObjectShape> m_shapeB;
    long m_objectCount = 0;
    long m_total = 0;
};
