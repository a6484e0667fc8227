/*
 * Bends a design by mapping its points against curves built from the settings and the bounds, in
 * units of 96 to the inch. Both effects follow one path: Update clears the old results, builds the
 * curves and then runs MapSources with the mapper, whose MapPoint hands the point back to the
 * effect. The curves must therefore be ready before the sources are mapped. The arch walks by arc
 * length round four cubic quarters, while the bulge measures how far a side curve lies from the
 * middle of the box. Each effect also builds a guide path that its result group can carry.
 */
#include "operations/effects/NuboFxArch.h"

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = 96.0;
constexpr double kKappa = 0.5522847498;
// A walk left with no more than this is at the end of the ellipse, not on a further pass.
constexpr double kWalkEpsilon = 1e-9;

// Position and first derivative of the cubic at t, from its power form.
void PowerForm(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, double t, PointD& position,
               PointD& derivative)
{
    // The cubic is p0 + a*t + b*t^2 + c*t^3, and at t = 1 the terms add up to p3. The derivative
    // below uses the same coefficients.
    const PointD a{3 * (p1.x - p0.x), 3 * (p1.y - p0.y)};
    const PointD b{3 * (p2.x - 2 * p1.x + p0.x), 3 * (p2.y - 2 * p1.y + p0.y)};
    const PointD c{p3.x - 3 * p2.x + 3 * p1.x - p0.x, p3.y - 3 * p2.y + 3 * p1.y - p0.y};
    position = {p0.x + t * (a.x + t * (b.x + t * c.x)), p0.y + t * (a.y + t * (b.y + t * c.y))};
    derivative = {a.x + t * (2 * b.x + 3 * t * c.x), a.y + t * (2 * b.y + 3 * t * c.y)};
}

} // namespace

// ---- Arch --------------------------------------------------------------------------------------

void CZR_NuboTranslateCurve_Arch::ComputeCenter()
{
    centerX = ((box.x2 - box.x1) * 0.5 + box.x1) * kUnits;
    // y grows downwards, so y2 is the bottom edge and a point above it reaches ArchPoint with a
    // negative offset, which pushes it outward.
    centerY = box.y2 * kUnits;
}

void CZR_NuboTranslateCurve_Arch::MapPoint(double x, double y, double& outX, double& outY)
{
    double X = 0.0;
    double Y = 0.0;
    // ArchPoint works relative to the ellipse's centre, so the centre is taken off before the call
    // and put back after it. A failed walk leaves the point where it was.
    if (!m_effect->ArchPoint(x - centerX, y - centerY, X, Y)) {
        outX = x;
        outY = y;
        return;
    }
    outX = X + centerX;
    outY = Y + centerY;
}

CZR_NuboFxArch::~CZR_NuboFxArch() = default;

// Each quarter starts where the one before it ends, clockwise from the left tip. BuildGuide draws
// them as one unbroken run and the tables in ArchPoint count on that direction. Handles are kKappa
// times the half axis: at the default width 3.0, hw is 144 and the horizontal handle is about
// 79.5.
void CZR_NuboFxArch::BuildQuarters()
{
    const double hw = settings.width * kUnits * 0.5;
    const double hh = settings.height * kUnits * 0.5;
    quarters[kUpperLeft] = CZR_CubicBezier({-hw, 0}, {-hw, -hh * kKappa}, {-hw * kKappa, -hh}, {0, -hh});
    quarters[kUpperRight] = CZR_CubicBezier({0, -hh}, {hw * kKappa, -hh}, {hw, -hh * kKappa}, {hw, 0});
    quarters[kLowerRight] = CZR_CubicBezier({hw, 0}, {hw, hh * kKappa}, {hw * kKappa, hh}, {0, hh});
    quarters[kLowerLeft] = CZR_CubicBezier({0, hh}, {-hw * kKappa, hh}, {-hw, hh * kKappa}, {-hw, 0});
}

bool CZR_NuboFxArch::Update()
{
    ClearResults();
    BuildQuarters();
    MapSources(mapper);
    // The guide is made anew on every update because MakeResultGroup, ApplyToDocument and
    // AfterApply can each have discarded it.
    guide.reset();
    BuildGuide();
    return true;
}

void CZR_NuboFxArch::BuildGuide()
{
    const double mx = ((m_bounds.x2 - m_bounds.x1) * 0.5 + m_bounds.x1) * kUnits;
    const double my = ((m_bounds.y2 - m_bounds.y1) * 0.5 + m_bounds.y1) * kUnits;
    auto list = std::make_unique<CZR_NuboPathList>();
    CZR_NuboSubPath* subPath = list->BeginSubPath(quarters[0].start.x + mx, quarters[0].start.y + my, 0);
    // Without a sub-path the guide becomes an empty list, not null.
    if (subPath) {
        for (const CZR_CubicBezier& q : quarters)
            subPath->CubicTo(q.control1.x + mx, q.control1.y + my, q.control2.x + mx, q.control2.y + my, q.end.x + mx,
                             q.end.y + my);
        list->EndSubPath(0);
    }
    guide = std::move(list);
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFxArch::MakeResultGroup()
{
    std::unique_ptr<CZR_NuboObjectGroup> group = CZR_NuboFx::MakeResultGroup();
    if (guide) {
        AddGuideShape(*group, *guide);
        // Dropped once used, so a second call before the next Update returns a group without the
        // ellipse.
        guide.reset();
    }
    group->SetFillType(0);
    return group;
}

bool CZR_NuboFxArch::ApplyToDocument(void*)
{
    // MakeResultGroup adds the ellipse only while guide is set, so a group made from here on holds
    // the results alone.
    guide.reset();
    // A text or group whose every member went into the arch goes too: left empty it would stay
    // in the design as an object with nothing to show or cut.
    return ApplyAsTopGroup(nullptr, true, true);
}

void CZR_NuboFxArch::AfterApply(CZR_NuboPage* page)
{
    if (page)
        guide.reset();
}

bool CZR_NuboFxArch::ArchPoint(double along, double offset, double& outX, double& outY)
{
    const double hh = settings.height * kUnits * 0.5;
    // The top point needs no walk, and the loop below would report failure for a distance of zero.
    // At height 2.0, hh is 96, so an offset of -10 gives y = -106.
    if (along == 0.0) {
        outX = 0.0;
        outY = offset - hh;
        return true;
    }
    const bool fromEnd = along < 0.0;
    // Both orders start at the top point. The counter-clockwise one meets every quarter at its
    // end, which is why fromEnd is passed on to ParameterAtLength.
    static constexpr int kClockwise[4] = {kUpperRight, kLowerRight, kLowerLeft, kUpperLeft};
    static constexpr int kCounter[4] = {kUpperLeft, kLowerLeft, kLowerRight, kUpperRight};
    const int* order = fromEnd ? kCounter : kClockwise;
    double b = std::fabs(along);
    int found = -1;
    double t = 0.0;
    for (int pass = 0; found < 0; ++pass) {
        // Written as a negated test so that a NaN distance also stops the walk.
        if (!(b > kWalkEpsilon))
            return false;
        const double before = b;
        for (int i = 0; i < 4; ++i) {
            CZR_CubicBezier& q = quarters[order[i]];
            if (q.ParameterAtLength(b, t, fromEnd)) {
                found = order[i];
                break;
            }
            b -= q.length;
        }
        if (found >= 0)
            break;
        // A whole pass consumed the perimeter: skip the passes that would follow in one step,
        // and give up on an ellipse with no length at all.
        const double perimeter = before - b;
        if (!(perimeter > 0.0))
            return false;
        // With a perimeter of 800 and a distance of 2000, the first pass leaves 1200, the
        // remainder is 400, and the second pass finds the quarter.
        if (pass == 0 && b > perimeter)
            b = std::fmod(b, perimeter);
    }
    const CZR_CubicBezier& q = quarters[found];
    PointD position, derivative;
    // A walk from the end measures t from the end too, so the control points are handed over in
    // reverse order.
    if (fromEnd)
        PowerForm(q.end, q.control2, q.control1, q.start, t, position, derivative);
    else
        PowerForm(q.start, q.control1, q.control2, q.end, t, position, derivative);
    double dX = std::fabs(derivative.x - position.x);
    double dY = std::fabs(derivative.y - position.y);
    // The signs point the pair out of the ellipse in each quarter: up and left for the upper left,
    // up and right for the upper right, and so on. The negated offset below then moves negative
    // offsets outward.
    switch (found) {
    case kUpperLeft:
        dX = -dX;
        dY = -dY;
        break;
    case kUpperRight:
        dX = -dX;
        break;
    case kLowerLeft:
        dY = -dY;
        break;
    default:
        break;
    }
    const double L = std::sqrt(dX * dX + dY * dY);
    // Without a direction there is nothing to divide by, so the point lands on the curve and its
    // offset is dropped.
    if (L == 0.0) {
        outX = position.x;
        outY = position.y;
        return true;
    }
    outX = position.x + dY / L * -offset;
    outY = position.y + dX / L * -offset;
    return true;
}

// ---- Bulge -------------------------------------------------------------------------------------

bool CZR_NuboFxBulgeSettings::SetLeftPercent(double value)
{
    // The negated comparison sends NaN to 0 along with negative values.
    if (!(value >= 0.0))
        value = 0.0;
    else if (value > 100.0)
        value = 100.0;
    leftPosition = value;
    // Mirrored and equal links treat the position alike, so both copy it unchanged.
    if (leftRightLink == 1 || leftRightLink == 2)
        rightPosition = value;
    return true;
}

void CZR_NuboTranslateCurve_Bulge::MapPoint(double x, double y, double& outX, double& outY)
{
    // BulgePoint takes document coordinates, so the mapper's centre stays at zero.
    centerX = 0.0;
    centerY = 0.0;
    m_effect->BulgePoint(x, y, outX, outY);
}

CZR_NuboFxBulge::~CZR_NuboFxBulge() = default;

bool CZR_NuboFxBulge::Update()
{
    ClearResults();
    X1 = m_bounds.x1 * kUnits;
    Y1 = m_bounds.y1 * kUnits;
    X2 = m_bounds.x2 * kUnits;
    Y2 = m_bounds.y2 * kUnits;
    // Each limit is the furthest reach of its side curve when the amount is positive. BulgePoint
    // uses them to make its test segments long enough.
    leftLimit = X1 - settings.leftAmount * kUnits;
    topLimit = Y1 - settings.topAmount * kUnits;
    rightLimit = X2 + settings.rightAmount * kUnits;
    bottomLimit = Y2 + settings.bottomAmount * kUnits;
    halfHeight = (Y2 - Y1) * 0.5;
    halfWidth = (X2 - X1) * 0.5;
    middleX = X1 + halfWidth;
    middleY = Y1 + halfHeight;
    BuildFrame();
    MapSources(mapper);
    return true;
}

void CZR_NuboFxBulge::BuildFrame()
{
    // With both handles a away from the side, the cubic peaks at 0.75 * a, so 4/3 makes the peak
    // equal the amount. A topAmount of 0.3 is 28.8 units, a is 38.4, and the curve just touches
    // topLimit.
    constexpr double F = 0.5 / 0.375;
    const double W = X2 - X1;
    const double H = Y2 - Y1;
    guide.reset();
    auto list = std::make_unique<CZR_NuboPathList>();
    // The position moves both handles in from their corners: 0 leaves them level with the corners,
    // 50 brings them together at the middle.
    double d = settings.topPosition / 100.0 * W;
    double a = F * settings.topAmount * kUnits;
    top = CZR_CubicBezier({X1, Y1}, {X1 + d, Y1 - a}, {X2 - d, Y1 - a}, {X2, Y1});
    d = settings.rightPosition / 100.0 * H;
    a = F * settings.rightAmount * kUnits;
    right = CZR_CubicBezier({X2, Y1}, {X2 + a, Y1 + d}, {X2 + a, Y2 - d}, {X2, Y2});
    d = settings.bottomPosition / 100.0 * W;
    a = F * settings.bottomAmount * kUnits;
    bottom = CZR_CubicBezier({X1, Y2}, {X1 + d, Y2 + a}, {X2 - d, Y2 + a}, {X2, Y2});
    d = settings.leftPosition / 100.0 * H;
    a = F * settings.leftAmount * kUnits;
    left = CZR_CubicBezier({X1, Y1}, {X1 - a, Y1 + d}, {X1 - a, Y2 - d}, {X1, Y2});
    // Top and bottom both run left to right, and the sides both run downwards, so the four do not
    // chain and each gets its own sub-path. One whose curve fails is detached and deleted.
    for (const CZR_CubicBezier* c : {&top, &right, &bottom, &left}) {
        if (CZR_NuboSubPath* subPath = list->BeginSubPath(c->start.x, c->start.y, 0)) {
            if (subPath->CubicTo(c->control1.x, c->control1.y, c->control2.x, c->control2.y, c->end.x, c->end.y))
                list->EndSubPath(0);
            else
                delete list->EndSubPath(CZR_NuboPathList::kEndDetach);
        }
    }
    guide = std::move(list);
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFxBulge::MakeResultGroup()
{
    std::unique_ptr<CZR_NuboObjectGroup> group = CZR_NuboFx::MakeResultGroup();
    // The guide is kept here, so later calls add the frame again.
    if (guide)
        AddGuideShape(*group, *guide);
    return group;
}

void CZR_NuboFxBulge::BulgePoint(double x, double y, double& outX, double& outY)
{
    outX = x;
    outY = y;
    std::vector<PointD> points;
    std::vector<double> parameters;
    // A box without height (or width) has nothing to stretch against: that coordinate stays.
    if (halfHeight != 0.0 && y != middleY) {
        const bool above = y < middleY;
        // The segment runs from the middle line to 200 units past the limit, so that it crosses
        // the curve instead of stopping on it.
        const PointD end{x, above ? topLimit - 200.0 : bottomLimit + 200.0};
        if ((above ? top : bottom).IntersectSegment({x, middleY}, end, points, parameters) > 0 && !points.empty()) {
            const double Yi = points.front().y;
            // The point keeps its share of the distance from middle to side. With middleY 50,
            // halfHeight 50 and Yi -20, y = 25 is halfway up, so it moves half of 70 and lands on
            // 15.
            outY = above ? middleY - (y - middleY) / halfHeight * (Yi - middleY)
                         : middleY + (y - middleY) / halfHeight * (Yi - middleY);
        }
    }
    // Emptied so that the front point read below can only come from the horizontal segment. That
    // segment uses the original y, not outY, so neither axis affects the other.
    points.clear();
    parameters.clear();
    if (halfWidth != 0.0 && x != middleX) {
        const bool toLeft = x < middleX;
        const PointD end{toLeft ? leftLimit - 200.0 : rightLimit + 200.0, y};
        if ((toLeft ? left : right).IntersectSegment({middleX, y}, end, points, parameters) > 0 && !points.empty()) {
            const double Xi = points.front().x;
            outX = toLeft ? middleX - (x - middleX) / halfWidth * (Xi - middleX)
                          : middleX + (x - middleX) / halfWidth * (Xi - middleX);
        }
    }
}
