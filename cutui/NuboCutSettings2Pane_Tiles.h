#pragma once
// The "Tiles" tab of "Cut Settings": cut a design larger than the mat as tiles, choose which tiles
// are cut and open the tiling editor. The tiles belong to the current page's tile layout; the
// choice to cut tiles at all is kept for the program run and reaches the cut job on a save. The
// tile list and the tile preview show the same tiles: a tile switched in one is redrawn in the other.

#include "document/NuboObject.h"
#include "ui/controls/NuboControlCutTiles.h"
#include "ui/controls/NuboControlTilePreview.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboCutSettings2Dialog;
class CZR_NuboPage;
class CZR_NuboTileLayout;

inline constexpr unsigned kCutTilesTemplate = 649;

class CZR_NuboCutSettings2Pane_Tiles : public CZR_Dialog, public CutTilesHost {
public:
    static constexpr int kCutTilesItem = 1869;
    static constexpr int kCheckAllItem = 1870;
    static constexpr int kTileListItem = 1871;
    static constexpr int kTilePreviewItem = 1872;
    static constexpr int kEditTilesItem = 1873;
    static constexpr int kScrollItem = 1879;

    explicit CZR_NuboCutSettings2Pane_Tiles(CZR_NuboCutSettings2Dialog* owner);
    ~CZR_NuboCutSettings2Pane_Tiles() override;

    bool AttachControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // A wheel turn over the pane or the tile list scrolls the list by one row; the message goes on.
    bool OnMouseWheel(int delta, const DialogMessage& message) override;
    void OnCutTilesClicked();
    void OnCheckAllClicked();
    void OnEditTiles();
    // The tile preview shows the tiles again over its cached design.
    void RedrawTilePreview();
    // The tile list and the tile preview show the tiles again, as they are now.
    void RedrawTiles();

    // What the tile list asks of the pane: the dialog's current page, and the preview redrawn.
    CZR_NuboPage* GetTilePage() override;
    void RedrawPreviewTiles() override { RedrawTilePreview(); }

    CZR_NuboControlCutTiles& GetTileList() { return m_tileList; }
    CZR_NuboControlCutTilePreview& GetTilePreview() { return *m_tilePreview; }

    // "Cut Tiles" as last clicked, for every cut dialog of this program run.
    static bool& CutTiles();

    CZR_ControlCheckBox cutTiles, checkAll;
    CZR_ControlButton editTiles;
    CZR_ControlScrollBar scrollBar;

private:
    CZR_NuboTileLayout* Layout() const;
    void ShowTileControls(bool show);

    CZR_NuboCutSettings2Dialog* m_owner;
    CZR_NuboControlCutTiles m_tileList{this};
    CZR_ControlScrollView m_tileListView;
    std::unique_ptr<CZR_NuboControlCutTilePreview> m_tilePreview;
    // What the tile preview draws: the page's layers, as of the last load.
    NuboObjectList m_previewObjects;
};
