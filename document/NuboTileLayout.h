#pragma once
// The tiling of a page: a list of rectangles that together cover a design larger than the mat or
// media, each cut on its own. The layout starts as a grid of columns and rows (each either an even
// count or a fixed size) and can then be edited freely: split along a line, edges dragged, tiles
// merged into their neighbours, reordered or left out. Every page embeds one; the tiling dialog and
// its preview edit a copy, the cut job cuts each active tile grown by the overlaps, and the project
// files store it.
//
// Tile rectangles are integers in document units (96 per inch); the operations that take a point
// take it in inches. Used on the user-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboPage;
class CZR_NuboTileLayout;

// Column and row modes.
constexpr int32_t kTileModeEven = 0;
constexpr int32_t kTileModeFixed = 1;
constexpr int32_t kTileModeCustom = 2;

// Kinds of CZR_NuboTileLayout::SplitAt.
constexpr int32_t kSplitAllHorizontal = 0;
constexpr int32_t kSplitOneHorizontal = 1;
constexpr int32_t kSplitAllVertical = 3;
constexpr int32_t kSplitOneVertical = 7;

// Tool flags of CZR_NuboTileLayout::HitTestEdge, and the modes of the groups it makes.
constexpr uint32_t kEdgeHorizontalLine = 1; // a horizontal edge, as a whole line or an aligned group
constexpr uint32_t kEdgeHorizontalExtended = 2;
constexpr uint32_t kEdgeVerticalLine = 4;
constexpr uint32_t kEdgeVerticalExtended = 8;
constexpr uint32_t kEdgeAnyTool = 0xFFFF; // hovering: any edge, for the cursor

// A rectangle of tile units: left, top, right, bottom.
struct TileRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const TileRect&) const = default;
};

class CZR_NuboTilingData_Tile {
public:
    // The tile's rectangle grown by its owner's overlaps that are switched on.
    void GetCutRect(TileRect& out) const;
    TileRect Rect() const { return {left, top, right, bottom}; }

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t active = 1; // 1 cut, 0 left out
    CZR_NuboTileLayout* owner = nullptr;
};

// The tiles whose edges move together when one edge is dragged. The lists refer to tiles of the
// layout that made the group; a group is used only while the layout's tiles stay as they were.
struct TileEdgeGroup {
    uint32_t mode = 0; // one of the kEdge* values
    std::vector<CZR_NuboTilingData_Tile*> leftTiles; // right edges on a vertical edge
    std::vector<CZR_NuboTilingData_Tile*> upperTiles; // bottom edges on a horizontal edge
    std::vector<CZR_NuboTilingData_Tile*> rightTiles; // left edges on a vertical edge
    std::vector<CZR_NuboTilingData_Tile*> lowerTiles; // top edges on a horizontal edge
    TileRect leftBox;
    TileRect rightBox;
    TileRect upperBox;
    TileRect lowerBox;

    // Appends the tile unless it is listed already, widening the list's box.
    void AddLeft(CZR_NuboTilingData_Tile* tile);
    void AddUpper(CZR_NuboTilingData_Tile* tile);
    void AddRight(CZR_NuboTilingData_Tile* tile);
    void AddLower(CZR_NuboTilingData_Tile* tile);
    bool IsHorizontal() const { return mode == kEdgeHorizontalLine || mode == kEdgeHorizontalExtended; }
    // Both sides of the edge hold tiles.
    bool IsValid() const;
};

class CZR_NuboTileLayout {
public:
    // The largest column or row count a grid gets; larger counts are cut to it.
    static constexpr int32_t kMaxGridCount = 1000;
    // Within this distance (units) a point is on an edge, and a design counts as not moved.
    static constexpr int32_t kEdgeReach = 5;
    // A fixed-size remainder narrower than this widens the other columns instead.
    static constexpr int32_t kSmallestRemainder = 11;

    CZR_NuboTileLayout() { Reset(); }
    ~CZR_NuboTileLayout();
    CZR_NuboTileLayout(const CZR_NuboTileLayout&) = delete;
    CZR_NuboTileLayout& operator=(const CZR_NuboTileLayout&) = delete;

    // No tiles, no drag group; margin 0.1 in, both modes even with one column and one row of
    // 1.0 in, overlaps 0 and off.
    void Reset();
    // Copies the settings and the tiles (with their left-out state) of other.
    CZR_NuboTileLayout& Assign(const CZR_NuboTileLayout& other);
    void ClearTiles();
    // One tile with the rectangle in place of all others. True.
    bool SetSingleTile(const TileRect& rect);
    // The union of all tiles; all zero without tiles.
    void GetBounds(TileRect& out) const;
    // Divides the area the tiles cover into the grid of the modes, counts and sizes.
    void BuildTiles();
    // Keeps the tiles over the page's design (or its mat when the page is empty): a design that
    // only moved takes its tiles along; one that changed size gets one tile over it. False only
    // for no page.
    bool FollowDesignBounds(const CZR_NuboPage* page);
    CZR_NuboTilingData_Tile* FindTileAt(double x, double y) const;
    bool MoveTile(long from, long to);
    // kSplit* kinds; true when a tile was split.
    bool SplitAt(double x, double y, int32_t kind);
    // Merges the tile into the neighbours that exactly cover one of its sides; false when none do.
    bool RemoveTile(CZR_NuboTilingData_Tile* tile);
    // The group of the edge under the point, owned by the caller; none when no edge is there or
    // no group can be closed around it.
    std::unique_ptr<TileEdgeGroup> HitTestEdge(double x, double y, uint32_t toolFlags) const;
    // Moves the group's edge to the point; a border of a regular layout rebuilds the grid.
    bool MoveEdge(double x, double y, const TileEdgeGroup* group);

    // Appends a tile (active, owned by this layout) and returns it.
    CZR_NuboTilingData_Tile* AddTile(const TileRect& rect);
    const std::vector<std::unique_ptr<CZR_NuboTilingData_Tile>>& GetTiles() const { return m_tiles; }
    size_t GetTileCount() const { return m_tiles.size(); }
    CZR_NuboTilingData_Tile* GetTile(size_t index) const
    {
        return index < m_tiles.size() ? m_tiles[index].get() : nullptr;
    }
    // A regular layout has at least one axis in even or fixed mode.
    bool IsRegular() const
    {
        return columnMode == kTileModeEven || columnMode == kTileModeFixed || rowMode == kTileModeEven ||
               rowMode == kTileModeFixed;
    }

    // The group of the edge being dragged in the tiling preview.
    std::unique_ptr<TileEdgeGroup> dragGroup;
    double margin = 0.1; // inches, around the design's bounds
    int32_t columnMode = kTileModeEven;
    int32_t rowMode = kTileModeEven;
    int32_t columnCount = 1;
    int32_t rowCount = 1;
    double columnSize = 1.0; // inches
    double rowSize = 1.0;
    double columnOverlap = 0.0; // inches, left and right of each tile when cutting
    double rowOverlap = 0.0; // inches, above and below
    uint8_t columnOverlapOn = 0;
    uint8_t rowOverlapOn = 0;

private:
    // A new active tile of this layout, not yet in its list.
    std::unique_ptr<CZR_NuboTilingData_Tile> NewTile(const TileRect& rect);
    std::unique_ptr<TileEdgeGroup> BuildEdgeGroup(CZR_NuboTilingData_Tile* tile, int edge, uint32_t flags) const;

    std::vector<std::unique_ptr<CZR_NuboTilingData_Tile>> m_tiles;
};

// Inches to tile units: times 96, truncated toward zero, held to the 32-bit range (not a number
// gives 0).
int32_t TileUnitsFromInches(double inches);
