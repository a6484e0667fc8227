#pragma once
// "Manage My Cutters" (template 571): the user's list of cutting machines, one entry per brand
// with the model chosen for it. Edits take effect in memory at once; "Done" saves the list and
// brings the main window's cutter menu up to date when something changed.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutter;
class CZR_NuboCutterCatalogue;
class CZR_NuboWorkspaceUI;

inline constexpr unsigned kCutterManagerTemplate = 571;

class CZR_NuboCutterManagerDialog : public CZR_Dialog {
public:
    static constexpr int kListItem = 1600;
    static constexpr int kAddItem = 1758;
    static constexpr int kRemoveItem = 1409;
    static constexpr int kRemoveAllItem = 1410;
    static constexpr int kBrandItem = 1781;
    static constexpr int kModelItem = 1782;
    // Longest display name a row shows.
    static constexpr size_t kRowTextMax = 255;

    explicit CZR_NuboCutterManagerDialog(CZR_NuboWorkspaceUI* workspace);
    ~CZR_NuboCutterManagerDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    // Saves the list and rebuilds the cutter menu when something changed; true.
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;

    virtual void EndWithResult(int result);
    virtual void AddCutter();
    virtual void RemoveCutter();
    virtual void RemoveAllCutters();
    virtual void RefreshList();
    virtual void UpdateRemoveButton(int row);
    virtual void OnBrandChanged();

    bool IsChanged() const { return m_changed; }

private:
    static CZR_NuboCutterCatalogue* UserList();
    static CZR_NuboCutterCatalogue* Catalogue();
    CZR_NuboCutter* BrandAt(int brandIndex) const;
    void ShowListInMenu();

    CZR_ControlListView m_list;
    CZR_ControlButton m_add;
    CZR_ControlButton m_remove;
    CZR_ControlButton m_removeAll;
    CZR_ControlDropList m_brands;
    CZR_ControlDropList m_models;
    CZR_NuboWorkspaceUI* m_workspace;
    bool m_changed = false;
};
