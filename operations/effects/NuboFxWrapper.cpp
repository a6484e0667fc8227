#include "operations/effects/NuboFxWrapper.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/math/CubicBezier.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kUnits = 96.0;
constexpr double kPi = 3.141592653589793;
constexpr double kKappa = 0.5522847498;
constexpr double kThreeHalvesPi = 4.71238898038469;

CZR_CubicBezier Quarter(double radius, bool second)
{
    if (!second)
        return CZR_CubicBezier({0, -radius}, {radius * kKappa, -radius}, {radius, -radius * kKappa}, {radius, 0});
    return CZR_CubicBezier({radius, 0}, {radius, radius * kKappa}, {radius * kKappa, radius}, {0, radius});
}

} // namespace

bool CZR_NuboFxWrapperSettings::ComputeCone()
{
    const double r1 = topDiameter * 0.5;
    const double r2 = bottomDiameter * 0.5;
    const double rL = std::max(r1, r2);
    const double rS = std::min(r1, r2);
    const double S = sideLength;
    if (!std::isfinite(rL) || !std::isfinite(rS) || !std::isfinite(S) || !(S >= rL - rS))
        return false;
    const double h = std::sqrt(S * S - (rL - rS) * (rL - rS));
    const double g = std::atan2(rL - rS, h);
    frustumHeight = h;
    if (g == 0.0) {
        tipHeight = 0.0;
        sectorAngle = 0.0;
        outerRadius = innerRadius = topDiameter * kPi;
        return true;
    }
    sectorAngle = std::sin(g) * 2.0 * kPi * 57.29577951308232;
    outerRadius = rL / std::sin(g);
    innerRadius = outerRadius - S;
    tipHeight = h * rS / (rL - rS);
    return true;
}

void CZR_NuboTranslateCurve_Wrapper::MapPoint(double x, double y, double& outX, double& outY)
{
    const CZR_NuboFxWrapperSettings& s = m_effect->settings;
    const double cx = centerX;
    const double cy = centerY;
    if (s.sectorAngle == 0.0) {
        outX = (x - cx) * s.xScale + s.xOffset * kUnits;
        outY = (y - cy) * s.yScale + s.yOffset * kUnits;
        return;
    }
    const double a = (x - cx) * s.xScale + cx;
    const double b = (y - cy) * s.yScale + cy;
    const double S = s.sideLength;
    const double r = s.innerRadius;
    const double margin = (S - (box.y2 - box.y1)) * 0.5 * kUnits;
    const bool flip = s.bottomDiameter > s.topDiameter;
    const double base = flip ? box.y1 * kUnits - r * kUnits - margin : box.y2 * kUnits + r * kUnits + margin;
    double along = a - cx + s.xOffset * kUnits;
    double rho = s.yOffset * kUnits + (b - base);
    if (flip) {
        along = -along;
        rho = -rho;
    }
    const double phi = along / ((S * 0.5 + r) * kUnits) + (flip ? kThreeHalvesPi : -kThreeHalvesPi);
    outX = std::cos(phi) * rho;
    outY = std::sin(phi) * rho;
}

CZR_NuboFxWrapper::~CZR_NuboFxWrapper() = default;

bool CZR_NuboFxWrapper::Update()
{
    ClearResults();
    outline.reset();
    // A side shorter than the difference of the radii makes no cup: nothing results.
    if (!settings.ComputeCone())
        return true;
    MapSources(mapper);
    BuildOutline();
    return true;
}

void CZR_NuboFxWrapper::BuildOutline()
{
    auto list = std::make_unique<CZR_NuboPathList>();
    const double S96 = settings.sideLength * kUnits;
    if (settings.sectorAngle == 0.0) {
        const double halfWidth = kPi * settings.topDiameter * kUnits / 2.0;
        list->AddRectangle({-halfWidth, -S96 / 2.0, halfWidth, S96 / 2.0});
        outline = std::move(list);
        return;
    }
    const double R96 = settings.outerRadius * kUnits;
    const double r96 = settings.innerRadius * kUnits;
    const double phiE = (settings.sectorAngle / 2.0 - 90.0) * kPi / 180.0;
    const PointD rayEnd{2.0 * R96 * std::cos(phiE), 2.0 * R96 * std::sin(phiE)};
    std::vector<CZR_CubicBezier> outer;
    std::vector<CZR_CubicBezier> inner;
    for (int second = 0; second < 2; ++second) {
        const CZR_CubicBezier o = Quarter(R96, second != 0);
        const CZR_CubicBezier i = Quarter(r96, second != 0);
        std::vector<PointD> points;
        std::vector<double> parameters;
        if (o.IntersectSegment({0, 0}, rayEnd, points, parameters) > 0 && !parameters.empty()) {
            CZR_CubicBezier first, rest;
            o.Split(parameters.front(), first, rest);
            outer.push_back(first);
            i.Split(parameters.front(), first, rest);
            inner.push_back(first);
            break;
        }
        outer.push_back(o);
        inner.push_back(i);
    }
    const double sign = settings.bottomDiameter > settings.topDiameter ? -1.0 : 1.0;
    CZR_NuboSubPath* subPath = list->BeginSubPath(outer.front().start.x, sign * outer.front().start.y, 0);
    if (!subPath) {
        outline = std::move(list);
        return;
    }
    auto cubic = [&](const PointD& p1, const PointD& p2, const PointD& p3, double mx) {
        subPath->CubicTo(mx * p1.x, sign * p1.y, mx * p2.x, sign * p2.y, mx * p3.x, sign * p3.y);
    };
    for (const CZR_CubicBezier& c : outer)
        cubic(c.control1, c.control2, c.end, 1.0);
    subPath->LineTo(inner.back().end.x, sign * inner.back().end.y);
    for (auto c = inner.rbegin(); c != inner.rend(); ++c)
        cubic(c->control2, c->control1, c->start, 1.0);
    for (const CZR_CubicBezier& c : inner)
        cubic(c.control1, c.control2, c.end, -1.0);
    subPath->LineTo(-outer.back().end.x, sign * outer.back().end.y);
    for (auto c = outer.rbegin(); c != outer.rend(); ++c)
        cubic(c->control2, c->control1, c->start, -1.0);
    list->EndSubPath(0);
    outline = std::move(list);
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFxWrapper::MakeResultGroup()
{
    std::unique_ptr<CZR_NuboObjectGroup> group = CZR_NuboFx::MakeResultGroup();
    PathBox box;
    bool haveBox = false;
    if (outline) {
        outline->RecomputeAllBounds();
        box = outline->OutlineBox();
        haveBox = outline->Count() > 0;
        AddGuideShape(*group, *outline);
        outline.reset();
    } else {
        for (const auto& child : group->GetChildren()) {
            const CZR_NuboPathList& list = child->OwnPathList();
            if (list.Count() == 0)
                continue;
            const PathBox& b = list.OutlineBox();
            if (!haveBox)
                box = b;
            box.minX = std::min(box.minX, b.minX);
            box.minY = std::min(box.minY, b.minY);
            box.maxX = std::max(box.maxX, b.maxX);
            box.maxY = std::max(box.maxY, b.maxY);
            haveBox = true;
        }
    }
    if (haveBox) {
        const double refX = (box.minX + box.maxX) * 0.5 / kUnits;
        const double refY = (box.minY + box.maxY) * 0.5 / kUnits;
        const double midX = (m_bounds.x1 + m_bounds.x2) * 0.5;
        const double midY = (m_bounds.y1 + m_bounds.y2) * 0.5;
        group->Move(midX - refX, midY - refY, kMatrixCommit);
    }
    group->SetFillType(0);
    return group;
}

bool CZR_NuboFxWrapper::ApplyToDocument(void*)
{
    std::unique_ptr<CZR_NuboPathList> held = std::move(outline);
    return ApplyAsTopGroup("<wrapper>", true, true, settings.includeOutline ? held.get() : nullptr);
}

void CZR_NuboFxWrapper::AfterApply(CZR_NuboPage* page)
{
    if (!page || !outline || !page->GetRoot())
        return;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AppendCopies(outline.get(), 0);
    shape->SetBoundsFromPathList(shape->OwnPathList());
    shape->SetFillType(0);
    PostProcessShape(shape.get());
    page->GetRoot()->AddChild(std::move(shape));
    outline.reset();
}
