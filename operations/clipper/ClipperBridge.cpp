#include "operations/clipper/ClipperBridge.h"

#include "document/NuboObject.h"
#include "document/NuboFillRule.h"
#include "document/NuboObjectLivarot.h"
#include "document/NuboObjectShape.h"
#include "geometry/livarot/Path.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/SegmentWalk.h"
#include "operations/simplify/NuboShapeSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

constexpr double kFlattenStep = 0.4;
constexpr double kCleanDistance = 1.415;
constexpr double kArcTolerance = 0.25;
constexpr double kRefitTolerance = 0.1;
// Points one offset may make at its round corners; an offset that would need more (a huge
// distance on a detailed outline) fails instead of exhausting memory.
constexpr double kMaxOffsetPoints = 1 << 24;

// Half away from zero, in 64 bits; false when the value is not finite or beyond Clipper's range.
bool RoundCoordinate(double value, cInt& out)
{
    if (!std::isfinite(value) || std::fabs(value) > kClipperCoordinateLimit)
        return false;
    out = static_cast<cInt>(value >= 0.0 ? value + 0.5 : value - 0.5);
    return true;
}

// Whether a sub-path's role is hole; skipping needs the list classified first.
bool SkipsHoles(CZR_NuboObject& object, const ClipperPathOptions& options)
{
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return options.skipHoles || style == kStyleBlackout || style == kStyleShadowBlackout;
}

size_t PointsOf(const ClipperPaths& paths)
{
    size_t points = 0;
    for (const ClipperPath& path : paths)
        points += path.size();
    return points;
}

// Takes the work of the points from the options' work, when they carry one.
bool ChargePoints(const ClipperPathOptions& options, size_t points)
{
    return !options.work || options.work->Charge(static_cast<uint64_t>(points) * kClipperStepsPerPoint);
}

// The even-odd area of polygons as polygons that do not overlap, without the strict pass.
bool AreaPolygons(const ClipperPaths& in, ClipperPaths& out)
{
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(in, ClipperLib::ptSubject, true);
        ClipperPaths result;
        // As Clipper's own SimplifyPolygons: nothing to simplify is no failure.
        (void)clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        out.swap(result);
        return true;
    } catch (...) {
        return false;
    }
}

// Converts and simplifies one object: closed polygons simplified into simplified, lines into open.
bool ConvertAndSimplify(CZR_NuboObject* object, const ClipperPathOptions& options, ClipperPaths& simplified,
                        ClipperPaths& open)
{
    ClipperPaths closed;
    const size_t openBefore = PointsOf(open);
    if (!ObjectToClipperPaths(object, closed, open, options))
        return false;
    if (!ChargePoints(options, PointsOf(closed) + PointsOf(open) - openBefore))
        return false;
    return options.strictlySimple ? SimplifyClipperPolygons(closed, simplified) : AreaPolygons(closed, simplified);
}

// Whether a polygon is strictly convex and winds once: every corner turns the same way and no
// three points in a row lie on one line. Clipper's simplification hands such a polygon back as it is
// (up to its start and direction, which a union does not read), so the union can skip it.
bool IsStrictlyConvex(const ClipperPath& path)
{
    const size_t n = path.size();
    if (n < 3)
        return false;
    int turn = 0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % n];
        const IntPoint& c = path[(i + 2) % n];
        const __int128 cross = static_cast<__int128>(b.X - a.X) * (c.Y - b.Y) -
                               static_cast<__int128>(b.Y - a.Y) * (c.X - b.X);
        if (cross == 0)
            return false;
        const int sign = cross > 0 ? 1 : -1;
        if (turn == 0)
            turn = sign;
        else if (sign != turn)
            return false;
    }
    // A polygon that turns one way all along winds once when its edges change their x and their y
    // direction twice each, going once around; a star drawn in one stroke changes them more often.
    auto changesAround = [&path, n](auto coordinate) {
        int first = 0;
        int last = 0;
        int changes = 0;
        for (size_t i = 0; i < n; ++i) {
            const cInt from = coordinate(path[i]);
            const cInt to = coordinate(path[(i + 1) % n]);
            const int direction = to > from ? 1 : to < from ? -1 : 0;
            if (direction == 0)
                continue;
            if (first == 0)
                first = direction;
            else if (direction != last)
                ++changes;
            last = direction;
        }
        return changes + (first != last ? 1 : 0);
    };
    return changesAround([](const IntPoint& p) { return p.X; }) == 2 &&
           changesAround([](const IntPoint& p) { return p.Y; }) == 2;
}

// One object's polygons (an outer outline and its holes belong together until they are united) or
// one outline of a partial union, with their bounding box.
struct BoxedPath {
    ClipperPaths paths;
    cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void Measure()
    {
        empty = true;
        for (const ClipperPath& path : paths)
            for (const IntPoint& p : path) {
                if (empty) {
                    minX = maxX = p.X;
                    minY = maxY = p.Y;
                    empty = false;
                    continue;
                }
                minX = std::min(minX, p.X);
                maxX = std::max(maxX, p.X);
                minY = std::min(minY, p.Y);
                maxY = std::max(maxY, p.Y);
            }
    }
};

struct Box {
    cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;

    void Add(const BoxedPath& p)
    {
        if (p.empty)
            return;
        if (empty) {
            minX = p.minX, minY = p.minY, maxX = p.maxX, maxY = p.maxY;
            empty = false;
            return;
        }
        minX = std::min(minX, p.minX), minY = std::min(minY, p.minY);
        maxX = std::max(maxX, p.maxX), maxY = std::max(maxY, p.maxY);
    }
    // Touching counts as meeting.
    bool Meets(const BoxedPath& p) const
    {
        return !empty && !p.empty && p.minX <= maxX && p.maxX >= minX && p.minY <= maxY && p.maxY >= minY;
    }
};

// The union of polygons that each wind once, outer outlines counter-clockwise, by non-zero filling.
// Clipper's sweep walks its whole active edge list at every scanbeam, so one sweep over objects
// spread across a page costs about the points times the square root of the objects. Here a few
// neighbours are united at a time and two neighbouring results are united again, each time only
// with the outlines that come near the other half: an outline clear of the other half's box is an
// outline of the union as it is (the other half covers nothing near it), and with the interior
// edges gone early each sweep holds few edges. Outer outlines stay counter-clockwise and holes
// clockwise, so every partial result fills by non-zero winding exactly its area.
class BalancedUnion {
public:
    explicit BalancedUnion(size_t sweepPolygons) : m_sweepPolygons(std::max<size_t>(sweepPolygons, 2)) {}

    // polygons := their union, as flat outlines (holes not after their outer), where the
    // polygons of object k are those from objectStarts[k] to the next start; false when Clipper
    // fails.
    bool Unite(ClipperPaths& polygons, const std::vector<size_t>& objectStarts)
    {
        std::vector<BoxedPath> items(objectStarts.size());
        for (size_t k = 0; k < objectStarts.size(); ++k) {
            const size_t end = k + 1 < objectStarts.size() ? objectStarts[k + 1] : polygons.size();
            for (size_t i = objectStarts[k]; i < end; ++i)
                items[k].paths.push_back(std::move(polygons[i]));
            items[k].Measure();
        }
        std::vector<BoxedPath> united;
        if (!Unite(items, 0, items.size(), united))
            return false;
        polygons.clear();
        polygons.reserve(united.size());
        for (BoxedPath& item : united)
            for (ClipperPath& path : item.paths)
                polygons.push_back(std::move(path));
        return true;
    }

private:
    bool Sweep(std::vector<BoxedPath*>& in, std::vector<BoxedPath>& out)
    {
        using namespace ClipperLib;
        m_clipper.Clear();
        for (BoxedPath* item : in)
            m_clipper.AddPaths(item->paths, ptSubject, true);
        ClipperPaths united;
        // False only when there is no edge at all: nothing is covered.
        (void)m_clipper.Execute(ctUnion, united, pftNonZero, pftNonZero);
        for (ClipperPath& path : united) {
            out.emplace_back();
            out.back().paths.push_back(std::move(path));
            out.back().Measure();
        }
        return true;
    }

    // out += the union of items[begin, end) (the items are consumed).
    bool Unite(std::vector<BoxedPath>& items, size_t begin, size_t end, std::vector<BoxedPath>& out)
    {
        size_t polygons = 0;
        for (size_t i = begin; i < end; ++i)
            polygons += items[i].paths.size();
        if (end - begin < 2 || polygons <= m_sweepPolygons) {
            std::vector<BoxedPath*> in;
            in.reserve(end - begin);
            for (size_t i = begin; i < end; ++i)
                in.push_back(&items[i]);
            return Sweep(in, out);
        }
        // Halves across the longer extent of the boxes' centres (doubled, to stay in integers).
        cInt minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (size_t i = begin; i < end; ++i) {
            const cInt x = items[i].minX / 2 + items[i].maxX / 2, y = items[i].minY / 2 + items[i].maxY / 2;
            if (i == begin || x < minX)
                minX = x;
            if (i == begin || x > maxX)
                maxX = x;
            if (i == begin || y < minY)
                minY = y;
            if (i == begin || y > maxY)
                maxY = y;
        }
        const bool alongX = maxX - minX >= maxY - minY;
        const size_t middle = begin + (end - begin) / 2;
        std::nth_element(items.begin() + static_cast<std::ptrdiff_t>(begin),
                         items.begin() + static_cast<std::ptrdiff_t>(middle),
                         items.begin() + static_cast<std::ptrdiff_t>(end),
                         [alongX](const BoxedPath& a, const BoxedPath& b) {
                             return alongX ? a.minX / 2 + a.maxX / 2 < b.minX / 2 + b.maxX / 2
                                           : a.minY / 2 + a.maxY / 2 < b.minY / 2 + b.maxY / 2;
                         });
        std::vector<BoxedPath> first, second;
        if (!Unite(items, begin, middle, first) || !Unite(items, middle, end, second))
            return false;
        Box firstBox, secondBox;
        for (const BoxedPath& p : first)
            firstBox.Add(p);
        for (const BoxedPath& p : second)
            secondBox.Add(p);
        std::vector<BoxedPath*> near;
        for (BoxedPath& p : first)
            if (secondBox.Meets(p))
                near.push_back(&p);
        const size_t nearFirst = near.size();
        for (BoxedPath& p : second)
            if (firstBox.Meets(p))
                near.push_back(&p);
        // Halves that come near each other only one-sidedly (or not at all) do not overlap.
        if (nearFirst == 0 || nearFirst == near.size()) {
            for (std::vector<BoxedPath>* half : {&first, &second})
                for (BoxedPath& p : *half)
                    out.push_back(std::move(p));
            return true;
        }
        for (std::vector<BoxedPath>* half : {&first, &second})
            for (BoxedPath& p : *half)
                if (!(half == &first ? secondBox : firstBox).Meets(p))
                    out.push_back(std::move(p));
        return Sweep(near, out);
    }

    size_t m_sweepPolygons;
    ClipperLib::Clipper m_clipper;
};

// The union of many objects. Each object is read on its own first (even-odd, into strictly simple
// polygons that wind once, outer outlines counter-clockwise), so together they fill by non-zero
// winding exactly the area every object covers; one sweep over all of them then gives the union in
// time that grows with the points, where folding one object at a time into the union so far grew
// with their square. Lines are cut by every object's area, in one more sweep when there are any.
class UnionSweep {
public:
    UnionSweep() { m_simplifier.StrictlySimple(true); }

    // Converts and reads the object; false when it cannot be converted or Clipper fails.
    bool Add(CZR_NuboObject* object, const ClipperPathOptions& options)
    {
        m_objectClosed.clear();
        if (!ObjectToClipperPaths(object, m_objectClosed, m_open, options))
            return false;
        m_sweepPolygons = options.unionSweepPolygons;
        m_objectStarts.push_back(m_closed.size());
        ++m_objects;
        // A strictly convex polygon is its own simplification, up to its direction.
        if (m_objects > 1 && m_objectClosed.size() == 1 && IsStrictlyConvex(m_objectClosed.front())) {
            if (!ClipperLib::Orientation(m_objectClosed.front()))
                std::reverse(m_objectClosed.front().begin(), m_objectClosed.front().end());
            m_closed.push_back(std::move(m_objectClosed.front()));
            return true;
        }
        ClipperPaths simplified;
        if (!Simplify(simplified))
            return false;
        for (ClipperPath& path : simplified)
            m_closed.push_back(std::move(path));
        return true;
    }

    // The union of everything added; false when Clipper fails.
    bool Finish()
    {
        using namespace ClipperLib;
        // One object is its own reading, lines untouched.
        if (m_objects < 2)
            return true;
        try {
            PolyTree tree;
            if (m_closed.size() > m_sweepPolygons) {
                BalancedUnion balanced(m_sweepPolygons);
                if (!balanced.Unite(m_closed, m_objectStarts))
                    return false;
            } else {
                Clipper clipper;
                clipper.AddPaths(m_closed, ptSubject, true);
                ClipperPaths united;
                // Clipper answers false when it finds no edge at all (every object is points): the
                // union is empty.
                if (clipper.Execute(ctUnion, tree, pftNonZero, pftNonZero))
                    ClosedPathsFromPolyTree(tree, united);
                m_closed.swap(united);
            }
            if (m_open.empty())
                return true;
            // The lines outside the united area, as a union with the area as even-odd subject cuts
            // them.
            Clipper lines;
            lines.AddPaths(m_closed, ptSubject, true);
            lines.AddPaths(m_open, ptSubject, false);
            ClipperPaths kept;
            if (lines.Execute(ctUnion, tree, pftEvenOdd, pftEvenOdd))
                OpenPathsFromPolyTree(tree, kept);
            m_open.swap(kept);
            return true;
        } catch (...) {
            return false;
        }
    }

    ClipperPaths& Closed() { return m_closed; }
    ClipperPaths& Open() { return m_open; }

private:
    // The object's closed polygons, simplified, into out (replaced).
    bool Simplify(ClipperPaths& out)
    {
        try {
            m_simplifier.Clear();
            m_simplifier.AddPaths(m_objectClosed, ClipperLib::ptSubject, true);
            // As Clipper's own SimplifyPolygons: nothing to simplify is no failure.
            ClipperPaths result;
            (void)m_simplifier.Execute(ClipperLib::ctUnion, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            out.swap(result);
            return true;
        } catch (...) {
            return false;
        }
    }

    ClipperLib::Clipper m_simplifier;
    ClipperPaths m_closed;
    ClipperPaths m_open;
    ClipperPaths m_objectClosed;
    size_t m_objects = 0;
    size_t m_sweepPolygons = SIZE_MAX;
    std::vector<size_t> m_objectStarts; // where each object's polygons begin in m_closed
};

void AppendFonts(std::vector<uint32_t>& fonts, const CZR_NuboObject& object)
{
    const std::vector<uint32_t>& own = object.GetFonts();
    fonts.insert(fonts.end(), own.begin(), own.end());
}

// The refit and the matrix step of a finished result shape, once for all its sub-paths: doing them
// after every sub-path fits fitted curves again and costs time quadratic in the sub-paths.
void FinishShape(CZR_NuboObjectShape& shape, bool refit)
{
    if (refit) {
        CZR_NuboShapeSet set;
        set.Build({&shape}, nullptr, kRefitTolerance);
    }
    shape.SetMatrix(CZR_Matrix2D(), kMatrixCommit);
}

void AddPathsToShape(const ClipperPaths& paths, CZR_NuboObjectShape& shape, const ClipperPathOptions& options,
                     bool closed)
{
    for (const ClipperPath& path : paths)
        ClipperPathToSubPath(path, shape, options, closed);
}

// A closed polygon fitted as curves from its own vertices (Path::SimplifyPolygon at the refit's
// tolerance), appended to the shape as one sub-path; fit is the caller's work path, reused.
void AddFittedPolygon(const ClipperPath& path, CZR_NuboObjectShape& shape, Path& fit)
{
    if (path.empty())
        return;
    fit.points.clear();
    for (const IntPoint& point : path)
        fit.AppendPoint(fit.points.empty() ? PolylinePoint::MOVE : PolylinePoint::LINE,
                        static_cast<double>(point.X) / kClipperScale, static_cast<double>(point.Y) / kClipperScale);
    fit.AppendPoint(PolylinePoint::LINE, fit.points.front().x, fit.points.front().y);
    fit.SimplifyPolygon(kRefitTolerance);
    std::unique_ptr<CZR_NuboSubPath> subPath = CZR_NuboObjectLivarot::PathToSubPath(fit);
    if (subPath && !subPath->Nodes().empty() && shape.OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
}

std::unique_ptr<CZR_NuboObjectShape> BuildShape(const ClipperPaths* closed, const ClipperPaths* open,
                                                const ClipperPathOptions& options)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    // Closed polygons alone, to be refit from their vertices: fitted straight into the shape,
    // without making each vertex a node first and reading it back.
    if (options.refitCurves && options.refitFromVertices && (!open || open->empty())) {
        if (closed) {
            Path fit;
            for (const ClipperPath& path : *closed)
                AddFittedPolygon(path, *shape, fit);
        }
        FinishShape(*shape, false);
        return shape;
    }
    if (closed)
        AddPathsToShape(*closed, *shape, options, true);
    if (open)
        AddPathsToShape(*open, *shape, options, false);
    FinishShape(*shape, options.refitCurves != 0);
    return shape;
}

double MaxMagnitude(const ClipperPaths& paths)
{
    double largest = 0.0;
    for (const ClipperPath& path : paths)
        for (const IntPoint& p : path)
            largest = std::max({largest, std::fabs(static_cast<double>(p.X)), std::fabs(static_cast<double>(p.Y))});
    return largest;
}

// The turning of a path's corners in full turns (each corner's exterior angle, absolute).
double TurnsOf(const ClipperPath& path, bool closed)
{
    const size_t n = path.size();
    if (n < 3)
        return 1.0; // a dot or a single segment offsets into at most one round end pair
    double turning = 0.0;
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const IntPoint& a = path[(i + n - 1) % n];
        const IntPoint& b = path[i];
        const IntPoint& c = path[(i + 1) % n];
        const double ux = static_cast<double>(b.X - a.X), uy = static_cast<double>(b.Y - a.Y);
        const double vx = static_cast<double>(c.X - b.X), vy = static_cast<double>(c.Y - b.Y);
        turning += std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
    }
    return turning / (2.0 * std::numbers::pi) + (closed ? 0.0 : 1.0);
}

// Whether Clipper can offset the paths by delta: the results stay within its range and the round
// corners within the point budget (the same step count Clipper computes).
bool OffsetIsFeasible(const ClipperPaths& closed, const ClipperPaths& open, const ClipperPathOptions& options,
                      double delta)
{
    if (!std::isfinite(delta) || !std::isfinite(options.miterLimit))
        return false;
    const double reach = std::fabs(delta) * std::max(2.0, options.miterLimit);
    if (!(std::max(MaxMagnitude(closed), MaxMagnitude(open)) + reach <= kClipperCoordinateLimit))
        return false;
    const bool round = options.joinKind == 1;
    const bool roundEnds = options.lineEnds == 1 && !open.empty();
    if ((!round && !roundEnds) || std::fabs(delta) < 1.0)
        return true;
    const double y = std::min(kArcTolerance, std::fabs(delta) * 0.25);
    double stepsPerTurn = std::numbers::pi / std::acos(1.0 - y / std::fabs(delta));
    stepsPerTurn = std::min(stepsPerTurn, std::fabs(delta) * std::numbers::pi);
    double turns = 0.0;
    if (round) {
        for (const ClipperPath& path : closed)
            turns += (options.closedAsLines ? 2.0 : 1.0) * TurnsOf(path, true);
        for (const ClipperPath& path : open)
            turns += 2.0 * TurnsOf(path, false);
    }
    // Round ends make a half turn at each end of a line (counted with the round corners above).
    if (!round && roundEnds)
        turns += static_cast<double>(open.size());
    return stepsPerTurn * turns <= kMaxOffsetPoints;
}

} // namespace

bool OutlineFitsEffects(const CZR_NuboPathList& list)
{
    double total = 0.0;
    for (const CZR_NuboSubPath* subPath : list.SubPaths()) {
        const NodeVector& nodes = subPath->Nodes();
        const size_t first = FirstAnchorIndex(nodes);
        if (first == nodes.size())
            continue;
        double current = 1.0, base = 1.0;
        WalkSegments(
            nodes, first, [&](size_t) { current += 1.0, base += 1.0; },
            [&](size_t i) {
                for (size_t k = i; k < i + 3; ++k) {
                    const CZR_NuboPathNode& a = *nodes[k - 1];
                    const CZR_NuboPathNode& b = *nodes[k];
                    current += std::hypot(b.x - a.x, b.y - a.y) / kFlattenStep;
                    base += std::hypot(b.baseX - a.baseX, b.baseY - a.baseY) / kFlattenStep;
                }
                current += 1.0, base += 1.0;
            });
        // A length that is not a number is beyond every budget.
        if (!(current <= kMaxEffectOutlinePoints) || !(base <= kMaxEffectOutlinePoints))
            return false;
        total += std::max(current, base);
    }
    return total <= kMaxEffectPoints;
}

// ---- Integer level ---------------------------------------------------------------------------------

bool SimplifyClipperPolygons(const ClipperPaths& in, ClipperPaths& out)
{
    try {
        ClipperPaths result;
        ClipperLib::SimplifyPolygons(in, result, ClipperLib::pftEvenOdd);
        out.swap(result);
        return true;
    } catch (...) {
        return false;
    }
}

bool CleanClipperPolygons(const ClipperPaths& in, ClipperPaths& out)
{
    try {
        ClipperPaths result;
        ClipperLib::CleanPolygons(in, result, kCleanDistance);
        out.swap(result);
        return true;
    } catch (...) {
        return false;
    }
}

bool ClipperBooleanPaths(int32_t code, const ClipperPaths& aClosed, const ClipperPaths& aOpen,
                         const ClipperPaths& bClosed, const ClipperPaths& bOpen, ClipperPaths& outClosed,
                         ClipperPaths& outOpen)
{
    using namespace ClipperLib;
    try {
        Clipper clipper;
        ClipType type = ctUnion;
        auto subject = [&](const ClipperPaths& paths, bool closed) { clipper.AddPaths(paths, ptSubject, closed); };
        auto clip = [&](const ClipperPaths& paths) { clipper.AddPaths(paths, ptClip, true); };
        switch (code) {
        case kClipUnion:
            type = ctUnion;
            subject(aClosed, true);
            subject(aOpen, false);
            subject(bOpen, false);
            clip(bClosed);
            break;
        case kClipIntersection:
        case kClipXor:
            type = code == kClipIntersection ? ctIntersection : ctXor;
            subject(aOpen, false);
            subject(bOpen, false);
            // Without closed polygons of A, its lines are cut by B's area instead.
            if (aClosed.empty()) {
                subject(aClosed, true);
                clip(bClosed);
            } else {
                subject(bClosed, true);
                clip(aClosed);
            }
            break;
        case kClipBMinusA:
        case kClipBLinesMinusA:
            type = ctDifference;
            subject(bClosed, true);
            subject(bOpen, false);
            clip(aClosed);
            break;
        case kClipAMinusB:
        case kClipAMinusBToo:
            type = ctDifference;
            subject(aClosed, true);
            subject(aOpen, false);
            clip(bClosed);
            break;
        default:
            outClosed.clear();
            outOpen.clear();
            return true;
        }
        PolyTree tree;
        if (!clipper.Execute(type, tree, pftEvenOdd, pftEvenOdd))
            return false;
        ClipperPaths closed;
        ClipperPaths open;
        ClosedPathsFromPolyTree(tree, closed);
        OpenPathsFromPolyTree(tree, open);
        outClosed.swap(closed);
        outOpen.swap(open);
        return true;
    } catch (...) {
        return false;
    }
}

bool ClipperUnionStep(ClipperPaths& accumulatedClosed, ClipperPaths& accumulatedOpen, const ClipperPaths& objectClosed,
                      const ClipperPaths& objectOpen)
{
    using namespace ClipperLib;
    try {
        Clipper clipper;
        clipper.AddPaths(accumulatedClosed, ptSubject, true);
        clipper.AddPaths(accumulatedOpen, ptSubject, false);
        clipper.AddPaths(objectOpen, ptSubject, false);
        clipper.AddPaths(objectClosed, ptClip, true);
        PolyTree tree;
        ClipperPaths closed;
        ClipperPaths open;
        // No edge at all (points only): the union is empty, as in the sweep.
        if (clipper.Execute(ctUnion, tree, pftEvenOdd, pftEvenOdd)) {
            ClosedPathsFromPolyTree(tree, closed);
            OpenPathsFromPolyTree(tree, open);
        }
        accumulatedClosed.swap(closed);
        accumulatedOpen.swap(open);
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// Clipper's rounding of a coordinate.
inline cInt RoundLikeClipper(double value)
{
    return value < 0.0 ? static_cast<cInt>(value - 0.5) : static_cast<cInt>(value + 0.5);
}

struct UnitNormal {
    double x = 0.0, y = 0.0;
};

// Clipper's normal of the edge a -> b.
UnitNormal NormalLikeClipper(const IntPoint& a, const IntPoint& b)
{
    if (a == b)
        return {};
    double dx = static_cast<double>(b.X - a.X);
    double dy = static_cast<double>(b.Y - a.Y);
    const double f = 1.0 / std::sqrt(dx * dx + dy * dy);
    dx *= f;
    dy *= f;
    return {dy, -dx};
}

// The polygon as ClipperOffset reads it: consecutive repeats and a closing repeat dropped, turned
// to positive area. Empty unless that is convex, every corner turning the same way by less than
// a half turn (or going straight on) and all of them once round; rounding to the grid leaves
// dents in large curves, and those take Clipper's way.
ClipperPath ConvexPolygonForOffset(const ClipperPath& path)
{
    ClipperPath polygon;
    size_t high = path.size();
    while (high > 1 && path[0] == path[high - 1])
        --high;
    polygon.reserve(high);
    for (size_t i = 0; i < high; ++i)
        if (polygon.empty() || !(polygon.back() == path[i]))
            polygon.push_back(path[i]);
    const size_t n = polygon.size();
    if (n < 3)
        return {};
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint& a = polygon[i];
        const IntPoint& b = polygon[(i + 1) % n];
        area += (static_cast<double>(a.X) + static_cast<double>(b.X)) * (static_cast<double>(a.Y) - static_cast<double>(b.Y));
    }
    // The sum is minus twice Clipper's area.
    if (area > 0.0)
        std::reverse(polygon.begin(), polygon.end());
    // Turning left (or straight on) at every corner, the edges' directions go round once when they
    // pass the direction of the x axis, from below to above it, once.
    auto above = [](cInt dx, cInt dy) { return dy > 0 || (dy == 0 && dx > 0); };
    size_t rounds = 0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint& a = polygon[(i + n - 1) % n];
        const IntPoint& b = polygon[i];
        const IntPoint& c = polygon[(i + 1) % n];
        // Exact in 64 bits only for coordinates within 2^31; larger outlines take Clipper's way.
        constexpr cInt kExactLimit = cInt{1} << 30;
        if (std::llabs(b.X) >= kExactLimit || std::llabs(b.Y) >= kExactLimit)
            return {};
        const cInt ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - b.X, vy = c.Y - b.Y;
        const __int128 cross = static_cast<__int128>(ux) * vy - static_cast<__int128>(uy) * vx;
        // Positive area in Clipper's sense turns every corner the positive way; a point in line
        // goes straight on.
        if (cross < 0 || (cross == 0 && static_cast<__int128>(ux) * vx + static_cast<__int128>(uy) * vy <= 0))
            return {};
        if (!above(ux, uy) && above(vx, vy))
            ++rounds;
    }
    if (rounds != 1)
        return {};
    return polygon;
}

// The points Clipper's offset makes at each vertex of a convex polygon of positive area grown by
// delta > 0, in its order and arithmetic (ClipperOffset::DoOffset and OffsetPoint), with Clipper's
// cleaning of the union's result: repeated points and points in line with their neighbours go.
ClipperPath OffsetConvexPolygon(const ClipperPath& polygon, ClipperLib::JoinType join, double miterLimit,
                                double arcTolerance, double delta)
{
    using namespace ClipperLib;
    const size_t n = polygon.size();
    const double miterBound = miterLimit > 2.0 ? 2.0 / (miterLimit * miterLimit) : 0.5;
    double y;
    if (arcTolerance <= 0.0)
        y = 0.25;
    else if (arcTolerance > std::fabs(delta) * 0.25)
        y = std::fabs(delta) * 0.25;
    else
        y = arcTolerance;
    double steps = std::numbers::pi / std::acos(1.0 - y / std::fabs(delta));
    if (steps > std::fabs(delta) * std::numbers::pi)
        steps = std::fabs(delta) * std::numbers::pi;
    const double stepSin = std::sin(2.0 * std::numbers::pi / steps);
    const double stepCos = std::cos(2.0 * std::numbers::pi / steps);
    const double stepsPerRad = steps / (2.0 * std::numbers::pi);

    std::vector<UnitNormal> normals(n);
    for (size_t j = 0; j + 1 < n; ++j)
        normals[j] = NormalLikeClipper(polygon[j], polygon[j + 1]);
    normals[n - 1] = NormalLikeClipper(polygon[n - 1], polygon[0]);

    ClipperPath out;
    out.reserve(join == jtMiter ? n : 2 * n);
    auto push = [&](double px, double py) { out.push_back(IntPoint(RoundLikeClipper(px), RoundLikeClipper(py))); };
    size_t k = n - 1;
    for (size_t j = 0; j < n; ++j) {
        const IntPoint& p = polygon[j];
        const double px = static_cast<double>(p.X), py = static_cast<double>(p.Y);
        const UnitNormal& nk = normals[k];
        const UnitNormal& nj = normals[j];
        double sinA = nk.x * nj.y - nj.x * nk.y;
        const double cosA = nk.x * nj.x + nj.y * nk.y;
        if (std::fabs(sinA * delta) < 1.0 && cosA > 0) {
            push(px + nk.x * delta, py + nk.y * delta);
            k = j;
            continue;
        }
        sinA = std::clamp(sinA, -1.0, 1.0);
        if (join == jtMiter && 1.0 + (nj.x * nk.x + nj.y * nk.y) >= miterBound) {
            const double q = delta / (1.0 + (nj.x * nk.x + nj.y * nk.y));
            push(px + (nk.x + nj.x) * q, py + (nk.y + nj.y) * q);
        } else if (join == jtRound) {
            const double a = std::atan2(sinA, nk.x * nj.x + nk.y * nj.y);
            const int count = std::max(static_cast<int>(RoundLikeClipper(stepsPerRad * std::fabs(a))), 1);
            double x = nk.x, yy = nk.y;
            for (int i = 0; i < count; ++i) {
                push(px + x * delta, py + yy * delta);
                const double x2 = x;
                x = x * stepCos - stepSin * yy;
                yy = x2 * stepSin + yy * stepCos;
            }
            push(px + nj.x * delta, py + nj.y * delta);
        } else {
            const double dx = std::tan(std::atan2(sinA, nk.x * nj.x + nk.y * nj.y) / 4.0);
            push(px + delta * (nk.x - nk.y * dx), py + delta * (nk.y + nk.x * dx));
            push(px + delta * (nj.x + nj.y * dx), py + delta * (nj.y - nj.x * dx));
        }
        k = j;
    }
    // The union's clean-up: repeats and points in line with both neighbours, until none is left.
    auto removable = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return b == a || b == c ||
               static_cast<__int128>(b.X - a.X) * (c.Y - b.Y) == static_cast<__int128>(b.Y - a.Y) * (c.X - b.X);
    };
    bool removed = false;
    for (size_t i = 0; i < out.size() && !removed; ++i)
        removed = removable(out[(i + out.size() - 1) % out.size()], out[i], out[(i + 1) % out.size()]);
    while (removed && out.size() >= 3) {
        removed = false;
        ClipperPath kept;
        kept.reserve(out.size());
        const size_t m = out.size();
        for (size_t i = 0; i < m; ++i) {
            const IntPoint& a = kept.empty() ? out[(i + m - 1) % m] : kept.back();
            const IntPoint& b = out[i];
            const IntPoint& c = out[(i + 1) % m];
            if (removable(a, b, c)) {
                removed = true;
                continue;
            }
            kept.push_back(b);
        }
        out.swap(kept);
    }
    if (out.size() < 3)
        out.clear();
    return out;
}

} // namespace

bool ClipperOffsetPaths(const ClipperPaths& closed, const ClipperPaths& open, const ClipperPathOptions& options,
                        double delta, bool tree, ClipperPaths& out)
{
    using namespace ClipperLib;
    if (!OffsetIsFeasible(closed, open, options, delta))
        return false;
    const JoinType join = options.joinKind == 0 ? jtSquare : (options.joinKind == 1 ? jtRound : jtMiter);
    if (options.convexWithoutUnion && !options.closedAsLines && closed.size() == 1 && open.empty() && delta > 0.0) {
        const ClipperPath polygon = ConvexPolygonForOffset(closed[0]);
        if (!polygon.empty()) {
            ClipperPath grown = OffsetConvexPolygon(polygon, join, options.miterLimit, kArcTolerance, delta);
            out.clear();
            if (!grown.empty())
                out.push_back(std::move(grown));
            return true;
        }
    }
    try {
        ClipperOffset offset(options.miterLimit, kArcTolerance);
        const EndType ends = options.lineEnds == 1 ? etOpenRound : (options.lineEnds == 2 ? etOpenSquare : etOpenButt);
        offset.AddPaths(closed, join, options.closedAsLines ? etClosedLine : etClosedPolygon);
        offset.AddPaths(open, join, ends);
        ClipperPaths result;
        if (tree) {
            PolyTree polyTree;
            offset.Execute(polyTree, delta);
            ClosedPathsFromPolyTree(polyTree, result);
        } else {
            offset.Execute(result, delta);
        }
        out.swap(result);
        return true;
    } catch (...) {
        return false;
    }
}

// ---- Conversion ------------------------------------------------------------------------------------

bool SubPathToClipperPath(const CZR_NuboSubPath& subPath, ClipperPath& path, const ClipperPathOptions& options)
{
    path.clear();
    // The flattening passes over points that are not numbers; here they make the outline unusable.
    for (const auto& node : subPath.Nodes())
        if (options.flattenBase ? !IsFinitePoint(node->baseX, node->baseY) : !IsFinitePoint(node->x, node->y))
            return false;
    // Bare points: a node object per point costs an allocation each, and every object of a
    // boolean is converted. The buffer stays with the thread, so thousands of outlines in a row
    // do not each grow one anew; one that a huge outline grew is let go.
    constexpr size_t kKeptFlatPoints = size_t{1} << 16;
    thread_local std::vector<PointD> flat;
    struct Release {
        std::vector<PointD>& points;
        ~Release()
        {
            points.clear();
            if (points.capacity() > kKeptFlatPoints)
                std::vector<PointD>().swap(points);
        }
    } release{flat};
    flat.clear();
    if (!subPath.FlattenToPoints(flat, options.flattenBase != 0, kClipperScale, kFlattenStep))
        return false;
    path.reserve(flat.size());
    for (const PointD& node : flat) {
        IntPoint point;
        if (!RoundCoordinate(node.x, point.X) || !RoundCoordinate(node.y, point.Y)) {
            path.clear();
            return false;
        }
        if (path.empty() || !(path.back() == point))
            path.push_back(point);
    }
    if (options.splitClosed)
        while (!path.empty() && path.back() == path.front())
            path.pop_back();
    return true;
}

bool ObjectToClipperPaths(CZR_NuboObject* object, ClipperPaths& closed, ClipperPaths& open,
                          const ClipperPathOptions& options)
{
    if (!object)
        return false;
    CZR_NuboPathList* list = object->GetPathList(options.pathListFlags);
    if (!list)
        return true;
    const bool skipHoles = SkipsHoles(*object, options);
    if (skipHoles)
        list->ClassifyNesting();
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        ClipperPath path;
        if (!SubPathToClipperPath(*subPath, path, options))
            return false;
        if (subPath->closed && options.splitClosed)
            closed.push_back(std::move(path));
        else
            open.push_back(std::move(path));
    }
    return true;
}

void ClipperPathToSubPath(const ClipperPath& path, CZR_NuboObjectShape& shape, const ClipperPathOptions&, bool closed)
{
    if (path.empty())
        return;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->ReserveNodes(path.size());
    for (const IntPoint& point : path)
        subPath->AppendLineNode(std::make_unique<CZR_NuboPathNode>(static_cast<double>(point.X) / kClipperScale,
                                                                   static_cast<double>(point.Y) / kClipperScale));
    if (closed)
        subPath->Close();
    if (shape.OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
}

std::unique_ptr<CZR_NuboObjectShape> ClipperPathsToShape(const ClipperPaths& closed, const ClipperPaths& open,
                                                         const ClipperPathOptions& options)
{
    return BuildShape(&closed, &open, options);
}

std::unique_ptr<CZR_NuboObjectShape> ClosedClipperPathsToShape(const ClipperPaths& closed,
                                                               const ClipperPathOptions& options)
{
    return BuildShape(&closed, nullptr, options);
}

void DeleteClipperPaths(std::unique_ptr<ClipperPaths>& paths)
{
    paths.reset();
}

// ---- Object level ----------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObjectShape> BooleanOpObjects(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code,
                                                      ClipperPathOptions& options)
{
    // Spent work converts nothing more: the flattening alone is as long as the outlines.
    if (!a || !b || (options.work && options.work->Exhausted()))
        return nullptr;
    std::vector<uint32_t> fonts;
    AppendFonts(fonts, *a);
    AppendFonts(fonts, *b);

    options.splitClosed = 1;
    ClipperPaths aClosed;
    ClipperPaths aOpen;
    if (options.keepFirstSimplified && options.firstKept && options.firstKeptOf == a) {
        // One cutter against many objects: simplifying a large cutter is the costly step.
        aClosed = *options.firstKept;
        aOpen = options.firstOpenKept;
    } else {
        if (!ConvertAndSimplify(a, options, aClosed, aOpen))
            return nullptr;
        if (options.keepFirstSimplified) {
            if (!options.firstKept)
                options.firstKept = std::make_unique<ClipperPaths>();
            *options.firstKept = aClosed;
            options.firstOpenKept = aOpen;
            options.firstKeptOf = a;
        }
    }
    options.splitClosed = code == kClipBLinesMinusA ? 0 : 1;
    ClipperPaths bClosed;
    ClipperPaths bOpen;
    if (!ConvertAndSimplify(b, options, bClosed, bOpen))
        return nullptr;
    if (options.keepSecondSimplified) {
        if (!options.secondKept)
            options.secondKept = std::make_unique<ClipperPaths>();
        *options.secondKept = bClosed;
    }
    if (aClosed.empty() && bClosed.empty() && aOpen.empty() && bOpen.empty())
        return nullptr;

    ClipperPaths closed;
    ClipperPaths open;
    if (!ClipperBooleanPaths(code, aClosed, aOpen, bClosed, bOpen, closed, open))
        return nullptr;
    if (!ChargePoints(options, PointsOf(closed) + PointsOf(open)))
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = ClipperPathsToShape(closed, open, options);
    shape->AddFonts(fonts);
    a->CopyAppearance(*shape, kCopyStroke | kCopyFill);
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> ClipObjectToArea(CZR_NuboObject* object, CZR_NuboObject* area,
                                                      ClipperPathOptions& options)
{
    if (!object || !area || (options.work && options.work->Exhausted()))
        return nullptr;
    options.splitClosed = 1;
    ClipperPaths objectClosed, objectOpen, areaClosed, areaOpen;
    if (!ConvertAndSimplify(object, options, objectClosed, objectOpen) ||
        !ConvertAndSimplify(area, options, areaClosed, areaOpen))
        return nullptr;
    // Two runs: in one run the lines would be cut by the object's own polygons.
    ClipperPaths closed, open, unused;
    if (!objectClosed.empty() && !areaClosed.empty() &&
        !ClipperBooleanPaths(kClipIntersection, objectClosed, {}, areaClosed, {}, closed, unused))
        return nullptr;
    if (!objectOpen.empty() && !areaClosed.empty() &&
        !ClipperBooleanPaths(kClipIntersection, {}, objectOpen, areaClosed, {}, unused, open))
        return nullptr;
    if (!ChargePoints(options, PointsOf(closed) + PointsOf(open)))
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = ClipperPathsToShape(closed, open, options);
    if (!shape)
        return nullptr;
    std::vector<uint32_t> fonts;
    AppendFonts(fonts, *object);
    shape->AddFonts(fonts);
    object->CopyAppearance(*shape, kCopyStroke | kCopyFill);
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> UnionObjects(const NuboObjectList& objects, ClipperPathOptions& options)
{
    if (objects.size() < 2)
        return nullptr;
    UnionSweep sweep;
    std::vector<uint32_t> fonts;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            return nullptr;
        AppendFonts(fonts, *object);
        if (!sweep.Add(object, options))
            return nullptr;
    }
    if (!sweep.Finish())
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = ClipperPathsToShape(sweep.Closed(), sweep.Open(), options);
    shape->AddFonts(fonts);
    objects.front()->CopyAppearance(*shape, kCopyStroke | kCopyFill);
    return shape;
}

bool UnionObjectsToClipperPaths(const NuboObjectList& objects, ClipperPathOptions& options, ClipperPaths& closed,
                                ClipperPaths& open, std::vector<uint32_t>& fonts)
{
    options.unionMarker = 1;
    if (objects.empty())
        return false;
    UnionSweep sweep;
    std::vector<uint32_t> objectFonts;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            return false;
        AppendFonts(objectFonts, *object);
        if (!sweep.Add(object, options))
            return false;
    }
    if (!sweep.Finish())
        return false;
    ClipperPaths& accumulatedClosed = sweep.Closed();
    ClipperPaths& accumulatedOpen = sweep.Open();
    // One object keeps its simplified polygons; the union's result is simplified again. Either way
    // the polygons are cleaned before they are offset.
    if (objects.size() > 1 && !SimplifyClipperPolygons(accumulatedClosed, accumulatedClosed))
        return false;
    ClipperPaths cleaned;
    if (!CleanClipperPolygons(accumulatedClosed, cleaned))
        return false;
    if (objects.size() == 1) {
        fonts = objectFonts;
        open.insert(open.end(), accumulatedOpen.begin(), accumulatedOpen.end());
        if (!cleaned.empty() || !accumulatedClosed.empty())
            closed.swap(cleaned);
    } else {
        fonts.insert(fonts.end(), objectFonts.begin(), objectFonts.end());
        closed.swap(cleaned);
        open.swap(accumulatedOpen);
    }
    return true;
}

std::unique_ptr<CZR_NuboObjectShape> OffsetClipperPaths(const ClipperPaths& closed, const ClipperPaths& open,
                                                        const std::vector<uint32_t>& fonts,
                                                        const ClipperPathOptions& options)
{
    ClipperPaths result;
    if (!ClipperOffsetPaths(closed, open, options, options.offsetDistance * kClipperScale, true, result))
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> shape = ClosedClipperPathsToShape(result, options);
    shape->AddFonts(fonts);
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> OffsetObject(CZR_NuboObject* object, ClipperPathOptions& options)
{
    if (!object)
        return nullptr;
    ClipperPaths simplified;
    ClipperPaths open;
    if (!ConvertAndSimplify(object, options, simplified, open))
        return nullptr;
    ClipperPaths cleaned;
    if (!CleanClipperPolygons(simplified, cleaned))
        return nullptr;
    const double delta = options.offsetDistance * kClipperScale;
    ClipperPaths outward;
    if (!ClipperOffsetPaths(cleaned, open, options, delta, false, outward))
        return nullptr;
    ClipperPaths inward;
    if (options.offsetMode == 2 && !ClipperOffsetPaths(cleaned, open, options, -delta, false, inward))
        return nullptr;

    auto shape = std::make_unique<CZR_NuboObjectShape>();
    AddPathsToShape(outward, *shape, options, true);
    AddPathsToShape(inward, *shape, options, true);
    if (options.refitCurves) {
        CZR_NuboShapeSet set;
        set.Build({shape.get()}, nullptr, kRefitTolerance);
    }
    if (options.offsetMode == 1) {
        const CZR_NuboPathList* source = object->GetPathList(options.pathListFlags);
        const bool skipHoles = SkipsHoles(*object, options);
        for (const CZR_NuboSubPath* subPath : source->SubPaths()) {
            if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
                continue;
            std::unique_ptr<CZR_NuboSubPath> copy = subPath->CopyFromBase();
            if (copy && shape->OwnPathList().AddSubPath(copy.get()))
                copy.release();
        }
    }
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

bool SimplifyObjectPaths(CZR_NuboObject* object, ClipperPathOptions& options)
{
    if (!object)
        return false;
    ClipperPaths simplified;
    ClipperPaths open;
    if (!ConvertAndSimplify(object, options, simplified, open))
        return false;
    std::unique_ptr<CZR_NuboObjectShape> temporary = ClipperPathsToShape(simplified, open, options);
    CZR_NuboPathList& own = object->OwnPathList();
    own.Clear();
    own.AppendCopies(&temporary->OwnPathList(), 0);
    return true;
}

std::unique_ptr<CZR_NuboObjectShape> BooleanOpToShape(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code, bool refit)
{
    ClipperPathOptions options;
    options.refitCurves = refit ? 1 : 0;
    return BooleanOpObjects(a, b, code, options);
}

std::unique_ptr<CZR_NuboObjectShape> AreaBooleanToShape(CZR_NuboObject* a, CZR_NuboObject* b, int32_t code,
                                                        FillRuleWork* work)
{
    ClipperPathOptions options;
    options.refitCurves = 0;
    options.strictlySimple = 0;
    options.work = work;
    return BooleanOpObjects(a, b, code, options);
}

std::unique_ptr<CZR_NuboObjectShape> UnionToShape(const NuboObjectList& objects, bool refit)
{
    ClipperPathOptions options;
    options.refitCurves = refit ? 1 : 0;
    options.skipHidden = 1;
    options.skipLocked = 1;
    return UnionObjects(objects, options);
}
