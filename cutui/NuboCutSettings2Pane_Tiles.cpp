/*
 * Connects the tile list, its scroll bar and the tile preview to the tile layout of the document's
 * current page. LoadSettings fills the controls from that layout and from the run-wide switch; a
 * click changes one or the other at once, and SaveSettings copies the switch into the cut job. The
 * layout is looked up at each use instead of being stored, so without an owner, document or page
 * the steps that need it are skipped.
 */
#include "cutui/NuboCutSettings2Pane_Tiles.h"

#include "cutjob/NuboCutJob.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cstdint>

namespace {

// A box that was never attached counts as unchecked.
bool Checked(CZR_ControlCheckBox& box)
{
    return box.GetWindow() && box.IsChecked();
}

} // namespace

CZR_NuboCutSettings2Pane_Tiles::CZR_NuboCutSettings2Pane_Tiles(CZR_NuboCutSettings2Dialog* owner)
    : m_owner(owner),
      m_tilePreview(std::make_unique<CZR_NuboControlCutTilePreview>(owner ? owner->GetDocument() : nullptr))
{
}

CZR_NuboCutSettings2Pane_Tiles::~CZR_NuboCutSettings2Pane_Tiles()
{
    // Both handlers capture this pane, so they are dropped before the members they use are
    // destroyed.
    scrollBar.positionEvent.ClearHandlers();
    m_tilePreview->tileEvent.ClearHandlers();
}

bool& CZR_NuboCutSettings2Pane_Tiles::CutTiles()
{
    // Starts false and is shared by reference, so a pane opened later in the same run begins with
    // the last choice.
    static bool value = false;
    return value;
}

CZR_NuboPage* CZR_NuboCutSettings2Pane_Tiles::GetTilePage()
{
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    return document ? document->GetCurrentPage() : nullptr;
}

CZR_NuboTileLayout* CZR_NuboCutSettings2Pane_Tiles::Layout() const
{
    // The cast is needed because GetTilePage is a non-const override; it only looks the page up.
    CZR_NuboPage* page = const_cast<CZR_NuboCutSettings2Pane_Tiles*>(this)->GetTilePage();
    return page ? &page->GetTileLayout() : nullptr;
}

bool CZR_NuboCutSettings2Pane_Tiles::AttachControls()
{
    HWND window = GetWindow();
    cutTiles.AttachToDialogItem(kCutTilesItem, &window, 0);
    checkAll.AttachToDialogItem(kCheckAllItem, &window, 0);
    scrollBar.AttachToDialogItem(kScrollItem, &window, 0);
    // The list scrolls through the view, and the view reads its position from this bar. The bar's
    // own event below makes the view apply a new position.
    m_tileListView.verticalBar = &scrollBar;
    m_tileList.SetScrollView(&m_tileListView);
    m_tileList.AttachToDialogItem(kTileListItem, &window, 0);
    scrollBar.positionEvent.Subscribe([this](long) { m_tileListView.ApplyScrollBars(); });
    m_tilePreview->AttachToDialogItem(kTilePreviewItem, &window, 0);
    // A tile switched in the preview is switched in the list too.
    m_tilePreview->tileEvent.Subscribe([this](CZR_NuboTilingData_Tile*) {
        m_tileList.SetOverlayFlag(0);
        m_tileList.RedrawNow();
    });
    editTiles.AttachToDialogItem(kEditTilesItem, &window, 0);
    return true;
}

void CZR_NuboCutSettings2Pane_Tiles::ShowTileControls(bool show)
{
    // The "Cut Tiles" box is left out on purpose: it must stay visible to bring the others back.
    for (int id : {kCheckAllItem, kTileListItem, kTilePreviewItem, kEditTilesItem, kScrollItem})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CZR_NuboCutSettings2Pane_Tiles::LoadSettings()
{
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    // A layout implies a document, since Layout goes through the same owner and document, so the
    // pointer needs no check of its own.
    if (CZR_NuboTileLayout* layout = Layout())
        layout->FollowDesignBounds(document->GetCurrentPage());
    // The list borrows raw pointers from the root's children, so it is emptied and rebuilt to drop
    // the layers of an earlier load.
    m_previewObjects.clear();
    if (CZR_NuboPage* page = GetTilePage())
        if (CZR_NuboObject* root = page->GetRoot())
            for (const auto& layer : root->GetChildren())
                m_previewObjects.push_back(layer.get());
    if (m_tilePreview->GetWindow())
        (void)m_tilePreview->SetObjects(&m_previewObjects, 0);
    if (HWND box = cutTiles.GetWindow())
        SendMessageW(box, BM_SETCHECK, CutTiles() ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK sends no click notification, so the visibility has to be set here as well.
    ShowTileControls(CutTiles());
    RedrawTiles();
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
    // The choice is stored with the click, but the cut job learns of it only in SaveSettings.
    CutTiles() = Checked(cutTiles);
    ShowTileControls(CutTiles());
}

void CZR_NuboCutSettings2Pane_Tiles::OnCheckAllClicked()
{
    const bool on = Checked(checkAll);
    // Writes straight into the page's layout, with no later save step.
    if (CZR_NuboTileLayout* layout = Layout())
        for (size_t i = 0; i < layout->GetTileCount(); ++i)
            layout->GetTile(i)->active = on ? 1 : 0;
    RedrawTiles();
}

void CZR_NuboCutSettings2Pane_Tiles::OnEditTiles()
{
    if (CZR_NuboWorkspaceUI* workspace = m_owner ? m_owner->GetWorkspace() : nullptr)
        workspace->ShowTilingDialog();
    // The editor may have replaced the tiles: the preview fits the layout again.
    if (m_tilePreview->GetWindow())
        (void)m_tilePreview->SetObjects(&m_previewObjects, 0);
    RedrawTiles();
}

void CZR_NuboCutSettings2Pane_Tiles::RedrawTilePreview()
{
    if (m_tilePreview->GetWindow())
        m_tilePreview->RedrawTiles();
}

void CZR_NuboCutSettings2Pane_Tiles::RedrawTiles()
{
    // The list's window is checked here, while RedrawTilePreview checks the preview's own.
    if (m_tileList.GetWindow()) {
        m_tileList.SetOverlayFlag(0);
        m_tileList.RedrawNow();
    }
    RedrawTilePreview();
}

bool CZR_NuboCutSettings2Pane_Tiles::OnMouseWheel(int delta, const DialogMessage& message)
{
    // The coordinates are signed screen positions: on a monitor left of the primary one, a low
    // word of 0xFF38 means -200, not 65336.
    const POINT at{static_cast<int16_t>(LOWORD(message.lParam)), static_cast<int16_t>(HIWORD(message.lParam))};
    HWND under = WindowFromPoint(at);
    if (delta == 0 || !under || (under != GetWindow() && under != m_tileList.GetWindow()))
        return false;
    // Only the sign of the turn counts, so a delta of 240 moves one row just like 120. Turning
    // away from the user (positive) goes towards the top.
    if (scrollBar.SetPosition(scrollBar.GetPosition() + (delta > 0 ? -1 : 1)))
        m_tileListView.ApplyScrollBars();
    return false;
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
