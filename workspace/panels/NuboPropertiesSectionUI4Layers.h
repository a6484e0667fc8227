#pragma once
// The Layers section of the properties panel (template 771): the column heads, the layer list with
// its scroll bar, the delete and add-folder buttons and the "Layers" menu button. It is the layers
// controller too, and the list's host: the list reaches the main window through it. The section
// fills its container. User-interface thread only.

#include "ui/controls/LayerListHost.h"
#include "ui/controls/NuboControlLayerHeader.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/controls/NuboMenuButton.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/TooltipWindow.h"
#include "workspace/panels/NuboLayersButton.h"
#include "workspace/panels/NuboLayersUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

class CZR_NuboPropertiesSectionUI4Layers : public CZR_NuboPropertiesSectionUI4,
                                          public CZR_NuboLayersUI,
                                          public LayerListHost {
public:
    static constexpr unsigned kTemplate = 771;
    static constexpr long kUserValue = 5005;
    static constexpr unsigned kLayersMenu = 259;
    static constexpr int kHeaderItem = 1166;
    static constexpr int kListItem = 1080;
    static constexpr int kScrollItem = 1681;
    static constexpr int kMenuButtonItem = 1084;
    // A section dragged wider than this keeps this width.
    static constexpr int kMaxWidth = 400;

    explicit CZR_NuboPropertiesSectionUI4Layers(CZR_NuboPropertiesUI4* panel);
    ~CZR_NuboPropertiesSectionUI4Layers() override;

    // ---- The section
    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    bool PreTranslateMessage(const DialogMessage& message) override;
    int GetContentHeight() override;
    void FitToContainer() override;
    // The column heads, one row and the buttons under it.
    int GetMinimumHeight() override;
    void Refresh() override { RefreshList(); }

    // ---- The controller
    CZR_NuboControlLayers* GetListControl() override { return &m_list; }
    void UpdateScrollRange() override;
    // Scrolls the list to the bar's position.
    void ScrollListToBar();
    void SetScrollPos(int row);
    int GetScrollPos();
    // With top the list shows its first row again.
    void RefreshRows(bool top);
    // Scrolls the rows so that the first selected object's row is in view, when it is not.
    void ShowSelectedRow();

    // ---- LayerListHost
    CZR_NuboDocument* GetDocument() const override;
    CZR_NuboPage* GetCurrentPage() override;
    void RedrawCanvas() override;
    void OnSelectionChanged(bool notify) override;
    void ShowLayerProperties(CZR_NuboObject* object) override { CZR_NuboLayersUI::ShowLayerProperties(object); }
    void OnLayerAttributesChanged() override;
    int GetLayersScrollRow() override { return GetScrollPos(); }
    void SetLayersScrollRow(int row) override { SetScrollPos(row); }
    void UpdateLayersScrollRange() override { UpdateScrollRange(); }
    void MoveSelectedLayers(CZR_NuboObject* container, CZR_NuboObject* reference) override;

    CZR_NuboControlLayerHeader& GetHeader() { return m_header; }
    CZR_ControlScrollBar& GetScrollBar() { return m_scrollBar; }
    CZR_NuboMenuButton& GetMenuButton() { return m_menuButton; }
    HMENU GetLayersMenu() const { return m_menu; }

private:
    static bool BeforeMenu(CZR_NuboMenuButton* button, void* section);
    void OnMenuCommand(unsigned long id);

    CZR_NuboControlLayerHeader m_header;
    CZR_NuboControlLayers m_list;
    CZR_ControlScrollBar m_scrollBar;
    CZR_NuboLayersButton m_deleteButton;
    CZR_NuboLayersButton m_spareButton;
    CZR_NuboLayersButton m_folderButton;
    CZR_NuboMenuButton m_menuButton;
    TooltipWindow m_tooltips;
    HMENU m_menu = nullptr;
    AnchorLayout m_anchors;
    RECT m_createdClient{};
    SIZE m_createdList{0, 0};
    // The row shown first while the bar has no window.
    int m_detachedRow = 0;
};
