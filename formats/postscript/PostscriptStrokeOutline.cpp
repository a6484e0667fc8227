#include "formats/postscript/PostscriptStrokeOutline.h"

#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "postscript/PostscriptVM.h"
#include "postscript/PostscriptVM_GState.h"

#include <algorithm>
#include <cmath>

namespace {

// The stroke is outlined in user space, scaled evenly so that a unit there is about a quarter of a
// device point: the pen is round in user space whatever the CTM does to it, and the outline's
// flattening and rounding stay well under what a page shows.
constexpr double kWorkPerPoint = 4.0;
// A line of width 0 is the thinnest line a device draws; here a tenth of a point.
constexpr double kThinnestLine = 0.1;
// A dash pattern that would cut the path into more pieces than this is not outlined.
constexpr size_t kMaxDashPieces = 200000;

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

} // namespace

bool OutlinePostscriptStroke(const CZR_PostscriptVM_Path& path, const CZR_PostscriptVM_StrokeStyle& style,
                             CZR_PostscriptVM_Path& outline)
{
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
    ClipperPaths area;
    if (!ClipperOffsetPaths(closed, open, options, halfWidth, false, area))
        return false;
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
