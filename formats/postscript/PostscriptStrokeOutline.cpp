#include "formats/postscript/PostscriptStrokeOutline.h"

#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "postscript/PostscriptVM.h"
#include "postscript/PostscriptVM_GState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The stroke is outlined in user space, scaled evenly so that a unit there is about a quarter of a
// device point: the pen is round in user space whatever the CTM does to it, and the outline's
// flattening and rounding stay well under what a page shows.
constexpr double kWorkPerPoint = 4.0;
// A line of width 0 is the thinnest line a device draws; here a tenth of a point.
constexpr double kThinnestLine = 0.1;
// A dash pattern that would cut the path into more pieces than this is not outlined.
constexpr size_t kMaxDashPieces = 200000;
// Up to this many segments the outline comes in pieces, as a PostScript printer makes it: one for
// each segment, join and cap; a longer path comes in as one outline of the whole stroke.
constexpr size_t kMaxPieceSegments = 2000;
// How far a piece may reach from its line, in Clipper units: its corners stay well inside the
// range of Clipper's integers.
constexpr double kLargestReach = kClipperCoordinateLimit / 8.0;
// What Clipper's offset of a long path costs, in interpreter work units (about ten nanoseconds
// each), as measured: for each pair of segments whose reach overlaps in height, and for each
// crossing of two of their widened sides; round joins and caps, whose arcs add vertices, cost
// about three times as much.
constexpr uint64_t kOffsetWorkPerOverlap = 9;
constexpr uint64_t kOffsetWorkPerCrossing = 80;
constexpr uint64_t kRoundOffsetFactor = 3;
// What each point of an outline of joined discs and segments costs, in the same units, as
// measured: made (a round join or cap is a disc of up to 256 of them), mapped back to device space
// and copied into the interpreter's path. A short path of round-capped dashes makes about a hundred thousand
// points, and a program may outline it over and over.
constexpr uint64_t kJoinedOutlineWorkPerPoint = 12;

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void Apply(double x, double y, double& outX, double& outY) const
    {
        outX = a * x + c * y + e;
        outY = b * x + d * y + f;
    }
    bool Finite() const
    {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
               std::isfinite(f);
    }
};

bool AllFinite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The sub-path's points mapped into work space, as a sub-path of the program's path model.
bool ToWork(const CZR_PostscriptVM_SubPath& source, const Affine& toWork, CZR_NuboSubPath& out)
{
    const auto& points = source.points;
    double x, y;
    toWork.Apply(points[0].x, points[0].y, x, y);
    if (!out.MoveTo(x, y))
        return false;
    for (size_t i = 1; i < points.size();) {
        if (points[i].control == 0) {
            toWork.Apply(points[i].x, points[i].y, x, y);
            (void)out.LineTo(x, y);
            ++i;
            continue;
        }
        if (i + 2 >= points.size())
            break; // a cubic cut short ends the sub-path
        double x1, y1, x2, y2;
        toWork.Apply(points[i].x, points[i].y, x1, y1);
        toWork.Apply(points[i + 1].x, points[i + 1].y, x2, y2);
        toWork.Apply(points[i + 2].x, points[i + 2].y, x, y);
        (void)out.CubicTo(x1, y1, x2, y2, x, y);
        i += 3;
    }
    return true;
}

ClipperLib::IntPoint Rounded(double x, double y)
{
    return {static_cast<ClipperLib::cInt>(std::llround(x)), static_cast<ClipperLib::cInt>(std::llround(y))};
}

// The drawn pieces of the lines under the dash pattern (lengths in the lines' units), each line
// starting the pattern afresh at the offset, as PostScript dashes every sub-path. A piece of no
// length is kept as a point for the caps to draw. False when the pieces would be too many.
bool Dash(const ClipperPaths& lines, const std::vector<double>& pattern, double offset, ClipperPaths& pieces)
{
    std::vector<double> lengths = pattern;
    if (lengths.size() % 2 != 0) // an odd pattern runs twice round, dashes and gaps swapping
        lengths.insert(lengths.end(), pattern.begin(), pattern.end());
    double total = 0.0;
    for (double length : lengths)
        total += length;
    if (!(total > 0.0) || !std::isfinite(total) || !std::isfinite(offset))
        return false;
    double start = std::fmod(offset, total);
    if (start < 0.0)
        start += total;
    size_t startIndex = 0;
    // An offset at the end of a length starts the next one; a dash of no length at the start stays.
    while (start > lengths[startIndex] || (start == lengths[startIndex] && start > 0.0)) {
        start -= lengths[startIndex];
        startIndex = (startIndex + 1) % lengths.size();
    }
    size_t steps = 0;
    for (const ClipperPath& line : lines) {
        if (line.size() < 2)
            continue;
        size_t index = startIndex;
        double left = lengths[index] - start; // of the dash or gap under way
        ClipperPath piece;
        if (index % 2 == 0)
            piece.push_back(line.front());
        for (size_t k = 1; k < line.size(); ++k) {
            const double ax = static_cast<double>(line[k - 1].X), ay = static_cast<double>(line[k - 1].Y);
            const double bx = static_cast<double>(line[k].X), by = static_cast<double>(line[k].Y);
            const double segment = std::hypot(bx - ax, by - ay);
            double at = 0.0;
            while (segment - at > left) {
                if (++steps > 4 * kMaxDashPieces)
                    return false;
                at += left;
                const double t = segment > 0.0 ? at / segment : 0.0;
                const ClipperLib::IntPoint p = Rounded(ax + (bx - ax) * t, ay + (by - ay) * t);
                if (index % 2 == 0) {
                    piece.push_back(p);
                    pieces.push_back(std::move(piece));
                    piece.clear();
                    if (pieces.size() > kMaxDashPieces)
                        return false;
                } else {
                    piece.push_back(p);
                }
                index = (index + 1) % lengths.size();
                left = lengths[index];
            }
            left -= segment - at;
            if (index % 2 == 0)
                piece.push_back(line[k]);
        }
        if (index % 2 == 0 && !piece.empty())
            pieces.push_back(std::move(piece));
    }
    return pieces.size() <= kMaxDashPieces;
}


struct Vec {
    double x = 0, y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }

Vec At(const ClipperLib::IntPoint& p)
{
    return {static_cast<double>(p.X), static_cast<double>(p.Y)};
}

// The piece as a polygon, turned counter-clockwise, so that overlapping pieces add up under the
// nonzero rule instead of cancelling out.
void AddPiece(std::vector<Vec> corners, ClipperPaths& area)
{
    double twice = 0.0;
    for (size_t i = 0, n = corners.size(); i < n; ++i)
        twice += corners[i].x * corners[(i + 1) % n].y - corners[(i + 1) % n].x * corners[i].y;
    if (!(std::fabs(twice) > 0.0))
        return;
    if (twice < 0.0)
        std::reverse(corners.begin(), corners.end());
    ClipperPath polygon;
    for (const Vec& c : corners)
        polygon.push_back(Rounded(c.x, c.y));
    area.push_back(std::move(polygon));
}

void AddDisc(Vec centre, double radius, ClipperPaths& area)
{
    // Chords within a hundredth of a work unit (Clipper units are a hundredth) of the circle.
    const double tolerance = 0.01 * kClipperScale;
    const double step = radius > tolerance ? 2.0 * std::acos(1.0 - tolerance / radius) : 1.0;
    // Clamped before it becomes an integer: a disc so large that the step rounds to nothing (or a
    // radius that is no number) takes the most chords.
    const double chords = step > 0.0 ? std::ceil(2.0 * std::numbers::pi / step) : 256.0;
    const int count = static_cast<int>(std::clamp(std::isnan(chords) ? 256.0 : chords, 8.0, 256.0));
    std::vector<Vec> corners;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * i / count;
        corners.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    AddPiece(std::move(corners), area);
}

// The stroke of each line as a printer's strokepath gives it: a rectangle for each segment, a
// polygon for each join (the wedge between the two segments' outer corners, out to the miter's
// tip or cut off as a bevel, or a disc for a round join) and one for each cap. Together they
// cover the stroke; drawn as outlines they show the segments one by one. Lines must have no
// repeated neighbouring points.
void StrokePieces(const ClipperPaths& lines, bool closed, int32_t join, int32_t cap, double miterLimit,
                  double half, ClipperPaths& area)
{
    for (const ClipperPath& line : lines) {
        const size_t n = line.size();
        const size_t segments = closed ? n : n - 1;
        auto direction = [&](size_t i) {
            const Vec d = At(line[(i + 1) % n]) - At(line[i]);
            const double length = std::hypot(d.x, d.y);
            return length > 0.0 ? d * (1.0 / length) : Vec{};
        };
        for (size_t i = 0; i < segments; ++i) {
            const Vec p = At(line[i]), q = At(line[(i + 1) % n]), u = direction(i);
            const Vec left = Vec{-u.y, u.x} * half;
            AddPiece({p + left, q + left, q - left, p - left}, area);
        }
        const size_t joins = closed ? n : n - 2;
        for (size_t k = 0; k < joins; ++k) {
            const size_t at = closed ? k : k + 1;
            const Vec v = At(line[at]);
            const Vec u1 = direction((at + n - 1) % n), u2 = direction(at);
            const double cross = u1.x * u2.y - u1.y * u2.x, dot = u1.x * u2.x + u1.y * u2.y;
            if (join == 1) {
                AddDisc(v, half, area);
                continue;
            }
            if (std::fabs(cross) < 1e-9 && dot > 0.0)
                continue; // straight on: the two rectangles meet edge to edge
            // The outer side of the turn is on the right of a left turn.
            const double side = cross > 0.0 ? -1.0 : 1.0;
            const Vec a = v + Vec{-u1.y, u1.x} * (half * side), b = v + Vec{-u2.y, u2.x} * (half * side);
            // The miter's length over the line width is 1 / cos(turn / 2).
            const double cosHalf = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
            if (join == 0 && cosHalf > 0.0 && 1.0 / cosHalf <= miterLimit && half / cosHalf < kLargestReach) {
                Vec bisector = (a - v) + (b - v);
                const double length = std::hypot(bisector.x, bisector.y);
                if (length > 0.0) {
                    const Vec tip = v + bisector * (half / cosHalf / length);
                    AddPiece({a, tip, b, v}, area);
                    continue;
                }
            }
            AddPiece({a, b, v}, area);
        }
        if (closed || cap == 0)
            continue;
        const Vec start = At(line.front()), end = At(line.back());
        if (cap == 1) {
            AddDisc(end, half, area);
            AddDisc(start, half, area);
            continue;
        }
        const Vec out = direction(n - 2), in = direction(0);
        const Vec endLeft = Vec{-out.y, out.x} * half, startLeft = Vec{-in.y, in.x} * half;
        AddPiece({end + endLeft, end + endLeft + out * half, end - endLeft + out * half, end - endLeft}, area);
        AddPiece({start - startLeft, start - startLeft - in * half, start + startLeft - in * half, start + startLeft},
                 area);
    }
}

// One segment of a line to offset and the two sides of its widened strip.
struct OffsetSegment {
    double x0, y0, x1, y1; // the strip's box
    Vec side[2][2]; // the strip's left and right edges, from start to end
};

bool SidesCross(const Vec* p, const Vec* q)
{
    auto turn = [](Vec a, Vec b, Vec c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    return (turn(p[0], p[1], q[0]) > 0.0) != (turn(p[0], p[1], q[1]) > 0.0) &&
           (turn(q[0], q[1], p[0]) > 0.0) != (turn(q[0], q[1], p[1]) > 0.0);
}

// The work Clipper's offset of the lines by half takes, counted up to just past allowed. Its union
// sweeps a line up the widened outline, stopping at every vertex to walk every edge the sweep line
// meets there, and handles every crossing of two edges on its own: so it costs about as much for
// each pair of segments whose strips overlap in height (their number stands for the sweep's
// steps), and far more for each crossing of the strips' sides. Counting the pairs takes a sort;
// the crossings are looked for among them only while the pairs alone stay within allowed.
uint64_t OffsetWork(const ClipperPaths& closed, const ClipperPaths& open, double half, bool round, uint64_t allowed)
{
    const uint64_t factor = round ? kRoundOffsetFactor : 1;
    const uint64_t overlapWork = kOffsetWorkPerOverlap * factor, crossingWork = kOffsetWorkPerCrossing * factor;
    size_t count = 0;
    for (const ClipperPath& ring : closed)
        count += ring.size() >= 2 ? ring.size() : 0;
    for (const ClipperPath& line : open)
        count += line.size() >= 2 ? line.size() - 1 : 0;
    // Each segment overlaps itself, so this is also the least the offset costs.
    if (count > allowed / overlapWork)
        return allowed + 1;
    std::vector<OffsetSegment> segments;
    segments.reserve(count);
    auto add = [&](const ClipperPath& line, bool ring) {
        const size_t n = line.size();
        if (n < 2)
            return;
        for (size_t i = 0, count = ring ? n : n - 1; i < count; ++i) {
            const Vec a = At(line[i]), b = At(line[(i + 1) % n]);
            const Vec d = b - a;
            const double length = std::hypot(d.x, d.y);
            const Vec left = length > 0.0 ? Vec{-d.y, d.x} * (half / length) : Vec{};
            segments.push_back({std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
                                std::max(a.y, b.y) + half, {{a + left, b + left}, {a - left, b - left}}});
        }
    };
    for (const ClipperPath& ring : closed)
        add(ring, true);
    for (const ClipperPath& line : open)
        add(line, false);
    std::sort(segments.begin(), segments.end(), [](const OffsetSegment& a, const OffsetSegment& b) { return a.y0 < b.y0; });
    std::vector<double> tops(segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
        tops[i] = segments[i].y1;
    std::sort(tops.begin(), tops.end());
    // The strips that overlap the bottom of each strip: those that start no higher, less those
    // that end below it.
    uint64_t work = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const double bottom = segments[i].y0;
        const auto started = std::upper_bound(segments.begin(), segments.end(), bottom,
                                              [](double y, const OffsetSegment& s) { return y < s.y0; }) -
                             segments.begin();
        const auto ended = std::lower_bound(tops.begin(), tops.end(), bottom) - tops.begin();
        work += overlapWork * static_cast<uint64_t>(started - ended);
        if (work > allowed)
            return work;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        const OffsetSegment& s = segments[i];
        for (size_t j = i + 1; j < segments.size() && segments[j].y0 <= s.y1; ++j) {
            const OffsetSegment& t = segments[j];
            if (t.x0 > s.x1 || s.x0 > t.x1)
                continue;
            for (const auto& p : s.side)
                for (const auto& q : t.side)
                    if (SidesCross(p, q))
                        work += crossingWork;
        }
        if (work > allowed)
            return work;
    }
    return work;
}

} // namespace

bool OutlinePostscriptStroke(const CZR_PostscriptVM_Path& path, const CZR_PostscriptVM_StrokeStyle& style,
                             CZR_PostscriptVM_Path& outline, uint64_t& work)
{
    const uint64_t allowed = work;
    work = 0;
    outline.Clear();
    const double* m = style.ctm;
    if (!AllFinite(m, 6) || !std::isfinite(style.width) || style.width < 0.0)
        return false;
    const double det = m[0] * m[3] - m[1] * m[2];
    // A matrix that flattens user space onto a line leaves the pen no area.
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12))
        return true;
    const double scale = kWorkPerPoint * std::sqrt(std::fabs(det)); // work units per user unit
    Affine toWork; // device space to work space: the inverse CTM, then the scale
    toWork.a = scale * m[3] / det, toWork.c = -scale * m[2] / det, toWork.e = scale * (m[2] * m[5] - m[3] * m[4]) / det;
    toWork.b = -scale * m[1] / det, toWork.d = scale * m[0] / det, toWork.f = scale * (m[1] * m[4] - m[0] * m[5]) / det;
    Affine toDevice; // work space (in Clipper's integer units) to device space
    const double back = 1.0 / (scale * kClipperScale);
    toDevice.a = m[0] * back, toDevice.b = m[1] * back, toDevice.c = m[2] * back, toDevice.d = m[3] * back;
    toDevice.e = m[4], toDevice.f = m[5];
    if (!toWork.Finite() || !toDevice.Finite())
        return false;

    ClipperPathOptions options;
    options.joinKind = style.join == 1 ? 1 : (style.join == 2 ? 0 : 2); // a bevel as Clipper's square
    options.lineEnds = style.cap == 1 || style.cap == 2 ? style.cap : 0;
    options.closedAsLines = 1;
    options.miterLimit = std::isfinite(style.miterLimit) ? std::max(1.0, style.miterLimit) : 10.0;
    options.refitCurves = 0;

    ClipperPaths closed, open;
    for (const CZR_PostscriptVM_SubPath& subPath : path.m_subPaths) {
        if (subPath.points.empty())
            continue;
        bool finite = true;
        for (const CZR_PostscriptVM_PathPoint& p : subPath.points)
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        if (!finite)
            continue;
        CZR_NuboSubPath work;
        if (!ToWork(subPath, toWork, work))
            continue;
        ClipperPathOptions conversion;
        conversion.splitClosed = subPath.closed ? 1 : 0; // an open line that returns to its start keeps its end
        ClipperPath line;
        if (!SubPathToClipperPath(work, line, conversion))
            return false;
        // A lone moveto strokes nothing.
        if (line.empty() || (subPath.points.size() < 2 && !subPath.closed))
            continue;
        if (subPath.closed && line.size() >= 2)
            closed.push_back(std::move(line));
        else
            open.push_back(std::move(line));
    }
    if (!style.dashes.empty()) {
        // Closed sub-paths are dashed round to their start; the pieces are open lines.
        ClipperPaths lines = std::move(open);
        for (ClipperPath& ring : closed) {
            ring.push_back(ring.front());
            lines.push_back(std::move(ring));
        }
        closed.clear();
        open.clear();
        std::vector<double> dashes = style.dashes;
        for (double& length : dashes)
            length *= scale * kClipperScale;
        if (!Dash(lines, dashes, style.dashOffset * scale * kClipperScale, open))
            return false;
    }
    // A line of no length shows its caps only: a round dot or a square, turned as user space is.
    for (auto it = open.begin(); it != open.end();) {
        while (it->size() >= 2 && (*it)[it->size() - 1] == (*it)[it->size() - 2])
            it->pop_back();
        if (it->size() == 1 && options.lineEnds != 0) {
            it->push_back({it->front().X + 1, it->front().Y});
        } else if (it->size() < 2) {
            it = open.erase(it);
            continue;
        }
        ++it;
    }
    if (closed.empty() && open.empty())
        return true;
    const double halfWidth = std::max(style.width * scale, kThinnestLine * kWorkPerPoint) * 0.5 * kClipperScale;
    // Short paths come in as pieces; a ring that has shrunk to a point keeps the offset's outline.
    size_t segments = 0;
    for (ClipperPath& line : open) {
        line.erase(std::unique(line.begin(), line.end()), line.end());
        segments += line.size() - 1;
    }
    ClipperPaths rings, points;
    for (ClipperPath& ring : closed) {
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        while (ring.size() >= 2 && ring.back() == ring.front())
            ring.pop_back();
        segments += ring.size();
        (ring.size() >= 2 ? rings : points).push_back(ring);
    }
    ClipperPaths area;
    if (segments <= kMaxPieceSegments && halfWidth < kLargestReach) {
        StrokePieces(rings, true, style.join, options.lineEnds, options.miterLimit, halfWidth, area);
        StrokePieces(open, false, style.join, options.lineEnds, options.miterLimit, halfWidth, area);
        if (!points.empty() && !ClipperOffsetPaths(points, {}, options, halfWidth, false, area))
            return false;
        // A call makes at most about a million points; the run's budget bounds how often.
        uint64_t made = 0;
        for (const ClipperPath& polygon : area)
            made += polygon.size();
        work = made * kJoinedOutlineWorkPerPoint;
        if (work > allowed)
            return false;
    } else {
        const bool round = options.joinKind == 1 || (options.lineEnds == 1 && !open.empty());
        work = OffsetWork(closed, open, halfWidth, round, allowed);
        if (work > allowed || !ClipperOffsetPaths(closed, open, options, halfWidth, false, area))
            return false;
    }
    for (const ClipperPath& polygon : area) {
        if (polygon.size() < 3)
            continue;
        double x, y;
        toDevice.Apply(static_cast<double>(polygon[0].X), static_cast<double>(polygon[0].Y), x, y);
        const double startX = x, startY = y;
        outline.MoveTo(x, y);
        for (size_t i = 1; i < polygon.size(); ++i) {
            toDevice.Apply(static_cast<double>(polygon[i].X), static_cast<double>(polygon[i].Y), x, y);
            (void)outline.Append(x, y, 0);
        }
        (void)outline.Append(startX, startY, 0);
        if (CZR_PostscriptVM_SubPath* current = outline.CurrentSubPath())
            current->closed = true;
    }
    return true;
}
