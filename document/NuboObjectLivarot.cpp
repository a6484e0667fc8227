/*
 * Converts the outlines of drawing objects into Livarot paths and polygon shapes, cleans, fits or
 * offsets them there, and turns results back into subpaths of this object. SetFromObject stores
 * the mode and coordinate choice that later conversions read, Simplify included. Source nodes pass
 * through AppendSubPath into the working path, which is flattened, resampled evenly and refitted
 * with curves. Offset reads that working path as an earlier call left it and returns a new shape,
 * while SetFromObject and Simplify append to the object's path list.
 */
#include "document/NuboObjectLivarot.h"

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/math/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNormaliseTolerance = 0.03;
constexpr double kNormaliseSmoothing = 0.2;
constexpr double kSimplifyFlattening = 0.03;
constexpr double kMinimumTolerance = 0.01;
constexpr double kFlatCubic = 0.01;
constexpr double kZeroSegment = 0.1;
constexpr float kOffsetFirstFlattening = 0.03f;
constexpr float kOffsetFlatteningStep = 0.05f;
constexpr int kOffsetTries = 10;
constexpr double kOffsetMiterLimit = 160.0;
constexpr double kOffsetSmallestSmoothing = 0.01;

// Even flattening lays a point every tolerance units: a huge outline would give more points than
// the simplification can fit in reasonable time, so the step grows to keep within this budget.
constexpr double kMostEvenPoints = 4000.0;

// Measures the flattened points, so a flattening call has to come first. With tolerance 0.2, a
// length of 600 needs 3000 points and keeps 0.2, while a length of 2000 gives 2000 / 4000 = 0.5.
double EvenStep(const Path& path, double tolerance)
{
    double length = 0.0;
    for (size_t i = 1; i < path.points.size(); ++i)
        if (path.points[i].kind != PolylinePoint::MOVE)
            length += std::hypot(path.points[i].x - path.points[i - 1].x, path.points[i].y - path.points[i - 1].y);
    if (!std::isfinite(length))
        return tolerance;
    return std::max(tolerance, length / kMostEvenPoints);
}

// In the two blackout styles hole subpaths are left out before a shape is built, so the area
// inside them ends up filled.
bool SkipsHoles(const CZR_NuboObject& object)
{
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    return style == kStyleBlackout || style == kStyleShadowBlackout;
}

bool AllFinite(const CZR_NuboSubPath& subPath, bool base)
{
    for (const auto& node : subPath.Nodes()) {
        const double x = base ? node->baseX : node->x;
        const double y = base ? node->baseY : node->y;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
    }
    return true;
}

// The list owns the subpath only when AddSubPath returns true; release then prevents a second
// delete, and otherwise reset frees it. The pointer is empty afterwards, so another call does
// nothing.
void FinishSubPath(CZR_NuboPathList& list, std::unique_ptr<CZR_NuboSubPath>& subPath)
{
    if (!subPath)
        return;
    subPath->CloseIfEndsMeet();
    if (list.AddSubPath(subPath.get()))
        subPath.release();
    subPath.reset();
}

} // namespace

CZR_NuboObjectLivarot::CZR_NuboObjectLivarot() = default;

CZR_NuboObjectLivarot::~CZR_NuboObjectLivarot() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectLivarot::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectLivarot>();
}

Path& CZR_NuboObjectLivarot::NewWorkingPath()
{
    m_path = std::make_unique<Path>();
    return *m_path;
}

const CZR_NuboPathList* CZR_NuboObjectLivarot::SourceOutline(CZR_NuboObject& source) const
{
    return (m_mode & kModeDisplayedOutline) ? source.GetPathList(kOutlineDisplayed) : &source.OwnPathList();
}

// False means a NaN or infinite coordinate was found, and then nothing of the subpath is added. A
// subpath without any anchor adds nothing either but counts as success.
bool CZR_NuboObjectLivarot::AppendSubPath(const CZR_NuboSubPath& subPath)
{
    const bool base = m_useBase != 0;
    if (!AllFinite(subPath, base))
        return false;
    if (!m_path)
        NewWorkingPath();
    const NodeVector& nodes = subPath.Nodes();
    auto at = [base](const CZR_NuboPathNode& node) {
        return base ? LivarotPoint{node.baseX, node.baseY} : LivarotPoint{node.x, node.y};
    };
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i == nodes.size())
        return true;
    LivarotPoint current = at(*nodes[i]);
    m_path->MoveTo(current);
    for (++i; i < nodes.size();) {
        if (nodes[i]->IsAnchor()) {
            current = at(*nodes[i]);
            m_path->LineTo(current);
            ++i;
            continue;
        }
        // A curve needs two controls followed by an anchor. In a run of three controls and an
        // anchor, the first control is dropped and the other two form the curve.
        if (i + 2 >= nodes.size() || nodes[i + 1]->IsAnchor() || nodes[i + 2]->IsControl()) {
            ++i; // a control point outside a whole segment adds nothing
            continue;
        }
        const LivarotPoint c1 = at(*nodes[i]);
        const LivarotPoint c2 = at(*nodes[i + 1]);
        const LivarotPoint end = at(*nodes[i + 2]);
        i += 3;
        // A curve of no length (every point within 0.1 of its end) is what closing a drawn
        // outline leaves in the base points; it is dropped there.
        auto near = [&end](const LivarotPoint& p) {
            return std::fabs(p.x - end.x) <= kZeroSegment && std::fabs(p.y - end.y) <= kZeroSegment;
        };
        if (base && near(current) && near(c1) && near(c2)) {
            current = end;
            continue;
        }
        // Livarot keeps a cubic as its end point and two end tangents, each three times the
        // distance to the neighbouring control. From (0,0) with a control at (10,0) the start
        // tangent is (30,0); PathToSubPath and SetFromPath divide by 3 to get the control back.
        m_path->CubicTo(end, 3.0 * (c1 - current), 3.0 * (end - c2));
        current = end;
    }
    if (subPath.closed)
        m_path->Close();
    return true;
}

// Subpaths share one polygon, so the even-odd rule resolves their overlaps: the area inside two
// nested outlines becomes a hole. The refitted outline stays in m_path for Offset. Null means
// unusable coordinates or a failed sweep.
std::unique_ptr<Shape> CZR_NuboObjectLivarot::BuildNormalisedShape(CZR_NuboObject& source, double tolerance)
{
    Shape polygon;
    const CZR_NuboPathList* outline = SourceOutline(source);
    if (outline && outline->Count() > 0) {
        Path& path = NewWorkingPath();
        const bool skipHoles = SkipsHoles(source);
        for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
            if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
                continue;
            AppendSubPath(*subPath);
        }
        path.FlattenWithSources(tolerance);
        const double step = EvenStep(path, kNormaliseSmoothing);
        path.FlattenEvenly(step);
        path.Simplify(step);
        path.AddToShape(&polygon);
    }
    if (!polygon.CoordinatesUsable())
        return nullptr;
    auto normalised = std::make_unique<Shape>();
    if (normalised->Normalize(&polygon, WindingRule::EvenOdd) != SWEEP_DONE)
        return nullptr;
    return normalised;
}

// The mode fields must be set before the outline is built, because SourceOutline and AppendSubPath
// read them. They and the fonts stay changed when the shape fails; the old normalised shape and
// the path list are then left as they were.
bool CZR_NuboObjectLivarot::SetFromObject(CZR_NuboObject* source, uint32_t mode)
{
    m_mode = mode;
    if (!source)
        return false;
    m_useBase = (mode & kModeBaseCoordinates) ? 1 : 0;
    // No extra data is created just to hold an empty font list, but a list that exists is
    // overwritten even by an empty one.
    if (m_extras || !source->GetFonts().empty())
        MutableExtra().fonts = source->GetFonts();
    std::unique_ptr<Shape> normalised = BuildNormalisedShape(*source, kNormaliseTolerance);
    if (!normalised)
        return false;
    m_normalised = std::move(normalised);
    Path outline;
    m_normalised->ToPath(&outline);
    SetFromPath(outline);
    return true;
}

// Fits each subpath on its own, without a sweep, so overlaps between subpaths are not resolved.
// The working path is dropped after each fitted subpath, so Offset can't build on it afterwards.
bool CZR_NuboObjectLivarot::Simplify(double tolerance, CZR_NuboObject* source)
{
    // The negated test also catches NaN, which a plain <= 0 comparison would let through.
    if (!(tolerance > 0.0))
        tolerance = kMinimumTolerance;
    if (!source)
        return true;
    const CZR_NuboPathList* outline = SourceOutline(*source);
    const bool skipHoles = SkipsHoles(*source);
    for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        Path& path = NewWorkingPath();
        if (!AppendSubPath(*subPath))
            continue;
        path.Flatten(kSimplifyFlattening);
        const double step = EvenStep(path, tolerance);
        path.FlattenEvenly(step);
        path.Simplify(step);
        std::unique_ptr<CZR_NuboSubPath> simplified = PathToSubPath(path);
        m_path.reset();
        if (simplified && m_pathList.AddSubPath(simplified.get()))
            simplified.release();
    }
    CopyBoundsFromPath();
    return true;
}

// The result is an empty shape, not null, when there is no working path, the distance is not
// finite or no try yields points.
std::unique_ptr<Shape> CZR_NuboObjectLivarot::Offset(double distance, int32_t join)
{
    if (join < 0 || join > 2)
        join = JOIN_STRAIGHT;
    const float d = static_cast<float>(distance);
    auto result = std::make_unique<Shape>();
    if (!m_path || !std::isfinite(d))
        return result;
    float threshold = kOffsetFirstFlattening;
    std::unique_ptr<Shape> grown;
    // Each try flattens more coarsely, 0.03, 0.08, 0.13 and so on up to about 0.48, since a sweep
    // that fails on one set of points may succeed on another. The first result with points wins.
    // Unusable input coordinates end the loop at once; a failed step or an empty result moves on
    // to the next try.
    for (int attempt = 0; attempt < kOffsetTries; ++attempt) {
        m_path->FlattenWithSources(threshold);
        threshold = static_cast<float>(threshold + kOffsetFlatteningStep);
        Shape polygon;
        m_path->AddToShape(&polygon);
        grown = std::make_unique<Shape>();
        if (!polygon.CoordinatesUsable())
            break;
        Shape normalised;
        Shape offset;
        // Even-odd first gives the source consistently wound contours; after the offset, the
        // positive rule drops loops that were turned inside out.
        if (normalised.Normalize(&polygon, WindingRule::EvenOdd) != SWEEP_DONE ||
            offset.Offset(&normalised, join, d, kOffsetMiterLimit) != 0 || !offset.CoordinatesUsable() ||
            grown->Normalize(&offset, WindingRule::Positive) != SWEEP_DONE) {
            grown = std::make_unique<Shape>();
            continue;
        }
        if (grown->PointCount() > 0)
            break;
    }
    if (!grown || grown->PointCount() == 0)
        return result;
    Path outline;
    grown->ToPath(&outline);
    // The fitting step follows the distance but is held between 0.01 and 1: 0.5 stays 0.5, 5
    // becomes 1, and an inward -2 is raised to 0.01. EvenStep may still enlarge it for a long
    // outline.
    double smoothing = d >= 1.0f ? 1.0 : static_cast<double>(d);
    if (!(smoothing >= kOffsetSmallestSmoothing))
        smoothing = kOffsetSmallestSmoothing;
    outline.Flatten(1.0);
    smoothing = EvenStep(outline, smoothing);
    outline.FlattenEvenly(smoothing);
    outline.Simplify(smoothing);
    outline.Flatten(1.0);
    outline.AddToShape(result.get());
    return result;
}

// Puts every command into a single subpath, so the path should come from one source subpath, as it
// does in Simplify. Curves flat to within 0.01 become lines.
std::unique_ptr<CZR_NuboSubPath> CZR_NuboObjectLivarot::PathToSubPath(const Path& path)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    LivarotPoint current;
    for (const auto& command : path.commands) {
        switch (command->Kind()) {
        case PathDescr::MOVETO:
            current = static_cast<const PathDescrMoveTo&>(*command).p;
            subPath->MoveTo(current.x, current.y);
            break;
        case PathDescr::LINETO:
            current = static_cast<const PathDescrLineTo&>(*command).p;
            subPath->LineTo(current.x, current.y);
            break;
        case PathDescr::CUBICTO: {
            const auto& cubic = static_cast<const PathDescrCubicTo&>(*command);
            const LivarotPoint c1 = current + cubic.startTangent / 3.0;
            const LivarotPoint c2 = cubic.p - cubic.endTangent / 3.0;
            const CZR_CubicBezier curve({current.x, current.y}, {c1.x, c1.y}, {c2.x, c2.y}, {cubic.p.x, cubic.p.y});
            if (curve.IsFlat(kFlatCubic))
                subPath->LineTo(cubic.p.x, cubic.p.y);
            else
                subPath->CubicTo(c1.x, c1.y, c2.x, c2.y, cubic.p.x, cubic.p.y);
            current = cubic.p;
            break;
        }
        case PathDescr::CLOSE:
            subPath->Close();
            break;
        default:
            break;
        }
    }
    return subPath;
}

// Starts a new subpath at each move and appends finished ones to what the list already holds.
// Unlike PathToSubPath, it keeps flat curves as curves.
void CZR_NuboObjectLivarot::SetFromPath(const Path& path)
{
    std::unique_ptr<CZR_NuboSubPath> subPath;
    LivarotPoint current;
    for (const auto& command : path.commands) {
        switch (command->Kind()) {
        case PathDescr::MOVETO:
            FinishSubPath(m_pathList, subPath);
            current = static_cast<const PathDescrMoveTo&>(*command).p;
            subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(current.x, current.y);
            break;
        case PathDescr::LINETO:
            current = static_cast<const PathDescrLineTo&>(*command).p;
            // After a close no subpath is open, so the line's end point becomes the start of a new
            // one and no segment is drawn to it.
            if (!subPath) {
                subPath = std::make_unique<CZR_NuboSubPath>();
                subPath->MoveTo(current.x, current.y);
            } else {
                subPath->LineTo(current.x, current.y);
            }
            break;
        case PathDescr::CUBICTO: {
            const auto& cubic = static_cast<const PathDescrCubicTo&>(*command);
            if (subPath) {
                const LivarotPoint c1 = current + cubic.startTangent / 3.0;
                const LivarotPoint c2 = cubic.p - cubic.endTangent / 3.0;
                subPath->CubicTo(c1.x, c1.y, c2.x, c2.y, cubic.p.x, cubic.p.y);
            }
            current = cubic.p;
            break;
        }
        case PathDescr::CLOSE:
            if (subPath) {
                subPath->Close();
                if (m_pathList.AddSubPath(subPath.get()))
                    subPath.release();
                subPath.reset();
            }
            break;
        default:
            break;
        }
    }
    FinishSubPath(m_pathList, subPath);
    CopyBoundsFromPath();
}
