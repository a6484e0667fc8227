/*
 * Ties a table of item ids and preference members to check boxes by shared index, so entry i of
 * the table belongs to box i; Attach must run before the calls that use the boxes.
 */
#include "dialogs/preferences/PreferenceCheckBoxes.h"

#include "platform/window/Dialog.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"

bool PreferenceCheckBoxes::Attach(CZR_Dialog& dialog)
{
    bool all = true;
    // The attach call stands before all, so one missing item does not stop the rest from being
    // bound.
    for (size_t i = 0; i < m_checks.size(); ++i)
        all = m_boxes[i].AttachToDialogItem(m_checks[i].id, dialog.GetWindowPtr(), dialog.GetUserValue()) && all;
    return all;
}

void PreferenceCheckBoxes::Show(const CZR_NuboPreferences& prefs)
{
    for (size_t i = 0; i < m_checks.size(); ++i) {
        CZR_ControlCheckBox& box = m_boxes[i];
        if (!box.GetParentWindow())
            continue;
        // With inverted set, a true preference shows as unchecked; Read applies the same
        // comparison backwards.
        const bool on = prefs.*m_checks[i].member != m_checks[i].inverted;
        CheckDlgButton(box.GetParentWindow(), box.GetControlId(), on ? BST_CHECKED : BST_UNCHECKED);
    }
}

void PreferenceCheckBoxes::Read(CZR_NuboPreferences& prefs)
{
    for (size_t i = 0; i < m_checks.size(); ++i)
        if (m_boxes[i].GetWindow())
            prefs.*m_checks[i].member = m_boxes[i].IsChecked() != m_checks[i].inverted;
}

const PreferenceCheck* PreferenceCheckBoxes::Find(int id) const
{
    for (const PreferenceCheck& check : m_checks)
        if (check.id == id)
            return &check;
    return nullptr;
}

bool PreferenceCheckBoxes::IsChecked(int id)
{
    for (size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i].id == id)
            return m_boxes[i].IsChecked();
    return false;
}
