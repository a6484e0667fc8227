/*
 * Keeps an outline twice over: the raw points (x0, y0) as drawn or copied, and the placed points
 * (x, y) worked out from them by size, angle, skew and position. Most setters check their value,
 * store it and end in Update, which places the raw points afresh and then applies the parent's
 * turn. The style decides whether that work goes to the object's own contours or to those of its
 * shadow. Drawing and hit tests read the placed results, so code that writes the fields directly
 * has to be followed by an Update before they are used.
 */
#include "formats/legacy/CricutObject.h"

#include "core/GraphicsContext.h"
#include "formats/legacy/CricutContourWalk.h"
#include "formats/legacy/CricutObjectLivarot.h"
#include "formats/legacy/CricutObjectSelectionBox.h"
#include "geometry/math/ConvexHull.h"

#include <algorithm>
#include <cairo.h>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// v brought into [low, high]; low wins when the range is empty.
double ClampRange(double v, double low, double high)
{
    return std::max(low, std::min(v, high));
}

// Truncation toward zero into the 32-bit range (0 for a value that is not a number).
int32_t TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    // Casting a double outside the target range is undefined in C++, so both ends are caught
    // before the cast. Inside the range 3.9 gives 3 and -3.9 gives -3.
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Single precision, saturated: a placement beyond its range lands on its largest value instead of
// becoming infinite (from which a later turn would make a value that is not a number).
float ToPlacedFloat(double v)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (!(v == v))
        return 0.0f;
    return static_cast<float>(std::max(-kLargest, std::min(v, kLargest)));
}

bool UsableReference(double v)
{
    // A value that is not a number fails the first comparison, so it is refused along with zero,
    // negatives and infinity. SetWidth and SetHeight divide by what passes here.
    return v > 0.0 && std::isfinite(v);
}

// The angle as the legacy objects keep it: below 360, negative angles unchanged.
double ReduceAngle(double angle)
{
    // fmod takes off all whole turns at once: 725 becomes 5 and 360 becomes 0, while -400 stays
    // -400.
    return angle >= 360.0 ? std::fmod(angle, 360.0) : angle;
}

} // namespace

// The box is kept in the coordinates AddPoint receives, not the placed ones, so moving or turning
// the object leaves it alone. MarkHoles compares these boxes.
void CZR_CricutContour::Widen(float x, float y)
{
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
}

CZR_CricutObject::CZR_CricutObject() = default;

CZR_CricutObject::~CZR_CricutObject()
{
    CZR_CricutObject::ClearOutline();
}

void CZR_CricutObject::ClearOutline()
{
    // Both are plain pointers into the contours freed below, so they are cleared first and
    // AddPoint has nothing stale to write to.
    m_lastPoint = nullptr;
    m_currentContour = nullptr;
    m_openContour.reset();
    m_contours.clear();
    DropShadow();
}

void CZR_CricutObject::DropShadow()
{
    m_shadow.reset();
}

// Null while no shadow is held. The result points into the shadow object, so it must not be kept
// across DropShadow.
CricutContourList* CZR_CricutObject::ShadowContours()
{
    return m_shadow ? &static_cast<CZR_CricutObject*>(m_shadow.get())->m_contours : nullptr;
}

// Only the outline, the em size and the aspect reference are carried over; position, size, angles
// and style keep the values of a new object, and Update places the copied points by those. The
// argument is not read.
std::unique_ptr<CZR_CricutObject> CZR_CricutObject::Clone(bool) const
{
    auto copy = std::make_unique<CZR_CricutObject>();
    copy->CopyContours(*this);
    copy->m_emw = m_emw;
    copy->m_emh = m_emh;
    copy->m_aspectWidth = m_aspectWidth;
    copy->m_aspectHeight = m_aspectHeight;
    copy->Update();
    return copy;
}

void CZR_CricutObject::CopyOutlineFrom(const CZR_CricutObject& other)
{
    m_libraryName = other.m_libraryName;
    m_name = other.m_name;
    CopyContours(other);
    m_emw = other.m_emw;
    m_emh = other.m_emh;
    m_baseHeight = 1.0;
    // Raw points are in em units. For an em of 500 by 1000 the base width is 0.5 and the scale
    // kUnitsPerInch / 1000, so a raw y of 1000 lands at the object's height times kUnitsPerInch,
    // and a raw x of 500 at its width times kUnitsPerInch.
    m_scale = kUnitsPerInch / m_emh;
    m_baseWidth = m_width = m_aspectWidth = m_emw / m_emh;
    m_aspectHeight = m_height;
    Update();
}

void CZR_CricutObject::CopyAttributesFrom(const CZR_CricutObject& other)
{
    SetWidth(other.GetWidth());
    // When the aspect ratio is kept, this second call decides: the width is worked out again from
    // the height and this object's own reference.
    SetHeight(other.GetHeight());
    // The link flag has to be in place before SetAngle, which reads it to decide whether the skew
    // follows the angle. The skew is set after the angle so that the other object's value is the
    // one that stays.
    m_skewUnlinked = other.m_skewUnlinked;
    if (m_skewUnlinked == 0)
        SetSkew(m_angle);
    SetAngle(other.m_angle);
    SetSkew(other.m_skew);
    m_x = other.m_x;
    m_y = ClampToHeight(other.m_y, m_parent);
    SetStyle(other.m_style);
    SetShadowSize(other.m_shadowSize);
    SetWeld(other.m_weld != 0);
}

void CZR_CricutObject::GetPosition(double& x, double& y) const
{
    x = m_x;
    y = m_y;
}

void CZR_CricutObject::SetPosition(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (m_parent) {
        // Keeps the object's middle within the parent's width and lets half of it hang over either
        // side. With a width of 2 in a parent 12 wide, x runs from -1 to 11; with a height of 2 in
        // a parent 6 high, y runs from -5 to 5.
        const double halfWidth = GetWidth() / 2.0;
        const double reach = m_parent->GetHeight() - GetHeight() / 2.0;
        x = ClampRange(x, -halfWidth, m_parent->GetWidth() - halfWidth);
        y = ClampRange(y, -reach, reach);
    }
    if (x == m_x && y == m_y)
        return;
    m_x = x;
    m_y = y;
    Changed();
}

double CZR_CricutObject::GetX() const
{
    return m_x;
}

double CZR_CricutObject::GetY() const
{
    return m_y;
}

void CZR_CricutObject::MoveLeft(double d)
{
    MoveRight(-d);
}

// Unlike SetPosition, this does not hold x to the parent's width; a step that changes nothing or
// overflows is dropped without an Update.
void CZR_CricutObject::MoveRight(double d)
{
    const double x = m_x + d;
    if (!std::isfinite(x) || x == m_x)
        return;
    m_x = x;
    Changed();
}

void CZR_CricutObject::MoveUp(double d)
{
    MoveDown(-d);
}

void CZR_CricutObject::MoveDown(double d)
{
    // The limit here is the parent's full height either way, wider than the one in SetPosition,
    // which takes off half the object's height.
    const double y = ClampToHeight(m_y + d, m_parent);
    if (!std::isfinite(y) || y == m_y)
        return;
    m_y = y;
    Changed();
}

double CZR_CricutObject::GetWidth() const
{
    return m_width;
}

// False means the value was refused and nothing changed; setting the present width again is a
// success without an Update.
bool CZR_CricutObject::SetWidth(double w)
{
    if (!(w > 0.0) || !std::isfinite(w))
        return false;
    if (w == m_width)
        return true;
    m_width = w;
    // The ratio comes from the stored reference rather than from the present size, so rounding
    // does not build up over repeated changes. With a reference of 2 by 1, a width of 6 gives a
    // height of 3. A selection box is left out and changes one side alone.
    if (m_keepAspectRatio && m_kind != kKindSelectionBox && UsableReference(m_aspectWidth) &&
        UsableReference(m_aspectHeight))
        m_height = w * m_aspectHeight / m_aspectWidth;
    Update();
    return true;
}

double CZR_CricutObject::GetHeight() const
{
    return m_height;
}

bool CZR_CricutObject::SetHeight(double h)
{
    if (!(h > 0.0) || !std::isfinite(h))
        return false;
    if (h == m_height)
        return true;
    m_height = h;
    if (m_keepAspectRatio && m_kind != kKindSelectionBox && UsableReference(m_aspectWidth) &&
        UsableReference(m_aspectHeight))
        m_width = h * m_aspectWidth / m_aspectHeight;
    Update();
    return true;
}

void CZR_CricutObject::GetSize(double& w, double& h) const
{
    w = GetWidth();
    h = GetHeight();
}

// Takes both sides as given and ignores the kept ratio, so ApplyReadPlacement can restore a size
// that differs from the reference.
void CZR_CricutObject::SetSize(double w, double h)
{
    if (!std::isfinite(w) || !std::isfinite(h) || (w == m_width && h == m_height))
        return;
    m_width = w;
    m_height = h;
    Changed();
}

// Changes this side alone even when the aspect ratio is kept. A step that would bring the width to
// zero or below is dropped whole, not cut short.
void CZR_CricutObject::AddWidth(double d)
{
    const double w = m_width + d;
    if (!(w > 0.0) || !std::isfinite(w))
        return;
    m_width = w;
    Changed();
}

void CZR_CricutObject::AddHeight(double d)
{
    const double h = m_height + d;
    if (!(h > 0.0) || !std::isfinite(h))
        return;
    m_height = h;
    Changed();
}

RECT CZR_CricutObject::GetRect() const
{
    const double px = m_parent ? m_parent->GetX() : 0.0;
    const double py = m_parent ? m_parent->GetY() : 0.0;
    RECT rect;
    rect.left = TruncateToInt(kUnitsPerInch * (m_x + px));
    rect.top = TruncateToInt(kUnitsPerInch * (m_y + py));
    // Measured from the already truncated left edge, so for a left edge that is not negative the
    // pixel width does not vary with its fraction: a scaled left of 10.7 and a scaled width of
    // 20.6 give 10 and 30.
    rect.right = TruncateToInt(rect.left + kUnitsPerInch * GetWidth());
    rect.bottom = TruncateToInt(rect.top + kUnitsPerInch * GetHeight());
    return rect;
}

// Differs from GetRect in adding the positions of all ancestors, not just the direct parent's.
RECT CZR_CricutObject::GetAbsoluteRect() const
{
    RECT rect;
    rect.left = TruncateToInt(kUnitsPerInch * (GetX() + GetAncestorX()));
    rect.top = TruncateToInt(kUnitsPerInch * (GetY() + GetAncestorY()));
    rect.right = TruncateToInt(rect.left + kUnitsPerInch * GetWidth());
    rect.bottom = TruncateToInt(rect.top + kUnitsPerInch * GetHeight());
    return rect;
}

void CZR_CricutObject::GetBounds(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    xmin = m_XMin;
    ymin = m_YMin;
    xmax = m_XMax;
    ymax = m_YMax;
}

// Widens the box passed in and never resets it, so one box can be carried over several objects;
// the caller gives it its starting values. Placed points are relative to the parent, hence the
// ancestor offsets.
void CZR_CricutObject::ExtendBox(double& xmin, double& ymin, double& xmax, double& ymax) const
{
    const double ox = kUnitsPerInch * GetAncestorX();
    const double oy = kUnitsPerInch * GetAncestorY();
    for (const auto& contour : m_contours) {
        for (const auto& point : contour->points) {
            xmin = std::min(xmin, point->x + ox);
            xmax = std::max(xmax, point->x + ox);
            ymin = std::min(ymin, point->y + oy);
            ymax = std::max(ymax, point->y + oy);
        }
    }
}

CZR_CricutObject* CZR_CricutObject::HitObject(int32_t x, int32_t y)
{
    return ContainsPoint(x, y) ? this : nullptr;
}

bool CZR_CricutObject::HitTest(double x, double y)
{
    return ContainsPoint(x, y);
}

void CZR_CricutObject::SetAngle(double angle)
{
    if (!std::isfinite(angle))
        return;
    angle = ReduceAngle(angle);
    // With skew equal to angle, the two rows of the placement use the same turn and the outline is
    // not sheared. While linked, the skew is therefore pulled along with each new angle.
    if (m_skewUnlinked == 0 && m_skew != angle)
        m_skew = angle;
    m_angle = angle;
    // Runs even when the angle is unchanged; ApplyReadPlacement relies on it to place the points.
    Changed();
}

void CZR_CricutObject::SetSkew(double skew)
{
    if (!std::isfinite(skew))
        return;
    skew = ReduceAngle(skew);
    if (skew == m_skew)
        return;
    m_skew = skew;
    Changed();
}

void CZR_CricutObject::SetFlip(bool flip)
{
    // Mirroring raw points twice about one axis puts them back, so Mirror may run only when the
    // flag really changes.
    if ((m_flip != 0) == flip)
        return;
    m_flip = flip ? 1 : 0;
    Mirror();
}

void CZR_CricutObject::SetWeld(bool weld)
{
    m_weld = weld ? 1 : 0;
}

int32_t CZR_CricutObject::GetStyle()
{
    return m_style;
}

void CZR_CricutObject::SetStyle(int32_t style)
{
    // An object whose style is already mixed keeps it, and values outside the known range are
    // ignored.
    if (m_style == kStyleMixed || style < kStyleNormal || style > kStyleMixed)
        return;
    m_style = style;
    switch (style) {
    case kStyleShadow:
        MakeShadow();
        break;
    case kStyleBlackout:
        MarkHoles(false);
        break;
    case kStyleShadowBlackout:
        MakeShadow();
        MarkHoles(true);
        break;
    default:
        break;
    }
    // Comes last so that it places the contours the new style works on, which are the shadow's
    // once a shadow exists.
    Update();
}

double CZR_CricutObject::GetShadowSize() const
{
    return m_shadowSize;
}

void CZR_CricutObject::SetShadowSize(double size)
{
    // Held between 0 and 10: 12 becomes 10, and a negative value or one that is not a number
    // becomes 0.
    if (!(size > 0.0))
        size = 0.0;
    else if (size >= 10.0)
        size = 10.0;
    if (size == m_shadowSize)
        return;
    m_shadowSize = size;
    // The held shadow was made for the old size, so it goes even if the present style does not
    // show it; SetStyle makes a new one when a shadow style is chosen later.
    DropShadow();
    if (m_style == kStyleShadow) {
        MakeShadow();
    } else if (m_style == kStyleShadowBlackout) {
        MakeShadow();
        MarkHoles(true);
    }
    SetStyle(m_style);
}

void CZR_CricutObject::SetSpareValue(double value)
{
    m_spare = value;
}

bool CZR_CricutObject::ReadXml(const XmlElement&)
{
    return true;
}

bool CZR_CricutObject::WriteXml(CZR_XmlWriter&)
{
    return true;
}

CZR_CricutObject::Placement CZR_CricutObject::MakePlacement(double a, double b, double width, double height, double x,
                                                            double y) const
{
    Placement placement;
    placement.sx = (width / m_baseWidth) * m_scale;
    placement.sy = (height / m_baseHeight) * m_scale;
    const double r = -m_angle * kRadiansPerDegree;
    const double k = -m_skew * kRadiansPerDegree;
    placement.cosR = std::cos(r);
    placement.sinR = std::sin(r);
    placement.sinK = std::sin(k);
    placement.cosK = std::cos(k);
    placement.a = a;
    placement.b = b;
    // Adding the scaled pivot back leaves the point (a, b) where it would be without any turn, so
    // angle and skew act about it. ApplyTransform passes 0, 0 and thus turns about the raw origin.
    placement.offsetX = kUnitsPerInch * x + placement.sx * a;
    placement.offsetY = kUnitsPerInch * y + placement.sy * b;
    return placement;
}

// With scales of 1, no offset and pivot, and angle and skew both 90, cosR and cosK are 0 and sinR
// and sinK are -1, so the raw point (10, 0) lands at (0, 10).
void CZR_CricutObject::Placement::Place(float x0, float y0, float& x, float& y) const
{
    const double du = static_cast<double>(x0) - a;
    const double dv = static_cast<double>(y0) - b;
    x = ToPlacedFloat(sx * cosR * du + sy * sinR * dv + offsetX);
    y = ToPlacedFloat(-sx * sinK * du + sy * cosK * dv + offsetY);
}

bool CZR_CricutObject::MakeParentTurn(Turn& turn) const
{
    if (!m_parent)
        return false;
    const double angle = m_parent->GetAngle();
    const double skew = m_parent->GetSkew();
    if (angle == 0.0 && skew == 0.0)
        return false; // the identity: the points stay exactly as placed
    // The centre depends on the parent's size but not on its position, because the points being
    // turned are relative to the parent.
    turn.cx = 28.0 * m_parent->GetWidth();
    turn.cy = 28.0 * m_parent->GetHeight();
    const double r = -angle * kRadiansPerDegree;
    const double k = -skew * kRadiansPerDegree;
    turn.cosR = std::cos(r);
    turn.sinR = std::sin(r);
    turn.sinK = std::sin(k);
    turn.cosK = std::cos(k);
    return true;
}

void CZR_CricutObject::Turn::Apply(float& x, float& y) const
{
    const double du = x - cx;
    const double dv = y - cy;
    x = ToPlacedFloat(cosR * du + sinR * dv + cx);
    y = ToPlacedFloat(-sinK * du + cosK * dv + cy);
}

void CZR_CricutObject::ApplyTransform(double a, double b)
{
    // The box starts inside out, with its minimum above its maximum on both axes, so that the
    // first points set it. An object without points keeps it that way and ContainsPoint finds
    // nothing.
    m_XMin = m_YMin = 9999.0f;
    m_XMax = m_YMax = 0.0f;
    const Placement placement = MakePlacement(a, b, GetWidth(), GetHeight(), m_x, m_y);
    for (auto& contour : WorkingContours()) {
        for (auto& point : contour->points) {
            // Reads the raw point and overwrites the placed one, so any number of updates gives
            // the same result without drift.
            placement.Place(point->x0, point->y0, point->x, point->y);
            ExtendBounds(point->x, point->y);
        }
    }
    // Follows the loop because it turns placed points. The bounds gathered above describe the
    // object before this turn.
    ApplyParentRotation();
}

void CZR_CricutObject::Update()
{
    ApplyTransform(0.0, 0.0);
    // The box is refreshed after the object's own points and bounds are up to date.
    if (m_selectionBox)
        m_selectionBox->Update();
}

// Stores the pointer without owning the parent or placing anything; the points stay relative to
// the old parent's limits and turn until the next Update.
void CZR_CricutObject::SetParent(CZR_CricutObject* parent)
{
    m_parent = parent;
    if (m_selectionBox)
        m_selectionBox->SetParent(parent);
}

void CZR_CricutObject::Changed()
{
    Update();
}

void CZR_CricutObject::ResetScaleAndUpdate()
{
    ResetScale();
    // Both scales change before the single Update, which places the selection box as well.
    if (m_selectionBox)
        m_selectionBox->ResetScale();
    Update();
}

void CZR_CricutObject::ResetScale()
{
    m_scale = 1.0;
}

void CZR_CricutObject::Dump(std::ostream&) const {}

void CZR_CricutObject::CollectOffMat(double left, double right, double top, double bottom,
                                     std::vector<CZR_CricutObject*>& list)
{
    // A welded object is passed over with its off-mat flag and hull bounds as they were.
    if (m_weld)
        return;
    CZR_ConvexHull hull;
    hull.Reset();
    for (const auto& contour : m_contours) {
        for (const auto& point : contour->points)
            hull.points.push_back({TruncateToInt(point->x), TruncateToInt(point->y)});
    }
    // Fewer than three points make no hull, so the object counts as on the mat and its former hull
    // bounds stay.
    if (hull.points.size() < 3) {
        m_offMat = 0;
        return;
    }
    hull.Partition();
    hull.BuildChain(hull.nonNegativeSide, hull.lowerChain, +1);
    hull.BuildChain(hull.negativeSide, hull.upperChain, -1);
    hull.JoinChains();
    m_hullXMin = m_hullYMin = 999999.0;
    m_hullXMax = m_hullYMax = 0.0;
    for (const PointI& p : hull.hull) {
        m_hullXMin = std::min(m_hullXMin, static_cast<double>(p.x));
        m_hullXMax = std::max(m_hullXMax, static_cast<double>(p.x));
        m_hullYMin = std::min(m_hullYMin, static_cast<double>(p.y));
        m_hullYMax = std::max(m_hullYMax, static_cast<double>(p.y));
    }
    // The limits are scaled to the units of the placed points. The comparisons are strict, so an
    // outline that just touches an edge is still on the mat. The list receives a plain pointer and
    // does not own the object.
    const bool off = kUnitsPerInch * top > m_hullYMin || kUnitsPerInch * bottom < m_hullYMax ||
                     kUnitsPerInch * left > m_hullXMin || kUnitsPerInch * right < m_hullXMax;
    m_offMat = off ? 1 : 0;
    if (off)
        list.push_back(this);
}

void CZR_CricutObject::MarkHoles(bool useShadow)
{
    CricutContourList* contours = &m_contours;
    if (useShadow) {
        if (!m_shadow)
            MakeShadow();
        if (!m_shadow)
            return;
        contours = ShadowContours();
    }
    if (contours->size() == 1) {
        CZR_CricutContour& only = *contours->front();
        if (only.role == CZR_CricutContour::kRoleUndetermined)
            only.role = CZR_CricutContour::kRoleExterior;
        return;
    }
    for (const auto& outer : *contours) {
        if (outer->role != CZR_CricutContour::kRoleUndetermined)
            continue;
        for (const auto& inner : *contours) {
            if (inner == outer || inner->role != CZR_CricutContour::kRoleUndetermined)
                continue;
            // Compares boxes, not outlines. A box from 3 to 7 on both axes inside one from 0 to 10
            // becomes a hole, while the outer contour stays undetermined. Contours marked as holes
            // are skipped as outer ones, so of two equal boxes the earlier marks the later and not
            // the reverse.
            if (outer->xmin <= inner->xmin && inner->xmax <= outer->xmax && outer->ymin <= inner->ymin &&
                inner->ymax <= outer->ymax)
                inner->role = CZR_CricutContour::kRoleHole;
        }
    }
}

void CZR_CricutObject::VisitContours()
{
    for (auto& contour : m_contours)
        VisitContour(*contour);
}

void CZR_CricutObject::VisitContour(CZR_CricutContour&) {}

void CZR_CricutObject::Mirror() {}

bool CZR_CricutObject::ContainsPoint(double x, double y) const
{
    if (m_parent) {
        // The bounds are relative to the parent, so its position is taken off the point first. The
        // test is against the box, edges included, not against the outline itself.
        x -= kUnitsPerInch * m_parent->GetX();
        y -= kUnitsPerInch * m_parent->GetY();
    }
    return x >= m_XMin && x <= m_XMax && y >= m_YMin && y <= m_YMax;
}

void CZR_CricutObject::ExtendBounds(float x, float y)
{
    m_XMin = std::min(m_XMin, x);
    m_XMax = std::max(m_XMax, x);
    m_YMin = std::min(m_YMin, y);
    m_YMax = std::max(m_YMax, y);
    // The parent's box grows with each child point but is not reset here; it starts anew in the
    // parent's own ApplyTransform.
    if (m_parent) {
        m_parent->m_XMin = std::min(m_parent->m_XMin, x);
        m_parent->m_XMax = std::max(m_parent->m_XMax, x);
        m_parent->m_YMin = std::min(m_parent->m_YMin, y);
        m_parent->m_YMax = std::max(m_parent->m_YMax, y);
    }
}

// Makes a deep copy, so the two outlines can change independently. The list is cleared before the
// source is read, so other must not be this object. With no current contour left, AddPoint ignores
// points until one is started.
void CZR_CricutObject::CopyContours(const CZR_CricutObject& other)
{
    m_lastPoint = nullptr;
    m_currentContour = nullptr;
    m_contours.clear();
    m_contours.reserve(other.m_contours.size());
    for (const auto& source : other.m_contours) {
        auto contour = std::make_unique<CZR_CricutContour>();
        contour->role = source->role;
        contour->xmin = source->xmin;
        contour->xmax = source->xmax;
        contour->ymin = source->ymin;
        contour->ymax = source->ymax;
        contour->points.reserve(source->points.size());
        for (const auto& point : source->points)
            contour->points.push_back(std::make_unique<POINT_TYPE>(*point));
        m_contours.push_back(std::move(contour));
    }
}

size_t CZR_CricutObject::CountPoints() const
{
    size_t count = 0;
    for (const auto& contour : m_contours)
        count += contour->points.size();
    return count;
}

// Changes the placed points in place, so it must run once after each placing; a second run would
// turn them twice.
void CZR_CricutObject::ApplyParentRotation()
{
    Turn turn;
    if (!MakeParentTurn(turn))
        return;
    for (auto& contour : WorkingContours()) {
        for (auto& point : contour->points)
            turn.Apply(point->x, point->y);
    }
}

double CZR_CricutObject::GetAncestorX() const
{
    double sum = 0.0;
    for (const CZR_CricutObject* at = m_parent; at; at = at->m_parent)
        sum += at->GetX();
    return sum;
}

double CZR_CricutObject::GetAncestorY() const
{
    double sum = 0.0;
    for (const CZR_CricutObject* at = m_parent; at; at = at->m_parent)
        sum += at->GetY();
    return sum;
}

void CZR_CricutObject::AddPoint(int32_t type, float x, float y)
{
    if (!m_currentContour)
        return;
    auto point = std::make_unique<POINT_TYPE>(type, x, y);
    // The point keeps its heap address when ownership moves into the vector and when the vector
    // grows, so this pointer stays good while the contour lives.
    m_lastPoint = point.get();
    m_currentContour->points.push_back(std::move(point));
    m_currentContour->Widen(x, y);
}

void CZR_CricutObject::LineTo(float x, float y)
{
    m_currentX = x;
    m_currentY = y;
    // The start point is stored along with the first segment, so a move with nothing drawn after
    // it leaves no point.
    if (m_pendingStart) {
        AddPoint(POINT_TYPE::LINE_POINT, m_startX, m_startY);
        m_pendingStart = 0;
    } else if (m_lastPoint) {
        // A point's type describes the segment that leaves it. After a cubic the last point is a
        // CURVE_POINT; turning it into a LINE_POINT makes WalkContour run a line to the next
        // point.
        m_lastPoint->type = POINT_TYPE::LINE_POINT;
    }
    AddPoint(POINT_TYPE::LINE_POINT, x, y);
    ExtendBounds(x, y);
}

void CZR_CricutObject::CubicTo(float x1, float y1, float x2, float y2, float x, float y)
{
    // A cubic stays within the hull of its four points, so including the control points gives a
    // box that holds the whole curve, though it may be larger.
    ExtendBounds(x1, y1);
    ExtendBounds(x2, y2);
    ExtendBounds(x, y);
    m_currentX = x;
    m_currentY = y;
    if (m_pendingStart) {
        AddPoint(POINT_TYPE::CURVE_POINT, m_startX, m_startY);
        m_pendingStart = 0;
    } else if (m_lastPoint) {
        m_lastPoint->type = POINT_TYPE::CURVE_POINT;
    }
    // The end point is stored as a curve point for now; a following LineTo changes its type.
    AddPoint(POINT_TYPE::CURVE_CONTROL_POINT, x1, y1);
    AddPoint(POINT_TYPE::CURVE_CONTROL_POINT, x2, y2);
    AddPoint(POINT_TYPE::CURVE_POINT, x, y);
}

CricutContourList& CZR_CricutObject::WorkingContours()
{
    // A shadow style without a shadow object falls back to the object's own outline, so callers
    // get a usable list in either case.
    if ((m_style == kStyleShadow || m_style == kStyleShadowBlackout) && m_shadow)
        return static_cast<CZR_CricutObject*>(m_shadow.get())->m_contours;
    return m_contours;
}

const CricutContourList& CZR_CricutObject::WorkingContours() const
{
    if ((m_style == kStyleShadow || m_style == kStyleShadowBlackout) && m_shadow)
        return static_cast<const CZR_CricutObject*>(m_shadow.get())->m_contours;
    return m_contours;
}

void CZR_CricutObject::GetAspectReference(double& width, double& height) const
{
    width = m_aspectWidth;
    height = m_aspectHeight;
}

// Stores the pair unchecked and does not resize; SetWidth and SetHeight test it before dividing.
void CZR_CricutObject::SetAspectReference(double width, double height)
{
    m_aspectWidth = width;
    m_aspectHeight = height;
}

void CZR_CricutObject::GetHullBounds(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    xmin = m_hullXMin;
    xmax = m_hullXMax;
    ymin = m_hullYMin;
    ymax = m_hullYMax;
}

// Writes the fields without an Update, so the caller has to trigger one.
void CZR_CricutObject::PlaceAsRead(double x, double y)
{
    m_x = x;
    m_y = ClampToHeight(y, m_parent);
}

void CZR_CricutObject::ApplyReadPlacement(const PlacementRead& placement)
{
    SetSize(placement.w, placement.h);
    PlaceAsRead(placement.x, placement.y);
    SetFlip(placement.flip);
    // Comes last because for a finite angle it ends in an Update, which also brings in the
    // position that PlaceAsRead only stored.
    SetAngle(placement.angle);
}

double CZR_CricutObject::ClampToHeight(double y, const CZR_CricutObject* parent)
{
    if (!parent)
        return y;
    // With a parent 6 high, 8 becomes 6 and -9 becomes -6.
    const double height = parent->GetHeight();
    return ClampRange(y, -height, height);
}

void CZR_CricutObject::MirrorContours(CricutContourList& contours, double axis)
{
    for (auto& contour : contours) {
        for (auto& point : contour->points)
            point->x0 = static_cast<float>(axis - point->x0);
    }
}

// ---- Preview ---------------------------------------------------------------------------------------

void CZR_CricutObject::DrawPreview(CZR_NuboGraphicsContext& context, const RECT& rect, int32_t mode)
{
    m_drawMode = mode;
    const double width = GetWidth();
    const double height = GetHeight();
    if (!(width > 0.0) || !(height > 0.0))
        return;
    const double c = (rect.right - rect.left - 8) / kUnitsPerInch;
    const double e = (rect.bottom - rect.top - 8) / kUnitsPerInch;
    // Tries the full width first and falls back to the full height if that is too tall. With c = 4
    // and e = 2, a 3 by 3 object would be 4 high, so it becomes 2 by 2. The 8 taken off leaves 4
    // pixels on each side.
    const double d = height * c / width;
    double newWidth = c;
    double newHeight = d;
    if (d > e) {
        newWidth = width * e / height;
        newHeight = e;
    }
    // The object itself is resized for the preview and keeps that size afterwards.
    SetWidth(newWidth);
    SetHeight(newHeight);
    Update();
    // Shifts the drawing by the room left over: with 2 to spare in width, -28 times 2 is -56, and
    // subtracting it moves the outline 56 pixels right, plus the margin of 4.
    const int32_t ox = rect.left - TruncateToInt(-28.0 * (c - newWidth)) + 4;
    const int32_t oy = rect.top - TruncateToInt(-28.0 * (e - newHeight)) + 4;
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    for (const auto& contour : WorkingContours()) {
        const auto& points = contour->points;
        if (points.empty())
            continue;
        // Adding 0.5 before truncating rounds pixels that are not negative to the nearest one:
        // 10.4 gives 10 and 10.6 gives 11.
        auto pixel = [](float v, int32_t offset) { return TruncateToInt(v + offset + 0.5); };
        cairo_move_to(cr, pixel(points[0]->x, ox), pixel(points[0]->y, oy));
        WalkContour(
            points, true, [&](const POINT_TYPE& p) { cairo_line_to(cr, pixel(p.x, ox), pixel(p.y, oy)); },
            [&](const POINT_TYPE& p0, const POINT_TYPE& p1, const POINT_TYPE& p2, const POINT_TYPE& p3) {
                DrawCubic(context, p0, p1, p2, p3, ox, oy);
            });
    }
    cairo_set_line_width(cr, 1.0);
    // The contours gather in one cairo path and are stroked together here.
    cairo_stroke(cr);
}

// Adds short lines to the path from its current point, which must already be p0; p0 itself is not
// added. Starting at the first step avoids a line of no length.
void CZR_CricutObject::DrawCubic(CZR_NuboGraphicsContext& context, const POINT_TYPE& p0, const POINT_TYPE& p1,
                                 const POINT_TYPE& p2, const POINT_TYPE& p3, int32_t ox, int32_t oy) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    const float step = 0.06666667f;
    for (float t = step; t <= 1.0f; t += step) {
        const double u = 1.0 - t;
        const double x = u * u * u * p0.x + 3.0 * u * u * t * p1.x + 3.0 * u * t * t * p2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3.0 * u * u * t * p1.y + 3.0 * u * t * t * p2.y + t * t * t * p3.y;
        cairo_line_to(cr, TruncateToInt(x + ox + 0.5), TruncateToInt(y + oy + 0.5));
    }
}
