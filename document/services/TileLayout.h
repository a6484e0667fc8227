#pragma once
// The tiling record every page carries: how the cut preparation splits a page that is larger
// than the mat into mat-sized tiles. The cut preparation edits the tiles; the page only resets
// and keeps the record, and the preview and export code read it.

#include <algorithm>
#include <cstdint>
#include <vector>

class CZR_NuboTileLayout;

// One tile, in document units.
struct CZR_NuboTile {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t flag = 0;
    CZR_NuboTileLayout* layout = nullptr; // not owned
};

class CZR_NuboTileLayout {
public:
    CZR_NuboTileLayout() { Reset(); }
    // Deletes the tiles and restores the defaults.
    void Reset()
    {
        tiles.clear();
        overlapX = 0.0;
        overlapY = 0.0;
        useOverlapX = false;
        useOverlapY = false;
    }
    // The union of all tiles; all zero without tiles.
    void GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
    {
        left = top = right = bottom = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const CZR_NuboTile& tile = tiles[i];
            left = i == 0 ? tile.left : std::min(left, tile.left);
            top = i == 0 ? tile.top : std::min(top, tile.top);
            right = i == 0 ? tile.right : std::max(right, tile.right);
            bottom = i == 0 ? tile.bottom : std::max(bottom, tile.bottom);
        }
    }

    std::vector<CZR_NuboTile> tiles;
    double overlapX = 0.0; // inches
    double overlapY = 0.0;
    bool useOverlapX = false;
    bool useOverlapY = false;
};
