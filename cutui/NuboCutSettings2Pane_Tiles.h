#pragma once
// The "Tiles" tab of "Cut Settings": cut a design larger than the mat as tiles, choose which tiles
// are cut and open the tiling editor. The tiles belong to the current page's tile layout; the
// choice to cut tiles at all is kept for the program run and reaches the cut job on a save.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutSettings2Dialog;
class CZR_NuboTileLayout;

inline constexpr unsigned kCutTilesTemplate = 649;

class CZR_NuboCutSettings2Pane_Tiles : public CZR_Dialog {
public:
    static constexpr int kCutTilesItem = 1869;
    static constexpr int kCheckAllItem = 1870;
    static constexpr int kTileListItem = 1871;
    static constexpr int kTilePreviewItem = 1872;
    static constexpr int kEditTilesItem = 1873;
    static constexpr int kScrollItem = 1879;

    explicit CZR_NuboCutSettings2Pane_Tiles(CZR_NuboCutSettings2Dialog* owner) : m_owner(owner) {}

    bool AttachControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void OnCutTilesClicked();
    void OnCheckAllClicked();
    void OnEditTiles();
    void RedrawTilePreview();

    // "Cut Tiles" as last clicked, for every cut dialog of this program run.
    static bool& CutTiles();

    CZR_ControlCheckBox cutTiles, checkAll;
    CZR_ControlButton editTiles;
    CZR_ControlScrollBar scrollBar;

private:
    CZR_NuboTileLayout* Layout() const;
    void ShowTileControls(bool show);

    CZR_NuboCutSettings2Dialog* m_owner;
};
