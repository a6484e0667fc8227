/*
 * Grows an object's outline by a distance with livarot and turns the result back into contours.
 * MakeShadow drives it with two holders: the first normalises and simplifies the owner's outline
 * into its kept path, OffsetShape grows that path, and the second holder loads the grown shape and
 * stays as the shadow. BuildFromObject has to come before OffsetShape, which reads only the kept
 * path and gives an empty shape without one. Path commands become contours in LoadPath, one
 * sub-path at a time.
 */
#include "formats/legacy/CricutObjectLivarot.h"

#include "formats/legacy/CricutContourWalk.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

#include <cmath>

CZR_CricutObjectLivarot::CZR_CricutObjectLivarot()
{
    m_kind = kKindLivarot;
}

CZR_CricutObjectLivarot::~CZR_CricutObjectLivarot() = default;

void CZR_CricutObject::MakeShadow()
{
    // The shadow is built once and then kept, so after a change of size or outline m_shadow must
    // be reset before this call has any effect. An object without points gets none.
    if (m_shadow || CountPoints() == 0)
        return;
    CZR_CricutObjectLivarot source;
    source.BuildFromObject(*this);
    // The size is a percentage of the em height, and the extra 0.001 makes size 0 still grow a
    // little. Size 5 with m_emh 1024 gives (0.05 + 0.001) * 1024 = 52.224 outline units.
    const float distance = static_cast<float>((m_shadowSize / 100.0 + 0.001) * m_emh);
    std::unique_ptr<Shape> grown = source.OffsetShape(distance);
    m_shadow = std::make_unique<CZR_CricutObjectLivarot>();
    // OffsetShape returns a shape even when growing fails, so grown is not null here. m_shadow is
    // set either way, and a failed growth is not tried again.
    m_shadow->BuildFromShape(grown.get());
}

bool CZR_CricutObjectLivarot::BuildFromObject(const CZR_CricutObject& object)
{
    // Must be set before BuildShape, which reads it to choose the unplaced outline coordinates
    // over the placed ones.
    m_useOutline = 1;
    m_shape = BuildShape(object);
    return m_shape && LoadFromShape(*m_shape);
}

bool CZR_CricutObjectLivarot::BuildFromShape(Shape* shape)
{
    return shape && LoadFromShape(*shape);
}

bool CZR_CricutObjectLivarot::LoadFromShape(Shape& shape)
{
    // The outline walked out of the shape replaces the kept path: what is grown afterwards is the
    // clean, simplified outline, not the raw one (whose many short edges would make the offset's
    // sweep slow without changing the result beyond the simplification's tolerance).
    m_path = std::make_unique<Path>();
    shape.ToPath(m_path.get());
    // The walk gives straight edges only; their polyline (the vertices themselves, whatever the
    // threshold) is what the simplification fits its curves to.
    m_path->Flatten(kSimplifyThreshold);
    m_path->Simplify(kSimplifyThreshold);
    // LoadPath appends and nothing here empties m_contours, so load into a fresh object, as
    // MakeShadow does for each of its two.
    LoadPath(*m_path);
    return true;
}

std::unique_ptr<Shape> CZR_CricutObjectLivarot::BuildShape(const CZR_CricutObject& object)
{
    // The offsets are added to placed coordinates only; in outline mode they are worked out but
    // have no effect.
    m_offsetX = kUnitsPerInch * object.GetAncestorX();
    m_offsetY = kUnitsPerInch * object.GetAncestorY();
    Shape graph;
    const CricutContourList& contours = object.WorkingContours();
    if (!contours.empty()) {
        m_path = std::make_unique<Path>();
        const int32_t style = object.GetStyleField();
        // Under the blackout styles contours marked as holes stay out of the path, so they cut
        // nothing out of the filled area.
        const bool skipHoles = style == kStyleBlackout || style == kStyleShadowBlackout;
        for (const auto& contour : contours) {
            if (skipHoles && contour->role == CZR_CricutContour::kRoleHole)
                continue;
            if (m_useOutline)
                AppendContourOutline(*contour);
            else
                AppendContour(*contour);
        }
        m_path->Close();
        m_path->FlattenWithSources(kSourceFlattening);
        m_path->AddToShape(&graph);
    }
    auto normalised = std::make_unique<Shape>();
    // An outline the sweep cannot take gives no shape rather than a half-built one.
    if (normalised->Normalize(&graph, WindingRule::EvenOdd) != SWEEP_DONE)
        return std::make_unique<Shape>();
    return normalised;
}

std::unique_ptr<Shape> CZR_CricutObjectLivarot::OffsetShape(double distance)
{
    auto result = std::make_unique<Shape>();
    // A distance the offset refuses gives an empty shape on every attempt: stop at once.
    if (!m_path || !std::isfinite(distance) || std::fabs(distance) > kLivarotMaxCoordinate)
        return result;
    // Each attempt flattens the path more coarsely, 0.5, then 0.6, 0.7 and so on to about 10.4,
    // which hands the sweep different points after a failure. The first result that has points
    // wins.
    float threshold = kFirstGrowFlattening;
    for (int attempt = 0; attempt < kGrowAttempts; ++attempt) {
        m_path->Flatten(threshold);
        threshold += kGrowFlatteningStep;
        Shape graph;
        m_path->AddToShape(&graph);
        Shape area;
        Shape grown;
        if (area.Normalize(&graph, WindingRule::EvenOdd) != SWEEP_DONE ||
            grown.Offset(&area, kJoinStyle, distance, kMiterLimit) != SWEEP_DONE)
            continue;
        // The grown outline can overlap itself. Under the positive rule an area wound twice stays
        // filled, where even-odd would turn it into a hole.
        if (result->Normalize(&grown, WindingRule::Positive) != SWEEP_DONE) {
            // A failed sweep may leave the shape partly filled. Replacing it ensures that a
            // failure on the last attempt returns an empty shape, not a fragment.
            result = std::make_unique<Shape>();
            continue;
        }
        if (result->PointCount() > 0)
            break;
    }
    return result;
}

void CZR_CricutObjectLivarot::AppendContour(const CZR_CricutContour& contour)
{
    AppendContourPoints(contour, false);
}

void CZR_CricutObjectLivarot::AppendContourOutline(const CZR_CricutContour& contour)
{
    AppendContourPoints(contour, true);
}

void CZR_CricutObjectLivarot::AppendContourPoints(const CZR_CricutContour& contour, bool outline)
{
    const auto& points = contour.points;
    if (points.empty())
        return;
    if (!m_path)
        m_path = std::make_unique<Path>();
    // Picks the coordinate pair: x0, y0 as they stand in the outline, or the placed x, y moved by
    // the ancestors' offset.
    auto at = [&](const POINT_TYPE& p) {
        return outline ? LivarotPoint{p.x0, p.y0} : LivarotPoint{p.x + m_offsetX, p.y + m_offsetY};
    };
    m_path->MoveTo(at(*points.front()));
    WalkContour(
        points, false, [&](const POINT_TYPE& p) { m_path->LineTo(at(p)); },
        [&](const POINT_TYPE& p0, const POINT_TYPE& p1, const POINT_TYPE& p2, const POINT_TYPE& p3) {
            const LivarotPoint start = at(p0);
            const LivarotPoint end = at(p3);
            // Livarot's cubic takes tangents, not control points, and each tangent is three times
            // the step between control point and end. A start at (0, 0) with its control at (10,
            // 0) gives (30, 0); LoadPath divides by 3 to get the control point back.
            m_path->CubicTo(end, 3.0 * (at(p1) - start), 3.0 * (end - at(p2)));
        });
}

// The closing line has to be added before the contour moves into m_contours. Clearing the two
// pointers afterwards keeps later points from being joined to the finished contour.
void CZR_CricutObjectLivarot::FinishOpenContour()
{
    if (!m_openContour)
        return;
    if (m_startX != m_currentX || m_startY != m_currentY)
        LineTo(m_startX, m_startY);
    m_contours.push_back(std::move(m_openContour));
    m_currentContour = nullptr;
    m_lastPoint = nullptr;
}

void CZR_CricutObjectLivarot::LoadPath(const Path& path)
{
    for (const auto& command : path.commands) {
        switch (command->Kind()) {
        case PathDescr::MOVETO: {
            // The paths made here close every sub-path; an open one is finished as at the end.
            FinishOpenContour();
            const LivarotPoint p = static_cast<const PathDescrMoveTo&>(*command).p;
            m_openContour = std::make_unique<CZR_CricutContour>();
            m_currentContour = m_openContour.get();
            m_lastPoint = nullptr;
            // Only the position is noted here and no point is stored; m_pendingStart is raised for
            // the drawing calls that follow.
            m_currentX = m_startX = static_cast<float>(p.x);
            m_currentY = m_startY = static_cast<float>(p.y);
            m_pendingStart = 1;
            break;
        }
        case PathDescr::LINETO:
            // A line or curve with no open contour, before the first move or after a close, has
            // nothing to join and is skipped.
            if (m_openContour) {
                const LivarotPoint p = static_cast<const PathDescrLineTo&>(*command).p;
                LineTo(static_cast<float>(p.x), static_cast<float>(p.y));
            }
            break;
        case PathDescr::CUBICTO:
            if (m_openContour) {
                const auto& cubic = static_cast<const PathDescrCubicTo&>(*command);
                const LivarotPoint c1 = LivarotPoint{m_currentX, m_currentY} + cubic.startTangent / 3.0;
                const LivarotPoint c2 = cubic.p - cubic.endTangent / 3.0;
                CubicTo(static_cast<float>(c1.x), static_cast<float>(c1.y), static_cast<float>(c2.x),
                        static_cast<float>(c2.y), static_cast<float>(cubic.p.x), static_cast<float>(cubic.p.y));
            }
            break;
        case PathDescr::CLOSE:
            FinishOpenContour();
            break;
        default:
            break;
        }
    }
    // Keeps a last sub-path that ended without a close command.
    FinishOpenContour();
}
