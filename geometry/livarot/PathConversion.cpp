// Flattening of a livarot path into its polyline, and pouring the polyline into a shape.

#include <cmath>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

namespace {

// Even spacing of one straight segment never adds more points than this; longer segments get a
// wider spacing instead of exhausting memory.
constexpr double kMaxEvenPointsPerSegment = 1 << 20;
// Closeness below which the conversions treat two points as one.
constexpr double kSamePoint = 1e-5;

} // namespace

int Path::AppendPoint(int kind, double x, double y, int sourceCommand, double sourceParameter)
{
    if (kind != PolylinePoint::MOVE && !points.empty() && points.back().x == x && points.back().y == y)
        return -1;
    PolylinePoint point;
    point.kind = kind;
    point.x = x;
    point.y = y;
    if (hasSources) {
        point.sourceCommand = sourceCommand;
        point.sourceParameter = sourceParameter;
    }
    points.push_back(point);
    return static_cast<int>(points.size()) - 1;
}

void Path::FlattenWithSources(double threshold)
{
    Convert(ConversionMode::Sources, threshold);
}

void Path::Flatten(double threshold)
{
    Convert(ConversionMode::Plain, threshold);
}

void Path::FlattenEvenly(double threshold)
{
    Convert(ConversionMode::Evenly, threshold);
}

void Path::AppendEvenPoints(LivarotPoint from, LivarotPoint to, double threshold)
{
    // A threshold of zero or less (or NaN) would never reach the end: no even points then.
    if (!(threshold > 0.0))
        return;
    const double length = Length(to - from);
    if (!std::isfinite(length) || !(length > threshold))
        return;
    double step = threshold;
    if (length / step > kMaxEvenPointsPerSegment)
        step = length / kMaxEvenPointsPerSegment;
    for (double d = step; d < length; d += step) {
        const LivarotPoint p = ((length - d) * from + d * to) / length;
        AppendPoint(PolylinePoint::LINE, p.x, p.y);
    }
}

void Path::Convert(ConversionMode mode, double threshold)
{
    subpathOpen = false;
    moveIndex = -1;
    points.clear();
    hasSources = mode == ConversionMode::Sources;
    const bool recordAssociated = mode != ConversionMode::Sources;
    const int count = static_cast<int>(commands.size());
    if (count == 0)
        return;

    LivarotPoint current{0.0, 0.0};
    int startCommand = 0;
    if (commands[0]->Kind() == PathDescr::MOVETO) {
        current = static_cast<const PathDescrMoveTo&>(*commands[0]).p;
        startCommand = 1;
    }
    int lastMove = AppendPoint(PolylinePoint::MOVE, current.x, current.y, 0, 0.0);
    if (recordAssociated)
        commands[0]->associated = lastMove;

    const double maxChord = mode == ConversionMode::Evenly ? 4.0 * threshold : -1.0;
    for (int i = startCommand; i < count; i++) {
        PathDescr& command = *commands[i];
        LivarotPoint target = current;
        switch (command.Kind()) {
        case PathDescr::MOVETO:
            target = static_cast<const PathDescrMoveTo&>(command).p;
            lastMove = AppendPoint(PolylinePoint::MOVE, target.x, target.y, i, 0.0);
            if (recordAssociated)
                command.associated = lastMove;
            break;
        case PathDescr::LINETO:
        case PathDescr::CLOSE:
        case PathDescr::CUBICTO: {
            if (command.Kind() == PathDescr::LINETO) {
                target = static_cast<const PathDescrLineTo&>(command).p;
            } else if (command.Kind() == PathDescr::CLOSE) {
                target = {points[lastMove].x, points[lastMove].y};
            } else {
                const auto& cubic = static_cast<const PathDescrCubicTo&>(command);
                target = cubic.p;
                if (mode == ConversionMode::Sources) {
                    SubdivideCubicWithSources(current, cubic.startTangent, target, cubic.endTangent, Path::kSubdivisionDepth,
                                              threshold, i, 0.0, 1.0);
                } else {
                    SubdivideCubic(current, cubic.startTangent, target, cubic.endTangent, Path::kSubdivisionDepth, threshold,
                                   maxChord);
                }
            }
            if (mode == ConversionMode::Evenly && command.Kind() != PathDescr::CUBICTO)
                AppendEvenPoints(current, target, threshold);
            const int index = AppendPoint(PolylinePoint::LINE, target.x, target.y, i, 1.0);
            if (recordAssociated)
                command.associated = index >= 0 ? index : (i > 0 ? commands[i - 1]->associated : 0);
            break;
        }
        default:
            continue;
        }
        if (mode != ConversionMode::Evenly || MaxAbsDiff(target, current) > kSamePoint)
            current = target;
    }
}

void Path::SubdivideCubic(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1, int depth,
                          double threshold, double maxChord)
{
    // The halving in order, left half first, with the right halves waiting on a stack (at most
    // one per level) behind the middle point that comes before each: a flattened page holds
    // millions of these pieces, and most of them are flat leaves a call would be made for.
    struct Piece {
        LivarotPoint p0, t0, p1, t1;
        int depth;
    };
    constexpr int kMostWaiting = 64;
    Piece waiting[kMostWaiting];
    int waitingCount = 0;
    Piece piece{p0, t0, p1, t1, depth};
    for (;;) {
        bool flat = piece.depth <= 0;
        if (!flat) {
            flat = CubicPieceIsFlat(piece.p0, piece.t0, piece.p1, piece.t1, threshold);
            if (flat && maxChord > 0.0 && Length(piece.p1 - piece.p0) > maxChord)
                flat = false;
        }
        if (!flat && waitingCount < kMostWaiting) {
            const LivarotPoint middle = CubicPieceMiddle(piece.p0, piece.t0, piece.p1, piece.t1);
            // Each half takes derivatives along its own parameter, half as long: the ends'
            // tangents are halved below, and this is already half the curve's derivative at the
            // middle.
            const LivarotPoint middleTangent = CubicPieceMiddleTangent(piece.p0, piece.t0, piece.p1, piece.t1);
            waiting[waitingCount++] = {middle, middleTangent, piece.p1, 0.5 * piece.t1, piece.depth - 1};
            piece = {piece.p0, 0.5 * piece.t0, middle, middleTangent, piece.depth - 1};
            continue;
        }
        if (waitingCount == 0)
            return;
        piece = waiting[--waitingCount];
        AppendPoint(PolylinePoint::LINE, piece.p0.x, piece.p0.y);
    }
}

void Path::SubdivideCubicWithSources(LivarotPoint p0, LivarotPoint t0, LivarotPoint p1, LivarotPoint t1, int depth,
                                     double threshold, int command, double ta, double tb)
{
    if (depth <= 0 || CubicPieceIsFlat(p0, t0, p1, t1, threshold))
        return;
    const LivarotPoint middle = CubicPieceMiddle(p0, t0, p1, t1);
    // Each half takes derivatives along its own parameter, half as long: the ends' tangents are
    // halved below, and this is already half the curve's derivative at the middle.
    const LivarotPoint middleTangent = CubicPieceMiddleTangent(p0, t0, p1, t1);
    const double tm = 0.5 * (ta + tb);
    SubdivideCubicWithSources(p0, 0.5 * t0, middle, middleTangent, depth - 1, threshold, command, ta, tm);
    AppendPoint(PolylinePoint::LINE, middle.x, middle.y, command, tm);
    SubdivideCubicWithSources(middle, middleTangent, p1, 0.5 * t1, depth - 1, threshold, command, tm, tb);
}

void Path::AddToShape(Shape* shape) const
{
    if (shape == nullptr)
        return;
    const int n = static_cast<int>(points.size());
    shape->Clear(n, n);
    if (n < 2)
        return;
    if (hasSources && !shape->HasBackData())
        shape->SetBackData(true);
    for (const PolylinePoint& p : points)
        shape->AppendPoint(p.x, p.y);

    auto at = [&](int i) { return LivarotPoint{points[i].x, points[i].y}; };
    int start = 0;
    int last = 0;
    int lastEdge = -1;
    bool closed = false;
    auto finishSubpath = [&]() {
        if (closed && lastEdge >= 0) {
            // Close exactly on the first point rather than leaving a sliver edge.
            shape->DetachEdgeEnd(lastEdge);
            shape->AttachEdgeEnd(start, lastEdge);
        } else if (last != start) {
            const int e = shape->AppendEdge(last, start);
            if (e >= 0 && hasSources && shape->HasBackData()) {
                shape->backData[e] = {0, points[start].sourceCommand, 0.0, 1.0};
            }
        }
    };
    for (int i = 1; i < n; i++) {
        if (points[i].kind == PolylinePoint::MOVE) {
            finishSubpath();
            start = last = i;
            lastEdge = -1;
            closed = false;
            continue;
        }
        if (!(MaxAbsDiff(at(i), at(last)) >= kSamePoint))
            continue;
        const int e = shape->AppendEdge(last, i);
        if (e < 0)
            continue;
        if (hasSources && shape->HasBackData()) {
            const double startParameter =
                points[last].sourceCommand == points[i].sourceCommand ? points[last].sourceParameter : 0.0;
            shape->backData[e] = {0, points[i].sourceCommand, startParameter, points[i].sourceParameter};
        }
        lastEdge = e;
        last = i;
        closed = MaxAbsDiff(at(i), at(start)) < kSamePoint;
    }
    finishSubpath();
}
