#pragma once
// The saved workspace layouts: "Save Workspace" (299) names a new layout, "Manage Workspaces"
// (300) lists them to rename ("Rename Workspace", 301) or delete. Every change sets the layout's
// modified flag, so the next save of the preferences writes it.

#include "dialogs/preferences/NuboPreferences.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

class CZR_NuboPreferencesHost;

inline constexpr unsigned kSaveWorkspaceTemplate = 299;
inline constexpr unsigned kManageWorkspacesTemplate = 300;
inline constexpr unsigned kRenameWorkspaceTemplate = 301;

class CZR_NuboSaveWorkspaceDialog : public CZR_Dialog {
public:
    CZR_NuboSaveWorkspaceDialog(CZR_NuboPreferences& prefs, CZR_NuboWorkspaceLayout* layout);

    bool OnInitDialog() override;
    // Names the layout and ends the dialog with 1, unless the name is empty or the user declines to
    // replace a layout of that name (the dialog then stays open).
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_NuboPreferences& m_prefs;
    CZR_NuboWorkspaceLayout* m_layout;
    CZR_ControlEditBox m_name;
};

class CZR_NuboRenameWorkspaceDialog : public CZR_Dialog {
public:
    CZR_NuboRenameWorkspaceDialog(CZR_NuboPreferences& prefs, CZR_NuboWorkspaceLayout* layout);

    bool OnInitDialog() override;
    // False, with a message, for an empty name or one that a layout has already (this one too).
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_NuboPreferences& m_prefs;
    CZR_NuboWorkspaceLayout* m_layout;
    CZR_ControlEditBox m_name;
};

class CZR_NuboManageWorkspaceDialog : public CZR_Dialog {
public:
    CZR_NuboManageWorkspaceDialog(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs);

    bool OnInitDialog() override;
    // One row per saved layout, in the list's order.
    void LoadSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;

    void UpdateButtons();
    void RenameSelected();
    void DeleteSelected();
    // The layout of a row, when the preferences still hold it.
    CZR_NuboWorkspaceLayout* LayoutOfRow(int row);

private:
    CZR_NuboPreferencesHost* m_host;
    CZR_NuboPreferences& m_prefs;
    CZR_ControlListView m_list;
    CZR_ControlButton m_rename;
    CZR_ControlButton m_delete;
};

// The main window's "Manage Workspaces" command: runs the dialog over the host, then rebuilds the
// workspace menu. The dialog's result.
int RunManageWorkspaces(CZR_NuboPreferencesHost* host, CZR_NuboPreferences& prefs);
