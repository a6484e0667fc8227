/*
 * Edits one name held in the caller's parameter block: OnInitDialog fills caption, label and edit
 * box from it, and OK runs SaveSettings, which writes the accepted text back before the dialog
 * ends.
 */
#include "dialogs/preferences/NuboRenameDialog.h"

#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

CZR_NuboRenameDialog::CZR_NuboRenameDialog(CZR_NuboRenameDialogParams* params) : m_params(params) {}

bool CZR_NuboRenameDialog::OnInitDialog()
{
    if (m_params) {
        WideStringBuffer caption;
        if (caption.LoadResourceString(m_params->captionId))
            SetWindowTextW(GetWindow(), caption.GetText());
    }
    // The controls must be bound before LoadSettings writes to them.
    m_label.AttachToDialogItem(1429, GetWindowPtr(), GetUserValue());
    m_edit.AttachToDialogItem(1428, GetWindowPtr(), GetUserValue());
    LoadSettings();
    return true;
}

void CZR_NuboRenameDialog::LoadSettings()
{
    if (!m_params)
        return;
    m_label.SetTextId(m_params->labelId);
    m_edit.SetText(m_params->name.GetText() ? m_params->name.GetText() : u"", true);
}

bool CZR_NuboRenameDialog::SaveSettings()
{
    if (!m_params)
        return false;
    WideStringBuffer text;
    m_edit.GetText(text);
    const char16_t* typed = text.GetText() ? text.GetText() : u"";
    // The check runs before the name is stored, so a refusal leaves the caller's name as it was.
    // With no callback, any text is accepted.
    if (m_params->callback && !m_params->callback(typed, m_params->flag, GetWindow(), m_params->owner))
        return false;
    m_params->name.Assign(typed);
    return true;
}

bool CZR_NuboRenameDialog::OnCommand(int id, const DialogMessage&)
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
