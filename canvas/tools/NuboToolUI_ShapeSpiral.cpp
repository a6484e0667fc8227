// The spiral tool: an open spiral from the press point out to the pointer, built in one-degree
// steps while dragging and reduced to cubic segments when the drag ends. It is never filled.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboControlMatUI.h"
#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathList.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kStep = std::numbers::pi / 180.0;
// The smallest radius growth of one step with diverging turns (document units).
constexpr double kSmallestGrowth = 0.0002;
// How closely the fitted curves follow the steps (document units).
constexpr double kFitTolerance = 0.2;

// Up to this many steps cairo strokes the drag preview itself.
constexpr size_t kMostStrokedSteps = 20000;
// Wider outlines (window pixels) are left to cairo too.
constexpr double kWidestLaidOutline = 1.5;
// Short steps along one chord are laid as the chord: at most this many, this far off it (pixels).
constexpr int kMostMergedSteps = 8;
constexpr double kMergeTolerance = 0.05;

// floor and ceil of a value held within [low, high] first, so that a point far outside the window
// still makes a valid integer; plain conversions instead of the library calls, which cost more
// than the rest of a step.
int FloorWithin(double value, int low, int high)
{
    value = std::clamp(value, static_cast<double>(low), static_cast<double>(high));
    const int whole = static_cast<int>(value);
    return whole > value ? whole - 1 : whole;
}

int CeilWithin(double value, int low, int high)
{
    value = std::clamp(value, static_cast<double>(low), static_cast<double>(high));
    const int whole = static_cast<int>(value);
    return whole < value ? whole + 1 : whole;
}

// A thin outline laid into a coverage mask one pixel column (or row) at a time: each step
// covers, across its major axis, the outline's width stretched by the step's slope, shared
// between the pixels it overlaps. Overlapping steps add up, at most to full cover.
class OutlineMask {
public:
    // The cover is kept in storage, which is reused from one drag step to the next. Places and
    // sizes are in the surface's own pixels, scale of them a window unit.
    OutlineMask(int left, int top, int width, int height, int scale, std::vector<uint8_t>& storage)
        : m_left(left),
          m_top(top),
          m_width(width),
          m_height(height),
          m_scale(scale),
          m_stride(cairo_format_stride_for_width(CAIRO_FORMAT_A8, width))
    {
        if (m_stride <= 0)
            return;
        const size_t size = static_cast<size_t>(m_stride) * static_cast<size_t>(height);
        storage.assign(size, uint8_t{0});
        m_surface = cairo_image_surface_create_for_data(storage.data(), CAIRO_FORMAT_A8, width, height, m_stride);
        if (cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_set_device_scale(m_surface, scale, scale);
            m_data = storage.data();
        }
    }
    ~OutlineMask() { cairo_surface_destroy(m_surface); }
    OutlineMask(const OutlineMask&) = delete;
    OutlineMask& operator=(const OutlineMask&) = delete;

    bool Usable() const { return m_data != nullptr; }

    // One step in window pixels; each column (or row) whose centre lies in [start, end) of the
    // major axis is covered once, so the steps of a run tile it without overlap.
    void Step(double x0, double y0, double x1, double y1, double width)
    {
        x0 -= m_left;
        x1 -= m_left;
        y0 -= m_top;
        y1 -= m_top;
        const double dx = x1 - x0, dy = y1 - y0;
        if (std::fabs(dx) >= std::fabs(dy)) {
            if (dx == 0.0)
                return;
            if (dx < 0.0) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            const double slope = (y1 - y0) / (x1 - x0);
            const double half = width * std::sqrt(1.0 + slope * slope) / 2.0;
            const int first = CeilWithin(x0 - 0.5, 0, m_width);
            const int last = CeilWithin(x1 - 0.5, 0, m_width);
            for (int x = first; x < last; ++x) {
                const double centre = y0 + slope * (x + 0.5 - x0);
                Cover(x, centre - half, centre + half, true);
            }
        } else {
            if (dy < 0.0) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            const double slope = (x1 - x0) / (y1 - y0);
            const double half = width * std::sqrt(1.0 + slope * slope) / 2.0;
            const int first = CeilWithin(y0 - 0.5, 0, m_height);
            const int last = CeilWithin(y1 - 0.5, 0, m_height);
            for (int y = first; y < last; ++y) {
                const double centre = x0 + slope * (y + 0.5 - y0);
                Cover(y, centre - half, centre + half, false);
            }
        }
    }

    // Paints the colour through the mask at its place in the window.
    void PaintOnto(cairo_t* cr, COLORREF colour, double alpha)
    {
        cairo_surface_mark_dirty(m_surface);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                              ((colour >> 16) & 0xFF) / 255.0, alpha);
        cairo_mask_surface(cr, m_surface, static_cast<double>(m_left) / m_scale, static_cast<double>(m_top) / m_scale);
        cairo_restore(cr);
    }

private:
    // Adds the cover of [from, to) across the line (a column when vertical, else a row).
    void Cover(int line, double from, double to, bool vertical)
    {
        const int limit = vertical ? m_height : m_width;
        const int start = FloorWithin(from, 0, limit - 1);
        const int end = FloorWithin(to, -1, limit - 1);
        for (int cell = start; cell <= end; ++cell) {
            const double share = std::min(to, cell + 1.0) - std::max(from, static_cast<double>(cell));
            if (share <= 0.0)
                continue;
            uint8_t& pixel = vertical ? m_data[static_cast<size_t>(cell) * m_stride + line]
                                      : m_data[static_cast<size_t>(line) * m_stride + cell];
            const int sum = pixel + static_cast<int>(share * 255.0 + 0.5);
            pixel = static_cast<uint8_t>(std::min(sum, 255));
        }
    }

    int m_left, m_top, m_width, m_height, m_scale;
    int m_stride;
    cairo_surface_t* m_surface = nullptr;
    uint8_t* m_data = nullptr;
};

} // namespace

void CZR_NuboToolUI_ShapeSpiral::DrawDragShape(CZR_NuboGraphicsContext& composite, CZR_NuboObject& shape)
{
    cairo_t* cr = composite.GetCairo();
    const CZR_NuboPathList* list = shape.GetStylePathList();
    const CZR_NuboSubPath* outline = list && list->SubPaths().size() == 1 ? list->SubPathAt(0) : nullptr;
    int32_t strokeType = 0;
    shape.GetStrokeType(strokeType);
    double strokeWidth = 0.0, strokeAlpha = 1.0;
    shape.GetStrokeWidth(strokeWidth);
    shape.GetStrokeAlpha(strokeAlpha);
    cairo_matrix_t m{};
    if (cr)
        cairo_get_matrix(cr, &m);
    // The outline is laid in the composite's own pixels (several a window unit on a HiDPI screen),
    // so it is as sharp as cairo's stroke would be.
    const int pixels = composite.GetDeviceScale();
    m.xx *= pixels;
    m.xy *= pixels;
    m.yx *= pixels;
    m.yy *= pixels;
    m.x0 *= pixels;
    m.y0 *= pixels;
    // The view is a uniform scale (and shift): its determinant gives the outline's width in pixels.
    const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    const double width = strokeWidth * scale;
    const bool plain = cr && outline && !outline->closed && outline->NodeCount() > kMostStrokedSteps &&
                       strokeType != kStrokeNone && !shape.HasDashPattern() && shape.IsVisible() &&
                       !shape.GetRhinestoneObject() && !shape.GetOutlineReplacement() && width > 0.0 &&
                       width <= kWidestLaidOutline * pixels && std::isfinite(width);
    if (!plain) {
        CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
        return;
    }
    const NodeVector& nodes = outline->Nodes();
    // Right after a build of even turns the steps are the nodes, one after the other in memory.
    const bool fromSteps = m_stepsShape == &shape && m_points.size() == nodes.size();
    // The window box of the outline from the corners of its box.
    const PathBox& box = outline->controlBox;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& [bx, by] : {std::pair{box.minX, box.minY}, std::pair{box.maxX, box.minY},
                                 std::pair{box.minX, box.maxY}, std::pair{box.maxX, box.maxY}}) {
        double x = bx, y = by;
        cairo_matrix_transform_point(&m, &x, &y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // Only the part inside the window is laid down.
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)))
        return;
    const double pixelWidth = static_cast<double>(composite.GetWidth()) * pixels;
    const double pixelHeight = static_cast<double>(composite.GetHeight()) * pixels;
    const int left = static_cast<int>(std::clamp(std::floor(minX) - 2.0, 0.0, pixelWidth));
    const int top = static_cast<int>(std::clamp(std::floor(minY) - 2.0, 0.0, pixelHeight));
    const int right = static_cast<int>(std::clamp(std::ceil(maxX) + 2.0, 0.0, pixelWidth));
    const int bottom = static_cast<int>(std::clamp(std::ceil(maxY) + 2.0, 0.0, pixelHeight));
    if (right <= left || bottom <= top)
        return;
    OutlineMask mask(left, top, right - left, bottom - top, pixels, m_mask);
    if (!mask.Usable()) {
        CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
        return;
    }
    PointD anchor{0.0, 0.0};
    PointD pending[kMostMergedSteps];
    int pendingCount = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        double x = 0.0, y = 0.0;
        if (fromSteps) {
            x = m_points[i].x;
            y = m_points[i].y;
        } else {
            const CZR_NuboPathNode& node = *nodes[i];
            if (node.IsControl()) {
                // Curves are cairo's to stroke.
                CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
                return;
            }
            x = node.x;
            y = node.y;
        }
        const PointD point{m.xx * x + m.xy * y + m.x0, m.yx * x + m.yy * y + m.y0};
        if (i == 0) {
            anchor = point;
            continue;
        }
        // Steps that a single chord follows within a twentieth of a pixel are laid as that chord.
        bool fits = pendingCount < kMostMergedSteps;
        const double dx = point.x - anchor.x, dy = point.y - anchor.y;
        const double limit = kMergeTolerance * kMergeTolerance * (dx * dx + dy * dy);
        for (int j = 0; fits && j < pendingCount; ++j) {
            const double cross = (pending[j].x - anchor.x) * dy - (pending[j].y - anchor.y) * dx;
            fits = cross * cross <= limit;
        }
        if (!fits) {
            const PointD& end = pending[pendingCount - 1];
            mask.Step(anchor.x, anchor.y, end.x, end.y, width);
            anchor = end;
            pendingCount = 0;
        }
        pending[pendingCount++] = point;
    }
    if (pendingCount > 0)
        mask.Step(anchor.x, anchor.y, pending[pendingCount - 1].x, pending[pendingCount - 1].y, width);
    mask.PaintOnto(cr, shape.GetLayerColor(), strokeAlpha);
}

long CZR_NuboToolUI_ShapeSpiral::BuildSpiral(CZR_NuboObject& shape)
{
    const CZR_NuboPreferences& p = GetNuboPreferences();
    const double turns = p.spiralTurns;
    const double divergence = p.spiralDivergence;
    const double inner = p.spiralInnerRadius * kUnitsPerInch;
    const bool clockwise = p.spiralClockwise;
    shape.SetKeepAspectRatio(false);
    const double cx = m_startX * kUnitsPerInch, cy = m_startY * kUnitsPerInch;
    const double dx = m_currentX - m_startX, dy = m_currentY - m_startY;
    const double radius = std::hypot(dx, dy) * kUnitsPerInch;
    const double steps = turns * 360.0;
    if (!std::isfinite(radius) || !std::isfinite(steps) || !(steps > 0) || !std::isfinite(divergence)) {
        shape.ClearGeometry();
        return 0;
    }
    double theta = std::numbers::pi / 2 - std::atan2(dy, dx);
    const double turn = clockwise ? -kStep : kStep;
    double t = radius / steps;
    double u = 0;
    std::vector<PointD>& points = m_points;
    points.clear();
    // A point that is not finite would be refused by the path as a node.
    auto append = [&](double x, double y) {
        if (std::isfinite(x) && std::isfinite(y))
            points.push_back({x, y});
    };
    long k = 0;
    if (divergence == 1.0) {
        for (; k < steps && k < kMostSpiralPoints; ++k) {
            if (u + t >= inner)
                append(cx + u * std::sin(theta), cy + u * std::cos(theta));
            u += t;
            theta += turn;
        }
    } else {
        const double g = (divergence - 1.0) / ((turns + 1.0) * 1000000.0);
        // A tiny divergence would take for ever to reach the radius: the steps are bounded.
        while (k < kMostSpiralPoints) {
            const double x = cx + u * std::sin(theta), y = cy + u * std::cos(theta);
            const double next = u + t;
            t = std::max(static_cast<double>(k) * g + t, kSmallestGrowth);
            ++k;
            if (next >= inner)
                append(x, y);
            theta += turn;
            u = next;
            if (!(std::hypot(x - cx, y - cy) <= radius))
                break;
        }
    }
    // A drag step mostly makes as many points as the step before: the nodes already there take
    // the new places instead of being deleted and made again, a few hundred thousand each time.
    CZR_NuboPathList& list = shape.OwnPathList();
    CZR_NuboSubPath* reused = list.SubPaths().size() == 1 ? list.SubPathAt(0) : nullptr;
    m_stepsShape = nullptr;
    if (reused && !reused->closed && reused->NodeCount() == points.size() && !points.empty()) {
        const NodeVector& nodes = reused->Nodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            CZR_NuboPathNode& node = *nodes[i];
            if (node.kind != CZR_NuboPathNode::kAnchor || node.nodeType != CZR_NuboPathNode::kCusp || node.selected ||
                node.firstFlag || node.handleDrawn || !node.shown) {
                reused = nullptr;
                break;
            }
            node.SetBoth(points[i].x, points[i].y);
        }
    } else {
        reused = nullptr;
    }
    if (!reused) {
        shape.ClearGeometry();
        if (points.empty())
            return k;
        auto outline = std::make_unique<CZR_NuboSubPath>();
        outline->ReserveNodes(points.size());
        outline->MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            outline->LineTo(points[i].x, points[i].y);
        if (!list.AddSubPath(outline.get()))
            return k;
        outline.release();
    }
    if (divergence != 1.0) {
        RefreshOutlineBounds(shape);
        // The turn the steps ended at is taken out again, about the centre.
        shape.SetRotateCenter(m_startX, m_startY);
        const double a = std::fmod(static_cast<double>(k), 360.0);
        shape.RotateAbout(a, a, kMatrixCommit);
    }
    shape.Freeze();
    if (divergence == 1.0 && list.SubPaths().size() == 1) {
        // The nodes are the steps, all lines: the boxes come from the steps' own list, as the
        // sub-path's walk over its nodes would make them.
        CZR_NuboSubPath& outline = *list.SubPathAt(0);
        outline.controlBox.Set(points[0].x, points[0].y);
        for (const PointD& point : points)
            outline.controlBox.Widen(point.x, point.y);
        outline.outlineBox = outline.controlBox;
        list.UpdateBounds();
        m_stepsShape = &shape;
    } else {
        RefreshOutlineBounds(shape);
    }
    return k;
}

void CZR_NuboToolUI_ShapeSpiral::FitCurves(CZR_NuboObject& shape)
{
    CZR_NuboPathList& list = shape.OwnPathList();
    CZR_NuboSubPath* first = list.SubPathAt(0);
    if (!first)
        return;
    std::vector<PointD> points;
    points.reserve(first->NodeCount());
    for (const auto& node : first->Nodes())
        points.push_back({node->x, node->y});
    CZR_NuboCurveFitter fitter;
    std::unique_ptr<CZR_NuboSubPath> fitted = fitter.FitPolyline(kFitTolerance, points);
    if (!fitted || fitted->IsEmpty())
        return;
    first->ReplaceNodes(fitted->ReleaseNodes());
    shape.Freeze();
    RefreshOutlineBounds(shape);
}

void CZR_NuboToolUI_ShapeSpiral::BeginShape(CZR_NuboObject& shape, double, double)
{
    // Never filled, not even while it is dragged: filling a dense open coil is costly and wrong.
    shape.SetFillType(kFillNone);
    BuildSpiral(shape);
    shape.SaveMatrix();
}

void CZR_NuboToolUI_ShapeSpiral::ChangeShape(CZR_NuboObject& shape, double x, double y, RECT& area)
{
    m_currentX = x;
    m_currentY = y;
    BuildSpiral(shape);
    const double r = std::hypot(x - m_startX, y - m_startY);
    area = WindowRect(m_startX - r, m_startY - r, m_startX + r, m_startY + r);
}

void CZR_NuboToolUI_ShapeSpiral::BeforeFinish(CZR_NuboObject& shape)
{
    m_stepsShape = nullptr;
    FitCurves(shape);
}

void CZR_NuboToolUI_ShapeSpiral::Rebuild(CZR_NuboObject& shape)
{
    BuildSpiral(shape);
    m_stepsShape = nullptr;
    FitCurves(shape);
    shape.Refresh(0);
}
