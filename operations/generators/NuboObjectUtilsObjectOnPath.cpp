#include "operations/generators/NuboObjectUtilsObjectOnPath.h"

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/boolean/NuboObjectUtilsBoolOp.h"
#include "operations/tree/NuboObjectUtilsShapeCopy.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kNormalLength = 10.0;
constexpr int32_t kGuideOrderNumber = 999999; // in front of every placed copy
constexpr uint32_t kResultFlags = 0x16; // pieces in a group, refit as curves
constexpr double kRigidFlattenStep = 5.0;
constexpr double kWarpGuideStep = 1.0;
constexpr double kWarpCopyStep = 0.03;
constexpr double kRefitTolerance = 0.2;

// The sub-path's nodes flattened into points, and the outline's length; an empty list when it
// cannot be flattened.
std::vector<PointD> FlattenGuide(const CZR_NuboSubPath& guide, bool subdivide, double step, double& length)
{
    NodeVector nodes;
    length = guide.FlattenToNodes(nodes, subdivide, 1.0, step);
    std::vector<PointD> points;
    if (length < 0.0) {
        length = 0.0;
        return points;
    }
    points.reserve(nodes.size());
    for (const auto& node : nodes)
        points.push_back({node->x, node->y});
    return points;
}

// The point at distance along the polyline's last segment extended past its end: a warped node
// beyond the end of an open guide goes on in the direction the guide ends in.
bool PointPastEnd(const std::vector<PointD>& polyline, double length, PointD& point, PointD& normal, double distance)
{
    for (size_t i = polyline.size() - 1; i > 0; --i) {
        const PointD& a = polyline[i - 1];
        const PointD& b = polyline[i];
        const double segment = std::hypot(b.x - a.x, b.y - a.y);
        if (!(segment > 0.0))
            continue;
        const double dx = (b.x - a.x) / segment;
        const double dy = (b.y - a.y) / segment;
        const PointD& end = polyline.back();
        const double beyond = distance - length;
        point = {end.x + dx * beyond, end.y + dy * beyond};
        normal = {point.x + kNormalLength * dy, point.y - kNormalLength * dx};
        return true;
    }
    return false;
}

// Every childless object of the subtree.
void CollectLeaves(CZR_NuboObject& object, std::vector<CZR_NuboObject*>& out)
{
    if (object.GetChildCount() == 0) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.GetChildren())
        CollectLeaves(*child, out);
}

long CountNodesOf(const CZR_NuboObject& object)
{
    long count = static_cast<long>(object.GetPathList(kOutlineDisplayed)->CountNodes());
    for (const auto& child : object.GetChildren())
        count += CountNodesOf(*child);
    return count;
}

} // namespace

bool PointAtDistance(const std::vector<PointD>& polyline, bool wrap, PointD& point, PointD& normal, double distance)
{
    if (polyline.size() < 2 || !std::isfinite(distance))
        return false;
    double length = 0.0;
    for (size_t i = 1; i < polyline.size(); ++i)
        length += std::hypot(polyline[i].x - polyline[i - 1].x, polyline[i].y - polyline[i - 1].y);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    // Going around a closed guide any number of times, either way, lands where the distance
    // taken round its length lands.
    if (wrap && (distance < 0.0 || distance > length)) {
        distance -= std::floor(distance / length) * length;
        if (!(distance >= 0.0 && distance <= length))
            distance = 0.0;
    }
    if (distance > length)
        return false;
    // The segment where the running length first reaches the distance; a negative distance
    // falls in the first one, extended backwards. Segments of no length are stepped over, so the
    // direction (and with it the normal) is always that of a real segment.
    double sum = 0.0;
    for (size_t i = 1; i < polyline.size(); ++i) {
        const PointD& a = polyline[i - 1];
        const PointD& b = polyline[i];
        const double segment = std::hypot(b.x - a.x, b.y - a.y);
        if (!(segment > 0.0))
            continue;
        sum += segment;
        if (sum < distance && i + 1 < polyline.size())
            continue;
        const double dx = (b.x - a.x) / segment;
        const double dy = (b.y - a.y) / segment;
        const double along = segment - (sum - distance);
        point = {a.x + dx * along, a.y + dy * along};
        normal = {point.x + kNormalLength * dy, point.y - kNormalLength * dx};
        return true;
    }
    return false;
}

CZR_NuboObjectUtilsObjectOnPath::~CZR_NuboObjectUtilsObjectOnPath() = default;

void CZR_NuboObjectUtilsObjectOnPath::TakeCopyBounds()
{
    bool any = false;
    PathBox box;
    for (const auto& child : m_copies->GetChildren()) {
        const PathBox& b = child->GetCurveBox();
        if (!any)
            box = b;
        else
            box.Merge(b);
        any = true;
    }
    m_left = box.minX;
    m_top = box.minY;
    m_right = box.maxX;
    m_bottom = box.maxY;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsObjectOnPath::Place(const CZR_NuboObjectOnPathParams& params)
{
    m_copies.reset();
    if (m_inputs.size() < 2 || !m_inputs.front())
        return nullptr;
    CZR_NuboObject* guide = m_inputs.front();
    if (guide->CountSubPaths(true) != 1)
        return nullptr;

    CZR_NuboObjectUtilsShapeCopy copier;
    for (size_t i = 1; i < m_inputs.size(); ++i)
        if (m_inputs[i])
            copier.AddObject(m_inputs[i], 0);
    CZR_NuboShapeCopyOptions options;
    options.flattenStep = kRigidFlattenStep;
    options.flattenScale = 1.0;
    options.subdivideLines = 1;
    options.flatten = 0;
    options.layerFolders = 0;
    options.keepSingle = 1;
    if (params.warp) {
        // Straight segments only, short enough to bend along the guide. The coordinates stay in
        // document units, so the copies' bounds need no rescaling later.
        options.flatten = 1;
        options.flattenStep = kWarpCopyStep;
    }
    m_copies = copier.Copy(&options);
    if (!m_copies || m_copies->GetChildCount() == 0)
        return nullptr;
    TakeCopyBounds();

    auto result = std::make_unique<CZR_NuboObjectGroup>();
    CZR_NuboPathList* guideList = guide->GetStylePathList();
    for (const CZR_NuboSubPath* subPath : guideList->SubPaths()) {
        std::unique_ptr<CZR_NuboSubPath> reversed;
        if (params.reverse) {
            reversed = subPath->Copy(0);
            reversed->Reverse();
            subPath = reversed.get();
        }
        std::unique_ptr<CZR_NuboObjectGroup> placed =
            params.warp ? PlaceWarped(*subPath, params) : PlaceRigid(*subPath, params);
        if (placed && placed->GetChildCount() > 0)
            result->AddChild(std::move(placed));
    }
    m_copies.reset();
    // Nothing placed (a guide that is a container, settings that place no copy): no result,
    // rather than an empty group in the document.
    if (result->GetChildCount() == 0)
        return nullptr;

    std::unique_ptr<CZR_NuboObject> placed = std::move(result);
    if (params.crop == CZR_NuboObjectOnPathParams::kCropOutside ||
        params.crop == CZR_NuboObjectOnPathParams::kCropInside) {
        CZR_NuboObjectUtilsShapeCopy guideCopier;
        guideCopier.AddObject(guide, 0);
        CZR_NuboShapeCopyOptions guideOptions;
        guideOptions.flattenStep = kRigidFlattenStep;
        guideOptions.flattenScale = 1.0;
        guideOptions.subdivideLines = 1;
        guideOptions.flatten = 0;
        guideOptions.layerFolders = 0;
        guideOptions.keepSingle = 0;
        std::unique_ptr<CZR_NuboObject> guideShape = guideCopier.Copy(&guideOptions);
        if (guideShape) {
            guideShape->SetOrderNumber(kGuideOrderNumber);
            CZR_NuboObjectUtilsBoolOp crop;
            crop.AddObject(guideShape.get(), 0);
            crop.AddObject(placed.get(), 0);
            placed = params.crop == CZR_NuboObjectOnPathParams::kCropOutside ? crop.Intersection(kResultFlags)
                                                                             : crop.BackMinusFront(kResultFlags);
            if (!placed)
                return nullptr;
        }
    }
    if (params.weld) {
        CZR_NuboObjectUtilsBoolOp weld;
        weld.AddObject(placed.get(), 0);
        if (std::unique_ptr<CZR_NuboObject> united = weld.Union(kResultFlags))
            placed = std::move(united);
    }
    return placed;
}

bool CZR_NuboObjectUtilsObjectOnPath::Spread(double length, const CZR_NuboObjectOnPathParams& params, long& copies,
                                             double& gap)
{
    double width = m_right - m_left;
    gap = params.spacing * kUnitsPerInch;
    if (!std::isfinite(gap) || !std::isfinite(width) || !(length > 0.0))
        return false;
    if (params.repeatMode == CZR_NuboObjectOnPathParams::kRepeatFill) {
        // Copies of no width and no gap would fill a path endlessly.
        if (!(gap + width > 0.0))
            return false;
        const double n = std::trunc(length / (gap + width));
        if (!(n >= 1.0) || n > static_cast<double>(kMaxPlacedObjects))
            return false;
        copies = static_cast<long>(n);
        gap = (length - n * width) / n;
        return true;
    }
    if (params.count < 0 || params.count >= kMaxPlacedObjects)
        return false;
    copies = static_cast<long>(params.count) + 1;
    if (params.stretch) {
        const double n = static_cast<double>(copies);
        const double target = (length - (gap + width) * n) / n / kUnitsPerInch + width / kUnitsPerInch;
        // A gap that leaves the copies no room keeps them as they are rather than mirroring them.
        if (target > 0.0 && std::isfinite(target) && width > 0.0) {
            m_copies->SetKeepAspectRatio(false);
            m_copies->RefreshBounds(false);
            m_copies->SetSize(target, m_copies->GetHeight());
            // The group's scale goes into the copies' own outlines, so each clone carries it.
            m_copies->Transform(CZR_Matrix2D(), kMatrixFreeze);
            TakeCopyBounds();
        }
    }
    return true;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsObjectOnPath::PlaceRigid(
    const CZR_NuboSubPath& guide, const CZR_NuboObjectOnPathParams& params)
{
    if (!m_copies)
        return nullptr;
    double length = 0.0;
    const std::vector<PointD> polyline = FlattenGuide(guide, false, kRigidFlattenStep, length);
    if (polyline.size() < 2)
        return nullptr;
    long copies = 0;
    double gap = 0.0;
    if (!Spread(length, params, copies, gap))
        return nullptr;
    const long pieces = static_cast<long>(m_copies->GetChildCount());
    if (copies > kMaxPlacedObjects / std::max(1L, pieces))
        return nullptr;
    const double width = m_right - m_left;
    const double height = m_bottom - m_top;
    double shift = 0.0;
    if (params.alignment == CZR_NuboObjectOnPathParams::kAlignTop)
        shift = -height / 2.0;
    else if (params.alignment == CZR_NuboObjectOnPathParams::kAlignBottom)
        shift = height / 2.0;
    const double normalOffset = params.offset * kUnitsPerInch + shift;
    const bool wrap = guide.closed != 0;

    auto group = std::make_unique<CZR_NuboObjectGroup>();
    double distance = params.startOffset * kUnitsPerInch;
    for (long k = 0; k < copies; ++k, distance += gap + width) {
        for (const auto& child : m_copies->GetChildren()) {
            const PathBox& box = child->GetCurveBox();
            const double halfWidth = (box.maxX - box.minX) / 2.0;
            PointD p, n;
            // A piece past the end of an open guide has no place on it and is left out.
            if (!PointAtDistance(polyline, wrap, p, n, box.minX - m_left + distance + halfWidth))
                continue;
            std::unique_ptr<CZR_NuboObject> clone = child->Clone(kCloneGeometry, 0xFFFF);
            if (!clone)
                continue;
            clone->SetPosition((p.x - halfWidth) / kUnitsPerInch,
                               (box.minY - m_top + p.y - height / 2.0) / kUnitsPerInch);
            const double nx = n.x - p.x;
            const double ny = n.y - p.y;
            if (params.followOrientation) {
                // The copy's up turns onto the normal, which lies on the left of the walk.
                const double angle = -(std::atan2(ny, nx) * 180.0 / std::numbers::pi + 90.0);
                clone->SetRotateCenter(p.x / kUnitsPerInch, p.y / kUnitsPerInch);
                clone->RotateAbout(angle, angle, kMatrixCommit);
            }
            const double normalLength = std::hypot(nx, ny);
            if (normalOffset != 0.0 && normalLength > 0.0)
                clone->Move(nx / normalLength * normalOffset / kUnitsPerInch,
                            ny / normalLength * normalOffset / kUnitsPerInch, kMatrixCommit);
            group->AddChild(std::move(clone));
        }
    }
    return group;
}

std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboObjectUtilsObjectOnPath::PlaceWarped(
    const CZR_NuboSubPath& guide, const CZR_NuboObjectOnPathParams& params)
{
    if (!m_copies)
        return nullptr;
    double length = 0.0;
    const std::vector<PointD> polyline = FlattenGuide(guide, true, kWarpGuideStep, length);
    if (polyline.size() < 2)
        return nullptr;
    long copies = 0;
    double gap = 0.0;
    if (!Spread(length, params, copies, gap))
        return nullptr;
    if (copies > kMaxWarpedNodes / std::max(1L, CountNodesOf(*m_copies)))
        return nullptr;
    const double width = m_right - m_left;
    const double height = m_bottom - m_top;
    double shift = 0.0;
    if (params.alignment == CZR_NuboObjectOnPathParams::kAlignTop)
        shift = -height;
    else if (params.alignment == CZR_NuboObjectOnPathParams::kAlignMiddle)
        shift = -height / 2.0;
    const double lift = params.offset * kUnitsPerInch + shift;
    const bool wrap = guide.closed != 0;

    CZR_NuboCurveFitter fitter;
    std::vector<PointD> bent;
    std::vector<CZR_NuboObject*> leaves;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    double distance = params.startOffset * kUnitsPerInch;
    for (long k = 0; k < copies; ++k, distance += gap + width) {
        for (const auto& child : m_copies->GetChildren()) {
            std::unique_ptr<CZR_NuboObject> clone = child->Clone(kCloneGeometry, 0xFFFF);
            if (!clone)
                continue;
            leaves.clear();
            CollectLeaves(*clone, leaves);
            for (CZR_NuboObject* leaf : leaves) {
                CZR_NuboPathList* list = leaf->GetPathList(kOutlineDisplayed);
                std::vector<CZR_NuboSubPath*> lost;
                for (CZR_NuboSubPath* subPath : list->SubPaths()) {
                    bent.clear();
                    bent.reserve(subPath->NodeCount());
                    for (const auto& node : subPath->Nodes()) {
                        const double along = node->x - m_left + distance;
                        PointD p, n;
                        if (!PointAtDistance(polyline, wrap, p, n, along) &&
                            !(along > length && PointPastEnd(polyline, length, p, n, along)))
                            continue;
                        const double nx = n.x - p.x;
                        const double ny = n.y - p.y;
                        const double normalLength = std::hypot(nx, ny);
                        const double away = lift - (node->y - m_bottom);
                        PointD moved = p;
                        if (normalLength > 0.0)
                            moved = {p.x + nx / normalLength * away, p.y + ny / normalLength * away};
                        bent.push_back(moved);
                    }
                    std::unique_ptr<CZR_NuboSubPath> fitted = fitter.FitPolyline(kRefitTolerance, bent);
                    if (fitted)
                        subPath->ReplaceNodes(fitted->ReleaseNodes());
                    else
                        lost.push_back(subPath);
                }
                for (CZR_NuboSubPath* subPath : lost)
                    list->RemoveSubPath(subPath);
                leaf->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
                leaf->Refresh(0);
            }
            clone->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
            clone->Refresh(0);
            group->AddChild(std::move(clone));
        }
    }
    return group;
}
