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

// A thin outline laid into a coverage mask one pixel column (or row) at a time: each step
// covers, across its major axis, the outline's width stretched by the step's slope, shared
// between the pixels it overlaps. Overlapping steps add up, at most to full cover.
class OutlineMask {
public:
    OutlineMask(int left, int top, int width, int height)
        : m_left(left), m_top(top), m_width(width), m_height(height),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height))
    {
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
            return;
        cairo_surface_flush(m_surface);
        m_data = cairo_image_surface_get_data(m_surface);
        m_stride = cairo_image_surface_get_stride(m_surface);
        if (m_data)
            std::fill(m_data, m_data + static_cast<size_t>(m_stride) * static_cast<size_t>(height), uint8_t{0});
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
            const int first = std::max(0, static_cast<int>(std::ceil(x0 - 0.5)));
            const int last = std::min(m_width, static_cast<int>(std::ceil(x1 - 0.5)));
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
            const int first = std::max(0, static_cast<int>(std::ceil(y0 - 0.5)));
            const int last = std::min(m_height, static_cast<int>(std::ceil(y1 - 0.5)));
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
        cairo_mask_surface(cr, m_surface, m_left, m_top);
        cairo_restore(cr);
    }

private:
    // Adds the cover of [from, to) across the line (a column when vertical, else a row).
    void Cover(int line, double from, double to, bool vertical)
    {
        const int limit = vertical ? m_height : m_width;
        const int start = std::max(0, static_cast<int>(std::floor(from)));
        const int end = std::min(limit - 1, static_cast<int>(std::floor(to)));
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

    int m_left, m_top, m_width, m_height;
    cairo_surface_t* m_surface;
    uint8_t* m_data = nullptr;
    int m_stride = 0;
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
    // The view is a uniform scale (and shift): its determinant gives the outline's window width.
    const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    const double width = strokeWidth * scale;
    const bool plain = cr && outline && !outline->closed && outline->NodeCount() > kMostStrokedSteps &&
                       strokeType != kStrokeNone && !shape.HasDashPattern() && shape.IsVisible() &&
                       !shape.GetRhinestoneObject() && !shape.GetOutlineReplacement() && width > 0.0 &&
                       width <= kWidestLaidOutline && std::isfinite(width);
    if (!plain) {
        CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
        return;
    }
    const NodeVector& nodes = outline->Nodes();
    std::vector<PointD> window;
    window.reserve(nodes.size());
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& node : nodes) {
        if (node->IsControl()) {
            // Curves are cairo's to stroke.
            CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
            return;
        }
        double x = node->x, y = node->y;
        cairo_matrix_transform_point(&m, &x, &y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        window.push_back({x, y});
    }
    // Only the part inside the window is laid down.
    const int left = std::max(0, static_cast<int>(std::floor(minX)) - 2);
    const int top = std::max(0, static_cast<int>(std::floor(minY)) - 2);
    const int right = std::min(composite.GetWidth(), static_cast<int>(std::ceil(maxX)) + 2);
    const int bottom = std::min(composite.GetHeight(), static_cast<int>(std::ceil(maxY)) + 2);
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)) || right <= left ||
        bottom <= top)
        return;
    OutlineMask mask(left, top, right - left, bottom - top);
    if (!mask.Usable()) {
        CZR_NuboToolUI_ShapeBase::DrawDragShape(composite, shape);
        return;
    }
    for (size_t i = 1; i < window.size(); ++i)
        mask.Step(window[i - 1].x, window[i - 1].y, window[i].x, window[i].y, width);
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
    if (reused && !reused->closed && reused->NodeCount() == points.size() && !points.empty()) {
        const NodeVector& nodes = reused->Nodes();
        for (size_t i = 0; i < nodes.size() && reused; ++i) {
            const CZR_NuboPathNode& node = *nodes[i];
            if (node.kind != CZR_NuboPathNode::kAnchor || node.nodeType != CZR_NuboPathNode::kCusp || node.selected ||
                node.firstFlag || node.handleDrawn || !node.shown)
                reused = nullptr;
        }
    } else {
        reused = nullptr;
    }
    if (reused) {
        const NodeVector& nodes = reused->Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->SetBoth(points[i].x, points[i].y);
    } else {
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
    RefreshOutlineBounds(shape);
    if (divergence != 1.0) {
        // The turn the steps ended at is taken out again, about the centre.
        shape.SetRotateCenter(m_startX, m_startY);
        const double a = std::fmod(static_cast<double>(k), 360.0);
        shape.RotateAbout(a, a, kMatrixCommit);
    }
    shape.Freeze();
    RefreshOutlineBounds(shape);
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
    FitCurves(shape);
}

void CZR_NuboToolUI_ShapeSpiral::Rebuild(CZR_NuboObject& shape)
{
    BuildSpiral(shape);
    FitCurves(shape);
    shape.Refresh(0);
}
