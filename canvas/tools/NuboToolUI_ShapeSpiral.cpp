// The spiral tool: an open spiral from the press point out to the pointer, built in one-degree
// steps while dragging and reduced to cubic segments when the drag ends. It is never filled.

#include "canvas/tools/NuboToolUI_Shape.h"

#include "canvas/NuboControlMatUI.h"
#include "core/DocumentUnits.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kStep = std::numbers::pi / 180.0;
// The smallest radius growth of one step with diverging turns (document units).
constexpr double kSmallestGrowth = 0.0002;
// How closely the fitted curves follow the steps (document units).
constexpr double kFitTolerance = 0.2;

} // namespace

long CZR_NuboToolUI_ShapeSpiral::BuildSpiral(CZR_NuboObject& shape)
{
    const CZR_NuboPreferences& p = GetNuboPreferences();
    const double turns = p.spiralTurns;
    const double divergence = p.spiralDivergence;
    const double inner = p.spiralInnerRadius * kUnitsPerInch;
    const bool clockwise = p.spiralClockwise;
    shape.SetKeepAspectRatio(false);
    shape.ClearGeometry();
    const double cx = m_startX * kUnitsPerInch, cy = m_startY * kUnitsPerInch;
    const double dx = m_currentX - m_startX, dy = m_currentY - m_startY;
    const double radius = std::hypot(dx, dy) * kUnitsPerInch;
    const double steps = turns * 360.0;
    if (!std::isfinite(radius) || !std::isfinite(steps) || !(steps > 0) || !std::isfinite(divergence))
        return 0;
    double theta = std::numbers::pi / 2 - std::atan2(dy, dx);
    const double turn = clockwise ? -kStep : kStep;
    double t = radius / steps;
    double u = 0;
    auto outline = std::make_unique<CZR_NuboSubPath>();
    bool started = false;
    auto append = [&](double x, double y) {
        if (!started)
            started = outline->MoveTo(x, y);
        else
            outline->LineTo(x, y);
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
    if (!started)
        return k;
    if (!shape.OwnPathList().AddSubPath(outline.get()))
        return k;
    outline.release();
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
