/*
 * Fills a small form from one layer or from the page's selection and writes it back on OK.
 * OnInitDialog attaches the controls before Refresh fills them. Refresh also settles the target:
 * without a given layer, a single selected object becomes m_layer, and Apply later branches on
 * that same field. Apply records the old attributes, changes the objects and pushes the undo step
 * if the object change counter has moved. OnCommand then redraws the workspace and closes the
 * dialog.
 */
#include "workspace/dialogs/NuboLayerPropertiesDialog.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <vector>

namespace {

constexpr unsigned kLayerPropertiesLabel = 64103;
constexpr unsigned kMixedText = 64108;
// Undo item masks: every layer attribute, or all but the name.
constexpr int32_t kAllAttributes = 0xffff;
// Bit 0 belongs to the name: 0xffff with it cleared is 0xfffe, so a step over several objects
// leaves their names out.
constexpr int32_t kAllButName = 0xfffe;

// Null when the workspace, the document or the current page is absent, so callers have one pointer
// to test.
CZR_NuboPage* CurrentPage(CZR_NuboWorkspaceUI* workspace)
{
    CZR_NuboDocument* document = workspace ? workspace->GetDocument() : nullptr;
    return document ? document->GetCurrentPage() : nullptr;
}

} // namespace

bool CZR_NuboLayerPropertiesDialog::AttachControls()
{
    m_name.AttachToDialogItem(kNameItem, GetWindowPtr(), 0);
    m_color.AttachToDialogItem(kColorItem, GetWindowPtr(), 0);
    m_show.AttachToDialogItem(kShowItem, GetWindowPtr(), 0);
    m_lock.AttachToDialogItem(kLockItem, GetWindowPtr(), 0);
    return true;
}

bool CZR_NuboLayerPropertiesDialog::OnInitDialog()
{
    AttachControls();
    Refresh();
    return true;
}

void CZR_NuboLayerPropertiesDialog::Refresh()
{
    HWND dialog = GetWindow();
    m_mixed = false;
    CZR_NuboPage* page = CurrentPage(m_workspace);
    // A layer given to the constructor wins over the selection. One selected object is adopted as
    // m_layer, so a later Refresh keeps showing it even if the selection has changed; two or more
    // set m_mixed, and none leaves both unset.
    if (!m_layer && page) {
        CZR_NuboObject* only = nullptr;
        const long count = page->GetSelection().CountObjects(&only);
        if (count == 1)
            m_layer = only;
        else if (count > 1)
            m_mixed = true;
    }
    if (m_layer) {
        m_name.SetText(m_layer->GetName().GetText() ? m_layer->GetName().GetText() : u"", true);
        m_color.SetColor(m_layer->GetLayerColor(), true);
        CheckDlgButton(dialog, kShowItem, m_layer->IsVisible() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kLockItem, m_layer->IsLocked() ? BST_CHECKED : BST_UNCHECKED);
        m_name.Enable(true);
    } else if (m_mixed) {
        WideStringBuffer mixed(kMixedText);
        // The literal stands in when the text for kMixedText is null or empty.
        m_name.SetText(mixed.GetText() && *mixed.GetText() ? mixed.GetText() : u"<Mixed>", true);
        m_name.Enable(false);
    } else {
        m_name.SetText(u"", true);
        m_name.Enable(false);
        CheckDlgButton(dialog, kShowItem, BST_CHECKED);
    }
    if (HWND name = GetDlgItem(dialog, kNameItem)) {
        SetFocus(name);
        // The range 0 to -1 selects the whole text, so typing replaces the name at once.
        SendMessageW(name, EM_SETSEL, 0, -1);
    }
}

bool CZR_NuboLayerPropertiesDialog::Apply()
{
    CZR_NuboPage* page = CurrentPage(m_workspace);
    if (!page)
        return false;
    HWND dialog = GetWindow();
    const bool visible = IsDlgButtonChecked(dialog, kShowItem) == BST_CHECKED;
    const bool locked = IsDlgButtonChecked(dialog, kLockItem) == BST_CHECKED;
    const COLORREF colour = m_color.GetColor();
    // Zeroed before the first edit, so the test after the edits sees just the changes of this
    // call.
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(kLayerPropertiesLabel, 0);
    if (m_layer) {
        // Recording has to come before the setters, or undo would find only the new values.
        if (action)
            action->RecordEditLayerAttributes(*m_layer, kAllAttributes);
        if (action)
            action->BeginAction(0);
        WideStringBuffer name;
        m_name.GetText(name);
        // Null text on either side becomes an empty string, so an unnamed layer and an empty box
        // compare equal and the name is left alone.
        const std::u16string before = m_layer->GetName().GetText() ? m_layer->GetName().GetText() : u"";
        const std::u16string after = name.GetText() ? name.GetText() : u"";
        if (before != after) {
            m_layer->SetName(name);
            // The rename is counted by hand; otherwise an edit of the name alone could leave the
            // counter at zero and lose its undo step.
            CountObjectChange();
        }
        m_layer->SetLayerColor(colour);
        m_layer->SetVisible(visible);
        m_layer->SetLocked(locked);
    } else {
        // The pointers are copied first, so the loops below do not depend on the selection staying
        // as it is.
        std::vector<CZR_NuboObject*> objects(page->GetSelection().GetObjects().begin(),
                                             page->GetSelection().GetObjects().end());
        if (action)
            for (CZR_NuboObject* object : objects)
                action->RecordEditLayerAttributes(*object, kAllButName);
        if (action)
            action->BeginAction(0);
        for (CZR_NuboObject* object : objects) {
            // SetLayerColor reaches the descendants but leaves the layers inside a folder alone.
            object->SetLayerColor(colour);
            object->SetVisible(visible);
            object->SetLocked(locked);
        }
    }
    // With the counter at zero the recorder is destroyed unpushed when the method returns. Without
    // a recorder the edits above still stand, just with no undo step.
    if (GetObjectChangeCounter() != 0 && action) {
        action->EndAction(0);
        m_workspace->PushUndoAction(std::move(action));
    }
    // A layer hidden or locked here leaves the selection.
    if (!visible || locked) {
        page->GetSelection().DeselectAll();
        m_workspace->OnSelectionChanged(&page->GetSelection(), 1);
    }
    return true;
}

bool CZR_NuboLayerPropertiesDialog::OnCommand(int id, const DialogMessage& message)
{
    if (id == IDOK) {
        // Apply fails only when there is no current page; the dialog then stays open and the
        // command still counts as handled.
        if (!Apply())
            return true;
        m_workspace->RedrawCanvas(0);
        m_workspace->RefreshLayersPanel(false);
        EndDialog(GetWindow(), IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        EndDialog(GetWindow(), IDCANCEL);
        return true;
    }
    return CZR_Dialog::OnCommand(id, message);
}
