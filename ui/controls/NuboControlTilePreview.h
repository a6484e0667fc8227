#pragma once
// The tile previews: the design fitted into the control with the page's tile layout over it.
//
// CZR_NuboControlTilePreview is the tiling dialog's editor: a press near a tile edge drags that
// edge; elsewhere a press and release split the tiles along a horizontal or vertical line (by the
// dialog's tool), and tool 4 merges the tile under the press into its neighbours. While a button is
// held a guide line follows the pointer. CZR_NuboControlCutTilePreview is the cut dialog's: a press
// on a tile switches whether it is cut and fires the tile event.
//
// Both keep the fitted design in a cache surface, so a change of the tiles redraws only the tile
// layer. User-interface thread only.

#include "core/Event.h"
#include "ui/controls/NuboControlObjectPreview.h"

#include <cstdint>

class CZR_NuboDocument;
class CZR_NuboTileLayout;
class CZR_NuboTilingData_Tile;

// What the tiling editor asks of the tiling dialog.
class TilePreviewHost {
public:
    // 0 to 4: split all horizontally, one horizontally, all vertically, one vertically, merge.
    virtual int GetToolMode() = 0;
    virtual CZR_NuboTileLayout* GetTileLayout() = 0;
    // The layout changed: the dialog shows its column and row choices again.
    virtual void UpdateTileChoices() = 0;

protected:
    ~TilePreviewHost() = default;
};

class CZR_NuboControlTilePreview : public CZR_NuboControlObjectPreview {
public:
    enum State { kIdle = 0, kSplitting = 1, kDraggingEdge = 2, kOverHorizontalEdge = 3, kOverVerticalEdge = 4 };

    explicit CZR_NuboControlTilePreview(TilePreviewHost* host);
    ~CZR_NuboControlTilePreview() override;

    bool OnAttached() override;
    void Blit() override;
    bool OnLButtonDown(int x, int y) override;
    bool OnLButtonUp(int x, int y) override;
    bool OnMouseMove(int x, int y, WPARAM keys) override;
    void Relayout() override;
    void ResizeSurface(int width, int height) override;
    void DrawObjects(int32_t mode) override;
    void DrawOverlay() override;
    // The cached design with the tiles drawn anew over it, shown.
    void RedrawTiles();
    // The guide line while a button is held: true horizontal, false vertical; only in states 1, 2.
    bool GuideIsHorizontal() const;

    int GetState() const { return m_state; }
    CZR_NuboTileLayout* GetLayout() const { return m_layout; }
    const CZR_NuboGraphicsContext& GetCache() const { return m_cache; }

protected:
    // Binds the renderer to the layout, so the fit covers the tiles' area.
    void BindLayout(CZR_NuboTileLayout* layout);

    CZR_NuboGraphicsContext m_cache;
    int32_t m_state = kIdle;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    CursorRecord m_cursorWE;
    CursorRecord m_cursorNS;
    TilePreviewHost* m_host = nullptr;
    CZR_NuboTileLayout* m_layout = nullptr;
};

class CZR_NuboControlCutTilePreview : public CZR_NuboControlTilePreview {
public:
    // document: the cut dialog's; its current page gives the tile layout.
    explicit CZR_NuboControlCutTilePreview(CZR_NuboDocument* document);
    ~CZR_NuboControlCutTilePreview() override;

    bool OnAttached() override;
    bool OnLButtonDown(int x, int y) override;
    bool OnLButtonUp(int, int) override { return false; }
    bool OnMouseMove(int, int, WPARAM) override { return false; }

    // Fired after every press with the tile switched, or none.
    TZR_Event<CZR_NuboTilingData_Tile*> tileEvent;

private:
    CZR_NuboDocument* m_document = nullptr;
};
