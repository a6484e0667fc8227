/*
 * Cuts an outline into the pieces drawn while the pen is down, following a repeating list of dash
 * and gap lengths. SetLengths loads the list and must succeed first; DashSubPath then walks the
 * segments and hands each to DashLine or DashCubic. The current slot, the pen state and the length
 * left in the slot pass from one segment to the next through the object. Finish ends the open
 * piece in the target and drops it if it has no length, so the other methods may open pieces
 * freely at each change of the pen. Spend limits the total number of cuts.
 */
#include "document/DashGenerator.h"

#include "document/LineStyle.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathListOwner.h"
#include "geometry/path/SegmentWalk.h"

#include <algorithm>
#include <cmath>

namespace {

// Segment lengths are measured as the cutter output measures them: squared length and root in
// single precision.
double SingleLength(double ax, double ay, double bx, double by)
{
    // The squares are summed in double; only the sum is narrowed before the root.
    const double dx = bx - ax;
    const double dy = by - ay;
    return static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

double Single(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

bool HasLength(const CZR_NuboSubPath& piece)
{
    const CZR_NuboPathNode* first = piece.FirstNode();
    // Looks at all nodes, so a curve that returns to its start still counts through its control
    // points. An empty piece gives false without reading first.
    for (const auto& node : piece.Nodes())
        if (node->x != first->x || node->y != first->y)
            return true;
    return false;
}

void AppendCubic(CZR_NuboPathList& target, const CZR_CubicBezier& curve)
{
    CZR_NuboSubPath* piece = target.CurrentSubPath();
    if (!piece)
        piece = target.BeginSubPath(curve.start.x, curve.start.y, 0);
    if (piece)
        piece->CubicTo(curve.control1.x, curve.control1.y, curve.control2.x, curve.control2.y, curve.end.x,
                       curve.end.y);
}

} // namespace

bool DashGenerator::SetLengths(const double* lengths, int available)
{
    dashIndex = 0;
    dashCount = 0;
    std::fill(std::begin(dashLengths), std::end(dashLengths), 0.0);
    if (!lengths || available < 1)
        return false;
    const int limit = std::min(available, kMaxLengths);
    for (int i = 0; i < limit; ++i) {
        // A zero ends the list, except in the first slot, where it is kept and makes the check
        // below refuse the whole list.
        if (i > 0 && lengths[i] == 0.0)
            break;
        dashLengths[dashCount++] = lengths[i];
    }
    if (dashCount % 2 != 0) {
        // An even count keeps dashes in even slots and gaps in odd ones when the list wraps: 3, 1,
        // 2 becomes 3, 1, 2, 2.
        dashLengths[dashCount] = dashLengths[dashCount - 1];
        ++dashCount;
    }
    for (int i = 0; i < dashCount; ++i) {
        // A length that is 0, negative or not a number would never move along the outline.
        if (!std::isfinite(dashLengths[i]) || !(dashLengths[i] > 0.0)) {
            dashCount = 0;
            std::fill(std::begin(dashLengths), std::end(dashLengths), 0.0);
            return false;
        }
    }
    return true;
}

bool DashGenerator::SetLengths(const CZR_NuboLineStyle& style)
{
    return SetLengths(style.lengths, kLineStyleSlots);
}

void DashGenerator::Advance()
{
    dashIndex = dashIndex + 1 >= dashCount ? 0 : dashIndex + 1;
    penState = penState ? 0 : 1;
    // Overwrites what was left, so callers settle the old length first.
    remaining = dashLengths[dashIndex];
}

bool DashGenerator::Spend()
{
    if (m_steps >= m_budget) {
        m_exhausted = true;
        return false;
    }
    ++m_steps;
    return true;
}

void DashGenerator::Finish(CZR_NuboPathList& target)
{
    CZR_NuboSubPath* current = target.CurrentSubPath();
    if (!current)
        return;
    const auto& list = target.SubPaths();
    // A piece already in the list is ended where it stands. Any other is detached, and from then
    // on it is either taken by AddSubPath or deleted here.
    if (std::find(list.begin(), list.end(), current) != list.end()) {
        target.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        return;
    }
    CZR_NuboSubPath* piece = target.EndSubPath(CZR_NuboPathList::kEndDetach);
    piece->CloseIfEndsMeet();
    // A piece that begins and ends at one point (a segment starting or ending exactly at a
    // change of the pen) would cut or draw nothing but a dot.
    if (piece->NodeCount() < 2 || !HasLength(*piece) || !target.AddSubPath(piece)) {
        delete piece;
        return;
    }
    if (target.Owner() && !target.RefersOnly())
        target.Owner()->SetBoundsFromPath();
}

void DashGenerator::DashLine(CZR_NuboPathList& target, double ax, double ay, double bx, double by)
{
    const double length = SingleLength(ax, ay, bx, by);
    // The segment ends within the current dash or gap, and the rest carries over to the next one.
    // With the pen up, the piece opened at its start keeps a single node and Finish drops it.
    if (remaining > length) {
        if (penState)
            target.LineTo(bx, by);
        remaining -= length;
        return;
    }
    double x = ax;
    double y = ay;
    double left = length;
    // With dash 3 and gap 2, a line from 0 to 10 is cut at 3, 5, 8 and 10, leaving pieces 0 to 3
    // and 5 to 8. The piece opened at 10 has no length and is dropped later.
    while (Spend()) {
        const double toEnd = std::hypot(bx - x, by - y);
        // Lands exactly on the end point when rounding would carry the cut past it, and avoids
        // dividing by a zero distance.
        if (remaining >= toEnd) {
            x = bx;
            y = by;
        } else if (toEnd > 0.0) {
            x += (bx - x) / toEnd * remaining;
            y += (by - y) / toEnd * remaining;
        }
        if (penState) {
            target.LineTo(x, y);
        } else {
            Finish(target);
            target.BeginSubPath(x, y, 0);
        }
        left -= remaining;
        const bool wasDown = penState != 0;
        Advance();
        // The rest of the line is shorter than the new slot. It is drawn only if the pen has just
        // gone down, and the slot keeps what is left.
        if (left < remaining) {
            if (!wasDown)
                target.LineTo(bx, by);
            remaining -= left;
            return;
        }
    }
}

void DashGenerator::DashCubic(CZR_NuboPathList& target, double ax, double ay, double c1x, double c1y, double c2x,
                              double c2y, double bx, double by)
{
    CZR_CubicBezier curve({Single(ax), Single(ay)}, {Single(c1x), Single(c1y)}, {Single(c2x), Single(c2y)},
                          {Single(bx), Single(by)});
    double curveLeft = curve.Length();
    // Written as a negation so that a length that is not a number returns as well. The pattern
    // stays where it was.
    if (!(curveLeft > 0.0))
        return;
    while (Spend()) {
        double t = 0.0;
        if (!curve.ParameterAtLength(remaining, t, false)) {
            // What is left of the dash or gap is longer than the curve: the curve ends it.
            if (penState)
                AppendCubic(target, curve);
            // The next segment starts with a full new slot here, whereas DashLine carries the rest
            // over.
            Advance();
            return;
        }
        CZR_CubicBezier first;
        CZR_CubicBezier rest;
        curve.Split(t, first, rest);
        if (penState) {
            AppendCubic(target, first);
        } else {
            Finish(target);
            target.BeginSubPath(first.end.x, first.end.y, 0);
        }
        // Going on with the split-off rest means each t is measured from the last cut, not from
        // the segment's start.
        curve = rest;
        curveLeft -= remaining;
        const bool wasDown = penState != 0;
        Advance();
        if (!(curveLeft > 0.0))
            return;
        if (curveLeft < remaining) {
            if (!wasDown)
                AppendCubic(target, curve);
            remaining -= curveLeft;
            return;
        }
    }
}

bool DashGenerator::DashSubPath(CZR_NuboPathList& target, const CZR_NuboSubPath& subPath)
{
    if (dashCount < 2)
        return false;
    // Each sub-path starts anew with a full first dash and the pen down.
    remaining = dashLengths[0];
    penState = 1;
    dashIndex = 0;
    const NodeVector& nodes = subPath.Nodes();
    if (nodes.size() < 2)
        return !m_exhausted;
    const size_t first = FirstAnchorIndex(nodes);
    if (first >= nodes.size())
        return !m_exhausted;
    double sx = nodes[first]->x;
    double sy = nodes[first]->y;
    // Each segment opens its own piece, so a dash that runs round a corner becomes two pieces
    // meeting there.
    auto beginSegment = [&]() {
        Finish(target);
        target.BeginSubPath(sx, sy, 0);
    };
    WalkSegments(
        nodes, first,
        [&](size_t i) {
            // The walk itself goes on after the budget is spent, so the remaining segments are
            // skipped one by one.
            if (m_exhausted)
                return;
            beginSegment();
            const CZR_NuboPathNode& end = *nodes[i];
            DashLine(target, sx, sy, end.x, end.y);
            sx = end.x;
            sy = end.y;
        },
        [&](size_t i) {
            if (m_exhausted)
                return;
            beginSegment();
            const CZR_NuboPathNode& c1 = *nodes[i];
            const CZR_NuboPathNode& c2 = *nodes[i + 1];
            const CZR_NuboPathNode& end = *nodes[i + 2];
            DashCubic(target, sx, sy, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
            sx = end.x;
            sy = end.y;
        });
    // False means that the target holds only part of the dashes. The last piece is still open in
    // the target until Finish runs again.
    return !m_exhausted;
}
