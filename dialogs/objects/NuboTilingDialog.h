#pragma once
// The "Tiling" dialog (template 648): how the current page's design is divided into tiles. It edits
// a copy of the page's tile layout: by column and row modes (evenly spaced, fixed size, custom),
// overlaps, and splits, edge drags and merges in its preview. OK and Export copy the copy back to
// the page and count as an edit; Cancel (or the close box) leaves the page's layout as it was.
// Typed counts are held to 1..kMaxCount and fixed sizes to one document unit or more, so the tile
// builder never divides by zero or makes millions of tiles.
//
// The values live in the dialog, so it can be driven without a window.

#include "core/FilePath.h"
#include "dialogs/objects/NuboObjectsHost.h"
#include "document/NuboObject.h"
#include "document/NuboTileLayout.h"
#include "ui/controls/NuboControlTilePreview.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <array>
#include <functional>
#include <string_view>

class CZR_NuboTilingDialog : public CZR_Dialog, public TilePreviewHost {
public:
    static constexpr unsigned kTemplate = 648;
    static constexpr int kResetItem = 1876;
    static constexpr int kExportItem = 2268;
    static constexpr int kColumnModeItem = 1807;
    static constexpr int kColumnValueItem = 1599;
    static constexpr int kColumnOverlapOnItem = 1169;
    static constexpr int kColumnOverlapItem = 1853;
    static constexpr int kRowModeItem = 1854;
    static constexpr int kRowValueItem = 1855;
    static constexpr int kRowOverlapOnItem = 1856;
    static constexpr int kRowOverlapItem = 1857;
    static constexpr int kPreviewItem = 1875;
    static constexpr std::array<int, 5> kToolItems{1877, 1485, 1486, 1487, 1488};
    static constexpr int32_t kMaxCount = 500;

    // exporter: the main window's export of the tiles (after the layout went to the page).
    CZR_NuboTilingDialog(CZR_NuboObjectsHost& host, CZR_NuboTileLayout& pageLayout, std::function<bool()> exporter,
                         const FilePath& hintPage);
    ~CZR_NuboTilingDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnClose() override;

    // ---- TilePreviewHost
    int GetToolMode() override { return m_tool; }
    CZR_NuboTileLayout* GetTileLayout() override { return &m_work; }
    void UpdateTileChoices() override;

    void ValuesToControls();
    void SetUnits(int documentUnit);
    void SetColumnMode(int mode);
    void SetRowMode(int mode);
    // A typed value of one of the four boxes, in the shown unit; false when it is no number.
    bool SetEntry(int id, std::u16string_view text);
    void SetOverlapOn(bool columns, bool on);
    void SetToolMode(int mode);
    void OnReset();
    void OnOk();
    void OnExport();
    void Finish(int result);

    const CZR_NuboTileLayout& GetWorkingLayout() const { return m_work; }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }
    CZR_NuboControlTilePreview& GetPreview() { return m_preview; }

private:
    void ConfigureValueBox(bool columns);
    void ShowColumnValue();
    void ShowRowValue();
    void ShowValue(CZR_ControlEditBoxMeasure& box, int mode, int32_t count, double size);
    void FollowDesign();
    void RedrawPreview();
    void Keep();

    CZR_NuboObjectsHost& m_host;
    CZR_NuboTileLayout& m_pageLayout;
    CZR_NuboTileLayout m_work;
    std::function<bool()> m_exporter;
    FilePath m_hintPage;
    NuboObjectList m_layers;
    double m_factor = 1.0;
    int m_unitKind = 1;
    double m_overlapStep = 0.1, m_overlapMax = 100.0;
    double m_sizeStep = 0.1, m_sizeMax = 500.0;
    int m_tool = 0;
    int m_result = 0;
    bool m_finished = false;
    CZR_ControlDropList m_columnMode, m_rowMode;
    CZR_ControlEditBoxMeasure m_columnValue, m_rowValue, m_columnOverlap, m_rowOverlap;
    CZR_ControlCheckBox m_columnOverlapOn, m_rowOverlapOn;
    std::array<CZR_ControlButtonSticky, 5> m_tools;
    CZR_ControlButton m_ok, m_cancel, m_reset, m_export;
    CZR_NuboControlTilePreview m_preview;
    CZR_WebBrowserControl m_hint;
    AnchorLayout m_anchors;
    int m_startWidth = 0;
    int m_startHeight = 0;
};
