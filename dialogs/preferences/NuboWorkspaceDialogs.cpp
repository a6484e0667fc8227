/*
 * Names, renames, lists and deletes the saved workspace layouts held in the preferences. The save
 * and rename dialogs each write the typed name into a layout passed in by the caller and set its
 * modified flag once the name is accepted. The manage dialog keeps a layout pointer in each list
 * row, looks it up in the preferences before using it, and rebuilds the list after a change.
 * RunManageWorkspaces runs that dialog and afterwards has the host rebuild its menu.
 */
#include "dialogs/preferences/NuboWorkspaceDialogs.h"

#include "dialogs/preferences/NuboPreferencesHost.h"
#include "dialogs/preferences/PreferenceMessages.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"

#include <string>

namespace {

constexpr int kSaveNameBox = 1158;
constexpr int kRenameNameBox = 1164;
constexpr int kLayoutList = 1161;
constexpr int kRenameButton = 1163;
constexpr int kDeleteButton = 1160;
constexpr unsigned kErrorCaptionText = 133;
constexpr unsigned kEmptyNameText = 295;
constexpr unsigned kNameExistsText = 296;
constexpr unsigned kNameColumnText = 659;
constexpr unsigned kDeleteCaptionText = 721;
constexpr unsigned kDeleteQuestionText = 799;
constexpr int kNameColumnWidth = 320;
constexpr size_t kRowTextLimit = 255;

// Returns a copy, because the buffer behind the text dies with this function; a null text counts
// as empty.
std::u16string TypedName(CZR_ControlEditBox& box)
{
    WideStringBuffer text;
    box.GetText(text);
    return text.GetText() ? text.GetText() : u"";
}

void ShowNameError(HWND parent, unsigned textId)
{
    MessageBoxError(parent, kErrorCaptionText, textId);
}

} // namespace

// ---- Save Workspace ----

CZR_NuboSaveWorkspaceDialog::CZR_NuboSaveWorkspaceDialog(CZR_NuboPreferences& prefs, CZR_NuboWorkspaceLayout* layout)
    : m_prefs(prefs), m_layout(layout)
{
}

bool CZR_NuboSaveWorkspaceDialog::OnInitDialog()
{
    m_name.AttachToDialogItem(kSaveNameBox, GetWindowPtr(), GetUserValue());
    if (m_layout)
        m_name.SetText(m_layout->name.GetText() ? m_layout->name.GetText() : u"", true);
    return true;
}

bool CZR_NuboSaveWorkspaceDialog::SaveSettings()
{
    if (!m_layout)
        return false;
    const std::u16string name = TypedName(m_name);
    // The layout takes the text before the checks, so it holds the typed name even after a
    // refusal. Acceptance shows only in the modified flag and the IDOK result.
    m_layout->name.Assign(name.c_str());
    if (name.empty()) {
        ShowNameError(GetWindow(), kEmptyNameText);
        return false;
    }
    // A duplicate name is allowed after a question, which is asked only when a layout of that name
    // exists. Any answer but Yes keeps the dialog open, and the existing layout is not removed
    // here.
    if (m_prefs.FindWorkspaceByName(name.c_str()) &&
        AskStringTableQuestion(GetWindow(), MB_YESNO | MB_ICONEXCLAMATION, kErrorCaptionText, kNameExistsText) != IDYES)
        return false;
    m_layout->modified = true;
    End(IDOK);
    return true;
}

bool CZR_NuboSaveWorkspaceDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        // The result is ignored because SaveSettings ends the dialog itself on success.
        SaveSettings();
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}

// ---- Rename Workspace ----

CZR_NuboRenameWorkspaceDialog::CZR_NuboRenameWorkspaceDialog(CZR_NuboPreferences& prefs,
                                                             CZR_NuboWorkspaceLayout* layout)
    : m_prefs(prefs), m_layout(layout)
{
}

bool CZR_NuboRenameWorkspaceDialog::OnInitDialog()
{
    m_name.AttachToDialogItem(kRenameNameBox, GetWindowPtr(), GetUserValue());
    if (m_layout)
        m_name.SetText(m_layout->name.GetText() ? m_layout->name.GetText() : u"", true);
    return true;
}

bool CZR_NuboRenameWorkspaceDialog::SaveSettings()
{
    if (!m_layout)
        return false;
    const std::u16string name = TypedName(m_name);
    if (name.empty()) {
        ShowNameError(GetWindow(), kEmptyNameText);
        return false;
    }
    if (m_prefs.FindWorkspaceByName(name.c_str())) {
        ShowNameError(GetWindow(), kNameExistsText);
        return false;
    }
    // Both checks come first, so a refused name leaves the layout unchanged.
    m_layout->name.Assign(name.c_str());
    m_layout->modified = true;
    return true;
}

bool CZR_NuboRenameWorkspaceDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        if (SaveSettings())
            End(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}

// ---- Manage Workspaces ----

CZR_NuboManageWorkspaceDialog::CZR_NuboManageWorkspaceDialog(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs)
    : m_host(host), m_prefs(prefs)
{
}

bool CZR_NuboManageWorkspaceDialog::OnInitDialog()
{
    m_list.AttachToDialogItem(kLayoutList, GetWindowPtr(), GetUserValue());
    m_rename.AttachToDialogItem(kRenameButton, GetWindowPtr(), GetUserValue());
    m_delete.AttachToDialogItem(kDeleteButton, GetWindowPtr(), GetUserValue());
    // Both buttons wait for a usable row; UpdateButtons turns them on.
    m_rename.Enable(false);
    m_delete.Enable(false);
    // The column is added once here because LoadSettings runs again after each rename or delete
    // and clears only the rows.
    ListViewColumn column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.format = LVCFMT_LEFT;
    column.width = kNameColumnWidth;
    column.title = WideStringBuffer(kNameColumnText);
    m_list.InsertColumn(0, column);
    LoadSettings();
    return true;
}

void CZR_NuboManageWorkspaceDialog::LoadSettings()
{
    m_list.DeleteAllItems();
    for (size_t i = 0; i < m_prefs.workspaces.size(); ++i) {
        CZR_NuboWorkspaceLayout* layout = m_prefs.workspaces[i].get();
        std::u16string text = layout->name.GetText() ? layout->name.GetText() : u"";
        if (text.size() > kRowTextLimit)
            text.resize(kRowTextLimit);
        ListViewItem item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.item = static_cast<int>(i);
        item.text = text.data();
        // The length counts the terminating null: a name of 300 characters is cut to 255 and
        // passed as 256.
        item.textLength = static_cast<int>(text.size()) + 1;
        item.parameter = reinterpret_cast<LPARAM>(layout);
        m_list.InsertItem(item);
    }
}

bool CZR_NuboManageWorkspaceDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        End(IDOK);
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    case kRenameButton:
        RenameSelected();
        return true;
    case kDeleteButton:
        DeleteSelected();
        return true;
    case kLayoutList:
        UpdateButtons();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboManageWorkspaceDialog::OnNotify(int id, NMHDR* header)
{
    if (id != kLayoutList || !header || header->code != NM_CLICK)
        return false;
    UpdateButtons();
    return true;
}

// Compares the address stored in the row with the layouts still in the preferences and never
// follows it, so a row whose layout is gone yields null. A negative row yields null too.
CZR_NuboWorkspaceLayout* CZR_NuboManageWorkspaceDialog::LayoutOfRow(int row)
{
    if (row < 0)
        return nullptr;
    ListViewItem item;
    item.mask = LVIF_PARAM;
    item.item = row;
    if (!m_list.GetItem(item))
        return nullptr;
    for (const auto& layout : m_prefs.workspaces)
        if (reinterpret_cast<LPARAM>(layout.get()) == item.parameter)
            return layout.get();
    return nullptr;
}

void CZR_NuboManageWorkspaceDialog::UpdateButtons()
{
    const bool usable = LayoutOfRow(m_list.GetSelectedIndex()) != nullptr;
    m_rename.Enable(usable);
    m_delete.Enable(usable);
}

void CZR_NuboManageWorkspaceDialog::RenameSelected()
{
    // The index is kept because LoadSettings empties the list and the selection with it. Renaming
    // changes the layout in place, so the same index still names it afterwards.
    const int row = m_list.GetSelectedIndex();
    CZR_NuboWorkspaceLayout* layout = LayoutOfRow(row);
    if (!layout)
        return;
    CZR_NuboRenameWorkspaceDialog rename(m_prefs, layout);
    if (rename.RunModal(kRenameWorkspaceTemplate, GetWindow(), GetUserValue()) != IDOK)
        return;
    LoadSettings();
    LVITEMW state;
    // The mask names the bits to change and the state gives their new values, so both must be set.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_list.GetWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    UpdateButtons();
}

void CZR_NuboManageWorkspaceDialog::DeleteSelected()
{
    CZR_NuboWorkspaceLayout* layout = LayoutOfRow(m_list.GetSelectedIndex());
    if (!layout)
        return;
    if (AskStringTableQuestion(GetWindow(), MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND, kDeleteCaptionText,
                               kDeleteQuestionText, layout->name) != IDYES)
        return;
    m_prefs.RemoveWorkspace(layout);
    // The rows still hold the removed layout's address, so the list is rebuilt at once. That
    // leaves no row selected, hence the disabled buttons.
    LoadSettings();
    m_rename.Enable(false);
    m_delete.Enable(false);
}

int RunManageWorkspaces(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs)
{
    CZR_NuboManageWorkspaceDialog dialog(host, prefs);
    const int result = dialog.RunModal(kManageWorkspacesTemplate, host ? host->GetWindow() : nullptr);
    // The menu is rebuilt whatever the result, since renames and deletions take effect at once and
    // Cancel does not undo them.
    if (host)
        host->RebuildWorkspaceMenu();
    return result;
}
