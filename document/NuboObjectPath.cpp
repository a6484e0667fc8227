/*
 * Keeps a flattened copy of another object's outline and measures along it, from distance to point
 * and from point to distance. FollowObject fills the path and then has the attached text laid out
 * again through a handler held by the document. Both measuring methods gather the anchors anew on
 * each call, so they see the current path without a cache to refresh. The text and the followed
 * object are plain pointers, and the destructor unhooks itself from the text.
 */
#include "document/NuboObjectPath.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboSubPath.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kDrawAllButOutlineFlag = ~uint32_t(2);

// A length as the text layout measures it: squared length and root in single precision.
double SingleLength(double dx, double dy)
{
    // A float keeps about seven significant digits, so long distances can differ slightly from
    // lengths computed in double.
    const float squared = static_cast<float>(dx * dx + dy * dy);
    return static_cast<double>(static_cast<float>(std::sqrt(squared)));
}

// Handles are dropped, so lengths run along the chords between anchors. That follows the outline
// closely because FollowObject flattens curves beforehand.
std::vector<PointD> AnchorsOf(const CZR_NuboSubPath& subPath)
{
    std::vector<PointD> anchors;
    for (const auto& node : subPath.Nodes())
        if (node->IsAnchor())
            anchors.push_back({node->x, node->y});
    return anchors;
}

} // namespace

bool LayOutTextOnPath(CZR_NuboObject& text)
{
    const CZR_NuboPage* page = text.GetPage();
    const CZR_NuboDocument* document = page ? page->GetDocument() : nullptr;
    const TextPathLayoutHandler handler = document ? document->GetTextPathLayoutHandler() : nullptr;
    return handler && handler(text);
}

CZR_NuboObjectPath::CZR_NuboObjectPath()
{
    m_kind = kObjectKindPath;
}

// A text that has since moved to another guide keeps that one. The text is read here, so one that
// is destroyed first must be detached with SetOwnerText(nullptr).
CZR_NuboObjectPath::~CZR_NuboObjectPath()
{
    // The text laid along this guide may outlive it (the shape that owns the guide can go first
    // when their group is deleted): it must not keep pointing here.
    if (m_ownerText && m_ownerText->GetGuidePath() == this)
        m_ownerText->SetGuidePath(nullptr);
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectPath::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectPath>();
}

// Makes BuildOutputPathList return an empty list for a guide.
bool CZR_NuboObjectPath::IsCuttable() const
{
    return false;
}

// The caller's flags are ignored; the base class gets the fixed mask instead.
void CZR_NuboObjectPath::Draw(CZR_NuboGraphicsContext& context, uint32_t, COLORREF firstColor, COLORREF secondColor)
{
    CZR_NuboObject::Draw(context, kDrawAllButOutlineFlag, firstColor, secondColor);
}

void CZR_NuboObjectPath::UpdateTextOnPath() {}
void CZR_NuboObjectPath::SetLineStyle(CZR_NuboLineStyle*, bool) {}
// This setter and the two below report success although the settings are dropped, so a caller
// cannot tell from the result that nothing was applied.
bool CZR_NuboObjectPath::SetRhinestoneSettings(const CZR_NuboRhinestoneSettings*, bool)
{
    return true;
}
bool CZR_NuboObjectPath::SetLatticeSettings(const CZR_NuboLatticeSettings*, bool)
{
    return true;
}
bool CZR_NuboObjectPath::SetFillPattern(const CZR_NuboFillPattern*)
{
    return true;
}

bool CZR_NuboObjectPath::SetTextOffset(double offset)
{
    // Written as a negated comparison so that a NaN is refused as well; the old offset stays after
    // a refusal.
    if (!(offset >= 0.0) || !std::isfinite(offset))
        return false;
    m_textOffset = offset;
    return true;
}

bool CZR_NuboObjectPath::FollowObject(CZR_NuboObject* source)
{
    if (!source || source == this)
        return false;
    // Carried across ClearDerived so that the link to the text survives whatever that call resets.
    CZR_NuboObject* text = m_ownerText;
    ClearDerived();
    m_ownerText = text;
    m_source = source;
    const CZR_NuboPathList* outline = source->GetPathList(kOutlineDisplayed);
    // Distances run along a single line, so an outline of several sub-paths cannot be followed.
    if (!outline || outline->Count() != 1)
        return false;
    m_pathList.Clear();
    std::unique_ptr<CZR_NuboSubPath> flat = outline->SubPathAt(0)->FlattenCopy(kFlattenStep, 1.0);
    if (!flat || !m_pathList.AddSubPath(flat.get())) {
        m_pathList.UpdateBounds();
        return false;
    }
    // The list owns the sub-path once AddSubPath has succeeded. Releasing it earlier would leak it
    // on failure; not releasing it would delete it twice.
    flat.release();
    m_pathList.UpdateBounds();
    // Comes last because the layout needs the finished path. Its result is not passed on:
    // following succeeds even if no handler is set.
    if (m_ownerText)
        LayOutTextOnPath(*m_ownerText);
    return true;
}

// Adds up segment lengths until the sum passes distance. With anchors (0, 0), (100, 0), (100, 50),
// a distance of 120 gives the point (100, 20) and the direction (100, 50), which is a position,
// not a vector. A negative distance lands before the first anchor, on the first segment extended
// backwards.
bool CZR_NuboObjectPath::GetPointAtDistance(double distance, PointD& point, PointD& direction) const
{
    if (m_pathList.Count() != 1)
        return false;
    const std::vector<PointD> anchors = AnchorsOf(*m_pathList.SubPathAt(0));
    if (anchors.size() < 2)
        return false;
    double sum = 0.0;
    for (size_t i = 1; i < anchors.size(); ++i) {
        const PointD& a = anchors[i - 1];
        const PointD& b = anchors[i];
        const double length = PointDistance(a, b);
        if (!(length > 0.0))
            continue; // a repeated anchor holds no point of its own
        sum += length;
        // Strictly greater, so a distance that falls exactly on an inner anchor belongs to the
        // segment starting there.
        if (sum > distance) {
            const double along = length - (sum - distance);
            point = {a.x + (b.x - a.x) / length * along, a.y + (b.y - a.y) / length * along};
            direction = b;
            return true;
        }
    }
    // Beyond the end: one unit short of the last anchor, on the last segment.
    const PointD& p = anchors[anchors.size() - 2];
    const PointD& q = anchors.back();
    const double length = PointDistance(p, q);
    if (length > 0.0) {
        const double along = SingleLength(q.x - p.x, q.y - p.y) - 1.0;
        point = {p.x + (q.x - p.x) / length * along, p.y + (q.y - p.y) / length * along};
    } else {
        // The last two anchors coincide and give no direction to step back in.
        point = q;
    }
    direction = q;
    return true;
}

bool CZR_NuboObjectPath::GetDistanceAtPoint(const PointD& point, double& distance) const
{
    if (m_pathList.Count() != 1)
        return false;
    distance = 0.0;
    // The input is in inches, whereas GetPointAtDistance returns document units; its result must
    // be divided by kUnitsPerInch before it is passed in here.
    const double x = point.x * kUnitsPerInch;
    const double y = point.y * kUnitsPerInch;
    const std::vector<PointD> anchors = AnchorsOf(*m_pathList.SubPathAt(0));
    if (anchors.size() < 2)
        return false;
    for (size_t i = 1; i < anchors.size(); ++i) {
        const PointD& a = anchors[i - 1];
        const PointD& b = anchors[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double squared = dx * dx + dy * dy;
        double t = 0.0;
        if (squared > 0.0)
            t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / squared, 0.0, 1.0);
        const double footX = a.x + t * dx;
        const double footY = a.y + t * dy;
        // The first segment close enough wins, not the nearest. With the anchors (0, 0), (100, 0),
        // (100, 50), the position (99, 3) measures 99 on the first segment, though the second is
        // nearer.
        if (std::hypot(x - footX, y - footY) < kDistanceTolerance) {
            distance += SingleLength(footX - a.x, footY - a.y);
            return true;
        }
        distance += SingleLength(dx, dy);
    }
    // The output now holds the full length of the path, not a usable result.
    return false;
}
