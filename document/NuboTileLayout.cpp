// The tiling engine: the grid, following the design, splitting, merging, reordering and edge drags.

#include "document/NuboTileLayout.h"

#include "core/DocumentUnits.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace {

using TileList = std::vector<CZR_NuboTilingData_Tile*>;

// Coordinates are added and shifted in 64 bits and come back to 32 through here, so a rect pushed
// past the range sticks at the limit instead of wrapping to the other sign.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A double in document units, rounded half away from zero, held to the 32-bit range.
int32_t RoundUnits(double value)
{
    // NaN compares false with both limits below and would reach the cast, where the result is
    // undefined. The limits are tested before the cast for the same reason.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

TileRect Union(const TileRect& a, const TileRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool IsZero(const TileRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Keeps each side of an edge group free of null and repeated tiles. The first tile replaces the
// box instead of being merged into it: a tile at 500..900 merged with a zero box would give
// 0..900.
void AddToSide(TileList& list, TileRect& box, CZR_NuboTilingData_Tile* tile)
{
    if (!tile || std::find(list.begin(), list.end(), tile) != list.end())
        return;
    box = list.empty() ? tile->Rect() : Union(box, tile->Rect());
    list.push_back(tile);
}

// One column or row division of an extent: n cells of size w, then a remainder cell of r when r > 0.
struct Division {
    int64_t count = 0;
    int64_t size = 0;
    int64_t remainder = 0;
};

// Turns a mode and its settings into cells along one axis. Even uses count, fixed uses sizeInches,
// and any other mode, custom included, gives one cell over the whole extent.
Division Divide(int32_t mode, int32_t count, double sizeInches, int64_t extent)
{
    Division d;
    if (mode == kTileModeEven) {
        // A count of zero or less passes through; Cells then returns nothing and BuildTiles ends
        // with no tiles. Integer division drops the leftover units, which Cells gives to the last
        // cell: 100 units in 3 cells is 33, 33 and 34.
        d.count = std::min<int64_t>(count, CZR_NuboTileLayout::kMaxGridCount);
        if (d.count > 0)
            d.size = extent / d.count;
        return d;
    }
    if (mode == kTileModeFixed) {
        // A size under one unit would have no count: one unit is the smallest cell.
        const int64_t cell = std::max<int64_t>(1, TileUnitsFromInches(sizeInches));
        // A cell larger than the extent does not fit even once, so control falls to the single
        // cell at the end.
        if (cell <= extent) {
            // With an extent of 1000 and a cell of 300, count is 3 and the remainder 100. If 100
            // reaches kSmallestRemainder, the cells are 300, 300, 300 and 100. If not, the three
            // cells are stretched to 333, 333 and 334, which avoids a sliver.
            d.count = extent / cell;
            d.remainder = extent - d.count * cell;
            // The cap bounds the number of tiles a tiny size can produce. The capped cells are
            // enlarged to fill the extent, so the requested size is no longer kept here.
            if (d.count > CZR_NuboTileLayout::kMaxGridCount) {
                d.count = CZR_NuboTileLayout::kMaxGridCount;
                d.size = extent / d.count;
                d.remainder = 0;
            } else if (d.remainder < CZR_NuboTileLayout::kSmallestRemainder) {
                d.remainder = 0;
                d.size = extent / d.count;
            } else {
                d.size = cell;
            }
            return d;
        }
    }
    d.count = 1;
    d.size = extent;
    return d;
}

// The cells of a division along an extent starting at origin: the last regular cell ends at the
// area's edge when there is no remainder cell, so no unit of the area stays uncovered.
std::vector<std::pair<int64_t, int64_t>> Cells(const Division& d, int64_t origin, int64_t extent)
{
    std::vector<std::pair<int64_t, int64_t>> cells;
    // The extra slot is for the remainder cell, and the max keeps a negative count from becoming a
    // huge size_t.
    cells.reserve(static_cast<size_t>(std::max<int64_t>(d.count, 0) + 1));
    for (int64_t i = 0; i < d.count; ++i) {
        const int64_t from = origin + i * d.size;
        int64_t to = from + d.size;
        if (i == d.count - 1 && d.remainder == 0)
            to = origin + extent;
        cells.emplace_back(from, to);
    }
    if (d.remainder > 0)
        cells.emplace_back(origin + d.count * d.size, origin + d.count * d.size + d.remainder);
    return cells;
}

// The two readings of a tile along an edge: the edge coordinate on either side of the tile and
// the span along the edge. A vertical edge lies on left or right and spans top to bottom.
struct EdgeAxis {
    bool vertical = true;
    int32_t Low(const CZR_NuboTilingData_Tile* t) const { return vertical ? t->left : t->top; }
    int32_t High(const CZR_NuboTilingData_Tile* t) const { return vertical ? t->right : t->bottom; }
    int32_t SpanLow(const CZR_NuboTilingData_Tile* t) const { return vertical ? t->top : t->left; }
    int32_t SpanHigh(const CZR_NuboTilingData_Tile* t) const { return vertical ? t->bottom : t->right; }
    // Strict comparisons, so tiles that only meet at a corner do not overlap: spans 0..10 and
    // 10..20 fail because 10 < 10 is false.
    bool Overlaps(const CZR_NuboTilingData_Tile* t, const CZR_NuboTilingData_Tile* other) const
    {
        return SpanLow(t) < SpanHigh(other) && SpanLow(other) < SpanHigh(t);
    }
    void SortBySpan(TileList& list) const
    {
        // Tiles that start at the same place keep their order in the layout, so the result does
        // not vary between calls.
        std::stable_sort(list.begin(), list.end(),
                         [this](const CZR_NuboTilingData_Tile* a, const CZR_NuboTilingData_Tile* b) {
                             return SpanLow(a) < SpanLow(b);
                         });
    }
};

// The run of touching tiles of a sorted list around the entries first..last: going back from
// first while each tile ends where the one kept after it starts, and on from last likewise.
TileList TouchingRun(const EdgeAxis& axis, const TileList& sorted, size_t first, size_t last)
{
    size_t from = first;
    while (from > 0 && axis.SpanHigh(sorted[from - 1]) == axis.SpanLow(sorted[from]))
        --from;
    size_t to = last;
    while (to + 1 < sorted.size() && axis.SpanLow(sorted[to + 1]) == axis.SpanHigh(sorted[to]))
        ++to;
    return TileList(sorted.begin() + static_cast<std::ptrdiff_t>(from),
                    sorted.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

// Cuts both runs to their largest common stretch; false when one of them empties.
bool AlignRuns(const EdgeAxis& axis, TileList& a, TileList& b)
{
    // The run that starts earlier loses its first tile until both start together. With a = 0..10,
    // 10..20, 20..30 and b = 5..20, 20..30, a drops 0..10, b drops 5..20, a drops 10..20, and both
    // are left with 20..30. The second loop does the same from the far end.
    while (!a.empty() && !b.empty() && axis.SpanLow(a.front()) != axis.SpanLow(b.front())) {
        TileList& higher = axis.SpanLow(a.front()) < axis.SpanLow(b.front()) ? a : b;
        higher.erase(higher.begin());
    }
    while (!a.empty() && !b.empty() && axis.SpanHigh(a.back()) != axis.SpanHigh(b.back())) {
        TileList& lower = axis.SpanHigh(a.back()) > axis.SpanHigh(b.back()) ? a : b;
        lower.pop_back();
    }
    return !a.empty() && !b.empty();
}

// Grows two sides, each a stretch of its run, until their ends coincide; false when a run has no
// tile left to take.
bool CloseSides(const EdgeAxis& axis, const TileList& runA, size_t& firstA, size_t& lastA, const TileList& runB,
                size_t& firstB, size_t& lastB)
{
    // Works the opposite way to AlignRuns: it starts from a few tiles and takes in more. The side
    // that starts later steps back one tile at a time. Each step only lowers an index, so the loop
    // ends with a match or at the start of a run.
    while (axis.SpanLow(runA[firstA]) != axis.SpanLow(runB[firstB])) {
        if (axis.SpanLow(runA[firstA]) > axis.SpanLow(runB[firstB])) {
            if (firstA == 0)
                return false;
            --firstA;
        } else {
            if (firstB == 0)
                return false;
            --firstB;
        }
    }
    // The shorter side takes its next tile. If A holds 0..10 of a run 0..10, 10..20 and B holds
    // 0..20, lastA moves on by one and both end at 20. On failure the indices stay partly moved,
    // so the caller must not use them.
    while (axis.SpanHigh(runA[lastA]) != axis.SpanHigh(runB[lastB])) {
        if (axis.SpanHigh(runA[lastA]) < axis.SpanHigh(runB[lastB])) {
            if (lastA + 1 >= runA.size())
                return false;
            ++lastA;
        } else {
            if (lastB + 1 >= runB.size())
                return false;
            ++lastB;
        }
    }
    return true;
}

// Returns list.size() when the tile is absent, so the result must be checked before it is used as
// an index.
size_t IndexIn(const TileList& list, const CZR_NuboTilingData_Tile* tile)
{
    return static_cast<size_t>(std::find(list.begin(), list.end(), tile) - list.begin());
}

} // namespace

int32_t TileUnitsFromInches(double inches)
{
    if (std::isnan(inches))
        return 0;
    // Truncates toward zero, unlike RoundUnits, which serves the design bounds. Pointer positions,
    // margins, cell sizes and overlaps go through this function, so they share one conversion.
    const double units = std::trunc(inches * kUnitsPerInch);
    if (units <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (units >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(units);
}

// ---- Tiles and edge groups ---------------------------------------------------------------------

void CZR_NuboTilingData_Tile::GetCutRect(TileRect& out) const
{
    int64_t l = left;
    int64_t t = top;
    int64_t r = right;
    int64_t b = bottom;
    if (owner && owner->columnOverlapOn) {
        // The overlap is added in full on both sides, so two neighbours share twice that amount.
        // With an overlap of 50 units, tiles 0..1000 and 1000..2000 cut as -50..1050 and
        // 950..2050, a common strip of 100.
        const int64_t c = TileUnitsFromInches(owner->columnOverlap);
        l -= c;
        r += c;
    }
    if (owner && owner->rowOverlapOn) {
        const int64_t c = TileUnitsFromInches(owner->rowOverlap);
        t -= c;
        b += c;
    }
    out = {Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b)};
}

void TileEdgeGroup::AddLeft(CZR_NuboTilingData_Tile* tile)
{
    AddToSide(leftTiles, leftBox, tile);
}
void TileEdgeGroup::AddUpper(CZR_NuboTilingData_Tile* tile)
{
    AddToSide(upperTiles, upperBox, tile);
}
void TileEdgeGroup::AddRight(CZR_NuboTilingData_Tile* tile)
{
    AddToSide(rightTiles, rightBox, tile);
}
void TileEdgeGroup::AddLower(CZR_NuboTilingData_Tile* tile)
{
    AddToSide(lowerTiles, lowerBox, tile);
}

// Asks for tiles on both sides of the edge. A group for an outer border has one side only and
// fails this test, yet HitTestEdge returns it and MoveEdge accepts it.
bool TileEdgeGroup::IsValid() const
{
    if (IsHorizontal())
        return !upperTiles.empty() && !lowerTiles.empty();
    return !leftTiles.empty() && !rightTiles.empty();
}

// ---- The layout ----------------------------------------------------------------------------------

CZR_NuboTileLayout::~CZR_NuboTileLayout() = default;

// Leaves the layout with no tiles at all, not with one default tile. A rect has to be supplied,
// for example through SetSingleTile, before BuildTiles has an extent to divide.
void CZR_NuboTileLayout::Reset()
{
    dragGroup.reset();
    m_tiles.clear();
    margin = 0.1;
    columnMode = rowMode = kTileModeEven;
    columnCount = rowCount = 1;
    columnSize = rowSize = 1.0;
    columnOverlap = rowOverlap = 0.0;
    columnOverlapOn = rowOverlapOn = 0;
}

CZR_NuboTileLayout& CZR_NuboTileLayout::Assign(const CZR_NuboTileLayout& other)
{
    // Without this check, self-assignment would clear the very tiles that are about to be copied.
    if (&other == this)
        return *this;
    // The drag group is dropped and not copied, since the other layout's group names the other
    // layout's tiles. The copies made below belong to this layout, so GetCutRect reads the
    // overlaps from here.
    dragGroup.reset();
    m_tiles.clear();
    margin = other.margin;
    columnMode = other.columnMode;
    rowMode = other.rowMode;
    columnCount = other.columnCount;
    rowCount = other.rowCount;
    columnSize = other.columnSize;
    rowSize = other.rowSize;
    columnOverlap = other.columnOverlap;
    rowOverlap = other.rowOverlap;
    columnOverlapOn = other.columnOverlapOn;
    rowOverlapOn = other.rowOverlapOn;
    m_tiles.reserve(other.m_tiles.size());
    // The left-out state travels with the copy: the tiling dialog works on a copy, and its OK must
    // not bring back tiles the user left out.
    for (const auto& tile : other.m_tiles)
        AddTile(tile->Rect())->active = tile->active;
    return *this;
}

void CZR_NuboTileLayout::ClearTiles()
{
    // A drag group refers to tiles; it cannot outlive them.
    dragGroup.reset();
    m_tiles.clear();
}

// Builds a tile owned by this layout without putting it in m_tiles. SplitAt relies on that to
// collect its halves in a separate list.
std::unique_ptr<CZR_NuboTilingData_Tile> CZR_NuboTileLayout::NewTile(const TileRect& rect)
{
    auto tile = std::make_unique<CZR_NuboTilingData_Tile>();
    tile->left = rect.left;
    tile->top = rect.top;
    tile->right = rect.right;
    tile->bottom = rect.bottom;
    tile->owner = this;
    return tile;
}

// The returned pointer stays good while the list grows or is reordered, because the vector moves
// only the unique_ptrs. It dies when the tile is removed, split or cleared.
CZR_NuboTilingData_Tile* CZR_NuboTileLayout::AddTile(const TileRect& rect)
{
    m_tiles.push_back(NewTile(rect));
    return m_tiles.back().get();
}

bool CZR_NuboTileLayout::SetSingleTile(const TileRect& rect)
{
    ClearTiles();
    AddTile(rect);
    return true;
}

// Covers all tiles, whether active or not. With no tiles the result is the zero rect.
void CZR_NuboTileLayout::GetBounds(TileRect& out) const
{
    out = {};
    for (size_t i = 0; i < m_tiles.size(); ++i)
        out = i == 0 ? m_tiles[i]->Rect() : Union(out, m_tiles[i]->Rect());
}

// Replaces the tiles with a grid over the area they cover now. That area is known only from the
// tiles, so the bounds and divisions must be taken before ClearTiles. The new tiles do not take
// over the active state of the old ones.
void CZR_NuboTileLayout::BuildTiles()
{
    TileRect bounds;
    GetBounds(bounds);
    const int64_t width = int64_t(bounds.right) - bounds.left;
    const int64_t height = int64_t(bounds.bottom) - bounds.top;
    const Division columns = Divide(columnMode, columnCount, columnSize, width);
    const Division rows = Divide(rowMode, rowCount, rowSize, height);

    ClearTiles();
    const auto xs = Cells(columns, bounds.left, width);
    const auto ys = Cells(rows, bounds.top, height);
    if (xs.empty() || ys.empty())
        return;
    m_tiles.reserve(xs.size() * ys.size());
    // Row order, left to right, the remainder column last in each row and the remainder row last.
    for (const auto& [top, bottom] : ys)
        for (const auto& [left, right] : xs)
            AddTile({Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)});
}

// Brings the tiles in line with the design's box plus the margin, in one of three ways: leave
// them, shift them, or replace them with a single tile. It returns false only for a null page, so
// true does not mean that anything changed.
bool CZR_NuboTileLayout::FollowDesignBounds(const CZR_NuboPage* page)
{
    if (!page)
        return false;
    const int64_t reach = TileUnitsFromInches(margin);
    TileRect current;
    GetBounds(current);

    PathBox box;
    bool any = false;
    if (const CZR_NuboObjectRoot* root = page->GetRoot()) {
        for (const auto& child : root->GetChildren()) {
            const PathBox& childBox = child->GetCurveBox();
            // An object with a zero box has no extent to add; merging it would pull the design's
            // bounds to the origin.
            if (childBox.IsZero())
                continue;
            // The first box is copied and not merged, so the initial value of box cannot take part
            // in the bounds.
            if (any)
                box.Merge(childBox);
            else
                box = childBox;
            any = true;
        }
    }
    TileRect design{RoundUnits(box.minX), RoundUnits(box.minY), RoundUnits(box.maxX), RoundUnits(box.maxY)};
    // Both directions must be flat for the page to count as empty. A straight horizontal line has
    // a width and still goes through as a design.
    if (design.right == design.left && design.bottom == design.top) {
        // An empty page: the tiles cover the mat, and from then on without a margin.
        double matWidth = 0.0;
        double matHeight = 0.0;
        if (const CZR_NuboDocument* document = page->GetDocument())
            document->GetMatSize(matWidth, matHeight);
        design = {0, 0, RoundUnits(matWidth * kUnitsPerInch), RoundUnits(matHeight * kUnitsPerInch)};
        margin = 0.0;
    }
    const TileRect area{Clamp32(design.left - reach), Clamp32(design.top - reach), Clamp32(design.right + reach),
                        Clamp32(design.bottom + reach)};

    auto near = [](int32_t a, int32_t b) { return std::llabs(int64_t(a) - b) <= kEdgeReach; };
    if (near(area.left, current.left) && near(area.top, current.top) && near(area.right, current.right) &&
        near(area.bottom, current.bottom)) {
        // A layout without tiles has zero bounds, which can lie close to a tiny area. It must not
        // count as up to date, so it goes on to receive its single tile.
        if (!IsZero(current))
            return true;
    } else {
        const int64_t widthChange = (int64_t(area.right) - area.left) - (int64_t(current.right) - current.left);
        const int64_t heightChange = (int64_t(area.bottom) - area.top) - (int64_t(current.bottom) - current.top);
        // Only the size is compared, so splits, order and left-out tiles survive a move of any
        // distance. Bounds 0..1000 that become 300..1300 have a width change of 0 and every tile
        // shifts by 300.
        if (std::llabs(widthChange) < kEdgeReach && std::llabs(heightChange) < kEdgeReach) {
            // The design only moved: the tiles follow it as they are.
            const int64_t dx = int64_t(area.left) - current.left;
            const int64_t dy = int64_t(area.top) - current.top;
            for (auto& tile : m_tiles) {
                tile->left = Clamp32(tile->left + dx);
                tile->right = Clamp32(tile->right + dx);
                tile->top = Clamp32(tile->top + dy);
                tile->bottom = Clamp32(tile->bottom + dy);
            }
            return true;
        }
    }
    // The size has changed, or there was nothing to keep. Earlier splits are lost, but the modes
    // and counts stay, so a following BuildTiles can lay the grid over the new area.
    SetSingleTile(area);
    return true;
}

// Edges are inclusive on all four sides, so a point on a shared edge lies in both tiles and the
// earlier one in the list wins.
CZR_NuboTilingData_Tile* CZR_NuboTileLayout::FindTileAt(double x, double y) const
{
    const int32_t px = TileUnitsFromInches(x);
    const int32_t py = TileUnitsFromInches(y);
    for (const auto& tile : m_tiles)
        if (tile->left <= px && px <= tile->right && tile->top <= py && py <= tile->bottom)
            return tile.get();
    return nullptr;
}

// The argument to is an insertion point counted before the tile is taken out. Moving 1 to 4 erases
// index 1, inserts at 3, and puts the tile just before the one that was at index 4. Moving to from
// + 1 therefore changes nothing. Out-of-range targets are held to the ends, while a bad from is
// refused.
bool CZR_NuboTileLayout::MoveTile(long from, long to)
{
    const long count = static_cast<long>(m_tiles.size());
    if (from < 0 || from >= count)
        return false;
    if (to == from)
        return true;
    // The tile object itself survives the move, so pointers to it, such as those in a drag group,
    // remain usable.
    std::unique_ptr<CZR_NuboTilingData_Tile> tile = std::move(m_tiles[static_cast<size_t>(from)]);
    m_tiles.erase(m_tiles.begin() + from);
    long at = from < to ? to - 1 : to;
    at = std::clamp(at, 0L, static_cast<long>(m_tiles.size()));
    m_tiles.insert(m_tiles.begin() + at, std::move(tile));
    return true;
}

bool CZR_NuboTileLayout::SplitAt(double x, double y, int32_t kind)
{
    const bool horizontal = kind == kSplitAllHorizontal || kind == kSplitOneHorizontal;
    const bool all = kind == kSplitAllHorizontal || kind == kSplitAllVertical;
    if (!horizontal && kind != kSplitAllVertical && kind != kSplitOneVertical)
        return false;
    const int32_t px = TileUnitsFromInches(x);
    const int32_t py = TileUnitsFromInches(y);
    // The one-tile kinds need a tile under the point. The other kinds cut every tile that the line
    // crosses, and only one coordinate counts: y for a horizontal cut, x for a vertical one.
    CZR_NuboTilingData_Tile* only = all ? nullptr : FindTileAt(x, y);
    if (!all && !only)
        return false;

    std::vector<std::unique_ptr<CZR_NuboTilingData_Tile>> result;
    result.reserve(m_tiles.size() * 2);
    bool split = false;
    for (auto& tile : m_tiles) {
        const bool hit =
            all ? (horizontal ? tile->top <= py && py <= tile->bottom : tile->left <= px && px <= tile->right)
                : tile.get() == only;
        if (!hit) {
            result.push_back(std::move(tile));
            continue;
        }
        split = true;
        TileRect first = tile->Rect();
        TileRect second = first;
        if (horizontal) {
            // Both halves share the cut coordinate, so no gap opens between them: a tile from 0 to
            // 100 cut at 40 gives 0..40 and 40..100. They take the old tile's place in the list,
            // upper or left half first.
            first.bottom = py;
            second.top = py;
        } else {
            first.right = px;
            second.left = px;
        }
        // The halves are new tiles; the tile they replace goes with the old list.
        for (const TileRect& half : {first, second})
            result.push_back(NewTile(half));
    }
    if (!split) {
        // The loop has moved the tiles out of m_tiles, so even the failure path has to put them
        // back.
        m_tiles = std::move(result); // every tile, as it was
        return false;
    }
    // The split tiles are destroyed by the assignment below, and the drag group may still name
    // them. Only the mode of the axis that was cut becomes custom.
    dragGroup.reset();
    m_tiles = std::move(result);
    if (horizontal)
        rowMode = kTileModeCustom;
    else
        columnMode = kTileModeCustom;
    return true;
}

// Removes a tile by letting the neighbours on one side grow over its area. If no side fits, it
// returns false and changes nothing; the last remaining tile has no neighbours and so cannot be
// removed.
bool CZR_NuboTileLayout::RemoveTile(CZR_NuboTilingData_Tile* tile)
{
    auto found = std::find_if(m_tiles.begin(), m_tiles.end(), [tile](const auto& t) { return t.get() == tile; });
    if (!tile || found == m_tiles.end())
        return false;
    const TileRect t = tile->Rect();

    // Above, below, left, right: the neighbours along one side that exactly cover it.
    struct Side {
        EdgeAxis axis;
        bool before; // the neighbours lie above or left of the tile
    };
    // The order decides which neighbours grow when several sides would fit: above, below, left,
    // then right.
    const Side sides[] = {{{false}, true}, {{false}, false}, {{true}, true}, {{true}, false}};
    for (const Side& side : sides) {
        const EdgeAxis& axis = side.axis;
        const int32_t edge = side.before ? axis.Low(tile) : axis.High(tile);
        TileList neighbours;
        for (const auto& other : m_tiles) {
            if (other.get() == tile)
                continue;
            const int32_t facing = side.before ? axis.High(other.get()) : axis.Low(other.get());
            if (facing == edge && axis.Overlaps(other.get(), tile))
                neighbours.push_back(other.get());
        }
        axis.SortBySpan(neighbours);
        // The neighbours must begin and end exactly with the tile. For a tile spanning 0..100,
        // neighbours 0..40 and 40..100 qualify. A single neighbour 0..150 does not, since growing
        // it would also cover ground from 100 to 150.
        if (neighbours.empty() || axis.SpanLow(neighbours.front()) != axis.SpanLow(tile) ||
            axis.SpanHigh(neighbours.back()) != axis.SpanHigh(tile))
            continue;
        // Each neighbour's facing edge moves to the tile's far edge. A neighbour above takes the
        // tile's bottom, for example.
        for (CZR_NuboTilingData_Tile* n : neighbours) {
            if (axis.vertical)
                (side.before ? n->right : n->left) = side.before ? t.right : t.left;
            else
                (side.before ? n->bottom : n->top) = side.before ? t.bottom : t.top;
        }
        dragGroup.reset();
        m_tiles.erase(found);
        columnMode = rowMode = kTileModeCustom;
        return true;
    }
    return false;
}

// Finds the first tile in list order with an edge near the point and returns the group that would
// move with it. The result is null when no edge is near, or when BuildEdgeGroup cannot close the
// two sides.
std::unique_ptr<TileEdgeGroup> CZR_NuboTileLayout::HitTestEdge(double x, double y, uint32_t toolFlags) const
{
    const int64_t px = TileUnitsFromInches(x);
    const int64_t py = TileUnitsFromInches(y);
    for (const auto& t : m_tiles) {
        const bool inX = t->left <= px && px <= t->right;
        const bool inY = t->top <= py && py <= t->bottom;
        int edge = -1;
        // Top and bottom are tried before left and right, so near a corner the horizontal edge
        // wins. The point may be off the edge by less than kEdgeReach, but along the edge it must
        // lie within the tile.
        if (std::llabs(t->top - py) < kEdgeReach && inX)
            edge = 0;
        else if (std::llabs(t->bottom - py) < kEdgeReach && inX)
            edge = 1;
        else if (std::llabs(t->left - px) < kEdgeReach && inY)
            edge = 2;
        else if (std::llabs(t->right - px) < kEdgeReach && inY)
            edge = 3;
        if (edge < 0)
            continue;
        uint32_t flags = toolFlags;
        // The tool's flags may name the other direction. The edge that was hit decides, so a
        // vertical line flag on a top or bottom edge becomes the horizontal one, and line stays
        // line while extended stays extended.
        if (edge <= 1) {
            if (flags & kEdgeVerticalLine)
                flags = (flags & ~kEdgeVerticalLine) | kEdgeHorizontalLine;
            if (flags & kEdgeVerticalExtended)
                flags = (flags & ~kEdgeVerticalExtended) | kEdgeHorizontalExtended;
        } else {
            if (flags & kEdgeHorizontalLine)
                flags = (flags & ~kEdgeHorizontalLine) | kEdgeVerticalLine;
            if (flags & kEdgeHorizontalExtended)
                flags = (flags & ~kEdgeHorizontalExtended) | kEdgeVerticalExtended;
        }
        return BuildEdgeGroup(t.get(), edge, flags);
    }
    return nullptr;
}

// edge: 0 top, 1 bottom, 2 left, 3 right of tile.
std::unique_ptr<TileEdgeGroup> CZR_NuboTileLayout::BuildEdgeGroup(CZR_NuboTilingData_Tile* tile, int edge,
                                                                  uint32_t flags) const
{
    const EdgeAxis axis{edge >= 2};
    const bool lowEdge = edge == 0 || edge == 2; // the tile's top or left edge
    const int32_t at = lowEdge ? axis.Low(tile) : axis.High(tile);
    const uint32_t lineMode = axis.vertical ? kEdgeVerticalLine : kEdgeHorizontalLine;
    const uint32_t extendedMode = axis.vertical ? kEdgeVerticalExtended : kEdgeHorizontalExtended;

    TileList own;
    TileList other;
    // Own collects tiles with the same kind of edge at this coordinate, the hit tile among them.
    // Other collects those whose opposite edge lies there. For a left edge at 500, own holds tiles
    // with left 500 and other holds tiles with right 500.
    for (const auto& t : m_tiles) {
        if ((lowEdge ? axis.Low(t.get()) : axis.High(t.get())) == at)
            own.push_back(t.get());
        if ((lowEdge ? axis.High(t.get()) : axis.Low(t.get())) == at)
            other.push_back(t.get());
    }
    axis.SortBySpan(other);
    // The start value other.size() marks that nothing across overlaps the tile; the border test
    // below depends on it.
    size_t firstP = other.size();
    size_t lastP = 0;
    for (size_t i = 0; i < other.size(); ++i) {
        if (axis.Overlaps(other[i], tile)) {
            firstP = std::min(firstP, i);
            lastP = i;
        }
    }

    // Fills the group: the side before the edge (left or above) and the side after it.
    auto group = std::make_unique<TileEdgeGroup>();
    auto fill = [&](const TileList& ownSide, const TileList& otherSide, uint32_t mode) {
        group->mode = mode;
        // A tile hit on its top or left edge lies after that edge, so its own side goes to lower
        // or right. Hit on its bottom or right edge, it goes to upper or left.
        const TileList& before = lowEdge ? otherSide : ownSide;
        const TileList& after = lowEdge ? ownSide : otherSide;
        for (CZR_NuboTilingData_Tile* t : before)
            axis.vertical ? group->AddLeft(t) : group->AddUpper(t);
        for (CZR_NuboTilingData_Tile* t : after)
            axis.vertical ? group->AddRight(t) : group->AddLower(t);
    };

    if (firstP == other.size()) {
        // Nothing across: the edge is an outer border, and only the own side moves.
        fill(own, {}, lineMode);
        return group;
    }
    // Both sides are cut down to unbroken runs, so tiles on the same coordinate beyond a gap are
    // left alone.
    const TileList otherRun = TouchingRun(axis, other, firstP, lastP);
    axis.SortBySpan(own);
    const size_t tileAt = IndexIn(own, tile);
    const TileList ownRun = TouchingRun(axis, own, tileAt, tileAt);

    if (flags & lineMode) {
        TileRect bounds;
        GetBounds(bounds);
        const int64_t extent =
            axis.vertical ? int64_t(bounds.bottom) - bounds.top : int64_t(bounds.right) - bounds.left;
        // The run across spans the whole layout, so the line goes from border to border and both
        // runs are taken without trimming.
        if (extent == int64_t(axis.SpanHigh(otherRun.back())) - axis.SpanLow(otherRun.front())) {
            fill(ownRun, otherRun, lineMode);
            return group;
        }
        TileList ownAligned = ownRun;
        TileList otherAligned = otherRun;
        if (AlignRuns(axis, ownAligned, otherAligned)) {
            fill(ownAligned, otherAligned, lineMode);
            if (group->IsValid())
                return group;
            // The fill above added to this group, and the add methods only append. The extended
            // fill must start from an empty one.
            group = std::make_unique<TileEdgeGroup>();
        }
    }

    // Extended mode, and line mode when the runs have no common stretch, start from the hit tile
    // and the tiles it overlaps, then grow just until both sides end together. Moving sides with
    // unequal ends would leave gaps or overlaps.
    size_t ownFirst = IndexIn(ownRun, tile);
    size_t ownLast = ownFirst;
    size_t otherFirst = IndexIn(otherRun, other[firstP]);
    size_t otherLast = IndexIn(otherRun, other[lastP]);
    if (ownFirst >= ownRun.size() || otherFirst >= otherRun.size() || otherLast >= otherRun.size() ||
        !CloseSides(axis, ownRun, ownFirst, ownLast, otherRun, otherFirst, otherLast))
        return nullptr;
    fill(TileList(ownRun.begin() + static_cast<std::ptrdiff_t>(ownFirst),
                  ownRun.begin() + static_cast<std::ptrdiff_t>(ownLast) + 1),
         TileList(otherRun.begin() + static_cast<std::ptrdiff_t>(otherFirst),
                  otherRun.begin() + static_cast<std::ptrdiff_t>(otherLast) + 1),
         extendedMode);
    return group;
}

// Moves an edge to the given point, reading only y for a horizontal edge and only x for a vertical
// one. On false no tile has changed. On true for a border of a regular layout, all tiles are new
// objects and older tile pointers are dead.
bool CZR_NuboTileLayout::MoveEdge(double x, double y, const TileEdgeGroup* group)
{
    if (!group)
        return false;
    // A group made before the tiles changed may name tiles that are gone.
    std::unordered_set<const CZR_NuboTilingData_Tile*> mine;
    mine.reserve(m_tiles.size());
    for (const auto& tile : m_tiles)
        mine.insert(tile.get());
    // Only the addresses are compared and no tile is read, because a stale pointer must not be
    // followed.
    for (const TileList* list : {&group->leftTiles, &group->rightTiles, &group->upperTiles, &group->lowerTiles})
        for (const CZR_NuboTilingData_Tile* tile : *list)
            if (!mine.count(tile))
                return false;

    const bool horizontal = group->IsHorizontal();
    if (!horizontal && group->mode != kEdgeVerticalLine && group->mode != kEdgeVerticalExtended)
        return false;
    const int32_t to = horizontal ? TileUnitsFromInches(y) : TileUnitsFromInches(x);
    const TileList& before = horizontal ? group->upperTiles : group->leftTiles;
    const TileList& after = horizontal ? group->lowerTiles : group->rightTiles;
    if (before.empty() && after.empty())
        return false;

    if ((before.empty() || after.empty()) && IsRegular()) {
        // A border of a regular layout: the grid is laid again over the new bounds.
        TileRect bounds;
        GetBounds(bounds);
        if (horizontal)
            (before.empty() ? bounds.top : bounds.bottom) = to;
        else
            (before.empty() ? bounds.left : bounds.right) = to;
        // A border dragged past the opposite one turns the area over: with bounds 0..100, the left
        // border dropped at 150 gives 150..100, which is swapped to 100..150.
        if (bounds.left > bounds.right)
            std::swap(bounds.left, bounds.right);
        if (bounds.top > bounds.bottom)
            std::swap(bounds.top, bounds.bottom);
        // This clears the drag group. If the caller passed that very group, then group, before and
        // after are gone from here on, which is why the new bounds are worked out first.
        SetSingleTile(bounds);
        BuildTiles();
        return true;
    }

    // Every moved tile keeps a positive size: the edge stays inside the far edges of all of them,
    // not only inside the sides' boxes, whose far edges belong to the largest tile.
    const EdgeAxis axis{!horizontal};
    // Both loops check before any edge is written, so a refused move leaves no half-moved tiles.
    // With left edges at 0 and 30 on the left side, a target of 30 or less is refused.
    for (const CZR_NuboTilingData_Tile* tile : before)
        if (to <= axis.Low(tile))
            return false;
    for (const CZR_NuboTilingData_Tile* tile : after)
        if (to >= axis.High(tile))
            return false;
    for (CZR_NuboTilingData_Tile* tile : before)
        (horizontal ? tile->bottom : tile->right) = to;
    for (CZR_NuboTilingData_Tile* tile : after)
        (horizontal ? tile->top : tile->left) = to;
    // The tiles no longer follow from counts or sizes. Both modes become custom, and a later
    // BuildTiles would merge everything into one tile unless a mode is set again.
    columnMode = rowMode = kTileModeCustom;
    return true;
}
