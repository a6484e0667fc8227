#include "cutui/NuboCutSettings2Pane_Tiles.h"

#include "cutjob/NuboCutJob.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

bool Checked(CZR_ControlCheckBox& box)
{
    return box.GetWindow() && box.IsChecked();
}

} // namespace

bool& CZR_NuboCutSettings2Pane_Tiles::CutTiles()
{
    static bool value = false;
    return value;
}

CZR_NuboTileLayout* CZR_NuboCutSettings2Pane_Tiles::Layout() const
{
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page ? &page->GetTileLayout() : nullptr;
}

bool CZR_NuboCutSettings2Pane_Tiles::AttachControls()
{
    HWND window = GetWindow();
    cutTiles.AttachToDialogItem(kCutTilesItem, &window, 0);
    checkAll.AttachToDialogItem(kCheckAllItem, &window, 0);
    scrollBar.AttachToDialogItem(kScrollItem, &window, 0);
    editTiles.AttachToDialogItem(kEditTilesItem, &window, 0);
    // Stub: the tile list (1871) and the tile preview (1872) are controls of the dialog previews
    // and pick lists; until they land the tiles are chosen all at once with "Check/Uncheck All".
    return true;
}

void CZR_NuboCutSettings2Pane_Tiles::ShowTileControls(bool show)
{
    for (int id : {kCheckAllItem, kTileListItem, kTilePreviewItem, kEditTilesItem, kScrollItem})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CZR_NuboCutSettings2Pane_Tiles::LoadSettings()
{
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    if (CZR_NuboTileLayout* layout = Layout())
        layout->FollowDesignBounds(document->GetCurrentPage());
    if (HWND box = cutTiles.GetWindow())
        SendMessageW(box, BM_SETCHECK, CutTiles() ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowTileControls(CutTiles());
}

bool CZR_NuboCutSettings2Pane_Tiles::SaveSettings()
{
    CutTiles() = Checked(cutTiles);
    if (CZR_NuboCutJob* job = m_owner ? m_owner->GetCutJob() : nullptr)
        job->tiling = CutTiles() ? 1 : 0;
    return true;
}

void CZR_NuboCutSettings2Pane_Tiles::OnCutTilesClicked()
{
    CutTiles() = Checked(cutTiles);
    ShowTileControls(CutTiles());
}

void CZR_NuboCutSettings2Pane_Tiles::OnCheckAllClicked()
{
    const bool on = Checked(checkAll);
    if (CZR_NuboTileLayout* layout = Layout())
        for (size_t i = 0; i < layout->GetTileCount(); ++i)
            layout->GetTile(i)->active = on ? 1 : 0;
    RedrawTilePreview();
}

void CZR_NuboCutSettings2Pane_Tiles::OnEditTiles()
{
    if (CZR_NuboWorkspaceUI* workspace = m_owner ? m_owner->GetWorkspace() : nullptr)
        workspace->ShowTilingDialog();
    RedrawTilePreview();
}

void CZR_NuboCutSettings2Pane_Tiles::RedrawTilePreview()
{
    if (m_owner)
        m_owner->RefreshPreview(0);
}

bool CZR_NuboCutSettings2Pane_Tiles::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kCutTilesItem:
        OnCutTilesClicked();
        return true;
    case kCheckAllItem:
        OnCheckAllClicked();
        return true;
    case kEditTilesItem:
        OnEditTiles();
        return true;
    default:
        return false;
    }
}
