/*
 * Carries out the layer commands on the document's current page and keeps the layer list in step.
 * OnButtonCommand, OnLayerCommand and RunCommand route ids to the methods here or to the
 * workspace. Adding a folder, duplicating and removing empty layers build an undo step that is
 * pushed only when something came of it, while the show and lock commands mark the document
 * modified instead. These commands all go through AfterLayerChange, which redraws the canvas and
 * refreshes the list.
 */
#include "workspace/panels/NuboLayersUI.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlLayers.h"
#include "workspace/NuboWorkspaceUI.h"

#include <vector>

namespace {

constexpr unsigned kAddFolderLabel = 64101;
constexpr unsigned kDuplicateLabel = 64102;
constexpr unsigned kRemoveEmptyLabel = 64104;

void EnableItem(HMENU menu, int id, bool enable)
{
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// The layers of the page, bottom first: commands that walk them while changing the tree hold
// their own list.
std::vector<CZR_NuboObject*> Layers(CZR_NuboPage& page)
{
    std::vector<CZR_NuboObject*> layers;
    // Takes only the direct children of the root, not the objects nested inside them. A page
    // without a root gives an empty list, so loops over it do nothing.
    if (CZR_NuboObject* root = page.GetRoot())
        for (const auto& child : root->GetChildren())
            layers.push_back(child.get());
    return layers;
}

} // namespace

CZR_NuboPage* CZR_NuboLayersUI::CurrentPage() const
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    return document ? document->GetCurrentPage() : nullptr;
}

void CZR_NuboLayersUI::AfterLayerChange()
{
    if (m_workspace)
        m_workspace->RedrawCanvas(0);
    // The rows are marked before RefreshList, so the refresh already finds them dirty.
    if (CZR_NuboControlLayers* list = GetListControl())
        list->MarkRowsDirty();
    RefreshList();
}

bool CZR_NuboLayersUI::OnButtonCommand(int id)
{
    switch (id) {
    case kDeleteButton:
        if (m_workspace)
            m_workspace->DeleteSelectionFromLayers();
        return true;
    case kSpareButton:
        // Reported as handled although nothing is done; an unknown id returns false instead.
        return true;
    case kAddFolderButton:
        AddLayerFolder();
        return true;
    default:
        return false;
    }
}

void CZR_NuboLayersUI::RunCommand(int id)
{
    // Id 0 is dropped here instead of being sent on as a command.
    if (m_workspace && id != 0)
        m_workspace->OnBaseCommand(id);
}

bool CZR_NuboLayersUI::OnLayerCommand(int id)
{
    // The raise, lower, top, bottom and send-to-page ids that UpdateLayersMenu enables are not run
    // here: they reach the default and return false, which tells the caller they are still open.
    switch (id) {
    case kDeleteLayer: DeleteCurrentLayer(); return true;
    case kAddLayerFolder: AddLayerFolder(); return true;
    case kDuplicateLayer: DuplicateLayer(); return true;
    case kShowAllLayers: ShowAllLayers(true); return true;
    case kHideAllLayers: ShowAllLayers(false); return true;
    case kToggleAllVisible: ToggleAllLayersVisible(); return true;
    case kLockAllLayers: LockAllLayers(true); return true;
    case kUnlockAllLayers: LockAllLayers(false); return true;
    case kToggleAllLocked: ToggleAllLayersLocked(); return true;
    case kRemoveEmptyLayers: RemoveEmptyLayers(); return true;
    // Null tells the dialog to edit the selection instead of a given layer.
    case kLayerProperties: ShowLayerProperties(nullptr); return true;
    default: return false;
    }
}

void CZR_NuboLayersUI::ShowLayerProperties(CZR_NuboObject* layer)
{
    if (m_workspace)
        m_workspace->ShowLayerPropertiesDialog(layer);
}

void CZR_NuboLayersUI::RefreshList()
{
    UpdateScrollRange();
    if (CZR_NuboControlLayers* list = GetListControl())
        list->Refresh();
}

void CZR_NuboLayersUI::DeleteCurrentLayer()
{
    if (m_workspace && CurrentPage())
        m_workspace->DeleteCurrentLayer();
}

void CZR_NuboLayersUI::AddLayerFolder()
{
    // A page can only be had through the workspace, so once this test is passed m_workspace is
    // used without one of its own. The other commands that fetch the page rely on the same rule.
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(kAddFolderLabel, 0);
    if (action)
        action->BeginAction(0);
    std::unique_ptr<CZR_NuboObject> folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetName(WideStringBuffer(u"<Folder>"));
    // AddObject gets the unique_ptr itself by reference, as it cannot be copied; a folder still
    // held by it is freed when this method returns.
    const bool added = page->AddObject(folder, 0, action.get());
    // After a failed add the recorder is destroyed unpushed, so Undo gains no empty step; the view
    // is refreshed either way.
    if (added && action) {
        action->EndAction(0);
        m_workspace->PushUndoAction(std::move(action));
    }
    AfterLayerChange();
}

void CZR_NuboLayersUI::DuplicateLayer()
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(kDuplicateLabel, 0);
    if (action)
        action->BeginAction(0);
    // The action is begun before the copy and handed in, so the new objects can be recorded in it.
    // Without a recorder get() passes null and the call is made all the same.
    page->DuplicateObject(nullptr, action.get());
    AfterLayerChange();
    // With nothing selected nothing was copied: no step that Undo would spend on nothing.
    if (action && GetObjectChangeCounter() != 0) {
        // The action is closed before the push, since the move gives up ownership and leaves
        // nothing here to end.
        action->EndAction(0);
        m_workspace->PushUndoAction(std::move(action));
    }
}

void CZR_NuboLayersUI::ShowAllLayers(bool show)
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    // Zeroed first, so the test below sees just this command's changes; if no layer counts one,
    // the document is not marked modified.
    ResetObjectChangeCounter();
    for (CZR_NuboObject* layer : Layers(*page))
        layer->SetVisible(show);
    // Hidden layers should not stay selected, while showing leaves the selection alone. The
    // workspace is told further down, once the layers and the modified mark are settled.
    if (!show)
        page->GetSelection().DeselectAll();
    if (GetObjectChangeCounter() != 0)
        m_workspace->MarkDocumentModified();
    if (!show)
        m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    AfterLayerChange();
}

void CZR_NuboLayersUI::ToggleAllLayersVisible()
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    // Layers flip one by one and are not made alike: with two shown and one hidden, the result is
    // one shown and two hidden.
    for (CZR_NuboObject* layer : Layers(*page))
        layer->ToggleVisible();
    // The flip may have hidden selected layers, so the whole selection is dropped without checking
    // which.
    page->GetSelection().DeselectAll();
    if (GetObjectChangeCounter() != 0)
        m_workspace->MarkDocumentModified();
    m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    AfterLayerChange();
}

void CZR_NuboLayersUI::LockAllLayers(bool lock)
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    // Sets a fixed state, so running the command twice ends the same as once, unlike
    // ToggleAllLayersLocked.
    for (CZR_NuboObject* layer : Layers(*page))
        layer->SetLocked(lock);
    if (GetObjectChangeCounter() != 0)
        m_workspace->MarkDocumentModified();
    if (!lock) {
        page->GetSelection().DeselectAll();
        m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    }
    AfterLayerChange();
}

void CZR_NuboLayersUI::ToggleAllLayersLocked()
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    for (CZR_NuboObject* layer : Layers(*page))
        layer->ToggleLocked();
    // Some selected layers may just have become locked, so the selection is cleared as a whole.
    page->GetSelection().DeselectAll();
    if (GetObjectChangeCounter() != 0)
        m_workspace->MarkDocumentModified();
    m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    AfterLayerChange();
}

void CZR_NuboLayersUI::RemoveEmptyLayers()
{
    CZR_NuboPage* page = CurrentPage();
    if (!page)
        return;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(kRemoveEmptyLabel, 0);
    if (action)
        action->BeginAction(0);
    long removed = 0;
    // The call may delete the very layer it is given, which is why the loop walks a copied list.
    // The counts add up: 0, 2 and 1 from three layers make removed 3, all within one undo step.
    for (CZR_NuboObject* layer : Layers(*page))
        removed += page->DeleteEmptyContainers(layer, kDeleteEmptyFolders, action.get());
    if (removed > 0 && action) {
        action->EndAction(0);
        m_workspace->PushUndoAction(std::move(action));
    }
    // The workspace hears of the selection only if something was deleted, as deleted folders may
    // have been part of it.
    if (removed > 0)
        m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    AfterLayerChange();
}

void CZR_NuboLayersUI::UpdateLayersMenu(HMENU menu)
{
    if (!menu)
        return;
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboPage* page = CurrentPage();
    const bool hasPage = page != nullptr;
    // Null asks for the count alone, without the object pointer that the properties dialog takes
    // from the same call.
    const bool selected = page && page->GetSelection().CountObjects(nullptr) > 0;
    // These commands work on the whole page and need no selection, while the next group does. With
    // a page open and nothing selected, Show All is enabled and Duplicate is grayed.
    for (int id : {kAddLayerFolder, kShowAllLayers, kHideAllLayers, kToggleAllVisible, kLockAllLayers, kUnlockAllLayers,
                   kToggleAllLocked, kRemoveEmptyLayers})
        EnableItem(menu, id, hasPage);
    for (int id : {kDeleteLayer, kDuplicateLayer, kRaiseLayer, kLowerLayer, kLayerToTop, kLayerToBottom, kLayerProperties})
        EnableItem(menu, id, selected);
    // Sending needs a second page as the target, so with one page the item is grayed even when a
    // layer is selected.
    EnableItem(menu, kSendLayerToPage, selected && document && document->GetPageCount() > 1);
}

void CZR_NuboLayersUI::OnLayersEvent(int code)
{
    // Other codes leave the canvas and the list untouched.
    if (code != 6)
        return;
    AfterLayerChange();
}
