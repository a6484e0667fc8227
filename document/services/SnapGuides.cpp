/*
 * Turns object boxes into alignment guides and finds the ones a dragged rectangle lands on.
 * AddChildrenOf and AddObject file the box edges, and optionally the centres, into an x list and a
 * y list sorted by coordinate, an order FindNearest needs for its bisection. Snap tries the grid
 * first and the lists after it; its result points into the lists or at the two grid entries.
 * DrawSnapLines therefore has to run before Clear or another grid snap changes what the result
 * points at.
 */
#include "document/services/SnapGuides.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboObject.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

using EntryList = std::vector<std::unique_ptr<CZR_NuboSnapGuideEntry>>;

bool IsSnapGroup(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindClipChild || kind == 23 ||
           kind == 24;
}

// Coordinates beyond any page still make a guide, clamped rather than overflowing.
int32_t Truncate(double value)
{
    // Casting NaN to an integer is undefined and std::clamp does not remove it, so it becomes 0
    // here. The cast below drops the fraction: 12.9 gives 12 and -12.9 gives -12.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2.0e9, 2.0e9));
}

// Keeps the list ascending; a duplicate coordinate goes in before its equals. Entries are held by
// pointer, so growing the vector leaves pointers from FindNearest valid.
void Insert(EntryList& list, int32_t coordinate, int32_t from, int32_t to, CZR_NuboObject* object)
{
    auto entry = std::make_unique<CZR_NuboSnapGuideEntry>();
    entry->coordinate = coordinate;
    entry->from = from;
    entry->to = to;
    entry->object = object;
    auto at =
        std::lower_bound(list.begin(), list.end(), coordinate,
                         [](const std::unique_ptr<CZR_NuboSnapGuideEntry>& e, int32_t c) { return e->coordinate < c; });
    list.insert(at, std::move(entry));
}

// Snaps one edge to the grid line at or toward zero from it; false when it is too far.
bool SnapEdge(double edge, double step, double tolerance, int32_t& snapped)
{
    // With step 25 and tolerance 10, an edge at 57 gives trunc(2.28) * 25 = 50, 7 away, and snaps;
    // an edge at 63 is 13 away and does not.
    const double line = std::trunc(edge / step) * step;
    if (!std::isfinite(line) || std::fabs(edge - line) > tolerance)
        return false;
    snapped = Truncate(line);
    return true;
}

} // namespace

double NuboSnapSettings::GetGridSpacing() const
{
    if (gridSubdivisions <= 0 || !std::isfinite(gridDistance) || gridDistance <= 0.0)
        return 0.0;
    return gridDistance / gridSubdivisions;
}

// Callers share one live instance: a change affects the next AddObject or Snap, while guides
// already listed keep the choices they were made under.
NuboSnapSettings& GetSnapSettings()
{
    static NuboSnapSettings settings;
    return settings;
}

// Destroys the entries, so an earlier result that points at them must not be used afterwards. The
// grid entries stay.
void CZR_NuboSnapGuides::Clear()
{
    m_xGuides.clear();
    m_yGuides.clear();
}

// Adds to what is listed already; without Clear first, a repeated call duplicates the guides.
void CZR_NuboSnapGuides::AddChildrenOf(CZR_NuboObject* object)
{
    if (!object)
        return;
    for (const auto& child : object->GetChildren())
        AddObject(child.get(), true);
}

void CZR_NuboSnapGuides::AddObject(CZR_NuboObject* object, bool skipSelected)
{
    if (!object)
        return;
    // The container itself then gives no guides, and its children are judged by their own kind and
    // selection.
    if (IsSnapGroup(object->GetKind()) && GetSnapSettings().insideGroups) {
        for (const auto& child : object->GetChildren())
            AddObject(child.get(), skipSelected);
        return;
    }
    if (skipSelected && object->IsSelected())
        return;
    const PathBox& box = object->GetCurveBox();
    const int32_t left = Truncate(box.minX);
    const int32_t top = Truncate(box.minY);
    const int32_t right = Truncate(box.maxX);
    const int32_t bottom = Truncate(box.maxY);
    Insert(m_xGuides, left, top, bottom, object);
    Insert(m_xGuides, right, top, bottom, object);
    Insert(m_yGuides, top, left, right, object);
    Insert(m_yGuides, bottom, left, right, object);
    if (GetSnapSettings().centres) {
        // Halved before truncation: 0.6 and 3.6 give 2.1, so 2, where the truncated edges 0 and 3
        // would give 1.
        const int32_t cx = Truncate((box.minX + box.maxX) / 2.0);
        const int32_t cy = Truncate((box.minY + box.maxY) / 2.0);
        // A centre guide's extent is a single point; DrawSnapLines stretches it to the selection.
        Insert(m_xGuides, cx, cy, cy, object);
        Insert(m_yGuides, cy, cx, cx, object);
    }
}

int32_t CZR_NuboSnapGuides::SnapToGrid(const NuboSnapRect& rect, uint32_t flags, CZR_NuboSnapResult& result)
{
    // A step that is zero, negative or not a number snaps nothing rather than dividing by it.
    const double step = GetSnapSettings().GetGridSpacing() * kUnitsPerInch;
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    const double tolerance = (flags & kSnapExact) ? 0.0 : static_cast<double>(kSnapDistance);
    int32_t count = 0;
    int32_t snapped = 0;
    // One grid line per axis: the right edge is tried only when the left is not allowed or too
    // far, as both would need m_gridX. The rectangle's own extent becomes the guide's, and a null
    // object marks it as a grid line.
    if ((flags & kSnapLeft) && SnapEdge(rect.left, step, tolerance, snapped)) {
        m_gridX = {snapped, Truncate(rect.top), Truncate(rect.bottom), nullptr};
        result.left = &m_gridX;
        ++count;
    } else if ((flags & kSnapRight) && SnapEdge(rect.right, step, tolerance, snapped)) {
        m_gridX = {snapped, Truncate(rect.top), Truncate(rect.bottom), nullptr};
        result.right = &m_gridX;
        ++count;
    }
    if ((flags & kSnapTop) && SnapEdge(rect.top, step, tolerance, snapped)) {
        m_gridY = {snapped, Truncate(rect.left), Truncate(rect.right), nullptr};
        result.top = &m_gridY;
        ++count;
    } else if ((flags & kSnapBottom) && SnapEdge(rect.bottom, step, tolerance, snapped)) {
        m_gridY = {snapped, Truncate(rect.left), Truncate(rect.right), nullptr};
        result.bottom = &m_gridY;
        ++count;
    }
    return count;
}

const CZR_NuboSnapGuideEntry* CZR_NuboSnapGuides::FindNearest(const EntryList& list, double value) const
{
    if (list.empty() || !std::isfinite(value))
        return nullptr;
    size_t low = 0;
    size_t high = list.size();
    const CZR_NuboSnapGuideEntry* best = nullptr;
    double bestDistance = 0.0;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const CZR_NuboSnapGuideEntry* entry = list[middle].get();
        const double distance = std::fabs(entry->coordinate - value);
        if (distance == 0.0)
            return entry;
        if (!best || distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
        // The list ascends, so the half on the far side of this entry cannot hold anything nearer.
        if (entry->coordinate < value)
            low = middle + 1;
        else
            high = middle;
    }
    // The bisection ends between two neighbours: look at both.
    for (size_t i : {low, low > 0 ? low - 1 : low}) {
        // low equals the list size when the value lies past the last coordinate.
        if (i < list.size()) {
            const double distance = std::fabs(list[i]->coordinate - value);
            if (distance < bestDistance) {
                best = list[i].get();
                bestDistance = distance;
            }
        }
    }
    // The limit is inclusive. With guides at 100 and 130 and a tolerance of 10, 110 finds 100, but
    // 112 finds none.
    return bestDistance <= m_tolerance ? best : nullptr;
}

int32_t CZR_NuboSnapGuides::Snap(const NuboSnapRect& rect, uint32_t flags, CZR_NuboSnapResult& result)
{
    result = CZR_NuboSnapResult{};
    const NuboSnapSettings& settings = GetSnapSettings();
    if (settings.grid) {
        const int32_t snapped = SnapToGrid(rect, flags, result);
        // A grid hit on one axis ends the search, so the other axis gets no object guide. With no
        // hit the result is still empty for the lists below.
        if (snapped > 0)
            return snapped;
    }
    const double savedTolerance = m_tolerance;
    // FindNearest reads the member, so it is changed for this call only and restored after the
    // last search.
    if (flags & kSnapExact)
        m_tolerance = 0.0;
    if (flags & kSnapLeft)
        result.left = FindNearest(m_xGuides, rect.left);
    if (flags & kSnapRight)
        result.right = FindNearest(m_xGuides, rect.right);
    if (flags & kSnapTop)
        result.top = FindNearest(m_yGuides, rect.top);
    if (flags & kSnapBottom)
        result.bottom = FindNearest(m_yGuides, rect.bottom);
    if (settings.centres) {
        // The centres are searched whatever edge flags were passed, so the count can reach six.
        result.centreX = FindNearest(m_xGuides, (rect.left + rect.right) / 2.0);
        result.centreY = FindNearest(m_yGuides, (rect.top + rect.bottom) / 2.0);
    }
    m_tolerance = savedTolerance;
    int32_t count = 0;
    for (const CZR_NuboSnapGuideEntry* entry :
         {result.left, result.centreX, result.right, result.top, result.centreY, result.bottom})
        count += entry ? 1 : 0;
    return count;
}

int32_t CZR_NuboSnapGuides::DrawSnapLines(const NuboSnapRect& selection, const CZR_NuboSnapResult& result,
                                          CZR_NuboGraphicsContext& context, NuboSnapRect& bounds)
{
    cairo_t* cr = context.GetCairo();
    const bool centres = GetSnapSettings().centres;
    int32_t count = 0;
    auto grow = [&bounds, &count](double left, double top, double right, double bottom) {
        // All-zero bounds count as empty on the first line; otherwise the origin would be drawn
        // into the union.
        if (count == 0 && bounds.left == 0.0 && bounds.top == 0.0 && bounds.right == 0.0 && bounds.bottom == 0.0) {
            bounds = {left, top, right, bottom};
        } else {
            bounds.left = std::min(bounds.left, left);
            bounds.top = std::min(bounds.top, top);
            bounds.right = std::max(bounds.right, right);
            bounds.bottom = std::max(bounds.bottom, bottom);
        }
        ++count;
    };
    if (cr) {
        context.Save();
        // A path left from earlier drawing would be stroked along with the guides.
        cairo_new_path(cr);
    }
    for (const CZR_NuboSnapGuideEntry* entry : {result.left, centres ? result.centreX : nullptr, result.right}) {
        if (!entry)
            continue;
        const double x = entry->coordinate;
        // A guide from 40 to 90 and a selection from 60 to 120 give a line from 40 to 120. Without
        // a cairo context, lines are still counted and bounds still grow.
        const double from = std::min<double>(entry->from, selection.top);
        const double to = std::max<double>(entry->to, selection.bottom);
        if (cr) {
            cairo_move_to(cr, x, from);
            cairo_line_to(cr, x, to);
        }
        grow(x, from, x, to);
    }
    for (const CZR_NuboSnapGuideEntry* entry : {result.top, centres ? result.centreY : nullptr, result.bottom}) {
        if (!entry)
            continue;
        const double y = entry->coordinate;
        const double from = std::min<double>(entry->from, selection.left);
        const double to = std::max<double>(entry->to, selection.right);
        if (cr) {
            cairo_move_to(cr, from, y);
            cairo_line_to(cr, to, y);
        }
        grow(from, y, to, y);
    }
    if (cr) {
        cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        context.Restore();
    }
    return count;
}
