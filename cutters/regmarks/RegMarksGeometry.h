#pragma once
// Pieces the mark builds share: the box of the page's objects, the mark rectangle, mark shapes
// made of straight sub-paths, and the conversion of mark points to cutter units.

#include "geometry/math/Point.h"

#include <initializer_list>
#include <memory>

class CZR_NuboCutter;
class CZR_NuboDocument;
class CZR_NuboObjectShape;
class CZR_NuboPage;
class CZR_NuboRegMarksBase;

namespace regmarks {

constexpr double kPixelsPerInch = 96.0;
constexpr double kMmPerInch = 25.4;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The union box (inches) of the page's visible objects, only the selected ones when the cutter
// cuts the selection alone. False when there is none.
bool ObjectsBox(const CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, double& left, double& top, double& right,
                double& bottom);

// The mark rectangle in inches, as the page's mark mode asks.
struct MarkRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
// Grows the box by per-side margins, or takes the margins as coordinates (absolute).
MarkRect GrowBox(double left, double top, double right, double bottom, double ml, double mr, double mt, double mb,
                 bool absolute);

// Clears the marks and finds the objects' box; false when there is nothing to surround.
bool StartBuild(CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, double box[4]);
// Keeps the rectangle as the design bounds.
void StoreBounds(CZR_NuboRegMarksBase& marks, const MarkRect& rect);

// The document's mat lies upright (orientation 1).
bool IsUpright(const CZR_NuboDocument& document);

// A black mark shape; each list of points is one open sub-path (closed when close is set).
std::unique_ptr<CZR_NuboObjectShape> MakeShape();
void AddPolyline(CZR_NuboObjectShape& shape, std::initializer_list<PointD> points, bool close = false);
void FinishShape(CZR_NuboObjectShape& shape, bool filled);

// An L corner of arm length s on a corner of the rectangle X1..X2, Y1..Y2 (pixels), one open
// sub-path from the end of the vertical arm through the corner to the end of the horizontal one
// (corner 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left); reversed, the other way round.
void AddCornerL(CZR_NuboObjectShape& shape, int corner, double X1, double Y1, double X2, double Y2, double s,
                bool reversed);

// Document pixels to cutter units through the owning cutter (1016 per inch without one).
PointD ToCutter(CZR_NuboCutter* cutter, double x, double y);

// A measured mark the search filled: finite, not the untouched origin, and within reach of any
// machine (a billion steps is kilometres of media).
bool IsMeasured(const PointD& point);

// Sets the corner label when labels are on (or always).
void SetLabel(CZR_NuboObjectShape* shape, const char16_t* text);

} // namespace regmarks
