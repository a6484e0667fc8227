/*
 * Turns moves, lines and curves into a flat list of commands, in the order of the calls, and
 * flattens each curve as it arrives. Begin has to come first, because it sets the bounds that the
 * later calls widen. MirrorAboutBounds takes its centre from those bounds and rewrites the stored
 * commands in place, so it belongs after the last piece of the job.
 */
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"

#include "geometry/math/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEmptyBound = 9999999.0;

// n = length / divisor truncated, 0 for a length that is not a number.
int32_t PointCount(double length, double divisor)
{
    const double quotient = length / divisor;
    if (!(quotient >= 1.0))
        return 0;
    // The bound is tested before the cast, since a quotient too large for int32_t must not be
    // converted. A length of 100 over 12 gives 8 points, a length of 11 gives none.
    return quotient >= kMaxFlattenedCurvePoints ? kMaxFlattenedCurvePoints : static_cast<int32_t>(quotient);
}

// length: the curve's own, measured by the caller.
void FlattenHalves(const CZR_CubicBezier& curve, double length, PointList& out)
{
    // The first half ends where the second begins, and neither lists its own start, so the joint
    // appears once. A symmetric curve of length 240 splits into halves of 120 and gives 10 + 10
    // points.
    if (length > 200.0) {
        CZR_CubicBezier first;
        CZR_CubicBezier second;
        curve.Split(0.5, first, second);
        FlattenHalves(first, first.Length(), out);
        FlattenHalves(second, second.Length(), out);
        return;
    }
    AppendCurvePoints(curve, PointCount(length, 12.0), out);
}

double Flip(double value, bool flip, double centre)
{
    // Truncation happens before and after the flip, and without a flip too: 10.7 about centre
    // 20.25 becomes 10, then 30.5, then 30.
    value = std::trunc(value);
    return flip ? std::trunc(2.0 * centre - value) : value;
}

} // namespace

void AppendCurvePoints(const CZR_CubicBezier& curve, int32_t n, PointList& out)
{
    if (n <= 0)
        return;
    out.reserve(out.size() + static_cast<size_t>(n));
    const double increment = 1.0 / n;
    double t = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
        // The cap stops rounding in the running sum from carrying t past the end of the curve.
        t = std::min(t + increment, 1.0);
        const PointD point = curve.BernsteinPointAt(t);
        PointVectorAppend(out, point.x, point.y);
    }
}

void FlattenCubicGraphtec(const CZR_CubicBezier& curve, PointList& out)
{
    // The halving would make some length / 12 points in all; past the bound the whole curve is
    // flattened evenly instead.
    CZR_CubicBezier whole = curve;
    const double length = whole.Length();
    // The bound is passed above 65536 · 12 = 786432 units. Testing it here also keeps an infinite
    // length out of the recursion, where halving might never bring it under 200.
    if (length / 12.0 > kMaxFlattenedCurvePoints) {
        AppendCurvePoints(curve, kMaxFlattenedCurvePoints, out);
        return;
    }
    // Most curves are short enough to need no halving: measured once, not again by the halving.
    FlattenHalves(curve, length, out);
}

void CZR_NuboGraphtecCommandBuilder::Clear()
{
    m_commands.clear();
    // The pointer does not own its command, and the command it named has just been destroyed.
    m_last = nullptr;
}

bool CZR_NuboGraphtecCommandBuilder::Begin()
{
    Clear();
    // The box starts inside out, so the first point sets all four sides. With no point at all the
    // centre works out as (0, 0).
    m_bounds = {kEmptyBound, kEmptyBound, -kEmptyBound, -kEmptyBound};
    return true;
}

void CZR_NuboGraphtecCommandBuilder::Widen(double x, double y)
{
    m_bounds.minX = std::min(m_bounds.minX, x);
    m_bounds.minY = std::min(m_bounds.minY, y);
    m_bounds.maxX = std::max(m_bounds.maxX, x);
    m_bounds.maxY = std::max(m_bounds.maxY, y);
}

void CZR_NuboGraphtecCommandBuilder::Append(std::unique_ptr<CZR_NuboGraphtecCommand> command)
{
    // The address is taken before the move, which leaves command null.
    m_last = command.get();
    m_commands.push_back(std::move(command));
}

void CZR_NuboGraphtecCommandBuilder::Move(double x, double y)
{
    Widen(x, y);
    Append(std::make_unique<CZR_NuboGraphtecCommandMove>(x, y));
}

void CZR_NuboGraphtecCommandBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    // Only the end widens the bounds; the start counts only if an earlier move or piece reached
    // it.
    Widen(x2, y2);
    Append(std::make_unique<CZR_NuboGraphtecCommandCutLine>(x1, y1, x2, y2));
}

void CZR_NuboGraphtecCommandBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2,
                                              double x3, double y3)
{
    const CZR_CubicBezier curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    double box[4];
    curve.GetBoundingBox(box);
    // Two opposite corners are enough, as Widen tests each against all four sides.
    Widen(box[0], box[1]);
    Widen(box[2], box[3]);
    auto command = std::make_unique<CZR_NuboGraphtecCommandCutCurve>();
    command->x0 = x0;
    command->y0 = y0;
    command->x1 = x1;
    command->y1 = y1;
    command->x2 = x2;
    command->y2 = y2;
    command->x3 = x3;
    command->y3 = y3;
    FlattenCubicGraphtec(curve, command->flattenedPoints);
    Append(std::move(command));
}

void CZR_NuboGraphtecCommandBuilder::EndPath(bool /*closed*/)
{
    // An end-of-cut needs something before it, so a path ending in an empty job adds nothing. Open
    // and closed paths end alike.
    if (!m_commands.empty())
        Append(std::make_unique<CZR_NuboGraphtecCommandEndCut>());
}

void CZR_NuboGraphtecCommandBuilder::MirrorAboutBounds(bool flagA, bool flagB)
{
    if (!flagA && !flagB)
        return;
    // The bounds themselves are not mirrored, so a second call turns about the same centre.
    const double cx = (m_bounds.minX + m_bounds.maxX) / 2.0;
    const double cy = (m_bounds.minY + m_bounds.maxY) / 2.0;
    const auto mirror = [&](double& x, double& y) {
        x = Flip(x, flagA, cx);
        y = Flip(y, flagB, cy);
    };
    for (const auto& command : m_commands) {
        switch (command->GetKind()) {
        case CZR_NuboGraphtecCommand::kMove: {
            auto* move = static_cast<CZR_NuboGraphtecCommandMove*>(command.get());
            mirror(move->x, move->y);
            break;
        }
        case CZR_NuboGraphtecCommand::kCutLine: {
            auto* line = static_cast<CZR_NuboGraphtecCommandCutLine*>(command.get());
            mirror(line->x2, line->y2);
            break;
        }
        case CZR_NuboGraphtecCommand::kCutCurve: {
            auto* curve = static_cast<CZR_NuboGraphtecCommandCutCurve*>(command.get());
            // These points were computed when the curve was added and do not follow the control
            // points, so both sets have to be turned.
            for (const auto& point : curve->flattenedPoints)
                mirror(point->x, point->y);
            mirror(curve->x0, curve->y0);
            mirror(curve->x1, curve->y1);
            mirror(curve->x2, curve->y2);
            mirror(curve->x3, curve->y3);
            break;
        }
        default:
            break;
        }
    }
}
