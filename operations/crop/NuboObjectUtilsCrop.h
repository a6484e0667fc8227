#pragma once
// Cutting one object down to an axis-aligned rectangle (the cut area, a tile, an export area) into
// a new object; the source is not changed. The boolean mode intersects the object with the
// rectangle and gives closed outlines; the cutting mode keeps the parts of the outline inside the
// rectangle as they are, curves included, and adds nothing along the rectangle, so a shape across
// an edge becomes open pieces, as a cutter needs them for a tile.

#include "operations/NuboObjectUtilsBase.h"

#include "geometry/math/CubicBezier.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObjectShape;

class CZR_NuboObjectUtilsCrop : public CZR_NuboObjectUtilsBase {
public:
    // Side codes of the cutting mode and the side each keeps.
    static constexpr int32_t kSideLeft = 1; // x >= left
    static constexpr int32_t kSideTop = 2; // y >= top
    static constexpr int32_t kSideRight = 4; // x <= right
    static constexpr int32_t kSideBottom = 5; // y <= bottom
    static constexpr uint32_t kBooleanMode = 1;

    ~CZR_NuboObjectUtilsCrop() override = default;

    // Document units, y down. Boolean mode (flag 1): a layer folder "<Intersection>" or null;
    // cutting mode: a shape, never null, possibly without sub-paths. The result carries the
    // source's colours, cut action and effect settings.
    std::unique_ptr<CZR_NuboObject> Crop(CZR_NuboObject* source, uint32_t flags, double left, double top, double right,
                                         double bottom);
    // Crop in the boolean mode.
    std::unique_ptr<CZR_NuboObject> CropToIntRect(CZR_NuboObject* source, int32_t left, int32_t top, int32_t right,
                                                  int32_t bottom);

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Right() const { return m_right; }
    double Bottom() const { return m_bottom; }
    uint8_t Mode() const { return m_mode; }

private:
    double m_left = 0.0;
    double m_top = 0.0;
    double m_right = 0.0;
    double m_bottom = 0.0;
    uint8_t m_mode = 0;
};

// The parts of the source's effective outline on the kept side of one rectangle edge (start, end),
// limit being the edge's x (sides 1, 4) or y (sides 2, 5). Never null.
std::unique_ptr<CZR_NuboObjectShape> CropToHalfPlane(const CZR_NuboObject& source, int32_t side, const PointD& start,
                                                     const PointD& end, double limit,
                                                     const CZR_NuboObjectUtilsCrop& crop);
// Appends the pieces of the cubic between its crossings with the segment a-b, in curve order;
// nothing when it does not cross (crossings at the curve's own ends split nothing) or crosses more
// than three times.
void SplitCubicAtSegment(const CZR_CubicBezier& cubic, const PointD& a, const PointD& b,
                         std::vector<CZR_CubicBezier>& out);
