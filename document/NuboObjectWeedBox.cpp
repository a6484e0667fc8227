/*
 * Surrounds a set of objects with a rectangle and divides it with horizontal and vertical lines
 * that are interrupted or kept according to where they cross the objects. The box and the line
 * coordinates are in inches, while paths, crossings and drawing use those values times
 * kUnitsPerInch. Create must succeed first: it stores the address of the object list, which the
 * box and line calculations read again later, so that list has to outlive its use here. Each line
 * caches sorted positions along itself, and consecutive pairs of them are the pieces that are
 * drawn. Update refreshes the box and then the lines, and BuildShape turns the result into an
 * ordinary shape.
 */
#include "document/NuboObjectWeedBox.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectShape.h"
#include "geometry/math/CubicBezier.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

// Compared after scaling by kUnitsPerInch, so this is a distance in path units, not inches.
constexpr double kFindDistance = 3.0;
constexpr uint32_t kDrawFill = 0x2;
constexpr uint32_t kDrawOutline = 0x1;
constexpr uint32_t kDrawSecondColorOutline = 0x10;
constexpr COLORREF kBoxStroke = 0x888888;

// Takes the box in inches and writes path units. Three sides are drawn; kEndClose supplies the
// fourth.
void AddRectangle(CZR_NuboPathList& list, const PathBox& box)
{
    const double u = kUnitsPerInch;
    list.BeginSubPath(box.minX * u, box.minY * u, 0);
    list.LineTo(box.maxX * u, box.minY * u);
    list.LineTo(box.maxX * u, box.maxY * u);
    list.LineTo(box.minX * u, box.maxY * u);
    list.EndSubPath(CZR_NuboPathList::kEndClose);
}

// The crossings of a straight segment with the line, as coordinates along the line.
void CrossSegment(const PointD& a, const PointD& b, const PointD& start, const PointD& end, bool horizontal,
                  std::vector<double>& out)
{
    // Solves a + t * r = start + u * s, where r runs along the segment and s along the line. For a
    // (0,0), b (4,4) and a line from (0,1) to (10,1), the denominator is -40, t is 0.25 and u is
    // 0.1, which gives the crossing x = 1.
    const double rx = b.x - a.x;
    const double ry = b.y - a.y;
    const double sx = end.x - start.x;
    const double sy = end.y - start.y;
    const double denominator = rx * sy - ry * sx;
    // This also keeps the divisions below from dividing by zero. A segment lying on the line adds
    // nothing either.
    if (denominator == 0.0)
        return; // parallel segments do not meet
    const double qx = start.x - a.x;
    const double qy = start.y - a.y;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    // Both ends are included, so a crossing exactly at a node is reported by the two segments that
    // meet there. AddCrossings merges such doubles.
    if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)
        return;
    out.push_back(horizontal ? a.x + t * rx : a.y + t * ry);
}

} // namespace

// ---- Weed line ------------------------------------------------------------------------------------

void CZR_NuboWeedLine::AddCrossings(const CZR_NuboObject& object, const PointD& start, const PointD& end)
{
    // Walks down to the leaves with an explicit stack and gathers crossings for each leaf
    // separately, because mode 0 needs the first and last crossing of each one.
    const bool horizontal = IsHorizontal();
    std::vector<const CZR_NuboObject*> pending{&object};
    std::vector<double> crossings;
    std::vector<PointD> points;
    std::vector<double> parameters;
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        const auto& children = next->GetChildren();
        if (!children.empty()) {
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
            continue;
        }
        // A design the line does not reach adds nothing: its box alone says so.
        const PathBox& box = next->GetPathList(kOutlineDisplayed)->OutlineBox();
        if (horizontal ? (start.y < box.minY || start.y > box.maxY) : (start.x < box.minX || start.x > box.maxX))
            continue;
        crossings.clear();
        for (const CZR_NuboSubPath* subPath : next->GetPathList(kOutlineDisplayed)->SubPaths()) {
            // Open sub-paths enclose no area and do not interrupt the line.
            if (!subPath->closed)
                continue;
            const NodeVector& nodes = subPath->Nodes();
            size_t i = 0;
            // The walk needs an anchor to start from, so leading control nodes are passed over. A
            // sub-path with nothing but controls is skipped.
            while (i < nodes.size() && nodes[i]->IsControl())
                ++i;
            if (i == nodes.size())
                continue;
            PointD current{nodes[i]->x, nodes[i]->y};
            for (++i; i < nodes.size();) {
                if (nodes[i]->IsAnchor()) {
                    const PointD to{nodes[i]->x, nodes[i]->y};
                    CrossSegment(current, to, start, end, horizontal, crossings);
                    current = to;
                    ++i;
                } else if (i + 2 < nodes.size()) {
                    // Two control nodes and the node after them form one curve from the current
                    // point. With nodes A, c1, c2, B the curve runs from A to B and i goes from 1
                    // to 4.
                    const PointD to{nodes[i + 2]->x, nodes[i + 2]->y};
                    const CZR_CubicBezier cubic(current, {nodes[i]->x, nodes[i]->y}, {nodes[i + 1]->x, nodes[i + 1]->y},
                                                to);
                    cubic.IntersectSegment(start, end, points, parameters);
                    for (const PointD& p : points)
                        crossings.push_back(horizontal ? p.x : p.y);
                    current = to;
                    i += 3;
                } else {
                    // Too few nodes are left to complete a curve, so the rest of the sub-path is
                    // not used.
                    break;
                }
            }
        }
        // The sort has to come first, since unique compares neighbors only.
        std::sort(crossings.begin(), crossings.end());
        // A crossing at a node is found from the segments on both sides: it counts once, so a
        // line that only touches a design is not interrupted by it.
        crossings.erase(std::unique(crossings.begin(), crossings.end(),
                                    [](double a, double b) { return std::fabs(b - a) < kSamePosition; }),
                        crossings.end());
        if (crossings.size() < 2)
            continue;
        // Mode 0 treats a design as solid from its first to its last crossing. A ring crossed at
        // 2, 3, 7 and 8 adds 2 and 8; the other modes add all four, so the hole counts as well.
        if (Mode() == 0) {
            positions.push_back(crossings.front());
            positions.push_back(crossings.back());
        } else {
            positions.insert(positions.end(), crossings.begin(), crossings.end());
        }
    }
}

void CZR_NuboWeedLine::Update(const NuboObjectList& objects, const PathBox& box)
{
    positions.clear();
    const double u = kUnitsPerInch;
    const bool horizontal = IsHorizontal();
    const PointD start = horizontal ? PointD{box.minX * u, y * u} : PointD{x * u, box.minY * u};
    const PointD end = horizontal ? PointD{box.maxX * u, y * u} : PointD{x * u, box.maxY * u};
    // The box edges shift the pairing. For a box from 0 to 10 and a design from 2 to 8, the
    // positions 0, 2, 8, 10 pair up as the gaps 0 to 2 and 8 to 10. Mode 1 leaves the edges out
    // and gets 2 to 8, the part inside the design.
    if (Mode() != 1) {
        positions.push_back(horizontal ? start.x : start.y);
        positions.push_back(horizontal ? end.x : end.y);
    }
    for (const CZR_NuboObject* object : objects)
        if (object)
            AddCrossings(*object, start, end);
    // This must happen before the sort, because a NaN has no place in the ordering that std::sort
    // relies on.
    positions.erase(std::remove_if(positions.begin(), positions.end(), [](double p) { return !std::isfinite(p); }),
                    positions.end());
    std::sort(positions.begin(), positions.end());
    // A crossing at a node may be found from both segments: positions this close are one.
    positions.erase(std::unique(positions.begin(), positions.end(),
                                [](double a, double b) { return std::fabs(b - a) < kSamePosition; }),
                    positions.end());
    if (Mode() == 2 && !positions.empty()) {
        // Mode 2 keeps only the piece around the point where the line was placed. With 0, 2, 8, 10
        // and an anchor at 9 the result is 8 and 10. An anchor at or before the first position, or
        // not below the last, leaves the list as it is.
        const double anchor = (horizontal ? x : y) * u;
        if (anchor > positions.front()) {
            for (size_t i = 1; i < positions.size(); ++i) {
                if (positions[i] > anchor) {
                    // The loop has to end here, since the list it runs over has just been
                    // replaced.
                    positions = {positions[i - 1], positions[i]};
                    break;
                }
            }
        }
    }
}

void CZR_NuboWeedLine::AddToPathList(CZR_NuboObject& object) const
{
    // The coordinate that stays fixed along the line; the positions supply the other one.
    const double at = (IsHorizontal() ? y : x) * kUnitsPerInch;
    CZR_NuboPathList& list = object.OwnPathList();
    // Pairs only: an odd last position has no partner and is left out.
    for (size_t i = 0; i + 1 < positions.size(); i += 2) {
        if (IsHorizontal()) {
            list.BeginSubPath(positions[i], at, 0);
            list.LineTo(positions[i + 1], at);
        } else {
            list.BeginSubPath(at, positions[i], 0);
            list.LineTo(at, positions[i + 1]);
        }
        list.EndSubPath(0);
    }
}

// Collects the pieces into one path and strokes it once. Color and width are those already set on
// the context, which the weed box's Draw does.
void CZR_NuboWeedLine::Draw(CZR_NuboGraphicsContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr || positions.size() < 2)
        return;
    const double at = (IsHorizontal() ? y : x) * kUnitsPerInch;
    for (size_t i = 0; i + 1 < positions.size(); i += 2) {
        if (IsHorizontal()) {
            cairo_move_to(cr, positions[i], at);
            cairo_line_to(cr, positions[i + 1], at);
        } else {
            cairo_move_to(cr, at, positions[i]);
            cairo_line_to(cr, at, positions[i + 1]);
        }
    }
    cairo_stroke(cr);
}

// ---- Weed box -------------------------------------------------------------------------------------

CZR_NuboObjectWeedBox::CZR_NuboObjectWeedBox()
{
    // Code that goes by the kind treats the box as a shape.
    m_kind = kObjectKindShape;
}

CZR_NuboObjectWeedBox::~CZR_NuboObjectWeedBox() = default;

// Gives a blank box without objects, margins or lines.
std::unique_ptr<CZR_NuboObject> CZR_NuboObjectWeedBox::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectWeedBox>();
}

bool CZR_NuboObjectWeedBox::SetBox(double marginX, double marginY)
{
    if (!m_objects)
        return false;
    PathBox bounds;
    // All checks come before the first change, so a failed call leaves the previous box and path
    // in place.
    if (!GetObjectsBounds(*m_objects, bounds) || !std::isfinite(marginX) || !std::isfinite(marginY))
        return false;
    m_box = {bounds.minX - marginX, bounds.minY - marginY, bounds.maxX + marginX, bounds.maxY + marginY};
    ClearGeometry();
    // A sub-path that is still current is ended before the rectangle begins its own.
    if (m_pathList.CurrentSubPath())
        m_pathList.EndSubPath(0);
    AddRectangle(m_pathList, m_box);
    CopyBoundsFromPath();
    return true;
}

bool CZR_NuboObjectWeedBox::Create(double marginX, double marginY, const NuboObjectList& objects)
{
    // Only the address is kept, and it stays set even when SetBox fails.
    m_objects = &objects;
    if (!SetBox(marginX, marginY))
        return false;
    SetFillType(kFillNone);
    return true;
}

bool CZR_NuboObjectWeedBox::Update(double marginX, double marginY)
{
    // The box comes first because the lines take their ends from it. Success also means that
    // m_objects is set, so the loops below may dereference it.
    if (!SetBox(marginX, marginY))
        return false;
    for (auto& line : m_vertical)
        line->Update(*m_objects, m_box);
    for (auto& line : m_horizontal)
        line->Update(*m_objects, m_box);
    return true;
}

bool CZR_NuboObjectWeedBox::AddLine(std::vector<std::unique_ptr<CZR_NuboWeedLine>>& list, uint32_t flags, double x,
                                    double y)
{
    auto line = std::make_unique<CZR_NuboWeedLine>();
    line->x = x;
    line->y = y;
    line->flags = flags;
    // Without objects the line is stored with no positions and draws nothing until a later Update
    // fills them in.
    if (m_objects)
        line->Update(*m_objects, m_box);
    list.push_back(std::move(line));
    return true;
}

bool CZR_NuboObjectWeedBox::AddHorizontalLine(int32_t mode, double x, double y)
{
    // Written as a negated range so that a NaN y is refused too, since its comparisons are false.
    // The box edges themselves are allowed. x only has to be finite: it serves as the anchor in
    // mode 2.
    if (!(y >= m_box.minY && y <= m_box.maxY) || !std::isfinite(x))
        return false;
    // Only the low eight bits of mode are used, so 0x102 counts as mode 2.
    return AddLine(m_horizontal, (static_cast<uint32_t>(mode) & 0xFF) | CZR_NuboWeedLine::kHorizontal, x, y);
}

bool CZR_NuboObjectWeedBox::AddVerticalLine(int32_t mode, double x, double y)
{
    // The same test with the axes exchanged: x must lie in the box, and y is the anchor for mode
    // 2.
    if (!(x >= m_box.minX && x <= m_box.maxX) || !std::isfinite(y))
        return false;
    return AddLine(m_vertical, (static_cast<uint32_t>(mode) & 0xFF) | CZR_NuboWeedLine::kVertical, x, y);
}

// Returns the first line close enough, not the nearest, and tries horizontal ones first, so they
// win near an intersection. Only the distance across the line counts, so a point in one of its
// gaps finds it too. The list keeps ownership, and the pointer ends with RemoveLine or ClearLines.
CZR_NuboWeedLine* CZR_NuboObjectWeedBox::FindLine(double x, double y)
{
    for (auto& line : m_horizontal)
        if (std::fabs(y - line->y) * kUnitsPerInch < kFindDistance)
            return line.get();
    for (auto& line : m_vertical)
        if (std::fabs(x - line->x) * kUnitsPerInch < kFindDistance)
            return line.get();
    return nullptr;
}

bool CZR_NuboObjectWeedBox::RemoveLine(const CZR_NuboWeedLine* line)
{
    for (auto* list : {&m_horizontal, &m_vertical}) {
        // Matches by address without following the pointer, so null or an unknown line gives
        // false. A match is destroyed with its entry.
        auto it = std::find_if(list->begin(), list->end(), [line](const auto& own) { return own.get() == line; });
        if (it != list->end()) {
            list->erase(it);
            return true;
        }
    }
    return false;
}

void CZR_NuboObjectWeedBox::ClearLines(bool horizontal)
{
    (horizontal ? m_horizontal : m_vertical).clear();
}

// Puts the box and the pieces of all lines into the path of one new shape that the caller owns.
// The positions are used as cached, so Update should come first if the objects have changed.
std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectWeedBox::BuildShape() const
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->SetName(m_name);
    AddRectangle(shape->OwnPathList(), m_box);
    shape->SetFillType(kFillNone);
    shape->SetStrokeType(kStrokeColor);
    shape->SetStrokeColor(kBoxStroke);
    for (const auto& line : m_vertical)
        line->AddToPathList(*shape);
    for (const auto& line : m_horizontal)
        line->AddToPathList(*shape);
    // Copied last so that the bounds cover the line pieces as well as the rectangle.
    shape->CopyBoundsFromPath();
    return shape;
}

void CZR_NuboObjectWeedBox::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor,
                                 COLORREF secondColor)
{
    // The fill bit is removed and both outline bits are forced on, whatever the caller passed.
    CZR_NuboObject::Draw(context, (flags & ~kDrawFill) | kDrawOutline | kDrawSecondColorOutline, firstColor,
                         secondColor);
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    // Save and Restore keep the red color and the line width from reaching whatever is drawn next.
    context.Save();
    cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
    cairo_set_line_width(cr, 1.0);
    for (const auto& line : m_vertical)
        line->Draw(context);
    for (const auto& line : m_horizontal)
        line->Draw(context);
    context.Restore();
}
