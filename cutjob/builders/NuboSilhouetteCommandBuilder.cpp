/*
 * Collects moves, cuts and tool changes into an ordered command list while widening the bounds of
 * the design. Curves are flattened as they are added, so a curve command holds its control points
 * and its polyline together. When a closed path ends, its first pieces are repeated for the
 * overcut length before the end command is added; this relies on m_firstCut, which a move resets
 * and the next cut sets. Mirroring comes after the geometry is complete, because it takes its
 * centre from the gathered bounds and rewrites the commands in place. Begin must precede a job,
 * since Clear alone leaves the old bounds standing.
 */
#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"

#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "geometry/math/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

// Starting minima at plus this value and maxima at minus it lets the first point set all four
// bounds. It works only for coordinates within that range.
constexpr double kEmptyBound = 9999999.0;

CZR_CubicBezier CurveOf(const CZR_NuboSilhouetteCommandCutCurve& command)
{
    return CZR_CubicBezier({command.x0, command.y0}, {command.c1x, command.c1y}, {command.c2x, command.c2y},
                           {command.x3, command.y3});
}

// The Graphtec flattening's point count for a measured length: length / 12 truncated, none for a
// length under 12 or not a number.
int32_t FlatteningSteps(double length)
{
    const double quotient = length / 12.0;
    // FlattenPiece passes lengths of at most 200, so the result is at most 16 and the cast cannot
    // overflow.
    return quotient >= 1.0 ? static_cast<int32_t>(quotient) : 0;
}

// One piece of the Graphtec flattening, to the bit: longer than 200, it is halved and each half
// flattened alike; otherwise it gets length / 12 points. Most pieces are decided by the bounds of
// their measured length alone (wholly above the limit, or below it on one point count), and the
// 50-chord walk that would measure them is skipped.
void FlattenPiece(const CZR_CubicBezier& piece, double lower, double upper, PointList& points)
{
    bool halve = lower > 200.0;
    double length = 0.0;
    if (!halve) {
        if (upper <= 200.0) {
            const int32_t steps = FlatteningSteps(lower);
            if (steps == FlatteningSteps(upper)) {
                AppendCurvePoints(piece, steps, points);
                return;
            }
        }
        CZR_CubicBezier measured = piece;
        length = measured.Length();
        halve = length > 200.0;
    }
    if (!halve) {
        AppendCurvePoints(piece, FlatteningSteps(length), points);
        return;
    }
    // The first half goes first to keep the points in cutting order. A straight, evenly spaced
    // piece of 250 becomes two of 125 with 10 points each. The bounds are by-value parameters, so
    // they can be reused here for each half.
    CZR_CubicBezier first;
    CZR_CubicBezier second;
    piece.Split(0.5, first, second);
    first.LengthBounds(lower, upper);
    FlattenPiece(first, lower, upper, points);
    second.LengthBounds(lower, upper);
    FlattenPiece(second, lower, upper, points);
}

void Flatten(const CZR_CubicBezier& curve, PointList& points)
{
    double lower = 0.0;
    double upper = 0.0;
    curve.LengthBounds(lower, upper);
    // A curve that may have more points than the bound (or does not measure at all) is left to the
    // Graphtec flattening itself.
    if (upper / 12.0 <= kMaxFlattenedCurvePoints)
        FlattenPiece(curve, lower, upper, points);
    else
        FlattenCubicGraphtec(curve, points);
}

// CutCurve and Overcut both build their curves here, so a repeated or shortened curve gets a
// polyline that matches its own control points.
std::unique_ptr<CZR_NuboSilhouetteCommandCutCurve> MakeCurve(const CZR_CubicBezier& curve)
{
    auto command = std::make_unique<CZR_NuboSilhouetteCommandCutCurve>();
    command->x0 = curve.start.x;
    command->y0 = curve.start.y;
    command->c1x = curve.control1.x;
    command->c1y = curve.control1.y;
    command->c2x = curve.control2.x;
    command->c2y = curve.control2.y;
    command->x3 = curve.end.x;
    command->y3 = curve.end.y;
    Flatten(curve, command->points);
    return command;
}

// Truncation is towards zero and happens even without a flip. With centre 10.25, 12.7 becomes 12
// and then 20.5 - 12 = 8.5, stored as 8; unflipped it is stored as 12.
double Flip(double value, bool flip, double centre)
{
    value = std::trunc(value);
    return flip ? std::trunc(2.0 * centre - value) : value;
}

} // namespace

// The copy carries the control points but an empty polyline; a caller that needs the points must
// flatten again.
std::unique_ptr<CZR_NuboSilhouetteCommand> CZR_NuboSilhouetteCommandCutCurve::Clone() const
{
    auto copy = std::make_unique<CZR_NuboSilhouetteCommandCutCurve>();
    copy->x0 = x0;
    copy->y0 = y0;
    copy->c1x = c1x;
    copy->c1y = c1y;
    copy->c2x = c2x;
    copy->c2y = c2y;
    copy->x3 = x3;
    copy->y3 = y3;
    return copy;
}

void CZR_NuboSilhouetteCommandBuilder::Clear()
{
    // m_last and m_firstCut point into this list without owning anything, so they must be reset
    // whenever it is emptied.
    m_commands.clear();
    m_last = nullptr;
    m_firstCut = nullptr;
}

bool CZR_NuboSilhouetteCommandBuilder::Begin()
{
    m_bounds = {kEmptyBound, kEmptyBound, -kEmptyBound, -kEmptyBound};
    Clear();
    return true;
}

void CZR_NuboSilhouetteCommandBuilder::Widen(double x, double y)
{
    m_bounds.minX = std::min(m_bounds.minX, x);
    m_bounds.minY = std::min(m_bounds.minY, y);
    m_bounds.maxX = std::max(m_bounds.maxX, x);
    m_bounds.maxY = std::max(m_bounds.maxY, y);
}

void CZR_NuboSilhouetteCommandBuilder::Add(std::unique_ptr<CZR_NuboSilhouetteCommand> command)
{
    // The kind is read first because the order in which call arguments are set up is not fixed:
    // the pointer could already be empty when read inside the call.
    const int32_t kind = command->GetKind();
    Add(std::move(command), kind);
}

// The kind must match the command's own GetKind. m_firstCut marks the first line or curve since
// the last move; an end command does not reset it. The raw pointers stay valid as the vector
// grows, because only the owning pointers are relocated.
void CZR_NuboSilhouetteCommandBuilder::Add(std::unique_ptr<CZR_NuboSilhouetteCommand> command, int32_t kind)
{
    if (kind == CZR_NuboSilhouetteCommand::kMove)
        m_firstCut = nullptr;
    else if ((kind == CZR_NuboSilhouetteCommand::kCutLine || kind == CZR_NuboSilhouetteCommand::kCutCurve) &&
             !m_firstCut)
        m_firstCut = command.get();
    m_last = command.get();
    m_commands.push_back(std::move(command));
}

void CZR_NuboSilhouetteCommandBuilder::SetToolIndex(int32_t toolIndex)
{
    m_toolIndex = toolIndex;
    Add(std::make_unique<CZR_NuboSilhouetteCommandToolIndex>(toolIndex), CZR_NuboSilhouetteCommand::kToolIndex);
}

void CZR_NuboSilhouetteCommandBuilder::Move(double x, double y)
{
    Widen(x, y);
    Add(std::make_unique<CZR_NuboSilhouetteCommandMove>(x, y), CZR_NuboSilhouetteCommand::kMove);
}

void CZR_NuboSilhouetteCommandBuilder::CutLine(double x0, double y0, double x1, double y1)
{
    // Only the end point widens the bounds; the start counts on the move or cut before it having
    // done so.
    Widen(x1, y1);
    Add(std::make_unique<CZR_NuboSilhouetteCommandCutLine>(x0, y0, x1, y1), CZR_NuboSilhouetteCommand::kCutLine);
}

void CZR_NuboSilhouetteCommandBuilder::CutCurve(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                                                double x3, double y3)
{
    const CZR_CubicBezier curve({x0, y0}, {c1x, c1y}, {c2x, c2y}, {x3, y3});
    double box[4];
    curve.GetBoundingBox(box);
    Widen(box[0], box[1]);
    Widen(box[2], box[3]);
    Add(MakeCurve(curve), CZR_NuboSilhouetteCommand::kCutCurve);
}

void CZR_NuboSilhouetteCommandBuilder::EndPath(bool closed)
{
    if (m_commands.empty())
        return;
    // The overcut goes in before the end command so that the repeated pieces still belong to this
    // path. Without a cut since the last move there is nothing to repeat.
    if (closed && m_firstCut && m_overcutLength > 0.0)
        Overcut();
    Add(std::make_unique<CZR_NuboSilhouetteCommandEndCut>(), CZR_NuboSilhouetteCommand::kEndCut);
}

void CZR_NuboSilhouetteCommandBuilder::Overcut()
{
    // Searches backwards, as the current path lies at the end of the list. On a match, first is
    // one past the cut, hence the decrement below; zero means it was not found.
    size_t first = m_commands.size();
    while (first > 0 && m_commands[first - 1].get() != m_firstCut)
        --first;
    if (first == 0)
        return;
    --first;
    // The path as it stood: the walk repeats it from its first cut. Copies of what has been walked
    // would repeat the same pieces in the same order, so walking the snapshot is the same walk.
    const size_t end = m_commands.size();
    double remaining = m_overcutLength;
    int32_t pieces = 0;
    // A square of side 10 with overcut 25 repeats two whole sides and half of the third. An
    // overcut longer than the path goes round again, and the piece limit stops a tiny path from
    // producing a huge list.
    while (remaining > 0.0 && pieces < kMaxOvercutPieces) {
        // A pass round a path of no length would never use the length up.
        double passLength = 0.0;
        for (size_t i = first; i < end && remaining > 0.0 && pieces < kMaxOvercutPieces; ++i) {
            // This refers to the command object, not to the vector's slot, so it survives the
            // additions below even when the vector reallocates.
            const CZR_NuboSilhouetteCommand& command = *m_commands[i];
            if (command.GetKind() == CZR_NuboSilhouetteCommand::kCutLine) {
                const auto& line = static_cast<const CZR_NuboSilhouetteCommandCutLine&>(command);
                const double length = std::hypot(line.x1 - line.x0, line.y1 - line.y0);
                if (remaining > length) {
                    Add(line.Clone());
                    remaining -= length;
                    passLength += length;
                } else {
                    // The last piece keeps its start and direction and is cut short: with 5 left
                    // on a side of 10, share is 0.5. An exact fit also comes here, with share 1.
                    const double share = length > 0.0 ? remaining / length : 0.0;
                    Add(std::make_unique<CZR_NuboSilhouetteCommandCutLine>(line.x0, line.y0,
                                                                           line.x0 + (line.x1 - line.x0) * share,
                                                                           line.y0 + (line.y1 - line.y0) * share));
                    remaining = 0.0;
                }
                ++pieces;
            } else if (command.GetKind() == CZR_NuboSilhouetteCommand::kCutCurve) {
                CZR_CubicBezier curve = CurveOf(static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(command));
                const double length = curve.Length();
                if (length < remaining) {
                    // The copy is flattened like the original: a driver that walks the points would
                    // otherwise cut the curve's chord across the design.
                    Add(MakeCurve(curve));
                    remaining -= length;
                    passLength += length;
                } else {
                    double t = 0.0;
                    // Only the part up to the remaining length is kept. If no parameter is found,
                    // no piece is added, but the overcut still ends here.
                    if (curve.ParameterAtLength(remaining, t, false)) {
                        CZR_CubicBezier part;
                        CZR_CubicBezier rest;
                        curve.Split(t, part, rest);
                        Add(MakeCurve(part));
                    }
                    remaining = 0.0;
                }
                ++pieces;
            }
        }
        if (!(passLength > 0.0))
            break;
    }
}

void CZR_NuboSilhouetteCommandBuilder::MirrorAboutBounds(bool flagA, bool flagB)
{
    // Leaving early keeps fractions intact when nothing is flipped; with either flag set, both
    // axes are truncated.
    if (!flagA && !flagB)
        return;
    // Overcut pieces never widen the bounds, but they retrace cuts already counted, so the centre
    // is unaffected.
    const double cx = (m_bounds.minX + m_bounds.maxX) / 2.0;
    const double cy = (m_bounds.minY + m_bounds.maxY) / 2.0;
    const auto mirror = [&](double& x, double& y) {
        x = Flip(x, flagA, cx);
        y = Flip(y, flagB, cy);
    };
    for (const auto& command : m_commands) {
        // The casts below trust the kind number, so each class must report the kind that belongs
        // to it.
        switch (command->GetKind()) {
        case CZR_NuboSilhouetteCommand::kMove: {
            auto* move = static_cast<CZR_NuboSilhouetteCommandMove*>(command.get());
            mirror(move->x, move->y);
            break;
        }
        case CZR_NuboSilhouetteCommand::kCutLine: {
            auto* line = static_cast<CZR_NuboSilhouetteCommandCutLine*>(command.get());
            mirror(line->x0, line->y0);
            mirror(line->x1, line->y1);
            break;
        }
        case CZR_NuboSilhouetteCommand::kCutCurve: {
            auto* curve = static_cast<CZR_NuboSilhouetteCommandCutCurve*>(command.get());
            // The polyline is mirrored point by point instead of being flattened again, which
            // keeps its point count. It must change together with the control points, or the two
            // forms would describe different curves.
            for (const auto& point : curve->points)
                mirror(point->x, point->y);
            mirror(curve->x0, curve->y0);
            mirror(curve->c1x, curve->c1y);
            mirror(curve->c2x, curve->c2y);
            mirror(curve->x3, curve->y3);
            break;
        }
        default:
            break;
        }
    }
}
