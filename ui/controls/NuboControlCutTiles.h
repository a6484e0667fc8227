#pragma once
// The tile list of the cut dialog's Tiles pane: one 80-pixel row per tile in cutting order, with a
// check icon while the tile is cut, a thumbnail of what the tile holds and its size in inches. A
// press in the check column switches the tile; a press elsewhere makes it the current tile; a row
// dragged to another gap changes the cutting order. The list is the content of a scroll view that
// scrolls it by rows; it reads the tiles at every render and keeps no copy.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "platform/window/IconHandle.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>
#include <string>

class CZR_NuboPage;
class CZR_NuboTileLayout;
class CZR_NuboTilingData_Tile;

// What the list asks of the Tiles pane.
class CutTilesHost {
public:
    // The page whose tiles are listed and whose layers fill the thumbnails; none: an empty list.
    virtual CZR_NuboPage* GetTilePage() = 0;
    // The tile preview draws its tile layer again (a tile was switched or made current).
    virtual void RedrawPreviewTiles() = 0;

protected:
    ~CutTilesHost() = default;
};

// "12.00 x 6.00 inch": the tile's own size, without overlaps.
std::u16string TileSizeLabel(const CZR_NuboTilingData_Tile& tile);

class CZR_NuboControlCutTiles : public CZR_ControlScrollViewContent {
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kBufferWidth = 200;
    static constexpr int kCheckLeft = 4;
    static constexpr int kCheckRight = 20;
    static constexpr int kContentX = 30;
    static constexpr int kDragThreshold = 5;

    explicit CZR_NuboControlCutTiles(CutTilesHost* host);
    ~CZR_NuboControlCutTiles() override;

    bool OnAttached() override;
    // Only stores whether presses are taken; the window stays enabled. True.
    bool Enable(bool enable) override;
    void Render();
    void RedrawNow();
    void UpdateScrollRange();
    // (200, tiles): rows.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;

    bool OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnMouseUp();
    // The tile of the row under client y; none below the last.
    CZR_NuboTilingData_Tile* TileAt(int y);

    CZR_NuboTilingData_Tile* GetCurrentTile() const { return m_current; }
    void SetOverlayFlag(int flag) { m_overlayFlag = flag; }
    int GetDragState() const { return m_dragState; }
    int GetTargetGap() const { return m_target; }
    const CZR_NuboGraphicsContext& GetBackBuffer() const { return m_back; }

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    CZR_NuboTileLayout* Layout() const;
    int FirstVisibleRow();
    void DrawTileRow(const CZR_NuboTilingData_Tile& tile, const RECT& rect);
    void DropRow();

    CZR_NuboGraphicsContext m_back;
    CZR_NuboGraphicsContext m_overlay;
    int32_t m_bufferHeight = 0;
    int32_t m_contentHeight = 0;
    IconHandle m_check;
    bool m_inputEnabled = true;
    int32_t m_lastCount = 0;
    int32_t m_overlayFlag = 0;
    CutTilesHost* m_host = nullptr;
    CZR_NuboTilingData_Tile* m_current = nullptr;
    int32_t m_source = 0;
    int32_t m_target = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_dragState = 0;
};
