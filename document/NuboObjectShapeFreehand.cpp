/*
 * Turns pointer strokes into finished shapes by two routes. Pencil and lasso keep the points, thin
 * them out, then fit a curve or join them with straight lines. Brush and eraser lay copies of a
 * tip along the stroke in a FreehandStampTrail, which draws them into a bitmap and traces its
 * outline. Points arrive in inches and are stored in document units. A trail builds from painted
 * stamps, so PaintPendingStamps has to run after the last AddPoint and before BuildShape, which
 * returns null when there is nothing to build from.
 */
#include "document/NuboObjectShapeFreehand.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/PointRun.h"
#include "geometry/path/NuboCurveFitter.h"
#include "operations/trace/TraceBitmap4.h"

#include <cairo.h>
#include <cmath>

namespace {

// In document units, since the stored points are already converted from inches.
constexpr double kPolylineTolerance = 1.0;
constexpr double kFlattenStep = 5.0;
constexpr double kStampStepShare = 0.05;
constexpr double kSmallestStampStep = 0.5;
constexpr double kTraceMargin = 10.0;
constexpr double kCursorMargin = 10.0;
constexpr double kDefaultTip = 96.0; // inches

bool Finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The points kept by Douglas-Peucker at tolerance 1, as a list of points.
std::vector<PointD> Simplified(const PointList& points)
{
    PointList kept;
    SimplifyPointRun(points, kept, kPolylineTolerance);
    std::vector<PointD> out;
    for (const auto& point : kept)
        out.push_back(*point);
    // Copied by value because the kept list goes away when this function returns.
    return out;
}

std::unique_ptr<CZR_NuboObjectShape> ShapeOf(std::unique_ptr<CZR_NuboSubPath> subPath)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // The raw pointer is given up only once the list has accepted it; if it is refused, the
    // unique_ptr still deletes the sub-path and the caller gets an empty shape, not null.
    if (subPath && shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    shape->Refresh(0);
    return shape;
}

} // namespace

// ---- Stamps ----------------------------------------------------------------------------------------

FreehandStampTrail::FreehandStampTrail() = default;
FreehandStampTrail::~FreehandStampTrail() = default;

// Takes the tip size in document units and refuses zero, negative and non-finite sizes, keeping
// the old tip. Set the tip before the first stamp: stamps store just their boxes, and AddStampPath
// draws them with the size and shape current at that time.
bool FreehandStampTrail::SetTip(double newSize, int32_t newShape)
{
    if (!std::isfinite(newSize) || !(newSize > 0.0))
        return false;
    if (newSize == size && newShape == shape)
        return true;
    size = newSize;
    shape = newShape;
    // The outline has its top left corner at (0, 0), so BuildShape can place it by adding a
    // stamp's minX and minY.
    outline = std::make_unique<CZR_NuboSubPath>();
    if (shape == 0) {
        outline->AddCircle(ShapeRect{0.0, 0.0, size, size});
        outline->Close();
        outline->Flatten(kFlattenStep, 1.0, false);
    } else {
        outline->MoveTo(0.0, 0.0);
        outline->LineTo(size, 0.0);
        outline->LineTo(size, size);
        outline->LineTo(0.0, size);
        outline->Close();
    }
    return true;
}

void FreehandStampTrail::AddStamp(double cx, double cy)
{
    const double h = size / 2.0;
    const FreehandStamp stamp{cx - h, cy - h, cx + h, cy + h};
    // Both lists must be empty for this to be the first stamp: PaintPending empties pending in
    // mid-stroke, and testing that list alone would restart the bounds there.
    if (pending.empty() && painted.empty()) {
        bounds = stamp;
    } else {
        bounds.minX = std::min(bounds.minX, stamp.minX);
        bounds.minY = std::min(bounds.minY, stamp.minY);
        bounds.maxX = std::max(bounds.maxX, stamp.maxX);
        bounds.maxY = std::max(bounds.maxY, stamp.maxY);
    }
    pending.push_back(stamp);
}

// Stamps the way from the last point to the new one; without a last point it sets a single stamp.
// A repeated point adds nothing.
void FreehandStampTrail::AddStamps(const PointD* last, const PointD& point)
{
    if (!last) {
        AddStamp(point.x, point.y);
        return;
    }
    const double dx = point.x - last->x;
    const double dy = point.y - last->y;
    const double d = std::hypot(dx, dy);
    if (!(d > 0.0))
        return;
    // A twentieth of the tip, but at least half a unit: a tip of 100 steps by 5, a tip of 4 by 0.5
    // instead of 0.2.
    const double step = std::max(size * kStampStepShare, kSmallestStampStep);
    if (!std::isfinite(d) || d / step > kMaxStampsPerMove) {
        // SetTip does not clear this flag, and while it is set BuildShape returns null for the
        // whole stroke, not just for this move.
        overflow = true;
        return;
    }
    double x = last->x;
    double y = last->y;
    // Starts on the last point again and stops with at most one step left, so the end stamp lands
    // exactly on the new point. With d = 12 and step = 5, stamps fall at 0, 5 and 12.
    for (double left = d; left > step; left -= step) {
        AddStamp(x, y);
        x += dx / d * step;
        y += dy / d * step;
    }
    AddStamp(point.x, point.y);
}

void FreehandStampTrail::AddStampPath(CZR_NuboGraphicsContext& context, const FreehandStamp& stamp) const
{
    cairo_t* cr = context.GetCairo();
    if (shape == 0) {
        // Without a new sub-path cairo_arc would draw a line from the previous circle's end to
        // this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, (stamp.minX + stamp.maxX) / 2.0, (stamp.minY + stamp.maxY) / 2.0, size / 2.0, 0.0, 2.0 * M_PI);
    } else {
        cairo_rectangle(cr, stamp.minX, stamp.minY, size, size);
    }
}

void FreehandStampTrail::PaintPending(CZR_NuboGraphicsContext& context, bool fill)
{
    // Without a cairo context nothing is drawn, yet the stamps still move to painted and count for
    // BuildShape. With fill off, their outlines stay in the context's current path.
    if (context.GetCairo()) {
        for (const FreehandStamp& stamp : pending)
            AddStampPath(context, stamp);
        if (fill)
            cairo_fill(context.GetCairo());
    }
    painted.insert(painted.end(), pending.begin(), pending.end());
    pending.clear();
}

std::unique_ptr<CZR_NuboObjectShape> FreehandStampTrail::BuildShape() const
{
    if (painted.empty() || overflow || !outline)
        return nullptr;
    // A single click gets the tip's own outline, moved into place, with no bitmap or tracing.
    if (painted.size() == 1) {
        std::unique_ptr<CZR_NuboSubPath> copy = outline->Copy(0);
        if (!copy)
            return nullptr;
        for (const auto& node : copy->Nodes())
            node->SetBoth(node->x + painted.front().minX, node->y + painted.front().minY);
        copy->Close();
        copy->RecomputeBounds();
        return ShapeOf(std::move(copy));
    }
    // One pixel stands for one document unit, with a blank border around the stamps. Bounds from
    // 45 to 105 give an origin of 35 and a width of 80.
    const double originX = bounds.minX - kTraceMargin;
    const double originY = bounds.minY - kTraceMargin;
    const double width = std::max(1.0, std::trunc(bounds.maxX + kTraceMargin - originX));
    const double height = std::max(1.0, std::trunc(bounds.maxY + kTraceMargin - originY));
    // The size is tested as doubles, before the casts to int and before a surface is allocated.
    if (!std::isfinite(width) || !std::isfinite(height) || width * height > kMaxTracePixels)
        return nullptr;
    CZR_NuboGraphicsContext surface;
    if (!surface.CreateSurface(static_cast<int>(width), static_cast<int>(height), kSurfaceAlpha8))
        return nullptr;
    cairo_t* cr = surface.GetCairo();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Every pixel the tracer sees as painted is whole: a pixel touched at its edge would count as
    // painted and widen the outline by half a pixel all round.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    // Lets the stamps be drawn at their document coordinates, with the origin falling on pixel (0,
    // 0).
    cairo_translate(cr, -originX, -originY);
    // Each stamp on its own, so overlapping stamps simply cover.
    for (const FreehandStamp& stamp : painted) {
        AddStampPath(surface, stamp);
        cairo_fill(cr);
    }
    cairo_surface_t* pixels = surface.GetSurface();
    // Cairo requires a flush before the pixel data is read directly.
    cairo_surface_flush(pixels);
    CZR_TraceParams params;
    params.SetDefaults();
    params.left = 0;
    params.top = 0;
    params.right = static_cast<int32_t>(width);
    params.bottom = static_cast<int32_t>(height);
    params.maskMode = 1;
    CZR_TraceBitmap4 tracer;
    // A result of 0 counts as success, and a traced object must exist as well. The stride is
    // passed because cairo may pad rows beyond the width.
    if (tracer.TracePixels(cairo_image_surface_get_data(pixels), static_cast<int>(width), static_cast<int>(height), 8,
                           cairo_image_surface_get_stride(pixels), FilePath(), params) != 0 ||
        !tracer.result)
        return nullptr;
    // The cast is unchecked, so the tracer's result has to be a CZR_NuboObjectShape or derived
    // from it.
    std::unique_ptr<CZR_NuboObjectShape> traced(static_cast<CZR_NuboObjectShape*>(tracer.result.release()));
    // Undoes the translation above, in inches; otherwise the shape would sit at the page origin.
    traced->Move(originX / kUnitsPerInch, originY / kUnitsPerInch, kMatrixCommit);
    return traced;
}

// ---- Pencil ----------------------------------------------------------------------------------------

CZR_NuboObjectShapeFreehand::CZR_NuboObjectShapeFreehand()
{
    m_kind = kObjectKindShape;
}

CZR_NuboObjectShapeFreehand::~CZR_NuboObjectShapeFreehand() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectShapeFreehand::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectShapeFreehand>();
}

void CZR_NuboObjectShapeFreehand::AddPoint(double x, double y)
{
    x *= kUnitsPerInch;
    y *= kUnitsPerInch;
    // Tested after scaling, so a product that overflows is dropped too.
    if (Finite(x, y))
        m_points.push_back(std::make_unique<PointD>(PointD{x, y}));
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectShapeFreehand::BuildShape()
{
    const std::vector<PointD> kept = Simplified(m_points);
    if (kept.empty())
        return nullptr;
    // NaN, infinite, zero and negative settings all become an error of 0; 2.5 passes unchanged.
    const double error = std::isfinite(smoothingError) && smoothingError > 0.0 ? smoothingError : 0.0;
    std::unique_ptr<CZR_NuboSubPath> fitted = FitCurveToPoints(error, kept);
    if (!fitted)
        return nullptr;
    return ShapeOf(std::move(fitted));
}

// ---- Brush -----------------------------------------------------------------------------------------

CZR_NuboObjectShapeFreehandBrush::CZR_NuboObjectShapeFreehandBrush()
{
    // Gives the trail an outline from the start, without which BuildShape returns null.
    SetBrush(kDefaultTip, 0);
}

CZR_NuboObjectShapeFreehandBrush::~CZR_NuboObjectShapeFreehandBrush() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectShapeFreehandBrush::CreateSameKind() const
{
    // The new brush has the default tip and no points; this one's tip is not carried over.
    return std::make_unique<CZR_NuboObjectShapeFreehandBrush>();
}

bool CZR_NuboObjectShapeFreehandBrush::SetBrush(double size, int32_t shape)
{
    return m_trail.SetTip(size * kUnitsPerInch, shape);
}

void CZR_NuboObjectShapeFreehandBrush::AddPoint(double x, double y)
{
    const PointD point{x * kUnitsPerInch, y * kUnitsPerInch};
    if (!Finite(point.x, point.y))
        return;
    // Stamps come before the point is stored: afterwards back() would be the point itself, at
    // distance 0, and nothing would be stamped.
    m_trail.AddStamps(m_points.empty() ? nullptr : m_points.back().get(), point);
    m_points.push_back(std::make_unique<PointD>(point));
}

void CZR_NuboObjectShapeFreehandBrush::PaintPendingStamps(CZR_NuboGraphicsContext& context)
{
    m_trail.PaintPending(context, true);
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectShapeFreehandBrush::BuildShape()
{
    return m_trail.BuildShape();
}

// ---- Eraser ----------------------------------------------------------------------------------------

CZR_NuboObjectShapeFreehandErase::CZR_NuboObjectShapeFreehandErase()
{
    SetEraser(kDefaultTip, 0, false);
}

CZR_NuboObjectShapeFreehandErase::~CZR_NuboObjectShapeFreehandErase() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectShapeFreehandErase::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectShapeFreehandErase>();
}

bool CZR_NuboObjectShapeFreehandErase::SetEraser(double size, int32_t shape, bool fill)
{
    // Stored even when the size is refused; the return value speaks for the tip alone.
    m_fill = fill;
    return m_trail.SetTip(size * kUnitsPerInch, shape);
}

void CZR_NuboObjectShapeFreehandErase::AddPoint(double x, double y)
{
    const PointD point{x * kUnitsPerInch, y * kUnitsPerInch};
    if (!Finite(point.x, point.y))
        return;
    m_trail.AddStamps(m_points.empty() ? nullptr : m_points.back().get(), point);
    m_points.push_back(std::make_unique<PointD>(point));
    // Half the tip plus the margin, turned back into inches because x and y are still in inches. A
    // tip of 40 units reaches 30 units each way.
    const double reach = (m_trail.size / 2.0 + kCursorMargin) / kUnitsPerInch;
    m_cursorBox = {x - reach, y - reach, x + reach, y + reach};
}

void CZR_NuboObjectShapeFreehandErase::PaintPendingStamps(CZR_NuboGraphicsContext& context)
{
    // With m_fill off the caller finds the stamps as an unfilled path in the context.
    m_trail.PaintPending(context, m_fill);
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectShapeFreehandErase::BuildShape()
{
    return m_trail.BuildShape();
}

// ---- Lasso -----------------------------------------------------------------------------------------

CZR_NuboObjectShapeFreehandLasso::~CZR_NuboObjectShapeFreehandLasso() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectShapeFreehandLasso::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectShapeFreehandLasso>();
}

void CZR_NuboObjectShapeFreehandLasso::AddPoint(double x, double y)
{
    CZR_NuboObjectShapeFreehand::AddPoint(x, y);
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectShapeFreehandLasso::BuildShape()
{
    // Thinned like the pencil's points, but joined by straight lines and closed, so the ends of
    // the stroke need not meet.
    const std::vector<PointD> kept = Simplified(m_points);
    if (kept.empty())
        return nullptr;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(kept.front().x, kept.front().y);
    for (size_t i = 1; i < kept.size(); ++i)
        subPath->LineTo(kept[i].x, kept[i].y);
    subPath->Close();
    return ShapeOf(std::move(subPath));
}
